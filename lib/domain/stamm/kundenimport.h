#pragma once

#include "domain/stamm/kunden.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace kontorello::domain {

// What a customer file yielded. Reading never throws: a file that cannot be used ends in
// `fehler`, skipped entries in `probleme`.
struct Importbefund {
    // Customers read, without customer number and short code.
    QList<Kunde> kunden;
    // Texts about skipped entries ("Zeile 4: ohne Namen").
    QStringList probleme;
    // Header texts of CSV columns that match no field.
    QStringList nichtZugeordnet;
    // Field key ("name", "strasse", … "fremdnummer") to the header or vCard property it was
    // read from, in the order the fields were first recognised.
    QList<QPair<QString, QString>> erkannt;
    // Why the file cannot be used; none when it can.
    std::optional<QString> fehler;

    bool gueltig() const { return !fehler && !kunden.isEmpty(); }
    // The header recorded for a field, or none.
    std::optional<QString> erkanntAls(const QString &feld) const;
};

// Files larger than this are refused before decoding: customer lists are small, and the reader
// holds the whole text in memory several times over.
inline constexpr qsizetype MAX_IMPORT_BYTES = 32 * 1024 * 1024;

// Chooses the reader by content: a "BEGIN:VCARD" near the start means vCard, else CSV.
Importbefund liesKunden(const QByteArray &bytes);
// A table with a header line, from a spreadsheet or another program.
Importbefund liesKundenCsv(const QByteArray &bytes);
// Contacts in vCard form.
Importbefund liesKundenVcf(const QByteArray &bytes);

// Two-letter country code for a country name or code; anything unknown gives "DE".
QString landcode(const QString &land);

} // namespace kontorello::domain

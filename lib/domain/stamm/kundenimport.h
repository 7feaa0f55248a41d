#pragma once

#include "domain/stamm/kunden.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kontorello::domain {

// What a customer file yielded. Reading never throws: a file that cannot be used ends in
// `fehler`, skipped entries in `probleme`.
struct Importbefund {
    // Customers read, without customer number and short code; empty when they were handed on
    // one by one as they were read.
    QList<Kunde> kunden;
    // How many customers were read.
    qsizetype anzahl = 0;
    // Texts about skipped entries ("Zeile 4: ohne Namen").
    QStringList probleme;
    // Header texts of CSV columns that match no field.
    QStringList nichtZugeordnet;
    // Field key ("name", "strasse", … "fremdnummer") to the header or vCard property it was
    // read from, in the order the fields were first recognised.
    QList<QPair<QString, QString>> erkannt;
    // Why the file cannot be used; none when it can.
    std::optional<QString> fehler;

    bool gueltig() const { return !fehler && anzahl > 0; }
    // The header recorded for a field, or none.
    std::optional<QString> erkanntAls(const QString &feld) const;
};

// Files larger than this are refused before decoding: customer lists are small, and the reader
// holds the whole text in memory several times over.
inline constexpr qsizetype MAX_IMPORT_BYTES = 32 * 1024 * 1024;

// Chooses the reader by content: a "BEGIN:VCARD" near the start means vCard, else CSV.
Importbefund liesKunden(const QByteArray &bytes);
// The same, but each customer goes to `jeKunde` as soon as it is read and `kunden` stays
// empty: a list of a million rows is then never held as a whole beside its destination.
Importbefund liesKunden(const QByteArray &bytes, const std::function<void(Kunde &&)> &jeKunde);
// A table with a header line, from a spreadsheet or another program.
Importbefund liesKundenCsv(const QByteArray &bytes);
// Contacts in vCard form.
Importbefund liesKundenVcf(const QByteArray &bytes);

// Two-letter country code for a country name or code; anything unknown gives "DE".
QString landcode(const QString &land);

} // namespace kontorello::domain

#pragma once

#include "domain/eingang/pruefregeln.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <limits>
#include <optional>

namespace kontorello::domain {

// What kind of input a received file turned out to be.
enum class Quelle { xmlUbl, xmlCii, pdfZugferd, pdfOhne, unbekannt };

// German label, e.g. "XRechnung (UBL-XML)".
QString bezeichnung(Quelle quelle);
// Value name as stored and printed, e.g. "xmlUbl".
QString quelleName(Quelle quelle);

// The outcome of reading and checking one received file.
struct Eingangsergebnis {
    Quelle quelle = Quelle::unbekannt;
    Ampel ampel = Ampel::rot;
    QString dateiname;              // as passed by the caller, not a path
    QByteArray bytes;               // the complete file as received
    std::optional<QString> xmlName; // pdfZugferd only: name of the embedded XML
    QByteArray xml; // the invoice XML that was read (the file itself or the embedded one)
    std::optional<GeleseneRechnung> rechnung; // absent for pdfOhne and unbekannt
    QList<Befund> befunde;                    // in the order produced
    // Findings from this index on come from the norm layer (schema, EN 16931 rules, profile,
    // XRechnung rules); those before it are the own checks. A result put together elsewhere has
    // none.
    qsizetype normAb = std::numeric_limits<qsizetype>::max();
    // The document names XRechnung 3.0 and its rules were checked as well.
    bool xrechnung = false;

    // One line for a batch list: number and amount, or what the file is.
    QString klartext() const;
};

// Whose eyes the check looks through. The recipient gets the hints addressed to the one who
// pays and books (reverse charge, self-billing, …), and an XRechnung rule is only a hint to them:
// the invoice may still be a valid e-invoice. The issuer checks an own invoice: no hints for the
// recipient, and a broken XRechnung rule is a fault of the invoice.
enum class Sicht { empfaenger, aussteller };

// Reads a received file (UBL or CII XML, or a PDF with an embedded invoice) and runs the checks:
// the own ones, then the official schema, the EN 16931 rules and, for an XRechnung 3.0, its rules.
// Pure and synchronous; bad content never throws but becomes a result with a finding. Input
// above maxEingangsgroesse is not read but refused with a finding. The invoice of a hybrid PDF is
// the embedded file of a standard name; when none leads to one, the first invoice-looking stream
// is read and a hint says so.
Eingangsergebnis liesEingang(const QByteArray &bytes, const QString &dateiname);
// The same through the given eyes; liesEingang is the recipient's view.
Eingangsergebnis liesEingangAls(const QByteArray &bytes, const QString &dateiname, Sicht sicht);

// Only the invoice XML of a received file, for showing it: the file itself or the XML embedded
// in a hybrid PDF (found as liesEingang finds it, with its name). Nothing is parsed or checked,
// so the result carries no findings and its traffic light stays red; xml is empty for a PDF
// without an invoice and for input above maxEingangsgroesse.
Eingangsergebnis eingangZumAnsehen(const QByteArray &bytes, const QString &dateiname);

// Largest received file that is read at all: far above any real invoice (hybrid PDFs with
// scanned attachments included), far below what would strain memory.
inline constexpr qint64 maxEingangsgroesse = 64 * 1024 * 1024;

// A received file read from a path, or the German reason why it was not read.
struct Eingangsdatei {
    bool gelesen = false;
    bool abgewiesen = false; // refused for its kind or size, not for a failed open
    QByteArray bytes;
    QString fehler; // e.g. "Datei nicht lesbar (…)"; empty when read
};

// Reads a received file for liesEingang. Anything but a regular file and files above
// maxEingangsgroesse are refused before reading; never more than that many bytes are read.
Eingangsdatei liesEingangsdatei(const QString &pfad);

// Upper bound for the output of one inflated PDF stream, so that a deflate bomb cannot
// exhaust memory.
inline constexpr qsizetype maxEntpackt = 32 * 1024 * 1024;

} // namespace kontorello::domain

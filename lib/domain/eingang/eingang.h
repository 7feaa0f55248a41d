#pragma once

#include "domain/eingang/pruefregeln.h"

#include <QByteArray>
#include <QList>
#include <QString>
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

    // One line for a batch list: number and amount, or what the file is.
    QString klartext() const;
};

// Reads a received file (UBL or CII XML, or a PDF with an embedded invoice) and runs the checks.
// Pure and synchronous; bad content never throws but becomes a result with a finding.
Eingangsergebnis liesEingang(const QByteArray &bytes, const QString &dateiname);

// Upper bound for the output of one inflated PDF stream, so that a deflate bomb cannot
// exhaust memory.
inline constexpr qsizetype maxEntpackt = 32 * 1024 * 1024;

} // namespace kontorello::domain

#pragma once

#include "domain/basis/fehler.h"

#include <QByteArray>

namespace kontorello::domain {

// The name of the embedded invoice inside every hybrid PDF.
inline constexpr const char *FACTURX_DATEINAME = "factur-x.xml";

// Joins the visual PDF and its CII XML into a hybrid ZUGFeRD / Factur-X PDF by appending an
// incremental update: the XML as embedded file, an XMP packet and a new catalog pointing to
// both. The visual PDF's bytes stay untouched at the start of the result. A PDF/A-capable
// input (one with an output intent) gets the PDF/A-3b identification in the XMP. The XMP also
// repeats the visual PDF's document information (title, creator, producer, dates) with the
// same values, as PDF/A demands, and the new trailer keeps the /Info reference.
// Throws UngueltigesArgument when the visual PDF lacks startxref, trailer, /Size, /Root or a
// direct catalog object.
QByteArray baueZugferd(const QByteArray &sichtPdf, const QByteArray &ciiXml);

} // namespace kontorello::domain

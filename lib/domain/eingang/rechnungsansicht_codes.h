#pragma once

#include <QString>

namespace kontorello::domain {

// The codes a received e-invoice carries, in words a German reader understands. A code without
// a German word comes back as the document wrote it, marked as a code.

// The VAT category (UNTDID 5305 as EN 16931 uses it): "Steuerschuldnerschaft des
// Leistungsempfängers" for AE and so on; empty for S, whose rate says enough.
QString steuerkategorieName(const QString &code);
// The same, short enough for the rate column of a line: "Reverse Charge", "steuerfrei" …
QString steuerkategorieKurz(const QString &code);
// Whether an exempt category is the small-business rule of § 19 UStG (its reason says so).
bool istKleinunternehmer(const QString &kategorie, const QString &grund);
// The VAT exemption reason code (VATEX) in words with its legal source.
QString befreiungscodeText(const QString &vatex);
// The subject of a note (UNTDID 4451).
QString hinweisBetreff(const QString &code);
// The reason code of an allowance (UNTDID 5189) or a charge (UNTDID 7161).
QString zuAbschlagGrund(const QString &code, bool zuschlag);

} // namespace kontorello::domain

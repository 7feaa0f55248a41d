#pragma once

#include "domain/rechnung/modell.h"
#include "domain/rechnung/xml_schreiber.h"

#include <QByteArray>

namespace kontorello::domain {

// The invoice as UN/CEFACT Cross Industry Invoice (EN 16931), the XML inside the hybrid PDF.
QByteArray erzeugeCii(const Rechnung &rechnung);

// The exemption reason written in the VAT breakdown of both syntaxes; none for category "S".
std::optional<QString> befreiungsgrund(const QString &kategorie);

// True when any line is outside the scope of VAT (category "O", third country).
bool hatDrittlandPositionen(const Rechnung &rechnung);

} // namespace kontorello::domain

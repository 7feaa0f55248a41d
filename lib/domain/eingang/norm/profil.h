#pragma once

#include "domain/eingang/xml_dokument.h"

#include <QString>

namespace kontorello::domain {

// The ZUGFeRD/Factur-X profile a CII document names in its specification identifier (BT-24).
enum class CiiProfil {
    sonstiges, // EN 16931, BASIC, XRechnung or anything else checked on EN 16931's terms
    minimum,
    basicWl,
    extended,
};

CiiProfil ciiProfil(const XmlDokument &dokument);

// Profiles without invoice lines: booking aids, no invoice under EN 16931.
inline bool ohnePositionen(CiiProfil p) {
    return p == CiiProfil::minimum || p == CiiProfil::basicWl;
}

// Display name, e.g. "MINIMUM", "BASIC WL".
QString profilName(CiiProfil p);

} // namespace kontorello::domain

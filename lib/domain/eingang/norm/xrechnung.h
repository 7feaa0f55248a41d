#pragma once

#include "domain/eingang/norm/en16931.h"
#include "domain/eingang/pruefregeln.h"
#include "domain/eingang/xml_dokument.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace kontorello::domain {

namespace norm {
struct XPruefling;
}

// What the specification identifier (BT-24) says about XRechnung.
enum class XrechnungArt {
    keine,         // no XRechnung at all
    standard,      // XRechnung 3.0
    erweiterung,   // XRechnung 3.0 with the extension
    cvd,           // XRechnung 3.0 for clean vehicles
    andereVersion, // XRechnung of another version (1.x, 2.x, …)
};

struct XrechnungKennung {
    XrechnungArt art = XrechnungArt::keine;
    QString version; // as written, e.g. "2.3"; empty for keine
};

XrechnungKennung xrechnungKennung(const QString &spezifikation);
// The same for a UBL or CII document, read from its specification identifier.
XrechnungKennung xrechnungKennungVon(const XmlDokument &dokument);

// Which documents a rule applies to.
enum class XrechnungGeltung { alle, erweiterung, cvd };

// One XRechnung 3.0 rule (national rules and the Peppol rules XRechnung takes over): its official
// id, the severity of the official XRechnung validator configuration (fehler for fatal, hinweis
// for warnings and information), its syntax, what it requires, and the check.
struct Xregel {
    const char *id;
    Sev sev;
    Normsyntax syntax;
    XrechnungGeltung geltung;
    const char *text;
    std::optional<QString> (*pruefe)(const norm::XPruefling &);
};

// Every rule, in a fixed order.
const std::vector<Xregel> &xrechnungRegeln();

inline const QString XRECHNUNG_NORM = QStringLiteral("XRechnung 3.0");

// The XRechnung layer for one UBL or CII document whose specification identifier names
// XRechnung 3.0: one finding per rule that fires, code the official id, norm "XRechnung 3.0",
// severity as the official configuration has it (official warnings come back `technisch`).
// Empty for any other document.
QList<Befund> xrechnungPruefung(const XmlDokument &dokument);

// The official XRechnung configuration weighs a few EN 16931 rules differently: the item
// identifier scheme and the unit code lists (BR-CL-21, BR-CL-23) are only warnings there, and
// in extension documents BR-DEX-09 takes the place of BR-CO-16 for the amount due.
void xrechnungGewichtung(QList<Befund> &enBefunde, const XrechnungKennung &kennung);

// One hint for an XRechnung of an outdated version, or none.
std::optional<Befund> xrechnungVersionsHinweis(const XrechnungKennung &kennung);

} // namespace kontorello::domain

/*
 * Works out the ZUGFeRD/Factur-X profile from a CII document's specification identifier, and gives
 * the display name for a profile.
 */
#include "domain/eingang/norm/profil.h"

#include "domain/eingang/xml_knoten.h"
#include "domain/rechnung/cii_namensraum.h"

namespace kontorello::domain {

CiiProfil ciiProfil(const XmlDokument &dokument) {
    const auto id =
        xml::text(dokument.wurzel(), {{cii::rsm, "ExchangedDocumentContext"},
                                      {cii::ram, "GuidelineSpecifiedDocumentContextParameter"},
                                      {cii::ram, "ID"}});
    // Without an identifier, or further down without "factur-x" or "zugferd" in it, the document
    // falls under sonstiges.
    if (!id)
        return CiiProfil::sonstiges;
    // Factur-X writes "urn:factur-x.eu:1p0:minimum", ZUGFeRD 2.0 "urn:zugferd.de:2p0:minimum";
    // EXTENDED comes as "…#conformant#urn:factur-x.eu:1p0:extended" and in older spellings.
    const QString wert = id->toLower();
    const bool zugferd =
        wert.contains(QLatin1String("factur-x")) || wert.contains(QLatin1String("zugferd"));
    if (!zugferd)
        return CiiProfil::sonstiges;
    // The text after the last colon decides. "urn:zugferd.de:2p0:minimum" gives minimum, while a
    // last part such as "basic" falls through to sonstiges.
    const QString letzter = wert.section(QLatin1Char(':'), -1);
    if (letzter == QLatin1String("minimum"))
        return CiiProfil::minimum;
    if (letzter == QLatin1String("basicwl"))
        return CiiProfil::basicWl;
    if (letzter == QLatin1String("extended"))
        return CiiProfil::extended;
    return CiiProfil::sonstiges;
}

QString profilName(CiiProfil p) {
    switch (p) {
    case CiiProfil::minimum:
        return QStringLiteral("MINIMUM");
    case CiiProfil::basicWl:
        return QStringLiteral("BASIC WL");
    case CiiProfil::extended:
        return QStringLiteral("EXTENDED");
    case CiiProfil::sonstiges:
        break;
    }
    // sonstiges has no display name and yields an empty string.
    return {};
}

} // namespace kontorello::domain

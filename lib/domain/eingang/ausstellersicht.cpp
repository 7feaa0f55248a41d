/*
 * Runs the incoming-invoice check from the issuer's point of view and condenses its findings into
 * a band. The band holds a traffic-light colour from ampelAus, one headline per colour and, for
 * amber only, the texts of the non-technical hints.
 */
#include "domain/eingang/ausstellersicht.h"

namespace kontorello::domain {

Eingangsergebnis pruefeAlsAussteller(const QByteArray &xml, const QString &dateiname) {
    return liesEingangAls(xml, dateiname, Sicht::aussteller);
}

Ausstellerband ausstellerBand(const Eingangsergebnis &ergebnis) {
    Ausstellerband band;
    band.ampel = ampelAus(ergebnis.befunde);
    switch (band.ampel) {
    case Ampel::gruen:
        band.text = ergebnis.xrechnung ? QStringLiteral("EN 16931 und XRechnung 3.0: keine "
                                                        "Beanstandung")
                                       : QStringLiteral("EN 16931: keine Beanstandung");
        break;
    case Ampel::amber:
        band.text = QStringLiteral("Festgeschrieben — die Prüfung meldet keinen Fehler, nur "
                                   "Hinweise:");
        // Only findings of severity hinweis that are not flagged technisch are listed. Green and
        // red carry no list, and the green headline names XRechnung 3.0 only when the result is
        // marked xrechnung.
        for (const Befund &b : ergebnis.befunde)
            if (b.sev == Sev::hinweis && !b.technisch)
                band.hinweise << b.text;
        break;
    case Ampel::rot:
        band.text = QStringLiteral("Festgeschrieben — aber die Prüfung meldet Auffälligkeiten. "
                                   "Bitte auf der Prüfen-Seite ansehen.");
        break;
    }
    return band;
}

} // namespace kontorello::domain

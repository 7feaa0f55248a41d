/*
 * Converts payment terms to and from a JSON object and keeps the seller's default terms as one
 * JSON entry under a fixed key of the preferences store.
 */
#include "domain/rechnung/zahlungsbedingungen.h"

namespace kontorello::domain {

namespace js = json_speicher;

namespace {
const QString SCHLUESSEL = QStringLiteral("standard_zahlungsbedingungen");
}

Json Zahlungsbedingungen::alsJson() const {
    Json j = Json::object();
    j["zahlungszielTage"] = zahlungszielTage;
    // Without a rate, skontoTage is not stored, so reading the terms back gives the default 10
    // whatever value it had before.
    if (skontoProzentBp) {
        j["skontoProzentBp"] = *skontoProzentBp;
        j["skontoTage"] = skontoTage;
    }
    return j;
}

Zahlungsbedingungen Zahlungsbedingungen::ausJson(const Json &objekt) {
    js::objekt(objekt, QStringLiteral("Zahlungsbedingungen"));
    Zahlungsbedingungen b;
    // The fallbacks 14 and 10 are the same as the field initialisers.
    b.zahlungszielTage = js::optGanzzahl<int>(objekt, "zahlungszielTage").value_or(14);
    b.skontoProzentBp = js::optGanzzahl<int>(objekt, "skontoProzentBp");
    b.skontoTage = js::optGanzzahl<int>(objekt, "skontoTage").value_or(10);
    return b;
}

std::optional<Zahlungsbedingungen> ladeStandardbedingungen(const Einstellungen &einstellungen) {
    // A store error from reading or converting the entry is caught, so an unreadable entry is
    // treated like no entry.
    try {
        if (const auto j = einstellungen.jsonObjekt(SCHLUESSEL))
            return Zahlungsbedingungen::ausJson(*j);
    } catch (const SpeicherFehler &) {
    }
    return std::nullopt;
}

void speichereStandardbedingungen(Einstellungen &einstellungen, const Zahlungsbedingungen &b) {
    einstellungen.schreibeJson(SCHLUESSEL, b.alsJson());
}

} // namespace kontorello::domain

/*
 * Loads, saves and removes the sending account across two stores: the JSON record under one
 * preferences key and the password under versandPasswortSchluessel in the credential store.
 * versandBereit combines both reads, so sending counts as ready only when a complete record and a
 * non-empty password are both present.
 */
#include "domain/netz/versand_speicher.h"

namespace kontorello::domain {

namespace {
const QString zugangSchluessel = QStringLiteral("versand_zugang");
}

std::optional<Sendezugang> gespeicherterSendezugang(const Einstellungen &einstellungen) {
    const auto j = einstellungen.jsonObjekt(zugangSchluessel);
    if (!j)
        return std::nullopt;
    try {
        // A record with wrong JSON types throws inside ausJson; the exception is caught and
        // reported as no account.
        return Sendezugang::ausJson(*j);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<QString> gespeichertesSendepasswort(Geheimnisspeicher &geheimnisse) {
    try {
        return geheimnisse.lesen(QString::fromLatin1(versandPasswortSchluessel));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

void speichereSendezugang(Einstellungen &einstellungen, Geheimnisspeicher &geheimnisse,
                          const Sendezugang &zugang, const QString &passwort) {
    einstellungen.schreibeJson(zugangSchluessel, zugang.alsJson());
    if (!passwort.isEmpty())
        geheimnisse.schreiben(QString::fromLatin1(versandPasswortSchluessel), passwort);
}

void loescheSendezugang(Einstellungen &einstellungen, Geheimnisspeicher &geheimnisse) {
    einstellungen.entfernen(zugangSchluessel);
    // Both entries are removed, so versandBereit is false afterwards.
    geheimnisse.loeschen(QString::fromLatin1(versandPasswortSchluessel));
}

bool versandBereit(const Einstellungen &einstellungen, Geheimnisspeicher &geheimnisse) {
    const auto zugang = gespeicherterSendezugang(einstellungen);
    if (!zugang || !zugang->vollstaendig())
        return false;
    const auto passwort = gespeichertesSendepasswort(geheimnisse);
    return passwort && !passwort->isEmpty();
}

} // namespace kontorello::domain

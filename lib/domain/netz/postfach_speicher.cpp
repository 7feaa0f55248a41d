/*
 * Persists the mailbox account as JSON in the preferences, its password in the credential store
 * and the fingerprints of attachments already offered as JSON text, and turns a check's outcome
 * into the card's message. Every read catches std::exception and falls back to no account, no
 * password or an empty set. nachsehenAbschliessen reads the stored set, adds the new finds and
 * writes it back, so it belongs after holeBelege has been given that same set as `bekannt`.
 */
#include "domain/netz/postfach_speicher.h"

namespace kontorello::domain {

namespace {
// Both preference keys are removed together by loescheZugang, so forgetting the account also
// forgets which attachments were already offered.
const QString zugangSchluessel = QStringLiteral("postfach_zugang");
const QString gesehenSchluessel = QStringLiteral("postfach_gesehen");
} // namespace

std::optional<Postfachzugang> gespeicherterZugang(const Einstellungen &einstellungen) {
    const auto j = einstellungen.jsonObjekt(zugangSchluessel);
    if (!j)
        return std::nullopt;
    try {
        // A stored object with a wrongly typed field throws inside ausJson and ends here as no
        // account, just as if none had been saved.
        return Postfachzugang::ausJson(*j);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<QString> gespeichertesPasswort(Geheimnisspeicher &geheimnisse) {
    try {
        return geheimnisse.lesen(QString::fromLatin1(postfachPasswortSchluessel));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

void speichereZugang(Einstellungen &einstellungen, Geheimnisspeicher &geheimnisse,
                     const Postfachzugang &zugang, const QString &passwort) {
    einstellungen.schreibeJson(zugangSchluessel, zugang.alsJson());
    // An empty password keeps the stored one, so saving the account again without retyping the
    // password does not wipe the secret.
    if (!passwort.isEmpty())
        geheimnisse.schreiben(QString::fromLatin1(postfachPasswortSchluessel), passwort);
}

void loescheZugang(Einstellungen &einstellungen, Geheimnisspeicher &geheimnisse) {
    einstellungen.entfernen(zugangSchluessel);
    einstellungen.entfernen(gesehenSchluessel);
    geheimnisse.loeschen(QString::fromLatin1(postfachPasswortSchluessel));
}

QSet<QString> gesehene(const Einstellungen &einstellungen) {
    try {
        return fingerabdrueckeAusJson(einstellungen.text(gesehenSchluessel));
    } catch (const std::exception &) {
        return {};
    }
}

void merkeGesehen(Einstellungen &einstellungen, const QSet<QString> &fingerabdruecke) {
    einstellungen.schreiben(gesehenSchluessel, fingerabdrueckeAlsJson(fingerabdruecke));
}

std::optional<QString> nachsehenHindernis(const std::optional<Postfachzugang> &zugang,
                                          const std::optional<QString> &passwort) {
    if (!zugang)
        return std::nullopt;
    if (!passwort || passwort->isEmpty())
        return QStringLiteral(
            "Es ist kein Passwort hinterlegt. Bitte die Verbindung noch einmal einrichten.");
    return std::nullopt;
}

std::optional<QString> nachsehenAbschliessen(Einstellungen &einstellungen,
                                             const Abrufergebnis &ergebnis) {
    if (ergebnis.meldung)
        return ergebnis.meldung;
    // An error result has already returned above without touching the seen set, so the finds of a
    // failed run can come again next time.
    QSet<QString> menge = gesehene(einstellungen);
    for (const Fundstueck &f : ergebnis.funde)
        menge.insert(f.fingerabdruck());
    merkeGesehen(einstellungen, menge);
    QStringList teile;
    // Example: no finds, 12 mails looked at and one skipped message give "Keine neuen Rechnungen
    // gefunden (12 Mails angesehen)." followed by a space and the skip note with a dot added.
    if (ergebnis.funde.isEmpty())
        teile << QStringLiteral("Keine neuen Rechnungen gefunden (%1 Mails angesehen).")
                     .arg(ergebnis.angesehen);
    if (ergebnis.hinweis)
        teile << *ergebnis.hinweis + QLatin1Char('.');
    if (teile.isEmpty())
        return std::nullopt;
    return teile.join(QLatin1Char(' '));
}

} // namespace kontorello::domain

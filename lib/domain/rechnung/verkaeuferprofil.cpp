/*
 * Maps the seller's company data to and from ten keys of an Einstellungen store and turns it into
 * the seller Partei of an invoice. The logo is handled separately as a file in a given data
 * folder. laden and speichere use the same key names, so renaming a key on only one side would
 * lose that value on the next load. The logo functions are static and share nothing but the file
 * path they build from the data folder.
 */
#include "domain/rechnung/verkaeuferprofil.h"

#include "domain/basis/json_speicher.h"

#include <QDir>
#include <QFile>

namespace kontorello::domain {

namespace {

const QString LOGO = QStringLiteral("logo.bild");

QString logoPfad(const QString &datenordner) {
    return QDir(datenordner).filePath(LOGO);
}

// Empty text becomes an absent optional, so the party carries no empty contact or tax values.
std::optional<QString> wennGesetzt(const QString &s) {
    return s.isEmpty() ? std::nullopt : std::optional<QString>(s);
}

} // namespace

Verkaeuferprofil Verkaeuferprofil::laden(const Einstellungen &e) {
    Verkaeuferprofil p;
    p.name = e.text(QStringLiteral("profil_name"));
    p.strasse = e.text(QStringLiteral("profil_strasse"));
    p.plz = e.text(QStringLiteral("profil_plz"));
    p.ort = e.text(QStringLiteral("profil_ort"));
    p.ustId = e.text(QStringLiteral("profil_ustid"));
    p.steuernummer = e.text(QStringLiteral("profil_steuernummer"));
    p.iban = e.text(QStringLiteral("profil_iban"));
    p.email = e.text(QStringLiteral("profil_email"));
    p.telefon = e.text(QStringLiteral("profil_telefon"));
    // An ini-backed store hands booleans back as the text "true"; QVariant reads both forms.
    const auto klein = e.lesen(QStringLiteral("profil_klein"));
    // A missing key reads as false instead of failing.
    p.kleinunternehmer = klein && klein->toBool();
    return p;
}

void Verkaeuferprofil::speichere(Einstellungen &e) const {
    e.schreiben(QStringLiteral("profil_name"), name);
    e.schreiben(QStringLiteral("profil_strasse"), strasse);
    e.schreiben(QStringLiteral("profil_plz"), plz);
    e.schreiben(QStringLiteral("profil_ort"), ort);
    e.schreiben(QStringLiteral("profil_ustid"), ustId);
    e.schreiben(QStringLiteral("profil_steuernummer"), steuernummer);
    e.schreiben(QStringLiteral("profil_iban"), iban);
    e.schreiben(QStringLiteral("profil_email"), email);
    e.schreiben(QStringLiteral("profil_telefon"), telefon);
    e.schreiben(QStringLiteral("profil_klein"), kleinunternehmer);
}

bool Verkaeuferprofil::vollstaendig() const {
    // IBAN, e-mail and telephone are not required, and either one of the two tax identifiers is
    // enough.
    return !name.isEmpty() && !strasse.isEmpty() && !plz.isEmpty() && !ort.isEmpty() &&
           (!ustId.isEmpty() || !steuernummer.isEmpty());
}

Partei Verkaeuferprofil::alsPartei() const {
    Partei p;
    p.name = name;
    p.strasse = strasse;
    p.plz = plz;
    p.ort = ort;
    // The country is always DE, which fits the German-only checks of the own tax identifiers.
    p.land = QStringLiteral("DE");
    p.ustId = wennGesetzt(ustId);
    p.steuernummer = wennGesetzt(steuernummer);
    p.email = wennGesetzt(email);
    p.telefon = wennGesetzt(telefon);
    return p;
}

std::optional<QByteArray> Verkaeuferprofil::ladeLogo(const QString &datenordner) {
    QFile datei(logoPfad(datenordner));
    // A file that cannot be opened, such as a logo never saved, and a failed read both give
    // nullopt, so a partly read logo is never returned.
    if (!datei.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = datei.readAll();
    if (datei.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

void Verkaeuferprofil::speichereLogo(const QString &datenordner, const QByteArray &bytes) {
    json_speicher::schreibeDatei(logoPfad(datenordner), bytes, Schreibart::ErsetzenUeberTemp);
}

void Verkaeuferprofil::loescheLogo(const QString &datenordner) {
    QFile datei(logoPfad(datenordner));
    // A logo that does not exist is not an error; only a failed removal of an existing file
    // throws.
    if (datei.exists() && !datei.remove())
        throw SpeicherFehler(QStringLiteral("Das Logo %1 konnte nicht gelöscht werden: %2")
                                 .arg(datei.fileName(), datei.errorString()));
}

} // namespace kontorello::domain

/*
 * Backs the sending-account set-up form. The fields hold raw text as typed. laden fills them from
 * the stored account and password, setAdresse adds a provider hint and a server preset, and zugang
 * turns the fields into a Sendezugang. pruefen hands that Sendezugang and a password to a
 * background connection test; its outcome arrives through waechter_ and becomes pruefMeldung_.
 * speichern writes the account and abschalten removes it, and both need the services object, which
 * comes from the constructor, setDienste or componentComplete.
 */
#include "mail/versand_einrichtung_modell.h"

#include "domain/netz/versand_speicher.h"
#include "plattform/netzarbeit.h"

namespace kontorello::ui {

using namespace kontorello::domain;

VersandEinrichtungModell::VersandEinrichtungModell(NetzDienste *dienste, QObject *parent)
    : QObject(parent), dienste_(dienste) {
    // Runs on the UI thread once the background test ends. It clears prueft_ so pruefen can start
    // again, and a failure without a message leaves pruefMeldung_ empty.
    connect(&waechter_, &QFutureWatcher<Versandergebnis>::finished, this, [this] {
        const Versandergebnis e = waechter_.result();
        prueft_ = false;
        // pruefMeldungGut checks the opening words of this success text, so the two must change
        // together.
        pruefMeldung_ =
            e.ok ? QStringLiteral("Verbindung steht — der Server hat die Anmeldung angenommen.")
                 : e.meldung.value_or(QString());
        emit geaendert();
        emit pruefungFertig();
    });
    port_ = QStringLiteral("587");
}

void VersandEinrichtungModell::componentComplete() {
    if (dienste_ == nullptr)
        dienste_ = NetzDienste::von(this);
    laden();
}

void VersandEinrichtungModell::laden() {
    // Every field is reset first, so loading with no stored account shows the defaults rather than
    // leftover values.
    adresse_ = name_ = passwort_ = server_ = anmeldename_ = pruefMeldung_ = QString();
    port_ = QStringLiteral("587");
    artIndex_ = 0;
    warGespeichert_ = passwortGespeichert_ = false;
    if (dienste_ != nullptr) {
        if (const auto z = gespeicherterSendezugang(dienste_->einstellungen())) {
            warGespeichert_ = true;
            adresse_ = z->absender;
            name_ = z->absenderName;
            server_ = z->server;
            port_ = QString::number(z->port);
            // The login name field stays empty when it equals the sender address, because zugang
            // falls back to the address for an empty login name.
            anmeldename_ = z->benutzer == z->absender ? QString() : z->benutzer;
            artIndex_ = z->art == Verbindungsart::tls ? 1 : 0;
        }
        const auto pw = gespeichertesSendepasswort(dienste_->geheimnisse());
        // Only whether a non-empty password exists is kept; the stored password itself never
        // reaches the form.
        passwortGespeichert_ = pw && !pw->isEmpty();
    }
    hinweis_ = hinweisZumAnbieter(adresse_).value_or(QString());
    emit geaendert();
}

void VersandEinrichtungModell::setAdresse(const QString &adresse) {
    if (adresse == adresse_)
        return;
    adresse_ = adresse;
    hinweis_ = hinweisZumAnbieter(adresse).value_or(QString());
    pruefMeldung_.clear();
    // A preset fills server, port and mode only while the server field is blank, so a server the
    // user typed or loaded is never overwritten by a later address change.
    if (const auto v = sendevorlageFuer(adresse); v && server_.trimmed().isEmpty()) {
        server_ = v->server;
        port_ = QString::number(v->port);
        artIndex_ = v->art == Verbindungsart::tls ? 1 : 0;
    }
    emit geaendert();
}

QString VersandEinrichtungModell::passwortBeschriftung() const {
    return passwortGespeichert_ ? QStringLiteral("Passwort (leer = unverändert)")
                                : QStringLiteral("Passwort *");
}

bool VersandEinrichtungModell::pruefMeldungGut() const {
    return pruefMeldung_.startsWith(QStringLiteral("Verbindung steht"));
}

Sendezugang VersandEinrichtungModell::zugang() const {
    Sendezugang z;
    z.server = server_.trimmed();
    bool zahl = false;
    const int p = port_.trimmed().toInt(&zahl);
    // Surrounding spaces are trimmed, so "465 " becomes 465, while text that is not a whole
    // number, such as "abc" or an empty field, falls back to 587.
    z.port = zahl ? p : 587;
    z.benutzer = anmeldename_.trimmed().isEmpty() ? adresse_.trimmed() : anmeldename_.trimmed();
    z.absender = adresse_.trimmed();
    z.absenderName = name_.trimmed();
    // Any artIndex other than 1 means STARTTLS.
    z.art = artIndex_ == 1 ? Verbindungsart::tls : Verbindungsart::starttls;
    return z;
}

void VersandEinrichtungModell::pruefen() {
    // A second request while a test runs is ignored, so the watcher follows only one future at a
    // time.
    if (prueft_)
        return;
    prueft_ = true;
    pruefMeldung_.clear();
    emit geaendert();
    QString pw = passwort_;
    // An empty password field means the stored password is used, so a saved account can be tested
    // without retyping it.
    if (pw.isEmpty() && dienste_ != nullptr)
        pw = gespeichertesSendepasswort(dienste_->geheimnisse()).value_or(QString());
    // Without services the test runs with default network options.
    const Netzoptionen optionen = dienste_ ? dienste_->optionen : Netzoptionen{};
    waechter_.setFuture(plattform::pruefeVerbindungImHintergrund(pw, zugang(), optionen));
}

bool VersandEinrichtungModell::speichern() {
    const Sendezugang z = zugang();
    // Saving needs a complete account and a password that was either typed now or stored earlier,
    // so passwort_ may be empty here when a stored one exists.
    if (!z.vollstaendig() || (!passwortGespeichert_ && passwort_.isEmpty()) ||
        dienste_ == nullptr) {
        pruefMeldung_ = QStringLiteral("Adresse, Server und Passwort werden gebraucht.");
        emit geaendert();
        return false;
    }
    try {
        speichereSendezugang(dienste_->einstellungen(), dienste_->geheimnisse(), z, passwort_);
    } catch (const Fehler &f) {
        // A refused write must not look like success: the dialog stays open and says why.
        pruefMeldung_ = f.meldung();
        emit geaendert();
        return false;
    }
    return true;
}

void VersandEinrichtungModell::abschalten() {
    // Without services the call does nothing.
    if (dienste_ == nullptr)
        return;
    try {
        loescheSendezugang(dienste_->einstellungen(), dienste_->geheimnisse());
    } catch (const Fehler &) {
        // The account record is gone even when the keychain could not be reached.
    }
}

} // namespace kontorello::ui

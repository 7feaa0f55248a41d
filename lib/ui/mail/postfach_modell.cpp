/*
 * Backs the mailbox set-up dialog, the list of finds and the mailbox card. Both QML models take
 * NetzDienste from the constructor or, failing that, from the engine in componentComplete, then
 * load the stored account; without services they keep defaults and their actions return early. The
 * card starts a background fetch in nachsehen; the watcher's finished handler clears sieht_,
 * stores the closing message and fills the FundListe. dialogFertig with a change empties the finds
 * and reloads the account.
 */
#include "mail/postfach_modell.h"

#include "domain/netz/postfach_speicher.h"
#include "plattform/netzarbeit.h"
#include "uebergabe/uebergabe_modell.h"

#include <QColor>

namespace kontorello::ui {

using namespace kontorello::domain;

void PostfachEinrichtungModell::componentComplete() {
    // Services handed in are kept; otherwise they are looked up on the engine, which is known to
    // the object by componentComplete.
    if (dienste_ == nullptr)
        dienste_ = NetzDienste::von(this);
    laden();
}

void PostfachEinrichtungModell::laden() {
    // Every field is reset first, so a reload after trennen shows port 993 and folder INBOX; the
    // stored password itself is never loaded, only whether one exists.
    adresse_ = passwort_ = server_ = QString();
    port_ = QStringLiteral("993");
    ordner_ = QStringLiteral("INBOX");
    warGespeichert_ = passwortGespeichert_ = false;
    if (dienste_ != nullptr) {
        if (const auto z = gespeicherterZugang(dienste_->einstellungen())) {
            warGespeichert_ = true;
            adresse_ = z->benutzer;
            server_ = z->server;
            port_ = QString::number(z->port);
            ordner_ = z->ordner;
        }
        const auto pw = gespeichertesPasswort(dienste_->geheimnisse());
        // An empty stored password counts as none, so the label asks for a password.
        passwortGespeichert_ = pw && !pw->isEmpty();
    }
    emit geaendert();
}

void PostfachEinrichtungModell::setAdresse(const QString &adresse) {
    if (adresse == adresse_)
        return;
    adresse_ = adresse;
    // The preset fills server and port only while the server is blank; a typed or loaded server is
    // kept, and its port with it.
    if (const auto v = vorlageFuer(adresse); v && server_.trimmed().isEmpty()) {
        server_ = v->server;
        port_ = QString::number(v->port);
    }
    emit geaendert();
}

QString PostfachEinrichtungModell::passwortBeschriftung() const {
    return passwortGespeichert_ ? QStringLiteral("Passwort (leer = unverändert)")
                                : QStringLiteral("Passwort *");
}

Postfachzugang PostfachEinrichtungModell::zugang() const {
    Postfachzugang z;
    z.server = server_.trimmed();
    bool zahl = false;
    // A port that is not a number, such as "99x" or an empty field, falls back to 993.
    const int p = port_.trimmed().toInt(&zahl);
    z.port = zahl ? p : 993;
    z.benutzer = adresse_.trimmed();
    // A blank folder becomes INBOX.
    z.ordner = ordner_.trimmed().isEmpty() ? QStringLiteral("INBOX") : ordner_.trimmed();
    z.sicher = true;
    return z;
}

bool PostfachEinrichtungModell::speichern() {
    const Postfachzugang z = zugang();
    // An incomplete account or missing services return false without touching any storage.
    if (!z.vollstaendig() || dienste_ == nullptr)
        return false;
    try {
        speichereZugang(dienste_->einstellungen(), dienste_->geheimnisse(), z, passwort_);
    } catch (const Fehler &) {
        // Nothing throws into QML: the dialog stays open and the user can try again.
        return false;
    }
    return true;
}

void PostfachEinrichtungModell::trennen() {
    if (dienste_ == nullptr)
        return;
    try {
        loescheZugang(dienste_->einstellungen(), dienste_->geheimnisse());
    } catch (const Fehler &) {
        // The account record is gone even when the keychain could not be reached.
    }
}

QVariant FundListe::data(const QModelIndex &index, int rolle) const {
    // An invalid index or a row past the end gives an empty value.
    if (!index.isValid() || index.row() >= funde_.size())
        return {};
    const Fundstueck &f = funde_.at(index.row());
    switch (rolle) {
    case DateinameRolle:
        return f.dateiname;
    case ZeileRolle:
        return f.von + QStringLiteral(" · ") +
               (f.ergebnis.quelle == Quelle::pdfOhne
                    ? QStringLiteral("nur ein PDF ohne Rechnungsdaten")
                    : f.betreff);
    case FarbeRolle:
        // Each traffic-light state has its own colour; roles not handled here give an empty value.
        switch (f.ergebnis.ampel) {
        case Ampel::gruen:
            return QColor(0x16, 0xA3, 0x4A);
        case Ampel::amber:
            return QColor(0xD9, 0x77, 0x06);
        case Ampel::rot:
            return QColor(0xDC, 0x26, 0x26);
        }
    }
    return {};
}

QHash<int, QByteArray> FundListe::roleNames() const {
    return {{DateinameRolle, "dateiname"}, {ZeileRolle, "zeile"}, {FarbeRolle, "farbe"}};
}

void FundListe::setze(const QList<Fundstueck> &f) {
    // A full reset makes views read every row again.
    beginResetModel();
    funde_ = f;
    endResetModel();
}

PostfachKarteModell::PostfachKarteModell(NetzDienste *dienste, QObject *parent)
    : QObject(parent), dienste_(dienste) {
    // sieht_ is cleared before geaendert, so the button text is back to normal when views update;
    // without services the message stays empty, and nachsehenFertig comes last.
    connect(&waechter_, &QFutureWatcher<Abrufergebnis>::finished, this, [this] {
        const Abrufergebnis e = waechter_.result();
        sieht_ = false;
        meldung_ = dienste_
                       ? nachsehenAbschliessen(dienste_->einstellungen(), e).value_or(QString())
                       : QString();
        funde_.setze(e.funde);
        emit geaendert();
        emit nachsehenFertig();
    });
}

void PostfachKarteModell::componentComplete() {
    if (dienste_ == nullptr)
        dienste_ = NetzDienste::von(this);
    laden();
}

void PostfachKarteModell::laden() {
    // Without services the account is cleared, so hatZugang becomes false.
    zugang_ = dienste_ ? gespeicherterZugang(dienste_->einstellungen()) : std::nullopt;
    emit geaendert();
}

QString PostfachKarteModell::zugangZeile() const {
    return zugang_ ? zugang_->benutzer + QStringLiteral(" · ") + zugang_->ordner : QString();
}

QString PostfachKarteModell::knopfText() const {
    return sieht_ ? QStringLiteral("Sieht nach …") : QStringLiteral("Jetzt nachsehen");
}

void PostfachKarteModell::nachsehen() {
    // A running check, missing services or a missing account make the call do nothing, so at most
    // one fetch runs at a time.
    if (sieht_ || dienste_ == nullptr || !zugang_)
        return;
    const auto passwort = gespeichertesPasswort(dienste_->geheimnisse());
    // When nachsehenHindernis reports an obstacle, it becomes the message and no fetch starts.
    if (const auto hindernis = nachsehenHindernis(zugang_, passwort)) {
        meldung_ = *hindernis;
        emit geaendert();
        return;
    }
    sieht_ = true;
    meldung_.clear();
    emit geaendert();
    // Passes the account, the password or an empty string, the mail limit, the already seen items
    // and the network options.
    waechter_.setFuture(plattform::holeBelegeImHintergrund(
        *zugang_, passwort.value_or(QString()), maxNachrichten, gesehene(dienste_->einstellungen()),
        dienste_->optionen));
}

void PostfachKarteModell::oeffne(int zeile) {
    // Rows outside the current list are ignored.
    if (zeile < 0 || zeile >= funde_.rowCount())
        return;
    emit fundGeoeffnet(QVariant::fromValue(funde_.funde().at(zeile).ergebnis));
}

void PostfachKarteModell::dialogFertig(bool geaendert) {
    if (!geaendert)
        return;
    // After a change the old finds and message are dropped and the account is read again.
    funde_.setze({});
    meldung_.clear();
    laden();
}

} // namespace kontorello::ui

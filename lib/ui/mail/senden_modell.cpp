/*
 * Prepares and sends an invoice mail with its attachment in the background. vorbereiten reads the
 * attachment file and hands it to vorbereitenMitBytes, which loads the stored send account and
 * password, builds subject and body and resets the state; senden relies on what it stored. senden
 * sets sendet_ and gives a future to the watcher, whose finished handler either emits gesendet
 * with time and success text or keeps the texts and sets fehler_. Each change is announced with
 * geaendert.
 */
#include "mail/senden_modell.h"

#include "domain/netz/versand_speicher.h"
#include "plattform/netzarbeit.h"

#include <QFile>

namespace kontorello::ui {

using namespace kontorello::domain;

SendenModell::SendenModell(NetzDienste *dienste, QObject *parent)
    : QObject(parent), dienste_(dienste) {
    connect(&waechter_, &QFutureWatcher<Versandergebnis>::finished, this, [this] {
        const Versandergebnis e = waechter_.result();
        sendet_ = false;
        if (e.ok) {
            // A missing time in the result falls back to the local current time.
            const QDateTime zeit = e.zeitpunkt.value_or(QDateTime::currentDateTime());
            emit geaendert();
            emit gesendet(zeit, erfolgsmeldung(nummer_, zeit));
            return;
        }
        // The typed texts stay, so the user can correct and send again.
        fehler_ = e.meldung.value_or(QStringLiteral("Der Versand hat nicht geklappt."));
        emit geaendert();
    });
}

void SendenModell::componentComplete() {
    if (dienste_ == nullptr)
        dienste_ = NetzDienste::von(this);
}

bool SendenModell::bereit() const {
    // Ready only with services and when versandBereit accepts the stored settings and secrets.
    return dienste_ != nullptr && versandBereit(dienste_->einstellungen(), dienste_->geheimnisse());
}

bool SendenModell::vorbereiten(const QString &anhangPfad, const QString &nummer,
                               const QString &empfaenger, qint64 bruttoCent, const QString &datum,
                               const QString &faelligAm, const QString &waehrung) {
    QFile datei(anhangPfad);
    // An unreadable attachment sets the error and returns false before the account is checked.
    if (!datei.open(QIODevice::ReadOnly)) {
        fehler_ = QStringLiteral("Der Anhang %1 lässt sich nicht lesen.").arg(anhangPfad);
        emit geaendert();
        return false;
    }
    return vorbereitenMitBytes(datei.readAll(), nummer, empfaenger, bruttoCent,
                               QDate::fromString(datum, Qt::ISODate),
                               QDate::fromString(faelligAm, Qt::ISODate), waehrung);
}

bool SendenModell::vorbereitenMitBytes(const QByteArray &anhang, const QString &nummer,
                                       const QString &empfaenger, qint64 bruttoCent,
                                       const QDate &datum, const QDate &faelligAm,
                                       const QString &waehrung) {
    if (dienste_ == nullptr)
        return false;
    const auto zugang = gespeicherterSendezugang(dienste_->einstellungen());
    const auto passwort = gespeichertesSendepasswort(dienste_->geheimnisse());
    // An incomplete account or a missing or empty password return false without an error text and
    // leave the earlier state unchanged.
    if (!zugang || !zugang->vollstaendig() || !passwort || passwort->isEmpty())
        return false;
    zugang_ = *zugang;
    passwort_ = *passwort;
    anhang_ = anhang;
    nummer_ = nummer;
    an_ = empfaenger;
    betreff_ = rechnungsmailBetreff(zugang_.absenderName, nummer);
    text_ = rechnungsmailText(zugang_.absenderName, bruttoCent, datum, faelligAm, nummer, waehrung);
    // Preparing clears an earlier error and the sending flag for the new mail.
    fehler_.clear();
    sendet_ = false;
    emit geaendert();
    return true;
}

void SendenModell::senden() {
    // A second tap while sending is ignored.
    if (sendet_)
        return;
    // The only address check is for an '@'; an empty address gets the error.
    if (!an_.contains(QLatin1Char('@'))) {
        fehler_ = QStringLiteral("Die Empfängeradresse fehlt.");
        emit geaendert();
        return;
    }
    sendet_ = true;
    fehler_.clear();
    emit geaendert();
    // Without services the default network options are used.
    const Netzoptionen optionen = dienste_ ? dienste_->optionen : Netzoptionen{};
    waechter_.setFuture(plattform::sendeRechnungImHintergrund(
        anhang_, betreff_, dateiname(), an_.trimmed(), passwort_, text_, zugang_, optionen));
}

QString SendenModell::titel() const {
    return QStringLiteral("Rechnung %1 senden").arg(nummer_);
}
QString SendenModell::vonZeile() const {
    return QStringLiteral("Von %1 über %2").arg(zugang_.absender, zugang_.server);
}
QString SendenModell::anhangZeile() const {
    return QStringLiteral("Anhang: %1 (ZUGFeRD)").arg(dateiname());
}
QString SendenModell::sendenBeschriftung() const {
    return sendet_ ? QStringLiteral("Sende …") : QStringLiteral("Senden");
}

QString SendenModell::erfolgsmeldung(const QString &nummer, const QDateTime &zeitpunkt) {
    // The time shows as 24-hour hours and minutes, for example 14:05.
    return QStringLiteral("%1 um %2 an den Server übergeben.")
        .arg(nummer, zeitpunkt.toString(QStringLiteral("HH:mm")));
}

} // namespace kontorello::ui

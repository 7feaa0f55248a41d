#pragma once

#include "domain/basis/json_speicher.h"
#include "domain/basis/uhr.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace kontorello::domain {

// How the SMTP connection is secured; there is deliberately no unencrypted mode.
enum class Verbindungsart { tls, starttls };

// Settings every network operation of the mail and upload modules shares.
struct Netzoptionen {
    // PEM file with the trusted certificate authorities; empty means the system's trust store.
    // Certificate checks are never switched off.
    QString zertifikate;
    int verbindungsfristMs = 20000;
    // Bound for each single server reply, so a stalled server cannot hold a worker forever.
    int antwortfristSek = 60;
    // Bound for the goodbye (QUIT / LOGOUT) when the connection is closed.
    int abschiedsfristSek = 5;
};

// The one sending account; the password lives in the credential store, never here.
struct Sendezugang {
    QString server;
    int port = 587;
    QString benutzer;
    QString absender;
    QString absenderName;
    Verbindungsart art = Verbindungsart::starttls;

    bool vollstaendig() const;

    Json alsJson() const;
    // Missing keys take their defaults; wrong JSON types throw Json::exception.
    static Sendezugang ausJson(const Json &json);
};

// Outcome of a connection test or a send.
struct Versandergebnis {
    bool ok = false;
    std::optional<QString> meldung;
    // When the server accepted the message; success only.
    std::optional<QDateTime> zeitpunkt;
};

// Preset of a known mail provider for the account set-up.
struct Sendevorlage {
    Verbindungsart art = Verbindungsart::starttls;
    int port = 587;
    QString server;
};

QString verbindungsartName(Verbindungsart art);

// Translates an error text of the SMTP conversation into a German message for the user.
QString klartext(const QString &fehler);

QString rechnungsmailBetreff(const QString &absenderName, const QString &nummer);
QString rechnungsmailText(const QString &absenderName, qint64 bruttoCent, const QDate &datum,
                          const QDate &faelligAm, const QString &nummer, const QString &waehrung);

// The complete RFC 5322 message (CRLF line ends): text part plus the PDF attachment.
QByteArray baueRechnungsmail(const QByteArray &anhang, const QString &betreff,
                             const QString &dateiname, const QString &empfaenger,
                             const QString &text, const Sendezugang &zugang,
                             const Uhr &uhr = Uhr());

// Both run the whole SMTP conversation and block until it ends: call them off the UI thread.
Versandergebnis pruefeVerbindung(const QString &passwort, const Sendezugang &zugang,
                                 const Netzoptionen &optionen = {}, const Uhr &uhr = Uhr());
Versandergebnis sendeRechnung(const QByteArray &anhang, const QString &betreff,
                              const QString &dateiname, const QString &empfaenger,
                              const QString &passwort, const QString &text,
                              const Sendezugang &zugang, const Netzoptionen &optionen = {},
                              const Uhr &uhr = Uhr());

std::optional<Sendevorlage> sendevorlageFuer(const QString &adresse);
std::optional<QString> hinweisZumAnbieter(const QString &adresse);

// The domain part after the last at sign, trimmed and lower-cased; none without an at sign.
std::optional<QString> maildomain(const QString &adresse);

// One libcurl easy handle on its own connection cache, shared by the mail and upload modules.
// Closing it says goodbye to the server within `abschiedsfristSek`.
class Netzsitzung {
public:
    explicit Netzsitzung(const Netzoptionen &optionen);
    ~Netzsitzung();
    Netzsitzung(const Netzsitzung &) = delete;
    Netzsitzung &operator=(const Netzsitzung &) = delete;

    // The CURL* handle, prepared with the timeouts, the trust store and the error buffer.
    void *handle() const { return easy_; }
    // Runs one transfer; returns the CURLcode.
    int fuehreAus();
    // libcurl's detail text of the last error.
    QString fehlerdetail(int code) const;
    // The last 4xx/5xx reply line the server sent, empty when none.
    QString letzteAblehnung() const { return ablehnung_; }
    // Plain error category words for network failures that klartext() recognises.
    QString netzfehlertext(int code) const;

private:
    static int mitschnitt(void *, int, char *, size_t, void *);
    void *easy_ = nullptr;
    void *multi_ = nullptr;
    int abschiedsfrist_ = 5;
    char puffer_[256] = {};
    QString ablehnung_;
};

} // namespace kontorello::domain

#pragma once

#include "domain/basis/json_speicher.h"
#include "domain/basis/uhr.h"
#include "domain/netz/mailadresse.h"
#include "domain/netz/netzoptionen.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace kontorello::domain {

// How the SMTP connection is secured; there is deliberately no unencrypted mode.
enum class Verbindungsart { tls, starttls };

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

// The complete RFC 5322 message (CRLF line ends): text part plus the PDF attachment. The
// recipient is written as pruefeMailadresse reads it (with its display name, if any).
QByteArray baueRechnungsmail(const QByteArray &anhang, const QString &betreff,
                             const QString &dateiname, const QString &empfaenger,
                             const QString &text, const Sendezugang &zugang,
                             const Uhr &uhr = Uhr());

// Both run the whole SMTP conversation and block until it ends: call them off the UI thread.
// sendeRechnung refuses a recipient that pruefeMailadresse refuses before connecting.
Versandergebnis pruefeVerbindung(const QString &passwort, const Sendezugang &zugang,
                                 const Netzoptionen &optionen = {}, const Uhr &uhr = Uhr());
Versandergebnis sendeRechnung(const QByteArray &anhang, const QString &betreff,
                              const QString &dateiname, const QString &empfaenger,
                              const QString &passwort, const QString &text,
                              const Sendezugang &zugang, const Netzoptionen &optionen = {},
                              const Uhr &uhr = Uhr());

std::optional<Sendevorlage> sendevorlageFuer(const QString &adresse);
std::optional<QString> hinweisZumAnbieter(const QString &adresse);

} // namespace kontorello::domain

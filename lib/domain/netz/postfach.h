#pragma once

#include "domain/basis/json_speicher.h"
#include "domain/eingang/eingang.h"
#include "domain/netz/mailadresse.h"
#include "domain/netz/netzoptionen.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace kontorello::domain {

// The one IMAP mailbox the program reads received invoices from; the password lives in the
// credential store, never here.
struct Postfachzugang {
    QString server;
    int port = 993;
    QString benutzer;
    QString ordner = QStringLiteral("INBOX");
    // Only TLS connections are made; switched off, nothing is fetched at all.
    bool sicher = true;

    bool vollstaendig() const;

    Json alsJson() const;
    // Missing keys take their defaults; wrong JSON types throw Json::exception.
    static Postfachzugang ausJson(const Json &json);
};

// One attachment picked out of a mail as a received invoice.
struct Fundstueck {
    QString von;     // first sender address, empty when none
    QString betreff; // decoded subject, empty when none
    QString dateiname;
    QByteArray bytes; // the decoded attachment
    Eingangsergebnis ergebnis;

    // SHA-256 of the bytes as lower-case hex; what the seen set remembers.
    QString fingerabdruck() const;
};

// Outcome of one retrieval: finds in message and attachment order, or an error message.
struct Abrufergebnis {
    QList<Fundstueck> funde;
    int angesehen = 0;
    std::optional<QString> meldung;
    // Messages above Netzoptionen::maxNachrichtBytes, left unread on the server.
    int uebersprungen = 0;
    // "1 Nachricht über 64 MB übersprungen", absent when nothing was skipped.
    std::optional<QString> hinweis;
};

// IMAP preset of a known mail provider for the account set-up.
struct Postfachvorlage {
    int port = 993;
    QString server;
};

// Reads one received file; liesEingang in the program, a stand-in in tests.
using Belegleser = std::function<Eingangsergebnis(const QByteArray &, const QString &)>;

// Logs in over TLS, selects the folder, asks the sizes of the newest `maxNachrichten` + 1
// messages and fetches those within `optionen.maxNachrichtBytes` (marking them read); larger
// ones are skipped and counted. Every attachment whose fingerprint is in `bekannt` is left out.
// Blocks until done: call it off the UI thread. Never throws.
Abrufergebnis holeBelege(const Postfachzugang &zugang, const QString &passwort,
                         int maxNachrichten = 30, const QSet<QString> &bekannt = {},
                         const Netzoptionen &optionen = {}, const Belegleser &leser = liesEingang);

// The received invoices among the attachments of one raw RFC 5322 message, at any depth.
QList<Fundstueck> belegeAusNachricht(const QByteArray &nachricht,
                                     const Belegleser &leser = liesEingang);

// Translates an error text of the retrieval into a German message for the user.
QString abrufKlartext(const QString &fehler);
// The message for a tagged NO/BAD reply line of the server. Only a refusal of the folder's
// selection that is about the folder itself reads as "folder not found".
QString ablehnungKlartext(const QString &zeile, bool beimAuswaehlen);

std::optional<Postfachvorlage> vorlageFuer(const QString &adresse);

QString fingerabdrueckeAlsJson(const QSet<QString> &fingerabdruecke);
// Absent, empty or undecodable text gives the empty set.
QSet<QString> fingerabdrueckeAusJson(const QString &text);

} // namespace kontorello::domain

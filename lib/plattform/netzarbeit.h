#pragma once

#include "domain/netz/buchhaltung_api.h"
#include "domain/netz/postfach.h"
#include "domain/netz/versand.h"

#include <QFuture>

namespace kontorello::plattform {

// Runs the blocking SMTP work of the domain on the thread pool, so the UI thread keeps
// drawing; the caller gets the result record through the future.
QFuture<domain::Versandergebnis>
pruefeVerbindungImHintergrund(const QString &passwort, const domain::Sendezugang &zugang,
                              const domain::Netzoptionen &optionen = {});
QFuture<domain::Versandergebnis> sendeRechnungImHintergrund(
    const QByteArray &anhang, const QString &betreff, const QString &dateiname,
    const QString &empfaenger, const QString &passwort, const QString &text,
    const domain::Sendezugang &zugang, const domain::Netzoptionen &optionen = {});

QFuture<domain::Abrufergebnis> holeBelegeImHintergrund(const domain::Postfachzugang &zugang,
                                                       const QString &passwort, int maxNachrichten,
                                                       const QSet<QString> &bekannt,
                                                       const domain::Netzoptionen &optionen = {});
QFuture<domain::UebertragungsErgebnis>
sendeBelegImHintergrund(const domain::Buchhaltungsupload &anbindung, const QString &dateiname,
                        const QByteArray &bytes);

} // namespace kontorello::plattform

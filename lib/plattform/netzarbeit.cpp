#include "plattform/netzarbeit.h"

#include <QtConcurrent/QtConcurrentRun>

namespace kontorello::plattform {

// Every argument is captured by value: the caller's objects may be gone before the worker runs.

QFuture<domain::Versandergebnis>
pruefeVerbindungImHintergrund(const QString &passwort, const domain::Sendezugang &zugang,
                              const domain::Netzoptionen &optionen) {
    return QtConcurrent::run([=] { return domain::pruefeVerbindung(passwort, zugang, optionen); });
}

QFuture<domain::Versandergebnis> sendeRechnungImHintergrund(
    const QByteArray &anhang, const QString &betreff, const QString &dateiname,
    const QString &empfaenger, const QString &passwort, const QString &text,
    const domain::Sendezugang &zugang, const domain::Netzoptionen &optionen) {
    return QtConcurrent::run([=] {
        return domain::sendeRechnung(anhang, betreff, dateiname, empfaenger, passwort, text, zugang,
                                     optionen);
    });
}

} // namespace kontorello::plattform

/*
 * Each function hands one blocking domain call to Qt's global thread pool through
 * `QtConcurrent::run` and returns its future at once. None of them waits for or inspects the
 * result.
 */
#include "plattform/netzarbeit.h"

#include <QtConcurrent/QtConcurrentRun>

namespace kontorello::plattform {

// Every argument is captured by value: the caller's objects may be gone before the worker runs.

QFuture<domain::Versandergebnis>
pruefeVerbindungImHintergrund(const QString &passwort, const domain::Sendezugang &zugang,
                              const domain::Netzoptionen &optionen) {
    // The `[=]` capture copies the referred-to objects, not the references, so the worker never
    // touches the caller's arguments.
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

QFuture<domain::Abrufergebnis> holeBelegeImHintergrund(const domain::Postfachzugang &zugang,
                                                       const QString &passwort, int maxNachrichten,
                                                       const QSet<QString> &bekannt,
                                                       const domain::Netzoptionen &optionen) {
    // The set of known entries is copied whole into the task.
    return QtConcurrent::run(
        [=] { return domain::holeBelege(zugang, passwort, maxNachrichten, bekannt, optionen); });
}

QFuture<domain::UebertragungsErgebnis>
sendeBelegImHintergrund(const domain::Buchhaltungsupload &anbindung, const QString &dateiname,
                        const QByteArray &bytes) {
    // `sendeBeleg` runs on the lambda's own copy of the connection; since that lambda is not
    // mutable, the member must be const.
    return QtConcurrent::run([=] { return anbindung.sendeBeleg(dateiname, bytes); });
}

} // namespace kontorello::plattform

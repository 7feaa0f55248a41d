/*
 * Wraps QtKeychain's read, write and delete jobs for one service name. Each async call builds a
 * job, and starte ties its finished signal to a callback that turns the job's status into an
 * Ergebnis: a value for a successful read, nothing for a missing entry, otherwise an error text.
 * The blocking lesen, schreiben and loeschen run the async call through warte with anker_ as
 * context and throw SpeicherFehler when the Ergebnis carries an error. warte waits in a local
 * event loop on anker_'s thread, or queues the call to that thread and waits on a semaphore.
 */
#include "plattform/schluesselbund.h"

#include "domain/basis/fehler.h"

#include <QEventLoop>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <memory>
#include <qt6keychain/keychain.h>

namespace kontorello::plattform {

namespace {

// The job's own error text may name the backend but never the secret; it is kept short.
QString fehlertext(const QKeychain::Job &job) {
    return QStringLiteral("Der Schlüsselbund hat die Anfrage abgelehnt (%1).")
        .arg(job.errorString());
}

template <typename JobT>
void starte(JobT *job, QObject *kontext, Schluesselbund::Rueckmeldung fertig, bool liest) {
    // The job deletes itself after emitting finished, so no caller keeps or frees it.
    job->setAutoDelete(true);
    // Both the guard and the connection context tie the callback to kontext: once kontext is
    // destroyed, fertig is not called.
    QPointer<QObject> wache(kontext);
    QObject::connect(job, &QKeychain::Job::finished, kontext,
                     [job, fertig, liest, wache](QKeychain::Job *) {
                         if (!wache)
                             return;
                         Schluesselbund::Ergebnis e;
                         if (job->error() == QKeychain::NoError) {
                             // textData exists only on read jobs, so this branch is compiled only
                             // for them; liest is true only when the call comes from liesAsync.
                             if constexpr (std::is_same_v<JobT, QKeychain::ReadPasswordJob>)
                                 if (liest)
                                     e.wert = job->textData();
                         } else if (job->error() != QKeychain::EntryNotFound) {
                             e.fehler = fehlertext(*job);
                         }
                         fertig(e);
                     });
    job->start();
}

} // namespace

Schluesselbund::Schluesselbund(QString dienst)
    : dienst_(std::move(dienst)), anker_(std::make_unique<QObject>()) {}

Schluesselbund::~Schluesselbund() = default;

void Schluesselbund::liesAsync(const QString &schluessel, QObject *kontext,
                               Rueckmeldung fertig) const {
    auto *job = new QKeychain::ReadPasswordJob(dienst_);
    job->setKey(schluessel);
    starte(job, kontext, std::move(fertig), true);
}

void Schluesselbund::schreibeAsync(const QString &schluessel, const QString &wert, QObject *kontext,
                                   Rueckmeldung fertig) const {
    auto *job = new QKeychain::WritePasswordJob(dienst_);
    job->setKey(schluessel);
    job->setTextData(wert);
    starte(job, kontext, std::move(fertig), false);
}

void Schluesselbund::loescheAsync(const QString &schluessel, QObject *kontext,
                                  Rueckmeldung fertig) const {
    auto *job = new QKeychain::DeletePasswordJob(dienst_);
    job->setKey(schluessel);
    starte(job, kontext, std::move(fertig), false);
}

namespace {
struct Warteplatz {
    QSemaphore fertig;
    Schluesselbund::Ergebnis ergebnis;
};
} // namespace

// QtKeychain's jobs belong to the thread that created the keychain's internal executor, so a
// worker thread never runs a job itself: it hands the job to the owner thread and waits there.
// On the owner thread (tools, tests without a UI) a local event loop waits instead.
Schluesselbund::Ergebnis Schluesselbund::warte(const Auftrag &auftrag) const {
    if (QThread::currentThread() == anker_->thread()) {
        QEventLoop schleife;
        Ergebnis ergebnis;
        bool fertig = false;
        auftrag(anker_.get(), [&](const Ergebnis &e) {
            ergebnis = e;
            fertig = true;
            schleife.quit();
        });
        // The callback may already have run inside auftrag; quit() before exec() has no effect, so
        // without this flag exec would wait with nothing left to end it.
        if (!fertig)
            schleife.exec();
        return ergebnis;
    }
    // Shared so that the waiting slot survives a timeout: the queued call still holds it if the
    // job answers after warte has returned.
    auto platz = std::make_shared<Warteplatz>();
    QObject *anker = anker_.get();
    // auftrag is copied into the queued call, which runs on anker_'s thread once its event loop
    // gets to it.
    QMetaObject::invokeMethod(
        anker,
        [auftrag, platz, anker] {
            auftrag(anker, [platz](const Ergebnis &e) {
                platz->ergebnis = e;
                platz->fertig.release();
            });
        },
        Qt::QueuedConnection);
    // Waits at most 60000 ms (60 s), then gives up with an error Ergebnis.
    if (!platz->fertig.tryAcquire(1, 60000))
        return {std::nullopt, QStringLiteral("Der Schlüsselbund hat nicht geantwortet.")};
    return platz->ergebnis;
}

std::optional<QString> Schluesselbund::lesen(const QString &schluessel) {
    const auto e = warte([&](QObject *k, Rueckmeldung r) { liesAsync(schluessel, k, r); });
    if (e.fehler)
        throw domain::SpeicherFehler(*e.fehler);
    return e.wert;
}

void Schluesselbund::schreiben(const QString &schluessel, const QString &wert) {
    const auto e =
        warte([&](QObject *k, Rueckmeldung r) { schreibeAsync(schluessel, wert, k, r); });
    if (e.fehler)
        throw domain::SpeicherFehler(*e.fehler);
}

void Schluesselbund::loeschen(const QString &schluessel) {
    const auto e = warte([&](QObject *k, Rueckmeldung r) { loescheAsync(schluessel, k, r); });
    if (e.fehler)
        throw domain::SpeicherFehler(*e.fehler);
}

} // namespace kontorello::plattform

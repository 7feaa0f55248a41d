/*
 * Drives the choice of data folder, both on first start and from settings. A move from one folder
 * to another runs on a worker thread through QtConcurrent. The QFutureWatcher hands its
 * Umzugsausgang back on the UI thread to the continuation stored in danach_, which finishes either
 * the first-start answer or the settings change. pfad_ changes only after merkeDatenordner has
 * accepted the new folder. umzugLaeuft_ is set before the worker starts and cleared in both
 * continuations, so a second move is refused in the meantime. Every outcome ends in geaendert and,
 * when there is something to tell, in meldung with a display time in milliseconds.
 */
#include "uebergabe/datenordner_modell.h"

#include "app_dienste.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>
#include <QtConcurrent/QtConcurrentRun>

namespace kontorello::ui {

namespace {
// Display times for meldung in milliseconds: the longer one for success texts that name folders,
// the shorter one for failures.
constexpr int zwoelfSekunden = 12000;
constexpr int standardDauer = 4000;

// Compares paths after QDir::cleanPath, so "a/b/" and "a//b" count as the same folder as "a/b".
// Letter case and symbolic links are not resolved.
bool gleich(const QString &a, const QString &b) {
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}
} // namespace

DatenordnerModell::DatenordnerModell(AppDienste *app, QObject *parent)
    : QObject(parent), app_(app) {
    // Moves the continuation out and clears danach_ before calling it, so a continuation that
    // starts another move can set a new danach_ without it being wiped afterwards.
    connect(&waechter_, &QFutureWatcher<Umzugsausgang>::finished, this, [this] {
        auto danach = std::move(danach_);
        danach_ = nullptr;
        if (danach)
            danach(waechter_.result());
    });
    // When services are passed in, the model loads at once. From QML app_ is null, and loading
    // waits until the engine calls componentComplete.
    if (app_ != nullptr)
        componentComplete();
}

void DatenordnerModell::componentComplete() {
    // Without injected services it takes the AppDienste singleton from the QML engine. Outside an
    // engine the model stays empty and every action returns early.
    if (app_ == nullptr)
        if (QQmlEngine *engine = qmlEngine(this))
            app_ = AppDienste::create(engine, nullptr);
    if (app_ == nullptr)
        return;
    vorschlag_ = app_->ordner().vorgeschlagenerDatenordner();
    // If the data folder cannot be determined, pfad_ stays empty. pfadText then shows an ellipsis,
    // and wechselNoetig returns false.
    try {
        pfad_ = app_->ordner().datenverzeichnis();
    } catch (const domain::Fehler &) {
        pfad_.clear();
    }
    emit geaendert();
}

// The folder the picker opens in, as existierenderStartordner derives it from pfad_; empty when it
// yields none.
QString DatenordnerModell::startordner() const {
    return plattform::existierenderStartordner(pfad_).value_or(QString());
}
QString DatenordnerModell::vorschlagStartordner() const {
    return plattform::existierenderStartordner(vorschlag_).value_or(QString());
}

QString DatenordnerModell::knopfText() const {
    return umzugLaeuft_ ? QStringLiteral("Umzug läuft …") : QStringLiteral("Ordner ändern …");
}

// Screenshot runs, flagged by the engine property that main sets, never ask. Otherwise the answer
// is whatever datenordnerOffen reports.
bool DatenordnerModell::frageNoetig() {
    if (QQmlEngine *engine = qmlEngine(this))
        if (engine->property("kontorelloBildschirmfotos").toBool())
            return false;
    return app_ != nullptr && app_->ordner().datenordnerOffen();
}

// A file URL becomes its local path, and anything else is taken as a plain path. Either way the
// path is cleaned, e.g. "/home/a/../b/" becomes "/home/b".
QString DatenordnerModell::lokalerPfad(const QVariant &wert) {
    const QUrl url = wert.toUrl();
    if (url.isLocalFile())
        return QDir::cleanPath(url.toLocalFile());
    return QDir::cleanPath(wert.toString());
}

// Does nothing without services, without an answer, or while a move is running.
void DatenordnerModell::ersterOrdnerGewaehlt(const QString &neu) {
    if (app_ == nullptr || neu.isEmpty() || umzugLaeuft_)
        return;
    const QString vorschlag = vorschlag_;
    // Data already in the suggested folder (an earlier installation, or stores opened before
    // the answer) follow the user to the chosen folder, unless that one holds data itself.
    if (gleich(neu, vorschlag) || !QFileInfo::exists(vorschlag)) {
        // If the answer is the suggestion itself, or the suggestion folder does not exist, there
        // is nothing to move. It finishes at once with an empty, successful outcome.
        ersterUmzugFertig({{}, {}, true}, neu);
        return;
    }
    // A chosen folder that already holds anything, hidden files included, is left untouched. The
    // outcome carries dateien = -1, so ersterUmzugFertig tells the user to check the suggestion
    // folder by hand.
    const QDir ziel(neu);
    if (ziel.exists() &&
        !ziel.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
             .isEmpty()) {
        Umzugsausgang a{{}, {}, true};
        a.ergebnis.dateien = -1;
        ersterUmzugFertig(a, neu);
        return;
    }
    // Otherwise the suggestion's contents move to the empty or missing folder on a worker thread,
    // and the answer is finished when the watcher reports.
    danach_ = [this, neu](const Umzugsausgang &a) { ersterUmzugFertig(a, neu); };
    starteUmzug(vorschlag, neu);
}

// Finishes all three paths of ersterOrdnerGewaehlt: nothing to move, target not empty, and a
// finished move.
void DatenordnerModell::ersterUmzugFertig(const Umzugsausgang &a, const QString &neu) {
    umzugLaeuft_ = false;
    // A failed move leaves pfad_ and the remembered folder unchanged.
    if (!a.ok) {
        emit geaendert();
        emit meldung(
            QStringLiteral("Umzug fehlgeschlagen, alles bleibt wie es war: %1").arg(a.fehler),
            standardDauer);
        return;
    }
    // The notice is composed here but shown only after umzugFertig. A clean move, with dateien >=
    // 0 and the old folder removed, produces no text.
    QString text;
    if (a.ergebnis.dateien < 0)
        text = QStringLiteral("Im Vorschlagsordner liegen noch Dateien: %1. Bitte selbst prüfen "
                              "und löschen.")
                   .arg(vorschlag_);
    else if (!a.ergebnis.alterOrdnerGeloescht)
        text = QStringLiteral("%1 Dateien umgezogen. Der alte Ordner ließ sich nicht vollständig "
                              "löschen: %2 — bitte von Hand entfernen.")
                   .arg(a.ergebnis.dateien)
                   .arg(vorschlag_);
    // If merkeDatenordner refuses, the user gets the same report as for a failed move, and pfad_
    // keeps its old value.
    try {
        app_->ordner().merkeDatenordner(neu);
    } catch (const domain::Fehler &f) {
        emit geaendert();
        emit meldung(
            QStringLiteral("Umzug fehlgeschlagen, alles bleibt wie es war: %1").arg(f.meldung()),
            standardDauer);
        return;
    }
    pfad_ = neu;
    // The cached stores are dropped only after the new folder has been remembered.
    app_->verwirfZwischenspeicher();
    emit geaendert();
    emit umzugFertig();
    if (!text.isEmpty())
        emit meldung(text, zwoelfSekunden);
}

// Example: pfad_ "/d/Rechnungen" and neu "/d/Rechnungen/" give false after cleaning. An unknown
// current folder or an empty answer also gives false.
bool DatenordnerModell::wechselNoetig(const QString &neu) const {
    return !pfad_.isEmpty() && !neu.isEmpty() && !gleich(neu, pfad_);
}

QString DatenordnerModell::wechselText(const QString &neu) const {
    return QStringLiteral("Alle Dateien werden von\n%1\nnach\n%2\numgezogen. Der neue Ordner muss "
                          "leer sein.")
        .arg(pfad_, neu);
}

// Repeats the wechselNoetig check, so a call from QML without confirmation does nothing. The old
// path is captured by value for the success and error texts.
void DatenordnerModell::umziehen(const QString &neu) {
    if (app_ == nullptr || umzugLaeuft_ || !wechselNoetig(neu))
        return;
    const QString alt = pfad_;
    danach_ = [this, alt, neu](const Umzugsausgang &a) { einstellungsUmzugFertig(a, alt, neu); };
    starteUmzug(alt, neu);
}

// A successful move whose folder cannot be remembered counts as aborted, and fehler then carries
// the store's message.
void DatenordnerModell::einstellungsUmzugFertig(const Umzugsausgang &a, const QString &alt,
                                                const QString &neu) {
    umzugLaeuft_ = false;
    QString fehler = a.fehler;
    if (a.ok) {
        try {
            app_->ordner().merkeDatenordner(neu);
        } catch (const domain::Fehler &f) {
            fehler = f.meldung();
        }
    }
    if (!a.ok || !fehler.isEmpty()) {
        emit geaendert();
        emit meldung(QStringLiteral("Umzug abgebrochen, alles bleibt wie es war: %1").arg(fehler),
                     standardDauer);
        return;
    }
    app_->verwirfZwischenspeicher();
    pfad_ = neu;
    emit geaendert();
    emit umzugFertig();
    // The success text says whether the old folder was fully removed. If it was not, the text
    // names the old path for manual cleanup.
    if (a.ergebnis.alterOrdnerGeloescht)
        emit meldung(QStringLiteral("%1 Dateien umgezogen. Neuer Ordner: %2")
                         .arg(a.ergebnis.dateien)
                         .arg(neu),
                     zwoelfSekunden);
    else
        emit meldung(QStringLiteral("%1 Dateien umgezogen nach %2. Der alte Ordner ließ sich "
                                    "nicht vollständig löschen: %3 — bitte von Hand entfernen.")
                         .arg(a.ergebnis.dateien)
                         .arg(neu, alt),
                     zwoelfSekunden);
}

// Needs app_ to be set. geaendert is emitted before the worker starts, so knopfText already shows
// the running text.
void DatenordnerModell::starteUmzug(const QString &alt, const QString &neu) {
    umzugLaeuft_ = true;
    emit geaendert();
    // The worker receives only the Datenordner pointer and copies of both paths, so that object
    // must outlive the move.
    plattform::Datenordner *ordner = &app_->ordner();
    waechter_.setFuture(QtConcurrent::run([ordner, alt, neu] {
        Umzugsausgang a;
        // Both kinds of exception become a failed outcome carrying their message. ok becomes true
        // only when verschiebeDaten returns.
        try {
            a.ergebnis = ordner->verschiebeDaten(alt, neu);
            a.ok = true;
        } catch (const domain::Fehler &f) {
            a.fehler = f.meldung();
        } catch (const std::exception &e) {
            a.fehler = QString::fromUtf8(e.what());
        }
        return a;
    }));
}

} // namespace kontorello::ui

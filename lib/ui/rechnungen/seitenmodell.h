#pragma once

#include "app_dienste.h"
#include "domain/basis/fehler.h"
#include "domain/basis/uhr.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace kontorello::ui {

// Common ground of the records pages: the app services, the clock, the busy flag, the one
// question a page may put to the user at a time, and the notices it shows.
class SeitenModell : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *dienste READ dienste WRITE setzeDienste NOTIFY diensteChanged)
    Q_PROPERTY(bool beschaeftigt READ beschaeftigt NOTIFY beschaeftigtChanged)
    Q_PROPERTY(QString fortschritt READ fortschritt NOTIFY fortschrittChanged)
    Q_PROPERTY(bool frageOffen READ frageOffen NOTIFY frageChanged)
    Q_PROPERTY(QString frageTitel READ frageTitel NOTIFY frageChanged)
    Q_PROPERTY(QString frageText READ frageText NOTIFY frageChanged)
    Q_PROPERTY(QString frageWarnung READ frageWarnung NOTIFY frageChanged)
    Q_PROPERTY(QString frageJa READ frageJa NOTIFY frageChanged)
    Q_PROPERTY(bool frageGefaehrlich READ frageGefaehrlich NOTIFY frageChanged)
    Q_PROPERTY(QString letzterHinweis READ letzterHinweis NOTIFY hinweis)

public:
    explicit SeitenModell(QObject *parent = nullptr) : QObject(parent) {}

    QObject *dienste() const { return dienste_; }
    void setzeDienste(QObject *d) {
        auto *neu = qobject_cast<AppDienste *>(d);
        if (neu == dienste_)
            return;
        dienste_ = neu;
        emit diensteChanged();
        auffrischen();
    }
    AppDienste *app() const { return dienste_; }

    // Tests stand the clock still; the app runs on the system clock.
    void setzeUhr(std::shared_ptr<const domain::Uhr> uhr) { uhr_ = std::move(uhr); }
    const domain::Uhr &uhr() const { return *uhr_; }

    bool beschaeftigt() const { return beschaeftigt_; }
    QString fortschritt() const { return fortschritt_; }
    bool frageOffen() const { return static_cast<bool>(weiter_); }
    QString frageTitel() const { return frageTitel_; }
    QString frageText() const { return frageText_; }
    QString frageWarnung() const { return frageWarnung_; }
    QString frageJa() const { return frageJa_; }
    bool frageGefaehrlich() const { return frageGefaehrlich_; }
    QString letzterHinweis() const { return letzterHinweis_; }

    // The user's answer to the open question: yes continues the flow, no ends it unchanged.
    Q_INVOKABLE void antworte(bool ja) {
        auto weiter = std::move(weiter_);
        weiter_ = nullptr;
        emit frageChanged();
        if (ja && weiter)
            weiter();
    }
    // Re-reads the stores and rebuilds the lists.
    Q_INVOKABLE virtual void auffrischen() {}

signals:
    void diensteChanged();
    void beschaeftigtChanged();
    void fortschrittChanged();
    void frageChanged();
    // A notice for the bottom of the window, shown for `sekunden`.
    void hinweis(const QString &text, int sekunden);

protected:
    void frage(const QString &titel, const QString &text, const QString &ja, bool gefaehrlich,
               std::function<void()> weiter, const QString &warnung = {}) {
        frageTitel_ = titel;
        frageText_ = text;
        frageJa_ = ja;
        frageWarnung_ = warnung;
        frageGefaehrlich_ = gefaehrlich;
        weiter_ = std::move(weiter);
        emit frageChanged();
    }
    void melde(const QString &text, int sekunden = 4) {
        letzterHinweis_ = text;
        emit hinweis(text, sekunden);
    }
    void setzeBeschaeftigt(bool b) {
        if (b == beschaeftigt_)
            return;
        beschaeftigt_ = b;
        if (!b)
            setzeFortschritt({});
        emit beschaeftigtChanged();
    }
    void setzeFortschritt(const QString &text) {
        if (text == fortschritt_)
            return;
        fortschritt_ = text;
        emit fortschrittChanged();
    }
    // A progress reporter that may be called from any thread.
    std::function<void(const QString &)> fortschrittsmelder() {
        QPointer<SeitenModell> selbst(this);
        return [selbst](const QString &text) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [selbst, text] {
                    if (selbst && selbst->beschaeftigt_)
                        selbst->setzeFortschritt(text);
                },
                Qt::QueuedConnection);
        };
    }

    // Runs `arbeit` on a pool thread while the page is busy, then `fertig` with its result on
    // the UI thread. A failure clears busy and becomes a notice that starts with `wobei`.
    // Nothing runs back here once the page is gone.
    template <typename Arbeit, typename Fertig>
    void imHintergrund(Arbeit arbeit, Fertig fertig, const QString &wobei) {
        using T = std::invoke_result_t<Arbeit>;
        setzeBeschaeftigt(true);
        QPointer<SeitenModell> selbst(this);
        QThreadPool::globalInstance()->start(
            [selbst, arbeit = std::move(arbeit), fertig = std::move(fertig), wobei]() mutable {
                auto ergebnis = std::make_shared<std::optional<T>>();
                QString fehler;
                try {
                    ergebnis->emplace(arbeit());
                } catch (const domain::Fehler &e) {
                    fehler = e.meldung();
                } catch (const std::exception &e) {
                    fehler = QString::fromUtf8(e.what());
                }
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [selbst, ergebnis, fehler, fertig = std::move(fertig), wobei]() mutable {
                        if (!selbst)
                            return;
                        selbst->setzeBeschaeftigt(false);
                        if (!*ergebnis) {
                            selbst->melde(wobei + QStringLiteral(": ") + fehler, 8);
                            return;
                        }
                        try {
                            fertig(std::move(**ergebnis));
                        } catch (const domain::Fehler &e) {
                            selbst->melde(wobei + QStringLiteral(": ") + e.meldung(), 8);
                        }
                    },
                    Qt::QueuedConnection);
            });
    }

    // Runs a store change on the UI thread; a refusal becomes a notice instead of reaching QML.
    template <typename F> bool versuche(F &&f, const QString &wobei) {
        try {
            f();
            return true;
        } catch (const domain::Fehler &e) {
            melde(wobei + QStringLiteral(": ") + e.meldung(), 8);
        } catch (const std::exception &e) {
            melde(wobei + QStringLiteral(": ") + QString::fromUtf8(e.what()), 8);
        }
        return false;
    }

private:
    QPointer<AppDienste> dienste_;
    std::shared_ptr<const domain::Uhr> uhr_ = std::make_shared<domain::Uhr>();
    bool beschaeftigt_ = false;
    QString fortschritt_;
    QString frageTitel_, frageText_, frageWarnung_, frageJa_;
    bool frageGefaehrlich_ = false;
    std::function<void()> weiter_;
    QString letzterHinweis_;
};

} // namespace kontorello::ui

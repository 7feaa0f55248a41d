#pragma once

#include "domain/ausgang/ablage.h"
#include "domain/ausgang/angebote.h"
#include "domain/ausgang/dauerrechnung.h"
#include "domain/ausgang/entwuerfe.h"
#include "domain/basis/ablageorte.h"
#include "domain/basis/fehler.h"
#include "domain/basis/uhr.h"
#include "domain/eingang/eingangsablage.h"
#include "domain/stamm/artikel.h"
#include "domain/stamm/kunden.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace kontorello::ui {

// The outcome of opening one store: the store, or the German message why it failed.
template <typename T> struct Geoeffnet {
    std::shared_ptr<T> speicher;
    QString fehler;
    explicit operator bool() const { return speicher != nullptr; }
};

// The app-wide store accessors. Each store is opened once and the outcome (store or failure)
// is kept until the data set is exchanged, so all pages share one instance per store and
// never overwrite each other's copies. Pages keep this object, never the stores themselves.
class AppSpeicher : public QObject {
    Q_OBJECT
    Q_PROPERTY(int datenstand READ datenstand NOTIFY datenstandChanged)

public:
    // `datenverzeichnis` resolves (and creates) the current data folder; `uhr` is handed to the
    // stores that date what they write.
    explicit AppSpeicher(std::function<QString()> datenverzeichnis,
                         std::shared_ptr<const domain::Uhr> uhr = std::make_shared<domain::Uhr>(),
                         QObject *parent = nullptr)
        : QObject(parent), datenverzeichnis_(std::move(datenverzeichnis)), uhr_(std::move(uhr)) {}

    // The seven stores of the data folder, each in its own subfolder.
    Geoeffnet<domain::Ablage> appAblage() {
        return zugriff<domain::Ablage>(domain::ablageorte::ausgang, [this](const QString &o) {
            domain::Ablage ablage = domain::Ablage::oeffnen(o, uhr_);
            // Invoices taken over from their files are told once, when the archive is opened;
            // queued, so that the window's notice bar is there to show them.
            if (!ablage.hinweise().isEmpty())
                QMetaObject::invokeMethod(
                    this,
                    [this, text = ablage.hinweise().join(QLatin1Char('\n'))] {
                        emit hinweis(text, 12);
                    },
                    Qt::QueuedConnection);
            return ablage;
        });
    }
    Geoeffnet<domain::Entwurfsspeicher> appEntwuerfe() {
        return zugriff<domain::Entwurfsspeicher>(domain::ablageorte::entwuerfe);
    }
    Geoeffnet<domain::Angebotsbuch> appAngebote() {
        return zugriff<domain::Angebotsbuch>(domain::ablageorte::angebote);
    }
    Geoeffnet<domain::Dauerrechnungen> appDauerrechnungen() {
        return zugriff<domain::Dauerrechnungen>(
            domain::ablageorte::dauer,
            [this](const QString &o) { return domain::Dauerrechnungen::oeffnen(o, uhr_); });
    }
    Geoeffnet<domain::Eingangsablage> appEingangsablage() {
        return zugriff<domain::Eingangsablage>(
            domain::ablageorte::eingang,
            [this](const QString &o) { return domain::Eingangsablage::oeffnen(o, uhr_); });
    }
    Geoeffnet<domain::Kundenstamm> appKundenstamm() {
        return zugriff<domain::Kundenstamm>(domain::ablageorte::stamm);
    }
    Geoeffnet<domain::Artikelstamm> appArtikel() {
        return zugriff<domain::Artikelstamm>(domain::ablageorte::artikel);
    }

    // The store T in `unterordner` of the data folder, opened once with `oeffnen(ordner)`
    // (T::oeffnen by default), which returns T or std::shared_ptr<T>.
    template <typename T> Geoeffnet<T> zugriff(const QString &unterordner) {
        return zugriff<T>(unterordner, [](const QString &ordner) { return T::oeffnen(ordner); });
    }
    template <typename T, typename Oeffner>
    Geoeffnet<T> zugriff(const QString &unterordner, Oeffner &&oeffnen) {
        auto &eintrag = cache_[std::type_index(typeid(T))];
        if (!eintrag)
            eintrag = std::make_shared<Geoeffnet<T>>(oeffne<T>(unterordner, oeffnen));
        return *std::static_pointer_cast<Geoeffnet<T>>(eintrag);
    }

    // Drops every cached open and tells the pages that the data set changed.
    void verwirfZwischenspeicher() {
        cache_.clear();
        ++datenstand_;
        emit datenstandChanged();
    }

    // From now on every open fails with `meldung` (another instance owns the folder).
    void sperre(const QString &meldung) {
        sperrMeldung_ = meldung;
        cache_.clear();
    }
    void entsperre() { sperrMeldung_.clear(); }
    QString sperrMeldung() const { return sperrMeldung_; }

    int datenstand() const { return datenstand_; }

signals:
    void datenstandChanged();
    // A notice for the bottom of the window, shown for `sekunden`.
    void hinweis(const QString &text, int sekunden);

private:
    template <typename T, typename Oeffner>
    Geoeffnet<T> oeffne(const QString &unterordner, Oeffner &oeffnen) {
        Geoeffnet<T> g;
        if (!sperrMeldung_.isEmpty()) {
            g.fehler = sperrMeldung_;
            return g;
        }
        try {
            const QString ordner = datenverzeichnis_() + QLatin1Char('/') + unterordner;
            auto ergebnis = oeffnen(ordner);
            if constexpr (std::is_same_v<decltype(ergebnis), std::shared_ptr<T>>)
                g.speicher = std::move(ergebnis);
            else
                g.speicher = std::make_shared<T>(std::move(ergebnis));
        } catch (const domain::Fehler &e) {
            g.fehler = e.meldung();
        } catch (const std::exception &e) {
            g.fehler = QString::fromUtf8(e.what());
        }
        return g;
    }

    std::function<QString()> datenverzeichnis_;
    std::shared_ptr<const domain::Uhr> uhr_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> cache_;
    int datenstand_ = 0;
    QString sperrMeldung_;
};

} // namespace kontorello::ui

#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kontorello::ui {

// State of the navigation frame: the selected tab, which page slots are built, and the tab
// notifier that tells the records pages to re-read their stores.
class GeruestModell : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(int reiterMelder READ reiterMelder NOTIFY reiterMelderChanged)
    Q_PROPERTY(QVariantList gebaut READ gebaut NOTIFY gebautChanged)
    Q_PROPERTY(int aufbauten READ aufbauten NOTIFY gebautChanged)

public:
    static constexpr int anzahlSeiten = 5;

    explicit GeruestModell(QObject *parent = nullptr);

    int index() const { return index_; }
    int reiterMelder() const { return reiterMelder_; }
    QVariantList gebaut() const;
    // Counts every time the built slots were reset (data set exchanged).
    int aufbauten() const { return aufbauten_; }

    // The user selected destination i: build its page on first visit, then tell the pages.
    Q_INVOKABLE void waehle(int i);
    // The data set was exchanged: keep the validation page, build the current one anew,
    // all others on their next visit.
    Q_INVOKABLE void bestandGetauscht();

    // Builds page i without showing it, for a dialog that works with that page's model.
    Q_INVOKABLE void baue(int i);

    // Page labels in tab order.
    Q_INVOKABLE static QStringList beschriftungen();
    // The entries of the settings sheet in their order: "schluessel" names the dialog the
    // sheet opens, "titel" and "text" are what the user reads.
    Q_INVOKABLE static QVariantList einstellungen();

signals:
    void indexChanged();
    void reiterMelderChanged();
    void gebautChanged();

private:
    int index_ = 0;
    int reiterMelder_ = 0;
    bool gebaut_[anzahlSeiten] = {true, false, false, false, false};
    int aufbauten_ = 0;
};

} // namespace kontorello::ui

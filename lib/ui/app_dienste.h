#pragma once

#include "app_speicher.h"
#include "plattform/datenordner.h"
#include "plattform/oeffnen.h"
#include "plattform/teilen.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace kontorello::ui {

// The services the composition root builds, as QML sees them (singleton "App"). Owned by
// the host's main(); QML never creates or deletes it.
class AppDienste : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
    Q_PROPERTY(int datenstand READ datenstand NOTIFY datenstandChanged)
    Q_PROPERTY(QStringList startArgumente READ startArgumente CONSTANT)
    Q_PROPERTY(QString startDatei READ startDatei CONSTANT)
    Q_PROPERTY(QString sperrMeldung READ sperrMeldung NOTIFY sperrMeldungChanged)
    Q_PROPERTY(QString datenordner READ datenordner NOTIFY datenstandChanged)
    Q_PROPERTY(QObject *teilen READ teilen CONSTANT)

public:
    AppDienste(AppSpeicher &speicher, plattform::Datenordner &datenordner,
               plattform::Teilen &teilen, QStringList startArgumente, QObject *parent = nullptr);

    // QML asks for the singleton: the object the host put on the engine.
    static AppDienste *create(QQmlEngine *qml, QJSEngine *js);
    // Makes `dienste` the singleton of `engine`; call before loading any QML.
    static void verbinde(QQmlEngine &engine, AppDienste &dienste);

    int datenstand() const { return speicher_.datenstand(); }
    QStringList startArgumente() const { return startArgumente_; }
    QString startDatei() const;
    QString sperrMeldung() const { return speicher_.sperrMeldung(); }
    QString datenordner() const;
    QObject *teilen() const { return &teilen_; }

    AppSpeicher &speicher() { return speicher_; }
    plattform::Datenordner &ordner() { return datenordner_; }

    // Runs once after the first frame was drawn (the first-start folder question hooks in).
    Q_INVOKABLE void ersterFrameGezeichnet();
    Q_INVOKABLE void verwirfZwischenspeicher() { speicher_.verwirfZwischenspeicher(); }

signals:
    void datenstandChanged();
    void sperrMeldungChanged();
    void startFertig();
    // A notice of the stores for the window's notice bar.
    void hinweis(const QString &text, int sekunden);

private:
    AppSpeicher &speicher_;
    plattform::Datenordner &datenordner_;
    plattform::Teilen &teilen_;
    QStringList startArgumente_;
    bool gestartet_ = false;
};

} // namespace kontorello::ui

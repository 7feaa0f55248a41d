#pragma once

#include "plattform/datenordner.h"

#include <QFutureWatcher>
#include <QObject>
#include <QQmlParserStatus>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace kontorello::ui {

class AppDienste;

// Outcome of a move done off the UI thread: the result or the refusal's message.
struct Umzugsausgang {
    plattform::Umzugsergebnis ergebnis;
    QString fehler;
    bool ok = false;
};

// The data-folder choices: the first-start question and the settings section "Ablageort
// deiner Rechnungen". The move runs off the UI thread; remembering the folder and reloading
// the stores happen back on it. Outcomes come as `meldung(text, ms)`.
class DatenordnerModell : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString pfad READ pfad NOTIFY geaendert)
    Q_PROPERTY(QString pfadText READ pfadText NOTIFY geaendert)
    Q_PROPERTY(bool pfadInCloud READ pfadInCloud NOTIFY geaendert)
    Q_PROPERTY(QString startordner READ startordner NOTIFY geaendert)
    Q_PROPERTY(bool umzugLaeuft READ umzugLaeuft NOTIFY geaendert)
    Q_PROPERTY(QString knopfText READ knopfText NOTIFY geaendert)
    Q_PROPERTY(QString vorschlag READ vorschlag NOTIFY geaendert)
    Q_PROPERTY(bool vorschlagInCloud READ vorschlagInCloud NOTIFY geaendert)
    Q_PROPERTY(QString vorschlagStartordner READ vorschlagStartordner NOTIFY geaendert)

public:
    explicit DatenordnerModell(AppDienste *app = nullptr, QObject *parent = nullptr);
    void classBegin() override {}
    void componentComplete() override;

    QString pfad() const { return pfad_; }
    QString pfadText() const { return pfad_.isEmpty() ? QStringLiteral("…") : pfad_; }
    bool pfadInCloud() const { return plattform::istCloudOrdner(pfad_); }
    QString startordner() const;
    bool umzugLaeuft() const { return umzugLaeuft_; }
    QString knopfText() const;
    QString vorschlag() const { return vorschlag_; }
    bool vorschlagInCloud() const { return plattform::istCloudOrdner(vorschlag_); }
    QString vorschlagStartordner() const;

    // The first-start question is due: no folder was remembered yet.
    Q_INVOKABLE bool frageNoetig();
    // Local path of a picker's URL (or of a plain path).
    Q_INVOKABLE static QString lokalerPfad(const QVariant &url);
    Q_INVOKABLE static bool istCloud(const QString &pfad) {
        return plattform::istCloudOrdner(pfad);
    }

    // First start: the user answered with `neu` (the suggestion or another folder).
    Q_INVOKABLE void ersterOrdnerGewaehlt(const QString &neu);

    // Settings: true when `neu` is a real change that must be confirmed.
    Q_INVOKABLE bool wechselNoetig(const QString &neu) const;
    Q_INVOKABLE QString wechselText(const QString &neu) const;
    // Settings: the user confirmed moving everything to `neu`.
    Q_INVOKABLE void umziehen(const QString &neu);

signals:
    void geaendert();
    void meldung(const QString &text, int ms);
    void umzugFertig();

private:
    void starteUmzug(const QString &alt, const QString &neu);
    void ersterUmzugFertig(const Umzugsausgang &a, const QString &neu);
    void einstellungsUmzugFertig(const Umzugsausgang &a, const QString &alt, const QString &neu);

    AppDienste *app_;
    QString pfad_, vorschlag_;
    bool umzugLaeuft_ = false;
    QFutureWatcher<Umzugsausgang> waechter_;
    std::function<void(const Umzugsausgang &)> danach_;
};

} // namespace kontorello::ui

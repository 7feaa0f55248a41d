#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QQmlEngine;

namespace kontorello::ui {

// Files handed to the running program: a second start with a file sends the path over a
// local socket to the first instance (instead of being refused for the locked data folder),
// and the validation page shows it. Per user: the socket name carries the user's name.
class Dateiempfang : public QObject {
    Q_OBJECT
public:
    explicit Dateiempfang(QString name = standardName(), QObject *parent = nullptr);
    ~Dateiempfang() override;

    // Starts listening; false when another instance already listens under the name.
    bool lauschen();
    // Sends `pfad` to the instance listening under `name`; true when it took it.
    static bool uebergib(const QString &pfad, const QString &name = standardName(),
                         int wartezeitMs = 2000);
    static QString standardName();

    // Makes the receiver known to view models of `engine`.
    static void verbinde(QQmlEngine &engine, Dateiempfang &empfang);
    static Dateiempfang *von(const QObject *objekt);

signals:
    void dateiEmpfangen(const QString &pfad);

private:
    QString name_;
    QLocalServer *server_ = nullptr;
};

} // namespace kontorello::ui

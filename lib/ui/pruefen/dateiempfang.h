#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QQmlEngine;

namespace kontorello::ui {

// Files handed to the running program: a second start with a file sends the path over a
// local socket to the first instance (instead of being refused for the locked data folder),
// and the validation page shows it. The socket belongs to its user: on Unix it lies in the
// user's runtime folder (XDG_RUNTIME_DIR, else a folder of the user's own with mode 0700 in the
// temporary folder), and each side checks that the other runs as the same user. A flood of
// connections is bounded in number, bytes and time.
class Dateiempfang : public QObject {
    Q_OBJECT
public:
    // At most this many connections are served at once; more are closed at once.
    static constexpr int hoechstVerbindungen = 8;
    // A path is short; a connection that sends more, or takes longer, is closed.
    static constexpr qint64 hoechstBytes = 16 * 1024;
    static constexpr int hoechstDauerMs = 5000;

    explicit Dateiempfang(QString name = standardName(), QObject *parent = nullptr);
    ~Dateiempfang() override;

    // Starts listening; false when another instance already listens under the name or the
    // socket cannot be made, with the reason in fehler().
    bool lauschen();
    // Why lauschen() failed, in German; empty while it did not.
    QString fehler() const { return fehler_; }
    // Sends `pfad` to the instance listening under `name`; true when it took it.
    static bool uebergib(const QString &pfad, const QString &name = standardName(),
                         int wartezeitMs = 2000);
    // The socket's full path (a pipe name on Windows); empty when no private place exists.
    static QString standardName();

    // Makes the receiver known to view models of `engine`.
    static void verbinde(QQmlEngine &engine, Dateiempfang &empfang);
    static Dateiempfang *von(const QObject *objekt);

signals:
    void dateiEmpfangen(const QString &pfad);

private:
    QString name_;
    QString fehler_;
    QLocalServer *server_ = nullptr;
    int offen_ = 0;
};

} // namespace kontorello::ui

#include "pruefen/dateiempfang.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QQmlEngine>
#include <QRegularExpression>

namespace kontorello::ui {

namespace {
constexpr char eigenschaft[] = "kontorelloDateiempfang";
// A path is short; anything longer is not from us.
constexpr qint64 hoechstLaenge = 64 * 1024;
} // namespace

Dateiempfang::Dateiempfang(QString name, QObject *parent)
    : QObject(parent), name_(std::move(name)) {}

Dateiempfang::~Dateiempfang() = default;

QString Dateiempfang::standardName() {
    QString benutzer = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    benutzer.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")));
    return QStringLiteral("kontorello-eingang-") + benutzer;
}

bool Dateiempfang::lauschen() {
    if (server_ != nullptr)
        return true;
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name_)) {
        // A socket left behind by a crashed instance: nobody answers, so take it over.
        QLocalSocket probe;
        probe.connectToServer(name_);
        if (probe.waitForConnected(300)) {
            delete server;
            return false;
        }
        QLocalServer::removeServer(name_);
        if (!server->listen(name_)) {
            delete server;
            return false;
        }
    }
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->bytesAvailable() > hoechstLaenge) {
                    s->abort();
                    return;
                }
                if (!s->canReadLine())
                    return;
                const QString pfad = QString::fromUtf8(s->readLine()).trimmed();
                s->write("ok\n");
                s->flush();
                s->disconnectFromServer();
                if (!pfad.isEmpty())
                    emit dateiEmpfangen(pfad);
            });
        }
    });
    return true;
}

bool Dateiempfang::uebergib(const QString &pfad, const QString &name, int wartezeitMs) {
    QLocalSocket s;
    s.connectToServer(name);
    if (!s.waitForConnected(wartezeitMs))
        return false;
    // The first instance may run in another working directory: send an absolute path.
    s.write(QFileInfo(pfad).absoluteFilePath().toUtf8() + '\n');
    if (!s.waitForBytesWritten(wartezeitMs))
        return false;
    while (!s.canReadLine())
        if (!s.waitForReadyRead(wartezeitMs))
            return false;
    return s.readLine().trimmed() == "ok";
}

void Dateiempfang::verbinde(QQmlEngine &engine, Dateiempfang &empfang) {
    engine.setProperty(eigenschaft, QVariant::fromValue(static_cast<QObject *>(&empfang)));
}

Dateiempfang *Dateiempfang::von(const QObject *objekt) {
    QQmlEngine *engine = objekt ? qmlEngine(objekt) : nullptr;
    if (engine == nullptr)
        return nullptr;
    return qobject_cast<Dateiempfang *>(engine->property(eigenschaft).value<QObject *>());
}

} // namespace kontorello::ui

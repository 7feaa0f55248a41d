#include "pruefen/dateiempfang.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kontorello::ui {

namespace {
constexpr char eigenschaft[] = "kontorelloDateiempfang";

#ifdef Q_OS_UNIX
// A real folder (not a link) of this user that nobody else may enter.
bool istPrivat(const QString &ordner) {
    struct stat st {};
    if (::lstat(QFile::encodeName(ordner).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// The user's runtime folder, else a folder of the user's own in the temporary folder; empty
// when neither is private (someone else made the folder first, or it is open to others).
QString privaterOrdner() {
    const QString laufzeit = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!laufzeit.isEmpty() && QDir::isAbsolutePath(laufzeit) && istPrivat(laufzeit))
        return laufzeit;
    const QString eigen =
        QDir::tempPath() + QStringLiteral("/kontorello-") + QString::number(::geteuid());
    ::mkdir(QFile::encodeName(eigen).constData(), 0700);
    return istPrivat(eigen) ? eigen : QString();
}

// The other end of a connected local socket runs as this user.
bool gleicherBenutzer(qintptr verbindung) {
#ifdef Q_OS_LINUX
    struct ucred wer {};
    socklen_t laenge = sizeof wer;
    if (::getsockopt(int(verbindung), SOL_SOCKET, SO_PEERCRED, &wer, &laenge) != 0)
        return false;
    return wer.uid == ::geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    return ::getpeereid(int(verbindung), &uid, &gid) == 0 && uid == ::geteuid();
#endif
}
#else
bool gleicherBenutzer(qintptr) {
    return true; // the pipe is created for the current user only
}
#endif
} // namespace

Dateiempfang::Dateiempfang(QString name, QObject *parent)
    : QObject(parent), name_(std::move(name)) {}

Dateiempfang::~Dateiempfang() = default;

QString Dateiempfang::standardName() {
#ifdef Q_OS_UNIX
    const QString ordner = privaterOrdner();
    return ordner.isEmpty() ? QString() : ordner + QStringLiteral("/kontorello-eingang");
#else
    QString benutzer = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    benutzer.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")));
    return QStringLiteral("kontorello-eingang-") + benutzer;
#endif
}

bool Dateiempfang::lauschen() {
    if (server_ != nullptr)
        return true;
    fehler_.clear();
    if (name_.isEmpty()) {
        fehler_ = QStringLiteral("Dateien aus einem zweiten Start kommen nicht in dieses Fenster: "
                                 "Es gibt keinen privaten Ordner für die Übergabe.");
        return false;
    }
    // Asked first: with access options Qt binds the socket under a temporary name and renames
    // it over the real one, so listening would silently take the name from a running instance.
    {
        QLocalSocket probe;
        probe.connectToServer(name_);
        if (probe.waitForConnected(300)) {
            fehler_ = QStringLiteral("Dateien aus einem zweiten Start gehen an das Kontorello, "
                                     "das schon läuft, nicht an dieses Fenster.");
            return false;
        }
    }
    // A socket left behind by a crashed instance: nobody answers, so take it over. It lies in
    // the user's own folder, so nobody else can have put it there.
    QLocalServer::removeServer(name_);
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(hoechstVerbindungen);
    if (!server->listen(name_)) {
        fehler_ =
            QStringLiteral("Dateien aus einem zweiten Start kommen nicht in dieses Fenster: %1")
                .arg(server->errorString());
        delete server;
        return false;
    }
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = server_->nextPendingConnection()) {
            if (offen_ >= hoechstVerbindungen || !gleicherBenutzer(s->socketDescriptor())) {
                s->abort();
                s->deleteLater();
                continue;
            }
            ++offen_;
            connect(s, &QObject::destroyed, this, [this] { --offen_; });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            // A connection that never finishes its line gives its place up after a while.
            QTimer::singleShot(hoechstDauerMs, s, [s] {
                s->abort();
                s->deleteLater();
            });
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (!s->canReadLine()) {
                    if (s->bytesAvailable() > hoechstBytes) {
                        s->abort();
                        s->deleteLater();
                    }
                    return;
                }
                const QByteArray zeile = s->readLine(hoechstBytes + 1);
                if (!zeile.endsWith('\n')) {
                    s->abort();
                    s->deleteLater();
                    return;
                }
                const QString pfad = QString::fromUtf8(zeile).trimmed();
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
    if (name.isEmpty())
        return false;
    QLocalSocket s;
    s.connectToServer(name);
    if (!s.waitForConnected(wartezeitMs))
        return false;
    // The path tells what the user opens: only a program of the same user may hear it.
    if (!gleicherBenutzer(s.socketDescriptor()))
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

/*
 * Runs the Python helper as a child process for the lifetime of the object and keeps the single
 * JSON line it prints first in angaben: ports, folders and the test CA path. Construction blocks
 * until that line arrives, the process exits, or 60 seconds pass, and laeuft() reports whether the
 * line parsed and has no fehler key. The destructor closes the helper's stdin and waits up to 15
 * seconds before killing it.
 */
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTest>

// Starts tests/mail/testserver.py for one kind of server (smtp, imap, http) on 127.0.0.1 and
// stops it when destroyed. `angaben` holds the ports and the test CA that the helper printed.
class Testserver {
public:
    explicit Testserver(const QString &art) {
        prozess_.setProgram(QStringLiteral("/usr/bin/python3"));
        prozess_.setArguments({QStringLiteral(QUELLORDNER "/tests/mail/testserver.py"), art,
                               QStringLiteral(TESTDATEN "/postfach")});
        prozess_.setProcessChannelMode(QProcess::SeparateChannels);
        prozess_.start();
        QElapsedTimer uhr;
        uhr.start();
        // Polls in 200 ms slices so an early exit of the helper ends the wait without sitting out
        // the full 60 s.
        while (!prozess_.canReadLine() && uhr.elapsed() < 60000 &&
               prozess_.state() != QProcess::NotRunning)
            prozess_.waitForReadyRead(200);
        const QByteArray zeile = prozess_.readLine();
        angaben = QJsonDocument::fromJson(zeile).object();
        // A missing or failed start is only logged together with the helper's stderr; callers must
        // check laeuft() themselves.
        if (angaben.isEmpty() || angaben.contains(QStringLiteral("fehler")))
            qWarning("Testserver %s startet nicht: %s %s", qPrintable(art), zeile.constData(),
                     prozess_.readAllStandardError().constData());
    }
    ~Testserver() {
        prozess_.closeWriteChannel();
        if (!prozess_.waitForFinished(15000)) {
            prozess_.kill();
            prozess_.waitForFinished(5000);
        }
    }
    bool laeuft() const {
        return !angaben.isEmpty() && !angaben.contains(QStringLiteral("fehler"));
    }
    // A name missing from angaben yields port 0 or an empty string, not an error.
    int port(const char *name) const { return angaben.value(QLatin1String(name)).toInt(); }
    QString text(const char *name) const { return angaben.value(QLatin1String(name)).toString(); }
    QString ca() const { return text("ca"); }

    QJsonObject angaben;

private:
    QProcess prozess_;
};

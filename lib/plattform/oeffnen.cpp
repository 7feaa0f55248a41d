#include "plattform/oeffnen.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace kontorello::plattform {

QString windowsZeigeArgument(const QString &pfad) {
    if (!pfad.contains(QLatin1Char(' ')))
        return QStringLiteral("/select,") + pfad;
    const int letzter = pfad.lastIndexOf(QLatin1Char('\\'));
    if (letzter < 1)
        return pfad;
    QString ordner = pfad.left(letzter);
    if (ordner.endsWith(QLatin1Char(':')))
        ordner += QLatin1Char('\\');
    return ordner;
}

bool starteMitArgument(const QString &programm, const QString &argument) {
    QProcess prozess;
#ifdef Q_OS_WIN
    prozess.setProcessEnvironment(QProcessEnvironment());
#else
    // The desktop opener needs the session's variables (DISPLAY, DBus address) to find it.
    prozess.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
#endif
    prozess.setStandardInputFile(QProcess::nullDevice());
    prozess.start(programm, {argument});
    if (!prozess.waitForStarted(10000))
        return false;
    const bool fertig = prozess.waitForFinished(60000);
#ifdef Q_OS_WIN
    // Explorer reports 1 even when it opened the file.
    Q_UNUSED(fertig);
    return true;
#else
    // xdg-open ends with a non-zero code when no program for the file is set up.
    return !fertig || (prozess.exitStatus() == QProcess::NormalExit && prozess.exitCode() == 0);
#endif
}

namespace {
bool istDatei(const QString &pfad) {
    return !pfad.isEmpty() && QFileInfo(pfad).isFile();
}
} // namespace

Dateioeffner Dateioeffner::standard() {
    Dateioeffner o;
#ifdef Q_OS_WIN
    o.oeffneDatei = [](const QString &pfad) {
        return istDatei(pfad) &&
               starteMitArgument(QStringLiteral("explorer.exe"), QDir::toNativeSeparators(pfad));
    };
    o.zeigeImFinder = [](const QString &pfad) {
        return istDatei(pfad) &&
               starteMitArgument(QStringLiteral("explorer.exe"),
                                 windowsZeigeArgument(QDir::toNativeSeparators(pfad)));
    };
#else
    o.oeffneDatei = [](const QString &pfad) {
        return istDatei(pfad) && starteMitArgument(QStringLiteral("xdg-open"), pfad);
    };
    // Without a portable "select this file" call, the containing folder is opened.
    o.zeigeImFinder = [](const QString &pfad) {
        return istDatei(pfad) &&
               starteMitArgument(QStringLiteral("xdg-open"), QFileInfo(pfad).absolutePath());
    };
#endif
    return o;
}

} // namespace kontorello::plattform

#include "plattform/schreibsperre.h"

#include "plattform/datenordner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kontorello::plattform {

namespace {

#ifndef Q_OS_WIN
// Removes the lock file at `pfad` when no living process holds it. A holder takes an flock on
// the file right after creating it and keeps it while it runs, so the kernel knows the answer
// even when the file names a reused process id or was left empty by a kill. An empty file may
// also be one whose creator is between those two steps; it is looked at again a moment later.
void raeumeVerlassene(const QString &pfad) {
    const QByteArray name = QFile::encodeName(pfad);
    for (int versuch = 0; versuch < 2; ++versuch) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return;
        struct stat offen {};
        struct stat benannt {};
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &offen) != 0) {
            ::close(fd);
            return; // a living holder
        }
        QLockFile info(pfad);
        qint64 pid = 0;
        QString rechner, programm;
        if (!info.getLockInfo(&pid, &rechner, &programm) && versuch == 0) {
            ::close(fd);
            QThread::msleep(50);
            continue;
        }
        // Removed only while we hold the old file and the name still points to it, so a lock
        // that a parallel start has just created is never taken away.
        if (::stat(name.constData(), &benannt) == 0 && benannt.st_dev == offen.st_dev &&
            benannt.st_ino == offen.st_ino)
            ::unlink(name.constData());
        ::close(fd);
        return;
    }
}
#endif

} // namespace

bool Schreibsperre::sperre(const QString &ordner) {
    if (datei_ && ordner_ == ordner)
        return true;
    grund_ = Grund::keiner;
    const QFileInfo info(ordner);
    if (!info.isDir()) {
        grund_ = Grund::fehlt;
        return false;
    }
    const QString pfad = ordner + QLatin1Char('/') + sperrDateiName;
#ifndef Q_OS_WIN
    // QLockFile guards its own stale-lock removal with "<lock>.rmlock", which it considers
    // stale only after 30 s; a kill at the wrong moment left both behind.
    raeumeVerlassene(pfad + QStringLiteral(".rmlock"));
    raeumeVerlassene(pfad);
#endif
    auto neu = std::make_unique<QLockFile>(pfad);
    // A lock of a process that no longer runs is taken over; a living one is never stale.
    neu->setStaleLockTime(0);
    if (!neu->tryLock(0)) {
        grund_ =
            neu->error() == QLockFile::LockFailedError ? Grund::belegt : Grund::nichtBeschreibbar;
        return false;
    }
    freigeben();
    datei_ = std::move(neu);
    ordner_ = ordner;
    return true;
}

void Schreibsperre::freigeben() {
    if (datei_)
        datei_->unlock();
    datei_.reset();
    ordner_.clear();
}

QString Schreibsperre::meldung(const QString &ordner) const {
    switch (grund_) {
    case Grund::fehlt:
        return meldungFehlt(ordner);
    case Grund::nichtBeschreibbar:
        return meldungNichtBeschreibbar(ordner);
    case Grund::belegt:
    case Grund::keiner:
        break;
    }
    return meldungBelegt(ordner);
}

QString Schreibsperre::meldungBelegt(const QString &ordner) {
    return QStringLiteral("Kontorello läuft schon mit dem Datenordner %1. Damit nichts "
                          "überschrieben wird, arbeitet immer nur ein Fenster mit diesen Daten. "
                          "Bitte schließe dieses Fenster und arbeite im anderen weiter.")
        .arg(QDir::toNativeSeparators(ordner));
}

} // namespace kontorello::plattform

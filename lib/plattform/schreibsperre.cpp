#include "plattform/schreibsperre.h"

#include "plattform/datenordner.h"

#include <QDir>

namespace kontorello::plattform {

bool Schreibsperre::sperre(const QString &ordner) {
    if (datei_ && ordner_ == ordner)
        return true;
    auto neu = std::make_unique<QLockFile>(ordner + QLatin1Char('/') + sperrDateiName);
    // A lock of a process that no longer runs is taken over; a living one is never stale.
    neu->setStaleLockTime(0);
    if (!neu->tryLock(0))
        return false;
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

QString Schreibsperre::meldungBelegt(const QString &ordner) {
    return QStringLiteral("Kontorello läuft schon mit dem Datenordner %1. Damit nichts "
                          "überschrieben wird, arbeitet immer nur ein Fenster mit diesen Daten. "
                          "Bitte schließe dieses Fenster und arbeite im anderen weiter.")
        .arg(QDir::toNativeSeparators(ordner));
}

} // namespace kontorello::plattform

#pragma once

#include "domain/basis/einstellungen.h"
#include "domain/basis/json_speicher.h"

#include <QStringList>

namespace kontorello::domain {

// What a restore took over from a backup's "einstellungen.json".
struct Einstellungsuebernahme {
    QStringList uebernommen; // keys written
    QStringList ausgelassen; // keys left out: the old data folder, paths into it, secrets

    // "Übernommen: Firmendaten, Aussehen, DATEV-Einstellungen." — or that there was nothing.
    QString text() const;
};

// Writes the settings of a backup into the preferences: every key except the old computer's
// data-folder choice, a backup folder that does not exist here or lies inside `datenordner`
// (with its moment), any text that is a path into the old data folder, and secrets (keys with
// "passwort" or "key", which a backup never holds). Values keep their JSON type; lists become
// string lists, objects their JSON text. Throws SpeicherFehler when the preferences cannot be
// written.
Einstellungsuebernahme uebernimmEinstellungen(const Json &paket, Einstellungen &ziel,
                                              const QString &datenordner);

} // namespace kontorello::domain

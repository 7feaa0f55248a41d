#pragma once

#include "domain/basis/json_speicher.h"

#include <QByteArray>
#include <QDate>
#include <functional>
#include <optional>

namespace kontorello::domain {

// What a backup file holds and what it would replace; filled by pruefeSicherung.
struct Sicherungsbefund {
    bool gueltig = false;
    std::optional<QString> meldung;
    int dateien = 0;
    std::optional<QDate> datum;
    int rechnungen = 0;
    int rechnungenVorhanden = 0;
    bool datenVorhanden = false;
    Json einstellungen = Json::object();

    // One line for the confirmation dialog: "12 Dateien · 3 ausgestellte Rechnungen · vom …".
    QString zusammenfassung() const;
};

struct Ruecksicherungsergebnis {
    bool ok = false;
    QString meldung;
    // The package's "einstellungen.json" after a restore, for uebernimmEinstellungen.
    Json einstellungen = Json::object();
};

// The renames that swap a restored copy into the data folder: the steps that fail on a real disk
// (a mount point, a folder that may not be moved). Tests hand in one that fails at a chosen
// point; left empty, the file system renames.
struct Ruecksicherungsschritte {
    // Moves a file or folder within one file system; false when it cannot.
    std::function<bool(const QString &von, const QString &nach)> verschiebe;
    // Told before each archive entry is unpacked (entries done, entries in all), from the
    // thread the restore runs on.
    std::function<void(int erledigt, int gesamt)> fortschritt;
};

// Checks a backup against the current data folder; reads only. An archive whose entries would
// unpack to far more than its own size (an archive bomb), one that holds an entry twice and one
// without any of the program's stores under "daten/" are refused.
Sicherungsbefund pruefeSicherung(const QByteArray &bytes, const QString &datenordner);
Sicherungsbefund pruefeSicherungDatei(const QString &datei, const QString &datenordner);

// Replaces the data folder by the backup's "daten/" files. Refuses without `ersetzen` when data
// exist. An earlier restore that was interrupted is settled first (raeumeRuecksicherungAuf).
// The files are unpacked into a new folder first (beside the data folder, or inside it when
// that is a mount point); then a journal is written, the old contents are moved aside inside
// the data folder, the new ones moved in, and the old ones deleted last. Any failure before that
// last step moves everything back and throws SpeicherFehler, leaving the data folder as it was;
// a crash leaves the journal for the next open to do the same. Nothing reached through a
// symbolic link is ever deleted. The caller holds the data folder's lock.
Ruecksicherungsergebnis spieleSicherungEin(const QByteArray &bytes, const QString &datenordner,
                                           bool ersetzen,
                                           const Ruecksicherungsschritte &schritte = {});
// The same for a backup file, streamed entry by entry; the file itself is only read.
Ruecksicherungsergebnis spieleSicherungEinDatei(const QString &datei, const QString &datenordner,
                                                bool ersetzen,
                                                const Ruecksicherungsschritte &schritte = {});

// False for empty names, absolute names, backslashes, colons and "." or ".." segments.
bool pfadIstSicher(const QString &pfad);

} // namespace kontorello::domain

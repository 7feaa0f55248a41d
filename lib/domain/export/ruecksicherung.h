#pragma once

#include "domain/basis/json_speicher.h"

#include <QByteArray>
#include <QDate>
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
};

// Checks a backup against the current data folder; reads only. An archive whose entries would
// unpack to far more than its own size (an archive bomb) is refused.
Sicherungsbefund pruefeSicherung(const QByteArray &bytes, const QString &datenordner);
Sicherungsbefund pruefeSicherungDatei(const QString &datei, const QString &datenordner);

// Replaces the data folder by the backup's "daten/" files. Refuses without `ersetzen` when data
// exist. The files are unpacked beside the data folder first and swapped in only when all of
// them were written, so a failing disk never leaves a half-restored folder behind. Throws
// SpeicherFehler when the swap itself fails (the message says where the unpacked copy lies).
Ruecksicherungsergebnis spieleSicherungEin(const QByteArray &bytes, const QString &datenordner,
                                           bool ersetzen);
// The same for a backup file, streamed entry by entry; the file itself is only read.
Ruecksicherungsergebnis spieleSicherungEinDatei(const QString &datei, const QString &datenordner,
                                                bool ersetzen);

// False for empty names, absolute names, backslashes, colons and "." or ".." segments.
bool pfadIstSicher(const QString &pfad);

} // namespace kontorello::domain

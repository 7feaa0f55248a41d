#pragma once

#include "domain/basis/einstellungen.h"
#include "domain/basis/json_speicher.h"

#include <QByteArray>
#include <QDateTime>
#include <optional>

namespace kontorello::domain {

// A backup written to disk: the ZIP of the data folder plus settings and read-me.
struct Sicherungsergebnis {
    QString datei;          // the finished backup file
    int dateien = 0;        // data files packed
    qint64 bytesGesamt = 0; // their total size
    QDateTime zeitpunkt;    // local time the backup was made
    // Symbolic links in the data folder, relative to it with "/": left out, since what they
    // point to lies outside the data folder.
    QStringList verknuepfungen;

    // "Kontorello-Sicherung_JJJJ-MM-TT.zip"
    QString dateiname() const;
    // "1 Verknüpfung nicht gesichert: logo.bild" for the links left out; empty without any.
    QString hinweis() const;
};

// The remembered backup folder and moment; each none when unknown or unreadable.
struct Sicherungsstand {
    std::optional<QString> ordner;
    std::optional<QDateTime> zuletzt;
};

// Packs every file below `datenordner` under "daten/", then "einstellungen.json" and
// "LIESMICH.txt", into "{zielordner}/{dateiname}". Files are streamed from disk into the archive,
// which is written beside the target and renamed over it when complete, so even a large data
// folder needs little memory and a failure leaves no half file under the final name (an earlier
// backup of the same day is replaced). Temporary ".tmp" files, the instance lock, what a restore
// keeps at work and anything reached through a symbolic link are left out; the links are listed
// in the result. A target inside the data folder throws UngueltigesArgument (the text of
// sicherungszielFehler) before anything is written; SpeicherFehler when a file cannot be read or
// the archive cannot be written.
Sicherungsergebnis baueSicherung(const QString &datenordner, const Json &einstellungen,
                                 const QDateTime &zeitpunkt, const QString &zielordner);

// Every preference whose key contains neither "passwort" nor "key"; empty when the store fails.
Json einstellungenFuerSicherung(const Einstellungen &einstellungen);

void merkeSicherung(Einstellungen &einstellungen, const QString &ordner,
                    const QDateTime &zeitpunkt);
Sicherungsstand sicherungsstand(const Einstellungen &einstellungen);

// Why `zielordner` cannot take a backup of `datenordner`: it is the data folder or lies inside
// it, also when named through a link or a detour or not created yet. None for a sound target
// (a data folder inside the target, the usual backup disk, is fine).
std::optional<QString> sicherungszielFehler(const QString &datenordner, const QString &zielordner);

// The absolute path with "..", "." and links resolved as far as the path exists; the part that
// does not exist yet is appended as written.
QString echterPfad(const QString &pfad);

// bytes / 1024 / 1024 with one decimal and a German comma: 1572864 gives "1,5".
QString megabyteText(qint64 bytes);

// The read-me of a backup.
QString sicherungLiesmich(const QDate &datum, int dateien, qint64 bytesGesamt);

} // namespace kontorello::domain

#pragma once

#include "domain/basis/ablageorte.h"
#include "domain/basis/einstellungen.h"

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace kontorello::plattform {

// Result of moving the data set to a new folder.
struct Umzugsergebnis {
    int dateien = 0;                  // number of files copied
    bool alterOrdnerGeloescht = true; // the old folder was removed completely
};

// Decides where the data folder lies, remembers the user's choice and moves the data set.
// Synchronous; screens run the slow parts off the UI thread.
class Datenordner {
public:
    static inline const QString schluessel = QStringLiteral("datenordner_windows");

    // `dokumente` is the user's Documents folder (injected so tests need no real home).
    Datenordner(domain::Einstellungen &einstellungen, QString dokumente);

    // The effective data folder, created with missing parents on every call.
    QString datenverzeichnis() const;
    QString vorgeschlagenerDatenordner() const;
    std::optional<QString> gewaehlterDatenordner() const;
    void merkeDatenordner(const QString &pfad);
    bool datenordnerOffen() const;
    // The preferences this folder choice lives in; screens read their settings from the same.
    domain::Einstellungen &einstellungen() const { return einstellungen_; }
    std::optional<QString> dialogStartOrdnerDokumente() const;
    // Where a save dialog opens: the folder last saved into, else the Documents folder, else
    // the home folder — never the data folder or a folder inside it.
    QString dialogStartOrdner() const;
    // Remembers the folder of a save for the next dialog; one inside the data folder is not.
    void merkeSpeicherordner(const QString &ordner);
    // True for the data folder itself and every path below it.
    bool imDatenordner(const QString &pfad) const;

    // Moves every file below `alt` to `neu` and removes `alt` when the copy is verified.
    // Throws UngueltigesArgument or Zustandsfehler with the message for the user.
    Umzugsergebnis verschiebeDaten(const QString &alt, const QString &neu) const;

    // Called after each copied file; tests use it to change the data under the move.
    std::function<void(const QString &quelle)> nachJederKopie;
    // Waiting between removal attempts; tests shorten it.
    std::chrono::milliseconds loeschPause{400};

private:
    domain::Einstellungen &einstellungen_;
    QString dokumente_;
};

// The folder a picker should open in: the path itself, else its existing parent, else none.
std::optional<QString> existierenderStartordner(const QString &pfad);

// True for folders that a cloud service mirrors.
bool istCloudOrdner(const QString &pfad);

// Removes a folder tree, clearing read-only flags first and retrying up to five times for
// files that a sync client holds for a moment. True when the folder is gone.
bool loescheBestmoeglich(const QString &ordner,
                         std::chrono::milliseconds pause = std::chrono::milliseconds(400));

// What the user reads when the data folder is missing or cannot be written, instead of being
// told that another program works with it.
QString meldungFehlt(const QString &ordner);
QString meldungNichtBeschreibbar(const QString &ordner);

// The name of the file that keeps a second instance from writing the same folder.
inline const QString &sperrDateiName = domain::ablageorte::sperrDatei;

} // namespace kontorello::plattform

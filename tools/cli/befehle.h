#pragma once

#include "domain/basis/json_speicher.h"
#include "plattform/schreibsperre.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace kontorello::cli {

// What a command needs of Qt. Drawing pages (fonts, images, PDF) needs the GUI application
// with its platform plugin and font database; everything else runs on the bare core
// application, which starts many times faster and needs no display.
enum class Laufzeit { ohneGrafik, mitGrafik };

// One sub-command of kontorello-cli. Each command file registers itself with a static
// `Befehl` object, so adding a command needs no edit elsewhere. A command gets the GUI
// application unless it says it draws nothing.
struct Befehl {
    using Ausfuehrung = std::function<int(const QStringList &argumente)>;

    Befehl(const char *name, const char *aufruf, const char *beschreibung, Ausfuehrung ausfuehrung,
           Laufzeit laufzeit = Laufzeit::mitGrafik);

    const char *name;
    const char *aufruf;       // usage line shown by --help
    const char *beschreibung; // one German line saying what the command does, UTF-8
    Ausfuehrung ausfuehrung;
    Laufzeit laufzeit;
};

const std::vector<const Befehl *> &alleBefehle();

// Takes the data folder's lock for the life of `sperre`; false (with a German message on
// stderr) while the desktop program or another command works with that folder.
bool sperreDatenordner(plattform::Schreibsperre &sperre, const QString &ordner);

// The blueprint file at `pfad` as a JSON object; none with a German message in `meldung` when
// it cannot be read, is far too large or is not a JSON object.
std::optional<domain::Json> liesBauplan(const QString &pfad, QString &meldung);

// Output helpers: UTF-8 to stdout / stderr.
void aus(const QString &zeile);
void fehler(const QString &zeile);

} // namespace kontorello::cli

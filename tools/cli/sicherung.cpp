/*
 * Backs up and restores a data folder from the command line. sichern checks the target and builds
 * a ZIP backup with the settings from the settings store. einlesen first checks the package, then
 * locks the folder if it already exists. It restores the data, replacing existing data only with
 * --ersetzen, and finally applies the settings carried in the package. The restore's file renames
 * can be slowed through an environment variable so that an interruption can be tested.
 */
#include "befehle.h"

#include "domain/basis/fehler.h"
#include "domain/export/ruecksicherung.h"
#include "domain/export/ruecksicherung_einstellungen.h"
#include "domain/export/sicherung.h"
#include "plattform/einstellungsspeicher.h"
#include "plattform/schreibsperre.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>
#include <filesystem>
#include <system_error>

namespace kontorello::cli {
namespace {

// KONTORELLO_SCHRITTPAUSE_MS makes each rename of the swap wait that long, so that the kill loop
// can stop a restore between two renames; unset, the restore runs at full speed.
domain::Ruecksicherungsschritte schritteAusUmgebung() {
    // Only the rename step is replaced. qEnvironmentVariableIntValue gives 0 when the variable is
    // unset or not a number, and zero or negative values keep the default steps.
    domain::Ruecksicherungsschritte schritte;
    const int pause = qEnvironmentVariableIntValue("KONTORELLO_SCHRITTPAUSE_MS");
    if (pause > 0)
        schritte.verschiebe = [pause](const QString &von, const QString &nach) {
            QThread::msleep(static_cast<unsigned long>(pause));
            std::error_code fehler;
            // The error_code overload reports failure instead of throwing, and the result is true
            // only when the rename succeeded.
            std::filesystem::rename(QFile::encodeName(von).toStdString(),
                                    QFile::encodeName(nach).toStdString(), fehler);
            return !fehler;
        };
    return schritte;
}

// kontorello-cli sichern DATENORDNER ZIELORDNER
int sichern(const QStringList &args) {
    // Returns 2 for wrong usage, 1 for a rejected target or a failed backup, and 0 on success.
    if (args.size() != 2) {
        fehler(QStringLiteral("Aufruf: kontorello-cli sichern DATENORDNER ZIELORDNER"));
        return 2;
    }
    // The target is checked before anything is read or written.
    if (const auto nein = domain::sicherungszielFehler(args[0], args[1])) {
        fehler(*nein);
        return 1;
    }
    try {
        const plattform::Einstellungsspeicher einstellungen;
        const auto e =
            domain::baueSicherung(args[0], domain::einstellungenFuerSicherung(einstellungen),
                                  QDateTime::currentDateTime(), args[1]);
        // The count is followed by the size in MB and the native path of the written ZIP, for
        // example "120 Dateien gesichert (3,4 MB) — …".
        aus(QStringLiteral("%1 Dateien gesichert (%2 MB) — %3")
                .arg(e.dateien)
                .arg(domain::megabyteText(e.bytesGesamt), QDir::toNativeSeparators(e.datei)));
        if (!e.verknuepfungen.isEmpty())
            aus(e.hinweis());
        return 0;
    } catch (const domain::Fehler &f) {
        fehler(QStringLiteral("Sicherung fehlgeschlagen: %1").arg(f.meldung()));
        return 1;
    }
}

// kontorello-cli einlesen SICHERUNG.zip DATENORDNER [--ersetzen]
int einlesen(QStringList args) {
    // The flag may stand anywhere and is removed before the argument count is checked.
    const bool ersetzen = args.removeAll(QStringLiteral("--ersetzen")) > 0;
    if (args.size() != 2) {
        fehler(QStringLiteral(
            "Aufruf: kontorello-cli einlesen SICHERUNG.zip DATENORDNER [--ersetzen]"));
        return 2;
    }
    const QString &datei = args[0];
    const QString &ordner = args[1];
    // The package is checked before any lock is taken, so an invalid file fails without touching
    // the folder.
    const auto befund = domain::pruefeSicherungDatei(datei, ordner);
    if (!befund.gueltig) {
        fehler(befund.zusammenfassung());
        return 1;
    }
    aus(QStringLiteral("Im Paket: %1").arg(befund.zusammenfassung()));
    plattform::Schreibsperre sperre;
    // A folder that does not exist yet is restored without a lock, since there is nothing in it to
    // protect.
    if (QDir(ordner).exists() && !sperreDatenordner(sperre, ordner))
        return 1;
    try {
        const auto ergebnis =
            domain::spieleSicherungEinDatei(datei, ordner, ersetzen, schritteAusUmgebung());
        if (!ergebnis.ok) {
            // The hint to use --ersetzen is added only when the folder already holds data and the
            // flag was not given.
            fehler(ergebnis.meldung + (befund.datenVorhanden && !ersetzen
                                           ? QStringLiteral(" (Option --ersetzen)")
                                           : QString()));
            return 1;
        }
        aus(ergebnis.meldung);
        plattform::Einstellungsspeicher einstellungen;
        // Kept in its own try so a failure here is reported as data restored without the settings,
        // not as a failed restore.
        try {
            aus(domain::uebernimmEinstellungen(ergebnis.einstellungen, einstellungen, ordner)
                    .text());
        } catch (const domain::Fehler &f) {
            fehler(QStringLiteral("Die Daten sind zurückgespielt, die Einstellungen aber nicht: %1")
                       .arg(f.meldung()));
            return 1;
        }
        return 0;
    } catch (const domain::Fehler &f) {
        fehler(QStringLiteral("Zurückspielen fehlgeschlagen: %1").arg(f.meldung()));
        return 1;
    }
}

// Both commands draw nothing, so they run under the core application.
const Befehl befehlSichern("sichern", "sichern DATENORDNER ZIELORDNER",
                           "Den Datenordner als ZIP-Sicherung in den Zielordner schreiben", sichern,
                           Laufzeit::ohneGrafik);
const Befehl befehlEinlesen("einlesen", "einlesen SICHERUNG.zip DATENORDNER [--ersetzen]",
                            "Eine Sicherung in einen Datenordner zurückholen", einlesen,
                            Laufzeit::ohneGrafik);

} // namespace
} // namespace kontorello::cli

#include "befehle.h"

#include "domain/basis/fehler.h"
#include "domain/export/ruecksicherung.h"
#include "domain/export/sicherung.h"
#include "plattform/einstellungsspeicher.h"
#include "plattform/schreibsperre.h"

#include <QDateTime>
#include <QDir>

namespace kontorello::cli {
namespace {

// kontorello-cli sichern DATENORDNER ZIELORDNER
int sichern(const QStringList &args) {
    if (args.size() != 2) {
        fehler(QStringLiteral("Aufruf: kontorello-cli sichern DATENORDNER ZIELORDNER"));
        return 2;
    }
    try {
        const plattform::Einstellungsspeicher einstellungen;
        const auto e =
            domain::baueSicherung(args[0], domain::einstellungenFuerSicherung(einstellungen),
                                  QDateTime::currentDateTime(), args[1]);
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
    const bool ersetzen = args.removeAll(QStringLiteral("--ersetzen")) > 0;
    if (args.size() != 2) {
        fehler(QStringLiteral(
            "Aufruf: kontorello-cli einlesen SICHERUNG.zip DATENORDNER [--ersetzen]"));
        return 2;
    }
    const QString &datei = args[0];
    const QString &ordner = args[1];
    const auto befund = domain::pruefeSicherungDatei(datei, ordner);
    if (!befund.gueltig) {
        fehler(befund.zusammenfassung());
        return 1;
    }
    aus(QStringLiteral("Im Paket: %1").arg(befund.zusammenfassung()));
    plattform::Schreibsperre sperre;
    if (QDir(ordner).exists() && !sperreDatenordner(sperre, ordner))
        return 1;
    try {
        const auto ergebnis = domain::spieleSicherungEinDatei(datei, ordner, ersetzen);
        if (!ergebnis.ok) {
            fehler(ergebnis.meldung + (befund.datenVorhanden && !ersetzen
                                           ? QStringLiteral(" (Option --ersetzen)")
                                           : QString()));
            return 1;
        }
        aus(ergebnis.meldung);
        return 0;
    } catch (const domain::Fehler &f) {
        fehler(QStringLiteral("Zurückspielen fehlgeschlagen: %1").arg(f.meldung()));
        return 1;
    }
}

const Befehl befehlSichern("sichern", "sichern DATENORDNER ZIELORDNER",
                           "Den Datenordner als ZIP-Sicherung in den Zielordner schreiben",
                           sichern);
const Befehl befehlEinlesen("einlesen", "einlesen SICHERUNG.zip DATENORDNER [--ersetzen]",
                            "Eine Sicherung in einen Datenordner zurückholen", einlesen);

} // namespace
} // namespace kontorello::cli

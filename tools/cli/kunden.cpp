/*
 * Provides two command-line commands for customer lists that both read at most MAX_IMPORT_BYTES +
 * 1 bytes of a file and hand them to liesKunden. kunden-lesen only prints what was recognised: the
 * column mapping, each customer, the unassigned columns and the skipped rows. kunden-uebernehmen
 * locks a data folder and opens its customer store. It then feeds each parsed customer into a
 * Kundenuebernahme as it is read, and only abschliessen ends the take-over and reports the result.
 * Both commands register themselves through their Befehl objects when the program starts.
 */
#include "befehle.h"

#include "domain/basis/ablageorte.h"
#include "domain/stamm/kunden.h"
#include "domain/stamm/kundenimport.h"

#include <QFile>

namespace kontorello::cli {
namespace {

using namespace kontorello::domain;

// Maps the field keys found in befund->erkannt to the labels shown to the user. The static table
// is built once on first use, and a key missing from it is printed unchanged through value(feld,
// feld).
const QHash<QString, QString> &feldNamen() {
    static const QHash<QString, QString> namen{
        {QStringLiteral("name"), QStringLiteral("Name")},
        {QStringLiteral("strasse"), QStringLiteral("Straße")},
        {QStringLiteral("plz"), QStringLiteral("PLZ")},
        {QStringLiteral("ort"), QStringLiteral("Ort")},
        {QStringLiteral("land"), QStringLiteral("Land")},
        {QStringLiteral("ustId"), QStringLiteral("USt-IdNr.")},
        {QStringLiteral("email"), QStringLiteral("E-Mail")},
        {QStringLiteral("fremdnummer"), QStringLiteral("alte Kundennummer")},
    };
    return namen;
}

// Reads the file with the import's size limit; none (and a message) when that fails.
std::optional<Importbefund> liesDatei(const QString &pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        fehler(QStringLiteral("%1: Datei nicht lesbar (%2)").arg(pfad, f.errorString()));
        return std::nullopt;
    }
    // Reading one byte past the limit means a longer file arrives longer than MAX_IMPORT_BYTES
    // instead of being cut to exactly that size.
    const Importbefund befund = liesKunden(f.read(MAX_IMPORT_BYTES + 1));
    if (!befund.gueltig()) {
        fehler(befund.fehler.value_or(QStringLiteral("Die Datei war nicht lesbar.")));
        return std::nullopt;
    }
    return befund;
}

// Returns 2 for a wrong argument count and 1 when the file cannot be opened or parsed. It returns
// 0 otherwise, even when rows were skipped or columns left unassigned.
int kundenLesen(const QStringList &argumente) {
    if (argumente.size() != 1) {
        fehler(QStringLiteral("Aufruf: kontorello-cli kunden-lesen DATEI"));
        return 2;
    }
    const auto befund = liesDatei(argumente.first());
    if (!befund)
        return 1;
    aus(QStringLiteral("Erkannte Felder:"));
    for (const auto &[feld, kopf] : befund->erkannt)
        aus(QStringLiteral("  %1 ← „%2“").arg(feldNamen().value(feld, feld), kopf));
    aus(QStringLiteral("%1 Kunden gefunden:").arg(befund->kunden.size()));
    for (const Kunde &k : befund->kunden) {
        // The name always leads, and every other part is dropped when empty. Trimming the postcode
        // and town avoids a stray space: postcode "12345" with no town gives "12345", and both
        // empty give " ", which trims to "" and is left out.
        QStringList teile{k.name};
        for (const QString &t : {k.strasse, (k.plz + QLatin1Char(' ') + k.ort).trimmed(), k.land,
                                 k.ustId.value_or(QString()), k.email.value_or(QString())}) {
            if (!t.isEmpty())
                teile.append(t);
        }
        aus(QStringLiteral("  • ") + teile.join(QStringLiteral(" · ")));
    }
    if (!befund->nichtZugeordnet.isEmpty())
        aus(QStringLiteral("Nicht zugeordnet und daher nicht übernommen: %1.")
                .arg(befund->nichtZugeordnet.join(QStringLiteral(", "))));
    for (const QString &p : befund->probleme)
        aus(QStringLiteral("Übersprungen: ") + p);
    return 0;
}

// The file is opened and read before the folder is locked, so an unreadable file ends with 1
// without ever taking the lock. Wrong usage, a failed lock or a Fehler thrown while opening or
// taking over end with 2.
int kundenUebernehmen(const QStringList &argumente) {
    if (argumente.size() != 2) {
        fehler(QStringLiteral("Aufruf: kontorello-cli kunden-uebernehmen DATENORDNER DATEI"));
        return 2;
    }
    QFile f(argumente.at(1));
    if (!f.open(QIODevice::ReadOnly)) {
        fehler(QStringLiteral("%1: Datei nicht lesbar (%2)").arg(argumente.at(1), f.errorString()));
        return 1;
    }
    QByteArray bytes = f.read(MAX_IMPORT_BYTES + 1);
    // Two parallel runs would each write their own copy of the store and lose the other's.
    plattform::Schreibsperre sperre;
    // Besides taking the lock, sperreDatenordner settles a restore that was cut off and removes
    // temporary leftovers before the store is opened.
    if (!sperreDatenordner(sperre, argumente.first()))
        return 2;
    try {
        Kundenstamm stamm =
            Kundenstamm::oeffnen(ablageorte::in(argumente.first(), ablageorte::stamm));
        // Rows go straight into the store as they are read; a file that turns out unusable
        // is dropped with the take-over before anything is saved, so it changes nothing.
        Kundenuebernahme uebernahme(stamm);
        // Each customer is moved into the take-over through the callback, so the parsed rows are
        // not also collected in befund->kunden here.
        const Importbefund befund =
            liesKunden(bytes, [&uebernahme](Kunde &&k) { uebernahme.hinzu(std::move(k)); });
        if (!befund.gueltig()) {
            fehler(befund.fehler.value_or(QStringLiteral("Die Datei war nicht lesbar.")));
            return 1;
        }
        bytes = QByteArray(); // not needed while the store is written
        const Uebernahme u = uebernahme.abschliessen();
        aus(u.meldung());
        for (const QString &s : u.uebersprungen)
            aus(QStringLiteral("  ") + s);
        // Only part of the skipped rows may be listed: 25 skipped with 10 in the list prints the
        // 10 and then "… und 15 weitere".
        if (u.anzahlUebersprungen > u.uebersprungen.size())
            aus(QStringLiteral("  … und %1 weitere")
                    .arg(u.anzahlUebersprungen - u.uebersprungen.size()));
    } catch (const Fehler &e) {
        fehler(e.meldung());
        return 2;
    }
    return 0;
}

// Registers both commands with main's command list as these objects are constructed.
const Befehl lesen("kunden-lesen", "kunden-lesen DATEI",
                   "Eine Kundenliste lesen und zeigen, was übernommen würde", kundenLesen);
const Befehl uebernehmen("kunden-uebernehmen", "kunden-uebernehmen DATENORDNER DATEI",
                         "Eine Kundenliste in den Kundenstamm des Datenordners übernehmen",
                         kundenUebernehmen);

} // namespace
} // namespace kontorello::cli

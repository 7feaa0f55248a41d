#pragma once

#include "domain/basis/fehler.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace kontorello::domain {

using Json = nlohmann::ordered_json;

// How a store file reaches the disk.
enum class Schreibart {
    // Written to a temporary file of its own beside it (see tempName), flushed and synced,
    // then renamed over the file: a crash leaves either the old or the new file.
    ErsetzenUeberTemp,
    // Written to a temporary file of its own, synced, then given the name, which must not
    // exist yet: a crash leaves the file complete or not at all. For files written once, like
    // filed XML.
    NeuUeberTemp,
    // Overwritten in place and synced.
    Direkt,
};

// The one helper every JSON store uses to read and write its file. Every failure is a
// SpeicherFehler with a German message; nothing is repaired or skipped.
namespace json_speicher {

// Creates the folder with missing parents; throws when that is impossible.
void legeOrdnerAn(const QString &ordner);

// Writes bytes in the given mode. A failure removes the temporary file and throws a
// SpeicherFehler naming the system's reason (see grundAus).
void schreibeDatei(const QString &pfad, const QByteArray &inhalt, Schreibart art);

// Every write through a temporary file creates its own, "<datei>.neu-XXXXXX.tmp" with six
// random letters or digits, so two writers of the same file never share one.
bool istTempName(const QString &dateiname);

// Removes the temporary files writers killed midway left below `ordner`: only names of the
// form above (and the fixed "<datei>.json.tmp" / ".xml.tmp" / ".pdf.tmp" of older versions),
// only plain files last changed at least `mindestalter` seconds ago, in the folder and its
// subfolders except hidden ones, never through a link. Run by the holder of the folder's lock
// before the stores open. Returns how many went.
int raeumeTempResteAuf(const QString &ordner, qint64 mindestalter = 600);

// Removes every temporary file of `pfad` at once, whatever its age; for a file only the lock
// holder writes.
void entferneTempDateien(const QString &pfad);

// The steps of a write at which tests make the system fail (see setzeStoerung).
enum class Schreibschritt { anlegen, schreiben, synchronisieren, umbenennen };
// Called at each step with the file being written (not its temporary name); a nonzero result
// is taken as the errno the system reported there. For tests of the failure handling only;
// an empty function removes it. Not meant to be changed while writes run.
using Stoerung = std::function<int(const QString &pfad, Schreibschritt schritt)>;
void setzeStoerung(Stoerung stoerung);

// The German reason for an errno value of a failed write, e.g. "Auf dem Datenträger ist kein
// Platz mehr." for a full disk; the system's own text for the rarer ones.
QString grundAus(int fehlernummer);

// Compact UTF-8 JSON in the key order of the value.
QByteArray alsText(const Json &wert);
void schreibeJson(const QString &pfad, const Json &wert, Schreibart art);

// The common store layout {"stand": counter, "<liste>": [entry.alsJson() …]}, written through
// the temporary file. Built as text entry by entry, the same bytes as alsText of the whole: one
// JSON tree of a million imported customers would hold gigabytes at once.
template <typename Liste>
void schreibeListe(const QString &pfad, int stand, const char *liste, const Liste &eintraege) {
    QByteArray text = "{\"stand\":" + QByteArray::number(stand) + ",\"" + liste + "\":[";
    bool erstes = true;
    for (const auto &e : eintraege) {
        if (!erstes)
            text += ',';
        erstes = false;
        text += alsText(e.alsJson());
    }
    text += "]}";
    schreibeDatei(pfad, text, Schreibart::ErsetzenUeberTemp);
}

// The parsed file, or none when it does not exist. Invalid JSON throws. A filter (nlohmann's
// parser callback) drops each value it returns false for, so large files need no whole tree.
std::optional<Json> leseJson(const QString &pfad, const Json::parser_callback_t &filter = nullptr);

// A store file whose content does not fit its layout; `was` names the field. leseMit adds the
// file, so readers of single records need not know where their JSON came from.
class Aufbaufehler : public SpeicherFehler {
public:
    using SpeicherFehler::SpeicherFehler;
};

// "Die Datei <pfad> hat einen unerwarteten Aufbau: <was>"
[[noreturn]] void dateiFehler(const QString &pfad, const QString &was);
// Throws an Aufbaufehler with `was` as it stands.
[[noreturn]] void aufbauFehler(const QString &was);
// Throws an Aufbaufehler "Feld „<schluessel>“ <was>".
[[noreturn]] void feldFehler(const QString &schluessel, const QString &was);

// Runs `lesen` on the parsed file and turns layout and type errors into a SpeicherFehler naming
// the file.
template <typename F>
auto leseMit(const QString &pfad, F &&lesen) -> decltype(lesen(std::declval<const Json *>())) {
    const auto json = leseJson(pfad);
    try {
        return lesen(json ? &*json : nullptr);
    } catch (const Aufbaufehler &e) {
        dateiFehler(pfad, e.meldung());
    } catch (const Json::exception &e) {
        dateiFehler(pfad, QString::fromUtf8(e.what()));
    }
}

// Identifiers of a prefix and a four-digit counter, e.g. "E-0001".
QString kennung(const QString &praefix, int zaehler);

// The highest counter among identifiers of the form prefix + four digits, at least `stand`.
int hoechsterStand(const QString &praefix, const QStringList &kennungen, int stand);

// Conversions between QString and JSON strings.
inline Json text(const QString &s) {
    return Json(s.toStdString());
}
inline QString text(const Json &j) {
    return QString::fromStdString(j.get<std::string>());
}

// Reading one field of a stored object. An absent key and null count as missing; a value of the
// wrong type is never converted (100.9 stays no integer, false no number, "12" no number) but
// throws an Aufbaufehler naming the field.

// The object itself; anything else throws with `was` ("ein Kunde").
const Json &objekt(const Json &wert, const QString &was);
// The value under the key, or nullptr when it is missing.
const Json *feld(const Json &objekt, const char *schluessel);
// An object under the key, or nullptr when missing.
const Json *optObjekt(const Json &objekt, const char *schluessel);
// A list under the key, or nullptr when missing.
const Json *optListe(const Json &objekt, const char *schluessel);

QString pflichtText(const Json &objekt, const char *schluessel);
std::optional<QString> optText(const Json &objekt, const char *schluessel);

// A JSON integer within [min, max]; `wert` is the value already found under `schluessel`.
qint64 ganzzahlAus(const Json &wert, const QString &schluessel, qint64 min, qint64 max);

template <typename T = qint64> T ganzzahl(const Json &objekt, const char *schluessel) {
    const Json *wert = feld(objekt, schluessel);
    if (!wert)
        feldFehler(QString::fromLatin1(schluessel), QStringLiteral("fehlt."));
    return static_cast<T>(ganzzahlAus(*wert, QString::fromLatin1(schluessel),
                                      std::numeric_limits<T>::min(),
                                      std::numeric_limits<T>::max()));
}

template <typename T = qint64>
std::optional<T> optGanzzahl(const Json &objekt, const char *schluessel) {
    const Json *wert = feld(objekt, schluessel);
    if (!wert)
        return std::nullopt;
    return static_cast<T>(ganzzahlAus(*wert, QString::fromLatin1(schluessel),
                                      std::numeric_limits<T>::min(),
                                      std::numeric_limits<T>::max()));
}

// A calendar date "yyyy-MM-dd"; a full ISO timestamp is accepted and its time ignored.
std::optional<QDate> datumAus(const QString &text);
QDate datum(const Json &objekt, const char *schluessel);
std::optional<QDate> optDatum(const Json &objekt, const char *schluessel);

std::optional<bool> optWahrheitswert(const Json &objekt, const char *schluessel);

} // namespace json_speicher
} // namespace kontorello::domain

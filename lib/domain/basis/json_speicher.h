#pragma once

#include "domain/basis/fehler.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

namespace kontorello::domain {

using Json = nlohmann::ordered_json;

// How a store file reaches the disk.
enum class Schreibart {
    // Written to "<datei>.tmp", flushed and synced, then renamed over the file:
    // a crash leaves either the old or the new file.
    ErsetzenUeberTemp,
    // Overwritten in place and flushed.
    Direkt,
};

// The one helper every JSON store uses to read and write its file. Every failure is a
// SpeicherFehler with a German message; nothing is repaired or skipped.
namespace json_speicher {

// Creates the folder with missing parents; throws when that is impossible.
void legeOrdnerAn(const QString& ordner);

// Writes bytes in the given mode.
void schreibeDatei(const QString& pfad, const QByteArray& inhalt, Schreibart art);

// Compact UTF-8 JSON in the key order of the value.
QByteArray alsText(const Json& wert);
void schreibeJson(const QString& pfad, const Json& wert, Schreibart art);

// The parsed file, or none when it does not exist. Invalid JSON throws.
std::optional<Json> leseJson(const QString& pfad);

// Runs `lesen` on the parsed file and turns type errors into a SpeicherFehler naming the file.
template <typename F>
auto leseMit(const QString& pfad, F&& lesen) -> decltype(lesen(std::declval<const Json*>())) {
    const auto json = leseJson(pfad);
    try {
        return lesen(json ? &*json : nullptr);
    } catch (const Json::exception& e) {
        throw SpeicherFehler(QStringLiteral("Die Datei %1 hat einen unerwarteten Aufbau: %2")
                                 .arg(pfad, QString::fromUtf8(e.what())));
    }
}

// Identifiers of a prefix and a four-digit counter, e.g. "E-0001".
QString kennung(const QString& praefix, int zaehler);

// The highest counter among identifiers of the form prefix + four digits, at least `stand`.
int hoechsterStand(const QString& praefix, const QStringList& kennungen, int stand);

// Conversions between QString and JSON strings.
inline Json text(const QString& s) { return Json(s.toStdString()); }
inline QString text(const Json& j) { return QString::fromStdString(j.get<std::string>()); }
// Optional text: absent key or null yields none; any other non-string type throws.
std::optional<QString> optText(const Json& objekt, const char* schluessel);

} // namespace json_speicher
} // namespace kontorello::domain

/*
 * Turns the user's invoice styling into a JSON object and back, and keeps it as text under one key
 * of the preferences. Saving runs alsJson, then alsText, then Einstellungen::schreiben. Loading
 * runs the other way through ausText and ausJson, where a missing key, unknown name or unreadable
 * text gives the defaults instead of an error. The stored names of typeface and layout come from
 * two arrays indexed by enumerator value. kopie builds a changed copy and tidies a BIC on the way.
 */
#include "domain/rechnung/belegdesign.h"

#include "domain/basis/fehler.h"

#include <array>

namespace kontorello::domain {

namespace {

// The one preferences key under which the whole design is kept as JSON text.
const QString SCHLUESSEL = QStringLiteral("belegdesign");
// Footer limits used by fusszeilen: at most ZEILEN kept lines, each cut to ZEICHEN characters.
constexpr int ZEILEN = 3;
constexpr int ZEICHEN = 90;

// Indexed by the enumerator's value, so the order must match Belegschrift and Beleglayout;
// reordering either side would store and read different names.
constexpr std::array<const char *, 3> SCHRIFTEN = {"serifenlos", "serife", "schreibmaschine"};
constexpr std::array<const char *, 3> LAYOUTS = {"konservativ", "signal", "technisch"};

// Marked noreturn so optionalerText can end inside its catch without a return value.
[[noreturn]] void falscherTyp(const char *schluessel) {
    throw UngueltigesArgument(QStringLiteral("Das Belegdesign hat einen ungültigen Wert bei „%1“.")
                                  .arg(QLatin1String(schluessel)));
}

// The text under the key; none when absent or null.
std::optional<QString> optionalerText(const Json &objekt, const char *schluessel) {
    // Turns the store's type error into UngueltigesArgument naming the key, the one error ausJson
    // reports.
    try {
        return json_speicher::optText(objekt, schluessel);
    } catch (const json_speicher::Aufbaufehler &) {
        falscherTyp(schluessel);
    }
}

} // namespace

QString name(Belegschrift schrift) {
    // at() throws std::out_of_range for a value outside the three enumerators instead of reading
    // past the array.
    return QString::fromLatin1(SCHRIFTEN.at(std::size_t(schrift)));
}

QString name(Beleglayout layout) {
    return QString::fromLatin1(LAYOUTS.at(std::size_t(layout)));
}

Belegdesign Belegdesign::kopie(const Aenderung &a) const {
    Belegdesign d = *this;
    if (a.farbe)
        d.farbe = *a.farbe;
    if (a.schrift)
        d.schrift = *a.schrift;
    if (a.layout)
        d.layout = *a.layout;
    if (a.fusstext)
        d.fusstext = *a.fusstext;
    if (a.girocode)
        d.girocode = *a.girocode;
    if (a.bic)
        d.bic = a.bic->trimmed().remove(u' ').toUpper();
    return d;
}

QStringList Belegdesign::fusszeilen() const {
    QStringList zeilen;
    // Blank pieces are skipped before counting, so "\n  Bank  \n\nTel" yields the two lines "Bank"
    // and "Tel"; the loop stops at the third kept line.
    for (const QString &stueck : fusstext.split(u'\n')) {
        const QString zeile = stueck.trimmed();
        if (zeile.isEmpty())
            continue;
        zeilen << zeile.left(ZEICHEN);
        if (zeilen.size() == ZEILEN)
            break;
    }
    return zeilen;
}

Json Belegdesign::alsJson() const {
    Json j = Json::object();
    j["farbe"] = farbe;
    j["schrift"] = name(schrift).toStdString();
    j["layout"] = name(layout).toStdString();
    j["fusstext"] = fusstext.toStdString();
    // Off and empty values are left out; ausJson reads their absence as false and empty, so a
    // round trip gives the same design.
    if (girocode)
        j["girocode"] = true;
    if (!bic.isEmpty())
        j["bic"] = bic.toStdString();
    return j;
}

QString Belegdesign::alsText() const {
    return QString::fromUtf8(json_speicher::alsText(alsJson()));
}

Belegdesign Belegdesign::ausJson(const Json &objekt) {
    if (!objekt.is_object())
        throw UngueltigesArgument(QStringLiteral("Das Belegdesign ist kein JSON-Objekt."));
    Belegdesign d;
    try {
        // A colour is 32 bits of ARGB; anything else is not a colour.
        if (const auto farbe = json_speicher::optGanzzahl<quint32>(objekt, "farbe"))
            d.farbe = *farbe;
    } catch (const json_speicher::Aufbaufehler &) {
        falscherTyp("farbe");
    }
    // An unknown name matches no entry and leaves the default typeface.
    if (const auto s = optionalerText(objekt, "schrift")) {
        for (std::size_t i = 0; i < SCHRIFTEN.size(); ++i)
            if (*s == QLatin1String(SCHRIFTEN[i]))
                d.schrift = Belegschrift(i);
    }
    if (const auto l = optionalerText(objekt, "layout")) {
        // "progressiv" is the earlier name of the signal layout.
        if (*l == QLatin1String("progressiv"))
            d.layout = Beleglayout::signal;
        // Runs after the alias check; "progressiv" matches no current name, so it keeps signal.
        for (std::size_t i = 0; i < LAYOUTS.size(); ++i)
            if (*l == QLatin1String(LAYOUTS[i]))
                d.layout = Beleglayout(i);
    }
    if (const auto f = optionalerText(objekt, "fusstext"))
        d.fusstext = *f;
    if (const auto b = optionalerText(objekt, "bic"))
        d.bic = *b;
    try {
        // Absent or null reads as off; a non-boolean value throws.
        d.girocode = json_speicher::optWahrheitswert(objekt, "girocode").value_or(false);
    } catch (const json_speicher::Aufbaufehler &) {
        falscherTyp("girocode");
    }
    return d;
}

Belegdesign Belegdesign::ausText(const QString &text) {
    // Blank stored text gives the standard design without parsing.
    if (text.trimmed().isEmpty())
        return {};
    try {
        const QByteArray utf8 = text.toUtf8();
        return ausJson(Json::parse(utf8.constBegin(), utf8.constEnd()));
    } catch (const Json::exception &) {
        return {};
    } catch (const Fehler &) {
        return {};
    }
}

Belegdesign ladeBelegdesign(const Einstellungen &einstellungen) {
    try {
        return Belegdesign::ausText(einstellungen.text(SCHLUESSEL));
    } catch (const Fehler &) {
        return {};
    }
}

void speichereBelegdesign(Einstellungen &einstellungen, const Belegdesign &design) {
    // Only the text is written; an error from the store reaches the caller.
    einstellungen.schreiben(SCHLUESSEL, design.alsText());
}

} // namespace kontorello::domain

#pragma once

#include "domain/basis/einstellungen.h"
#include "domain/basis/json_speicher.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kontorello::domain {

// Typeface of the printed invoice, in the order offered to the user.
enum class Belegschrift { serifenlos, serife, schreibmaschine };
// Page layout of the printed invoice, in the order offered to the user.
enum class Beleglayout { konservativ, signal, technisch };

// Stored names of the enumerators ("serife", "technisch").
QString name(Belegschrift schrift);
QString name(Beleglayout layout);

// The user's styling of the printed invoice: accent colour, typeface, layout and footer text.
struct Belegdesign {
    quint32 farbe = 0xFF16A34A; // ARGB
    Belegschrift schrift = Belegschrift::serifenlos;
    Beleglayout layout = Beleglayout::konservativ;
    QString fusstext;      // free footer text, lines separated by "\n"
    bool girocode = false; // print the EPC payment QR code beside the payment line
    QString bic{}; // for the payment code of an account outside the EEA, where it is required

    // Fields to replace in a copy; absent fields are kept.
    struct Aenderung {
        std::optional<quint32> farbe = std::nullopt;
        std::optional<Belegschrift> schrift = std::nullopt;
        std::optional<Beleglayout> layout = std::nullopt;
        std::optional<QString> fusstext = std::nullopt;
        std::optional<bool> girocode = std::nullopt;
        std::optional<QString> bic = std::nullopt;
    };
    Belegdesign kopie(const Aenderung &aenderung) const;

    // At most three trimmed, non-blank lines of the footer text, each cut to 90 characters.
    QStringList fusszeilen() const;

    // The stored object: "farbe", "schrift", "layout", "fusstext", "girocode" only when on and
    // "bic" only when set, so a design without them keeps its stored text.
    Json alsJson() const;
    QString alsText() const;
    // Missing or null keys and unknown names give the defaults ("progressiv" reads as signal);
    // a value of the wrong type throws UngueltigesArgument.
    static Belegdesign ausJson(const Json &objekt);
    // The stored text; anything unreadable gives the standard design.
    static Belegdesign ausText(const QString &text);

    friend bool operator==(const Belegdesign &, const Belegdesign &) = default;
};

// The design kept in the preferences; the standard design when none is kept or the store
// cannot be read.
Belegdesign ladeBelegdesign(const Einstellungen &einstellungen);
// Throws SpeicherFehler when the store cannot be written.
void speichereBelegdesign(Einstellungen &einstellungen, const Belegdesign &design);

} // namespace kontorello::domain

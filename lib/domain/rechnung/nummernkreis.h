#pragma once

#include "domain/basis/json_speicher.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <optional>

namespace kontorello::domain {

// The placeholders an invoice number pattern may contain.
enum class Platzhalter { jahr, nr, kunde };

// The pattern of invoice numbers (BT-1): placeholders for year, running number and customer code.
struct Nummernformat {
    QString muster = QStringLiteral("RE-%jahr%-%nr%");
    int stellen = 4; // minimum digits of the running number, zero padded
    QString ersatzKuerzel = QStringLiteral("AR");

    // The number for a year and running number; %kunde% gets kuerzelOder(kuerzel).
    QString bilde(int jahr, qint64 nr, const std::optional<QString> &kuerzel = std::nullopt) const;
    // The customer code as it appears in a number: ASCII letters and digits, at most 6.
    QString kuerzelOder(const std::optional<QString> &kuerzel) const;

    // The first broken rule as a German message, none for a usable format.
    std::optional<QString> fehler() const;
    bool istGueltig() const { return !fehler().has_value(); }

    // Matches exactly the numbers bilde() produces; a running number that outgrew `stellen`
    // digits is deliberately not matched.
    QRegularExpression erkennung() const;
    // The capture group of erkennung() holding the first occurrence of the placeholder, 0 if
    // absent.
    int gruppe(Platzhalter platzhalter) const;

    Json alsJson() const;
    // Missing or null keys take their defaults; a non-object or a value of the wrong type
    // throws json_speicher::Aufbaufehler naming the field.
    static Nummernformat ausJson(const Json &json);

    friend bool operator==(const Nummernformat &, const Nummernformat &) = default;
};

size_t qHash(const Nummernformat &format, size_t seed = 0);

// A number format with the last running number used per calendar year; numbers are drawn only
// through naechste(), so they stay unique and gap-free per year.
class Nummernkreis {
public:
    Nummernkreis() = default;
    explicit Nummernkreis(Nummernformat format) : nummernformat_(std::move(format)) {}

    const Nummernformat &nummernformat() const { return nummernformat_; }

    // Consumes the next running number of the year and returns the formatted number.
    QString naechste(int jahr, const std::optional<QString> &kuerzel = std::nullopt);
    // The number naechste() would give next (without a customer code); changes nothing.
    QString vorschau(int jahr) const;
    // Raises the year's state to nr; a state never goes down.
    void setzeStand(int jahr, qint64 nr);
    // Year → last running number used; a year without entry counts as 0.
    QMap<int, qint64> stand() const { return stand_; }

private:
    Nummernformat nummernformat_;
    QMap<int, qint64> stand_;
};

} // namespace kontorello::domain

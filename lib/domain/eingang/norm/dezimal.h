#pragma once

#include <QString>
#include <optional>

namespace kontorello::domain::norm {

// 128-bit integer: amounts times 10^9 and their products fit without overflow.
__extension__ typedef __int128 Gross;

// An xs:decimal as the rules compare it: exact to nine decimal places, so sums and the
// half-up rounding to cents come out as the official rules compute them.
struct Dezimal {
    static constexpr Gross SKALA = 1'000'000'000;
    Gross roh = 0; // value × SKALA

    static Dezimal ganz(long long n) { return Dezimal{static_cast<Gross>(n) * SKALA}; }
    // None for text that is no decimal number (sign, digits, one point; blanks around).
    static std::optional<Dezimal> lies(const QString &text);

    Dezimal operator+(Dezimal b) const { return {roh + b.roh}; }
    Dezimal operator-(Dezimal b) const { return {roh - b.roh}; }
    Dezimal operator-() const { return {-roh}; }
    auto operator<=>(const Dezimal &) const = default;
    bool operator==(const Dezimal &) const = default;

    Dezimal betragAbs() const { return {roh < 0 ? -roh : roh}; }
    // Product, cut to nine decimals.
    Dezimal mal(Dezimal b) const;
    Dezimal durch100() const { return {roh / 100}; }
    // Rounded half towards positive infinity to two decimals / to a whole number.
    Dezimal cent() const;
    Dezimal ganzzahl() const;
    bool null() const { return roh == 0; }
};

// German amount with thousands points and at least two decimals: "1.250,00", "-0,5" → "-0,50".
QString deutsch(Dezimal d);
// The text as German amount when it reads as a number, else the text itself in quotes.
QString deutsch(const std::optional<QString> &text);

} // namespace kontorello::domain::norm

/*
 * Parses and formats the fixed-point decimal type, whose raw value is the amount times 10^9 held
 * in a 128-bit integer. lies turns text into that raw value, mal multiplies and scales back, cent
 * and ganzzahl round using a floor division, and deutsch prints a value in German notation.
 */
#include "domain/eingang/norm/dezimal.h"

namespace kontorello::domain::norm {

namespace {

// Floor division: C++ truncates toward zero, so a quotient with a remainder and mixed signs is
// stepped down by one. For -7 and 2, -3 becomes -4.
Gross abrunden(Gross a, Gross b) {
    Gross q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

std::optional<Dezimal> Dezimal::lies(const QString &text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negativ = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        negativ = t[i] == QLatin1Char('-');
        ++i;
    }
    Gross ganz = 0;
    Gross bruch = 0;
    Gross stelle = SKALA;
    bool ziffern = false;
    bool punkt = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        // Only the first point is taken as the decimal point; a second one fails the digit test
        // and rejects the text.
        if (c == QLatin1Char('.') && !punkt) {
            punkt = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        ziffern = true;
        const int z = c.unicode() - '0';
        if (!punkt) {
            // Checked before multiplying, so the integer part stays near 10^19 and its scaled
            // value cannot overflow 128 bits.
            if (ganz > Gross(1'000'000'000'000'000'000))
                return std::nullopt;
            ganz = ganz * 10 + z;
        } else if (stelle > 1) {
            stelle /= 10;
            bruch += z * stelle;
        }
    }
    // A bare sign, a lone point or an empty text has no digits and gives none.
    if (!ziffern)
        return std::nullopt;
    const Gross wert = ganz * SKALA + bruch;
    return Dezimal{negativ ? -wert : wert};
}

Dezimal Dezimal::mal(Dezimal b) const {
    // Exact while both factors stay below 2^62 (over a billion in value); beyond that, hostile
    // or absurd amounts are multiplied approximately instead of overflowing.
    constexpr Gross grenze = Gross(1) << 62;
    const auto betrag = [](Gross x) { return x < 0 ? -x : x; };
    // Below 2^62 each, the product stays under 2^124 and fits the signed 128-bit type.
    if (betrag(roh) < grenze && betrag(b.roh) < grenze)
        return {roh * b.roh / SKALA};
    const long double p = static_cast<long double>(roh) * static_cast<long double>(b.roh) /
                          static_cast<long double>(SKALA);
    constexpr long double obergrenze = 1e36L;
    // The approximate result is clamped to ±10^36 before it is converted back to the integer type.
    return {static_cast<Gross>(p > obergrenze ? obergrenze : (p < -obergrenze ? -obergrenze : p))};
}

Dezimal Dezimal::cent() const {
    constexpr Gross c = SKALA / 100;
    // Adds half a cent and floors to a multiple of 10^7. 1.005 gives 1.01, while -1.005 gives
    // -1.00 because halves go up.
    return {abrunden(roh + c / 2, c) * c};
}

Dezimal Dezimal::ganzzahl() const {
    return {abrunden(roh + SKALA / 2, SKALA) * SKALA};
}

QString deutsch(Dezimal d) {
    const bool negativ = d.roh < 0;
    const Gross a = negativ ? -d.roh : d.roh;
    Gross ganz = a / Dezimal::SKALA;
    Gross bruch = a % Dezimal::SKALA;
    QString g;
    int n = 0;
    do {
        if (n > 0 && n % 3 == 0)
            g.prepend(QLatin1Char('.'));
        g.prepend(QChar(u'0' + static_cast<int>(ganz % 10)));
        ganz /= 10;
        ++n;
    } while (ganz > 0);
    // The fraction is padded to nine digits and then trailing zeros are cut down to no fewer than
    // two: 0.5 prints as "50", 0.125 as "125".
    QString b = QString::number(static_cast<qint64>(bruch)).rightJustified(9, QLatin1Char('0'));
    while (b.size() > 2 && b.endsWith(QLatin1Char('0')))
        b.chop(1);
    return (negativ ? QStringLiteral("-") : QString()) + g + QLatin1Char(',') + b;
}

QString deutsch(const std::optional<QString> &text) {
    if (!text)
        return QStringLiteral("fehlt");
    if (const auto d = Dezimal::lies(*text))
        return deutsch(*d);
    return QStringLiteral("„%1“").arg(text->trimmed());
}

} // namespace kontorello::domain::norm

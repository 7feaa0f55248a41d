/*
 * Checks whether an invoice may be issued and strips control characters from its texts.
 * ausstellungsmangel walks the lines first, then checks payment term, Skonto and currency, and
 * returns the message for the first rule broken. pruefeAusstellbar turns that message into an
 * exception. Rates are held in hundredths of a percent, so 10000 is 100 %, and the currency check
 * looks the code up in a sorted table.
 */
#include "domain/rechnung/ausstellbar.h"

#include "domain/basis/format.h"
#include "domain/basis/zeichen.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kontorello::domain {

namespace {

// Active ISO 4217 codes, sorted; the test code XTS and "no currency" XXX are left out.
constexpr std::array<std::string_view, 180> ISO_4217{
    "AED", "AFN", "ALL", "AMD", "ANG", "AOA", "ARS", "AUD", "AWG", "AZN", "BAM", "BBD", "BDT",
    "BGN", "BHD", "BIF", "BMD", "BND", "BOB", "BOV", "BRL", "BSD", "BTN", "BWP", "BYN", "BZD",
    "CAD", "CDF", "CHE", "CHF", "CHW", "CLF", "CLP", "CNY", "COP", "COU", "CRC", "CUC", "CUP",
    "CVE", "CZK", "DJF", "DKK", "DOP", "DZD", "EGP", "ERN", "ETB", "EUR", "FJD", "FKP", "GBP",
    "GEL", "GHS", "GIP", "GMD", "GNF", "GTQ", "GYD", "HKD", "HNL", "HTG", "HUF", "IDR", "ILS",
    "INR", "IQD", "IRR", "ISK", "JMD", "JOD", "JPY", "KES", "KGS", "KHR", "KMF", "KPW", "KRW",
    "KWD", "KYD", "KZT", "LAK", "LBP", "LKR", "LRD", "LSL", "LYD", "MAD", "MDL", "MGA", "MKD",
    "MMK", "MNT", "MOP", "MRU", "MUR", "MVR", "MWK", "MXN", "MXV", "MYR", "MZN", "NAD", "NGN",
    "NIO", "NOK", "NPR", "NZD", "OMR", "PAB", "PEN", "PGK", "PHP", "PKR", "PLN", "PYG", "QAR",
    "RON", "RSD", "RUB", "RWF", "SAR", "SBD", "SCR", "SDG", "SEK", "SGD", "SHP", "SLE", "SLL",
    "SOS", "SRD", "SSP", "STN", "SVC", "SYP", "SZL", "THB", "TJS", "TMT", "TND", "TOP", "TRY",
    "TTD", "TWD", "TZS", "UAH", "UGX", "USD", "USN", "UYI", "UYU", "UYW", "UZS", "VED", "VES",
    "VND", "VUV", "WST", "XAF", "XAG", "XAU", "XBA", "XBB", "XBC", "XBD", "XCD", "XCG", "XDR",
    "XOF", "XPD", "XPF", "XPT", "XSU", "XUA", "YER", "ZAR", "ZMW", "ZWG", "ZWL"};

bool isoWaehrung(const QString &code) {
    // The length is counted in UTF-16 units before conversion; any length other than three is
    // refused without a lookup, so an empty currency fails here.
    if (code.size() != 3)
        return false;
    // toLatin1 turns characters outside Latin-1 into '?', so such a code never matches an entry.
    const QByteArray c = code.toLatin1();
    // The comparison is case-sensitive and relies on ISO_4217 staying sorted: "eur" is refused,
    // and an entry inserted out of order can make lookups miss.
    return std::binary_search(ISO_4217.begin(), ISO_4217.end(),
                              std::string_view(c.constData(), size_t(c.size())));
}

// Hundredths of a percent as people read them: 1900 → "19,00 %".
QString prozent(qint64 bp) {
    return eur(bp) + QStringLiteral(" %");
}

} // namespace

std::optional<QString> ausstellungsmangel(const Rechnung &r) {
    if (r.positionen().isEmpty())
        return QStringLiteral("Positionen: Die Rechnung braucht mindestens eine Position.");
    // Matching is case-sensitive, so a lowercase "s" is refused as an unknown category.
    static const QStringList KATEGORIEN{"S", "Z", "E", "AE", "K", "G", "O", "L", "M"};
    for (qsizetype i = 0; i < r.positionen().size(); ++i) {
        const Position &p = r.positionen().at(i);
        // Lines are numbered from 1 in messages, so the first line reads as "Position 1".
        const QString feld = QStringLiteral("Position %1 („%2“)").arg(i + 1).arg(p.bez);
        // The range check comes first, so the category rules below only see rates between 0 and
        // 10000.
        if (p.satz < 0 || p.satz > 10000)
            return QStringLiteral("%1, USt-Satz: %2 liegt nicht zwischen 0 und 100 %.")
                .arg(feld, prozent(p.satz));
        if (!KATEGORIEN.contains(p.kat))
            return QStringLiteral("%1, USt-Kategorie: „%2“ gibt es nicht (erlaubt sind %3).")
                .arg(feld, p.kat, KATEGORIEN.join(QStringLiteral(", ")));
        if (p.kat == QLatin1String("S") && p.satz == 0)
            return QStringLiteral("%1, USt-Satz: Die Kategorie S (Regelsatz) braucht einen "
                                  "Satz über 0 %; steuerfreie Umsätze haben eine eigene "
                                  "Kategorie.")
                .arg(feld);
        // L and M are the only categories besides S that take a rate other than zero; any rate
        // from 0 to 10000 passes for them, 0 included.
        const bool ohneSteuer = p.kat != QLatin1String("S") && p.kat != QLatin1String("L") &&
                                p.kat != QLatin1String("M");
        if (ohneSteuer && p.satz != 0)
            return QStringLiteral("%1, USt-Satz: Die Kategorie %2 verlangt 0 %, angegeben "
                                  "sind %3.")
                .arg(feld, p.kat, prozent(p.satz));
    }
    // Only the first broken rule is reported, so an invoice with both a bad line and a bad term
    // shows just the line.
    if (r.zahlungszielTage < 0 || r.zahlungszielTage > HOECHSTES_ZAHLUNGSZIEL_TAGE)
        return QStringLiteral("Zahlungsziel: %1 Tage liegen nicht zwischen 0 und %2 Tagen.")
            .arg(r.zahlungszielTage)
            .arg(HOECHSTES_ZAHLUNGSZIEL_TAGE);
    // The Skonto rate and period are each checked only when set; an absent Skonto passes.
    if (r.skontoProzentBp && (*r.skontoProzentBp < 0 || *r.skontoProzentBp > 10000))
        return QStringLiteral("Skonto: %1 liegt nicht zwischen 0 und 100 %.")
            .arg(prozent(*r.skontoProzentBp));
    if (r.skontoTage && (*r.skontoTage < 0 || *r.skontoTage > HOECHSTES_ZAHLUNGSZIEL_TAGE))
        return QStringLiteral("Skontofrist: %1 Tage liegen nicht zwischen 0 und %2 Tagen.")
            .arg(*r.skontoTage)
            .arg(HOECHSTES_ZAHLUNGSZIEL_TAGE);
    if (!isoWaehrung(r.waehrung))
        return QStringLiteral("Währung: „%1“ ist kein Währungscode nach ISO 4217 (etwa EUR).")
            .arg(r.waehrung);
    return std::nullopt;
}

void pruefeAusstellbar(const Rechnung &rechnung) {
    if (const auto mangel = ausstellungsmangel(rechnung))
        throw UngueltigesArgument(*mangel);
}

void entferneSteuerzeichen(Rechnung &r) {
    // Both helpers assign in place; the optional one leaves an absent value absent rather than
    // setting an empty string.
    const auto text = [](QString &t) { t = ohneSteuerzeichen(t); };
    const auto optional = [](std::optional<QString> &t) {
        if (t)
            *t = ohneSteuerzeichen(*t);
    };
    for (Partei *p : {&r.verkaeufer, &r.kaeufer}) {
        text(p->name);
        text(p->strasse);
        text(p->plz);
        text(p->ort);
        text(p->land);
        optional(p->ustId);
        optional(p->steuernummer);
        optional(p->email);
        optional(p->telefon);
        optional(p->kennung);
        optional(p->kuerzel);
    }
    optional(r.leitwegId);
    optional(r.kaeuferReferenz);
    text(r.waehrung);
    optional(r.iban);
    text(r.sprache);
    optional(r.nummer);
    optional(r.referenzAuf);
    for (Anzahlung &a : r.anzahlungen)
        text(a.nummer);
    // Lines are edited on a copy and written back through setzePositionen; the comparison below
    // decides whether that write happens at all.
    QList<Position> positionen = r.positionen();
    for (Position &p : positionen) {
        text(p.bez);
        text(p.einheit);
        text(p.kat);
    }
    // A frozen invoice refuses new lines; it only gets them when something changed.
    if (positionen != r.positionen())
        r.setzePositionen(std::move(positionen));
}

} // namespace kontorello::domain

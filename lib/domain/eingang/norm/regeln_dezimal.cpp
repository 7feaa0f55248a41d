/*
 * Appends the decimal-place rules to the shared rule list. Each entry pairs an identifier, family,
 * severity, syntax scope and description with a lambda over a Pruefling. The lambda returns an
 * empty Ergebnis when the rule holds and a German finding text when it fails. Most checks go
 * through zuViele, either directly or via summe for the single totals and zuschlag for allowances
 * and charges. VAT totals by currency go through steuer, which has its own cent test. Each check
 * reports only the first offending amount it meets.
 */
#include "domain/eingang/norm/pruefling.h"
#include "domain/eingang/norm/zuschlaege.h"

// The decimal rules: amounts carry at most two decimal places.

namespace kontorello::domain::norm {

namespace {

// Passes at two or fewer decimal places as counted by nachkommastellen. For an amount written
// 12.345 the count is 3, so the finding names the field through was and quotes the amount as rein
// renders it.
Ergebnis zuViele(const Term &t, const QString &was) {
    if (nachkommastellen(t) <= 2)
        return std::nullopt;
    return QStringLiteral("%1 hat mehr als zwei Nachkommastellen (%2). Der Absender muss den "
                          "Betrag auf Cent runden.")
        .arg(was, rein(t));
}

// Checks one field of the document totals, chosen by the member pointer feld (e.g.
// &Summen::netto). If the invoice has no totals block at all, the rule passes, so a missing block
// is never a decimal finding here.
Ergebnis summe(const Pruefling &p, Term Summen::*feld, const char *was) {
    if (!p.m.summen)
        return std::nullopt;
    return zuViele(p.m.summen.value().*feld, QString::fromUtf8(was));
}

// Walks the allowances (zu false) or charges (zu true) of one level as zuschlaegeVon lists them.
// It checks the base amount when basis is true and the amount itself otherwise. The first offender
// stops the loop, and its location label wo is appended to the prefix, e.g. "Der Grundbetrag von "
// followed by wo.
Ergebnis zuschlag(const Pruefling &p, Ebene e, bool zu, bool basis) {
    for (const auto &[z, wo] : zuschlaegeVon(p.m, e, zu))
        if (auto f = zuViele(basis ? z->basis : z->betrag,
                             (basis ? QStringLiteral("Der Grundbetrag von ")
                                    : QStringLiteral("Der Betrag von ")) +
                                 wo))
            return f;
    return std::nullopt;
}

// The VAT total in the currency named by the term (document or VAT currency).
Ergebnis steuer(const Pruefling &p, const Term &waehrung) {
    // Without a currency there is nothing to match, so the rule passes. This is how BR-DEC-15
    // stays silent when no separate VAT currency is given.
    if (!waehrung)
        return std::nullopt;
    for (const Steuersumme &s : p.m.steuersummen) {
        // Only VAT totals whose currency equals the requested one are judged, and the currencies
        // are compared as raw values rather than through rein.
        if (!s.waehrung || *s.waehrung != *waehrung)
            continue;
        // CII is judged by value: the parsed amount must equal its own cent rounding, and an
        // amount dez cannot parse falls through to the finding. The other syntax counts the
        // written decimal places instead.
        if (p.m.syntax == Syntax::cii) {
            const auto d = dez(s.betrag);
            if (d && *d == d->cent())
                continue;
        } else if (nachkommastellen(s.betrag) <= 2) {
            continue;
        }
        return QStringLiteral("Die Umsatzsteuer gesamt in %1 hat mehr als zwei Nachkommastellen "
                              "(%2). Der Absender muss sie auf Cent runden.")
            .arg(rein(waehrung), rein(s.betrag));
    }
    return std::nullopt;
}

} // namespace

// Appends rather than replaces, so rules already in r keep their place and these follow in the
// listed order. Every rule added here is an error that applies to both syntaxes.
void dezimalregeln(std::vector<Normregel> &r) {
    using F = Normfamilie;
    constexpr Sev E = Sev::fehler;
    constexpr Normsyntax B = Normsyntax::beide;
    r.insert(
        r.end(),
        {
            {"BR-DEC-01", F::dezimal, E, B,
             "Der Betrag eines Nachlasses auf Rechnungsebene hat höchstens zwei Nachkommastellen.",
             [](const Pruefling &p) { return zuschlag(p, Ebene::dokument, false, false); }},
            {"BR-DEC-02", F::dezimal, E, B,
             "Der Grundbetrag eines Nachlasses auf Rechnungsebene hat höchstens zwei "
             "Nachkommastellen.",
             [](const Pruefling &p) { return zuschlag(p, Ebene::dokument, false, true); }},
            {"BR-DEC-05", F::dezimal, E, B,
             "Der Betrag eines Zuschlags auf Rechnungsebene hat höchstens zwei Nachkommastellen.",
             [](const Pruefling &p) { return zuschlag(p, Ebene::dokument, true, false); }},
            {"BR-DEC-06", F::dezimal, E, B,
             "Der Grundbetrag eines Zuschlags auf Rechnungsebene hat höchstens zwei "
             "Nachkommastellen.",
             [](const Pruefling &p) { return zuschlag(p, Ebene::dokument, true, true); }},
            {"BR-DEC-09", F::dezimal, E, B,
             "Die Summe der Positionen (BT-106) hat höchstens zwei Nachkommastellen.",
             [](const Pruefling &p) {
                 // Each totals rule hands summe a member pointer into Summen and the label that
                 // opens its message.
                 return summe(p, &Summen::positionen, "Die Summe der Positionen (BT-106)");
             }},
            {"BR-DEC-10", F::dezimal, E, B,
             "Die Summe der Nachlässe (BT-107) hat höchstens zwei Nachkommastellen.",
             [](const Pruefling &p) {
                 return summe(p, &Summen::abzuege, "Die Summe der Nachlässe (BT-107)");
             }},
            {"BR-DEC-11", F::dezimal, E, B,
             "Die Summe der Zuschläge (BT-108) hat höchstens zwei Nachkommastellen.",
             [](const Pruefling &p) {
                 return summe(p, &Summen::zuschlaege, "Die Summe der Zuschläge (BT-108)");
             }},
            {"BR-DEC-12", F::dezimal, E, B,
             "Die Rechnungssumme netto (BT-109) hat höchstens zwei Nachkommastellen.",
             [](const Pruefling &p) {
                 return summe(p, &Summen::netto, "Die Rechnungssumme netto (BT-109)");
             }},
            {"BR-DEC-13", F::dezimal, E, B,
             "Die Umsatzsteuer gesamt (BT-110) hat höchstens zwei Nachkommastellen.",
             [](const Pruefling &p) { return steuer(p, p.m.waehrung); }},
            {"BR-DEC-14", F::dezimal, E, B,
             "Die Rechnungssumme brutto (BT-112) hat höchstens zwei Nachkommastellen.",
             [](const Pruefling &p) {
                 return summe(p, &Summen::brutto, "Die Rechnungssumme brutto (BT-112)");
             }},
            {"BR-DEC-15", F::dezimal, E, B,
             "Die Umsatzsteuer in Steuerwährung (BT-111) hat höchstens zwei Nachkommastellen.",
             [](const Pruefling &p) { return steuer(p, p.m.ustWaehrung); }},
            {"BR-DEC-16", F::dezimal, E, B,
             "Die Vorauszahlung (BT-113) hat höchstens zwei Nachkommastellen.",
             [](const Pruefling &p) {
                 return summe(p, &Summen::vorausbezahlt, "Die Vorauszahlung (BT-113)");
             }},
            {"BR-DEC-17", F::dezimal, E, B,
             "Der Rundungsbetrag (BT-114) hat höchstens zwei Nachkommastellen.",
             [](const Pruefling &p) {
                 return summe(p, &Summen::rundung, "Der Rundungsbetrag (BT-114)");
             }},
            {"BR-DEC-18", F::dezimal, E, B,
             "Der Zahlbetrag (BT-115) hat höchstens zwei Nachkommastellen.",
             [](const Pruefling &p) {
                 return summe(p, &Summen::zahlbetrag, "Der Zahlbetrag (BT-115)");
             }},
            {"BR-DEC-19", F::dezimal, E, B,
             "Die Bemessungsgrundlage je Kategorie (BT-116) hat höchstens zwei Nachkommastellen.",
             [](const Pruefling &p) -> Ergebnis {
                 // Visits the VAT breakdown groups in order and returns the first whose base has
                 // too many places, labelled through gruppenName. BR-DEC-20 repeats this walk for
                 // the tax amount.
                 for (const Steuergruppe &g : p.m.gruppen)
                     if (auto f = zuViele(g.basis, QStringLiteral("Die Bemessungsgrundlage der ") +
                                                       gruppenName(g)))
                         return f;
                 return std::nullopt;
             }},
            {"BR-DEC-20", F::dezimal, E, B,
             "Der Steuerbetrag je Kategorie (BT-117) hat höchstens zwei Nachkommastellen.",
             [](const Pruefling &p) -> Ergebnis {
                 for (const Steuergruppe &g : p.m.gruppen)
                     if (auto f = zuViele(g.betrag,
                                          QStringLiteral("Der Steuerbetrag der ") + gruppenName(g)))
                         return f;
                 return std::nullopt;
             }},
            {"BR-DEC-23", F::dezimal, E, B,
             "Der Nettobetrag einer Position (BT-131) hat höchstens zwei Nachkommastellen.",
             [](const Pruefling &p) -> Ergebnis {
                 // Lines are visited by index because positionName needs the index i to build the
                 // line label.
                 for (qsizetype i = 0; i < p.m.positionen.size(); ++i)
                     if (auto f =
                             zuViele(p.m.positionen[i].netto,
                                     QStringLiteral("Der Nettobetrag von ") + positionName(p.m, i)))
                         return f;
                 return std::nullopt;
             }},
            {"BR-DEC-24", F::dezimal, E, B,
             "Der Betrag eines Nachlasses auf Positionsebene hat höchstens zwei Nachkommastellen.",
             [](const Pruefling &p) { return zuschlag(p, Ebene::position, false, false); }},
            {"BR-DEC-25", F::dezimal, E, B,
             "Der Grundbetrag eines Nachlasses auf Positionsebene hat höchstens zwei "
             "Nachkommastellen.",
             [](const Pruefling &p) { return zuschlag(p, Ebene::position, false, true); }},
            {"BR-DEC-27", F::dezimal, E, B,
             "Der Betrag eines Zuschlags auf Positionsebene hat höchstens zwei Nachkommastellen.",
             [](const Pruefling &p) { return zuschlag(p, Ebene::position, true, false); }},
            {"BR-DEC-28", F::dezimal, E, B,
             "Der Grundbetrag eines Zuschlags auf Positionsebene hat höchstens zwei "
             "Nachkommastellen.",
             [](const Pruefling &p) { return zuschlag(p, Ebene::position, true, true); }},
        });
}

} // namespace kontorello::domain::norm

/*
 * Holds the Peppol BIS 3 checks that XRechnung 3.0 adopts, written as entries that peppolRegeln
 * appends to a caller's rule list. Each entry pairs a rule identifier and severity with a check
 * that takes an XPruefling and returns no value on success or a German message on failure. The
 * checks read the normalised model in p.m, the syntax-specific extras in p.x and, for the
 * empty-element rule, the raw libxml2 tree in p.dokument. Shared helpers supply the
 * currency-dependent rounding slack and scan allowances, charges and lines in document order,
 * stopping at the first fault. No state is kept between checks, so the order of the rules affects
 * only the order of their entries in the list.
 */
#include "domain/eingang/norm/knoten.h"
#include "domain/eingang/norm/pruefling.h"
#include "domain/eingang/norm/xrechnung_modell.h"

#include <libxml/tree.h>

// The Peppol BIS 3 rules that XRechnung 3.0 takes over, with the changes XRechnung makes to them
// (a wider rounding slack for HUF, the line-amount rule only a warning, adjusted CII tax totals).

namespace kontorello::domain::norm {

using knoten::ist;
using knoten::RAM;

namespace {

using Ergebnis = std::optional<QString>;
// Short aliases so that each rule entry below fits on one line: every rule is an error except
// R120, which gets the hint severity.
constexpr Sev FEHLER = Sev::fehler;
constexpr Sev WARNUNG = Sev::hinweis;
constexpr Normsyntax BEIDE = Normsyntax::beide;
constexpr XrechnungGeltung ALLE = XrechnungGeltung::alle;

// Turns a failed condition into its message and a passed one into no result, which is the form
// every check returns.
Ergebnis wenn(bool faellt, const char *text) {
    if (!faellt)
        return std::nullopt;
    return QString::fromUtf8(text);
}

// How far a computed amount may lie from the stated one: half a forint, else two cents.
Dezimal spielraum(const Modell &m) {
    // Both values are fractions of Dezimal::SKALA, so they scale with the fixed-point
    // representation: SKALA / 2 is 0.50 of the currency and SKALA / 50 is 0.02.
    return rein(m.waehrung) == QLatin1String("HUF") ? Dezimal{Dezimal::SKALA / 2}
                                                    : Dezimal{Dezimal::SKALA / 50};
}

// The bound is inclusive, so with a slack of 0.02 a difference of exactly 0.02 still passes and
// 0.03 fails.
bool nah(Dezimal a, Dezimal b, Dezimal spiel) {
    return (a - b).betragAbs() <= spiel;
}

// a × b / c exactly enough for the rules: nine decimals, c not zero.
Dezimal malDurch(Dezimal a, Dezimal b, Dezimal c) {
    // Multiplying the product's raw value by SKALA before dividing by c's raw value keeps the
    // quotient at the same scale as every other Dezimal.
    return Dezimal{a.mal(b).roh * Dezimal::SKALA / c.roh};
}

// Every element without child elements and without text, the delivery group of CII excepted.
struct Leer {
    // Number of empty elements found in the whole tree.
    int anzahl = 0;
    // Local name of the first empty element in document order; it stays empty when anzahl is 0.
    QString erstes;
};

// Blank as normalize-space sees it: nothing but space, tab, carriage return and line feed.
bool leerraum(const xmlChar *text) {
    // A null pointer and an empty string both count as blank, so an element whose text node has no
    // content is still empty.
    for (const xmlChar *c = text; c && *c; ++c)
        if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n')
            return false;
    return true;
}

// Walks the tree depth-first without recursion, starting at the root and never leaving it.
// Attributes, comments and processing instructions are ignored, so an element that carries only
// attributes still counts as empty.
Leer leereElemente(const XmlDokument &d, bool cii) {
    Leer l;
    const xmlNode *wurzel = d.wurzel();
    const xmlNode *n = wurzel;
    while (n) {
        if (n->type == XML_ELEMENT_NODE) {
            bool kindElement = false;
            bool inhalt = false;
            for (const xmlNode *k = n->children; k; k = k->next) {
                // Entity references count as content whatever they expand to, because their text
                // is not looked at.
                if (k->type == XML_ELEMENT_NODE)
                    kindElement = true;
                else if (k->type == XML_ENTITY_REF_NODE ||
                         ((k->type == XML_TEXT_NODE || k->type == XML_CDATA_SECTION_NODE) &&
                          !leerraum(k->content)))
                    inhalt = true;
            }
            // The root itself is tested too, so a document consisting of one bare root element
            // reports that root.
            if (!kindElement && !inhalt && !(cii && ist(n, RAM, "ApplicableHeaderTradeDelivery"))) {
                if (l.anzahl == 0)
                    l.erstes = QString::fromUtf8(reinterpret_cast<const char *>(n->name));
                ++l.anzahl;
            }
            // Only elements that have element children are descended into. The first child may be
            // a text node; the next pass of the loop skips it as a non-element and moves on to its
            // siblings.
            if (kindElement) {
                n = n->children;
                continue;
            }
        }
        // Climbs back up until a sibling is found. Reaching the root ends the walk, so siblings of
        // the root are never visited.
        while (n && n != wurzel && !n->next)
            n = n->parent;
        if (!n || n == wurzel)
            break;
        n = n->next;
    }
    return l;
}

// The allowances and charges on document and line level, each with its place.
template <typename Pruef>
Ergebnis ersterZuschlag(const XPruefling &p, Pruef fehlerhaft, const char *text) {
    // Document-level allowances and charges are checked before those on lines, so a fault at
    // document level hides any fault on a line. The text must contain %1, which receives the place
    // of the fault.
    for (const Zuschlag &z : p.m.zuschlaege)
        if (fehlerhaft(p, z))
            return QString::fromUtf8(text).arg(QStringLiteral("Auf Rechnungsebene"));
    for (qsizetype i = 0; i < p.m.positionen.size(); ++i)
        for (const Zuschlag &z : p.m.positionen[i].zuschlaege)
            if (fehlerhaft(p, z))
                return QString::fromUtf8(text).arg(positionName(p.m, i));
    return std::nullopt;
}

// Applies the test to each line index in order and reports only the first line that fails; the
// text must contain %1 for the line's name.
template <typename Pruef>
Ergebnis erstePosition(const XPruefling &p, Pruef fehlerhaft, const char *text) {
    for (qsizetype i = 0; i < p.m.positionen.size(); ++i)
        if (fehlerhaft(p, i))
            return QString::fromUtf8(text).arg(positionName(p.m, i));
    return std::nullopt;
}

// Line net amount against quantity × price / base quantity + charges − allowances.
Ergebnis zeilenbetrag(const XPruefling &p) {
    const Dezimal spiel = spielraum(p.m);
    for (qsizetype i = 0; i < p.m.positionen.size(); ++i) {
        const Position &pos = p.m.positionen[i];
        // A missing quantity counts as 1 and a missing price or net amount as 0. A value that is
        // present but does not parse yields no number, and the line is skipped below.
        const auto menge = pos.menge ? dez(pos.menge) : std::optional(Dezimal::ganz(1));
        const auto preis = pos.preis ? dez(pos.preis) : std::optional(Dezimal{});
        const auto netto = pos.netto ? dez(pos.netto) : std::optional(Dezimal{});
        if (!menge || !preis || !netto)
            continue;
        std::optional<Dezimal> basis = dez(pos.preisBasismenge);
        // CII may carry the base quantity on the gross price instead. value(i) returns a
        // default-constructed XPosition when p.x has no entry for the line.
        if ((!basis || basis->null()) && p.m.syntax == Syntax::cii)
            basis = dez(p.x.positionen.value(i).bruttoBasismenge);
        // A missing or zero base quantity becomes 1, which is what keeps the division in malDurch
        // from reaching zero.
        if (!basis || basis->null())
            basis = Dezimal::ganz(1);
        Dezimal zuschlaege, abzuege;
        bool lesbar = true;
        for (const Zuschlag &z : pos.zuschlaege) {
            const auto b = dez(z.betrag);
            // One unparseable amount makes the whole line unreadable and skips it. An indicator
            // other than true or false adds nothing to either sum; R043 reports that case.
            lesbar = lesbar && b;
            if (!b)
                continue;
            const QString ind = rein(z.indikator);
            if (ind == QLatin1String("true"))
                zuschlaege = zuschlaege + *b;
            else if (ind == QLatin1String("false"))
                abzuege = abzuege + *b;
        }
        // Example: quantity 3, price 10 and base quantity 2 give 15; a charge of 1.00 raises that
        // to 16.00. A stated net of 16.02 passes under the 0.02 slack, while 16.03 is reported.
        if (!lesbar)
            continue;
        // The sums of charges and allowances count rounded to cents, as the official rule has it.
        const Dezimal erwartet =
            malDurch(*menge, *preis, *basis) + zuschlaege.cent() - abzuege.cent();
        // Only the first line outside the slack is reported; the expected amount in the message is
        // rounded to cents.
        if (!nah(*netto, erwartet, spiel))
            return QStringLiteral("%1: Der Nettobetrag (%2) passt nicht zu Menge × Preis "
                                  "zuzüglich Zuschlägen und abzüglich Nachlässen (%3).")
                .arg(positionName(p.m, i), deutsch(*netto), deutsch(erwartet.cent()));
    }
    return std::nullopt;
}

// With beginn true the start dates are compared, otherwise the end dates. A missing invoice
// period, or a boundary that is not an ISO date, turns the check off entirely.
Ergebnis zeitraumGrenze(const XPruefling &p, bool beginn) {
    if (!p.m.zeitraum)
        return std::nullopt;
    const auto grenze = isoDatum(beginn ? p.m.zeitraum->beginn : p.m.zeitraum->ende);
    if (!grenze)
        return std::nullopt;
    for (qsizetype i = 0; i < p.m.positionen.size(); ++i) {
        const auto &z = p.m.positionen[i].zeitraum;
        if (!z)
            continue;
        const auto d = isoDatum(beginn ? z->beginn : z->ende);
        // The comparison is strict, so a line period that starts or ends on the same day as the
        // invoice period passes. Lines without a period, or with an unparseable date, are skipped.
        if (d && (beginn ? *d < *grenze : *d > *grenze))
            return beginn ? QStringLiteral("%1: Der Leistungszeitraum der Position beginnt vor "
                                           "dem Abrechnungszeitraum der Rechnung.")
                                .arg(positionName(p.m, i))
                          : QStringLiteral("%1: Der Leistungszeitraum der Position endet nach "
                                           "dem Abrechnungszeitraum der Rechnung.")
                                .arg(positionName(p.m, i));
    }
    return std::nullopt;
}

// The VAT totals: in UBL one with breakdown and, with an accounting currency, one without; in
// CII at most one in the invoice currency and exactly one in the accounting currency.
Ergebnis steuersummen(const XPruefling &p, bool ohneGruppen) {
    // ohneGruppen false selects R053 and true selects R054, so one counting pass serves both
    // rules.
    const Modell &m = p.m;
    if (m.syntax == Syntax::ubl) {
        int mit = 0, ohne = 0;
        for (const Steuersumme &s : m.steuersummen)
            (s.mitGruppen ? mit : ohne)++;
        // Example: two totals with breakdown give the message with 2, and none gives it with 0.
        if (!ohneGruppen)
            return mit == 1
                       ? std::nullopt
                       : std::optional(
                             QStringLiteral("Die Rechnung muss genau eine Umsatzsteuersumme mit "
                                            "Steueraufschlüsselung enthalten, sie enthält %1.")
                                 .arg(mit));
        // With an accounting currency, exactly one total without breakdown is required; without
        // one, there may be none at all.
        const int soll = m.ustWaehrung ? 1 : 0;
        if (ohne == soll)
            return std::nullopt;
        return soll ? QStringLiteral("Zur Abrechnungswährung (BT-6) gehört genau eine "
                                     "Umsatzsteuersumme in dieser Währung (BT-111).")
                    : QStringLiteral("Ohne Abrechnungswährung (BT-6) darf keine zweite "
                                     "Umsatzsteuersumme ohne Aufschlüsselung stehen.");
    }
    // In CII the totals are told apart by their currency. A total with no currency counts toward
    // neither figure.
    int inRechnung = 0, inAbrechnung = 0;
    for (const Steuersumme &s : m.steuersummen) {
        inRechnung += s.waehrung && s.waehrung == m.waehrung ? 1 : 0;
        inAbrechnung += m.ustWaehrung && s.waehrung == m.ustWaehrung ? 1 : 0;
    }
    if (!ohneGruppen)
        return inRechnung <= 1 ? std::nullopt
                               : std::optional(QStringLiteral(
                                     "Die Umsatzsteuersumme in Rechnungswährung steht mehrfach "
                                     "in der Rechnung."));
    // When BT-6 equals the invoice currency, a single total counts toward both figures; R005
    // reports that case separately.
    if (inAbrechnung == (m.ustWaehrung ? 1 : 0))
        return std::nullopt;
    return QStringLiteral("Zur Abrechnungswährung (BT-6) gehört genau eine Umsatzsteuersumme in "
                          "dieser Währung (BT-111).");
}

Ergebnis gleichesVorzeichen(const XPruefling &p) {
    const Modell &m = p.m;
    // Without an accounting currency there is only one total, so there is nothing to compare.
    if (!m.ustWaehrung)
        return std::nullopt;
    std::optional<Dezimal> rechnung, abrechnung;
    // Takes the first total per currency whose amount parses. A matching total whose amount does
    // not parse leaves the slot empty, so a later total in the same currency can fill it.
    for (const Steuersumme &s : m.steuersummen) {
        if (s.waehrung == m.waehrung && !rechnung)
            rechnung = dez(s.betrag);
        else if (s.waehrung == m.ustWaehrung && !abrechnung)
            abrechnung = dez(s.betrag);
    }
    // CII lets the total in invoice currency out; UBL without it cannot hold the rule.
    if (!rechnung)
        return m.syntax == Syntax::cii
                   ? std::nullopt
                   : std::optional(QStringLiteral("Die Umsatzsteuersumme in Rechnungswährung fehlt "
                                                  "neben der in Abrechnungswährung."));
    if (!abrechnung)
        return m.syntax == Syntax::cii
                   ? std::nullopt
                   : std::optional(QStringLiteral("Die Umsatzsteuersumme in Abrechnungswährung "
                                                  "(BT-111) fehlt."));
    // Zero goes with either sign.
    if (!((rechnung->roh < 0 && abrechnung->roh > 0) || (rechnung->roh > 0 && abrechnung->roh < 0)))
        return std::nullopt;
    // Example: 19.00 against −15.50 is reported, while 0 against −5.00 passes.
    return QStringLiteral("Die Umsatzsteuersummen in Rechnungs- und Abrechnungswährung haben "
                          "verschiedene Vorzeichen (%1 und %2).")
        .arg(deutsch(*rechnung), deutsch(*abrechnung));
}

} // namespace

// Appends to whatever the vector already holds and keeps the order written here. Each entry gives
// the rule identifier, the constants defined above, a German statement of the rule and the check
// to run.
void peppolRegeln(std::vector<Xregel> &regeln) {
    regeln.insert(
        regeln.end(),
        {
            {"PEPPOL-EN16931-R001", FEHLER, BEIDE, ALLE,
             "Die Rechnung nennt den Geschäftsprozess (BT-23).",
             [](const XPruefling &p) {
                 return wenn(!p.x.prozess, "Die Kennung des Geschäftsprozesses (BT-23) fehlt.");
             }},
            {"PEPPOL-EN16931-R005", FEHLER, BEIDE, ALLE,
             "Eine Abrechnungswährung (BT-6) weicht von der Rechnungswährung ab.",
             [](const XPruefling &p) {
                 // Fails only when BT-6 is given and is identical, after rein, to the invoice
                 // currency; an absent BT-6 passes.
                 return wenn(p.m.ustWaehrung && rein(p.m.ustWaehrung) == rein(p.m.waehrung),
                             "Die Abrechnungswährung der Umsatzsteuer (BT-6) ist dieselbe wie "
                             "die Rechnungswährung; dann wird sie weggelassen.");
             }},
            {"PEPPOL-EN16931-R008", FEHLER, BEIDE, ALLE,
             "Die Rechnung enthält keine leeren Elemente.",
             [](const XPruefling &p) -> Ergebnis {
                 // The delivery group is exempted only for CII documents.
                 const Leer l = leereElemente(p.dokument, p.m.syntax == Syntax::cii);
                 if (l.anzahl == 0)
                     return std::nullopt;
                 QString t = QStringLiteral("Die Rechnung enthält ein leeres Element (%1); leere "
                                            "Angaben werden weggelassen statt leer geschrieben.")
                                 .arg(l.erstes);
                 // The message names only the first empty element and adds the total only when
                 // there is more than one.
                 if (l.anzahl > 1)
                     t += QStringLiteral(" Insgesamt sind es %1.").arg(l.anzahl);
                 return t;
             }},
            {"PEPPOL-EN16931-R010", FEHLER, BEIDE, ALLE,
             "Der Käufer hat eine elektronische Adresse (BT-49).",
             [](const XPruefling &p) {
                 // Fails both when the endpoint is missing and when it has no value.
                 return wenn(!p.m.kaeufer.endpunkt || !p.m.kaeufer.endpunkt->wert,
                             "Die elektronische Adresse des Käufers (BT-49) fehlt.");
             }},
            {"PEPPOL-EN16931-R020", FEHLER, BEIDE, ALLE,
             "Der Verkäufer hat eine elektronische Adresse (BT-34).",
             [](const XPruefling &p) {
                 return wenn(!p.m.verkaeufer.endpunkt || !p.m.verkaeufer.endpunkt->wert,
                             "Die elektronische Adresse des Verkäufers (BT-34) fehlt.");
             }},
            {"PEPPOL-EN16931-R040", FEHLER, BEIDE, ALLE,
             "Betrag eines Nachlasses oder Zuschlags = Basis × Prozentsatz / 100.",
             [](const XPruefling &p) {
                 // Runs only when both the base and the percentage are present; a missing amount
                 // counts as zero. Example: a base of 200 at 5 percent gives 10.00; 10.02 passes
                 // and 10.03 fails.
                 return ersterZuschlag(
                     p,
                     [](const XPruefling &q, const Zuschlag &z) {
                         const auto basis = dez(z.basis);
                         const auto prozent = dez(z.prozent);
                         if (!basis || !prozent)
                             return false;
                         const Dezimal betrag = dez(z.betrag).value_or(Dezimal{});
                         return !nah(betrag, basis->mal(*prozent).durch100(), spielraum(q.m));
                     },
                     "%1: Der Betrag eines Nachlasses oder Zuschlags ist nicht Basis × "
                     "Prozentsatz / 100.");
             }},
            {"PEPPOL-EN16931-R041", FEHLER, BEIDE, ALLE,
             "Zu einem Prozentsatz gehört der Basisbetrag.",
             [](const XPruefling &p) {
                 // Both directions are checked separately, here and in R042, so an entry that has
                 // only one of the two values is reported once, by the matching rule.
                 return ersterZuschlag(
                     p, [](const XPruefling &, const Zuschlag &z) { return z.prozent && !z.basis; },
                     "%1: Ein Nachlass oder Zuschlag nennt einen Prozentsatz, aber keinen "
                     "Basisbetrag.");
             }},
            {"PEPPOL-EN16931-R042", FEHLER, BEIDE, ALLE,
             "Zu einem Basisbetrag gehört der Prozentsatz.",
             [](const XPruefling &p) {
                 return ersterZuschlag(
                     p, [](const XPruefling &, const Zuschlag &z) { return z.basis && !z.prozent; },
                     "%1: Ein Nachlass oder Zuschlag nennt einen Basisbetrag, aber keinen "
                     "Prozentsatz.");
             }},
            {"PEPPOL-EN16931-R043", FEHLER, BEIDE, ALLE,
             "Die Kennzeichnung Nachlass/Zuschlag lautet true oder false.",
             [](const XPruefling &p) {
                 // Applies to allowances and charges on document and line level alike; their sums
                 // in zeilenbetrag depend on these two values.
                 return ersterZuschlag(
                     p,
                     [](const XPruefling &, const Zuschlag &z) {
                         const QString i = rein(z.indikator);
                         return i != QLatin1String("true") && i != QLatin1String("false");
                     },
                     "%1: Ein Nachlass oder Zuschlag ist nicht mit „true“ oder „false“ "
                     "gekennzeichnet.");
             }},
            {"PEPPOL-EN16931-R044", FEHLER, BEIDE, ALLE,
             "Auf den Preis gibt es nur Nachlässe, keine Zuschläge.",
             [](const XPruefling &p) {
                 // Only lines that have a price allowance or charge are tested. Any indicator
                 // other than false, including true, fails the line.
                 return erstePosition(
                     p,
                     [](const XPruefling &q, qsizetype i) {
                         const XPosition &x = q.x.positionen.value(i);
                         return x.preisZuschlagDa &&
                                rein(x.preisZuschlagIndikator) != QLatin1String("false");
                     },
                     "%1: Auf den Artikelpreis ist ein Zuschlag gebucht; dort sind nur "
                     "Nachlässe erlaubt.");
             }},
            {"PEPPOL-EN16931-R046", FEHLER, BEIDE, ALLE,
             "Nettopreis = Bruttopreis − Preisnachlass.",
             [](const XPruefling &p) {
                 // Lines without a gross price are skipped.
                 return erstePosition(
                     p,
                     [](const XPruefling &q, qsizetype i) {
                         const Position &pos = q.m.positionen[i];
                         if (!pos.bruttopreis)
                             return false;
                         const auto brutto = dez(pos.bruttopreis);
                         const auto netto = dez(pos.preis);
                         std::optional<Dezimal> nachlass =
                             q.m.syntax == Syntax::cii && !pos.preisnachlass
                                 ? std::optional(Dezimal{})
                                 : dez(pos.preisnachlass);
                         // The comparison is exact, with no rounding slack. In CII a missing price
                         // allowance counts as zero. A gross price, net price or allowance that
                         // yields no number fails the line.
                         return !brutto || !netto || !nachlass || *netto != *brutto - *nachlass;
                     },
                     "%1: Der Nettopreis ist nicht Bruttopreis abzüglich Preisnachlass.");
             }},
            {"PEPPOL-EN16931-R053", FEHLER, BEIDE, ALLE,
             "Genau eine Umsatzsteuersumme trägt die Aufschlüsselung.",
             [](const XPruefling &p) { return steuersummen(p, false); }},
            {"PEPPOL-EN16931-R054", FEHLER, BEIDE, ALLE,
             "Mit Abrechnungswährung steht genau eine weitere Umsatzsteuersumme.",
             [](const XPruefling &p) { return steuersummen(p, true); }},
            {"PEPPOL-EN16931-R055", FEHLER, BEIDE, ALLE,
             "Beide Umsatzsteuersummen haben dasselbe Vorzeichen.", gleichesVorzeichen},
            {"PEPPOL-EN16931-R061", FEHLER, BEIDE, ALLE,
             "Eine Lastschrift nennt die Mandatsreferenz (BT-89).",
             [](const XPruefling &p) -> Ergebnis {
                 // Only codes 49 and 59 require a mandate; every other code is skipped.
                 for (qsizetype i = 0; i < p.x.zahlungsarten.size(); ++i) {
                     const XZahlungsart &z = p.x.zahlungsarten[i];
                     const QString code = rein(z.code);
                     if (code != QLatin1String("49") && code != QLatin1String("59"))
                         continue;
                     // UBL keeps a mandate for each payment means at the same index, and value(i)
                     // gives an empty entry when there is none. CII has one mandate for the whole
                     // document.
                     const Term mandat =
                         p.m.syntax == Syntax::ubl ? p.m.zahlungsarten.value(i).mandat : p.x.mandat;
                     if (!mandat)
                         return QStringLiteral("Zahlungsart %1 ist eine Lastschrift, aber die "
                                               "Mandatsreferenz (BT-89) fehlt.")
                             .arg(code);
                 }
                 return std::nullopt;
             }},
            {"PEPPOL-EN16931-R101", FEHLER, BEIDE, ALLE,
             "Belegverweise einer Position sind vom Typ 130 (Rechnungsobjekt).",
             [](const XPruefling &p) {
                 // Lines without any document reference pass, and a line passes as soon as one of
                 // its references has type 130.
                 return erstePosition(
                     p,
                     [](const XPruefling &q, qsizetype i) {
                         const QList<Term> &arten = q.x.positionen.value(i).belegarten;
                         if (arten.isEmpty())
                             return false;
                         for (const Term &a : arten)
                             if (rein(a) == QLatin1String("130"))
                                 return false;
                         return true;
                     },
                     "%1: Ein Belegverweis der Position ist kein Verweis auf ein "
                     "Rechnungsobjekt (Typ 130).");
             }},
            {"PEPPOL-EN16931-R110", FEHLER, BEIDE, ALLE,
             "Der Zeitraum einer Position beginnt nicht vor dem der Rechnung.",
             [](const XPruefling &p) { return zeitraumGrenze(p, true); }},
            {"PEPPOL-EN16931-R111", FEHLER, BEIDE, ALLE,
             "Der Zeitraum einer Position endet nicht nach dem der Rechnung.",
             [](const XPruefling &p) { return zeitraumGrenze(p, false); }},
            {"PEPPOL-EN16931-R120", WARNUNG, BEIDE, ALLE,
             "Nettobetrag einer Position = Menge × Preis / Basismenge + Zuschläge − Nachlässe.",
             zeilenbetrag},
            {"PEPPOL-EN16931-R121", FEHLER, BEIDE, ALLE, "Die Basismenge des Preises ist positiv.",
             [](const XPruefling &p) {
                 // A missing base quantity passes; one that is present but unparseable, zero or
                 // negative fails.
                 return erstePosition(
                     p,
                     [](const XPruefling &q, qsizetype i) {
                         const Term &t = q.m.positionen[i].preisBasismenge;
                         if (!t)
                             return false;
                         const auto d = dez(t);
                         return !d || d->roh <= 0;
                     },
                     "%1: Die Basismenge des Preises (BT-149) ist nicht größer als null.");
             }},
            {"PEPPOL-EN16931-R130", FEHLER, BEIDE, ALLE,
             "Die Einheit der Basismenge ist die der Menge.",
             [](const XPruefling &p) {
                 // Checked only when the line states a quantity and the base quantity and its unit
                 // are both given; the two units are compared exactly as written.
                 return erstePosition(
                     p,
                     [](const XPruefling &q, qsizetype i) {
                         const Position &pos = q.m.positionen[i];
                         return pos.mengeDa && pos.preisBasismenge && pos.preisBasisEinheit &&
                                pos.preisBasisEinheit != pos.einheit;
                     },
                     "%1: Die Basismenge des Preises hat eine andere Einheit (BT-150) als die "
                     "berechnete Menge (BT-130).");
             }},
        });
}

} // namespace kontorello::domain::norm

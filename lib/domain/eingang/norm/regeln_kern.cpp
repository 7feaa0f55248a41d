/*
 * Appends the core rules to the shared rule list: checks that required invoice terms are present
 * and that related terms agree. Each rule is a lambda over a Pruefling that returns nothing when
 * the rule holds and a German finding text otherwise. Single terms go through fehlt, per-line
 * checks through erstePosition, and allowance or charge checks through ersterZuschlag. Both
 * templates scan the whole list, name the first offender and add a count when there are more.
 * Several rules branch on the syntax, treating CII and UBL differently in what counts as present.
 * Rules nested under an optional group, such as an address or the totals block, pass when that
 * group is absent.
 */
#include "domain/eingang/norm/pruefling.h"
#include "domain/eingang/norm/zuschlaege.h"

// The core rules: which business terms an invoice must carry, and the conditions between them.

namespace kontorello::domain::norm {

namespace {

using F = Normfamilie;
// Every rule in this file is an error except BR-51, which is registered as a hint.
constexpr Sev FEHLER = Sev::fehler;
// Every rule here is registered for both syntaxes; differences between CII and UBL are handled
// inside the lambdas instead.
constexpr Normsyntax BEIDE = Normsyntax::beide;

// Passes when gefuellt(t) holds. Otherwise the fixed message is decoded from UTF-8, which the
// German literals with umlauts need in order to arrive intact in the QString.
Ergebnis fehlt(const Term &t, const char *text) {
    if (gefuellt(t))
        return std::nullopt;
    return QString::fromUtf8(text);
}

// For each allowance or charge of a kind: the first one where `fehlerhaft` holds.
template <typename Pruef>
Ergebnis ersterZuschlag(const Pruefling &p, Ebene ebene, bool zuschlag, Pruef fehlerhaft,
                        const char *text) {
    // Collects the allowances (zuschlag false) or charges (zuschlag true) of one level together
    // with their location labels. The label of the first failing item fills %1 in text.
    const auto liste = zuschlaegeVon(p.m, ebene, zuschlag);
    // anzahl counts every failing item, while ort keeps only the first one's label. The list is
    // therefore scanned to its end rather than stopping at the first hit.
    qsizetype anzahl = 0;
    QString ort;
    for (const auto &[z, wo] : liste) {
        if (fehlerhaft(*z)) {
            if (anzahl == 0)
                ort = wo;
            ++anzahl;
        }
    }
    if (anzahl == 0)
        return std::nullopt;
    // Example: three charges fail. ort holds the first one's label, which replaces %1, and " Das
    // betrifft 3 Stellen." is appended. With a single hit no count is added.
    QString t = QString::fromUtf8(text).arg(ort);
    if (anzahl > 1)
        t += QStringLiteral(" Das betrifft %1 Stellen.").arg(anzahl);
    return t;
}

// For each line: the first one where `fehlerhaft` holds, named in the text.
template <typename Pruef>
Ergebnis erstePosition(const Pruefling &p, Pruef fehlerhaft, const char *text) {
    // Same first-plus-count scheme as ersterZuschlag, but over the invoice lines by index.
    // positionName supplies the label for line i, and the suffix counts Positionen instead of
    // Stellen.
    qsizetype anzahl = 0;
    QString ort;
    for (qsizetype i = 0; i < p.m.positionen.size(); ++i) {
        if (fehlerhaft(p.m.positionen[i])) {
            if (anzahl == 0)
                ort = positionName(p.m, i);
            ++anzahl;
        }
    }
    if (anzahl == 0)
        return std::nullopt;
    // The text must carry %1 for the line label. With two or more hits the total follows, e.g. "
    // Das betrifft 2 Positionen."
    QString t = QString::fromUtf8(text).arg(ort);
    if (anzahl > 1)
        t += QStringLiteral(" Das betrifft %1 Positionen.").arg(anzahl);
    return t;
}

// True only when both ends are present and the end lies before the start. A missing start or end
// never counts as reversed.
bool zeitraumVerkehrt(const Zeitraum &z) {
    if (!z.beginn || !z.ende)
        return false;
    // When both ends parse as ISO dates, the dates are compared. If either does not parse, the raw
    // texts from rein are compared as strings, which orders them character by character.
    const auto b = isoDatum(z.beginn);
    const auto e = isoDatum(z.ende);
    if (b && e)
        return *e < *b;
    return rein(z.ende) < rein(z.beginn);
}

// Counts as lacking a reason only when both the free-text reason and the reason code are absent;
// either one alone is enough.
bool ohneGrund(const Zuschlag &z) {
    return !z.grund && !z.grundCode;
}

// True only for the codes 30 and 58 after rein. BR-50 and BR-61 use this to decide which payment
// instructions are treated as transfers needing an account.
bool ueberweisung(const Term &code) {
    const QString c = rein(code);
    return c == QLatin1String("30") || c == QLatin1String("58");
}

} // namespace

// Inserts at the end, so earlier rules in r keep their order and this block follows in the listed
// order.
void kernregeln(std::vector<Normregel> &r) {
    r.insert(r.end(), {
                          {"BR-01", F::kern, FEHLER, BEIDE,
                           "Die Rechnung nennt die Spezifikation, nach der sie erstellt ist "
                           "(BT-24).",
                           [](const Pruefling &p) {
                               // BR-01 to BR-07 each check one top-level term through fehlt, so an
                               // absent or unfilled term yields the fixed message.
                               return fehlt(p.m.spezifikation,
                                            "Die Kennung der Spezifikation (BT-24) fehlt. Der "
                                            "Absender muss angeben, nach welcher Spezifikation die "
                                            "Rechnung erstellt ist.");
                           }},
                          {"BR-02", F::kern, FEHLER, BEIDE,
                           "Die Rechnung hat eine Rechnungsnummer (BT-1).",
                           [](const Pruefling &p) {
                               return fehlt(p.m.nummer,
                                            "Die Rechnungsnummer (BT-1) fehlt. Der Absender muss "
                                            "die Rechnung mit ihrer Nummer neu ausstellen.");
                           }},
                          {"BR-03", F::kern, FEHLER, BEIDE,
                           "Die Rechnung hat ein Rechnungsdatum (BT-2).",
                           [](const Pruefling &p) {
                               return fehlt(p.m.datum, "Das Rechnungsdatum (BT-2) fehlt. Der "
                                                       "Absender muss es ergänzen.");
                           }},
                          {"BR-04", F::kern, FEHLER, BEIDE,
                           "Die Rechnung hat einen Rechnungstyp (BT-3).",
                           [](const Pruefling &p) {
                               return fehlt(
                                   p.m.typ,
                                   "Der Code für die Art der Rechnung (BT-3) fehlt. Der Absender "
                                   "muss ihn angeben (z. B. 380 für eine Rechnung).");
                           }},
                          {"BR-05", F::kern, FEHLER, BEIDE,
                           "Die Rechnung nennt ihre Währung (BT-5).",
                           [](const Pruefling &p) {
                               return fehlt(p.m.waehrung, "Die Rechnungswährung (BT-5) fehlt. Der "
                                                          "Absender muss sie angeben (z. B. EUR).");
                           }},
                          {"BR-06", F::kern, FEHLER, BEIDE,
                           "Der Name des Verkäufers ist angegeben (BT-27).",
                           [](const Pruefling &p) {
                               return fehlt(p.m.verkaeufer.rechtsname,
                                            "Der Name des Verkäufers (BT-27) fehlt. Der Absender "
                                            "muss seinen Namen in die Rechnung aufnehmen.");
                           }},
                          {"BR-07", F::kern, FEHLER, BEIDE,
                           "Der Name des Käufers ist angegeben (BT-44).",
                           [](const Pruefling &p) {
                               return fehlt(p.m.kaeufer.rechtsname,
                                            "Der Name des Käufers (BT-44) fehlt. Der Absender muss "
                                            "deinen Namen in die Rechnung aufnehmen.");
                           }},
                          {"BR-08", F::kern, FEHLER, BEIDE,
                           "Die Anschrift des Verkäufers ist angegeben (BG-5).",
                           [](const Pruefling &p) -> Ergebnis {
                               // Only the presence of the seller address group is tested here; its
                               // country is left to BR-09.
                               if (p.m.verkaeufer.adresse)
                                   return std::nullopt;
                               return QStringLiteral(
                                   "Die Anschrift des Verkäufers (BG-5) fehlt. Der Absender muss "
                                   "seine Postanschrift angeben.");
                           }},
                          {"BR-09", F::kern, FEHLER, BEIDE,
                           "Die Anschrift des Verkäufers nennt das Land (BT-40).",
                           [](const Pruefling &p) -> Ergebnis {
                               // Without a seller address, BR-08 already reports the gap, so this
                               // rule passes rather than also flagging the missing country.
                               if (!p.m.verkaeufer.adresse)
                                   return std::nullopt;
                               return fehlt(p.m.verkaeufer.land,
                                            "In der Anschrift des Verkäufers fehlt der Ländercode "
                                            "(BT-40). Der Absender muss ihn ergänzen (z. B. DE).");
                           }},
                          {"BR-10", F::kern, FEHLER, BEIDE,
                           "Die Anschrift des Käufers ist angegeben (BG-8).",
                           [](const Pruefling &p) -> Ergebnis {
                               if (p.m.kaeufer.adresse)
                                   return std::nullopt;
                               return QStringLiteral("Die Anschrift des Käufers (BG-8) fehlt. Der "
                                                     "Absender muss deine Postanschrift angeben.");
                           }},
                          {"BR-11", F::kern, FEHLER, BEIDE,
                           "Die Anschrift des Käufers nennt das Land (BT-55).",
                           [](const Pruefling &p) -> Ergebnis {
                               // Mirror of BR-09 for the buyer: with no address there is no
                               // country check, leaving the gap to BR-10.
                               if (!p.m.kaeufer.adresse)
                                   return std::nullopt;
                               return fehlt(p.m.kaeufer.land,
                                            "In der Anschrift des Käufers fehlt der Ländercode "
                                            "(BT-55). Der Absender muss ihn ergänzen.");
                           }},
                          {"BR-12", F::kern, FEHLER, BEIDE,
                           "Die Summe der Positionen ist angegeben (BT-106).",
                           [](const Pruefling &p) -> Ergebnis {
                               // Passes when the totals block is absent as a whole; only a present
                               // block without a line total is a finding. BR-13 to BR-15 follow
                               // the same pattern for their fields.
                               if (!p.m.summen || p.m.summen->positionen)
                                   return std::nullopt;
                               return QStringLiteral("Die Summe der Positionen (BT-106) fehlt. Der "
                                                     "Absender muss sie angeben.");
                           }},
                          {"BR-13", F::kern, FEHLER, BEIDE,
                           "Die Rechnungssumme netto ist angegeben (BT-109).",
                           [](const Pruefling &p) -> Ergebnis {
                               if (!p.m.summen || p.m.summen->netto)
                                   return std::nullopt;
                               return QStringLiteral(
                                   "Die Rechnungssumme ohne Umsatzsteuer (BT-109) fehlt. Der "
                                   "Absender muss sie angeben.");
                           }},
                          {"BR-14", F::kern, FEHLER, BEIDE,
                           "Die Rechnungssumme brutto ist angegeben (BT-112).",
                           [](const Pruefling &p) -> Ergebnis {
                               if (!p.m.summen || p.m.summen->brutto)
                                   return std::nullopt;
                               return QStringLiteral("Die Rechnungssumme mit Umsatzsteuer (BT-112) "
                                                     "fehlt. Der Absender muss sie angeben.");
                           }},
                          {"BR-15", F::kern, FEHLER, BEIDE,
                           "Der Zahlbetrag ist angegeben (BT-115).",
                           [](const Pruefling &p) -> Ergebnis {
                               if (!p.m.summen || p.m.summen->zahlbetrag)
                                   return std::nullopt;
                               return QStringLiteral("Der fällige Zahlbetrag (BT-115) fehlt. Der "
                                                     "Absender muss ihn angeben.");
                           }},
                          {"BR-16", F::kern, FEHLER, BEIDE,
                           "Die Rechnung hat mindestens eine Position (BG-25).",
                           [](const Pruefling &p) -> Ergebnis {
                               // An empty line list is the only failing case. The contents of each
                               // line are judged by the per-line rules from BR-21 onward.
                               if (!p.m.positionen.isEmpty())
                                   return std::nullopt;
                               return QStringLiteral(
                                   "Die Rechnung hat keine einzige Position (BG-25). Der Absender "
                                   "muss die berechneten Leistungen als Positionen aufführen.");
                           }},
                          {"BR-17", F::kern, FEHLER, BEIDE,
                           "Ein abweichender Zahlungsempfänger hat einen Namen und ist nicht der "
                           "Verkäufer (BT-59).",
                           [](const Pruefling &p) -> Ergebnis {
                               // Applies only when a separate payee is given. A payee without a
                               // name fails at once, before any comparison with the seller.
                               if (!p.m.zahlungsempfaenger)
                                   return std::nullopt;
                               const Partei &z = *p.m.zahlungsempfaenger;
                               const Partei &v = p.m.verkaeufer;
                               if (!z.name)
                                   return QStringLiteral(
                                       "Der Zahlungsempfänger hat keinen Namen (BT-59). Der "
                                       "Absender muss ihn nennen oder den Zahlungsempfänger "
                                       "weglassen, wenn an den Verkäufer gezahlt wird.");
                               // The payee counts as the seller when the names are equal or any
                               // payee identifier value equals any seller identifier value;
                               // identifiers without a value never match. Example: payee
                               // identifiers A and B against seller identifier B make gleich true
                               // through the pair B, B.
                               bool gleich = v.name && *z.name == *v.name;
                               for (const Kennung &a : z.kennungen)
                                   for (const Kennung &b : v.kennungen)
                                       gleich = gleich || (a.wert && b.wert && *a.wert == *b.wert);
                               // For CII the legal registration identifiers are compared too, in
                               // the same pairwise way; for UBL they are not compared.
                               if (p.m.syntax == Syntax::cii)
                                   for (const Kennung &a : z.rechtlicheIds)
                                       for (const Kennung &b : v.rechtlicheIds)
                                           gleich =
                                               gleich || (a.wert && b.wert && *a.wert == *b.wert);
                               // A finding arises only when a match was found, so a payee that
                               // differs from the seller passes.
                               if (!gleich)
                                   return std::nullopt;
                               return QStringLiteral(
                                   "Als Zahlungsempfänger ist der Verkäufer selbst angegeben "
                                   "(gleicher Name oder gleiche Kennung). Der Absender darf einen "
                                   "Zahlungsempfänger nur nennen, wenn er vom Verkäufer abweicht.");
                           }},
                          {"BR-18", F::kern, FEHLER, BEIDE,
                           "Der Steuervertreter des Verkäufers hat einen Namen (BT-62).",
                           [](const Pruefling &p) -> Ergebnis {
                               // BR-18 to BR-20 apply only when a tax representative is present.
                               // Each checks one level deeper: the name, then the address, then
                               // the country inside an existing address.
                               if (!p.m.steuervertreter)
                                   return std::nullopt;
                               return fehlt(p.m.steuervertreter->name,
                                            "Der Steuervertreter des Verkäufers hat keinen Namen "
                                            "(BT-62). Der Absender muss ihn ergänzen.");
                           }},
                          {"BR-19", F::kern, FEHLER, BEIDE,
                           "Der Steuervertreter des Verkäufers hat eine Anschrift (BG-12).",
                           [](const Pruefling &p) -> Ergebnis {
                               if (!p.m.steuervertreter || p.m.steuervertreter->adresse)
                                   return std::nullopt;
                               return QStringLiteral("Die Anschrift des Steuervertreters (BG-12) "
                                                     "fehlt. Der Absender muss sie ergänzen.");
                           }},
                          {"BR-20", F::kern, FEHLER, BEIDE,
                           "Die Anschrift des Steuervertreters nennt das Land (BT-69).",
                           [](const Pruefling &p) -> Ergebnis {
                               // A missing address is left to BR-19, so the country is checked
                               // only inside an existing one.
                               if (!p.m.steuervertreter || !p.m.steuervertreter->adresse)
                                   return std::nullopt;
                               return fehlt(p.m.steuervertreter->land,
                                            "In der Anschrift des Steuervertreters fehlt der "
                                            "Ländercode (BT-69). Der Absender muss ihn ergänzen.");
                           }},
                          {"BR-21", F::kern, FEHLER, BEIDE,
                           "Jede Position hat eine Positionsnummer (BT-126).",
                           [](const Pruefling &p) {
                               // From here the per-line rules pass a predicate that marks a line
                               // as faulty. erstePosition names the first such line and counts the
                               // rest.
                               return erstePosition(
                                   p, [](const Position &z) { return !gefuellt(z.id); },
                                   "%1 hat keine Positionsnummer (BT-126). Der Absender muss jede "
                                   "Position nummerieren.");
                           }},
                          {"BR-22", F::kern, FEHLER, BEIDE,
                           "Jede Position hat eine Menge (BT-129).",
                           [](const Pruefling &p) {
                               return erstePosition(
                                   p, [](const Position &z) { return !z.mengeDa; },
                                   "%1 hat keine Menge (BT-129). Der Absender muss die berechnete "
                                   "Menge angeben.");
                           }},
                          {"BR-23", F::kern, FEHLER, BEIDE,
                           "Jede Menge hat eine Mengeneinheit (BT-130).",
                           [](const Pruefling &p) {
                               // Only lines that have a quantity are checked for a unit, so a
                               // missing quantity is reported by BR-22 alone.
                               return erstePosition(
                                   p, [](const Position &z) { return z.mengeDa && !z.einheit; },
                                   "Die Menge in %1 hat keine Einheit (BT-130). Der Absender muss "
                                   "die Einheit angeben (z. B. H87 für Stück).");
                           }},
                          {"BR-24", F::kern, FEHLER, BEIDE,
                           "Jede Position hat einen Nettobetrag (BT-131).",
                           [](const Pruefling &p) {
                               return erstePosition(
                                   p, [](const Position &z) { return !z.netto; },
                                   "%1 hat keinen Nettobetrag (BT-131). Der Absender muss ihn "
                                   "angeben.");
                           }},
                          {"BR-25", F::kern, FEHLER, BEIDE,
                           "Jede Position nennt den Artikel (BT-153).",
                           [](const Pruefling &p) {
                               return erstePosition(
                                   p, [](const Position &z) { return !gefuellt(z.name); },
                                   "%1 nennt keinen Artikel (BT-153). Der Absender muss die "
                                   "Leistung benennen.");
                           }},
                          {"BR-26", F::kern, FEHLER, BEIDE,
                           "Jede Position hat einen Nettopreis (BT-146).",
                           [](const Pruefling &p) {
                               // A line without a net price is named here, and BR-27 names it
                               // again, because its test also treats a missing price as faulty.
                               return erstePosition(
                                   p, [](const Position &z) { return !z.preis; },
                                   "%1 hat keinen Nettopreis (BT-146). Der Absender muss den "
                                   "Einzelpreis angeben.");
                           }},
                          {"BR-27", F::kern, FEHLER, BEIDE, "Kein Nettopreis ist negativ (BT-146).",
                           [](const Pruefling &p) {
                               return erstePosition(
                                   p,
                                   [](const Position &z) {
                                       // A price that is missing, or that dez cannot parse, counts
                                       // as faulty as well as a negative one; e.g. a roh of -1.50
                                       // fails, while 0 passes.
                                       const auto d = dez(z.preis);
                                       return !d || d->roh < 0;
                                   },
                                   "Der Nettopreis in %1 fehlt oder ist negativ (BT-146). Der "
                                   "Absender muss einen Preis ab 0 angeben und Minderungen als "
                                   "Nachlass oder Gutschrift ausweisen.");
                           }},
                          {"BR-28", F::kern, FEHLER, BEIDE,
                           "Kein Bruttopreis ist negativ (BT-148).",
                           [](const Pruefling &p) {
                               return erstePosition(
                                   p,
                                   [](const Position &z) {
                                       // An absent gross price passes. A present one fails when it
                                       // is negative or when dez cannot parse it.
                                       if (!z.bruttopreis)
                                           return false;
                                       const auto d = dez(z.bruttopreis);
                                       return !d || d->roh < 0;
                                   },
                                   "Der Bruttopreis in %1 ist negativ (BT-148). Der Absender muss "
                                   "einen Preis ab 0 angeben.");
                           }},
                          {"BR-29", F::kern, FEHLER, BEIDE,
                           "Der Abrechnungszeitraum endet nicht vor seinem Beginn (BT-73, BT-74).",
                           [](const Pruefling &p) -> Ergebnis {
                               // Passes without an invoice period, or when zeitraumVerkehrt finds
                               // the period in order. The message shows the end first, matching
                               // the order of the %1 and %2 arguments.
                               if (!p.m.zeitraum || !zeitraumVerkehrt(*p.m.zeitraum))
                                   return std::nullopt;
                               return QStringLiteral(
                                          "Der Abrechnungszeitraum endet (%1) vor seinem Beginn "
                                          "(%2). Der Absender muss die Daten berichtigen.")
                                   .arg(rein(p.m.zeitraum->ende), rein(p.m.zeitraum->beginn));
                           }},
                          {"BR-30", F::kern, FEHLER, BEIDE,
                           "Der Zeitraum einer Position endet nicht vor seinem Beginn (BT-134, "
                           "BT-135).",
                           [](const Pruefling &p) {
                               return erstePosition(
                                   p,
                                   [](const Position &z) {
                                       // A line without its own period passes.
                                       return z.zeitraum && zeitraumVerkehrt(*z.zeitraum);
                                   },
                                   "Der Leistungszeitraum in %1 endet vor seinem Beginn. Der "
                                   "Absender muss die Daten berichtigen.");
                           }},
                          {"BR-31", F::kern, FEHLER, BEIDE,
                           "Jeder Nachlass auf Rechnungsebene hat einen Betrag (BT-92).",
                           [](const Pruefling &p) {
                               // BR-31 to BR-44 run ersterZuschlag over one level and kind:
                               // Ebene::dokument or Ebene::position, with false for allowances and
                               // true for charges.
                               return ersterZuschlag(
                                   p, Ebene::dokument, false,
                                   [](const Zuschlag &z) { return !z.betrag; },
                                   "%1 hat keinen Betrag (BT-92). Der Absender muss ihn angeben.");
                           }},
                          {"BR-32", F::kern, FEHLER, BEIDE,
                           "Jeder Nachlass auf Rechnungsebene hat eine Umsatzsteuerkategorie "
                           "(BT-95).",
                           [](const Pruefling &p) {
                               return ersterZuschlag(
                                   p, Ebene::dokument, false,
                                   [](const Zuschlag &z) {
                                       // The category must exist and carry both its ust part and
                                       // its code; if any one of the three is missing, the item is
                                       // a finding.
                                       return !z.kategorie || !z.kategorie->ust ||
                                              !z.kategorie->code;
                                   },
                                   "%1 hat keine Umsatzsteuerkategorie (BT-95). Der Absender muss "
                                   "angeben, welcher Steuer der Nachlass unterliegt.");
                           }},
                          {"BR-33", F::kern, FEHLER, BEIDE,
                           "Jeder Nachlass auf Rechnungsebene hat einen Grund (BT-97, BT-98).",
                           [](const Pruefling &p) {
                               // ohneGrund is passed directly as the predicate, so text or code
                               // alone satisfies the rule.
                               return ersterZuschlag(
                                   p, Ebene::dokument, false, ohneGrund,
                                   "%1 nennt keinen Grund (BT-97 oder BT-98). Der Absender muss "
                                   "den Grund als Text oder Code angeben.");
                           }},
                          {"BR-36", F::kern, FEHLER, BEIDE,
                           "Jeder Zuschlag auf Rechnungsebene hat einen Betrag (BT-99).",
                           [](const Pruefling &p) {
                               // Document-level charges reuse the same predicates as the allowance
                               // rules above, with the kind flag set to true.
                               return ersterZuschlag(
                                   p, Ebene::dokument, true,
                                   [](const Zuschlag &z) { return !z.betrag; },
                                   "%1 hat keinen Betrag (BT-99). Der Absender muss ihn angeben.");
                           }},
                          {"BR-37", F::kern, FEHLER, BEIDE,
                           "Jeder Zuschlag auf Rechnungsebene hat eine Umsatzsteuerkategorie "
                           "(BT-102).",
                           [](const Pruefling &p) {
                               return ersterZuschlag(
                                   p, Ebene::dokument, true,
                                   [](const Zuschlag &z) {
                                       return !z.kategorie || !z.kategorie->ust ||
                                              !z.kategorie->code;
                                   },
                                   "%1 hat keine Umsatzsteuerkategorie (BT-102). Der Absender muss "
                                   "angeben, welcher Steuer der Zuschlag unterliegt.");
                           }},
                          {"BR-38", F::kern, FEHLER, BEIDE,
                           "Jeder Zuschlag auf Rechnungsebene hat einen Grund (BT-104, BT-105).",
                           [](const Pruefling &p) {
                               return ersterZuschlag(
                                   p, Ebene::dokument, true, ohneGrund,
                                   "%1 nennt keinen Grund (BT-104 oder BT-105). Der Absender muss "
                                   "den Grund als Text oder Code angeben.");
                           }},
                          {"BR-41", F::kern, FEHLER, BEIDE,
                           "Jeder Nachlass auf Positionsebene hat einen Betrag (BT-136).",
                           [](const Pruefling &p) {
                               // At line level only the amount and the reason are checked by this
                               // block.
                               return ersterZuschlag(
                                   p, Ebene::position, false,
                                   [](const Zuschlag &z) { return !z.betrag; },
                                   "%1 hat keinen Betrag (BT-136). Der Absender muss ihn angeben.");
                           }},
                          {"BR-42", F::kern, FEHLER, BEIDE,
                           "Jeder Nachlass auf Positionsebene hat einen Grund (BT-139, BT-140).",
                           [](const Pruefling &p) {
                               return ersterZuschlag(
                                   p, Ebene::position, false, ohneGrund,
                                   "%1 nennt keinen Grund (BT-139 oder BT-140). Der Absender muss "
                                   "den Grund als Text oder Code angeben.");
                           }},
                          {"BR-43", F::kern, FEHLER, BEIDE,
                           "Jeder Zuschlag auf Positionsebene hat einen Betrag (BT-141).",
                           [](const Pruefling &p) {
                               return ersterZuschlag(
                                   p, Ebene::position, true,
                                   [](const Zuschlag &z) { return !z.betrag; },
                                   "%1 hat keinen Betrag (BT-141). Der Absender muss ihn angeben.");
                           }},
                          {"BR-44", F::kern, FEHLER, BEIDE,
                           "Jeder Zuschlag auf Positionsebene hat einen Grund (BT-144, BT-145).",
                           [](const Pruefling &p) {
                               return ersterZuschlag(
                                   p, Ebene::position, true, ohneGrund,
                                   "%1 nennt keinen Grund (BT-144 oder BT-145). Der Absender muss "
                                   "den Grund als Text oder Code angeben.");
                           }},
                          {"BR-45", F::kern, FEHLER, BEIDE,
                           "Jede Steueraufschlüsselung nennt die Bemessungsgrundlage (BT-116).",
                           [](const Pruefling &p) -> Ergebnis {
                               // BR-45 to BR-48 walk the VAT breakdown groups in order and stop at
                               // the first faulty one. Unlike the template-based rules, they add
                               // no count of further faults.
                               for (const Steuergruppe &g : p.m.gruppen)
                                   if (!g.basis)
                                       return QStringLiteral(
                                                  "In der %1 fehlt die Bemessungsgrundlage "
                                                  "(BT-116). Der Absender muss sie angeben.")
                                           .arg(gruppenName(g));
                               return std::nullopt;
                           }},
                          {"BR-46", F::kern, FEHLER, BEIDE,
                           "Jede Steueraufschlüsselung nennt den Steuerbetrag (BT-117).",
                           [](const Pruefling &p) -> Ergebnis {
                               for (const Steuergruppe &g : p.m.gruppen)
                                   if (!g.betrag)
                                       return QStringLiteral(
                                                  "In der %1 fehlt der Steuerbetrag (BT-117). Der "
                                                  "Absender muss ihn angeben.")
                                           .arg(gruppenName(g));
                               return std::nullopt;
                           }},
                          {"BR-47", F::kern, FEHLER, BEIDE,
                           "Jede Steueraufschlüsselung nennt die Umsatzsteuerkategorie (BT-118).",
                           [](const Pruefling &p) -> Ergebnis {
                               // Fails when either the category's ust part or its code is missing;
                               // this message names no group.
                               for (const Steuergruppe &g : p.m.gruppen)
                                   if (!g.kategorie.ust || !g.kategorie.code)
                                       return QStringLiteral(
                                           "Eine Steueraufschlüsselung nennt keine "
                                           "Umsatzsteuerkategorie (BT-118). Der Absender muss sie "
                                           "angeben (z. B. S für den Regelsatz).");
                               return std::nullopt;
                           }},
                          {"BR-48", F::kern, FEHLER, BEIDE,
                           "Jede Steueraufschlüsselung nennt den Steuersatz, außer bei Kategorie O "
                           "(BT-119).",
                           [](const Pruefling &p) -> Ergebnis {
                               // A group passes only when its ust part is present and it has
                               // either a rate or the code O. Example: code S without a rate
                               // fails, code O without a rate passes, and a group without ust
                               // fails whatever its rate.
                               for (const Steuergruppe &g : p.m.gruppen)
                                   if (!(g.kategorie.ust &&
                                         (g.kategorie.satz ||
                                          rein(g.kategorie.code) == QLatin1String("O"))))
                                       return QStringLiteral(
                                                  "In der %1 fehlt der Steuersatz (BT-119). Der "
                                                  "Absender muss ihn angeben.")
                                           .arg(gruppenName(g));
                               return std::nullopt;
                           }},
                          {"BR-49", F::kern, FEHLER, BEIDE,
                           "Jede Zahlungsanweisung nennt die Zahlungsart (BT-81).",
                           [](const Pruefling &p) -> Ergebnis {
                               // Every payment instruction needs its code; the first one without a
                               // code ends the search.
                               for (const Zahlungsart &z : p.m.zahlungsarten)
                                   if (!z.code)
                                       return QStringLiteral(
                                           "Eine Zahlungsanweisung nennt keine Zahlungsart "
                                           "(BT-81). Der Absender muss den Code angeben (z. B. 58 "
                                           "für SEPA-Überweisung).");
                               return std::nullopt;
                           }},
                          {"BR-50", F::kern, FEHLER, BEIDE,
                           "Ein Konto für Überweisungen hat eine Kontokennung (BT-84).",
                           [](const Pruefling &p) -> Ergebnis {
                               // Only instructions that have an account and a transfer code are
                               // checked. In CII the account id only has to be present; in UBL
                               // gefuellt must hold for it.
                               for (const Zahlungsart &z : p.m.zahlungsarten)
                                   if (z.konto && ueberweisung(z.code) &&
                                       (p.m.syntax == Syntax::cii ? !z.kontoId
                                                                  : !gefuellt(z.kontoId)))
                                       return QStringLiteral(
                                           "Beim Konto für die Überweisung fehlt die IBAN oder "
                                           "Kontonummer (BT-84). Der Absender muss sie angeben.");
                               return std::nullopt;
                           }},
                          {"BR-51", F::kern, Sev::hinweis, BEIDE,
                           "Von einer Kartennummer stehen höchstens die letzten Stellen in der "
                           "Rechnung (BT-87).",
                           [](const Pruefling &p) -> Ergebnis {
                               // Any card number longer than 10 characters after rein is flagged
                               // as showing too much. For example, a 16-digit number fails and a
                               // 6-digit tail passes.
                               for (const Zahlungsart &z : p.m.zahlungsarten)
                                   if (z.kartennummer && rein(z.kartennummer).size() > 10)
                                       return QStringLiteral(
                                           "Die Rechnung enthält mehr als die letzten Stellen der "
                                           "Kartennummer (BT-87). Der Absender sollte nur die "
                                           "letzten vier bis sechs Ziffern angeben.");
                               return std::nullopt;
                           }},
                          {"BR-52", F::kern, FEHLER, BEIDE,
                           "Jeder rechnungsbegründende Beleg hat eine Kennung (BT-122).",
                           [](const Pruefling &p) -> Ergebnis {
                               // Each supporting document reference must satisfy gefuellt; a
                               // single unfilled entry fails the rule.
                               for (const Term &b : p.m.belege)
                                   if (!gefuellt(b))
                                       return QStringLiteral(
                                           "Ein beigefügter Beleg hat keine Kennung (BT-122). Der "
                                           "Absender muss jeden Beleg benennen.");
                               return std::nullopt;
                           }},
                          {"BR-53", F::kern, FEHLER, BEIDE,
                           "Bei einer Steuerwährung steht die Umsatzsteuer auch in dieser Währung "
                           "(BT-111).",
                           [](const Pruefling &p) -> Ergebnis {
                               // Applies only when a separate VAT currency is named. It passes as
                               // soon as any VAT total is given in that currency, comparing the
                               // rein forms of both currency codes.
                               if (!p.m.ustWaehrung)
                                   return std::nullopt;
                               for (const Steuersumme &s : p.m.steuersummen)
                                   if (s.waehrung && rein(s.waehrung) == rein(p.m.ustWaehrung))
                                       return std::nullopt;
                               return QStringLiteral(
                                          "Die Rechnung nennt %1 als Währung für die Umsatzsteuer "
                                          "(BT-6), gibt die Steuer aber nicht in dieser Währung an "
                                          "(BT-111). Der Absender muss den Steuerbetrag in %1 "
                                          "ergänzen.")
                                   .arg(rein(p.m.ustWaehrung));
                           }},
                          {"BR-54", F::kern, FEHLER, BEIDE,
                           "Jedes Artikelmerkmal hat Namen und Wert (BT-160, BT-161).",
                           [](const Pruefling &p) {
                               return erstePosition(
                                   p,
                                   [](const Position &z) {
                                       // A line fails when any of its attributes lacks either a
                                       // name or a value.
                                       for (const auto &[n, w] : z.merkmale)
                                           if (!n || !w)
                                               return true;
                                       return false;
                                   },
                                   "Ein Artikelmerkmal in %1 hat keinen Namen oder keinen Wert "
                                   "(BT-160, BT-161). Der Absender muss beides angeben.");
                           }},
                          {"BR-55", F::kern, FEHLER, BEIDE,
                           "Jeder Verweis auf eine frühere Rechnung nennt deren Nummer (BT-25).",
                           [](const Pruefling &p) -> Ergebnis {
                               // In CII a reference to an earlier invoice must be filled; in UBL
                               // it only has to be present.
                               for (const Term &v : p.m.vorgaenger)
                                   if (p.m.syntax == Syntax::cii ? !gefuellt(v) : !v)
                                       return QStringLiteral(
                                           "Ein Verweis auf eine frühere Rechnung nennt deren "
                                           "Nummer nicht (BT-25). Der Absender muss die Nummer der "
                                           "früheren Rechnung angeben.");
                               return std::nullopt;
                           }},
                          {"BR-56", F::kern, FEHLER, BEIDE,
                           "Der Steuervertreter hat eine Umsatzsteuer-Identifikationsnummer "
                           "(BT-63).",
                           [](const Pruefling &p) -> Ergebnis {
                               if (!p.m.steuervertreter)
                                   return std::nullopt;
                               // One filled VAT id of the representative is enough to pass; an
                               // empty list fails.
                               for (const Term &id : p.m.steuervertreter->ustIds)
                                   if (gefuellt(id))
                                       return std::nullopt;
                               return QStringLiteral("Der Steuervertreter des Verkäufers hat keine "
                                                     "Umsatzsteuer-Identifikationsnummer (BT-63). "
                                                     "Der Absender muss sie angeben.");
                           }},
                          {"BR-57", F::kern, FEHLER, BEIDE,
                           "Eine Lieferanschrift nennt das Land (BT-80).",
                           [](const Pruefling &p) -> Ergebnis {
                               // Applies only with a delivery address. CII requires the country to
                               // be filled, while UBL only requires it to be present.
                               if (!p.m.lieferadresse ||
                                   (p.m.syntax == Syntax::cii ? gefuellt(p.m.lieferland)
                                                              : p.m.lieferland.has_value()))
                                   return std::nullopt;
                               return QStringLiteral("In der Lieferanschrift fehlt der Ländercode "
                                                     "(BT-80). Der Absender muss ihn ergänzen.");
                           }},
                          {"BR-61", F::kern, FEHLER, BEIDE,
                           "Bei Zahlung per Überweisung ist das Konto des Zahlungsempfängers "
                           "angegeben (BT-84).",
                           [](const Pruefling &p) -> Ergebnis {
                               // Fails for a transfer code without an account id. In UBL this
                               // holds for every such instruction; in CII only when an account
                               // group is present, so a CII transfer with no account group passes
                               // this rule.
                               for (const Zahlungsart &z : p.m.zahlungsarten)
                                   if (ueberweisung(z.code) && !z.kontoId &&
                                       (p.m.syntax == Syntax::ubl || z.konto))
                                       return QStringLiteral(
                                                  "Die Rechnung verlangt eine Überweisung "
                                                  "(Zahlungsart %1), nennt aber kein Konto "
                                                  "(BT-84). Der Absender muss die IBAN angeben, "
                                                  "auf die du zahlen sollst.")
                                           .arg(rein(z.code));
                               return std::nullopt;
                           }},
                          {"BR-62", F::kern, FEHLER, BEIDE,
                           "Die elektronische Adresse des Verkäufers nennt ihr Schema (BT-34).",
                           [](const Pruefling &p) -> Ergebnis {
                               // Applies only when the seller gives an electronic address. CII
                               // requires the scheme to be filled, while UBL only requires it to
                               // be present.
                               const auto &e = p.m.verkaeufer.endpunkt;
                               if (!e || (p.m.syntax == Syntax::cii ? gefuellt(e->schema)
                                                                    : e->schema.has_value()))
                                   return std::nullopt;
                               return QStringLiteral(
                                   "Bei der elektronischen Adresse des Verkäufers (BT-34) fehlt "
                                   "die Angabe des Schemas. Der Absender muss es angeben (z. B. EM "
                                   "für eine E-Mail-Adresse).");
                           }},
                          {"BR-63", F::kern, FEHLER, BEIDE,
                           "Die elektronische Adresse des Käufers nennt ihr Schema (BT-49).",
                           [](const Pruefling &p) -> Ergebnis {
                               // Same syntax-dependent scheme check, applied to the buyer's
                               // electronic address.
                               const auto &e = p.m.kaeufer.endpunkt;
                               if (!e || (p.m.syntax == Syntax::cii ? gefuellt(e->schema)
                                                                    : e->schema.has_value()))
                                   return std::nullopt;
                               return QStringLiteral(
                                   "Bei der elektronischen Adresse des Käufers (BT-49) fehlt die "
                                   "Angabe des Schemas. Der Absender muss es angeben.");
                           }},
                          {"BR-64", F::kern, FEHLER, BEIDE,
                           "Eine Artikelkennung nennt ihr Schema (BT-157).",
                           [](const Pruefling &p) {
                               return erstePosition(
                                   p,
                                   [](const Position &z) {
                                       // Every standard identifier of a line must have a filled
                                       // scheme; the first one without it marks the line as
                                       // faulty.
                                       for (const Kennung &k : z.standardIds)
                                           if (!gefuellt(k.schema))
                                               return true;
                                       return false;
                                   },
                                   "Die Artikelkennung in %1 nennt kein Schema (BT-157). Der "
                                   "Absender muss es angeben (z. B. 0160 für GTIN).");
                           }},
                          {"BR-65", F::kern, FEHLER, BEIDE,
                           "Eine Artikelklassifizierung nennt ihre Liste (BT-158).",
                           [](const Pruefling &p) {
                               return erstePosition(
                                   p,
                                   [](const Position &z) {
                                       // Same test over the line's classification codes, each of
                                       // which must name its list through a filled scheme.
                                       for (const Kennung &k : z.klassifikationen)
                                           if (!gefuellt(k.schema))
                                               return true;
                                       return false;
                                   },
                                   "Die Artikelklassifizierung in %1 nennt nicht die Liste, aus "
                                   "der sie stammt (BT-158). Der Absender muss sie angeben.");
                           }},
                      });
}

} // namespace kontorello::domain::norm

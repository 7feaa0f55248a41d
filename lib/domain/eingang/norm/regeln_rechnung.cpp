/*
 * Implements the invoice calculation rules BR-CO-03 to BR-CO-26, each as an entry whose check
 * returns std::nullopt when the rule holds and a German message for the sender when it fails.
 * Amounts come as Term values and are parsed with dez; a term that is missing or unparseable is
 * treated per rule as failing, skipped or zero. Helpers in the anonymous namespace hold the longer
 * checks. They read only the parsed model p.m, apart from the third-party amounts, which are read
 * straight from the XML tree. rechenregeln appends all rules to a caller-owned vector, so calling
 * it twice adds every rule twice.
 */
#include "domain/eingang/norm/codelisten.h"
#include "domain/eingang/norm/knoten.h"
#include "domain/eingang/norm/pruefling.h"
#include "domain/eingang/norm/zuschlaege.h"

// The calculation rules: totals against their parts, VAT amounts against rates, and the
// conditions between dates, periods and payment terms.

namespace kontorello::domain::norm {

namespace {

using F = Normfamilie;
constexpr Sev FEHLER = Sev::fehler;
constexpr Normsyntax BEIDE = Normsyntax::beide;

// Adds up the amounts of the given allowances or charges. Entries whose betrag does not parse are
// silently skipped. The result is not rounded; callers apply cent() themselves.
Dezimal summe(const QList<std::pair<const Zuschlag *, QString>> &liste) {
    Dezimal s;
    for (const auto &[z, wo] : liste)
        if (const auto d = dez(z->betrag))
            s = s + *d;
    return s;
}

// False when the term is absent or unparseable, so a missing total never counts as equal to a
// computed sum, even one that is zero.
bool gleich(const Term &t, Dezimal soll) {
    const auto d = dez(t);
    return d && *d == soll;
}

// Shared by BR-CO-11 (zuschlag false, abzuege) and BR-CO-12 (zuschlag true, zuschlaege), comparing
// the document-level total with the cent-rounded sum of the document-level entries.
Ergebnis summeDerNachlaesse(const Pruefling &p, bool zuschlag) {
    if (!p.m.summen)
        return std::nullopt;
    const Term &gesamt = zuschlag ? p.m.summen->zuschlaege : p.m.summen->abzuege;
    const auto liste = zuschlaegeVon(p.m, Ebene::dokument, zuschlag);
    // Passes only when there is neither a total nor any entry. A total with no entries is compared
    // against the empty sum, and entries with no total always fail.
    if (!gesamt && liste.isEmpty())
        return std::nullopt;
    const Dezimal soll = summe(liste).cent();
    // A present but unparseable total also fails here, because gleich returns false for it.
    if (gesamt && gleich(gesamt, soll))
        return std::nullopt;
    if (zuschlag)
        return QStringLiteral(
                   "Die Summe der Zuschläge (BT-108: %1) passt nicht zu den einzelnen Zuschlägen "
                   "auf Rechnungsebene (zusammen %2). Der Absender muss die Summe berichtigen.")
            .arg(deutsch(gesamt), deutsch(soll));
    return QStringLiteral(
               "Die Summe der Nachlässe (BT-107: %1) passt nicht zu den einzelnen Nachlässen auf "
               "Rechnungsebene (zusammen %2). Der Absender muss die Summe berichtigen.")
        .arg(deutsch(gesamt), deutsch(soll));
}

// The VAT amount in the document currency; none when absent or not exactly once.
std::optional<Dezimal> steuerInWaehrung(const Modell &m, const QString &waehrung, int &anzahl) {
    // Counts every VAT total in the given currency and keeps the amount of the last one found. The
    // caller relies on anzahl to reject zero or repeated entries, since betrag alone cannot show
    // that.
    std::optional<Dezimal> betrag;
    anzahl = 0;
    for (const Steuersumme &s : m.steuersummen) {
        if (s.waehrung && *s.waehrung == waehrung) {
            ++anzahl;
            betrag = dez(s.betrag);
        }
    }
    return betrag;
}

// No check is possible without a document currency, so the rule passes. Otherwise brutto must
// equal netto plus the single VAT amount in that currency, rounded with cent().
Ergebnis co15(const Pruefling &p) {
    if (!p.m.waehrung)
        return std::nullopt;
    const Summen su = p.m.summen.value_or(Summen{});
    int anzahl = 0;
    const auto ust = steuerInWaehrung(p.m, *p.m.waehrung, anzahl);
    const auto netto = dez(su.netto);
    const auto brutto = dez(su.brutto);
    // In CII, equal net and gross totals are accepted whatever the VAT entries say, before the
    // count is checked.
    if (p.m.syntax == Syntax::cii && netto && brutto && *netto == *brutto)
        return std::nullopt;
    if (anzahl == 1 && ust && netto && brutto && *brutto == (*netto + *ust).cent())
        return std::nullopt;
    // A wrong count is reported in preference to the arithmetic mismatch. For example, two VAT
    // totals in the currency yield the "2-mal" message even if the sums would add up.
    if (anzahl != 1)
        return QStringLiteral("Die Umsatzsteuer in Rechnungswährung (BT-110) muss genau einmal "
                              "angegeben sein, steht aber %1-mal in der Rechnung. Der Absender "
                              "muss die Steuersumme berichtigen.")
            .arg(anzahl);
    return QStringLiteral(
               "Die Rechnungssumme brutto (BT-112: %1) ist nicht netto (BT-109: %2) plus "
               "Umsatzsteuer (BT-110: %3). Der Absender muss die Summen berichtigen.")
        .arg(deutsch(su.brutto), deutsch(su.netto), ust ? deutsch(*ust) : QStringLiteral("fehlt"));
}

// The sum of the third-party amounts an XRechnung extension document collects along with the
// invoice (cac:PrepaidPayment, BT-DEX-002); none for any other document or when it lists none.
// The official validation of such documents checks the amount due with these amounts added.
std::optional<Dezimal> zahlungenDritter(const Pruefling &p) {
    static const QString ERWEITERUNG = QStringLiteral(
        "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0#conformant#"
        "urn:xeinkauf.de:kosit:extension:xrechnung_3.0");
    // Only an exact match of the specification identifier enables the extra amounts. Any other
    // value, including a near match, leaves the due amount check without them.
    if (p.m.spezifikation != ERWEITERUNG)
        return std::nullopt;
    std::optional<Dezimal> summe;
    // Each PrepaidPayment child of the root contributes its PaidAmount; amounts that do not parse
    // are skipped. If none parses, the result stays empty and co16 uses its ordinary UBL branch.
    for (const _xmlNode *z : knoten::kinder(p.dokument.wurzel(), knoten::CAC, "PrepaidPayment")) {
        const auto betrag = dez(knoten::text(knoten::kind(z, knoten::CBC, "PaidAmount")));
        if (betrag)
            summe = summe.value_or(Dezimal{}) + *betrag;
    }
    return summe;
}

// Checks the amount due against gross minus prepaid plus rounding. The comparison differs by
// syntax: UBL rounds to cents and may add third-party amounts, while CII compares unrounded
// values.
Ergebnis co16(const Pruefling &p) {
    if (!p.m.summen)
        return std::nullopt;
    const Summen &s = *p.m.summen;
    const auto zahl = dez(s.zahlbetrag);
    const auto brutto = dez(s.brutto);
    const auto voraus = dez(s.vorausbezahlt);
    const auto rundung = dez(s.rundung);
    bool ok = false;
    if (p.m.syntax == Syntax::ubl) {
        const std::optional<Dezimal> dritte = zahlungenDritter(p);
        // A prepaid or rounding term that is present must also parse; otherwise ok stays false
        // even if the arithmetic would match. Absent terms count as zero.
        if (zahl && brutto && dritte) {
            // Amounts collected for third parties (XRechnung extension) add to the amount due.
            const Dezimal soll =
                (*brutto - (s.vorausbezahlt ? voraus.value_or(Dezimal{}) : Dezimal{}) + *dritte)
                    .cent();
            const Dezimal ist = (*zahl - rundung.value_or(Dezimal{})).cent();
            ok = (!s.vorausbezahlt || voraus) && (!s.rundung || rundung) && ist == soll;
        } else if (zahl && brutto) {
            const Dezimal soll =
                (*brutto - (s.vorausbezahlt ? voraus.value_or(Dezimal{}) : Dezimal{})).cent();
            const Dezimal ist = s.rundung ? (*zahl - rundung.value_or(Dezimal{})).cent() : *zahl;
            ok = (!s.vorausbezahlt || voraus) && (!s.rundung || rundung) && ist == soll;
            // Without prepaid and rounding, UBL requires exact equality with no cent rounding. For
            // example, zahlbetrag 100.00 against brutto 100.001 fails, although both round to the
            // same cents.
            if (!s.vorausbezahlt && !s.rundung)
                ok = *zahl == *brutto;
        }
    } else if (zahl && brutto) {
        // In CII an unparseable prepaid or rounding term simply counts as zero, and nothing is
        // rounded.
        ok = *zahl == *brutto - voraus.value_or(Dezimal{}) + rundung.value_or(Dezimal{});
    }
    if (ok)
        return std::nullopt;
    QString text =
        QStringLiteral(
            "Der Zahlbetrag (BT-115: %1) passt nicht zur Rechnungssumme brutto (BT-112: %2)")
            .arg(deutsch(s.zahlbetrag), deutsch(s.brutto));
    // The message lists only the parts actually present, and it calls zahlungenDritter again so
    // that the third-party clause appears under the same condition as in the check.
    if (s.vorausbezahlt)
        text += QStringLiteral(" abzüglich der Vorauszahlung (BT-113: %1)")
                    .arg(deutsch(s.vorausbezahlt));
    if (s.rundung)
        text += QStringLiteral(" und der Rundung (BT-114: %1)").arg(deutsch(s.rundung));
    if (p.m.syntax == Syntax::ubl)
        if (const auto dritte = zahlungenDritter(p))
            text += QStringLiteral(" zuzüglich der Beträge für Dritte (BT-DEX-002: %1)")
                        .arg(deutsch(*dritte));
    return text + QStringLiteral(". Der Absender muss den Zahlbetrag berichtigen.");
}

// Reports the first VAT breakdown group whose tax amount does not fit; later groups are not
// examined once one fails.
Ergebnis co17(const Pruefling &p) {
    for (const Steuergruppe &g : p.m.gruppen) {
        // The rate is used only for categories flagged ust; for any other category it is treated
        // as absent, which selects the zero-rate branch below.
        const auto satz = g.kategorie.ust ? dez(g.kategorie.satz) : std::nullopt;
        const auto betrag = dez(g.betrag);
        const auto basis = dez(g.basis);
        bool ok = false;
        Dezimal soll;
        // With no rate, or when satz->ganzzahl().null() holds, the group passes only if betrag is
        // present and betrag->ganzzahl().null() holds; the basis is not consulted.
        if (!satz || satz->ganzzahl().null()) {
            ok = betrag && betrag->ganzzahl().null();
        } else if (betrag && basis) {
            // Works on magnitudes, so negative bases and amounts, as in credit notes, are compared
            // by absolute value. A missing basis or amount leaves ok false.
            soll = basis->betragAbs().mal(*satz).durch100().cent();
            const Dezimal eins = Dezimal::ganz(1);
            const Dezimal ist = betrag->betragAbs();
            // Tolerance is one unit either side of soll. CII includes the bounds and UBL excludes
            // them. For example, with soll 19.00 an amount of 20.00 passes for CII (19.00 <=
            // 19.00) but fails for UBL (19.00 < 19.00 is false).
            ok = p.m.syntax == Syntax::cii ? (ist - eins <= soll && ist + eins >= soll)
                                           : (ist - eins < soll && ist + eins > soll);
        }
        if (!ok)
            return QStringLiteral("In der %1 passt der Steuerbetrag (BT-117: %2) nicht zur "
                                  "Bemessungsgrundlage (BT-116: %3) mal Steuersatz. Der Absender "
                                  "muss den Steuerbetrag berichtigen.")
                .arg(gruppenName(g), deutsch(g.betrag), deutsch(g.basis));
    }
    return std::nullopt;
}

// Returns a message for the first allowance or charge at level e that has neither grund nor
// grundCode. The wo string from zuschlaegeVon names its location, and bt lists the business terms
// to supply.
Ergebnis dokZuschlagGrund(const Pruefling &p, Ebene e, bool zuschlag, const char *bt) {
    for (const auto &[z, wo] : zuschlaegeVon(p.m, e, zuschlag))
        if (!z->grund && !z->grundCode)
            return QStringLiteral("%1 nennt keinen Grund (%2). Der Absender muss den Grund als "
                                  "Text oder Code angeben.")
                .arg(wo, QLatin1String(bt));
    return std::nullopt;
}

} // namespace

// Each rule is brace-initialised with its identifier, rule family, severity, syntax scope, a short
// German statement of the rule and its check. The check is a lambda or one of the helpers above.
void rechenregeln(std::vector<Normregel> &r) {
    r.insert(
        r.end(),
        {
            {"BR-CO-03", F::rechnung, FEHLER, BEIDE,
             "Steuerzeitpunkt (BT-7) und Code des Steuerzeitpunkts (BT-8) stehen nicht beide in "
             "der Rechnung.",
             [](const Pruefling &p) -> Ergebnis {
                 // Fires only when both the date and its code are given. Having neither passes
                 // this rule.
                 if (!p.m.steuerzeitpunkt || !p.m.steuerzeitpunktCode)
                     return std::nullopt;
                 return QStringLiteral(
                     "Die Rechnung nennt sowohl ein Datum der Steuerpflicht (BT-7) als auch einen "
                     "Code dafür (BT-8). Der Absender darf nur eines von beiden angeben.");
             }},
            {"BR-CO-04", F::rechnung, FEHLER, BEIDE,
             "Jede Position hat eine Umsatzsteuerkategorie (BT-151).",
             [](const Pruefling &p) -> Ergebnis {
                 for (qsizetype i = 0; i < p.m.positionen.size(); ++i) {
                     const auto &k = p.m.positionen[i].kategorie;
                     // A position fails if it has no category, the category is not flagged ust, or
                     // it lacks a code.
                     if (!k || !k->ust || !k->code)
                         return QStringLiteral("%1 hat keine Umsatzsteuerkategorie (BT-151). Der "
                                               "Absender muss für jede Position die Kategorie "
                                               "angeben (z. B. S für den Regelsatz).")
                             .arg(positionName(p.m, i));
                 }
                 return std::nullopt;
             }},
            {"BR-CO-09", F::rechnung, FEHLER, BEIDE,
             "Jede Umsatzsteuer-Identifikationsnummer beginnt mit einem Länderpräfix.",
             [](const Pruefling &p) -> Ergebnis {
                 QList<Term> ids = p.m.verkaeufer.ustIds + p.m.kaeufer.ustIds;
                 if (p.m.steuervertreter)
                     ids += p.m.steuervertreter->ustIds;
                 if (p.m.zahlungsempfaenger)
                     ids += p.m.zahlungsempfaenger->ustIds;
                 for (const Term &id : ids) {
                     // Empty or absent identifiers give an empty prefix and are skipped. A
                     // one-character identifier is checked with that single character as its
                     // prefix.
                     const QString praefix = id.value_or(QString()).left(2);
                     if (!praefix.isEmpty() && !istUstPraefix(praefix))
                         return QStringLiteral(
                                    "Die Umsatzsteuer-Identifikationsnummer „%1“ beginnt nicht mit "
                                    "einem Länderkürzel (z. B. DE). Der Absender muss sie "
                                    "vollständig mit Präfix angeben.")
                             .arg(rein(id));
                 }
                 return std::nullopt;
             }},
            {"BR-CO-10", F::rechnung, FEHLER, BEIDE,
             "Die Summe der Positionen (BT-106) ist die Summe der Nettobeträge der Positionen.",
             [](const Pruefling &p) -> Ergebnis {
                 if (!p.m.summen)
                     return std::nullopt;
                 Dezimal s;
                 // Positions whose net amount does not parse drop out of the sum. A missing BT-106
                 // fails through gleich even when there are no positions.
                 for (const Position &z : p.m.positionen)
                     if (const auto d = dez(z.netto))
                         s = s + *d;
                 if (gleich(p.m.summen->positionen, s.cent()))
                     return std::nullopt;
                 return QStringLiteral("Die Summe der Positionen (BT-106: %1) passt nicht zu den "
                                       "Nettobeträgen der Positionen (zusammen %2). Der Absender "
                                       "muss die Summe berichtigen.")
                     .arg(deutsch(p.m.summen->positionen), deutsch(s.cent()));
             }},
            {"BR-CO-11", F::rechnung, FEHLER, BEIDE,
             "Die Summe der Nachlässe (BT-107) ist die Summe der Nachlässe auf Rechnungsebene.",
             [](const Pruefling &p) { return summeDerNachlaesse(p, false); }},
            {"BR-CO-12", F::rechnung, FEHLER, BEIDE,
             "Die Summe der Zuschläge (BT-108) ist die Summe der Zuschläge auf Rechnungsebene.",
             [](const Pruefling &p) { return summeDerNachlaesse(p, true); }},
            {"BR-CO-13", F::rechnung, FEHLER, BEIDE,
             "Die Rechnungssumme netto (BT-109) ist Summe der Positionen minus Nachlässe plus "
             "Zuschläge.",
             [](const Pruefling &p) -> Ergebnis {
                 if (!p.m.summen)
                     return std::nullopt;
                 const Summen &s = *p.m.summen;
                 const auto pos = dez(s.positionen);
                 const auto ab = dez(s.abzuege);
                 const auto zu = dez(s.zuschlaege);
                 const auto netto = dez(s.netto);
                 // Any required term that is missing or unparseable skips the comparison and falls
                 // through to the error message.
                 if (pos && netto && (!s.abzuege || ab) && (!s.zuschlaege || zu)) {
                     const Dezimal soll = *pos - ab.value_or(Dezimal{}) + zu.value_or(Dezimal{});
                     // For UBL with neither allowances nor charges, net must equal the unrounded
                     // position sum. Otherwise both sides are compared after cent(); for example,
                     // 100.004 matches 100.00 only in that rounded case.
                     const bool roh = p.m.syntax == Syntax::ubl && !s.abzuege && !s.zuschlaege;
                     if (*netto == (roh ? soll : soll.cent()))
                         return std::nullopt;
                 }
                 return QStringLiteral("Die Rechnungssumme netto (BT-109: %1) ist nicht die Summe "
                                       "der Positionen (BT-106: %2) minus Nachlässe (%3) plus "
                                       "Zuschläge (%4). Der Absender muss die Summen berichtigen.")
                     .arg(deutsch(s.netto), deutsch(s.positionen),
                          s.abzuege ? deutsch(s.abzuege) : QStringLiteral("0,00"),
                          s.zuschlaege ? deutsch(s.zuschlaege) : QStringLiteral("0,00"));
             }},
            {"BR-CO-14", F::rechnung, FEHLER, BEIDE,
             "Die Umsatzsteuer gesamt (BT-110) ist die Summe der Steuerbeträge der "
             "Aufschlüsselung.",
             [](const Pruefling &p) -> Ergebnis {
                 for (const Steuersumme &s : p.m.steuersummen) {
                     // Only totals that carry a per-group breakdown are checked, and each must
                     // equal the cent-rounded sum of its group amounts. Unparseable group amounts
                     // are skipped.
                     if (!s.mitGruppen)
                         continue;
                     Dezimal summe;
                     for (const Term &t : s.gruppenBetraege)
                         if (const auto d = dez(t))
                             summe = summe + *d;
                     if (!gleich(s.betrag, summe.cent()))
                         return QStringLiteral("Die Umsatzsteuer gesamt (BT-110: %1) ist nicht die "
                                               "Summe der Steuerbeträge je Steuersatz (zusammen "
                                               "%2). Der Absender muss die Steuer berichtigen.")
                             .arg(deutsch(s.betrag), deutsch(summe.cent()));
                 }
                 return std::nullopt;
             }},
            {"BR-CO-15", F::rechnung, FEHLER, BEIDE,
             "Die Rechnungssumme brutto (BT-112) ist netto (BT-109) plus Umsatzsteuer (BT-110).",
             co15},
            {"BR-CO-16", F::rechnung, FEHLER, BEIDE,
             "Der Zahlbetrag (BT-115) ist brutto minus Vorauszahlung plus Rundung.", co16},
            {"BR-CO-17", F::rechnung, FEHLER, BEIDE,
             "Der Steuerbetrag je Kategorie (BT-117) ist Bemessungsgrundlage mal Steuersatz.",
             co17},
            {"BR-CO-18", F::rechnung, FEHLER, BEIDE,
             "Die Rechnung hat mindestens eine Steueraufschlüsselung (BG-23).",
             [](const Pruefling &p) -> Ergebnis {
                 if (!p.m.gruppen.isEmpty())
                     return std::nullopt;
                 return QStringLiteral("Die Rechnung schlüsselt die Umsatzsteuer nicht nach "
                                       "Kategorie und Satz auf (BG-23). Der Absender muss die "
                                       "Aufschlüsselung ergänzen, auch bei 0 % Steuer.");
             }},
            {"BR-CO-19", F::rechnung, FEHLER, BEIDE,
             "Ein Abrechnungszeitraum hat Beginn oder Ende.",
             [](const Pruefling &p) -> Ergebnis {
                 const auto &z = p.m.zeitraum;
                 // With no period at all the rule does not apply. In UBL a period code alone is
                 // enough; in CII it is not.
                 if (!z || z->beginn || z->ende || (p.m.syntax == Syntax::ubl && z->code))
                     return std::nullopt;
                 return QStringLiteral(
                     "Der Abrechnungszeitraum (BG-14) nennt weder Beginn noch Ende. Der Absender "
                     "muss mindestens eines der beiden Daten angeben.");
             }},
            {"BR-CO-20", F::rechnung, FEHLER, BEIDE,
             "Ein Zeitraum einer Position hat Beginn oder Ende.",
             [](const Pruefling &p) -> Ergebnis {
                 for (qsizetype i = 0; i < p.m.positionen.size(); ++i) {
                     const auto &z = p.m.positionen[i].zeitraum;
                     if (z && !z->beginn && !z->ende)
                         return QStringLiteral(
                                    "Der Leistungszeitraum in %1 nennt weder Beginn noch Ende. Der "
                                    "Absender muss mindestens eines der beiden Daten angeben.")
                             .arg(positionName(p.m, i));
                 }
                 return std::nullopt;
             }},
            {"BR-CO-21", F::rechnung, FEHLER, BEIDE,
             "Jeder Nachlass auf Rechnungsebene nennt einen Grund als Text oder Code.",
             [](const Pruefling &p) {
                 return dokZuschlagGrund(p, Ebene::dokument, false, "BT-97, BT-98");
             }},
            {"BR-CO-22", F::rechnung, FEHLER, BEIDE,
             "Jeder Zuschlag auf Rechnungsebene nennt einen Grund als Text oder Code.",
             [](const Pruefling &p) {
                 return dokZuschlagGrund(p, Ebene::dokument, true, "BT-104, BT-105");
             }},
            {"BR-CO-23", F::rechnung, FEHLER, BEIDE,
             "Jeder Nachlass auf Positionsebene nennt einen Grund als Text oder Code.",
             [](const Pruefling &p) {
                 return dokZuschlagGrund(p, Ebene::position, false, "BT-139, BT-140");
             }},
            {"BR-CO-24", F::rechnung, FEHLER, BEIDE,
             "Jeder Zuschlag auf Positionsebene nennt einen Grund als Text oder Code.",
             [](const Pruefling &p) {
                 return dokZuschlagGrund(p, Ebene::position, true, "BT-144, BT-145");
             }},
            {"BR-CO-25", F::rechnung, FEHLER, BEIDE,
             "Bei positivem Zahlbetrag nennt die Rechnung Fälligkeit oder Zahlungsbedingungen "
             "(BT-9, BT-20).",
             [](const Pruefling &p) -> Ergebnis {
                 // Credit-note documents are exempt, as are invoices where a due date or payment
                 // terms appear anywhere in the model.
                 if (!p.m.summen || p.m.gutschriftDokument || p.m.faelligkeitIrgendwo)
                     return std::nullopt;
                 const auto z = dez(p.m.summen->zahlbetrag);
                 // Only a parseable amount due whose roh is above zero requires a due date or
                 // terms. Zero or negative amounts, or an unparseable one, pass.
                 if (!z || z->roh <= 0)
                     return std::nullopt;
                 return QStringLiteral("Die Rechnung fordert %1, nennt aber weder ein "
                                       "Fälligkeitsdatum (BT-9) noch Zahlungsbedingungen (BT-20). "
                                       "Der Absender muss angeben, bis wann zu zahlen ist.")
                     .arg(deutsch(*z));
             }},
            {"BR-CO-26", F::rechnung, FEHLER, BEIDE,
             "Der Verkäufer ist durch Kennung, Registernummer oder "
             "Umsatzsteuer-Identifikationsnummer bestimmt.",
             [](const Pruefling &p) -> Ergebnis {
                 const Partei &v = p.m.verkaeufer;
                 // The rule applies only when a seller is present in the document. Any one of VAT
                 // ID, identifier or legal registration ID satisfies it.
                 if (!p.m.verkaeuferDa || !v.ustIds.isEmpty() || !v.kennungen.isEmpty() ||
                     !v.rechtlicheIds.isEmpty())
                     return std::nullopt;
                 return QStringLiteral(
                     "Der Verkäufer ist weder durch eine Kennung (BT-29), eine Registernummer "
                     "(BT-30) noch eine Umsatzsteuer-Identifikationsnummer (BT-31) bestimmt. Der "
                     "Absender muss mindestens eine davon angeben.");
             }},
        });
}

} // namespace kontorello::domain::norm

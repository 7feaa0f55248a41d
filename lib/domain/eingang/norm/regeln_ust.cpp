/*
 * Builds the VAT-category rules. Each row of KATEGORIEN drives the same ten generic checks, r01 to
 * r10. familie<K> turns a row into ten Normregel entries whose ids join the category prefix and a
 * two-digit number, e.g. "BR-S-01" to "BR-S-10". steuerregeln appends the nine families, then
 * points their ids at a static list, then appends six single-category rules for K and O as
 * lambdas. Every check reads the Pruefling's model and returns an empty Ergebnis when the invoice
 * passes, otherwise a German finding text that names the first offending item.
 */
#include "domain/eingang/norm/pruefling.h"
#include "domain/eingang/norm/zuschlaege.h"

// The VAT-category rules: for each category (standard rate, zero rate, exempt, reverse charge,
// intra-community, export, not subject, Canary Islands, Ceuta/Melilla) the same ten questions —
// is there a breakdown, who must hold a VAT id, which rate, does the breakdown add up, is an
// exemption reason given — plus a few rules of single categories.

namespace kontorello::domain::norm {

namespace {

// positiv demands a rate above zero, null exactly zero, keiner no rate at all, and nichtNegativ
// zero or more; satzPasst and satzText both switch over it.
enum class Satzart { positiv, null, keiner, nichtNegativ };

// One category row: code is compared with the category code of lines, allowances/charges and
// breakdown entries; praefix forms the rule ids; name is UTF-8 text inserted into findings; satz
// is the rate rule.
struct Kat {
    const char *code;
    const char *praefix;
    const char *name;
    Satzart satz;
    bool mitGrund; // an exemption reason is required (true) or forbidden (false)
};

// familie<K> indexes this array by K, and steuerregeln instantiates K 0 to 8, so a new row also
// needs another familie call and a larger reserve there.
constexpr Kat KATEGORIEN[] = {
    {"S", "BR-S", "Regelsatz (S)", Satzart::positiv, false},
    {"Z", "BR-Z", "Nullsatz (Z)", Satzart::null, false},
    {"E", "BR-E", "steuerbefreit (E)", Satzart::null, true},
    {"AE", "BR-AE", "Steuerschuldnerschaft des Leistungsempfängers (AE)", Satzart::null, true},
    {"K", "BR-IC", "innergemeinschaftliche Lieferung (K)", Satzart::null, true},
    {"G", "BR-G", "Ausfuhr in ein Drittland (G)", Satzart::null, true},
    {"O", "BR-O", "nicht steuerbar (O)", Satzart::keiner, true},
    {"L", "BR-AF", "IGIC Kanarische Inseln (L)", Satzart::nichtNegativ, false},
    {"M", "BR-AG", "IPSI Ceuta und Melilla (M)", Satzart::nichtNegativ, false},
};

// An absent optional category never matches; the stored code goes through rein before it is
// compared with the ASCII code.
bool hat(const std::optional<Kategorie> &k, const char *code) {
    return k && rein(k->code) == QLatin1String(code);
}
bool hat(const Kategorie &k, const char *code) {
    return rein(k.code) == QLatin1String(code);
}

// True when at least one Term is set; an empty list, or one holding only empty Terms, gives false.
bool irgendeine(const QList<Term> &ids) {
    for (const Term &t : ids)
        if (t)
            return true;
    return false;
}

// Whether seller, tax representative and buyer carry the VAT ids the category asks for.
bool kennungenPassen(const Modell &m, const Kat &k) {
    // A VAT id of the tax representative counts as the seller's VAT id and as the seller's tax
    // number. AE needs a seller id plus a buyer VAT id or a legal id; K needs seller and buyer VAT
    // ids; G needs a seller VAT id; O needs no VAT id from seller, representative or buyer (seller
    // tax numbers are not looked at); S, Z, E, L and M need a seller VAT id or tax number.
    const bool vertreter = m.steuervertreter && irgendeine(m.steuervertreter->ustIds);
    const bool verkaeuferSteuer = irgendeine(m.verkaeufer.steuerIds) || vertreter;
    const bool verkaeuferUst = irgendeine(m.verkaeufer.ustIds) || vertreter;
    const bool kaeuferUst = irgendeine(m.kaeufer.ustIds);
    const QLatin1String c(k.code);
    if (c == QLatin1String("AE"))
        return verkaeuferSteuer && (kaeuferUst || !m.kaeufer.rechtlicheIds.isEmpty());
    if (c == QLatin1String("K"))
        return verkaeuferUst && kaeuferUst;
    if (c == QLatin1String("G"))
        return verkaeuferUst;
    if (c == QLatin1String("O"))
        return !irgendeine(m.verkaeufer.ustIds) && !vertreter && !kaeuferUst;
    return verkaeuferSteuer;
}

// Branches match kennungenPassen one for one, so a changed condition there needs the matching text
// here.
QString kennungenText(const Kat &k) {
    const QLatin1String c(k.code);
    if (c == QLatin1String("AE"))
        return QStringLiteral(
                   "Bei %1 muss der Absender seine Umsatzsteuer-Identifikationsnummer oder "
                   "Steuernummer und deine Umsatzsteuer-Identifikationsnummer angeben.")
            .arg(QString::fromUtf8(k.name));
    if (c == QLatin1String("K"))
        return QStringLiteral("Bei %1 muss der Absender seine und deine "
                              "Umsatzsteuer-Identifikationsnummer angeben.")
            .arg(QString::fromUtf8(k.name));
    if (c == QLatin1String("G"))
        return QStringLiteral(
                   "Bei %1 muss der Absender seine Umsatzsteuer-Identifikationsnummer angeben.")
            .arg(QString::fromUtf8(k.name));
    if (c == QLatin1String("O"))
        return QStringLiteral("Bei %1 darf die Rechnung keine Umsatzsteuer-Identifikationsnummer "
                              "von Verkäufer, Steuervertreter oder Käufer enthalten. Der Absender "
                              "muss Kategorie oder Angaben berichtigen.")
            .arg(QString::fromUtf8(k.name));
    return QStringLiteral("Bei %1 muss der Absender seine Umsatzsteuer-Identifikationsnummer oder "
                          "Steuernummer angeben.")
        .arg(QString::fromUtf8(k.name));
}

// keiner passes only for an empty rate Term; the other kinds need a rate that dez parses, so a
// missing or unparsable rate fails. E.g. rate "0" passes null and nichtNegativ but not positiv.
bool satzPasst(const Term &satz, Satzart art) {
    if (art == Satzart::keiner)
        return !satz;
    const auto d = dez(satz);
    if (!d)
        return false;
    switch (art) {
    case Satzart::positiv:
        return d->roh > 0;
    case Satzart::null:
        return d->null();
    case Satzart::nichtNegativ:
        return d->roh >= 0;
    // keiner already returned above; this case only keeps the switch complete.
    case Satzart::keiner:
        break;
    }
    return false;
}

QString satzText(const Kat &k) {
    switch (k.satz) {
    case Satzart::positiv:
        return QStringLiteral("einen Steuersatz über 0 %");
    case Satzart::null:
        return QStringLiteral("den Steuersatz 0 %");
    case Satzart::keiner:
        return QStringLiteral("keinen Steuersatz");
    case Satzart::nichtNegativ:
        return QStringLiteral("einen Steuersatz ab 0 %");
    }
    return {};
}

// Compares the values dez yields rather than the texts; if either side fails to parse, the rates
// count as different.
bool gleicherSatz(const Term &a, const Term &b) {
    const auto x = dez(a);
    const auto y = dez(b);
    return x && y && *x == *y;
}

// 01: a category used on lines or allowances/charges has its breakdown entry, and (for the
// categories with rates) a breakdown entry has its lines.
Ergebnis r01(const Pruefling &p, const Kat &k) {
    const Modell &m = p.m;
    // benutzt counts line categories plus line-level and document-level allowance/charge
    // categories with no ust check; gruppen counts only breakdown entries flagged ust.
    int benutzt = 0;
    for (const Position &z : m.positionen) {
        benutzt += hat(z.kategorie, k.code);
        for (const Zuschlag &s : z.zuschlaege)
            benutzt += hat(s.kategorie, k.code);
    }
    for (const Zuschlag &s : m.zuschlaege)
        benutzt += hat(s.kategorie, k.code);
    int gruppen = 0;
    for (const Steuergruppe &g : m.gruppen)
        gruppen += hat(g.kategorie, k.code) && g.kategorie.ust;
    // For S, L and M use and breakdown must both exist or both be absent, so several entries (one
    // per rate) are allowed. The zero-rate categories pass when neither exists or there is exactly
    // one entry. E.g. Z with benutzt 2, gruppen 0 fails with the first text; gruppen 2 fails with
    // the second.
    const bool mitSaetzen = k.satz == Satzart::positiv || k.satz == Satzart::nichtNegativ;
    if (mitSaetzen) {
        if ((benutzt > 0) == (gruppen > 0))
            return std::nullopt;
    } else {
        if (benutzt + gruppen == 0 || gruppen == 1)
            return std::nullopt;
    }
    if (benutzt > 0 && gruppen == 0)
        return QStringLiteral("Die Rechnung berechnet Leistungen als %1, schlüsselt diese "
                              "Kategorie aber in der Umsatzsteuer nicht auf. Der Absender muss die "
                              "Steueraufschlüsselung ergänzen.")
            .arg(QString::fromUtf8(k.name));
    if (gruppen > 1)
        return QStringLiteral("Die Steueraufschlüsselung führt %1 %2-mal auf. Der Absender muss "
                              "sie zu einer Zeile zusammenfassen.")
            .arg(QString::fromUtf8(k.name))
            .arg(gruppen);
    // Reached only for S, L and M with breakdown entries but no usage; each failing case of the
    // other categories returns above.
    return QStringLiteral("Die Steueraufschlüsselung führt %1 auf, aber keine Position und kein "
                          "Nachlass oder Zuschlag hat diese Kategorie. Der Absender muss "
                          "Aufschlüsselung oder Positionen berichtigen.")
        .arg(QString::fromUtf8(k.name));
}

// Silent when the category does not occur (vorhanden false); otherwise the place wo is prefixed to
// the id text.
Ergebnis kennungen(const Pruefling &p, const Kat &k, bool vorhanden, const QString &wo) {
    if (!vorhanden || kennungenPassen(p.m, k))
        return std::nullopt;
    return wo + QStringLiteral(": ") + kennungenText(k);
}

Ergebnis r02(const Pruefling &p, const Kat &k) {
    bool da = false;
    // Only lines whose category carries the ust flag count.
    for (const Position &z : p.m.positionen)
        da = da || (hat(z.kategorie, k.code) && z.kategorie->ust);
    return kennungen(p, k, da,
                     QStringLiteral("Positionen mit Kategorie %1").arg(QLatin1String(k.code)));
}

Ergebnis r0304(const Pruefling &p, const Kat &k, bool zuschlag) {
    bool da = false;
    // zuschlag selects document-level charges (true) or allowances (false); for G an entry counts
    // even without the ust flag.
    for (const auto &[z, wo] : zuschlaegeVon(p.m, Ebene::dokument, zuschlag))
        da = da || (hat(z->kategorie, k.code) &&
                    (z->kategorie->ust || QLatin1String(k.code) == QLatin1String("G")));
    return kennungen(p, k, da,
                     QStringLiteral("%1 mit Kategorie %2")
                         .arg(zuschlag ? QStringLiteral("Zuschläge") : QStringLiteral("Nachlässe"),
                              QLatin1String(k.code)));
}

Ergebnis r05(const Pruefling &p, const Kat &k) {
    // Only the first line with a mismatching rate is reported, named by positionName; lines
    // without the ust flag are not checked.
    for (qsizetype i = 0; i < p.m.positionen.size(); ++i) {
        const auto &kat = p.m.positionen[i].kategorie;
        if (hat(kat, k.code) && kat->ust && !satzPasst(kat->satz, k.satz))
            return QStringLiteral(
                       "%1 ist als %2 eingestuft, hat aber den Steuersatz %3. Diese Kategorie "
                       "verlangt %4; der Absender muss Kategorie oder Satz berichtigen.")
                .arg(positionName(p.m, i), QString::fromUtf8(k.name),
                     kat->satz ? rein(kat->satz) + QStringLiteral(" %")
                               : QStringLiteral("(keiner)"),
                     satzText(k));
    }
    return std::nullopt;
}

Ergebnis r0607(const Pruefling &p, const Kat &k, bool zuschlag) {
    // Same test as r05, over document-level allowances or charges, named by the label
    // zuschlaegeVon yields.
    for (const auto &[z, wo] : zuschlaegeVon(p.m, Ebene::dokument, zuschlag)) {
        const auto &kat = z->kategorie;
        if (hat(kat, k.code) && kat->ust && !satzPasst(kat->satz, k.satz))
            return QStringLiteral(
                       "%1 ist als %2 eingestuft, hat aber den Steuersatz %3. Diese Kategorie "
                       "verlangt %4; der Absender muss Kategorie oder Satz berichtigen.")
                .arg(wo, QString::fromUtf8(k.name),
                     kat->satz ? rein(kat->satz) + QStringLiteral(" %")
                               : QStringLiteral("(keiner)"),
                     satzText(k));
    }
    return std::nullopt;
}

// The net amounts of lines and document allowances/charges in the category (and rate).
struct Anteile {
    // Line net amounts, document charges and document allowances summed separately; belegt records
    // whether any item of the category (and rate) was seen, even one whose amount failed to parse.
    Dezimal positionen, zuschlaege, abzuege;
    bool belegt = false;
};

// With satz null every item of the category counts; with a rate only items whose rate equals it,
// so each breakdown entry of a rated category meets only items of its own rate. Only
// document-level allowances/charges are summed; unparsable amounts are skipped, and an entry that
// is neither istZuschlag nor istAbzug adds nothing.
Anteile anteile(const Modell &m, const Kat &k, const Term *satz) {
    Anteile a;
    for (const Position &z : m.positionen) {
        if (!hat(z.kategorie, k.code) || (satz && !gleicherSatz(z.kategorie->satz, *satz)))
            continue;
        a.belegt = true;
        if (const auto d = dez(z.netto))
            a.positionen = a.positionen + *d;
    }
    for (const Zuschlag &s : m.zuschlaege) {
        if (!hat(s.kategorie, k.code) || (satz && !gleicherSatz(s.kategorie->satz, *satz)))
            continue;
        a.belegt = true;
        const auto d = dez(s.betrag);
        if (!d)
            continue;
        if (istZuschlag(s))
            a.zuschlaege = a.zuschlaege + *d;
        else if (istAbzug(s))
            a.abzuege = a.abzuege + *d;
    }
    return a;
}

Ergebnis r08(const Pruefling &p, const Kat &k) {
    const bool mitSaetzen = k.satz == Satzart::positiv || k.satz == Satzart::nichtNegativ;
    // CII checks every entry of the category; the other syntax skips entries without the ust flag.
    const bool cii = p.m.syntax == Syntax::cii;
    for (const Steuergruppe &g : p.m.gruppen) {
        if (!hat(g.kategorie, k.code) || (!cii && !g.kategorie.ust))
            continue;
        // An entry of a rated category without a rate has nothing to select items by and is
        // skipped.
        if (mitSaetzen && !g.kategorie.satz)
            continue;
        const Anteile a = anteile(p.m, k, mitSaetzen ? &g.kategorie.satz : nullptr);
        const auto basis = dez(g.basis);
        bool ok = false;
        Dezimal soll;
        // CII rounds each sum via cent() first, then demands an exact match for rated categories
        // and a strict window of ganz(1) either way otherwise. The other syntax compares raw sums:
        // the window for rated categories, which also need a matching item, and an exact match for
        // the rest, which need at least one line. With the window, basis 100.00 passes soll 100.99
        // but not 101.00, since both bounds are strict.
        if (cii) {
            soll = a.positionen.cent() + a.zuschlaege.cent() - a.abzuege.cent();
            if (mitSaetzen)
                ok = basis && *basis == soll;
            else
                ok = basis && *basis - Dezimal::ganz(1)<soll && * basis + Dezimal::ganz(1)> soll;
        } else {
            soll = a.positionen + a.zuschlaege - a.abzuege;
            if (mitSaetzen)
                ok = a.belegt && basis &&
                     *basis - Dezimal::ganz(1)<soll && * basis + Dezimal::ganz(1)> soll;
            else
                ok = !p.m.positionen.isEmpty() && basis && *basis == soll;
        }
        // The text shows the entry's basis as written and soll passed through cent().
        if (!ok)
            return QStringLiteral(
                       "In der %1 passt die Bemessungsgrundlage (BT-116: %2) nicht zu den "
                       "Positionen, Nachlässen und Zuschlägen dieser Kategorie (zusammen %3). Der "
                       "Absender muss die Aufschlüsselung berichtigen.")
                .arg(gruppenName(g), deutsch(g.basis), deutsch(soll.cent()));
    }
    return std::nullopt;
}

Ergebnis r09(const Pruefling &p, const Kat &k) {
    const bool mitSaetzen = k.satz == Satzart::positiv || k.satz == Satzart::nichtNegativ;
    for (const Steuergruppe &g : p.m.gruppen) {
        if (!hat(g.kategorie, k.code) || !g.kategorie.ust)
            continue;
        const auto betrag = dez(g.betrag);
        // For zero-rate and no-rate categories the amount must parse and be zero; a missing amount
        // fails as well.
        if (!mitSaetzen) {
            if (betrag && betrag->null())
                continue;
            return QStringLiteral(
                       "In der %1 steht ein Steuerbetrag von %2. Bei %3 fällt keine Umsatzsteuer "
                       "an; der Absender muss 0,00 angeben oder die Kategorie berichtigen.")
                .arg(gruppenName(g), deutsch(g.betrag), QString::fromUtf8(k.name));
        }
        const auto basis = dez(g.basis);
        const auto satz = dez(g.kategorie.satz);
        if (betrag && basis && satz) {
            // Expected tax is the absolute basis times the rate, divided by 100 and passed through
            // cent(), compared with the absolute amount within a strict ganz(1) window, so signs
            // are ignored. E.g. basis -200.00 at rate 19 expects 38.00, and an amount of 38.00 or
            // -38.00 passes.
            const Dezimal soll = basis->betragAbs().mal(*satz).durch100().cent();
            const Dezimal ist = betrag->betragAbs();
            if (ist - Dezimal::ganz(1) < soll && ist + Dezimal::ganz(1) > soll)
                continue;
            return QStringLiteral("In der %1 passt der Steuerbetrag (BT-117: %2) nicht zur "
                                  "Bemessungsgrundlage (%3) mal Steuersatz (erwartet %4). Der "
                                  "Absender muss den Steuerbetrag berichtigen.")
                .arg(gruppenName(g), deutsch(g.betrag), deutsch(g.basis), deutsch(soll));
        }
        // Reached when amount, basis or rate of a rated entry fails to parse.
        return QStringLiteral("In der %1 lässt sich der Steuerbetrag nicht nachrechnen, weil "
                              "Betrag, Grundlage oder Satz fehlen. Der Absender muss die "
                              "Aufschlüsselung vervollständigen.")
            .arg(gruppenName(g));
    }
    return std::nullopt;
}

Ergebnis r10(const Pruefling &p, const Kat &k) {
    for (const Steuergruppe &g : p.m.gruppen) {
        if (!hat(g.kategorie, k.code) || !g.kategorie.ust)
            continue;
        // Either a reason text or a reason code counts as a reason; the first ust-flagged entry
        // that breaks the category's rule is reported.
        const bool grund = g.kategorie.grund || g.kategorie.grundCode;
        if (k.mitGrund && !grund)
            return QStringLiteral("Die %1 nennt keinen Grund für die Steuerbefreiung (BT-120 oder "
                                  "BT-121). Bei %2 muss der Absender den Grund angeben.")
                .arg(gruppenName(g), QString::fromUtf8(k.name));
        if (!k.mitGrund && grund)
            return QStringLiteral(
                       "Die %1 nennt einen Befreiungsgrund, obwohl %2 keine Befreiung ist. Der "
                       "Absender muss den Grund entfernen oder die Kategorie berichtigen.")
                .arg(gruppenName(g), QString::fromUtf8(k.name));
    }
    return std::nullopt;
}

// K picks the category row and NR the check; as template parameters they make each pair a plain
// function taking only the Pruefling, the shape the rule table stores. NR outside 1 to 10 gives an
// empty result.
template <int K, int NR> Ergebnis pruefe(const Pruefling &p) {
    const Kat &k = KATEGORIEN[K];
    switch (NR) {
    case 1:
        return r01(p, k);
    case 2:
        return r02(p, k);
    case 3:
        return r0304(p, k, false);
    case 4:
        return r0304(p, k, true);
    case 5:
        return r05(p, k);
    case 6:
        return r0607(p, k, false);
    case 7:
        return r0607(p, k, true);
    case 8:
        return r08(p, k);
    case 9:
        return r09(p, k);
    case 10:
        return r10(p, k);
    }
    return std::nullopt;
}

// Slot 0 is unused so that BESCHREIBUNG[nr] lines up with rule numbers 1 to 10; all nine
// categories share these texts.
constexpr const char *BESCHREIBUNG[] = {
    "",
    "Eine benutzte Umsatzsteuerkategorie steht in der Steueraufschlüsselung.",
    "Positionen dieser Kategorie: die nötigen Umsatzsteuer-Identifikationsnummern sind angegeben.",
    "Nachlässe dieser Kategorie: die nötigen Umsatzsteuer-Identifikationsnummern sind angegeben.",
    "Zuschläge dieser Kategorie: die nötigen Umsatzsteuer-Identifikationsnummern sind angegeben.",
    "Positionen dieser Kategorie haben den passenden Steuersatz.",
    "Nachlässe dieser Kategorie haben den passenden Steuersatz.",
    "Zuschläge dieser Kategorie haben den passenden Steuersatz.",
    "Die Bemessungsgrundlage der Kategorie ist die Summe ihrer Positionen, Nachlässe und "
    "Zuschläge.",
    "Der Steuerbetrag der Kategorie stimmt.",
    "Ein Befreiungsgrund steht genau dort, wo die Kategorie ihn verlangt.",
};

// Appends ten rules of category K with a null id, and ten id strings in the same order, which
// steuerregeln later pairs up. E.g. K 4 with prefix "BR-IC" gives "BR-IC-01" to "BR-IC-10".
template <int K> void familie(std::vector<Normregel> &r, std::vector<QByteArray> &ids) {
    using P = Ergebnis (*)(const Pruefling &);
    // Slot 0 stays null to match BESCHREIBUNG, so pruefer[nr] is the check for rule nr.
    static constexpr P pruefer[] = {nullptr,      pruefe<K, 1>, pruefe<K, 2>, pruefe<K, 3>,
                                    pruefe<K, 4>, pruefe<K, 5>, pruefe<K, 6>, pruefe<K, 7>,
                                    pruefe<K, 8>, pruefe<K, 9>, pruefe<K, 10>};
    for (int nr = 1; nr <= 10; ++nr) {
        ids.push_back(QByteArray(KATEGORIEN[K].praefix) + (nr < 10 ? "-0" : "-") +
                      QByteArray::number(nr));
        r.push_back({nullptr, Normfamilie::umsatzsteuer, Sev::fehler, Normsyntax::beide,
                     BESCHREIBUNG[nr], pruefer[nr]});
    }
}

// True when any ust-flagged breakdown entry has the code; it gates the single-category rules for K
// and O.
bool hatGruppe(const Modell &m, const char *code) {
    for (const Steuergruppe &g : m.gruppen)
        if (hat(g.kategorie, code) && g.kategorie.ust)
            return true;
    return false;
}

// Unlike r0304 it covers both document-level and line-level entries; only ust-flagged entries with
// a code other than O are reported, the first one found.
Ergebnis o1314(const Pruefling &p, bool zuschlag) {
    if (!hatGruppe(p.m, "O"))
        return std::nullopt;
    for (const Ebene e : {Ebene::dokument, Ebene::position})
        for (const auto &[z, wo] : zuschlaegeVon(p.m, e, zuschlag))
            if (z->kategorie && z->kategorie->ust && !hat(z->kategorie, "O"))
                return QStringLiteral("Die Rechnung ist als nicht steuerbar (O) aufgeschlüsselt, "
                                      "aber %1 hat eine andere Umsatzsteuerkategorie. Eine solche "
                                      "Rechnung darf nur Kategorie O enthalten.")
                    .arg(wo);
    return std::nullopt;
}

} // namespace

// ids is static so the constData pointers stored in the rules stay valid after return. The pairing
// loop matches ids[i] with the i-th rule appended here, which relies on ids being empty on entry.
void steuerregeln(std::vector<Normregel> &r) {
    // The ids of the families are built once and live as long as the table.
    static std::vector<QByteArray> ids;
    // Rules already in r before this call are not touched by the id loop.
    const std::size_t anfang = r.size();
    // 9 categories times 10 rules, so the vector is not reallocated while the families fill it.
    ids.reserve(9 * 10);
    familie<0>(r, ids);
    familie<1>(r, ids);
    familie<2>(r, ids);
    familie<3>(r, ids);
    familie<4>(r, ids);
    familie<5>(r, ids);
    familie<6>(r, ids);
    familie<7>(r, ids);
    familie<8>(r, ids);
    // Ids are assigned only after all families are built; each rule keeps a pointer into the
    // QByteArray held by ids.
    for (std::size_t i = 0; i < ids.size(); ++i)
        r[anfang + i].id = ids[i].constData();
    using F = Normfamilie;
    // These six rules carry literal ids, so they need no pairing and come after the families.
    r.insert(r.end(),
             {
                 {"BR-IC-11", F::umsatzsteuer, Sev::fehler, Normsyntax::beide,
                  "Bei innergemeinschaftlicher Lieferung ist Lieferdatum oder Leistungszeitraum "
                  "angegeben.",
                  [](const Pruefling &p) -> Ergebnis {
                      // Applies only with a K breakdown entry. A delivery date whose rein text is
                      // longer than one character counts as given; a period counts when it has a
                      // start, an end or a code.
                      if (!hatGruppe(p.m, "K") || rein(p.m.lieferdatum).size() > 1 ||
                          (p.m.zeitraum &&
                           (p.m.zeitraum->beginn || p.m.zeitraum->ende || p.m.zeitraum->code)))
                          return std::nullopt;
                      return QStringLiteral(
                          "Die Rechnung weist eine innergemeinschaftliche Lieferung (K) aus, nennt "
                          "aber weder Lieferdatum (BT-72) noch Leistungszeitraum (BG-14). Der "
                          "Absender muss eines davon angeben.");
                  }},
                 {"BR-IC-12", F::umsatzsteuer, Sev::fehler, Normsyntax::beide,
                  "Bei innergemeinschaftlicher Lieferung ist das Lieferland angegeben.",
                  [](const Pruefling &p) -> Ergebnis {
                      // Same length test as BR-IC-11, applied to the delivery country.
                      if (!hatGruppe(p.m, "K") || rein(p.m.lieferland).size() > 1)
                          return std::nullopt;
                      return QStringLiteral(
                          "Die Rechnung weist eine innergemeinschaftliche Lieferung (K) aus, nennt "
                          "aber nicht das Land, in das geliefert wurde (BT-80). Der Absender muss "
                          "es angeben.");
                  }},
                 {"BR-O-11", F::umsatzsteuer, Sev::fehler, Normsyntax::beide,
                  "Eine als nicht steuerbar aufgeschlüsselte Rechnung hat keine weitere Kategorie.",
                  [](const Pruefling &p) -> Ergebnis {
                      if (!hatGruppe(p.m, "O"))
                          return std::nullopt;
                      // Any ust-flagged breakdown entry beside O fails; the first such entry is
                      // named.
                      for (const Steuergruppe &g : p.m.gruppen)
                          if (g.kategorie.ust && !hat(g.kategorie, "O"))
                              return QStringLiteral("Die Steueraufschlüsselung enthält neben nicht "
                                                    "steuerbar (O) auch die %1. Eine solche "
                                                    "Rechnung darf nur Kategorie O enthalten.")
                                  .arg(gruppenName(g));
                      return std::nullopt;
                  }},
                 {"BR-O-12", F::umsatzsteuer, Sev::fehler, Normsyntax::beide,
                  "Eine als nicht steuerbar aufgeschlüsselte Rechnung hat nur Positionen der "
                  "Kategorie O.",
                  [](const Pruefling &p) -> Ergebnis {
                      if (!hatGruppe(p.m, "O"))
                          return std::nullopt;
                      for (qsizetype i = 0; i < p.m.positionen.size(); ++i) {
                          const auto &k = p.m.positionen[i].kategorie;
                          // Lines without a category or without the ust flag are not reported.
                          if (k && k->ust && !hat(k, "O"))
                              return QStringLiteral(
                                         "Die Rechnung ist als nicht steuerbar (O) "
                                         "aufgeschlüsselt, aber %1 hat die Kategorie %2. Eine "
                                         "solche Rechnung darf nur Kategorie O enthalten.")
                                  .arg(positionName(p.m, i), rein(k->code));
                      }
                      return std::nullopt;
                  }},
                 {"BR-O-13", F::umsatzsteuer, Sev::fehler, Normsyntax::beide,
                  "Eine als nicht steuerbar aufgeschlüsselte Rechnung hat nur Nachlässe der "
                  "Kategorie O.",
                  [](const Pruefling &p) { return o1314(p, false); }},
                 {"BR-O-14", F::umsatzsteuer, Sev::fehler, Normsyntax::beide,
                  "Eine als nicht steuerbar aufgeschlüsselte Rechnung hat nur Zuschläge der "
                  "Kategorie O.",
                  [](const Pruefling &p) { return o1314(p, true); }},
             });
}

} // namespace kontorello::domain::norm

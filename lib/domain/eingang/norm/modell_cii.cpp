/*
 * Reads a CII invoice tree into the syntax-neutral Modell that the norm checks work on. liesCii
 * takes the document number, date and type from ExchangedDocument. It then walks the
 * SupplyChainTradeTransaction's header agreement, delivery and settlement, passing parties, tax
 * categories, allowances and lines to the small builders above it. Those builders only read, and
 * the only state is the Modell being filled. Inside liesCii, the VAT groups and the invoice
 * currency must be read before the monetary summation, because a tax total copies the group
 * amounts when its currency matches.
 */
#include "domain/eingang/norm/knoten.h"
#include "domain/eingang/norm/modell.h"

#include <libxml/tree.h>

namespace kontorello::domain::norm {

using namespace knoten;

namespace {

// Short readers for the RAM namespace: r finds a child element, t gives that child's text as a
// Term, and rr lists all children of that name. The calls below often pass the result of r
// straight into another r or t.
const xmlNode *r(const xmlNode *n, const char *name) {
    return kind(n, RAM, name);
}
Term t(const xmlNode *n, const char *name) {
    return text(kind(n, RAM, name));
}
QList<const xmlNode *> rr(const xmlNode *n, const char *name) {
    return kinder(n, RAM, name);
}

// A date of format 102 (YYYYMMDD) below a DateTime element, written as ISO date when readable.
Term datum(const xmlNode *zeit, const char *unterelement = "DateTimeString") {
    // A missing format attribute counts as 102, and only the length of the cleaned text is tested.
    // So "20240315" becomes "2024-03-15", while a 10-character "2024-03-15" or any other format
    // comes back as the raw term.
    const xmlNode *s = kind(zeit, UDT, unterelement);
    if (!s)
        return std::nullopt;
    const Term roh = text(s);
    const QString x = rein(roh);
    if (x.size() == 8 &&
        attribut(s, "format").value_or(QStringLiteral("102")) == QLatin1String("102"))
        return x.left(4) + QLatin1Char('-') + x.mid(4, 2) + QLatin1Char('-') + x.mid(6, 2);
    return roh;
}

bool istUst(const xmlNode *steuer) {
    // Compared after rein and toUpper, so "vat" also counts as VAT.
    return rein(t(steuer, "TypeCode")).toUpper() == QLatin1String("VAT");
}

Kategorie kategorie(const xmlNode *k) {
    Kategorie kat;
    kat.code = t(k, "CategoryCode");
    kat.satz = t(k, "RateApplicablePercent");
    kat.grund = t(k, "ExemptionReason");
    kat.grundCode = t(k, "ExemptionReasonCode");
    kat.ust = istUst(k);
    return kat;
}

Zuschlag zuschlag(const xmlNode *z) {
    Zuschlag s;
    s.indikator = text(kind(r(z, "ChargeIndicator"), UDT, "Indicator"));
    const QString i = rein(s.indikator);
    // Only "true" or "1" mark a charge. "false", "0", other spellings such as "TRUE" and a missing
    // indicator all give an allowance, while indikator keeps the text as written.
    s.zuschlag = i == QLatin1String("true") || i == QLatin1String("1");
    s.betrag = t(z, "ActualAmount");
    s.basis = t(z, "BasisAmount");
    s.prozent = t(z, "CalculationPercent");
    s.grund = t(z, "Reason");
    s.grundCode = t(z, "ReasonCode");
    if (const xmlNode *k = r(z, "CategoryTradeTax"))
        s.kategorie = kategorie(k);
    return s;
}

Zeitraum zeitraum(const xmlNode *p) {
    // CII periods carry no description code, so the third member stays empty; the UBL reader fills
    // it.
    return Zeitraum{datum(r(p, "StartDateTime")), datum(r(p, "EndDateTime")), std::nullopt};
}

// Identifier text together with its scheme attribute; classification codes pass listID instead.
Kennung kennung(const xmlNode *n, const char *attr = "schemeID") {
    return Kennung{text(n), attribut(n, attr)};
}

// Returns a default Partei for a null node, so callers can pass an optional party straight in. CII
// has a single Name, which serves as both the legal and the trading name.
Partei partei(const xmlNode *p) {
    Partei pa;
    if (!p)
        return pa;
    pa.rechtsname = t(p, "Name");
    pa.name = pa.rechtsname;
    for (const xmlNode *s : rr(p, "SpecifiedTaxRegistration")) {
        const xmlNode *id = r(s, "ID");
        if (!id)
            continue;
        // A missing schemeID becomes empty and matches neither branch, so that registration is
        // dropped. VA goes to both lists, FC only to steuerIds.
        const QString schema = attribut(id, "schemeID").value_or(QString());
        if (schema == QLatin1String("VA"))
            pa.ustIds.append(text(id));
        if (schema == QLatin1String("VA") || schema == QLatin1String("FC"))
            pa.steuerIds.append(text(id));
    }
    // All ID elements are appended before all GlobalID elements, whatever their order in the
    // document.
    for (const xmlNode *id : rr(p, "ID"))
        pa.kennungen.append(kennung(id));
    for (const xmlNode *id : rr(p, "GlobalID"))
        pa.kennungen.append(kennung(id));
    // Only a single legal-organisation ID is taken here, not a list.
    if (const xmlNode *id = r(r(p, "SpecifiedLegalOrganization"), "ID"))
        pa.rechtlicheIds.append(kennung(id));
    if (const xmlNode *adr = r(p, "PostalTradeAddress")) {
        // Set whenever the address element exists, even without a CountryID, so presence and
        // country are recorded separately.
        pa.adresse = true;
        pa.land = t(adr, "CountryID");
    }
    if (const xmlNode *u = r(p, "URIUniversalCommunication"))
        pa.endpunkt = kennung(r(u, "URIID"));
    return pa;
}

// Builds one line from an IncludedSupplyChainTradeLineItem. Product data and net and gross price
// come from the line agreement, and the quantity from the line delivery. Tax category, period,
// allowances and the net line amount come from the line settlement.
Position position(const xmlNode *z) {
    Position p;
    p.id = t(r(z, "AssociatedDocumentLineDocument"), "LineID");
    const xmlNode *produkt = r(z, "SpecifiedTradeProduct");
    p.name = t(produkt, "Name");
    for (const xmlNode *id : rr(produkt, "GlobalID"))
        p.standardIds.append(kennung(id));
    for (const xmlNode *k : rr(produkt, "DesignatedProductClassification"))
        if (const xmlNode *c = r(k, "ClassCode"))
            p.klassifikationen.append(kennung(c, "listID"));
    for (const xmlNode *m : rr(produkt, "ApplicableProductCharacteristic"))
        p.merkmale.append({t(m, "Description"), t(m, "Value")});
    const xmlNode *vereinbarung = r(z, "SpecifiedLineTradeAgreement");
    const xmlNode *netto = r(vereinbarung, "NetPriceProductTradePrice");
    p.preis = t(netto, "ChargeAmount");
    p.preisBasismenge = t(netto, "BasisQuantity");
    p.preisBasisEinheit = attribut(r(netto, "BasisQuantity"), "unitCode");
    const xmlNode *brutto = r(vereinbarung, "GrossPriceProductTradePrice");
    p.bruttopreis = t(brutto, "ChargeAmount");
    // The discount on the gross price is read from one AppliedTradeAllowanceCharge; a second
    // ActualAmount there is reported by CII-SR-440 in the syntax check.
    p.preisnachlass = t(r(brutto, "AppliedTradeAllowanceCharge"), "ActualAmount");
    const xmlNode *menge = r(r(z, "SpecifiedLineTradeDelivery"), "BilledQuantity");
    // Presence is kept apart from the text, so a check can tell an absent quantity from one whose
    // text is missing or unreadable.
    p.mengeDa = menge != nullptr;
    p.menge = text(menge);
    p.einheit = attribut(menge, "unitCode");
    const xmlNode *abrechnung = r(z, "SpecifiedLineTradeSettlement");
    if (const xmlNode *k = r(abrechnung, "ApplicableTradeTax"))
        p.kategorie = kategorie(k);
    if (const xmlNode *zr = r(abrechnung, "BillingSpecifiedPeriod"))
        p.zeitraum = zeitraum(zr);
    for (const xmlNode *s : rr(abrechnung, "SpecifiedTradeAllowanceCharge"))
        p.zuschlaege.append(zuschlag(s));
    p.netto = t(r(abrechnung, "SpecifiedTradeSettlementLineMonetarySummation"), "LineTotalAmount");
    return p;
}

} // namespace

// Reads in a fixed order: the invoice currency and the VAT groups come before the totals that copy
// from them, and the lines come last.
Modell liesCii(const XmlDokument &dokument) {
    Modell m;
    m.syntax = Syntax::cii;
    const xmlNode *w = dokument.wurzel();
    m.spezifikation =
        t(r(kind(w, RSM, "ExchangedDocumentContext"), "GuidelineSpecifiedDocumentContextParameter"),
          "ID");
    const xmlNode *dok = kind(w, RSM, "ExchangedDocument");
    m.nummer = t(dok, "ID");
    m.datum = datum(r(dok, "IssueDateTime"));
    m.typ = t(dok, "TypeCode");
    const xmlNode *vorgang = kind(w, RSM, "SupplyChainTradeTransaction");
    const xmlNode *vereinbarung = r(vorgang, "ApplicableHeaderTradeAgreement");
    const xmlNode *lieferung = r(vorgang, "ApplicableHeaderTradeDelivery");
    const xmlNode *abrechnung = r(vorgang, "ApplicableHeaderTradeSettlement");
    if (const xmlNode *v = r(vereinbarung, "SellerTradeParty")) {
        // verkaeuferDa records that the seller element exists, which partei cannot show on its
        // own, because a missing party and an empty one give the same Partei.
        m.verkaeuferDa = true;
        m.verkaeufer = partei(v);
    }
    // The buyer has no presence flag: a missing BuyerTradeParty leaves an empty Partei.
    m.kaeufer = partei(r(vereinbarung, "BuyerTradeParty"));
    if (const xmlNode *p = r(vereinbarung, "SellerTaxRepresentativeTradeParty"))
        m.steuervertreter = partei(p);
    if (const xmlNode *p = r(abrechnung, "PayeeTradeParty"))
        m.zahlungsempfaenger = partei(p);
    for (const xmlNode *d : rr(vereinbarung, "AdditionalReferencedDocument"))
        m.belege.append(t(d, "IssuerAssignedID"));
    m.lieferdatum = datum(r(r(lieferung, "ActualDeliverySupplyChainEvent"), "OccurrenceDateTime"));
    if (const xmlNode *adr = r(r(lieferung, "ShipToTradeParty"), "PostalTradeAddress")) {
        m.lieferadresse = true;
        m.lieferland = t(adr, "CountryID");
    }
    m.waehrung = t(abrechnung, "InvoiceCurrencyCode");
    m.ustWaehrung = t(abrechnung, "TaxCurrencyCode");
    // Each header ApplicableTradeTax becomes one Steuergruppe, in document order. This list must
    // be complete before the summation block below copies its amounts.
    for (const xmlNode *s : rr(abrechnung, "ApplicableTradeTax")) {
        Steuergruppe g;
        g.basis = t(s, "BasisAmount");
        g.betrag = t(s, "CalculatedAmount");
        g.kategorie = kategorie(s);
        m.gruppen.append(g);
        // The tax point date and the due-date code come from the first group that yields them, and
        // later groups no longer change them. Several dates or differing codes are left to
        // CII-SR-461 and CII-SR-462.
        if (!m.steuerzeitpunkt)
            m.steuerzeitpunkt = datum(r(s, "TaxPointDate"), "DateString");
        if (!m.steuerzeitpunktCode)
            m.steuerzeitpunktCode = t(s, "DueDateTypeCode");
    }
    if (const xmlNode *zr = r(abrechnung, "BillingSpecifiedPeriod"))
        m.zeitraum = zeitraum(zr);
    for (const xmlNode *z : rr(abrechnung, "SpecifiedTradeAllowanceCharge"))
        m.zuschlaege.append(zuschlag(z));
    // Becomes true once any terms block has a due date or a description, and then stays true; the
    // pointer returned by r converts to bool.
    for (const xmlNode *b : rr(abrechnung, "SpecifiedTradePaymentTerms"))
        m.faelligkeitIrgendwo =
            m.faelligkeitIrgendwo || r(b, "DueDateDateTime") || r(b, "Description");
    if (const xmlNode *s = r(abrechnung, "SpecifiedTradeSettlementHeaderMonetarySummation")) {
        Summen su;
        su.positionen = t(s, "LineTotalAmount");
        su.zuschlaege = t(s, "ChargeTotalAmount");
        su.abzuege = t(s, "AllowanceTotalAmount");
        su.netto = t(s, "TaxBasisTotalAmount");
        su.rundung = t(s, "RoundingAmount");
        su.brutto = t(s, "GrandTotalAmount");
        su.vorausbezahlt = t(s, "TotalPrepaidAmount");
        su.zahlbetrag = t(s, "DuePayableAmount");
        m.summen = su;
        for (const xmlNode *st : rr(s, "TaxTotalAmount")) {
            Steuersumme sum;
            sum.betrag = text(st);
            sum.waehrung = attribut(st, "currencyID");
            // The breakdown belongs to the total in the invoice currency.
            if (sum.waehrung && m.waehrung && rein(sum.waehrung) == rein(m.waehrung)) {
                sum.mitGruppen = true;
                for (const Steuergruppe &g : m.gruppen)
                    sum.gruppenBetraege.append(g.betrag);
            }
            m.steuersummen.append(sum);
        }
    }
    for (const xmlNode *z : rr(abrechnung, "SpecifiedTradeSettlementPaymentMeans")) {
        Zahlungsart za;
        za.code = t(z, "TypeCode");
        if (const xmlNode *k = r(z, "PayeePartyCreditorFinancialAccount")) {
            // konto marks that the account element exists. The id falls back from IBANID to
            // ProprietaryID only when IBANID is absent.
            za.konto = true;
            za.kontoId = t(k, "IBANID");
            if (!za.kontoId)
                za.kontoId = t(k, "ProprietaryID");
        }
        za.kartennummer = t(r(z, "ApplicableTradeSettlementFinancialCard"), "ID");
        m.zahlungsarten.append(za);
    }
    for (const xmlNode *d : rr(abrechnung, "InvoiceReferencedDocument"))
        m.vorgaenger.append(t(d, "IssuerAssignedID"));
    // Reserved up front: a large invoice would otherwise move its lines again on every growth.
    const QList<const xmlNode *> zeilen = rr(vorgang, "IncludedSupplyChainTradeLineItem");
    m.positionen.reserve(zeilen.size());
    for (const xmlNode *z : zeilen)
        m.positionen.append(position(z));
    return m;
}

} // namespace kontorello::domain::norm

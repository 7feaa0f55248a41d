/*
 * Reads a UBL Invoice or CreditNote tree into the same Modell that liesCii fills, so the checks
 * see one shape for both syntaxes. The root element's name decides the credit-note case. That flag
 * picks the type-code element, the line element and each line's quantity element. Builders for tax
 * category, allowance, period, identifier, party and line read CAC aggregates through a and aa,
 * and CBC values through b. Unlike CII, dates are taken as written, and the VAT groups come from
 * the TaxSubtotal entries inside each TaxTotal.
 */
#include "domain/eingang/norm/knoten.h"
#include "domain/eingang/norm/modell.h"

#include <libxml/tree.h>

namespace kontorello::domain::norm {

using namespace knoten;

namespace {

// a finds a CAC child, b gives the text of a CBC child, and aa lists CAC children. The result of a
// is often passed straight into another a or b.
const xmlNode *a(const xmlNode *n, const char *name) {
    return kind(n, CAC, name);
}
Term b(const xmlNode *n, const char *name) {
    return text(kind(n, CBC, name));
}
QList<const xmlNode *> aa(const xmlNode *n, const char *name) {
    return kinder(n, CAC, name);
}

bool istUst(const xmlNode *steuerart) {
    // Whether a category is VAT comes from its TaxScheme/ID, compared case-insensitively, not from
    // the category code.
    return rein(b(a(steuerart, "TaxScheme"), "ID")).toUpper() == QLatin1String("VAT");
}

bool wahr(const Term &t) {
    // Same reading as the CII indicator: only "true" or "1", case-sensitive, mean a charge.
    const QString s = rein(t);
    return s == QLatin1String("true") || s == QLatin1String("1");
}

Kategorie kategorie(const xmlNode *k) {
    Kategorie kat;
    kat.code = b(k, "ID");
    kat.satz = b(k, "Percent");
    kat.grund = b(k, "TaxExemptionReason");
    kat.grundCode = b(k, "TaxExemptionReasonCode");
    kat.ust = istUst(k);
    return kat;
}

Zuschlag zuschlag(const xmlNode *z) {
    Zuschlag s;
    s.indikator = b(z, "ChargeIndicator");
    s.zuschlag = wahr(s.indikator);
    s.betrag = b(z, "Amount");
    s.basis = b(z, "BaseAmount");
    // The percentage comes from MultiplierFactorNumeric and fills the field that CII fills from
    // CalculationPercent.
    s.prozent = b(z, "MultiplierFactorNumeric");
    s.grund = b(z, "AllowanceChargeReason");
    s.grundCode = b(z, "AllowanceChargeReasonCode");
    if (const xmlNode *k = a(z, "TaxCategory"))
        s.kategorie = kategorie(k);
    return s;
}

Zeitraum zeitraum(const xmlNode *p) {
    return Zeitraum{b(p, "StartDate"), b(p, "EndDate"), b(p, "DescriptionCode")};
}

Kennung kennung(const xmlNode *n, const char *attr = "schemeID") {
    return Kennung{text(n), attribut(n, attr)};
}

// Returns a default Partei for a null node. Unlike CII, the legal name and the trading name come
// from separate elements.
Partei partei(const xmlNode *p) {
    Partei pa;
    if (!p)
        return pa;
    pa.rechtsname = b(a(p, "PartyLegalEntity"), "RegistrationName");
    pa.name = b(a(p, "PartyName"), "Name");
    // Every present CompanyID becomes a tax id, and those whose scheme reads VAT also become VAT
    // ids, so each VAT id appears in both lists.
    for (const xmlNode *s : aa(p, "PartyTaxScheme")) {
        const Term id = b(s, "CompanyID");
        if (!id)
            continue;
        pa.steuerIds.append(id);
        if (istUst(s))
            pa.ustIds.append(id);
    }
    for (const xmlNode *k : aa(p, "PartyIdentification"))
        if (const xmlNode *id = kind(k, CBC, "ID"))
            pa.kennungen.append(kennung(id));
    // Every legal entity contributes its CompanyID with its scheme, while rechtsname above comes
    // from a single entity.
    for (const xmlNode *l : aa(p, "PartyLegalEntity"))
        if (const xmlNode *id = kind(l, CBC, "CompanyID"))
            pa.rechtlicheIds.append(kennung(id));
    if (const xmlNode *adr = a(p, "PostalAddress")) {
        pa.adresse = true;
        pa.land = b(a(adr, "Country"), "IdentificationCode");
    }
    if (const xmlNode *e = kind(p, CBC, "EndpointID"))
        pa.endpunkt = kennung(e);
    return pa;
}

// gutschrift picks CreditedQuantity for credit-note lines and InvoicedQuantity otherwise; a line
// carrying the other element reads as having no quantity.
Position position(const xmlNode *z, bool gutschrift) {
    Position p;
    p.id = b(z, "ID");
    const xmlNode *menge = kind(z, CBC, gutschrift ? "CreditedQuantity" : "InvoicedQuantity");
    p.mengeDa = menge != nullptr;
    p.menge = text(menge);
    p.einheit = attribut(menge, "unitCode");
    p.netto = b(z, "LineExtensionAmount");
    const xmlNode *artikel = a(z, "Item");
    p.name = b(artikel, "Name");
    const xmlNode *preis = a(z, "Price");
    p.preis = b(preis, "PriceAmount");
    p.preisBasismenge = b(preis, "BaseQuantity");
    p.preisBasisEinheit = attribut(kind(preis, CBC, "BaseQuantity"), "unitCode");
    // The allowance inside Price gives the gross price as its BaseAmount and the discount as its
    // Amount. The line allowances below are the AllowanceCharge children of the line itself, not
    // of Price.
    const xmlNode *nachlass = a(preis, "AllowanceCharge");
    p.bruttopreis = b(nachlass, "BaseAmount");
    p.preisnachlass = b(nachlass, "Amount");
    if (const xmlNode *zr = a(z, "InvoicePeriod"))
        p.zeitraum = zeitraum(zr);
    for (const xmlNode *s : aa(z, "AllowanceCharge"))
        p.zuschlaege.append(zuschlag(s));
    if (const xmlNode *k = a(artikel, "ClassifiedTaxCategory"))
        p.kategorie = kategorie(k);
    for (const xmlNode *s : aa(artikel, "StandardItemIdentification"))
        if (const xmlNode *id = kind(s, CBC, "ID"))
            p.standardIds.append(kennung(id));
    for (const xmlNode *s : aa(artikel, "CommodityClassification"))
        if (const xmlNode *id = kind(s, CBC, "ItemClassificationCode"))
            p.klassifikationen.append(kennung(id, "listID"));
    for (const xmlNode *m : aa(artikel, "AdditionalItemProperty"))
        p.merkmale.append({b(m, "Name"), b(m, "Value")});
    return p;
}

} // namespace

// Most header values are direct CBC children of the root. There is no nesting into agreement,
// delivery and settlement blocks as in CII.
Modell liesUbl(const XmlDokument &dokument) {
    Modell m;
    m.syntax = Syntax::ubl;
    const xmlNode *w = dokument.wurzel();
    // Any root other than CreditNote is read as an invoice.
    m.gutschriftDokument = dokument.wurzelName() == QLatin1String("CreditNote");
    m.spezifikation = b(w, "CustomizationID");
    m.nummer = b(w, "ID");
    // Dates are copied as written, without the conversion that datum() applies in the CII reader.
    m.datum = b(w, "IssueDate");
    m.typ = m.gutschriftDokument ? b(w, "CreditNoteTypeCode") : b(w, "InvoiceTypeCode");
    m.waehrung = b(w, "DocumentCurrencyCode");
    m.ustWaehrung = b(w, "TaxCurrencyCode");
    m.steuerzeitpunkt = b(w, "TaxPointDate");
    // True when the root has a DueDate or any PaymentTerms carries a Note.
    m.faelligkeitIrgendwo = kind(w, CBC, "DueDate") != nullptr;
    for (const xmlNode *t : aa(w, "PaymentTerms"))
        m.faelligkeitIrgendwo = m.faelligkeitIrgendwo || kind(t, CBC, "Note");
    if (const xmlNode *zr = a(w, "InvoicePeriod")) {
        m.zeitraum = zeitraum(zr);
        // The period's DescriptionCode also serves as the tax point code. m.zeitraum was assigned
        // on the line before, so dereferencing it here is valid.
        m.steuerzeitpunktCode = m.zeitraum->code;
    }
    if (const xmlNode *v = a(w, "AccountingSupplierParty")) {
        m.verkaeuferDa = true;
        m.verkaeufer = partei(a(v, "Party"));
    }
    m.kaeufer = partei(a(a(w, "AccountingCustomerParty"), "Party"));
    if (const xmlNode *p = a(w, "PayeeParty"))
        m.zahlungsempfaenger = partei(p);
    if (const xmlNode *p = a(w, "TaxRepresentativeParty"))
        m.steuervertreter = partei(p);
    // lieferdatum comes from the first Delivery that has an ActualDeliveryDate. Each Delivery with
    // an address overwrites lieferland, so the last one wins.
    for (const xmlNode *l : aa(w, "Delivery")) {
        if (!m.lieferdatum)
            m.lieferdatum = b(l, "ActualDeliveryDate");
        if (const xmlNode *adr = a(a(l, "DeliveryLocation"), "Address")) {
            m.lieferadresse = true;
            m.lieferland = b(a(adr, "Country"), "IdentificationCode");
        }
    }
    if (const xmlNode *s = a(w, "LegalMonetaryTotal")) {
        Summen su;
        su.positionen = b(s, "LineExtensionAmount");
        su.abzuege = b(s, "AllowanceTotalAmount");
        su.zuschlaege = b(s, "ChargeTotalAmount");
        su.netto = b(s, "TaxExclusiveAmount");
        su.brutto = b(s, "TaxInclusiveAmount");
        su.vorausbezahlt = b(s, "PrepaidAmount");
        su.rundung = b(s, "PayableRoundingAmount");
        su.zahlbetrag = b(s, "PayableAmount");
        m.summen = su;
    }
    // Each TaxTotal becomes one Steuersumme. Each of its TaxSubtotal entries marks the sum as
    // broken down, adds its amount to the sum and is appended to m.gruppen. So the groups of every
    // TaxTotal collect in that one list, in document order: two subtotals under one total give two
    // amounts there and two Steuergruppen.
    for (const xmlNode *t : aa(w, "TaxTotal")) {
        Steuersumme s;
        const xmlNode *betrag = kind(t, CBC, "TaxAmount");
        s.betrag = text(betrag);
        s.waehrung = attribut(betrag, "currencyID");
        for (const xmlNode *g : aa(t, "TaxSubtotal")) {
            s.mitGruppen = true;
            s.gruppenBetraege.append(b(g, "TaxAmount"));
            Steuergruppe gr;
            gr.basis = b(g, "TaxableAmount");
            gr.betrag = b(g, "TaxAmount");
            gr.kategorie = kategorie(a(g, "TaxCategory"));
            m.gruppen.append(gr);
        }
        m.steuersummen.append(s);
    }
    for (const xmlNode *z : aa(w, "AllowanceCharge"))
        m.zuschlaege.append(zuschlag(z));
    // Reserved up front: a large invoice would otherwise move its lines again on every growth.
    const QList<const xmlNode *> zeilen =
        aa(w, m.gutschriftDokument ? "CreditNoteLine" : "InvoiceLine");
    m.positionen.reserve(zeilen.size());
    for (const xmlNode *z : zeilen)
        m.positionen.append(position(z, m.gutschriftDokument));
    for (const xmlNode *z : aa(w, "PaymentMeans")) {
        Zahlungsart za;
        za.code = b(z, "PaymentMeansCode");
        // With several payee accounts, the ID of the last one is kept.
        for (const xmlNode *k : aa(z, "PayeeFinancialAccount")) {
            za.konto = true;
            za.kontoId = b(k, "ID");
        }
        za.kartennummer = b(a(z, "CardAccount"), "PrimaryAccountNumberID");
        za.mandat = b(a(z, "PaymentMandate"), "ID");
        m.zahlungsarten.append(za);
    }
    for (const xmlNode *r : aa(w, "BillingReference"))
        m.vorgaenger.append(b(a(r, "InvoiceDocumentReference"), "ID"));
    for (const xmlNode *r : aa(w, "AdditionalDocumentReference"))
        m.belege.append(b(r, "ID"));
    return m;
}

} // namespace kontorello::domain::norm

/*
 * Reads the terms the XRechnung rules need beyond the EN 16931 model from a parsed UBL or CII tree
 * into one XModell, with one reader per syntax. Each reader starts at the root and follows fixed
 * element paths. Elements it doesn't find leave their terms empty and their flags false. Lines are
 * appended in document order, one XPosition per line element. Counters and attachment groups build
 * up in the shared XModell while the lines are walked, including the depth-first walk over UBL
 * sub-lines.
 */
#include "domain/eingang/norm/xrechnung_modell.h"

#include "domain/eingang/norm/dezimal.h"
#include "domain/eingang/norm/knoten.h"

#include <libxml/tree.h>

namespace kontorello::domain::norm {

using namespace knoten;

namespace {

// --- UBL ---

const xmlNode *a(const xmlNode *n, const char *name) {
    // Shorthands for the UBL reader: a finds a cac element, b reads cbc text, and aa lists cac
    // elements.
    return kind(n, CAC, name);
}
Term b(const xmlNode *n, const char *name) {
    return text(kind(n, CBC, name));
}
QList<const xmlNode *> aa(const xmlNode *n, const char *name) {
    return kinder(n, CAC, name);
}

// A missing address element gives da false. A present one sets da even when it holds neither city
// nor postal code.
XAdresse uAdresse(const xmlNode *adr) {
    XAdresse x;
    if (!adr)
        return x;
    x.da = true;
    x.ort = b(adr, "CityName");
    x.plz = b(adr, "PostalZone");
    return x;
}

// Only the ID of each PartyIdentification is looked at, and its schemeID must equal "SEPA"
// exactly. The identifier's value itself is not kept.
bool sepaKennung(const xmlNode *partei) {
    for (const xmlNode *k : aa(partei, "PartyIdentification"))
        if (const xmlNode *id = kind(k, CBC, "ID"))
            if (attribut(id, "schemeID") == QStringLiteral("SEPA"))
                return true;
    return false;
}

// An absent amount gives none. Otherwise the text is handed to Dezimal::lies.
std::optional<Dezimal> betragVon(const xmlNode *zeile) {
    const Term t = b(zeile, "LineExtensionAmount");
    return t ? Dezimal::lies(*t) : std::nullopt;
}

// Sub-lines: every line or sub-line with sub-lines carries their sum and each sub-line exactly
// one tax category. Walked with a stack, so deep nesting costs no recursion.
void unterzeilen(const xmlNode *zeile, XModell &x, XPosition &pos) {
    // The stack starts with the line itself, and takeLast makes the walk depth-first.
    QList<const xmlNode *> offen{zeile};
    while (!offen.isEmpty()) {
        const xmlNode *z = offen.takeLast();
        const QList<const xmlNode *> kinderZeilen = aa(z, "SubInvoiceLine");
        // The top-level line itself is never counted. Any sub-line at any depth is counted once
        // when its Item has zero or several ClassifiedTaxCategory elements.
        if (z != zeile && aa(a(z, "Item"), "ClassifiedTaxCategory").size() != 1)
            ++x.unterzeilenOhneKategorie;
        // A leaf has no sub-lines whose sum it would have to carry.
        if (kinderZeilen.isEmpty())
            continue;
        // This is set as soon as the top line or any line below it has sub-lines.
        pos.unterpositionen = true;
        Dezimal summe;
        bool lesbar = true;
        for (const xmlNode *k : kinderZeilen) {
            const auto d = betragVon(k);
            // One unreadable child amount spoils the comparison for the parent. The remaining
            // children are still pushed, so they are checked in turn.
            lesbar = lesbar && d;
            if (d)
                summe = summe + *d;
            offen.append(k);
        }
        const auto eigen = betragVon(z);
        // Each line with sub-lines counts at most once. For example, a parent of 100.00 with
        // children 60.00 and 40.00 passes, while children 60.00 and 30.00 count it. A parent
        // without an amount of its own also counts.
        if (!lesbar || !eigen || *eigen != summe)
            ++x.unterzeilenSummeFalsch;
    }
}

// --- CII ---

const xmlNode *r(const xmlNode *n, const char *name) {
    // Shorthands for the CII reader: r finds a ram element, t reads ram text, and rr lists ram
    // elements.
    return kind(n, RAM, name);
}
Term t(const xmlNode *n, const char *name) {
    return text(kind(n, RAM, name));
}
QList<const xmlNode *> rr(const xmlNode *n, const char *name) {
    return kinder(n, RAM, name);
}

// Same contract as uAdresse, but CII names the postal code PostcodeCode.
XAdresse cAdresse(const xmlNode *adr) {
    XAdresse x;
    if (!adr)
        return x;
    x.da = true;
    x.ort = t(adr, "CityName");
    x.plz = t(adr, "PostcodeCode");
    return x;
}

// Attachments of the reference documents below one element, as one group of siblings.
QList<XAnhang> cAnhaenge(const xmlNode *eltern) {
    // Reference documents without an AttachmentBinaryObject add nothing to the group.
    QList<XAnhang> gruppe;
    for (const xmlNode *d : rr(eltern, "AdditionalReferencedDocument"))
        if (const xmlNode *o = r(d, "AttachmentBinaryObject"))
            gruppe.append({attribut(o, "filename"), attribut(o, "mimeCode")});
    return gruppe;
}

} // namespace

// Reads the XRechnung terms from a UBL invoice or credit note. m decides which line element is
// read, so the positions line up with the model's.
XModell liesXUbl(const XmlDokument &dokument, const Modell &m) {
    XModell x;
    const xmlNode *w = dokument.wurzel();
    x.kaeuferReferenz = b(w, "BuyerReference");
    x.prozess = b(w, "ProfileID");
    // The seller party is found once and then reused for contact, address and the SEPA test.
    const xmlNode *verkaeufer = a(a(w, "AccountingSupplierParty"), "Party");
    if (const xmlNode *k = a(verkaeufer, "Contact")) {
        x.verkaeuferKontakt.da = true;
        x.verkaeuferKontakt.name = b(k, "Name");
        x.verkaeuferKontakt.telefon = b(k, "Telephone");
        x.verkaeuferKontakt.email = b(k, "ElectronicMail");
    }
    x.verkaeuferAdresse = uAdresse(a(verkaeufer, "PostalAddress"));
    x.kaeuferAdresse = uAdresse(a(a(a(w, "AccountingCustomerParty"), "Party"), "PostalAddress"));
    // Each Delivery adds an address only when it has DeliveryLocation/Address. Other deliveries
    // add nothing.
    for (const xmlNode *l : aa(w, "Delivery"))
        if (const xmlNode *adr = a(a(l, "DeliveryLocation"), "Address"))
            x.lieferadressen.append(uAdresse(adr));
    // There is one entry per PaymentMeans, in document order. Its flags are independent, so one
    // means can mark transfer, card and direct debit at once.
    for (const xmlNode *z : aa(w, "PaymentMeans")) {
        XZahlungsart za;
        za.code = b(z, "PaymentMeansCode");
        if (const xmlNode *k = a(z, "PayeeFinancialAccount")) {
            za.ueberweisung = true;
            za.iban = b(k, "ID");
        }
        za.karte = a(z, "CardAccount") != nullptr;
        if (const xmlNode *mandat = a(z, "PaymentMandate")) {
            za.lastschrift = true;
            za.belastetesKonto = b(a(mandat, "PayerFinancialAccount"), "ID");
            // The first mandate that carries an ID wins. A mandate without an ID leaves the field
            // open for later ones.
            if (!x.mandat)
                x.mandat = b(mandat, "ID");
        }
        x.zahlungsarten.append(za);
    }
    // The seller's own party is checked first, then PayeeParty. Only the fact of a SEPA identifier
    // is recorded.
    if (sepaKennung(verkaeufer) || sepaKennung(a(w, "PayeeParty")))
        x.glaeubigerId = QStringLiteral("SEPA");
    // Only the first PaymentTerms element's Note is read.
    x.zahlungsbedingungen = b(a(w, "PaymentTerms"), "Note");
    // All embedded UBL attachments form a single group, so their file names must differ across the
    // whole document. The group is appended even when it is empty.
    QList<XAnhang> anhaenge;
    for (const xmlNode *d : aa(w, "AdditionalDocumentReference")) {
        const xmlNode *anhang = a(d, "Attachment");
        if (const xmlNode *o = kind(anhang, CBC, "EmbeddedDocumentBinaryObject"))
            anhaenge.append({attribut(o, "filename"), attribut(o, "mimeCode")});
        // An external reference is read whether or not the same Attachment also embeds an object.
        if (const xmlNode *e = a(anhang, "ExternalReference"))
            x.externeOrte.append(b(e, "URI"));
    }
    x.anhangGruppen.append(anhaenge);
    // Credit notes carry CreditNoteLine. Choosing by the EN model keeps the positions parallel to
    // m.positionen.
    const char *zeilenname = m.gutschriftDokument ? "CreditNoteLine" : "InvoiceLine";
    for (const xmlNode *z : aa(w, zeilenname)) {
        XPosition p;
        // Only the first AllowanceCharge under Price is read for a line.
        if (const xmlNode *nachlass = a(a(z, "Price"), "AllowanceCharge")) {
            p.preisZuschlagDa = true;
            p.preisZuschlagIndikator = b(nachlass, "ChargeIndicator");
        }
        for (const xmlNode *d : aa(z, "DocumentReference"))
            p.belegarten.append(b(d, "DocumentTypeCode"));
        // The sub-line counters add up over all lines in x. Only the flag on p is per line.
        unterzeilen(z, x, p);
        x.positionen.append(p);
    }
    for (const xmlNode *v : aa(w, "PrepaidPayment")) {
        const xmlNode *betrag = kind(v, CBC, "PaidAmount");
        // Each entry holds the ID, the amount text, its currencyID and the InstructionID, in the
        // field order of XDrittzahlung.
        x.drittzahlungen.append(
            {b(v, "ID"), text(betrag), attribut(betrag, "currencyID"), b(v, "InstructionID")});
    }
    x.vertrag = b(a(w, "ContractDocumentReference"), "ID");
    x.vergabe = b(a(w, "OriginatorDocumentReference"), "ID");
    return x;
}

// Reads the XRechnung terms from a CII document. The EN model is not needed here.
XModell liesXCii(const XmlDokument &dokument, const Modell &) {
    XModell x;
    const xmlNode *w = dokument.wurzel();
    x.prozess = t(r(kind(w, RSM, "ExchangedDocumentContext"),
                    "BusinessProcessSpecifiedDocumentContextParameter"),
                  "ID");
    const xmlNode *vorgang = kind(w, RSM, "SupplyChainTradeTransaction");
    const xmlNode *vereinbarung = r(vorgang, "ApplicableHeaderTradeAgreement");
    const xmlNode *abrechnung = r(vorgang, "ApplicableHeaderTradeSettlement");
    x.kaeuferReferenz = t(vereinbarung, "BuyerReference");
    const xmlNode *verkaeufer = r(vereinbarung, "SellerTradeParty");
    if (const xmlNode *k = r(verkaeufer, "DefinedTradeContact")) {
        x.verkaeuferKontakt.da = true;
        x.verkaeuferKontakt.name = t(k, "PersonName");
        // The contact name falls back to DepartmentName when PersonName is not filled.
        if (!gefuellt(x.verkaeuferKontakt.name))
            x.verkaeuferKontakt.name = t(k, "DepartmentName");
        x.verkaeuferKontakt.telefon = t(r(k, "TelephoneUniversalCommunication"), "CompleteNumber");
        x.verkaeuferKontakt.email = t(r(k, "EmailURIUniversalCommunication"), "URIID");
    }
    x.verkaeuferAdresse = cAdresse(r(verkaeufer, "PostalTradeAddress"));
    x.kaeuferAdresse = cAdresse(r(r(vereinbarung, "BuyerTradeParty"), "PostalTradeAddress"));
    // In CII only the single ship-to party is read, so there is at most one delivery address.
    if (const xmlNode *adr = r(r(r(vorgang, "ApplicableHeaderTradeDelivery"), "ShipToTradeParty"),
                               "PostalTradeAddress"))
        x.lieferadressen.append(cAdresse(adr));
    for (const xmlNode *z : rr(abrechnung, "SpecifiedTradeSettlementPaymentMeans")) {
        XZahlungsart za;
        za.code = t(z, "TypeCode");
        if (const xmlNode *k = r(z, "PayeePartyCreditorFinancialAccount")) {
            za.ueberweisung = true;
            za.iban = t(k, "IBANID");
        }
        za.karte = r(z, "ApplicableTradeSettlementFinancialCard") != nullptr;
        // The debited account is read for every means. The CII reader never sets lastschrift.
        za.belastetesKonto = t(r(z, "PayerPartyDebtorFinancialAccount"), "IBANID");
        // This is true when either the payee's or the payer's financial institution is given.
        za.kreditinstitut = r(z, "PayeeSpecifiedCreditorFinancialInstitution") ||
                            r(z, "PayerSpecifiedDebtorFinancialInstitution");
        x.zahlungsarten.append(za);
    }
    // The first payment terms that carry a mandate ID win.
    for (const xmlNode *bed : rr(abrechnung, "SpecifiedTradePaymentTerms"))
        if (!x.mandat)
            x.mandat = t(bed, "DirectDebitMandateID");
    x.glaeubigerId = t(abrechnung, "CreditorReferenceID");
    // Only the Description of the first SpecifiedTradePaymentTerms is read.
    x.zahlungsbedingungen = t(r(abrechnung, "SpecifiedTradePaymentTerms"), "Description");
    // Header attachments form the first group. Each line then adds two groups of its own,
    // settlement then agreement. A name repeated between header and a line therefore falls into
    // different groups.
    x.anhangGruppen.append(cAnhaenge(vereinbarung));
    for (const xmlNode *d : rr(vereinbarung, "AdditionalReferencedDocument")) {
        // A reference with type code 916 adds its URIID only when that element exists.
        if (rein(t(d, "TypeCode")) == QLatin1String("916") && r(d, "URIID"))
            x.externeOrte.append(t(d, "URIID"));
        // The first reference with type code 50 whose IssuerAssignedID is filled sets vergabe.
        // Later ones are tried while it stays unfilled.
        if (rein(t(d, "TypeCode")) == QLatin1String("50") && !gefuellt(x.vergabe))
            x.vergabe = t(d, "IssuerAssignedID");
    }
    x.vertrag = t(r(vereinbarung, "ContractReferencedDocument"), "IssuerAssignedID");
    for (const xmlNode *z : rr(vorgang, "IncludedSupplyChainTradeLineItem")) {
        XPosition p;
        const xmlNode *preise = r(z, "SpecifiedLineTradeAgreement");
        const xmlNode *brutto = r(preise, "GrossPriceProductTradePrice");
        p.bruttoBasismenge = t(brutto, "BasisQuantity");
        p.bruttoBasisEinheit = attribut(r(brutto, "BasisQuantity"), "unitCode");
        // The indicator sits one level deeper, as the udt Indicator inside ChargeIndicator.
        if (const xmlNode *nachlass = r(brutto, "AppliedTradeAllowanceCharge")) {
            // Only an allowance with an amount is looked at; its indicator must say allowance.
            p.preisZuschlagDa = r(nachlass, "ActualAmount") != nullptr;
            p.preisZuschlagIndikator = text(kind(r(nachlass, "ChargeIndicator"), UDT, "Indicator"));
        }
        const xmlNode *abr = r(z, "SpecifiedLineTradeSettlement");
        for (const xmlNode *d : rr(abr, "AdditionalReferencedDocument"))
            p.belegarten.append(t(d, "TypeCode"));
        x.anhangGruppen.append(cAnhaenge(abr));
        x.anhangGruppen.append(cAnhaenge(preise));
        // This only records that a ParentLineID exists. Its value is not kept.
        p.elternverweis = r(r(z, "AssociatedDocumentLineDocument"), "ParentLineID") != nullptr;
        x.positionen.append(p);
    }
    return x;
}

} // namespace kontorello::domain::norm

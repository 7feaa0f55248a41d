/*
 * Builds the EN 16931 Cross Industry Invoice XML from a Rechnung. erzeugeCii walks the invoice
 * once: document context, header, line items, header agreement, delivery and settlement. It then
 * hands the tree to serialisiere together with the namespace declarations. partei writes seller
 * and buyer under shared rules for identifiers, and the third-country flag from
 * hatDrittlandPositionen is computed once and decides whether VAT IDs may appear. The UBL
 * generator also uses befreiungsgrund and hatDrittlandPositionen, so both syntaxes give the same
 * exemption texts and the same VAT ID decisions.
 */
#include "domain/rechnung/generator_cii.h"
#include "domain/basis/format.h"

namespace kontorello::domain {

namespace {

// Declares the three prefixes used in the element names below (ram, rsm, udt), with the same URIs
// as cii_namensraum.h; handed to serialisiere at the end of erzeugeCii.
const QString namensraeumeCii =
    QStringLiteral(" xmlns:ram=\"urn:un:unece:uncefact:data:standard:"
                   "ReusableAggregateBusinessInformationEntity:100\""
                   " xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\""
                   " xmlns:udt=\"urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100\"");

// An optional text counts only when it holds something: an empty element would break the rules.
bool da(const std::optional<QString> &wert) {
    // Both nullopt and an empty string give false, so a field that is set but blank, such as an
    // empty email, is treated like a missing one.
    return wert && !wert->isEmpty();
}

QString datum102(const QDate &d) {
    // Four-digit year, month and day without separators, the layout that the format value "102" in
    // datumElement declares.
    return d.toString(QStringLiteral("yyyyMMdd"));
}

void datumElement(Xe &eltern, const QString &name, const QDate &d) {
    // Every CII date goes through here, so element name and format stay paired; the date text
    // itself sits one level down, inside udt:DateTimeString.
    eltern.e(name).e(QStringLiteral("udt:DateTimeString"), datum102(d), QStringLiteral("format"),
                     QStringLiteral("102"));
}

enum class Rolle { verkaeufer, kaeufer };

// `drittland` is the invoice-wide flag, not a property of the party: a single line in category "O"
// switches the VAT ID handling of both parties.
void partei(Xe &eltern, const QString &element, const Partei &p, Rolle rolle, bool drittland) {
    Xe &x = eltern.e(element);
    const bool verkaeufer = rolle == Rolle::verkaeufer;
    // A seller needs an identifier (BR-CO-26); without VAT ID, or when VAT IDs must not appear
    // (BR-O-02), its tax number serves unless a customer-assigned id is set.
    const bool nurSteuernummer = verkaeufer && (!da(p.ustId) || drittland);
    // A customer-assigned kennung wins over the tax number for ram:ID; a buyer gets an ID only
    // from kennung, and with neither present no ID is written.
    if (da(p.kennung))
        x.e(QStringLiteral("ram:ID"), *p.kennung);
    else if (nurSteuernummer && da(p.steuernummer))
        x.e(QStringLiteral("ram:ID"), *p.steuernummer);
    x.e(QStringLiteral("ram:Name"), p.name);
    // Only the seller gets a contact, and its person name is the party name because the party
    // holds no separate contact person.
    if (verkaeufer && (da(p.email) || da(p.telefon))) {
        Xe &kontakt = x.e(QStringLiteral("ram:DefinedTradeContact"));
        kontakt.e(QStringLiteral("ram:PersonName"), p.name);
        if (da(p.telefon))
            kontakt.e(QStringLiteral("ram:TelephoneUniversalCommunication"))
                .e(QStringLiteral("ram:CompleteNumber"), *p.telefon);
        if (da(p.email))
            kontakt.e(QStringLiteral("ram:EmailURIUniversalCommunication"))
                .e(QStringLiteral("ram:URIID"), *p.email);
    }
    Xe &adresse = x.e(QStringLiteral("ram:PostalTradeAddress"));
    adresse.e(QStringLiteral("ram:PostcodeCode"), p.plz);
    adresse.e(QStringLiteral("ram:LineOne"), p.strasse);
    adresse.e(QStringLiteral("ram:CityName"), p.ort);
    adresse.e(QStringLiteral("ram:CountryID"), p.land);
    // The email appears a second time here as electronic address with scheme "EM", for buyer and
    // seller alike, while the contact above is written for the seller only.
    if (da(p.email))
        x.e(QStringLiteral("ram:URIUniversalCommunication"))
            .e(QStringLiteral("ram:URIID"), *p.email, QStringLiteral("schemeID"),
               QStringLiteral("EM"));
    const auto registrierung = [&x](const QString &schema, const QString &wert) {
        x.e(QStringLiteral("ram:SpecifiedTaxRegistration"))
            .e(QStringLiteral("ram:ID"), wert, QStringLiteral("schemeID"), schema);
    };
    // The seller follows the same nurSteuernummer decision as for ram:ID, so the VAT ID under "VA"
    // and the tax number under "FC" never both appear; a seller with neither gets no registration.
    // A buyer's VAT ID appears only on invoices without third-country lines.
    if (verkaeufer) {
        if (!nurSteuernummer && da(p.ustId))
            registrierung(QStringLiteral("VA"), *p.ustId);
        else if (da(p.steuernummer))
            registrierung(QStringLiteral("FC"), *p.steuernummer);
    } else if (!drittland && da(p.ustId)) {
        registrierung(QStringLiteral("VA"), *p.ustId);
    }
}

} // namespace

// Exact, case-sensitive match on the category code; any other code, "S" included, gives none and
// the breakdown carries no reason.
std::optional<QString> befreiungsgrund(const QString &kategorie) {
    if (kategorie == QLatin1String("E"))
        return QStringLiteral("Kleinunternehmerregelung § 19 UStG");
    if (kategorie == QLatin1String("AE"))
        return QStringLiteral("Steuerschuldnerschaft des Leistungsempfängers (Reverse Charge)");
    if (kategorie == QLatin1String("O"))
        return QStringLiteral(
            "Nicht im Inland steuerbar; Leistungsort beim Empfänger (§ 3a Abs. 2 UStG)");
    return std::nullopt;
}

bool hatDrittlandPositionen(const Rechnung &r) {
    // Stops at the first line in category "O"; an invoice without lines gives false.
    for (const Position &p : r.positionen()) {
        if (p.kat == QLatin1String("O"))
            return true;
    }
    return false;
}

QByteArray erzeugeCii(const Rechnung &r) {
    // Computed once and passed to both partei calls, so seller and buyer follow the same rule.
    const bool drittland = hatDrittlandPositionen(r);
    Xe wurzel(QStringLiteral("rsm:CrossIndustryInvoice"));

    Xe &kontext = wurzel.e(QStringLiteral("rsm:ExchangedDocumentContext"));
    kontext.e(QStringLiteral("ram:BusinessProcessSpecifiedDocumentContextParameter"))
        .e(QStringLiteral("ram:ID"), QStringLiteral("urn:fdc:peppol.eu:2017:poacc:billing:01:1.0"));
    kontext.e(QStringLiteral("ram:GuidelineSpecifiedDocumentContextParameter"))
        .e(QStringLiteral("ram:ID"), QStringLiteral("urn:cen.eu:en16931:2017"));

    Xe &dokument = wurzel.e(QStringLiteral("rsm:ExchangedDocument"));
    // A draft without a number still gets a document ID, the fixed text "ENTWURF".
    dokument.e(QStringLiteral("ram:ID"), r.nummer.value_or(QStringLiteral("ENTWURF")));
    dokument.e(QStringLiteral("ram:TypeCode"), code(r.typ));
    datumElement(dokument, QStringLiteral("ram:IssueDateTime"), r.datum);
    for (const QString &hinweis : r.hinweise())
        dokument.e(QStringLiteral("ram:IncludedNote")).e(QStringLiteral("ram:Content"), hinweis);

    Xe &vorgang = wurzel.e(QStringLiteral("rsm:SupplyChainTradeTransaction"));
    // Line IDs count from 1 in the order of r.positionen(), the same numbering the UBL generator
    // uses.
    int zeile = 0;
    for (const Position &p : r.positionen()) {
        Xe &pos = vorgang.e(QStringLiteral("ram:IncludedSupplyChainTradeLineItem"));
        pos.e(QStringLiteral("ram:AssociatedDocumentLineDocument"))
            .e(QStringLiteral("ram:LineID"), QString::number(++zeile));
        pos.e(QStringLiteral("ram:SpecifiedTradeProduct")).e(QStringLiteral("ram:Name"), p.bez);
        pos.e(QStringLiteral("ram:SpecifiedLineTradeAgreement"))
            .e(QStringLiteral("ram:NetPriceProductTradePrice"))
            .e(QStringLiteral("ram:ChargeAmount"), zweiDezimalen(p.preis));
        pos.e(QStringLiteral("ram:SpecifiedLineTradeDelivery"))
            .e(QStringLiteral("ram:BilledQuantity"), p.mengeText(), QStringLiteral("unitCode"),
               p.einheit);
        Xe &abrechnung = pos.e(QStringLiteral("ram:SpecifiedLineTradeSettlement"));
        Xe &steuer = abrechnung.e(QStringLiteral("ram:ApplicableTradeTax"));
        steuer.e(QStringLiteral("ram:TypeCode"), QStringLiteral("VAT"));
        steuer.e(QStringLiteral("ram:CategoryCode"), p.kat);
        // Category "O" has no rate, so the percent is left out at line level and again in the
        // breakdown below.
        if (p.kat != QLatin1String("O"))
            steuer.e(QStringLiteral("ram:RateApplicablePercent"), zweiDezimalen(p.satz));
        abrechnung.e(QStringLiteral("ram:SpecifiedTradeSettlementLineMonetarySummation"))
            .e(QStringLiteral("ram:LineTotalAmount"), zweiDezimalen(p.nettoCent()));
    }

    // Header agreement, delivery and settlement come after all line items, following the element
    // sequence the CII schema prescribes for the transaction.
    Xe &vereinbarung = vorgang.e(QStringLiteral("ram:ApplicableHeaderTradeAgreement"));
    // A Leitweg-ID takes precedence over the buyer's own reference; with neither, the CII output
    // has no BuyerReference, whereas the UBL generator falls back to the invoice number.
    if (da(r.leitwegId))
        vereinbarung.e(QStringLiteral("ram:BuyerReference"), *r.leitwegId);
    else if (da(r.kaeuferReferenz))
        vereinbarung.e(QStringLiteral("ram:BuyerReference"), *r.kaeuferReferenz);
    partei(vereinbarung, QStringLiteral("ram:SellerTradeParty"), r.verkaeufer, Rolle::verkaeufer,
           drittland);
    partei(vereinbarung, QStringLiteral("ram:BuyerTradeParty"), r.kaeufer, Rolle::kaeufer,
           drittland);

    // A service period and a single delivery date exclude each other. With either bound set, the
    // dates go to BillingSpecifiedPeriod further down and the delivery gets no event. Otherwise
    // leistungsdatum becomes the delivery date, or the issue date when it is unset.
    const bool zeitraum = r.leistungVon || r.leistungBis;
    Xe &lieferung = vorgang.e(QStringLiteral("ram:ApplicableHeaderTradeDelivery"));
    if (!zeitraum)
        datumElement(lieferung.e(QStringLiteral("ram:ActualDeliverySupplyChainEvent")),
                     QStringLiteral("ram:OccurrenceDateTime"), r.leistungsdatum.value_or(r.datum));

    Xe &abrechnung = vorgang.e(QStringLiteral("ram:ApplicableHeaderTradeSettlement"));
    abrechnung.e(QStringLiteral("ram:InvoiceCurrencyCode"), r.waehrung);
    Xe &zahlungsmittel = abrechnung.e(QStringLiteral("ram:SpecifiedTradeSettlementPaymentMeans"));
    // 58 (SEPA credit transfer) needs the account (BR-61); without one, 1 (not defined).
    zahlungsmittel.e(QStringLiteral("ram:TypeCode"),
                     da(r.iban) ? QStringLiteral("58") : QStringLiteral("1"));
    if (da(r.iban))
        zahlungsmittel.e(QStringLiteral("ram:PayeePartyCreditorFinancialAccount"))
            .e(QStringLiteral("ram:IBANID"), *r.iban);
    // One ApplicableTradeTax per VAT group, its children in schema order: amount, type, optional
    // reason, basis, category, rate.
    for (const UstGruppe &g : r.ustGruppen()) {
        Xe &steuer = abrechnung.e(QStringLiteral("ram:ApplicableTradeTax"));
        steuer.e(QStringLiteral("ram:CalculatedAmount"), zweiDezimalen(g.steuerCent));
        steuer.e(QStringLiteral("ram:TypeCode"), QStringLiteral("VAT"));
        if (const auto grund = befreiungsgrund(g.kat))
            steuer.e(QStringLiteral("ram:ExemptionReason"), *grund);
        steuer.e(QStringLiteral("ram:BasisAmount"), zweiDezimalen(g.basisCent));
        steuer.e(QStringLiteral("ram:CategoryCode"), g.kat);
        if (g.kat != QLatin1String("O"))
            steuer.e(QStringLiteral("ram:RateApplicablePercent"), zweiDezimalen(g.satz));
    }
    // Only the bounds that are set are written, so a period with just a start or just an end is
    // possible.
    if (zeitraum) {
        Xe &periode = abrechnung.e(QStringLiteral("ram:BillingSpecifiedPeriod"));
        if (r.leistungVon)
            datumElement(periode, QStringLiteral("ram:StartDateTime"), *r.leistungVon);
        if (r.leistungBis)
            datumElement(periode, QStringLiteral("ram:EndDateTime"), *r.leistungBis);
    }
    Xe &bedingungen = abrechnung.e(QStringLiteral("ram:SpecifiedTradePaymentTerms"));
    bedingungen.e(QStringLiteral("ram:Description"), r.zahlungstext());
    datumElement(bedingungen, QStringLiteral("ram:DueDateDateTime"), r.faelligAm());

    Xe &summen =
        abrechnung.e(QStringLiteral("ram:SpecifiedTradeSettlementHeaderMonetarySummation"));
    // Line total and tax basis both take r.nettoCent(), as no document-level allowances or charges
    // are written.
    summen.e(QStringLiteral("ram:LineTotalAmount"), zweiDezimalen(r.nettoCent()));
    summen.e(QStringLiteral("ram:TaxBasisTotalAmount"), zweiDezimalen(r.nettoCent()));
    // Only the tax total carries currencyID here; the other CII amounts have no currency
    // attribute.
    summen.e(QStringLiteral("ram:TaxTotalAmount"), zweiDezimalen(r.ustCent()),
             QStringLiteral("currencyID"), r.waehrung);
    summen.e(QStringLiteral("ram:GrandTotalAmount"), zweiDezimalen(r.bruttoCent()));
    // Prepayments are listed only when there are any; DuePayableAmount below uses zahlbetragCent
    // in either case.
    if (!r.anzahlungen.isEmpty())
        summen.e(QStringLiteral("ram:TotalPrepaidAmount"),
                 zweiDezimalen(r.anzahlungenBruttoCent()));
    summen.e(QStringLiteral("ram:DuePayableAmount"), zweiDezimalen(r.zahlbetragCent()));

    // CII gets a single preceding invoice here: referenzAuf wins, else the number of the first
    // prepayment; the UBL generator lists all of them.
    if (da(r.referenzAuf) || !r.anzahlungen.isEmpty())
        abrechnung.e(QStringLiteral("ram:InvoiceReferencedDocument"))
            .e(QStringLiteral("ram:IssuerAssignedID"),
               da(r.referenzAuf) ? *r.referenzAuf : r.anzahlungen.first().nummer);

    // The header delivery is required by the CII schema even when it carries nothing.
    entferneLeere(wurzel, {QStringLiteral("ram:ApplicableHeaderTradeDelivery")});
    return serialisiere(wurzel, namensraeumeCii);
}

} // namespace kontorello::domain

/*
 * Builds the XRechnung UBL invoice from the same Rechnung as the CII generator, sharing its
 * exemption texts and third-country decision through generator_cii.h. erzeugeUbl writes, in order:
 * header fields, references, both parties, delivery or period, payment, VAT totals, monetary
 * totals and finally the lines. It then passes the tree to entferneLeere and serialisiere. partei
 * applies the CII rules for identifiers and VAT IDs within UBL's cac:Party layout, and the betrag
 * helper attaches the invoice currency to every amount.
 */
#include "domain/rechnung/generator_ubl.h"
#include "domain/basis/format.h"

#include "domain/rechnung/generator_cii.h"
#include "domain/rechnung/ubl_namensraum.h"
#include "domain/rechnung/xml_schreiber.h"

namespace kontorello::domain {

namespace {

// KONTORELLO_UBL_XSD is pasted between string literals, so it must expand to a string literal; the
// unprefixed Invoice root uses the default namespace declared first.
const QString namensraeumeUbl =
    QStringLiteral(" xmlns=\"" KONTORELLO_UBL_XSD "Invoice-2\""
                   " xmlns:cac=\"" KONTORELLO_UBL_XSD "CommonAggregateComponents-2\""
                   " xmlns:cbc=\"" KONTORELLO_UBL_XSD "CommonBasicComponents-2\"");

bool da(const std::optional<QString> &wert) {
    // Same rule as in the CII generator: nullopt and an empty string count as absent.
    return wert && !wert->isEmpty();
}

QString iso(const QDate &d) {
    // Dates with dashes, unlike the yyyyMMdd form the CII generator writes.
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

enum class Rolle { verkaeufer, kaeufer };

void partei(Xe &eltern, const QString &element, const Partei &p, Rolle rolle, bool drittland) {
    Xe &x = eltern.e(element).e(QStringLiteral("cac:Party"));
    const bool verkaeufer = rolle == Rolle::verkaeufer;
    // The email becomes the electronic address with scheme "EM" for buyer and seller alike, first
    // inside cac:Party.
    if (da(p.email))
        x.e(QStringLiteral("cbc:EndpointID"), *p.email, QStringLiteral("schemeID"),
            QStringLiteral("EM"));
    // A seller without VAT ID, or one whose VAT ID must not appear (BR-O-02), is identified by
    // its tax number (BR-CO-26) unless a customer-assigned id is set.
    const bool nurSteuernummer = verkaeufer && (!da(p.ustId) || drittland);
    // kennung comes first, else the tax number for a seller that must not show its VAT ID; a buyer
    // without kennung gets no PartyIdentification.
    if (da(p.kennung))
        x.e(QStringLiteral("cac:PartyIdentification")).e(QStringLiteral("cbc:ID"), *p.kennung);
    else if (nurSteuernummer && da(p.steuernummer))
        x.e(QStringLiteral("cac:PartyIdentification")).e(QStringLiteral("cbc:ID"), *p.steuernummer);
    Xe &adresse = x.e(QStringLiteral("cac:PostalAddress"));
    adresse.e(QStringLiteral("cbc:StreetName"), p.strasse);
    adresse.e(QStringLiteral("cbc:CityName"), p.ort);
    adresse.e(QStringLiteral("cbc:PostalZone"), p.plz);
    adresse.e(QStringLiteral("cac:Country")).e(QStringLiteral("cbc:IdentificationCode"), p.land);

    const auto steuerschema = [&x](const QString &wert, const QString &schema) {
        Xe &s = x.e(QStringLiteral("cac:PartyTaxScheme"));
        s.e(QStringLiteral("cbc:CompanyID"), wert);
        s.e(QStringLiteral("cac:TaxScheme")).e(QStringLiteral("cbc:ID"), schema);
    };
    // For a seller, !nurSteuernummer implies that ustId is set and non-empty and drittland is
    // false, which is what makes dereferencing p.ustId here valid. A seller with neither VAT ID
    // nor tax number gets no PartyTaxScheme.
    if (verkaeufer) {
        if (!nurSteuernummer)
            steuerschema(*p.ustId, QStringLiteral("VAT"));
        // A tax number is no VAT identifier (BR-CO-09): it goes under the scheme "FC".
        else if (da(p.steuernummer))
            steuerschema(*p.steuernummer, QStringLiteral("FC"));
    } else if (!drittland && da(p.ustId)) {
        steuerschema(*p.ustId, QStringLiteral("VAT"));
    }
    // The party name serves as legal registration name and, for the seller, as contact name too.
    x.e(QStringLiteral("cac:PartyLegalEntity")).e(QStringLiteral("cbc:RegistrationName"), p.name);
    if (verkaeufer && (da(p.email) || da(p.telefon))) {
        Xe &kontakt = x.e(QStringLiteral("cac:Contact"));
        kontakt.e(QStringLiteral("cbc:Name"), p.name);
        if (da(p.telefon))
            kontakt.e(QStringLiteral("cbc:Telephone"), *p.telefon);
        if (da(p.email))
            kontakt.e(QStringLiteral("cbc:ElectronicMail"), *p.email);
    }
}

} // namespace

QByteArray erzeugeUbl(const Rechnung &r) {
    const bool drittland = hatDrittlandPositionen(r);
    const QString &w = r.waehrung;
    const QString waehrungAttr = QStringLiteral("currencyID");
    // Every UBL amount carries currencyID, so all of them go through this helper with the invoice
    // currency.
    const auto betrag = [&](Xe &eltern, const QString &name, qint64 cent) {
        eltern.e(name, zweiDezimalen(cent), waehrungAttr, w);
    };

    Xe wurzel(QStringLiteral("Invoice"));
    wurzel.e(
        QStringLiteral("cbc:CustomizationID"),
        QStringLiteral("urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0"));
    wurzel.e(QStringLiteral("cbc:ProfileID"),
             QStringLiteral("urn:fdc:peppol.eu:2017:poacc:billing:01:1.0"));
    // Held in a variable because it also serves as the last fallback for BuyerReference.
    const QString nummer = r.nummer.value_or(QStringLiteral("ENTWURF"));
    wurzel.e(QStringLiteral("cbc:ID"), nummer);
    wurzel.e(QStringLiteral("cbc:IssueDate"), iso(r.datum));
    wurzel.e(QStringLiteral("cbc:DueDate"), iso(r.faelligAm()));
    wurzel.e(QStringLiteral("cbc:InvoiceTypeCode"), code(r.typ));
    for (const QString &hinweis : r.hinweise())
        wurzel.e(QStringLiteral("cbc:Note"), hinweis);
    wurzel.e(QStringLiteral("cbc:DocumentCurrencyCode"), w);
    // BuyerReference is always written: the Leitweg-ID, else the buyer's reference, else the
    // invoice number, which is "ENTWURF" for drafts.
    wurzel.e(QStringLiteral("cbc:BuyerReference"), da(r.leitwegId)         ? *r.leitwegId
                                                   : da(r.kaeuferReferenz) ? *r.kaeuferReferenz
                                                                           : nummer);
    // Period and delivery date exclude each other as in CII: with either bound set there is an
    // InvoicePeriod and no cac:Delivery.
    if (r.leistungVon || r.leistungBis) {
        Xe &periode = wurzel.e(QStringLiteral("cac:InvoicePeriod"));
        if (r.leistungVon)
            periode.e(QStringLiteral("cbc:StartDate"), iso(*r.leistungVon));
        if (r.leistungBis)
            periode.e(QStringLiteral("cbc:EndDate"), iso(*r.leistungBis));
    }
    const auto referenz = [&wurzel](const QString &id) {
        wurzel.e(QStringLiteral("cac:BillingReference"))
            .e(QStringLiteral("cac:InvoiceDocumentReference"))
            .e(QStringLiteral("cbc:ID"), id);
    };
    // Unlike CII, every reference is listed: first referenzAuf, then one per prepayment invoice in
    // their stored order.
    if (da(r.referenzAuf))
        referenz(*r.referenzAuf);
    for (const Anzahlung &a : r.anzahlungen)
        referenz(a.nummer);

    partei(wurzel, QStringLiteral("cac:AccountingSupplierParty"), r.verkaeufer, Rolle::verkaeufer,
           drittland);
    partei(wurzel, QStringLiteral("cac:AccountingCustomerParty"), r.kaeufer, Rolle::kaeufer,
           drittland);

    // Without a period, the delivery date is leistungsdatum, or the issue date when it is unset.
    if (!r.leistungVon && !r.leistungBis)
        wurzel.e(QStringLiteral("cac:Delivery"))
            .e(QStringLiteral("cbc:ActualDeliveryDate"), iso(r.leistungsdatum.value_or(r.datum)));

    Xe &zahlungsmittel = wurzel.e(QStringLiteral("cac:PaymentMeans"));
    // 58 (SEPA credit transfer) needs the account (BR-61, BR-DE-23-a); without one, 1.
    zahlungsmittel.e(QStringLiteral("cbc:PaymentMeansCode"),
                     da(r.iban) ? QStringLiteral("58") : QStringLiteral("1"));
    if (da(r.iban)) {
        // The account name is always the seller's name.
        Xe &konto = zahlungsmittel.e(QStringLiteral("cac:PayeeFinancialAccount"));
        konto.e(QStringLiteral("cbc:ID"), *r.iban);
        konto.e(QStringLiteral("cbc:Name"), r.verkaeufer.name);
    }
    wurzel.e(QStringLiteral("cac:PaymentTerms")).e(QStringLiteral("cbc:Note"), r.zahlungstext());

    // The invoice's total tax comes first, then one subtotal per VAT group.
    Xe &steuer = wurzel.e(QStringLiteral("cac:TaxTotal"));
    betrag(steuer, QStringLiteral("cbc:TaxAmount"), r.ustCent());
    for (const UstGruppe &g : r.ustGruppen()) {
        Xe &teil = steuer.e(QStringLiteral("cac:TaxSubtotal"));
        betrag(teil, QStringLiteral("cbc:TaxableAmount"), g.basisCent);
        betrag(teil, QStringLiteral("cbc:TaxAmount"), g.steuerCent);
        Xe &kategorie = teil.e(QStringLiteral("cac:TaxCategory"));
        kategorie.e(QStringLiteral("cbc:ID"), g.kat);
        // Percent is written for every group, "O" included, while the line-level category further
        // down leaves it out for "O".
        kategorie.e(QStringLiteral("cbc:Percent"), zweiDezimalen(g.satz));
        if (const auto grund = befreiungsgrund(g.kat))
            kategorie.e(QStringLiteral("cbc:TaxExemptionReason"), *grund);
        kategorie.e(QStringLiteral("cac:TaxScheme"))
            .e(QStringLiteral("cbc:ID"), QStringLiteral("VAT"));
    }

    Xe &summen = wurzel.e(QStringLiteral("cac:LegalMonetaryTotal"));
    betrag(summen, QStringLiteral("cbc:LineExtensionAmount"), r.nettoCent());
    betrag(summen, QStringLiteral("cbc:TaxExclusiveAmount"), r.nettoCent());
    betrag(summen, QStringLiteral("cbc:TaxInclusiveAmount"), r.bruttoCent());
    // PrepaidAmount appears only with prepayments; PayableAmount uses zahlbetragCent in either
    // case.
    if (!r.anzahlungen.isEmpty())
        betrag(summen, QStringLiteral("cbc:PrepaidAmount"), r.anzahlungenBruttoCent());
    betrag(summen, QStringLiteral("cbc:PayableAmount"), r.zahlbetragCent());

    // Lines come last, after the totals, as in UBL's Invoice sequence; IDs count from 1 as in CII.
    int zeile = 0;
    for (const Position &p : r.positionen()) {
        Xe &pos = wurzel.e(QStringLiteral("cac:InvoiceLine"));
        pos.e(QStringLiteral("cbc:ID"), QString::number(++zeile));
        pos.e(QStringLiteral("cbc:InvoicedQuantity"), p.mengeText(), QStringLiteral("unitCode"),
              p.einheit);
        betrag(pos, QStringLiteral("cbc:LineExtensionAmount"), p.nettoCent());
        Xe &artikel = pos.e(QStringLiteral("cac:Item"));
        artikel.e(QStringLiteral("cbc:Name"), p.bez);
        Xe &kategorie = artikel.e(QStringLiteral("cac:ClassifiedTaxCategory"));
        kategorie.e(QStringLiteral("cbc:ID"), p.kat);
        if (p.kat != QLatin1String("O"))
            kategorie.e(QStringLiteral("cbc:Percent"), zweiDezimalen(p.satz));
        kategorie.e(QStringLiteral("cac:TaxScheme"))
            .e(QStringLiteral("cbc:ID"), QStringLiteral("VAT"));
        // The unit price is p.preis, with the currency like every other amount.
        betrag(pos.e(QStringLiteral("cac:Price")), QStringLiteral("cbc:PriceAmount"), p.preis);
    }

    // Called without the list of names that the CII generator passes.
    entferneLeere(wurzel);
    return serialisiere(wurzel, namensraeumeUbl);
}

} // namespace kontorello::domain

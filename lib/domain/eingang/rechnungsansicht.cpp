/*
 * Turns the XML of an electronic invoice into a flat display model of strings and formats its
 * numbers German-style. leseRechnungsansicht parses the bytes, checks the root element's local
 * name and namespace, and hands the root to leseUbl for a UBL Invoice or CreditNote or to leseCii
 * for a CII CrossIndustryInvoice. Both readers fill the same Rechnungsansicht fields through the
 * path helpers text, kind, kinder and pfad, so either syntax ends in one shape. zerlege, deutsch
 * and zahlbetragCent work on the decimal text directly rather than through floating point.
 * girocode combines zahlungsrichtung, the payable amount in cents and the collected payment
 * accounts into a transfer code payload.
 */
#include "domain/eingang/rechnungsansicht.h"

#include "domain/eingang/xml_dokument.h"
#include "domain/eingang/xml_knoten.h"
#include "domain/rechnung/cii_namensraum.h"
#include "domain/rechnung/girocode.h"
#include "domain/rechnung/ubl_namensraum.h"

#include <libxml/tree.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <initializer_list>

namespace kontorello::domain {

namespace {

// Namespace URIs passed as the first part of every path step, so an element matches only in the
// namespace its syntax defines.
constexpr const char *RSM = cii::rsm;
constexpr const char *RAM = cii::ram;
constexpr const char *UDT = cii::udt;
constexpr const char *CBC = ubl::cbc;
constexpr const char *CAC = ubl::cac;

using Knoten = const xmlNode *;

using xml::kind;
using xml::kinder;
using xml::pfad;
using Schritt = xml::Schritt;

// Missing and blank read alike here: the view shows an empty field.
QString textVon(Knoten e) {
    return xml::textVon(e).value_or(QString());
}

// Follows the namespace-qualified steps below e with xml::pfad and reads the text of the node
// reached. Because the result goes through textVon, callers always get a plain QString and never
// an optional.
QString text(Knoten e, std::initializer_list<Schritt> schritte) {
    return textVon(xml::pfad(e, schritte));
}

// A null node or an absent attribute both give an empty string. xmlGetNoNsProp matches only an
// attribute without a namespace and returns a copy owned by the caller. That copy is turned into a
// trimmed QString first and then released with xmlFree, so the buffer is not leaked and is not
// read after it is freed.
QString attribut(Knoten e, const char *name) {
    if (!e)
        return {};
    xmlChar *wert = xmlGetNoNsProp(e, reinterpret_cast<const xmlChar *>(name));
    if (!wert)
        return {};
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(wert)).trimmed();
    xmlFree(wert);
    return s;
}

// The first non-empty text among the candidates, in order.
QString erstesVon(std::initializer_list<QString> texte) {
    // Serves two purposes in the readers. It picks a fallback, as in erstesVon({legal name, trade
    // name}). Inside loops, erstesVon({acc, next}) keeps the first value found: with acc "" and
    // next "DE1" the result is "DE1", and a later call with next "DE2" still returns "DE1".
    for (const QString &t : texte)
        if (!t.isEmpty())
            return t;
    return {};
}

// CII dates of format 102 (yyyyMMdd) in ISO form; anything else as written.
QString ciiDatum(Knoten e) {
    // The pattern checks only that there are eight digits, not that the month or day are valid, so
    // any eight digits are split 4-2-2 with hyphens. Text of any other shape, and empty text, is
    // returned unchanged.
    const QString t = textVon(e);
    static const QRegularExpression kompakt(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    if (const auto m = kompakt.match(t); m.hasMatch())
        return m.captured(1) + u'-' + m.captured(2) + u'-' + m.captured(3);
    return t;
}

// These payment means codes count as direct debit; girocode skips the accounts that belong to
// them.
bool istLastschrift(const QString &art) {
    return art == QLatin1String("49") || art == QLatin1String("59");
}

// Only the word "true", in any letter case, gives true. Any other text, including empty text,
// gives false.
bool wahr(const QString &t) {
    return t.toLower() == QLatin1String("true");
}

// A note's subject code: CII has its own element, UBL writes it as "#AAC#" before the text
// (and some CII writers do so too).
AnsichtHinweis hinweis(const QString &betreff, const QString &text) {
    // One to three letters or digits between hashes, then the rest of the note.
    // DotMatchesEverything lets the rest span line breaks, so a note of several lines still loses
    // its prefix.
    static const QRegularExpression vorsatz(QStringLiteral("^#([A-Za-z0-9]{1,3})#(.*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    AnsichtHinweis h{betreff, text};
    if (const auto m = vorsatz.match(text); m.hasMatch()) {
        // An explicit subject code wins over the prefix, but the prefix is still cut from the
        // text. For example, betreff "" and text "#aai# Gilt ab sofort" give betreff "AAI" and
        // text "Gilt ab sofort".
        h.betreff = erstesVon({betreff, m.captured(1).toUpper()});
        h.text = m.captured(2).trimmed();
    }
    return h;
}

// ---------------------------------------------------------------------------------------------
// UBL

void ublAdresse(Knoten adresse, AnsichtPartei &p) {
    // Writes only the address fields of p and leaves name, identifiers and contact as they were,
    // so the caller may fill those before or after. For zusatz2 only the first AddressLine/Line is
    // read.
    p.strasse = text(adresse, {{CBC, "StreetName"}});
    p.zusatz = text(adresse, {{CBC, "AdditionalStreetName"}});
    p.zusatz2 = text(adresse, {{CAC, "AddressLine"}, {CBC, "Line"}});
    p.plz = text(adresse, {{CBC, "PostalZone"}});
    p.ort = text(adresse, {{CBC, "CityName"}});
    p.region = text(adresse, {{CBC, "CountrySubentity"}});
    p.land = text(adresse, {{CAC, "Country"}, {CBC, "IdentificationCode"}});
}

// The SEPA creditor identifier among a party's identifiers.
QString glaeubigerId(Knoten partei) {
    // Returns the ID text of the first PartyIdentification whose schemeID, trimmed and
    // upper-cased, is SEPA. A party without one gives an empty string.
    for (Knoten id : kinder(partei, CAC, "PartyIdentification")) {
        const Knoten k = kind(id, CBC, "ID");
        if (attribut(k, "schemeID").toUpper() == QLatin1String("SEPA"))
            return textVon(k);
    }
    return {};
}

// AnsichtZuAbschlag is filled by position, so the order of these eight values must follow the
// order of its members: the charge flag, amount, reason, reason code, base, percentage, tax
// category and rate.
AnsichtZuAbschlag ublZuAbschlag(Knoten z) {
    return {wahr(text(z, {{CBC, "ChargeIndicator"}})),
            text(z, {{CBC, "Amount"}}),
            text(z, {{CBC, "AllowanceChargeReason"}}),
            text(z, {{CBC, "AllowanceChargeReasonCode"}}),
            text(z, {{CBC, "BaseAmount"}}),
            text(z, {{CBC, "MultiplierFactorNumeric"}}),
            text(z, {{CAC, "TaxCategory"}, {CBC, "ID"}}),
            text(z, {{CAC, "TaxCategory"}, {CBC, "Percent"}})};
}

// An invoice or credit note line with its sub-lines after it, one level deeper each.
void ublZeile(Knoten z, int ebene, QList<AnsichtPosition> &positionen) {
    AnsichtPosition p;
    p.ebene = ebene;
    p.nummer = text(z, {{CBC, "ID"}});
    p.notiz = text(z, {{CBC, "Note"}});
    // An invoice line carries InvoicedQuantity and a credit note line CreditedQuantity. The unit
    // code is then read from whichever of the two was found.
    Knoten menge = kind(z, CBC, "InvoicedQuantity");
    if (!menge)
        menge = kind(z, CBC, "CreditedQuantity");
    p.menge = textVon(menge);
    p.einheit = attribut(menge, "unitCode");
    p.netto = text(z, {{CBC, "LineExtensionAmount"}});
    p.kontierung = text(z, {{CBC, "AccountingCost"}});
    p.zeitraumVon = text(z, {{CAC, "InvoicePeriod"}, {CBC, "StartDate"}});
    p.zeitraumBis = text(z, {{CAC, "InvoicePeriod"}, {CBC, "EndDate"}});
    p.bestellposition = text(z, {{CAC, "OrderLineReference"}, {CBC, "LineID"}});
    p.objektkennung = text(z, {{CAC, "DocumentReference"}, {CBC, "ID"}});
    // Line-level allowances and charges keep amount, reason and base. Their tax category and rate
    // are cleared, so the view shows those two only for document-level entries.
    for (Knoten za : kinder(z, CAC, "AllowanceCharge")) {
        AnsichtZuAbschlag a = ublZuAbschlag(za);
        a.kategorie.clear();
        a.satz.clear();
        p.zuAbschlaege << std::move(a);
    }
    const Knoten artikel = kind(z, CAC, "Item");
    p.bezeichnung = text(artikel, {{CBC, "Name"}});
    p.beschreibung = text(artikel, {{CBC, "Description"}});
    p.kategorie = text(artikel, {{CAC, "ClassifiedTaxCategory"}, {CBC, "ID"}});
    p.satz = text(artikel, {{CAC, "ClassifiedTaxCategory"}, {CBC, "Percent"}});
    p.artikelnummer = text(artikel, {{CAC, "SellersItemIdentification"}, {CBC, "ID"}});
    p.kaeuferArtikelnummer = text(artikel, {{CAC, "BuyersItemIdentification"}, {CBC, "ID"}});
    p.standardkennung = text(artikel, {{CAC, "StandardItemIdentification"}, {CBC, "ID"}});
    // Classification codes with empty text are dropped, so klassifikation holds only codes that
    // can be shown.
    for (Knoten k : kinder(artikel, CAC, "CommodityClassification"))
        if (const QString c = text(k, {{CBC, "ItemClassificationCode"}}); !c.isEmpty())
            p.klassifikation << c;
    p.herkunftsland = text(artikel, {{CAC, "OriginCountry"}, {CBC, "IdentificationCode"}});
    for (Knoten m : kinder(artikel, CAC, "AdditionalItemProperty"))
        p.merkmale << AnsichtMerkmal{text(m, {{CBC, "Name"}}), text(m, {{CBC, "Value"}})};
    const Knoten preis = kind(z, CAC, "Price");
    p.einzelpreis = text(preis, {{CBC, "PriceAmount"}});
    p.preisbasis = text(preis, {{CBC, "BaseQuantity"}});
    // Both values come from the first AllowanceCharge under Price. The discount is its Amount and
    // the gross price its BaseAmount.
    p.preisnachlass = text(preis, {{CAC, "AllowanceCharge"}, {CBC, "Amount"}});
    p.bruttopreis = text(preis, {{CAC, "AllowanceCharge"}, {CBC, "BaseAmount"}});
    // Moved, not copied: a line carries some thirty texts, and a large invoice has thousands.
    positionen << std::move(p);
    // Sub-lines nest without bound in the schema; the view stops indenting at a sane depth
    // but keeps every line.
    for (Knoten u : kinder(z, CAC, "SubInvoiceLine"))
        ublZeile(u, ebene + 1, positionen);
    // Invoice sub-lines are taken before credit note sub-lines. Each recursive call writes into
    // the same list and raises the level by one.
    for (Knoten u : kinder(z, CAC, "SubCreditNoteLine"))
        ublZeile(u, ebene + 1, positionen);
}

// The name prefers the legal registration name and falls back to the trade name. handelsname is
// set only when the trade name differs from the chosen name. For example, legal "Muster GmbH" and
// trade "Muster" give name "Muster GmbH" and handelsname "Muster". A trade name alone gives name
// "Muster" and an empty handelsname.
AnsichtPartei ublPartei(Knoten partei) {
    AnsichtPartei p;
    const QString rechtlich = text(partei, {{CAC, "PartyLegalEntity"}, {CBC, "RegistrationName"}});
    const QString handel = text(partei, {{CAC, "PartyName"}, {CBC, "Name"}});
    p.name = erstesVon({rechtlich, handel});
    if (handel != p.name)
        p.handelsname = handel;
    // A SEPA creditor identifier stands among the party's identifiers but is none of its own.
    for (Knoten id : kinder(partei, CAC, "PartyIdentification")) {
        const Knoten k = kind(id, CBC, "ID");
        if (attribut(k, "schemeID").toUpper() != QLatin1String("SEPA"))
            p.kennung = erstesVon({p.kennung, textVon(k)});
    }
    p.elektronischeAdresse = text(partei, {{CBC, "EndpointID"}});
    ublAdresse(kind(partei, CAC, "PostalAddress"), p);
    // The VAT scheme carries the VAT identifier; any other scheme the tax number.
    for (Knoten steuer : kinder(partei, CAC, "PartyTaxScheme")) {
        const QString id = text(steuer, {{CBC, "CompanyID"}});
        if (text(steuer, {{CAC, "TaxScheme"}, {CBC, "ID"}}).toUpper() == QLatin1String("VAT"))
            p.ustId = erstesVon({p.ustId, id});
        else
            p.steuernummer = erstesVon({p.steuernummer, id});
    }
    p.registernummer = text(partei, {{CAC, "PartyLegalEntity"}, {CBC, "CompanyID"}});
    const Knoten kontakt = kind(partei, CAC, "Contact");
    p.kontakt = text(kontakt, {{CBC, "Name"}});
    p.telefon = text(kontakt, {{CBC, "Telephone"}});
    p.email = text(kontakt, {{CBC, "ElectronicMail"}});
    return p;
}

// One reader serves both invoices and credit notes. The elements of the other document type are
// simply absent and read as empty, which is why several fields are taken from either of two names.
Rechnungsansicht leseUbl(Knoten w) {
    Rechnungsansicht a;
    a.syntax = QStringLiteral("UBL");
    a.nummer = text(w, {{CBC, "ID"}});
    a.datum = text(w, {{CBC, "IssueDate"}});
    a.typCode =
        erstesVon({text(w, {{CBC, "InvoiceTypeCode"}}), text(w, {{CBC, "CreditNoteTypeCode"}})});
    a.waehrung = text(w, {{CBC, "DocumentCurrencyCode"}});
    a.kaeuferReferenz = text(w, {{CBC, "BuyerReference"}});
    a.bestellnummer = text(w, {{CAC, "OrderReference"}, {CBC, "ID"}});
    a.vertrag = text(w, {{CAC, "ContractDocumentReference"}, {CBC, "ID"}});
    a.projekt = text(w, {{CAC, "ProjectReference"}, {CBC, "ID"}});
    a.vorgaenger =
        text(w, {{CAC, "BillingReference"}, {CAC, "InvoiceDocumentReference"}, {CBC, "ID"}});
    a.vorgaengerDatum =
        text(w, {{CAC, "BillingReference"}, {CAC, "InvoiceDocumentReference"}, {CBC, "IssueDate"}});
    a.auftragsnummer = text(w, {{CAC, "OrderReference"}, {CBC, "SalesOrderID"}});
    a.wareneingang = text(w, {{CAC, "ReceiptDocumentReference"}, {CBC, "ID"}});
    a.lieferschein = text(w, {{CAC, "DespatchDocumentReference"}, {CBC, "ID"}});
    a.vergabe = text(w, {{CAC, "OriginatorDocumentReference"}, {CBC, "ID"}});
    a.buchungskonto = text(w, {{CBC, "AccountingCost"}});
    a.steuerdatum = text(w, {{CBC, "TaxPointDate"}});
    a.steuerwaehrung = text(w, {{CBC, "TaxCurrencyCode"}});
    // Type 130 marks the invoiced object; every other reference is a supporting document.
    for (Knoten d : kinder(w, CAC, "AdditionalDocumentReference")) {
        if (text(d, {{CBC, "DocumentTypeCode"}}) == QLatin1String("130")) {
            a.objekt = erstesVon({a.objekt, text(d, {{CBC, "ID"}})});
            continue;
        }
        const Knoten anhang = kind(d, CAC, "Attachment");
        a.belege << AnsichtBeleg{
            text(d, {{CBC, "ID"}}), text(d, {{CBC, "DocumentDescription"}}),
            text(anhang, {{CAC, "ExternalReference"}, {CBC, "URI"}}),
            attribut(kind(anhang, CBC, "EmbeddedDocumentBinaryObject"), "filename")};
    }
    const Knoten lieferung = kind(w, CAC, "Delivery");
    a.lieferdatum = text(lieferung, {{CBC, "ActualDeliveryDate"}});
    // The delivery location fills a whole AnsichtPartei: its ID as kennung, its address, and the
    // name from DeliveryParty, which is a sibling of DeliveryLocation and not its child.
    const Knoten lieferort = kind(lieferung, CAC, "DeliveryLocation");
    a.lieferort.kennung = text(lieferort, {{CBC, "ID"}});
    ublAdresse(kind(lieferort, CAC, "Address"), a.lieferort);
    a.lieferort.name = text(lieferung, {{CAC, "DeliveryParty"}, {CAC, "PartyName"}, {CBC, "Name"}});
    a.leistungVon = text(w, {{CAC, "InvoicePeriod"}, {CBC, "StartDate"}});
    a.leistungBis = text(w, {{CAC, "InvoicePeriod"}, {CBC, "EndDate"}});
    // UBL notes have no subject element, so hinweis gets an empty subject and takes one only from
    // a #CODE# prefix. Notes with empty text are skipped.
    for (Knoten n : kinder(w, CBC, "Note"))
        if (const QString t = textVon(n); !t.isEmpty())
            a.hinweise << hinweis({}, t);
    // The seller node is kept after ublPartei so that glaeubigerId can fall back to the seller's
    // identifiers further down.
    const Knoten verkaeufer = pfad(w, {{CAC, "AccountingSupplierParty"}, {CAC, "Party"}});
    a.verkaeufer = ublPartei(verkaeufer);
    a.kaeufer = ublPartei(pfad(w, {{CAC, "AccountingCustomerParty"}, {CAC, "Party"}}));
    const Knoten empfaenger = kind(w, CAC, "PayeeParty");
    a.zahlungsempfaenger = text(empfaenger, {{CAC, "PartyName"}, {CBC, "Name"}});
    // Collects the payee's first identifier that is not in the SEPA scheme, as ublPartei does for
    // the trading parties.
    for (Knoten id : kinder(empfaenger, CAC, "PartyIdentification")) {
        const Knoten k = kind(id, CBC, "ID");
        if (attribut(k, "schemeID").toUpper() != QLatin1String("SEPA"))
            a.zahlungsempfaengerKennung = erstesVon({a.zahlungsempfaengerKennung, textVon(k)});
    }
    // The creditor identifier stands with the payee when there is one, else with the seller.
    a.glaeubigerId = erstesVon({glaeubigerId(empfaenger), glaeubigerId(verkaeufer)});
    const Knoten vertreter = kind(w, CAC, "TaxRepresentativeParty");
    a.steuervertreter.name = text(vertreter, {{CAC, "PartyName"}, {CBC, "Name"}});
    a.steuervertreter.ustId = text(vertreter, {{CAC, "PartyTaxScheme"}, {CBC, "CompanyID"}});
    ublAdresse(kind(vertreter, CAC, "PostalAddress"), a.steuervertreter);

    // An invoice states its due date at the top, a credit note with its payment means.
    a.faelligAm = text(w, {{CBC, "DueDate"}});
    for (Knoten mittel : kinder(w, CAC, "PaymentMeans")) {
        const QString art = text(mittel, {{CBC, "PaymentMeansCode"}});
        // Every payment means adds its code, even an empty one. girocode later matches accounts by
        // the code copied into each Zahlungskonto, not by this list.
        a.zahlungsarten << art;
        a.zahlungsartText =
            erstesVon({a.zahlungsartText, attribut(kind(mittel, CBC, "PaymentMeansCode"), "name")});
        a.faelligAm = erstesVon({a.faelligAm, text(mittel, {{CBC, "PaymentDueDate"}})});
        a.verwendungszweck = erstesVon({a.verwendungszweck, text(mittel, {{CBC, "PaymentID"}})});
        const Knoten mandat = kind(mittel, CAC, "PaymentMandate");
        a.mandat = erstesVon({a.mandat, text(mandat, {{CBC, "ID"}})});
        a.lastschriftKonto = erstesVon(
            {a.lastschriftKonto, text(mandat, {{CAC, "PayerFinancialAccount"}, {CBC, "ID"}})});
        const Knoten konto = kind(mittel, CAC, "PayeeFinancialAccount");
        // Only a means with a non-empty payee account ID yields an account. The BIC is read from
        // FinancialInstitutionBranch/ID and the holder name from the account's Name.
        if (const QString iban = text(konto, {{CBC, "ID"}}); !iban.isEmpty())
            a.konten << Zahlungskonto{
                art, iban, text(konto, {{CAC, "FinancialInstitutionBranch"}, {CBC, "ID"}}),
                text(konto, {{CBC, "Name"}})};
    }
    // The notes of every PaymentTerms element are joined in document order with one line break
    // between them. Empty notes are dropped, so no blank lines appear.
    QStringList bedingungen;
    for (Knoten b : kinder(w, CAC, "PaymentTerms"))
        for (Knoten n : kinder(b, CBC, "Note"))
            if (const QString t = textVon(n); !t.isEmpty())
                bedingungen << t;
    a.zahlungsbedingungen = bedingungen.join(u'\n');

    // Document-level allowances keep their tax category and rate, unlike the line-level ones in
    // ublZeile.
    for (Knoten z : kinder(w, CAC, "AllowanceCharge"))
        a.zuAbschlaege << ublZuAbschlag(z);

    // With a second tax total in the tax currency, the one in the document currency counts;
    // the other is the VAT in the accounting currency.
    const QList<Knoten> summen = kinder(w, CAC, "TaxTotal");
    // The first TaxTotal is the default, and the loop replaces it with the first total whose
    // TaxAmount currency equals the document currency. For example, with currency EUR and totals
    // in USD and then EUR, the EUR total is chosen. Without a currency match the first total
    // stays.
    Knoten steuer = summen.value(0, nullptr);
    for (Knoten s : summen)
        if (attribut(kind(s, CBC, "TaxAmount"), "currencyID") == a.waehrung) {
            steuer = s;
            break;
        }
    a.ust = text(steuer, {{CBC, "TaxAmount"}});
    // Read only when a tax currency is given and differs from the document currency. It takes the
    // first other total whose amount is in the tax currency, so the chosen total is never read
    // twice.
    if (!a.steuerwaehrung.isEmpty() && a.steuerwaehrung != a.waehrung)
        for (Knoten s : summen)
            if (const Knoten b = kind(s, CBC, "TaxAmount");
                s != steuer && attribut(b, "currencyID") == a.steuerwaehrung)
                a.ustSteuerwaehrung = erstesVon({a.ustSteuerwaehrung, textVon(b)});
    // The tax breakdown comes only from the chosen total, so subtotals repeated under the
    // tax-currency total do not appear twice.
    for (Knoten g : kinder(steuer, CAC, "TaxSubtotal")) {
        const Knoten kat = kind(g, CAC, "TaxCategory");
        a.steuern << AnsichtSteuer{text(kat, {{CBC, "ID"}}),
                                   text(kat, {{CBC, "Percent"}}),
                                   text(g, {{CBC, "TaxableAmount"}}),
                                   text(g, {{CBC, "TaxAmount"}}),
                                   text(kat, {{CBC, "TaxExemptionReason"}}),
                                   text(kat, {{CBC, "TaxExemptionReasonCode"}})};
    }
    const Knoten gesamt = kind(w, CAC, "LegalMonetaryTotal");
    a.summePositionen = text(gesamt, {{CBC, "LineExtensionAmount"}});
    a.abschlaege = text(gesamt, {{CBC, "AllowanceTotalAmount"}});
    a.zuschlaege = text(gesamt, {{CBC, "ChargeTotalAmount"}});
    a.netto = text(gesamt, {{CBC, "TaxExclusiveAmount"}});
    a.brutto = text(gesamt, {{CBC, "TaxInclusiveAmount"}});
    a.vorausbezahlt = text(gesamt, {{CBC, "PrepaidAmount"}});
    a.rundung = text(gesamt, {{CBC, "PayableRoundingAmount"}});
    a.zahlbetrag = text(gesamt, {{CBC, "PayableAmount"}});

    // All invoice lines come first, then all credit note lines, each starting at level 0. reserve
    // counts only top-level lines, so sub-lines make the list grow past it.
    QList<Knoten> zeilen = kinder(w, CAC, "InvoiceLine");
    zeilen += kinder(w, CAC, "CreditNoteLine");
    a.positionen.reserve(zeilen.size());
    for (Knoten z : zeilen)
        ublZeile(z, 0, a.positionen);
    return a;
}

// ---------------------------------------------------------------------------------------------
// CII

void ciiAdresse(Knoten adresse, AnsichtPartei &p) {
    // CII writes the address as three numbered lines and not as street plus additions, so LineOne
    // maps to strasse.
    p.strasse = text(adresse, {{RAM, "LineOne"}});
    p.zusatz = text(adresse, {{RAM, "LineTwo"}});
    p.zusatz2 = text(adresse, {{RAM, "LineThree"}});
    p.plz = text(adresse, {{RAM, "PostcodeCode"}});
    p.ort = text(adresse, {{RAM, "CityName"}});
    p.region = text(adresse, {{RAM, "CountrySubDivisionName"}});
    p.land = text(adresse, {{RAM, "CountryID"}});
}

// Like ublZuAbschlag, filled by position. The charge flag in CII sits inside a udt:Indicator child
// rather than being the element's own text.
AnsichtZuAbschlag ciiZuAbschlag(Knoten z) {
    return {wahr(text(z, {{RAM, "ChargeIndicator"}, {UDT, "Indicator"}})),
            text(z, {{RAM, "ActualAmount"}}),
            text(z, {{RAM, "Reason"}}),
            text(z, {{RAM, "ReasonCode"}}),
            text(z, {{RAM, "BasisAmount"}}),
            text(z, {{RAM, "CalculationPercent"}}),
            text(z, {{RAM, "CategoryTradeTax"}, {RAM, "CategoryCode"}}),
            text(z, {{RAM, "CategoryTradeTax"}, {RAM, "RateApplicablePercent"}})};
}

// Leaves ebene at the default of AnsichtPosition; leseCii sets the level afterwards from the
// ParentLineID. The fields are spread over the product, agreement, delivery and settlement parts
// of the line item.
AnsichtPosition ciiZeile(Knoten z) {
    AnsichtPosition p;
    const Knoten dokZeile = kind(z, RAM, "AssociatedDocumentLineDocument");
    p.nummer = text(dokZeile, {{RAM, "LineID"}});
    p.notiz = text(dokZeile, {{RAM, "IncludedNote"}, {RAM, "Content"}});
    const Knoten produkt = kind(z, RAM, "SpecifiedTradeProduct");
    p.bezeichnung = text(produkt, {{RAM, "Name"}});
    p.beschreibung = text(produkt, {{RAM, "Description"}});
    p.artikelnummer = text(produkt, {{RAM, "SellerAssignedID"}});
    p.kaeuferArtikelnummer = text(produkt, {{RAM, "BuyerAssignedID"}});
    p.standardkennung = text(produkt, {{RAM, "GlobalID"}});
    for (Knoten k : kinder(produkt, RAM, "DesignatedProductClassification"))
        if (const QString c = text(k, {{RAM, "ClassCode"}}); !c.isEmpty())
            p.klassifikation << c;
    p.herkunftsland = text(produkt, {{RAM, "OriginTradeCountry"}, {RAM, "ID"}});
    for (Knoten m : kinder(produkt, RAM, "ApplicableProductCharacteristic"))
        p.merkmale << AnsichtMerkmal{text(m, {{RAM, "Description"}}), text(m, {{RAM, "Value"}})};
    const Knoten vereinbarung = kind(z, RAM, "SpecifiedLineTradeAgreement");
    p.bestellposition =
        text(vereinbarung, {{RAM, "BuyerOrderReferencedDocument"}, {RAM, "LineID"}});
    const Knoten preis = kind(vereinbarung, RAM, "NetPriceProductTradePrice");
    p.einzelpreis = text(preis, {{RAM, "ChargeAmount"}});
    p.preisbasis = text(preis, {{RAM, "BasisQuantity"}});
    // The gross price and its discount come from GrossPriceProductTradePrice. The net unit price
    // above comes from NetPriceProductTradePrice.
    const Knoten brutto = kind(vereinbarung, RAM, "GrossPriceProductTradePrice");
    p.bruttopreis = text(brutto, {{RAM, "ChargeAmount"}});
    p.preisnachlass = text(brutto, {{RAM, "AppliedTradeAllowanceCharge"}, {RAM, "ActualAmount"}});
    const Knoten menge = pfad(z, {{RAM, "SpecifiedLineTradeDelivery"}, {RAM, "BilledQuantity"}});
    p.menge = textVon(menge);
    p.einheit = attribut(menge, "unitCode");
    const Knoten abr = kind(z, RAM, "SpecifiedLineTradeSettlement");
    p.kategorie = text(abr, {{RAM, "ApplicableTradeTax"}, {RAM, "CategoryCode"}});
    p.satz = text(abr, {{RAM, "ApplicableTradeTax"}, {RAM, "RateApplicablePercent"}});
    // Line period dates are nested in udt:DateTimeString and converted by ciiDatum, unlike the UBL
    // dates, which are read as written.
    p.zeitraumVon = ciiDatum(pfad(
        abr, {{RAM, "BillingSpecifiedPeriod"}, {RAM, "StartDateTime"}, {UDT, "DateTimeString"}}));
    p.zeitraumBis = ciiDatum(pfad(
        abr, {{RAM, "BillingSpecifiedPeriod"}, {RAM, "EndDateTime"}, {UDT, "DateTimeString"}}));
    for (Knoten za : kinder(abr, RAM, "SpecifiedTradeAllowanceCharge"))
        p.zuAbschlaege << ciiZuAbschlag(za);
    p.kontierung = text(abr, {{RAM, "ReceivableSpecifiedTradeAccountingAccount"}, {RAM, "ID"}});
    p.objektkennung = text(abr, {{RAM, "AdditionalReferencedDocument"}, {RAM, "IssuerAssignedID"}});
    p.netto = text(
        abr, {{RAM, "SpecifiedTradeSettlementLineMonetarySummation"}, {RAM, "LineTotalAmount"}});
    return p;
}

// CII names only one party name. The trade name from the legal organization is kept only when it
// differs from that name, so the two fields never repeat each other. kennung prefers ID over
// GlobalID.
AnsichtPartei ciiPartei(Knoten partei) {
    AnsichtPartei p;
    p.name = text(partei, {{RAM, "Name"}});
    p.handelsname =
        text(partei, {{RAM, "SpecifiedLegalOrganization"}, {RAM, "TradingBusinessName"}});
    if (p.handelsname == p.name)
        p.handelsname.clear();
    p.kennung = erstesVon({text(partei, {{RAM, "ID"}}), text(partei, {{RAM, "GlobalID"}})});
    p.registernummer = text(partei, {{RAM, "SpecifiedLegalOrganization"}, {RAM, "ID"}});
    p.elektronischeAdresse = text(partei, {{RAM, "URIUniversalCommunication"}, {RAM, "URIID"}});
    ciiAdresse(kind(partei, RAM, "PostalTradeAddress"), p);
    // The scheme tells the VAT identifier ("VA") from the tax number ("FC").
    for (Knoten r : kinder(partei, RAM, "SpecifiedTaxRegistration")) {
        const Knoten id = kind(r, RAM, "ID");
        if (attribut(id, "schemeID").toUpper() == QLatin1String("FC"))
            p.steuernummer = erstesVon({p.steuernummer, textVon(id)});
        else
            p.ustId = erstesVon({p.ustId, textVon(id)});
    }
    const Knoten kontakt = kind(partei, RAM, "DefinedTradeContact");
    // The contact is the person's name, or the department's name when no person is named.
    p.kontakt =
        erstesVon({text(kontakt, {{RAM, "PersonName"}}), text(kontakt, {{RAM, "DepartmentName"}})});
    p.telefon = text(kontakt, {{RAM, "TelephoneUniversalCommunication"}, {RAM, "CompleteNumber"}});
    p.email = text(kontakt, {{RAM, "EmailURIUniversalCommunication"}, {RAM, "URIID"}});
    return p;
}

// Reads the CII header parts in turn: the document data, then the trade agreement, delivery and
// settlement of the one SupplyChainTradeTransaction, and the line items last. Fields absent in a
// document read as empty strings, as in leseUbl.
Rechnungsansicht leseCii(Knoten w) {
    Rechnungsansicht a;
    a.syntax = QStringLiteral("CII");
    const Knoten dok = kind(w, RSM, "ExchangedDocument");
    a.nummer = text(dok, {{RAM, "ID"}});
    a.typCode = text(dok, {{RAM, "TypeCode"}});
    a.datum = ciiDatum(pfad(dok, {{RAM, "IssueDateTime"}, {UDT, "DateTimeString"}}));
    // The subject code is upper-cased before hinweis, so a note with both a subject element and a
    // #CODE# prefix keeps the element's code.
    for (Knoten n : kinder(dok, RAM, "IncludedNote"))
        if (const QString t = text(n, {{RAM, "Content"}}); !t.isEmpty())
            a.hinweise << hinweis(text(n, {{RAM, "SubjectCode"}}).toUpper(), t);

    const Knoten tx = kind(w, RSM, "SupplyChainTradeTransaction");
    const Knoten vereinbarung = kind(tx, RAM, "ApplicableHeaderTradeAgreement");
    a.kaeuferReferenz = text(vereinbarung, {{RAM, "BuyerReference"}});
    a.verkaeufer = ciiPartei(kind(vereinbarung, RAM, "SellerTradeParty"));
    a.kaeufer = ciiPartei(kind(vereinbarung, RAM, "BuyerTradeParty"));
    a.bestellnummer =
        text(vereinbarung, {{RAM, "BuyerOrderReferencedDocument"}, {RAM, "IssuerAssignedID"}});
    a.vertrag =
        text(vereinbarung, {{RAM, "ContractReferencedDocument"}, {RAM, "IssuerAssignedID"}});
    a.projekt = text(vereinbarung, {{RAM, "SpecifiedProcuringProject"}, {RAM, "ID"}});
    a.auftragsnummer =
        text(vereinbarung, {{RAM, "SellerOrderReferencedDocument"}, {RAM, "IssuerAssignedID"}});
    // Type 50 is the tender or lot, 130 the invoiced object, 916 a supporting document.
    for (Knoten d : kinder(vereinbarung, RAM, "AdditionalReferencedDocument")) {
        const QString typ = text(d, {{RAM, "TypeCode"}});
        const QString id = text(d, {{RAM, "IssuerAssignedID"}});
        if (typ == QLatin1String("50"))
            a.vergabe = erstesVon({a.vergabe, id});
        else if (typ == QLatin1String("130"))
            a.objekt = erstesVon({a.objekt, id});
        else
            a.belege << AnsichtBeleg{id, text(d, {{RAM, "Name"}}), text(d, {{RAM, "URIID"}}),
                                     attribut(kind(d, RAM, "AttachmentBinaryObject"), "filename")};
    }
    const Knoten vertreter = kind(vereinbarung, RAM, "SellerTaxRepresentativeTradeParty");
    // Unlike the UBL reader, which reads only name, VAT ID and address, the tax representative
    // here gets every party field ciiPartei reads.
    a.steuervertreter = ciiPartei(vertreter);
    const Knoten lieferung = kind(tx, RAM, "ApplicableHeaderTradeDelivery");
    a.lieferdatum = ciiDatum(pfad(lieferung, {{RAM, "ActualDeliverySupplyChainEvent"},
                                              {RAM, "OccurrenceDateTime"},
                                              {UDT, "DateTimeString"}}));
    const Knoten ziel = kind(lieferung, RAM, "ShipToTradeParty");
    a.lieferort.name = text(ziel, {{RAM, "Name"}});
    a.lieferort.kennung = erstesVon({text(ziel, {{RAM, "ID"}}), text(ziel, {{RAM, "GlobalID"}})});
    ciiAdresse(kind(ziel, RAM, "PostalTradeAddress"), a.lieferort);
    a.lieferschein =
        text(lieferung, {{RAM, "DespatchAdviceReferencedDocument"}, {RAM, "IssuerAssignedID"}});
    a.wareneingang =
        text(lieferung, {{RAM, "ReceivingAdviceReferencedDocument"}, {RAM, "IssuerAssignedID"}});

    const Knoten abr = kind(tx, RAM, "ApplicableHeaderTradeSettlement");
    a.waehrung = text(abr, {{RAM, "InvoiceCurrencyCode"}});
    a.steuerwaehrung = text(abr, {{RAM, "TaxCurrencyCode"}});
    // In CII the payment reference and the creditor ID are single settlement fields. In UBL they
    // are gathered per payment means or from party identifiers.
    a.verwendungszweck = text(abr, {{RAM, "PaymentReference"}});
    a.glaeubigerId = text(abr, {{RAM, "CreditorReferenceID"}});
    const Knoten empfaenger = kind(abr, RAM, "PayeeTradeParty");
    a.zahlungsempfaenger = text(empfaenger, {{RAM, "Name"}});
    a.zahlungsempfaengerKennung =
        erstesVon({text(empfaenger, {{RAM, "ID"}}), text(empfaenger, {{RAM, "GlobalID"}})});
    a.vorgaenger = text(abr, {{RAM, "InvoiceReferencedDocument"}, {RAM, "IssuerAssignedID"}});
    // The date's own element lies in the qualified-types namespace: its text is read whole.
    a.vorgaengerDatum =
        ciiDatum(pfad(abr, {{RAM, "InvoiceReferencedDocument"}, {RAM, "FormattedIssueDateTime"}}));
    a.buchungskonto = text(abr, {{RAM, "ReceivableSpecifiedTradeAccountingAccount"}, {RAM, "ID"}});
    a.leistungVon = ciiDatum(pfad(
        abr, {{RAM, "BillingSpecifiedPeriod"}, {RAM, "StartDateTime"}, {UDT, "DateTimeString"}}));
    a.leistungBis = ciiDatum(pfad(
        abr, {{RAM, "BillingSpecifiedPeriod"}, {RAM, "EndDateTime"}, {UDT, "DateTimeString"}}));
    for (Knoten mittel : kinder(abr, RAM, "SpecifiedTradeSettlementPaymentMeans")) {
        const QString art = text(mittel, {{RAM, "TypeCode"}});
        a.zahlungsarten << art;
        a.zahlungsartText = erstesVon({a.zahlungsartText, text(mittel, {{RAM, "Information"}})});
        a.lastschriftKonto =
            erstesVon({a.lastschriftKonto,
                       text(mittel, {{RAM, "PayerPartyDebtorFinancialAccount"}, {RAM, "IBANID"}})});
        const Knoten konto = kind(mittel, RAM, "PayeePartyCreditorFinancialAccount");
        // The account is the IBAN, or the proprietary ID when no IBAN is given. The BIC sits on
        // the payment means itself, not inside the account element.
        const QString iban =
            erstesVon({text(konto, {{RAM, "IBANID"}}), text(konto, {{RAM, "ProprietaryID"}})});
        if (!iban.isEmpty())
            a.konten << Zahlungskonto{
                art, iban,
                text(mittel, {{RAM, "PayeeSpecifiedCreditorFinancialInstitution"}, {RAM, "BICID"}}),
                text(konto, {{RAM, "AccountName"}})};
    }
    QStringList bedingungen;
    // The description of every payment term is joined by line breaks. Due date and mandate keep
    // the first value found across all terms.
    for (Knoten b : kinder(abr, RAM, "SpecifiedTradePaymentTerms")) {
        if (const QString t = text(b, {{RAM, "Description"}}); !t.isEmpty())
            bedingungen << t;
        a.faelligAm = erstesVon(
            {a.faelligAm, ciiDatum(pfad(b, {{RAM, "DueDateDateTime"}, {UDT, "DateTimeString"}}))});
        a.mandat = erstesVon({a.mandat, text(b, {{RAM, "DirectDebitMandateID"}})});
    }
    a.zahlungsbedingungen = bedingungen.join(u'\n');
    for (Knoten z : kinder(abr, RAM, "SpecifiedTradeAllowanceCharge"))
        a.zuAbschlaege << ciiZuAbschlag(z);
    // Each ApplicableTradeTax becomes one tax row. The tax point date is taken from the first row
    // that has one, and its element text is read whole.
    for (Knoten s : kinder(abr, RAM, "ApplicableTradeTax")) {
        a.steuern << AnsichtSteuer{
            text(s, {{RAM, "CategoryCode"}}),    text(s, {{RAM, "RateApplicablePercent"}}),
            text(s, {{RAM, "BasisAmount"}}),     text(s, {{RAM, "CalculatedAmount"}}),
            text(s, {{RAM, "ExemptionReason"}}), text(s, {{RAM, "ExemptionReasonCode"}})};
        a.steuerdatum = erstesVon({a.steuerdatum, ciiDatum(pfad(s, {{RAM, "TaxPointDate"}}))});
    }
    const Knoten summe = kind(abr, RAM, "SpecifiedTradeSettlementHeaderMonetarySummation");
    a.summePositionen = text(summe, {{RAM, "LineTotalAmount"}});
    a.zuschlaege = text(summe, {{RAM, "ChargeTotalAmount"}});
    a.abschlaege = text(summe, {{RAM, "AllowanceTotalAmount"}});
    a.netto = text(summe, {{RAM, "TaxBasisTotalAmount"}});
    // A second tax total may follow in the tax currency; the invoice currency's counts.
    const QList<Knoten> steuern = kinder(summe, RAM, "TaxTotalAmount");
    // Picked the same way as in leseUbl. The first TaxTotalAmount is the default, replaced by the
    // first one whose currencyID equals the invoice currency.
    Knoten ust = steuern.value(0, nullptr);
    for (Knoten s : steuern)
        if (attribut(s, "currencyID") == a.waehrung) {
            ust = s;
            break;
        }
    a.ust = textVon(ust);
    // The tax amount in the tax currency is taken from the first other total in that currency, and
    // only when that currency differs from the invoice currency.
    if (!a.steuerwaehrung.isEmpty() && a.steuerwaehrung != a.waehrung)
        for (Knoten s : steuern)
            if (s != ust && attribut(s, "currencyID") == a.steuerwaehrung)
                a.ustSteuerwaehrung = erstesVon({a.ustSteuerwaehrung, textVon(s)});
    a.rundung = text(summe, {{RAM, "RoundingAmount"}});
    a.brutto = text(summe, {{RAM, "GrandTotalAmount"}});
    a.vorausbezahlt = text(summe, {{RAM, "TotalPrepaidAmount"}});
    a.zahlbetrag = text(summe, {{RAM, "DuePayableAmount"}});

    // Sub-lines name their parent line; a parent that is itself a sub-line puts them one
    // level deeper. An unknown parent leaves the line at the top.
    QHash<QString, int> ebenen;
    const QList<Knoten> zeilen = kinder(tx, RAM, "IncludedSupplyChainTradeLineItem");
    a.positionen.reserve(zeilen.size());
    for (Knoten z : zeilen) {
        AnsichtPosition p = ciiZeile(z);
        const QString eltern =
            text(z, {{RAM, "AssociatedDocumentLineDocument"}, {RAM, "ParentLineID"}});
        if (!eltern.isEmpty() && eltern != p.nummer && ebenen.contains(eltern))
            p.ebene = ebenen.value(eltern) + 1;
        // When a line number occurs twice, the first line's level stays in the hash. Later
        // children therefore hang from the first occurrence.
        if (!p.nummer.isEmpty() && !ebenen.contains(p.nummer))
            ebenen.insert(p.nummer, p.ebene);
        a.positionen << std::move(p);
    }
    return a;
}

// A decimal split into sign and digit strings, so formatting and cent conversion never go through
// floating point. ganz has no leading zeros except a single "0".
struct Dezimal {
    bool negativ = false;
    QString ganz;
    QString bruch;
};

// Accepts an optional sign, digits, and an optional point with digits, after trimming. Exponents,
// commas and thousands separators fail the pattern. An empty integer and an empty fraction
// together, as in "", "-" or ".", give nullopt. Examples: ".5" gives ganz "0" and bruch "5";
// "-007.10" gives a negative value with ganz "7" and bruch "10".
std::optional<Dezimal> zerlege(const QString &text) {
    static const QRegularExpression form(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    Dezimal d{m.captured(1) == QLatin1String("-"), m.captured(2), m.captured(3)};
    while (d.ganz.size() > 1 && d.ganz.startsWith(u'0'))
        d.ganz.remove(0, 1);
    if (d.ganz.isEmpty())
        d.ganz = QStringLiteral("0");
    return d;
}

// Puts a dot before every digit whose distance from the end is a multiple of three. "1234567"
// becomes "1.234.567": dots go in before index 1, where 6 digits remain, and before index 4, where
// 3 remain.
QString gruppiert(const QString &ganz) {
    QString s;
    for (qsizetype i = 0; i < ganz.size(); ++i) {
        if (i > 0 && (ganz.size() - i) % 3 == 0)
            s += u'.';
        s += ganz.at(i);
    }
    return s;
}

// Trailing zeros are dropped only down to mindestens and then padded back to it. Nothing is
// rounded, so extra digits stay. With two places, "1234.500" gives "1.234,50" and "1.005" gives
// "1,005". With none, "1234.500" gives "1.234,5".
QString deutsch(const Dezimal &d, qsizetype mindestens) {
    QString bruch = d.bruch;
    while (bruch.size() > mindestens && bruch.endsWith(u'0'))
        bruch.chop(1);
    bruch = bruch.leftJustified(mindestens, u'0');
    // The value counts as zero when every digit is "0". Then the minus sign is left out, so
    // "-0.00" shows as "0,00".
    const bool null = QString(d.ganz + bruch).count(u'0') == d.ganz.size() + bruch.size();
    return (d.negativ && !null ? QStringLiteral("-") : QString()) + gruppiert(d.ganz) +
           (bruch.isEmpty() ? QString() : QString(u',') + bruch);
}

} // namespace

// Amounts show at least two decimals; text that zerlege cannot read is returned unchanged.
QString betragDe(const QString &dezimal) {
    const auto d = zerlege(dezimal);
    return d ? deutsch(*d, 2) : dezimal;
}

// Quantities and rates show only the decimals that carry a value: "3.000" becomes "3" and "19.50"
// becomes "19,5".
QString zahlDe(const QString &dezimal) {
    const auto d = zerlege(dezimal);
    return d ? deutsch(*d, 0) : dezimal;
}

std::optional<qint64> Rechnungsansicht::zahlbetragCent() const {
    const auto d = zerlege(zahlbetrag);
    // Fifteen integer digits at most keep the integer part times 100, plus 99 and the rounding
    // step, far inside qint64.
    if (!d || d->ganz.size() > 15)
        return std::nullopt;
    // The fraction is padded or cut to two digits. "12.3" gives 1230 and "12.345" gives 1234
    // before rounding.
    qint64 cent = d->ganz.toLongLong() * 100 + d->bruch.leftJustified(2, u'0').left(2).toLongLong();
    // Half away from zero on the third decimal.
    if (d->bruch.size() > 2 && d->bruch.at(2) >= u'5')
        ++cent;
    // The sign is applied after rounding the magnitude, which makes the rounding half away from
    // zero: "12.345" gives 1235 and "-12.345" gives -1235. Only the third decimal is looked at, so
    // "0.0049" gives 0.
    return d->negativ ? -cent : cent;
}

// The code is trimmed first. The specific codes are tested before the two sets, and a code in
// neither, or an empty one, yields keine.
Zahlungsrichtung zahlungsrichtung(const QString &typCode) {
    // UNTDID 1001 as EN 16931 admits it, sorted by who owes whom.
    static const QSet<QString> rechnungen{
        QStringLiteral("71"),  QStringLiteral("80"),  QStringLiteral("82"),  QStringLiteral("84"),
        QStringLiteral("102"), QStringLiteral("130"), QStringLiteral("202"), QStringLiteral("203"),
        QStringLiteral("204"), QStringLiteral("211"), QStringLiteral("218"), QStringLiteral("219"),
        QStringLiteral("295"), QStringLiteral("326"), QStringLiteral("331"), QStringLiteral("380"),
        QStringLiteral("382"), QStringLiteral("383"), QStringLiteral("385"), QStringLiteral("386"),
        QStringLiteral("387"), QStringLiteral("388"), QStringLiteral("390"), QStringLiteral("393"),
        QStringLiteral("394"), QStringLiteral("395"), QStringLiteral("456"), QStringLiteral("457"),
        QStringLiteral("553"), QStringLiteral("575"), QStringLiteral("623"), QStringLiteral("633"),
        QStringLiteral("751"), QStringLiteral("780"), QStringLiteral("875"), QStringLiteral("876"),
        QStringLiteral("877"), QStringLiteral("935")};
    static const QSet<QString> gutschriften{
        QStringLiteral("81"),  QStringLiteral("83"),  QStringLiteral("262"), QStringLiteral("296"),
        QStringLiteral("308"), QStringLiteral("381"), QStringLiteral("396"), QStringLiteral("420"),
        QStringLiteral("458"), QStringLiteral("532")};
    const QString t = typCode.trimmed();
    if (t == QLatin1String("384"))
        return Zahlungsrichtung::korrektur;
    if (t == QLatin1String("389") || t == QLatin1String("527"))
        return Zahlungsrichtung::selbstfakturiert;
    if (rechnungen.contains(t))
        return Zahlungsrichtung::kaeuferZahlt;
    if (gutschriften.contains(t))
        return Zahlungsrichtung::gutschrift;
    return Zahlungsrichtung::keine;
}

// Every check below ends in nullopt, not in an error. The result is the payload for the first
// account that passes, and accounts later in the list are not looked at.
std::optional<QByteArray> Rechnungsansicht::girocode() const {
    // Only the buyer pays by the code: never on a credit note, a self-billed invoice (its
    // reader is the payee) or a pro-forma; a corrected invoice only for what it states as due.
    const Zahlungsrichtung richtung = zahlungsrichtung(typCode);
    if (richtung != Zahlungsrichtung::kaeuferZahlt && richtung != Zahlungsrichtung::korrektur)
        return std::nullopt;
    // A direct-debit mandate means the amount is collected from the buyer, so no transfer code is
    // offered.
    if (!mandat.isEmpty())
        return std::nullopt;
    const auto betrag = zahlbetragCent();
    // Zero, negative or unreadable amounts give no code.
    if (!betrag || *betrag <= 0)
        return std::nullopt;
    for (const Zahlungskonto &k : konten) {
        // Accounts that belong to a direct-debit payment means, or whose IBAN fails ibanGeprueft,
        // are skipped.
        if (istLastschrift(k.art) || !ibanGeprueft(k.iban))
            continue;
        // Outside the EEA the code needs the bank's BIC.
        if (!ibanImEwr(k.iban) && k.bic.trimmed().isEmpty())
            continue;
        // The recipient is the account holder, then the payee's name, then the seller's name. The
        // transfer reference is the payment reference, or the invoice number when there is none.
        return girocodeNutzlast(
            {.empfaenger = erstesVon({k.inhaber, zahlungsempfaenger, verkaeufer.name}),
             .iban = k.iban,
             .bic = k.bic,
             .betragCent = *betrag,
             .waehrung = waehrung,
             .verwendungszweck = erstesVon({verwendungszweck, nummer})});
    }
    return std::nullopt;
}

// A root must match in both local name and namespace. An Invoice root in any namespace other than
// the UBL invoice one, or an unparsable document, gives nullopt, as does any other root.
std::optional<Rechnungsansicht> leseRechnungsansicht(const QByteArray &xml) {
    const auto dokument = XmlDokument::lies(xml);
    if (!dokument)
        return std::nullopt;
    const Knoten w = dokument->wurzel();
    const QString ns = dokument->wurzelNamensraum();
    const QString name = dokument->wurzelName();
    if ((name == QLatin1String("Invoice") && ns == QLatin1String(ubl::invoice)) ||
        (name == QLatin1String("CreditNote") && ns == QLatin1String(ubl::creditNote)))
        return leseUbl(w);
    if (name == QLatin1String("CrossIndustryInvoice") && ns == QLatin1String(RSM))
        return leseCii(w);
    return std::nullopt;
}

} // namespace kontorello::domain

#include "domain/eingang/rechnungsansicht.h"

#include "domain/eingang/xml_dokument.h"
#include "domain/eingang/xml_knoten.h"
#include "domain/rechnung/cii_namensraum.h"
#include "domain/rechnung/girocode.h"
#include "domain/rechnung/ubl_namensraum.h"

#include <libxml/tree.h>

#include <QRegularExpression>
#include <initializer_list>

namespace kontorello::domain {

namespace {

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

QString text(Knoten e, std::initializer_list<Schritt> schritte) {
    return textVon(xml::pfad(e, schritte));
}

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
    for (const QString &t : texte)
        if (!t.isEmpty())
            return t;
    return {};
}

// CII dates of format 102 (yyyyMMdd) in ISO form; anything else as written.
QString ciiDatum(Knoten e) {
    const QString t = textVon(e);
    static const QRegularExpression kompakt(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    if (const auto m = kompakt.match(t); m.hasMatch())
        return m.captured(1) + u'-' + m.captured(2) + u'-' + m.captured(3);
    return t;
}

bool istLastschrift(const QString &art) {
    return art == QLatin1String("49") || art == QLatin1String("59");
}

// ---------------------------------------------------------------------------------------------
// UBL

AnsichtPartei ublPartei(Knoten partei) {
    AnsichtPartei p;
    const QString rechtlich = text(partei, {{CAC, "PartyLegalEntity"}, {CBC, "RegistrationName"}});
    const QString handel = text(partei, {{CAC, "PartyName"}, {CBC, "Name"}});
    p.name = erstesVon({rechtlich, handel});
    if (handel != p.name)
        p.handelsname = handel;
    p.kennung = text(partei, {{CAC, "PartyIdentification"}, {CBC, "ID"}});
    p.elektronischeAdresse = text(partei, {{CBC, "EndpointID"}});
    const Knoten adresse = kind(partei, CAC, "PostalAddress");
    p.strasse = text(adresse, {{CBC, "StreetName"}});
    p.zusatz = text(adresse, {{CBC, "AdditionalStreetName"}});
    p.zusatz2 = text(adresse, {{CAC, "AddressLine"}, {CBC, "Line"}});
    p.plz = text(adresse, {{CBC, "PostalZone"}});
    p.ort = text(adresse, {{CBC, "CityName"}});
    p.region = text(adresse, {{CBC, "CountrySubentity"}});
    p.land = text(adresse, {{CAC, "Country"}, {CBC, "IdentificationCode"}});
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
    a.lieferdatum = text(w, {{CAC, "Delivery"}, {CBC, "ActualDeliveryDate"}});
    a.leistungVon = text(w, {{CAC, "InvoicePeriod"}, {CBC, "StartDate"}});
    a.leistungBis = text(w, {{CAC, "InvoicePeriod"}, {CBC, "EndDate"}});
    for (Knoten n : kinder(w, CBC, "Note"))
        if (const QString t = textVon(n); !t.isEmpty())
            a.hinweise << t;
    a.verkaeufer = ublPartei(pfad(w, {{CAC, "AccountingSupplierParty"}, {CAC, "Party"}}));
    a.kaeufer = ublPartei(pfad(w, {{CAC, "AccountingCustomerParty"}, {CAC, "Party"}}));
    a.zahlungsempfaenger = text(w, {{CAC, "PayeeParty"}, {CAC, "PartyName"}, {CBC, "Name"}});

    // An invoice states its due date at the top, a credit note with its payment means.
    a.faelligAm = text(w, {{CBC, "DueDate"}});
    for (Knoten mittel : kinder(w, CAC, "PaymentMeans")) {
        const QString art = text(mittel, {{CBC, "PaymentMeansCode"}});
        a.zahlungsarten << art;
        a.faelligAm = erstesVon({a.faelligAm, text(mittel, {{CBC, "PaymentDueDate"}})});
        a.verwendungszweck = erstesVon({a.verwendungszweck, text(mittel, {{CBC, "PaymentID"}})});
        a.mandat = erstesVon({a.mandat, text(mittel, {{CAC, "PaymentMandate"}, {CBC, "ID"}})});
        const Knoten konto = kind(mittel, CAC, "PayeeFinancialAccount");
        if (const QString iban = text(konto, {{CBC, "ID"}}); !iban.isEmpty())
            a.konten << Zahlungskonto{
                art, iban, text(konto, {{CAC, "FinancialInstitutionBranch"}, {CBC, "ID"}}),
                text(konto, {{CBC, "Name"}})};
    }
    QStringList bedingungen;
    for (Knoten b : kinder(w, CAC, "PaymentTerms"))
        for (Knoten n : kinder(b, CBC, "Note"))
            if (const QString t = textVon(n); !t.isEmpty())
                bedingungen << t;
    a.zahlungsbedingungen = bedingungen.join(u'\n');

    for (Knoten z : kinder(w, CAC, "AllowanceCharge"))
        a.zuAbschlaege << AnsichtZuAbschlag{
            text(z, {{CBC, "ChargeIndicator"}}).toLower() == QLatin1String("true"),
            text(z, {{CBC, "Amount"}}), text(z, {{CBC, "AllowanceChargeReason"}})};

    // With a second tax total in the tax currency, the one in the document currency counts.
    const QList<Knoten> summen = kinder(w, CAC, "TaxTotal");
    Knoten steuer = summen.value(0, nullptr);
    for (Knoten s : summen)
        if (attribut(kind(s, CBC, "TaxAmount"), "currencyID") == a.waehrung) {
            steuer = s;
            break;
        }
    a.ust = text(steuer, {{CBC, "TaxAmount"}});
    for (Knoten g : kinder(steuer, CAC, "TaxSubtotal")) {
        const Knoten kat = kind(g, CAC, "TaxCategory");
        a.steuern << AnsichtSteuer{text(kat, {{CBC, "ID"}}), text(kat, {{CBC, "Percent"}}),
                                   text(g, {{CBC, "TaxableAmount"}}), text(g, {{CBC, "TaxAmount"}}),
                                   text(kat, {{CBC, "TaxExemptionReason"}})};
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

    QList<Knoten> zeilen = kinder(w, CAC, "InvoiceLine");
    zeilen += kinder(w, CAC, "CreditNoteLine");
    for (Knoten z : zeilen) {
        AnsichtPosition p;
        p.nummer = text(z, {{CBC, "ID"}});
        p.notiz = text(z, {{CBC, "Note"}});
        Knoten menge = kind(z, CBC, "InvoicedQuantity");
        if (!menge)
            menge = kind(z, CBC, "CreditedQuantity");
        p.menge = textVon(menge);
        p.einheit = attribut(menge, "unitCode");
        p.netto = text(z, {{CBC, "LineExtensionAmount"}});
        const Knoten artikel = kind(z, CAC, "Item");
        p.bezeichnung = text(artikel, {{CBC, "Name"}});
        p.beschreibung = text(artikel, {{CBC, "Description"}});
        p.kategorie = text(artikel, {{CAC, "ClassifiedTaxCategory"}, {CBC, "ID"}});
        p.satz = text(artikel, {{CAC, "ClassifiedTaxCategory"}, {CBC, "Percent"}});
        p.einzelpreis = text(z, {{CAC, "Price"}, {CBC, "PriceAmount"}});
        p.preisbasis = text(z, {{CAC, "Price"}, {CBC, "BaseQuantity"}});
        a.positionen << p;
    }
    return a;
}

// ---------------------------------------------------------------------------------------------
// CII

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
    const Knoten adresse = kind(partei, RAM, "PostalTradeAddress");
    p.strasse = text(adresse, {{RAM, "LineOne"}});
    p.zusatz = text(adresse, {{RAM, "LineTwo"}});
    p.zusatz2 = text(adresse, {{RAM, "LineThree"}});
    p.plz = text(adresse, {{RAM, "PostcodeCode"}});
    p.ort = text(adresse, {{RAM, "CityName"}});
    p.region = text(adresse, {{RAM, "CountrySubDivisionName"}});
    p.land = text(adresse, {{RAM, "CountryID"}});
    // The scheme tells the VAT identifier ("VA") from the tax number ("FC").
    for (Knoten r : kinder(partei, RAM, "SpecifiedTaxRegistration")) {
        const Knoten id = kind(r, RAM, "ID");
        if (attribut(id, "schemeID").toUpper() == QLatin1String("FC"))
            p.steuernummer = erstesVon({p.steuernummer, textVon(id)});
        else
            p.ustId = erstesVon({p.ustId, textVon(id)});
    }
    const Knoten kontakt = kind(partei, RAM, "DefinedTradeContact");
    p.kontakt =
        erstesVon({text(kontakt, {{RAM, "PersonName"}}), text(kontakt, {{RAM, "DepartmentName"}})});
    p.telefon = text(kontakt, {{RAM, "TelephoneUniversalCommunication"}, {RAM, "CompleteNumber"}});
    p.email = text(kontakt, {{RAM, "EmailURIUniversalCommunication"}, {RAM, "URIID"}});
    return p;
}

Rechnungsansicht leseCii(Knoten w) {
    Rechnungsansicht a;
    a.syntax = QStringLiteral("CII");
    const Knoten dok = kind(w, RSM, "ExchangedDocument");
    a.nummer = text(dok, {{RAM, "ID"}});
    a.typCode = text(dok, {{RAM, "TypeCode"}});
    a.datum = ciiDatum(pfad(dok, {{RAM, "IssueDateTime"}, {UDT, "DateTimeString"}}));
    for (Knoten n : kinder(dok, RAM, "IncludedNote"))
        if (const QString t = text(n, {{RAM, "Content"}}); !t.isEmpty())
            a.hinweise << t;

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
    const Knoten lieferung = kind(tx, RAM, "ApplicableHeaderTradeDelivery");
    a.lieferdatum = ciiDatum(pfad(lieferung, {{RAM, "ActualDeliverySupplyChainEvent"},
                                              {RAM, "OccurrenceDateTime"},
                                              {UDT, "DateTimeString"}}));

    const Knoten abr = kind(tx, RAM, "ApplicableHeaderTradeSettlement");
    a.waehrung = text(abr, {{RAM, "InvoiceCurrencyCode"}});
    a.verwendungszweck = text(abr, {{RAM, "PaymentReference"}});
    a.zahlungsempfaenger = text(abr, {{RAM, "PayeeTradeParty"}, {RAM, "Name"}});
    a.vorgaenger = text(abr, {{RAM, "InvoiceReferencedDocument"}, {RAM, "IssuerAssignedID"}});
    a.leistungVon = ciiDatum(pfad(
        abr, {{RAM, "BillingSpecifiedPeriod"}, {RAM, "StartDateTime"}, {UDT, "DateTimeString"}}));
    a.leistungBis = ciiDatum(pfad(
        abr, {{RAM, "BillingSpecifiedPeriod"}, {RAM, "EndDateTime"}, {UDT, "DateTimeString"}}));
    for (Knoten mittel : kinder(abr, RAM, "SpecifiedTradeSettlementPaymentMeans")) {
        const QString art = text(mittel, {{RAM, "TypeCode"}});
        a.zahlungsarten << art;
        const Knoten konto = kind(mittel, RAM, "PayeePartyCreditorFinancialAccount");
        const QString iban =
            erstesVon({text(konto, {{RAM, "IBANID"}}), text(konto, {{RAM, "ProprietaryID"}})});
        if (!iban.isEmpty())
            a.konten << Zahlungskonto{
                art, iban,
                text(mittel, {{RAM, "PayeeSpecifiedCreditorFinancialInstitution"}, {RAM, "BICID"}}),
                text(konto, {{RAM, "AccountName"}})};
    }
    QStringList bedingungen;
    for (Knoten b : kinder(abr, RAM, "SpecifiedTradePaymentTerms")) {
        if (const QString t = text(b, {{RAM, "Description"}}); !t.isEmpty())
            bedingungen << t;
        a.faelligAm = erstesVon(
            {a.faelligAm, ciiDatum(pfad(b, {{RAM, "DueDateDateTime"}, {UDT, "DateTimeString"}}))});
        a.mandat = erstesVon({a.mandat, text(b, {{RAM, "DirectDebitMandateID"}})});
    }
    a.zahlungsbedingungen = bedingungen.join(u'\n');
    for (Knoten z : kinder(abr, RAM, "SpecifiedTradeAllowanceCharge"))
        a.zuAbschlaege << AnsichtZuAbschlag{
            text(z, {{RAM, "ChargeIndicator"}, {UDT, "Indicator"}}).toLower() ==
                QLatin1String("true"),
            text(z, {{RAM, "ActualAmount"}}), text(z, {{RAM, "Reason"}})};
    for (Knoten s : kinder(abr, RAM, "ApplicableTradeTax"))
        a.steuern << AnsichtSteuer{
            text(s, {{RAM, "CategoryCode"}}), text(s, {{RAM, "RateApplicablePercent"}}),
            text(s, {{RAM, "BasisAmount"}}), text(s, {{RAM, "CalculatedAmount"}}),
            text(s, {{RAM, "ExemptionReason"}})};
    const Knoten summe = kind(abr, RAM, "SpecifiedTradeSettlementHeaderMonetarySummation");
    a.summePositionen = text(summe, {{RAM, "LineTotalAmount"}});
    a.zuschlaege = text(summe, {{RAM, "ChargeTotalAmount"}});
    a.abschlaege = text(summe, {{RAM, "AllowanceTotalAmount"}});
    a.netto = text(summe, {{RAM, "TaxBasisTotalAmount"}});
    // A second tax total may follow in the tax currency; the invoice currency's counts.
    const QList<Knoten> steuern = kinder(summe, RAM, "TaxTotalAmount");
    a.ust = textVon(steuern.value(0, nullptr));
    for (Knoten s : steuern)
        if (attribut(s, "currencyID") == a.waehrung) {
            a.ust = textVon(s);
            break;
        }
    a.rundung = text(summe, {{RAM, "RoundingAmount"}});
    a.brutto = text(summe, {{RAM, "GrandTotalAmount"}});
    a.vorausbezahlt = text(summe, {{RAM, "TotalPrepaidAmount"}});
    a.zahlbetrag = text(summe, {{RAM, "DuePayableAmount"}});

    for (Knoten z : kinder(tx, RAM, "IncludedSupplyChainTradeLineItem")) {
        AnsichtPosition p;
        const Knoten dokZeile = kind(z, RAM, "AssociatedDocumentLineDocument");
        p.nummer = text(dokZeile, {{RAM, "LineID"}});
        p.notiz = text(dokZeile, {{RAM, "IncludedNote"}, {RAM, "Content"}});
        const Knoten produkt = kind(z, RAM, "SpecifiedTradeProduct");
        p.bezeichnung = text(produkt, {{RAM, "Name"}});
        p.beschreibung = text(produkt, {{RAM, "Description"}});
        const Knoten preis =
            pfad(z, {{RAM, "SpecifiedLineTradeAgreement"}, {RAM, "NetPriceProductTradePrice"}});
        p.einzelpreis = text(preis, {{RAM, "ChargeAmount"}});
        p.preisbasis = text(preis, {{RAM, "BasisQuantity"}});
        const Knoten menge =
            pfad(z, {{RAM, "SpecifiedLineTradeDelivery"}, {RAM, "BilledQuantity"}});
        p.menge = textVon(menge);
        p.einheit = attribut(menge, "unitCode");
        const Knoten abrZeile = kind(z, RAM, "SpecifiedLineTradeSettlement");
        p.kategorie = text(abrZeile, {{RAM, "ApplicableTradeTax"}, {RAM, "CategoryCode"}});
        p.satz = text(abrZeile, {{RAM, "ApplicableTradeTax"}, {RAM, "RateApplicablePercent"}});
        p.netto = text(abrZeile, {{RAM, "SpecifiedTradeSettlementLineMonetarySummation"},
                                  {RAM, "LineTotalAmount"}});
        a.positionen << p;
    }
    return a;
}

struct Dezimal {
    bool negativ = false;
    QString ganz;
    QString bruch;
};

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

QString gruppiert(const QString &ganz) {
    QString s;
    for (qsizetype i = 0; i < ganz.size(); ++i) {
        if (i > 0 && (ganz.size() - i) % 3 == 0)
            s += u'.';
        s += ganz.at(i);
    }
    return s;
}

QString deutsch(const Dezimal &d, qsizetype mindestens) {
    QString bruch = d.bruch;
    while (bruch.size() > mindestens && bruch.endsWith(u'0'))
        bruch.chop(1);
    bruch = bruch.leftJustified(mindestens, u'0');
    const bool null = QString(d.ganz + bruch).count(u'0') == d.ganz.size() + bruch.size();
    return (d.negativ && !null ? QStringLiteral("-") : QString()) + gruppiert(d.ganz) +
           (bruch.isEmpty() ? QString() : QString(u',') + bruch);
}

} // namespace

QString betragDe(const QString &dezimal) {
    const auto d = zerlege(dezimal);
    return d ? deutsch(*d, 2) : dezimal;
}

QString zahlDe(const QString &dezimal) {
    const auto d = zerlege(dezimal);
    return d ? deutsch(*d, 0) : dezimal;
}

std::optional<qint64> Rechnungsansicht::zahlbetragCent() const {
    const auto d = zerlege(zahlbetrag);
    if (!d || d->ganz.size() > 15)
        return std::nullopt;
    qint64 cent = d->ganz.toLongLong() * 100 + d->bruch.leftJustified(2, u'0').left(2).toLongLong();
    // Half away from zero on the third decimal.
    if (d->bruch.size() > 2 && d->bruch.at(2) >= u'5')
        ++cent;
    return d->negativ ? -cent : cent;
}

std::optional<QByteArray> Rechnungsansicht::girocode() const {
    if (!mandat.isEmpty())
        return std::nullopt;
    const auto betrag = zahlbetragCent();
    if (!betrag)
        return std::nullopt;
    for (const Zahlungskonto &k : konten) {
        if (istLastschrift(k.art) || !ibanGeprueft(k.iban))
            continue;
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

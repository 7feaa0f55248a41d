#include "domain/eingang/syntaxleser.h"
#include "domain/eingang/xml_knoten.h"
#include "domain/rechnung/cii_namensraum.h"
#include "domain/rechnung/ubl_namensraum.h"

#include <libxml/tree.h>

#include <QDate>

#include <cmath>
#include <limits>

namespace kontorello::domain {

// ---------------------------------------------------------------------------------------------
// Readers

namespace {

constexpr const char *RSM = cii::rsm;
constexpr const char *RAM = cii::ram;
constexpr const char *UDT = cii::udt;
constexpr const char *CBC = ubl::cbc;
constexpr const char *CAC = ubl::cac;

using xml::kind;
using xml::pfad;
using xml::text;
using xml::textVon;
using Schritt = xml::Schritt;

bool istZiffern(const QString &t, qsizetype von, qsizetype anzahl) {
    for (qsizetype i = von; i < von + anzahl; ++i) {
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9'))
            return false;
    }
    return true;
}

// A calendar date from its parts, as ISO text; none when the day does not exist.
std::optional<QString> kalenderdatum(const QString &jahr, const QString &monat,
                                     const QString &tag) {
    const QDate d(jahr.toInt(), monat.toInt(), tag.toInt());
    if (!d.isValid())
        return std::nullopt;
    return jahr + QLatin1Char('-') + monat + QLatin1Char('-') + tag;
}

// UBL dates are YYYY-MM-DD; CII dates (format 102) are YYYYMMDD. An absent date stays empty; a
// present one that is no valid calendar date is noted under its business term.
std::optional<QString> ublDatum(const std::optional<QString> &t, const char *code,
                                GeleseneRechnung &r) {
    if (!t)
        return std::nullopt;
    if (t->size() == 10 && istZiffern(*t, 0, 4) && t->at(4) == QLatin1Char('-') &&
        istZiffern(*t, 5, 2) && t->at(7) == QLatin1Char('-') && istZiffern(*t, 8, 2)) {
        if (auto iso = kalenderdatum(t->mid(0, 4), t->mid(5, 2), t->mid(8, 2)))
            return iso;
    }
    r.ungueltigeDaten.append({QString::fromLatin1(code), *t});
    return std::nullopt;
}

std::optional<QString> ciiDatum(const std::optional<QString> &t, const char *code,
                                GeleseneRechnung &r) {
    if (!t)
        return std::nullopt;
    if (t->size() == 8 && istZiffern(*t, 0, 8)) {
        if (auto iso = kalenderdatum(t->mid(0, 4), t->mid(4, 2), t->mid(6, 2)))
            return iso;
    }
    r.ungueltigeDaten.append({QString::fromLatin1(code), *t});
    return std::nullopt;
}

std::optional<double> zahl(const std::optional<QString> &t) {
    if (!t)
        return std::nullopt;
    bool ok = false;
    const double d = t->trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

} // namespace

std::optional<qint64> cent(const std::optional<QString> &text) {
    if (!text)
        return std::nullopt;
    const QString t = text->trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double wert = t.toDouble(&ok);
    if (!ok || !std::isfinite(wert))
        return std::nullopt;
    const double produkt = wert * 100.0;
    // Beyond 2^53 a double no longer holds whole cents, and the cast would overflow.
    if (!std::isfinite(produkt) || std::fabs(produkt) > 9007199254740992.0)
        return std::nullopt;
    return static_cast<qint64>(std::round(produkt));
}

GeleseneRechnung parseCii(const XmlDokument &dokument) {
    GeleseneRechnung r;
    const xmlNode *wurzel = dokument.wurzel();
    if (const xmlNode *dok = kind(wurzel, RSM, "ExchangedDocument")) {
        r.nummer = text(dok, {{RAM, "ID"}});
        r.typCode = text(dok, {{RAM, "TypeCode"}});
        r.datum = ciiDatum(text(dok, {{RAM, "IssueDateTime"}, {UDT, "DateTimeString"}}), "BT-2", r);
    }
    const xmlNode *tx = kind(wurzel, RSM, "SupplyChainTradeTransaction");
    if (!tx)
        return r;

    if (const xmlNode *agr = kind(tx, RAM, "ApplicableHeaderTradeAgreement")) {
        r.kaeuferReferenz = text(agr, {{RAM, "BuyerReference"}});
        if (const xmlNode *v = kind(agr, RAM, "SellerTradeParty")) {
            r.verkaeuferName = text(v, {{RAM, "Name"}});
            r.verkaeuferSteuerId = text(v, {{RAM, "SpecifiedTaxRegistration"}, {RAM, "ID"}});
            r.verkaeuferLand = text(v, {{RAM, "PostalTradeAddress"}, {RAM, "CountryID"}});
        }
        if (const xmlNode *k = kind(agr, RAM, "BuyerTradeParty")) {
            r.kaeuferName = text(k, {{RAM, "Name"}});
            r.kaeuferSteuerId = text(k, {{RAM, "SpecifiedTaxRegistration"}, {RAM, "ID"}});
            r.kaeuferKennung = text(k, {{RAM, "ID"}});
        }
    }
    if (const xmlNode *lief = kind(tx, RAM, "ApplicableHeaderTradeDelivery")) {
        r.lieferdatum = ciiDatum(text(lief, {{RAM, "ActualDeliverySupplyChainEvent"},
                                             {RAM, "OccurrenceDateTime"},
                                             {UDT, "DateTimeString"}}),
                                 "BT-72", r);
    }
    if (const xmlNode *abr = kind(tx, RAM, "ApplicableHeaderTradeSettlement")) {
        r.waehrung = text(abr, {{RAM, "InvoiceCurrencyCode"}});
        r.vorgaenger = text(abr, {{RAM, "InvoiceReferencedDocument"}, {RAM, "IssuerAssignedID"}});
        const auto perioden = xml::kinder(abr, RAM, "BillingSpecifiedPeriod");
        if (!perioden.isEmpty()) {
            r.leistungVon =
                ciiDatum(text(perioden.first(), {{RAM, "StartDateTime"}, {UDT, "DateTimeString"}}),
                         "BT-73", r);
            r.leistungBis =
                ciiDatum(text(perioden.first(), {{RAM, "EndDateTime"}, {UDT, "DateTimeString"}}),
                         "BT-74", r);
        }
        // Several payment terms may exist; the due date is the first one that gives a date.
        for (const xmlNode *frist : xml::kinder(abr, RAM, "SpecifiedTradePaymentTerms")) {
            if (const auto t = text(frist, {{RAM, "DueDateDateTime"}, {UDT, "DateTimeString"}})) {
                r.faelligkeit = ciiDatum(t, "BT-9", r);
                break;
            }
        }
        for (const xmlNode *steuer : xml::kinder(abr, RAM, "ApplicableTradeTax")) {
            Steuergruppe g;
            g.basis = cent(text(steuer, {{RAM, "BasisAmount"}}));
            g.betrag = cent(text(steuer, {{RAM, "CalculatedAmount"}}));
            g.satz = zahl(text(steuer, {{RAM, "RateApplicablePercent"}}));
            g.kategorie = text(steuer, {{RAM, "CategoryCode"}});
            r.steuergruppen.append(g);
        }
        if (const xmlNode *s = kind(abr, RAM, "SpecifiedTradeSettlementHeaderMonetarySummation")) {
            r.summePositionen = cent(text(s, {{RAM, "LineTotalAmount"}}));
            r.netto = cent(text(s, {{RAM, "TaxBasisTotalAmount"}}));
            r.ust = cent(text(s, {{RAM, "TaxTotalAmount"}}));
            r.brutto = cent(text(s, {{RAM, "GrandTotalAmount"}}));
            r.vorausbezahlt = cent(text(s, {{RAM, "TotalPrepaidAmount"}}));
            r.zahlbetrag = cent(text(s, {{RAM, "DuePayableAmount"}}));
        }
    }
    for (const xmlNode *zeile : xml::kinder(tx, RAM, "IncludedSupplyChainTradeLineItem")) {
        r.positionen.append(GelesenePosition{
            cent(text(zeile, {{RAM, "SpecifiedLineTradeSettlement"},
                              {RAM, "SpecifiedTradeSettlementLineMonetarySummation"},
                              {RAM, "LineTotalAmount"}}))});
    }
    return r;
}

GeleseneRechnung parseUbl(const XmlDokument &dokument) {
    GeleseneRechnung r;
    const xmlNode *wurzel = dokument.wurzel();
    if (!wurzel)
        return r;
    r.nummer = text(wurzel, {{CBC, "ID"}});
    r.datum = ublDatum(text(wurzel, {{CBC, "IssueDate"}}), "BT-2", r);
    r.typCode = text(wurzel, {{CBC, "InvoiceTypeCode"}});
    if (!r.typCode)
        r.typCode = text(wurzel, {{CBC, "CreditNoteTypeCode"}});
    r.waehrung = text(wurzel, {{CBC, "DocumentCurrencyCode"}});
    r.kaeuferReferenz = text(wurzel, {{CBC, "BuyerReference"}});
    // An invoice carries its due date at the root, a credit note in its payment means.
    if (const auto t = text(wurzel, {{CBC, "DueDate"}}))
        r.faelligkeit = ublDatum(t, "BT-9", r);
    else
        r.faelligkeit =
            ublDatum(text(wurzel, {{CAC, "PaymentMeans"}, {CBC, "PaymentDueDate"}}), "BT-9", r);
    r.lieferdatum =
        ublDatum(text(wurzel, {{CAC, "Delivery"}, {CBC, "ActualDeliveryDate"}}), "BT-72", r);
    r.vorgaenger =
        text(wurzel, {{CAC, "BillingReference"}, {CAC, "InvoiceDocumentReference"}, {CBC, "ID"}});

    const auto perioden = xml::kinder(wurzel, CAC, "InvoicePeriod");
    if (!perioden.isEmpty()) {
        r.leistungVon = ublDatum(text(perioden.first(), {{CBC, "StartDate"}}), "BT-73", r);
        r.leistungBis = ublDatum(text(perioden.first(), {{CBC, "EndDate"}}), "BT-74", r);
    }
    if (const xmlNode *v = pfad(wurzel, {{CAC, "AccountingSupplierParty"}, {CAC, "Party"}})) {
        r.verkaeuferName = text(v, {{CAC, "PartyLegalEntity"}, {CBC, "RegistrationName"}});
        r.verkaeuferSteuerId = text(v, {{CAC, "PartyTaxScheme"}, {CBC, "CompanyID"}});
        r.verkaeuferLand =
            text(v, {{CAC, "PostalAddress"}, {CAC, "Country"}, {CBC, "IdentificationCode"}});
    }
    if (const xmlNode *k = pfad(wurzel, {{CAC, "AccountingCustomerParty"}, {CAC, "Party"}})) {
        r.kaeuferName = text(k, {{CAC, "PartyLegalEntity"}, {CBC, "RegistrationName"}});
        r.kaeuferSteuerId = text(k, {{CAC, "PartyTaxScheme"}, {CBC, "CompanyID"}});
        r.kaeuferKennung = text(k, {{CAC, "PartyIdentification"}, {CBC, "ID"}});
    }
    if (const xmlNode *s = kind(wurzel, CAC, "LegalMonetaryTotal")) {
        r.summePositionen = cent(text(s, {{CBC, "LineExtensionAmount"}}));
        r.netto = cent(text(s, {{CBC, "TaxExclusiveAmount"}}));
        r.brutto = cent(text(s, {{CBC, "TaxInclusiveAmount"}}));
        r.vorausbezahlt = cent(text(s, {{CBC, "PrepaidAmount"}}));
        r.zahlbetrag = cent(text(s, {{CBC, "PayableAmount"}}));
    }
    if (const xmlNode *steuer = kind(wurzel, CAC, "TaxTotal")) {
        r.ust = cent(text(steuer, {{CBC, "TaxAmount"}}));
        for (const xmlNode *sub : xml::kinder(steuer, CAC, "TaxSubtotal")) {
            Steuergruppe g;
            g.basis = cent(text(sub, {{CBC, "TaxableAmount"}}));
            g.betrag = cent(text(sub, {{CBC, "TaxAmount"}}));
            g.satz = zahl(text(sub, {{CAC, "TaxCategory"}, {CBC, "Percent"}}));
            g.kategorie = text(sub, {{CAC, "TaxCategory"}, {CBC, "ID"}});
            r.steuergruppen.append(g);
        }
    }
    for (const char *art : {"InvoiceLine", "CreditNoteLine"}) {
        for (const xmlNode *zeile : xml::kinder(wurzel, CAC, art))
            r.positionen.append(
                GelesenePosition{cent(text(zeile, {{CBC, "LineExtensionAmount"}}))});
    }
    return r;
}

} // namespace kontorello::domain

/*
 * Walks a parsed invoice XML tree element by element and checks each coded value against the
 * official list for its rule. Each element is matched by its local name, its parent and its
 * attributes, following either the UBL or the CII layout. A Sammler records, for each rule number,
 * how often a value failed, plus the first failing value and where it stood, in the Codefunde that
 * codesPruefen returns. The rule functions registered by codelistenregeln later read that tally
 * from Pruefling::codes and turn it into a message, so the tally must be stored there before the
 * rules run. The number passed to liste or melde must equal the N of the matching regel<N> entry.
 */
#include "domain/eingang/norm/codelisten.h"
#include "domain/eingang/norm/knoten.h"
#include "domain/eingang/norm/pruefling.h"

#include <libxml/tree.h>

#include <cstring>

// The code-list rules: every coded value (currencies, countries, units, schemes, tax categories,
// reasons, means of payment) must come from its official list.

namespace kontorello::domain::norm {

namespace {

using L = Codeliste;

// Compares only the local name, without namespace, so for example TaxCurrencyCode matches in any
// namespace. A null node or a non-element node never matches, which lets callers pass a parent or
// grandparent without checking it first.
bool heisst(const xmlNode *n, const char *name) {
    return n && n->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char *>(n->name), name) == 0;
}

// Starts at the parent, so n itself never counts, and climbs until the first non-element ancestor,
// which is the document node. The result is true when any enclosing element has the name.
bool unter(const xmlNode *n, const char *vorfahr) {
    for (const xmlNode *p = n ? n->parent : nullptr; p && p->type == XML_ELEMENT_NODE;
         p = p->parent)
        if (heisst(p, vorfahr))
            return true;
    return false;
}

// The indicator of the allowance/charge that holds the reason code.
QString indikator(const xmlNode *zuschlag, bool cii) {
    // CII nests the flag one level deeper, as udt:Indicator inside ram:ChargeIndicator, while UBL
    // holds it directly in cbc:ChargeIndicator.
    if (cii)
        return rein(knoten::text(knoten::kind(
            knoten::kind(zuschlag, knoten::RAM, "ChargeIndicator"), knoten::UDT, "Indicator")));
    return rein(knoten::text(knoten::kind(zuschlag, knoten::CBC, "ChargeIndicator")));
}

// Writes into a Codefunde that the caller owns and that is held by reference, so that Codefunde
// must outlive the Sammler.
class Sammler {
public:
    explicit Sammler(Codefunde &f) : f_(f) {}

    // The value must be one token on the list.
    void liste(int regel, const Term &wert, L liste, const char *wo, bool gross = false) {
        // A value fails when it is empty, contains a blank, or is not on the list. So a two-token
        // value such as "EUR USD" fails even if both tokens are listed. An empty value is also
        // reported, and fund words it as a missing code.
        QString w = rein(wert);
        // Only the lookup uses the upper-cased form; the report below keeps the value as written.
        // So "eur" checked with gross passes as "EUR", and a failing lower-case value is reported
        // in lower case.
        if (gross)
            w = w.toUpper();
        if (!w.contains(QLatin1Char(' ')) && !w.isEmpty() && imCodeliste(liste, w))
            return;
        melde(regel, rein(wert), wo);
    }
    void melde(int regel, const QString &wert, const char *wo) {
        Codefund &c = f_.regel[regel];
        // Only the first failure of a rule keeps its value and place; later failures only raise
        // the count. For example, three bad currencies give anzahl 3 together with the first bad
        // value.
        if (c.anzahl++ == 0) {
            c.wert = wert;
            c.wo = QString::fromUtf8(wo);
        }
    }

private:
    Codefunde &f_;
};

void ublElement(const xmlNode *n, Sammler &s) {
    using knoten::attribut;
    using knoten::text;
    // el is the parent element. Several codes are only checked in a given context, e.g.
    // IdentificationCode under Country goes to rule 14, but under OriginCountry to rule 15.
    const xmlNode *el = n->parent;
    const char *name = reinterpret_cast<const char *>(n->name);
    static const char *const betraege[] = {"Amount",
                                           "BaseAmount",
                                           "PriceAmount",
                                           "TaxAmount",
                                           "TaxableAmount",
                                           "LineExtensionAmount",
                                           "TaxExclusiveAmount",
                                           "TaxInclusiveAmount",
                                           "AllowanceTotalAmount",
                                           "ChargeTotalAmount",
                                           "PrepaidAmount",
                                           "PayableRoundingAmount",
                                           "PayableAmount"};
    // The currency check stands outside the else-if chain below, so an amount element is tested
    // for its currencyID whatever else it matches. A missing attribute fails as an empty value.
    for (const char *b : betraege)
        if (std::strcmp(name, b) == 0)
            s.liste(3, attribut(n, "currencyID"), L::UBL_BR_CL_03_0, "Währung eines Betrags");
    if (heisst(n, "InvoiceTypeCode"))
        s.liste(1, text(n), L::UBL_BR_CL_01_0, "Rechnungsart (BT-3)");
    else if (heisst(n, "CreditNoteTypeCode"))
        s.liste(1, text(n), L::UBL_BR_CL_01_1, "Rechnungsart (BT-3)");
    else if (heisst(n, "DocumentCurrencyCode"))
        s.liste(4, text(n), L::UBL_BR_CL_04_0, "Rechnungswährung (BT-5)");
    else if (heisst(n, "TaxCurrencyCode"))
        s.liste(5, text(n), L::UBL_BR_CL_05_0, "Steuerwährung (BT-6)");
    else if (heisst(n, "DescriptionCode") && heisst(el, "InvoicePeriod"))
        s.liste(6, text(n), L::UBL_BR_CL_06_0, "Code des Steuerzeitpunkts (BT-8)");
    else if (heisst(n, "ID") && attribut(n, "schemeID") &&
             (heisst(el, "AdditionalDocumentReference") || heisst(el, "DocumentReference")) &&
             rein(text(knoten::kind(el, knoten::CBC, "DocumentTypeCode"))) == QLatin1String("130"))
        s.liste(7, attribut(n, "schemeID"), L::UBL_BR_CL_07_0, "Schema der Objektkennung (BT-18)");
    else if (heisst(n, "ID") && heisst(el, "PartyIdentification") && attribut(n, "schemeID")) {
        // SEPA is accepted as a scheme only inside the seller or payee party, where the
        // identification may carry the creditor id. Anywhere else, SEPA goes through the normal
        // list check.
        const QString schema = rein(attribut(n, "schemeID"));
        const bool sepa = schema == QLatin1String("SEPA") &&
                          (unter(n, "AccountingSupplierParty") || unter(n, "PayeeParty"));
        if (!sepa)
            s.liste(10, attribut(n, "schemeID"), L::UBL_BR_CL_10_0, "Schema einer Parteikennung");
    } else if (heisst(n, "CompanyID") && heisst(el, "PartyLegalEntity") && attribut(n, "schemeID"))
        s.liste(11, attribut(n, "schemeID"), L::UBL_BR_CL_11_0, "Schema einer Registernummer");
    else if (heisst(n, "ItemClassificationCode") && heisst(el, "CommodityClassification") &&
             attribut(n, "listID"))
        s.liste(13, attribut(n, "listID"), L::UBL_BR_CL_13_0,
                "Liste einer Artikelklassifizierung (BT-158)");
    else if (heisst(n, "IdentificationCode") && heisst(el, "Country"))
        s.liste(14, text(n), L::UBL_BR_CL_14_0, "Ländercode");
    else if (heisst(n, "IdentificationCode") && heisst(el, "OriginCountry"))
        s.liste(15, text(n), L::UBL_BR_CL_15_0, "Ursprungsland (BT-159)");
    else if (heisst(n, "PaymentMeansCode") && heisst(el, "PaymentMeans"))
        s.liste(16, text(n), L::UBL_BR_CL_16_0, "Zahlungsart (BT-81)");
    else if (heisst(n, "ID") && heisst(el, "TaxCategory"))
        s.liste(17, text(n), L::UBL_BR_CL_17_0, "Umsatzsteuerkategorie");
    else if (heisst(n, "ID") && heisst(el, "ClassifiedTaxCategory"))
        s.liste(18, text(n), L::UBL_BR_CL_18_0, "Umsatzsteuerkategorie einer Position (BT-151)");
    else if (heisst(n, "AllowanceChargeReasonCode") && heisst(el, "AllowanceCharge")) {
        // Only the indicator values false/0 and true/1 choose a list; any other indicator leaves
        // the reason code unchecked.
        const QString i = indikator(el, false);
        if (i == QLatin1String("false") || i == QLatin1String("0"))
            s.liste(19, text(n), L::UBL_BR_CL_19_0, "Grund eines Nachlasses");
        else if (i == QLatin1String("true") || i == QLatin1String("1"))
            s.liste(20, text(n), L::UBL_BR_CL_20_0, "Grund eines Zuschlags");
    } else if (heisst(n, "ID") && heisst(el, "StandardItemIdentification") &&
               attribut(n, "schemeID"))
        s.liste(21, attribut(n, "schemeID"), L::UBL_BR_CL_21_0,
                "Schema einer Artikelkennung (BT-157)");
    else if (heisst(n, "TaxExemptionReasonCode"))
        s.liste(22, text(n), L::UBL_BR_CL_22_0, "Code des Befreiungsgrunds");
    else if ((heisst(n, "InvoicedQuantity") || heisst(n, "BaseQuantity") ||
              heisst(n, "CreditedQuantity")) &&
             attribut(n, "unitCode"))
        s.liste(23, attribut(n, "unitCode"), L::UBL_BR_CL_23_0, "Mengeneinheit");
    else if (heisst(n, "Note") && el && el->parent && el->parent->type == XML_DOCUMENT_NODE) {
        // A note may open with its subject code between two hashes ("#AAI#…").
        const QString t = text(n).value_or(QString());
        // a is the first hash and b the next one after it; b − a == 4 means exactly three
        // characters lie between them. "#AAI#Text" gives a=0, b=4 and the code "AAI". With no
        // hash, b is −1 and b − a is 0; with a single hash, b − a is negative. In both cases
        // nothing is checked.
        const qsizetype a = t.indexOf(QLatin1Char('#'));
        const qsizetype b = a < 0 ? -1 : t.indexOf(QLatin1Char('#'), a + 1);
        // The hash pair is looked for anywhere in the note, not only at its start, and the three
        // characters are checked against the CII subject list.
        if (b - a == 4 && !imCodeliste(L::CII_BR_CL_08_0, t.mid(a + 1, 3)))
            s.melde(8, t.mid(a + 1, 3), "Betreff einer Bemerkung (BT-21)");
    } else if (heisst(n, "EmbeddedDocumentBinaryObject") && attribut(n, "mimeCode")) {
        // Attachment types are checked by a fixed test rather than a code list, so melde reports
        // the raw value directly.
        if (!istErlaubterMimeTyp(*attribut(n, "mimeCode")))
            s.melde(24, *attribut(n, "mimeCode"), "Dateiart eines Anhangs");
    } else if (heisst(n, "EndpointID") && attribut(n, "schemeID"))
        s.liste(25, attribut(n, "schemeID"), L::UBL_BR_CL_25_0,
                "Schema einer elektronischen Adresse");
    else if (heisst(n, "ID") && heisst(el, "DeliveryLocation") && attribut(n, "schemeID"))
        s.liste(26, attribut(n, "schemeID"), L::UBL_BR_CL_26_0,
                "Schema der Lieferortkennung (BT-71)");
}

void ciiElement(const xmlNode *n, Sammler &s) {
    using knoten::attribut;
    using knoten::text;
    // Branch order matters. A GlobalID under SpecifiedTradeProduct goes to rule 21, one under a
    // ShipToTradeParty of the header delivery to rule 26, and one under neither to rule 10. A
    // GlobalID under a ShipToTradeParty anywhere else matches no branch.
    const xmlNode *el = n->parent;
    // An ID with schemeID goes to rule 11 unless it sits inside SpecifiedTaxRegistration.
    // Exemption reason codes are the only ones upper-cased before the lookup.
    if (heisst(n, "TypeCode") && heisst(el, "ExchangedDocument"))
        s.liste(1, text(n), L::CII_BR_CL_01_0, "Rechnungsart (BT-3)");
    else if (heisst(n, "TaxTotalAmount") && attribut(n, "currencyID"))
        s.liste(3, attribut(n, "currencyID"), L::CII_BR_CL_03_0, "Währung der Umsatzsteuer");
    else if (heisst(n, "InvoiceCurrencyCode"))
        s.liste(4, text(n), L::CII_BR_CL_04_0, "Rechnungswährung (BT-5)");
    else if (heisst(n, "TaxCurrencyCode"))
        s.liste(5, text(n), L::CII_BR_CL_05_0, "Steuerwährung (BT-6)");
    else if (heisst(n, "DueDateTypeCode"))
        s.liste(6, text(n), L::CII_BR_CL_06_0, "Code des Steuerzeitpunkts (BT-8)");
    else if (heisst(n, "ReferenceTypeCode"))
        s.liste(7, text(n), L::CII_BR_CL_07_0, "Schema der Objektkennung (BT-18)");
    else if (heisst(n, "SubjectCode"))
        s.liste(8, text(n), L::CII_BR_CL_08_0, "Betreff einer Bemerkung (BT-21)");
    else if (heisst(n, "GlobalID") && attribut(n, "schemeID") &&
             heisst(el, "SpecifiedTradeProduct"))
        s.liste(21, attribut(n, "schemeID"), L::CII_BR_CL_21_0,
                "Schema einer Artikelkennung (BT-157)");
    else if (heisst(n, "GlobalID") && attribut(n, "schemeID") && heisst(el, "ShipToTradeParty") &&
             heisst(el->parent, "ApplicableHeaderTradeDelivery"))
        s.liste(26, attribut(n, "schemeID"), L::CII_BR_CL_26_0,
                "Schema der Lieferortkennung (BT-71)");
    else if (heisst(n, "GlobalID") && attribut(n, "schemeID") &&
             !unter(n, "SpecifiedTradeProduct") && !unter(n, "ShipToTradeParty"))
        s.liste(10, attribut(n, "schemeID"), L::CII_BR_CL_10_0, "Schema einer Parteikennung");
    else if (heisst(n, "ID") && attribut(n, "schemeID") && !unter(n, "SpecifiedTaxRegistration"))
        s.liste(11, attribut(n, "schemeID"), L::CII_BR_CL_11_0, "Schema einer Kennung");
    else if (heisst(n, "ClassCode") && attribut(n, "listID"))
        s.liste(13, attribut(n, "listID"), L::CII_BR_CL_13_0,
                "Liste einer Artikelklassifizierung (BT-158)");
    else if (heisst(n, "CountryID"))
        s.liste(14, text(n), L::CII_BR_CL_14_0, "Ländercode");
    else if (heisst(n, "ID") && heisst(el, "OriginTradeCountry"))
        s.liste(15, text(n), L::CII_BR_CL_15_0, "Ursprungsland (BT-159)");
    else if (heisst(n, "TypeCode") && heisst(el, "SpecifiedTradeSettlementPaymentMeans"))
        s.liste(16, text(n), L::CII_BR_CL_16_0, "Zahlungsart (BT-81)");
    else if (heisst(n, "CategoryCode") && heisst(el, "CategoryTradeTax"))
        s.liste(17, text(n), L::CII_BR_CL_17_0, "Umsatzsteuerkategorie");
    else if (heisst(n, "CategoryCode") && heisst(el, "ApplicableTradeTax"))
        s.liste(18, text(n), L::CII_BR_CL_18_0, "Umsatzsteuerkategorie");
    else if (heisst(n, "ReasonCode") && heisst(el, "SpecifiedTradeAllowanceCharge")) {
        // As in UBL, only false/0 and true/1 choose between the allowance and the charge list.
        const QString i = indikator(el, true);
        if (i == QLatin1String("false") || i == QLatin1String("0"))
            s.liste(19, text(n), L::CII_BR_CL_19_0, "Grund eines Nachlasses");
        else if (i == QLatin1String("true") || i == QLatin1String("1"))
            s.liste(20, text(n), L::CII_BR_CL_20_0, "Grund eines Zuschlags");
    } else if (heisst(n, "ExemptionReasonCode"))
        s.liste(22, text(n), L::CII_BR_CL_22_0, "Code des Befreiungsgrunds", true);
    else if ((heisst(n, "BasisQuantity") || heisst(n, "BilledQuantity")) && attribut(n, "unitCode"))
        s.liste(23, attribut(n, "unitCode"), L::CII_BR_CL_23_0, "Mengeneinheit");
    else if (heisst(n, "AttachmentBinaryObject") && attribut(n, "mimeCode")) {
        // MIME types use the same fixed test as in UBL, outside any code list.
        if (!istErlaubterMimeTyp(*attribut(n, "mimeCode")))
            s.melde(24, *attribut(n, "mimeCode"), "Dateiart eines Anhangs");
    } else if (heisst(n, "URIID") && heisst(el, "URIUniversalCommunication") &&
               attribut(n, "schemeID"))
        s.liste(25, attribut(n, "schemeID"), L::CII_BR_CL_25_0,
                "Schema einer elektronischen Adresse");
}

// Returns nullopt when the rule never failed. An empty first value gives the missing-code text. A
// count above 1 adds how many places are affected, e.g. anzahl 3 appends "Das betrifft 3
// Stellen.".
Ergebnis fund(const Pruefling &p, int regel) {
    const Codefund &c = p.codes.regel[regel];
    if (c.anzahl == 0)
        return std::nullopt;
    QString text = c.wert.isEmpty()
                       ? QStringLiteral("Bei „%1“ fehlt der Code.").arg(c.wo)
                       : QStringLiteral("„%1“ ist kein gültiger Code für: %2.").arg(c.wert, c.wo);
    if (c.anzahl > 1)
        text += QStringLiteral(" Das betrifft %1 Stellen.").arg(c.anzahl);
    return text +
           QStringLiteral(" Der Absender muss einen Code aus der amtlichen Liste verwenden.");
}

// Binds the rule number at compile time, so each table entry gets a plain function with the rule's
// signature.
template <int N> Ergebnis regel(const Pruefling &p) {
    return fund(p, N);
}

} // namespace

// Visits the tree in document order without recursion. It descends into an element's first child;
// otherwise it climbs until it finds a node with a next sibling. It stops on climbing back to the
// root, so siblings of the root are never visited.
Codefunde codesPruefen(const XmlDokument &dokument, Syntax syntax) {
    Codefunde f;
    Sammler s(f);
    const xmlNode *wurzel = dokument.wurzel();
    const xmlNode *n = wurzel;
    while (n) {
        // Text and comment nodes are not matched, but they are still stepped over as siblings.
        if (n->type == XML_ELEMENT_NODE) {
            if (syntax == Syntax::ubl)
                ublElement(n, s);
            else
                ciiElement(n, s);
        }
        // Only children of elements are entered; the children of any other node type are not
        // walked.
        if (n->type == XML_ELEMENT_NODE && n->children) {
            n = n->children;
            continue;
        }
        // A null parent or reaching the root ends the walk in the test below.
        while (n && n != wurzel && !n->next)
            n = n->parent;
        if (!n || n == wurzel)
            break;
        n = n->next;
    }
    return f;
}

// Appends one error-level entry for each rule number the matchers record, valid for both syntaxes.
// Numbers 2, 9 and 12 are never recorded above and have no entry.
void codelistenregeln(std::vector<Normregel> &r) {
    using F = Normfamilie;
    constexpr Sev E = Sev::fehler;
    constexpr Normsyntax B = Normsyntax::beide;
    r.insert(
        r.end(),
        {
            {"BR-CL-01", F::codeliste, E, B, "Die Rechnungsart (BT-3) stammt aus UNTDID 1001.",
             regel<1>},
            {"BR-CL-03", F::codeliste, E, B, "Jede Betragswährung stammt aus ISO 4217.", regel<3>},
            {"BR-CL-04", F::codeliste, E, B, "Die Rechnungswährung (BT-5) stammt aus ISO 4217.",
             regel<4>},
            {"BR-CL-05", F::codeliste, E, B, "Die Steuerwährung (BT-6) stammt aus ISO 4217.",
             regel<5>},
            {"BR-CL-06", F::codeliste, E, B,
             "Der Code des Steuerzeitpunkts (BT-8) stammt aus UNTDID 2005.", regel<6>},
            {"BR-CL-07", F::codeliste, E, B,
             "Das Schema der Objektkennung (BT-18) stammt aus UNTDID 1153.", regel<7>},
            {"BR-CL-08", F::codeliste, E, B,
             "Der Betreff einer Bemerkung (BT-21) stammt aus UNTDID 4451.", regel<8>},
            {"BR-CL-10", F::codeliste, E, B, "Das Schema einer Kennung stammt aus ISO 6523 (ICD).",
             regel<10>},
            {"BR-CL-11", F::codeliste, E, B,
             "Das Schema einer Registernummer stammt aus ISO 6523 (ICD).", regel<11>},
            {"BR-CL-13", F::codeliste, E, B,
             "Die Liste einer Artikelklassifizierung stammt aus UNTDID 7143.", regel<13>},
            {"BR-CL-14", F::codeliste, E, B, "Ländercodes stammen aus ISO 3166-1.", regel<14>},
            {"BR-CL-15", F::codeliste, E, B, "Das Ursprungsland (BT-159) stammt aus ISO 3166-1.",
             regel<15>},
            {"BR-CL-16", F::codeliste, E, B, "Die Zahlungsart (BT-81) stammt aus UNTDID 4461.",
             regel<16>},
            {"BR-CL-17", F::codeliste, E, B, "Umsatzsteuerkategorien stammen aus UNTDID 5305.",
             regel<17>},
            {"BR-CL-18", F::codeliste, E, B, "Umsatzsteuerkategorien stammen aus UNTDID 5305.",
             regel<18>},
            {"BR-CL-19", F::codeliste, E, B, "Gründe für Nachlässe stammen aus UNTDID 5189.",
             regel<19>},
            {"BR-CL-20", F::codeliste, E, B, "Gründe für Zuschläge stammen aus UNTDID 7161.",
             regel<20>},
            {"BR-CL-21", F::codeliste, E, B,
             "Das Schema einer Artikelkennung stammt aus ISO 6523 (ICD).", regel<21>},
            {"BR-CL-22", F::codeliste, E, B, "Befreiungsgründe stammen aus der VATEX-Liste.",
             regel<22>},
            {"BR-CL-23", F::codeliste, E, B, "Mengeneinheiten stammen aus UN/ECE Rec. 20 und 21.",
             regel<23>},
            {"BR-CL-24", F::codeliste, E, B, "Anhänge sind PDF, PNG, JPEG, CSV, XLSX oder ODS.",
             regel<24>},
            {"BR-CL-25", F::codeliste, E, B,
             "Das Schema einer elektronischen Adresse stammt aus der EAS-Liste.", regel<25>},
            {"BR-CL-26", F::codeliste, E, B,
             "Das Schema der Lieferortkennung stammt aus ISO 6523 (ICD).", regel<26>},
        });
}

} // namespace kontorello::domain::norm

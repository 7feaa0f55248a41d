/*
 * Checks leseRechnungsansicht, which turns UBL or CII invoice XML into a Rechnungsansicht. It also
 * covers the German number formatters, the code-to-text helpers and the payment-code rules of that
 * view. Two inline documents fix where each term is read from and which look-alike elements must
 * be ignored. Files from the shared corpus cover line allowances, sub-lines, exemptions and notes,
 * and payment codes are probed on views built by hand. A final pass checks every corpus invoice
 * that liesEingang accepts against the view's number and line count.
 */
#include "domain/eingang/eingang.h"
#include "domain/eingang/rechnungsansicht.h"
#include "domain/eingang/rechnungsansicht_codes.h"

#include "hilfen/dateien.h"

#include <QDir>
#include <QTest>
#include <algorithm>

using namespace kontorello::domain;

namespace {

// The directory comes from the KONTORELLO_SHARED macro set at build time. The file-based tests
// read single files from here, and only korpus checks for an empty directory and skips.
const QString KORPUS = QStringLiteral(KONTORELLO_SHARED "/corpus");

// Terms that stand elsewhere deeper in the tree must not fill the ones the root lacks: no
// number at the root (only the line's), no document note (only the line's), a tax total
// without its own amount, and a second tax total in another currency.
const QByteArray UBL = R"(<?xml version="1.0" encoding="UTF-8"?>
<Invoice xmlns="urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"
 xmlns:cac="urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2"
 xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2">
 <cbc:IssueDate>2026-03-05</cbc:IssueDate>
 <cbc:DueDate>2026-03-19</cbc:DueDate>
 <cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>
 <cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>
 <cac:AccountingSupplierParty><cac:Party>
  <cac:PartyName><cbc:Name>Müller Handel</cbc:Name></cac:PartyName>
  <cac:PostalAddress><cbc:StreetName>Weg 1</cbc:StreetName><cbc:CityName>Köln</cbc:CityName>
   <cbc:PostalZone>50667</cbc:PostalZone><cac:Country><cbc:IdentificationCode>DE</cbc:IdentificationCode></cac:Country></cac:PostalAddress>
  <cac:PartyTaxScheme><cbc:CompanyID>214/5678/9012</cbc:CompanyID><cac:TaxScheme><cbc:ID>FC</cbc:ID></cac:TaxScheme></cac:PartyTaxScheme>
  <cac:PartyTaxScheme><cbc:CompanyID>DE123456789</cbc:CompanyID><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:PartyTaxScheme>
  <cac:PartyLegalEntity><cbc:RegistrationName>Müller Handel GmbH</cbc:RegistrationName></cac:PartyLegalEntity>
 </cac:Party></cac:AccountingSupplierParty>
 <cac:AccountingCustomerParty><cac:Party>
  <cac:Contact><cbc:Name>Frau Kunde</cbc:Name></cac:Contact>
 </cac:Party></cac:AccountingCustomerParty>
 <cac:PaymentMeans><cbc:PaymentMeansCode>58</cbc:PaymentMeansCode><cbc:PaymentID>RF18 5390 0754 7034</cbc:PaymentID>
  <cac:PayeeFinancialAccount><cbc:ID>DE89370400440532013000</cbc:ID><cbc:Name>Müller Handel GmbH</cbc:Name>
   <cac:FinancialInstitutionBranch><cbc:ID>COBADEFFXXX</cbc:ID></cac:FinancialInstitutionBranch></cac:PayeeFinancialAccount></cac:PaymentMeans>
 <cac:TaxTotal><cac:TaxSubtotal><cbc:TaxableAmount currencyID="EUR">100.00</cbc:TaxableAmount>
  <cbc:TaxAmount currencyID="EUR">19.00</cbc:TaxAmount><cac:TaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>19</cbc:Percent></cac:TaxCategory></cac:TaxSubtotal></cac:TaxTotal>
 <cac:TaxTotal><cbc:TaxAmount currencyID="USD">21.00</cbc:TaxAmount></cac:TaxTotal>
 <cac:LegalMonetaryTotal><cbc:LineExtensionAmount currencyID="EUR">100.00</cbc:LineExtensionAmount>
  <cbc:PayableAmount currencyID="EUR">119.005</cbc:PayableAmount></cac:LegalMonetaryTotal>
 <cac:InvoiceLine><cbc:ID>1</cbc:ID><cbc:Note>Zeilennotiz</cbc:Note>
  <cbc:InvoicedQuantity unitCode="HUR">2.500</cbc:InvoicedQuantity>
  <cbc:LineExtensionAmount currencyID="EUR">100.00</cbc:LineExtensionAmount>
  <cac:Item><cbc:Description>Montage vor Ort</cbc:Description><cbc:Name>Montage</cbc:Name>
   <cac:ClassifiedTaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>19</cbc:Percent></cac:ClassifiedTaxCategory></cac:Item>
  <cac:Price><cbc:PriceAmount currencyID="EUR">40.00</cbc:PriceAmount></cac:Price></cac:InvoiceLine>
</Invoice>)";

// A direct debit, the tax number and VAT id told apart by their schemes, the tax total in the
// invoice currency after one in another, and a line without a product name whose note has one.
const QByteArray CII = R"(<?xml version="1.0" encoding="UTF-8"?>
<rsm:CrossIndustryInvoice xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"
 xmlns:ram="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100"
 xmlns:udt="urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100">
 <rsm:ExchangedDocument><ram:ID>R-77</ram:ID><ram:TypeCode>380</ram:TypeCode>
  <ram:IssueDateTime><udt:DateTimeString format="102">20260305</udt:DateTimeString></ram:IssueDateTime>
  <ram:IncludedNote><ram:Content>Erster Hinweis</ram:Content></ram:IncludedNote>
  <ram:IncludedNote><ram:Content>Zweiter Hinweis</ram:Content><ram:SubjectCode>aai</ram:SubjectCode></ram:IncludedNote></rsm:ExchangedDocument>
 <rsm:SupplyChainTradeTransaction>
  <ram:IncludedSupplyChainTradeLineItem>
   <ram:AssociatedDocumentLineDocument><ram:LineID>A</ram:LineID><ram:IncludedNote><ram:Content>Name</ram:Content></ram:IncludedNote></ram:AssociatedDocumentLineDocument>
   <ram:SpecifiedTradeProduct><ram:Description>nur Beschreibung</ram:Description></ram:SpecifiedTradeProduct>
   <ram:SpecifiedLineTradeAgreement><ram:NetPriceProductTradePrice><ram:ChargeAmount>5.5</ram:ChargeAmount><ram:BasisQuantity unitCode="C62">10</ram:BasisQuantity></ram:NetPriceProductTradePrice></ram:SpecifiedLineTradeAgreement>
   <ram:SpecifiedLineTradeDelivery><ram:BilledQuantity unitCode="C62">20</ram:BilledQuantity></ram:SpecifiedLineTradeDelivery>
   <ram:SpecifiedLineTradeSettlement><ram:ApplicableTradeTax><ram:CategoryCode>S</ram:CategoryCode><ram:RateApplicablePercent>7</ram:RateApplicablePercent></ram:ApplicableTradeTax>
    <ram:SpecifiedTradeSettlementLineMonetarySummation><ram:LineTotalAmount>11.00</ram:LineTotalAmount></ram:SpecifiedTradeSettlementLineMonetarySummation></ram:SpecifiedLineTradeSettlement>
  </ram:IncludedSupplyChainTradeLineItem>
  <ram:ApplicableHeaderTradeAgreement><ram:BuyerReference>04011000-1</ram:BuyerReference>
   <ram:SellerTradeParty><ram:Name>Verlag</ram:Name>
    <ram:SpecifiedTaxRegistration><ram:ID schemeID="FC">201/113/40209</ram:ID></ram:SpecifiedTaxRegistration>
    <ram:SpecifiedTaxRegistration><ram:ID schemeID="VA">DE999999999</ram:ID></ram:SpecifiedTaxRegistration></ram:SellerTradeParty>
   <ram:BuyerTradeParty><ram:Name>Kunde</ram:Name></ram:BuyerTradeParty>
  </ram:ApplicableHeaderTradeAgreement>
  <ram:ApplicableHeaderTradeSettlement><ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>
   <ram:SpecifiedTradeSettlementPaymentMeans><ram:TypeCode>59</ram:TypeCode>
    <ram:PayerPartyDebtorFinancialAccount><ram:IBANID>DE02120300000000202051</ram:IBANID></ram:PayerPartyDebtorFinancialAccount></ram:SpecifiedTradeSettlementPaymentMeans>
   <ram:SpecifiedTradePaymentTerms><ram:Description>Wird abgebucht.</ram:Description><ram:DirectDebitMandateID>M-1</ram:DirectDebitMandateID>
    <ram:DueDateDateTime><udt:DateTimeString format="102">20260320</udt:DateTimeString></ram:DueDateDateTime></ram:SpecifiedTradePaymentTerms>
   <ram:SpecifiedTradeSettlementHeaderMonetarySummation><ram:LineTotalAmount>11.00</ram:LineTotalAmount>
    <ram:TaxTotalAmount currencyID="USD">0.90</ram:TaxTotalAmount><ram:TaxTotalAmount currencyID="EUR">0.77</ram:TaxTotalAmount>
    <ram:DuePayableAmount>11.77</ram:DuePayableAmount></ram:SpecifiedTradeSettlementHeaderMonetarySummation>
  </ram:ApplicableHeaderTradeSettlement>
 </rsm:SupplyChainTradeTransaction>
</rsm:CrossIndustryInvoice>)";

} // namespace

// QTest runs each private slot as a test. A slot with a matching _data slot runs once per row
// added there and fetches the columns by name and type.
class RechnungsansichtTest : public QObject {
    Q_OBJECT

private slots:
    // betrag always shows at least two decimals and keeps more, as with "12.3456". zahl trims
    // trailing zeros and drops the comma when nothing is left, so "1234" gives "1.234". Both group
    // thousands with dots.
    void formate_data() {
        QTest::addColumn<QString>("dezimal");
        QTest::addColumn<QString>("betrag");
        QTest::addColumn<QString>("zahl");
        QTest::newRow("ganz") << "1234"
                              << "1.234,00"
                              << "1.234";
        QTest::newRow("eine Stelle") << "336.9"
                                     << "336,90"
                                     << "336,9";
        QTest::newRow("vier Stellen") << "0.7900"
                                      << "0,79"
                                      << "0,79";
        QTest::newRow("Preis mit mehr Stellen") << "12.3456"
                                                << "12,3456"
                                                << "12,3456";
        QTest::newRow("negativ") << "-1234567.5"
                                 << "-1.234.567,50"
                                 << "-1.234.567,5";
        // Minus zero loses its sign in both forms.
        QTest::newRow("minus null") << "-0.00"
                                    << "0,00"
                                    << "0";
        // Leading zeros are removed, so "007.50" reads as 7,50.
        QTest::newRow("führende Nullen") << "007.50"
                                         << "7,50"
                                         << "7,5";
        // Input that is not a dot decimal, here one that already has a comma, comes back unchanged
        // from both functions.
        QTest::newRow("kein Dezimal") << "12,50"
                                      << "12,50"
                                      << "12,50";
        // Empty input stays empty in both forms rather than turning into a zero.
        QTest::newRow("leer") << ""
                              << ""
                              << "";
    }
    void formate() {
        QFETCH(QString, dezimal);
        QFETCH(QString, betrag);
        QFETCH(QString, zahl);
        // Both formatters read the same input, so each row fixes the money form and the
        // plain-number form side by side.
        QCOMPARE(betragDe(dezimal), betrag);
        QCOMPARE(zahlDe(dezimal), zahl);
    }

    // Reads the inline UBL document, whose traps are listed above it, and checks that each term
    // lands in its own field or stays empty.
    void ublJederBegriffAnSeinemPlatz() {
        const auto a = leseRechnungsansicht(UBL);
        QVERIFY(a);
        QCOMPARE(a->syntax, QString("UBL"));
        // Stays empty because the only ID in the document belongs to the invoice line, which must
        // not stand in for the root number.
        QCOMPARE(a->nummer, QString());
        // The line's note goes to p.notiz below and not into the document notes.
        QVERIFY(a->hinweise.isEmpty());
        QCOMPARE(a->faelligAm, QString("2026-03-19"));
        // name comes from the legal registration name and handelsname from the party name, and the
        // two must not be swapped.
        QCOMPARE(a->verkaeufer.name, QString("Müller Handel GmbH"));
        QCOMPARE(a->verkaeufer.handelsname, QString("Müller Handel"));
        // The two tax registrations are told apart by their scheme ID, VAT giving ustId and FC
        // giving steuernummer, and not by their order.
        QCOMPARE(a->verkaeufer.ustId, QString("DE123456789"));
        QCOMPARE(a->verkaeufer.steuernummer, QString("214/5678/9012"));
        // The buyer has only a contact, so name stays empty instead of taking the contact's name.
        QCOMPARE(a->kaeufer.name, QString());
        QCOMPARE(a->kaeufer.kontakt, QString("Frau Kunde"));
        // Stays empty because the first tax total carries its amount only inside a subtotal and
        // the second is in USD rather than the document currency. That subtotal still appears in
        // steuern.
        QCOMPARE(a->ust, QString());
        QCOMPARE(a->steuern.size(), 1);
        QCOMPARE(a->steuern[0].betrag, QString("19.00"));
        QCOMPARE(a->positionen.size(), 1);
        const AnsichtPosition &p = a->positionen[0];
        QCOMPARE(p.nummer, QString("1"));
        QCOMPARE(p.notiz, QString("Zeilennotiz"));
        QCOMPARE(p.bezeichnung, QString("Montage"));
        QCOMPARE(p.beschreibung, QString("Montage vor Ort"));
        // Quantities and prices are kept as the raw decimal strings of the XML, trailing zeros
        // included, unlike the output of the formatters tested above.
        QCOMPARE(p.menge, QString("2.500"));
        QCOMPARE(p.einheit, QString("HUR"));
        QCOMPARE(p.einzelpreis, QString("40.00"));
        QCOMPARE(p.satz, QString("19"));
        QCOMPARE(p.netto, QString("100.00"));
        QCOMPARE(a->konten.size(), 1);
        // The BIC is read from the branch of the payee account.
        QCOMPARE(a->konten[0].bic, QString("COBADEFFXXX"));
        // 119.005 rounds half away from zero; the RF reference goes into its structured field.
        QCOMPARE(a->zahlbetragCent(), std::optional<qint64>(11901));
        // In the expected payload the amount appears as EUR119.01, the field before the reference
        // is left empty, and the RF reference has its spaces removed.
        QCOMPARE(a->girocode().value_or(QByteArray()),
                 QByteArray("BCD\n002\n1\nSCT\nCOBADEFFXXX\nMüller Handel GmbH\n"
                            "DE89370400440532013000\nEUR119.01\n\nRF18539007547034"));
    }

    // Reads the inline CII document and checks notes, the buyer reference, tax registrations, the
    // tax total and the direct-debit terms.
    void ciiJederBegriffAnSeinemPlatz() {
        const auto a = leseRechnungsansicht(CII);
        QVERIFY(a);
        QCOMPARE(a->syntax, QString("CII"));
        // Unlike the UBL case, the root ID exists here and is read.
        QCOMPARE(a->nummer, QString("R-77"));
        // Dates given as eight digits are returned in year-month-day form with dashes.
        QCOMPARE(a->datum, QString("2026-03-05"));
        QCOMPARE(a->faelligAm, QString("2026-03-20"));
        QCOMPARE(a->hinweise.size(), 2);
        // A note without a subject code has an empty betreff, while the second note's lower-case
        // code comes back upper-cased.
        QCOMPARE(a->hinweise[0].betreff, QString());
        QCOMPARE(a->hinweise[0].text, QString("Erster Hinweis"));
        QCOMPARE(a->hinweise[1].betreff, QString("AAI"));
        QCOMPARE(a->hinweise[1].text, QString("Zweiter Hinweis"));
        QCOMPARE(a->kaeuferReferenz, QString("04011000-1"));
        QCOMPARE(a->verkaeufer.steuernummer, QString("201/113/40209"));
        QCOMPARE(a->verkaeufer.ustId, QString("DE999999999"));
        // The EUR tax total is chosen even though the USD one comes first in the summation.
        QCOMPARE(a->ust, QString("0.77"));
        QCOMPARE(a->zahlungsbedingungen, QString("Wird abgebucht."));
        QCOMPARE(a->positionen.size(), 1);
        // The line's note text must not be taken as a product name, so bezeichnung stays empty and
        // only the description is filled.
        QCOMPARE(a->positionen[0].bezeichnung, QString());
        QCOMPARE(a->positionen[0].beschreibung, QString("nur Beschreibung"));
        // preisbasis holds the price's base quantity of 10, kept apart from the billed quantity of
        // 20.
        QCOMPARE(a->positionen[0].preisbasis, QString("10"));
        // The debtor's account is not where the money goes, and a mandate means no transfer.
        QVERIFY(a->konten.isEmpty());
        // The mandate ID is read from the payment terms.
        QCOMPARE(a->mandat, QString("M-1"));
        QVERIFY(!a->girocode());
    }

    // Line allowances and charges, the price before its discount, the item's identifiers and
    // attributes, and the VAT total in the accounting currency beside a foreign invoice
    // currency.
    void zeilenZuAbschlaegeUndSteuerwaehrung() {
        // Reads a corpus file whose document currency is DKK and whose tax currency is EUR. As a
        // result ust and ustSteuerwaehrung differ, 675.00 against 628.62.
        const auto a = leseRechnungsansicht(
            kontorello::testhilfen::lies(KORPUS + "/cen__ubl__examples__ubl-tc434-example5.xml"));
        QVERIFY(a);
        QCOMPARE(a->waehrung, QString("DKK"));
        QCOMPARE(a->steuerwaehrung, QString("EUR"));
        QCOMPARE(a->ust, QString("675.00"));
        QCOMPARE(a->ustSteuerwaehrung, QString("628.62"));
        // These are document-level entries. The first is an allowance of 10 percent on a base of
        // 1500.00 with a reason code, and the second is a charge that carries a tax category.
        QCOMPARE(a->zuAbschlaege.size(), 2);
        QCOMPARE(a->zuAbschlaege[0].prozent, QString("10"));
        QCOMPARE(a->zuAbschlaege[0].basis, QString("1500.00"));
        QCOMPARE(a->zuAbschlaege[0].grundCode, QString("100"));
        QCOMPARE(a->zuAbschlaege[1].zuschlag, true);
        QVERIFY(!a->zuAbschlaege[1].kategorie.isEmpty());
        const AnsichtPosition &p = a->positionen.at(0);
        // Line-level allowances and charges are kept on the position, apart from the document list
        // above.
        QCOMPARE(p.zuAbschlaege.size(), 2);
        QCOMPARE(p.zuAbschlaege[0].zuschlag, false);
        QCOMPARE(p.zuAbschlaege[0].betrag, QString("100.00"));
        QCOMPARE(p.zuAbschlaege[0].grund, QString("Loyal customer"));
        QCOMPARE(p.zuAbschlaege[1].zuschlag, true);
        QCOMPARE(p.zuAbschlaege[1].grundCode, QString("ABL"));
        // The price before its discount and the discount itself are kept as two separate strings.
        QCOMPARE(p.bruttopreis, QString("1.10"));
        QCOMPARE(p.preisnachlass, QString("0.10"));
        QCOMPARE(p.artikelnummer, QString("JB007"));
        QCOMPARE(p.kaeuferArtikelnummer, QString("BUY123"));
        QCOMPARE(p.standardkennung, QString("1234567890128"));
        // Classification is a list, because an item may carry several; this file has one.
        QCOMPARE(p.klassifikation, QStringList{"12344321"});
        QCOMPARE(p.herkunftsland, QString("NL"));
        QCOMPARE(p.merkmale.size(), 1);
        QCOMPARE(p.merkmale[0].wert, QString("2 mm"));
        QCOMPARE(p.zeitraumVon, QString("2013-03-10"));
        QCOMPARE(p.kontierung, QString("ACC7654"));
        QCOMPARE(p.bestellposition, QString("1"));
    }

    // Sub-lines: UBL nests them, CII names the parent; a parent that is itself a sub-line
    // puts its children one level deeper, an unknown parent leaves a line at the top.
    void unterpositionen() {
        // Each entry pairs a line's depth with its number. For the first six lines the expected
        // depths run 0, 1, 2, 2, 2, 1 in document order, so nested children follow directly after
        // their parent.
        const auto ubl = leseRechnungsansicht(kontorello::testhilfen::lies(
            KORPUS + "/xrts__src__test__business-cases__extension__04.01a-INVOICE_ubl.xml"));
        QVERIFY(ubl);
        QStringList ebenen;
        for (const AnsichtPosition &p : ubl->positionen.mid(0, 6))
            ebenen << QString::number(p.ebene) + u' ' + p.nummer;
        QCOMPARE(ebenen, QStringList({"0 1", "1 1 1", "2 1 1 1", "2 1 1 2", "2 1 1 3", "1 1 2"}));

        // Five flat lines. 1.1 names 1 as its parent and 1.1.1 names 1.1, while 2 names a line
        // that does not exist and 3 names itself.
        const QByteArray cii = R"(<rsm:CrossIndustryInvoice
 xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"
 xmlns:ram="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100">
 <rsm:ExchangedDocument><ram:ID>U-1</ram:ID></rsm:ExchangedDocument>
 <rsm:SupplyChainTradeTransaction>
  <ram:IncludedSupplyChainTradeLineItem><ram:AssociatedDocumentLineDocument><ram:LineID>1</ram:LineID></ram:AssociatedDocumentLineDocument></ram:IncludedSupplyChainTradeLineItem>
  <ram:IncludedSupplyChainTradeLineItem><ram:AssociatedDocumentLineDocument><ram:LineID>1.1</ram:LineID><ram:ParentLineID>1</ram:ParentLineID></ram:AssociatedDocumentLineDocument></ram:IncludedSupplyChainTradeLineItem>
  <ram:IncludedSupplyChainTradeLineItem><ram:AssociatedDocumentLineDocument><ram:LineID>1.1.1</ram:LineID><ram:ParentLineID>1.1</ram:ParentLineID></ram:AssociatedDocumentLineDocument></ram:IncludedSupplyChainTradeLineItem>
  <ram:IncludedSupplyChainTradeLineItem><ram:AssociatedDocumentLineDocument><ram:LineID>2</ram:LineID><ram:ParentLineID>9</ram:ParentLineID></ram:AssociatedDocumentLineDocument></ram:IncludedSupplyChainTradeLineItem>
  <ram:IncludedSupplyChainTradeLineItem><ram:AssociatedDocumentLineDocument><ram:LineID>3</ram:LineID><ram:ParentLineID>3</ram:ParentLineID></ram:AssociatedDocumentLineDocument></ram:IncludedSupplyChainTradeLineItem>
 </rsm:SupplyChainTradeTransaction></rsm:CrossIndustryInvoice>)";
        const auto c = leseRechnungsansicht(cii);
        QVERIFY(c);
        QList<int> tiefe;
        for (const AnsichtPosition &p : c->positionen)
            tiefe << p.ebene;
        QCOMPARE(tiefe, QList<int>({0, 1, 2, 0, 0}));
    }

    // The exemption code, the UBL subject prefix of a note and the SEPA creditor identifier
    // each land in their own term, never in the text or the seller's identifier.
    void befreiungHinweisGlaeubiger() {
        const auto a = leseRechnungsansicht(kontorello::testhilfen::lies(
            KORPUS + "/xrts__src__test__business-cases__standard__02.02a-INVOICE_ubl.xml"));
        QVERIFY(a);
        QCOMPARE(a->steuern.size(), 1);
        // The single subtotal has category E and keeps its exemption code in a field of its own.
        QCOMPARE(a->steuern[0].kategorie, QString("E"));
        QCOMPARE(a->steuern[0].befreiungsCode, QString("VATEX-EU-132-1A"));
        QCOMPARE(a->steuerwaehrung, QString("GBP"));
        // The tax amount in the tax currency is zero here and is kept as the string "0".
        QCOMPARE(a->ustSteuerwaehrung, QString("0"));

        const auto b = leseRechnungsansicht(kontorello::testhilfen::lies(
            KORPUS + "/xrts__src__test__business-cases__standard__03.05a-INVOICE_ubl.xml"));
        QVERIFY(b);
        // The placeholder text is taken unchanged from the corpus file.
        QCOMPARE(b->glaeubigerId, QString("[Bank assigned creditor identifier]"));
        // The creditor identifier must not also be taken as the seller's identifier.
        QVERIFY(b->verkaeufer.kennung != b->glaeubigerId);
        // A note text starting with '#' would mean the UBL subject prefix was left in the text.
        for (const AnsichtHinweis &h : b->hinweise)
            QVERIFY2(!h.text.startsWith(u'#'), qPrintable(h.text));
    }

    // Who pays whom, by document type, and when the buyer may pay by scanning.
    void zahlcode_data() {
        // Rows change one condition at a time from a plain EUR invoice with a valid German IBAN:
        // document type, sign and size of the amount, currency, IBAN validity, BIC and mandate.
        // The column code records only whether girocode() returns a value.
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("betrag");
        QTest::addColumn<QString>("waehrung");
        QTest::addColumn<QString>("iban");
        QTest::addColumn<QString>("bic");
        QTest::addColumn<QString>("mandat");
        QTest::addColumn<bool>("code");
        const QString de = "DE89370400440532013000";
        QTest::newRow("Rechnung") << "380"
                                  << "119.00"
                                  << "EUR" << de << ""
                                  << "" << true;
        QTest::newRow("Belastungsanzeige") << "383"
                                           << "10"
                                           << "EUR" << de << ""
                                           << "" << true;
        QTest::newRow("Anzahlungsrechnung") << "386"
                                            << "10"
                                            << "EUR" << de << ""
                                            << "" << true;
        QTest::newRow("Teilschlussrechnung") << "875"
                                             << "10"
                                             << "EUR" << de << ""
                                             << "" << true;
        // The same corrective type gives a code while an amount is still owed, but none when the
        // amount is negative, as in the next row.
        QTest::newRow("Korrektur mit Restbetrag") << "384"
                                                  << "10"
                                                  << "EUR" << de << ""
                                                  << "" << true;
        QTest::newRow("Korrektur zu deinen Gunsten") << "384"
                                                     << "-10"
                                                     << "EUR" << de << ""
                                                     << "" << false;
        QTest::newRow("Gutschrift") << "381"
                                    << "100.11"
                                    << "EUR" << de << ""
                                    << "" << false;
        QTest::newRow("Gutschriftverfahren") << "389"
                                             << "357"
                                             << "EUR" << de << ""
                                             << "" << false;
        QTest::newRow("Proforma") << "325"
                                  << "10"
                                  << "EUR" << de << ""
                                  << "" << false;
        QTest::newRow("unbekannte Art") << "999"
                                        << "10"
                                        << "EUR" << de << ""
                                        << "" << false;
        // A zero or negative amount gives no code even for a plain invoice.
        QTest::newRow("nichts offen") << "380"
                                      << "0.00"
                                      << "EUR" << de << ""
                                      << "" << false;
        QTest::newRow("Guthaben") << "380"
                                  << "-5.00"
                                  << "EUR" << de << ""
                                  << "" << false;
        QTest::newRow("Fremdwährung") << "380"
                                      << "10"
                                      << "USD" << de << ""
                                      << "" << false;
        // This IBAN differs from the valid one in its last digit and gives no code.
        QTest::newRow("IBAN falsch") << "380"
                                     << "10"
                                     << "EUR"
                                     << "DE89370400440532013001"
                                     << ""
                                     << "" << false;
        // The Swiss IBAN gives a code only once a BIC is also present, as the next row shows.
        QTest::newRow("Schweiz ohne BIC") << "380"
                                          << "10"
                                          << "EUR"
                                          << "CH9300762011623852957"
                                          << ""
                                          << "" << false;
        QTest::newRow("Schweiz mit BIC") << "380"
                                         << "10"
                                         << "EUR"
                                         << "CH9300762011623852957"
                                         << "UBSWCHZH80A"
                                         << "" << true;
        // A mandate alone suppresses the code, even when every other condition is met.
        QTest::newRow("Lastschrift") << "380"
                                     << "10"
                                     << "EUR" << de << ""
                                     << "M-1" << false;
    }
    // Builds a view by hand instead of parsing XML. It sets the fields the rows vary plus a number
    // and a seller name, with exactly one account.
    void zahlcode() {
        QFETCH(QString, typ);
        QFETCH(QString, betrag);
        QFETCH(QString, waehrung);
        QFETCH(QString, iban);
        QFETCH(QString, bic);
        QFETCH(QString, mandat);
        QFETCH(bool, code);
        Rechnungsansicht a;
        a.typCode = typ;
        a.nummer = "R-1";
        a.zahlbetrag = betrag;
        a.waehrung = waehrung;
        a.mandat = mandat;
        a.verkaeufer.name = "Lieferant GmbH";
        // A single account whose first value is the code "58" and whose last value is left empty.
        a.konten << Zahlungskonto{"58", iban, bic, {}};
        QCOMPARE(a.girocode().has_value(), code);
    }

    // Codes in words: categories, exemption codes with their article, note subjects.
    void codesInWorten_data() {
        // Each row calls its helper while the table is being built, so codesInWorten only fetches
        // the two strings and compares them.
        QTest::addColumn<QString>("wort");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("AE") << steuerkategorieName("AE")
                            << "Steuerschuldnerschaft des Leistungsempfängers";
        // Category S maps to an empty text, while an unknown code falls back to "Kategorie X".
        QTest::newRow("S ohne Namen") << steuerkategorieName("S") << "";
        QTest::newRow("unbekannte Kategorie") << steuerkategorieName("X") << "Kategorie X";
        QTest::newRow("VATEX mit Absatz und Buchstabe")
            << befreiungscodeText("VATEX-EU-132-1A")
            << "Steuerbefreiung bestimmter, dem Gemeinwohl dienender Tätigkeiten (Art. 132 Abs. "
               "1 Buchst. a MwStSystRL)";
        QTest::newRow("VATEX nur Buchstabe")
            << befreiungscodeText("VATEX-EU-148-A")
            << "Steuerbefreiung im internationalen See- und Luftverkehr (Art. 148 Buchst. a "
               "MwStSystRL)";
        // Exemption codes are matched regardless of case.
        QTest::newRow("VATEX klein geschrieben")
            << befreiungscodeText("vatex-eu-ic") << "Steuerfreie innergemeinschaftliche Lieferung";
        QTest::newRow("VATEX unbekannt") << befreiungscodeText("VATEX-XX-1") << "Code VATEX-XX-1";
        QTest::newRow("Betreff") << hinweisBetreff("REG") << "Rechtliche Angaben";
        QTest::newRow("Betreff unbekannt") << hinweisBetreff("QQQ") << "Hinweis (Code QQQ)";
        QTest::newRow("Zuschlagsgrund") << zuAbschlagGrund("FC", true) << "Fracht";
        // With the charge flag set, an allowance reason code is not looked up and falls back to
        // "Code 95".
        QTest::newRow("Nachlassgrund ist kein Zuschlagsgrund")
            << zuAbschlagGrund("95", true) << "Code 95";
    }
    void codesInWorten() {
        QFETCH(QString, wort);
        QFETCH(QString, erwartet);
        QCOMPARE(wort, erwartet);
    }

    // The small-business rule is an exemption whose reason names it.
    void kleinunternehmer() {
        // Both conditions are needed. The category must be E in either case, and the reason must
        // name the small-business rule by that word or by § 19 UStG with or without a space. "§
        // 19a" does not count, and category S never counts.
        QVERIFY(istKleinunternehmer("E", "Kein Ausweis von Umsatzsteuer, da Kleinunternehmer"));
        QVERIFY(istKleinunternehmer("e", "Gemäß §19 UStG wird keine Umsatzsteuer berechnet."));
        QVERIFY(!istKleinunternehmer("E", "Steuerfrei nach § 4 Nr. 14 UStG"));
        QVERIFY(!istKleinunternehmer("E", "§ 19a"));
        QVERIFY(!istKleinunternehmer("S", "§ 19 UStG"));
    }

    // Inputs that must give no view: empty input, non-XML input, an Invoice root without the UBL
    // namespace, and a root in the ZUGFeRD 1 namespace.
    void keineRechnung_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("leer") << QByteArray();
        QTest::newRow("kein XML") << QByteArray("%PDF-1.4");
        QTest::newRow("UBL ohne Namensraum") << QByteArray("<Invoice><ID>1</ID></Invoice>");
        QTest::newRow("ZUGFeRD 1")
            << QByteArray("<rsm:CrossIndustryDocument "
                          "xmlns:rsm=\"urn:ferd:CrossIndustryDocument:invoice:1p0\"/>");
    }
    void keineRechnung() {
        QFETCH(QByteArray, xml);
        // For each of these inputs the result tests false rather than holding a partial view.
        QVERIFY(!leseRechnungsansicht(xml));
    }

    // Every corpus file the checks read as an invoice is read here too, with the same number
    // and the same lines.
    void korpus() {
        // Only regular files are listed, so subdirectories are ignored, and an empty listing skips
        // the whole test.
        const QStringList dateien = QDir(KORPUS).entryList(QDir::Files);
        if (dateien.isEmpty())
            QSKIP("Korpus fehlt");
        int gelesen = 0;
        for (const QString &name : dateien) {
            // liesEingang supplies the expected number and lines, together with the XML it
            // extracted, which is what the view reads instead of the raw file.
            const Eingangsergebnis e =
                liesEingang(kontorello::testhilfen::lies(KORPUS + u'/' + name), name);
            // Files without an invoice, without a number or without XML are skipped rather than
            // failed.
            if (!e.rechnung || !e.rechnung->nummer || e.xml.isEmpty())
                continue;
            const auto a = leseRechnungsansicht(e.xml);
            QVERIFY2(a, qPrintable(name));
            // The view's number must equal the number liesEingang read.
            QCOMPARE(a->nummer, *e.rechnung->nummer);
            // UBL nests sub-lines inside their line, CII lists them as lines of their own.
            const qsizetype zeilen =
                a->syntax == QLatin1String("UBL")
                    ? std::count_if(a->positionen.cbegin(), a->positionen.cend(),
                                    [](const AnsichtPosition &p) { return p.ebene == 0; })
                    : a->positionen.size();
            // For CII every position counts, since sub-lines there are lines of their own.
            QCOMPARE(zeilen, qsizetype(e.rechnung->positionen.size()));
            ++gelesen;
        }
        // This keeps the loop from passing while skipping nearly everything, because more than 150
        // files must have been read.
        QVERIFY(gelesen > 150);
    }
};

QTEST_GUILESS_MAIN(RechnungsansichtTest)
#include "rechnungsansicht_test.moc"

/*
 * Tests the invoice-checking core with Qt Test. It covers amount parsing and formatting (cent,
 * eur, ustCentBp), the checkers that turn a GeleseneRechnung into Befund findings (pflicht14,
 * rechenpruefung, b2gPruefung, steuerfallPruefung), the ampelAus summary, and the CII and UBL
 * readers that fill a GeleseneRechnung from an XmlDokument. Most tests pair a *_data table with a
 * slot that fetches each row. Findings are flattened by kurz so that whole result lists, order
 * included, compare in one QCOMPARE. Checker tests start from the consistent vollstaendig fixture
 * and change single fields; reader tests parse the inline XML fixtures through dok.
 */
#include "domain/basis/format.h"
#include "domain/eingang/pruefregeln.h"
#include "domain/rechnung/ubl_namensraum.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace kontorello::domain;

// These declarations let QTest::addColumn and QFETCH carry std::optional values, so a row can
// expect "no value" as well as a number or text.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Findings in a compact form that QCOMPARE prints readably: "sev|code|text|norm".
QStringList kurz(const QList<Befund> &befunde) {
    // The output keeps the input order, so a comparison also checks the order in which a checker
    // emits its findings.
    QStringList aus;
    for (const Befund &b : befunde)
        aus << sevName(b.sev) + '|' + b.code + '|' + b.text + '|' + b.norm;
    return aus;
}

// This fixture has every mandatory detail filled, and all amounts are in cents and consistent:
// 10000 net + 1900 VAT = 11900 gross, with one tax group (basis 10000, amount 1900, rate 19.0,
// category S). It has no zahlbetrag, summePositionen or buyer reference, so checks that need those
// fields stay silent unless a test sets them.
GeleseneRechnung vollstaendig() {
    GeleseneRechnung r;
    r.nummer = "R-1";
    r.datum = "2024-05-02";
    r.verkaeuferName = "Müller GmbH";
    r.verkaeuferSteuerId = "DE123456789";
    r.verkaeuferLand = "DE";
    r.kaeuferName = "Kunde AG";
    r.lieferdatum = "2024-05-01";
    r.steuergruppen = {Steuergruppe{10000, 1900, 19.0, QString("S")}};
    r.netto = 10000;
    r.ust = 1900;
    r.brutto = 11900;
    return r;
}

// qFatal aborts the whole test binary when a fixture does not parse, so a broken fixture cannot
// pass as an empty document. The parsed value is moved out of the returned optional.
XmlDokument dok(const char *xml) {
    auto d = XmlDokument::lies(QByteArray(xml));
    if (!d)
        qFatal("fixture does not parse");
    return std::move(*d);
}

// The CII fixture uses the unusual prefixes x, r and u, so reading must go by namespace. It also
// holds traps: an ID with surrounding spaces, a tax inside a line item, a second line without an
// amount, two seller tax registrations, a CDATA section inside the buyer name, a twelve-character
// delivery timestamp, a basis written with a decimal comma, and two TaxTotalAmount elements.
const char *CII = R"(<?xml version="1.0" encoding="UTF-8"?>
<x:CrossIndustryInvoice xmlns:x="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"
    xmlns:r="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100"
    xmlns:u="urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100">
  <x:ExchangedDocument><r:ID> 471102 </r:ID><r:TypeCode>380</r:TypeCode>
    <r:IssueDateTime><u:DateTimeString format="102">20240305</u:DateTimeString></r:IssueDateTime>
  </x:ExchangedDocument>
  <x:SupplyChainTradeTransaction>
    <r:IncludedSupplyChainTradeLineItem>
      <r:SpecifiedLineTradeSettlement>
        <r:ApplicableTradeTax><r:CategoryCode>Z</r:CategoryCode></r:ApplicableTradeTax>
        <r:SpecifiedTradeSettlementLineMonetarySummation><r:LineTotalAmount>60.00</r:LineTotalAmount></r:SpecifiedTradeSettlementLineMonetarySummation>
      </r:SpecifiedLineTradeSettlement>
    </r:IncludedSupplyChainTradeLineItem>
    <r:IncludedSupplyChainTradeLineItem><r:SpecifiedLineTradeSettlement/></r:IncludedSupplyChainTradeLineItem>
    <r:ApplicableHeaderTradeAgreement>
      <r:BuyerReference>04011000-1234-56</r:BuyerReference>
      <r:SellerTradeParty><r:Name>Lieferant GmbH</r:Name>
        <r:PostalTradeAddress><r:CountryID>DE</r:CountryID></r:PostalTradeAddress>
        <r:SpecifiedTaxRegistration><r:ID schemeID="FC">201/113/40209</r:ID></r:SpecifiedTaxRegistration>
        <r:SpecifiedTaxRegistration><r:ID schemeID="VA">DE123456789</r:ID></r:SpecifiedTaxRegistration>
      </r:SellerTradeParty>
      <r:BuyerTradeParty><r:Name>Kunde <![CDATA[&]]> Co</r:Name></r:BuyerTradeParty>
    </r:ApplicableHeaderTradeAgreement>
    <r:ApplicableHeaderTradeDelivery><r:ActualDeliverySupplyChainEvent><r:OccurrenceDateTime>
      <u:DateTimeString format="203">202403011200</u:DateTimeString></r:OccurrenceDateTime></r:ActualDeliverySupplyChainEvent>
    </r:ApplicableHeaderTradeDelivery>
    <r:ApplicableHeaderTradeSettlement>
      <r:InvoiceCurrencyCode>EUR</r:InvoiceCurrencyCode>
      <r:ApplicableTradeTax><r:CalculatedAmount>11.40</r:CalculatedAmount><r:BasisAmount>60.00</r:BasisAmount>
        <r:CategoryCode>S</r:CategoryCode><r:RateApplicablePercent>19</r:RateApplicablePercent></r:ApplicableTradeTax>
      <r:ApplicableTradeTax><r:CalculatedAmount>0</r:CalculatedAmount><r:BasisAmount>1,50</r:BasisAmount>
        <r:CategoryCode>E</r:CategoryCode></r:ApplicableTradeTax>
      <r:BillingSpecifiedPeriod><r:StartDateTime><u:DateTimeString>20240201</u:DateTimeString></r:StartDateTime>
        <r:EndDateTime><u:DateTimeString>20240229</u:DateTimeString></r:EndDateTime></r:BillingSpecifiedPeriod>
      <r:SpecifiedTradeSettlementHeaderMonetarySummation>
        <r:LineTotalAmount>60.00</r:LineTotalAmount><r:TaxBasisTotalAmount>60.00</r:TaxBasisTotalAmount>
        <r:TaxTotalAmount currencyID="EUR">11.40</r:TaxTotalAmount><r:TaxTotalAmount currencyID="USD">12.00</r:TaxTotalAmount>
        <r:GrandTotalAmount>71.40</r:GrandTotalAmount><r:TotalPrepaidAmount>10</r:TotalPrepaidAmount>
        <r:DuePayableAmount>61.40</r:DuePayableAmount>
      </r:SpecifiedTradeSettlementHeaderMonetarySummation>
    </r:ApplicableHeaderTradeSettlement>
  </x:SupplyChainTradeTransaction>
</x:CrossIndustryInvoice>)";

// The namespace URIs are built by string-literal concatenation around the KONTORELLO_UBL_XSD
// macro. The credit note has negative amounts, an AT seller without a tax ID, one AE tax group,
// and a CreditNoteLine placed before an InvoiceLine in document order.
const char *UBL_GUTSCHRIFT = R"(<CreditNote xmlns=")" KONTORELLO_UBL_XSD R"(CreditNote-2"
    xmlns:a=")" KONTORELLO_UBL_XSD R"(CommonAggregateComponents-2"
    xmlns:b=")" KONTORELLO_UBL_XSD R"(CommonBasicComponents-2">
  <b:ID>GS-7</b:ID><b:IssueDate>2024-06-30</b:IssueDate><b:CreditNoteTypeCode>381</b:CreditNoteTypeCode>
  <b:DocumentCurrencyCode>EUR</b:DocumentCurrencyCode>
  <a:InvoicePeriod><b:StartDate>2024-06-01</b:StartDate><b:EndDate>2024-06-30</b:EndDate></a:InvoicePeriod>
  <a:AccountingSupplierParty><a:Party>
    <a:PostalAddress><a:Country><b:IdentificationCode>AT</b:IdentificationCode></a:Country></a:PostalAddress>
    <a:PartyLegalEntity><b:RegistrationName>Wiener KG</b:RegistrationName></a:PartyLegalEntity>
  </a:Party></a:AccountingSupplierParty>
  <a:AccountingCustomerParty><a:Party>
    <a:PartyTaxScheme><b:CompanyID>DE999999999</b:CompanyID></a:PartyTaxScheme>
    <a:PartyLegalEntity><b:RegistrationName>Käufer</b:RegistrationName></a:PartyLegalEntity>
  </a:Party></a:AccountingCustomerParty>
  <a:TaxTotal><b:TaxAmount>0.00</b:TaxAmount>
    <a:TaxSubtotal><b:TaxableAmount>-30.00</b:TaxableAmount><b:TaxAmount>0.00</b:TaxAmount>
      <a:TaxCategory><b:ID>AE</b:ID><b:Percent>0</b:Percent></a:TaxCategory></a:TaxSubtotal>
  </a:TaxTotal>
  <a:LegalMonetaryTotal><b:LineExtensionAmount>-30.00</b:LineExtensionAmount>
    <b:TaxExclusiveAmount>-30.00</b:TaxExclusiveAmount><b:TaxInclusiveAmount>-30.00</b:TaxInclusiveAmount>
    <b:PayableAmount>-30.00</b:PayableAmount></a:LegalMonetaryTotal>
  <a:CreditNoteLine><b:ID>1</b:ID><b:LineExtensionAmount>-10.00</b:LineExtensionAmount></a:CreditNoteLine>
  <a:InvoiceLine><b:ID>2</b:ID><b:LineExtensionAmount>-20.00</b:LineExtensionAmount></a:InvoiceLine>
</CreditNote>)";

} // namespace

// Qt Test runs each private slot as a test function; for a slot X with a matching X_data slot, it
// runs X once per row added there.
class PruefkernTest : public QObject {
    Q_OBJECT

private slots:
    // Rows fix how cent() rounds: half away from zero, so "12.345" gives 1235 and "-0.005" gives
    // -1. The literal 1.005 is held as a double slightly below 1.005, so it yields 100, not 101.
    // Exponents and surrounding whitespace are accepted. A decimal comma, blank or non-numeric
    // text, inf, nan and values too large for exact cent arithmetic all give no value.
    void centRundetWieVorgegeben_data() {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<std::optional<qint64>>("erwartet");
        const std::optional<qint64> keins;
        QTest::newRow("119.00") << std::optional<QString>("119.00") << std::optional<qint64>(11900);
        QTest::newRow("0.005 halb weg von null")
            << std::optional<QString>("0.005") << std::optional<qint64>(1);
        QTest::newRow("-0.005") << std::optional<QString>("-0.005") << std::optional<qint64>(-1);
        QTest::newRow("12.345") << std::optional<QString>("12.345") << std::optional<qint64>(1235);
        QTest::newRow("-12.345") << std::optional<QString>("-12.345")
                                 << std::optional<qint64>(-1235);
        QTest::newRow("1.005 knapp unter")
            << std::optional<QString>("1.005") << std::optional<qint64>(100);
        QTest::newRow("exponent, leerraum")
            << std::optional<QString>(" 1.5e2\n") << std::optional<qint64>(15000);
        QTest::newRow("komma") << std::optional<QString>("1,50") << keins;
        QTest::newRow("leer") << std::optional<QString>("   ") << keins;
        QTest::newRow("text") << std::optional<QString>("zwölf") << keins;
        QTest::newRow("inf") << std::optional<QString>("inf") << keins;
        QTest::newRow("nan") << std::optional<QString>("nan") << keins;
        QTest::newRow("jenseits 2^53 cent") << std::optional<QString>("1e300") << keins;
        QTest::newRow("fehlt") << std::optional<QString>() << keins;
    }
    // Comparing optionals checks both presence and value, so a wrong "no value" and a wrong number
    // fail alike.
    void centRundetWieVorgegeben() {
        QFETCH(std::optional<QString>, text);
        QFETCH(std::optional<qint64>, erwartet);
        QCOMPARE(cent(text), erwartet);
    }

    // eur() writes German amounts: dots group thousands and a comma separates the two cent digits.
    // The qint64 minimum row, -9223372036854775808 cents, must print correctly even though
    // negating that value would overflow. A missing amount prints a single en dash.
    void eurSchreibtDeutscheBetraege_data() {
        QTest::addColumn<std::optional<qint64>>("cents");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("gruppen") << std::optional<qint64>(123456) << "1.234,56";
        QTest::newRow("cent") << std::optional<qint64>(5) << "0,05";
        QTest::newRow("null") << std::optional<qint64>(0) << "0,00";
        QTest::newRow("negativ") << std::optional<qint64>(-100000) << "-1.000,00";
        QTest::newRow("negative cent") << std::optional<qint64>(-5) << "-0,05";
        QTest::newRow("million") << std::optional<qint64>(100000000) << "1.000.000,00";
        QTest::newRow("kleinster wert") << std::optional<qint64>(std::numeric_limits<qint64>::min())
                                        << "-92.233.720.368.547.758,08";
        QTest::newRow("fehlt") << std::optional<qint64>() << QString(QChar(0x2013));
    }
    void eurSchreibtDeutscheBetraege() {
        QFETCH(std::optional<qint64>, cents);
        QFETCH(QString, erwartet);
        QCOMPARE(eur(cents), erwartet);
    }

    // The rate is in basis points, so the tax is cents × satzBp / 10000. For example, 10000 × 1900
    // / 10000 = 1900, and 1000 × 550 / 10000 = 55. Then 50 × 100 / 10000 = 0.5 rounds to 1, while
    // 49 gives 0.49 and rounds to 0. An overflowing product is clamped to the qint64 maximum
    // rather than wrapping.
    void ustCentBpRundetHalbWegVonNull_data() {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<qint64>("satzBp");
        QTest::addColumn<qint64>("erwartet");
        QTest::newRow("19 %") << qint64(10000) << qint64(1900) << qint64(1900);
        QTest::newRow("5,5 %") << qint64(1000) << qint64(550) << qint64(55);
        QTest::newRow("halber cent") << qint64(50) << qint64(100) << qint64(1);
        QTest::newRow("halber cent negativ") << qint64(-50) << qint64(100) << qint64(-1);
        QTest::newRow("knapp unter halb") << qint64(49) << qint64(100) << qint64(0);
        QTest::newRow("ueberlauf bleibt begrenzt")
            << std::numeric_limits<qint64>::max() << qint64(1900)
            << std::numeric_limits<qint64>::max();
    }
    void ustCentBpRundetHalbWegVonNull() {
        QFETCH(qint64, cents);
        QFETCH(qint64, satzBp);
        QFETCH(qint64, erwartet);
        QCOMPARE(ustCentBp(cents, satzBp), erwartet);
    }

    // pflicht14 always returns exactly eight findings in a fixed order, whether fields are present
    // or not. The other tests rely on that order: index 3 is BT-31 and index 5 is BT-72.
    void pflicht14MeldetAchtAngabenInFesterReihenfolge() {
        const auto alle = pflicht14(vollstaendig());
        QCOMPARE(alle.size(), 8);
        QStringList codes;
        for (const Befund &b : alle) {
            codes << b.code;
            QCOMPARE(b.sev, Sev::ok);
            QCOMPARE(b.norm, QString("§ 14 Abs. 4 UStG"));
        }
        QCOMPARE(codes, QStringList({"BT-1", "BT-2", "BT-27", "BT-31", "BT-44", "BT-72", "BG-23",
                                     "BT-112"}));
        QCOMPARE(alle[5].text,
                 QString("Zeitpunkt oder Zeitraum der Lieferung/Leistung: vorhanden."));

        // A default GeleseneRechnung has every field empty, so all eight findings must be errors,
        // and their texts name the missing detail.
        const auto keine = pflicht14(GeleseneRechnung{});
        QCOMPARE(keine.size(), 8);
        for (const Befund &b : keine)
            QCOMPARE(b.sev, Sev::fehler);
        QCOMPARE(keine[0].text, QString("Pflichtangabe fehlt: Rechnungsnummer."));
        QCOMPARE(keine[3].text,
                 QString("Pflichtangabe fehlt: USt-IdNr. oder Steuernummer des Leistenden."));
        QCOMPARE(keine[6].text, QString("Pflichtangabe fehlt: Steuersatz und Steuerbetrag."));
    }

    // The delivery-time finding is satisfied by the end of a service period alone, without a
    // delivery date.
    void pflicht14LeistungszeitAusZeitraumGenuegt() {
        GeleseneRechnung r = vollstaendig();
        r.lieferdatum.reset();
        r.leistungBis = "2024-04-30";
        QCOMPARE(pflicht14(r)[5].sev, Sev::ok);
    }

    // The country check is exact and case-sensitive. Only "DE", or no country at all, counts as
    // domestic and makes a missing tax ID an error. Any other value, including "de", gives a hint
    // that quotes the country code as written.
    void pflicht14AuslaendischerAusstellerOhneSteuerId_data() {
        QTest::addColumn<std::optional<QString>>("land");
        QTest::addColumn<int>("sev");
        QTest::addColumn<QString>("text");
        QTest::newRow("AT")
            << std::optional<QString>("AT") << int(Sev::hinweis)
            << "Keine USt-IdNr./Steuernummer des Ausstellers (AT). Bei ausländischen "
               "Rechnungen nach dortigem Recht möglich — "
               "Reverse-Charge-/Steuerbarkeitslage prüfen.";
        QTest::newRow("DE") << std::optional<QString>("DE") << int(Sev::fehler)
                            << "Pflichtangabe fehlt: USt-IdNr. oder Steuernummer des Leistenden.";
        QTest::newRow("de klein ist nicht DE")
            << std::optional<QString>("de") << int(Sev::hinweis)
            << "Keine USt-IdNr./Steuernummer des Ausstellers (de). Bei ausländischen "
               "Rechnungen nach dortigem Recht möglich — Reverse-Charge-/Steuerbarkeitslage "
               "prüfen.";
        QTest::newRow("ohne land = inland")
            << std::optional<QString>() << int(Sev::fehler)
            << "Pflichtangabe fehlt: USt-IdNr. oder Steuernummer des Leistenden.";
    }
    void pflicht14AuslaendischerAusstellerOhneSteuerId() {
        QFETCH(std::optional<QString>, land);
        QFETCH(int, sev);
        QFETCH(QString, text);
        GeleseneRechnung r = vollstaendig();
        r.verkaeuferSteuerId.reset();
        r.verkaeuferLand = land;
        // Index 3 relies on the fixed order shown in
        // pflicht14MeldetAchtAngabenInFesterReihenfolge.
        const Befund b = pflicht14(r)[3];
        QCOMPARE(b.code, QString("BT-31"));
        QCOMPARE(int(b.sev), sev);
        QCOMPARE(b.text, text);
    }

    // Each row lists the exact findings expected, with no tolerance. An ok finding carries the
    // norm "EN 16931", while an error or hint appends its rule code. The findings come in the
    // order BR-CO-10, 15, 16, 17.
    void rechenpruefungOhneToleranz_data() {
        QTest::addColumn<GeleseneRechnung>("r");
        QTest::addColumn<QStringList>("erwartet");
        const QString en = "EN 16931";

        GeleseneRechnung stimmig = vollstaendig();
        stimmig.summePositionen = 10000;
        // 6000 + 4000 = 10000 equals summePositionen, so BR-CO-10 is ok. zahlbetrag 11900 equals
        // brutto, so BR-CO-16 is ok.
        stimmig.positionen = {GelesenePosition{6000}, GelesenePosition{4000}};
        stimmig.zahlbetrag = 11900;
        QTest::newRow("alles stimmig")
            << stimmig
            << QStringList{"ok|BR-CO-10|Positionssumme stimmig (100,00 €).|" + en,
                           "ok|BR-CO-15|Netto + USt = Brutto stimmig (119,00 €).|" + en,
                           "ok|BR-CO-16|Zahlbetrag entspricht dem Bruttobetrag.|" + en,
                           "ok|BR-CO-17|USt 19 % rechnerisch korrekt (19,00 €).|" + en};

        GeleseneRechnung zeilen;
        zeilen.summePositionen = 10000;
        // A line without an amount adds 0, so the sum is 6000 against 10000. No other check fires,
        // because this invoice has no gross amount and no tax groups.
        zeilen.positionen = {GelesenePosition{6000}, GelesenePosition{}};
        QTest::newRow("fehlender zeilenbetrag zaehlt 0")
            << zeilen
            << QStringList{"fehler|BR-CO-10|Summe der Positionen (60,00 €) weicht vom "
                           "ausgewiesenen Betrag (100,00 €) ab.|EN 16931 BR-CO-10"};

        // A check runs only when both sides are present: summePositionen without lines gives no
        // BR-CO-10, and net plus VAT without a gross amount gives no BR-CO-15.
        GeleseneRechnung ohneZeilen;
        ohneZeilen.summePositionen = 10000;
        ohneZeilen.netto = 10000;
        ohneZeilen.ust = 1900;
        QTest::newRow("ohne zeilen und ohne brutto nichts") << ohneZeilen << QStringList{};

        GeleseneRechnung brutto = vollstaendig();
        brutto.steuergruppen.clear();
        brutto.brutto = 11800;
        QTest::newRow("BR-CO-15 fehler")
            << brutto
            << QStringList{"fehler|BR-CO-15|Netto 100,00 € + USt 19,00 € = 119,00 €, ausgewiesen "
                           "sind aber 118,00 €.|EN 16931 BR-CO-15"};

        // With netto removed and no zahlbetrag or summePositionen set, only the group check runs:
        // 10000 × 19 % = 1900 against 1901 shown, which is an error for a single cent.
        GeleseneRechnung cent = vollstaendig();
        cent.netto.reset();
        cent.steuergruppen = {Steuergruppe{10000, 1901, 19.0, QString("S")}};
        QTest::newRow("ein cent zu viel ust")
            << cent
            << QStringList{"fehler|BR-CO-17|USt 19 %: 100,00 € × 19 % = 19,00 €, ausgewiesen "
                           "sind 19,01 €.|EN 16931 BR-CO-17"};

        // Only groups with a finite rate and a basis are checked. The NaN, infinite and basis-less
        // groups are skipped silently, while category E at 0 % is still checked. The text writes
        // the rate as "5.5" with a dot, unlike the amounts.
        GeleseneRechnung halb;
        halb.steuergruppen = {Steuergruppe{1000, 55, 5.5, QString("S")},
                              Steuergruppe{1000, 0, std::nan(""), QString("S")},
                              Steuergruppe{1000, 0, HUGE_VAL, QString("S")},
                              Steuergruppe{std::nullopt, 0, 7.0, QString("S")},
                              Steuergruppe{1000, 0, 0.0, QString("E")}};
        QTest::newRow("5.5, nicht endliche und unvollstaendige gruppen")
            << halb
            << QStringList{"ok|BR-CO-17|USt 5.5 % rechnerisch korrekt (0,55 €).|" + en,
                           "ok|BR-CO-17|USt 0 % rechnerisch korrekt (0,00 €).|" + en};

        // A payable amount below gross with no prepayment is only a hint. With a prepayment set,
        // it must match exactly: 11900 − 1000 = 10900 ≠ 10000 is an error, and 11900 − 1900 =
        // 10000 is ok. The error text uses the minus sign U+2212.
        GeleseneRechnung weniger = vollstaendig();
        weniger.steuergruppen.clear();
        weniger.zahlbetrag = 10000;
        QTest::newRow("zahlbetrag kleiner ohne anzahlung nur hinweis")
            << weniger
            << QStringList{"ok|BR-CO-15|Netto + USt = Brutto stimmig (119,00 €).|" + en,
                           "hinweis|BR-CO-16|Zahlbetrag (100,00 €) weicht vom Bruttobetrag "
                           "(119,00 €) ab – Anzahlung oder Rundung?|EN 16931 BR-CO-16"};

        GeleseneRechnung anzahlung = weniger;
        anzahlung.vorausbezahlt = 1000;
        QTest::newRow("anzahlung erklaert differenz nicht")
            << anzahlung
            << QStringList{"ok|BR-CO-15|Netto + USt = Brutto stimmig (119,00 €).|" + en,
                           "fehler|BR-CO-16|Brutto 119,00 € \u2212 verrechnete Anzahlungen "
                           "10,00 € = 109,00 €, ausgewiesen sind aber 100,00 €.|EN 16931 BR-CO-16"};
        anzahlung.vorausbezahlt = 1900;
        QTest::newRow("anzahlung erklaert differenz")
            << anzahlung
            << QStringList{"ok|BR-CO-15|Netto + USt = Brutto stimmig (119,00 €).|" + en,
                           "ok|BR-CO-16|Zahlbetrag = Brutto abzüglich Anzahlungen (100,00 €).|" +
                               en};

        // 1100 lines of 2^53 cents each sum past 2^63, because 1100 > 1024 = 2^10. The expected
        // result is no finding at all, rather than a wrapped sum.
        GeleseneRechnung riesig;
        riesig.summePositionen = 0;
        const qint64 gross = qint64(1) << 53;
        riesig.positionen = QList<GelesenePosition>(1100, GelesenePosition{gross});
        QTest::newRow("zeilensumme jenseits 64 bit wird uebergangen") << riesig << QStringList{};
    }
    void rechenpruefungOhneToleranz() {
        QFETCH(GeleseneRechnung, r);
        QFETCH(QStringList, erwartet);
        QCOMPARE(kurz(rechenpruefung(r)), erwartet);
    }

    // A missing buyer reference is no hint here: only the XRechnung rules require it (BR-DE-15).
    void b2gPruefungOhneLeitwegIdStill() {
        // A missing reference and an empty reference both give no finding. A present reference
        // gives an ok finding that quotes it.
        GeleseneRechnung r;
        QCOMPARE(kurz(b2gPruefung(r)), QStringList{});
        r.kaeuferReferenz = "";
        QCOMPARE(kurz(b2gPruefung(r)), QStringList{});
        r.kaeuferReferenz = "991-12345-67";
        QCOMPARE(
            kurz(b2gPruefung(r)),
            QStringList{"ok|BT-10|Käufer-/Leitweg-Referenz vorhanden (991-12345-67).|XRechnung"});
    }

    // In category AE, a VAT of 0 or a missing VAT gives RC-13B, and RC-USTID is added when the
    // buyer has no tax ID. A single cent of VAT replaces these with RC-14C alone.
    void steuerfallPruefung_data() {
        QTest::addColumn<GeleseneRechnung>("r");
        QTest::addColumn<QStringList>("codes");
        GeleseneRechnung rc;
        rc.steuergruppen = {Steuergruppe{10000, 0, 0.0, QString("AE")}};
        rc.ust = 0;
        QTest::newRow("AE ohne ust, ohne kaeufer-id") << rc << QStringList{"RC-13B", "RC-USTID"};
        rc.kaeuferSteuerId = "DE1";
        QTest::newRow("AE ohne ust, mit kaeufer-id") << rc << QStringList{"RC-13B"};
        rc.ust = 1;
        QTest::newRow("AE mit 0,01 ust") << rc << QStringList{"RC-14C"};
        rc.ust.reset();
        QTest::newRow("AE ust fehlt") << rc << QStringList{"RC-13B"};

        // Category matching is exact, so lower-case "ae" triggers nothing. An entirely empty
        // Steuergruppe must also pass without a finding.
        GeleseneRechnung klein;
        klein.steuergruppen = {Steuergruppe{0, 0, 0.0, QString("ae")}, Steuergruppe{}};
        QTest::newRow("kategorie gross/klein genau") << klein << QStringList{};

        // Type code 381 and category O each add their own finding in that order. Type code 389 on
        // its own gives GUTSCHRIFT-389.
        GeleseneRechnung gs;
        gs.typCode = "381";
        gs.steuergruppen = {Steuergruppe{0, 0, 0.0, QString("O")}};
        QTest::newRow("381 und O") << gs << QStringList{"GUTSCHRIFT-381", "O-AUSLAND"};
        gs.typCode = "389";
        gs.steuergruppen.clear();
        QTest::newRow("389") << gs << QStringList{"GUTSCHRIFT-389"};
    }
    void steuerfallPruefung() {
        QFETCH(GeleseneRechnung, r);
        QFETCH(QStringList, codes);
        QStringList ist;
        for (const Befund &b : kontorello::domain::steuerfallPruefung(r)) {
            ist << b.code;
            // In this checker, every finding is a hint except RC-14C, which is an error, and each
            // must name its norm.
            QVERIFY(b.sev == (b.code == "RC-14C" ? Sev::fehler : Sev::hinweis));
            QVERIFY(!b.norm.isEmpty());
        }
        QCOMPARE(ist, codes);
    }

    // The light takes the worst severity present: an empty list or only ok is green, any hint is
    // amber, and any error is red regardless of order.
    void ampelAusNimmtDasSchlimmste() {
        const Befund ok{Sev::ok, "A", "", ""}, h{Sev::hinweis, "B", "", ""},
            f{Sev::fehler, "C", "", ""};
        QCOMPARE(ampelAus({}), Ampel::gruen);
        QCOMPARE(ampelAus({ok, ok}), Ampel::gruen);
        QCOMPARE(ampelAus({ok, h}), Ampel::amber);
        QCOMPARE(ampelAus({f, h, ok}), Ampel::rot);
        // Complete and consistent, without buyer reference: green, a business needs none.
        GeleseneRechnung r = vollstaendig();
        // On the consistent fixture, pflicht14 gives eight ok findings, rechenpruefung gives only
        // ok for BR-CO-15 and BR-CO-17, and b2gPruefung adds nothing.
        const QList<Befund> alle = pflicht14(r) + rechenpruefung(r) + b2gPruefung(r);
        QCOMPARE(ampelAus(alle), Ampel::gruen);
    }

    void parseCiiLiestNachNamensraumNichtPraefix() {
        // The CII reader trims the ID and turns the eight-digit dates into ISO form, both the
        // dated IssueDateTime and the period dates without a format attribute. The CDATA section
        // is merged into the surrounding text.
        const GeleseneRechnung r = parseCii(dok(CII));
        QCOMPARE(r.nummer, std::optional<QString>("471102"));
        QCOMPARE(r.typCode, std::optional<QString>("380"));
        QCOMPARE(r.datum, std::optional<QString>("2024-03-05"));
        QCOMPARE(r.kaeuferReferenz, std::optional<QString>("04011000-1234-56"));
        QCOMPARE(r.verkaeuferName, std::optional<QString>("Lieferant GmbH"));
        QCOMPARE(r.verkaeuferSteuerId,
                 std::optional<QString>("201/113/40209")); // first, any scheme
        QCOMPARE(r.verkaeuferLand, std::optional<QString>("DE"));
        QCOMPARE(r.kaeuferName, std::optional<QString>("Kunde & Co"));
        QVERIFY(!r.kaeuferSteuerId);
        QVERIFY(!r.lieferdatum); // format 203 has twelve characters
        QCOMPARE(r.leistungVon, std::optional<QString>("2024-02-01"));
        QCOMPARE(r.leistungBis, std::optional<QString>("2024-02-29"));
        QCOMPARE(r.waehrung, std::optional<QString>("EUR"));
        QCOMPARE(r.summePositionen, std::optional<qint64>(6000));
        QCOMPARE(r.netto, std::optional<qint64>(6000));
        QCOMPARE(r.ust, std::optional<qint64>(1140)); // the first of two TaxTotalAmount
        QCOMPARE(r.brutto, std::optional<qint64>(7140));
        QCOMPARE(r.vorausbezahlt, std::optional<qint64>(1000));
        QCOMPARE(r.zahlbetrag, std::optional<qint64>(6140));
        // Line-level taxes are not direct children of the settlement and stay out.
        QCOMPARE(r.steuergruppen.size(), 2);
        QCOMPARE(r.steuergruppen[0].basis, std::optional<qint64>(6000));
        QCOMPARE(r.steuergruppen[0].betrag, std::optional<qint64>(1140));
        QCOMPARE(r.steuergruppen[0].satz, std::optional<double>(19.0));
        QCOMPARE(r.steuergruppen[0].kategorie, std::optional<QString>("S"));
        QVERIFY(!r.steuergruppen[1].basis); // comma decimal separator
        QVERIFY(!r.steuergruppen[1].satz);
        QCOMPARE(r.positionen.size(), 2);
        QCOMPARE(r.positionen[0].netto, std::optional<qint64>(6000));
        QVERIFY(!r.positionen[1].netto);
    }

    // Here the default namespace and the ram/udt prefixes are used. Without a
    // SupplyChainTradeTransaction, only the ExchangedDocument header fields are filled, and the
    // lists stay empty.
    void parseCiiOhneTransaktionLiestNurKopf() {
        const GeleseneRechnung r = parseCii(dok(
            R"(<CrossIndustryInvoice xmlns="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"
                 xmlns:ram="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100"
                 xmlns:udt="urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100">
               <ExchangedDocument><ram:ID>X</ram:ID><ram:TypeCode>389</ram:TypeCode>
               <ram:IssueDateTime><udt:DateTimeString>20241231</udt:DateTimeString></ram:IssueDateTime>
               </ExchangedDocument></CrossIndustryInvoice>)"));
        QCOMPARE(r.nummer, std::optional<QString>("X"));
        QCOMPARE(r.typCode, std::optional<QString>("389"));
        QCOMPARE(r.datum, std::optional<QString>("2024-12-31"));
        QVERIFY(!r.verkaeuferName && !r.brutto && !r.waehrung);
        QVERIFY(r.steuergruppen.isEmpty() && r.positionen.isEmpty());
    }

    void parseUblGutschriftMitGemischtenZeilen() {
        // The seller's tax ID stays empty in this fixture. The buyer's ID comes from
        // PartyTaxScheme/CompanyID, and negative credit amounts are kept with their sign.
        const GeleseneRechnung r = parseUbl(dok(UBL_GUTSCHRIFT));
        QCOMPARE(r.nummer, std::optional<QString>("GS-7"));
        QCOMPARE(r.typCode, std::optional<QString>("381"));
        QCOMPARE(r.leistungVon, std::optional<QString>("2024-06-01"));
        QCOMPARE(r.leistungBis, std::optional<QString>("2024-06-30"));
        QCOMPARE(r.verkaeuferName, std::optional<QString>("Wiener KG"));
        QCOMPARE(r.verkaeuferLand, std::optional<QString>("AT"));
        QVERIFY(!r.verkaeuferSteuerId);
        QCOMPARE(r.kaeuferName, std::optional<QString>("Käufer"));
        QCOMPARE(r.kaeuferSteuerId, std::optional<QString>("DE999999999"));
        QCOMPARE(r.ust, std::optional<qint64>(0));
        QCOMPARE(r.brutto, std::optional<qint64>(-3000));
        QCOMPARE(r.zahlbetrag, std::optional<qint64>(-3000));
        QCOMPARE(r.steuergruppen.size(), 1);
        QCOMPARE(r.steuergruppen[0].kategorie, std::optional<QString>("AE"));
        QCOMPARE(r.steuergruppen[0].satz, std::optional<double>(0.0));
        // Invoice lines first, then credit note lines, whatever their document order.
        QCOMPARE(r.positionen.size(), 2);
        QCOMPARE(r.positionen[0].netto, std::optional<qint64>(-2000));
        QCOMPARE(r.positionen[1].netto, std::optional<qint64>(-1000));
    }

    // Without namespace declarations, no element matches, because the reader looks elements up by
    // namespace; even the ID and IssueDate stay empty.
    void parseUblOhneNamensraeumeLiestNichts() {
        const GeleseneRechnung r =
            parseUbl(dok("<Invoice><ID>1</ID><IssueDate>2024-01-01</IssueDate></Invoice>"));
        QVERIFY(!r.nummer && !r.datum);
        QVERIFY(r.positionen.isEmpty());
    }
};

QTEST_GUILESS_MAIN(PruefkernTest)
#include "pruefkern_test.moc"

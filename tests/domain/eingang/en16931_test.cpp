/*
 * Checks en16931Pruefung, the EN 16931 rule check over an XmlDokument, against three references.
 * The first is the official unit-test files, split into one data row per test case. The second is
 * the corpus verdict list REGELN.tsv, and the third is hand-written UBL and CII fragments for
 * message texts, warnings and rules without an official case. Most checks go through pruefe, which
 * parses bytes and yields no findings when parsing fails, then compare the Befund codes by
 * severity. Separate slots check that rule ids are unique per syntax and log the time each check
 * takes.
 */
#include "domain/eingang/norm/en16931.h"
#include "domain/eingang/xml_dokument.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace kontorello::domain;

namespace {

const QString NORMEN = QStringLiteral(KONTORELLO_SHARED "/normen/cen/test");
const QString KORPUS = QStringLiteral(KONTORELLO_SHARED "/corpus");

// Returns an empty array when the file cannot be opened, so a missing fixture turns into empty
// input rather than an exception.
QByteArray lies(const QString &pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Unparseable XML gives an empty list, indistinguishable from a document without findings.
QList<Befund> pruefe(const QByteArray &xml) {
    const auto dok = XmlDokument::lies(xml);
    if (!dok)
        return {};
    return en16931Pruefung(*dok);
}

// Collects the codes of error findings when fehler is true and of all other severities otherwise.
// Because it returns a set, a code reported twice counts once.
QSet<QString> codes(const QList<Befund> &befunde, bool fehler) {
    QSet<QString> s;
    for (const Befund &b : befunde)
        if ((b.sev == Sev::fehler) == fehler)
            s.insert(b.code);
    return s;
}

// Returns the text of the first finding with that code, or an empty string, in which case the
// callers' contains checks fail and print the empty text.
QString text(const QList<Befund> &befunde, const QString &code) {
    for (const Befund &b : befunde)
        if (b.code == code)
            return b.text;
    return {};
}

// Official unit-test cases where the official rules themselves decide against what the rule
// text requires, or which depend on XPath quirks we do not copy; key "folder/file#case".
const QHash<QString, QString> CEN_AUSNAHMEN = {};

// Corpus files where our verdict differs from the official run on purpose.
const QHash<QString, QString> KORPUS_AUSNAHMEN = {};

// Official ids that belong to the XRechnung layer, not to EN 16931.
bool xrechnungRegel(const QString &id) {
    // Used by korpus_data to drop these ids from both expected columns before comparing.
    return id.startsWith(QLatin1String("BR-DE")) || id.startsWith(QLatin1String("PEPPOL")) ||
           id.startsWith(QLatin1String("BR-TMP"));
}

// CustomizationID element inserted right after the root start tag in rows that need a document of
// the XRechnung extension.
const QByteArray ERWEITERUNG =
    "<cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0#"
    "conformant#urn:xeinkauf.de:kosit:extension:xrechnung_3.0</cbc:CustomizationID>";

const QByteArray UBL_KOPF = R"(<?xml version="1.0" encoding="UTF-8"?>
<Invoice xmlns="urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"
  xmlns:cac="urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2"
  xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2">
)";

} // namespace

class En16931Test : public QObject {
    Q_OBJECT

private slots:
    // Each official test case names one rule and says whether it fires on its fragment.
    void amtlicheEinheitstests_data() {
        // Each official file has one scope naming its rule and many test elements, each holding an
        // assert plus the XML fragment. A case becomes a row only if its assert mentions the scope
        // rule: success means the rule must not fire, while error or warning means it must.
        QTest::addColumn<QByteArray>("fragment");
        QTest::addColumn<QString>("regel");
        QTest::addColumn<bool>("feuert");
        const QRegularExpression testRe(QStringLiteral("<test>(.*?)</test>"),
                                        QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpression assertRe(QStringLiteral("<assert>(.*?)</assert>"),
                                          QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpression erwartetRe(
            QStringLiteral("<(success|error|warning)>\\s*([^<\\s]+)\\s*</"));
        const QRegularExpression scopeRe(QStringLiteral("<scope>\\s*([^<\\s]+)\\s*</scope>"));
        int faelle = 0;
        for (const QString &ordner :
             {QStringLiteral("Invoice-unit-UBL"), QStringLiteral("CreditNote-unit-UBL"),
              QStringLiteral("cii")}) {
            const QDir dir(NORMEN + QLatin1Char('/') + ordner);
            for (const QString &datei :
                 dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
                const QString inhalt = QString::fromUtf8(lies(dir.filePath(datei)));
                const QString scope = scopeRe.match(inhalt).captured(1);
                int nr = 0;
                for (auto it = testRe.globalMatch(inhalt); it.hasNext();) {
                    const QString test = it.next().captured(1);
                    // nr counts every test before any skip, so the number in a row name stays
                    // stable when other cases are skipped or excluded.
                    ++nr;
                    const auto a = assertRe.match(test);
                    bool feuert = false;
                    bool gefunden = false;
                    for (auto e = erwartetRe.globalMatch(a.captured(1)); e.hasNext();) {
                        const auto m = e.next();
                        if (m.captured(2) != scope)
                            continue;
                        gefunden = true;
                        // If the scope rule is mentioned more than once, the last mention decides.
                        feuert = m.captured(1) != QLatin1String("success");
                    }
                    if (!gefunden)
                        continue;
                    const QString name =
                        ordner + QLatin1Char('/') + datei + QLatin1Char('#') + QString::number(nr);
                    if (CEN_AUSNAHMEN.contains(name))
                        continue;
                    QString fragment = test;
                    // The captured positions refer to test, the string assertRe matched, so
                    // cutting them from this copy leaves only the fragment.
                    fragment.remove(a.capturedStart(0), a.capturedLength(0));
                    QTest::newRow(qPrintable(name))
                        << fragment.trimmed().toUtf8() << scope << feuert;
                    ++faelle;
                }
            }
        }
        // More than 500 rows guards against an empty or misplaced norms folder silently producing
        // no cases.
        QVERIFY2(faelle > 500, "die amtlichen Einheitstests fehlen");
    }
    // A row passes when the rule's code appears in any finding, whatever its severity, exactly as
    // expected.
    void amtlicheEinheitstests() {
        QFETCH(QByteArray, fragment);
        QFETCH(QString, regel);
        QFETCH(bool, feuert);
        const auto dok = XmlDokument::lies(fragment);
        // Every extracted fragment must parse; otherwise the row fails before the rule is looked
        // at.
        QVERIFY(dok);
        const QList<Befund> befunde = en16931Pruefung(*dok);
        bool gefeuert = false;
        for (const Befund &b : befunde)
            gefeuert = gefeuert || b.code == regel;
        QVERIFY2(gefeuert == feuert,
                 qPrintable(QStringLiteral("%1 %2 feuern")
                                .arg(regel, feuert ? QStringLiteral("sollte")
                                                   : QStringLiteral("sollte nicht"))));
    }

    // Our error-level findings name exactly the official fatal EN 16931 rules of each file.
    // ... and our warnings exactly its official EN 16931 warnings.
    void korpus_data() {
        // REGELN.tsv has a header line, then tab-separated columns: file name first, status
        // fourth, official fatal ids fifth and warning ids sixth, space-separated. Only rows with
        // at least five columns and status ok are used; value(5) gives an empty list when the
        // sixth column is missing.
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QStringList>("amtlich");
        QTest::addColumn<QStringList>("amtlichWarnungen");
        const QStringList zeilen = QString::fromUtf8(lies(KORPUS + QStringLiteral("/REGELN.tsv")))
                                       .split(QLatin1Char('\n'));
        // Drops XRechnung-layer ids and sorts, so the comparison ignores order.
        const auto ids = [](const QString &spalte) {
            QStringList s;
            for (const QString &id : spalte.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (!xrechnungRegel(id))
                    s << id;
            s.sort();
            return s;
        };
        for (const QString &zeile : zeilen.mid(1)) {
            const QStringList f = zeile.split(QLatin1Char('\t'));
            if (f.size() < 5 || f[3] != QLatin1String("ok") || KORPUS_AUSNAHMEN.contains(f[0]))
                continue;
            QTest::newRow(qPrintable(f[0])) << f[0] << ids(f[4]) << ids(f.value(5));
        }
    }
    // Both sides are sorted lists; codes() already removes duplicates on our side.
    void korpus() {
        QFETCH(QString, datei);
        QFETCH(QStringList, amtlich);
        QFETCH(QStringList, amtlichWarnungen);
        const QList<Befund> befunde = pruefe(lies(KORPUS + QLatin1Char('/') + datei));
        QStringList unsere = codes(befunde, true).values();
        unsere.sort();
        QCOMPARE(unsere, amtlich);
        QStringList warnungen = codes(befunde, false).values();
        // In corrective customs documents an item classification off the list is information
        // only, which neither column lists.
        warnungen.removeAll(QStringLiteral("BR-CL-13"));
        warnungen.sort();
        QCOMPARE(warnungen, amtlichWarnungen);
    }

    // The German text names the amounts of this invoice and the terms to correct.
    void textNenntBetraege() {
        // The fragment contradicts itself four times. Lines add to 1250.00 but BT-106 says
        // 1205.00. 1250.00 plus 230.00 tax is 1480.00, not 1487.50. The payable amount ignores the
        // 100.00 prepaid. And 19 % of 1250.00 is 237.50, not 230.00. Each text must quote its
        // numbers in German format.
        const QByteArray xml = UBL_KOPF + R"(
  <cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>
  <cac:TaxTotal><cbc:TaxAmount currencyID="EUR">230.00</cbc:TaxAmount>
    <cac:TaxSubtotal><cbc:TaxableAmount currencyID="EUR">1250.00</cbc:TaxableAmount>
      <cbc:TaxAmount currencyID="EUR">230.00</cbc:TaxAmount>
      <cac:TaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>19</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:TaxCategory>
    </cac:TaxSubtotal></cac:TaxTotal>
  <cac:LegalMonetaryTotal>
    <cbc:LineExtensionAmount currencyID="EUR">1205.00</cbc:LineExtensionAmount>
    <cbc:TaxExclusiveAmount currencyID="EUR">1250.00</cbc:TaxExclusiveAmount>
    <cbc:TaxInclusiveAmount currencyID="EUR">1487.50</cbc:TaxInclusiveAmount>
    <cbc:PrepaidAmount currencyID="EUR">100.00</cbc:PrepaidAmount>
    <cbc:PayableAmount currencyID="EUR">1487.50</cbc:PayableAmount>
  </cac:LegalMonetaryTotal>
  <cac:InvoiceLine><cbc:ID>1</cbc:ID><cbc:LineExtensionAmount currencyID="EUR">1000.00</cbc:LineExtensionAmount></cac:InvoiceLine>
  <cac:InvoiceLine><cbc:ID>2</cbc:ID><cbc:LineExtensionAmount currencyID="EUR">250.00</cbc:LineExtensionAmount></cac:InvoiceLine>
</Invoice>)";
        const QList<Befund> befunde = pruefe(xml);
        const QString co10 = text(befunde, QStringLiteral("BR-CO-10"));
        QVERIFY2(co10.contains(QStringLiteral("(BT-106: 1.205,00)")) &&
                     co10.contains(QStringLiteral("1.250,00")),
                 qPrintable(co10));
        const QString co15 = text(befunde, QStringLiteral("BR-CO-15"));
        QVERIFY2(co15.contains(QStringLiteral("1.487,50")) &&
                     co15.contains(QStringLiteral("230,00")),
                 qPrintable(co15));
        const QString co16 = text(befunde, QStringLiteral("BR-CO-16"));
        QVERIFY2(co16.contains(QStringLiteral("Vorauszahlung (BT-113: 100,00)")), qPrintable(co16));
        const QString s09 = text(befunde, QStringLiteral("BR-S-09"));
        QVERIFY2(s09.contains(QStringLiteral("230,00")) && s09.contains(QStringLiteral("237,50")),
                 qPrintable(s09));
        // Every finding here must carry the norm EN 16931, and technisch must be set exactly for
        // those that are not errors.
        for (const Befund &b : befunde) {
            QCOMPARE(b.norm, QStringLiteral("EN 16931"));
            QCOMPARE(b.technisch, b.sev != Sev::fehler);
        }
    }

    // Documents of the XRechnung extension add the amounts collected for third parties to the
    // amount due; other documents do not.
    void zahlbetragMitBetraegenDritter_data() {
        // The two prepaid payments total 6.00 + 4.96 = 10.96. With the marker, 119.00 + 10.96 =
        // 129.96 is accepted, while 119.00 fires BR-CO-16 with 10,96 in its text. Without the
        // marker, 129.96 fires.
        QTest::addColumn<QByteArray>("spezifikation");
        QTest::addColumn<QByteArray>("zahlbetrag");
        QTest::addColumn<bool>("feuert");
        QTest::newRow("Erweiterung, Beträge Dritter addiert")
            << ERWEITERUNG << QByteArray("129.96") << false;
        QTest::newRow("Erweiterung, Zahlbetrag falsch")
            << ERWEITERUNG << QByteArray("119.00") << true;
        QTest::newRow("ohne Erweiterung") << QByteArray() << QByteArray("129.96") << true;
    }
    void zahlbetragMitBetraegenDritter() {
        QFETCH(QByteArray, spezifikation);
        QFETCH(QByteArray, zahlbetrag);
        QFETCH(bool, feuert);
        const QByteArray xml = UBL_KOPF + spezifikation + R"(
  <cac:PrepaidPayment><cbc:ID>A</cbc:ID><cbc:PaidAmount currencyID="EUR">6.00</cbc:PaidAmount></cac:PrepaidPayment>
  <cac:PrepaidPayment><cbc:ID>B</cbc:ID><cbc:PaidAmount currencyID="EUR">4.96</cbc:PaidAmount></cac:PrepaidPayment>
  <cac:LegalMonetaryTotal>
    <cbc:LineExtensionAmount currencyID="EUR">100.00</cbc:LineExtensionAmount>
    <cbc:TaxExclusiveAmount currencyID="EUR">100.00</cbc:TaxExclusiveAmount>
    <cbc:TaxInclusiveAmount currencyID="EUR">119.00</cbc:TaxInclusiveAmount>
    <cbc:PayableAmount currencyID="EUR">)" +
                               zahlbetrag + R"(</cbc:PayableAmount>
  </cac:LegalMonetaryTotal>
</Invoice>)";
        const QList<Befund> befunde = pruefe(xml);
        QCOMPARE(codes(befunde, true).contains(QStringLiteral("BR-CO-16")), feuert);
        if (feuert && !spezifikation.isEmpty())
            QVERIFY2(text(befunde, QStringLiteral("BR-CO-16")).contains(QStringLiteral("10,96")),
                     qPrintable(text(befunde, QStringLiteral("BR-CO-16"))));
    }

    // A rule that fires at several places is one finding that counts them.
    void eineMeldungJeRegel() {
        // Three bare lines with only an ID each break BR-25. The findings must hold it once,
        // naming the first place as Position 1 (Nr. 1) and the total as 3 Positionen.
        const QByteArray xml = UBL_KOPF + R"(
  <cac:InvoiceLine><cbc:ID>1</cbc:ID></cac:InvoiceLine>
  <cac:InvoiceLine><cbc:ID>2</cbc:ID></cac:InvoiceLine>
  <cac:InvoiceLine><cbc:ID>3</cbc:ID></cac:InvoiceLine>
</Invoice>)";
        const QList<Befund> befunde = pruefe(xml);
        int br25 = 0;
        for (const Befund &b : befunde)
            br25 += b.code == QLatin1String("BR-25");
        QCOMPARE(br25, 1);
        QVERIFY(
            text(befunde, QStringLiteral("BR-25")).contains(QStringLiteral("Position 1 (Nr. 1)")));
        QVERIFY(text(befunde, QStringLiteral("BR-25")).contains(QStringLiteral("3 Positionen")));
    }

    // Rules the official unit tests do not cover: each fixture breaks one rule.
    void ohneAmtlichenTest_data() {
        // The CII skeleton carries a %1 placeholder inside ApplicableHeaderTradeSettlement, which
        // mitCii fills via QByteArray::replace.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("regel");
        const QByteArray cii = R"(<rsm:CrossIndustryInvoice
  xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"
  xmlns:ram="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100"
  xmlns:udt="urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100">
  <rsm:SupplyChainTradeTransaction><ram:ApplicableHeaderTradeSettlement>%1
  </ram:ApplicableHeaderTradeSettlement></rsm:SupplyChainTradeTransaction>
</rsm:CrossIndustryInvoice>)";
        auto mitCii = [&](const char *teil) { return QByteArray(cii).replace("%1", teil); };
        QTest::newRow("Zeitraum mit Beschreibung")
            << mitCii("<ram:BillingSpecifiedPeriod><ram:Description>Mai</ram:Description>"
                      "</ram:BillingSpecifiedPeriod>")
            << QStringLiteral("CII-DT-071");
        QTest::newRow("Betrag mit Währung")
            << mitCii("<ram:SpecifiedTradeSettlementHeaderMonetarySummation><ram:LineTotalAmount "
                      "currencyID=\"EUR\">1.00</ram:LineTotalAmount>"
                      "</ram:SpecifiedTradeSettlementHeaderMonetarySummation>")
            << QStringLiteral("CII-DT-031");
        QTest::newRow("Datum im 13. Monat")
            << mitCii("<ram:BillingSpecifiedPeriod><ram:StartDateTime><udt:DateTimeString "
                      "format=\"102\">20241301</udt:DateTimeString></ram:StartDateTime>"
                      "</ram:BillingSpecifiedPeriod>")
            << QStringLiteral("CII-DT-097");
        QTest::newRow("zwei Abrechnungszeiträume UBL")
            << QByteArray(UBL_KOPF + "<cac:InvoicePeriod/><cac:InvoicePeriod/></Invoice>")
            << QStringLiteral("UBL-SR-08");
        QTest::newRow("Betreff einer Bemerkung UBL")
            << QByteArray(UBL_KOPF + "<cbc:Note>#XYZ#Lieferung frei Haus</cbc:Note></Invoice>")
            << QStringLiteral("BR-CL-08");
        // Absurdly large amounts are still compared, not overflowed.
        QTest::newRow("riesige Bemessungsgrundlage UBL")
            << QByteArray(
                   UBL_KOPF +
                   "<cac:TaxTotal><cac:TaxSubtotal><cbc:TaxableAmount currencyID=\"EUR\">"
                   "987654321098765432.10</cbc:TaxableAmount><cbc:TaxAmount currencyID=\"EUR\">"
                   "0.00</cbc:TaxAmount><cac:TaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>"
                   "99999999.5</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme>"
                   "</cac:TaxCategory></cac:TaxSubtotal></cac:TaxTotal></Invoice>")
            << QStringLiteral("BR-CO-17");
        QTest::newRow("Betrag mit drei Stellen UBL")
            << QByteArray(UBL_KOPF +
                          "<cac:LegalMonetaryTotal><cbc:PayableAmount currencyID=\"EUR\">"
                          "1.005</cbc:PayableAmount></cac:LegalMonetaryTotal></Invoice>")
            << QStringLiteral("UBL-DT-01");
    }
    // Only requires the rule among the error codes; the many other findings such minimal documents
    // produce are ignored.
    void ohneAmtlichenTest() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, regel);
        const QList<Befund> befunde = pruefe(xml);
        QVERIFY2(codes(befunde, true).contains(regel), qPrintable(regel));
    }

    // The official warnings: forbidden elements and attributes, the places where they are
    // allowed after all, and the parts that should stand only once.
    void warnungen_data() {
        // Helpers wrap a fragment into a UBL invoice, a UBL credit note, a CII root, a CII
        // transaction or a CII line item, so each row shows only the part that matters. Many rows
        // come in pairs where the same element or attribute warns in one place and is allowed in
        // another.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("regel");
        QTest::addColumn<bool>("feuert");
        const QByteArray gutschrift = R"(<CreditNote
  xmlns="urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2"
  xmlns:cac="urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2"
  xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2">%1</CreditNote>)";
        const QByteArray cii = R"(<rsm:CrossIndustryInvoice
  xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"
  xmlns:ram="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100"
  xmlns:udt="urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100">%1
</rsm:CrossIndustryInvoice>)";
        auto ubl = [](const char *teil) { return UBL_KOPF + teil + "</Invoice>"; };
        auto gs = [&](const char *teil) { return QByteArray(gutschrift).replace("%1", teil); };
        auto c = [&](const char *teil) { return QByteArray(cii).replace("%1", teil); };
        auto vorgang = [&](const char *teil) {
            return c(QByteArray("<rsm:SupplyChainTradeTransaction>") + teil +
                     "</rsm:SupplyChainTradeTransaction>");
        };
        auto position = [&](const char *teil) {
            return vorgang(QByteArray("<ram:IncludedSupplyChainTradeLineItem>") + teil +
                           "</ram:IncludedSupplyChainTradeLineItem>");
        };
        // A line settlement with exactly one tax entry, the shape under which CII-SR-454 must stay
        // silent.
        const char *steuer = "<ram:SpecifiedLineTradeSettlement><ram:ApplicableTradeTax>"
                             "<ram:CategoryCode>S</ram:CategoryCode></ram:ApplicableTradeTax>"
                             "</ram:SpecifiedLineTradeSettlement>";

        QTest::newRow("UBL-Erweiterungen")
            << ubl("<ext:UBLExtensions xmlns:ext=\"urn:oasis:names:specification:ubl:schema:xsd:"
                   "CommonExtensionComponents-2\"/>")
            << QStringLiteral("UBL-CR-001") << true;
        QTest::newRow("tief im Käufer")
            << ubl("<cac:AccountingCustomerParty><cac:Party><cac:PostalAddress><cbc:Floor>3"
                   "</cbc:Floor></cac:PostalAddress></cac:Party></cac:AccountingCustomerParty>")
            << QStringLiteral("UBL-CR-214") << true;
        QTest::newRow("derselbe Name an anderer Stelle")
            << ubl("<cac:AccountingCustomerParty><cac:Party><cbc:Floor>3</cbc:Floor></cac:Party>"
                   "</cac:AccountingCustomerParty>")
            << QStringLiteral("UBL-CR-214") << false;
        // Same local name as the UBL extension element but in another namespace; the rule must not
        // fire, so the match goes by namespace, not by name alone.
        QTest::newRow("fremder Namensraum") << ubl("<x:UBLExtensions xmlns:x=\"urn:example\"/>")
                                            << QStringLiteral("UBL-CR-001") << false;
        QTest::newRow("Positionszeile einer Gutschrift")
            << gs("<cac:CreditNoteLine><cbc:UUID>1</cbc:UUID></cac:CreditNoteLine>")
            << QStringLiteral("UBL-CR-515") << true;
        QTest::newRow("Attribut überall")
            << ubl("<cac:InvoiceLine><cac:Item><cbc:Name languageID=\"de\">A</cbc:Name></cac:Item>"
                   "</cac:InvoiceLine>")
            << QStringLiteral("UBL-DT-19") << true;
        QTest::newRow("Attribut unter einem Element")
            << ubl("<cac:AccountingSupplierParty><cac:Party><cac:PartyTaxScheme><cbc:CompanyID "
                   "schemeID=\"VA\">DE1</cbc:CompanyID></cac:PartyTaxScheme></cac:Party>"
                   "</cac:AccountingSupplierParty>")
            << QStringLiteral("UBL-CR-652") << true;
        QTest::newRow("UBL-Version 2.1") << ubl("<cbc:UBLVersionID>2.1</cbc:UBLVersionID>")
                                         << QStringLiteral("UBL-CR-002") << false;
        QTest::newRow("UBL-Version 2.0") << ubl("<cbc:UBLVersionID>2.0</cbc:UBLVersionID>")
                                         << QStringLiteral("UBL-CR-002") << true;
        const char *faellig = "<cac:PaymentMeans><cbc:PaymentDueDate>2025-01-01</"
                              "cbc:PaymentDueDate></cac:PaymentMeans>";
        QTest::newRow("Fälligkeit der Zahlungsart in Rechnung")
            << ubl(faellig) << QStringLiteral("UBL-CR-412") << true;
        QTest::newRow("Fälligkeit der Zahlungsart in Gutschrift")
            << gs(faellig) << QStringLiteral("UBL-CR-412") << false;
        QTest::newRow("Schema am Objektbeleg")
            << ubl("<cac:AdditionalDocumentReference><cbc:ID schemeID=\"AAA\">1</cbc:ID>"
                   "<cbc:DocumentTypeCode>130</cbc:DocumentTypeCode>"
                   "</cac:AdditionalDocumentReference>")
            << QStringLiteral("UBL-CR-665") << false;
        QTest::newRow("Schema an anderem Beleg")
            << ubl("<cac:AdditionalDocumentReference><cbc:ID schemeID=\"AAA\">1</cbc:ID>"
                   "</cac:AdditionalDocumentReference>")
            << QStringLiteral("UBL-CR-665") << true;
        QTest::newRow("Name am Zahlungscode")
            << ubl("<cac:PaymentMeans><cbc:PaymentMeansCode name=\"Überweisung\">58"
                   "</cbc:PaymentMeansCode></cac:PaymentMeans>")
            << QStringLiteral("UBL-DT-18") << false;
        QTest::newRow("Name anderswo")
            << ubl("<cbc:InvoiceTypeCode name=\"Rechnung\">380</cbc:InvoiceTypeCode>")
            << QStringLiteral("UBL-DT-18") << true;

        const QByteArray unterzeile = "<cac:InvoiceLine><cbc:ID>1</cbc:ID><cac:SubInvoiceLine>"
                                      "<cbc:ID>1.1</cbc:ID></cac:SubInvoiceLine></cac:InvoiceLine>";
        QTest::newRow("Unterposition") << ubl(unterzeile) << QStringLiteral("UBL-CR-646") << true;
        // Prefixed with the extension marker, the same sub-line no longer triggers UBL-CR-646.
        QTest::newRow("Unterposition der XRechnung-Erweiterung")
            << ubl(ERWEITERUNG + unterzeile) << QStringLiteral("UBL-CR-646") << false;

        QTest::newRow("CII Testkennzeichen")
            << c("<rsm:ExchangedDocumentContext><ram:TestIndicator><udt:Indicator>true"
                 "</udt:Indicator></ram:TestIndicator></rsm:ExchangedDocumentContext>")
            << QStringLiteral("CII-SR-002") << true;
        QTest::newRow("Wert eines Kontextparameters")
            << c("<rsm:ExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter>"
                 "<ram:ID>urn:cen.eu:en16931:2017</ram:ID><ram:Value>x</ram:Value>"
                 "</ram:GuidelineSpecifiedDocumentContextParameter></rsm:ExchangedDocumentContext>")
            << QStringLiteral("CII-SR-04") << true;
        QTest::newRow("Bemessungsgrundlage in der Summe")
            << vorgang("<ram:ApplicableHeaderTradeSettlement><ram:ApplicableTradeTax>"
                       "<ram:BasisAmount>1.00</ram:BasisAmount></ram:ApplicableTradeTax>"
                       "</ram:ApplicableHeaderTradeSettlement>")
            << QStringLiteral("CII-DT-041") << false;
        QTest::newRow("Bemessungsgrundlage in der Position")
            << position("<ram:SpecifiedLineTradeSettlement><ram:ApplicableTradeTax>"
                        "<ram:BasisAmount>1.00</ram:BasisAmount></ram:ApplicableTradeTax>"
                        "</ram:SpecifiedLineTradeSettlement>")
            << QStringLiteral("CII-DT-041") << true;
        QTest::newRow("Befreiungsgrund der Steuerangabe")
            << vorgang("<ram:ApplicableHeaderTradeSettlement><ram:ApplicableTradeTax>"
                       "<ram:ExemptionReason>frei</ram:ExemptionReason></ram:ApplicableTradeTax>"
                       "</ram:ApplicableHeaderTradeSettlement>")
            << QStringLiteral("CII-DT-098") << false;
        QTest::newRow("Befreiungsgrund eines Nachlasses")
            << vorgang("<ram:ApplicableHeaderTradeSettlement><ram:SpecifiedTradeAllowanceCharge>"
                       "<ram:CategoryTradeTax><ram:ExemptionReason>frei</ram:ExemptionReason>"
                       "</ram:CategoryTradeTax></ram:SpecifiedTradeAllowanceCharge>"
                       "</ram:ApplicableHeaderTradeSettlement>")
            << QStringLiteral("CII-DT-098") << true;
        QTest::newRow("Listenangabe am Steuercode der Position")
            << position("<ram:SpecifiedLineTradeSettlement><ram:ApplicableTradeTax>"
                        "<ram:CategoryCode listID=\"5305\">S</ram:CategoryCode>"
                        "</ram:ApplicableTradeTax></ram:SpecifiedLineTradeSettlement>")
            << QStringLiteral("CII-DT-045") << true;
        QTest::newRow("zwei Texte einer Bemerkung")
            << c("<rsm:ExchangedDocument><ram:IncludedNote><ram:Content>a</ram:Content>"
                 "<ram:Content>b</ram:Content></ram:IncludedNote></rsm:ExchangedDocument>")
            << QStringLiteral("CII-SR-030") << true;
        QTest::newRow("Position mit einer Steuerangabe")
            << position(steuer) << QStringLiteral("CII-SR-454") << false;
        QTest::newRow("Position ohne Steuerangabe")
            << position("<ram:SpecifiedLineTradeSettlement/>") << QStringLiteral("CII-SR-454")
            << true;
        QTest::newRow("Käufer mit beiden Kennungen")
            << vorgang("<ram:ApplicableHeaderTradeAgreement><ram:BuyerTradeParty><ram:ID>1"
                       "</ram:ID><ram:GlobalID schemeID=\"0088\">2</ram:GlobalID>"
                       "</ram:BuyerTradeParty></ram:ApplicableHeaderTradeAgreement>")
            << QStringLiteral("CII-SR-450") << true;
        QTest::newRow("Käufer mit einer Kennung")
            << vorgang("<ram:ApplicableHeaderTradeAgreement><ram:BuyerTradeParty><ram:ID>1"
                       "</ram:ID></ram:BuyerTradeParty></ram:ApplicableHeaderTradeAgreement>")
            << QStringLiteral("CII-SR-450") << false;
        QTest::newRow("Ansprechpartner mit Person und Abteilung")
            << vorgang("<ram:ApplicableHeaderTradeAgreement><ram:SellerTradeParty>"
                       "<ram:DefinedTradeContact><ram:PersonName>A</ram:PersonName>"
                       "<ram:DepartmentName>B</ram:DepartmentName></ram:DefinedTradeContact>"
                       "</ram:SellerTradeParty></ram:ApplicableHeaderTradeAgreement>")
            << QStringLiteral("CII-SR-465") << true;
        QTest::newRow("Preisnachlass mit Betrag")
            << position("<ram:SpecifiedLineTradeAgreement><ram:GrossPriceProductTradePrice>"
                        "<ram:AppliedTradeAllowanceCharge><ram:ChargeIndicator><udt:Indicator>"
                        "false</udt:Indicator></ram:ChargeIndicator><ram:ActualAmount>1.00"
                        "</ram:ActualAmount></ram:AppliedTradeAllowanceCharge>"
                        "</ram:GrossPriceProductTradePrice></ram:SpecifiedLineTradeAgreement>")
            << QStringLiteral("CII-SR-119") << false;
        QTest::newRow("Preiszuschlag")
            << position("<ram:SpecifiedLineTradeAgreement><ram:GrossPriceProductTradePrice>"
                        "<ram:AppliedTradeAllowanceCharge><ram:ChargeIndicator><udt:Indicator>"
                        "true</udt:Indicator></ram:ChargeIndicator><ram:ActualAmount>1.00"
                        "</ram:ActualAmount></ram:AppliedTradeAllowanceCharge>"
                        "</ram:GrossPriceProductTradePrice></ram:SpecifiedLineTradeAgreement>")
            << QStringLiteral("CII-SR-119") << true;
        QTest::newRow("zwei Vergabebelege")
            << vorgang("<ram:ApplicableHeaderTradeAgreement><ram:AdditionalReferencedDocument>"
                       "<ram:TypeCode>50</ram:TypeCode></ram:AdditionalReferencedDocument>"
                       "<ram:AdditionalReferencedDocument><ram:TypeCode>50</ram:TypeCode>"
                       "</ram:AdditionalReferencedDocument></ram:ApplicableHeaderTradeAgreement>")
            << QStringLiteral("CII-SR-457") << true;
    }
    // A warning rule must never appear among the errors, must appear as a warning exactly when
    // expected, and every finding with that code must be technisch with severity hinweis.
    void warnungen() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, regel);
        QFETCH(bool, feuert);
        const QList<Befund> befunde = pruefe(xml);
        QVERIFY2(!codes(befunde, true).contains(regel), qPrintable(regel));
        QVERIFY2(codes(befunde, false).contains(regel) == feuert, qPrintable(regel));
        for (const Befund &b : befunde)
            if (b.code == regel)
                QVERIFY(b.technisch && b.sev == Sev::hinweis);
    }

    // A warning names the element and its line, and counts further places in one finding.
    void warnungNenntStelle() {
        const QByteArray xml = UBL_KOPF + R"(
  <cac:InvoiceLine><cbc:ID>1</cbc:ID><cbc:UUID>a</cbc:UUID></cac:InvoiceLine>
  <cac:InvoiceLine><cbc:ID>2</cbc:ID><cbc:UUID>b</cbc:UUID></cac:InvoiceLine>
</Invoice>)";
        const QList<Befund> befunde = pruefe(xml);
        int anzahl = 0;
        for (const Befund &b : befunde)
            anzahl += b.code == QLatin1String("UBL-CR-515");
        QCOMPARE(anzahl, 1);
        const QString t = text(befunde, QStringLiteral("UBL-CR-515"));
        QVERIFY2(t.contains(QStringLiteral("„cac:InvoiceLine/cbc:UUID“ (Zeile 6)")) &&
                     t.contains(QStringLiteral("2 Stellen")),
                 qPrintable(t));
    }

    // Another vocabulary or a foreign root is no EN 16931 document.
    void fremdeDokumente() {
        // A known root name in a foreign namespace and an unknown root must both produce no
        // findings at all.
        QVERIFY(pruefe("<Invoice xmlns=\"urn:example\"><ID>1</ID></Invoice>").isEmpty());
        QVERIFY(pruefe("<Rechnung/>").isEmpty());
    }

    // The one table: ids are unique per syntax and every rule says what it requires.
    void regeltabelle() {
        // Rules for both syntaxes enter both sets, so an id may not repeat within UBL or within
        // CII but may appear once in each. Every rule needs a check function and a non-empty text.
        QSet<QString> ubl;
        QSet<QString> cii;
        for (const Normregel &r : en16931Regeln()) {
            const QString id = QString::fromLatin1(r.id);
            QVERIFY2(r.pruefe && r.text && *r.text, r.id);
            if (r.syntax != Normsyntax::cii) {
                QVERIFY2(!ubl.contains(id), r.id);
                ubl.insert(id);
            }
            if (r.syntax != Normsyntax::ubl) {
                QVERIFY2(!cii.contains(id), r.id);
                cii.insert(id);
            }
        }
        // Spot check that the table holds rules reaching both syntaxes.
        QVERIFY(ubl.contains(QStringLiteral("BR-AE-10")) &&
                cii.contains(QStringLiteral("BR-CL-25")));
    }

    // Typical invoices of both syntaxes are checked in well under a millisecond (Release).
    void dauer() {
        // One untimed run comes first, then 200 timed runs. The average in microseconds is only
        // logged and nothing is asserted, so timing alone never fails this slot.
        for (const QString &datei : {QStringLiteral("cen__ubl__examples__ubl-tc434-example1.xml"),
                                     QStringLiteral("cen__cii__examples__CII_example2.xml")}) {
            const auto dok = XmlDokument::lies(lies(KORPUS + QLatin1Char('/') + datei));
            QVERIFY2(dok, qPrintable(datei));
            en16931Pruefung(*dok);
            QElapsedTimer t;
            t.start();
            constexpr int RUNDEN = 200;
            for (int i = 0; i < RUNDEN; ++i)
                en16931Pruefung(*dok);
            qInfo("%s: %.1f µs je Prüfung", qPrintable(datei), t.nsecsElapsed() / 1000.0 / RUNDEN);
        }
    }
};

// Runs the slots under a QCoreApplication without a GUI; the moc include is needed because this
// Q_OBJECT class is defined in the .cpp file.
QTEST_GUILESS_MAIN(En16931Test)
#include "en16931_test.moc"

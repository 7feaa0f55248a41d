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

QByteArray lies(const QString &pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QList<Befund> pruefe(const QByteArray &xml) {
    const auto dok = XmlDokument::lies(xml);
    if (!dok)
        return {};
    return en16931Pruefung(*dok);
}

QSet<QString> codes(const QList<Befund> &befunde, bool fehler) {
    QSet<QString> s;
    for (const Befund &b : befunde)
        if ((b.sev == Sev::fehler) == fehler)
            s.insert(b.code);
    return s;
}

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
const QHash<QString, QString> KORPUS_AUSNAHMEN = {
    // Payable 366.86 against a gross total of 336.90 with neither prepaid nor rounding amount:
    // the calculation rule fails as written, yet the official run of this extension case lists
    // no fatal rule.
    {QStringLiteral("xrts__src__test__business-cases__extension__05.01a-INVOICE_ubl.xml"),
     QStringLiteral("BR-CO-16")},
};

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
                    ++nr;
                    const auto a = assertRe.match(test);
                    bool feuert = false;
                    bool gefunden = false;
                    for (auto e = erwartetRe.globalMatch(a.captured(1)); e.hasNext();) {
                        const auto m = e.next();
                        if (m.captured(2) != scope)
                            continue;
                        gefunden = true;
                        feuert = m.captured(1) != QLatin1String("success");
                    }
                    if (!gefunden)
                        continue;
                    const QString name =
                        ordner + QLatin1Char('/') + datei + QLatin1Char('#') + QString::number(nr);
                    if (CEN_AUSNAHMEN.contains(name))
                        continue;
                    QString fragment = test;
                    fragment.remove(a.capturedStart(0), a.capturedLength(0));
                    QTest::newRow(qPrintable(name))
                        << fragment.trimmed().toUtf8() << scope << feuert;
                    ++faelle;
                }
            }
        }
        QVERIFY2(faelle > 500, "die amtlichen Einheitstests fehlen");
    }
    void amtlicheEinheitstests() {
        QFETCH(QByteArray, fragment);
        QFETCH(QString, regel);
        QFETCH(bool, feuert);
        const auto dok = XmlDokument::lies(fragment);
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
    void korpus_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QStringList>("amtlich");
        const QStringList zeilen = QString::fromUtf8(lies(KORPUS + QStringLiteral("/REGELN.tsv")))
                                       .split(QLatin1Char('\n'));
        for (const QString &zeile : zeilen.mid(1)) {
            const QStringList f = zeile.split(QLatin1Char('\t'));
            if (f.size() < 5 || f[3] != QLatin1String("ok") || KORPUS_AUSNAHMEN.contains(f[0]))
                continue;
            QStringList amtlich;
            for (const QString &id : f[4].split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (!id.startsWith(QLatin1String("BR-DE")) &&
                    !id.startsWith(QLatin1String("PEPPOL")) &&
                    !id.startsWith(QLatin1String("BR-DEX")) &&
                    !id.startsWith(QLatin1String("BR-TMP")))
                    amtlich << id;
            QTest::newRow(qPrintable(f[0])) << f[0] << amtlich;
        }
    }
    void korpus() {
        QFETCH(QString, datei);
        QFETCH(QStringList, amtlich);
        const QList<Befund> befunde = pruefe(lies(KORPUS + QLatin1Char('/') + datei));
        QStringList unsere = codes(befunde, true).values();
        unsere.sort();
        amtlich.sort();
        QCOMPARE(unsere, amtlich);
    }

    // The German text names the amounts of this invoice and the terms to correct.
    void textNenntBetraege() {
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
        for (const Befund &b : befunde) {
            QCOMPARE(b.norm, QStringLiteral("EN 16931"));
            QCOMPARE(b.technisch, b.sev != Sev::fehler);
        }
    }

    // A rule that fires at several places is one finding that counts them.
    void eineMeldungJeRegel() {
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
    void ohneAmtlichenTest() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, regel);
        const QList<Befund> befunde = pruefe(xml);
        QVERIFY2(codes(befunde, true).contains(regel), qPrintable(regel));
    }

    // Another vocabulary or a foreign root is no EN 16931 document.
    void fremdeDokumente() {
        QVERIFY(pruefe("<Invoice xmlns=\"urn:example\"><ID>1</ID></Invoice>").isEmpty());
        QVERIFY(pruefe("<Rechnung/>").isEmpty());
    }

    // The one table: ids are unique per syntax and every rule says what it requires.
    void regeltabelle() {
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
        QVERIFY(ubl.contains(QStringLiteral("BR-AE-10")) &&
                cii.contains(QStringLiteral("BR-CL-25")));
    }

    // Typical invoices of both syntaxes are checked in well under a millisecond (Release).
    void dauer() {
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

QTEST_GUILESS_MAIN(En16931Test)
#include "en16931_test.moc"

/*
 * Tests the XRechnung rule layer, which takes a parsed XmlDokument and returns Befund entries,
 * both on its own and through the full intake. The corpus tests compare the layer's fatal codes
 * with the official ones from REGELN.tsv, filtered to XRechnung id prefixes, and use MANIFEST.tsv
 * to check that no officially rejected file comes out green. regelnBrechen changes a valid base
 * file by byte replacement to break one rule at a time. Further tests cover parsing of the
 * specification identifier, the recipient and issuer views, and a timing report. The helper pruefe
 * returns an empty list when parsing fails, and finde returns a pointer into the list it was
 * given.
 */
#include "domain/eingang/eingang.h"
#include "domain/eingang/norm/xrechnung.h"
#include "domain/eingang/xml_dokument.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTest>

using namespace kontorello::domain;

namespace {

const QString KORPUS = QStringLiteral(KONTORELLO_SHARED "/corpus");
// These are the base files that regelnBrechen mutates, one per syntax; the "unverändert" rows
// require each of them to have no fatal findings as they are.
const QString UBL_BASIS =
    QStringLiteral("xrts__src__test__business-cases__standard__01.01a-INVOICE_ubl.xml");
const QString CII_BASIS =
    QStringLiteral("xrts__src__test__business-cases__standard__01.02a-INVOICE_uncefact.xml");
// An XRechnung that is green for its recipient.
const QString GRUEN =
    QStringLiteral("xrts__src__test__business-cases__standard__01.02a-INVOICE_ubl.xml");
// Rows built on this base file test the rules that apply only to documents declaring the
// extension.
const QString ERWEITERUNG =
    QStringLiteral("xrts__src__test__business-cases__extension__04.01a-INVOICE_ubl.xml");
// The XRechnung 3.0 specification identifier as raw bytes, so tests can swap it directly in the
// XML to change which version a document claims.
const QByteArray XR30 = "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0";

// Returns an empty array when the file cannot be opened, so a missing file is not reported as an
// error here.
QByteArray lies(const QString &pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Unparsable input yields an empty list, so a malformed file produces no findings at all.
QList<Befund> pruefe(const QByteArray &xml) {
    const auto dok = XmlDokument::lies(xml);
    if (!dok)
        return {};
    return xrechnungPruefung(*dok);
}

// A set collapses repeated codes; with nurFehler only findings of severity fehler are kept.
QSet<QString> codes(const QList<Befund> &befunde, bool nurFehler) {
    QSet<QString> s;
    for (const Befund &b : befunde)
        if (!nurFehler || b.sev == Sev::fehler)
            s.insert(b.code);
    return s;
}

// The "BR-DE" prefix also matches the extension ids such as "BR-DEX-07", so those count as
// XRechnung ids too.
bool istXrechnungsId(const QString &id) {
    return id.startsWith(QLatin1String("BR-DE")) || id.startsWith(QLatin1String("PEPPOL")) ||
           id.startsWith(QLatin1String("BR-TMP"));
}

// Returns the first finding with the given code; the pointer is valid only while the list it
// points into exists unchanged.
const Befund *finde(const QList<Befund> &befunde, const QString &code) {
    for (const Befund &b : befunde)
        if (b.code == code)
            return &b;
    return nullptr;
}

// Corpus files where our XRechnung verdict differs from the official run on purpose; none.
const QHash<QString, QString> KORPUS_AUSNAHMEN = {};

} // namespace

class XrechnungTest : public QObject {
    Q_OBJECT

private slots:
    // Every corpus file: our fatal XRechnung findings are exactly the official fatal ones.
    void korpus_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QStringList>("amtlich");
        // Column 4 holds the official rule ids as a space-separated list; rows with fewer than
        // five fields are skipped.
        const QStringList zeilen = QString::fromUtf8(lies(KORPUS + QStringLiteral("/REGELN.tsv")))
                                       .split(QLatin1Char('\n'));
        QVERIFY(zeilen.size() > 100);
        for (const QString &zeile : zeilen.mid(1)) {
            const QStringList f = zeile.split(QLatin1Char('\t'));
            if (f.size() < 5 || KORPUS_AUSNAHMEN.contains(f[0]))
                continue;
            QStringList amtlich;
            // Only XRechnung ids are kept; for example, an official "BR-CO-10 BR-DE-15" becomes
            // just "BR-DE-15".
            for (const QString &id : f[4].split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (istXrechnungsId(id))
                    amtlich << id;
            QTest::newRow(qPrintable(f[0])) << f[0] << amtlich;
        }
    }
    void korpus() {
        QFETCH(QString, datei);
        QFETCH(QStringList, amtlich);
        // Only fatal findings are compared. Both lists are sorted because a QSet has no defined
        // order; an id listed twice officially would never match, since the set holds each code
        // only once.
        QStringList unsere = codes(pruefe(lies(KORPUS + QLatin1Char('/') + datei)), true).values();
        unsere.sort();
        amtlich.sort();
        QCOMPARE(unsere, amtlich);
    }

    // No file the official rules reject for XRechnung reasons is green for a recipient.
    void xrechnungAbgelehnteNieGruen_data() {
        QTest::addColumn<QString>("datei");
        const QStringList zeilen = QString::fromUtf8(lies(KORPUS + "/MANIFEST.tsv")).split('\n');
        for (const QString &z : zeilen.mid(1)) {
            const QStringList f = z.split('\t');
            // A row needs at least seven fields, a FAIL verdict in column 4 and "XRechnung" in the
            // reason in column 5.
            if (f.size() >= 7 && f[4] == "FAIL" && f[5].contains("XRechnung"))
                QTest::newRow(qPrintable(f[0])) << f[0];
        }
    }
    void xrechnungAbgelehnteNieGruen() {
        QFETCH(QString, datei);
        const Eingangsergebnis e = liesEingang(lies(KORPUS + '/' + datei), datei);
        // The full intake is used here, so a file may be amber or red but never green.
        QVERIFY(e.ampel != Ampel::gruen);
    }

    // The rules, each broken once in an otherwise valid XRechnung of either syntax.
    void regelnBrechen_data() {
        QTest::addColumn<QString>("basis");
        QTest::addColumn<QByteArray>("von");
        QTest::addColumn<QByteArray>("nach");
        QTest::addColumn<QStringList>("erwartet");
        QTest::addColumn<QStringList>("nicht");
        // The rows are written through this wrapper; nicht defaults to empty.
        const auto zeile = [](const char *name, const QString &basis, const QByteArray &von,
                              const QByteArray &nach, const QStringList &erwartet,
                              const QStringList &nicht = {}) {
            QTest::newRow(name) << basis << von << nach << erwartet << nicht;
        };
        const QString U = UBL_BASIS, C = CII_BASIS;
        // An empty von leaves the base unchanged; with both lists empty, regelnBrechen then
        // demands no fatal findings at all.
        zeile("ubl unverändert", U, "", "", {});
        zeile("cii unverändert", C, "", "", {});
        zeile("ubl leerer Ort des Käufers", U, "<cbc:CityName>[Buyer city]</cbc:CityName>",
              "<cbc:CityName/>", {"BR-DE-8", "PEPPOL-EN16931-R008"});
        // A city made only of a space must count as empty, just like the self-closing element in
        // the UBL row.
        zeile("cii leerer Ort des Käufers", C, "<ram:CityName>[Buyer city]</ram:CityName>",
              "<ram:CityName> </ram:CityName>", {"BR-DE-8", "PEPPOL-EN16931-R008"});
        zeile("ubl ohne Käuferreferenz", U,
              "<cbc:BuyerReference>04011000-12345-03</cbc:BuyerReference>", "", {"BR-DE-15"});
        zeile("cii ohne Käuferreferenz", C,
              "<ram:BuyerReference>04011000-12346-97</ram:BuyerReference>", "", {"BR-DE-15"});
        zeile("ubl ohne Geschäftsprozess", U,
              "<cbc:ProfileID>urn:fdc:peppol.eu:2017:poacc:billing:01:1.0</cbc:ProfileID>", "",
              {"PEPPOL-EN16931-R001"});
        zeile("ubl ohne Telefon", U, "<cbc:Telephone>+49 1234-5678</cbc:Telephone>", "",
              {"BR-DE-6", "BR-DE-27"});
        zeile("ubl ohne Steuerkennung des Verkäufers", U,
              "<cbc:CompanyID>DE 123456789</cbc:CompanyID>", "", {"BR-DE-16"});
        // Every occurrence is renamed, opening and closing tags alike, so the XML stays
        // well-formed but the transfer loses its payee account.
        zeile("ubl Überweisung ohne Konto", U, "cac:PayeeFinancialAccount",
              "cac:PayerFinancialAccount", {"BR-DE-23-a", "BR-DE-19"});
        // Changing the last digit breaks the IBAN check digits.
        zeile("ubl falsche Prüfziffer der IBAN", U, "DE75512108001245126199",
              "DE75512108001245126198", {"BR-DE-19"});
        // The discount rows pin the note format: the correct form and a negative base amount pass;
        // a percentage without two decimals, a missing final newline, or lower-case "skonto" fails
        // BR-DE-18.
        zeile("ubl Skonto richtig", U, "<cbc:Note>Zahlbar sofort ohne Abzug.</cbc:Note>",
              "<cbc:Note>#SKONTO#TAGE=14#PROZENT=2.00#\n</cbc:Note>", {}, {"BR-DE-18"});
        zeile("ubl Skonto mit Basisbetrag", U, "<cbc:Note>Zahlbar sofort ohne Abzug.</cbc:Note>",
              "<cbc:Note>Text\n#SKONTO#TAGE=7#PROZENT=3.00#BASISBETRAG=-10.50#\n</cbc:Note>", {},
              {"BR-DE-18"});
        zeile("ubl Skonto ohne zwei Nachkommastellen", U,
              "<cbc:Note>Zahlbar sofort ohne Abzug.</cbc:Note>",
              "<cbc:Note>#SKONTO#TAGE=14#PROZENT=2#\n</cbc:Note>", {"BR-DE-18"});
        zeile("ubl Skonto ohne Zeilenumbruch", U, "<cbc:Note>Zahlbar sofort ohne Abzug.</cbc:Note>",
              "<cbc:Note>#SKONTO#TAGE=14#PROZENT=2.00#</cbc:Note>", {"BR-DE-18"});
        zeile("cii Skonto klein geschrieben", C, "<ram:Description>Bitte überweisen Sie",
              "<ram:Description>#skonto#TAGE=14#PROZENT=2.00#\nBitte überweisen Sie", {"BR-DE-18"});
        // The price moves by 0.02 here and must stay clear of R120; a move of 0.09 in the next row
        // must trigger it.
        zeile("ubl Zeilenbetrag innerhalb der Toleranz", U,
              "<cbc:PriceAmount currencyID=\"EUR\">288.79</cbc:PriceAmount>",
              "<cbc:PriceAmount currencyID=\"EUR\">288.77</cbc:PriceAmount>", {},
              {"PEPPOL-EN16931-R120"});
        zeile("ubl Zeilenbetrag daneben", U,
              "<cbc:PriceAmount currencyID=\"EUR\">288.79</cbc:PriceAmount>",
              "<cbc:PriceAmount currencyID=\"EUR\">288.70</cbc:PriceAmount>",
              {"PEPPOL-EN16931-R120"});
        // The inserted TaxCurrencyCode equals the document currency, which must trigger both
        // rules.
        zeile("ubl Abrechnungswährung gleich Rechnungswährung", U,
              "<cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>",
              "<cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>"
              "<cbc:TaxCurrencyCode>EUR</cbc:TaxCurrencyCode>",
              {"PEPPOL-EN16931-R005", "PEPPOL-EN16931-R054"});
        zeile("ubl Lastschrift ohne Mandat", U, "<cbc:PaymentMeansCode>58</cbc:PaymentMeansCode>",
              "<cbc:PaymentMeansCode>59</cbc:PaymentMeansCode>",
              {"BR-DE-25-a", "BR-DE-25-b", "PEPPOL-EN16931-R061"});
        // An invoice period in 2016 is inserted after the buyer reference; the line's own period
        // then falls before it, which must trigger R110 but not R111.
        zeile("ubl Zeitraum der Position vor dem der Rechnung", U,
              "<cbc:BuyerReference>04011000-12345-03</cbc:BuyerReference>",
              "<cbc:BuyerReference>04011000-12345-03</cbc:BuyerReference><cac:InvoicePeriod>"
              "<cbc:StartDate>2016-02-01</cbc:StartDate><cbc:EndDate>2016-12-31</cbc:EndDate>"
              "</cac:InvoicePeriod>",
              {"PEPPOL-EN16931-R110"}, {"PEPPOL-EN16931-R111"});
        // The extension's own rules apply only to documents that name the extension.
        const QString E = ERWEITERUNG;
        zeile("erweiterung unverändert", E, "", "", {});
        zeile("erweiterung eigenes Adressschema", E, "schemeID=\"EM\">seller@email.de",
              "schemeID=\"XR01\">seller@email.de", {}, {"BR-DEX-07"});
        zeile("erweiterung fremdes Adressschema", E, "schemeID=\"EM\">seller@email.de",
              "schemeID=\"ZZZ\">seller@email.de", {"BR-DEX-07"});
        zeile("erweiterung Unterposition mit zwei Steuerkategorien", E,
              "<cbc:Name>Demontage Sanitär</cbc:Name>",
              "<cbc:Name>Demontage Sanitär</cbc:Name><cac:ClassifiedTaxCategory><cbc:ID>S"
              "</cbc:ID></cac:ClassifiedTaxCategory>",
              {"BR-DEX-03"});
        zeile("erweiterung Unterposition mit falscher Summe", E,
              ">335.79</cbc:LineExtensionAmount>", ">335.80</cbc:LineExtensionAmount>",
              {"BR-DEX-02"});
        // The replacement ends with the original start tag, so two attachments named "a.pdf" are
        // inserted in front of the supplier party, which itself stays in place.
        zeile("ubl Anhänge mit gleichem Namen", U, "<cac:AccountingSupplierParty>",
              "<cac:AdditionalDocumentReference><cbc:ID>1</cbc:ID><cac:Attachment>"
              "<cbc:EmbeddedDocumentBinaryObject mimeCode=\"application/pdf\" "
              "filename=\"a.pdf\">QQ==</cbc:EmbeddedDocumentBinaryObject></cac:Attachment>"
              "</cac:AdditionalDocumentReference><cac:AdditionalDocumentReference><cbc:ID>2"
              "</cbc:ID><cac:Attachment><cbc:EmbeddedDocumentBinaryObject "
              "mimeCode=\"application/pdf\" "
              "filename=\"a.pdf\">QQ==</cbc:EmbeddedDocumentBinaryObject>"
              "</cac:Attachment></cac:AdditionalDocumentReference><cac:AccountingSupplierParty>",
              {"BR-DE-22"});
    }
    // Each row reads its base file, applies the change, and checks codes of any severity: every
    // expected code must be present and every listed code absent.
    void regelnBrechen() {
        QFETCH(QString, basis);
        QFETCH(QByteArray, von);
        QFETCH(QByteArray, nach);
        QFETCH(QStringList, erwartet);
        QFETCH(QStringList, nicht);
        QByteArray xml = lies(KORPUS + QLatin1Char('/') + basis);
        if (!von.isEmpty()) {
            // A snippet missing from the base fails the row, so a changed base cannot silently
            // test the unchanged file; QByteArray::replace then changes every occurrence.
            QVERIFY2(xml.contains(von), von.constData());
            xml.replace(von, nach);
        }
        const QList<Befund> befunde = pruefe(xml);
        const QSet<QString> unsere = codes(befunde, false);
        for (const QString &c : erwartet)
            QVERIFY2(unsere.contains(c), qPrintable(c + " fehlt: " + unsere.values().join(' ')));
        for (const QString &c : nicht)
            QVERIFY2(!unsere.contains(c), qPrintable(c));
        if (erwartet.isEmpty() && nicht.isEmpty())
            QVERIFY2(codes(befunde, true).isEmpty(), qPrintable(unsere.values().join(' ')));
    }

    void kennung_data() {
        QTest::addColumn<QString>("spezifikation");
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("version");
        const QString basis =
            QStringLiteral("urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0");
        // The kind is stored and compared as an int. Suffixes after the 3.0 base select the
        // extension or CVD kind while the version stays "3.0"; 2.3 and the older colon-separated
        // 1.2 form are another version, and plain EN 16931 or Peppol identifiers are no XRechnung
        // at all, with an empty version.
        QTest::newRow("3.0") << basis << int(XrechnungArt::standard) << "3.0";
        QTest::newRow("Erweiterung")
            << basis + "#conformant#urn:xeinkauf.de:kosit:extension:xrechnung_3.0"
            << int(XrechnungArt::erweiterung) << "3.0";
        QTest::newRow("CVD") << basis + "#compliant#urn:xeinkauf.de:kosit:xrechnung:cvd_0.9"
                             << int(XrechnungArt::cvd) << "3.0";
        QTest::newRow("2.3")
            << "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_2.3"
            << int(XrechnungArt::andereVersion) << "2.3";
        QTest::newRow("1.2")
            << "urn:cen.eu:en16931:2017:compliant:xoev-de:kosit:standard:xrechnung_1.2"
            << int(XrechnungArt::andereVersion) << "1.2";
        QTest::newRow("EN 16931") << "urn:cen.eu:en16931:2017" << int(XrechnungArt::keine) << "";
        QTest::newRow("Peppol")
            << "urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0"
            << int(XrechnungArt::keine) << "";
    }
    void kennung() {
        QFETCH(QString, spezifikation);
        QFETCH(int, art);
        QFETCH(QString, version);
        const XrechnungKennung k = xrechnungKennung(spezifikation);
        QCOMPARE(int(k.art), art);
        QCOMPARE(k.version, version);
    }

    // An older XRechnung gets one hint naming its version; its EN 16931 findings stay, the
    // XRechnung 3.0 rules are not applied to it.
    void andereVersion() {
        // The buyer reference is removed as well, so applying BR-DE-15 would have produced a
        // finding; the assertions below show that no XRechnung id appears.
        QByteArray xml = lies(KORPUS + '/' + GRUEN);
        xml.replace(XR30, "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_2.3");
        xml.replace("<cbc:BuyerReference>04011000-12346-97</cbc:BuyerReference>", "");
        const Eingangsergebnis e = liesEingang(xml, "alt.xml");
        const Befund *h = finde(e.befunde, QStringLiteral("XRECHNUNG-VERSION"));
        QVERIFY(h);
        QCOMPARE(h->sev, Sev::hinweis);
        QVERIFY(h->text.contains(QLatin1String("XRechnung 2.3")));
        QVERIFY(h->text.contains(QLatin1String("seit 2024 nur noch")));
        QVERIFY(!e.xrechnung);
        for (const Befund &b : e.befunde)
            QVERIFY2(!istXrechnungsId(b.code), qPrintable(b.code));
        // The version hint alone makes the result amber.
        QCOMPARE(e.ampel, Ampel::amber);
        // The EN 16931 layer still runs: a broken total is still red.
        xml.replace("<cbc:LineExtensionAmount currencyID=\"EUR\">11.78</cbc:LineExtensionAmount>\n"
                    "        <cbc:TaxExclusiveAmount",
                    "<cbc:LineExtensionAmount currencyID=\"EUR\">11.79</cbc:LineExtensionAmount>\n"
                    "        <cbc:TaxExclusiveAmount");
        // The matched text includes the newline and the following TaxExclusiveAmount tag, so only
        // the document-level total changes, not the line amounts.
        const Eingangsergebnis falsch = liesEingang(xml, "alt.xml");
        QVERIFY(finde(falsch.befunde, QStringLiteral("BR-CO-10")));
        QCOMPARE(falsch.ampel, Ampel::rot);
    }

    // To a recipient a broken XRechnung rule is a hint under the XRechnung norm; to the issuer
    // it is a fault. A plain EN 16931 invoice without buyer reference has no hint at all.
    void sichtUndSchwere() {
        // The green file loses its buyer reference, which breaks BR-DE-15 only while the document
        // claims XRechnung 3.0.
        QByteArray xml = lies(KORPUS + '/' + GRUEN);
        xml.replace("<cbc:BuyerReference>04011000-12346-97</cbc:BuyerReference>", "");
        const Eingangsergebnis empfangen = liesEingang(xml, "x.xml");
        const Befund *b = finde(empfangen.befunde, QStringLiteral("BR-DE-15"));
        QVERIFY(b);
        QCOMPARE(b->sev, Sev::hinweis);
        QVERIFY(!b->technisch);
        QCOMPARE(b->norm, XRECHNUNG_NORM);
        QCOMPARE(empfangen.ampel, Ampel::amber);
        QVERIFY(empfangen.xrechnung);
        QVERIFY(!finde(empfangen.befunde, QStringLiteral("BT-10")));

        // The same bytes seen from the issuer's side turn the hint into a fault and the result
        // into red.
        const Eingangsergebnis eigen = liesEingangAls(xml, "x.xml", Sicht::aussteller);
        QCOMPARE(finde(eigen.befunde, QStringLiteral("BR-DE-15"))->sev, Sev::fehler);
        QCOMPARE(eigen.ampel, Ampel::rot);

        // With the plain EN 16931 identifier the document no longer counts as an XRechnung, so the
        // missing reference raises nothing and the result is green.
        xml.replace(XR30, "urn:cen.eu:en16931:2017");
        const Eingangsergebnis ohne = liesEingang(xml, "x.xml");
        QVERIFY(!ohne.xrechnung);
        QVERIFY(!finde(ohne.befunde, QStringLiteral("BR-DE-15")));
        QVERIFY(!finde(ohne.befunde, QStringLiteral("BT-10")));
        QCOMPARE(ohne.ampel, Ampel::gruen);
    }

    // The XRechnung configuration only warns on item schemes and units off their lists.
    void einheitNurWarnung() {
        QByteArray xml = lies(KORPUS + '/' + GRUEN);
        // "QQQ" is taken to be a unit code outside the list, so BR-CL-23 fires.
        xml.replace("unitCode=\"XPP\"", "unitCode=\"QQQ\"");
        const Eingangsergebnis xr = liesEingang(xml, "x.xml");
        const Befund *warnung = finde(xr.befunde, QStringLiteral("BR-CL-23"));
        QVERIFY(warnung);
        QVERIFY(warnung->technisch);
        QCOMPARE(xr.ampel, Ampel::gruen);
        // The unit change from above stays in place; only the identifier changes, and without
        // XRechnung the same finding becomes a fault.
        xml.replace(XR30, "urn:cen.eu:en16931:2017");
        const Eingangsergebnis ohneXrechnung = liesEingang(xml, "x.xml");
        const Befund *en = finde(ohneXrechnung.befunde, QStringLiteral("BR-CL-23"));
        QVERIFY(en);
        QCOMPARE(en->sev, Sev::fehler);
    }

    // In an extension document the amount due counts third-party payments: BR-DEX-09 checks it
    // there, and BR-CO-16 never calls it a fault, whether the amount is right or wrong.
    void zahlbetragErweiterungNurEinmal() {
        const QString datei =
            QStringLiteral("xrts__src__test__business-cases__extension__05.01a-INVOICE_ubl.xml");
        QByteArray xml = lies(KORPUS + '/' + datei);
        // A BR-CO-16 finding is allowed, as long as it is not a fault.
        const auto keinFehlerCo16 = [](const Eingangsergebnis &e) {
            const Befund *b = finde(e.befunde, QStringLiteral("BR-CO-16"));
            return !b || b->sev != Sev::fehler;
        };
        const Eingangsergebnis richtig = liesEingang(xml, "x.xml");
        QVERIFY(keinFehlerCo16(richtig));
        QVERIFY(!finde(richtig.befunde, QStringLiteral("BR-DEX-09")));
        QVERIFY(xml.contains(">366.86</cbc:PayableAmount>"));
        // Raising the payable amount by one cent must trigger BR-DEX-09 while BR-CO-16 still
        // raises no fault.
        xml.replace(">366.86</cbc:PayableAmount>", ">366.87</cbc:PayableAmount>");
        const Eingangsergebnis falsch = liesEingang(xml, "x.xml");
        QVERIFY(finde(falsch.befunde, QStringLiteral("BR-DEX-09")));
        QVERIFY(keinFehlerCo16(falsch));
    }

    // The rule table: ids unique, each with a requirement text.
    void regeltabelle() {
        QSet<QString> ids;
        // Each id may appear only once, and each rule needs a non-null, non-empty text.
        for (const Xregel &r : xrechnungRegeln()) {
            QVERIFY2(!ids.contains(QString::fromLatin1(r.id)), r.id);
            ids.insert(QString::fromLatin1(r.id));
            QVERIFY(r.text && *r.text);
        }
        for (const char *id : {"BR-DE-1", "BR-DE-15", "BR-DE-18", "BR-DEX-01", "BR-TMP-2",
                               "PEPPOL-EN16931-R008", "PEPPOL-EN16931-R120"})
            QVERIFY2(ids.contains(QString::fromLatin1(id)), id);
    }

    // The layer adds well under 0.1 ms per invoice (Release).
    void dauer() {
        // The untimed first call keeps whatever the first run costs out of the average.
        // Nanoseconds divided by 1000 and by 500 rounds give microseconds per check, so 25,000,000
        // ns would print 50.0; the figure is only reported and never makes the test fail.
        for (const QString &datei : {UBL_BASIS, CII_BASIS}) {
            const auto dok = XmlDokument::lies(lies(KORPUS + QLatin1Char('/') + datei));
            QVERIFY(dok);
            xrechnungPruefung(*dok);
            QElapsedTimer t;
            t.start();
            constexpr int RUNDEN = 500;
            for (int i = 0; i < RUNDEN; ++i)
                xrechnungPruefung(*dok);
            qInfo("%s: %.1f µs je Prüfung", qPrintable(datei), t.nsecsElapsed() / 1000.0 / RUNDEN);
        }
    }
};

// Builds a main function without a GUI application; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(XrechnungTest)
#include "xrechnung_test.moc"

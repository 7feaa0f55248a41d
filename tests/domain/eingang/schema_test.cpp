// The check against the official XML schemas: compiled once even when several threads ask at
// the same time, in agreement with the official XSD step on the shared corpus, and a finding
// that names element and line in plain words.
#include "domain/eingang/eingang.h"
#include "domain/eingang/norm/schema.h"
#include "hilfen/dateien.h"

#include <QTest>

#include <thread>

using namespace kontorello::domain;
using namespace kontorello::testhilfen;

namespace {

const QString KORPUS = QStringLiteral(KONTORELLO_SHARED "/corpus");
const QString BEISPIELE = QStringLiteral(QUELLORDNER "/assets/beispiele");

std::optional<Befund> pruefe(const QByteArray &xml) {
    const auto dokument = XmlDokument::lies(xml);
    if (!dokument)
        qFatal("fixture is not well-formed");
    return schemaPruefung(*dokument);
}

} // namespace

class SchemaTest : public QObject {
    Q_OBJECT

private slots:
    // Runs first, so that the threads meet the schema before anything compiled it.
    void gleichzeitigBeimErstenMal() {
        // Four threads check the same broken fixture at once; the list is sized to four before any
        // thread starts, and each thread writes only its own slot i.
        const QByteArray kaputt = lies(BEISPIELE + "/beispiel_fehlerhaft.xml");
        // Each slot stays empty until its thread has run the check, and is read only after every
        // thread has been joined.
        QList<std::optional<Befund>> ergebnisse(4);
        std::vector<std::thread> faeden;
        for (int i = 0; i < 4; ++i)
            faeden.emplace_back([&, i] { ergebnisse[i] = pruefe(kaputt); });
        for (std::thread &f : faeden)
            f.join();
        // The fixture is broken, so the first thread must report a finding; every other thread
        // must report one equal to it.
        QVERIFY(ergebnisse[0].has_value());
        for (const auto &e : ergebnisse)
            QCOMPARE(e, ergebnisse[0]);
        // One check of a single UBL invoice leaves all three schema kinds compiled, not just the
        // kind that was used.
        QVERIFY(schemaBereit(Schemaart::ublRechnung));
        QVERIFY(schemaBereit(Schemaart::ublGutschrift));
        QVERIFY(schemaBereit(Schemaart::cii));
    }

    // Every XML file of the corpus: a schema finding exactly where the official XSD step fails.
    void korpusWieAmtlich_data() {
        // Column 0 of the table names the file and column 3 holds the official schema verdict:
        // "ok" means it passes, "-" means the file is not well-formed, and any other value means
        // it fails.
        QTest::addColumn<QString>("datei");
        QTest::addColumn<bool>("schemaOk");
        const QStringList zeilen = QString::fromUtf8(lies(KORPUS + "/REGELN.tsv")).split('\n');
        // A missing or truncated table fails here instead of yielding no rows and passing
        // unnoticed.
        QVERIFY(zeilen.size() > 100);
        // mid(1) skips the header line; lines with fewer than four fields, such as the empty one
        // after a final newline, are skipped as well.
        for (const QString &z : zeilen.mid(1)) {
            const QStringList f = z.split('\t');
            if (f.size() < 4 || f[3] == "-")
                continue; // not well-formed: no schema step at all
            QTest::newRow(qPrintable(f[0])) << f[0] << (f[3] == "ok");
        }
    }
    void korpusWieAmtlich() {
        QFETCH(QString, datei);
        QFETCH(bool, schemaOk);
        const auto befund = pruefe(lies(KORPUS + '/' + datei));
        // A finding must be present exactly when the official verdict is not "ok"; on a mismatch
        // the message shows the finding's text, or nothing when a finding was expected and none
        // came.
        QVERIFY2(befund.has_value() != schemaOk, befund ? qPrintable(befund->text) : "");
    }

    // The hybrid PDFs the official validator rejects for their XML's structure.
    void pdfMitKaputtemXml_data() {
        QTest::addColumn<QString>("datei");
        QTest::newRow("507a") << "zf2__ZUGFeRDv2__fail__Mustangproject__"
                                 "MustangGnuaccountingBeispielRE-20190610_507a.pdf";
        QTest::newRow("507b") << "zf2__ZUGFeRDv2__fail__Mustangproject__"
                                 "MustangGnuaccountingBeispielRE-20190610_507b.pdf";
    }
    void pdfMitKaputtemXml() {
        QFETCH(QString, datei);
        // The whole intake runs on the PDF bytes, and the PDF must be recognised as a hybrid with
        // embedded XML and rated red.
        const Eingangsergebnis e = liesEingang(lies(KORPUS + '/' + datei), datei);
        QCOMPARE(e.quelle, Quelle::pdfZugferd);
        QCOMPARE(e.ampel, Ampel::rot);
        // Only the findings from index normAb onward are searched for the schema finding.
        const QList<Befund> norm = e.befunde.mid(e.normAb);
        const auto it = std::find_if(norm.cbegin(), norm.cend(),
                                     [](const Befund &b) { return b.code == "SCHEMA"; });
        QVERIFY(it != norm.cend());
        QCOMPARE(it->sev, Sev::fehler);
        QCOMPARE(it->norm, QStringLiteral("EN 16931"));
        // The line number refers to the XML embedded in the PDF, not to the PDF itself.
        QVERIFY2(it->text.contains("Zeile 114: Das Element „BuyerReference“ ist an dieser Stelle "
                                   "nicht erlaubt"),
                 qPrintable(it->text));
    }

    // Each kind of violation in plain words, with element and line, and no libxml2 wording.
    void klartext_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("erwartet");
        const QByteArray gut = lies(BEISPIELE + "/beispiel_xrechnung.xml");
        // ersetze copies the valid fixture and changes only the first occurrence of alt, located
        // through indexOf; a missing snippet aborts the run, so a changed fixture cannot leave a
        // row testing the untouched file.
        auto ersetze = [&](const char *alt, const char *neu) {
            QByteArray x = gut;
            if (!x.contains(alt))
                qFatal("fixture lacks %s", alt);
            return x.replace(x.indexOf(alt), qstrlen(alt), neu);
        };
        // Each expected entry is a substring that must appear in the finding's text, not the whole
        // text.
        QTest::newRow("pflichtelement fehlt, folgendes steht falsch")
            << lies(BEISPIELE + "/beispiel_fehlerhaft.xml")
            << QStringList{"Schema von UBL 2.1: Zeile 2: Das Element „cbc:DueDate“ ist an dieser "
                           "Stelle nicht erlaubt (erwartet: „cbc:CopyIndicator“, „cbc:UUID“, "
                           "„cbc:IssueDate“)."};
        QTest::newRow("datum in deutscher schreibweise")
            << ersetze("<cbc:IssueDate>2025-03-05</cbc:IssueDate>",
                       "<cbc:IssueDate>05.03.2025</cbc:IssueDate>")
            << QStringList{"Der Wert „05.03.2025“ in „cbc:IssueDate“ hat nicht die "
                           "vorgeschriebene Form – erwartet wird ein Datum"};
        QTest::newRow("pflichtattribut fehlt")
            << ersetze("<cbc:TaxAmount currencyID=\"EUR\">264.52", "<cbc:TaxAmount>264.52")
            << QStringList{"Bei „cbc:TaxAmount“ fehlt das Pflichtattribut „currencyID“."};
        QTest::newRow("unbekanntes attribut") << ersetze("<cbc:ID>RE-", "<cbc:ID farbe=\"rot\">RE-")
                                              << QStringList{"„cbc:ID“ trägt das Attribut „farbe“"};
        // Removing the TaxScheme leaves PartyTaxScheme without a required child; the expected
        // names are cut after three and marked with "…".
        QTest::newRow("fehlendes unterelement, erwartete nach dreien gekürzt")
            << ersetze("<cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme>", "")
            << QStringList{"In „cac:PartyTaxScheme“ fehlt ein Pflichtelement (erwartet: "
                           "„cbc:TaxLevelCode“, „cbc:ExemptionReasonCode“, "
                           "„cbc:ExemptionReason“ …)."};
        QTest::newRow("wurzel im falschen namensraum")
            << ersetze("xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"",
                       "xmlns=\"urn:beispiel:rechnung\"")
            << QStringList{"Das Wurzelelement „Invoice“ kommt im Schema nicht vor."};
        // Invoice and credit note are compiled together; neither root counts in the other's
        // namespace.
        QTest::newRow("rechnung im namensraum der gutschrift")
            << ersetze("xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"",
                       "xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2\"")
            << QStringList{"Das Wurzelelement „Invoice“ kommt im Schema nicht vor."};
        // Only the root is renamed; its namespace is still that of an invoice. The trailing space
        // in "<Invoice " keeps the pattern to the start tag of the root.
        QByteArray gutschriftAlsRechnung = gut;
        gutschriftAlsRechnung.replace("<Invoice ", "<CreditNote ")
            .replace("</Invoice>", "</CreditNote>");
        QTest::newRow("gutschrift im namensraum der rechnung")
            << gutschriftAlsRechnung
            << QStringList{"Das Wurzelelement „CreditNote“ kommt im Schema nicht vor."};
        QByteArray ohneWaehrung = gut;
        // Every currencyID attribute is removed, not just the first, so the finding names three
        // places and counts the rest: 3 named plus 12 counted gives the 15 places.
        ohneWaehrung.replace(" currencyID=\"EUR\"", "");
        QTest::newRow("viele stellen: drei genannt, der rest gezählt")
            << ohneWaehrung
            << QStringList{"an 15 Stellen: Zeile 2: Bei „cbc:TaxAmount“ fehlt das "
                           "Pflichtattribut „currencyID“. Zeile 2: Bei „cbc:TaxableAmount“",
                           "Dazu kommen 12 weitere Stellen."};
    }
    void klartext() {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, erwartet);
        // Every row must produce a fatal SCHEMA finding that contains all expected parts.
        const auto befund = pruefe(xml);
        QVERIFY(befund.has_value());
        QCOMPARE(befund->sev, Sev::fehler);
        QCOMPARE(befund->code, QStringLiteral("SCHEMA"));
        for (const QString &teil : erwartet)
            QVERIFY2(befund->text.contains(teil), qPrintable(befund->text));
        // None of these raw fragments may leak into the plain-language text.
        for (const char *libxml : {"Element '", "{urn:", "Expected is", "not expected"})
            QVERIFY2(!befund->text.contains(libxml), qPrintable(befund->text));
    }

    // Values from the file are cut short in the finding.
    void langerWertGekuerzt() {
        QByteArray xml = lies(BEISPIELE + "/beispiel_xrechnung.xml");
        // A 5000-character date gives the finding a value far longer than any limit.
        xml.replace("<cbc:IssueDate>2025-03-05</cbc:IssueDate>",
                    "<cbc:IssueDate>" + QByteArray(5000, 'x') + "</cbc:IssueDate>");
        const auto befund = pruefe(xml);
        QVERIFY(befund.has_value());
        // The value is quoted as 40 characters followed by an ellipsis; the absence of a run of 41
        // shows the cut is exactly at 40.
        QVERIFY(befund->text.contains(QString(40, 'x') + "…"));
        QVERIFY(!befund->text.contains(QString(41, 'x')));
    }

    void andereWurzelNichtGeprueft() {
        // A root that is neither an invoice nor a credit note gets no schema check at all, so the
        // result is empty rather than a finding.
        QVERIFY(!pruefe("<?xml version=\"1.0\"?><Bestellung xmlns=\"urn:x\"/>").has_value());
    }
};

// Builds a main function without a GUI application. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(SchemaTest)
#include "schema_test.moc"

/*
 * Runs the kontorello command-line program as a child process on corpus files and checks its exit
 * status, standard output and standard error. Each test calls starte, which waits for the run and
 * returns the status, the output lines and standard error in a Lauf. The tests then compare those
 * lines exactly or parse each one as a JSON object. The field checks go through schluessel, so
 * they pin down both the field names and the order in which the Json type lists them. The tests
 * cover "pruefen" as JSON and as text, its issuer mode, "ablegen" into a temporary archive, and
 * the refusal of devices, folders and oversized files.
 */
#include "domain/basis/json_speicher.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using kontorello::domain::Json;

namespace {

// KONTORELLO_SHARED is a build-time macro. The trailing slash lets file names be appended
// directly, as in the three constants below.
const QString KORPUS = QStringLiteral(KONTORELLO_SHARED "/corpus/");
const QString UBL = KORPUS + "mut-ubl-reverse-charge-with-vat.xml";
const QString PDF_OHNE = KORPUS + "mut-plain-pdf-no-xml.pdf";
const QString KAPUTT = KORPUS + "mut-ubl-not-wellformed.xml";

// One finished run: its exit code, its standard output split into lines, and its standard error as
// one text.
struct Lauf {
    int status;
    QStringList zeilen;
    QString fehler; // standard error
};

// Waits up to 60 seconds. A hang ends the whole test program through qFatal instead of failing
// just one test. Both output channels are read only after the process has finished.
Lauf starte(const QStringList &argumente) {
    QProcess p;
    p.start(QStringLiteral(KONTORELLO_CLI), argumente);
    if (!p.waitForFinished(60000))
        qFatal("kontorello-cli did not finish");
    QStringList zeilen = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
    // Output that ends in a newline splits into an empty last element, so it is dropped. For
    // example, "a\nb\n" gives ["a","b",""], which becomes 2 lines and makes zeilen.size() the
    // number of printed lines.
    if (!zeilen.isEmpty() && zeilen.last().isEmpty())
        zeilen.removeLast();
    return {p.exitCode(), zeilen, QString::fromUtf8(p.readAllStandardError())};
}

// Text of a JSON string, else its compact form: comparable with QCOMPARE.
QString t(const Json &j) {
    // For example, the string "rot" gives rot, a number 19 gives 19, and a null gives null.
    return QString::fromStdString(j.is_string() ? j.get<std::string>() : j.dump());
}

// Collects the keys in the order the Json type iterates them. Comparing the result with a fixed
// list therefore checks the names and their order together.
std::vector<std::string> schluessel(const Json &j) {
    std::vector<std::string> s;
    for (auto it = j.begin(); it != j.end(); ++it)
        s.push_back(it.key());
    return s;
}

} // namespace

class CliTest : public QObject {
    Q_OBJECT

private slots:
    void pruefenJsonEineZeileJeDateiInArgumentfolge() {
        // Three files give three JSON lines, in the same order as the arguments. The red UBL file
        // alone decides the status.
        const Lauf l = starte({"pruefen", "--json", UBL, PDF_OHNE, KAPUTT});
        QCOMPARE(l.status, 1); // one file is red
        QCOMPARE(l.zeilen.size(), 3);
        const Json ubl = Json::parse(l.zeilen[0].toStdString());
        // The top-level fields of one file's line, in their fixed order.
        QCOMPARE(schluessel(ubl), (std::vector<std::string>{"datei", "quelle", "ampel", "xmlName",
                                                            "rechnung", "befunde"}));
        QCOMPARE(t(ubl["datei"]), QString("mut-ubl-reverse-charge-with-vat.xml"));
        QCOMPARE(t(ubl["quelle"]), QString("xmlUbl"));
        QCOMPARE(t(ubl["ampel"]), QString("rot"));
        QVERIFY(ubl["xmlName"].is_null());
        const Json &r = ubl["rechnung"];
        QCOMPARE(schluessel(r), (std::vector<std::string>{"nummer",          "datum",
                                                          "typCode",         "waehrung",
                                                          "kaeuferReferenz", "lieferdatum",
                                                          "leistungVon",     "leistungBis",
                                                          "verkaeuferName",  "verkaeuferSteuerId",
                                                          "verkaeuferLand",  "kaeuferName",
                                                          "kaeuferSteuerId", "summePositionen",
                                                          "netto",           "ust",
                                                          "brutto",          "vorausbezahlt",
                                                          "zahlbetrag",      "steuergruppen",
                                                          "positionen"}));
        QVERIFY(r["nummer"].is_string());
        QVERIFY(r["brutto"].is_number_integer());
        QVERIFY(r["lieferdatum"].is_null());
        QCOMPARE(schluessel(r["steuergruppen"][0]),
                 (std::vector<std::string>{"basis", "betrag", "satz", "kategorie"}));
        QCOMPARE(t(r["steuergruppen"][0]["kategorie"]), QString("AE"));
        QVERIFY(r["steuergruppen"][0]["satz"].is_number());
        // A line item carries only its net amount in the JSON output.
        QCOMPARE(schluessel(r["positionen"][0]), std::vector<std::string>{"netto"});
        QCOMPARE(schluessel(ubl["befunde"][0]),
                 (std::vector<std::string>{"sev", "code", "text", "norm", "technisch"}));
        QVERIFY(ubl["befunde"][0]["technisch"] == Json(false));
        QCOMPARE(t(ubl["befunde"][0]["code"]), QString("BT-1"));
        // Only the first finding's position is pinned, so RC-14C at severity "fehler" is searched
        // for among all the findings.
        bool rc14c = false;
        for (const Json &b : ubl["befunde"])
            rc14c |= t(b["code"]) == "RC-14C" && t(b["sev"]) == "fehler";
        QVERIFY(rc14c);

        const Json ohne = Json::parse(l.zeilen[1].toStdString());
        QCOMPARE(t(ohne["quelle"]), QString("pdfOhne"));
        QCOMPARE(t(ohne["ampel"]), QString("amber"));
        QVERIFY(ohne["rechnung"].is_null());
        const Json kaputt = Json::parse(l.zeilen[2].toStdString());
        QCOMPARE(t(kaputt["quelle"]), QString("unbekannt"));
        // Even an unreadable file gets a finding, here one whose norm is an empty string.
        QCOMPARE(t(kaputt["befunde"][0]["norm"]), QString(""));
    }

    // A file that breaks the official schema: the norm's finding in both outputs.
    void pruefenNenntNormbefunde() {
        // One long corpus file name, split across string literals.
        const QString pdf = KORPUS +
                            "zf2__ZUGFeRDv2__fail__Mustangproject__MustangGnuaccountingBeispielRE-"
                            "20190610_507a.pdf";
        const Lauf json = starte({"pruefen", "--json", pdf});
        QCOMPARE(json.status, 1);
        // value(0) yields an empty string instead of indexing past the end when nothing was
        // printed.
        const Json e = Json::parse(json.zeilen.value(0).toStdString());
        QCOMPARE(t(e["ampel"]), QString("rot"));
        bool schema = false;
        for (const Json &b : e["befunde"])
            schema |= t(b["code"]) == "SCHEMA" && t(b["sev"]) == "fehler" &&
                      t(b["norm"]) == "EN 16931" && b["technisch"] == Json(false);
        QVERIFY(schema);
        const Lauf text = starte({"pruefen", pdf});
        // The same schema finding must also appear exactly once in the text output, with its
        // severity label and two-space indent.
        QVERIFY(text.zeilen.filter("  [Fehler] SCHEMA: Die XML-Datei verletzt das Schema").size() ==
                1);
    }

    // The issuer's view: same output, no hints for a recipient, XRechnung rules as faults.
    void pruefenAlsAussteller() {
        // QUELLORDNER is a build-time macro for the source tree.
        const QString rc = QStringLiteral(QUELLORDNER "/tests/domain/daten/golden/"
                                                      "eu_reverse_charge.ubl.xml");
        // A complete XRechnung, only its buyer reference taken out.
        QFile basis(KORPUS + "xrts__src__test__business-cases__standard__01.02a-INVOICE_ubl.xml");
        QVERIFY(basis.open(QIODevice::ReadOnly));
        // Deleting the whole BuyerReference element leaves an otherwise complete XRechnung, which
        // triggers BR-DE-15.
        const QByteArray xml = basis.readAll().replace(
            "<cbc:BuyerReference>04011000-12346-97</cbc:BuyerReference>", "");
        // The temporary folder and the modified copy are removed when the test ends.
        QTemporaryDir ordner;
        const QString ohneReferenz = ordner.filePath("ohne-referenz.xml");
        QFile aus(ohneReferenz);
        QVERIFY(aus.open(QIODevice::WriteOnly) && aus.write(xml) == xml.size());
        aus.close();
        const Lauf empfaenger = starte({"pruefen", rc, ohneReferenz});
        // In the recipient view both files are only yellow, so the status is 0. The RC-13B and
        // BR-DE-15 findings are hints.
        QCOMPARE(empfaenger.status, 0);
        QCOMPARE(empfaenger.zeilen.filter("[Hinweis] RC-13B").size(), 1);
        QCOMPARE(empfaenger.zeilen.filter("[Hinweis] BR-DE-15").size(), 1);
        QCOMPARE(empfaenger.zeilen.last(),
                 QString("2 Datei(en) geprüft: 0 grün, 2 gelb, 0 rot, 0 nicht lesbar."));

        // With --als-aussteller the RC-13B hint disappears, so the golden file turns green.
        // BR-DE-15 becomes an error, so its file turns red and the status becomes 1.
        const Lauf aussteller = starte({"pruefen", "--als-aussteller", rc, ohneReferenz});
        QCOMPARE(aussteller.status, 1);
        QVERIFY(aussteller.zeilen[0].contains("Ampel grün"));
        QVERIFY(aussteller.zeilen.filter("RC-13B").isEmpty());
        QCOMPARE(aussteller.zeilen.filter("[Fehler] BR-DE-15").size(), 1);
        QCOMPARE(aussteller.zeilen.last(),
                 QString("2 Datei(en) geprüft: 1 grün, 0 gelb, 1 rot, 0 nicht lesbar."));

        const Lauf json = starte({"pruefen", "--json", "--als-aussteller", rc});
        QCOMPARE(json.status, 0);
        // JSON spells the traffic light "gruen", while the text output says "grün".
        QCOMPARE(t(Json::parse(json.zeilen.value(0).toStdString())["ampel"]), QString("gruen"));
    }

    // A yellow result still gives status 0, as a red one gives 1.
    void pruefenTextUndExitStatus() {
        const Lauf gelb = starte({"pruefen", PDF_OHNE});
        QCOMPARE(gelb.status, 0);
        QCOMPARE(gelb.zeilen.size(), 3); // file line, one finding, summary
        QVERIFY(gelb.zeilen[0].startsWith("mut-plain-pdf-no-xml.pdf: PDF ohne E-Rechnung"));
        QVERIFY(gelb.zeilen[1].contains("KEINE-ERECHNUNG"));
        QCOMPARE(gelb.zeilen[2],
                 QString("1 Datei(en) geprüft: 0 grün, 1 gelb, 0 rot, 0 nicht lesbar."));

        // A file that does not exist gives status 2, even though the other file can be read.
        const Lauf fehlt = starte({"pruefen", PDF_OHNE, KORPUS + "gibt-es-nicht.xml"});
        QCOMPARE(fehlt.status, 2);
    }

    void ablegenMeldetJedesErgebnis() {
        QTemporaryDir dir;
        // UBL is passed twice. The second copy is reported as a duplicate of EB-0001, and KAPUTT
        // is refused. Neither case changes the status away from 0.
        const Lauf l = starte({"ablegen", dir.path(), UBL, PDF_OHNE, UBL, KAPUTT});
        QCOMPARE(l.status, 0);
        QCOMPARE(l.zeilen,
                 (QStringList{"mut-ubl-reverse-charge-with-vat.xml: abgelegt als EB-0001 "
                              "(EB-0001.xml).",
                              "mut-plain-pdf-no-xml.pdf: abgelegt als EB-0002 (EB-0002.pdf).",
                              "mut-ubl-reverse-charge-with-vat.xml: Diese Rechnung liegt bereits "
                              "als EB-0001 in der Ablage — sie wurde nicht doppelt gespeichert.",
                              "mut-ubl-not-wellformed.xml: Die Datei enthält keine erkennbare "
                              "Rechnung."}));
        // Only the two accepted files, EB-0001.xml and EB-0002.pdf, are in the archive.
        QCOMPARE(QDir(dir.filePath("eingang/belege")).entryList(QDir::Files).size(), 2);
    }

    // Devices, folders and oversized files are refused before they are read, by both commands.
    void abgewieseneDateienWerdenNichtGelesen() {
        QTemporaryDir dir, daten;
        const QString gross = dir.filePath("gross.xml");
        QFile f(gross);
        // resize creates a 200 MB file without writing any data, which is enough to exceed the 64
        // MB limit named in the message.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(200 * 1024 * 1024)); // sparse
        f.close();
        const QString keineDatei = ": Das ist keine gewöhnliche Datei (sondern z. B. ein Ordner, "
                                   "ein Gerät oder eine Pipe) – geprüft werden nur Dateien.";
        const QString zuGross =
            ": Die Datei ist mit 200 MB zu groß – geprüft werden Dateien bis 64 MB.";
        // Both commands get the same three refused inputs. "ablegen" also gets an empty archive
        // folder first.
        for (const QStringList &aufruf :
             {QStringList{"pruefen"}, QStringList{"ablegen", daten.path()}}) {
            // A device, a folder and an oversized file. Each is reported on standard error and
            // leads to status 2.
            const Lauf l = starte(aufruf + QStringList{"/dev/zero", dir.path(), gross});
            QCOMPARE(l.status, 2);
            // QVERIFY2 prints the whole standard error when the check fails.
            QVERIFY2(l.fehler.contains("/dev/zero" + keineDatei), qPrintable(l.fehler));
            QVERIFY(l.fehler.contains(dir.path() + keineDatei));
            QVERIFY(l.fehler.contains(gross + zuGross));
        }
    }
};

QTEST_GUILESS_MAIN(CliTest)
#include "cli_test.moc"

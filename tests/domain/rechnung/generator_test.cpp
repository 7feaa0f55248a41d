// Golden files for the two invoice syntaxes, and the official schemas for everything we write.
// KONTORELLO_GOLDEN_NEU=1 rewrites the golden files instead of comparing them.

#include "domain/rechnung/generator_cii.h"
#include "domain/rechnung/generator_ubl.h"
#include "domain/rechnung/modell.h"
#include "hilfen/rechnungen.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace kontorello::domain;
using namespace kontorello::testhilfen;

namespace {

// Starting invoice that every case copies and changes. Fixed date, buyer reference, IBAN and
// number make the generated XML identical on every run, which the byte-for-byte golden comparison
// depends on.
Rechnung basis() {
    Rechnung r;
    r.verkaeufer = verkaeufer();
    r.kaeufer = kaeufer();
    r.datum = QDate(2025, 3, 14);
    r.kaeuferReferenz = "Bestellung 4711";
    r.iban = "DE02120300000000202051";
    r.nummer = "RE-2025-0005";
    r.setzePositionen({pos("Webseite Relaunch", 1000, 250000, 1900),
                       pos("Pflege", 12500, 8550, 1900, "S", "HUR")});
    return r;
}

// Small-business variant: the seller's VAT ID is removed and the single line is replaced. With
// mitIban false the IBAN is removed too, giving a case without bank details.
Rechnung kleinunternehmer(bool mitIban) {
    Rechnung r = basis();
    r.kleinunternehmer = true;
    r.verkaeufer.ustId.reset();
    if (!mitIban)
        r.iban.reset();
    r.setzePositionen({pos("Logo-Entwurf", 1000, 48000, 0, "E")});
    return r;
}

// Each case is one invoice; a golden pair <name>.ubl.xml / <name>.cii.xml belongs to it.
const QList<std::pair<const char *, std::function<Rechnung()>>> &faelle() {
    // Built once on first use. Each entry holds a builder rather than an invoice, so every caller
    // gets a fresh Rechnung and no test can change another's input. The names serve as both row
    // names and golden file stems.
    static const QList<std::pair<const char *, std::function<Rechnung()>>> liste = {
        {"inland_19_7",
         [] {
             Rechnung r = basis();
             r.leistungsdatum = QDate(2025, 3, 10);
             r.setzePositionen({pos("Beratung", 3000, 9500, 1900, "S", "HUR"),
                                pos("Fachbuch", 2000, 2990, 700),
                                pos("Kleinteile", 3000, 2, 1900)});
             return r;
         }},
        {"kleinunternehmer", [] { return kleinunternehmer(true); }},
        {"kleinunternehmer_ohne_iban", [] { return kleinunternehmer(false); }},
        {"eu_reverse_charge",
         [] {
             Rechnung r = basis();
             // The buyer becomes a French business with a French VAT ID, and the case switches to
             // the euRc tax case.
             r.steuerfall = Steuerfall::euRc;
             r.kaeufer.land = "FR";
             r.kaeufer.plz = "75002";
             r.kaeufer.ort = "Paris";
             r.kaeufer.strasse = "12 Rue de la Paix";
             r.kaeufer.ustId = "FR40303265045";
             r.setzePositionen({pos("Webseite Relaunch", 1000, 250000, 0, "AE")});
             return r;
         }},
        {"drittland",
         [] {
             Rechnung r = basis();
             // The buyer moves to Switzerland with a Swiss ID and loses its kennung, so only the
             // third-country identification remains.
             r.steuerfall = Steuerfall::drittland;
             r.kaeufer.land = "CH";
             r.kaeufer.plz = "8001";
             r.kaeufer.ort = "Zürich";
             r.kaeufer.ustId = "CHE-123.456.789";
             r.kaeufer.kennung.reset();
             r.setzePositionen({pos("App-Entwicklung", 40000, 9000, 0, "O", "HUR")});
             return r;
         }},
        {"gutschrift",
         [] {
             Rechnung r = basis();
             // Credit note that refers to an earlier invoice number and carries its own number
             // after it.
             r.typ = belegartAus(Rechnungsart::gutschrift);
             r.referenzAuf = "RE-2025-0002";
             r.nummer = "RE-2025-0006";
             r.setzePositionen({pos("Preisnachlass Pflege", -1000, 12000, 1900)});
             return r;
         }},
        {"storno",
         [] {
             Rechnung r = basis();
             // The number is cleared because ausstellen keeps an existing one; this way it draws
             // from the counter, and with the year standing at 4 the original becomes
             // RE-2025-0005.
             r.nummer.reset();
             Nummernkreis kreis;
             kreis.setzeStand(2025, 4);
             r.ausstellen(kreis, erzeugeUbl);
             // stornieren draws the cancellation's number from the same counter and dates it 2
             // April 2025. The golden files hold that cancellation, still a draft, and not the
             // original.
             return r.stornieren(kreis, QDate(2025, 4, 2));
         }},
        {"anzahlung",
         [] {
             Rechnung r = basis();
             r.typ = belegartAus(Rechnungsart::anzahlung);
             r.nummer = "RE-2025-0003";
             r.setzePositionen({pos("Abschlag 1 Webseite", 1000, 100000, 1900)});
             return r;
         }},
        {"schluss_zeitraum_zwei_anzahlungen",
         [] {
             Rechnung r = basis();
             r.nummer = "RE-2025-0009";
             r.leistungVon = QDate(2025, 1, 1);
             r.leistungBis = QDate(2025, 2, 28);
             // Each entry is number, net, VAT and gross in cents (100000 + 19000 = 119000); the
             // final invoice deducts them.
             r.anzahlungen = {{"RE-2025-0003", 100000, 19000, 119000},
                              {"RE-2025-0004", 50000, 9500, 59500}};
             r.setzePositionen({pos("Webseite gesamt", 1000, 400000, 1900)});
             return r;
         }},
        {"skonto",
         [] {
             Rechnung r = basis();
             // 10 days at 200 basis points (a 2.00 % discount), with payment due in 30 days.
             r.skontoTage = 10;
             r.skontoProzentBp = 200;
             r.zahlungszielTage = 30;
             return r;
         }},
        {"nur_steuernummer",
         [] {
             Rechnung r = basis();
             r.verkaeufer.ustId.reset();
             r.kaeufer.kennung.reset();
             return r;
         }},
        {"sonderzeichen",
         [] {
             Rechnung r = basis();
             // Ampersand, angle brackets, quotes and umlauts must come out escaped or encoded in
             // both syntaxes; the empty street adds an empty field.
             r.verkaeufer.name = "Müller & Söhne <Äpfel>";
             r.kaeufer.strasse = "";
             r.setzePositionen({pos("Größe \"XL\" & <Ü> > 3", 1000, 1999, 1900)});
             return r;
         }},
        {"entwurf",
         [] {
             Rechnung r = basis();
             // Draft with neither number nor buyer reference: the golden pair records what the
             // generators write when these are absent.
             r.nummer.reset();
             r.kaeuferReferenz.reset();
             return r;
         }},
    };
    return liste;
}

QString goldenOrdner() {
    // TESTDATEN is a string literal supplied by the build.
    return QStringLiteral(TESTDATEN "/golden");
}

// Returns an empty array when the file can't be opened, so a missing golden file fails the
// comparison instead of stopping the run.
QByteArray lies(const QString &pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class GeneratorTest : public QObject {
    Q_OBJECT

private slots:
    // Two rows per case, one for each syntax, named <case>.ubl and <case>.cii.
    void golden_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ubl");
        for (const auto &[name, _] : faelle()) {
            QTest::newRow(QByteArray(name) + ".ubl") << QString(name) << true;
            QTest::newRow(QByteArray(name) + ".cii") << QString(name) << false;
        }
    }
    void golden() {
        QFETCH(QString, name);
        QFETCH(bool, ubl);
        Rechnung r;
        // Linear lookup by name. The last matching entry wins, and an unknown name would leave a
        // default Rechnung.
        for (const auto &[n, bau] : faelle())
            if (name == n)
                r = bau();
        const QByteArray xml = ubl ? erzeugeUbl(r) : erzeugeCii(r);
        const QString datei = goldenOrdner() + "/" + name + (ubl ? ".ubl.xml" : ".cii.xml");
        // With the variable set, the golden file is overwritten and the slot returns before
        // comparing, so such a run never fails on a difference.
        if (qEnvironmentVariableIsSet("KONTORELLO_GOLDEN_NEU")) {
            QFile f(datei);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(xml);
            return;
        }
        // Byte-exact comparison: any change in whitespace, attribute order or encoding counts as a
        // difference.
        QCOMPARE(xml, lies(datei));
    }

    // Every generated document passes the official UBL 2.1 / CII D16B schema.
    void schema() {
        // Without the schema directory the test is skipped rather than failed.
        const QString schemas = QStringLiteral(KONTORELLO_SHARED "/schemas");
        if (!QFileInfo::exists(schemas))
            QSKIP("Die amtlichen Schemas liegen nicht neben dem Projekt.");
        // Files go into a temporary directory that is removed when dir goes out of scope; each
        // case is built once and written in both syntaxes.
        QTemporaryDir dir;
        QStringList ublDateien, ciiDateien;
        for (const auto &[name, bau] : faelle()) {
            const Rechnung r = bau();
            for (bool ubl : {true, false}) {
                const QString pfad = dir.filePath(QString(name) + (ubl ? ".ubl.xml" : ".cii.xml"));
                QFile f(pfad);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(ubl ? erzeugeUbl(r) : erzeugeCii(r));
                (ubl ? ublDateien : ciiDateien) << pfad;
            }
        }
        // One xmllint run per syntax validates all of its files at once. --nonet keeps it offline,
        // merged channels put its messages into the failure text, and 60 seconds bound a process
        // that hangs; exit code 0 means every file passed.
        const auto pruefe = [](const QString &xsd, const QStringList &dateien) {
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start("xmllint", QStringList{"--noout", "--nonet", "--schema", xsd} + dateien);
            QVERIFY2(p.waitForFinished(60000), "xmllint hängt");
            QVERIFY2(p.exitCode() == 0, p.readAll().constData());
        };
        pruefe(schemas + "/ubl-2.1/maindoc/UBL-Invoice-2.1.xsd", ublDateien);
        pruefe(schemas + "/cii-d16b/uncefact/data/standard/CrossIndustryInvoice_100pD16B.xsd",
               ciiDateien);
    }
};

// Runs the slots under a QCoreApplication; the .moc include is needed because the Q_OBJECT class
// is defined in this .cpp.
QTEST_GUILESS_MAIN(GeneratorTest)
#include "generator_test.moc"

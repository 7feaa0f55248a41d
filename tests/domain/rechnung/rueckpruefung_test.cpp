// Our own generated invoices, read back through the checks for received invoices: each must get
// the verdict its content calls for.

#include "domain/eingang/ausstellersicht.h"
#include "domain/eingang/eingang.h"
#include "domain/rechnung/generator_cii.h"
#include "domain/rechnung/zugferd.h"
#include "hilfen/rechnungen.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace kontorello::domain;
using namespace kontorello::testhilfen;

class RueckpruefungTest : public QObject {
    Q_OBJECT
private slots:
    // Each case name adds two rows, one for its `.ubl.xml` file and one for its `.cii.xml` file,
    // each with its own expected light and source name.
    void goldeneRechnungen_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("ampel");
        QTest::addColumn<QString>("quelle");
        // Complete invoices are green. Reverse charge and third country get an amber hint for
        // the recipient; a missing buyer reference is no hint outside an XRechnung (the UBL
        // falls back to the number).
        const QList<std::tuple<const char *, const char *, const char *>> faelle = {
            {"inland_19_7", "gruen", "gruen"},
            {"kleinunternehmer", "gruen", "gruen"},
            {"kleinunternehmer_ohne_iban", "gruen", "gruen"},
            {"eu_reverse_charge", "amber", "amber"},
            {"drittland", "amber", "amber"},
            {"gutschrift", "gruen", "gruen"},
            {"storno", "gruen", "gruen"},
            {"anzahlung", "gruen", "gruen"},
            {"schluss_zeitraum_zwei_anzahlungen", "gruen", "gruen"},
            {"skonto", "gruen", "gruen"},
            {"nur_steuernummer", "gruen", "gruen"},
            {"sonderzeichen", "gruen", "gruen"},
            {"entwurf", "gruen", "gruen"},
        };
        for (const auto &[name, ubl, cii] : faelle) {
            const QString n = QString::fromLatin1(name);
            QTest::newRow(qPrintable(n + ".ubl")) << n + ".ubl.xml" << ubl << "xmlUbl";
            QTest::newRow(qPrintable(n + ".cii")) << n + ".cii.xml" << cii << "xmlCii";
        }
    }
    void goldeneRechnungen() {
        QFETCH(QString, datei);
        QFETCH(QString, ampel);
        QFETCH(QString, quelle);
        // `TESTDATEN` supplies the test data directory; the files sit under `golden`.
        QFile f(QStringLiteral(TESTDATEN "/golden/") + datei);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The raw bytes and the file name go to the received-invoice check, as for any incoming
        // file.
        const Eingangsergebnis e = liesEingang(f.readAll(), datei);
        QStringList befunde;
        // Only non-ok findings are gathered, and only to explain a wrong light when the test
        // fails.
        for (const Befund &b : e.befunde)
            if (b.sev != Sev::ok)
                befunde << b.code + ": " + b.text;
        QCOMPARE(quelleName(e.quelle), quelle);
        QVERIFY2(ampelName(e.ampel) == ampel, qPrintable(befunde.join(" | ")));
    }

    // Read back as their issuer: every kind of invoice we issue is green in both syntaxes,
    // without the hints addressed to a recipient, and the band names what was checked.
    void alsAussteller_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("band");
        // UBL files are checked against both EN 16931 and XRechnung 3.0; CII files only against EN
        // 16931, so their band names one rule set.
        const QString beide = QStringLiteral("EN 16931 und XRechnung 3.0: keine Beanstandung");
        const QString en = QStringLiteral("EN 16931: keine Beanstandung");
        for (const char *name :
             {"inland_19_7", "eu_reverse_charge", "drittland", "kleinunternehmer", "gutschrift",
              "anzahlung", "schluss_zeitraum_zwei_anzahlungen", "storno"}) {
            const QString n = QString::fromLatin1(name);
            QTest::newRow(qPrintable(n + ".ubl")) << n + ".ubl.xml" << beide;
            QTest::newRow(qPrintable(n + ".cii")) << n + ".cii.xml" << en;
        }
    }
    void alsAussteller() {
        QFETCH(QString, datei);
        QFETCH(QString, band);
        QFile f(QStringLiteral(TESTDATEN "/golden/") + datei);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Technical findings stay out of the failure text, but every finding's code, technical or
        // not, must not be one meant only for a recipient.
        const Eingangsergebnis e = pruefeAlsAussteller(f.readAll(), datei);
        QStringList befunde;
        for (const Befund &b : e.befunde) {
            if (b.sev != Sev::ok && !b.technisch)
                befunde << b.code + ": " + b.text;
            QVERIFY2(!nurFuerEmpfaenger(b.code), qPrintable(b.code));
        }
        QVERIFY2(e.ampel == Ampel::gruen, qPrintable(befunde.join(" | ")));
        const Ausstellerband b = ausstellerBand(e);
        QCOMPARE(b.ampel, Ampel::gruen);
        QCOMPARE(b.text, band);
        QVERIFY(b.hinweise.isEmpty());
    }

    // The band: amber lists the hints, red only for real faults and says where to look.
    void ausstellerBandStufen() {
        // Tracing `ausstellerBand`: the ok finding is ignored and the technical hint is not
        // listed. The remaining hint makes the band amber and lists its text. Once a `fehler` is
        // added, the band turns red with the fixed pointer text and lists no hints.
        Eingangsergebnis e;
        e.befunde = {{Sev::ok, "BT-1", "Rechnungsnummer: vorhanden.", ""},
                     {Sev::hinweis, "BR-CO-16", "Zahlbetrag weicht ab.", "EN 16931"},
                     {Sev::hinweis, "UBL-CR-001", "Technisch.", "EN 16931", true}};
        Ausstellerband b = ausstellerBand(e);
        QCOMPARE(b.ampel, Ampel::amber);
        QCOMPARE(b.hinweise, QStringList{"Zahlbetrag weicht ab."});
        e.befunde.append({Sev::fehler, "BR-DE-15", "Die Käuferreferenz fehlt.", "XRechnung 3.0"});
        b = ausstellerBand(e);
        QCOMPARE(b.ampel, Ampel::rot);
        QCOMPARE(b.text, QStringLiteral("Festgeschrieben — aber die Prüfung meldet "
                                        "Auffälligkeiten. Bitte auf der Prüfen-Seite ansehen."));
        QVERIFY(b.hinweise.isEmpty());
    }

    // A long invoice puts several megabytes of XML into the PDF; it must read back whole.
    void grosseHybridRechnungLiestSichZurueck() {
        Rechnung r;
        r.verkaeufer = verkaeufer();
        r.kaeufer = kaeufer();
        r.datum = QDate(2025, 3, 14);
        r.leistungsdatum = QDate(2025, 3, 10);
        r.kaeuferReferenz = "Bestellung 4711";
        r.nummer = "RE-2025-4500";
        QList<Position> positionen;
        // 4500 positions, each with a description of about 210 characters, push the CII past the 4
        // MB that the next check asserts.
        for (int i = 0; i < 4500; ++i)
            positionen << pos(QStringLiteral("Position %1 ").arg(i) + QString(200, QChar('x')),
                              1000, 1234 + i, 1900);
        r.setzePositionen(positionen);
        const QByteArray xml = erzeugeCii(r);
        QVERIFY2(xml.size() > 4000000, qPrintable(QString::number(xml.size())));
        QFile sicht(QStringLiteral(TESTDATEN "/zugferd/sicht_pdfa.pdf"));
        QVERIFY(sicht.open(QIODevice::ReadOnly));
        // The XML is embedded into a prepared PDF/A view from the test data.
        const QByteArray pdf = baueZugferd(sicht.readAll(), xml);

        // Reading back must find the embedded file as `factur-x.xml` with bytes identical to what
        // was written, and all 4500 positions.
        const Eingangsergebnis e = liesEingang(pdf, "gross.pdf");
        QCOMPARE(e.quelle, Quelle::pdfZugferd);
        QCOMPARE(e.xmlName, std::optional<QString>("factur-x.xml"));
        QCOMPARE(e.xml, xml);
        QCOMPARE(e.rechnung->nummer, std::optional<QString>("RE-2025-4500"));
        QCOMPARE(e.rechnung->positionen.size(), 4500);
        QCOMPARE(e.ampel, Ampel::gruen);
    }
};

QTEST_GUILESS_MAIN(RueckpruefungTest)
#include "rueckpruefung_test.moc"

/*
 * Tests the handover helpers: choosing a filename for an incoming result, composing a one-line
 * subject from the invoice and its check colour, and storing the bookkeeping mail address in
 * settings and the API key in the secrets store. The filename and subject functions read only
 * Eingangsergebnis fields, and the optional rechnung decides which parts appear.
 */
#include "domain/netz/uebergabe.h"

#include <QtTest>

using namespace kontorello::domain;

class UebergabeTest : public QObject {
    Q_OBJECT

private slots:
    void dateiname_data() {
        QTest::addColumn<QString>("dateiname");
        QTest::addColumn<QString>("nummer");
        QTest::addColumn<int>("quelle");
        QTest::addColumn<QString>("erwartet");
        // A name that contains a dot is kept as it is. A dotless name like scan falls back to the
        // invoice number with spaces and slashes turned into underscores, and the extension
        // follows Quelle: pdfZugferd gives .pdf and the XML kinds give .xml. With neither a name
        // nor a number the result is e-rechnung.xml, and a non-ASCII letter becomes an underscore.
        QTest::newRow("Name mit Punkt bleibt") << "ausgang.xml"
                                               << "RE-1" << int(Quelle::xmlUbl) << "ausgang.xml";
        QTest::newRow("scan, XML") << "scan"
                                   << "RE 2025/01" << int(Quelle::xmlCii) << "RE_2025_01.xml";
        QTest::newRow("scan, PDF") << "scan"
                                   << "RE 2025/01" << int(Quelle::pdfZugferd) << "RE_2025_01.pdf";
        QTest::newRow("ohne Nummer") << ""
                                     << "" << int(Quelle::xmlUbl) << "e-rechnung.xml";
        QTest::newRow("Umlaut") << ""
                                << "Rä-1" << int(Quelle::xmlUbl) << "R_-1.xml";
    }
    void dateiname() {
        QFETCH(QString, dateiname);
        QFETCH(QString, nummer);
        QFETCH(int, quelle);
        QFETCH(QString, erwartet);
        Eingangsergebnis e;
        e.dateiname = dateiname;
        e.quelle = Quelle(quelle);
        // An empty number column leaves rechnung unset, which is what sends the ohne Nummer row to
        // the generic name.
        if (!nummer.isEmpty()) {
            GeleseneRechnung r;
            r.nummer = nummer;
            e.rechnung = r;
        }
        QCOMPARE(uebergabeDateiname(e), erwartet);
    }

    void betreff() {
        Eingangsergebnis e;
        e.ampel = Ampel::gruen;
        GeleseneRechnung r;
        r.nummer = QStringLiteral("RE-1");
        // brutto is counted in hundredths, so 119000 prints as 1.190,00 with German grouping.
        r.brutto = 119000;
        e.rechnung = r;
        QCOMPARE(uebergabeBetreff(e),
                 QStringLiteral("E-Rechnung · RE-1 · 1.190,00 EUR · geprüft: GRÜN"));
        e.rechnung->waehrung = QStringLiteral("CHF");
        e.ampel = Ampel::rot;
        QCOMPARE(uebergabeBetreff(e),
                 QStringLiteral("E-Rechnung · RE-1 · 1.190,00 CHF · geprüft: ROT"));
        e.rechnung.reset();
        e.ampel = Ampel::amber;
        // Without an invoice, the number and amount parts are dropped and only the check colour
        // remains.
        QCOMPARE(uebergabeBetreff(e), QStringLiteral("E-Rechnung · geprüft: AMBER"));
    }

    void einstellungen() {
        SpeicherEinstellungen e;
        SpeicherGeheimnisse g;
        // Both inputs are trimmed before they are stored.
        speichereUebergabeEinstellungen(e, g, QStringLiteral(" belege@example.org "),
                                        QStringLiteral(" key-1 "));
        QCOMPARE(gespeicherteBuchhaltungsMail(e), QStringLiteral("belege@example.org"));
        QCOMPARE(gespeicherterApiSchluessel(g), QStringLiteral("key-1"));
        // No settings key contains this word, and the key is read back from g, so it is not kept
        // in the plain settings.
        QVERIFY(!e.schluessel().join(QLatin1Char(' ')).contains(QStringLiteral("lexoffice")));
        // An empty key field removes the stored key.
        speichereUebergabeEinstellungen(e, g, QString(), QStringLiteral("  "));
        QCOMPARE(gespeicherterApiSchluessel(g), std::nullopt);
        QCOMPARE(gespeicherteBuchhaltungsMail(e), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(UebergabeTest)
#include "uebergabe_test.moc"

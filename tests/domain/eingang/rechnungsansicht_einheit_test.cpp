/*
 * Table-driven check of mengeUndEinheit. Each row sets only the quantity and unit code on an
 * otherwise default AnsichtPosition and compares the German text that comes back. The rows cover
 * decimal commas, singular against plural, a flat-rate code that drops the number, and codes that
 * have no name.
 */
#include "domain/eingang/rechnungsansicht_einheit.h"

#include <QTest>

using namespace kontorello::domain;

class RechnungsansichtEinheitTest : public QObject {
    Q_OBJECT

private slots:
    // The quantity of a received line as words: Rec 20 codes become German unit names with
    // their plural, unknown codes stay as written.
    void mengeUndEinheit_data() {
        QTest::addColumn<QString>("menge");
        QTest::addColumn<QString>("einheit");
        QTest::addColumn<QString>("text");
        QTest::newRow("Tonnen") << "3.5"
                                << "TNE"
                                << "3,5 t";
        QTest::newRow("Stunden") << "12"
                                 << "HUR"
                                 << "12 Stunden";
        // Trailing zeros are trimmed before the singular test, so "1.0000" counts as one and gives
        // "Stunde", while "10" further down still counts as many.
        QTest::newRow("eine Stunde mit Nullen") << "1.0000"
                                                << "HUR"
                                                << "1 Stunde";
        QTest::newRow("Tage") << "2"
                              << "DAY"
                              << "2 Tage";
        QTest::newRow("Stück") << "3"
                               << "H87"
                               << "3 Stück";
        QTest::newRow("Monat") << "1"
                               << "MON"
                               << "1 Monat";
        // For this code the quantity does not appear in the text at all.
        QTest::newRow("Pauschale") << "1"
                                   << "LS"
                                   << "pauschal";
        QTest::newRow("zehn ist nicht eins") << "10"
                                             << "HUR"
                                             << "10 Stunden";
        // Minus one also takes the singular form, "Tag".
        QTest::newRow("negativ eins") << "-1"
                                      << "DAY"
                                      << "-1 Tag";
        QTest::newRow("unbekannt") << "4"
                                   << "XBX"
                                   << "4 XBX";
        QTest::newRow("ohne Einheit") << "4"
                                      << ""
                                      << "4";
    }
    void mengeUndEinheit() {
        QFETCH(QString, menge);
        QFETCH(QString, einheit);
        QFETCH(QString, text);
        AnsichtPosition p;
        p.menge = menge;
        p.einheit = einheit;
        // Only menge and einheit are set, so every other AnsichtPosition field keeps its default
        // value.
        QCOMPARE(kontorello::domain::mengeUndEinheit(p), text);
    }
};

QTEST_GUILESS_MAIN(RechnungsansichtEinheitTest)
#include "rechnungsansicht_einheit_test.moc"

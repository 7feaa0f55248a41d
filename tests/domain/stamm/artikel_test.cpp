/*
 * Tests for the article master data: creating articles in a folder, the JSON file that results,
 * opening a file with missing fields, rejecting damaged files, and finding duplicates by a
 * loosened name comparison. Each slot opens an Artikelstamm on a temporary folder. anlegen gives
 * the next A-number and writes the file, and oeffnen reads it back.
 */
#include "domain/stamm/artikel.h"
#include "hilfen/dateien.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kontorello::domain;
using namespace kontorello::testhilfen;

namespace {} // namespace

class ArtikelTest : public QObject {
    Q_OBJECT

private slots:
    void anlegenUndDatei() {
        QTemporaryDir dir;
        // The artikel subfolder doesn't exist yet, but after anlegen the file is found inside it.
        Artikelstamm stamm = Artikelstamm::oeffnen(dir.filePath(QStringLiteral("artikel")));
        // Surrounding spaces are trimmed from the name; preis and satz are integers, written to
        // the file unchanged.
        const Artikel a =
            stamm.anlegen(QStringLiteral("  Beratung (Std.) "), QStringLiteral("HUR"), 9500, 1900);
        QCOMPARE(a.nummer, QStringLiteral("A-0001"));
        QCOMPARE(a.bezeichnung, QStringLiteral("Beratung (Std.)"));
        // The file is compact JSON with keys in a fixed order and stand 1.
        QCOMPARE(
            lies(dir.filePath(QStringLiteral("artikel/artikel.json"))),
            QByteArray("{\"stand\":1,\"artikel\":[{\"nummer\":\"A-0001\",\"bezeichnung\":"
                       "\"Beratung (Std.)\",\"einheit\":\"HUR\",\"preis\":9500,\"satz\":1900}]}"));
        // Reopening the folder gives the same list.
        QCOMPARE(Artikelstamm::oeffnen(dir.filePath(QStringLiteral("artikel"))).artikel(),
                 stamm.artikel());
    }

    void veralteterStandUndVorgaben() {
        QTemporaryDir dir;
        // Missing einheit, preis and satz become C62, 0 and 1900, a file with stand 2 still opens,
        // and numbering continues after the stored A-0009 with A-0010.
        schreibe(dir.filePath(QStringLiteral("artikel.json")),
                 R"({"stand":2,"artikel":[{"nummer":"A-0009","bezeichnung":"Alt"}]})");
        Artikelstamm stamm = Artikelstamm::oeffnen(dir.path());
        const Artikel &alt = stamm.artikel().first();
        QCOMPARE(alt.einheit, QStringLiteral("C62"));
        QCOMPARE(alt.preis, qint64(0));
        QCOMPARE(alt.satz, 1900);
        QCOMPARE(stamm.anlegen(QStringLiteral("Neu"), QStringLiteral("C62"), 100, 700).nummer,
                 QStringLiteral("A-0010"));
    }

    void beschaedigteDatei_data() {
        QTest::addColumn<QByteArray>("datei");
        // Bad syntax, a price given as text and a missing bezeichnung each make oeffnen throw
        // SpeicherFehler.
        QTest::newRow("kein JSON") << QByteArray("[");
        QTest::newRow("preis als Text")
            << QByteArray(R"({"artikel":[{"nummer":"A-0001","bezeichnung":"x","preis":"9,50"}]})");
        QTest::newRow("ohne Bezeichnung") << QByteArray(R"({"artikel":[{"nummer":"A-0001"}]})");
    }

    void beschaedigteDatei() {
        QFETCH(QByteArray, datei);
        QTemporaryDir dir;
        schreibe(dir.filePath(QStringLiteral("artikel.json")), datei);
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, Artikelstamm::oeffnen(dir.path()));
    }

    void duplikat_data() {
        QTest::addColumn<QString>("gespeichert");
        QTest::addColumn<QString>("gesucht");
        QTest::addColumn<bool>("duplikat");
        // Case, parentheses and the dot are ignored, so "beratung std" matches.
        QTest::newRow("Klammern und Punkt") << "Beratung (Std.)"
                                            << "beratung std" << true;
        // Digits still count, so the two names differ.
        QTest::newRow("andere Ziffer") << "Beratung 1"
                                       << "Beratung 2" << false;
        // A name made only of a dash matches an empty search.
        QTest::newRow("leer trifft leer") << "–"
                                          << "" << true;
        // An umlaut is not equated with its two-letter spelling.
        QTest::newRow("Umlaut bleibt Umlaut") << "Prüfung"
                                              << "Pruefung" << false;
    }

    void duplikat() {
        QFETCH(QString, gespeichert);
        QFETCH(QString, gesucht);
        QFETCH(bool, duplikat);
        QTemporaryDir dir;
        Artikelstamm stamm = Artikelstamm::oeffnen(dir.path());
        // A first article is added so the one under test gets A-0002, which shows the match points
        // to the right entry.
        stamm.anlegen(QStringLiteral("Anderes"), QStringLiteral("C62"), 1, 1900);
        stamm.anlegen(gespeichert, QStringLiteral("C62"), 1, 1900);
        const auto treffer = stamm.duplikat(gesucht);
        QCOMPARE(treffer.has_value(), duplikat);
        if (duplikat)
            QCOMPARE(treffer->nummer, QStringLiteral("A-0002"));
    }
};

QTEST_GUILESS_MAIN(ArtikelTest)
#include "artikel_test.moc"

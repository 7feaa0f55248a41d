#include "domain/basis/json_speicher.h"

#include "domain/ausgang/angebote.h"
#include "domain/ausgang/dauerrechnung.h"
#include "domain/stamm/artikel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kontorello::domain;
namespace js = kontorello::domain::json_speicher;

class JsonSpeicherTest : public QObject {
    Q_OBJECT

    static QByteArray lies(const QString &pfad) {
        QFile f(pfad);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    void beideSchreibartenSchreibenKompaktInSchluesselreihenfolge_data() {
        QTest::addColumn<int>("art");
        QTest::newRow("temp") << int(Schreibart::ErsetzenUeberTemp);
        QTest::newRow("direkt") << int(Schreibart::Direkt);
    }
    void beideSchreibartenSchreibenKompaktInSchluesselreihenfolge() {
        QFETCH(int, art);
        QTemporaryDir dir;
        const QString pfad = dir.filePath("index.json");
        Json j;
        j["stand"] = 3;
        j["äpfel"] = "Größe & <Ü>";
        j["a"] = Json::array({1, 2});
        js::schreibeJson(pfad, j, static_cast<Schreibart>(art));
        QCOMPARE(lies(pfad), QByteArray("{\"stand\":3,\"äpfel\":\"Größe & <Ü>\",\"a\":[1,2]}"));
        QVERIFY(!QFile::exists(pfad + ".tmp"));
        QCOMPARE(js::leseJson(pfad)->dump(), j.dump());
    }

    // A crash between writing the temp file and the rename leaves the old store whole;
    // the next write simply overwrites the stale temp file.
    void abgebrochenesSchreibenLaesstAlteDatei() {
        QTemporaryDir dir;
        const QString pfad = dir.filePath("kunden.json");
        js::schreibeJson(pfad, Json{{"stand", 1}}, Schreibart::ErsetzenUeberTemp);
        {
            QFile halb(pfad + ".tmp");
            QVERIFY(halb.open(QIODevice::WriteOnly));
            halb.write("{\"stand\":2,\"kun");
        }
        QCOMPARE((*js::leseJson(pfad))["stand"].get<int>(), 1);
        js::schreibeJson(pfad, Json{{"stand", 3}}, Schreibart::ErsetzenUeberTemp);
        QCOMPARE((*js::leseJson(pfad))["stand"].get<int>(), 3);
        QVERIFY(!QFile::exists(pfad + ".tmp"));
    }

    void fehlendeDateiIstLeerKaputteDateiScheitert() {
        QTemporaryDir dir;
        QVERIFY(!js::leseJson(dir.filePath("fehlt.json")).has_value());
        const QString kaputt = dir.filePath("kaputt.json");
        js::schreibeDatei(kaputt, "{\"stand\":", Schreibart::Direkt);
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, js::leseJson(kaputt));
        // Wrong types surface as a SpeicherFehler too, not as a crash or a default.
        js::schreibeDatei(kaputt, "{\"stand\":\"drei\"}", Schreibart::Direkt);
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, js::leseMit(kaputt, [](const Json *j) {
                                     return (*j)["stand"].get<int>();
                                 }));
    }

    // Integers are read strictly: nothing is cut, converted or guessed.
    void ganzzahlIstStreng_data() {
        QTest::addColumn<QByteArray>("wert");
        QTest::addColumn<bool>("gelesen");
        QTest::addColumn<qint64>("erwartet");
        QTest::newRow("ganz") << QByteArray("4711") << true << qint64(4711);
        QTest::newRow("negativ") << QByteArray("-3") << true << qint64(-3);
        QTest::newRow("Bruch") << QByteArray("100.9") << false << qint64(0);
        QTest::newRow("Bruch ohne Rest") << QByteArray("100.0") << false << qint64(0);
        QTest::newRow("false") << QByteArray("false") << false << qint64(0);
        QTest::newRow("Text") << QByteArray("\"12\"") << false << qint64(0);
        QTest::newRow("über int64") << QByteArray("9223372036854775808") << false << qint64(0);
        QTest::newRow("über int") << QByteArray("3000000000") << false << qint64(0);
    }
    void ganzzahlIstStreng() {
        QFETCH(QByteArray, wert);
        QFETCH(bool, gelesen);
        QFETCH(qint64, erwartet);
        const Json j = Json::parse("{\"n\":" + wert.toStdString() + "}");
        // The int reading refuses what does not fit, the 64-bit one only what is no integer.
        if (gelesen) {
            QCOMPARE(js::ganzzahl(j, "n"), erwartet);
            QCOMPARE(js::optGanzzahl<int>(j, "n"), std::optional<int>(int(erwartet)));
        } else {
            QVERIFY_THROWS_EXCEPTION(js::Aufbaufehler, js::optGanzzahl<int>(j, "n"));
            if (QByteArray(QTest::currentDataTag()) != "über int")
                QVERIFY_THROWS_EXCEPTION(js::Aufbaufehler, js::ganzzahl(j, "n"));
        }
    }

    void felderFehlendNullUndFalscherTyp() {
        const Json j = Json::parse(R"({"t":"x","n":null,"z":5,"d":"2025-03-01T10:00:00",)"
                                   R"("kd":"2025-02-30","b":true,"b0":0})");
        QCOMPARE(js::optText(j, "t"), std::optional<QString>("x"));
        QVERIFY(!js::optText(j, "n"));
        QVERIFY(!js::optText(j, "fehlt"));
        QVERIFY_THROWS_EXCEPTION(js::Aufbaufehler, js::optText(j, "z"));
        QVERIFY_THROWS_EXCEPTION(js::Aufbaufehler, js::pflichtText(j, "n"));
        QVERIFY(!js::optGanzzahl(j, "n"));
        QVERIFY_THROWS_EXCEPTION(js::Aufbaufehler, js::ganzzahl(j, "fehlt"));
        QCOMPARE(js::datum(j, "d"), QDate(2025, 3, 1));
        QVERIFY_THROWS_EXCEPTION(js::Aufbaufehler, js::datum(j, "kd"));
        QVERIFY_THROWS_EXCEPTION(js::Aufbaufehler, js::datum(j, "t"));
        QVERIFY(!js::optDatum(j, "n"));
        QCOMPARE(js::optWahrheitswert(j, "b"), std::optional<bool>(true));
        QVERIFY_THROWS_EXCEPTION(js::Aufbaufehler, js::optWahrheitswert(j, "b0"));
        QVERIFY_THROWS_EXCEPTION(js::Aufbaufehler, js::optListe(j, "t"));
        QVERIFY_THROWS_EXCEPTION(js::Aufbaufehler, js::optObjekt(j, "z"));
    }

    // A damaged number in a store file makes the open fail and names file and field; the same
    // file with a proper integer opens, so the fixture itself is sound.
    void falscheZahlImSpeicherScheitertBeimOeffnen_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QByteArray>("vorlage");
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QByteArray>("wert");
        QTest::addColumn<bool>("oeffnet");
        const QByteArray angebot(R"({"angebote":[{"nummer":"AN-2025-0001","datum":"2025-01-01",)"
                                 R"("kunde":"A","netto":@,"ust":0,"brutto":1,)"
                                 R"("gueltigBis":"2025-01-31"}]})");
        const QByteArray angebotStand(R"({"stand":{"2025":@},"angebote":[]})");
        const QByteArray artikelPreis(
            R"({"artikel":[{"nummer":"A-0001","bezeichnung":"x","preis":@}]})");
        const QByteArray artikelSatz(
            R"({"artikel":[{"nummer":"A-0001","bezeichnung":"x","preis":950,"satz":@}]})");
        const QByteArray dauer(R"({"vorlagen":[{"id":"DA-0001","titel":"t","kundeName":"K",)"
                               R"("bauplan":{},"intervall":"monatlich","start":"2025-01-01",)"
                               R"("laufIndex":@}]})");
        const QByteArray dauerStand(R"({"stand":@,"vorlagen":[]})");
        const struct {
            const char *name;
            const char *datei;
            QByteArray vorlage;
            const char *feld;
        } faelle[] = {
            {"Angebot netto", "angebote.json", angebot, "netto"},
            {"Angebotsstand", "angebote.json", angebotStand, "stand/2025"},
            {"Artikelpreis", "artikel.json", artikelPreis, "preis"},
            {"Steuersatz", "artikel.json", artikelSatz, "satz"},
            {"Laufindex", "dauer.json", dauer, "laufIndex"},
            {"Vorlagenstand", "dauer.json", dauerStand, "stand"},
        };
        for (const auto &f : faelle) {
            QTest::addRow("%s 100", f.name)
                << f.datei << f.vorlage << f.feld << QByteArray("100") << true;
            for (const char *falsch : {"100.9", "false", "\"12\""})
                QTest::addRow("%s %s", f.name, falsch)
                    << f.datei << f.vorlage << f.feld << QByteArray(falsch) << false;
        }
    }
    void falscheZahlImSpeicherScheitertBeimOeffnen() {
        QFETCH(QString, datei);
        QFETCH(QByteArray, vorlage);
        QFETCH(QString, feld);
        QFETCH(QByteArray, wert);
        QFETCH(bool, oeffnet);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(datei);
        js::schreibeDatei(pfad, vorlage.replace('@', wert), Schreibart::Direkt);
        const auto oeffne = [&] {
            if (datei == "angebote.json")
                Angebotsbuch::oeffnen(dir.path());
            else if (datei == "artikel.json")
                Artikelstamm::oeffnen(dir.path());
            else
                Dauerrechnungen::oeffnen(dir.path());
        };
        if (oeffnet) {
            oeffne();
            return;
        }
        try {
            oeffne();
            QFAIL("Die beschädigte Datei wurde geöffnet.");
        } catch (const SpeicherFehler &e) {
            QVERIFY2(e.meldung().contains(pfad), qPrintable(e.meldung()));
            QVERIFY2(e.meldung().contains(QStringLiteral("„%1“").arg(feld)),
                     qPrintable(e.meldung()));
        }
    }

    void kennungenUndStand() {
        QCOMPARE(js::kennung("E-", 1), QString("E-0001"));
        QCOMPARE(js::kennung("KD-", 10000), QString("KD-10000"));
        // Only prefix + exactly four digits raise the counter.
        QCOMPARE(js::hoechsterStand("E-", {"E-0007", "E-12345", "X-0099", "E-0003"}, 2), 7);
        QCOMPARE(js::hoechsterStand("E-", {"E-0001"}, 5), 5);
        QCOMPARE(js::hoechsterStand("DA-", {"DA-0042"}, 0), 42);
    }

    void unschreibbarerOrdnerMeldetFehler() {
        QTemporaryDir dir;
        const QString datei = dir.filePath("datei");
        js::schreibeDatei(datei, "x", Schreibart::Direkt);
        // A file in the way of a folder cannot be replaced by one.
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, js::legeOrdnerAn(datei + "/unter"));
        QVERIFY_THROWS_EXCEPTION(
            SpeicherFehler, js::schreibeDatei(datei + "/unter/x.json", "{}", Schreibart::Direkt));
    }
};

QTEST_GUILESS_MAIN(JsonSpeicherTest)
#include "json_speicher_test.moc"

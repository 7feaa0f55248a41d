#include "domain/basis/json_speicher.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kontorello::domain;
namespace js = kontorello::domain::json_speicher;

class JsonSpeicherTest : public QObject {
    Q_OBJECT

    static QByteArray lies(const QString& pfad) {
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
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, js::leseMit(kaputt, [](const Json* j) {
                                     return (*j)["stand"].get<int>();
                                 }));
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
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler,
                                 js::schreibeDatei(datei + "/unter/x.json", "{}", Schreibart::Direkt));
    }
};

QTEST_GUILESS_MAIN(JsonSpeicherTest)
#include "json_speicher_test.moc"

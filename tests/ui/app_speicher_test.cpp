/*
 * Tests how AppSpeicher hands out stores. zugriff<T>(subfolder) opens a type through its static
 * oeffnen under the data root plus that subfolder, and caches the result or the failure. It keeps
 * returning that cached outcome until verwirfZwischenspeicher drops the cache and signals a new
 * datenstand. The data root comes from a callback, so a changed root only takes effect at the next
 * opening after a discard. ProbeSpeicher counts its openings so each test can tell a fresh open
 * from a cache hit. The tests also cover the seven named app stores, a recovery notice sent once,
 * a lock that blocks opening, and AppDienste reading its start file from the arguments.
 */
#include "app_dienste.h"
#include "app_speicher.h"
#include "domain/basis/json_speicher.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kontorello;
using ui::AppSpeicher;

namespace {
// A store that counts its opens and fails while its file is damaged.
struct ProbeSpeicher {
    // Shared by every ProbeSpeicher; the tests read it to tell whether AppSpeicher opened again or
    // served its cache.
    static inline int geoeffnet = 0;
    QString ordner;
    static ProbeSpeicher oeffnen(const QString &ordner) {
        ++geoeffnet;
        domain::json_speicher::legeOrdnerAn(ordner);
        // Only the read matters here: with a damaged probe.json the test expects zugriff to report
        // an error mentioning damage, while with no file opening succeeds.
        domain::json_speicher::leseJson(ordner + "/probe.json");
        return ProbeSpeicher{ordner};
    }
};
struct ZweiterSpeicher {
    // Returns a shared pointer rather than a value, so the test also checks that zugriff accepts
    // this shape of oeffnen.
    static std::shared_ptr<ZweiterSpeicher> oeffnen(const QString &) {
        return std::make_shared<ZweiterSpeicher>();
    }
};
} // namespace

class AppSpeicherTest : public QObject {
    Q_OBJECT
private slots:
    // Static state outlives each test function, so the count is set back to zero before every one.
    void init() { ProbeSpeicher::geoeffnet = 0; }

    void jederFragtBekommtDenselbenSpeicher() {
        QTemporaryDir t;
        AppSpeicher speicher([&] { return t.path(); });
        // Two requests for the same subfolder are expected to open once and share one instance
        // placed at root plus "/ausgang".
        const auto a = speicher.zugriff<ProbeSpeicher>("ausgang");
        const auto b = speicher.zugriff<ProbeSpeicher>("ausgang");
        QVERIFY(a);
        QCOMPARE(a.speicher.get(), b.speicher.get());
        QCOMPARE(ProbeSpeicher::geoeffnet, 1);
        QCOMPARE(a.speicher->ordner, t.path() + "/ausgang");
        QVERIFY(speicher.zugriff<ZweiterSpeicher>("stamm"));
    }

    void fehlschlagBleibtBisZumDatenwechsel() {
        QTemporaryDir t;
        QVERIFY(QDir().mkpath(t.filePath("ausgang")));
        domain::json_speicher::schreibeDatei(t.filePath("ausgang/probe.json"), "{kaputt",
                                             domain::Schreibart::Direkt);
        AppSpeicher speicher([&] { return t.path(); });
        QSignalSpy datenstand(&speicher, &AppSpeicher::datenstandChanged);
        const auto erst = speicher.zugriff<ProbeSpeicher>("ausgang");
        QVERIFY(!erst);
        QVERIFY(erst.fehler.contains("beschädigt"));

        // Repaired on disk, but the cached failure stays: no retry by asking again.
        domain::json_speicher::schreibeDatei(t.filePath("ausgang/probe.json"), "{}",
                                             domain::Schreibart::Direkt);
        QVERIFY(!speicher.zugriff<ProbeSpeicher>("ausgang"));
        QCOMPARE(ProbeSpeicher::geoeffnet, 1);

        // Discarding the cache is the only retry: datenstandChanged fires once, datenstand reads
        // 1, and the next request opens again (count 2) and succeeds on the repaired file.
        speicher.verwirfZwischenspeicher();
        QCOMPARE(datenstand.count(), 1);
        QCOMPARE(speicher.datenstand(), 1);
        QVERIFY(speicher.zugriff<ProbeSpeicher>("ausgang"));
        QCOMPARE(ProbeSpeicher::geoeffnet, 2);
    }

    void datenwechselOeffnetImNeuenOrdner() {
        QTemporaryDir t;
        QString ordner = t.filePath("alt");
        // The callback captures ordner by reference, yet the cached store still wins after the
        // reassignment; only after the discard does the store open under neu/stamm.
        AppSpeicher speicher([&] { return ordner; });
        const auto alt = speicher.zugriff<ProbeSpeicher>("stamm");
        ordner = t.filePath("neu");
        QCOMPARE(speicher.zugriff<ProbeSpeicher>("stamm").speicher.get(), alt.speicher.get());
        speicher.verwirfZwischenspeicher();
        const auto neu = speicher.zugriff<ProbeSpeicher>("stamm");
        QVERIFY(neu.speicher.get() != alt.speicher.get());
        QCOMPARE(neu.speicher->ordner, t.filePath("neu/stamm"));
    }

    // The seven stores open in their subfolders; a damaged one fails alone.
    void dieSiebenSpeicher() {
        QTemporaryDir t;
        // Only stamm is created here, to hold the damaged kunden.json; the loop below expects
        // opening to have created the other six subfolders.
        domain::json_speicher::legeOrdnerAn(t.filePath("stamm"));
        domain::json_speicher::schreibeDatei(t.filePath("stamm/kunden.json"), "{\"kunden\":[",
                                             domain::Schreibart::Direkt);
        AppSpeicher speicher([&] { return t.path(); });
        QVERIFY(speicher.appAblage());
        QVERIFY(speicher.appEntwuerfe());
        QVERIFY(speicher.appAngebote());
        QVERIFY(speicher.appDauerrechnungen());
        QVERIFY(speicher.appEingangsablage());
        QVERIFY(speicher.appArtikel());
        QVERIFY(!speicher.appKundenstamm());
        // Repeated accessor calls return the same cached instance.
        QCOMPARE(speicher.appAblage().speicher.get(), speicher.appAblage().speicher.get());
        for (const char *ordner :
             {"ausgang", "entwuerfe", "angebote", "dauer", "eingang", "artikel"})
            QVERIFY2(QFileInfo(t.filePath(ordner)).isDir(), ordner);
    }

    // An invoice taken over from its file at opening reaches the notice bar once.
    void uebernommeneRechnungWirdEinmalGemeldet() {
        QTemporaryDir t;
        {
            // The Ablage lives in its own scope, so it is gone before AppSpeicher opens the same
            // folder.
            domain::Ablage ablage = domain::Ablage::oeffnen(t.filePath("ausgang"));
            domain::Rechnung r;
            r.verkaeufer.name = QStringLiteral("Muster GmbH");
            r.kaeufer.name = QStringLiteral("Kunde AG");
            r.datum = QDate(2025, 3, 5);
            domain::Position p;
            p.bez = QStringLiteral("Leistung");
            p.menge = 1000;
            p.preis = 10000;
            p.satz = 1900;
            r.setzePositionen({p});
            ablage.ausstellenUndAblegen(r);
        }
        QVERIFY(QFile::remove(t.filePath("ausgang/index.json"))); // as if cut off by a crash
        AppSpeicher speicher([&] { return t.path(); });
        QSignalSpy hinweis(&speicher, &AppSpeicher::hinweis);
        QCOMPARE(speicher.appAblage().speicher->rechnungen().size(), 1);
        // The notice arrives asynchronously, hence the wait instead of a direct count.
        QVERIFY(hinweis.wait(2000));
        QCOMPARE(hinweis.at(0).at(0).toString(),
                 QStringLiteral("RE-2025-0001 lag im Archiv, fehlte aber im Verzeichnis und wurde "
                                "aus der Datei übernommen."));
        speicher.verwirfZwischenspeicher();
        QVERIFY(speicher.appAblage());
        // Reopening after the discard must not announce the already recovered invoice a second
        // time.
        QVERIFY(!hinweis.wait(200));
        QCOMPARE(hinweis.size(), 1);
    }

    void gesperrterOrdnerOeffnetNichts() {
        QTemporaryDir t;
        AppSpeicher speicher([&] { return t.path(); });
        // The stored reason becomes the error of every later zugriff, and oeffnen is never called.
        speicher.sperre("Kontorello läuft schon");
        const auto g = speicher.zugriff<ProbeSpeicher>("ausgang");
        QVERIFY(!g);
        QCOMPARE(g.fehler, QString("Kontorello läuft schon"));
        QCOMPARE(ProbeSpeicher::geoeffnet, 0);
    }

    void startDateiAusDenArgumenten() {
        QTemporaryDir t;
        domain::SpeicherEinstellungen e;
        plattform::Datenordner d(e, t.path());
        AppSpeicher speicher([&] { return d.datenverzeichnis(); });
        plattform::Teilen teilen(plattform::Dateioeffner::standard());
        ui::AppDienste dienste(speicher, d, teilen, {"--egal", "C:\\Eingang\\Rechnung Ä.PDF"});
        // The test expects the path, unchanged with backslashes and umlaut, and not the "--egal"
        // argument.
        QCOMPARE(dienste.startDatei(), QString("C:\\Eingang\\Rechnung Ä.PDF"));
        QSignalSpy fertig(&dienste, &ui::AppDienste::startFertig);
        // Called twice, but startFertig is expected only once.
        dienste.ersterFrameGezeichnet();
        dienste.ersterFrameGezeichnet();
        QCOMPARE(fertig.count(), 1);
    }
};

QTEST_GUILESS_MAIN(AppSpeicherTest)
#include "app_speicher_test.moc"

/*
 * Tests recurring invoices: month arithmetic, billing periods, issuing due periods into the
 * archive (Ablage), and how the store (dauer.json) recovers when filing or saving fails partway. A
 * fixed clock (FesteUhr) shared by archive and store sets the issue date. stelleFaelligeAus first
 * saves a note naming the period and the invoice number, then files the invoice, then saves the
 * advanced run index. The failure tests break each step in turn, with a throwing generator or a
 * Schreibstoerung on dauer.json. On reopening, the note is checked against the archive, either by
 * abgleichen or by the next stelleFaelligeAus.
 */
#include "domain/ausgang/dauerrechnung.h"
#include "domain/basis/fehler.h"
#include "domain/rechnung/generator_cii.h"
#include "hilfen/dateien.h"
#include "hilfen/schreibstoerung.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <optional>

using namespace kontorello::domain;
using namespace kontorello::testhilfen;

namespace {

// One item, quantity 1000 at price 10000 and rate 1900. The buyer ID KD-0001 becomes the
// template's kundennummer when the template is created.
Rechnung vorlage() {
    Rechnung r;
    r.verkaeufer.name = QStringLiteral("Muster GmbH");
    r.verkaeufer.ustId = QStringLiteral("DE123456789");
    r.kaeufer.name = QStringLiteral("Kunde AG");
    r.kaeufer.kennung = QStringLiteral("KD-0001");
    r.datum = QDate(2025, 1, 10);
    Position p;
    p.bez = QStringLiteral("Wartung");
    p.menge = 1000;
    p.preis = 10000;
    p.satz = 1900;
    r.setzePositionen({p});
    return r;
}

// A template with only interval and start set, enough for the period maths in perioden.
Dauerrechnung mit(Intervall intervall, QDate start) {
    Dauerrechnung d;
    d.intervall = intervall;
    d.start = start;
    return d;
}

} // namespace

class DauerrechnungTest : public QObject {
    Q_OBJECT

private slots:
    void addMonate_data() {
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<int>("monate");
        QTest::addColumn<QDate>("ergebnis");
        // The day is clamped to the target month's length: 31 Jan plus one month gives 28 Feb, or
        // 29 Feb in a leap year.
        QTest::newRow("31.1. + 1") << QDate(2025, 1, 31) << 1 << QDate(2025, 2, 28);
        QTest::newRow("31.1. + 1 im Schaltjahr") << QDate(2024, 1, 31) << 1 << QDate(2024, 2, 29);
        QTest::newRow("29.2. + 12") << QDate(2024, 2, 29) << 12 << QDate(2025, 2, 28);
        // Clamping is not carried forward. 29 Feb 2024 plus 48 months lands on another leap day,
        // 29 Feb 2028.
        QTest::newRow("29.2. + 48") << QDate(2024, 2, 29) << 48 << QDate(2028, 2, 29);
        QTest::newRow("über den Jahreswechsel") << QDate(2024, 11, 15) << 3 << QDate(2025, 2, 15);
        // Negative counts go backwards with the same clamping: 31 Mar minus one month is 28 Feb.
        QTest::newRow("rückwärts") << QDate(2025, 3, 31) << -1 << QDate(2025, 2, 28);
        QTest::newRow("rückwärts über Jahre") << QDate(2025, 1, 15) << -13 << QDate(2023, 12, 15);
        QTest::newRow("null") << QDate(2025, 5, 31) << 0 << QDate(2025, 5, 31);
    }

    void addMonate() {
        QFETCH(QDate, datum);
        QFETCH(int, monate);
        QFETCH(QDate, ergebnis);
        QCOMPARE(kontorello::domain::addMonate(datum, monate), ergebnis);
    }

    void tageImMonat() {
        QCOMPARE(kontorello::domain::tageImMonat(2024, 2), 29);
        // 2100 is divisible by 100 but not by 400, so it is not a leap year.
        QCOMPARE(kontorello::domain::tageImMonat(2100, 2), 28);
        QCOMPARE(kontorello::domain::tageImMonat(2025, 4), 30);
    }

    void perioden_data() {
        QTest::addColumn<Intervall>("intervall");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("index");
        QTest::addColumn<QDate>("von");
        QTest::addColumn<QDate>("bis");
        // A period begins at start plus index times the interval, and ends the day before the next
        // one begins. For index 0 from 31 Jan: the next period starts 31 Jan plus 1 month, 28 Feb,
        // so this one ends 27 Feb.
        const QDate ende31(2025, 1, 31);
        QTest::newRow("monatlich 0")
            << Intervall::monatlich << ende31 << 0 << ende31 << QDate(2025, 2, 27);
        QTest::newRow("monatlich 1")
            << Intervall::monatlich << ende31 << 1 << QDate(2025, 2, 28) << QDate(2025, 3, 30);
        // Index 2 is taken from the start, 31 Jan plus 2 months, which is 31 Mar, not from 28 Feb
        // plus one month. It ends the day before 30 Apr.
        QTest::newRow("monatlich 2 ohne aufsummierte Kürzung")
            << Intervall::monatlich << ende31 << 2 << QDate(2025, 3, 31) << QDate(2025, 4, 29);
        QTest::newRow("monatlich 3")
            << Intervall::monatlich << ende31 << 3 << QDate(2025, 4, 30) << QDate(2025, 5, 30);
        QTest::newRow("quartalsweise 1") << Intervall::quartalsweise << QDate(2024, 11, 15) << 1
                                         << QDate(2025, 2, 15) << QDate(2025, 5, 14);
        // From 29 Feb 2024, year 1 starts 28 Feb 2025. It ends the day before 28 Feb 2026.
        QTest::newRow("jährlich ab 29.2.") << Intervall::jaehrlich << QDate(2024, 2, 29) << 1
                                           << QDate(2025, 2, 28) << QDate(2026, 2, 27);
    }

    void perioden() {
        QFETCH(Intervall, intervall);
        QFETCH(QDate, start);
        QFETCH(int, index);
        QFETCH(QDate, von);
        QFETCH(QDate, bis);
        const Dauerrechnung d = mit(intervall, start);
        QCOMPARE(d.periodeVon(index), von);
        QCOMPARE(d.periodeBis(index), bis);
    }

    void verpasstePeriodenWerdenNachgeholt() {
        QTemporaryDir dir;
        const QDate heute(2025, 4, 20);
        auto uhr = std::make_shared<FesteUhr>(QDateTime(heute, QTime(9, 0)));
        Ablage ablage = Ablage::oeffnen(dir.filePath(QStringLiteral("ausgang")), uhr);
        Dauerrechnungen dauer =
            Dauerrechnungen::oeffnen(dir.filePath(QStringLiteral("dauer")), uhr);
        // The first template in an empty store gets DA-0001 and starts at run index 0.
        const Dauerrechnung neu = dauer.anlegen(Intervall::monatlich, QDate(2025, 1, 20),
                                                QStringLiteral("Kunde AG · monatlich"), vorlage());
        QCOMPARE(neu.id, QStringLiteral("DA-0001"));
        QCOMPARE(neu.kundennummer, QStringLiteral("KD-0001"));
        QCOMPARE(neu.laufIndex, 0);

        // Started three months ago: periods 0 to 3 are due one after the other.
        for (int i = 0; i < 4; ++i) {
            // Starting 20 Jan with today 20 Apr, periods 0 to 3 have all begun, but the template
            // is listed once per call. Only its next period is billed each time.
            const auto due = dauer.faellige(heute);
            QCOMPARE(due.size(), 1);
            QCOMPARE(due.first().laufIndex, i);
            dauer.stelleFaelligeAus(due.first().id, ablage);
        }
        QVERIFY(dauer.faellige(heute).isEmpty());
        QCOMPARE(ablage.rechnungen().size(), 4);
        // Each invoice is dated the day it was issued and covers its own period.
        const Rechnung dritte = rechnungAusBauplanDaten(ablage.rechnungen().at(2).bauplan);
        QCOMPARE(ablage.rechnungen().at(2).datum, heute);
        QCOMPARE(dritte.datum, heute);
        const Dauerrechnungen wieder =
            Dauerrechnungen::oeffnen(dir.filePath(QStringLiteral("dauer")), uhr);
        // After four issues the reopened store holds run index 4. Period 4 begins 20 May, so it is
        // due on that day.
        QCOMPARE(wieder.vorlagen().first().laufIndex, 4);
        QCOMPARE(wieder.faellige(QDate(2025, 5, 20)).size(), 1);
    }

    void leistungszeitraumImXml() {
        QTemporaryDir dir;
        auto uhr = std::make_shared<FesteUhr>(QDateTime(QDate(2025, 3, 3), QTime(9, 0)));
        Ablage ablage = Ablage::oeffnen(dir.filePath(QStringLiteral("ausgang")), uhr);
        Dauerrechnungen dauer =
            Dauerrechnungen::oeffnen(dir.filePath(QStringLiteral("dauer")), uhr);
        const Dauerrechnung d =
            dauer.anlegen(Intervall::monatlich, QDate(2025, 1, 31), QStringLiteral("t"), vorlage());
        // The clock says 3 Mar. The first call bills period 0, starting 31 Jan, so the second call
        // bills period 1: from 28 Feb to the day before 31 Mar.
        dauer.stelleFaelligeAus(d.id, ablage);
        const QByteArray xml = dauer.stelleFaelligeAus(d.id, ablage);
        // The issue date comes from the clock, not from the period start.
        QVERIFY(xml.contains("<cbc:IssueDate>2025-03-03</cbc:IssueDate>"));
        QVERIFY(xml.contains("<cbc:StartDate>2025-02-28</cbc:StartDate>"));
        QVERIFY(xml.contains("<cbc:EndDate>2025-03-30</cbc:EndDate>"));
    }

    void fehlschlagLaesstPeriodeFaellig() {
        QTemporaryDir dir;
        auto uhr = std::make_shared<FesteUhr>(QDateTime(QDate(2025, 3, 3), QTime(9, 0)));
        // The generator always throws, so filing fails before anything is archived.
        Ablage ablage = Ablage::oeffnen(
            dir.filePath(QStringLiteral("ausgang")), uhr,
            [](const Rechnung &) -> QByteArray { throw SpeicherFehler(QStringLiteral("kaputt")); });
        Dauerrechnungen dauer =
            Dauerrechnungen::oeffnen(dir.filePath(QStringLiteral("dauer")), uhr);
        const Dauerrechnung d =
            dauer.anlegen(Intervall::monatlich, QDate(2025, 3, 1), QStringLiteral("t"), vorlage());
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, dauer.stelleFaelligeAus(d.id, ablage));
        // The run index stays at 0 and the period stays due. The file on disk equals the store in
        // memory.
        QCOMPARE(dauer.vorlagen().first().laufIndex, 0);
        QCOMPARE(dauer.faellige(QDate(2025, 3, 3)).size(), 1);
        const Dauerrechnungen wieder =
            Dauerrechnungen::oeffnen(dir.filePath(QStringLiteral("dauer")), uhr);
        QCOMPARE(wieder.vorlagen(), dauer.vorlagen());
    }

    // The store cannot be saved after the invoice was filed (its temporary name is blocked the
    // moment the XML is made): the XML still comes back, and neither this store nor one opened
    // anew from disk bills the period again.
    void speichernNachAblageScheitert() {
        QTemporaryDir dir;
        const QString ordner = dir.filePath(QStringLiteral("dauer"));
        auto uhr = std::make_shared<FesteUhr>(QDateTime(QDate(2025, 3, 3), QTime(9, 0)));
        bool sperren = false;
        std::optional<Schreibstoerung> sperre;
        Ablage ablage =
            Ablage::oeffnen(dir.filePath(QStringLiteral("ausgang")), uhr, [&](const Rechnung &r) {
                // The block on creating dauer.json is set up while the XML is made. So it hits
                // only the saves after this point, not the note saved before filing.
                if (sperren)
                    sperre.emplace("/dauer.json", json_speicher::Schreibschritt::anlegen, EACCES);
                return erzeugeUbl(r);
            });
        Dauerrechnungen dauer = Dauerrechnungen::oeffnen(ordner, uhr);
        const Dauerrechnung d =
            dauer.anlegen(Intervall::monatlich, QDate(2025, 3, 1), QStringLiteral("t"), vorlage());
        // Turned on only now, so the template's creation above saves normally.
        sperren = true;
        const QByteArray xml = dauer.stelleFaelligeAus(d.id, ablage);
        QVERIFY(xml.contains("<cbc:StartDate>2025-03-01</cbc:StartDate>"));
        QCOMPARE(ablage.rechnungen().size(), 1);
        // The invoice was filed, so this store treats the period as billed even though saving
        // failed.
        QVERIFY(dauer.faellige(QDate(2025, 3, 3)).isEmpty());

        // The program stops here; the file still names period 0 as next and notes its number.
        sperre.reset();
        Dauerrechnungen wieder = Dauerrechnungen::oeffnen(ordner, uhr);
        QCOMPARE(wieder.vorlagen().first().laufIndex, 0);
        QCOMPARE(wieder.vorlagen().first().inAusstellung->nummer,
                 ablage.rechnungen().first().nummer);
        Ablage ablageWieder = Ablage::oeffnen(dir.filePath(QStringLiteral("ausgang")), uhr);
        // The reopened store finds the noted number in the archive and advances to period 1
        // without filing again. Period 1 begins 1 Apr, so the call throws Zustandsfehler; the file
        // then holds the template with run index 1.
        QVERIFY_THROWS_EXCEPTION(Zustandsfehler, wieder.stelleFaelligeAus(d.id, ablageWieder));
        QCOMPARE(ablageWieder.rechnungen().size(), 1);
        QCOMPARE(Dauerrechnungen::oeffnen(ordner, uhr).vorlagen().first(), d.kopie(1));
    }

    // Saving the note before filing fails: nothing is filed and the period stays due.
    void speichernVorAblageScheitert() {
        QTemporaryDir dir;
        const QString ordner = dir.filePath(QStringLiteral("dauer"));
        auto uhr = std::make_shared<FesteUhr>(QDateTime(QDate(2025, 3, 3), QTime(9, 0)));
        Ablage ablage = Ablage::oeffnen(dir.filePath(QStringLiteral("ausgang")), uhr);
        Dauerrechnungen dauer = Dauerrechnungen::oeffnen(ordner, uhr);
        const Dauerrechnung d =
            dauer.anlegen(Intervall::monatlich, QDate(2025, 3, 1), QStringLiteral("t"), vorlage());
        {
            // The block lives only in this scope, so the note cannot be saved and nothing gets
            // filed. The retry afterwards succeeds.
            const Schreibstoerung sperre(QStringLiteral("/dauer.json"),
                                         json_speicher::Schreibschritt::anlegen, EACCES);
            QVERIFY_THROWS_EXCEPTION(SpeicherFehler, dauer.stelleFaelligeAus(d.id, ablage));
        }
        QVERIFY(ablage.rechnungen().isEmpty());
        QCOMPARE(dauer.vorlagen().first(), d);
        dauer.stelleFaelligeAus(d.id, ablage);
        QCOMPARE(ablage.rechnungen().size(), 1);
    }

    // A note whose number never reached the archive (filing failed, then the program stopped)
    // is dropped and the period stays due; one for another customer's invoice changes nothing.
    void notizOhneRechnungWirdVerworfen() {
        QTemporaryDir dir;
        auto uhr = std::make_shared<FesteUhr>(QDateTime(QDate(2025, 3, 3), QTime(9, 0)));
        Ablage ablage = Ablage::oeffnen(dir.filePath(QStringLiteral("ausgang")), uhr);
        Rechnung fremd = vorlage();
        fremd.kaeufer.name = QStringLiteral("Andere KG");
        // Files an invoice for another buyer. DA-0002's note names its number, so the number is in
        // the archive but belongs to a different customer.
        ablage.ausstellenUndAblegen(fremd);
        schreibe(dir.filePath(QStringLiteral("dauer/dauer.json")),
                 R"({"stand":2,"vorlagen":[)"
                 R"({"id":"DA-0001","titel":"t","kundeName":"Kunde AG","bauplan":{},)"
                 R"("intervall":"monatlich","start":"2025-03-01",)"
                 R"("inAusstellung":{"periode":0,"nummer":"RE-2025-0099"}},)"
                 R"({"id":"DA-0002","titel":"u","kundeName":"Kunde AG","bauplan":{},)"
                 R"("intervall":"monatlich","start":"2025-03-01",)"
                 R"("inAusstellung":{"periode":0,"nummer":")" +
                     ablage.rechnungen().first().nummer.toUtf8() + R"("}}]})");
        Dauerrechnungen dauer =
            Dauerrechnungen::oeffnen(dir.filePath(QStringLiteral("dauer")), uhr);
        // DA-0001's number RE-2025-0099 is not in the archive, and DA-0002's is for another buyer.
        // Both notes are dropped without advancing, and the result is saved.
        dauer.abgleichen(ablage);
        for (const Dauerrechnung &d : dauer.vorlagen()) {
            QCOMPARE(d.laufIndex, 0);
            QVERIFY(!d.inAusstellung);
        }
        QCOMPARE(Dauerrechnungen::oeffnen(dir.filePath(QStringLiteral("dauer")), uhr).vorlagen(),
                 dauer.vorlagen());
    }

    // Issuing takes the store's current entry: a caller's copy from before an issue, a paused
    // template, a period not yet begun and an unknown identifier bill nothing.
    void nurFaelligeAktuelleVorlage() {
        QTemporaryDir dir;
        auto uhr = std::make_shared<FesteUhr>(QDateTime(QDate(2025, 3, 3), QTime(9, 0)));
        Ablage ablage = Ablage::oeffnen(dir.filePath(QStringLiteral("ausgang")), uhr);
        Dauerrechnungen dauer =
            Dauerrechnungen::oeffnen(dir.filePath(QStringLiteral("dauer")), uhr);
        const Dauerrechnung veraltet =
            dauer.anlegen(Intervall::monatlich, QDate(2025, 3, 1), QStringLiteral("t"), vorlage());
        // Bills period 0 through the store. The local copy veraltet still shows run index 0.
        dauer.stelleFaelligeAus(veraltet.id, ablage);
        try {
            // The store goes by its own entry, now at run index 1, not the caller's copy, so it
            // reports period 1's start.
            dauer.stelleFaelligeAus(veraltet.id, ablage);
            QFAIL("period 1 begins on 1 April");
        } catch (const Zustandsfehler &f) {
            QCOMPARE(f.meldung(), QStringLiteral("Die Dauerrechnung t ist noch nicht fällig, die "
                                                 "nächste Periode beginnt am 01.04.2025."));
        }
        schreibe(dir.filePath(QStringLiteral("dauer/dauer.json")),
                 R"({"stand":1,"vorlagen":[{"id":"DA-0001","titel":"t","kundeName":"K",)"
                 R"("bauplan":{},"intervall":"monatlich","start":"2025-01-01","aktiv":false}]})");
        Dauerrechnungen pausiert =
            Dauerrechnungen::oeffnen(dir.filePath(QStringLiteral("dauer")), uhr);
        // A paused template throws Zustandsfehler even with past periods open. An unknown ID
        // throws UngueltigesArgument instead.
        QVERIFY_THROWS_EXCEPTION(Zustandsfehler, pausiert.stelleFaelligeAus("DA-0001", ablage));
        QVERIFY_THROWS_EXCEPTION(UngueltigesArgument,
                                 pausiert.stelleFaelligeAus("DA-0002", ablage));
        QCOMPARE(ablage.rechnungen().size(), 1);
    }

    // A filed recurring invoice rebuilt from the archive (PDF copy, ZUGFeRD, exports) states the
    // period its filed XML states, in the UBL as in the CII made for the hybrid PDF.
    void nachbauNenntDenAbgelegtenZeitraum() {
        QTemporaryDir dir;
        auto uhr = std::make_shared<FesteUhr>(QDateTime(QDate(2025, 3, 3), QTime(9, 0)));
        Ablage ablage = Ablage::oeffnen(dir.filePath(QStringLiteral("ausgang")), uhr);
        Dauerrechnungen dauer =
            Dauerrechnungen::oeffnen(dir.filePath(QStringLiteral("dauer")), uhr);
        // A quarter from 1 Jan 2025 gives period 0 from 1 Jan to 31 Mar, due on the clock's 3 Mar.
        const Dauerrechnung d = dauer.anlegen(Intervall::quartalsweise, QDate(2025, 1, 1),
                                              QStringLiteral("t"), vorlage());
        const QByteArray xml = dauer.stelleFaelligeAus(d.id, ablage);
        const Rechnung nachbau = rechnungAusBauplan(ablage.rechnungen().first());
        QCOMPARE(nachbau.leistungVon, QDate(2025, 1, 1));
        QCOMPARE(nachbau.leistungBis, QDate(2025, 3, 31));
        // The rebuilt invoice carries a service period and no single service date.
        QVERIFY(!nachbau.leistungsdatum);
        // The UBL made again from the archive matches the filed XML byte for byte.
        QCOMPARE(erzeugeUbl(nachbau), xml);
        const QByteArray cii = erzeugeCii(nachbau);
        // The CII dates are in yyyyMMdd form and must come after the period element. The indexOf
        // calls search from that position.
        const qsizetype periode = cii.indexOf("<ram:BillingSpecifiedPeriod>");
        QVERIFY(periode > 0);
        QVERIFY(cii.indexOf(">20250101<", periode) > periode);
        QVERIFY(cii.indexOf(">20250331<", periode) > periode);
        QVERIFY(!cii.contains("ActualDeliverySupplyChainEvent"));
    }

    void lesenUndStand() {
        QTemporaryDir dir;
        // "stand" 1 is stale: a new template must not get DA-0002 a second time.
        schreibe(dir.filePath(QStringLiteral("dauer.json")),
                 R"({"stand":1,"vorlagen":[{"id":"DA-0002","titel":"t","kundeName":"K",)"
                 R"("bauplan":{},"intervall":"quartalsweise","start":"2025-01-01"},)"
                 R"({"id":"DA-0001","titel":"u","kundeName":"K","bauplan":{},)"
                 R"("intervall":"jaehrlich","start":"2025-01-01","laufIndex":1,"aktiv":false}]})");
        auto uhr = std::make_shared<FesteUhr>(QDateTime(QDate(2030, 1, 1), QTime(9, 0)));
        Dauerrechnungen dauer = Dauerrechnungen::oeffnen(dir.path(), uhr);
        const Dauerrechnung &erste = dauer.vorlagen().first();
        QCOMPARE(erste.laufIndex, 0);
        QVERIFY(erste.aktiv);
        QCOMPARE(erste.kundennummer, std::nullopt);
        // The inactive template is never due, however late it is.
        QCOMPARE(dauer.faellige(QDate(2030, 1, 1)).size(), 1);
        QCOMPARE(
            dauer.anlegen(Intervall::monatlich, QDate(2030, 1, 1), QStringLiteral("n"), vorlage())
                .id,
            QStringLiteral("DA-0003"));
        // After creating a template the folder holds only dauer.json. Hidden files are listed too,
        // so no temporary file may be left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"dauer.json"});
    }

    void beschaedigteDatei_data() {
        QTest::addColumn<QByteArray>("datei");
        // Each row must make oeffnen throw SpeicherFehler: broken JSON, an unknown interval name,
        // a missing bauplan, and aktiv given as text instead of a boolean.
        QTest::newRow("kein JSON") << QByteArray("{]");
        QTest::newRow("unbekanntes Intervall")
            << QByteArray(R"({"vorlagen":[{"id":"DA-0001","titel":"t","kundeName":"K",)"
                          R"("bauplan":{},"intervall":"woechentlich","start":"2025-01-01"}]})");
        QTest::newRow("ohne bauplan")
            << QByteArray(R"({"vorlagen":[{"id":"DA-0001","titel":"t","kundeName":"K",)"
                          R"("intervall":"monatlich","start":"2025-01-01"}]})");
        QTest::newRow("aktiv als Text")
            << QByteArray(R"({"vorlagen":[{"id":"DA-0001","titel":"t","kundeName":"K",)"
                          R"("bauplan":{},"intervall":"monatlich","start":"2025-01-01",)"
                          R"("aktiv":"ja"}]})");
    }

    void beschaedigteDatei() {
        QFETCH(QByteArray, datei);
        QTemporaryDir dir;
        schreibe(dir.filePath(QStringLiteral("dauer.json")), datei);
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, Dauerrechnungen::oeffnen(dir.path()));
    }
};

QTEST_GUILESS_MAIN(DauerrechnungTest)
#include "dauerrechnung_test.moc"

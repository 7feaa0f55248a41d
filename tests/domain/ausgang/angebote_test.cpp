/*
 * Tests the offer book: per-year offer numbers, the angebote.json file it writes and reads back,
 * status and invoice notes, expiry and refusal of damaged files. Each test opens a book on a fresh
 * temporary folder, either empty or seeded with raw JSON through schreibe. Reopening the same
 * folder with Angebotsbuch::oeffnen checks that every change was saved. The helpers angebot and
 * lege build the same one-item document and file it under a chosen date, so only the date decides
 * the number's year.
 */
#include "domain/ausgang/angebote.h"
#include "hilfen/dateien.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kontorello::domain;
using namespace kontorello::testhilfen;

namespace {

// Builds one item with quantity 2000, price 5000 and rate 1900, which the expected file in
// anlegenUndDatei turns into netto 10000, ust 1900 and brutto 11900. So quantity counts
// thousandths and the rate is hundredths of a percent.
Rechnung angebot(QDate datum) {
    Rechnung r;
    r.verkaeufer.name = QStringLiteral("Muster GmbH");
    r.kaeufer.name = QStringLiteral("Kunde AG");
    r.kaeufer.kennung = QStringLiteral("KD-0003");
    r.datum = datum;
    Position p;
    p.bez = QStringLiteral("Leistung");
    p.menge = 2000;
    p.preis = 5000;
    p.satz = 1900;
    r.setzePositionen({p});
    return r;
}

// Files an offer whose stored plan is the one bauplanVon makes from the same document, so
// reloading can compare plans.
Angebot lege(Angebotsbuch &buch, QDate datum) {
    const Rechnung r = angebot(datum);
    return buch.anlegen(r, bauplanVon(r));
}

const QByteArray ZWEI_ANGEBOTE =
    R"({"stand":{"2025":1},"angebote":[{"nummer":"AN-2025-0004","datum":"2025-01-31",)"
    R"("kunde":"A","netto":100,"ust":19,"brutto":119,"gueltigBis":"2025-03-02"},)"
    R"({"nummer":"AN-2024-0002","datum":"2024-05-01","kunde":"B","netto":0,"ust":0,)"
    R"("brutto":0,"gueltigBis":"2024-05-31","status":"unbekannt"}]})";

} // namespace

class AngeboteTest : public QObject {
    Q_OBJECT

private slots:
    // Counters run separately per year: 2026 starts again at 0001 while 2025 goes on.
    void nummernJeJahr() {
        QTemporaryDir dir;
        Angebotsbuch buch = Angebotsbuch::oeffnen(dir.path());
        QCOMPARE(buch.naechsteNummer(2025), QStringLiteral("AN-2025-0001"));
        QCOMPARE(lege(buch, QDate(2025, 3, 1)).nummer, QStringLiteral("AN-2025-0001"));
        QCOMPARE(lege(buch, QDate(2025, 3, 2)).nummer, QStringLiteral("AN-2025-0002"));
        QCOMPARE(lege(buch, QDate(2026, 1, 2)).nummer, QStringLiteral("AN-2026-0001"));
        // A deleted number is not given again.
        buch.loeschen(QStringLiteral("AN-2025-0002"));
        // After 0002 is deleted, the next 2025 number is 0003, so the counter does not fall back
        // to the highest remaining number.
        QCOMPARE(lege(buch, QDate(2025, 12, 1)).nummer, QStringLiteral("AN-2025-0003"));
        Angebotsbuch neu = Angebotsbuch::oeffnen(dir.path());
        QCOMPARE(neu.angebote(), buch.angebote());
        // The saved counter for 2025 is 3, so a reopened book goes on at 0004.
        QCOMPARE(neu.naechsteNummer(2025), QStringLiteral("AN-2025-0004"));
    }

    void anlegenUndDatei() {
        QTemporaryDir dir;
        Angebotsbuch buch = Angebotsbuch::oeffnen(dir.path());
        const Rechnung r = angebot(QDate(2025, 1, 31));
        // An empty plan leaves out the bauplan key, as the expected file below shows.
        const Angebot a = buch.anlegen(r, Json::object());
        // Valid-until is the offer date plus 30 days: 31 Jan 2025 plus 30 days is 2 Mar 2025,
        // since February 2025 has 28 days.
        QCOMPARE(a.gueltigBis, QDate(2025, 3, 2));
        QCOMPARE(a.brutto, qint64(11900));
        QCOMPARE(lies(dir.filePath(QStringLiteral("angebote.json"))),
                 QByteArray(R"({"stand":{"2025":1},"angebote":[{"nummer":"AN-2025-0001",)"
                            R"("datum":"2025-01-31","kunde":"Kunde AG","kundennummer":"KD-0003",)"
                            R"("netto":10000,"ust":1900,"brutto":11900,"gueltigBis":"2025-03-02",)"
                            R"("status":"offen"}]})"));
        const Angebot mitBauplan = buch.anlegen(r, bauplanVon(r));
        QVERIFY(Angebotsbuch::oeffnen(dir.path()).angebote().last().bauplan == bauplanVon(r));
        QCOMPARE(mitBauplan.nummer, QStringLiteral("AN-2025-0002"));
    }

    void veralteterStandUndLesen() {
        QTemporaryDir dir;
        schreibe(dir.filePath(QStringLiteral("angebote.json")), ZWEI_ANGEBOTE);
        Angebotsbuch buch = Angebotsbuch::oeffnen(dir.path());
        // The stored count for 2025 is 1, yet AN-2025-0004 exists, so the next number follows the
        // highest number on file: 0005. For 2024, which has no stored count, AN-2024-0002 likewise
        // gives 0003.
        QCOMPARE(buch.naechsteNummer(2025), QStringLiteral("AN-2025-0005"));
        QCOMPARE(buch.naechsteNummer(2024), QStringLiteral("AN-2024-0003"));
        QCOMPARE(buch.angebote().at(0).status, Angebotsstatus::offen);
        QCOMPARE(buch.angebote().at(1).status, Angebotsstatus::offen); // unknown reads as open
        // An entry with no bauplan key reads back as an empty object.
        QVERIFY(buch.angebote().at(0).bauplan == Json::object());
    }

    void statusUndRechnung() {
        QTemporaryDir dir;
        schreibe(dir.filePath(QStringLiteral("angebote.json")), ZWEI_ANGEBOTE);
        Angebotsbuch buch = Angebotsbuch::oeffnen(dir.path());
        buch.setzeStatus(QStringLiteral("AN-2024-0002"), Angebotsstatus::abgelehnt);
        // Noting an invoice also marks the offer accepted, as the reopened book shows below.
        buch.vermerkeRechnung(QStringLiteral("AN-2025-0004"), QStringLiteral("RE-2025-0010"));
        const QByteArray vorher = lies(dir.filePath(QStringLiteral("angebote.json")));
        // An unknown offer number changes nothing, down to the bytes of the file.
        buch.vermerkeRechnung(QStringLiteral("AN-2030-0001"), QStringLiteral("RE-1"));
        QCOMPARE(lies(dir.filePath(QStringLiteral("angebote.json"))), vorher);

        const Angebotsbuch neu = Angebotsbuch::oeffnen(dir.path());
        QCOMPARE(neu.angebote().at(0).status, Angebotsstatus::angenommen);
        QCOMPARE(neu.angebote().at(0).wurdeRechnung, QStringLiteral("RE-2025-0010"));
        QCOMPARE(neu.angebote().at(1).status, Angebotsstatus::abgelehnt);
        // A copy without an invoice number keeps the old one.
        QCOMPARE(neu.angebote().at(0).kopie(Angebotsstatus::offen).wurdeRechnung,
                 QStringLiteral("RE-2025-0010"));
    }

    void abgelaufen_data() {
        QTest::addColumn<Angebotsstatus>("status");
        QTest::addColumn<QDateTime>("jetzt");
        QTest::addColumn<bool>("abgelaufen");
        // Midnight starting 2 Mar 2025, the offer's last valid day. The rows show the offer
        // expiring as soon as that day has begun.
        const QDateTime letzterTag(QDate(2025, 3, 2), QTime(0, 0));
        QTest::newRow("Vortag kurz vor Mitternacht")
            << Angebotsstatus::offen << letzterTag.addSecs(-1) << false;
        QTest::newRow("letzter Tag, eine Sekunde nach Beginn")
            << Angebotsstatus::offen << letzterTag.addSecs(1) << true;
        QTest::newRow("letzter Tag mittags")
            << Angebotsstatus::offen << letzterTag.addSecs(43200) << true;
        // Accepted and rejected offers never count as expired, even 30 days past the last day.
        QTest::newRow("angenommen")
            << Angebotsstatus::angenommen << letzterTag.addDays(30) << false;
        QTest::newRow("abgelehnt") << Angebotsstatus::abgelehnt << letzterTag.addDays(30) << false;
    }

    void abgelaufen() {
        QFETCH(Angebotsstatus, status);
        QFETCH(QDateTime, jetzt);
        QFETCH(bool, abgelaufen);
        Angebot a;
        a.datum = QDate(2025, 1, 31);
        a.gueltigBis = QDate(2025, 3, 2);
        a.status = status;
        QCOMPARE(a.abgelaufen(jetzt), abgelaufen);
    }

    void beschaedigteDatei_data() {
        QTest::addColumn<QByteArray>("datei");
        // Each row must make oeffnen throw SpeicherFehler: broken JSON, a year key that is not a
        // number, an entry without brutto, and a date that is not in ISO form.
        QTest::newRow("kein JSON") << QByteArray("{");
        QTest::newRow("Jahr kein Zahlwort") << QByteArray(R"({"stand":{"zwei":1}})");
        QTest::newRow("ohne brutto")
            << QByteArray(R"({"angebote":[{"nummer":"AN-2025-0001","datum":"2025-01-01",)"
                          R"("kunde":"A","netto":1,"ust":0,"gueltigBis":"2025-01-31"}]})");
        QTest::newRow("Datum unlesbar") << QByteArray(
            R"({"angebote":[{"nummer":"AN-2025-0001","datum":"1.1.2025",)"
            R"("kunde":"A","netto":1,"ust":0,"brutto":1,"gueltigBis":"2025-01-31"}]})");
    }

    void beschaedigteDatei() {
        QFETCH(QByteArray, datei);
        QTemporaryDir dir;
        schreibe(dir.filePath(QStringLiteral("angebote.json")), datei);
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, Angebotsbuch::oeffnen(dir.path()));
    }
};

QTEST_GUILESS_MAIN(AngeboteTest)
#include "angebote_test.moc"

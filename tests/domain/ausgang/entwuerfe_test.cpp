/*
 * Exercises the draft store, which keeps invoice snapshots in an entwuerfe.json file inside a
 * folder it creates on opening. Each test opens a store in a fresh temporary directory, saves or
 * deletes drafts through speichere and loeschen, and checks both the in-memory list and what a
 * reopened store reads back. Numbering runs through the persisted stand counter and gives E-0001,
 * E-0002 and so on. Broken files must make oeffnen throw SpeicherFehler, and a non-object snapshot
 * must be refused before anything is written.
 */
#include "domain/ausgang/entwuerfe.h"
#include "hilfen/dateien.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kontorello::domain;
using namespace kontorello::testhilfen;

namespace {

// Collects the identifiers in list order, so a comparison also checks where each draft sits.
QStringList ids(const Entwurfsspeicher &s) {
    QStringList l;
    for (const Entwurf &e : s.entwuerfe())
        l.append(e.id);
    return l;
}

const Json DATEN = Json::parse(R"({"kunde":"Kunde AG","positionen":[]})");

} // namespace

class EntwuerfeTest : public QObject {
    Q_OBJECT

private slots:
    void nummernWerdenNieWiederverwendet() {
        QTemporaryDir dir;
        const QString ordner = dir.filePath(QStringLiteral("entwuerfe"));
        Entwurfsspeicher s = Entwurfsspeicher::oeffnen(ordner);
        QVERIFY(QDir(ordner).exists());
        const Entwurf e1 = s.speichere(DATEN, QStringLiteral("05.03.2025"), std::nullopt,
                                       QStringLiteral("Rechnung · Kunde AG"));
        QCOMPARE(e1.id, QStringLiteral("E-0001"));
        // The file is compared byte for byte: compact JSON, stand before entwuerfe, each draft's
        // keys in the order id, titel, gespeichert, daten, and the middle dot written as-is rather
        // than escaped.
        QCOMPARE(lies(ordner + QStringLiteral("/entwuerfe.json")),
                 QByteArray(R"({"stand":1,"entwuerfe":[{"id":"E-0001","titel":"Rechnung · )"
                            R"(Kunde AG","gespeichert":"05.03.2025","daten":{"kunde":"Kunde AG",)"
                            R"("positionen":[]}}]})"));
        s.loeschen(e1.id);
        QVERIFY(s.entwuerfe().isEmpty());
        const Entwurf e2 = s.speichere(DATEN, QString(), std::nullopt, QStringLiteral("x"));
        QCOMPARE(e2.id, QStringLiteral("E-0002"));
        // A reopened store reads stand 2 from the file, so the number taken by the deleted E-0001
        // stays used.
        QCOMPARE(Entwurfsspeicher::oeffnen(ordner).stand(), 2);
    }

    void speichernUnterKennung() {
        QTemporaryDir dir;
        Entwurfsspeicher s = Entwurfsspeicher::oeffnen(dir.path());
        s.speichere(DATEN, QStringLiteral("1"), std::nullopt, QStringLiteral("a"));
        s.speichere(DATEN, QStringLiteral("2"), std::nullopt, QStringLiteral("b"));
        // An existing draft is replaced in place …
        s.speichere(Json::object(), QStringLiteral("3"), QStringLiteral("E-0001"),
                    QStringLiteral("a2"));
        QCOMPARE(ids(s), (QStringList{"E-0001", "E-0002"}));
        QCOMPARE(s.entwuerfe().first().titel, QStringLiteral("a2"));
        QVERIFY(s.entwuerfe().first().daten == Json::object());
        // … one deleted in the meantime is appended again under its identifier.
        s.loeschen(QStringLiteral("E-0001"));
        s.speichere(DATEN, QStringLiteral("4"), QStringLiteral("E-0001"), QStringLiteral("a3"));
        QCOMPARE(ids(s), (QStringList{"E-0002", "E-0001"}));
        // Re-adding under an explicit identifier takes no new number, so stand stays at 2 after
        // four saves.
        QCOMPARE(s.stand(), 2);
        QCOMPARE(Entwurfsspeicher::oeffnen(dir.path()).entwuerfe(), s.entwuerfe());
    }

    void veralteterStandUndFehlendeWerte() {
        QTemporaryDir dir;
        schreibe(dir.filePath(QStringLiteral("entwuerfe.json")),
                 R"({"stand":3,"entwuerfe":[{"id":"E-0007","titel":"alt"}]})");
        Entwurfsspeicher s = Entwurfsspeicher::oeffnen(dir.path());
        const Entwurf &alt = s.entwuerfe().first();
        QCOMPARE(alt.gespeichert, QString());
        QVERIFY(alt.daten == Json::object());
        // The file says stand 3 but holds E-0007; the next number follows the higher of the two,
        // 7, and gives E-0008.
        QCOMPARE(s.speichere(DATEN, QString(), std::nullopt, QString()).id,
                 QStringLiteral("E-0008"));
    }

    void beschaedigteDatei_data() {
        QTest::addColumn<QByteArray>("datei");
        QTest::newRow("kein JSON") << QByteArray("{\"stand\":");
        QTest::newRow("daten ist Liste")
            << QByteArray(R"({"entwuerfe":[{"id":"E-0001","titel":"a","daten":[]}]})");
        QTest::newRow("ohne id") << QByteArray(R"({"entwuerfe":[{"titel":"a"}]})");
        QTest::newRow("stand ist Text") << QByteArray(R"({"stand":"x"})");
    }

    void beschaedigteDatei() {
        QFETCH(QByteArray, datei);
        QTemporaryDir dir;
        schreibe(dir.filePath(QStringLiteral("entwuerfe.json")), datei);
        // Each row must make opening fail rather than yield an empty or partly filled store.
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, Entwurfsspeicher::oeffnen(dir.path()));
    }

    void schnappschussMussObjektSein() {
        QTemporaryDir dir;
        Entwurfsspeicher s = Entwurfsspeicher::oeffnen(dir.path());
        QVERIFY_THROWS_EXCEPTION(UngueltigesArgument,
                                 s.speichere(Json::array(), QString(), std::nullopt, QString()));
        QCOMPARE(s.stand(), 0);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("entwuerfe.json"))));
    }
};

QTEST_GUILESS_MAIN(EntwuerfeTest)
#include "entwuerfe_test.moc"

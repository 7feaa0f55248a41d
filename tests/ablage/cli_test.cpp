/*
 * Runs the built kontorello-cli as a separate process and checks its exit status, standard output
 * and standard error. The data-driven cases cover XML produced from a plan file and the error
 * messages of bad calls. The ausstellen cases check that issuing writes numbered invoices into a
 * data folder. They also check that it respects the desktop program's lock file and writes nothing
 * for a bad plan or a missing folder.
 */
#include "domain/ausgang/ablage.h"

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kontorello::domain;

namespace {

const QString KNAPP = QStringLiteral(TESTDATEN "/ablage/bauplan_knapp.json");
const QString VOLL = QStringLiteral(TESTDATEN "/ablage/bauplan_voll.json");

// status is -1 when the process did not exit normally, so a crash never passes as success or as a
// particular error code.
struct Lauf {
    int status;
    QByteArray aus;
    QString fehler;
};

Lauf starte(const QStringList &argumente) {
    QProcess p;
    p.start(QStringLiteral(KONTORELLO_CLI), argumente);
    // A run longer than 60 seconds aborts the whole test program instead of hanging it.
    if (!p.waitForFinished(60000))
        qFatal("kontorello-cli did not finish");
    const int status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return {status, p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class CliTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs arguments with a byte string that must appear verbatim in the output. The
    // last row expects the quotes in the position name to be written unescaped inside element
    // text.
    void xmlAusDemBauplan_data() {
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<QByteArray>("erwartet");
        QTest::newRow("UBL-Entwurf")
            << QStringList{"ubl", KNAPP} << QByteArray("<cbc:ID>ENTWURF</cbc:ID>");
        QTest::newRow("UBL mit Nummer")
            << QStringList{"ubl", KNAPP, "--nummer", "RE-2025-0042", "--datum", "2025-06-01"}
            << QByteArray("<cbc:ID>RE-2025-0042</cbc:ID><cbc:IssueDate>2025-06-01</cbc:IssueDate>");
        QTest::newRow("CII-Storno") << QStringList{"cii",   KNAPP, "--nummer",   "RE-2025-0043",
                                                   "--typ", "384", "--referenz", "RE-2025-0042"}
                                    << QByteArray("<ram:TypeCode>384</ram:TypeCode>");
        QTest::newRow("mehrere Positionen")
            << QStringList{"ubl", VOLL}
            << QByteArray("<cbc:Name>Reisekosten \"pauschal\"</cbc:Name>");
    }
    void xmlAusDemBauplan() {
        QFETCH(QStringList, argumente);
        QFETCH(QByteArray, erwartet);
        const Lauf l = starte(argumente);
        QCOMPARE(l.status, 0);
        QVERIFY(l.aus.startsWith("<?xml"));
        // On failure the full output is printed as the message.
        QVERIFY2(l.aus.contains(erwartet), l.aus.constData());
    }

    // Each row names a text that must appear in standard error. The last row passes an existing
    // file that is not a plan.
    void falscherAufrufGehtAufStandardfehler_data() {
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("ohne Bauplan") << QStringList{"ubl"} << "Aufruf:";
        QTest::newRow("fehlende Datei")
            << QStringList{"cii", "gibt-es-nicht.json"} << "Datei nicht lesbar";
        QTest::newRow("falscher Typ")
            << QStringList{"ubl", KNAPP, "--typ", "381"} << "Unbekannter Belegtyp 381";
        QTest::newRow("falsches Datum")
            << QStringList{"ubl", KNAPP, "--datum", "1.6.2025"} << "kein Datum der Form JJJJ-MM-TT";
        QTest::newRow("unbekannte Option")
            << QStringList{"ubl", KNAPP, "--sprache", "en"} << "Unbekannte Option --sprache";
        QTest::newRow("kein Bauplan")
            << QStringList{"ubl", QStringLiteral(TESTDATEN "/ablage/index_voll.json")}
            << "Der Bauplan ist fehlerhaft";
    }
    void falscherAufrufGehtAufStandardfehler() {
        QFETCH(QStringList, argumente);
        QFETCH(QString, meldung);
        const Lauf l = starte(argumente);
        // Any positive status is accepted, and standard output must stay empty, so a failed call
        // produces no XML.
        QVERIFY(l.status > 0);
        QVERIFY(l.aus.isEmpty());
        QVERIFY2(l.fehler.contains(meldung), qPrintable(l.fehler));
    }

    void ausstellenLegtAbUndAchtetDieSperre() {
        QTemporaryDir dir;
        // Numbers are handed out in sequence per data folder: the first issue prints RE-2025-0001
        // and the second prints RE-2025-0002.
        const Lauf erste = starte({"ausstellen", dir.path(), KNAPP});
        QCOMPARE(erste.status, 0);
        QCOMPARE(erste.aus, QByteArray("RE-2025-0001\n"));
        QCOMPARE(starte({"ausstellen", dir.path(), KNAPP}).aus, QByteArray("RE-2025-0002\n"));

        // Both invoices land under the ausgang subfolder, and the second one has stored XML.
        const Ablage ablage = Ablage::oeffnen(dir.filePath("ausgang"));
        QCOMPARE(ablage.rechnungen().size(), 2);
        QCOMPARE(ablage.gespeicherteXml(ablage.rechnungen().at(1)).size() > 0, true);

        // While the desktop program holds the data folder, nothing is issued.
        QLockFile sperre(dir.filePath(".kontorello.lock"));
        // tryLock(0) either takes the lock at once or fails; the rest of the test needs the lock
        // held.
        QVERIFY(sperre.tryLock(0));
        const Lauf gesperrt = starte({"ausstellen", dir.path(), KNAPP});
        QCOMPARE(gesperrt.status, 1);
        QVERIFY2(gesperrt.fehler.contains("arbeitet gerade mit dem Datenordner"),
                 qPrintable(gesperrt.fehler));
        sperre.unlock();
        // After the refused run the count is still 2, and no file for the next number was created.
        QCOMPARE(Ablage::oeffnen(dir.filePath("ausgang")).rechnungen().size(), 2);
        QVERIFY(!QFile::exists(dir.filePath("ausgang/rechnungen/RE-2025-0003.xml")));
    }

    // A bad plan leaves the data folder completely empty, and a data folder that does not exist is
    // not created.
    void fehlerhafterBauplanSchreibtNichts() {
        QTemporaryDir dir;
        const Lauf l =
            starte({"ausstellen", dir.path(), QStringLiteral(TESTDATEN "/ablage/index_voll.json")});
        QCOMPARE(l.status, 1);
        QVERIFY(l.fehler.contains("Der Bauplan ist fehlerhaft"));
        QVERIFY(QDir(dir.path()).isEmpty());
        QCOMPARE(starte({"ausstellen", dir.filePath("fehlt"), KNAPP}).status, 1);
        QVERIFY(!QFile::exists(dir.filePath("fehlt")));
    }
};

QTEST_GUILESS_MAIN(CliTest)
#include "cli_test.moc"

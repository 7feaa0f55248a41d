/*
 * Tests the platform helpers that open a file or show it in its folder, the share dialog built on
 * them, and the lock that keeps a second instance out of a data folder. Data rows pin how
 * windowsZeigeArgument turns a path into the argument for showing it in Explorer: a path without
 * spaces gets a select prefix, and one with spaces falls back to its folder. The sharing tests
 * pass a Dateioeffner made of two lambdas, the first for opening a file and the second for showing
 * its folder, so no real program starts.
 */
#include "plattform/oeffnen.h"
#include "plattform/schreibsperre.h"
#include "plattform/teilen.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kontorello::plattform;

class OeffnenTest : public QObject {
    Q_OBJECT
private slots:
    void windowsZeigeArgument_data() {
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<QString>("argument");
        QTest::newRow("ohne Leerzeichen") << "C:\\Daten\\RE-1.pdf"
                                          << "/select,C:\\Daten\\RE-1.pdf";
        // The file lies in the drive root, so the folder fallback keeps the trailing backslash and
        // gives "C:\".
        QTest::newRow("Datei mit Leerzeichen im Laufwerk") << "C:\\Mein Export.zip"
                                                           << "C:\\";
        QTest::newRow("Ordner mit Leerzeichen")
            << "C:\\Users\\Ina\\AppData\\Local\\Temp\\kontorello datev\\export.zip"
            << "C:\\Users\\Ina\\AppData\\Local\\Temp\\kontorello datev";
        // Without a backslash there is no folder to fall back to, so the path comes back
        // unchanged.
        QTest::newRow("ohne Backslash") << "mein export.zip"
                                        << "mein export.zip";
        // A leading backslash alone would leave an empty folder, so again the path is returned
        // unchanged.
        QTest::newRow("nur führender Backslash") << "\\a b"
                                                 << "\\a b";
    }
    void windowsZeigeArgument() {
        QFETCH(QString, pfad);
        QFETCH(QString, argument);
        QCOMPARE(kontorello::plattform::windowsZeigeArgument(pfad), argument);
    }

    void standardOeffnerStartetNichtsOhneDatei() {
        // Empty and nonexistent paths must return false before any program is started.
        const auto o = Dateioeffner::standard();
        QVERIFY(!o.oeffneDatei(""));
        QVERIFY(!o.zeigeImFinder(""));
        QVERIFY(!o.oeffneDatei("/gibt/es/nicht.pdf"));
        QVERIFY(!o.zeigeImFinder("/gibt/es/nicht.pdf"));
        QTemporaryDir t;
        QVERIFY(!o.oeffneDatei(t.path())); // a folder is not a file
    }

    void programmStartFehlerIstFalse() {
        // starteMitArgument reports failure both when the program cannot be found and when it
        // exits unsuccessfully; "true" exits with 0 and counts as success.
        QVERIFY(!starteMitArgument("kontorello-gibt-es-nicht", "x"));
        QVERIFY(starteMitArgument("true", "x"));
        // xdg-open ends like this when no program handles the file.
        QVERIFY(!starteMitArgument("false", "x"));
    }

    void teilenDialogBietetAnUndSchliesst() {
        QStringList geoeffnet;
        // The open lambda records every path and succeeds, while the folder lambda always fails,
        // so both outcomes of the dialog can be checked.
        Teilen teilen(Dateioeffner{[&](const QString &p) {
                                       geoeffnet << p;
                                       return true;
                                   },
                                   [](const QString &) { return false; }});
        QSignalSpy anfrage(&teilen, &Teilen::anfrageGeaendert);
        teilen.teileDatei("/tmp/kontorello_datev_x/export.zip", "application/zip",
                          "Buchungsstapel und Belege");
        QVERIFY(teilen.offen());
        // dateiname is only the last path component, without the folder.
        QCOMPARE(teilen.dateiname(), QString("export.zip"));
        QCOMPARE(teilen.betreff(), QString("Buchungsstapel und Belege"));

        teilen.imOrdnerZeigen(); // fails: the dialog stays and says so
        QVERIFY(teilen.offen());
        QCOMPARE(teilen.meldung(), QString("Der Ordner ließ sich nicht anzeigen."));
        // A successful open closes the dialog, and the recorded list shows it was called exactly
        // once with the shared path.
        teilen.oeffnen();
        QVERIFY(!teilen.offen());
        QCOMPARE(geoeffnet, QStringList{"/tmp/kontorello_datev_x/export.zip"});

        // An empty body leaves out "--body", and an empty attachment leaves out "--attach";
        // "--utf8" and the subject come first in both cases.
        QCOMPARE(Teilen::emailArgumente("/t/a b.pdf", "", "Unser Angebot"),
                 (QStringList{"--utf8", "--subject", "Unser Angebot", "--attach", "/t/a b.pdf"}));
        QCOMPARE(Teilen::emailArgumente("", "Sehr geehrte Damen und Herren", "Mahnung"),
                 (QStringList{"--utf8", "--subject", "Mahnung", "--body",
                              "Sehr geehrte Damen und Herren"}));
    }

    // When nothing on this computer opens the file, the dialog that appears instead says so
    // and saves the file where the user wants it.
    void nichtGeoeffnetWirdGesagtUndGesichert() {
        QTemporaryDir t;
        const QString quelle = t.filePath("vorschau.pdf");
        QFile f(quelle);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4");
        f.close();
        // Both opener functions fail here, so teileDatei takes the path that shows the not-opened
        // message.
        Teilen teilen(Dateioeffner{[](const QString &) { return false; },
                                   [](const QString &) { return false; }});
        QVERIFY(!teilen.oeffner().oeffneDatei(quelle));
        teilen.teileDatei(quelle, "application/pdf", "Vorschau (Entwurf)");
        QVERIFY(teilen.meldung().startsWith("Die Datei ließ sich nicht öffnen"));
        const QString ziel = t.filePath("Entwurf.pdf");
        // sichernNach copies the source file to the chosen target and closes the dialog; the copy
        // is then compared byte for byte.
        QVERIFY(teilen.sichernNach(ziel));
        QVERIFY(!teilen.offen());
        QFile kopie(ziel);
        QVERIFY(kopie.open(QIODevice::ReadOnly));
        QCOMPARE(kopie.readAll(), QByteArray("%PDF-1.4"));
        // A later, unrelated share starts without the old message.
        teilen.teileDatei(t.filePath("anderes.pdf"), "application/pdf", "Angebot");
        QCOMPARE(teilen.meldung(), QString());
    }

    void zweiteInstanzWirdAbgewiesen() {
        QTemporaryDir t;
        Schreibsperre erste;
        Schreibsperre zweite;
        QVERIFY(erste.sperre(t.path()));
        // The first lock on the folder holds, so a second Schreibsperre on the same path is
        // refused.
        QVERIFY(!zweite.sperre(t.path()));
        QVERIFY(Schreibsperre::meldungBelegt(t.path()).startsWith("Kontorello läuft schon"));
        // Moving to another folder gives up the old lock.
        QTemporaryDir anderer;
        QVERIFY(erste.sperre(anderer.path()));
        QVERIFY(zweite.sperre(t.path()));
        // Once the second object holds t, the first can no longer return to it, and ordner() still
        // reports the folder it does hold.
        QVERIFY(!erste.sperre(t.path()));
        QCOMPARE(erste.ordner(), anderer.path());
    }
};

QTEST_GUILESS_MAIN(OeffnenTest)
#include "oeffnen_test.moc"

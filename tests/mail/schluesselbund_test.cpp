// The credential store against a real Secret Service (gnome-keyring in a private session bus,
// started by schluesselbund_sitzung.sh).
#include "domain/netz/versand_speicher.h"
#include "plattform/einstellungsspeicher.h"
#include "plattform/schluesselbund.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

using namespace kontorello;

// The async calls are given this as their context and report back through lambdas that capture
// locals by reference; the synchronous calls run only inside QtConcurrent workers while the test
// thread polls.
class SchluesselbundTest : public QObject {
    Q_OBJECT

    // A service name of its own, so the test never touches real entries.
    plattform::Schluesselbund bund_{QStringLiteral("Kontorello-Test")};

private slots:
    void asynchronAufDemAufrufendenFaden() {
        std::optional<plattform::Schluesselbund::Ergebnis> ergebnis;
        // A value with a non-ASCII letter checks that the write and read round trip keeps the text
        // intact.
        bund_.schreibeAsync(QStringLiteral("versand_passwort"), QStringLiteral("pw-ä-1"), this,
                            [&](const auto &e) { ergebnis = e; });
        QTRY_VERIFY_WITH_TIMEOUT(ergebnis.has_value(), 20000);
        QVERIFY2(!ergebnis->fehler, qPrintable(ergebnis->fehler.value_or(QString())));

        // Resetting before each call makes the next QTRY wait for the new callback instead of
        // passing at once on the old result.
        ergebnis.reset();
        bund_.liesAsync(QStringLiteral("versand_passwort"), this,
                        [&](const auto &e) { ergebnis = e; });
        QTRY_VERIFY_WITH_TIMEOUT(ergebnis.has_value(), 20000);
        QCOMPARE(ergebnis->wert.value_or(QString()), QStringLiteral("pw-ä-1"));

        ergebnis.reset();
        bund_.loescheAsync(QStringLiteral("versand_passwort"), this,
                           [&](const auto &e) { ergebnis = e; });
        QTRY_VERIFY_WITH_TIMEOUT(ergebnis.has_value(), 20000);
        QVERIFY(!ergebnis->fehler);
    }

    // The synchronous form waits in a loop of its own worker thread.
    void synchronImHintergrund() {
        // The synchronous calls run on a pool thread; the test thread only polls isFinished.
        auto lauf = QtConcurrent::run([this] {
            const QString k = QStringLiteral("lexoffice_api_key");
            bund_.schreiben(k, QStringLiteral("schluessel-1"));
            // The second write replaces the first under the same key, so the read must return
            // schluessel-2.
            bund_.schreiben(k, QStringLiteral("schluessel-2"));
            const auto gelesen = bund_.lesen(k);
            bund_.loeschen(k);
            // After deletion lesen returns no value, which the return list maps to "-".
            const auto danach = bund_.lesen(k);
            bund_.loeschen(k); // deleting nothing is no error
            return QStringList{gelesen.value_or(QStringLiteral("-")),
                               danach.value_or(QStringLiteral("-"))};
        });
        QTRY_VERIFY_WITH_TIMEOUT(lauf.isFinished(), 30000);
        QCOMPARE(lauf.result(), (QStringList{QStringLiteral("schluessel-2"), QStringLiteral("-")}));
    }

    // Saving an account leaves the password in the keyring only, not in the settings file.
    void passwortNurImSchluesselbund() {
        // QTemporaryDir deletes the folder and the ini file when the slot ends.
        QTemporaryDir ordner;
        const QString ini = ordner.filePath(QStringLiteral("einstellungen.ini"));
        const QString geheim = QStringLiteral("Sehr-Geheim-4711");
        // Capturing by reference is sound because QTRY waits for the worker to finish before the
        // locals go out of scope.
        auto lauf = QtConcurrent::run([&] {
            plattform::Einstellungsspeicher einstellungen(ini);
            domain::Sendezugang z;
            z.server = QStringLiteral("smtp.example.org");
            z.benutzer = QStringLiteral("ich");
            z.absender = QStringLiteral("ich@example.org");
            domain::speichereSendezugang(einstellungen, bund_, z, geheim);
            const bool bereit = domain::versandBereit(einstellungen, bund_);
            const auto pw = domain::gespeichertesSendepasswort(bund_);
            return bereit && pw == geheim;
        });
        QTRY_VERIFY_WITH_TIMEOUT(lauf.isFinished(), 30000);
        QVERIFY(lauf.result());
        // Every file under the temporary folder is scanned: exactly one must exist, must hold the
        // server name, and must not contain the password's UTF-8 bytes.
        QDirIterator it(ordner.path(), QDir::Files, QDirIterator::Subdirectories);
        int dateien = 0;
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray inhalt = f.readAll();
            QVERIFY(inhalt.contains("smtp.example.org"));
            QVERIFY(!inhalt.contains(geheim.toUtf8()));
            ++dateien;
        }
        QCOMPARE(dateien, 1);
        // Clean-up also runs on a worker and confirms that deleting the account removes the
        // password from the keyring as well.
        auto aufraeumen = QtConcurrent::run([&] {
            plattform::Einstellungsspeicher einstellungen(ini);
            domain::loescheSendezugang(einstellungen, bund_);
            return domain::gespeichertesSendepasswort(bund_).has_value();
        });
        QTRY_VERIFY_WITH_TIMEOUT(aufraeumen.isFinished(), 30000);
        QVERIFY(!aufraeumen.result());
    }
};

QTEST_GUILESS_MAIN(SchluesselbundTest)
#include "schluesselbund_test.moc"

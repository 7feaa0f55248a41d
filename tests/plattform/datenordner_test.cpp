/*
 * Tests the data-folder logic of plattform::Datenordner on temporary folders: the default folder
 * under a given documents path, the remembered choice, the start folder for save dialogs, cloud
 * path detection, and moving data with its refusals and consistency checks. Each slot builds its
 * own settings object and Datenordner, passing a Dokumente path inside the shared temporary folder
 * as the documents folder. The move tests fill a source with legeBestandAn and compare file counts
 * and contents on both sides. The hooks nachJederKopie and loeschPause let a test change files in
 * the middle of copying and shorten waits while deleting.
 */
#include "domain/basis/fehler.h"
#include "domain/basis/json_speicher.h"
#include "plattform/datenordner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kontorello;
using plattform::Datenordner;

namespace {
// Creates the parent folders first; QVERIFY in a void helper only returns from the helper, so the
// calling slot goes on.
void schreibe(const QString &pfad, const QByteArray &inhalt) {
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// A small data set: two store files, a filed invoice, a hidden file and an empty subfolder.
void legeBestandAn(const QString &ordner) {
    // Four files in total, including the hidden one, which is why the move reports four.
    schreibe(ordner + "/ausgang/index.json", "{\"stand\":2}");
    schreibe(ordner + "/ausgang/rechnungen/RE-2026-0001.xml", "<Invoice/>");
    schreibe(ordner + "/stamm/kunden.json", "{\"kunden\":[]}");
    schreibe(ordner + "/.versteckt", "x");
    // Nested empty folders contain no files, so the move neither counts nor recreates them.
    QDir().mkpath(ordner + "/leer/auch_leer");
}
} // namespace

class DatenordnerTest : public QObject {
    Q_OBJECT

    QTemporaryDir temp;
    QString dokumente() const { return temp.filePath("Dokumente"); }

private slots:
    void ohneWahlGiltDerVorschlagUndWirdAngelegt() {
        domain::SpeicherEinstellungen einstellungen;
        Datenordner d(einstellungen, dokumente());
        QVERIFY(d.datenordnerOffen());
        QCOMPARE(d.vorgeschlagenerDatenordner(), dokumente() + "/Kontorello");
        // Asking for the proposal does not create it; only datenverzeichnis() below does.
        QVERIFY(!QFileInfo::exists(d.vorgeschlagenerDatenordner()));
        QCOMPARE(d.datenverzeichnis(), dokumente() + "/Kontorello");
        QVERIFY(QFileInfo(d.vorgeschlagenerDatenordner()).isDir());

        // Storing a choice closes the open state and writes the path under
        // Datenordner::schluessel.
        d.merkeDatenordner(temp.filePath("Gewählt"));
        QVERIFY(!d.datenordnerOffen());
        QCOMPARE(einstellungen.text(Datenordner::schluessel), temp.filePath("Gewählt"));
        QCOMPARE(d.datenverzeichnis(), temp.filePath("Gewählt"));
    }

    // A save dialog opens in the folder last saved into, else in Documents — never in the
    // data folder, even when the user saved there once.
    void speicherdialogStartetAusserhalbDerDaten() {
        domain::SpeicherEinstellungen einstellungen;
        Datenordner d(einstellungen, dokumente());
        // Called for its side effect of creating the default data folder.
        d.datenverzeichnis();
        QCOMPARE(d.dialogStartOrdner(), dokumente());
        // The check works on folder boundaries: Kontorello2 shares the prefix but is not inside
        // Kontorello.
        QVERIFY(d.imDatenordner(dokumente() + "/Kontorello/ausgang"));
        QVERIFY(!d.imDatenordner(dokumente() + "/Kontorello2"));

        // A save folder inside the data folder is not taken as a dialog start, so the documents
        // folder remains the start.
        d.merkeSpeicherordner(dokumente() + "/Kontorello/ausgang");
        QCOMPARE(d.dialogStartOrdner(), dokumente());
        QDir().mkpath(temp.filePath("Ablage"));
        d.merkeSpeicherordner(temp.filePath("Ablage"));
        QCOMPARE(d.dialogStartOrdner(), temp.filePath("Ablage"));
        // Once the remembered folder is gone, the start falls back to the documents folder.
        QDir(temp.filePath("Ablage")).removeRecursively();
        QCOMPARE(d.dialogStartOrdner(), dokumente());
    }

    void kaputteEinstellungenHeissenNichtsGewaehlt() {
        // Settings that throw on every read are treated as if no folder had been chosen, so the
        // proposal applies.
        struct Kaputt : domain::SpeicherEinstellungen {
            std::optional<QVariant> lesen(const QString &) const override {
                throw domain::SpeicherFehler("kaputt");
            }
        } einstellungen;
        Datenordner d(einstellungen, dokumente());
        QVERIFY(!d.gewaehlterDatenordner());
        QVERIFY(d.datenordnerOffen());
        QCOMPARE(d.datenverzeichnis(), d.vorgeschlagenerDatenordner());
    }

    void startordner() {
        QTemporaryDir t;
        // Empty input gives nothing; a missing folder falls back to its parent only when that
        // parent exists, so with both weg and auch_weg missing the result is empty.
        QCOMPARE(plattform::existierenderStartordner(""), std::optional<QString>());
        QCOMPARE(plattform::existierenderStartordner(t.path()), std::optional<QString>(t.path()));
        QCOMPARE(plattform::existierenderStartordner(t.filePath("geloescht")),
                 std::optional<QString>(t.path()));
        QCOMPARE(plattform::existierenderStartordner(t.filePath("weg/auch_weg")),
                 std::optional<QString>());
    }

    void cloudOrdner_data() {
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<bool>("cloud");
        // A hit on any provider name in the path counts as cloud; the lowercase row shows case is
        // ignored.
        QTest::newRow("OneDrive") << "C:\\Users\\Ina\\OneDrive\\Dokumente" << true;
        QTest::newRow("onedrive klein") << "/home/ina/onedrive/x" << true;
        QTest::newRow("Dropbox") << "/home/ina/Dropbox" << true;
        QTest::newRow("iCloud") << "C:\\Users\\Ina\\iCloudDrive" << true;
        QTest::newRow("Google Drive") << "G:\\Google Drive\\Belege" << true;
        QTest::newRow("GoogleDrive") << "/mnt/GoogleDrive" << true;
        QTest::newRow("lokal") << "C:\\Users\\Ina\\Documents\\Kontorello" << false;
        // The provider name alone is not enough here: without the word Drive the path counts as
        // local.
        QTest::newRow("Google ohne Drive") << "/home/ina/Google/Fotos" << false;
    }
    void cloudOrdner() {
        QFETCH(QString, pfad);
        QFETCH(bool, cloud);
        QCOMPARE(plattform::istCloudOrdner(pfad), cloud);
    }

    void umzugKopiertAllesUndLoeschtAlt() {
        QTemporaryDir t;
        domain::SpeicherEinstellungen e;
        Datenordner d(e, dokumente());
        const QString alt = t.filePath("alt");
        const QString neu = t.filePath("woanders/neu");
        legeBestandAn(alt);
        const auto ergebnis = d.verschiebeDaten(alt, neu);
        // Four files move, including the hidden one; the empty folders add nothing.
        QCOMPARE(ergebnis.dateien, 4);
        QVERIFY(ergebnis.alterOrdnerGeloescht);
        QVERIFY(!QFileInfo::exists(alt));
        QCOMPARE(QFile(neu + "/ausgang/rechnungen/RE-2026-0001.xml").size(), 10);
        QVERIFY(QFileInfo::exists(neu + "/.versteckt"));
        // Only files move; empty folders are not recreated.
        QVERIFY(!QFileInfo::exists(neu + "/leer"));
        // The remembered choice is the caller's business.
        QVERIFY(d.datenordnerOffen());
    }

    void umzugsSonderfaelle() {
        QTemporaryDir t;
        domain::SpeicherEinstellungen e;
        Datenordner d(e, dokumente());
        const QString alt = t.filePath("alt");
        legeBestandAn(alt);

        // Source and target differ only by a trailing slash and are treated as the same folder:
        // nothing is copied and success is reported.
        const auto gleich = d.verschiebeDaten(alt, alt + "/");
        QCOMPARE(gleich.dateien, 0);
        QVERIFY(gleich.alterOrdnerGeloescht);

        // A source that does not exist gives an empty move that still reports success.
        const auto fehlt = d.verschiebeDaten(t.filePath("gibtsnicht"), t.filePath("ziel"));
        QCOMPARE(fehlt.dateien, 0);
        QVERIFY(fehlt.alterOrdnerGeloescht);
    }

    void umzugsVerweigerungenLassenAltenOrdnerHeil() {
        QTemporaryDir t;
        domain::SpeicherEinstellungen e;
        Datenordner d(e, dokumente());
        // Shortens the pause between delete attempts so the failing cases below finish quickly.
        d.loeschPause = std::chrono::milliseconds(1);
        const QString alt = t.filePath("alt");
        legeBestandAn(alt);

        try {
            // A target below the source is refused with UngueltigesArgument before anything is
            // copied.
            d.verschiebeDaten(alt, alt + "/unter");
            QFAIL("Umzug in den eigenen Unterordner wurde nicht verweigert");
        } catch (const domain::UngueltigesArgument &f) {
            QCOMPARE(f.meldung(), QString("Der neue Ordner darf nicht im alten liegen."));
        }

        const QString voll = t.filePath("voll");
        schreibe(voll + "/fremd.txt", "fremd");
        try {
            // A target that already holds files is refused with Zustandsfehler.
            d.verschiebeDaten(alt, voll);
            QFAIL("Umzug in einen vollen Ordner wurde nicht verweigert");
        } catch (const domain::Zustandsfehler &f) {
            QCOMPARE(f.meldung(), QString("Der neue Ordner ist nicht leer."));
        }

        // A file that grows while the data moves makes the totals differ.
        d.nachJederKopie = [](const QString &quelle) {
            // Appending two bytes to the source after it was copied makes source and copy totals
            // differ.
            if (quelle.endsWith("kunden.json")) {
                QFile f(quelle);
                f.open(QIODevice::Append);
                f.write("  ");
            }
        };
        try {
            d.verschiebeDaten(alt, t.filePath("ziel1"));
            QFAIL("unvollständiger Umzug wurde nicht bemerkt");
        } catch (const domain::Zustandsfehler &f) {
            QCOMPARE(f.meldung(),
                     QString("Umzug unvollständig — der alte Ordner bleibt bestehen."));
        }

        // A copy that vanishes makes the counts differ.
        d.nachJederKopie = [&](const QString &quelle) {
            // Deleting the fresh copy right after it is made makes the file counts differ.
            if (quelle.endsWith("index.json"))
                QFile::remove(t.filePath("ziel2") + "/ausgang/index.json");
        };
        QVERIFY_THROWS_EXCEPTION(domain::Zustandsfehler,
                                 d.verschiebeDaten(alt, t.filePath("ziel2")));

        // After every refused or failed move the old folder still holds all its files unchanged.
        QCOMPARE(QFile(alt + "/ausgang/rechnungen/RE-2026-0001.xml").size(), 10);
        QVERIFY(QFileInfo::exists(alt + "/.versteckt"));
        QVERIFY(QFileInfo::exists(alt + "/ausgang/index.json"));
    }

    void loeschtSchreibgeschuetztes() {
        QTemporaryDir t;
        const QString ordner = t.filePath("weg");
        schreibe(ordner + "/a/b.txt", "b");
        // The file is read-only and its folder has no owner write permission, yet
        // loescheBestmoeglich reports success and the folder is gone.
        QFile::setPermissions(ordner + "/a/b.txt", QFile::ReadOwner);
        QFile::setPermissions(ordner + "/a", QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(plattform::loescheBestmoeglich(ordner, std::chrono::milliseconds(1)));
        QVERIFY(!QFileInfo::exists(ordner));
    }

    // A damaged store file fails only its own store; the others still open.
    void kaputteStoredateiTrifftNurIhrenStore() {
        QTemporaryDir t;
        // An unterminated array makes the customer store unreadable while the article store next
        // to it stays valid.
        schreibe(t.filePath("stamm/kunden.json"), "{\"kunden\":[");
        schreibe(t.filePath("artikel/artikel.json"), "{\"stand\":1,\"artikel\":[]}");
        // The damaged file throws SpeicherFehler, while the intact file still opens and yields its
        // stand value.
        QVERIFY_THROWS_EXCEPTION(domain::SpeicherFehler,
                                 domain::json_speicher::leseJson(t.filePath("stamm/kunden.json")));
        QCOMPARE((*domain::json_speicher::leseJson(t.filePath("artikel/artikel.json")))["stand"]
                     .get<int>(),
                 1);
    }
};

// Same GUI-free main as the mail tests; the moc include is needed for the Q_OBJECT class declared
// here.
QTEST_GUILESS_MAIN(DatenordnerTest)
#include "datenordner_test.moc"

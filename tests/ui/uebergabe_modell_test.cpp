// The hand-over bar and its settings sheet, and the data-folder choices (first start and the
// settings section).

#include "app_dienste.h"
#include "app_speicher.h"
#include "domain/netz/buchhaltung_api.h"
#include "mail/netz_dienste.h"
#include "plattform/datenordner.h"
#include "plattform/teilen.h"
#include "uebergabe/datenordner_modell.h"
#include "uebergabe/uebergabe_modell.h"

#undef TESTDATEN
// The #undef drops any earlier value so this definition takes effect without a redefinition clash,
// and it comes before the include so any use of TESTDATEN inside testserver.h resolves to the mail
// tests' data folder.
#define TESTDATEN QUELLORDNER "/tests/mail/daten"
#include "../mail/testserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kontorello;
using namespace kontorello::domain;
using namespace kontorello::ui;

namespace {

// Reads a sample from the assets folder and parses it with liesEingang under the given hand-over
// name; if the file cannot be opened, liesEingang receives empty bytes.
Eingangsergebnis beispiel(const QString &datei, const QString &name) {
    QFile f(QStringLiteral(QUELLORDNER "/assets/beispiele/") + datei);
    f.open(QIODevice::ReadOnly);
    return liesEingang(f.readAll(), name);
}

void schreibe(const QString &pfad, const QByteArray &inhalt) {
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    f.open(QIODevice::WriteOnly);
    f.write(inhalt);
}

// The message expected when no API key is stored; only the "kein schluessel" row uses it.
const QString ohneSchluessel =
    QStringLiteral("Zuerst in den Einstellungen (Zahnrad oben) den Lexware-Office-API-Schlüssel "
                   "hinterlegen (Lexware-Konto → Public API).");

} // namespace

// Starts one test server for every test, and resets settings and secrets before each row, so rows
// never see each other's stored address or key.
class UebergabeModellTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Testserver> http_;
    SpeicherEinstellungen einstellungen_;
    SpeicherGeheimnisse geheimnisse_;

private slots:
    // QVERIFY fails the case at once if the server is not running, since every later upload
    // depends on it.
    void initTestCase() {
        http_ = std::make_unique<Testserver>(QStringLiteral("http"));
        QVERIFY(http_->laeuft());
    }
    void init() {
        einstellungen_ = SpeicherEinstellungen();
        geheimnisse_ = SpeicherGeheimnisse();
    }

    // "Lexware": a missing key is reported before any network access; otherwise the upload
    // runs off the UI thread and its status becomes the message.
    void hochladen_data() {
        // The value in pfad becomes the last segment of the upload URL, and each row pairs it with
        // the message expected for the server's answer on that path.
        QTest::addColumn<QString>("schluessel");
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<QString>("meldung");
        // This row still carries a path, but no request is expected because the missing key is
        // reported first.
        QTest::newRow("kein schluessel") << ""
                                         << "201" << ohneSchluessel;
        QTest::newRow("201") << "test-schluessel-123"
                             << "201"
                             << "Beleg an Lexware Office übertragen. Er liegt jetzt dort in der "
                                "Belegablage.";
        QTest::newRow("404") << "test-schluessel-123"
                             << "404"
                             << "Übertragung fehlgeschlagen (Antwort 404). Der Beleg bleibt "
                                "unverändert bei dir.";
    }
    void hochladen() {
        QFETCH(QString, schluessel);
        QFETCH(QString, pfad);
        QFETCH(QString, meldung);
        // The key is written only when it is non-empty, so the first row leaves the store without
        // any key.
        if (!schluessel.isEmpty())
            geheimnisse_.schreiben(QString::fromLatin1(lexofficeSchluessel), schluessel);
        NetzDienste dienste(einstellungen_, geheimnisse_);
        dienste.optionen.zertifikate = http_->ca();
        dienste.uploadBasis =
            QStringLiteral("https://127.0.0.1:%1/%2").arg(http_->port("https")).arg(pfad);
        UebergabeModell m(&dienste);
        m.setErgebnis(beispiel(QStringLiteral("beispiel_xrechnung.xml"), QStringLiteral("scan")));
        // The spy is attached before hochladen so that a message emitted synchronously, such as
        // the missing-key one, is still counted.
        QSignalSpy meldungen(&m, &UebergabeModell::meldung);
        m.hochladen();
        // With a key, the upload runs asynchronously: laedtHoch is true right after the call, and
        // the message arrives later within 30 s. Without a key, the message is already there, so
        // there is no wait.
        if (!schluessel.isEmpty()) {
            QVERIFY(m.laedtHoch());
            QVERIFY(meldungen.wait(30000));
        }
        // Exactly one message is expected in every row, and the busy flag must be cleared
        // afterwards.
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen.at(0).at(0).toString(), meldung);
        QVERIFY(!m.laedtHoch());
    }

    // "Weitergeben": a fresh temp copy of the file exactly as received, under the hand-over
    // name, typed by its kind; a red verdict needs a confirmation first.
    void teilen_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("erwartet");
        QTest::addColumn<bool>("rot");
        QTest::newRow("xml ohne punkt") << "beispiel_xrechnung.xml"
                                        << "scan"
                                        << "RE-2025-0117.xml" << false;
        QTest::newRow("pdf ohne punkt") << "beispiel_zugferd.pdf"
                                        << "scan"
                                        << "RE-2025-0117.pdf" << false;
        QTest::newRow("name bleibt") << "beispiel_fehlerhaft.xml"
                                     << "ein.xml"
                                     << "ein.xml" << true;
    }
    void teilen() {
        QFETCH(QString, datei);
        QFETCH(QString, name);
        QFETCH(QString, erwartet);
        QFETCH(bool, rot);
        NetzDienste dienste(einstellungen_, geheimnisse_);
        // Both opener callbacks just return true, so sharing opens no real application.
        plattform::Teilen teiler(plattform::Dateioeffner{[](const QString &) { return true; },
                                                         [](const QString &) { return true; }});
        UebergabeModell m(&dienste, &teiler);
        const Eingangsergebnis e = beispiel(datei, name);
        m.setErgebnis(QVariant::fromValue(e));
        // Only the faulty sample is a red verdict, so only that row needs a confirmation.
        QCOMPARE(m.mussBestaetigen(), rot);
        m.teilen();
        QVERIFY(teiler.offen());
        // The names "scan" have no dot, so the copy is named after the invoice number with an
        // extension matching the file's kind; "ein.xml" is kept as given.
        QCOMPARE(QFileInfo(teiler.pfad()).fileName(), erwartet);
        // The copy must sit in its own temp folder whose name contains "kontorello_".
        QVERIFY(QFileInfo(teiler.pfad()).path().contains(QStringLiteral("kontorello_")));
        QCOMPARE(teiler.betreff(), m.betreff());
        QFile kopie(teiler.pfad());
        QVERIFY(kopie.open(QIODevice::ReadOnly));
        // The copy must match the received bytes exactly.
        QCOMPARE(kopie.readAll(), e.bytes);
        // The temp folder is removed so repeated runs leave nothing behind.
        QDir(QFileInfo(teiler.pfad()).path()).removeRecursively();
    }

    // The settings sheet: trimmed address, key in the credential store, empty key removes it.
    void einstellungen() {
        NetzDienste dienste(einstellungen_, geheimnisse_);
        UebergabeEinstellungenModell m(&dienste);
        m.laden();
        // Values are set through the Qt property system, the same way a bound UI would set them.
        m.setProperty("adresse", QStringLiteral("  belege@buchhaltung.de "));
        m.setProperty("schluessel", QStringLiteral(" abc "));
        QVERIFY(m.speichern());
        QCOMPARE(*gespeicherteBuchhaltungsMail(einstellungen_),
                 QStringLiteral("belege@buchhaltung.de"));
        QCOMPARE(*gespeicherterApiSchluessel(geheimnisse_), QStringLiteral("abc"));
        // The key must never end up in the plain settings next to the mail address.
        QVERIFY(!einstellungen_.text(QStringLiteral("buchhaltung_email")).contains("abc"));
        // A second model reads the key back from the credential store, not from the first model.
        UebergabeEinstellungenModell wieder(&dienste);
        wieder.laden();
        QCOMPARE(wieder.property("schluessel").toString(), QStringLiteral("abc"));
        // Saving an empty key deletes the stored key.
        wieder.setProperty("schluessel", QString());
        QVERIFY(wieder.speichern());
        QVERIFY(!gespeicherterApiSchluessel(geheimnisse_));
        // An unreachable credential store is a message in the sheet, not a crash.
        geheimnisse_.gesperrt = true;
        QVERIFY(!wieder.speichern());
        QVERIFY(!wieder.fehler().isEmpty());
    }
};

// The data-folder choices on a throw-away Documents folder.
class DatenordnerModellTest : public QObject {
    Q_OBJECT

    struct Umgebung {
        // Members are built in declaration order: temp and einstellungen exist before ordner uses
        // them, speicher asks ordner for its folder lazily through the captured this, and app
        // comes last because it refers to all the others.
        QTemporaryDir temp;
        SpeicherEinstellungen einstellungen;
        plattform::Datenordner ordner{einstellungen, temp.filePath(QStringLiteral("Dokumente"))};
        AppSpeicher speicher{[this] { return ordner.datenverzeichnis(); }};
        plattform::Teilen teilen{plattform::Dateioeffner{[](const QString &) { return true; },
                                                         [](const QString &) { return true; }}};
        AppDienste app{speicher, ordner, teilen, {}};
        // Builds a path inside the throw-away folder.
        QString pfad(const QString &n) { return temp.filePath(n); }
    };

    // Lets the event loop run until the move finishes, failing after 20 s.
    static void warteAufUmzug(DatenordnerModell &m) {
        QTRY_VERIFY_WITH_TIMEOUT(!m.umzugLaeuft(), 20000);
    }

private slots:
    // First start: keep the suggestion, move old files to an empty folder, or leave them
    // when the chosen folder holds data already.
    void ersterStart_data() {
        QTest::addColumn<bool>("alteDaten");
        QTest::addColumn<QString>("wahl"); // "" = the suggestion
        QTest::addColumn<bool>("zielVoll");
        QTest::addColumn<bool>("verschoben");
        QTest::addColumn<bool>("meldung");
        // Columns are old data present, the chosen folder, target already filled, files moved, and
        // message expected.
        QTest::newRow("vorschlag") << false << "" << false << false << false;
        QTest::newRow("vorschlag mit daten") << true << "" << false << false << false;
        QTest::newRow("leerer ordner") << true << "neu" << false << true << false;
        QTest::newRow("voller ordner") << true << "voll" << true << false << true;
    }
    void ersterStart() {
        QFETCH(bool, alteDaten);
        QFETCH(QString, wahl);
        QFETCH(bool, zielVoll);
        QFETCH(bool, verschoben);
        QFETCH(bool, meldung);
        Umgebung u;
        // The delete pause is shortened to 1 ms to keep the test fast.
        u.ordner.loeschPause = std::chrono::milliseconds(1);
        DatenordnerModell m(&u.app);
        // With fresh settings, no folder has been chosen yet, so the question is needed.
        QVERIFY(m.frageNoetig());
        const QString vorschlag = m.vorschlag();
        if (alteDaten)
            schreibe(vorschlag + QStringLiteral("/eingang/index.json"), "{}");
        const QString neu = wahl.isEmpty() ? vorschlag : u.pfad(wahl);
        if (zielVoll)
            schreibe(neu + QStringLiteral("/eigenes.txt"), "x");
        QSignalSpy meldungen(&m, &DatenordnerModell::meldung);
        QSignalSpy fertig(&m, &DatenordnerModell::umzugFertig);
        const int stand = u.app.datenstand();
        m.ersterOrdnerGewaehlt(neu);
        // The finish signal may already have fired synchronously, so the test waits only if it has
        // not.
        QVERIFY(fertig.size() == 1 || fertig.wait(20000));
        QVERIFY(!m.frageNoetig());
        QCOMPARE(*u.ordner.gewaehlterDatenordner(), neu);
        // Each completed folder choice raises the data counter by exactly one.
        QCOMPARE(u.app.datenstand(), stand + 1);
        // The index exists at the chosen place either because it was moved there, or because the
        // suggestion itself was kept with data already in it.
        QCOMPARE(QFile::exists(neu + QStringLiteral("/eingang/index.json")),
                 verschoben || (alteDaten && wahl.isEmpty()));
        if (verschoben)
            QVERIFY(!QFileInfo::exists(vorschlag));
        QCOMPARE(meldungen.size(), meldung ? 1 : 0);
        if (meldung) {
            QCOMPARE(meldungen.at(0).at(0).toString(),
                     QStringLiteral("Im Vorschlagsordner liegen noch Dateien: %1. Bitte selbst "
                                    "prüfen und löschen.")
                         .arg(vorschlag));
            QCOMPARE(meldungen.at(0).at(1).toInt(), 12000);
        }
    }

    // Settings: the same folder is no change; a non-empty folder is refused and nothing
    // changes; an empty one takes all files and the pages reload.
    void umziehen() {
        // This is the settings path: the current folder is already set, so the button offers a
        // change.
        Umgebung u;
        u.ordner.loeschPause = std::chrono::milliseconds(1);
        DatenordnerModell m(&u.app);
        const QString alt = m.pfad();
        QVERIFY(!alt.isEmpty());
        QCOMPARE(m.knopfText(), QStringLiteral("Ordner ändern …"));
        schreibe(alt + QStringLiteral("/eingang/index.json"), "{}");
        // A trailing slash still counts as the same folder, so neither path needs a switch.
        QVERIFY(!m.wechselNoetig(alt));
        QVERIFY(!m.wechselNoetig(alt + QStringLiteral("/")));
        QVERIFY(m.wechselText(u.pfad("x"))
                    .startsWith(QStringLiteral("Alle Dateien werden von\n") + alt + "\nnach\n"));

        const QString voll = u.pfad(QStringLiteral("voll"));
        schreibe(voll + QStringLiteral("/x.txt"), "x");
        QSignalSpy meldungen(&m, &DatenordnerModell::meldung);
        // A non-empty target is refused only after the background move starts, so the busy state
        // and button text show first.
        m.umziehen(voll);
        QVERIFY(m.umzugLaeuft());
        QCOMPARE(m.knopfText(), QStringLiteral("Umzug läuft …"));
        warteAufUmzug(m);
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen.at(0).at(0).toString(),
                 QStringLiteral("Umzug abgebrochen, alles bleibt wie es war: Der neue Ordner ist "
                                "nicht leer."));
        // After the refusal, the folder stays the old one.
        QCOMPARE(m.pfad(), alt);

        const QString neu = u.pfad(QStringLiteral("neu"));
        const int stand = u.app.datenstand();
        // The new folder does not exist yet, which counts as empty, so the move goes ahead.
        m.umziehen(neu);
        warteAufUmzug(m);
        QCOMPARE(meldungen.size(), 2);
        // QVERIFY2 prints the actual message when the check fails.
        QVERIFY2(meldungen.at(1).at(0).toString().endsWith(QStringLiteral("Neuer Ordner: ") + neu),
                 qPrintable(meldungen.at(1).at(0).toString()));
        QCOMPARE(m.pfad(), neu);
        QCOMPARE(*u.ordner.gewaehlterDatenordner(), neu);
        QCOMPARE(u.app.datenstand(), stand + 1);
        QVERIFY(QFile::exists(neu + QStringLiteral("/eingang/index.json")));
    }

    // A path under OneDrive counts as cloud storage, while a plain Documents path does not.
    void cloud() {
        QVERIFY(DatenordnerModell::istCloud(QStringLiteral("C:/Users/a/OneDrive/Kontorello")));
        QVERIFY(!DatenordnerModell::istCloud(QStringLiteral("/home/a/Dokumente/Kontorello")));
    }
};

// Runs both test classes under one QCoreApplication and returns their summed failure counts as the
// exit code. Each test object lives in its own scope, so it is destroyed before the next class
// runs.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int fehler = 0;
    {
        UebergabeModellTest t;
        fehler += QTest::qExec(&t, argc, argv);
    }
    {
        DatenordnerModellTest t;
        fehler += QTest::qExec(&t, argc, argv);
    }
    return fehler;
}

#include "uebergabe_modell_test.moc"

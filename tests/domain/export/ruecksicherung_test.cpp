#include "domain/ausgang/ablage.h"
#include "domain/basis/fehler.h"
#include "domain/basis/zip_archiv.h"
#include "domain/export/ruecksicherung.h"
#include "domain/export/ruecksicherung_einstellungen.h"
#include "domain/export/ruecksicherung_journal.h"
#include "domain/export/sicherung.h"
#include "hilfen/dateien.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace kontorello::domain;
using kontorello::testhilfen::lies;
using kontorello::testhilfen::pruefsummen;
using kontorello::testhilfen::schreibe;

namespace {
const QDateTime zeitpunkt(QDate(2026, 3, 5), QTime(14, 30));

// Thrown from a rename to stop the restore dead, as a kill would: no way back is tried.
struct Abbruch {};

QByteArray zip(const QList<std::pair<QString, QByteArray>> &eintraege) {
    ZipSchreiber z(zeitpunkt);
    for (const auto &[name, inhalt] : eintraege)
        z.hinzufuegen(name, inhalt);
    return z.fertig();
}

void legeDatenordnerAn(const QString &ordner) {
    schreibe(ordner + "/ausgang/index.json", "{\"stand\":2}");
    schreibe(ordner + "/ausgang/rechnungen/RE-2026-0001.xml", "<Invoice>1</Invoice>");
    schreibe(ordner + "/stamm/kunden.json", "{\"kunden\":[]}");
    schreibe(ordner + "/logo.bild", "logo");
    schreibe(ordner + "/.kontorello.lock", "4711");
}

const QByteArray paket = zip({{"LIESMICH.txt", "x"},
                              {"daten/ausgang/index.json", "{\"neu\":1}"},
                              {"daten/dauer/dauer.json", "{}"},
                              {"daten/stamm/kunden.json", "{\"kunden\":[1]}"}});

QStringList eintraege(const QString &ordner) {
    return QDir(ordner).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}
} // namespace

class RuecksicherungTest : public QObject {
    Q_OBJECT
private slots:
    // A restore killed at any rename of the swap: until the next open with the lock settles
    // it, the archive refuses to open (so no number is issued twice); settling brings back
    // exactly the old data and removes the unpacked copy.
    void abbruchImTauschWirdZurueckgerollt_data() {
        QTest::addColumn<int>("abbruch");
        // Three old entries (the lock stays) go aside, then three new ones come in.
        QTest::newRow("vor dem ersten Schritt") << 1;
        QTest::newRow("mitten beim Wegräumen") << 2;
        QTest::newRow("alles beiseite") << 4;
        QTest::newRow("ein neuer Eintrag drin") << 5;
        QTest::newRow("letzter neuer fehlt") << 6;
    }
    void abbruchImTauschWirdZurueckgerollt() {
        QFETCH(int, abbruch);
        QTemporaryDir t;
        const QString daten = t.filePath("daten");
        legeDatenordnerAn(daten);
        const auto vorher = pruefsummen(t.path());
        int aufrufe = 0;
        Ruecksicherungsschritte schritte;
        schritte.verschiebe = [&](const QString &von, const QString &nach) {
            if (++aufrufe == abbruch)
                throw Abbruch{};
            return QDir().rename(von, nach);
        };
        QVERIFY_THROWS_EXCEPTION(Abbruch, spieleSicherungEin(paket, daten, true, schritte));
        QVERIFY(QFile::exists(tauschjournalPfad(daten)));

        QVERIFY(unaufgeloesteRuecksicherung(daten).has_value());
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, Ablage::oeffnen(daten + "/ausgang"));

        QCOMPARE(raeumeRuecksicherungAuf(daten),
                 QString("Ein unterbrochenes Zurückspielen wurde rückgängig gemacht; die "
                         "bisherigen Daten sind wieder da."));
        QCOMPARE(pruefsummen(t.path()), vorher);
        QVERIFY(!unaufgeloesteRuecksicherung(daten));
        QCOMPARE(raeumeRuecksicherungAuf(daten), QString());

        // The next restore goes through as if nothing had happened.
        QVERIFY(spieleSicherungEin(paket, daten, true).ok);
        QCOMPARE(eintraege(daten), (QStringList{".kontorello.lock", "ausgang", "dauer", "stamm"}));
        QCOMPARE(eintraege(t.path()), QStringList{"daten"});
    }

    // Killed after every new entry was in, while the old ones were being deleted: the restore
    // stands and only the clean-up is done.
    void abbruchNachDemTauschWirdAbgeschlossen() {
        QTemporaryDir t;
        const QString daten = t.filePath("daten");
        legeDatenordnerAn(daten);
        QVERIFY(spieleSicherungEin(paket, daten, true).ok);
        const auto nachher = pruefsummen(t.path());
        schreibe(daten + "/.ruecksicherung-alt-Ab12Cd/ausgang/index.json", "{\"stand\":2}");
        schreibe(daten + ".ruecksicherung-Xy34Zw/stamm/kunden.json", "{}");
        Tauschjournal j{".ruecksicherung-alt-Ab12Cd",
                        daten + ".ruecksicherung-Xy34Zw",
                        {"ausgang", "logo.bild", "stamm"},
                        {"ausgang", "dauer", "stamm"},
                        true};
        schreibeTauschjournal(daten, j);
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, Ablage::oeffnen(daten + "/ausgang"));
        QCOMPARE(raeumeRuecksicherungAuf(daten),
                 QString("Ein unterbrochenes Zurückspielen ist jetzt abgeschlossen."));
        QCOMPARE(pruefsummen(t.path()), nachher);
    }

    // What an earlier version left when killed between "old data aside" and "new data in": the
    // data folder holds only the lock and the old data aside. They come back; an old folder
    // whose names are in the data folder again is left for the user, and nothing opens.
    void altesBeiseiteOhneJournal() {
        QTemporaryDir t;
        const QString daten = t.filePath("daten");
        legeDatenordnerAn(daten);
        const auto vorher = pruefsummen(t.path());
        const QString beiseite = daten + "/.ruecksicherung-alt-q1W2e3";
        QDir().mkpath(beiseite);
        for (const char *name : {"ausgang", "stamm", "logo.bild"})
            QVERIFY(QDir().rename(daten + "/" + name, beiseite + "/" + name));
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, Ablage::oeffnen(daten + "/ausgang"));
        QVERIFY(!raeumeRuecksicherungAuf(daten).isEmpty());
        QCOMPARE(pruefsummen(t.path()), vorher);

        QDir().mkpath(beiseite);
        schreibe(beiseite + "/stamm/kunden.json", "{\"kunden\":[\"alt\"]}");
        try {
            raeumeRuecksicherungAuf(daten);
            QFAIL("a collision must be left to the user");
        } catch (const SpeicherFehler &f) {
            QVERIFY2(f.meldung().contains("stamm"), qPrintable(f.meldung()));
        }
        QCOMPARE(lies(beiseite + "/stamm/kunden.json"), QByteArray("{\"kunden\":[\"alt\"]}"));
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, Ablage::oeffnen(daten + "/ausgang"));
    }

    // Unpacked copies of restores killed while unpacking go at the next open; look-alikes and
    // links stay, and so does what a link points to.
    void zwischenkopienWerdenEntfernt() {
        QTemporaryDir t;
        const QString daten = t.filePath("daten");
        legeDatenordnerAn(daten);
        schreibe(daten + ".ruecksicherung-Ab12Cd/ausgang/index.json", "{}");
        schreibe(daten + "/.ruecksicherung-neu-Zz99Yy/stamm/kunden.json", "{}");
        schreibe(t.filePath("daten.ruecksicherung-behalten/x"), "x");
        schreibe(t.filePath("fremd/wichtig.txt"), "wichtig");
        QVERIFY(QFile::link(t.filePath("fremd"), daten + ".ruecksicherung-Qq11Ww"));
        QCOMPARE(raeumeRuecksicherungAuf(daten), QString());
        QCOMPARE(eintraege(t.path()),
                 (QStringList{"daten", "daten.ruecksicherung-behalten", "fremd"}));
        QCOMPARE(eintraege(daten),
                 (QStringList{".kontorello.lock", "ausgang", "logo.bild", "stamm"}));
        QCOMPARE(lies(t.filePath("fremd/wichtig.txt")), QByteArray("wichtig"));
    }

    // A journal from a package, or one naming folders a restore never makes, is never acted on.
    void fremdesJournalWirdNichtBefolgt() {
        QTemporaryDir t;
        const QString daten = t.filePath("daten");
        legeDatenordnerAn(daten);
        const QByteArray mitJournal = zip(
            {{"daten/ausgang/index.json", "{}"},
             {"daten/.ruecksicherung.json",
              "{\"beiseite\":\".ruecksicherung-alt-aaaaaa\",\"zwischen\":\"/\",\"fertig\":true}"}});
        QVERIFY(spieleSicherungEin(mitJournal, daten, true).ok);
        QVERIFY(!QFile::exists(tauschjournalPfad(daten)));

        schreibe(t.filePath("fremd/wichtig.txt"), "wichtig");
        Tauschjournal j{".ruecksicherung-alt-aaaaaa", t.filePath("fremd"), {}, {"ausgang"}, true};
        schreibeTauschjournal(daten, j);
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, raeumeRuecksicherungAuf(daten));
        QCOMPARE(lies(t.filePath("fremd/wichtig.txt")), QByteArray("wichtig"));
        QVERIFY(QFile::exists(daten + "/ausgang/index.json"));
    }

    // The settings of the package: profile, design and DATEV numbers come back; the old data
    // folder's path, paths into it, a backup folder missing here or inside the data folder,
    // and secrets stay out.
    void einstellungenWerdenUebernommen() {
        QTemporaryDir t;
        const QString daten = t.filePath("daten");
        QDir().mkpath(t.filePath("usb"));
        Json paket = Json::object();
        paket["profil_name"] = "Grünwald";
        paket["profil_klein"] = true;
        paket["belegdesign"] = "{\"vorlage\":\"klar\"}";
        paket["datev_einstellungen"] = "{\"berater\":1234}";
        paket["postfach_gesehen"] = Json::array({"a1", "b2"});
        paket["zaehler"] = 7;
        paket["datenordner_windows"] = "C:\\Users\\alt\\Documents\\Kontorello";
        paket["letzte_vorschau"] = "c:/users/ALT/documents/kontorello/logo.bild";
        paket["versand_passwort"] = "geheim";
        paket["api_key"] = "geheim";
        paket["sicherung_ordner"] = t.filePath("usb").toStdString();
        paket["sicherung_zuletzt"] = "2026-03-01T10:00:00";

        SpeicherEinstellungen e;
        e.schreiben("datenordner_windows", daten);
        const auto u = uebernimmEinstellungen(paket, e, daten);
        QCOMPARE(e.text("profil_name"), QString("Grünwald"));
        QCOMPARE(e.lesen("profil_klein")->toBool(), true);
        QCOMPARE(e.lesen("zaehler")->toLongLong(), qlonglong(7));
        QCOMPARE(e.lesen("postfach_gesehen")->toStringList(), (QStringList{"a1", "b2"}));
        QCOMPARE(e.text("sicherung_ordner"), t.filePath("usb"));
        QCOMPARE(e.text("datenordner_windows"), daten);
        for (const char *aus : {"letzte_vorschau", "versand_passwort", "api_key"})
            QVERIFY2(!e.lesen(aus), aus);
        QCOMPARE(u.text(), QString("Übernommen: Firmendaten, Aussehen, DATEV-Einstellungen, "
                                   "weitere Einstellungen, Sicherungsordner."));

        // A backup folder that exists only on the old computer, or inside this data folder,
        // is not taken, nor is its moment.
        for (const QString &ordner : {t.filePath("gibtsnicht"), daten + "/sicherungen"}) {
            QDir().mkpath(daten + "/sicherungen");
            SpeicherEinstellungen leer;
            paket["sicherung_ordner"] = ordner.toStdString();
            uebernimmEinstellungen(paket, leer, daten);
            QVERIFY2(!leer.lesen("sicherung_ordner"), qPrintable(ordner));
            QVERIFY(!leer.lesen("sicherung_zuletzt"));
        }
        SpeicherEinstellungen leer;
        QCOMPARE(uebernimmEinstellungen(Json::object(), leer, daten).text(),
                 QString("Das Paket enthielt keine Einstellungen zum Übernehmen."));
    }
};

QTEST_MAIN(RuecksicherungTest)
#include "ruecksicherung_test.moc"

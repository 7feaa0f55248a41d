/*
 * Tests backing up a data folder into a dated ZIP and restoring one. baueSicherung packs the
 * folder's files, a settings JSON and a readme. pruefeSicherung judges a package without touching
 * the disk. spieleSicherungEin swaps the package's daten/ tree into the data folder through a
 * series of renames. Most tests build a data folder in a temporary directory, take pruefsummen of
 * the whole directory, and compare them afterwards to prove that a refused or failed operation
 * changed nothing. The swap tests inject a Ruecksicherungsschritte::verschiebe that counts calls
 * and fails a chosen one, so each rename position can be hit.
 */
#include "domain/basis/fehler.h"
#include "domain/basis/zip_archiv.h"
#include "domain/export/ruecksicherung.h"
#include "domain/export/sicherung.h"
#include "hilfen/dateien.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kontorello::domain;
using kontorello::testhilfen::pruefsummen;

namespace {
// Fixed moment used for every archive, so file names, the readme date and entry timestamps are the
// same on every run.
const QDateTime zeitpunkt(QDate(2026, 3, 5), QTime(14, 30));

// Creates missing parent folders first, so a deep path can be written in one call; a failed open
// records a QVERIFY failure and returns from this helper only.
void schreibe(const QString &pfad, const QByteArray &inhalt) {
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// Gives an empty array for a missing or unreadable file, so comparing a vanished file fails the
// comparison instead of aborting.
QByteArray lies(const QString &pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds an in-memory ZIP with the entries in the given order, all stamped with zeitpunkt.
QByteArray zip(const QList<std::pair<QString, QByteArray>> &eintraege) {
    ZipSchreiber z(zeitpunkt);
    for (const auto &[name, inhalt] : eintraege)
        z.hinzufuegen(name, inhalt);
    return z.fertig();
}

// Lists entry names in archive order; several tests depend on that order, for example that the
// readme comes last.
QStringList namen(const QByteArray &bytes) {
    QStringList l;
    const auto eintraege = leseZip(bytes);
    for (const auto &e : *eintraege)
        l << e.name;
    return l;
}

// A data folder as the program leaves it: stores, two filed invoices, a leftover temp file.
void legeDatenordnerAn(const QString &ordner) {
    // Eleven bytes; together with the next four writes this produces the byte total checked in the
    // first test.
    schreibe(ordner + "/ausgang/index.json", "{\"stand\":2}");
    schreibe(ordner + "/ausgang/rechnungen/RE-2026-0001.xml", "<Invoice>1</Invoice>");
    schreibe(ordner + "/ausgang/rechnungen/RE-2026-0002.xml", "<Invoice>2</Invoice>");
    schreibe(ordner + "/stamm/kunden.json", "{\"kunden\":[]}");
    // Half-written temp files that must not be backed up; they also sit inside store folders, so
    // they never count as top-level entries of the swap.
    schreibe(ordner + "/stamm/kunden.json.tmp", "{\"kun");
    schreibe(ordner + "/ausgang/index.json.neu-Ab12Cd.tmp", "{\"sta");
    // A thousand bytes of binary content make up the bulk of the size total.
    schreibe(ordner + "/logo.bild", QByteArray(1000, '\x89'));
    // The lock file is never packed, and a restore leaves it where it is.
    schreibe(ordner + "/.kontorello.lock", "4711");
}
} // namespace

class SicherungTest : public QObject {
    Q_OBJECT
private slots:
    void sicherungPacktDatenEinstellungenUndLiesmich() {
        QTemporaryDir t;
        legeDatenordnerAn(t.filePath("daten"));
        SpeicherEinstellungen e;
        e.schreiben("profil_name", "Grünwald");
        e.schreiben("profil_klein", true);
        e.schreiben("datev_einstellungen", "{\"berater\":1}");
        e.schreiben("versand_passwort", "geheim");
        e.schreiben("lexoffice_api_key", "geheim");
        // Password and API key settings are dropped here, before the settings reach the archive.
        const Json einstellungen = einstellungenFuerSicherung(e);
        QVERIFY(!einstellungen.contains("versand_passwort"));
        QVERIFY(!einstellungen.contains("lexoffice_api_key"));
        QCOMPARE(einstellungen["profil_klein"].get<bool>(), true);

        const auto s =
            baueSicherung(t.filePath("daten"), einstellungen, zeitpunkt, t.filePath("ziel"));
        // The name carries only the day of zeitpunkt, not the time, which is why a second backup
        // on the same day replaces the first.
        QCOMPARE(s.datei, t.filePath("ziel/Kontorello-Sicherung_2026-03-05.zip"));
        // Five files: index.json, two invoices, kunden.json and logo.bild; both temp files and the
        // lock are left out.
        QCOMPARE(s.dateien, 5);
        // Sizes of exactly those five: {"stand":2} is 11, each invoice 20, {"kunden":[]} 13, the
        // logo 1000, giving 1064 bytes.
        QCOMPARE(s.bytesGesamt, 11 + 20 + 20 + 13 + 1000);
        QCOMPARE(s.dateiname(), QString("Kontorello-Sicherung_2026-03-05.zip"));
        const QByteArray bytes = lies(s.datei);
        QStringList n = namen(bytes);
        // The data entries come first; settings and readme are appended after them in that order.
        QCOMPARE(n.takeLast(), QString("LIESMICH.txt"));
        QCOMPARE(n.takeLast(), QString("einstellungen.json"));
        // Data entry order depends on the folder walk, so only the sorted list is compared.
        n.sort();
        QCOMPARE(
            n, (QStringList{"daten/ausgang/index.json", "daten/ausgang/rechnungen/RE-2026-0001.xml",
                            "daten/ausgang/rechnungen/RE-2026-0002.xml", "daten/logo.bild",
                            "daten/stamm/kunden.json"}));
        // Checks the raw archive bytes, so no secret slipped in through any entry.
        QVERIFY(!bytes.contains("geheim"));
        const auto eintraege = *leseZip(bytes);
        const QString liesmich = QString::fromUtf8(eintraege.last().inhalt);
        // 1064 bytes rounds to 0,0 MB, and the date uses the German day.month.year form.
        QVERIFY(liesmich.startsWith("Kontorello – Sicherung\n======================\nErstellt am "
                                    "05.03.2026\nUmfang: 5 Dateien, 0,0 MB\n"));
        QVERIFY(liesmich.endsWith("das komplette PDF bei ZUGFeRD.\n"));
        // The settings JSON is indented by two spaces, and umlauts stay as UTF-8 instead of being
        // escaped.
        QVERIFY(
            eintraege[eintraege.size() - 2].inhalt.contains("\n  \"profil_name\": \"Grünwald\""));
    }

    void megabyte_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("leer") << qint64(0) << "0,0";
        // 1572864 is exactly 1.5 × 1048576, so a megabyte here is 2^20 bytes and the decimal
        // separator is a comma.
        QTest::newRow("anderthalb") << qint64(1572864) << "1,5";
        QTest::newRow("15") << qint64(15) * 1048576 << "15,0";
        // 2411724 is just under 2.3 × 1048576 (2411724.8), so the expected 2,3 shows rounding;
        // truncation would give 2,2.
        QTest::newRow("2,3") << qint64(2411724) << "2,3";
    }
    void megabyte() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(megabyteText(bytes), text);
    }

    void fehlenderOrdnerGibtLeereSicherung() {
        QTemporaryDir t;
        // A data folder that does not exist yields an archive with zero data files instead of an
        // error.
        const auto s = baueSicherung(t.filePath("gibtsnicht"), Json::object(), zeitpunkt, t.path());
        QCOMPARE(s.dateien, 0);
        // Even an empty backup carries the settings and the readme, in that order.
        QCOMPARE(namen(lies(s.datei)), (QStringList{"einstellungen.json", "LIESMICH.txt"}));
    }

    // The same day twice into the same folder leaves one file, the later one.
    void zweimalAmTag() {
        QTemporaryDir t;
        const QString daten = t.filePath("daten");
        legeDatenordnerAn(daten);
        const auto erste = baueSicherung(daten, Json::object(), zeitpunkt, t.filePath("ziel"));
        const auto zweite =
            baueSicherung(daten, Json::object(), zeitpunkt.addSecs(60), t.filePath("ziel"));
        // The later backup overwrites the earlier file at the same path.
        QCOMPARE(zweite.datei, erste.datei);
        QCOMPARE(zweite.dateien, 5);
        // Only one file is left in the target, so no numbered copy is made.
        QCOMPARE(QDir(t.filePath("ziel")).entryList(QDir::Files).size(), 1);
    }

    // A target that is the data folder or lies inside it, named directly, through a link, a
    // detour or a folder not made yet, is refused before anything is written.
    void zielImDatenordnerWirdAbgewiesen_data() {
        QTest::addColumn<QString>("ziel");
        QTest::newRow("Unterordner") << "daten/angebote";
        // This target folder does not exist yet, so the check cannot rely on resolving it on disk.
        QTest::newRow("noch nicht da") << "daten/sicherungen/neu";
        QTest::newRow("Datenordner selbst") << "daten";
        // Normalises to daten/sicherungen, so the check must collapse ".." before comparing.
        QTest::newRow("Umweg") << "daten/stamm/../sicherungen";
        QTest::newRow("über Verknüpfung") << "verweis/sicherungen";
        // "anderswo" does not exist; collapsing ".." first leaves verweis/x, which resolves
        // through the link into the data folder.
        QTest::newRow("Umweg über Verknüpfung") << "anderswo/../verweis/x";
    }
    void zielImDatenordnerWirdAbgewiesen() {
        QFETCH(QString, ziel);
        QTemporaryDir t;
        const QString daten = t.filePath("daten");
        legeDatenordnerAn(daten);
        QDir().mkpath(daten + "/angebote");
        // The link is created before the checksums are taken, so it is part of the state that must
        // stay unchanged.
        QVERIFY(QFile::link(daten, t.filePath("verweis")));
        const auto vorher = pruefsummen(t.path());
        // The check alone must already see the problem, because the refusal has to happen before
        // anything is written.
        QVERIFY(sicherungszielFehler(daten, t.filePath(ziel)).has_value());
        try {
            baueSicherung(daten, Json::object(), zeitpunkt, t.filePath(ziel));
            QFAIL("a target inside the data folder must be refused");
        } catch (const UngueltigesArgument &f) {
            QVERIFY2(f.meldung().contains("liegt im Datenordner"), qPrintable(f.meldung()));
        }
        // Not even the target folder may have been created by the refused attempt.
        QCOMPARE(pruefsummen(t.path()), vorher);
        // Reached through the link as data folder too.
        QVERIFY(sicherungszielFehler(t.filePath("verweis"), t.filePath(ziel)).has_value());
    }

    // The other way round, a data folder inside the target folder (a backup disk holding
    // everything) is saved whole, and a sibling whose name starts alike is no part of it.
    void datenordnerImZiel() {
        QTemporaryDir t;
        const QString daten = t.filePath("daten");
        legeDatenordnerAn(daten);
        // A target that contains the data folder, here its parent, is allowed.
        QVERIFY(!sicherungszielFehler(daten, t.path()));
        // "daten2" begins with the data folder's name, so containment must be judged by whole path
        // components, not by string prefix.
        QVERIFY(!sicherungszielFehler(daten, t.filePath("daten2")));
        // The archive written next to the data folder still holds all five files.
        QCOMPARE(baueSicherung(daten, Json::object(), zeitpunkt, t.path()).dateien, 5);
    }

    // A link, to a file or a folder outside or inside, is never followed into the archive.
    void verknuepfungenBleibenDraussen() {
        QTemporaryDir t;
        const QString daten = t.filePath("daten");
        legeDatenordnerAn(daten);
        // Outside content that would show up in the archive bytes if a link were followed.
        schreibe(t.filePath("aussen/geheim.txt"), "root:x:0:0");
        // Four links cover each case: a file outside, a folder outside, a file inside the data
        // folder, and a dangling target.
        QVERIFY(QFile::link(t.filePath("aussen/geheim.txt"), daten + "/stamm/passwd"));
        QVERIFY(QFile::link(t.filePath("aussen"), daten + "/aussen"));
        QVERIFY(QFile::link(daten + "/logo.bild", daten + "/logo2.bild"));
        QVERIFY(QFile::link(t.filePath("gibtsnicht"), daten + "/kaputt"));
        const auto s = baueSicherung(daten, Json::object(), zeitpunkt, t.filePath("ziel"));
        // The file count stays at five; no link counts as a file, even one pointing at a real file
        // inside.
        QCOMPARE(s.dateien, 5);
        const QByteArray bytes = lies(s.datei);
        QVERIFY(!bytes.contains("root:x"));
        QStringList n = namen(bytes);
        n.sort();
        QCOMPARE(n, (QStringList{"LIESMICH.txt", "daten/ausgang/index.json",
                                 "daten/ausgang/rechnungen/RE-2026-0001.xml",
                                 "daten/ausgang/rechnungen/RE-2026-0002.xml", "daten/logo.bild",
                                 "daten/stamm/kunden.json", "einstellungen.json"}));
        // Links are reported by their paths relative to the data folder.
        QStringList links = s.verknuepfungen;
        links.sort();
        QCOMPARE(links, (QStringList{"aussen", "kaputt", "logo2.bild", "stamm/passwd"}));
        QVERIFY2(s.hinweis().startsWith("4 Verknüpfungen nicht gesichert: "),
                 qPrintable(s.hinweis()));
        QVERIFY(s.hinweis().endsWith(" …"));
        // A default result with no skipped links gives an empty hint.
        QCOMPARE(Sicherungsergebnis{}.hinweis(), QString());
    }

    void sicherungsstand() {
        SpeicherEinstellungen e;
        // With nothing stored there is no last backup moment.
        QVERIFY(!kontorello::domain::sicherungsstand(e).zuletzt);
        merkeSicherung(e, "/media/usb", zeitpunkt);
        auto s = kontorello::domain::sicherungsstand(e);
        QCOMPARE(*s.ordner, QString("/media/usb"));
        QCOMPARE(*s.zuletzt, zeitpunkt);
        // An unparsable moment loses only the moment; the stored folder is still reported.
        e.schreiben("sicherung_zuletzt", "gestern");
        s = kontorello::domain::sicherungsstand(e);
        QVERIFY(s.ordner && !s.zuletzt);
    }

    void pfade_data() {
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<bool>("sicher");
        QTest::newRow("normal") << "daten/ausgang/index.json" << true;
        // Empty segments are tolerated; the duplicate test below shows that
        // "daten/stamm//kunden.json" then counts as the same entry as "daten/stamm/kunden.json".
        QTest::newRow("leere Segmente") << "daten//x" << true;
        QTest::newRow("leer") << "" << false;
        QTest::newRow("absolut") << "/etc/passwd" << false;
        QTest::newRow("Backslash vorn") << "\\x" << false;
        QTest::newRow("Backslash") << "daten\\x" << false;
        // A drive prefix anywhere in a segment is refused, not only at the start of the path.
        QTest::newRow("Laufwerk") << "daten/C:x" << false;
        QTest::newRow("hoch") << "daten/../x" << false;
        // A lone "." segment is refused just like "..".
        QTest::newRow("Punkt") << "daten/./x" << false;
    }
    void pfade() {
        QFETCH(QString, pfad);
        QFETCH(bool, sicher);
        QCOMPARE(pfadIstSicher(pfad), sicher);
    }

    void pruefungWeistAb_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("meldung");
        const QString keinZip = "Die Datei ist kein lesbares ZIP-Archiv.";
        QTest::newRow("PDF") << QByteArray("%PDF-1.7\n...") << keinZip;
        // Truncated and damaged archives get the same message as a file that is not a ZIP at all.
        QTest::newRow("drei Bytes") << QByteArray("PK\x03") << keinZip;
        QTest::newRow("PK, aber kaputt") << QByteArray("PK\x03\x04kaputt und mehr") << keinZip;
        // A readable ZIP lacking both daten/ and the readme is named a foreign archive.
        QTest::newRow("fremdes ZIP") << zip({{"foto.jpg", "x"}})
                                     << "Das ist keine Kontorello-Sicherung — es fehlen der Ordner "
                                        "daten/ und die LIESMICH.txt.";
        // Three bad entries, yet the expected message names only the first two.
        QTest::newRow("unsichere Pfade")
            << zip({{"LIESMICH.txt", "x"},
                    {"daten/../x", "1"},
                    {"daten\\y", "2"},
                    {"daten/C:z", "3"}})
            << "Das Paket enthält Einträge mit unzulässigen Pfaden (daten/../x, daten\\y). Es wird "
               "nicht eingelesen.";
        const QString keinBestand = "Das Paket enthält keinen Datenbestand — unter daten/ liegt "
                                    "keine der Ablagen. Es wird nicht eingelesen.";
        QTest::newRow("nur LIESMICH")
            << zip({{"LIESMICH.txt", "Kontorello – Sicherung\n"}}) << keinBestand;
        // "ausgangX" is not the store "ausgang", and a loose file directly under daten/ is no
        // store either, so store folders are matched by their exact names.
        QTest::newRow("keine Ablage")
            << zip({{"LIESMICH.txt", "x"}, {"daten/a.json", "{}"}, {"daten/ausgangX/b", "1"}})
            << keinBestand;
        // No readme is needed here; the duplicate is found after paths are normalised, and the
        // message shows the normalised form.
        QTest::newRow("doppelt") << zip({{"daten/stamm/kunden.json", "{\"kunden\":[]}"},
                                         {"daten/ausgang/index.json", "{}"},
                                         {"daten/stamm//kunden.json", "{\"kunden\":[1]}"}})
                                 << "Das Paket enthält den Eintrag daten/stamm/kunden.json "
                                    "mehrfach. Es wird nicht eingelesen.";
    }
    void pruefungWeistAb() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, meldung);
        QTemporaryDir t;
        legeDatenordnerAn(t.filePath("daten"));
        const auto vorher = pruefsummen(t.path());
        // Checked against an existing data folder to prove that checking only reads.
        const auto b = pruefeSicherung(bytes, t.filePath("daten"));
        QVERIFY(!b.gueltig);
        QCOMPARE(b.zusammenfassung(), meldung);
        // A refused package reports zero files, even where some entries were readable.
        QCOMPARE(b.dateien, 0);
        // Restoring the same bytes with overwrite allowed must fail with exactly the check's
        // message, so the restore checks first.
        const auto r = spieleSicherungEin(bytes, t.filePath("daten"), true);
        QVERIFY(!r.ok);
        QCOMPARE(r.meldung, meldung);
        // The whole temporary directory, data folder included, is byte-for-byte unchanged.
        QCOMPARE(pruefsummen(t.path()), vorher);
    }

    // Any rename of the swap failing (a folder that may not move, a mount point) puts every entry
    // back: the data folder and its surroundings list the same checksums as before.
    void fehlschlagBeimTauschStelltZurueck_data() {
        QTest::addColumn<int>("fehlschlag");
        QTest::addColumn<QString>("meldung");
        const QString raus = "ließ sich nicht aus dem Datenordner räumen.";
        const QString rein = "ließ sich nicht in den Datenordner verschieben.";
        // Four old entries (the lock stays) are moved aside, then three new ones moved in.
        QTest::newRow("erstes beiseite") << 1 << raus;
        QTest::newRow("letztes beiseite") << 4 << raus;
        QTest::newRow("erstes hinein") << 5 << rein;
        QTest::newRow("letztes hinein") << 7 << rein;
    }
    void fehlschlagBeimTauschStelltZurueck() {
        QFETCH(int, fehlschlag);
        QFETCH(QString, meldung);
        QTemporaryDir t;
        const QString daten = t.filePath("daten");
        legeDatenordnerAn(daten);
        QFile::remove(daten + "/stamm/kunden.json.tmp");
        QFile::remove(daten + "/ausgang/index.json.neu-Ab12Cd.tmp");
        schreibe(t.filePath("aussen/bleibt.txt"), "bleibt");
        // The link is one of the four old top-level entries; it is moved aside like any other
        // entry, and its target must survive.
        QVERIFY(QFile::link(t.filePath("aussen"), daten + "/verweis"));
        const auto vorher = pruefsummen(t.path());
        // The readme is not moved into the data folder; only the entries under daten/ are.
        const QByteArray bytes = zip({{"LIESMICH.txt", "x"},
                                      {"daten/ausgang/index.json", "{\"neu\":1}"},
                                      {"daten/dauer/dauer.json", "{}"},
                                      {"daten/stamm/kunden.json", "{\"kunden\":[1]}"}});
        int aufrufe = 0;
        Ruecksicherungsschritte schritte;
        schritte.verschiebe = [&](const QString &von, const QString &nach) {
            // Calls are counted across both phases, so the row number selects exactly which rename
            // reports failure.
            if (++aufrufe == fehlschlag)
                return false;
            return QDir().rename(von, nach);
        };
        try {
            spieleSicherungEin(bytes, daten, true, schritte);
            QFAIL("the swap failed and must say so");
        } catch (const SpeicherFehler &f) {
            QVERIFY2(f.meldung().contains(meldung), qPrintable(f.meldung()));
            QVERIFY2(f.meldung().endsWith("Es wurde nichts zurückgespielt, der Datenordner ist "
                                          "unverändert."),
                     qPrintable(f.meldung()));
        }
        // Every entry already moved aside or in has been put back, including the link.
        QCOMPARE(pruefsummen(t.path()), vorher);

        // The same swap without a failure goes through and leaves nothing beside or inside.
        QVERIFY(spieleSicherungEin(bytes, daten, true).ok);
        // No aside folder or unpacked copy is left next to the data folder after a successful
        // swap.
        QCOMPARE(QDir(t.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{"aussen", "daten"}));
        // The old logo.bild and the link are gone, the new "dauer" store has arrived, and the lock
        // stayed.
        QCOMPARE(QDir(daten).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{".kontorello.lock", "ausgang", "dauer", "stamm"}));
        // Removing the old link entry did not touch what it pointed to.
        QCOMPARE(lies(t.filePath("aussen/bleibt.txt")), QByteArray("bleibt"));
    }

    // When putting back fails too, nothing is deleted and the message says where all of it lies.
    void zurueckstellenScheitertOhneVerlust() {
        QTemporaryDir t;
        const QString daten = t.filePath("daten");
        legeDatenordnerAn(daten);
        const QByteArray bytes =
            zip({{"daten/ausgang/index.json", "{\"neu\":1}"}, {"daten/dauer/dauer.json", "{}"}});
        int aufrufe = 0;
        Ruecksicherungsschritte schritte;
        schritte.verschiebe = [&](const QString &von, const QString &nach) {
            ++aufrufe;
            // ausgang, logo.bild, stamm aside; ausgang in; dauer fails; moving the new ausgang
            // back fails, so the old one cannot return either.
            if (aufrufe == 5 || aufrufe == 6)
                return false;
            return QDir().rename(von, nach);
        };
        QString meldung;
        try {
            spieleSicherungEin(bytes, daten, true, schritte);
        } catch (const SpeicherFehler &f) {
            meldung = f.meldung();
        }
        // When undoing fails, the message asks the user to keep everything instead of the code
        // deleting anything.
        QVERIFY2(meldung.contains("Bitte nichts davon löschen."), qPrintable(meldung));
        QStringList alt;
        // Collects the aside folders still inside the data folder; exactly one must remain, and
        // the message must give its full path.
        for (const QString &name :
             QDir(daten).entryList({".ruecksicherung-alt-*"}, QDir::Dirs | QDir::Hidden))
            alt << daten + "/" + name;
        QCOMPARE(alt.size(), 1);
        QVERIFY(meldung.contains(alt.first()));
        // logo.bild and stamm were moved back successfully even though the rollback as a whole
        // failed.
        QCOMPARE(lies(daten + "/logo.bild"), QByteArray(1000, '\x89'));
        QCOMPARE(lies(daten + "/stamm/kunden.json"), QByteArray("{\"kunden\":[]}"));
        // The old ausgang could not return, because the new one still blocks its place, so it
        // stays in the aside folder.
        QCOMPARE(lies(alt.first() + "/ausgang/index.json"), QByteArray("{\"stand\":2}"));
        QCOMPARE(lies(daten + "/ausgang/index.json"), QByteArray("{\"neu\":1}"));
    }

    // A link where the old fixed working name lay, and a link inside the data folder: their
    // targets keep every file.
    void loeschenFolgtKeinerVerknuepfung() {
        QTemporaryDir t;
        const QString daten = t.filePath("daten");
        legeDatenordnerAn(daten);
        schreibe(t.filePath("fremd/wichtig.txt"), "wichtig");
        schreibe(t.filePath("fremd2/auch.txt"), "auch");
        // A link sitting at the old fixed working name next to the data folder; the restore must
        // neither use it nor delete through it.
        QVERIFY(QFile::link(t.filePath("fremd"), daten + ".ruecksicherung"));
        QVERIFY(QFile::link(t.filePath("fremd2"), daten + "/verweis"));
        const auto r = spieleSicherungEin(zip({{"daten/stamm/kunden.json", "{}"}}), daten, true);
        QVERIFY2(r.ok, qPrintable(r.meldung));
        QCOMPARE(lies(t.filePath("fremd/wichtig.txt")), QByteArray("wichtig"));
        QCOMPARE(lies(t.filePath("fremd2/auch.txt")), QByteArray("auch"));
        // The link inside the data folder is removed as an old entry, but its target's file
        // survives.
        QVERIFY(!QFileInfo::exists(daten + "/verweis"));
        // The sibling link is still there as a link, so the restore worked under a different name.
        QVERIFY(QFileInfo(daten + ".ruecksicherung").isSymLink());
    }

    void rundreise() {
        QTemporaryDir t;
        legeDatenordnerAn(t.filePath("alt"));
        SpeicherEinstellungen e;
        e.schreiben("profil_name", "Grünwald");
        const auto s = baueSicherung(t.filePath("alt"), einstellungenFuerSicherung(e), zeitpunkt,
                                     t.filePath("usb"));

        // The new computer already has some data of its own.
        const QString neu = t.filePath("neu");
        // One invoice of its own on the new computer, counted below as rechnungenVorhanden.
        schreibe(neu + "/ausgang/rechnungen/RE-2026-0099.xml", "<fremd/>");
        schreibe(neu + "/nur_hier.txt", "weg damit");
        schreibe(neu + "/.kontorello.lock", "laufendes Programm");

        // Counting only: five files and two invoices come from the package, while datenVorhanden
        // and the one existing invoice come from the target folder.
        const auto b = pruefeSicherungDatei(s.datei, neu);
        QVERIFY(b.gueltig);
        QCOMPARE(b.dateien, 5);
        QCOMPARE(b.rechnungen, 2);
        QCOMPARE(b.rechnungenVorhanden, 1);
        QVERIFY(b.datenVorhanden);
        // The date is taken from the package, as the readme states it.
        QCOMPARE(*b.datum, QDate(2026, 3, 5));
        QCOMPARE(b.einstellungen["profil_name"].get<std::string>(), std::string("Grünwald"));
        QCOMPARE(b.zusammenfassung(),
                 QString("5 Dateien · 2 ausgestellte Rechnungen · vom 05.03.2026"));

        // Without permission to overwrite, existing data refuses the restore and nothing is
        // deleted.
        const auto verweigert = spieleSicherungEinDatei(s.datei, neu, false);
        QVERIFY(!verweigert.ok);
        QVERIFY(verweigert.meldung.startsWith("Auf diesem Gerät liegen bereits Daten."));
        QVERIFY(QFile::exists(neu + "/nur_hier.txt"));

        const QByteArray vorher = lies(s.datei);
        const auto r = spieleSicherungEinDatei(s.datei, neu, true);
        QVERIFY(r.ok);
        // Restoring only reads the backup file; its bytes stay the same.
        QCOMPARE(lies(s.datei), vorher);
        QCOMPARE(
            r.meldung,
            QString("5 Dateien zurückgespielt. Die Rechnungsnummern laufen lückenlos weiter."));
        // Everything the new computer had, except the lock, is replaced rather than merged.
        QVERIFY(!QFile::exists(neu + "/nur_hier.txt"));
        QVERIFY(!QFile::exists(neu + "/ausgang/rechnungen/RE-2026-0099.xml"));
        QVERIFY(!QFile::exists(neu + "/stamm/kunden.json.tmp"));
        QVERIFY(!QFile::exists(neu + "/ausgang/index.json.neu-Ab12Cd.tmp"));
        QVERIFY(!QFile::exists(neu + ".ruecksicherung"));
        // The lock of the running program is kept with its own content, not the old computer's.
        QCOMPARE(lies(neu + "/.kontorello.lock"), QByteArray("laufendes Programm"));
        QCOMPARE(lies(neu + "/ausgang/rechnungen/RE-2026-0002.xml"),
                 QByteArray("<Invoice>2</Invoice>"));
        QCOMPARE(lies(neu + "/logo.bild"), QByteArray(1000, '\x89'));
    }

    // An archive that declares far more content than its size is refused before anything is
    // deleted.
    void zipBombeWirdAbgewiesen() {
        QTemporaryDir t;
        legeDatenordnerAn(t.filePath("daten"));
        QByteArray bombe =
            zip({{"LIESMICH.txt", "x"}, {"daten/ausgang/gross.bin", QByteArray(1000, '\0')}});
        // Raise the declared uncompressed size in the central directory entry to about 4 GB.
        int zentral = -1;
        // Keeps the offset of the last central directory signature found, so the header whose size
        // gets raised is the last one in the archive.
        for (int i = 0; (i = bombe.indexOf("PK\x01\x02", i)) >= 0; i += 4)
            zentral = i;
        QVERIFY(zentral > 0);
        for (int k = 0; k < 4; ++k)
            bombe[zentral + 24 + k] = char(0xF0);
        const auto b = pruefeSicherung(bombe, t.filePath("daten"));
        QVERIFY(!b.gueltig);
        // The refusal comes from the declared size alone, before any decompression or deletion.
        QVERIFY2(b.meldung->startsWith("Das Paket würde beim Entpacken"), qPrintable(*b.meldung));
        QVERIFY(!spieleSicherungEin(bombe, t.filePath("daten"), true).ok);
        // The existing data folder is untouched after the refused restore.
        QVERIFY(QFile::exists(t.filePath("daten/logo.bild")));
    }

    void ohneLiesmichOhneDatum() {
        QTemporaryDir t;
        const auto eine =
            zip({{"daten/a.json", "{}"}, {"daten/ausgang/rechnungen/R1.xml", "<x/>"}});
        const auto b = pruefeSicherung(eine, t.filePath("leer"));
        // A package without a readme is still valid as long as daten/ holds a known store, here
        // ausgang.
        QVERIFY(b.gueltig);
        QVERIFY(!b.datenVorhanden);
        // Without a readme there is no date, so the summary ends after the invoice count, with
        // singular wording for one invoice.
        QCOMPARE(b.zusammenfassung(), QString("2 Dateien · 1 ausgestellte Rechnung"));
        // Overwrite is not allowed here, but the target folder does not exist, so there is nothing
        // to refuse.
        const auto r =
            spieleSicherungEin(zip({{"daten/stamm/kunden.json", "{}"}}), t.filePath("leer"), false);
        QCOMPARE(r.meldung,
                 QString("1 Datei zurückgespielt. Die Rechnungsnummern laufen lückenlos weiter."));
        // Only the restored store appears; no lock file is created in a folder that had none.
        QCOMPARE(QDir(t.filePath("leer"))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"stamm"});
    }
};

QTEST_GUILESS_MAIN(SicherungTest)
#include "sicherung_test.moc"

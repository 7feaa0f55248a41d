/*
 * Exercises the JSON store helpers. It covers writing in three modes: replacing through a
 * temporary file, creating once through one, and writing in place. It also covers reading back
 * with strict typed field accessors, sweeping up leftover temporary files, and numbering
 * identifiers. A global fault hook set with setzeStoerung lets any write step fail with a chosen
 * errno, and it must be cleared before the slot ends. Write and read failures surface as
 * SpeicherFehler, whose meldung names the file and the reason, while single field accessors throw
 * Aufbaufehler.
 */
#include "domain/basis/json_speicher.h"

#include "domain/ausgang/angebote.h"
#include "domain/ausgang/dauerrechnung.h"
#include "domain/stamm/artikel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>

using namespace kontorello::domain;
namespace js = kontorello::domain::json_speicher;

class JsonSpeicherTest : public QObject {
    Q_OBJECT

    static QByteArray lies(const QString &pfad) {
        // Reads the whole file. If it cannot be opened the result is simply empty, and the
        // comparisons then reveal that.
        QFile f(pfad);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    static void schreibe(const QString &pfad, const QByteArray &inhalt) {
        // Parent folders are created first so leftovers can be planted in nested paths. A QVERIFY
        // failure here only leaves this helper.
        QDir().mkpath(QFileInfo(pfad).path());
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }

private slots:
    void beideSchreibartenSchreibenKompaktInSchluesselreihenfolge_data() {
        QTest::addColumn<int>("art");
        // Both modes run through the same expectations; the enum travels through the data table as
        // an int.
        QTest::newRow("temp") << int(Schreibart::ErsetzenUeberTemp);
        QTest::newRow("direkt") << int(Schreibart::Direkt);
    }
    void beideSchreibartenSchreibenKompaktInSchluesselreihenfolge() {
        QFETCH(int, art);
        QTemporaryDir dir;
        const QString pfad = dir.filePath("index.json");
        Json j;
        j["stand"] = 3;
        // Keys come out in insertion order, not sorted. Non-ASCII text and the characters &, < and
        // > appear unescaped in the compact output.
        j["äpfel"] = "Größe & <Ü>";
        j["a"] = Json::array({1, 2});
        js::schreibeJson(pfad, j, static_cast<Schreibart>(art));
        QCOMPARE(lies(pfad), QByteArray("{\"stand\":3,\"äpfel\":\"Größe & <Ü>\",\"a\":[1,2]}"));
        // Listing hidden files as well proves that no temporary file or other trace is left beside
        // the target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"index.json"});
        QCOMPARE(js::leseJson(pfad)->dump(), j.dump());
    }

    // A crash between writing a temporary file and the rename leaves the old store whole; a
    // temporary file left by a killed writer is never reused or overwritten.
    void abgebrochenesSchreibenLaesstAlteDatei() {
        QTemporaryDir dir;
        const QString pfad = dir.filePath("kunden.json");
        js::schreibeJson(pfad, Json{{"stand", 1}}, Schreibart::ErsetzenUeberTemp);
        // Two leftovers are planted before reading: one in the own temporary pattern holding a
        // cut-off JSON text, and one under the fixed .tmp suffix.
        const QString rest = pfad + ".neu-Ab12Cd.tmp";
        schreibe(rest, "{\"stand\":2,\"kun");
        schreibe(pfad + ".tmp", "alt");
        // Reading ignores both leftovers and still sees the last complete write.
        QCOMPARE((*js::leseJson(pfad))["stand"].get<int>(), 1);
        js::schreibeJson(pfad, Json{{"stand", 3}}, Schreibart::ErsetzenUeberTemp);
        QCOMPARE((*js::leseJson(pfad))["stand"].get<int>(), 3);
        // The new replacing write uses a temporary name of its own. The planted leftover therefore
        // keeps its bytes, and both stray files stay in the listing.
        QCOMPARE(lies(rest), QByteArray("{\"stand\":2,\"kun"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList({"kunden.json", "kunden.json.neu-Ab12Cd.tmp", "kunden.json.tmp"}));
    }

    // Whatever step fails, the file keeps its old content (or stays absent), no temporary file
    // is left, and the message names the file and the system's reason.
    void fehlschlagInJedemSchrittLaesstNichtsZurueck_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<int>("schritt");
        QTest::addColumn<int>("fehlernummer");
        QTest::addColumn<QString>("grund");
        const QString voll = QStringLiteral("Auf dem Datenträger ist kein Platz mehr.");
        const QString recht = QStringLiteral("Keine Berechtigung zum Schreiben.");
        // All modes share the first three steps. Only the temporary-file modes have a rename step,
        // so the in-place mode gets three rows and the others four each, eleven in all.
        for (const auto &[artName, art] : {std::pair{"ersetzen", Schreibart::ErsetzenUeberTemp},
                                           std::pair{"neu", Schreibart::NeuUeberTemp},
                                           std::pair{"direkt", Schreibart::Direkt}}) {
            QTest::addRow("%s, anlegen verboten", artName)
                << int(art) << int(js::Schreibschritt::anlegen) << EACCES << recht;
            QTest::addRow("%s, Platte voll beim Schreiben", artName)
                << int(art) << int(js::Schreibschritt::schreiben) << ENOSPC << voll;
            QTest::addRow("%s, Platte voll beim Sync", artName)
                << int(art) << int(js::Schreibschritt::synchronisieren) << ENOSPC << voll;
            if (art != Schreibart::Direkt)
                QTest::addRow("%s, Umbenennen scheitert", artName)
                    << int(art) << int(js::Schreibschritt::umbenennen) << EROFS
                    << QStringLiteral("Der Datenträger ist schreibgeschützt.");
        }
    }
    void fehlschlagInJedemSchrittLaesstNichtsZurueck() {
        QFETCH(int, art);
        QFETCH(int, schritt);
        QFETCH(int, fehlernummer);
        QFETCH(QString, grund);
        QTemporaryDir dir;
        const QString pfad = dir.filePath("index.json");
        const auto schreibart = static_cast<Schreibart>(art);
        // A file written once has no old content; the others are replaced.
        if (schreibart != Schreibart::NeuUeberTemp)
            js::schreibeDatei(pfad, "alt", Schreibart::Direkt);
        // The listing taken before the failing write is the yardstick. Afterwards it must be
        // identical, so neither a temporary file nor a new target may survive.
        const QStringList vorher = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        QStringList gesehen;
        // The hook receives the file name and the step about to run. It returns the errno to
        // inject, or 0 to let the step go ahead, and every call is recorded in gesehen.
        js::setzeStoerung([&](const QString &datei, js::Schreibschritt s) {
            gesehen << datei;
            return int(s) == schritt ? fehlernummer : 0;
        });
        try {
            js::schreibeDatei(pfad, "neu", schreibart);
            // The hook is global and captures this slot's locals by reference. It is therefore
            // cleared on both paths before anything else can end the slot.
            js::setzeStoerung({});
            QFAIL("the write did not fail");
        } catch (const SpeicherFehler &e) {
            js::setzeStoerung({});
            // The message must begin with the target path and end with the row's reason in words.
            QVERIFY2(e.meldung().startsWith("Die Datei " + pfad + " konnte nicht geschrieben"),
                     qPrintable(e.meldung()));
            QVERIFY2(e.meldung().endsWith(grund), qPrintable(e.meldung()));
        }
        QVERIFY(!gesehen.isEmpty());
        // The hook only ever hears the target's own name, never the temporary one.
        QCOMPARE(gesehen.filter(QStringLiteral(".tmp")), QStringList()); // the file, not its temp
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), vorher);
        // Old bytes are compared only for the replacing mode. For the create-once mode, the
        // unchanged listing already shows that the file is still absent.
        if (schreibart == Schreibart::ErsetzenUeberTemp)
            QCOMPARE(lies(pfad), QByteArray("alt"));
        // The same write goes through once the fault is gone.
        js::schreibeDatei(pfad, "neu", schreibart);
        QCOMPARE(lies(pfad), QByteArray("neu"));
    }

    // Real failures without a hook: no folder for the temporary file, a folder where the file
    // should go, and a file written once that already exists.
    void echteHindernisseLassenKeinenTempZurueck() {
        QTemporaryDir dir;
        // The write does not create a missing parent folder; the final listing shows that no
        // folder named fehlt appeared.
        QVERIFY_THROWS_EXCEPTION(
            SpeicherFehler,
            js::schreibeDatei(dir.filePath("fehlt/a.json"), "x", Schreibart::ErsetzenUeberTemp));
        // A folder occupying the target name must also end in SpeicherFehler rather than being
        // replaced.
        QVERIFY(QDir().mkpath(dir.filePath("ordner.json")));
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, js::schreibeDatei(dir.filePath("ordner.json"), "x",
                                                                   Schreibart::ErsetzenUeberTemp));
        // A create-once write onto an existing name fails with its own reason and leaves the first
        // content untouched.
        js::schreibeDatei(dir.filePath("einmal.xml"), "erst", Schreibart::NeuUeberTemp);
        try {
            js::schreibeDatei(dir.filePath("einmal.xml"), "zweit", Schreibart::NeuUeberTemp);
            QFAIL("a file written once was replaced");
        } catch (const SpeicherFehler &e) {
            QVERIFY2(e.meldung().endsWith("Eine Datei dieses Namens besteht bereits."),
                     qPrintable(e.meldung()));
        }
        QCOMPARE(lies(dir.filePath("einmal.xml")), QByteArray("erst"));
        // A file written in place meets the full disk itself and names it.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), dir.filePath("voll.pdf")));
        try {
            js::schreibeDatei(dir.filePath("voll.pdf"), QByteArray(200704, 'x'),
                              Schreibart::Direkt);
            QFAIL("the write to a full disk did not fail");
        } catch (const SpeicherFehler &e) {
            QVERIFY2(e.meldung().endsWith("Auf dem Datenträger ist kein Platz mehr."),
                     qPrintable(e.meldung()));
        }
        // The link is removed first so the listing can cover everything else, hidden entries and
        // folders included. Only the create-once file and the planted folder may remain.
        QVERIFY(QFile::remove(dir.filePath("voll.pdf")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"einmal.xml", "ordner.json"}));
    }

    // Writers of the same file at the same time each use a temporary file of their own: every
    // replacing write succeeds and the file ends as one of them whole; of writers of a file
    // written once exactly one wins and the others hear the name is taken.
    void gleichzeitigeSchreiberStoerenSichNicht() {
        QTemporaryDir dir;
        const QString pfad = dir.filePath("index.json");
        // Four threads run 150 rounds each. Every payload is the writer's digit, a colon, then
        // 4096 + round bytes of that writer's letter, so a mixed or cut file shows in both size
        // and content.
        constexpr int schreiber = 4;
        constexpr int runden = 150;
        QAtomicInt fehler = 0;
        QList<QThread *> faeden;
        for (int s = 0; s < schreiber; ++s) {
            faeden << QThread::create([&, s] {
                for (int r = 0; r < runden; ++r) {
                    const QByteArray inhalt =
                        QByteArray::number(s) + ':' + QByteArray(4096 + r, char('a' + s));
                    try {
                        js::schreibeDatei(pfad, inhalt, Schreibart::ErsetzenUeberTemp);
                        // All four threads try to create RE-<round>.xml in the same round. Losers
                        // may only fail with the name-taken message.
                        js::schreibeDatei(dir.filePath(QStringLiteral("RE-%1.xml").arg(r)), inhalt,
                                          Schreibart::NeuUeberTemp);
                    } catch (const SpeicherFehler &e) {
                        // Any other failure is counted in the atomic counter shared by all
                        // threads.
                        if (!e.meldung().endsWith("Eine Datei dieses Namens besteht bereits."))
                            fehler.fetchAndAddRelaxed(1);
                    }
                }
            });
        }
        for (QThread *t : faeden)
            t->start();
        for (QThread *t : faeden) {
            t->wait();
            delete t;
        }
        QCOMPARE(fehler.loadRelaxed(), 0);
        const QByteArray ende = lies(pfad);
        // Every writer's last replacing write is round 149, so whoever finished last wrote it. The
        // file must therefore hold 2 + 4096 + 149 = 4247 bytes, with one writer's letter matching
        // its leading digit.
        const int s = ende.left(1).toInt();
        QCOMPARE(ende.size(), 2 + 4096 + runden - 1);
        QCOMPARE(ende.mid(2), QByteArray(4096 + runden - 1, char('a' + s)));
        QStringList dateien = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(dateien.filter(QStringLiteral(".tmp")), QStringList());
        // 150 create-once files plus index.json make 151 entries, and no temporary file may be
        // among them.
        QCOMPARE(dateien.size(), runden + 1);
    }

    // Only temporary files of our own pattern (and the fixed names of older versions) that are
    // old enough go; fresh ones may belong to a writer at work, everything else is data.
    void alteTempDateienWerdenAufgeraeumt_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("alterSekunden");
        QTest::addColumn<bool>("weg");
        // Own leftovers are the target name, then .neu-, six characters and .tmp. An hour old they
        // are removed; at 30 seconds they stay.
        QTest::newRow("eigener, alt") << "stamm/kunden.json.neu-Ab12Cd.tmp" << 3600 << true;
        QTest::newRow("eigener, frisch") << "stamm/kunden.json.neu-Ab12Cd.tmp" << 30 << false;
        QTest::newRow("eigener XML, alt")
            << "ausgang/rechnungen/RE-2025-0002.xml.neu-Zz9900.tmp" << 3600 << true;
        QTest::newRow("alter fester Name") << "ausgang/index.json.tmp" << 3600 << true;
        QTest::newRow("Journal-Temp oben") << ".ruecksicherung.json.neu-q1W2e3.tmp" << 3600 << true;
        // Five characters, or an underscore among the six, do not match the pattern.
        QTest::newRow("fünf Zeichen") << "stamm/kunden.json.neu-Ab12C.tmp" << 3600 << false;
        QTest::newRow("Sonderzeichen") << "stamm/kunden.json.neu-Ab_2Cd.tmp" << 3600 << false;
        // A .tmp file outside the pattern and not one of the fixed old names counts as data.
        QTest::newRow("fremde Endung") << "stamm/notiz.tmp" << 3600 << false;
        QTest::newRow("Daten") << "stamm/kunden.json" << 3600 << false;
        QTest::newRow("im versteckten Ordner")
            << ".ruecksicherung-alt-Ab12Cd/stamm/kunden.json.neu-Ab12Cd.tmp" << 3600 << false;
    }
    void alteTempDateienWerdenAufgeraeumt() {
        QFETCH(QString, name);
        QFETCH(int, alterSekunden);
        QFETCH(bool, weg);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(name);
        schreibe(pfad, "x");
        // A real store file sits beside every candidate and must survive each sweep.
        schreibe(dir.filePath("stamm/kunden.json"), "{}");
        QFile datei(pfad);
        QVERIFY(datei.open(QIODevice::ReadWrite));
        // The modification time is set back by the row's age, and that age decides whether the
        // file counts as fresh.
        QVERIFY(datei.setFileTime(QDateTime::currentDateTime().addSecs(-alterSekunden),
                                  QFileDevice::FileModificationTime));
        datei.close();
        // The return value is the number of files removed, here 0 or 1.
        QCOMPARE(js::raeumeTempResteAuf(dir.path()), weg ? 1 : 0);
        QCOMPARE(QFile::exists(pfad), !weg);
        QVERIFY(QFile::exists(dir.filePath("stamm/kunden.json")));
    }

    // A link that looks like a temporary file is never followed nor its target removed.
    void aufraeumenFolgtKeinenVerknuepfungen() {
        QTemporaryDir dir;
        QTemporaryDir draussen;
        schreibe(draussen.filePath("ziel/a.json.neu-Ab12Cd.tmp"), "fremd");
        // A folder link and a file link both point outside the swept tree. The outside folder
        // holds a file in the temporary pattern.
        QVERIFY(QFile::link(draussen.filePath("ziel"), dir.filePath("ordner")));
        QVERIFY(QFile::link(draussen.filePath("ziel/a.json.neu-Ab12Cd.tmp"),
                            dir.filePath("b.json.neu-Ab12Cd.tmp")));
        // With 0 as the second argument, nothing is removed: not the linked target, and not the
        // link itself, which remains a symlink.
        QCOMPARE(js::raeumeTempResteAuf(dir.path(), 0), 0);
        QCOMPARE(lies(draussen.filePath("ziel/a.json.neu-Ab12Cd.tmp")), QByteArray("fremd"));
        QVERIFY(QFileInfo(dir.filePath("b.json.neu-Ab12Cd.tmp")).isSymLink());
    }

    void fehlendeDateiIstLeerKaputteDateiScheitert() {
        QTemporaryDir dir;
        // A missing file is no error; leseJson returns an empty optional.
        QVERIFY(!js::leseJson(dir.filePath("fehlt.json")).has_value());
        const QString kaputt = dir.filePath("kaputt.json");
        // A cut-off JSON text makes reading throw SpeicherFehler.
        js::schreibeDatei(kaputt, "{\"stand\":", Schreibart::Direkt);
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, js::leseJson(kaputt));
        // Wrong types surface as a SpeicherFehler too, not as a crash or a default.
        js::schreibeDatei(kaputt, "{\"stand\":\"drei\"}", Schreibart::Direkt);
        // The type error arises inside the caller's own callback, yet it still leaves leseMit as a
        // SpeicherFehler.
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, js::leseMit(kaputt, [](const Json *j) {
                                     return (*j)["stand"].get<int>();
                                 }));
    }

    // Integers are read strictly: nothing is cut, converted or guessed.
    void ganzzahlIstStreng_data() {
        QTest::addColumn<QByteArray>("wert");
        QTest::addColumn<bool>("gelesen");
        QTest::addColumn<qint64>("erwartet");
        QTest::newRow("ganz") << QByteArray("4711") << true << qint64(4711);
        QTest::newRow("negativ") << QByteArray("-3") << true << qint64(-3);
        QTest::newRow("Bruch") << QByteArray("100.9") << false << qint64(0);
        // An integral value written as 100.0 is refused even though it has no fractional part.
        QTest::newRow("Bruch ohne Rest") << QByteArray("100.0") << false << qint64(0);
        QTest::newRow("false") << QByteArray("false") << false << qint64(0);
        QTest::newRow("Text") << QByteArray("\"12\"") << false << qint64(0);
        // One above the largest qint64 is refused by both readers.
        QTest::newRow("über int64") << QByteArray("9223372036854775808") << false << qint64(0);
        // Three billion fits qint64 but not int. Only the int reader refuses it, so the slot skips
        // the 64-bit check for this row by its tag.
        QTest::newRow("über int") << QByteArray("3000000000") << false << qint64(0);
    }
    void ganzzahlIstStreng() {
        QFETCH(QByteArray, wert);
        QFETCH(bool, gelesen);
        QFETCH(qint64, erwartet);
        const Json j = Json::parse("{\"n\":" + wert.toStdString() + "}");
        // The int reading refuses what does not fit, the 64-bit one only what is no integer.
        if (gelesen) {
            QCOMPARE(js::ganzzahl(j, "n"), erwartet);
            QCOMPARE(js::optGanzzahl<int>(j, "n"), std::optional<int>(int(erwartet)));
        } else {
            QVERIFY_THROWS_EXCEPTION(js::Aufbaufehler, js::optGanzzahl<int>(j, "n"));
            if (QByteArray(QTest::currentDataTag()) != "über int")
                QVERIFY_THROWS_EXCEPTION(js::Aufbaufehler, js::ganzzahl(j, "n"));
        }
    }

    void felderFehlendNullUndFalscherTyp() {
        // One object holds text, null, a number, a timestamp, an impossible date, a boolean and
        // the number 0, so the accessors meet each wrong kind.
        const Json j = Json::parse(R"({"t":"x","n":null,"z":5,"d":"2025-03-01T10:00:00",)"
                                   R"("kd":"2025-02-30","b":true,"b0":0})");
        QCOMPARE(js::optText(j, "t"), std::optional<QString>("x"));
        // Null and a missing key both read as an absent text, while a number where text belongs
        // throws.
        QVERIFY(!js::optText(j, "n"));
        QVERIFY(!js::optText(j, "fehlt"));
        QVERIFY_THROWS_EXCEPTION(js::Aufbaufehler, js::optText(j, "z"));
        // A required text refuses null as well as a missing key.
        QVERIFY_THROWS_EXCEPTION(js::Aufbaufehler, js::pflichtText(j, "n"));
        QVERIFY(!js::optGanzzahl(j, "n"));
        QVERIFY_THROWS_EXCEPTION(js::Aufbaufehler, js::ganzzahl(j, "fehlt"));
        // A date-time string yields its date part. The impossible 2025-02-30 throws, and so does
        // plain text.
        QCOMPARE(js::datum(j, "d"), QDate(2025, 3, 1));
        QVERIFY_THROWS_EXCEPTION(js::Aufbaufehler, js::datum(j, "kd"));
        QVERIFY_THROWS_EXCEPTION(js::Aufbaufehler, js::datum(j, "t"));
        QVERIFY(!js::optDatum(j, "n"));
        QCOMPARE(js::optWahrheitswert(j, "b"), std::optional<bool>(true));
        // The boolean reader accepts only real JSON booleans, not the number 0.
        QVERIFY_THROWS_EXCEPTION(js::Aufbaufehler, js::optWahrheitswert(j, "b0"));
        QVERIFY_THROWS_EXCEPTION(js::Aufbaufehler, js::optListe(j, "t"));
        QVERIFY_THROWS_EXCEPTION(js::Aufbaufehler, js::optObjekt(j, "z"));
    }

    // A damaged number in a store file makes the open fail and names file and field; the same
    // file with a proper integer opens, so the fixture itself is sound.
    void falscheZahlImSpeicherScheitertBeimOeffnen_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QByteArray>("vorlage");
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QByteArray>("wert");
        QTest::addColumn<bool>("oeffnet");
        // Each template holds an @ where the number under examination is put.
        const QByteArray angebot(R"({"angebote":[{"nummer":"AN-2025-0001","datum":"2025-01-01",)"
                                 R"("kunde":"A","netto":@,"ust":0,"brutto":1,)"
                                 R"("gueltigBis":"2025-01-31"}]})");
        const QByteArray angebotStand(R"({"stand":{"2025":@},"angebote":[]})");
        const QByteArray artikelPreis(
            R"({"artikel":[{"nummer":"A-0001","bezeichnung":"x","preis":@}]})");
        const QByteArray artikelSatz(
            R"({"artikel":[{"nummer":"A-0001","bezeichnung":"x","preis":950,"satz":@}]})");
        const QByteArray dauer(R"({"vorlagen":[{"id":"DA-0001","titel":"t","kundeName":"K",)"
                               R"("bauplan":{},"intervall":"monatlich","start":"2025-01-01",)"
                               R"("laufIndex":@}]})");
        const QByteArray dauerStand(R"({"stand":@,"vorlagen":[]})");
        const struct {
            const char *name;
            const char *datei;
            QByteArray vorlage;
            const char *feld;
        } faelle[] = {
            {"Angebot netto", "angebote.json", angebot, "netto"},
            {"Angebotsstand", "angebote.json", angebotStand, "stand/2025"},
            {"Artikelpreis", "artikel.json", artikelPreis, "preis"},
            {"Steuersatz", "artikel.json", artikelSatz, "satz"},
            {"Laufindex", "dauer.json", dauer, "laufIndex"},
            {"Vorlagenstand", "dauer.json", dauerStand, "stand"},
        };
        // Every field gets a control row with 100, which must open. It also gets three bad rows: a
        // fraction, a boolean and a quoted number.
        for (const auto &f : faelle) {
            QTest::addRow("%s 100", f.name)
                << f.datei << f.vorlage << f.feld << QByteArray("100") << true;
            for (const char *falsch : {"100.9", "false", "\"12\""})
                QTest::addRow("%s %s", f.name, falsch)
                    << f.datei << f.vorlage << f.feld << QByteArray(falsch) << false;
        }
    }
    void falscheZahlImSpeicherScheitertBeimOeffnen() {
        QFETCH(QString, datei);
        QFETCH(QByteArray, vorlage);
        QFETCH(QString, feld);
        QFETCH(QByteArray, wert);
        QFETCH(bool, oeffnet);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(datei);
        // replace works in place on the fetched copy, swapping the @ for the row's value.
        js::schreibeDatei(pfad, vorlage.replace('@', wert), Schreibart::Direkt);
        const auto oeffne = [&] {
            // The file name decides which store opener reads the folder.
            if (datei == "angebote.json")
                Angebotsbuch::oeffnen(dir.path());
            else if (datei == "artikel.json")
                Artikelstamm::oeffnen(dir.path());
            else
                Dauerrechnungen::oeffnen(dir.path());
        };
        // A control row only has to open without throwing.
        if (oeffnet) {
            oeffne();
            return;
        }
        try {
            oeffne();
            QFAIL("Die beschädigte Datei wurde geöffnet.");
        } catch (const SpeicherFehler &e) {
            QVERIFY2(e.meldung().contains(pfad), qPrintable(e.meldung()));
            // The field must appear in the message inside German quotation marks.
            QVERIFY2(e.meldung().contains(QStringLiteral("„%1“").arg(feld)),
                     qPrintable(e.meldung()));
        }
    }

    void kennungenUndStand() {
        // Numbers are zero-padded to four digits; wider numbers keep all of their digits.
        QCOMPARE(js::kennung("E-", 1), QString("E-0001"));
        QCOMPARE(js::kennung("KD-", 10000), QString("KD-10000"));
        // Only prefix + exactly four digits raise the counter.
        QCOMPARE(js::hoechsterStand("E-", {"E-0007", "E-12345", "X-0099", "E-0003"}, 2), 7);
        // The starting value wins when it exceeds every match: 5 beats 1.
        QCOMPARE(js::hoechsterStand("E-", {"E-0001"}, 5), 5);
        QCOMPARE(js::hoechsterStand("DA-", {"DA-0042"}, 0), 42);
    }

    void unschreibbarerOrdnerMeldetFehler() {
        QTemporaryDir dir;
        const QString datei = dir.filePath("datei");
        js::schreibeDatei(datei, "x", Schreibart::Direkt);
        // A file in the way of a folder cannot be replaced by one.
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, js::legeOrdnerAn(datei + "/unter"));
        // Writing a file below that path fails the same way.
        QVERIFY_THROWS_EXCEPTION(
            SpeicherFehler, js::schreibeDatei(datei + "/unter/x.json", "{}", Schreibart::Direkt));
    }
};

QTEST_GUILESS_MAIN(JsonSpeicherTest)
#include "json_speicher_test.moc"

// kontorello-cli run as a user would: the help lists every command with what it does, a call
// on a machine without desktop session prints only its own output, the packages carry the
// filed originals of issued and received invoices, and a backup holds the data folder only.

#include "domain/ausgang/ablage.h"
#include "domain/basis/json_speicher.h"
#include "domain/basis/zip_archiv.h"
#include "domain/eingang/eingangsablage.h"
#include "domain/stamm/kunden.h"
#include "hilfen/dateien.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <functional>

using namespace kontorello::domain;

namespace {

// The small blueprint most tests issue from; issuing it into an empty data folder is expected to
// print RE-2025-0001 and nothing else on stdout.
const QString BAUPLAN = QStringLiteral(TESTDATEN "/ablage/bauplan_knapp.json");
// A PDF from the shared corpus that "ablegen" files as a received invoice; later checks compare
// package entries against its bytes, so it has to reach the packages byte for byte.
const QString EMPFANGEN =
    QStringLiteral(KONTORELLO_SHARED "/corpus/zfx__XML-Rechnung__FX__EN16931_Einfach_DueDate.pdf");
// A UBL XML invoice from the corpus, filed to check that a received XML invoice is packaged
// together with a readable PDF.
const QString EMPFANGEN_XML = QStringLiteral(
    KONTORELLO_SHARED "/corpus/xrts__src__test__business-cases__standard__01.01a-INVOICE_ubl.xml");

// Result of one CLI run: exit code (or -1 when the process did not exit normally, see starte),
// then stdout and stderr decoded as UTF-8.
struct Lauf {
    int status;
    QString aus;
    QString fehler;
};

// Reads a whole file. qFatal stops the entire test binary instead of failing one test function, so
// an unreadable fixture ends the run at once.
QByteArray lies(const QString &pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(pfad));
    return f.readAll();
}

// Writes the bytes and also treats a short write as fatal. An empty array writes 0 of 0 bytes and
// leaves an empty file, which the lock test relies on for its empty lock file.
void schreibe(const QString &pfad, const QByteArray &inhalt) {
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size())
        qFatal("cannot write %s", qPrintable(pfad));
}

// The id of a process that has ended.
qint64 beendeterProzess() {
    // The pid is read while the child runs; waitForFinished then lets it end, so a lock file
    // naming this pid names an owner that no longer runs.
    QProcess p;
    p.start(QStringLiteral("true"), {});
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

// Unpacks a ZIP into a map from entry name to content. QMap::insert replaces, so if a name appears
// twice only the last entry's content remains.
QMap<QString, QByteArray> entpackt(const QString &pfad) {
    const auto liste = leseZip(lies(pfad));
    if (!liste)
        qFatal("%s is no readable ZIP", qPrintable(pfad));
    QMap<QString, QByteArray> m;
    for (const ZipEintrag &e : *liste)
        m.insert(e.name, e.inhalt);
    return m;
}

// The small blueprint with one change made by `aendern`, written to `pfad`.
QString bauplanMit(const QString &pfad, const std::function<void(Json &)> &aendern) {
    // Reads the fixture fresh on each call, so changes never build on one another and BAUPLAN
    // itself stays untouched.
    const QByteArray text = lies(BAUPLAN);
    Json j = Json::parse(text.constBegin(), text.constEnd());
    aendern(j);
    QFile f(pfad);
    // Only a failed write (-1) counts here, unlike schreibe, which also rejects a short write.
    if (!f.open(QIODevice::WriteOnly) || f.write(json_speicher::alsText(j)) < 0)
        qFatal("cannot write %s", qPrintable(pfad));
    return pfad;
}

// Reads every token; hasError turns true on any well-formedness error, for example a raw control
// character that XML forbids.
bool wohlgeformt(const QByteArray &xml) {
    QXmlStreamReader leser(xml);
    while (!leser.atEnd())
        leser.readNext();
    return !leser.hasError();
}

} // namespace

// Each test runs the built CLI as a child process and checks exit code, output and the files it
// leaves. heim_ is one scratch home for the whole object, so settings written there by one test
// are still present for the tests that follow.
class AufrufeTest : public QObject {
    Q_OBJECT

    QTemporaryDir heim_;

    // A headless session: no XDG_RUNTIME_DIR, settings in a scratch home.
    Lauf starte(const QStringList &argumente, bool qtMeldungen = false,
                const QList<std::pair<QString, QString>> &zusatz = {}) {
        // Starts from the caller's environment so PATH and similar stay set. XDG_RUNTIME_DIR is
        // removed to imitate a machine without a desktop session, and the message switch is
        // removed so the caller's shell cannot turn it on.
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        umgebung.remove(QStringLiteral("KONTORELLO_QT_MELDUNGEN"));
        umgebung.insert(QStringLiteral("HOME"), heim_.path());
        // Config and data go into the scratch home, which is why sichernUndEinlesen finds the
        // profile under heim_/config.
        umgebung.insert(QStringLiteral("XDG_CONFIG_HOME"), heim_.filePath("config"));
        umgebung.insert(QStringLiteral("XDG_DATA_HOME"), heim_.filePath("data"));
        if (qtMeldungen)
            umgebung.insert(QStringLiteral("KONTORELLO_QT_MELDUNGEN"), QStringLiteral("1"));
        // Applied last, so an extra variable overrides anything set above, including HOME.
        for (const auto &[name, wert] : zusatz)
            umgebung.insert(name, wert);
        QProcess p;
        p.setProcessEnvironment(umgebung);
        p.start(QStringLiteral(KONTORELLO_CLI), argumente);
        // Two minutes per call; a hang aborts the whole binary through qFatal.
        if (!p.waitForFinished(120000))
            qFatal("kontorello-cli did not finish");
        // A crash maps to -1, so it never matches the expected codes 0, 1 or 2.
        const int status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return {status, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    // A lock file left by a killed run, even a half-written one or QLockFile's removal guard,
    // never keeps the next run out.
    void verlasseneSperreHaeltNichtAuf_data() {
        QTest::addColumn<QByteArray>("sperre"); // empty: a file without content
        QTest::addColumn<QByteArray>("rmlock"); // null: none
        // An ended process's pid, a program name and this machine's host name, one per line, so
        // the lock names an owner on this host that is gone.
        const QByteArray tot = QByteArray::number(beendeterProzess()) + "\nkontorello-cli\n" +
                               QSysInfo::machineHostName().toUtf8() + "\n";
        // The lock names the ended owner; there is no removal guard.
        QTest::newRow("Besitzer beendet") << tot << QByteArray();
        // A lock file with no content at all.
        QTest::newRow("leere Sperrdatei") << QByteArray("") << QByteArray();
        // A non-null empty array creates an empty removal guard next to the lock that names the
        // ended owner.
        QTest::newRow("Löschsperre übrig") << tot << QByteArray("");
        // The lock is empty and the guard carries the ended owner's data.
        QTest::newRow("beide übrig") << QByteArray("") << tot;
    }
    void verlasseneSperreHaeltNichtAuf() {
        QFETCH(QByteArray, sperre);
        QFETCH(QByteArray, rmlock);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(".kontorello.lock");
        schreibe(pfad, sperre);
        // isNull tells "no guard file" (QByteArray()) apart from "an empty guard file"
        // (QByteArray("")), which is not null.
        if (!rmlock.isNull())
            schreibe(pfad + ".rmlock", rmlock);
        // Older than a moment, as a file left by a run that ended before this one started.
        for (const QString &p : {pfad, pfad + ".rmlock"}) {
            QFile f(p);
            // A file that was not created cannot be opened read-write, so the loop skips it.
            if (f.open(QIODevice::ReadWrite))
                f.setFileTime(QDateTime::currentDateTime().addSecs(-5),
                              QFileDevice::FileModificationTime);
        }
        // "ausstellen" has to take the lock; printing the first number shows that it got in.
        const Lauf l = starte({"ausstellen", dir.path(), BAUPLAN});
        QCOMPARE(l.status, 0);
        QCOMPARE(l.aus, QStringLiteral("RE-2025-0001\n"));
        // After the run neither file is left, so the lock was both taken over and released.
        QVERIFY(!QFile::exists(pfad));
        QVERIFY(!QFile::exists(pfad + ".rmlock"));
    }

    // Temporary files a killed writer left go with the next run that takes the lock: only old
    // ones of our own pattern; a fresh one may belong to a writer at work, a user's file stays.
    void verlasseneTempDateienGehenBeimNaechstenLauf() {
        QTemporaryDir dir;
        // Our pattern: target name, ".neu-", six characters, ".tmp".
        const QString alt = dir.filePath("ausgang/rechnungen/RE-2025-0001.xml.neu-Ab12Cd.tmp");
        const QString frisch = dir.filePath("stamm/kunden.json.neu-Zz9900.tmp");
        // Ends in .tmp but lacks the ".neu-" part, so it is not ours however old it is.
        const QString fremd = dir.filePath("stamm/notizen.tmp");
        for (const QString &p : {alt, frisch, fremd}) {
            QVERIFY(QDir().mkpath(QFileInfo(p).path()));
            // A truncated XML start stands for the half-written content a killed writer leaves.
            schreibe(p, "<halb");
        }
        // Only alt and fremd are aged by an hour. Outcome: alt (old, our pattern) is removed,
        // frisch (our pattern, fresh) stays, and fremd (old, other pattern) stays.
        for (const QString &p : {alt, fremd}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                  QFileDevice::FileModificationTime));
        }
        const Lauf l = starte({"ausstellen", dir.path(), BAUPLAN});
        QCOMPARE(l.status, 0);
        QCOMPARE(l.aus, QStringLiteral("RE-2025-0001\n"));
        QVERIFY(!QFile::exists(alt));
        QVERIFY(QFile::exists(frisch));
        QVERIFY(QFile::exists(fremd));
    }

    // A folder that is missing or cannot be written is named as such, not as taken.
    void ordnerFehltOderIstNichtBeschreibbar_data() {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("meldung");
        // Three cases for each command, six rows in all. A plain file where the folder should be
        // gets the same message as a missing folder.
        for (const char *befehl : {"ablegen", "kunden-uebernehmen"}) {
            QTest::addRow("%s, fehlt", befehl) << befehl << "fehlt"
                                               << "existiert nicht";
            QTest::addRow("%s, Datei statt Ordner", befehl) << befehl << "datei"
                                                            << "existiert nicht";
            QTest::addRow("%s, schreibgeschützt", befehl) << befehl << "lesend"
                                                          << "kann nicht geschrieben werden";
        }
    }
    void ordnerFehltOderIstNichtBeschreibbar() {
        QFETCH(QString, befehl);
        QFETCH(QString, art);
        QFETCH(QString, meldung);
        QTemporaryDir dir;
        const QString ordner = dir.filePath("daten");
        // A regular file takes the folder's path.
        if (art == QLatin1String("datei"))
            schreibe(ordner, "kein Ordner");
        if (art == QLatin1String("lesend")) {
            QVERIFY(QDir().mkpath(ordner));
            // The owner may read and enter but not write.
            QFile::setPermissions(ordner, QFile::ReadOwner | QFile::ExeOwner);
            // If the folder is still writable, as it is for root, the case cannot be set up.
            if (QFileInfo(ordner).isWritable())
                QSKIP("this user writes into read-only folders (root)");
        }
        // "ablegen" takes the received PDF and "kunden-uebernehmen" the list written next. The
        // list is written for both commands but only read by the second.
        const QString datei =
            befehl == QLatin1String("ablegen") ? EMPFANGEN : dir.filePath("k.csv");
        schreibe(dir.filePath("k.csv"), "Name;Ort\nMüller GmbH;Köln\n");
        const Lauf l = starte({befehl, ordner, datei});
        // Write access comes back before any check can return early, so the folder does not stay
        // read-only after a failed comparison.
        QFile::setPermissions(ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Exit code 2 for an unusable folder, kept apart from 1 for refused content in the other
        // tests.
        QCOMPARE(l.status, 2);
        QVERIFY2(l.fehler.contains(meldung), qPrintable(l.fehler));
        // The busy message belongs to a lock held by another run and must not appear here.
        QVERIFY2(!l.fehler.contains("arbeitet gerade"), qPrintable(l.fehler));
    }

    // Two imports at once: what each reports as taken over is in the store.
    void kundenUebernahmeNimmtDieSperre() {
        QTemporaryDir dir;
        // Long lists make the two processes run side by side for longer.
        const int anzahl = 3000;
        for (const char *wer : {"a", "b"}) {
            QByteArray csv = "Name;Ort\n";
            for (int i = 0; i < anzahl; ++i)
                csv += QByteArray(wer) + "-Kunde " + QByteArray::number(i) + " GmbH;Köln\n";
            schreibe(dir.filePath(QStringLiteral("%1.csv").arg(wer)), csv);
        }
        QList<QProcess *> laeufe;
        for (const char *wer : {"a", "b"}) {
            // These children inherit the caller's environment directly, not starte's scratch home.
            // Their parent is the test object, which deletes them.
            auto *p = new QProcess(this);
            p->start(QStringLiteral(KONTORELLO_CLI),
                     {"kunden-uebernehmen", dir.path(),
                      dir.filePath(QStringLiteral("%1.csv").arg(wer))});
            laeufe.append(p);
        }
        // Sums the rows of each run that exited 0. A run that did not succeed must name the busy
        // lock as its reason.
        int erwartet = 0;
        for (QProcess *p : laeufe) {
            QVERIFY(p->waitForFinished(120000));
            const QString fehler = QString::fromUtf8(p->readAllStandardError());
            if (p->exitCode() == 0)
                erwartet += anzahl;
            else
                QVERIFY2(fehler.contains("arbeitet gerade"), qPrintable(fehler));
        }
        QVERIFY(erwartet > 0);
        // The store holds exactly the reported total: 3000 if one run was refused and wrote
        // nothing, 6000 if both got the lock one after the other.
        QCOMPARE(Kundenstamm::oeffnen(dir.filePath("stamm")).kunden().size(), erwartet);
    }

    // An unusable list leaves the store as it was; an import repeated lists the first rows it
    // skipped and counts the rest.
    void kundenUebernahmeUnbrauchbarUndWiederholt() {
        QTemporaryDir dir;
        QByteArray csv = "Name;Ort\n";
        // Rows "Firma 1" to "Firma 120", all at the same place.
        for (int i = 1; i <= 120; ++i)
            csv += "Firma " + QByteArray::number(i) + ";Bonn\n";
        schreibe(dir.filePath("k.csv"), csv);
        const Lauf erst = starte({"kunden-uebernehmen", dir.path(), dir.filePath("k.csv")});
        QCOMPARE(erst.status, 0);
        // A fresh store numbers them from KD-0001, so 120 rows end at KD-0120.
        QCOMPARE(erst.aus, QStringLiteral("120 Kunden übernommen (KD-0001 bis KD-0120).\n"));
        const QString stammdatei = dir.filePath("stamm/kunden.json");
        // The stored bytes, compared after each later call.
        const QByteArray vorher = lies(stammdatei);

        // The header has no name column, so the whole list is refused with exit code 1 and the
        // store bytes stay as they are.
        schreibe(dir.filePath("ohne_namen.csv"), "Ort;PLZ\nBonn;53111\n");
        const Lauf unbrauchbar =
            starte({"kunden-uebernehmen", dir.path(), dir.filePath("ohne_namen.csv")});
        QCOMPARE(unbrauchbar.status, 1);
        QVERIFY2(unbrauchbar.fehler.contains("keine Spalte für den Namen"),
                 qPrintable(unbrauchbar.fehler));
        QCOMPARE(lies(stammdatei), vorher);

        // The same list again: every row already exists.
        const Lauf nochmal = starte({"kunden-uebernehmen", dir.path(), dir.filePath("k.csv")});
        QCOMPARE(nochmal.status, 0);
        const QStringList zeilen = nochmal.aus.split(u'\n', Qt::SkipEmptyParts);
        // 102 lines: one summary line, 100 skipped rows listed by name, and one remainder line for
        // 120 − 100 = 20 rows.
        QCOMPARE(zeilen.size(), 102);
        QCOMPARE(zeilen.first(), QStringLiteral("0 Kunden übernommen, 120 übersprungen."));
        QCOMPARE(zeilen.at(1), QStringLiteral("  Firma 1 — steht schon als KD-0001 im Stamm"));
        QCOMPARE(zeilen.last(), QStringLiteral("  … und 20 weitere"));
        QCOMPARE(lies(stammdatei), vorher);
    }

    void hilfeNenntJedenBefehl() {
        const Lauf l = starte({QStringLiteral("--help")});
        QCOMPARE(l.status, 0);
        // Help goes to stdout only.
        QCOMPARE(l.fehler, QString());
        // Each command: a line "  name  description", then its usage line.
        const QRegularExpression zeile(QStringLiteral("^  ([a-z-]+) +(\\S.*)$"),
                                       QRegularExpression::MultilineOption);
        QStringList namen;
        for (auto it = zeile.globalMatch(l.aus); it.hasNext();) {
            const auto m = it.next();
            namen << m.captured(1);
            // A description longer than 15 characters, so a bare placeholder fails.
            QVERIFY2(m.captured(2).size() > 15, qPrintable(m.captured(0)));
            // The usage line is only checked as "kontorello-cli <name>" appearing somewhere in the
            // help text.
            QVERIFY2(l.aus.contains(QStringLiteral("kontorello-cli ") + m.captured(1)),
                     qPrintable(m.captured(1)));
        }
        // QStringList comparison also checks order, so help must list exactly these 14 names in
        // this order, with no other line matching the pattern.
        QCOMPARE(namen, QStringList({"ablegen", "ausstellen", "betriebspruefung", "cii", "datev",
                                     "einlesen", "kunden-lesen", "kunden-uebernehmen", "pdf",
                                     "pruefen", "sichern", "ubl", "version", "zugferd"}));
    }

    // Without a desktop session Qt has things to say while it prepares drawing a page; the user
    // sees them only on request.
    void ohneDesktopNurEigeneAusgabe() {
        QTemporaryDir dir;
        const QStringList pdf{QStringLiteral("pdf"), BAUPLAN, dir.filePath("r.pdf")};
        // By default a PDF comes out with stdout and stderr both empty.
        const Lauf still = starte(pdf);
        QCOMPARE(still.status, 0);
        QCOMPARE(still.aus, QString());
        QCOMPARE(still.fehler, QString());
        QVERIFY(lies(dir.filePath("r.pdf")).startsWith("%PDF-"));
        // With messages turned on, Qt's complaint about the XDG_RUNTIME_DIR removed in starte
        // shows up on stderr.
        const Lauf gespraechig = starte(pdf, true);
        QVERIFY2(gespraechig.fehler.contains(QStringLiteral("XDG_RUNTIME_DIR")),
                 qPrintable(gespraechig.fehler));
    }

    // Commands that draw nothing load no platform plugin: with none to be had (no display, a
    // platform that does not exist) they still work and Qt has nothing to say. The page
    // commands need one and fail there, which shows the setting takes effect.
    void ohneGrafikKeinPlattformModul_data() {
        // A second UBL invoice from the corpus, expected to be rated green.
        const QString gruen = QStringLiteral(
            KONTORELLO_SHARED
            "/corpus/xrts__src__test__business-cases__standard__01.02a-INVOICE_ubl.xml");
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("ausgabe");
        QTest::newRow("pruefen xml")
            << QStringList{"pruefen", gruen} << 0 << "1 Datei(en) geprüft: 1 grün";
        QTest::newRow("pruefen pdf mehrfach")
            << QStringList{"pruefen", "--json", EMPFANGEN, gruen} << 0 << "\"ampel\":\"gruen\"";
        QTest::newRow("version") << QStringList{"version"} << 0 << "kontorello-cli 0.1.0";
        QTest::newRow("hilfe") << QStringList{"--help"} << 0 << "Aufruf: kontorello-cli";
        QTest::newRow("ubl") << QStringList{"ubl", BAUPLAN} << 0 << "<Invoice";
        // -1 here stands for "any non-zero code", not for a crash; the test only checks the
        // failure.
        QTest::newRow("pdf braucht eine") << QStringList{"pdf", BAUPLAN, "r.pdf"} << -1 << "";
    }
    void ohneGrafikKeinPlattformModul() {
        QFETCH(QStringList, argumente);
        QFETCH(int, status);
        QFETCH(QString, ausgabe);
        QTemporaryDir dir;
        // The relative output name in the data row is moved into this test's temporary folder.
        if (argumente.first() == QLatin1String("pdf"))
            argumente.last() = dir.filePath(argumente.last());
        // Messages are on, so anything Qt printed would reach stderr. The platform is one that
        // does not exist, and both display variables are empty.
        const Lauf l = starte(
            argumente, true,
            {{"QT_QPA_PLATFORM", "gibt-es-nicht"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
        // Failure rows only check for a non-zero code and stop, since their output is not
        // specified.
        QVERIFY2(status == 0 ? l.status == 0 : l.status != 0, qPrintable(l.fehler));
        if (status != 0)
            return;
        QVERIFY2(l.aus.contains(ausgabe), qPrintable(l.aus));
        // Even with messages enabled, stderr stays empty for commands that draw nothing.
        QCOMPARE(l.fehler, QString());
    }

    // Every command that turns a blueprint into an invoice refuses the same nonsense with the
    // same message naming the field, and files nothing.
    void unsinnWirdVerweigert_data() {
        // A key of the blueprint ("satz" and "kat" of its one line) and its new JSON value.
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QByteArray>("wert");
        QTest::addColumn<QString>("meldung");
        // Replaces the whole line array with an empty one.
        QTest::newRow("keine Positionen") << "positionen" << QByteArray("[]")
                                          << QStringLiteral("Positionen: Die Rechnung braucht");
        // The rate is stored in hundredths of a percent: -1900 is shown as "-19,00 %".
        QTest::newRow("Satz negativ")
            << "satz" << QByteArray("-1900")
            << QStringLiteral("Position 1 („Leistung“), USt-Satz: -19,00 % liegt nicht");
        // 2147483647 hundredths is 21474836.47 %, written with German separators as "21.474.836,47
        // %".
        QTest::newRow("Satz riesig")
            << "satz" << QByteArray("2147483647")
            << QStringLiteral("USt-Satz: 21.474.836,47 % liegt nicht zwischen 0 und 100 %");
        QTest::newRow("AE mit 19 %")
            << "kat" << QByteArray("\"AE\"") << QStringLiteral("Die Kategorie AE verlangt 0 %");
        // The number of days is echoed as given, without separators.
        QTest::newRow("Zahlungsziel 2^31-1")
            << "zahlungszielTage" << QByteArray("2147483647")
            << QStringLiteral("Zahlungsziel: 2147483647 Tage liegen nicht zwischen 0 und 3650");
        QTest::newRow("Währung leer")
            << "waehrung" << QByteArray("\"\"")
            << QStringLiteral("Währung: „“ ist kein Währungscode nach ISO 4217");
        QTest::newRow("Währung erfunden")
            << "waehrung" << QByteArray("\"EUX\"") << QStringLiteral("Währung: „EUX“ ist kein");
    }

    void unsinnWirdVerweigert() {
        QFETCH(QString, feld);
        QFETCH(QByteArray, wert);
        QFETCH(QString, meldung);
        // "satz" and "kat" belong to the first line in "positionen"; every other key is set at the
        // top level of the blueprint.
        const auto aendern = [&](Json &j) {
            Json &ziel = feld == QLatin1String("satz") || feld == QLatin1String("kat")
                             ? j["positionen"][0]
                             : j;
            // The value is parsed as JSON, so "\"AE\"" becomes a string and "[]" an empty array.
            ziel[feld.toStdString()] = Json::parse(wert.constBegin(), wert.constEnd());
        };
        QTemporaryDir dir;
        const QString bauplan = bauplanMit(dir.filePath("bauplan.json"), aendern);
        const QString daten = dir.filePath("daten");
        QVERIFY(QDir().mkpath(daten));
        // All four blueprint commands: each must exit with 1, name the field on stderr and print
        // nothing on stdout.
        for (const QStringList &argumente :
             {QStringList{"ubl", bauplan}, QStringList{"cii", bauplan},
              QStringList{"zugferd", bauplan, dir.filePath("r.pdf")},
              QStringList{"ausstellen", daten, bauplan}}) {
            const Lauf l = starte(argumente);
            QVERIFY2(l.status == 1, qPrintable(argumente.first()));
            QVERIFY2(l.fehler.contains(meldung), qPrintable(argumente.first() + u' ' + l.fehler));
            QCOMPARE(l.aus, QString());
        }
        // Nothing was filed: no PDF, and the data folder is still empty after the "ausstellen"
        // attempt.
        QVERIFY(!QFile::exists(dir.filePath("r.pdf")));
        QVERIFY(QDir(daten).isEmpty());
    }

    // Control characters in a blueprint never reach the XML: it stays well-formed.
    void steuerzeichenImBauplan() {
        QTemporaryDir dir;
        const QString bauplan = bauplanMit(dir.filePath("bauplan.json"), [](Json &j) {
            // The explicit length of 10 keeps the embedded NUL. Dropping \x01 and \0 from
            // "Kunde\x01 A\0G" leaves "Kunde AG", which is checked below.
            j["kaeufer"]["name"] = std::string("Kunde\x01 A\0G", 10);
            // Two literals, because "\x07123…" would read as a single longer hex escape. Dropping
            // the bell character leaves DE123456789.
            j["verkaeufer"]["ustId"] = "DE\x07"
                                       "123456789";
        });
        for (const char *syntax : {"ubl", "cii"}) {
            // Both syntaxes must exit with 0 and give well-formed XML with the control characters
            // gone.
            const Lauf l = starte({QString::fromLatin1(syntax), bauplan});
            QCOMPARE(l.status, 0);
            QVERIFY2(wohlgeformt(l.aus.toUtf8()), syntax);
            QVERIFY(l.aus.contains(QStringLiteral("Kunde AG")));
            QVERIFY(l.aus.contains(QStringLiteral("DE123456789")));
        }
    }

    // A logo the page cannot decode is left out, and the call says so.
    void unlesbaresLogoWirdGemeldet() {
        QTemporaryDir dir;
        const QString logo = dir.filePath("logo.png");
        QFile f(logo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Starts like a PNG file, but the rest is not image data.
        f.write("\x89PNG\r\n\x1a\nkaputt");
        f.close();
        const Lauf l =
            starte({QStringLiteral("zugferd"), BAUPLAN, dir.filePath("r.pdf"), "--logo", logo});
        // A logo that cannot be read does not fail the call; the PDF is still written.
        QCOMPARE(l.status, 0);
        // The image library may say more on stderr; the last line is ours.
        QVERIFY2(l.fehler.endsWith(
                     QStringLiteral("Das Logo ließ sich nicht lesen und fehlt auf dem PDF.\n")),
                 qPrintable(l.fehler));
        QVERIFY(QFile::exists(dir.filePath("r.pdf")));
    }

    // Issue, receive, then both packages: every call quiet, the originals carried unchanged.
    void paketeMitOriginalen() {
        QTemporaryDir dir;
        const QString daten = dir.filePath("daten");
        QVERIFY(QDir().mkpath(daten));
        // Issue one invoice and file one received PDF; both calls must exit with 0 and keep stderr
        // empty.
        for (const QStringList &argumente : {QStringList{"ausstellen", daten, BAUPLAN},
                                             QStringList{"ablegen", daten, EMPFANGEN}}) {
            const Lauf l = starte(argumente);
            QVERIFY2(l.status == 0, qPrintable(argumente.first() + u' ' + l.fehler));
            QCOMPARE(l.fehler, QString());
        }
        // The filed invoice is read back through the domain library to get its number, date and
        // stored XML.
        const Ablage ablage = Ablage::oeffnen(daten + QStringLiteral("/ausgang"));
        QCOMPARE(ablage.rechnungen().size(), 1);
        const AbgelegteRechnung ausgang = ablage.rechnungen().first();
        // The batch holds one financial year: the one of the invoice.
        const Lauf datevLauf = starte({"datev", daten, dir.filePath("datev.zip"), "--jahr",
                                       QString::number(ausgang.datum.year())});
        QVERIFY2(datevLauf.status == 0, qPrintable(datevLauf.fehler));
        QCOMPARE(datevLauf.fehler, QString());
        const auto datev = entpackt(dir.filePath("datev.zip"));
        // The batch carries the filed XML under belege/<number>.xml, unchanged.
        QCOMPARE(datev.value(QStringLiteral("belege/") + ausgang.nummer + ".xml"),
                 ablage.gespeicherteXml(ausgang));

        const Eingangsablage eingang = Eingangsablage::oeffnen(daten + QStringLiteral("/eingang"));
        QCOMPARE(eingang.belege().size(), 1);
        const Eingangsbeleg empfangen = eingang.belege().first();
        // The received invoice of the year goes along unbooked, when filed in that year.
        if (empfangen.empfangenAm.year() == ausgang.datum.year()) {
            QCOMPARE(datev.value(QStringLiteral("eingang/") + empfangen.datei), lies(EMPFANGEN));
            QVERIFY(datev.value("document.xml").contains("Rechnungseingang"));
        }

        // Received documents count in the year they were filed: that year's DATEV package
        // carries the file as a document, without a booking line.
        const int jahr = empfangen.empfangenAm.year();
        // A second package for the year in which the received PDF was filed.
        const Lauf eingangsLauf = starte(
            {"datev", daten, dir.filePath("datev_eingang.zip"), "--jahr", QString::number(jahr)});
        QVERIFY2(eingangsLauf.status == 0, qPrintable(eingangsLauf.fehler));
        const auto mitEingang = entpackt(dir.filePath("datev_eingang.zip"));
        QCOMPARE(mitEingang.value(QStringLiteral("eingang/") + empfangen.datei), lies(EMPFANGEN));
        // document.xml names the original by its path in the package.
        QVERIFY(mitEingang.value("document.xml")
                    .contains(("name=\"eingang/" + empfangen.datei + "\"").toUtf8()));
        QVERIFY(mitEingang.value("LIESMICH.txt").contains("bitte in der Kanzlei buchen"));
        // When the received invoice has a known number, that number must not appear in the booking
        // CSV, so no booking line was made for it.
        if (empfangen.rechnungsnummer)
            QVERIFY(!mitEingang.value("EXTF_Buchungsstapel.csv")
                         .contains(empfangen.rechnungsnummer->toUtf8()));
        // The audit package takes the year before the target file, unlike "datev".
        const Lauf l = starte({QStringLiteral("betriebspruefung"), daten, QString::number(jahr),
                               dir.filePath("pruefer.zip")});
        QCOMPARE(l.fehler, QString());
        QCOMPARE(l.status, 0);
        const auto pruefer = entpackt(dir.filePath("pruefer.zip"));
        const QString name = QStringLiteral("originale/eingang/") + empfangen.datei;
        // The original lies under originale/eingang/ with the same bytes.
        QCOMPARE(pruefer.value(name), lies(EMPFANGEN));
        QVERIFY(
            QString::fromUtf8(pruefer.value("index.csv")).contains(QStringLiteral(";Eingang;")));
        // A manifest line: the stored SHA-256, two spaces, then the entry name.
        QVERIFY(pruefer.value("MANIFEST.txt")
                    .contains(empfangen.sha256.toLatin1() + "  " + name.toUtf8()));

        // A received XML invoice goes along with its readable PDF, made without a window.
        const Lauf xmlAblage = starte({"ablegen", daten, EMPFANGEN_XML});
        QVERIFY2(xmlAblage.status == 0, qPrintable(xmlAblage.fehler));
        const Eingangsablage mitXml = Eingangsablage::oeffnen(daten + QStringLiteral("/eingang"));
        const auto belege = mitXml.belege();
        // Now both the PDF and the XML are filed; this picks the first document whose stored name
        // ends in .xml.
        const auto xmlBeleg = *std::find_if(belege.begin(), belege.end(), [](const auto &b) {
            return b.datei.endsWith(QLatin1String(".xml"));
        });
        const Lauf xmlLauf = starte({"datev", daten, dir.filePath("datev_xml.zip"), "--jahr",
                                     QString::number(xmlBeleg.empfangenAm.year())});
        QVERIFY2(xmlLauf.status == 0, qPrintable(xmlLauf.fehler));
        const auto mitXmlPaket = entpackt(dir.filePath("datev_xml.zip"));
        // completeBaseName drops only the last suffix: "a.b.xml" becomes
        // "eingang/a.b_lesefassung.pdf".
        const QString lesbar = QStringLiteral("eingang/") +
                               QFileInfo(xmlBeleg.datei).completeBaseName() +
                               QStringLiteral("_lesefassung.pdf");
        QVERIFY2(mitXmlPaket.value(lesbar).startsWith("%PDF-"), qPrintable(lesbar));
    }

    // A backup into a folder inside the data folder is refused before anything is written; a
    // link to a system file does not get in. Packages without a store or with a doubled entry
    // are refused before the data folder changes; the real backup then restores, the seller
    // profile into a fresh home included.
    void sichernUndEinlesen() {
        QTemporaryDir dir;
        const QString daten = dir.filePath("daten");
        QVERIFY(QDir().mkpath(daten));
        // One issued invoice gives the backup something to carry.
        QCOMPARE(starte({"ausstellen", daten, BAUPLAN}).status, 0);
        kontorello::testhilfen::schreibe(dir.filePath("system/passwd"), "root:x:0:0");
        // A link inside the data folder that points at a file outside it.
        QVERIFY(QFile::link(dir.filePath("system/passwd"), daten + "/passwd"));
        const QString konfiguration = heim_.filePath("config/Kontorello/Kontorello.conf");
        // In QSettings' INI syntax "\xfc" is read back as "ü", so the profile name reads
        // "Grünwald" (checked after the restore). The other two keys are expected not to come
        // back.
        kontorello::testhilfen::schreibe(
            konfiguration, "[General]\nprofil_name=Gr\\xfcnwald\ndatenordner_windows=" +
                               daten.toUtf8() + "\nversand_passwort=geheim\n");
        // A target inside the data folder fails with exit code 1, and the target folder is not
        // even created.
        Lauf l = starte({"sichern", daten, daten + "/sicherungen"});
        QCOMPARE(l.status, 1);
        QVERIFY2(l.fehler.contains("liegt im Datenordner"), qPrintable(l.fehler));
        QVERIFY(!QFileInfo::exists(daten + "/sicherungen"));
        // A target outside the data folder works; stdout names the skipped link and reports a size
        // in MB with a decimal comma.
        l = starte({"sichern", daten, dir.filePath("ziel")});
        QCOMPARE(l.status, 0);
        QVERIFY2(l.aus.contains("1 Verknüpfung nicht gesichert: passwd"), qPrintable(l.aus));
        QVERIFY2(l.aus.contains(",") && l.aus.contains(" MB)"), qPrintable(l.aus));
        const QString paket =
            QDir(dir.filePath("ziel")).entryInfoList(QDir::Files).first().filePath();
        const auto inhalt = entpackt(paket);
        // No entry from a backup folder, none named like the link, and no entry content from the
        // link's target.
        for (auto it = inhalt.cbegin(); it != inhalt.cend(); ++it) {
            QVERIFY2(!it.key().startsWith("daten/sicherungen") && !it.key().contains("passwd"),
                     qPrintable(it.key()));
            QVERIFY(!it.value().contains("root:x"));
        }
        // Renamed so "ziel" is left empty; it still shows up in the final listing.
        QVERIFY(QFile::rename(paket, dir.filePath("sicherung.zip")));

        // Checksums of everything under the temporary folder, taken before the two bad packages
        // are written.
        const auto vorher = kontorello::testhilfen::pruefsummen(dir.path());
        const auto paketAus = [&](const QString &name,
                                  const QList<std::pair<QString, QByteArray>> &e) {
            // A fixed timestamp keeps the archive bytes independent of the clock.
            ZipSchreiber z(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
            for (const auto &[n, b] : e)
                z.hinzufuegen(n, b);
            // The writer keeps one entry per name; the second name becomes the first afterwards.
            kontorello::testhilfen::schreibe(dir.filePath(name),
                                             z.fertig().replace("indeX.json", "index.json"));
            return dir.filePath(name);
        };
        // A package without a data folder, only a readme.
        const QString nurLiesmich = paketAus("liesmich.zip", {{"LIESMICH.txt", "Kontorello"}});
        const QString doppelt =
            paketAus("doppelt.zip", {{"daten/ausgang/index.json", "{}"},
                                     {"daten/ausgang/indeX.json", "{\"rechnungen\":[]}"}});
        // This snapshot includes the two new packages; each refused restore has to leave it
        // unchanged, data folder included.
        const auto nachPaketen = kontorello::testhilfen::pruefsummen(dir.path());
        for (const auto &[zip, meldung] :
             {std::pair{nurLiesmich, QStringLiteral("keinen Datenbestand")},
              std::pair{doppelt,
                        QStringLiteral("den Eintrag daten/ausgang/index.json mehrfach")}}) {
            l = starte({"einlesen", zip, daten, "--ersetzen"});
            QCOMPARE(l.status, 1);
            QVERIFY2(l.fehler.contains(meldung), qPrintable(l.fehler));
            QCOMPARE(kontorello::testhilfen::pruefsummen(dir.path()), nachPaketen);
        }
        // Exactly the two packages were added and nothing else.
        QCOMPARE(nachPaketen.size(), vorher.size() + 2);

        // Without the config file the profile can only come back from the backup.
        QVERIFY(QFile::remove(konfiguration));
        l = starte({"einlesen", dir.filePath("sicherung.zip"), daten, "--ersetzen"});
        QVERIFY2(l.status == 0, qPrintable(l.fehler));
        QVERIFY2(l.aus.contains("Übernommen: Firmendaten."), qPrintable(l.aus));
        // The profile name comes back, but neither the data folder path nor the send password
        // does.
        const QSettings danach(konfiguration, QSettings::IniFormat);
        QCOMPARE(danach.value("profil_name").toString(), QString("Grünwald"));
        QVERIFY(!danach.contains("datenordner_windows"));
        QVERIFY(!danach.contains("versand_passwort"));
        // The link is not restored, and its target outside the data folder keeps its content.
        QVERIFY(!QFileInfo::exists(daten + "/passwd"));
        QCOMPARE(kontorello::testhilfen::lies(dir.filePath("system/passwd")),
                 QByteArray("root:x:0:0"));
        QCOMPARE(Ablage::oeffnen(daten + "/ausgang").rechnungen().size(), 1);
        // The top level, hidden entries included, holds exactly these six names, so the restore
        // left nothing extra beside the data folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{"daten", "doppelt.zip", "liesmich.zip", "sicherung.zip", "system",
                              "ziel"}));
    }
};

// The test binary uses no GUI; anything drawn happens only in the CLI child processes.
QTEST_GUILESS_MAIN(AufrufeTest)
#include "aufrufe_test.moc"

/*
 * Exercises the outgoing-invoice archive `Ablage` against real temporary folders. Each test opens
 * an archive with a fixed clock and then issues, cancels, marks or pays invoices. It checks the
 * XML files under rechnungen/, the index.json beside them, and what a freshly reopened archive
 * reads back. Data-driven tests pair a `*_data` slot that fills rows with a slot that fetches
 * them, and the helpers in the anonymous namespace build the drafts, index texts and folder
 * snapshots several tests share. Many tests compare folder bytes before and after a rejected call,
 * so they depend on a failing operation leaving files and numbering untouched.
 */
#include "domain/ausgang/ablage.h"
#include "domain/ausgang/indexleser.h"
#include "hilfen/dateien.h"
#include "hilfen/schreibstoerung.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace kontorello::domain;
using namespace kontorello::testhilfen;
namespace js = kontorello::domain::json_speicher;

namespace {

// Fixture folder; index_voll.json below it is the full record several tests start from and edit.
// TESTDATEN has to expand to a string literal, because it is joined to the suffix by literal
// concatenation.
const QString DATEN = QStringLiteral(TESTDATEN "/ablage");

// Kept outside the test class: moc stumbles over unbalanced brackets in raw strings.
const QByteArray ANFANG_DES_INDEX =
    "{\"nummernformat\":{\"muster\":\"RE-%jahr%-%nr%\",\"stellen\":4,\"ersatzKuerzel\":\"AR\"},"
    "\"nummernstand\":{\"2025\":1},\"rechnungen\":[{\"nummer\":\"RE-2025-0001\",\"datum\":"
    "\"2025-03-05\",\"kunde\":\"Kunde AG\",\"netto\":10000,\"ust\":1900,\"brutto\":11900,"
    "\"typ\":\"380\",\"kundennummer\":\"KD-0001\",\"sha256\":\"";

// Blueprint texts that a careless scan of the index would cut in the wrong place.
const QByteArray PLAN_MIT_KLAMMERN = "{\"bez\":\"a}\\\"{[\",\"liste\":[{\"x\":\"]\"}],\"leer\":{}}";
// A nested key that is also named bauplan, and an escaped backslash right before a closing quote,
// so the string's end is easy to misjudge.
const QByteArray PLAN_MIT_BAUPLAN = "{\"bauplan\":{\"bauplan\":1},\"k\":\"\\\\\"}";
// An empty object, which the archive reads as no blueprint at all (`bauplan.empty()` is true).
const QByteArray PLAN_LEER = "{}";
// Not valid JSON; opening still succeeds because the text is only parsed when `wert()` is called.
const QByteArray PLAN_BESCHAEDIGT = "{\"a\":tru}";
// Closes the first record and adds one whose customer name looks like a blueprint key.
const QByteArray ZWEITER_EINTRAG =
    "},{\"nummer\":\"RE-2025-0002\",\"datum\":\"2025-03-05\",\"kunde\":\"\\\"bauplan\\\":{\","
    "\"netto\":0,\"ust\":0,\"brutto\":0,\"typ\":\"380\",\"sha256\":\"01\","
    "\"datei\":\"RE-2025-0002.xml\"}]}";

// One record as the archive writes it; the rows below vary its text.
const QByteArray EINTRAG =
    R"({"nummer":"RE-2025-0001","datum":"2025-03-05","kunde":"Kunde AG","netto":10000,)"
    R"("ust":1900,"brutto":11900,"typ":"380","sha256":"ab","datei":"RE-2025-0001.xml",)"
    R"("bauplan":{"x":[1,{"y":"}"}]}})";

// Works on a copy of EINTRAG, and `QByteArray::replace` changes every match. So
// `eintragMit("0001", "0002")` renumbers both nummer and datei, while "10000" matches only netto,
// since ust is 1900 and brutto is 11900.
QByteArray eintragMit(const char *alt, const char *neu) {
    QByteArray e = EINTRAG;
    return e.replace(alt, neu);
}

// An index around `eintrag` with blanks and line breaks between its parts, and a second record.
QByteArray indexUm(const QByteArray &eintrag) {
    // The state 2 matches the two records. The second record is EINTRAG renumbered to
    // RE-2025-0002, and later tests mark that one, so the first record is only rewritten and never
    // edited.
    return "{ \"nummernstand\" : {\"2025\":2} ,\n \"rechnungen\" : [\n" + eintrag + "\n, " +
           eintragMit("0001", "0002") + " ]\n}\n";
}

// The time is pinned to 10:30 on the given day, which makes issue dates and the year a
// cancellation is numbered in deterministic.
std::shared_ptr<FesteUhr> uhrAm(QDate tag) {
    return std::make_shared<FesteUhr>(QDateTime(tag, QTime(10, 30)));
}

// The default "today" of 2025-03-20 lies after the drafts' date of 2025-03-05, so issuing never
// depends on the real date.
Ablage oeffne(const QString &ordner, QDate heute = QDate(2025, 3, 20)) {
    return Ablage::oeffnen(ordner, uhrAm(heute));
}

// With the defaults, the filed record shows netto 10000, ust 1900 and brutto 11900, as the first
// test checks. `kennung` becomes the buyer's id and later the record's kundennummer. `nullopt`
// means a customer without an id, which `offeneAnzahlungen(std::nullopt)` matches.
Rechnung entwurf(qint64 preis = 10000, Belegart typ = Belegart::rechnung,
                 const std::optional<QString> &kennung = QStringLiteral("KD-0001")) {
    Rechnung r;
    r.verkaeufer.name = QStringLiteral("Muster GmbH");
    r.verkaeufer.ustId = QStringLiteral("DE123456789");
    r.kaeufer.name = QStringLiteral("Kunde AG");
    r.kaeufer.kennung = kennung;
    r.datum = QDate(2025, 3, 5);
    r.typ = typ;
    Position p;
    p.bez = QStringLiteral("Leistung");
    p.menge = 1000;
    p.preis = preis;
    p.satz = 1900;
    r.setzePositionen({p});
    return r;
}

// Takes the draft by value, so the caller's object keeps draft status. It dereferences the number
// without a check, relying on `ausstellenUndAblegen` throwing rather than returning without one.
QString ausgestellt(Ablage &ablage, Rechnung r) {
    ablage.ausstellenUndAblegen(r);
    return *r.nummer;
}

// Keeps list order, so comparisons also check the order the archive returns.
QStringList nummern(const QList<AbgelegteRechnung> &liste) {
    QStringList n;
    for (const AbgelegteRechnung &r : liste)
        n.append(r.nummer);
    return n;
}

// Every file below the folder with its bytes, to compare a folder before and after.
QMap<QString, QByteArray> inhalt(const QString &ordner) {
    QMap<QString, QByteArray> m;
    // Hidden and System are included so that no leftover file escapes the comparison, whatever its
    // name.
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        // Keys are relative to the folder so two snapshots of one folder compare equal. Symlinks
        // are recorded as the word link instead of being read, so the snapshot never follows them.
        m.insert(pfad.mid(ordner.size()), it.fileInfo().isSymLink() ? "link" : lies(pfad));
    }
    return m;
}

// Lowercase hex, the form the records are compared against.
QString sha256(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

// QTest runs every private slot once, and a slot with a `_data` partner once per row that partner
// adds.
class AblageTest : public QObject {
    Q_OBJECT

private slots:
    // Opening a folder that does not exist yet creates it together with its rechnungen/ subfolder.
    // The number format can be changed only until the first invoice is filed.
    void ersteRechnungDerLeerenAblage() {
        QTemporaryDir dir;
        const QString ordner = dir.filePath("ausgang");
        Ablage ablage = oeffne(ordner);
        QVERIFY(QDir(ordner + "/rechnungen").exists());
        QVERIFY(ablage.formatAenderbar());

        Rechnung r = entwurf();
        // Issuing writes the number and the issued status back into the caller's draft, and
        // returns the exact XML bytes it filed.
        const QByteArray xml = ablage.ausstellenUndAblegen(r);
        QCOMPARE(r.nummer, std::optional<QString>("RE-2025-0001"));
        QCOMPARE(r.status, Status::ausgestellt);
        QVERIFY(xml.contains("<cbc:ID>RE-2025-0001</cbc:ID>"));
        QVERIFY(!ablage.formatAenderbar());

        // The filed file holds exactly the returned bytes, and the record its digest.
        const QString datei = ordner + "/rechnungen/RE-2025-0001.xml";
        QCOMPARE(lies(datei), xml);
        const AbgelegteRechnung e = ablage.rechnungen().at(0);
        QCOMPARE(e.datei, QStringLiteral("RE-2025-0001.xml"));
        QCOMPARE(e.sha256, sha256(lies(datei)));
        QCOMPARE(e.sha256, *r.sha256);
        QCOMPARE(ablage.gespeicherteXml(e), xml);
        QCOMPARE((QList<qint64>{e.netto, e.ust, e.brutto}), (QList<qint64>{10000, 1900, 11900}));
        QCOMPARE(e.kunde, QStringLiteral("Kunde AG"));
        QCOMPARE(e.kundennummer, std::optional<QString>("KD-0001"));
        // The record keeps the blueprint derived from the issued invoice, which is what later
        // cancellations and rebuilds start from.
        QVERIFY(e.bauplan == bauplanVon(r));

        // Compact, keys in their fixed order, and the same after reopening.
        const QByteArray index = lies(ordner + "/index.json");
        QVERIFY(index.startsWith(ANFANG_DES_INDEX));
        // Re-serialising the parsed index with `js::alsText` gives the same bytes, so the archive
        // always writes the canonical compact form.
        QCOMPARE(index, js::alsText(*js::leseJson(ordner + "/index.json")));
        // Only index.json sits at the top level, so no temporary or lock file outlives a
        // successful filing.
        QCOMPARE(QDir(ordner).entryList(QDir::Files | QDir::Hidden), QStringList{"index.json"});
        const Ablage wieder = oeffne(ordner);
        QVERIFY(wieder.rechnungen() == ablage.rechnungen());
        // The reopened archive continues the count from the stored state rather than starting
        // again.
        QCOMPARE(wieder.nummernkreis().vorschau(2025), QStringLiteral("RE-2025-0002"));
    }

    // The next number is one past the larger of the index state and the highest matching file name
    // for the clock's year. For example, a state of 9 with a file RE-2025-0004 gives RE-2025-0010.
    void nummernstandAusAbgelegtenDateien_data() {
        QTest::addColumn<QByteArray>("index"); // empty: no index file
        QTest::addColumn<QStringList>("dateien");
        QTest::addColumn<QString>("naechste");
        QTest::newRow("Index verloren")
            << QByteArray() << QStringList{"RE-2025-0007.xml"} << "RE-2025-0008";
        QTest::newRow("Index älter als Dateien")
            << QByteArray(R"({"nummernstand":{"2025":3},"rechnungen":[]})")
            << QStringList{"RE-2025-0005.xml"} << "RE-2025-0006";
        QTest::newRow("Index weiter als Dateien")
            << QByteArray(R"({"nummernstand":{"2025":9}})") << QStringList{"RE-2025-0004.xml"}
            << "RE-2025-0010";
        // Each name misses the pattern in one way: two digits, a lowercase prefix, a .txt suffix,
        // a .bak suffix, five digits, or no pattern at all. None of them counts, so numbering
        // starts at 0001.
        QTest::newRow("fremde Namen zählen nicht")
            << QByteArray()
            << QStringList{"RE-2025-42.xml",       "re-2025-0050.xml",  "RE-2025-0060.txt",
                           "RE-2025-0070.xml.bak", "RE-2025-00800.xml", "notizen.xml"}
            << "RE-2025-0001";
        QTest::newRow("anderes Jahr")
            << QByteArray() << QStringList{"RE-2024-0012.xml"} << "RE-2025-0001";
        // With three digits and an underscore, 2025_011 counts and RE-2025-0099 does not match, so
        // the next number is 2025_012.
        QTest::newRow("eigenes Format")
            << QByteArray(R"({"nummernformat":{"muster":"%jahr%_%nr%","stellen":3}})")
            << QStringList{"2025_011.xml", "RE-2025-0099.xml"} << "2025_012";
    }
    // The stub content gives no record, so `rechnungen()` stays empty while the file names still
    // raise the counter. The loop at the end shows these files are never rewritten.
    void nummernstandAusAbgelegtenDateien() {
        QFETCH(QByteArray, index);
        QFETCH(QStringList, dateien);
        QFETCH(QString, naechste);
        QTemporaryDir dir;
        if (!index.isEmpty())
            schreibe(dir.filePath("index.json"), index);
        for (const QString &d : dateien)
            schreibe(dir.filePath("rechnungen/" + d), "<alt/>");
        Ablage ablage = oeffne(dir.path());
        QVERIFY(ablage.rechnungen().isEmpty());
        Rechnung r = entwurf();
        ablage.ausstellenUndAblegen(r);
        QCOMPARE(*r.nummer, naechste);
        for (const QString &d : dateien)
            QCOMPARE(lies(dir.filePath("rechnungen/" + d)), QByteArray("<alt/>"));
    }

    // Four down payments for three customer keys. `offeneAnzahlungen` filters by key (`nullopt`
    // included) and lists in issue order.
    void anzahlungVerrechnetUndDurchStornoFreigegeben() {
        QTemporaryDir dir;
        Ablage ablage = oeffne(dir.path());
        const QString a1 = ausgestellt(ablage, entwurf(50000, Belegart::anzahlung));
        const QString a2 = ausgestellt(ablage, entwurf(20000, Belegart::anzahlung));
        const QString fremd = ausgestellt(ablage, entwurf(10000, Belegart::anzahlung, "KD-0002"));
        const QString einmal =
            ausgestellt(ablage, entwurf(10000, Belegart::anzahlung, std::nullopt));
        QCOMPARE(nummern(ablage.offeneAnzahlungen("KD-0001")), (QStringList{a1, a2}));
        QCOMPARE(nummern(ablage.offeneAnzahlungen("KD-0002")), QStringList{fremd});
        QCOMPARE(nummern(ablage.offeneAnzahlungen(std::nullopt)), QStringList{einmal});

        Rechnung schluss = entwurf(100000);
        const AbgelegteRechnung anz = *ablage.finde(a1);
        // Listing a down payment in the final invoice marks it `verrechnetIn` that invoice once
        // issued, and it drops out of the open list.
        schluss.anzahlungen = {{anz.nummer, anz.netto, anz.ust, anz.brutto}};
        ablage.ausstellenUndAblegen(schluss);
        QCOMPARE(ablage.finde(a1)->verrechnetIn, schluss.nummer);
        QCOMPARE(nummern(ablage.offeneAnzahlungen("KD-0001")), QStringList{a2});

        // Cancelling the final invoice makes the down payment deductible again.
        ablage.storniereUndAblege(*ablage.finde(*schluss.nummer));
        QVERIFY(!ablage.finde(a1)->verrechnetIn);
        QVERIFY(ablage.finde(*schluss.nummer)->storniertDurch);
        QCOMPARE(nummern(oeffne(dir.path()).offeneAnzahlungen("KD-0001")), (QStringList{a1, a2}));

        // Cancelling a down payment leaves the deduction marks alone.
        Rechnung zweiter = entwurf(100000);
        // The deducted amounts are given as literals rather than taken from the record. The
        // assertions below rely only on the reference to a1.
        zweiter.anzahlungen = {{a1, 50000, 9500, 59500}};
        ablage.ausstellenUndAblegen(zweiter);
        // a1 is now both deducted and cancelled, and it no longer counts as open. The cancelling
        // document is a korrektur that deducts nothing itself.
        ablage.storniereUndAblege(*ablage.finde(a1));
        const AbgelegteRechnung nachStorno = *ablage.finde(a1);
        QCOMPARE(nachStorno.verrechnetIn, zweiter.nummer);
        QVERIFY(nachStorno.storniertDurch);
        const AbgelegteRechnung storno = *ablage.finde(*nachStorno.storniertDurch);
        QCOMPARE(storno.typ, Belegart::korrektur);
        QVERIFY(!storno.verrechnetIn);
        QCOMPARE(nummern(ablage.offeneAnzahlungen("KD-0001")), QStringList{a2});
    }

    void stornoLegtNeueRechnungAb() {
        QTemporaryDir dir;
        // The clock stands in 2026 while the draft is dated 2025. The state taken over for 2025 is
        // 4, so the invoice draws RE-2025-0005.
        Ablage ablage = oeffne(dir.path(), QDate(2026, 1, 10));
        ablage.uebernimmNummernkreis(Nummernformat{}, 2025, 4);
        const QString nummer = ausgestellt(ablage, entwurf(10000));
        QCOMPARE(nummer, QStringLiteral("RE-2025-0005"));

        // The cancellation gets the clock's date and the first number of 2026, negates all three
        // amounts, and references the original, which in turn names the cancellation in
        // `storniertDurch`.
        const QByteArray xml = ablage.storniereUndAblege(*ablage.finde(nummer));
        QCOMPARE(ablage.rechnungen().size(), 2);
        const AbgelegteRechnung s = ablage.rechnungen().at(1);
        QCOMPARE(s.nummer, QStringLiteral("RE-2026-0001")); // year of the cancellation
        QCOMPARE(s.datum, QDate(2026, 1, 10));
        QCOMPARE(s.typ, Belegart::korrektur);
        QCOMPARE((QList<qint64>{s.netto, s.ust, s.brutto}), (QList<qint64>{-10000, -1900, -11900}));
        QCOMPARE(s.referenzAuf, std::optional<QString>(nummer));
        QCOMPARE(s.sha256, sha256(xml));
        QCOMPARE(lies(dir.filePath("rechnungen/RE-2026-0001.xml")), xml);
        QCOMPARE(ablage.finde(nummer)->storniertDurch, std::optional<QString>(s.nummer));

        // The rebuilt cancellation is again a correcting document referring to the original.
        const Rechnung neu = rechnungAusBauplan(*oeffne(dir.path()).finde(s.nummer));
        QCOMPARE(neu.typ, Belegart::korrektur);
        QCOMPARE(neu.referenzAuf, std::optional<QString>(nummer));
        QCOMPARE(neu.bruttoCent(), qint64(-11900));
    }

    // The index is deleted first so that any write would recreate it, and the file's absence shows
    // that unknown numbers and an empty paid date are ignored.
    void markierungen() {
        QTemporaryDir dir;
        Ablage ablage = oeffne(dir.path());
        const QString nummer = ausgestellt(ablage, entwurf());
        const QString index = dir.filePath("index.json");

        // Unknown number or no value: nothing is written at all.
        QFile::remove(index);
        ablage.markiereBezahlt("RE-2099-0001", QDate(2025, 4, 1));
        ablage.markiereGesendet("RE-2099-0001", QDateTime(QDate(2025, 4, 1), QTime(9, 0)));
        ablage.markiereBezahlt(nummer, std::nullopt);
        QVERIFY(!QFile::exists(index));

        ablage.markiereBezahlt(nummer, QDate(2025, 4, 1));
        ablage.markiereGesendet(nummer, QDateTime(QDate(2025, 3, 6), QTime(9, 15)));
        ablage.markiereGesendet(nummer, QDateTime(QDate(2025, 3, 7), QTime(8, 0)));
        // An empty sent time does not clear the earlier one: the last real value, 2025-03-07
        // 08:00, is what reopening finds.
        ablage.markiereGesendet(nummer, std::nullopt);
        const AbgelegteRechnung e = *oeffne(dir.path()).finde(nummer);
        QCOMPARE(e.bezahltAm, std::optional<QDate>(QDate(2025, 4, 1)));
        QCOMPARE(e.gesendetAm, std::optional<QDateTime>(QDateTime(QDate(2025, 3, 7), QTime(8, 0))));
        // The written text fixes both the key order (paid before sent) and the time format without
        // zone or fractions.
        QVERIFY(
            lies(index).contains(R"("bezahltAm":"2025-04-01","gesendetAm":"2025-03-07T08:00:00")"));
    }

    void indexWirdUnveraendertZurueckgeschrieben() {
        QTemporaryDir dir;
        // The fixture has a cancellation link, a deduction link and a negative gross, so the round
        // trip covers those fields too.
        const QByteArray fixture = lies(DATEN + "/index_voll.json");
        schreibe(dir.filePath("index.json"), fixture);
        Ablage ablage = oeffne(dir.path());
        const AbgelegteRechnung e = ablage.rechnungen().at(0);
        QCOMPARE(e.storniertDurch, std::optional<QString>("RE-2025-0004"));
        QCOMPARE(e.verrechnetIn, std::optional<QString>("RE-2025-0009"));
        QCOMPARE(e.brutto, qint64(-11900));
        // Setting the same mark again rewrites the whole index: byte for byte the same file.
        ablage.markiereGesendet(e.nummer, *e.gesendetAm);
        QCOMPARE(lies(dir.filePath("index.json")), fixture);
    }

    // Only an unreadable sent time and a missing blueprint are tolerated: the first reads as
    // absent and the second as an empty blueprint. Every other row must make opening throw.
    void leseregelnDerEintraege_data() {
        QTest::addColumn<QString>("schluessel");
        QTest::addColumn<QByteArray>("wert"); // JSON text; empty removes the key
        QTest::addColumn<bool>("oeffnet");
        QTest::newRow("gesendetAm unlesbar") << "gesendetAm" << QByteArray("\"gestern\"") << true;
        QTest::newRow("bauplan fehlt") << "bauplan" << QByteArray() << true;
        QTest::newRow("bezahltAm unlesbar") << "bezahltAm" << QByteArray("\"01.04.2025\"") << false;
        QTest::newRow("bezahltAm unmöglich")
            << "bezahltAm" << QByteArray("\"2025-02-30\"") << false;
        QTest::newRow("bezahltAm als Zahl") << "bezahltAm" << QByteArray("20250401") << false;
        QTest::newRow("nummer fehlt") << "nummer" << QByteArray() << false;
        QTest::newRow("sha256 fehlt") << "sha256" << QByteArray() << false;
        QTest::newRow("datei fehlt") << "datei" << QByteArray() << false;
        QTest::newRow("datum unlesbar") << "datum" << QByteArray("\"heute\"") << false;
        QTest::newRow("netto als Text") << "netto" << QByteArray("\"-10000\"") << false;
        QTest::newRow("brutto mit Nachkomma") << "brutto" << QByteArray("-119.5") << false;
        QTest::newRow("typ als Zahl") << "typ" << QByteArray("384") << false;
        QTest::newRow("referenzAuf als Zahl") << "referenzAuf" << QByteArray("2") << false;
        QTest::newRow("bauplan als Liste") << "bauplan" << QByteArray("[]") << false;
    }
    void leseregelnDerEintraege() {
        QFETCH(QString, schluessel);
        QFETCH(QByteArray, wert);
        QFETCH(bool, oeffnet);
        // Changes one key of the fixture's first record, either removing it when the row's value
        // is empty or replacing its value with the parsed JSON.
        Json index = Json::parse(lies(DATEN + "/index_voll.json").toStdString());
        Json &eintrag = index["rechnungen"][0];
        if (wert.isEmpty())
            eintrag.erase(schluessel.toStdString());
        else
            eintrag[schluessel.toStdString()] = Json::parse(wert.toStdString());
        QTemporaryDir dir;
        schreibe(dir.filePath("index.json"), js::alsText(index));
        if (!oeffnet) {
            QVERIFY_THROWS_EXCEPTION(SpeicherFehler, oeffne(dir.path()));
            return;
        }
        const AbgelegteRechnung e = oeffne(dir.path()).rechnungen().at(0);
        // Only the row that spoiled gesendetAm loses that value; every other tolerated row keeps
        // the fixture's sent time and its paid date of 2025-04-01.
        QCOMPARE(e.gesendetAm.has_value(), schluessel != QLatin1String("gesendetAm"));
        QCOMPARE(e.bezahltAm, std::optional<QDate>(QDate(2025, 4, 1)));
        QCOMPARE(e.bauplan.empty(), schluessel == QLatin1String("bauplan"));
    }

    // Each row breaks the index's structure in a different place, and every case must fail with
    // SpeicherFehler.
    void beschaedigterIndexOeffnetNicht_data() {
        QTest::addColumn<QByteArray>("index");
        QTest::newRow("kein JSON") << QByteArray("{\"rechnungen\":[");
        QTest::newRow("Liste statt Objekt") << QByteArray("[]");
        QTest::newRow("rechnungen kein Array") << QByteArray(R"({"rechnungen":{}})");
        QTest::newRow("Eintrag kein Objekt") << QByteArray(R"({"rechnungen":["RE-2025-0001"]})");
        QTest::newRow("Jahr keine Zahl") << QByteArray(R"({"nummernstand":{"abc":1}})");
        QTest::newRow("Stand als Text") << QByteArray(R"({"nummernstand":{"2025":"3"}})");
        QTest::newRow("Format falsch") << QByteArray(R"({"nummernformat":{"stellen":"vier"}})");
    }
    void beschaedigterIndexOeffnetNicht() {
        QFETCH(QByteArray, index);
        QTemporaryDir dir;
        schreibe(dir.filePath("index.json"), index);
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, oeffne(dir.path()));
        QCOMPARE(lies(dir.filePath("index.json")), index); // nothing repaired
    }

    void nummernkreisUebernehmen() {
        QTemporaryDir dir;
        Ablage ablage = oeffne(dir.path());
        // The pattern contains a space and is refused with exactly the text that `fehler()` gives
        // for this format; the absent index shows nothing was written.
        const Nummernformat mitLeerzeichen{QStringLiteral("RE %jahr%-%nr%"), 4, "AR"};
        try {
            ablage.uebernimmNummernkreis(mitLeerzeichen, 2025, 57);
            QFAIL("invalid format accepted");
        } catch (const UngueltigesArgument &e) {
            QCOMPARE(e.meldung(), *mitLeerzeichen.fehler());
        }
        QVERIFY(!QFile::exists(dir.filePath("index.json")));

        const Nummernformat format{QStringLiteral("%jahr%-%nr%"), 3, QStringLiteral("AR")};
        // Taking over state 57 makes 058 the next number with three digits. The second call with
        // 10 changes nothing, because the state only moves up.
        ablage.uebernimmNummernkreis(format, 2025, 57);
        ablage.uebernimmNummernkreis(format, 2025, 10); // a state never goes down
        QCOMPARE(ablage.nummernkreis().vorschau(2025), QStringLiteral("2025-058"));
        Ablage wieder = oeffne(dir.path());
        QCOMPARE(wieder.nummernkreis().nummernformat(), format);
        QCOMPARE(ausgestellt(wieder, entwurf()), QStringLiteral("2025-058"));

        try {
            // Once an invoice exists, any format change is refused with Zustandsfehler, even back
            // to the default.
            wieder.uebernimmNummernkreis(Nummernformat{}, 2025, 1);
            QFAIL("format changed after the first invoice");
        } catch (const Zustandsfehler &e) {
            QCOMPARE(e.meldung(),
                     QStringLiteral("Der Nummernkreis läuft bereits — Format steht fest."));
        }
    }

    void abgelegteDateiWirdNieUeberschrieben_data() {
        QTest::addColumn<QString>("nummer");
        QTest::addColumn<bool>("ungueltig");
        // Numbers that look valid but would hit an existing file are Zustandsfehler; numbers that
        // would leave rechnungen/ or enter a subfolder are UngueltigesArgument.
        QTest::newRow("Nummer schon abgelegt") << "RE-2025-0001" << false;
        QTest::newRow("Datei ohne Eintrag") << "RE-2025-10000" << false;
        QTest::newRow("Pfad nach oben") << "../index" << true;
        QTest::newRow("Unterordner") << "a/b" << true;
    }
    void abgelegteDateiWirdNieUeberschrieben() {
        QFETCH(QString, nummer);
        QFETCH(bool, ungueltig);
        QTemporaryDir dir;
        // RE-2025-10000 outgrew four digits, so the rebuild does not see it.
        schreibe(dir.filePath("rechnungen/RE-2025-10000.xml"), "<alt/>");
        Ablage ablage = oeffne(dir.path());
        ausgestellt(ablage, entwurf());
        const QByteArray indexVorher = lies(dir.filePath("index.json"));
        const QByteArray xmlVorher = lies(dir.filePath("rechnungen/RE-2025-0001.xml"));

        // A draft with a preset number is checked against the archive before anything is written.
        Rechnung r = entwurf(999);
        r.nummer = nummer;
        if (ungueltig)
            QVERIFY_THROWS_EXCEPTION(UngueltigesArgument, ablage.ausstellenUndAblegen(r));
        else
            QVERIFY_THROWS_EXCEPTION(Zustandsfehler, ablage.ausstellenUndAblegen(r));
        QCOMPARE(r.status, Status::entwurf); // the caller's draft can still be issued
        QCOMPARE(ablage.rechnungen().size(), 1);
        QCOMPARE(lies(dir.filePath("index.json")), indexVorher);
        QCOMPARE(lies(dir.filePath("rechnungen/RE-2025-0001.xml")), xmlVorher);
        QCOMPARE(lies(dir.filePath("rechnungen/RE-2025-10000.xml")), QByteArray("<alt/>"));
        // rechnungen/../index.xml would land at the archive root as index.xml, so its absence
        // shows the path was refused before any write.
        QVERIFY(!QFile::exists(dir.filePath("index.xml")));
    }

    // A Rechnung that is already issued is refused before a number is drawn or a file or index is
    // created.
    void nurEntwuerfeWerdenAbgelegt() {
        QTemporaryDir dir;
        Ablage ablage = oeffne(dir.path());
        Rechnung r = entwurf();
        r.status = Status::ausgestellt;
        QVERIFY_THROWS_EXCEPTION(FestschreibungsFehler, ablage.ausstellenUndAblegen(r));
        QVERIFY(QDir(dir.filePath("rechnungen")).isEmpty());
        QVERIFY(!QFile::exists(dir.filePath("index.json")));
        QCOMPARE(ablage.nummernkreis().vorschau(2025), QStringLiteral("RE-2025-0001"));
    }

    // A write that fails at any step leaves archive, folder and number as before.
    void fehlgeschlagenesAblegenVerbrauchtKeineNummer_data() {
        QTest::addColumn<QString>("datei"); // relative to the archive folder
        QTest::addColumn<int>("schritt");
        QTest::addColumn<int>("fehlernummer");
        QTest::addColumn<bool>("storno");
        QTest::addColumn<QString>("grund");
        // The expected endings of the messages for ENOSPC and EACCES. The archive's error text has
        // to end with the one that matches the injected errno.
        const QString voll = QStringLiteral("Auf dem Datenträger ist kein Platz mehr.");
        const QString recht = QStringLiteral("Keine Berechtigung zum Schreiben.");
        // The write steps are stored as ints so they fit a test column, and are converted back
        // when the fault is built.
        const int anlegen = int(js::Schreibschritt::anlegen);
        const int schreiben = int(js::Schreibschritt::schreiben);
        const int umbenennen = int(js::Schreibschritt::umbenennen);
        QTest::newRow("XML, Platte voll")
            << "rechnungen/RE-2025-0002.xml" << schreiben << ENOSPC << false << voll;
        QTest::newRow("XML, nicht anlegbar")
            << "rechnungen/RE-2025-0002.xml" << anlegen << EACCES << false << recht;
        QTest::newRow("XML, Umbenennen scheitert")
            << "rechnungen/RE-2025-0002.xml" << umbenennen << EACCES << false << recht;
        QTest::newRow("Index, Platte voll")
            << "/index.json" << schreiben << ENOSPC << false << voll;
        QTest::newRow("Index, nicht anlegbar")
            << "/index.json" << anlegen << EACCES << false << recht;
        QTest::newRow("Index, Umbenennen scheitert")
            << "/index.json" << umbenennen << EACCES << false << recht;
        // The cancellation row breaks only the index write, after its XML has been prepared.
        QTest::newRow("Storno, Index voll") << "/index.json" << schreiben << ENOSPC << true << voll;
    }
    void fehlgeschlagenesAblegenVerbrauchtKeineNummer() {
        QFETCH(QString, datei);
        QFETCH(int, schritt);
        QFETCH(int, fehlernummer);
        QFETCH(bool, storno);
        QFETCH(QString, grund);
        QTemporaryDir dir;
        Ablage ablage = oeffne(dir.path());
        ausgestellt(ablage, entwurf());
        const auto vorher = inhalt(dir.path());
        const QList<AbgelegteRechnung> liste = ablage.rechnungen();

        Rechnung r = entwurf(777);
        {
            // Kept in its own block so the fault applies only to the failing attempt; the retry
            // further down runs outside it.
            const Schreibstoerung stoerung(datei, js::Schreibschritt(schritt), fehlernummer);
            try {
                if (storno)
                    ablage.storniereUndAblege(liste.at(0));
                else
                    ablage.ausstellenUndAblegen(r);
                QFAIL("the write did not fail");
            } catch (const SpeicherFehler &e) {
                QVERIFY2(e.meldung().endsWith(grund), qPrintable(e.meldung()));
            }
        }
        // The draft is not numbered or issued, and the next number stays 0002: a failed write uses
        // up no number.
        QCOMPARE(r.status, Status::entwurf);
        QVERIFY(!r.nummer);
        QVERIFY(ablage.rechnungen() == liste);
        QCOMPARE(ablage.nummernkreis().vorschau(2025), QStringLiteral("RE-2025-0002"));
        QCOMPARE(inhalt(dir.path()), vorher); // no XML, no temporary file left

        // Once the way is clear, the same number is issued, and a reopened archive agrees.
        QCOMPARE(ausgestellt(ablage, entwurf(777)), QStringLiteral("RE-2025-0002"));
        QVERIFY(oeffne(dir.path()).rechnungen() == ablage.rechnungen());
    }

    // A crash between filing the XML and writing the index: the next opening takes the files
    // over from themselves, in number order, once.
    void verwaisteDateienWerdenUebernommen() {
        QTemporaryDir dir;
        QByteArray alterIndex;
        QList<AbgelegteRechnung> vollstaendig;
        {
            Ablage ablage = oeffne(dir.path());
            ausgestellt(ablage, entwurf(10000, Belegart::rechnung, std::nullopt));
            alterIndex = lies(dir.filePath("index.json"));
            ablage.storniereUndAblege(ablage.rechnungen().at(0));
            ausgestellt(ablage, entwurf(25050, Belegart::anzahlung));
            vollstaendig = ablage.rechnungen();
        }
        schreibe(dir.filePath("index.json"), alterIndex);
        schreibe(dir.filePath("rechnungen/RE-2025-0009.xml"), "<abgebrochen");

        Ablage ablage = oeffne(dir.path());
        // The two readable files are taken over in number order, each with its own note. The
        // unreadable file gets a note of its own but no record.
        QCOMPARE(ablage.hinweise(),
                 QStringList({"RE-2025-0002 lag im Archiv, fehlte aber im Verzeichnis und wurde "
                              "aus der Datei übernommen.",
                              "RE-2025-0003 lag im Archiv, fehlte aber im Verzeichnis und wurde "
                              "aus der Datei übernommen.",
                              "RE-2025-0009.xml liegt im Archiv, fehlt aber im Verzeichnis und "
                              "ließ sich nicht lesen (kein gültiges XML)."}));
        QCOMPARE(nummern(ablage.rechnungen()),
                 QStringList({"RE-2025-0001", "RE-2025-0002", "RE-2025-0003"}));
        for (int i = 0; i < 3; ++i) {
            const AbgelegteRechnung &e = ablage.rechnungen().at(i);
            AbgelegteRechnung erwartet = vollstaendig.at(i);
            // Records taken over from files have an empty blueprint; every other field, including
            // the links, must match what the original archive held.
            if (i > 0)
                erwartet.bauplan = Json::object(); // nothing to rebuild it from
            QVERIFY2(e == erwartet, qPrintable(e.nummer));
            QCOMPARE(e.sha256, sha256(lies(dir.filePath("rechnungen/" + e.datei))));
        }
        // The link from 0001 to its cancellation is restored from the 0002 file alone.
        QCOMPARE(ablage.rechnungen().at(0).storniertDurch, std::optional<QString>("RE-2025-0002"));
        // The broken 0009 file is not taken over, yet its name still raises the counter, so the
        // next number is 0010.
        QCOMPARE(ablage.nummernkreis().vorschau(2025), QStringLiteral("RE-2025-0010"));

        // Told once: the index now lists them, only the unreadable file is mentioned again.
        const Ablage wieder = oeffne(dir.path());
        // The first opening wrote the taken-over records into the index, so only the note about
        // the unreadable file comes back.
        QCOMPARE(wieder.hinweise().size(), 1);
        QVERIFY(wieder.rechnungen() == ablage.rechnungen());
    }

    // Blueprints stay text until used; odd but valid texts come back unchanged, a damaged one
    // is refused when it is needed.
    void bauplanAlsText_data() {
        QTest::addColumn<QByteArray>("bauplan");
        QTest::addColumn<bool>("lesbar");
        QTest::newRow("Klammern und Anführungszeichen in Texten") << PLAN_MIT_KLAMMERN << true;
        QTest::newRow("Schlüssel bauplan darin") << PLAN_MIT_BAUPLAN << true;
        QTest::newRow("leeres Objekt") << PLAN_LEER << true;
        QTest::newRow("beschädigt") << PLAN_BESCHAEDIGT << false;
    }
    void bauplanAlsText() {
        QFETCH(QByteArray, bauplan);
        QFETCH(bool, lesbar);
        QTemporaryDir dir;
        // sha256 is just "00" and no XML files exist, so opening here reads the index alone and
        // does not check files or digests.
        const QByteArray index = ANFANG_DES_INDEX +
                                 "00\",\"datei\":\"RE-2025-0001.xml\",\"bauplan\":" + bauplan +
                                 ZWEITER_EINTRAG;
        schreibe(dir.filePath("index.json"), index);
        Ablage ablage = oeffne(dir.path());
        QCOMPARE(ablage.rechnungen().size(), 2);
        const AbgelegteRechnung &e = ablage.rechnungen().at(0);
        QCOMPARE(ablage.rechnungen().at(1).kunde, QStringLiteral("\"bauplan\":{"));
        QVERIFY(ablage.rechnungen().at(1).bauplan.empty());
        QCOMPARE(e.bauplan.empty(), bauplan == "{}");
        if (!lesbar) {
            // A damaged blueprint does not stop the archive from opening; the error appears only
            // when the value is asked for.
            QVERIFY_THROWS_EXCEPTION(SpeicherFehler, e.bauplan.wert());
            return;
        }
        QVERIFY(e.bauplan == Json::parse(bauplan.toStdString()));
        if (e.bauplan.empty())
            return;
        // Written back as it was read.
        ablage.markiereBezahlt(QStringLiteral("RE-2025-0002"), QDate(2025, 4, 1));
        QVERIFY(lies(dir.filePath("index.json")).contains("\"bauplan\":" + bauplan + "}"));
    }

    // The index is read by a quick reader for the shape the archive writes and by the JSON
    // parser for anything else; both must agree on every record, and a record read quickly is
    // written back readable.
    void schnellesUndAllgemeinesLesenStimmenUeberein_data() {
        QTest::addColumn<QByteArray>("eintrag");
        // No row states whether it should open. The test derives that from
        // `AbgelegteRechnung::ausJson` on the parsed record, and both readers must then agree.
        QTest::newRow("wie geschrieben") << EINTRAG;
        QTest::newRow("Anführungszeichen und Rückstrich")
            << eintragMit("Kunde AG", R"(Bau \"Nord\" \\ Süd)");
        QTest::newRow("Unicode-Escapes") << eintragMit("Kunde AG", R"(\u00dcber \ud83d\ude00)");
        QTest::newRow("Leerraum zwischen allen Teilen")
            << QByteArray(EINTRAG).replace(",", " ,\n\t").replace(":", " : ");
        QTest::newRow("null bei freien Feldern")
            << eintragMit(R"("typ")", R"("referenzAuf":null,"bezahltAm":null,"typ")");
        QTest::newRow("andere Reihenfolge")
            << eintragMit(R"("nummer":"RE-2025-0001",)", "")
                   .replace(R"("datei")", R"("nummer":"RE-2025-0001","datei")");
        QTest::newRow("unbekannter Schlüssel") << eintragMit(R"("typ")", R"("neu":[1,{}],"typ")");
        QTest::newRow("Schlüssel doppelt") << eintragMit(R"("typ")", R"("kunde":"B","typ")");
        // -1234567890123456789 has 19 digits and still fits in qint64, whose limit is about
        // 9.22e18.
        QTest::newRow("19 Stellen und Minus") << eintragMit("10000", "-1234567890123456789");
        QTest::newRow("Zeitpunkte mit Zone")
            << eintragMit(R"("typ")", R"("gesendetAm":"2025-03-07T08:00:00+01:00","bezahltAm":)"
                                      R"("2025-04-01T00:00:00Z","typ")");
        QTest::newRow("Zahl mit Exponent") << eintragMit("10000", "1e4");
        // A raw control character, which JSON allows only in escaped form.
        QTest::newRow("Steuerzeichen im Text") << eintragMit("Kunde AG", "Kunde\x01AG");
        // The byte 0xff never occurs in valid UTF-8.
        QTest::newRow("kaputtes UTF-8") << eintragMit("Kunde AG", "Kunde \xff AG");
        QTest::newRow("Pflichtfeld null") << eintragMit(R"("Kunde AG")", "null");
        QTest::newRow("Komma zu viel") << eintragMit(R"("typ")", R"(,"typ")");
        QTest::newRow("Zahlungen und Mahnungen")
            << eintragMit(R"("sha256")", R"("zahlungen":[{"am":"2025-04-01","betrag":5000},)"
                                         R"({"am":"2025-04-09","betrag":6700,"skonto":true}],)"
                                         R"("mahnungen":[{"am":"2025-03-25","stufe":1}],"sha256")");
        QTest::newRow("leere Listen und null")
            << eintragMit(R"("sha256")", R"("zahlungen":[],"mahnungen":null,"sha256")");
        QTest::newRow("Zahlung ohne Datum")
            << eintragMit(R"("sha256")", R"("zahlungen":[{"betrag":5000}],"sha256")");
        QTest::newRow("Zahlung mit Bruchbetrag")
            << eintragMit(R"("sha256")", R"("zahlungen":[{"am":"2025-04-01","betrag":1.5}],)"
                                         R"("sha256")");
        QTest::newRow("Mahnstufe 4")
            << eintragMit(R"("sha256")", R"("mahnungen":[{"am":"2025-03-25","stufe":4}],)"
                                         R"("sha256")");
        QTest::newRow("Zahlungen kein Feld")
            << eintragMit(R"("sha256")", R"("zahlungen":{"am":"2025-04-01"},"sha256")");
    }
    // Any `std::exception` from parsing or from `ausJson` leaves `erwartet` empty, which means the
    // archive must refuse to open.
    void schnellesUndAllgemeinesLesenStimmenUeberein() {
        QFETCH(QByteArray, eintrag);
        std::optional<AbgelegteRechnung> erwartet;
        try {
            erwartet = AbgelegteRechnung::ausJson(Json::parse(eintrag.toStdString()));
        } catch (const std::exception &) {
        }
        QTemporaryDir dir;
        schreibe(dir.filePath("index.json"), indexUm(eintrag));
        if (!erwartet) {
            QVERIFY_THROWS_EXCEPTION(SpeicherFehler, oeffne(dir.path()));
            return;
        }
        Ablage ablage = oeffne(dir.path());
        QCOMPARE(ablage.rechnungen().size(), 2);
        QVERIFY(ablage.rechnungen().at(0) == *erwartet);
        // Marking the second record forces a rewrite of the first one, and the reopened archive
        // must read that rewrite back identically.
        ablage.markiereBezahlt(QStringLiteral("RE-2025-0002"), QDate(2025, 4, 1));
        const Ablage wieder = oeffne(dir.path());
        QVERIFY(wieder.rechnungen().at(0) == *erwartet);
        QCOMPARE(wieder.rechnungen().at(1).bezahltAm, std::optional<QDate>(QDate(2025, 4, 1)));
    }

    // Payments and letters as the archive writes them stay on the quick way of reading.
    void zahlungenBleibenAufDemSchnellenWeg() {
        const QByteArray eintrag =
            eintragMit(R"("sha256")", R"("zahlungen":[{"am":"2025-04-01","betrag":5000}],)"
                                      R"("mahnungen":[{"am":"2025-03-25","stufe":2}],"sha256")");
        // Calls the quick reader directly; a value means it accepted the text itself.
        const auto gelesen = liesIndexText(std::make_shared<const QByteArray>(indexUm(eintrag)));
        QVERIFY(gelesen.has_value());
        const AbgelegteRechnung &r = gelesen->rechnungen.at(0);
        QCOMPARE(r.zahlungen, QList<Zahlungseingang>({{.am = QDate(2025, 4, 1), .betrag = 5000}}));
        QCOMPARE(r.mahnungen, QList<GesendeteMahnung>({{.am = QDate(2025, 3, 25), .stufe = 2}}));
    }

    // A partial payment keeps the rest open, the last one marks the invoice paid, and taking
    // back reopens it; letters are recorded and taken back the same way. All survive reopening,
    // and an index without these keys (an old one) is written unchanged.
    void zahlungenUndMahnungenImIndex() {
        QTemporaryDir dir;
        Ablage ablage = oeffne(dir.path());
        // The gross is 11900. Paying 10000 leaves 1900 open, and paying those 1900 on 2025-04-03
        // marks the invoice paid on that date.
        const QString nummer = ausgestellt(ablage, entwurf(10000)); // 119,00 gross
        // An index with no payments has no zahlungen key, so older indexes look the same after
        // rewriting.
        QVERIFY(!lies(dir.filePath("index.json")).contains("zahlungen"));

        ablage.bucheZahlung(nummer, {.am = QDate(2025, 4, 1), .betrag = 10000});
        QCOMPARE(ablage.finde(nummer)->bezahltAm, std::nullopt);
        // A payment given only a date is refused.
        QVERIFY_THROWS_EXCEPTION(UngueltigesArgument,
                                 ablage.bucheZahlung(nummer, {.am = QDate(2025, 4, 2)}));
        ablage.bucheZahlung(nummer, {.am = QDate(2025, 4, 3), .betrag = 1900});
        QCOMPARE(ablage.finde(nummer)->bezahltAm, std::optional<QDate>(QDate(2025, 4, 3)));
        // Once the invoice is fully paid, even one more cent is refused.
        QVERIFY_THROWS_EXCEPTION(
            UngueltigesArgument,
            ablage.bucheZahlung(nummer, {.am = QDate(2025, 4, 4), .betrag = 1}));
        ablage.vermerkeMahnung(nummer, {.am = QDate(2025, 3, 25), .stufe = 1});

        Ablage wieder = oeffne(dir.path());
        AbgelegteRechnung r = *wieder.finde(nummer);
        QCOMPARE(r.zahlungen.size(), 2);
        QCOMPARE(r.mahnungen.size(), 1);
        // Taking back the last payment (1900) reopens the invoice and leaves the first payment in
        // place.
        wieder.nimmZahlungZurueck(nummer);
        r = *wieder.finde(nummer);
        QCOMPARE(r.bezahltAm, std::nullopt);
        QCOMPARE(r.zahlungen.size(), 1);
        wieder.nimmMahnungZurueck(nummer);
        QVERIFY(wieder.finde(nummer)->mahnungen.isEmpty());

        // A discount settles the rest at once.
        wieder.bucheZahlung(nummer, {.am = QDate(2025, 4, 5), .betrag = 1500, .skonto = true});
        QCOMPARE(wieder.finde(nummer)->bezahltAm, std::optional<QDate>(QDate(2025, 4, 5)));
        // An old mark without payments is taken back whole.
        const QString alt = ausgestellt(wieder, entwurf(20000));
        // A paid mark set without any payment is cleared completely by taking the payment back.
        wieder.markiereBezahlt(alt, QDate(2025, 4, 6));
        wieder.nimmZahlungZurueck(alt);
        QCOMPARE(wieder.finde(alt)->bezahltAm, std::nullopt);
    }

    // An export opens the archive to read only: a file the index lacks (maybe an invoice being
    // issued this moment) is neither taken over nor written, and nothing can change it.
    void nurLesenSchreibtNichts() {
        QTemporaryDir dir;
        {
            Ablage ablage = oeffne(dir.path());
            ausgestellt(ablage, entwurf());
            ausgestellt(ablage, entwurf());
        }
        Json index = Json::parse(lies(dir.filePath("index.json")).toStdString());
        // Removes the second record from the index, so its XML file lies in rechnungen/ without an
        // entry.
        index["rechnungen"].erase(1);
        schreibe(dir.filePath("index.json"), js::alsText(index));
        const QByteArray vorher = lies(dir.filePath("index.json"));

        // Read-only opening notes the unlisted file but does not take it over, and any change is
        // refused with Zustandsfehler.
        Ablage lesend = Ablage::oeffnenZumLesen(dir.path(), uhrAm(QDate(2025, 3, 20)));
        QCOMPARE(lesend.rechnungen().size(), 1);
        QCOMPARE(lesend.hinweise().size(), 1);
        QVERIFY(lesend.hinweise().at(0).startsWith(QStringLiteral("RE-2025-0002.xml liegt")));
        QVERIFY_THROWS_EXCEPTION(
            Zustandsfehler,
            lesend.markiereBezahlt(QStringLiteral("RE-2025-0001"), QDate(2025, 4, 1)));
        QCOMPARE(lies(dir.filePath("index.json")), vorher);
        // Unlike `oeffnen`, read-only opening of a missing folder creates neither it nor its
        // rechnungen/ subfolder.
        QVERIFY(!QFileInfo::exists(dir.filePath("leer/rechnungen")));
        QVERIFY(Ablage::oeffnenZumLesen(dir.filePath("leer")).rechnungen().isEmpty());
        QVERIFY(!QFileInfo::exists(dir.filePath("leer")));
        // Opened to write, the file is taken over as before.
        QCOMPARE(oeffne(dir.path()).rechnungen().size(), 2);
    }

    void dateinameAusDemIndexBleibtImOrdner() {
        QTemporaryDir dir;
        Json index = Json::parse(lies(DATEN + "/index_voll.json").toStdString());
        // The file name in the index points outside rechnungen/. Opening still works, and the
        // refusal comes only when the XML is read.
        index["rechnungen"][0]["datei"] = "../index.json";
        schreibe(dir.filePath("index.json"), js::alsText(index));
        const Ablage ablage = oeffne(dir.path());
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, ablage.gespeicherteXml(ablage.rechnungen().at(0)));
    }
};

// Runs the tests without a GUI application; the .moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(AblageTest)
#include "ablage_test.moc"

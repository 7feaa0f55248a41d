/*
 * Exercises Eingangsablage in temporary folders: filing read results with ablegen, spotting
 * duplicates by content, reopening from index.json, deleting, and failing writes. It also covers
 * the retention arithmetic of Eingangsbeleg and date parsing with datumAusText. Each test opens a
 * store with oeffnen, sometimes with a FesteUhr so the receipt date is fixed. It then files
 * Eingangsergebnis values, built either by liesEingang from corpus files or directly by the
 * ergebnis helper. Reopening the same folder is how persistence is checked, and a scoped
 * Schreibstoerung injects write failures that must leave the folder exactly as before.
 */
#include "domain/eingang/eingangsablage.h"
#include "hilfen/dateien.h"
#include "hilfen/schreibstoerung.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace kontorello::domain;
using namespace kontorello::testhilfen;

namespace {

// KONTORELLO_SHARED is a string-literal macro, so this path is joined to the corpus folder at
// compile time.
const QString KORPUS = QStringLiteral(KONTORELLO_SHARED "/corpus");

// Pins the clock to 10:30 on the given day, so empfangenAm of every entry filed through this store
// equals that day and can be compared exactly.
std::shared_ptr<FesteUhr> uhrAm(QDate tag) {
    return std::make_shared<FesteUhr>(QDateTime(tag, QTime(10, 30)));
}

// Builds a result without parsing anything: only source, an amber light, bytes and name are set.
// Tests can therefore pick the source independently of what the bytes contain.
Eingangsergebnis ergebnis(Quelle quelle, const QByteArray &bytes, const QString &name) {
    Eingangsergebnis e;
    e.quelle = quelle;
    e.ampel = Ampel::amber;
    e.bytes = bytes;
    e.dateiname = name;
    return e;
}

// An entry with only the two dates the retention methods read; every other field keeps its
// default.
Eingangsbeleg beleg(std::optional<QDate> rechnungsdatum, QDate empfangen) {
    Eingangsbeleg b;
    b.rechnungsdatum = rechnungsdatum;
    b.empfangenAm = empfangen;
    return b;
}

} // namespace

// Tests that touch the disk each create their own QTemporaryDir, so no files or counters carry
// over from one slot to the next.
class EingangsablageTest : public QObject {
    Q_OBJECT

private slots:
    // Files one corpus PDF and checks every derived field. It then files the same bytes under
    // another name and expects the duplicate path: doppelt set, the existing EB-0001 returned, a
    // message, and still one file in belege.
    void legtAbUndErkenntDoppelteAmInhalt() {
        QTemporaryDir dir;
        const QString ordner = dir.filePath("eingang");
        // oeffnen on a folder that does not exist yet must create it together with its belege
        // subfolder and start the counter at 0.
        auto ablage = Eingangsablage::oeffnen(ordner, uhrAm(QDate(2025, 3, 14)));
        QVERIFY(QDir(ordner + "/belege").exists());
        QCOMPARE(ablage.stand(), 0);

        const QByteArray bytes =
            lies(KORPUS + "/zfx__XML-Rechnung__FX__EN16931_Einfach_DueDate.pdf");
        const Eingangsergebnis e = liesEingang(bytes, "rechnung.pdf");
        QCOMPARE(e.quelle, Quelle::pdfZugferd);
        // A first filing returns no meldung. The id is EB plus a four-digit counter, and the
        // stored file takes the id plus an extension.
        const Ablegeergebnis erst = ablage.ablegen(e);
        QVERIFY(!erst.doppelt);
        QVERIFY(!erst.meldung);
        const Eingangsbeleg &b = *erst.beleg;
        QCOMPARE(b.id, QString("EB-0001"));
        QCOMPARE(b.datei, QString("EB-0001.pdf"));
        QCOMPARE(b.rechnungsnummer, e.rechnung->nummer);
        QCOMPARE(b.absender, *e.rechnung->verkaeuferName);
        // The invoice date comes from the parsed invoice and empfangenAm from the clock, so the
        // two differ here: 2018-03-05 versus 2025-03-14.
        QCOMPARE(b.rechnungsdatum, std::optional<QDate>(QDate(2018, 3, 5)));
        QCOMPARE(b.empfangenAm, QDate(2025, 3, 14));
        QCOMPARE(b.brutto, e.rechnung->brutto);
        QCOMPARE(b.quelle, QString("pdfZugferd"));
        QCOMPARE(b.ampel, ampelName(e.ampel));
        // sha256 must equal the hex SHA-256 of the raw bytes; toHex yields lowercase digits.
        QCOMPARE(b.sha256,
                 QString::fromLatin1(
                     QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        QCOMPARE(lies(ordner + "/belege/EB-0001.pdf"), bytes);

        // Same content under another name: still the same document.
        const Ablegeergebnis zweit = ablage.ablegen(liesEingang(bytes, "kopie.pdf"));
        QVERIFY(zweit.doppelt);
        QCOMPARE(zweit.beleg->id, QString("EB-0001"));
        QCOMPARE(*zweit.meldung, QString("Diese Rechnung liegt bereits als EB-0001 in der Ablage "
                                         "— sie wurde nicht doppelt gespeichert."));
        QCOMPARE(QDir(ordner + "/belege").entryList(QDir::Files).size(), 1);
        // bekannt finds an entry by content alone and gives an empty result for bytes never filed.
        QCOMPARE(ablage.bekannt(bytes)->id, QString("EB-0001"));
        QVERIFY(!ablage.bekannt("anders"));

        // What was filed comes back unchanged after reopening.
        const auto wieder = Eingangsablage::oeffnen(ordner);
        QCOMPARE(wieder.stand(), 1);
        QCOMPARE(wieder.belege().size(), 1);
        // Comparing dump() strings checks key order and omitted keys as well as the values.
        QCOMPARE(wieder.belege()[0].alsJson().dump(), b.alsJson().dump());
    }

    // A plain PDF without embedded invoice data is still filed. absender falls back to
    // "(unbekannt)", every invoice field stays empty, and the uppercase .PDF name still yields
    // EB-0001.pdf.
    void normalesPdfOhneRechnungsangaben() {
        QTemporaryDir dir;
        auto ablage = Eingangsablage::oeffnen(dir.path(), uhrAm(QDate(2025, 1, 2)));
        const Eingangsergebnis e =
            liesEingang(lies(KORPUS + "/mut-plain-pdf-no-xml.pdf"), "scan.PDF");
        const Eingangsbeleg b = *ablage.ablegen(e).beleg;
        QCOMPARE(b.datei, QString("EB-0001.pdf"));
        QCOMPARE(b.quelle, QString("pdfOhne"));
        QCOMPARE(b.ampel, QString("amber"));
        QCOMPARE(b.absender, QString("(unbekannt)"));
        QVERIFY(!b.rechnungsnummer && !b.rechnungsdatum && !b.netto && !b.ust && !b.brutto);
        // The exact expected text fixes the key order and shows that empty optional fields are
        // left out entirely rather than written as null.
        QCOMPARE(js_text(b), QByteArray("{\"id\":\"EB-0001\",\"absender\":\"(unbekannt)\","
                                        "\"empfangenAm\":\"2025-01-02\",\"ampel\":\"amber\","
                                        "\"quelle\":\"pdfOhne\",\"datei\":\"EB-0001.pdf\","
                                        "\"sha256\":\"" +
                                        b.sha256.toLatin1() + "\"}"));
    }

    // Unrecognised input is refused with a message. It consumes no number and does not even create
    // index.json.
    void unbekanntesWirdNichtAbgelegt() {
        QTemporaryDir dir;
        auto ablage = Eingangsablage::oeffnen(dir.path());
        const Ablegeergebnis a = ablage.ablegen(liesEingang("kein xml", "notiz.txt"));
        QVERIFY(!a.beleg);
        QVERIFY(!a.doppelt);
        QCOMPARE(*a.meldung, QString("Die Datei enthält keine erkennbare Rechnung."));
        QCOMPARE(ablage.stand(), 0);
        QVERIFY(!QFile::exists(dir.filePath("index.json")));
    }

    // The rows fix the precedence. Bytes starting with %PDF- give pdf even for an XML source named
    // a.xml; otherwise the source decides, xml for UBL and CII and pdf for both PDF kinds. The
    // original file name never decides.
    void endungNachInhaltArtUndName_data() {
        QTest::addColumn<int>("quelle");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("endung");
        QTest::newRow("pdf-kopf schlaegt art")
            << int(Quelle::xmlUbl) << QByteArray("%PDF-x") << "a.xml"
            << "pdf";
        QTest::newRow("ubl") << int(Quelle::xmlUbl) << QByteArray("<a/>") << "a.pdf"
                             << "xml";
        QTest::newRow("cii") << int(Quelle::xmlCii) << QByteArray("<b/>") << "a"
                             << "xml";
        QTest::newRow("zugferd ohne kopf") << int(Quelle::pdfZugferd) << QByteArray("%PDF") << "a"
                                           << "pdf";
        QTest::newRow("pdfOhne") << int(Quelle::pdfOhne) << QByteArray("x") << "a.xml"
                                 << "pdf";
    }
    // Besides the name, checks that the copy in belege holds the bytes unchanged.
    void endungNachInhaltArtUndName() {
        QFETCH(int, quelle);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, endung);
        QTemporaryDir dir;
        auto ablage = Eingangsablage::oeffnen(dir.path());
        const Eingangsbeleg b =
            *ablage.ablegen(ergebnis(static_cast<Quelle>(quelle), bytes, name)).beleg;
        QCOMPARE(b.datei, "EB-0001." + endung);
        QCOMPARE(lies(dir.filePath("belege/" + b.datei)), bytes);
    }

    // The index claims stand 3 but already holds EB-0007. After opening, stand must read 7, so the
    // next filing gets EB-0008 and the rewritten index says 8. EB-12 does not push the counter to
    // 12.
    void veralteterStandVergibtKeineKennungDoppelt() {
        QTemporaryDir dir;
        schreibe(
            dir.filePath("index.json"),
            R"({"stand":3,"belege":[{"id":"EB-0007","absender":"A","empfangenAm":"2024-02-01",)"
            R"("datei":"EB-0007.xml","sha256":"00","notiz":"vom Steuerberater"},)"
            R"({"id":"EB-12","rechnungsdatum":"2023-12-31","empfangenAm":"2024-01-05",)"
            R"("brutto":100,"datei":"EB-12.bin","sha256":"11"}]})");
        auto ablage = Eingangsablage::oeffnen(dir.path());
        QCOMPARE(ablage.stand(), 7);
        // Reading defaults for missing keys; unknown content like a note is kept.
        const Eingangsbeleg &alt = ablage.belege()[0];
        QCOMPARE(alt.ampel, QString("amber"));
        QCOMPARE(alt.quelle, QString("unbekannt"));
        QCOMPARE(alt.notiz, std::optional<QString>("vom Steuerberater"));
        QCOMPARE(ablage.belege()[1].absender, QString());
        QCOMPARE(ablage.belege()[1].brutto, std::optional<qint64>(100));

        // Filing here rewrites index.json, which the raw read below inspects.
        QCOMPARE(ablage.ablegen(ergebnis(Quelle::xmlUbl, "<x/>", "a.xml")).beleg->id,
                 QString("EB-0008"));
        // Reading the file directly proves the note survives a rewrite on disk, not only in the
        // loaded copy.
        const auto json = json_speicher::leseJson(dir.filePath("index.json"));
        QCOMPARE((*json)["stand"].get<int>(), 8);
        QCOMPARE((*json)["belege"][0]["notiz"].get<std::string>(),
                 std::string("vom Steuerberater"));
    }

    // Each row breaks the index in one way: truncated JSON, stand as a string, belege as an
    // object, a fractional amount, an unreadable date, or a missing id.
    void kaputterIndexLaesstOeffnenScheitern_data() {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::newRow("kein json") << QByteArray("{\"stand\":");
        QTest::newRow("stand ist text") << QByteArray(R"({"stand":"3"})");
        QTest::newRow("belege kein array") << QByteArray(R"({"belege":{}})");
        QTest::newRow("betrag mit komma")
            << QByteArray(R"({"belege":[{"id":"EB-0001","empfangenAm":"2024-01-01","netto":1.5,)"
                          R"("datei":"x","sha256":"y"}]})");
        QTest::newRow("datum unlesbar")
            << QByteArray(R"({"belege":[{"id":"EB-0001","empfangenAm":"gestern","datei":"x",)"
                          R"("sha256":"y"}]})");
        QTest::newRow("id fehlt") << QByteArray(
            R"({"belege":[{"empfangenAm":"2024-01-01","datei":"x","sha256":"y"}]})");
    }
    // Opening must throw SpeicherFehler and leave the broken file exactly as written, so it is
    // never replaced by an empty index.
    void kaputterIndexLaesstOeffnenScheitern() {
        QFETCH(QByteArray, inhalt);
        QTemporaryDir dir;
        schreibe(dir.filePath("index.json"), inhalt);
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, Eingangsablage::oeffnen(dir.path()));
        QCOMPARE(lies(dir.filePath("index.json")), inhalt); // nothing repaired
    }

    // Deleting removes both the entry and its file and persists that, while an unknown id is
    // ignored. Since the counter keeps its value, the filing after deleting EB-0001 still gets
    // EB-0003.
    void loeschenEntferntEintragUndDatei() {
        QTemporaryDir dir;
        auto ablage = Eingangsablage::oeffnen(dir.path());
        ablage.ablegen(ergebnis(Quelle::xmlUbl, "<a/>", "a.xml"));
        ablage.ablegen(ergebnis(Quelle::xmlCii, "<b/>", "b.xml"));
        ablage.loeschen("EB-0001");
        ablage.loeschen("EB-0099"); // unknown: nothing happens
        QCOMPARE(ablage.belege().size(), 1);
        QVERIFY(!QFile::exists(dir.filePath("belege/EB-0001.xml")));
        QVERIFY(QFile::exists(dir.filePath("belege/EB-0002.xml")));
        // A fresh open confirms that the deletion reached index.json.
        QCOMPARE(Eingangsablage::oeffnen(dir.path()).belege()[0].id, QString("EB-0002"));
        // The counter never goes back.
        QCOMPARE(ablage.ablegen(ergebnis(Quelle::xmlUbl, "<c/>", "c.xml")).beleg->id,
                 QString("EB-0003"));
    }

    // A file name from a tampered index never reaches outside "belege".
    void loeschenFolgtKeinemPfadAusDemIndex() {
        // The entry's datei points two levels up to wichtig.txt. After loeschen the entry must be
        // gone while that file still reads bleibt.
        QTemporaryDir dir;
        const QString ordner = dir.filePath("eingang");
        QDir().mkpath(ordner);
        schreibe(dir.filePath("wichtig.txt"), "bleibt");
        schreibe(ordner + "/index.json",
                 R"({"stand":1,"belege":[{"id":"EB-0001","empfangenAm":"2024-01-01",)"
                 R"("datei":"../../wichtig.txt","sha256":"y"}]})");
        auto ablage = Eingangsablage::oeffnen(ordner);
        ablage.loeschen("EB-0001");
        QVERIFY(ablage.belege().isEmpty());
        QCOMPARE(lies(dir.filePath("wichtig.txt")), QByteArray("bleibt"));
    }

    // Replacing the belege folder with a plain file makes the copy fail. ablegen must throw and
    // keep the list empty, yet stand already reads 1 because the drawn number stays spent.
    void schreibfehlerGehtAnDenAufrufer() {
        QTemporaryDir dir;
        auto ablage = Eingangsablage::oeffnen(dir.path());
        QVERIFY(QDir(dir.filePath("belege")).removeRecursively());
        schreibe(dir.filePath("belege"), "eine Datei, kein Ordner");
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler,
                                 ablage.ablegen(ergebnis(Quelle::xmlUbl, "<a/>", "a.xml")));
        QVERIFY(ablage.belege().isEmpty());
        QCOMPARE(ablage.stand(), 1); // a number may be skipped, never reused
    }

    // A full disk or a folder in the way at either write leaves no copy, no temporary file and
    // the index as it was, and says why.
    void vollePlatteLaesstNichtsZurueck_data() {
        // Each row pairs a target path, a write step and an errno with the reason text that the
        // SpeicherFehler message must end with.
        QTest::addColumn<QString>("datei");
        QTest::addColumn<int>("schritt");
        QTest::addColumn<int>("fehlernummer");
        QTest::addColumn<QString>("grund");
        const QString voll = QStringLiteral("Auf dem Datenträger ist kein Platz mehr.");
        const int schreiben = int(json_speicher::Schreibschritt::schreiben);
        const int anlegen = int(json_speicher::Schreibschritt::anlegen);
        QTest::newRow("Beleg, Platte voll") << "belege/EB-0002.xml" << schreiben << ENOSPC << voll;
        QTest::newRow("Beleg, nicht anlegbar")
            << "belege/EB-0002.xml" << anlegen << EACCES
            << QStringLiteral("Keine Berechtigung zum Schreiben.");
        QTest::newRow("Index, Platte voll") << "/index.json" << schreiben << ENOSPC << voll;
    }
    void vollePlatteLaesstNichtsZurueck() {
        QFETCH(QString, datei);
        QFETCH(int, schritt);
        QFETCH(int, fehlernummer);
        QFETCH(QString, grund);
        QTemporaryDir dir;
        auto ablage = Eingangsablage::oeffnen(dir.path());
        // This first filing succeeds and provides the reference copy of the index; only the second
        // filing is disturbed.
        ablage.ablegen(ergebnis(Quelle::xmlUbl, "<a/>", "a.xml"));
        const QByteArray index = lies(dir.filePath("index.json"));
        {
            // The disturbance lives only in this block, so its scope has ended before the folder
            // is inspected.
            const Schreibstoerung stoerung(datei, json_speicher::Schreibschritt(schritt),
                                           fehlernummer);
            try {
                ablage.ablegen(ergebnis(Quelle::xmlUbl, QByteArray(200704, 'x'), "b.xml"));
                // Reaching QFAIL means ablegen returned normally, which fails the row.
                QFAIL("the write did not fail");
            } catch (const SpeicherFehler &e) {
                QVERIFY2(e.meldung().endsWith(grund), qPrintable(e.meldung()));
            }
        }
        QCOMPARE(ablage.belege().size(), 1);
        QCOMPARE(lies(dir.filePath("index.json")), index);
        // Listing System and Hidden entries too catches leftover temporary files. Only EB-0001.xml
        // may remain in belege, and only index.json in the root.
        QCOMPARE(QDir(dir.filePath("belege")).entryList(QDir::Files | QDir::System | QDir::Hidden),
                 QStringList{"EB-0001.xml"});
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
                 QStringList{"index.json"});
    }

    // An orphaned file in belege with no index entry is left untouched, and its number is not
    // handed out again: the next id is EB-0005, one past the orphan's 4.
    void verwaisteDateiBehaeltIhreKennung() {
        QTemporaryDir dir;
        schreibe(dir.filePath("belege/EB-0004.pdf"), "%PDF-1.7 halb");
        auto ablage = Eingangsablage::oeffnen(dir.path());
        QCOMPARE(ablage.ablegen(ergebnis(Quelle::xmlUbl, "<a/>", "a.xml")).beleg->id,
                 QString("EB-0005"));
        QCOMPARE(lies(dir.filePath("belege/EB-0004.pdf")), QByteArray("%PDF-1.7 halb"));
    }

    // Worked numbers: received in 2025 gives 2025 + 8 = 2033, so the period ends 2033-12-31. An
    // invoice dated 2026 but received in 2025 moves the end to 2034-12-31.
    void aufbewahrungAchtJahreAbJahresende_data() {
        QTest::addColumn<std::optional<QDate>>("rechnungsdatum");
        QTest::addColumn<QDate>("empfangen");
        QTest::addColumn<QDate>("bis");
        // The period runs from the end of the year of receipt; an older invoice date never
        // shortens it, a later one (dated in advance) lengthens it.
        QTest::newRow("rechnung 2024, empfangen 2025")
            << std::optional<QDate>(QDate(2024, 1, 1)) << QDate(2025, 6, 1) << QDate(2033, 12, 31);
        QTest::newRow("rechnung 2016, heute empfangen")
            << std::optional<QDate>(QDate(2016, 3, 1)) << QDate(2026, 12, 15)
            << QDate(2034, 12, 31);
        QTest::newRow("rechnung im selben jahr")
            << std::optional<QDate>(QDate(2025, 2, 1)) << QDate(2025, 6, 1) << QDate(2033, 12, 31);
        QTest::newRow("rechnung vorausdatiert") << std::optional<QDate>(QDate(2026, 1, 5))
                                                << QDate(2025, 12, 20) << QDate(2034, 12, 31);
        QTest::newRow("ohne rechnungsdatum zaehlt ablage")
            << std::optional<QDate>() << QDate(2025, 6, 1) << QDate(2033, 12, 31);
    }
    // The expiry check is still false at 23:59 on the last day and true from midnight of the next
    // day, so the last day counts in full.
    void aufbewahrungAchtJahreAbJahresende() {
        QFETCH(std::optional<QDate>, rechnungsdatum);
        QFETCH(QDate, empfangen);
        QFETCH(QDate, bis);
        const Eingangsbeleg b = beleg(rechnungsdatum, empfangen);
        QCOMPARE(b.aufbewahrenBis(), bis);
        QVERIFY(!b.fristAbgelaufen(QDateTime(bis, QTime(23, 59))));
        QVERIFY(b.fristAbgelaufen(QDateTime(bis.addDays(1), QTime(0, 0))));
    }

    // Retention here ends 2032-12-31. The expected counts are 3 on 2030-01-01, 2 with 730 days
    // left, 1 with 365 days left, still 1 with a single day left, 0 on the last day itself and 0
    // afterwards.
    void restjahre_data() {
        QTest::addColumn<QDateTime>("jetzt");
        QTest::addColumn<int>("jahre");
        QTest::newRow("1.1.2030") << QDateTime(QDate(2030, 1, 1), QTime(9, 0)) << 3;
        QTest::newRow("1.1.2031 genau 730 tage") << QDateTime(QDate(2031, 1, 1), QTime(0, 0)) << 2;
        QTest::newRow("1.1.2032 genau 365 tage") << QDateTime(QDate(2032, 1, 1), QTime(0, 0)) << 1;
        QTest::newRow("30.12.2032") << QDateTime(QDate(2032, 12, 30), QTime(0, 0)) << 1;
        QTest::newRow("letzter tag") << QDateTime(QDate(2032, 12, 31), QTime(8, 0)) << 0;
        QTest::newRow("danach") << QDateTime(QDate(2040, 1, 1), QTime(0, 0)) << 0;
    }
    void restjahre() {
        QFETCH(QDateTime, jetzt);
        QFETCH(int, jahre);
        QCOMPARE(beleg(QDate(2024, 7, 1), QDate(2024, 7, 3)).restjahre(jetzt), jahre);
    }

    // Two stores on the same folder with different clocks file entries received in 2024 and 2026.
    // spaeter reports EB-0001 because oeffnen reads the index the first store wrote, and on
    // 2033-01-01 only that entry, kept until 2032-12-31, has expired.
    void fristAbgelaufenListetNurAlte() {
        QTemporaryDir dir;
        auto ablage = Eingangsablage::oeffnen(dir.path(), uhrAm(QDate(2024, 5, 1)));
        ablage.ablegen(ergebnis(Quelle::xmlUbl, "<a/>", "a.xml")); // retained until 2032
        auto spaeter = Eingangsablage::oeffnen(dir.path(), uhrAm(QDate(2026, 5, 1)));
        spaeter.ablegen(ergebnis(Quelle::xmlUbl, "<b/>", "b.xml")); // retained until 2034
        const auto alt = spaeter.fristAbgelaufen(QDateTime(QDate(2033, 1, 1), QTime(0, 0)));
        QCOMPARE(alt.size(), 1);
        QCOMPARE(alt[0].id, QString("EB-0001"));
    }

    // Accepted forms are YYYY-MM-DD, optionally followed by a time, and compact YYYYMMDD. Unpadded
    // parts, impossible dates and a missing text give no date.
    void rechnungsdatumAusText_data() {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<std::optional<QDate>>("datum");
        const std::optional<QDate> keins;
        QTest::newRow("iso") << std::optional<QString>("2024-03-05")
                             << std::optional(QDate(2024, 3, 5));
        QTest::newRow("iso mit zeit")
            << std::optional<QString>("2024-03-05T10:00") << std::optional(QDate(2024, 3, 5));
        QTest::newRow("kompakt") << std::optional<QString>("20240305")
                                 << std::optional(QDate(2024, 3, 5));
        QTest::newRow("zu kurz") << std::optional<QString>("2024-3-5") << keins;
        QTest::newRow("unsinn") << std::optional<QString>("2024-13-45") << keins;
        QTest::newRow("fehlt") << std::optional<QString>() << keins;
    }
    void rechnungsdatumAusText() {
        QFETCH(std::optional<QString>, text);
        QFETCH(std::optional<QDate>, datum);
        QCOMPARE(Eingangsablage::datumAusText(text), datum);
    }

private:
    // Uses json_speicher's text writer, so the expected literal checks the exact bytes written.
    static QByteArray js_text(const Eingangsbeleg &b) {
        return json_speicher::alsText(b.alsJson());
    }
};

// Runs the slots under a QCoreApplication without a GUI; the moc include is needed because this
// Q_OBJECT class is defined in the .cpp file.
QTEST_GUILESS_MAIN(EingangsablageTest)
#include "eingangsablage_test.moc"

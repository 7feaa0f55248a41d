/*
 * Tests for the customer store Kundenstamm: opening a folder, numbering new customers as KD-nnnn,
 * reading and rejecting a stored kunden.json, the name-based duplicate check, shortcodes, editing,
 * payment terms and bulk take-over through uebernehmen or Kundenuebernahme. Each test works in its
 * own QTemporaryDir and changes the store only through its methods. It then checks the in-memory
 * state and the file, usually by reopening the folder with oeffnen and comparing, so every change
 * must reach the file and survive a reload. Raw file bytes are read and written with lies and
 * schreibe, and Schreibstoerung makes a save fail on purpose.
 */
#include "domain/stamm/kunden.h"
#include "domain/stamm/kundenimport.h"
#include "hilfen/dateien.h"
#include "hilfen/schreibstoerung.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace kontorello::domain;
using namespace kontorello::testhilfen;

namespace {

// Builds an unsaved Kunde with only name and number set; every other field keeps the Kunde
// defaults, and an empty number is what the take-over tests pass for customers that should get
// their number from the store.
Kunde kunde(const QString &name, const QString &nummer = QString()) {
    Kunde k;
    k.kundennummer = nummer;
    k.name = name;
    return k;
}

// Creates a customer through anlegen with just a name and country DE, all optional arguments
// empty, and returns what the store hands back, including the number it assigned.
Kunde lege(Kundenstamm &stamm, const QString &name) {
    return stamm.anlegen(std::nullopt, QStringLiteral("DE"), name, QString(), QString(), QString(),
                         std::nullopt);
}

} // namespace

// Qt Test case: each private slot is one test, and a slot with a _data twin runs once for every
// row that twin adds.
class KundenTest : public QObject {
    Q_OBJECT

private slots:
    // Opening a folder that does not exist yet creates it, nested path included, and starts at
    // stand 0.
    void ersterKundeUndDateiaufbau() {
        QTemporaryDir dir;
        const QString ordner = dir.filePath(QStringLiteral("daten/stamm"));
        Kundenstamm stamm = Kundenstamm::oeffnen(ordner);
        QVERIFY(QDir(ordner).exists());
        QCOMPARE(stamm.stand(), 0);
        // The arguments go in the order email, land, name, ort, plz, strasse, ustId, as the
        // expected file below shows.
        const Kunde k = stamm.anlegen(
            QStringLiteral("a@b.de"), QStringLiteral("AT"), QStringLiteral("Kunde AG"),
            QStringLiteral("Wien"), QStringLiteral("1010"), QStringLiteral("Ring 1"), std::nullopt);
        QCOMPARE(k.kundennummer, QStringLiteral("KD-0001"));
        // The file is compact JSON with stand raised to 1 and the fields in a fixed order; the
        // absent ustId and kuerzel get no key at all, so the byte comparison also pins key order
        // and omission.
        QCOMPARE(lies(ordner + QStringLiteral("/kunden.json")),
                 QByteArray(R"({"stand":1,"kunden":[{"kundennummer":"KD-0001","name":"Kunde AG",)"
                            R"("strasse":"Ring 1","plz":"1010","ort":"Wien","land":"AT",)"
                            R"("email":"a@b.de"}]})"));
        // Hidden files count too, so anything the save writes on the side must be gone once
        // anlegen returns.
        QCOMPARE(QDir(ordner).entryList(QDir::Files | QDir::Hidden), QStringList{"kunden.json"});
        QCOMPARE(Kundenstamm::oeffnen(ordner).kunden(), stamm.kunden());
    }

    // The next number is one above the higher of stand and the largest four-digit KD number on
    // file. Stand 3 with KD-0012 gives KD-0013, and without stand KD-0012 still decides. KD-10000
    // is not read as a number, so stand 2 gives KD-0003. Past KD-9999 the number simply grows to
    // five digits.
    void veralteterStand_data() {
        QTest::addColumn<QByteArray>("datei");
        QTest::addColumn<QString>("naechste");
        QTest::newRow("stand 3, KD-0012 gespeichert")
            << QByteArray(R"({"stand":3,"kunden":[{"kundennummer":"KD-0012","name":"A"}]})")
            << QStringLiteral("KD-0013");
        QTest::newRow("ohne stand")
            << QByteArray(R"({"kunden":[{"kundennummer":"KD-0012","name":"A"}]})")
            << QStringLiteral("KD-0013");
        QTest::newRow("fünfstellige Nummer zählt nicht")
            << QByteArray(R"({"stand":2,"kunden":[{"kundennummer":"KD-10000","name":"A"}]})")
            << QStringLiteral("KD-0003");
        QTest::newRow("nach KD-9999 kommt KD-10000")
            << QByteArray(R"({"stand":9999,"kunden":[]})") << QStringLiteral("KD-10000");
    }

    void veralteterStand() {
        QFETCH(QByteArray, datei);
        QFETCH(QString, naechste);
        QTemporaryDir dir;
        // Writing the bytes before opening makes oeffnen read an existing store instead of
        // starting an empty one.
        schreibe(dir.filePath(QStringLiteral("kunden.json")), datei);
        Kundenstamm stamm = Kundenstamm::oeffnen(dir.path());
        QCOMPARE(lege(stamm, QStringLiteral("Neu")).kundennummer, naechste);
    }

    void gelesenMitVorgaben() {
        QTemporaryDir dir;
        // An entry with only number, name and kuerzel opens with defaults: empty street, land DE
        // and no ustId, while the kuerzel is kept.
        schreibe(dir.filePath(QStringLiteral("kunden.json")),
                 R"({"kunden":[{"kundennummer":"KD-0001","name":"A","kuerzel":"TR"}]})");
        const Kunde k = Kundenstamm::oeffnen(dir.path()).kunden().first();
        QCOMPARE(k.strasse, QString());
        QCOMPARE(k.land, QStringLiteral("DE"));
        QCOMPARE(k.ustId, std::nullopt);
        QCOMPARE(k.kuerzel, QStringLiteral("TR"));
    }

    // Each row is a store that must not open: broken JSON, stand as text, kunden as object or
    // number, a top-level list, an entry that is text or a list, or a name missing or not text.
    // The last row shows that one bad entry rejects the whole file, even after a good one.
    void beschaedigteDatei_data() {
        QTest::addColumn<QByteArray>("datei");
        QTest::newRow("kein JSON") << QByteArray("{\"stand\":1,");
        QTest::newRow("stand ist Text") << QByteArray(R"({"stand":"1","kunden":[]})");
        QTest::newRow("ohne Namen")
            << QByteArray(R"({"stand":1,"kunden":[{"kundennummer":"KD-0001"}]})");
        QTest::newRow("Name ist Zahl")
            << QByteArray(R"({"stand":1,"kunden":[{"kundennummer":"KD-0001","name":5}]})");
        QTest::newRow("kunden ist Objekt") << QByteArray(R"({"kunden":{}})");
        QTest::newRow("kunden ist Zahl") << QByteArray(R"({"kunden":3})");
        QTest::newRow("Datei ist Liste")
            << QByteArray(R"([{"kundennummer":"KD-0001","name":"A"}])");
        QTest::newRow("Eintrag ist Text") << QByteArray(R"({"kunden":["A"]})");
        QTest::newRow("Eintrag ist Liste") << QByteArray(R"({"kunden":[["KD-0001","A"]]})");
        QTest::newRow("zweiter Eintrag ohne Namen")
            << QByteArray(R"({"kunden":[{"kundennummer":"KD-0001","name":"A"},)"
                          R"({"kundennummer":"KD-0002"}],"stand":2})");
    }

    void beschaedigteDatei() {
        QFETCH(QByteArray, datei);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("kunden.json"));
        schreibe(pfad, datei);
        // oeffnen must throw SpeicherFehler naming the file path, so the user can find the broken
        // file; the check after the block shows the failed open never rewrites it.
        try {
            Kundenstamm::oeffnen(dir.path());
            QFAIL("opened a damaged store");
        } catch (const SpeicherFehler &e) {
            QVERIFY2(e.meldung().contains(pfad), qPrintable(e.meldung()));
        }
        QCOMPARE(lies(pfad), datei); // nothing repaired
    }

    // Only the top-level list holds customers; a list of that name deeper down is data of
    // another kind and stays unread.
    void nurDieObersteListeZaehlt() {
        QTemporaryDir dir;
        // The kunden keys inside extra and inside an entry, and unknown keys such as mehr, are
        // skipped without a type check, so their odd contents cause no error. Stand 3 is kept as
        // read, and only two customers are counted.
        schreibe(dir.filePath(QStringLiteral("kunden.json")),
                 R"({"extra":{"kunden":[1,[2]]},"stand":3,)"
                 R"("kunden":[{"kundennummer":"KD-0001","name":"A","x":{"kunden":[5]}},)"
                 R"({"kundennummer":"KD-0003","name":"B"}],"mehr":[[1]]})");
        const Kundenstamm stamm = Kundenstamm::oeffnen(dir.path());
        QCOMPARE(stamm.kunden().size(), 2);
        QCOMPARE(stamm.kunden().at(1).name, QStringLiteral("B"));
        QCOMPARE(stamm.stand(), 3);
    }

    // Names are compared after folding case, umlauts included, and dropping spaces, hyphens and
    // other punctuation, but letters are not transliterated, so Mueller does not match Müller. Two
    // names that fold to nothing, --- and ..., do not match each other.
    void duplikatVerdacht_data() {
        QTest::addColumn<QString>("gespeichert");
        QTest::addColumn<QString>("gesucht");
        QTest::addColumn<bool>("duplikat");
        QTest::newRow("Bindestrich und klein") << "Müller GmbH"
                                               << "müller-gmbh" << true;
        QTest::newRow("groß mit Umlaut") << "Müller GmbH"
                                         << "MÜLLER GMBH" << true;
        QTest::newRow("ue ist nicht ü") << "Müller GmbH"
                                        << "Mueller GmbH" << false;
        QTest::newRow("nur Satzzeichen") << "---"
                                         << "..." << false;
        QTest::newRow("Leerzeichen zählen nicht") << "Hans  Huber"
                                                  << " hanshuber " << true;
    }

    void duplikatVerdacht() {
        QFETCH(QString, gespeichert);
        QFETCH(QString, gesucht);
        QFETCH(bool, duplikat);
        QTemporaryDir dir;
        Kundenstamm stamm = Kundenstamm::oeffnen(dir.path());
        // Andere KG takes KD-0001, so the expected KD-0002 shows the earliest of the two equal
        // names is returned, not the first customer overall; anlegen also accepts the same name
        // twice without complaint.
        lege(stamm, QStringLiteral("Andere KG"));
        lege(stamm, gespeichert);
        lege(stamm, gespeichert); // the first one in store order is reported
        const auto treffer = stamm.duplikatVerdacht(gesucht);
        QCOMPARE(treffer.has_value(), duplikat);
        if (duplikat)
            QCOMPARE(treffer->kundennummer, QStringLiteral("KD-0002"));
        // The index built on opening answers the same.
        QCOMPARE(Kundenstamm::oeffnen(dir.path()).duplikatVerdacht(gesucht).has_value(), duplikat);
    }

    // A shortcode is upper-cased and cut down to ASCII letters and digits: tr-2 becomes TR2, Über
    // 1 loses the Ü and the space to give BER1, and input with nothing left, such as a lone
    // hyphen, clears the shortcode to nullopt.
    void setzeKuerzel_data() {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<std::optional<QString>>("kuerzel");
        QTest::newRow("tr-2") << "tr-2" << std::optional<QString>(QStringLiteral("TR2"));
        QTest::newRow("nur Bindestrich") << "-" << std::optional<QString>();
        QTest::newRow("Umlaute fallen weg") << "Über 1" << std::optional<QString>("BER1");
    }

    void setzeKuerzel() {
        QFETCH(QString, eingabe);
        QFETCH(std::optional<QString>, kuerzel);
        QTemporaryDir dir;
        Kundenstamm stamm = Kundenstamm::oeffnen(dir.path());
        lege(stamm, QStringLiteral("A"));
        // Setting a shortcode first shows that the second call replaces or clears an existing one
        // rather than only filling an empty field.
        stamm.setzeKuerzel(QStringLiteral("KD-0001"), QStringLiteral("alt"));
        stamm.setzeKuerzel(QStringLiteral("KD-0001"), eingabe);
        QCOMPARE(stamm.kunden().first().kuerzel, kuerzel);
        QCOMPARE(Kundenstamm::oeffnen(dir.path()).kunden().first().kuerzel, kuerzel);
    }

    void kuerzelFuerUnbekannteNummerAendertNichts() {
        QTemporaryDir dir;
        Kundenstamm stamm = Kundenstamm::oeffnen(dir.path());
        lege(stamm, QStringLiteral("A"));
        // The snapshot is taken after creation, so the comparison proves an unknown number causes
        // no exception and no rewrite at all.
        const QByteArray vorher = lies(dir.filePath(QStringLiteral("kunden.json")));
        stamm.setzeKuerzel(QStringLiteral("KD-0099"), QStringLiteral("XY"));
        QCOMPARE(lies(dir.filePath(QStringLiteral("kunden.json"))), vorher);
    }

    // Every field can be fixed; the number stays, the stored file and the duplicate check
    // follow the new name.
    void aendernSpeichertAlleFelder() {
        QTemporaryDir dir;
        Kundenstamm stamm = Kundenstamm::oeffnen(dir.path());
        lege(stamm, QStringLiteral("Alt GmbH"));
        lege(stamm, QStringLiteral("Andere KG"));
        Kunde k = stamm.kunden().first();
        k.name = QStringLiteral("  Neu GmbH ");
        k.strasse = QStringLiteral("Ring 2");
        k.plz = QStringLiteral("80331");
        k.ort = QStringLiteral("München");
        k.land = QStringLiteral("at");
        k.ustId = QStringLiteral("ATU12345678");
        k.email = QStringLiteral(" ");
        k.kuerzel = QStringLiteral("ng-1");
        // aendern normalises before storing: the name is trimmed, land is upper-cased, a blank
        // email becomes nullopt and the shortcode is reduced as in setzeKuerzel. It returns that
        // stored form, and a reopen must give exactly the same customer.
        const Kunde gespeichert = stamm.aendern(k);
        QCOMPARE(gespeichert.kundennummer, QStringLiteral("KD-0001"));
        QCOMPARE(gespeichert.name, QStringLiteral("Neu GmbH"));
        QCOMPARE(gespeichert.land, QStringLiteral("AT"));
        QCOMPARE(gespeichert.email, std::nullopt);
        QCOMPARE(gespeichert.kuerzel, QStringLiteral("NG1"));
        QCOMPARE(Kundenstamm::oeffnen(dir.path()).kunden().first(), gespeichert);
        // The duplicate index has dropped the old name and learned the new one, so an edit must
        // update the list, the file and the index together.
        QVERIFY(!stamm.duplikatVerdacht(QStringLiteral("Alt GmbH")));
        QCOMPARE(stamm.duplikatVerdacht(QStringLiteral("neu gmbh"))->kundennummer,
                 QStringLiteral("KD-0001"));
    }

    // Each row is a rejected edit with its exact message: an unknown number, a name blank after
    // trimming, a name that folds to another customer's (andere kg against Andere KG, reported
    // with that customer's number and stored spelling), and a country not given as a two-letter
    // code.
    void aendernLehntAb_data() {
        QTest::addColumn<QString>("nummer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("land");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("unbekannt") << "KD-0099"
                                   << "X"
                                   << "DE"
                                   << "Den Kunden KD-0099 gibt es nicht mehr.";
        QTest::newRow("leerer Name") << "KD-0001"
                                     << " "
                                     << "DE"
                                     << "Der Name darf nicht leer sein.";
        QTest::newRow("Name eines anderen") << "KD-0001"
                                            << "andere kg"
                                            << "DE"
                                            << "Den Namen trägt schon KD-0002 (Andere KG).";
        QTest::newRow("Land ausgeschrieben")
            << "KD-0001"
            << "Alt GmbH"
            << "Deutschland"
            << "Das Land braucht den zweistelligen Ländercode, etwa DE, AT oder FR.";
    }
    void aendernLehntAb() {
        QFETCH(QString, nummer);
        QFETCH(QString, name);
        QFETCH(QString, land);
        QFETCH(QString, meldung);
        QTemporaryDir dir;
        Kundenstamm stamm = Kundenstamm::oeffnen(dir.path());
        lege(stamm, QStringLiteral("Alt GmbH"));
        lege(stamm, QStringLiteral("Andere KG"));
        const QByteArray vorher = lies(dir.filePath(QStringLiteral("kunden.json")));
        Kunde k = kunde(name, nummer);
        k.land = land;
        // aendern throws UngueltigesArgument before anything is written, so the file bytes stay as
        // captured above.
        try {
            stamm.aendern(k);
            QFAIL("keine Ablehnung");
        } catch (const UngueltigesArgument &e) {
            QCOMPARE(e.meldung(), meldung);
        }
        QCOMPARE(lies(dir.filePath(QStringLiteral("kunden.json"))), vorher);
    }

    // Two customers of one name from an older store can still be edited.
    void aendernBeiAltemDuplikat() {
        QTemporaryDir dir;
        Kundenstamm stamm = Kundenstamm::oeffnen(dir.path());
        lege(stamm, QStringLiteral("Gleich AG"));
        Kunde zweiter = lege(stamm, QStringLiteral("Gleich AG"));
        zweiter.ort = QStringLiteral("Köln");
        // The second Gleich AG keeps its name while another customer holds it, and the edit still
        // succeeds, so the clash check does not refuse this unchanged name.
        QCOMPARE(stamm.aendern(zweiter).ort, QStringLiteral("Köln"));
    }

    // A customer's own payment terms are stored with it and read back; a customer without
    // them keeps its stored bytes, and removing them restores those bytes.
    void eigeneZahlungsbedingungen() {
        QTemporaryDir dir;
        Kundenstamm stamm = Kundenstamm::oeffnen(dir.path());
        lege(stamm, QStringLiteral("A"));
        const QString pfad = dir.filePath(QStringLiteral("kunden.json"));
        const QByteArray ohne = lies(pfad);
        // The three values are written as zahlungszielTage 30, skontoProzentBp 200 and skontoTage
        // 14, in that order, inside a zahlungsbedingungen object, as the check below shows.
        const Zahlungsbedingungen b{30, 200, 14};
        stamm.setzeBedingungen(QStringLiteral("KD-0001"), b);
        QVERIFY(lies(pfad).contains(R"("zahlungsbedingungen":{"zahlungszielTage":30,)"
                                    R"("skontoProzentBp":200,"skontoTage":14})"));
        QCOMPARE(Kundenstamm::oeffnen(dir.path()).kunden().first().bedingungen,
                 std::optional<Zahlungsbedingungen>(b));
        // Clearing the terms removes the key and gives back the earlier bytes exactly, so
        // setzeBedingungen does not raise stand; otherwise the two snapshots would differ.
        stamm.setzeBedingungen(QStringLiteral("KD-0001"), std::nullopt);
        QCOMPARE(lies(pfad), ohne);
        // An unknown number is ignored without writing.
        stamm.setzeBedingungen(QStringLiteral("KD-0099"), b);
        QCOMPARE(lies(pfad), ohne);
    }

    void uebernehmenMitDuplikaten() {
        QTemporaryDir dir;
        Kundenstamm stamm = Kundenstamm::oeffnen(dir.path());
        lege(stamm, QStringLiteral("Alt GmbH"));
        Kunde mitNummer = kunde(QStringLiteral("Neu AG"), QStringLiteral("KD-0500"));
        mitNummer.email = QStringLiteral("neu@ag.de");
        // Entries are checked in order against the store and against customers added earlier in
        // the same call. Neu AG gets KD-0002 despite its own KD-0500, ALT gmbh matches KD-0001,
        // Zweite gets KD-0003, and neu-ag matches the Neu AG just added. Skip texts keep the
        // incoming spelling and name the clashing number.
        const Uebernahme u =
            stamm.uebernehmen({mitNummer, kunde(QStringLiteral("ALT gmbh")),
                               kunde(QStringLiteral("Zweite")), kunde(QStringLiteral("neu-ag"))});
        QCOMPARE(u.anzahlNeu, 2);
        QCOMPARE(u.ersteNeue.size(), 2);
        QCOMPARE(u.ersteNeue.at(0).kundennummer, QStringLiteral("KD-0002")); // incoming ignored
        QCOMPARE(u.ersteNeue.at(0).email, QStringLiteral("neu@ag.de"));
        QCOMPARE(u.letzteNummer, QStringLiteral("KD-0003"));
        QCOMPARE(u.anzahlUebersprungen, 2);
        QCOMPARE(u.uebersprungen,
                 (QStringList{QStringLiteral("ALT gmbh — steht schon als KD-0001 im Stamm"),
                              QStringLiteral("neu-ag — steht schon als KD-0002 im Stamm")}));
        // With new customers the message gives the first and last new number; the skip count is
        // appended only when something was skipped.
        QCOMPARE(u.meldung(),
                 QStringLiteral("2 Kunden übernommen (KD-0002 bis KD-0003), 2 übersprungen."));
        QCOMPARE(Kundenstamm::oeffnen(dir.path()).kunden().size(), 3);
    }

    // A take-over dropped before it is finished leaves memory and file as they were: the
    // index forgets the dropped names but keeps the older ones, numbers are not used up.
    void abgebrocheneUebernahmeLaesstAllesWieEsWar() {
        QTemporaryDir dir;
        Kundenstamm stamm = Kundenstamm::oeffnen(dir.path());
        lege(stamm, QStringLiteral("Alt GmbH"));
        const QByteArray vorher = lies(dir.filePath(QStringLiteral("kunden.json")));
        {
            // hinzu puts each new customer into the store's list at once and skips alt gmbh as a
            // duplicate of KD-0001, giving three entries. Leaving the scope without any further
            // call undoes them.
            Kundenuebernahme uebernahme(stamm);
            uebernahme.hinzu(kunde(QStringLiteral("Neu AG")));
            uebernahme.hinzu(kunde(QStringLiteral("alt gmbh")));
            uebernahme.hinzu(kunde(QStringLiteral("Zweite KG")));
            QCOMPARE(stamm.kunden().size(), 3);
        }
        QCOMPARE(stamm.kunden().size(), 1);
        QCOMPARE(stamm.stand(), 1);
        QVERIFY(!stamm.duplikatVerdacht(QStringLiteral("Neu AG")));
        QVERIFY(!stamm.duplikatVerdacht(QStringLiteral("Zweite KG")));
        QCOMPARE(stamm.duplikatVerdacht(QStringLiteral("ALT GMBH"))->kundennummer,
                 QStringLiteral("KD-0001"));
        QCOMPARE(lies(dir.filePath(QStringLiteral("kunden.json"))), vorher);
        // Nothing was kept, so the number KD-0002 is handed out again instead of being lost.
        QCOMPARE(lege(stamm, QStringLiteral("Neu AG")).kundennummer, QStringLiteral("KD-0002"));
    }

    // A large take-over keeps counts and the first few entries, not a copy of every customer;
    // the message still names the first and the last number.
    void grosseUebernahmeZaehlt() {
        QTemporaryDir dir;
        Kundenstamm stamm = Kundenstamm::oeffnen(dir.path());
        QList<Kunde> liste;
        for (int i = 1; i <= 150; ++i)
            liste.append(kunde(QStringLiteral("Kunde %1").arg(i)));
        // The counts cover all 150 customers, but Uebernahme keeps only the first MAX_ERSTE new
        // ones; the last kept being Kunde 10 shows the limit is 10 here. The message still needs
        // the last number, held separately in letzteNummer.
        const Uebernahme u = stamm.uebernehmen(liste);
        QCOMPARE(u.anzahlNeu, 150);
        QCOMPARE(u.ersteNeue.size(), Uebernahme::MAX_ERSTE);
        QCOMPARE(u.ersteNeue.last().name, QStringLiteral("Kunde 10"));
        QCOMPARE(u.letzteNummer, QStringLiteral("KD-0150"));
        QCOMPARE(u.meldung(), QStringLiteral("150 Kunden übernommen (KD-0001 bis KD-0150)."));
        QCOMPARE(Kundenstamm::oeffnen(dir.path()).kunden(), stamm.kunden());

        // Taking the same list again skips every entry, since each name is already stored. Only
        // the first MAX_UEBERSPRUNGEN skip texts are kept, and the last one naming Kunde 100 shows
        // that limit is 100.
        const Uebernahme nochmal = stamm.uebernehmen(liste);
        QCOMPARE(nochmal.anzahlNeu, 0);
        QCOMPARE(nochmal.anzahlUebersprungen, 150);
        QCOMPARE(nochmal.uebersprungen.size(), Uebernahme::MAX_UEBERSPRUNGEN);
        QCOMPARE(nochmal.uebersprungen.last(),
                 QStringLiteral("Kunde 100 — steht schon als KD-0100 im Stamm"));
        QCOMPARE(nochmal.meldung(), QStringLiteral("0 Kunden übernommen, 150 übersprungen."));
        QCOMPARE(stamm.kunden().size(), 150);
    }

    void uebernehmenOhneNeueSchreibtNicht() {
        QTemporaryDir dir;
        Kundenstamm stamm = Kundenstamm::oeffnen(dir.path());
        // A take-over with nothing new does not create kunden.json in a fresh folder; for zero new
        // and zero skipped the message has neither a number range nor a skip count.
        const Uebernahme u = stamm.uebernehmen({});
        QCOMPARE(u.meldung(), QStringLiteral("0 Kunden übernommen."));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("kunden.json"))));
    }

    void zweiGleicheZeilenEinerCsv() {
        QTemporaryDir dir;
        Kundenstamm stamm = Kundenstamm::oeffnen(dir.path());
        lege(stamm, QStringLiteral("Erster"));
        // liesKunden reads the CSV text directly. The two rows differ only in case, so the first
        // becomes KD-0002 and the second is skipped against it. One new customer gives the
        // singular Kunde and a single number instead of a range.
        const Importbefund b = liesKunden("Firma;Ort\nHuber;Linz\nhuber;Wels\n");
        const Uebernahme u = stamm.uebernehmen(b.kunden);
        QCOMPARE(u.meldung(), QStringLiteral("1 Kunde übernommen (KD-0002), 1 übersprungen."));
        QCOMPARE(u.uebersprungen.first(),
                 QStringLiteral("huber — steht schon als KD-0002 im Stamm"));
    }

    void meldung_data() {
        QTest::addColumn<int>("neu");
        QTest::addColumn<int>("uebersprungen");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("einer") << 1 << 0 << "1 Kunde übernommen (KD-0007).";
        QTest::newRow("drei, einer übersprungen")
            << 3 << 1 << "3 Kunden übernommen (KD-0007 bis KD-0009), 1 übersprungen.";
        QTest::newRow("keiner") << 0 << 2 << "0 Kunden übernommen, 2 übersprungen.";
    }

    // zaehleNeu and zaehleUebersprungen fill an Uebernahme without any store, so only the message
    // text is checked here.
    void meldung() {
        QFETCH(int, neu);
        QFETCH(int, uebersprungen);
        QFETCH(QString, meldung);
        Uebernahme u;
        for (int i = 0; i < neu; ++i)
            u.zaehleNeu(kunde(QStringLiteral("K"),
                              QStringLiteral("KD-%1").arg(7 + i, 4, 10, QLatin1Char('0'))));
        for (int i = 0; i < uebersprungen; ++i)
            u.zaehleUebersprungen(QStringLiteral("x"));
        QCOMPARE(u.meldung(), meldung);
    }

    void alsPartei() {
        Kunde k = kunde(QStringLiteral("Kunde AG"), QStringLiteral("KD-0004"));
        k.strasse = QStringLiteral("Weg 1");
        k.plz = QStringLiteral("12345");
        k.ort = QStringLiteral("Ort");
        k.land = QStringLiteral("FR");
        k.ustId = QStringLiteral("FR12345678901");
        k.email = QStringLiteral("k@ag.fr");
        k.kuerzel = QStringLiteral("KAG");
        // alsPartei copies the address fields, the ustId and the email, uses the customer number
        // as kennung and carries the shortcode over; steuernummer and telefon stay empty.
        const Partei p = k.alsPartei();
        QCOMPARE(p.name, k.name);
        QCOMPARE(p.strasse, k.strasse);
        QCOMPARE(p.plz, k.plz);
        QCOMPARE(p.ort, k.ort);
        QCOMPARE(p.land, k.land);
        QCOMPARE(p.ustId, k.ustId);
        QCOMPARE(p.email, k.email);
        QCOMPARE(p.kennung, QStringLiteral("KD-0004"));
        QCOMPARE(p.kuerzel, QStringLiteral("KAG"));
        QCOMPARE(p.steuernummer, std::nullopt);
        QCOMPARE(p.telefon, std::nullopt);
    }

    void fehlgeschlagenesSpeichernNimmtImportZurueck() {
        QTemporaryDir dir;
        Kundenstamm stamm = Kundenstamm::oeffnen(dir.path());
        lege(stamm, QStringLiteral("A"));
        {
            // A full disk makes the save fail.
            const Schreibstoerung voll(QStringLiteral("/kunden.json"),
                                       json_speicher::Schreibschritt::schreiben, ENOSPC);
            // While the failure is active, uebernehmen must throw SpeicherFehler and undo the
            // take-over. After the block the list has one customer again, B is not in the
            // duplicate index, and a retry gives B KD-0002, so no number was used up.
            QVERIFY_THROWS_EXCEPTION(SpeicherFehler,
                                     stamm.uebernehmen({kunde(QStringLiteral("B"))}));
        }
        QCOMPARE(stamm.kunden().size(), 1);
        QVERIFY(!stamm.duplikatVerdacht(QStringLiteral("B")));
        QCOMPARE(stamm.uebernehmen({kunde(QStringLiteral("B"))}).ersteNeue.first().kundennummer,
                 QStringLiteral("KD-0002"));
    }
};

// Runs the tests without a GUI application object; the moc include supplies the Q_OBJECT code for
// a class declared in a .cpp file.
QTEST_GUILESS_MAIN(KundenTest)
#include "kunden_test.moc"

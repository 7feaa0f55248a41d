/*
 * Tests the customer view model in five areas: the one-line detail text built from postcode,
 * place, country and VAT id; the CSV import preview, with its column mapping, problem rows and
 * duplicates against the stored register; the messages for unusable files; the cap on preview
 * lines along with vCard mapping; and editing and searching the customer list. Each test builds
 * its own Umgebung and hands its dienste to a fresh KundenModell through setzeDienste before
 * importing or loading. Results are read from the model's text properties and from the Zeilenliste
 * behind kunden().
 */
#include "kunden/kunden_modell.h"
#include "rechnungen_umgebung.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace kontorello;
using namespace kontorello::domain;
using namespace kontorello::ui;
using kontorello::test::Umgebung;

namespace {
// The folder of sample import files is built by string-literal concatenation with the QUELLORDNER
// macro, so it points into the source tree.
const QString STAMM = QStringLiteral(QUELLORDNER "/tests/domain/daten/stores");

// Fills only the four fields that the detail text reads and leaves the rest of the Kunde at its
// defaults.
Kunde kunde(const QString &plz, const QString &ort, const QString &land,
            const std::optional<QString> &ustId) {
    Kunde k;
    k.plz = plz;
    k.ort = ort;
    k.land = land;
    k.ustId = ustId;
    return k;
}
} // namespace

class KundenModellTest : public QObject {
    Q_OBJECT

private slots:
    void detail_data() {
        QTest::addColumn<Kunde>("k");
        QTest::addColumn<QString>("detail");
        // The expected texts show the rules: a DE country is left out, while a foreign country and
        // a VAT id are joined with " · ". An empty postcode leaves no stray space, and all-empty
        // fields give an empty text.
        QTest::newRow("Inland") << kunde("80331", "München", "DE", std::nullopt) << "80331 München";
        QTest::newRow("nur Ort") << kunde("", "Wien", "AT", QStringLiteral("ATU12345678"))
                                 << "Wien · AT · ATU12345678";
        QTest::newRow("nichts") << kunde("", "", "DE", std::nullopt) << "";
    }
    void detail() {
        QFETCH(Kunde, k);
        QFETCH(QString, detail);
        QCOMPARE(kundentexte::detail(k), detail);
    }

    void csvVorschauUndUebernahme() {
        Umgebung u;
        // The register is seeded with the upper-case name so that the imported "Müller GmbH" must
        // be caught as a duplicate regardless of case, and so that it owns KD-0001.
        u.speicher.appKundenstamm().speicher->anlegen(std::nullopt, QStringLiteral("DE"),
                                                      QStringLiteral("MÜLLER GMBH"), {}, {}, {},
                                                      std::nullopt);
        KundenModell m;
        m.setzeDienste(&u.dienste);
        // Counts vorschauBereit emissions; reading a usable file must emit it exactly once.
        QSignalSpy bereit(&m, &KundenModell::vorschauBereit);
        m.importLesen(QUrl::fromLocalFile(STAMM + QStringLiteral("/kunden_utf8_bom.csv")));
        QCOMPARE(bereit.count(), 1);
        // Only two rows carry a name. The two unnamed rows are reported under vorschauProbleme and
        // are not counted here.
        QCOMPARE(m.vorschauTitel(), QStringLiteral("2 Kunden gefunden"));
        QCOMPARE(m.vorschauErkannt(), QStringList({"alte Kundennummer ← „Kundennummer“",
                                                   "Name ← „Firma“", "E-Mail ← „E-Mail-Adresse“",
                                                   "PLZ ← „PLZ“", "Ort ← „Ort“", "Land ← „Land“"}));
        // The second name keeps its quotes and its semicolon, so quoted CSV fields must survive
        // intact. The umlauts also confirm that the BOM file is read as UTF-8.
        QCOMPARE(m.vorschauZeilen(), QStringList({"• Müller GmbH, 80331 München",
                                                  "• Bäckerei \"Zum Korn\"; Süd, 1010 Wien"}));
        QCOMPARE(m.vorschauWeitere(), QString());
        QCOMPARE(m.vorschauNichtZugeordnet(), QString());
        QCOMPARE(m.vorschauProbleme(), QStringLiteral("Zeile 4: ohne Namen\nZeile 5: ohne Namen"));
        QCOMPARE(m.vorschauDuplikate(),
                 QStringLiteral("Müller GmbH — steht schon als KD-0001 im Stamm"));

        // Only the non-duplicate row is stored; it gets the next number, KD-0002, and the
        // duplicate is counted as skipped.
        m.uebernehmen();
        QCOMPARE(m.letzterHinweis(),
                 QStringLiteral("1 Kunde übernommen (KD-0002), 1 übersprungen."));
        // kunden() returns a base pointer; the test relies on it being a Zeilenliste.
        auto *liste = static_cast<Zeilenliste *>(m.kunden());
        QCOMPARE(liste->count(), 2);
        // Row 1 is the imported customer; its detail shows the foreign country after the postcode
        // and place.
        QCOMPARE(liste->zeile(1).value("detail").toString(), QStringLiteral("1010 Wien · AT"));
    }

    void unbrauchbareDateiMeldetFehler_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("nur Kopf") << QByteArray("Name;Ort\n")
                                  << "Die Datei enthält keine Datenzeilen — erwartet werden eine "
                                     "Kopfzeile und mindestens ein Kunde.";
        QTest::newRow("ohne Namensspalte")
            << QByteArray("Ort;PLZ\nBerlin;10115\n")
            << "In der Kopfzeile ist keine Spalte für den Namen erkennbar. Gefunden: Ort, PLZ";
    }
    void unbrauchbareDateiMeldetFehler() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, meldung);
        Umgebung u;
        KundenModell m;
        m.setzeDienste(&u.dienste);
        QSignalSpy bereit(&m, &KundenModell::vorschauBereit);
        // importLesenAus takes raw bytes, so these cases need no file on disk.
        m.importLesenAus(bytes);
        // A refused file emits no preview signal; the reason appears only in letterHinweis.
        QCOMPARE(bereit.count(), 0);
        QCOMPARE(m.letzterHinweis(), meldung);
    }

    void vcardUndMehrAlsFuenf() {
        Umgebung u;
        KundenModell m;
        m.setzeDienste(&u.dienste);
        // The seven rows plus a repeated "Firma 1" give eight data rows; the Notiz column maps to
        // no field.
        QByteArray csv("Name;Ort;Notiz\n");
        for (int i = 1; i <= 7; ++i)
            csv += "Firma " + QByteArray::number(i) + ";Ort;x\n";
        csv += "Firma 1;Ort;x\n";
        m.importLesenAus(csv);
        // The preview shows at most five lines, so 8 − 5 = 3 are summarised in vorschauWeitere.
        QCOMPARE(m.vorschauZeilen().size(), 5);
        QCOMPARE(m.vorschauWeitere(), QStringLiteral("… und 3 weitere"));
        QCOMPARE(m.vorschauNichtZugeordnet(),
                 QStringLiteral("Nicht zugeordnet und daher nicht übernommen: Notiz."));
        // This duplicate lies within the file itself, so the message differs from the register
        // duplicate in the CSV test.
        QCOMPARE(m.vorschauDuplikate(), QStringLiteral("Firma 1 — steht mehrfach in der Datei"));

        // The same model reads a vCard afterwards, and the name is mapped from ORG / FN.
        m.importLesen(QUrl::fromLocalFile(STAMM + QStringLiteral("/kontakte.vcf")));
        QVERIFY(m.vorschauErkannt().contains(QStringLiteral("Name ← „ORG / FN“")));
    }

    // The edit dialog loads the row's customer and stores every field; a refusal comes back
    // as text for the dialog and changes nothing.
    void kundeBearbeitenUndSuchen() {
        Umgebung u;
        auto stamm = u.speicher.appKundenstamm().speicher;
        stamm->anlegen(std::nullopt, QStringLiteral("DE"), QStringLiteral("Träger AG"), {}, {}, {},
                       std::nullopt);
        // The second customer becomes KD-0002 with an e-mail and a place, which makes a later
        // search by place possible.
        stamm->anlegen(QStringLiteral("info@bau.de"), QStringLiteral("DE"),
                       QStringLiteral("Bau KG"), QStringLiteral("Köln"), {}, {}, std::nullopt);
        KundenModell m;
        m.setzeDienste(&u.dienste);
        auto *liste = static_cast<Zeilenliste *>(m.kunden());

        // kundeLaden checks that the row still holds the given number. Row 0 holds KD-0001, so it
        // returns an empty map and explains why in letzterHinweis.
        QVERIFY(m.kundeLaden(0, QStringLiteral("KD-0002")).isEmpty());
        QVERIFY(m.letzterHinweis().startsWith(
            QStringLiteral("In dieser Zeile steht inzwischen nicht mehr KD-0002")));
        QVariantMap felder = m.kundeLaden(1, QStringLiteral("KD-0002"));
        QCOMPARE(felder.value("titel").toString(), QStringLiteral("Kunde KD-0002 bearbeiten"));
        QCOMPARE(felder.value("email").toString(), QStringLiteral("info@bau.de"));
        felder["ort"] = QStringLiteral("Bonn");
        // The abbreviation is expected to be trimmed, upper-cased and stripped of the hyphen,
        // giving BK2.
        felder["kuerzel"] = QStringLiteral(" bk-2 ");
        // An empty string from kundeSpeichern means the save succeeded.
        QCOMPARE(m.kundeSpeichern(QStringLiteral("KD-0002"), felder), QString());
        QCOMPARE(liste->zeile(1).value("kuerzel").toString(), QStringLiteral("BK2"));
        QCOMPARE(stamm->kunden().at(1).ort, QStringLiteral("Bonn"));

        // A name that differs from KD-0001 only in case is refused, and the stored name stays
        // unchanged.
        felder["name"] = QStringLiteral("träger ag");
        QCOMPARE(m.kundeSpeichern(QStringLiteral("KD-0002"), felder),
                 QStringLiteral("Den Namen trägt schon KD-0001 (Träger AG)."));
        QCOMPARE(stamm->kunden().at(1).name, QStringLiteral("Bau KG"));

        // The search ignores case and matches the place saved above as well as the customer
        // number.
        m.setzeSuche(QStringLiteral("BONN"));
        QCOMPARE(liste->count(), 1);
        QCOMPARE(liste->zeile(0).value("nummer").toString(), QStringLiteral("KD-0002"));
        m.setzeSuche(QStringLiteral("kd-0001"));
        QCOMPARE(liste->zeile(0).value("name").toString(), QStringLiteral("Träger AG"));
        m.setzeSuche(QStringLiteral("nichts"));
        QCOMPARE(liste->count(), 0);
        // anzahl counts the whole register no matter what the search filter is.
        QCOMPARE(m.anzahl(), 2);
    }
};

QTEST_MAIN(KundenModellTest)
#include "kunden_modell_test.moc"

/*
 * Tests for the customer import, which turns CSV or vCard bytes into an Importbefund. An
 * Importbefund holds the customers read, per-row problems, an optional fatal error, the detected
 * field-to-header pairs and the headers left unassigned. liesKunden picks CSV or vCard from the
 * start of the content, while liesKundenCsv and liesKundenVcf force one reader. An optional
 * callback receives each customer instead of collecting it. Fixture files come from the stores
 * folder under TESTDATEN, and inline byte strings cover the edge cases of separators, quoting,
 * encodings, vCard folding and limits.
 */
#include "domain/stamm/kundenimport.h"

#include <QFile>
#include <QTest>

using namespace kontorello::domain;

namespace {

// TESTDATEN is a string macro joined with /stores by literal concatenation.
const QString DATEN = QStringLiteral(TESTDATEN "/stores");

// Reads a whole fixture file; a file that cannot be opened stops the whole run with qFatal instead
// of failing a single test.
QByteArray lies(const QString &name) {
    QFile f(DATEN + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(name));
    return f.readAll();
}

// Collects the customer names in order, so whole lists can be compared at once.
QStringList namen(const Importbefund &b) {
    QStringList n;
    for (const Kunde &k : b.kunden)
        n.append(k.name);
    return n;
}

} // namespace

// Qt Test case for the import readers; _data slots supply rows for their twins.
class KundenimportTest : public QObject {
    Q_OBJECT

private slots:
    void utf8MitBomUndSemikolon() {
        // The BOM is stripped and semicolons split the fields; a quoted field keeps its inner
        // semicolon and doubled quotes. Rows without a name are reported by file line, here 4 and
        // 5, and are not turned into customers.
        const Importbefund b = liesKunden(lies(QStringLiteral("kunden_utf8_bom.csv")));
        QVERIFY(b.gueltig());
        QCOMPARE(namen(b), (QStringList{QStringLiteral("Müller GmbH"),
                                        QStringLiteral("Bäckerei \"Zum Korn\"; Süd")}));
        const Kunde &m = b.kunden.at(0);
        QCOMPARE(m.email, std::optional<QString>(QStringLiteral("info@mueller.de")));
        QCOMPARE(m.plz, QStringLiteral("80331"));
        QCOMPARE(m.ort, QStringLiteral("München"));
        QCOMPARE(m.land, QStringLiteral("DE"));
        QCOMPARE(m.ustId, std::nullopt);
        QCOMPARE(m.kundennummer, QString()); // the old number is never taken over
        QCOMPARE(b.kunden.at(1).email, std::nullopt);
        QCOMPARE(b.kunden.at(1).land, QStringLiteral("AT"));
        // The number column is recognised, so it is not reported as unassigned.
        QCOMPARE(b.erkanntAls(QStringLiteral("fremdnummer")), QStringLiteral("Kundennummer"));
        QCOMPARE(b.erkanntAls(QStringLiteral("name")), QStringLiteral("Firma"));
        QCOMPARE(b.erkanntAls(QStringLiteral("email")), QStringLiteral("E-Mail-Adresse"));
        QVERIFY(b.nichtZugeordnet.isEmpty());
        QCOMPARE(b.probleme, (QStringList{QStringLiteral("Zeile 4: ohne Namen"),
                                          QStringLiteral("Zeile 5: ohne Namen")}));
    }

    void windows1252MitKommaUndAnfuehrung() {
        // This file is not UTF-8 and uses commas. A header with no matching field, Bemerkung, ends
        // up in nichtZugeordnet, and Straße is found although it holds a non-ASCII letter in the
        // file's own encoding.
        const Importbefund b = liesKunden(lies(QStringLiteral("kunden_win1252.csv")));
        QVERIFY(b.gueltig());
        QCOMPARE(namen(b), (QStringList{QStringLiteral("Schröder, Söhne & Co. KG"),
                                        QStringLiteral("Jürgen Weiß")}));
        QCOMPARE(b.kunden.at(0).strasse, QStringLiteral("Hauptstraße 5"));
        QCOMPARE(b.kunden.at(0).ustId, std::optional<QString>(QStringLiteral("DE123456789")));
        QCOMPARE(b.kunden.at(1).ort, QStringLiteral("Köln"));
        QCOMPARE(b.kunden.at(1).ustId, std::nullopt);
        QCOMPARE(b.nichtZugeordnet, QStringList{QStringLiteral("Bemerkung")});
        QCOMPARE(b.erkanntAls(QStringLiteral("strasse")), QStringLiteral("Straße"));
    }

    // „ “ € – are Windows-1252, not the C1 controls ISO 8859-1 has in their place.
    void windows1252Sonderzeichen() {
        // The typographic quotes, euro sign and dash must come out as those characters, so the
        // decoder has to be Windows-1252 and not plain Latin-1.
        const Importbefund b = liesKunden(lies(QStringLiteral("kunden_cp1252_zeichen.csv")));
        QVERIFY(b.gueltig());
        QCOMPARE(namen(b), QStringList{QStringLiteral("„Bäckerei“ Müller € GmbH")});
        QCOMPARE(b.kunden.at(0).strasse, QStringLiteral("Hauptstr. 1 – Hinterhaus"));
        QCOMPARE(b.erkanntAls(QStringLiteral("strasse")), QStringLiteral("Straße"));
    }

    // One line from another program does not garble the UTF-8 lines around it.
    void utf8MitEinerFremdenZeile() {
        const Importbefund b =
            liesKunden(lies(QStringLiteral("kunden_utf8_eine_zeile_latin1.csv")));
        QVERIFY(b.gueltig());
        QCOMPARE(namen(b), (QStringList{QStringLiteral("Müller GmbH"), QStringLiteral("Schäfer KG"),
                                        QStringLiteral("Weiß AG")}));
        QCOMPARE(b.kunden.at(1).ort, QStringLiteral("Köln"));
        QCOMPARE(b.kunden.at(2).ort, QStringLiteral("Gießen"));
    }

    // A quoted field spans lines (RFC 4180); the customer fields keep one line.
    void felderUeberMehrereZeilen() {
        // Line breaks inside quoted fields become single spaces in the customer fields, as in
        // Müller GmbH Abteilung Einkauf. A quote that does not open a field stays a character,
        // giving Ham"burg". No problems are reported, so the joined lines are not counted as rows.
        const Importbefund b = liesKunden(lies(QStringLiteral("kunden_mehrzeilig.csv")));
        QVERIFY(b.gueltig());
        QCOMPARE(b.kunden.size(), 2);
        QCOMPARE(b.kunden.at(0).name, QStringLiteral("Müller GmbH Abteilung Einkauf"));
        QCOMPARE(b.kunden.at(0).strasse, QStringLiteral("Hauptstr. 1"));
        QCOMPARE(b.kunden.at(0).ort, QStringLiteral("Berlin"));
        QCOMPARE(b.kunden.at(1).name, QStringLiteral("Schmidt"));
        QCOMPARE(b.kunden.at(1).strasse, QStringLiteral("Weg 2 Hinterhaus"));
        QCOMPARE(b.kunden.at(1).ort, QStringLiteral("Ham\"burg\""));
        QVERIFY(b.probleme.isEmpty());
    }

    // vCard 2.1: quoted-printable with soft line breaks, in the character set the card names.
    void vcard21QuotedPrintable() {
        const Importbefund b = liesKunden(lies(QStringLiteral("kunden_qp.vcf")));
        QVERIFY(b.gueltig());
        QCOMPARE(namen(b),
                 (QStringList{QStringLiteral("Müller GmbH"), QStringLiteral("Schäfer Bau")}));
        const Kunde &m = b.kunden.at(0);
        QCOMPARE(m.strasse, QStringLiteral("Hauptstraße 1"));
        QCOMPARE(m.ort, QStringLiteral("München"));
        QCOMPARE(m.plz, QStringLiteral("80331"));
        QCOMPARE(m.land, QStringLiteral("DE"));
        QCOMPARE(m.email, std::optional<QString>(QStringLiteral("info@mueller.de")));
    }

    void tabulatorMitEnglischenKoepfen() {
        // Tab is taken as the separator, and English headers are matched as well as German ones.
        const Importbefund b = liesKunden(lies(QStringLiteral("kunden_tab.txt")));
        QVERIFY(b.gueltig());
        QCOMPARE(b.kunden.size(), 1);
        const Kunde &k = b.kunden.first();
        QCOMPARE(k.name, QStringLiteral("Acme Ltd"));
        QCOMPARE(k.strasse, QStringLiteral("1 Main St"));
        QCOMPARE(k.plz, QStringLiteral("12345"));
        QCOMPARE(k.ort, QStringLiteral("Springfield"));
        QCOMPARE(k.land, QStringLiteral("AT"));
        QCOMPARE(k.email, std::optional<QString>(QStringLiteral("sales@acme.example")));
        const QStringList reihenfolge{QStringLiteral("name"), QStringLiteral("strasse"),
                                      QStringLiteral("plz"),  QStringLiteral("ort"),
                                      QStringLiteral("land"), QStringLiteral("email")};
        QStringList felder;
        // erkannt is a list of field and header pairs; the loop keeps only the field names to
        // check their order.
        for (const auto &[feld, kopf] : b.erkannt)
            felder.append(feld);
        QCOMPARE(felder, reihenfolge);
    }

    void csvZeilen_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("namen");
        QTest::addColumn<QStringList>("orte");

        // The more frequent of semicolon and comma wins, and a tie or neither goes to semicolon:
        // Name;Ort;x,y,z has two of each, so semicolon splits and A,1 stays whole. Spaces outside
        // quotes are trimmed, so " Graz " gives Graz.
        QTest::newRow("Semikolon schlägt Komma bei Gleichstand")
            << QByteArray("Name;Ort;x,y,z\nA,1;B,2\n") << QStringList{"A,1"} << QStringList{"B,2"};
        QTest::newRow("Komma bei Mehrheit")
            << QByteArray("Name,Ort,PLZ;x\nA,B,1\n") << QStringList{"A"} << QStringList{"B"};
        QTest::newRow("ohne Trenner gilt das Semikolon")
            << QByteArray("Name\nA;B\n") << QStringList{"A"} << QStringList{""};
        QTest::newRow("Trenner in Anführung und verdoppelte Anführung")
            << QByteArray("Name,Ort\n\"Huber, \"\"Holz\"\"\", \" Graz \"\n")
            << QStringList{"Huber, \"Holz\""} << QStringList{"Graz"};
        // A quote opens a quoted field only at its start; elsewhere it is a character, and a
        // stray one never swallows the line break to the next customer.
        QTest::newRow("Anführung mitten in der Zelle ist ein Zeichen")
            << QByteArray("Name;Ort\nM\u00fcller \"Bau;Ulm\nSchmidt 5\" Zoll;Kiel\n")
            << QStringList{"Müller \"Bau", "Schmidt 5\" Zoll"} << QStringList{"Ulm", "Kiel"};
        // A lone CR ends a line like LF, and CR LF counts once. Blank and whitespace-only lines
        // are skipped without a problem report.
        QTest::newRow("CR als Zeilenende und Leerzeilen")
            << QByteArray("Name;Ort\r\r\n  \rA;B\rC;D") << QStringList{"A", "C"}
            << QStringList{"B", "D"};
        // With the same header twice, the first Ort column supplies the value.
        QTest::newRow("gleicher Kopf zweimal zählt nur einmal")
            << QByteArray("Ort;Name;Ort\nKiel;A;Bonn\n") << QStringList{"A"} << QStringList{"Kiel"};
        QTest::newRow("Zeilenwechsel in Anführung gehört zur Zelle")
            << QByteArray("Name;Ort\n\"A\nB\";Ulm\nC;Kiel\n") << QStringList{"A B", "C"}
            << QStringList{"Ulm", "Kiel"};
        // A quote that never closes keeps only its own line, here B;Köln as the name with an empty
        // place, and C;Kiel is still read as the next customer.
        QTest::newRow("offene Anführung verschluckt nicht den Rest")
            << QByteArray("Name;Ort\nA;Bonn\n\"B;Köln\nC;Kiel\n") << QStringList{"A", "B;Köln", "C"}
            << QStringList{"Bonn", "", "Kiel"};
        // Control characters are dropped from the values, so the results read as plain words.
        QTest::newRow("Steuerzeichen fallen weg")
            << QByteArray("Name;Ort\nM\x01\xC3\xBCller\x7F \xC2\x84GmbH;Ber\x1b"
                          "lin\n")
            << QStringList{"Müller GmbH"} << QStringList{"Berlin"};
    }

    void csvZeilen() {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, namen);
        QFETCH(QStringList, orte);
        // liesKundenCsv skips format detection; on rejection the fehler text becomes the failure
        // message.
        const Importbefund b = liesKundenCsv(csv);
        QVERIFY2(b.gueltig(), qPrintable(b.fehler.value_or(QString())));
        QCOMPARE(::namen(b), namen);
        QStringList gelesen;
        for (const Kunde &k : b.kunden)
            gelesen.append(k.ort);
        QCOMPARE(gelesen, orte);
    }

    void spaeterKopfFuerDasselbeFeldWirdAngezeigt() {
        // The second place column is shown as the source, but the first one supplies values.
        const Importbefund b = liesKundenCsv("Ort;Name;Stadt\nKiel;A;Bonn\n");
        QCOMPARE(b.kunden.first().ort, QStringLiteral("Kiel"));
        QCOMPARE(b.erkanntAls(QStringLiteral("ort")), QStringLiteral("Stadt"));
        // erkannt holds ort once, and it still comes first, ahead of name, although the shown
        // header belongs to the later column.
        QCOMPARE(b.erkannt.first().first, QStringLiteral("ort"));
    }

    // Fatal cases. No data rows, from an empty file or a header followed only by blank lines. No
    // name column, where the message lists the headers found without the empty one and
    // nichtZugeordnet lists only the unmatched Nr and Telefon, since Ort is matched. Data rows
    // that all lack a name.
    void unbrauchbareCsv_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("fehler");
        QTest::addColumn<QStringList>("nichtZugeordnet");

        const QString keineDaten =
            QStringLiteral("Die Datei enthält keine Datenzeilen — erwartet "
                           "werden eine Kopfzeile und mindestens ein Kunde.");
        QTest::newRow("leer") << QByteArray() << keineDaten << QStringList{};
        QTest::newRow("nur Kopfzeile")
            << QByteArray("Name;Ort\r\n\r\n") << keineDaten << QStringList{};
        QTest::newRow("keine Namensspalte")
            << QByteArray("Nr;Telefon;;Ort\n1;2;3;4\n")
            << QStringLiteral("In der Kopfzeile ist keine Spalte für den Namen erkennbar. "
                              "Gefunden: Nr, Telefon, Ort")
            << QStringList{"Nr", "Telefon"};
        QTest::newRow("nur Zeilen ohne Namen")
            << QByteArray("Name;Ort\n;Bonn\n")
            << QStringLiteral("Keine verwertbare Zeile gefunden.") << QStringList{};
    }

    void unbrauchbareCsv() {
        QFETCH(QByteArray, csv);
        QFETCH(QString, fehler);
        QFETCH(QStringList, nichtZugeordnet);
        // A rejected file leaves kunden empty, and fehler carries the exact text from the row.
        const Importbefund b = liesKunden(csv);
        QVERIFY(!b.gueltig());
        QVERIFY(b.kunden.isEmpty());
        QCOMPARE(b.fehler, fehler);
        QCOMPARE(b.nichtZugeordnet, nichtZugeordnet);
    }

    // Files that are not UTF-8 are read as Windows-1252 or Mac Roman, whichever reads them as
    // German words.
    void einByteZeichensaetze_data() {
        QTest::addColumn<QByteArray>("csv");
        // Both rows hold the same words in the two encodings. The literals are split after each
        // hex escape because a C++ hex escape would otherwise take the following letters as more
        // hex digits.
        QTest::newRow("Mac Roman") << QByteArray("Name;Stra\xA7"
                                                 "e;Ort\nM\x9F"
                                                 "ller & S\x9A"
                                                 "hne;Hauptstra\xA7"
                                                 "e 1;K\x9A"
                                                 "ln\n\x80"
                                                 "rger GmbH;Weg 2;D\x9F"
                                                 "sseldorf\n");
        QTest::newRow("Windows-1252") << QByteArray("Name;Stra\xDF"
                                                    "e;Ort\nM\xFC"
                                                    "ller & S\xF6"
                                                    "hne;Hauptstra\xDF"
                                                    "e 1;K\xF6"
                                                    "ln\n\xC4"
                                                    "rger GmbH;Weg 2;D\xFC"
                                                    "sseldorf\n");
    }
    void einByteZeichensaetze() {
        QFETCH(QByteArray, csv);
        // liesKundenCsv has to choose the encoding itself, and both rows must give identical text.
        const Importbefund b = liesKundenCsv(csv);
        QCOMPARE(::namen(b), (QStringList{"Müller & Söhne", "Ärger GmbH"}));
        QCOMPARE(b.kunden.first().strasse, QStringLiteral("Hauptstraße 1"));
        QCOMPARE(b.kunden.first().ort, QStringLiteral("Köln"));
        QCOMPARE(b.kunden.last().ort, QStringLiteral("Düsseldorf"));
    }

    // A long list reads in one pass; a flood of empty rows is told in a bounded list.
    void langeListe() {
        QByteArray csv = "Name;Ort\n";
        for (int i = 0; i < 20000; ++i)
            csv += "Kunde " + QByteArray::number(i) + ";Ulm\n;\n";
        const Importbefund b = liesKundenCsv(csv);
        QCOMPARE(b.kunden.size(), qsizetype(20000));
        QCOMPARE(b.kunden.last().name, QStringLiteral("Kunde 19999"));
        QCOMPARE(b.probleme.size(), qsizetype(101));
        QCOMPARE(b.probleme.first(), QStringLiteral("Zeile 3: ohne Namen"));
        QCOMPARE(b.probleme.last(), QStringLiteral("… und 19900 weitere Zeilen ohne Namen"));
    }

    void zeilenOhneNamenBleibenAlsProblem() {
        const Importbefund b = liesKundenCsv("Name;Ort\n;Bonn\n");
        QCOMPARE(b.probleme, QStringList{QStringLiteral("Zeile 2: ohne Namen")});
    }

    // landcode maps country names in any case, with umlauts or accents, to two-letter codes. It
    // trims two-character input and upper-cases it even when it is no real code, as x1 shows, and
    // falls back to DE for empty input or unknown names such as Ungarn.
    void landcodes_data() {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("code");
        QTest::newRow("Österreich") << QStringLiteral("Österreich") << QStringLiteral("AT");
        QTest::newRow("Ungarn unbekannt") << QStringLiteral("Ungarn") << QStringLiteral("DE");
        QTest::newRow("at klein") << QStringLiteral(" at ") << QStringLiteral("AT");
        QTest::newRow("España") << QStringLiteral("España") << QStringLiteral("ES");
        QTest::newRow("leer") << QString() << QStringLiteral("DE");
        QTest::newRow("Dänemark") << QStringLiteral("dänemark") << QStringLiteral("DK");
        QTest::newRow("zwei beliebige Zeichen") << QStringLiteral("x1") << QStringLiteral("X1");
    }

    void landcodes() {
        QFETCH(QString, eingabe);
        QFETCH(QString, code);
        QCOMPARE(landcode(eingabe), code);
    }

    void vcardMitFaltungNUndOrg() {
        const Importbefund b = liesKunden(lies(QStringLiteral("kontakte.vcf")));
        QVERIFY(b.gueltig());
        // N without FN gives given name and family name; ORG wins over FN; the contact left
        // open before the next BEGIN is dropped; the last one has no END and still counts.
        QCOMPARE(namen(b),
                 (QStringList{QStringLiteral("Anna Meier"), QStringLiteral("Huber, Holz & Bau"),
                              QStringLiteral("Gefaltete Firma AG")}));
        const Kunde &anna = b.kunden.at(0);
        QCOMPARE(anna.email, std::optional<QString>(QStringLiteral("anna@meier.example")));
        QCOMPARE(anna.strasse, QStringLiteral("Lange Straße 12"));
        QCOMPARE(anna.ort, QStringLiteral("Berlin"));
        QCOMPARE(anna.plz, QStringLiteral("10115"));
        QCOMPARE(anna.land, QStringLiteral("DE"));
        QCOMPARE(b.kunden.at(1).email, std::nullopt);
        QCOMPARE(b.kunden.at(2).land, QStringLiteral("AT"));
        QCOMPARE(b.kunden.at(2).plz, QStringLiteral("8010"));
        QVERIFY(b.probleme.isEmpty());
        QVERIFY(b.nichtZugeordnet.isEmpty());
        // vCard sources are reported by property name rather than by column header, the name as
        // ORG / FN.
        QCOMPARE(b.erkanntAls(QStringLiteral("name")), QStringLiteral("ORG / FN"));
        QCOMPARE(b.erkanntAls(QStringLiteral("strasse")), QStringLiteral("ADR"));
        QCOMPARE(b.erkanntAls(QStringLiteral("email")), QStringLiteral("EMAIL"));
    }

    void vcardEinzelfaelle_data() {
        QTest::addColumn<QByteArray>("vcf");
        QTest::addColumn<QStringList>("namen");
        QTest::addColumn<QStringList>("probleme");
        QTest::addColumn<QString>("fehler");

        // A later FN replaces the name built from N; property names are matched regardless of
        // case, as the lower-case card shows.
        QTest::newRow("FN nach N ersetzt den Namen")
            << QByteArray("BEGIN:VCARD\nN:Roth;Eva\nFN:Dr. Eva Roth\nEND:VCARD\n")
            << QStringList{"Dr. Eva Roth"} << QStringList{} << QString();
        // In values, a backslash-n becomes a space and a backslash-semicolon a plain semicolon:
        // Zeile\neins\; zwei gives Zeile eins; zwei.
        QTest::newRow("Escapes im Wert")
            << QByteArray("begin:vcard\nfn:Zeile\\neins\\; zwei\nend:vcard\n")
            << QStringList{"Zeile eins; zwei"} << QStringList{} << QString();
        QTest::newRow("ohne Namen mit Zeilennummer")
            << QByteArray("BEGIN:VCARD\nEMAIL:x@y.de\nEND:VCARD\nBEGIN:VCARD\nFN:Ida\nEND:VCARD\n")
            << QStringList{"Ida"} << QStringList{"Kontakt vor Zeile 3: ohne Namen"} << QString();
        // When no contact has a name the result carries an error, while each nameless contact is
        // still listed as a problem.
        QTest::newRow("nur namenlose Kontakte")
            << QByteArray("BEGIN:VCARD\nN:;;;;\nEND:VCARD\nBEGIN:VCARD\nORG:\n") << QStringList{}
            << QStringList{"Kontakt vor Zeile 3: ohne Namen", "Kontakt vor Zeile 5: ohne Namen"}
            << QStringLiteral("Kein Kontakt mit Namen gefunden.");
        QTest::newRow("ohne BEGIN")
            << QByteArray("FN:Niemand\nEND:VCARD\n") << QStringList{} << QStringList{}
            << QStringLiteral("In der Datei steht kein Kontakt (BEGIN:VCARD fehlt).");
        // A folded line with no line before it is dropped. A tab-folded continuation is appended
        // without a space, so A and B give AB.
        QTest::newRow("Faltung ohne Vorgängerzeile wird verworfen")
            << QByteArray(" BEGIN:VCARD\nBEGIN:VCARD\nFN:A\n\tB\nEND:VCARD") << QStringList{"AB"}
            << QStringList{} << QString();
        QTest::newRow("Steuerzeichen im Namen")
            << QByteArray("BEGIN:VCARD\nFN:E\x01va\x1b\nEND:VCARD\n") << QStringList{"Eva"}
            << QStringList{} << QString();
        // Broken quoted-printable sequences stay as written while valid ones decode: =ZZ and the
        // cut-off =4 remain, and only =3D is decoded.
        QTest::newRow("kaputtes Quoted-Printable bleibt stehen")
            << QByteArray("BEGIN:VCARD\nFN;QUOTED-PRINTABLE:A=ZZ=3D=4\nEND:VCARD\n")
            << QStringList{"A=ZZ==4"} << QStringList{} << QString();
    }

    void vcardEinzelfaelle() {
        QFETCH(QByteArray, vcf);
        QFETCH(QStringList, namen);
        QFETCH(QStringList, probleme);
        QFETCH(QString, fehler);
        // liesKundenVcf forces the vCard reader; a missing fehler is compared as an empty string.
        const Importbefund b = liesKundenVcf(vcf);
        QCOMPARE(::namen(b), namen);
        QCOMPARE(b.probleme, probleme);
        QCOMPARE(b.fehler.value_or(QString()), fehler);
    }

    void dateiendungSpieltKeineRolle() {
        // A vCard starting after a BOM and some blank lines is still recognised as one.
        const Importbefund b = liesKunden("\xEF\xBB\xBF\r\n\r\nbegin:VCARD\r\nFN:Eva\r\n");
        QCOMPARE(namen(b), QStringList{QStringLiteral("Eva")});
        // "BEGIN:VCARD" beyond the first 200 bytes means CSV.
        const Importbefund csv =
            liesKunden(QByteArray("Name;Ort\n") + QByteArray(200, 'x') + "\nBEGIN:VCARD\n");
        QVERIFY(csv.erkanntAls(QStringLiteral("name")).has_value());
    }

    // Handed on one by one, the same customers arrive in the same order with the same
    // findings, and none is kept in the result; an unusable file hands on nothing.
    void einzelnWeitergereichtWieGesammelt_data() {
        QTest::addColumn<QByteArray>("datei");
        QTest::newRow("CSV") << lies(QStringLiteral("kunden_win1252.csv"));
        QTest::newRow("mehrzeilige Felder") << lies(QStringLiteral("kunden_mehrzeilig.csv"));
        QTest::newRow("vCard") << lies(QStringLiteral("kontakte.vcf"));
        QTest::newRow("Zeilen ohne Namen") << QByteArray("Name;Ort\n;Bonn\nA;Kiel\n;Ulm\n");
        QTest::newRow("ohne Namensspalte") << QByteArray("Ort;PLZ\nBonn;53111\n");
        QTest::newRow("nur Kopfzeile") << QByteArray("Name;Ort\n");
        QTest::newRow("vCard ohne Namen") << QByteArray("BEGIN:VCARD\nEMAIL:a@b.de\nEND:VCARD\n");
    }
    void einzelnWeitergereichtWieGesammelt() {
        QFETCH(QByteArray, datei);
        const Importbefund gesammelt = liesKunden(datei);
        QList<Kunde> weitergereicht;
        const Importbefund einzeln =
            liesKunden(datei, [&](Kunde &&k) { weitergereicht.append(std::move(k)); });
        QCOMPARE(weitergereicht, gesammelt.kunden);
        QVERIFY(einzeln.kunden.isEmpty());
        QCOMPARE(einzeln.anzahl, gesammelt.kunden.size());
        QCOMPARE(gesammelt.anzahl, gesammelt.kunden.size());
        QCOMPARE(einzeln.gueltig(), gesammelt.gueltig());
        QCOMPARE(einzeln.fehler, gesammelt.fehler);
        QCOMPARE(einzeln.probleme, gesammelt.probleme);
        QCOMPARE(einzeln.erkannt, gesammelt.erkannt);
        QCOMPARE(einzeln.nichtZugeordnet, gesammelt.nichtZugeordnet);
    }

    void zuGrosseDateiWirdAbgewiesen() {
        // MAX_IMPORT_BYTES of data plus the five-byte header line is just over the limit, so the
        // file is refused before any parsing, with a message containing zu groß.
        const QByteArray riesig = QByteArray("Name\n") + QByteArray(MAX_IMPORT_BYTES, 'a');
        const Importbefund b = liesKunden(riesig);
        QVERIFY(!b.gueltig());
        QVERIFY(b.fehler->contains(QStringLiteral("zu groß")));
    }
};

// Runs the import tests without a GUI application object; the moc include supplies the Q_OBJECT
// code for this class.
QTEST_GUILESS_MAIN(KundenimportTest)
#include "kundenimport_test.moc"

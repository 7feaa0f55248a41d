// The tax-audit package: selection and order, index, manifest, documentation and read-me, and
// the checksum verification against the archive.
// KONTORELLO_GOLDEN_NEU=1 rewrites the golden files in daten/export instead of comparing them.

#include "domain/ausgang/ablage.h"
#include "domain/basis/zip_archiv.h"
#include "domain/export/pruefer_export.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kontorello::domain;

namespace {

// Root of the golden files compared (or rewritten) by golden(); TESTDATEN is supplied by the
// build, so the path is absolute and independent of the working directory.
const QString GOLDEN = QStringLiteral(TESTDATEN "/export");
// A fixed export time: the package files are compared byte for byte with golden files, so nothing
// in them may depend on the real clock.
const QDateTime JETZT(QDate(2026, 2, 3), QTime(9, 5, 7));
// VON and BIS bound the exported period inclusively: paketGolden expects 2025-01-01 and 2025-12-31
// inside, 2024-12-31 and 2026-01-01 outside.
const QDate VON(2025, 1, 1);
const QDate BIS(2025, 12, 31);

void golden(const QString &name, const QByteArray &ist) {
    const QString pfad = GOLDEN + u'/' + name;
    // With the variable set, the golden file is written from the current output and nothing is
    // compared, so a run in this mode always passes the golden checks.
    if (qEnvironmentVariableIsSet("KONTORELLO_GOLDEN_NEU")) {
        QDir().mkpath(GOLDEN);
        QFile f(pfad);
        QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(pfad));
        f.write(ist);
        return;
    }
    QFile f(pfad);
    QVERIFY2(f.open(QIODevice::ReadOnly),
             qPrintable(pfad + QStringLiteral(" fehlt (KONTORELLO_GOLDEN_NEU=1 legt sie an)")));
    // A missing ZIP member arrives here as an empty QByteArray from inhalt(), so it fails against
    // a non-empty golden file instead of being skipped.
    QCOMPARE(ist, f.readAll());
}

Belegeintrag eintrag(const QString &nummer, QDate datum, const QString &partner,
                     qint64 netto = 10000) {
    Belegeintrag e;
    e.nummer = nummer;
    e.datum = datum;
    e.partner = partner;
    e.netto = netto;
    // Amounts are integer hundredths (the index prints 1000 as 10.00); integer division truncates
    // toward zero, e.g. netto 10000 gives ust 1900 and brutto 11900, netto -1000 gives -190 and
    // -1190.
    e.ust = netto * 19 / 100;
    e.brutto = netto + netto * 19 / 100;
    e.typ = QStringLiteral("380");
    // The XML embeds the number, so every entry has distinct content and a distinct hash in the
    // manifest.
    e.xml = "<Invoice>" + nummer.toUtf8() + "</Invoice>\n";
    // The hash is taken over the exact bytes stored in xml; the export counts an entry as
    // confirmed when these agree, so clearing sha256 or changing xml afterwards makes it
    // unconfirmed.
    e.sha256 = sha256Hex(e.xml);
    e.sichtbeleg = "%PDF " + nummer.toUtf8();
    return e;
}

// A received invoice as the received-invoice archive hands it over.
Belegeintrag eingang(const QString &id, const QString &nummer, QDate datum, const QString &absender,
                     const QByteArray &datei, const QString &endung) {
    Belegeintrag e;
    e.nummer = nummer;
    e.datum = datum;
    e.partner = absender;
    // Received invoices start without amounts, which leaves the amount fields of the index empty;
    // a caller sets them when the document states them, as beispiel() does for the delivery.
    e.netto.reset();
    e.ust.reset();
    e.brutto.reset();
    e.richtung = RICHTUNG_EINGANG;
    e.xml = datei;
    e.sha256 = sha256Hex(datei);
    // The package path is built from the archive id and the original extension, not from the
    // invoice number, which may be empty.
    e.originaldatei = QStringLiteral("originale/eingang/") + id + endung;
    e.eingangsId = id;
    // Here the retention end follows the invoice date; entries read from a real received-invoice
    // archive take it from the archive instead, see eingangAusDerAblage.
    e.aufbewahrenBis = QDate(datum.year() + AUFBEWAHRUNG_JAHRE, 12, 31);
    return e;
}

// Unsorted on purpose; the last two issued ones lie outside 2025. Two received invoices: one
// with amounts, one PDF without number or amounts, sharing a day with issued ones.
QList<Belegeintrag> beispiel() {
    // Net -1597 truncates to VAT -303 (-30343 / 100), so gross is -1900; the explicit values below
    // set the same totals.
    Belegeintrag storno = eintrag(QStringLiteral("RE-2025-0003"), QDate(2025, 6, 2),
                                  QStringLiteral("Kunde \"Eins\" AG"), -1597);
    storno.typ = QStringLiteral("384");
    storno.stornoZu = QStringLiteral("RE-2025-0001");
    storno.ust = -303;
    storno.brutto = -1900;
    Belegeintrag ohneSicht =
        eintrag(QStringLiteral("RE-2025-0004"), QDate(2025, 12, 31), QStringLiteral("Ohne Bild"));
    // Without a visual copy and without a hash this entry still goes into the package, but only as
    // XML and not as confirmed: paketGolden expects 6 documents and 5 confirmations.
    ohneSicht.sichtbeleg.reset();
    ohneSicht.sha256.reset();
    Belegeintrag lieferung =
        eingang(QStringLiteral("EB-0001"), QStringLiteral("LI-2025-17"), QDate(2025, 3, 10),
                QStringLiteral("Lieferant; GmbH"), QByteArray("<Invoice>LI-2025-17</Invoice>\n"),
                QStringLiteral(".xml"));
    lieferung.netto = 5000;
    lieferung.ust = 950;
    lieferung.brutto = 5950;
    return {
        storno,
        eintrag(QStringLiteral("RE-2025-0002"), QDate(2025, 6, 2), QStringLiteral("Meier; Söhne")),
        eintrag(QStringLiteral("RE-2025-0001"), QDate(2025, 1, 1), QStringLiteral("Kunde AG")),
        ohneSicht,
        eintrag(QStringLiteral("RE-2026-0001"), QDate(2026, 1, 1), QStringLiteral("Später")),
        eintrag(QStringLiteral("RE-2024-0009"), QDate(2024, 12, 31), QStringLiteral("Früher")),
        lieferung,
        eingang(QStringLiteral("EB-0002"), QString(), QDate(2025, 6, 2),
                QStringLiteral("(unbekannt)"), QByteArray("%PDF-1.7 ohne Rechnung"),
                QStringLiteral(".pdf")),
    };
}

QList<ZipEintrag> entpackt(const QByteArray &zip) {
    const auto liste = leseZip(zip);
    if (!liste)
        qFatal("package is no readable ZIP");
    return *liste;
}

// Linear search by exact member name; returns an empty array when the name is absent.
QByteArray inhalt(const QList<ZipEintrag> &liste, const QString &name) {
    for (const ZipEintrag &e : liste)
        if (e.name == name)
            return e.inhalt;
    return {};
}

Rechnung entwurf(qint64 preis, QDate datum) {
    Rechnung r;
    r.verkaeufer.name = QStringLiteral("Muster GmbH");
    r.verkaeufer.ustId = QStringLiteral("DE123456789");
    r.kaeufer.name = QStringLiteral("Kunde AG");
    r.kaeufer.kennung = QStringLiteral("KD-0001");
    r.datum = datum;
    Position p;
    p.bez = QStringLiteral("Leistung");
    p.menge = 1000;
    p.preis = preis;
    p.satz = 1900;
    // One position is enough: every invoice built here gets the same seller, buyer and date
    // handling, only the price and date vary.
    r.setzePositionen({p});
    return r;
}

} // namespace

class PrueferExportTest : public QObject {
    Q_OBJECT

private slots:
    void paketGolden() {
        const ExportErgebnis e =
            erzeugePrueferExport(beispiel(), QStringLiteral("Muster GmbH"), VON, BIS, JETZT);
        // Six of the eight examples fall into 2025; the 2024 and 2026 invoices are left out.
        QCOMPARE(e.belege, 6);
        // Five, because RE-2025-0004 has no hash to check against.
        QCOMPARE(e.bestaetigt, 5);
        QVERIFY(e.abweichungen.isEmpty());
        const QList<ZipEintrag> liste = entpackt(e.bytes);
        QStringList namen;
        for (const ZipEintrag &z : liste)
            namen << z.name;
        // By date, then number; 31 December belongs to the year, 1 January of the next not.
        QCOMPARE(namen,
                 QStringList({"originale/RE-2025-0001.xml", "sichtbelege/RE-2025-0001.pdf",
                              "originale/eingang/EB-0001.xml", "originale/eingang/EB-0002.pdf",
                              "originale/RE-2025-0002.xml", "sichtbelege/RE-2025-0002.pdf",
                              "originale/RE-2025-0003.xml", "sichtbelege/RE-2025-0003.pdf",
                              "originale/RE-2025-0004.xml", "index.csv",
                              "Verfahrensdokumentation.md", "MANIFEST.txt", "LIESMICH.txt"}));
        QCOMPARE(inhalt(liste, "originale/RE-2025-0002.xml"),
                 QByteArray("<Invoice>RE-2025-0002</Invoice>\n"));
        // The received PDF is stored under its id with its own extension and byte for byte,
        // although it carries no number.
        QCOMPARE(inhalt(liste, "originale/eingang/EB-0002.pdf"),
                 QByteArray("%PDF-1.7 ohne Rechnung"));
        golden(QStringLiteral("index.csv"), inhalt(liste, "index.csv"));
        golden(QStringLiteral("MANIFEST.txt"), inhalt(liste, "MANIFEST.txt"));
        golden(QStringLiteral("Verfahrensdokumentation.md"),
               inhalt(liste, "Verfahrensdokumentation.md"));
        // The golden name differs from the member name so it does not clash with other read-me
        // golden files in the same directory.
        golden(QStringLiteral("pruefer_LIESMICH.txt"), inhalt(liste, "LIESMICH.txt"));
    }

    void csvFelder_data() {
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QString>("feld");
        // Plain text stays unquoted; semicolon, double quote, line feed and carriage return each
        // force quoting.
        QTest::newRow("bar") << "Kunde AG"
                             << "Kunde AG";
        QTest::newRow("Semikolon") << "Meier; Söhne"
                                   << "\"Meier; Söhne\"";
        // Inner quotes are doubled and the whole field quoted: Kunde "Eins" becomes "Kunde
        // ""Eins""".
        QTest::newRow("Anführung") << "Kunde \"Eins\""
                                   << "\"Kunde \"\"Eins\"\"\"";
        QTest::newRow("Zeilenwechsel") << "a\nb"
                                       << "\"a\nb\"";
        QTest::newRow("Wagenrücklauf") << "a\rb"
                                       << "\"a\rb\"";
        // An empty value stays empty, not an empty pair of quotes.
        QTest::newRow("leer") << ""
                              << "";
    }
    void csvFelder() {
        QFETCH(QString, wert);
        QFETCH(QString, feld);
        QCOMPARE(csvFeld(wert), feld);
    }

    // Every listed file verifies with the standard tool in the unpacked package.
    void manifestPrueftSich() {
        const QString sha256sum = QStandardPaths::findExecutable(QStringLiteral("sha256sum"));
        if (sha256sum.isEmpty())
            QSKIP("sha256sum ist nicht installiert.");
        const ExportErgebnis e =
            erzeugePrueferExport(beispiel(), QStringLiteral("Muster GmbH"), VON, BIS, JETZT);
        QTemporaryDir dir;
        for (const ZipEintrag &z : entpackt(e.bytes)) {
            const QString pfad = dir.filePath(z.name);
            // ZIP names contain directories (originale/eingang/...), which must exist before the
            // file can be written.
            QVERIFY(QDir().mkpath(QFileInfo(pfad).absolutePath()));
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(z.inhalt);
        }
        QProcess p;
        p.setWorkingDirectory(dir.path());
        // sha256sum -c resolves the manifest's relative paths against the working directory, which
        // is why it is set to the unpacked package.
        p.start(sha256sum, {QStringLiteral("-c"), QStringLiteral("MANIFEST.txt")});
        QVERIFY(p.waitForFinished(30000));
        const QString aus = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(p.exitCode(), 0);
        // Eleven lines: the nine document files plus index.csv and Verfahrensdokumentation.md; 13
        // members minus the manifest and the read-me.
        QCOMPARE(aus.count(QStringLiteral(": OK\n")), 11);
        // The manifest and read-me must not list themselves, otherwise -c would check files that
        // are not covered or not yet final.
        QVERIFY(!aus.contains(QStringLiteral("MANIFEST.txt:")));
        QVERIFY(!aus.contains(QStringLiteral("LIESMICH.txt:")));
    }

    // A filed XML changed after issuing is exported as it is and reported exactly once.
    void geaenderteDateiAusDerAblage() {
        QTemporaryDir dir;
        // A fixed clock makes issuing and filing independent of the real date.
        const auto uhr = std::make_shared<FesteUhr>(QDateTime(QDate(2025, 3, 20), QTime(10, 0)));
        Ablage ablage = Ablage::oeffnen(dir.path(), uhr);
        QStringList nummern;
        for (qint64 preis : {10000, 20000, 30000}) {
            Rechnung r = entwurf(preis, QDate(2025, 3, 5));
            ablage.ausstellenUndAblegen(r);
            nummern << *r.nummer;
        }
        // An invoice dated 2024 must stay out of the 2025 entries but still count as an archive
        // year.
        Rechnung alt = entwurf(500, QDate(2024, 11, 5));
        ablage.ausstellenUndAblegen(alt);

        // The dereference assumes the invoice just filed is found under its number.
        const AbgelegteRechnung zweite = *ablage.finde(nummern.at(1));
        {
            // Appending changes the filed bytes after issuing; the block closes the file before
            // the export reads it.
            QFile f(dir.filePath(QStringLiteral("rechnungen/") + zweite.datei));
            QVERIFY(f.open(QIODevice::Append));
            f.write("<!-- geändert -->");
        }
        int gerendert = 0;
        const QList<Belegeintrag> eintraege =
            prueferEintraegeAus(ablage, 2025, [&](const Rechnung &r) {
                ++gerendert;
                return QByteArray("%PDF ") + r.nummer->toUtf8();
            });
        QCOMPARE(gerendert, 3);
        QCOMPARE(eintraege.size(), 3);
        // The changed file is taken as it now lies in the archive, not re-created from the invoice
        // data.
        QCOMPARE(eintraege.at(1).xml, ablage.gespeicherteXml(zweite));

        const ExportErgebnis e =
            erzeugePrueferExport(eintraege, QStringLiteral("Muster GmbH"), VON, BIS, JETZT);
        QCOMPARE(e.belege, 3);
        QCOMPARE(e.bestaetigt, 2);
        // The deviation is listed once, by invoice number, while the other two count as confirmed.
        QCOMPARE(e.abweichungen, QStringList(nummern.at(1)));
        QCOMPARE(inhalt(entpackt(e.bytes), QStringLiteral("originale/") + nummern.at(1) + ".xml"),
                 ablage.gespeicherteXml(zweite));
        // Archive years come newest first.
        QCOMPARE(jahreDerAblage(ablage), QList<int>({2025, 2024}));
    }

    // Received invoices come from their archive as filed: a file changed after filing is
    // reported by its id, the year is the year of filing whatever the invoice date, and the
    // index says "Eingang" with the retention date of the archive and no currency or type the
    // document does not state.
    void eingangAusDerAblage() {
        QTemporaryDir dir;
        const auto uhr = std::make_shared<FesteUhr>(QDateTime(QDate(2025, 1, 8), QTime(10, 0)));
        Eingangsablage eingang = Eingangsablage::oeffnen(dir.filePath("eingang"), uhr);
        const auto lege = [&](const QByteArray &bytes, std::optional<QString> datum) {
            Eingangsergebnis r;
            r.quelle = Quelle::xmlUbl;
            r.ampel = Ampel::gruen;
            r.bytes = bytes;
            GeleseneRechnung g;
            // The number takes the last two bytes of the content, so "<Invoice/>01" files as
            // LI-01.
            g.nummer = QStringLiteral("LI-") + QString::fromLatin1(bytes.right(2));
            g.datum = datum;
            g.verkaeuferName = QStringLiteral("Lieferant AG");
            g.netto = 1000;
            g.ust = 190;
            g.brutto = 1190;
            r.rechnung = g;
            // The dereference assumes filing succeeds for each of these green XML results.
            return *eingang.ablegen(r).beleg;
        };
        // Dated 2016 but filed under the clock's 2025-01-08, which decides both the export year
        // and the retention end.
        const Eingangsbeleg alt = lege("<Invoice/>01", QStringLiteral("2016-12-30"));
        const Eingangsbeleg ohneDatum = lege("<Invoice/>02", std::nullopt);
        const Eingangsbeleg geaendert = lege("<Invoice/>03", QStringLiteral("2025-01-02"));
        {
            QFile f(dir.filePath("eingang/belege/") + geaendert.datei);
            QVERIFY(f.open(QIODevice::Append));
            f.write("<!-- geändert -->");
        }

        const QList<Belegeintrag> eintraege = eingangsEintraegeAus(eingang, 2025);
        QCOMPARE(eintraege.size(), 3);
        QCOMPARE(eintraege.at(0).eingangsId, alt.id);
        QCOMPARE(eintraege.at(0).datum, QDate(2016, 12, 30));
        // Without an invoice date the entry uses the filing date 2025-01-08.
        QCOMPARE(eintraege.at(1).datum, QDate(2025, 1, 8));
        QCOMPARE(eintraege.at(2).xml, QByteArray("<Invoice/>03<!-- geändert -->"));
        // 2016 yields nothing because received invoices are assigned by year of filing, not by
        // invoice date.
        QVERIFY(eingangsEintraegeAus(eingang, 2016).isEmpty());

        const ExportErgebnis e =
            erzeugePrueferExport(eintraege, QStringLiteral("x"), VON, BIS, JETZT);
        QCOMPARE(e.belege, 3);
        QCOMPARE(e.bestaetigt, 2);
        // Received invoices are reported by archive id, as they need not carry a number.
        QCOMPARE(e.abweichungen, QStringList(geaendert.id));
        const QList<ZipEintrag> liste = entpackt(e.bytes);
        QCOMPARE(inhalt(liste, QStringLiteral("originale/eingang/") + geaendert.datei),
                 QByteArray("<Invoice/>03<!-- geändert -->"));
        const QString index = QString::fromUtf8(inhalt(liste, "index.csv"));
        // Field order as checked: number, date, direction, empty type, sender, 10.00, 1.90, 11.90,
        // empty currency, an empty field, retention end, file path.
        QVERIFY2(index.contains(QStringLiteral("LI-02;2025-01-08;Eingang;;Lieferant AG;10.00;1.90;"
                                               "11.90;;;2033-12-31;originale/eingang/") +
                                ohneDatum.datei),
                 qPrintable(index));
        // Dated 2016, received 2025: kept to the end of 2033, not "expired in 2024".
        QVERIFY(index.contains(QStringLiteral("LI-01;2016-12-30;Eingang;;Lieferant AG;10.00;1.90;"
                                              "11.90;;;2033-12-31;")));

        // Issued and received together, and the years of both archives.
        const Ablage ablage = Ablage::oeffnen(dir.filePath("ausgang"), uhr);
        // The issued archive is empty here, so all three entries are the received ones.
        QCOMPARE(prueferEintraegeAus(ablage, eingang, 2025).size(), 3);
        // Only 2025 appears, since the 2016 document was filed in 2025.
        QCOMPARE(jahreDerAblage(ablage, eingang), QList<int>({2025}));

        // A file gone from the archive stops the export rather than leaving a gap.
        QVERIFY(QFile::remove(dir.filePath("eingang/belege/") + ohneDatum.datei));
        // A throw instead of a shorter list: the export must not be built from an incomplete
        // archive.
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, eingangsEintraegeAus(eingang, 2025));
    }

    // Currency and type code of a received document as it states them: a NOK credit note is
    // never listed as a EUR invoice.
    void eingangMitEigenerWaehrung() {
        QTemporaryDir dir;
        QFile vorlage(QStringLiteral(TESTDATEN "/golden/inland_19_7.ubl.xml"));
        QVERIFY(vorlage.open(QIODevice::ReadOnly));
        QByteArray xml = vorlage.readAll();
        // All three edits are done on a known-good UBL file so that only currency and type code
        // differ from the original.
        xml.replace("currencyID=\"EUR\"", "currencyID=\"NOK\"")
            .replace("<cbc:DocumentCurrencyCode>EUR", "<cbc:DocumentCurrencyCode>NOK")
            .replace("<cbc:InvoiceTypeCode>380", "<cbc:InvoiceTypeCode>381");
        const auto uhr = std::make_shared<FesteUhr>(QDateTime(QDate(2025, 2, 3), QTime(10, 0)));
        Eingangsablage eingang = Eingangsablage::oeffnen(dir.path(), uhr);
        // The parsed document has to be filed successfully before the archive can be read back.
        QVERIFY(eingang.ablegen(liesEingang(xml, QStringLiteral("nok.xml"))).beleg);
        const QList<Belegeintrag> e = eingangsEintraegeAus(eingang, 2025);
        QCOMPARE(e.size(), 1);
        QCOMPARE(e.at(0).waehrung, QStringLiteral("NOK"));
        QCOMPARE(e.at(0).typ, QStringLiteral("381"));
    }

    // Supplier and customer texts are neutralised where a spreadsheet would run them; amounts
    // (negative ones too) stay numbers.
    void formelnImIndex() {
        // Leading =, + and @ in text fields are expected with an apostrophe in front; the value
        // containing quotes is also CSV-quoted after prefixing.
        QList<Belegeintrag> liste{eintrag(QStringLiteral("RE-2025-0001"), QDate(2025, 3, 1),
                                          QStringLiteral("=HYPERLINK(\"http://x\")"), -1000),
                                  eingang(QStringLiteral("EB-0001"), QStringLiteral("@SUM(1+1)"),
                                          QDate(2025, 3, 2), QStringLiteral("+Lieferant"),
                                          "<Invoice/>", QStringLiteral(".xml"))};
        const ExportErgebnis e = erzeugePrueferExport(liste, QStringLiteral("x"), VON, BIS, JETZT);
        const QString index = QString::fromUtf8(inhalt(entpackt(e.bytes), "index.csv"));
        // Negative amounts start with a minus and are expected without apostrophe, so they stay
        // numbers.
        QVERIFY2(index.contains(QStringLiteral(
                     "RE-2025-0001;2025-03-01;Ausgang;380;\"'=HYPERLINK(\"\"http://x\"\")\";"
                     "-10.00;-1.90;-11.90;EUR;")),
                 qPrintable(index));
        QVERIFY2(index.contains(QStringLiteral("'@SUM(1+1);2025-03-02;Eingang;;'+Lieferant;")),
                 qPrintable(index));
    }

    // Without blueprint there is no visual copy, but the binding XML still goes in.
    void ohneBauplanOhneSichtbeleg() {
        QTemporaryDir dir;
        const auto uhr = std::make_shared<FesteUhr>(QDateTime(QDate(2025, 3, 20), QTime(10, 0)));
        {
            Ablage ablage = Ablage::oeffnen(dir.path(), uhr);
            Rechnung r = entwurf(10000, QDate(2025, 3, 5));
            ablage.ausstellenUndAblegen(r);
        }
        const QString index = dir.filePath(QStringLiteral("index.json"));
        auto json = json_speicher::leseJson(index);
        QVERIFY(json);
        (*json)["rechnungen"][0].erase("bauplan");
        json_speicher::schreibeJson(index, *json, Schreibart::Direkt);

        const Ablage ablage = Ablage::oeffnen(dir.path(), uhr);
        const QList<Belegeintrag> eintraege = prueferEintraegeAus(
            ablage, 2025, [](const Rechnung &) -> QByteArray { qFatal("nothing to render"); });
        QCOMPARE(eintraege.size(), 1);
        QVERIFY(!eintraege.at(0).sichtbeleg);
        const ExportErgebnis e =
            erzeugePrueferExport(eintraege, QStringLiteral("x"), VON, BIS, JETZT);
        // The XML hash is still checked, so the invoice counts as confirmed without a visual copy.
        QCOMPARE(e.bestaetigt, 1);
    }

    void unsichereNummerAbgelehnt() {
        // A number containing a path step is refused, as it would become a member name outside
        // originale/.
        QVERIFY_THROWS_EXCEPTION(
            UngueltigesArgument,
            erzeugePrueferExport({eintrag(QStringLiteral("../boese"), QDate(2025, 2, 2), "x")},
                                 QStringLiteral("x"), VON, BIS, JETZT));
        // Two numbers that differ only in case would be one file once unpacked on Windows.
        try {
            erzeugePrueferExport({eintrag(QStringLiteral("re-1"), QDate(2025, 2, 2), "x"),
                                  eintrag(QStringLiteral("RE-1"), QDate(2025, 2, 3), "y")},
                                 QStringLiteral("x"), VON, BIS, JETZT);
            // Reached only if no exception is thrown; the catch then checks that the message names
            // the case clash.
            QFAIL("keine Ablehnung");
        } catch (const UngueltigesArgument &f) {
            QVERIFY(f.meldung().contains(QStringLiteral("Groß- und Kleinschreibung")));
        }
    }

    void namenUndZeit() {
        // Seconds are dropped, not rounded: 07:08:59 prints as 07:08.
        QCOMPARE(zeitDe(QDateTime(QDate(2025, 3, 4), QTime(7, 8, 59))),
                 QStringLiteral("04.03.2025 07:08"));
        QCOMPARE(prueferDateiname(2025), QStringLiteral("Pruefer-Export_2025.zip"));
        // A blank company name falls back to a default, a set one passes unchanged.
        QCOMPARE(unternehmenFuerExport(QStringLiteral("  ")), QStringLiteral("Mein Betrieb"));
        QCOMPARE(unternehmenFuerExport(QStringLiteral("Muster GmbH")),
                 QStringLiteral("Muster GmbH"));
    }
};

// Runs the tests with a core application only, as nothing here needs a GUI.
QTEST_GUILESS_MAIN(PrueferExportTest)
#include "pruefer_export_test.moc"

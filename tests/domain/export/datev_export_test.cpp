// The DATEV package: accounts, booking lines, the EXTF batch, the document index and the read-me.
// KONTORELLO_GOLDEN_NEU=1 rewrites the golden files in daten/export instead of comparing them.

#include "domain/basis/zip_archiv.h"
#include "domain/export/datev_export.h"
#include "domain/rechnung/bauplan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kontorello::domain;

namespace {

const QString GOLDEN = QStringLiteral(TESTDATEN "/export");
const QDateTime JETZT(QDate(2025, 5, 6), QTime(14, 30, 15));

// Compares with the golden file, or rewrites it when asked to.
void golden(const QString &name, const QByteArray &ist) {
    const QString pfad = GOLDEN + u'/' + name;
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
    QCOMPARE(ist, f.readAll());
}

Position position(qint64 preis, int satz, const QString &kat = QStringLiteral("S"),
                  qint64 menge = 1000) {
    Position p;
    p.bez = QStringLiteral("Leistung");
    p.menge = menge;
    p.preis = preis;
    p.satz = satz;
    p.kat = kat;
    return p;
}

Rechnung rechnung(const QString &nummer, QDate datum, QList<Position> positionen,
                  const QString &kaeufer = QStringLiteral("Kunde AG"),
                  const std::optional<QString> &kennung = QStringLiteral("KD-0042")) {
    Rechnung r;
    r.verkaeufer.name = QStringLiteral("Muster GmbH");
    r.verkaeufer.ustId = QStringLiteral("DE123456789");
    r.kaeufer.name = kaeufer;
    r.kaeufer.kennung = kennung;
    r.datum = datum;
    if (!nummer.isEmpty())
        r.nummer = nummer;
    r.setzePositionen(std::move(positionen));
    return r;
}

// Two groups (19 % and 7 %), a long quoted name without customer number, a cancellation.
QList<Rechnung> beispiel() {
    Rechnung a = rechnung(QStringLiteral("RE-2025-0002"), QDate(2025, 3, 5),
                          {position(100000, 1900), position(10000, 700)});
    Rechnung b = rechnung(QStringLiteral("RE-2025-0001"), QDate(2025, 1, 15),
                          {position(123456, 0, QStringLiteral("AE"))},
                          QStringLiteral("  Büro \"Sonnenschein\" Gesellschaft für außergewöhnlich "
                                         "lange Firmennamen mbH & Co. KG"),
                          std::nullopt);
    b.steuerfall = Steuerfall::euRc;
    Rechnung c = rechnung(QStringLiteral("RE-2025-0003"), QDate(2025, 4, 1),
                          {position(100, 0, QStringLiteral("E"), -1000)});
    c.typ = Belegart::korrektur;
    c.referenzAuf = QStringLiteral("RE-2025-0002");
    return {a, b, c};
}

DatevEinstellungen einstellungen() {
    DatevEinstellungen d;
    d.beraternummer = QStringLiteral("1234567");
    d.mandantennummer = QStringLiteral("12345");
    return d;
}

// Fixed GUIDs in call order, so packages are reproducible.
GuidQuelle festeGuids() {
    auto n = std::make_shared<int>(0);
    return [n] { return QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950%1").arg(++*n); };
}

QMap<QString, QByteArray> eintraege(const QByteArray &zip, QStringList *reihenfolge = nullptr) {
    const auto liste = leseZip(zip);
    if (!liste)
        qFatal("package is no readable ZIP");
    QMap<QString, QByteArray> m;
    for (const ZipEintrag &e : *liste) {
        m.insert(e.name, e.inhalt);
        if (reihenfolge)
            reihenfolge->append(e.name);
    }
    return m;
}

} // namespace

class DatevExportTest : public QObject {
    Q_OBJECT

private slots:
    void debitor_data() {
        QTest::addColumn<std::optional<QString>>("kennung");
        QTest::addColumn<qint64>("basis");
        QTest::addColumn<QString>("konto");
        QTest::newRow("KD-0042") << std::optional<QString>(QStringLiteral("KD-0042"))
                                 << qint64(10000) << QStringLiteral("10042");
        QTest::newRow("ohne Kennung")
            << std::optional<QString>() << qint64(10000) << QStringLiteral("10001");
        QTest::newRow("ohne Ziffern") << std::optional<QString>(QStringLiteral("KD-X"))
                                      << qint64(10000) << QStringLiteral("10001");
        QTest::newRow("erste Ziffernfolge") << std::optional<QString>(QStringLiteral("A12-B34"))
                                            << qint64(20000) << QStringLiteral("20012");
        QTest::newRow("überlange Ziffern")
            << std::optional<QString>(QStringLiteral("KD-99999999999999999999")) << qint64(10000)
            << QStringLiteral("100000000000000009999");
        QTest::newRow("Basis 0") << std::optional<QString>(QStringLiteral("KD-0000")) << qint64(0)
                                 << QStringLiteral("0");
    }
    void debitor() {
        QFETCH(std::optional<QString>, kennung);
        QFETCH(qint64, basis);
        QFETCH(QString, konto);
        QCOMPARE(debitorAus(kennung, basis), konto);
    }

    void erloes_data() {
        QTest::addColumn<QString>("kategorie");
        QTest::addColumn<int>("satz");
        QTest::addColumn<QString>("skr03");
        QTest::addColumn<QString>("skr04");
        QTest::newRow("19 %") << "S" << 1900 << "8400"
                              << "4400";
        QTest::newRow("7 %") << "S" << 700 << "8300"
                             << "4300";
        QTest::newRow("AE") << "AE" << 0 << "8337"
                            << "4337";
        QTest::newRow("K") << "K" << 0 << "8125"
                           << "4125";
        QTest::newRow("G") << "G" << 0 << "8120"
                           << "4120";
        QTest::newRow("O") << "O" << 0 << "8338"
                           << "4338";
        QTest::newRow("E") << "E" << 0 << "8195"
                           << "4185";
        QTest::newRow("Z mit 7 %") << "Z" << 700 << "8300"
                                   << "4300";
    }
    void erloes() {
        QFETCH(QString, kategorie);
        QFETCH(int, satz);
        QFETCH(QString, skr03);
        QFETCH(QString, skr04);
        QCOMPARE(erloeskonto(Kontenrahmen::skr03, satz, kategorie), skr03);
        QCOMPARE(erloeskonto(Kontenrahmen::skr04, satz, kategorie), skr04);
    }

    // Reverse charge to a buyer in another member state feeds the VAT return's line for
    // services taxable there and the recapitulative statement; domestic § 13b stays apart.
    void reverseChargeInsEuAusland() {
        QCOMPARE(erloeskonto(Kontenrahmen::skr03, 0, QStringLiteral("AE"), true), "8336");
        QCOMPARE(erloeskonto(Kontenrahmen::skr04, 0, QStringLiteral("AE"), true), "4336");
        Rechnung fr = rechnung(QStringLiteral("RE-1"), QDate(2025, 2, 1),
                               {position(100000, 0, QStringLiteral("AE"))});
        fr.kaeufer.land = QStringLiteral("FR");
        QCOMPARE(zeilenAus(fr, {}).at(0).gegenkonto, QStringLiteral("8336"));
        fr.kaeufer.land = QStringLiteral("DE");
        QCOMPARE(zeilenAus(fr, {}).at(0).gegenkonto, QStringLiteral("8337"));
        fr.steuerfall = Steuerfall::euRc;
        QCOMPARE(zeilenAus(fr, {}).at(0).gegenkonto, QStringLiteral("8336"));
    }

    // One-off buyers go to a collective debtor outside the customers' range, never to the
    // account of KD-0001.
    void sammeldebitor() {
        DatevEinstellungen d;
        QCOMPARE(debitorFuer(std::nullopt, d), QStringLiteral("19999"));
        QCOMPARE(debitorFuer(QStringLiteral("KD-X"), d), QStringLiteral("19999"));
        QCOMPARE(debitorFuer(QStringLiteral("KD-0001"), d), QStringLiteral("10001"));
        d.debitorBasis = 20000;
        QCOMPARE(debitorFuer(std::nullopt, d), QStringLiteral("29999"));
        d.sammeldebitor = 99999;
        QCOMPARE(debitorFuer(std::nullopt, d), QStringLiteral("99999"));
    }

    // Down payment and final invoice book revenue and VAT exactly as one ordinary invoice of
    // the same total: the final invoice only with what is left after the deduction.
    void anzahlungUndSchlussWieEineRechnung() {
        Rechnung anzahlung =
            rechnung(QStringLiteral("AN-1"), QDate(2025, 2, 1), {position(100000, 1900)});
        anzahlung.typ = Belegart::anzahlung;
        Rechnung schluss = rechnung(QStringLiteral("RE-2"), QDate(2025, 3, 1),
                                    {position(400000, 1900), position(100000, 700)});
        schluss.anzahlungen = {{QStringLiteral("AN-1"), 100000, 19000, 119000}};
        Rechnung einmal = rechnung(QStringLiteral("RE-3"), QDate(2025, 3, 1),
                                   {position(400000, 1900), position(100000, 700)});
        const auto jeKonto = [](const QList<Rechnung> &rs) {
            QMap<QString, qint64> summe;
            for (const Rechnung &r : rs)
                for (const Buchungszeile &z : zeilenAus(r, {}))
                    summe[z.gegenkonto] +=
                        z.sollHaben == QLatin1String("S") ? z.betragCent : -z.betragCent;
            return summe;
        };
        QCOMPARE(jeKonto({anzahlung, schluss}), jeKonto({einmal}));
        const QList<Buchungszeile> z = zeilenAus(schluss, {});
        QCOMPARE(z.size(), 2);
        QCOMPARE(z.at(0).betragCent, 357000); // 4.760,00 less the down payment of 1.190,00
        QCOMPARE(z.at(1).betragCent, 107000);

        // The cancellation of that final invoice takes back exactly what it booked.
        Nummernkreis kreis;
        schluss.status = Status::ausgestellt;
        const Rechnung storno = schluss.stornieren(kreis, QDate(2025, 4, 1));
        QCOMPARE(jeKonto({schluss, storno}), (QMap<QString, qint64>{{"8400", 0}, {"8300", 0}}));
    }

    // A 384 that cancels a whole invoice is "Storno", one that credits part of it "Gutschrift";
    // neither asks for payment by a due date.
    void stornoOderGutschriftAusDemArchiv() {
        Rechnung original = beispiel().at(0);
        Rechnung teil =
            rechnung(QStringLiteral("RE-2025-0004"), QDate(2025, 3, 9), {position(-10000, 1900)});
        teil.typ = Belegart::korrektur;
        teil.referenzAuf = original.nummer;
        Rechnung storno = beispiel().at(2);
        const auto eintrag = [](const Rechnung &r) {
            AbgelegteRechnung e;
            e.nummer = *r.nummer;
            e.datum = r.datum;
            e.typ = r.typ;
            e.referenzAuf = r.referenzAuf;
            e.bauplan = bauplanVon(r);
            return e;
        };
        AbgelegteRechnung o = eintrag(original);
        o.storniertDurch = storno.nummer;
        const DatevPaket p = datevExportAusAblage({o, eintrag(teil), eintrag(storno)},
                                                  einstellungen(), JETZT, {}, festeGuids(), 2025);
        const QString csv =
            QString::fromLatin1(eintraege(p.bytes).value("EXTF_Buchungsstapel.csv"));
        QVERIFY(csv.contains(QStringLiteral("\"Gutschrift Kunde AG\"")));
        QVERIFY(csv.contains(QStringLiteral("\"Storno Kunde AG\"")));
        QCOMPARE(csv.count(QStringLiteral("Storno")), 1);
    }

    // A batch holds one financial year: its documents, its start and range in the header, and
    // due dates with their year. Foreign currency is never booked as EUR.
    void einJahrJeStapel() {
        const auto eintrag = [](const QString &nummer, QDate datum, const QString &waehrung) {
            Rechnung r = rechnung(nummer, datum, {position(10000, 1900)});
            r.waehrung = waehrung;
            AbgelegteRechnung e;
            e.nummer = nummer;
            e.datum = datum;
            e.bauplan = bauplanVon(r);
            return e;
        };
        const QList<AbgelegteRechnung> archiv{
            eintrag(QStringLiteral("RE-2024-0009"), QDate(2024, 12, 30), QStringLiteral("EUR")),
            eintrag(QStringLiteral("RE-2025-0001"), QDate(2025, 1, 2), QStringLiteral("EUR")),
            eintrag(QStringLiteral("RE-2025-0002"), QDate(2025, 12, 20), QStringLiteral("EUR")),
            eintrag(QStringLiteral("RE-2025-0003"), QDate(2025, 6, 1), QStringLiteral("USD")),
            eintrag(QStringLiteral("RE-2026-0001"), QDate(2026, 1, 3), QStringLiteral("EUR")),
        };
        const QDateTime februar(QDate(2026, 2, 10), QTime(9, 0));
        QCOMPARE(vorgeschlagenesDatevJahr(februar.date()), 2025);
        QCOMPARE(vorgeschlagenesDatevJahr(QDate(2026, 4, 1)), 2026);
        const DatevPaket p =
            datevExportAusAblage(archiv, einstellungen(), februar, {}, festeGuids(), 2025);
        QCOMPARE(p.anzahlRechnungen, 2);
        const QStringList zeilen =
            QString::fromLatin1(eintraege(p.bytes).value("EXTF_Buchungsstapel.csv"))
                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(zeilen.size(), 4);
        const QStringList kopf = zeilen.at(0).split(u';');
        QCOMPARE(kopf.at(12), QStringLiteral("20250101")); // WJ-Beginn
        QCOMPARE(kopf.at(14), QStringLiteral("20250101")); // Datum vom
        QCOMPARE(kopf.at(15), QStringLiteral("20251231")); // Datum bis
        QVERIFY(zeilen.at(2).contains(QStringLiteral("\"RE-2025-0001\"")));
        // Due on 3 January 2026: the year is written out.
        QVERIFY2(zeilen.at(3).contains(QStringLiteral(";03012026;")), qPrintable(zeilen.at(3)));
        QVERIFY(!zeilen.join(u'\n').contains(QStringLiteral("RE-2025-0003")));
        QCOMPARE(p.offenePunkte.filter(QStringLiteral("RE-2025-0003 (USD)")).size(), 1);
        QVERIFY(eintraege(p.bytes).value("LIESMICH.txt").contains("01.01.2025 – 31.12.2025"));

        // A financial year from July: the batch of 2025 runs to June 2026.
        DatevEinstellungen juli = einstellungen();
        juli.wirtschaftsjahrBeginn = QStringLiteral("20240701");
        const DatevPaket q = datevExportAusAblage(archiv, juli, februar, {}, festeGuids(), 2025);
        QCOMPARE(q.anzahlRechnungen, 2); // RE-2025-0002 and RE-2026-0001
        const QString kopfJuli =
            QString::fromLatin1(eintraege(q.bytes).value("EXTF_Buchungsstapel.csv"))
                .section(QStringLiteral("\r\n"), 0, 0);
        QVERIFY(kopfJuli.contains(QStringLiteral(";20250701;4;20250701;20260630;")));
    }

    // Received invoices of the year reach the adviser as documents without booking lines,
    // chosen by the day they were received, whatever their invoice date.
    void eingangAlsBelegOhneBuchung() {
        QTemporaryDir dir;
        const auto uhr = std::make_shared<FesteUhr>(QDateTime(QDate(2025, 2, 3), QTime(10, 0)));
        Eingangsablage ablage = Eingangsablage::oeffnen(dir.path(), uhr);
        Eingangsergebnis r;
        r.quelle = Quelle::xmlUbl;
        r.ampel = Ampel::gruen;
        r.bytes = "<Invoice>alt</Invoice>";
        GeleseneRechnung g;
        g.nummer = QStringLiteral("LI-7");
        g.datum = QStringLiteral("2016-05-01");
        r.rechnung = g;
        const Eingangsbeleg b = *ablage.ablegen(r).beleg;
        QVERIFY(eingangsdokumente(ablage, einstellungen(), 2016).isEmpty());
        QStringList gezeichnet;
        const QList<Eingangsdokument> eingang = eingangsdokumente(
            ablage, einstellungen(), 2025, [&](const QByteArray &original, const QString &datei) {
                gezeichnet << datei + u':' + QString::fromUtf8(original);
                return QByteArray("%PDF-L");
            });
        QCOMPARE(eingang.size(), 1);
        QCOMPARE(gezeichnet, QStringList(b.datei + QStringLiteral(":<Invoice>alt</Invoice>")));

        DatevStapelInfo info;
        info.eingang = eingang;
        const DatevPaket p = baueDatevPaket({}, einstellungen(), JETZT, beispiel(),
                                            QStringLiteral("x"), {}, festeGuids(), {}, info);
        QCOMPARE(p.anzahlBuchungen, 4);
        const auto e = eintraege(p.bytes);
        QCOMPARE(e.value(QStringLiteral("eingang/") + b.datei),
                 QByteArray("<Invoice>alt</Invoice>"));
        const QString pdf = QStringLiteral("eingang/") + QFileInfo(b.datei).completeBaseName() +
                            QStringLiteral("_lesefassung.pdf");
        QCOMPARE(e.value(pdf), QByteArray("%PDF-L"));
        // One document with both files, original first, filed under accounts payable.
        const QString document = QString::fromUtf8(e.value("document.xml"));
        const QString dokument = document.section(QStringLiteral("<document>"), 1, 1);
        QVERIFY2(dokument.contains(
                     QStringLiteral("      <extension xsi:type=\"File\" name=\"eingang/%1\" />\n"
                                    "      <extension xsi:type=\"File\" name=\"%2\" />\n"
                                    "    </document>")
                         .arg(b.datei, pdf)),
                 qPrintable(document));
        QVERIFY(dokument.contains(QStringLiteral("accountsPayableLedger")));
        QVERIFY(
            dokument.contains(QStringLiteral("<property value=\"Rechnungseingang\" key=\"3\" />")));
        QVERIFY(dokument.contains(QStringLiteral("<property value=\"2025-02\" key=\"1\" />")));
        // No booking line and no link for it: the adviser books it.
        const QByteArray extf = e.value("EXTF_Buchungsstapel.csv");
        QVERIFY(!extf.contains("LI-7"));
        QCOMPARE(extf.count("\r\n"), 2 + 4);
        QVERIFY(e.value("LIESMICH.txt").contains("bitte in der Kanzlei buchen"));

        // Without a readable copy the document holds the original alone.
        info.eingang = eingangsdokumente(ablage, einstellungen(), 2025);
        QVERIFY(!info.eingang.first().lesefassung);
        const auto ohne = eintraege(baueDatevPaket({}, einstellungen(), JETZT, {},
                                                   QStringLiteral("x"), {}, festeGuids(), {}, info)
                                        .bytes);
        QVERIFY(!ohne.contains(pdf));
        QCOMPARE(ohne.value("document.xml").count("xsi:type=\"File\""), 1);
    }

    // The years an export offers: issued invoices by invoice date, received ones by the day
    // they were filed, each in the financial year it falls in.
    void jahreDesExports_data() {
        QTest::addColumn<QString>("beginn");
        QTest::addColumn<QList<QDate>>("rechnungen");
        QTest::addColumn<QList<QDate>>("empfangen");
        QTest::addColumn<QList<int>>("jahre");
        QTest::newRow("Kalenderjahr")
            << QString() << QList<QDate>{QDate(2024, 12, 31), QDate(2025, 1, 1)}
            << QList<QDate>{QDate(2022, 6, 1)} << QList<int>{2025, 2024, 2022};
        QTest::newRow("nur empfangen")
            << QString() << QList<QDate>{} << QList<QDate>{QDate(2026, 1, 2)} << QList<int>{2026};
        QTest::newRow("ab Juli") << QStringLiteral("20200701")
                                 << QList<QDate>{QDate(2025, 6, 30), QDate(2025, 7, 1)}
                                 << QList<QDate>{QDate(2026, 2, 1)} << QList<int>{2025, 2024};
    }
    void jahreDesExports() {
        QFETCH(QString, beginn);
        QFETCH(QList<QDate>, rechnungen);
        QFETCH(QList<QDate>, empfangen);
        QFETCH(QList<int>, jahre);
        QList<AbgelegteRechnung> r;
        for (const QDate &d : rechnungen) {
            AbgelegteRechnung a;
            a.datum = d;
            r << a;
        }
        QList<Eingangsbeleg> e;
        for (const QDate &d : empfangen) {
            Eingangsbeleg b;
            b.empfangenAm = d;
            e << b;
        }
        DatevEinstellungen d;
        d.wirtschaftsjahrBeginn = beginn;
        QCOMPARE(datevJahre(r, e, d), jahre);
    }

    // Offered: last year in January to March, else this year, when it holds something; else
    // the newest year that does.
    void standardjahr_data() {
        QTest::addColumn<QList<int>>("jahre");
        QTest::addColumn<QDate>("heute");
        QTest::addColumn<int>("jahr");
        QTest::newRow("März: Vorjahr") << QList<int>{2026, 2025} << QDate(2026, 3, 31) << 2025;
        QTest::newRow("April: laufendes") << QList<int>{2026, 2025} << QDate(2026, 4, 1) << 2026;
        QTest::newRow("Vorschlag leer") << QList<int>{2024, 2023} << QDate(2026, 2, 1) << 2024;
        QTest::newRow("nichts da") << QList<int>{} << QDate(2026, 2, 1) << 2025;
    }
    void standardjahr() {
        QFETCH(QList<int>, jahre);
        QFETCH(QDate, heute);
        QFETCH(int, jahr);
        QCOMPARE(datevStandardjahr(jahre, heute), jahr);
    }

    // Customer texts never run as formulas when the batch is opened in a spreadsheet.
    void formelnWerdenEntschaerft_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("geschrieben");
        QTest::newRow("=") << "=HYPERLINK(\"http://x\")"
                           << "'=HYPERLINK('http://x')";
        QTest::newRow("@") << "@SUM(1+1)*cmd|' /C calc'!A0"
                           << "'@SUM(1+1)*cmd|' /C calc'!A0";
        QTest::newRow("+") << "+49 Handel"
                           << "'+49 Handel";
        QTest::newRow("-") << "-Minus GmbH"
                           << "'-Minus GmbH";
        QTest::newRow("Tab vorn wird Leerraum") << "\t=1"
                                                << "'=1";
        QTest::newRow("harmlos") << "Kunde = AG"
                                 << "Kunde = AG";
    }
    void formelnWerdenEntschaerft() {
        QFETCH(QString, name);
        QFETCH(QString, geschrieben);
        const Rechnung r =
            rechnung(QStringLiteral("RE-1"), QDate(2025, 2, 1), {position(1000, 1900)}, name);
        const QString zeile = erzeugeExtf({r}, {}, {}, JETZT, QStringLiteral("x"))
                                  .split(QStringLiteral("\r\n"))
                                  .at(2);
        QVERIFY2(zeile.contains(u'"' + geschrieben + u'"'), qPrintable(zeile));
        // The amount stays a number.
        QVERIFY(zeile.startsWith(QStringLiteral("11,90;S;EUR;")));
    }

    void zeilenJeGruppe() {
        DatevEinstellungen d;
        d.rahmen = Kontenrahmen::skr04;
        const QList<Buchungszeile> z = zeilenAus(beispiel().at(0), d);
        QCOMPARE(z.size(), 2);
        QCOMPARE(z.at(0).gegenkonto, QStringLiteral("4400"));
        QCOMPARE(z.at(0).betragCent, 119000);
        QCOMPARE(z.at(1).gegenkonto, QStringLiteral("4300"));
        QCOMPARE(z.at(1).betragCent, 10700);
        for (const Buchungszeile &l : z) {
            QCOMPARE(l.sollHaben, QStringLiteral("S"));
            QCOMPARE(l.konto, QStringLiteral("10042"));
            QCOMPARE(l.belegnummer, QStringLiteral("RE-2025-0002"));
            QCOMPARE(l.faelligkeit, std::optional<QDate>(QDate(2025, 3, 19)));
        }
    }

    void stornoUndGutschrift() {
        const QList<Buchungszeile> storno = zeilenAus(beispiel().at(2), {});
        QCOMPARE(storno.size(), 1);
        QCOMPARE(storno.at(0).sollHaben, QStringLiteral("H"));
        QCOMPARE(storno.at(0).betragCent, 100);
        QCOMPARE(storno.at(0).buchungstext, QStringLiteral("Storno Kunde AG"));
        QCOMPARE(storno.at(0).faelligkeit, std::nullopt);

        // A negative group of an ordinary invoice is a credit, booked H with its due date.
        const Rechnung gutschrift =
            rechnung(QStringLiteral("RE-1"), QDate(2025, 2, 1), {position(-1000, 1900)});
        const QList<Buchungszeile> g = zeilenAus(gutschrift, {});
        QCOMPARE(g.size(), 1);
        QCOMPARE(g.at(0).sollHaben, QStringLiteral("H"));
        QCOMPARE(g.at(0).betragCent, 1190);
        QVERIFY(g.at(0).faelligkeit.has_value());
    }

    void nullGruppenOhneZeile() {
        const Rechnung r = rechnung(QStringLiteral("RE-1"), QDate(2025, 2, 1),
                                    {position(0, 1900), position(5000, 700)});
        QCOMPARE(zeilenAus(r, {}).size(), 1);
        const Rechnung leer =
            rechnung(QStringLiteral("RE-2"), QDate(2025, 2, 1),
                     {position(1000, 1900), position(-1000, 1900, QStringLiteral("S"))});
        QVERIFY(zeilenAus(leer, {}).isEmpty());
    }

    // Header, 76 headings, quoting, the 60-character cut, amounts and the date range.
    void extfGolden() {
        QMap<QString, QString> links;
        links.insert(QStringLiteral("RE-2025-0002"),
                     QStringLiteral("BEDI0f8fad5bd9cb469fa16570867728950a"));
        const QString extf = erzeugeExtf(beispiel(), einstellungen(), links, JETZT,
                                         QStringLiteral("Stapel \"Mai\""));
        const QStringList zeilen = extf.split(QStringLiteral("\r\n"));
        QCOMPARE(zeilen.last(), QString()); // the last line ends with CR LF too
        QCOMPARE(zeilen.at(0).count(u';'), 29);
        QCOMPARE(zeilen.at(1).split(u';').size(), 76);
        for (int i = 2; i < zeilen.size() - 1; ++i)
            QCOMPARE(zeilen.at(i).count(u';'), 75);
        QVERIFY(!extf.contains(u'\n' + QString(u'\n')));
        golden(QStringLiteral("EXTF_Buchungsstapel.csv"), alsLatin1(extf));
    }

    void extfOhneRechnungen() {
        const QString kopf = erzeugeExtf({}, {}, {}, JETZT, QStringLiteral("x"))
                                 .section(QStringLiteral("\r\n"), 0, 0);
        QCOMPARE(kopf, QStringLiteral("\"EXTF\";700;21;Buchungsstapel;7;20250506143015000;;;;;;;"
                                      "20250101;4;20250101;20251231;\"x\";;1;0;0;EUR;;;;;;;;"));
    }

    // A line break in a buyer name must not split the booking line.
    void steuerzeichenImNamen() {
        const Rechnung r = rechnung(QStringLiteral("RE-1"), QDate(2025, 2, 1),
                                    {position(1000, 1900)}, QStringLiteral("Zeile1\r\nZeile2"));
        const QStringList zeilen = erzeugeExtf({r}, {}, {}, JETZT, QStringLiteral("x"))
                                       .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(zeilen.size(), 3);
        QVERIFY(zeilen.at(2).contains(QStringLiteral("\"Zeile1  Zeile2\"")));
    }

    void paketGolden() {
        QList<Rechnung> rechnungen = beispiel();
        rechnungen.insert(1, rechnung(QString(), QDate(2025, 2, 2), {position(500, 1900)}));
        const QList<Belegbild> pdfs = {{QStringLiteral("RE-2025-0002"), QByteArray("%PDF-2")},
                                       {QStringLiteral("RE-2025-0001"), QByteArray("%PDF-1")}};
        // Bytes a text conversion would touch (BOM, CR LF, Latin-1) must arrive unchanged; an
        // original of an invoice outside the batch stays out.
        const QByteArray xml1("\xEF\xBB\xBF<Invoice>\r\n\xE4</Invoice>");
        const QList<Originalbeleg> originale = {
            {QStringLiteral("RE-2025-0001"), xml1},
            {QStringLiteral("RE-2099-0001"), QByteArray("<fremd/>")},
            {QStringLiteral("RE-2025-0002"), QByteArray("<Invoice>2</Invoice>\n")}};
        DatevEinstellungen d = einstellungen();
        d.mandantennummer.clear();
        // A received invoice goes along as a document of two files, without a booking line.
        DatevStapelInfo info;
        info.eingang = {{QStringLiteral("EB-0001.xml"), QByteArray("<Invoice>E</Invoice>"),
                         QByteArray("%PDF-E"), QDate(2025, 4, 9)}};
        const DatevPaket p =
            baueDatevPaket(pdfs, d, JETZT, rechnungen, QStringLiteral("Kontorello 5/2025"), {},
                           festeGuids(), originale, info);
        QCOMPARE(p.anzahlRechnungen, 3);
        QCOMPARE(p.anzahlBuchungen, 4);
        QCOMPARE(p.offenePunkte,
                 QStringList({QStringLiteral("Berater- und Mandantennummer fehlen — die Kanzlei "
                                             "muss sie beim Import ergänzen."),
                              QStringLiteral("Rechnungen ohne Nummer wurden übersprungen.")}));
        QStringList reihenfolge;
        const auto e = eintraege(p.bytes, &reihenfolge);
        QCOMPARE(reihenfolge,
                 QStringList({"EXTF_Buchungsstapel.csv", "document.xml", "RE-2025-0002.pdf",
                              "RE-2025-0001.pdf", "belege/RE-2025-0002.xml",
                              "belege/RE-2025-0001.xml", "eingang/EB-0001.xml",
                              "eingang/EB-0001_lesefassung.pdf", "LIESMICH.txt"}));
        QCOMPARE(e.value("RE-2025-0001.pdf"), QByteArray("%PDF-1"));
        QCOMPARE(e.value("belege/RE-2025-0001.xml"), xml1);
        // The links follow invoice order: RE-2025-0002 comes first and gets the first GUID.
        QVERIFY(e.value("EXTF_Buchungsstapel.csv")
                    .contains("\"BEDI0f8fad5bd9cb469fa165708677289501\""));
        golden(QStringLiteral("datev_paket_EXTF_Buchungsstapel.csv"),
               e.value("EXTF_Buchungsstapel.csv"));
        golden(QStringLiteral("document.xml"), e.value("document.xml"));
        golden(QStringLiteral("datev_LIESMICH.txt"), e.value("LIESMICH.txt"));
    }

    void paketOhneBelegbilder() {
        const DatevPaket p = baueDatevPaket({}, einstellungen(), JETZT, beispiel(),
                                            QStringLiteral("x"), {}, festeGuids());
        QCOMPARE(p.offenePunkte,
                 QStringList(QStringLiteral("Ohne Belegbilder gibt es keine Verknüpfung in DATEV — "
                                            "der Stapel lässt sich trotzdem importieren.")));
        QStringList reihenfolge;
        const auto e = eintraege(p.bytes, &reihenfolge);
        QCOMPARE(reihenfolge, QStringList({"EXTF_Buchungsstapel.csv", "LIESMICH.txt"}));
        // The read-me lists only what is there.
        const QByteArray liesmich = e.value("LIESMICH.txt");
        QVERIFY(!liesmich.contains("Belegverzeichnis"));
        QVERIFY(!liesmich.contains(".pdf "));
        QVERIFY(!liesmich.contains("belege/"));
        golden(QStringLiteral("datev_LIESMICH_ohne_punkte.txt"),
               datevLiesmich(einstellungen(), 3, 4, JETZT, {}).toUtf8());
    }

    // Names outside ISO 8859-1 become "?" per character, and the notes name the invoice.
    void zeichenAusserhalbLatin1() {
        const Rechnung r = rechnung(QStringLiteral("RE-9"), QDate(2025, 2, 1),
                                    {position(1000, 1900)}, QStringLiteral("Łódź Café 😀 e\u0301"));
        const DatevPaket p = baueDatevPaket({}, einstellungen(), JETZT, {r, beispiel().at(0)},
                                            QStringLiteral("x"), {}, festeGuids());
        const QByteArray extf = eintraege(p.bytes).value("EXTF_Buchungsstapel.csv");
        QVERIFY(extf.contains("\"?\xF3"
                              "d? Caf\xE9 ? \xE9\""));
        QCOMPARE(p.offenePunkte.size(), 2);
        QVERIFY(p.offenePunkte.at(1).endsWith(QStringLiteral(": RE-9.")));
    }

    void ohneBauplanMitHinweis() {
        AbgelegteRechnung mit;
        mit.nummer = QStringLiteral("RE-2025-0002");
        mit.datum = QDate(2025, 3, 5);
        mit.typ = Belegart::rechnung;
        mit.bauplan = bauplanVon(beispiel().at(0));
        AbgelegteRechnung ohne = mit;
        ohne.nummer = QStringLiteral("RE-2025-0005");
        ohne.bauplan = Json::object();
        AbgelegteRechnung kaputt = mit;
        kaputt.nummer = QStringLiteral("RE-2025-0006");
        kaputt.bauplan = Json{{"datum", 5}};
        int gerendert = 0;
        const DatevPaket p = datevExportAusAblage(
            {ohne, mit, kaputt}, einstellungen(), JETZT,
            [&](const Rechnung &r) {
                ++gerendert;
                return QByteArray("%PDF ") + r.nummer->toUtf8();
            },
            festeGuids());
        QCOMPARE(gerendert, 1);
        QCOMPARE(p.anzahlRechnungen, 1);
        QCOMPARE(p.anzahlBuchungen, 2);
        QCOMPARE(p.offenePunkte,
                 QStringList(QStringLiteral("Ohne lesbaren Bauplan nicht im Stapel (bitte von Hand "
                                            "buchen): RE-2025-0005, RE-2025-0006.")));
        const auto e = eintraege(p.bytes);
        QCOMPARE(e.value("RE-2025-0002.pdf"), QByteArray("%PDF RE-2025-0002"));
        QVERIFY(e.value("LIESMICH.txt").contains("* Ohne lesbaren Bauplan"));
        QVERIFY(e.value("EXTF_Buchungsstapel.csv").contains("\"Kontorello 5/2025\""));
        QCOMPARE(datevDateiname(JETZT), QStringLiteral("DATEV_2025-05.zip"));
    }

    // The package carries each booked invoice's filed XML as filed; a lost file costs a note,
    // not the batch.
    void originaleAusDerAblage() {
        QTemporaryDir dir;
        const auto uhr = std::make_shared<FesteUhr>(QDateTime(QDate(2025, 3, 20), QTime(10, 0)));
        Ablage ablage = Ablage::oeffnen(dir.path(), uhr);
        QStringList nummern;
        for (int i = 0; i < 2; ++i) {
            Rechnung r = beispiel().at(0);
            r.nummer.reset();
            ablage.ausstellenUndAblegen(r);
            nummern << *r.nummer;
        }
        const AbgelegteRechnung erste = *ablage.finde(nummern.at(0));
        const AbgelegteRechnung zweite = *ablage.finde(nummern.at(1));
        const QByteArray xml = ablage.gespeicherteXml(erste);
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("rechnungen/") + zweite.datei)));

        const DatevPaket p = datevExportAusAblage(
            ablage, einstellungen(), JETZT, [](const Rechnung &) { return QByteArray("%PDF"); },
            festeGuids());
        QCOMPARE(p.anzahlRechnungen, 2);
        QCOMPARE(p.offenePunkte,
                 QStringList(QStringLiteral("Original-XML nicht lesbar, fehlt in belege/: %1.")
                                 .arg(nummern.at(1))));
        QStringList reihenfolge;
        const auto e = eintraege(p.bytes, &reihenfolge);
        QCOMPARE(e.value(QStringLiteral("belege/") + nummern.at(0) + ".xml"), xml);
        QCOMPARE(reihenfolge.filter(QStringLiteral("belege/")).size(), 1);
        QVERIFY(e.value("LIESMICH.txt").contains("belege/"));
    }

    void unsichereNamenAbgelehnt() {
        QVERIFY_THROWS_EXCEPTION(
            UngueltigesArgument,
            baueDatevPaket({{QStringLiteral("../x"), "%PDF"}}, {}, JETZT, {}, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(
            UngueltigesArgument,
            baueDatevPaket({{QStringLiteral("A"), "1"}, {QStringLiteral("A"), "2"}}, {}, JETZT, {},
                           QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(UngueltigesArgument,
                                 baueDatevPaket({}, {}, JETZT, {}, QStringLiteral("x"), {},
                                                erzeugeGuid, {{QStringLiteral("a/b"), "<x/>"}}));
        // One file on Windows: numbers that differ only in case, or a reserved device name.
        QVERIFY_THROWS_EXCEPTION(
            UngueltigesArgument,
            baueDatevPaket({{QStringLiteral("re-1"), "1"}, {QStringLiteral("RE-1"), "2"}}, {},
                           JETZT, {}, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(
            UngueltigesArgument,
            baueDatevPaket({{QStringLiteral("CON"), "1"}}, {}, JETZT, {}, QStringLiteral("x")));
    }

    void guid() {
        const QRegularExpression form(QStringLiteral(
            "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QSet<QString> gesehen;
        for (int i = 0; i < 200; ++i) {
            const QString g = erzeugeGuid();
            QVERIFY2(form.match(g).hasMatch(), qPrintable(g));
            gesehen.insert(g);
        }
        QCOMPARE(gesehen.size(), 200);
    }

    void einstellungenLaden_data() {
        QTest::addColumn<QVariant>("gespeichert");
        QTest::addColumn<QString>("berater");
        QTest::addColumn<bool>("skr04");
        QTest::addColumn<qint64>("basis");
        QTest::newRow("fehlt") << QVariant() << QString() << false << qint64(10000);
        QTest::newRow("leer") << QVariant(QString()) << QString() << false << qint64(10000);
        QTest::newRow("kein JSON")
            << QVariant(QStringLiteral("{kaputt")) << QString() << false << qint64(10000);
        QTest::newRow("falscher Typ")
            << QVariant(QStringLiteral("{\"beraternummer\":12,\"rahmen\":\"skr04\"}")) << QString()
            << false << qint64(10000);
        QTest::newRow("unbekannter Rahmen")
            << QVariant(QStringLiteral("{\"beraternummer\":\"7\",\"rahmen\":\"skr99\"}"))
            << QStringLiteral("7") << false << qint64(10000);
        QTest::newRow("teilweise")
            << QVariant(QStringLiteral("{\"rahmen\":\"skr04\",\"debitorBasis\":20000}"))
            << QString() << true << qint64(20000);
    }
    void einstellungenLaden() {
        QFETCH(QVariant, gespeichert);
        QFETCH(QString, berater);
        QFETCH(bool, skr04);
        QFETCH(qint64, basis);
        SpeicherEinstellungen s;
        if (gespeichert.isValid())
            s.schreiben(DATEV_EINSTELLUNGEN_SCHLUESSEL, gespeichert);
        const DatevEinstellungen d = ladeDatevEinstellungen(s);
        QCOMPARE(d.beraternummer, berater);
        QCOMPARE(d.rahmen == Kontenrahmen::skr04, skr04);
        QCOMPARE(d.debitorBasis, basis);
    }

    void einstellungenSpeichern() {
        SpeicherEinstellungen s;
        DatevEinstellungen d = einstellungen();
        d.rahmen = Kontenrahmen::skr04;
        d.wirtschaftsjahrBeginn = QStringLiteral("20250401");
        speichereDatevEinstellungen(s, d);
        QCOMPARE(s.text(DATEV_EINSTELLUNGEN_SCHLUESSEL),
                 QStringLiteral("{\"beraternummer\":\"1234567\",\"mandantennummer\":\"12345\","
                                "\"wirtschaftsjahrBeginn\":\"20250401\",\"rahmen\":\"skr04\","
                                "\"debitorBasis\":10000,\"sammeldebitor\":0}"));
        QCOMPARE(ladeDatevEinstellungen(s), d);
        QVERIFY(d.vollstaendig());
        d.mandantennummer = QStringLiteral("  ");
        QVERIFY(!d.vollstaendig());
    }
};

QTEST_GUILESS_MAIN(DatevExportTest)
#include "datev_export_test.moc"

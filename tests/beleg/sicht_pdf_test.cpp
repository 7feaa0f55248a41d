// The printed page and the hybrid PDF as the PDF tools see them. Every rendering of the matrix
// is kept as PDF and PNG in the build folder ("beleg_artefakte") for a look by eye.

#include "beleg/schriften.h"
#include "beleg/sicht_pdf.h"
#include "domain/rechnung/generator_cii.h"
#include "domain/rechnung/zugferd.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace kontorello::domain;
using namespace kontorello::beleg;

Q_DECLARE_METATYPE(Rechnung)
Q_DECLARE_METATYPE(Belegdesign)
Q_DECLARE_METATYPE(std::optional<Angebotssicht>)
Q_DECLARE_METATYPE(std::optional<QByteArray>)

namespace {

Partei verkaeufer() {
    Partei p;
    p.name = "Grünwald Webdesign";
    p.strasse = "Lindenstraße 12";
    p.plz = "10115";
    p.ort = "Berlin";
    p.ustId = "DE123456789";
    p.steuernummer = "30/123/45678";
    p.email = "rechnung@gruenwald-web.de";
    p.telefon = "+49 30 1234567";
    return p;
}

Partei kaeufer() {
    Partei p;
    p.name = "Bäckerei Schmidt GmbH";
    p.strasse = "Hauptstraße 3";
    p.plz = "80331";
    p.ort = "München";
    p.email = "buchhaltung@baeckerei-schmidt.de";
    p.kennung = "KD-0007";
    return p;
}

Position pos(const QString &bez, qint64 menge, qint64 preis, int satz, const QString &kat = "S",
             const QString &einheit = "C62") {
    Position p;
    p.bez = bez;
    p.menge = menge;
    p.preis = preis;
    p.satz = satz;
    p.kat = kat;
    p.einheit = einheit;
    return p;
}

Rechnung basis() {
    Rechnung r;
    r.verkaeufer = verkaeufer();
    r.kaeufer = kaeufer();
    r.datum = QDate(2025, 3, 5);
    r.iban = "DE02120300000000202051";
    r.nummer = "RE-2025-0005";
    r.zahlungszielTage = 14;
    r.setzePositionen(
        {pos("Webseite Relaunch mit neuem Layout, responsivem Design für Mobilgeräte, "
             "Suchmaschinenoptimierung und Einweisung der Redaktion",
             1000, 250000, 1900),
         pos("Pflege", 1500, 8550, 1900, "S", "HUR"),
         pos("Fachbuch", 2000, 2990, 700, "S", "XPP")});
    return r;
}

Rechnung entwurf() {
    Rechnung r = basis();
    r.nummer.reset();
    return r;
}

Rechnung gutschrift() {
    Rechnung r = basis();
    r.typ = "389";
    return r;
}

Rechnung storno() {
    Rechnung r = basis();
    r.typ = "384";
    r.nummer = "RE-2025-0006";
    r.referenzAuf = "RE-2025-0005";
    return r;
}

Rechnung englischZweisprachig() {
    Rechnung r = basis();
    r.sprache = "en";
    r.zweisprachig = true;
    r.leitwegId = "991-12345-67";
    return r;
}

Rechnung reverseCharge() {
    Rechnung r = basis();
    r.steuerfall = Steuerfall::euRc;
    r.kaeufer.land = "AT";
    r.kaeufer.ustId = "ATU12345678";
    r.setzePositionen({pos("Beratung", 8000, 12000, 0, "AE", "HUR")});
    return r;
}

Rechnung schlussrechnung() {
    Rechnung r = basis();
    r.anzahlungen = {{"RE-2025-0001", 100000, 19000, 119000}, {"RE-2025-0002", 50000, 9500, 59500}};
    return r;
}

Rechnung lang() {
    Rechnung r = basis();
    QList<Position> liste;
    for (int i = 1; i <= 30; ++i)
        liste << pos(QStringLiteral("Leistungsposition %1 — Arbeiten laut Auftrag").arg(i),
                     1000 + i, 1000 * i, i % 2 ? 1900 : 700);
    r.setzePositionen(liste);
    return r;
}

Rechnung ohneKontakt() {
    Rechnung r = basis();
    r.verkaeufer.telefon.reset();
    r.verkaeufer.email.reset();
    r.iban.reset();
    r.kleinunternehmer = true;
    r.verkaeufer.ustId.reset();
    r.setzePositionen({pos("Logo-Entwurf", 1000, 48000, 0, "E")});
    return r;
}

QByteArray pngLogo() {
    QImage bild(120, 40, QImage::Format_ARGB32);
    bild.fill(QColor(0x1d, 0x4e, 0xd8));
    QPainter p(&bild);
    p.fillRect(10, 10, 40, 20, Qt::yellow);
    p.end();
    QByteArray bytes;
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "PNG");
    return bytes;
}

QByteArray jpegLogo() {
    QImage bild(60, 60, QImage::Format_RGB32);
    bild.fill(QColor(0xdc, 0x26, 0x26));
    QByteArray bytes;
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "JPEG");
    return bytes;
}

QByteArray svgLogo() {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 300 100\">"
           "<rect width=\"300\" height=\"100\" rx=\"20\" fill=\"#7c3aed\"/>"
           "<circle cx=\"50\" cy=\"50\" r=\"30\" fill=\"#fff\"/></svg>";
}

QString artefaktOrdner() {
    const QString ordner = QCoreApplication::applicationDirPath() + "/beleg_artefakte";
    QDir().mkpath(ordner);
    return ordner;
}

struct Lauf {
    int code = -1;
    QByteArray aus;
};

Lauf starte(const QString &programm, const QStringList &argumente) {
    QProcess p;
    p.start(programm, argumente);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitCode(), p.readAllStandardOutput() + p.readAllStandardError()};
}

bool werkzeugeDa() {
    for (const char *w : {"qpdf", "pdftotext", "pdffonts", "pdfinfo", "pdfdetach", "pdftoppm"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(w)).isEmpty())
            return false;
    return true;
}

QString schreibe(const QString &name, const QByteArray &bytes) {
    const QString pfad = artefaktOrdner() + u'/' + name;
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("Artefakt nicht schreibbar: %s", qPrintable(pfad));
    return pfad;
}

// The page text with every run of white space as one blank: once in reading order of the
// layout (label and value on one line), once block by block (wrapped labels joined).
QString text(const QString &pdf) {
    const Lauf layout = starte("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
    const Lauf bloecke = starte("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    return QString::fromUtf8(layout.aus).simplified() + " | " +
           QString::fromUtf8(bloecke.aus).simplified();
}

int seiten(const QString &pdf) {
    const Lauf l = starte("pdfinfo", {pdf});
    const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(l.aus));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class SichtPdfTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!werkzeugeDa())
            QSKIP("qpdf oder poppler-utils fehlen");
    }

    // Each row is one rendering of the matrix with the texts its page must and must not show.
    void matrix_data() {
        QTest::addColumn<Rechnung>("rechnung");
        QTest::addColumn<Belegdesign>("design");
        QTest::addColumn<std::optional<QByteArray>>("logo");
        QTest::addColumn<std::optional<Angebotssicht>>("angebot");
        QTest::addColumn<int>("seitenzahl");
        QTest::addColumn<QStringList>("muss");
        QTest::addColumn<QStringList>("darfNicht");

        const Belegdesign konservativ;
        const Belegdesign signal{0xFF1D4ED8, Belegschrift::serife, Beleglayout::signal,
                                 "Geschäftsführer: Jan Grünwald\n\nAmtsgericht Berlin HRB 12345"};
        const Belegdesign technisch{
            0xFF7C3AED, Belegschrift::schreibmaschine, Beleglayout::technisch, {}};
        const std::optional<QByteArray> ohne;
        const std::optional<Angebotssicht> keinAngebot;

        QTest::newRow("konservativ")
            << basis() << konservativ << ohne << keinAngebot << 1
            << QStringList{"RECHNUNG",
                           "Rechnungsnummer",
                           "RE-2025-0005",
                           "Datum 05.03.2025",
                           "Fällig am 19.03.2025",
                           "Kundennummer KD-0007",
                           "Grünwald Webdesign · Lindenstraße 12 · 10115 Berlin",
                           "Rechnungsempfänger",
                           "Bäckerei Schmidt GmbH",
                           "80331 München",
                           "Pos",
                           "Bezeichnung",
                           "Menge",
                           "Einzel",
                           "USt",
                           "Netto",
                           "1 Stück",
                           "1.5 Stunde",
                           "2 XPP",
                           "2.500,00",
                           "85,50",
                           "128,25",
                           "19 %",
                           "7 %",
                           "59,80",
                           "2.688,05 EUR",
                           "USt 19 % 499,37 EUR",
                           "USt 7 % 4,19 EUR",
                           "Gesamtbetrag 3.191,61 EUR",
                           "Zahlbar innerhalb von 14 Tagen ohne Abzug bis zum 19.03.2025.",
                           "Kontakt",
                           "+49 30 1234567",
                           "Bankverbindung",
                           "IBAN DE02120300000000202051",
                           "Steuer",
                           "USt-IdNr. DE123456789",
                           "Steuernummer 30/123/45678",
                           "Enthält eine maschinenlesbare E-Rechnung (ZUGFeRD/Factur-X, EN "
                           "16931)."}
            << QStringList{"ENTWURF", "VORSCHAU", "Leitweg-ID", "abzgl."};
        QTest::newRow("signal mit Logo und Fusszeilen")
            << basis() << signal << std::optional<QByteArray>(pngLogo()) << keinAngebot << 1
            << QStringList{"RECHNUNG", "Geschäftsführer: Jan Grünwald",
                           "Amtsgericht Berlin HRB 12345"}
            << QStringList{"ENTWURF"};
        QTest::newRow("technisch mit SVG-Logo")
            << storno() << technisch << std::optional<QByteArray>(svgLogo()) << keinAngebot << 1
            << QStringList{"STORNO/KORREKTUR", "Rechnungsnummer", "RE-2025-0006",
                           "Korrektur zu Rechnung RE-2025-0005"}
            << QStringList{};
        QTest::newRow("Vorschau")
            << entwurf() << konservativ << ohne << keinAngebot << 1
            << QStringList{"RECHNUNG · ENTWURF", "Rechnungsnummer ENTWURF", "Datum bei Ausstellung",
                           "Zahlbar innerhalb von 14 Tagen ab Rechnungsdatum.",
                           "VORSCHAU - noch keine Rechnung. Nummer und Datum vergibt Kontorello "
                           "erst beim Ausstellen (GoBD)."}
            << QStringList{"Fällig am", "Enthält eine maschinenlesbare", "05.03.2025"};
        QTest::newRow("Angebot")
            << entwurf() << konservativ << std::optional<QByteArray>(jpegLogo())
            << std::optional<Angebotssicht>(Angebotssicht{"AN-2025-0003", QDate(2025, 4, 4)}) << 1
            << QStringList{"ANGEBOT", "Angebotsnummer AN-2025-0003", "Angebot für",
                           "Dieses Angebot gilt bis zum 04.04.2025.",
                           "Angebot, keine Rechnung - es entsteht keine Zahlungspflicht."}
            << QStringList{"Fällig am", "Bankverbindung", "IBAN", "ENTWURF", "Rechnungsempfänger"};
        QTest::newRow("Gutschrift")
            << gutschrift() << konservativ << ohne << keinAngebot << 1
            << QStringList{"GUTSCHRIFT", "Gutschriftnummer"} << QStringList{"Rechnungsnummer"};
        QTest::newRow("englisch zweisprachig")
            << englischZweisprachig() << konservativ << ohne << keinAngebot << 1
            << QStringList{"INVOICE / RECHNUNG",
                           "Invoice no. / Rechnungsnummer",
                           "Leitweg-ID 991-12345-67",
                           "Total amount / Gesamtbetrag",
                           "Payable within 14 days, due 19.03.2025.",
                           "Enthält eine maschinenlesbare Electronic invoice (ZUGFeRD/Factur-X, "
                           "EN 16931). / E-Rechnung (ZUGFeRD/Factur-X, EN 16931)."}
            << QStringList{"Zahlbar"};
        Rechnung deutschZweisprachig = basis();
        deutschZweisprachig.zweisprachig = true;
        QTest::newRow("deutsch mit Zweisprachig-Schalter")
            << deutschZweisprachig << konservativ << ohne << keinAngebot << 1
            << QStringList{"Rechnungsnummer RE-2025-0005"} << QStringList{" / "};
        Rechnung franzoesisch = basis();
        franzoesisch.sprache = "fr";
        QTest::newRow("französisch") << franzoesisch << technisch << ohne << keinAngebot << 1
                                     << QStringList{"FACTURE", "N° de facture", "Montant total",
                                                    "Zahlbar innerhalb von 14 Tagen"}
                                     << QStringList{"Rechnungsnummer"};
        QTest::newRow("Reverse Charge")
            << reverseCharge() << signal << ohne << keinAngebot << 1
            << QStringList{"USt 0 % 0,00 EUR", "8 Stunde",
                           "Steuerschuldnerschaft des Leistungsempfängers (Reverse Charge)."}
            << QStringList{};
        QTest::newRow("Anzahlungen abgezogen")
            << schlussrechnung() << konservativ << ohne << keinAngebot << 1
            << QStringList{"abzgl. Anzahlungen -1.785,00 EUR", "Gesamtbetrag 1.406,61 EUR",
                           "Abzüglich bereits berechneter Anzahlung RE-2025-0001: 1000.00 EUR "
                           "netto zzgl. 190.00 EUR USt = 1190.00 EUR."}
            << QStringList{};
        QTest::newRow("Kleinunternehmer ohne Kontakt und Bank")
            << ohneKontakt() << konservativ << ohne << keinAngebot << 1
            << QStringList{"Kontakt Steuer", "Grünwald Webdesign Steuernummer 30/123/45678",
                           "Lindenstraße 12 10115 Berlin Enthält eine maschinenlesbare",
                           "Gemäß § 19 UStG wird keine Umsatzsteuer berechnet."}
            << QStringList{"Bankverbindung", "USt 0 %", "USt-IdNr."};
        QTest::newRow("lang über Seiten")
            << lang() << technisch << ohne << keinAngebot << 2
            << QStringList{"Leistungsposition 30", "Gesamtbetrag"} << QStringList{};
        QTest::newRow("unlesbares Logo")
            << basis() << konservativ << std::optional<QByteArray>(QByteArray("kein Bild"))
            << keinAngebot << 1 << QStringList{"RECHNUNG"} << QStringList{};
    }
    void matrix() {
        QFETCH(Rechnung, rechnung);
        QFETCH(Belegdesign, design);
        QFETCH(std::optional<QByteArray>, logo);
        QFETCH(std::optional<Angebotssicht>, angebot);
        QFETCH(int, seitenzahl);
        QFETCH(QStringList, muss);
        QFETCH(QStringList, darfNicht);

        const QByteArray pdf = baueSichtPdf(rechnung, logo, design, angebot);
        const QString name = QString::fromUtf8(QTest::currentDataTag())
                                 .replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
        const QString pfad = schreibe(name + ".pdf", pdf);

        const Lauf check = starte("qpdf", {"--check", pfad});
        QVERIFY2(check.code == 0, check.aus.constData());
        QCOMPARE(seiten(pfad), seitenzahl);
        const QString inhalt = text(pfad);
        for (const QString &t : muss)
            QVERIFY2(inhalt.contains(t), qPrintable("fehlt: " + t + "\nText: " + inhalt));
        for (const QString &t : darfNicht)
            QVERIFY2(!inhalt.contains(t), qPrintable("zu viel: " + t));

        // Every font embedded, and the page ready for PDF/A.
        const QStringList fonts = QString::fromUtf8(starte("pdffonts", {pfad}).aus).split('\n');
        QVERIFY(fonts.size() > 3);
        for (const QString &zeile : fonts.mid(2))
            if (!zeile.trimmed().isEmpty())
                QVERIFY2(zeile.contains(
                             QRegularExpression("\\syes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$")),
                         qPrintable(zeile));
        QVERIFY(pdf.contains("/OutputIntents"));

        // Pages of an earlier, longer rendering must not linger beside the new ones.
        QDir ordner(artefaktOrdner());
        for (const QString &alt : ordner.entryList({name + "-*.png"}))
            ordner.remove(alt);
        const Lauf png =
            starte("pdftoppm", {"-png", "-r", "60", pfad, artefaktOrdner() + u'/' + name});
        QCOMPARE(png.code, 0);
    }

    // With a logo the conservative letterhead shows the logo instead of the seller's name.
    void logoErsetztNamen_data() {
        QTest::addColumn<std::optional<QByteArray>>("logo");
        QTest::addColumn<int>("namen");
        QTest::newRow("ohne Logo") << std::optional<QByteArray>() << 3;
        QTest::newRow("PNG") << std::optional<QByteArray>(pngLogo()) << 2;
        QTest::newRow("JPEG") << std::optional<QByteArray>(jpegLogo()) << 2;
        QTest::newRow("SVG") << std::optional<QByteArray>(svgLogo()) << 2;
        QTest::newRow("unlesbar") << std::optional<QByteArray>(QByteArray("\x89PNG kaputt")) << 3;
    }
    void logoErsetztNamen() {
        QFETCH(std::optional<QByteArray>, logo);
        QFETCH(int, namen);
        const QString pfad = schreibe("logo.pdf", baueSichtPdf(basis(), logo));
        QCOMPARE(text(pfad).section(" | ", 0, 0).count("Grünwald Webdesign"), namen);
    }

    void hybrid() {
        Rechnung r = basis();
        r.verkaeufer.name = "Grünwald & Söhne <Webdesign>";
        const QByteArray cii = erzeugeCii(r);
        const QByteArray pdf = baueZugferd(baueSichtPdf(r, std::nullopt), cii);
        QVERIFY2(pdf.size() < 60 * 1024, qPrintable(QString::number(pdf.size())));
        const QString pfad = schreibe("hybrid.pdf", pdf);

        QCOMPARE(starte("qpdf", {"--check", pfad}).code, 0);
        QVERIFY(starte("pdfdetach", {"-list", pfad}).aus.contains("1: factur-x.xml"));
        const QString xml = artefaktOrdner() + "/hybrid-factur-x.xml";
        QFile::remove(xml);
        QCOMPARE(starte("pdfdetach", {"-save", "1", "-o", xml, pfad}).code, 0);
        QFile f(xml);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), cii);

        const QString meta = QString::fromUtf8(starte("pdfinfo", {"-meta", pfad}).aus);
        for (const char *t :
             {"<pdfaid:part>3</pdfaid:part>", "<pdfaid:conformance>B</pdfaid:conformance>",
              "<fx:DocumentType>INVOICE</fx:DocumentType>",
              "<fx:DocumentFileName>factur-x.xml</fx:DocumentFileName>",
              "<fx:Version>1.0</fx:Version>",
              "<fx:ConformanceLevel>EN 16931</fx:ConformanceLevel>"})
            QVERIFY2(meta.contains(QLatin1String(t)), t);
    }

    void formate_data() {
        QTest::addColumn<int>("satz");
        QTest::addColumn<QString>("text");
        QTest::newRow("19") << 1900 << "19 %";
        QTest::newRow("7") << 700 << "7 %";
        QTest::newRow("5,5") << 550 << "5.50 %";
        QTest::newRow("0") << 0 << "0 %";
        QTest::newRow("10,7") << 1070 << "10.70 %";
    }
    void formate() {
        QFETCH(int, satz);
        QFETCH(QString, text);
        QCOMPARE(satzText(satz), text);
    }

    void schriftenFallBack() {
        const Schriftsatz s = ladeSchriften(Belegschrift::serife, QDir::tempPath() + "/gibtsnicht");
        QVERIFY(!s.eingebettet);
        QCOMPARE(s.normal.name, QString("Times-Roman"));
        QCOMPARE(s.fett.name, QString("Times-Bold"));
        QCOMPARE(s.mono.name, QString("Courier"));
        QCOMPARE(s.monoFett.name, QString("Courier-Bold"));

        const Schriftsatz e = ladeSchriften(Belegschrift::serife);
        QVERIFY(e.eingebettet);
        QCOMPARE(e.normal.name, QString("LiberationSerif-Regular"));
        QCOMPARE(e.monoFett.name, QString("LiberationMono-Bold"));
        QVERIFY(e.fett.font.bold());
        QVERIFY(ladeFarbprofil().has_value());
        QVERIFY(!ladeFarbprofil(QDir::tempPath() + "/gibtsnicht.icc").has_value());
    }
};

QTEST_MAIN(SichtPdfTest)
#include "sicht_pdf_test.moc"

// The printed page and the hybrid PDF as the PDF tools see them. Every rendering of the matrix
// is kept as PDF and PNG in the build folder ("beleg_artefakte") for a look by eye; its word
// boxes are compared with daten/woerter, which KONTORELLO_GOLDEN_NEU=1 rewrites.

#include "beleg/lesefassung_pdf.h"
#include "beleg/qrcode.h"
#include "beleg/schriften.h"
#include "beleg/sicht_pdf.h"
#include "domain/basis/format.h"
#include "domain/rechnung/belegtexte.h"
#include "domain/rechnung/generator_cii.h"
#include "domain/rechnung/girocode.h"
#include "domain/rechnung/zugferd.h"
#include "hilfen/rechnungen.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace kontorello::domain;
using namespace kontorello::testhilfen;
using namespace kontorello::beleg;

// Renders invoices, offers, credit notes and readable versions of received invoices with the PDF
// builders, writes each result into the artefact folder, and inspects the files with the external
// qpdf and poppler tools rather than by parsing the PDF itself. Fixture functions build variants
// of one base invoice, and data functions pair them with designs, logos and expected texts. The
// test slots then check structure, page count, extracted text, word boxes, embedded fonts and, for
// the payment code, the rasterised pixels. Word boxes are compared with stored golden files that
// the KONTORELLO_GOLDEN_NEU variable overwrites before the comparison. initTestCase skips
// everything when a required tool is missing.
Q_DECLARE_METATYPE(Rechnung)
Q_DECLARE_METATYPE(Belegdesign)
Q_DECLARE_METATYPE(std::optional<Angebotssicht>)
Q_DECLARE_METATYPE(std::optional<QByteArray>)

namespace {

// Base invoice used by nearly every row. The matrix expectations show how the values print:
// quantity 1000 as "1 Stück", 1500 as "1,5 Stunden", prices in cents and rates in hundredths of a
// percent. The nets are 2500,00 + 128,25 + 59,80 = 2.688,05; USt 19 % on 2.628,25 gives 499,37 and
// 7 % on 59,80 gives 4,19, so the total is 3.191,61.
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

// Without a number the page is a draft: the Vorschau row expects "ENTWURF" in place of the number
// and no date or due date.
Rechnung entwurf() {
    Rechnung r = basis();
    r.nummer.reset();
    return r;
}

// Self-billing, which the rows expect to print as "GUTSCHRIFT" with "Gutschriftnummer".
Rechnung gutschrift() {
    Rechnung r = basis();
    r.typ = Belegart::selbstfaktura;
    return r;
}

// Correction invoice with its own number and a reference to the base invoice, printed as
// "Korrektur zu Rechnung RE-2025-0005".
Rechnung storno() {
    Rechnung r = basis();
    r.typ = Belegart::korrektur;
    r.nummer = "RE-2025-0006";
    r.referenzAuf = "RE-2025-0005";
    return r;
}

// English with the bilingual switch and a Leitweg-ID, so labels print as "English / German" pairs.
Rechnung englischZweisprachig() {
    Rechnung r = basis();
    r.sprache = "en";
    r.zweisprachig = true;
    r.leitwegId = "991-12345-67";
    return r;
}

// Intra-EU reverse charge to an Austrian buyer: one position of 8 hours at 120,00 with rate 0 and
// category "AE", so the page shows "USt 0 % 0,00 EUR" and the reverse-charge note.
Rechnung reverseCharge() {
    Rechnung r = basis();
    r.steuerfall = Steuerfall::euRc;
    r.kaeufer.land = "AT";
    r.kaeufer.ustId = "ATU12345678";
    r.setzePositionen({pos("Beratung", 8000, 12000, 0, "AE", "HUR")});
    return r;
}

// A flat fee and a single hour: "pauschal" alone, "1 Stunde" in the singular.
Rechnung pauschale() {
    // Unit codes LS, HUR and DAY with quantities 1, 1 and 2 exercise the singular and plural
    // words: "pauschal" without a count, "1 Stunde", "2 Tage".
    Rechnung r = basis();
    r.setzePositionen({pos("Einrichtung pauschal", 1000, 45000, 1900, "S", "LS"),
                       pos("Schulung", 1000, 9000, 1900, "S", "HUR"),
                       pos("Vor-Ort-Termine", 2000, 60000, 1900, "S", "DAY")});
    return r;
}

Rechnung schlussrechnung() {
    Rechnung r = basis();
    // Each advance payment holds a number plus net, tax and gross in cents. The gross amounts
    // 1.190,00 + 595,00 = 1.785,00 are deducted from 3.191,61, leaving the expected 1.406,61.
    r.anzahlungen = {{"RE-2025-0001", 100000, 19000, 119000}, {"RE-2025-0002", 50000, 9500, 59500}};
    return r;
}

Rechnung lang() {
    Rechnung r = basis();
    QList<Position> liste;
    // Thirty positions force a second page. Position i has quantity 1000 + i, a price of i × 10,00
    // and 19 % for odd i, 7 % for even i. For example, i = 2 gives quantity 1002, price 20,00 and
    // 7 %.
    for (int i = 1; i <= 30; ++i)
        liste << pos(QStringLiteral("Leistungsposition %1 — Arbeiten laut Auftrag").arg(i),
                     1000 + i, 1000 * i, i % 2 ? 1900 : 700);
    r.setzePositionen(liste);
    return r;
}

Rechnung mitSkonto(const QString &sprache) {
    Rechnung r = basis();
    r.sprache = sprache;
    // 200 is 2 % in hundredths of a percent: 2 % of 3.191,61 is 63,83, leaving 3.127,78 to pay
    // within 10 days.
    r.skontoTage = 10;
    r.skontoProzentBp = 200;
    return r;
}

// Everything that used to run under the next column or lose digits: a 70-character compound,
// a line of 12 billion euros, a quantity of 12,345.678 kg and very long names and addresses.
Rechnung grenzfaelle() {
    Rechnung r = basis();
    r.verkaeufer.name =
        "Donaudampfschifffahrts-Elektrizitätenhauptbetriebswerkbauunterbeamten"
        "gesellschaft Grünwald & Söhne Webdesign und Medienproduktion GmbH & Co. KG";
    r.verkaeufer.strasse =
        "Hauptstraße der Donaudampfschifffahrtsgesellschaftskapitänswitwen 1234a";
    r.verkaeufer.email =
        "rechnungseingang.buchhaltung@donaudampfschifffahrts-elektrizitaetenhauptbetriebswerk.de";
    r.kaeufer.name = "Bundesausbildungsförderungsgesetzänderungsverordnungsbehörde "
                     "Oberfinanzdirektionsnachfolgeeinrichtung Süd-West";
    r.kaeufer.strasse = "Rindfleischetikettierungsüberwachungsaufgabenübertragungsgesetzstraße 17";
    r.kaeufer.ort = "Wolfratshausen-Nantwein am Starnberger See";
    r.kaeufer.kennung = "KD-2025-BUNDESAUSBILDUNGSFOERDERUNG-0000007";
    r.setzePositionen(
        {pos("Donaudampfschifffahrtsgesellschaftskapitänsmützenherstellungsvorschriften "
             "nach Norm, gedruckt",
             3000, 8550, 1900, "S", "HUR"),
         pos("Großauftrag Brückenbau", 1000, 1219326221003, 1900),
         pos("Streusalz", 12345678, 19, 700, "S", "KGM")});
    return r;
}

Rechnung grenzfaelleEnglisch() {
    // The same edge cases with English number formatting, where the rows expect "12,345.678 kg"
    // and "3 hours".
    Rechnung r = grenzfaelle();
    r.sprache = "en";
    r.zweisprachig = true;
    return r;
}

Rechnung ohneKontakt() {
    // Drops phone, e-mail, IBAN and the seller's VAT ID and sets the small-business flag with a
    // category "E" position. The page must then omit the bank block and any "USt-IdNr." but print
    // the § 19 UStG note.
    Rechnung r = basis();
    r.verkaeufer.telefon.reset();
    r.verkaeufer.email.reset();
    r.iban.reset();
    r.kleinunternehmer = true;
    r.verkaeufer.ustId.reset();
    r.setzePositionen({pos("Logo-Entwurf", 1000, 48000, 0, "E")});
    return r;
}

// A 120×40 opaque ARGB image with a yellow rectangle, encoded to PNG through a QBuffer over the
// returned array.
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

// A 60×60 red image without alpha, encoded as JPEG.
QByteArray jpegLogo() {
    QImage bild(60, 60, QImage::Format_RGB32);
    bild.fill(QColor(0xdc, 0x26, 0x26));
    QByteArray bytes;
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "JPEG");
    return bytes;
}

// A 300×100 SVG. The logo tests expect it to replace the seller's name just like the raster logos.
QByteArray svgLogo() {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 300 100\">"
           "<rect width=\"300\" height=\"100\" rx=\"20\" fill=\"#7c3aed\"/>"
           "<circle cx=\"50\" cy=\"50\" r=\"30\" fill=\"#fff\"/></svg>";
}

// The folder sits beside the test binary and is created on every call, so any helper can write
// into it without setup.
QString artefaktOrdner() {
    const QString ordner = QCoreApplication::applicationDirPath() + "/beleg_artefakte";
    QDir().mkpath(ordner);
    return ordner;
}

// Result of an external tool run. code stays -1 when the process did not finish in time.
struct Lauf {
    int code = -1;
    QByteArray aus;
};

// Waits up to 60 seconds. On timeout it returns an empty Lauf, so callers see code -1 and no
// output. Otherwise stdout and stderr are joined, which lets a failing qpdf check report its
// messages.
Lauf starte(const QString &programm, const QStringList &argumente) {
    QProcess p;
    p.start(programm, argumente);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitCode(), p.readAllStandardOutput() + p.readAllStandardError()};
}

// Only these six tools are looked up. zbarimg is checked separately in the girocode test.
bool werkzeugeDa() {
    for (const char *w : {"qpdf", "pdftotext", "pdffonts", "pdfinfo", "pdfdetach", "pdftoppm"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(w)).isEmpty())
            return false;
    return true;
}

// Any failure to open or to write every byte aborts the whole run with qFatal instead of failing
// one test, because later checks would read a stale file.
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
    // The two runs are joined with " | " so that callers can split off the layout part with
    // section(" | ", 0, 0), as logoErsetztNamen does.
    const Lauf layout = starte("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
    const Lauf bloecke = starte("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    return QString::fromUtf8(layout.aus).simplified() + " | " +
           QString::fromUtf8(bloecke.aus).simplified();
}

// seite counts pages from 1 in the order pdftotext lists them. box is in PDF points with y growing
// downwards.
struct Wort {
    int seite;
    QRectF box;
    QString text;
};

// Every word of every page with its box, as pdftotext -bbox reads the file.
QList<Wort> woerter(const QString &pdf, QSizeF *seite = nullptr) {
    // pdftotext -bbox prints an HTML document with one page element per page and one word element
    // per word.
    const QString html = QString::fromUtf8(starte("pdftotext", {"-bbox", pdf, "-"}).aus);
    // One expression matches either alternative. A page match fills captures 1–2, and a word match
    // fills 3–7 with the corners and the escaped text.
    static const QRegularExpression ausdruck(
        "<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|<word xMin=\"([0-9.]+)\" "
        "yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    QList<Wort> liste;
    int nr = 0;
    for (const auto &m : ausdruck.globalMatch(html)) {
        // A page tag advances the page number for the words that follow. The size written to seite
        // is that of the last page, which callers treat as the size of every page.
        if (!m.captured(1).isEmpty()) {
            ++nr;
            if (seite)
                *seite = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        const QPointF a(m.captured(3).toDouble(), m.captured(4).toDouble());
        const QPointF b(m.captured(5).toDouble(), m.captured(6).toDouble());
        QString text = m.captured(7);
        // Entities are undone with &amp; last, so a literal "&lt;" in the text, which arrives as
        // "&amp;lt;", stays "&lt;" instead of turning into "<".
        text.replace("&lt;", "<")
            .replace("&gt;", ">")
            .replace("&quot;", "\"")
            .replace("&amp;", "&");
        liste.append({nr, QRectF(a, b), text});
    }
    return liste;
}

// Word boxes rounded to a tenth of a point, one line per word: what "renders as before" means.
QString wortbild(const QList<Wort> &liste) {
    // Each word becomes "page left top right bottom text" with coordinates to one decimal. For
    // example, a box from 70.86 to 120.04 prints as "70.9 … 120.0". Shifts below 0.05 pt therefore
    // do not break the golden comparison.
    QString s;
    for (const Wort &w : liste)
        s += QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                 .arg(w.seite)
                 .arg(w.box.left(), 0, 'f', 1)
                 .arg(w.box.top(), 0, 'f', 1)
                 .arg(w.box.right(), 0, 'f', 1)
                 .arg(w.box.bottom(), 0, 'f', 1)
                 .arg(w.text);
    return s;
}

// Comparisons against concatenated word texts need expected strings without any white space, since
// line wraps drop or add blanks.
QString ohneLeerraum(QString s) {
    s.removeIf([](QChar c) { return c.isSpace(); });
    return s;
}

// `anzahl` distinct words, each found by itself in the page text: "w00001 w00002 …".
QStringList nummerierteWoerter(int anzahl, const QString &vorsilbe = QStringLiteral("w")) {
    // The numbers are zero-padded to five digits, so "b00001" can never be a prefix match of
    // another word. For example, anzahl 3 with prefix "p" gives p00001, p00002, p00003.
    QStringList w;
    for (int i = 1; i <= anzahl; ++i)
        w << vorsilbe + QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
    return w;
}

// Returns -1 when pdfinfo fails or prints no page count, which fails any comparison with an
// expected count.
int seiten(const QString &pdf) {
    const Lauf l = starte("pdfinfo", {pdf});
    const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(l.aus));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

// Each slot writes its PDF to the artefact folder before inspecting it, so failed renderings stay
// available to look at.
class SichtPdfTest : public QObject {
    Q_OBJECT

private slots:
    // A missing tool skips every test instead of reporting failures that say nothing about the
    // rendering.
    void initTestCase() {
        if (!werkzeugeDa())
            QSKIP("qpdf oder poppler-utils fehlen");
    }

    // Long texts are never cut off: every word of a long description, note or name arrives as
    // often as it is printed, also where one unit is taller than a page and continues on the
    // next.
    void langeTexteKommenVollstaendigAn_data() {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<QStringList>("woerter");
        QTest::addColumn<int>("mindestSeiten");

        // 500 words in one description must fit on a single page or more, each printed exactly
        // once.
        const QStringList kurz = nummerierteWoerter(500, "b");
        Rechnung eine = basis();
        eine.setzePositionen({pos(kurz.join(' '), 1000, 250000, 1900)});
        QTest::newRow("Beschreibung mit 500 Wörtern")
            << baueSichtPdf(eine, std::nullopt) << kurz << 1;

        // 4000 words split over two positions of 2000 each, so a single position is taller than a
        // page and must continue on the following pages, at least four in total.
        const QStringList lang = nummerierteWoerter(4000, "p");
        Rechnung riesig = basis();
        riesig.setzePositionen({pos("Fachbuch", 1000, 2990, 700),
                                pos(lang.mid(0, 2000).join(' '), 1000, 250000, 1900),
                                pos(lang.mid(2000).join(' '), 1000, 100, 1900)});
        QTest::newRow("Positionen höher als eine Seite")
            << baueSichtPdf(riesig, std::nullopt) << lang << 4;

        // A readable version with a 3000-word line description and a 20,000-word note. The
        // 3000-nine total is rendered but not counted, since it is not in the expected list.
        const QStringList notiz = nummerierteWoerter(20000, "n");
        const QStringList bezeichnung = nummerierteWoerter(3000, "z");
        Lesefassung l;
        l.titel = "Rechnung 1";
        l.vermerk = "Lesefassung";
        l.positionen = {{"1", bezeichnung.join(' '), "1 Stück", "1,00", "19 %", "1,00"}};
        l.summen = {{"Zahlbetrag", QString(3000, '9'), true}};
        l.texte = {{"Bemerkungen", {notiz.join(' ')}}};
        QTest::newRow("Lesefassung mit 20.000 Wörtern Notiz")
            << baueLesefassungPdf(l) << notiz + bezeichnung << 10;

        // Names of 20,000 characters in the party blocks. The seller's name stands in the
        // letterhead (or colour band), the sender line and the footer, so each word three times.
        const QStringList verkaeufer = nummerierteWoerter(2858, "v");
        // 2858 words of seven characters each, six letters plus a blank, come to 20,005 characters
        // minus the final blank: the "20,000 characters" of the row names.
        const QStringList kaeufer = nummerierteWoerter(2858, "k");
        const QStringList strasse = nummerierteWoerter(300, "s");
        Rechnung parteien = basis();
        parteien.verkaeufer.name = verkaeufer.join(' ');
        parteien.kaeufer.name = kaeufer.join(' ');
        parteien.kaeufer.strasse = strasse.join(' ');
        // The seller's words are expected three times and the buyer's name and street once each.
        // The same list applies to the colour-band layout.
        const QStringList erwartet = verkaeufer + verkaeufer + verkaeufer + kaeufer + strasse;
        QTest::newRow("Namen mit 20.000 Zeichen")
            << baueSichtPdf(parteien, std::nullopt) << erwartet << 3;
        QTest::newRow("Namen mit 20.000 Zeichen, Farbband")
            << baueSichtPdf(parteien, std::nullopt,
                            Belegdesign{}.kopie({.layout = Beleglayout::signal}))
            << erwartet << 3;
        Lesefassung lp;
        lp.titel = "Rechnung 1";
        lp.vermerk = "Lesefassung";
        lp.parteien = {{"Verkäufer", {verkaeufer.join(' '), strasse.join(' ')}},
                       {"Käufer", {kaeufer.join(' '), "Hauptstraße 1"}}};
        lp.positionen = {{"1", "Beratung", "1 Stück", "1,00", "19 %", "1,00"}};
        QTest::newRow("Lesefassung mit Namen von 20.000 Zeichen")
            << baueLesefassungPdf(lp) << verkaeufer + kaeufer + strasse << 3;
    }
    // Matches each word of the expected list against the words pdftotext reads and checks the page
    // count and vertical page bounds.
    void langeTexteKommenVollstaendigAn() {
        QFETCH(QByteArray, pdf);
        QFETCH(QStringList, woerter);
        QFETCH(int, mindestSeiten);
        // Non-ASCII letters count as separators too: "Beschreibung mit 500 Wörtern" becomes
        // "Beschreibung_mit_500_W_rtern.pdf".
        const QString name = QString::fromUtf8(QTest::currentDataTag())
                                 .replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
        const QString pfad = schreibe(name + ".pdf", pdf);
        // The minimum page count catches text that a fixed-size layout would silently drop instead
        // of flowing it onward.
        QVERIFY(seiten(pfad) >= mindestSeiten);
        QHash<QString, int> gelesen;
        QSizeF papier;
        for (const Wort &w : ::woerter(pfad, &papier)) {
            ++gelesen[w.text];
            // Every word box must lie between the top and bottom of the paper. A word drawn below
            // the page edge would be counted but never visible.
            QVERIFY2(w.box.bottom() <= papier.height() && w.box.top() >= 0,
                     qPrintable("außerhalb der Seite: " + w.text));
        }
        // A word listed n times must be read exactly n times.
        QHash<QString, int> soll;
        // Expected counts come from the list itself, so a word listed three times must be read
        // three times, not just at least once. Reported mismatches show "read×word" for the first
        // 20.
        for (const QString &w : woerter)
            ++soll[w];
        QStringList fehlt;
        for (auto it = soll.cbegin(); it != soll.cend(); ++it)
            if (gelesen.value(it.key()) != it.value())
                fehlt << QStringLiteral("%1×%2").arg(gelesen.value(it.key())).arg(it.key());
        QVERIFY2(fehlt.isEmpty(), qPrintable(fehlt.mid(0, 20).join(' ')));
    }

    // The readable page of a received invoice with many lines keeps its look word for word:
    // repeated units, rates and amounts, sub-lines, details below a line, a wrapped
    // description, a line taller than the rest of its page, the header on every page, totals
    // and payment. Its word boxes are compared with daten/woerter like the matrix.
    void lesefassungWieGespeichert() {
        // Builds a 200-line received invoice that touches every part of the readable layout and
        // compares its word boxes with a stored golden file.
        Lesefassung l;
        l.titel = "Rechnung EB-200";
        l.vermerk = "Lesefassung einer empfangenen E-Rechnung – maßgeblich ist die XML-Datei";
        l.quelle = "Gelesen aus gross.xml (UBL)";
        l.parteien = {
            {"Verkäufer",
             {"Lieferant GmbH", "Industriestraße 7", "70173 Stuttgart", "USt-IdNr. DE123456789"}},
            {"Käufer", {"Kunde AG", "Marktplatz 1", "80331 München"}},
            {"Lieferanschrift", {"Lager Nord", "Hafenweg 3", "20457 Hamburg"}}};
        l.angaben = {{"Rechnungsdatum", "05.03.2025"},
                     {"Fällig am", "04.04.2025"},
                     {"Bestellnummer", "B-4711"},
                     {"Währung", "EUR"}};
        // Units and rates are picked by i % 4, so i = 1 gets "1,5 Stunden" with "7 %". Every tenth
        // line carries the large amounts.
        const QString einheiten[] = {"2 Stück", "1,5 Stunden", "12,345 kg", "1 pauschal"};
        const QString saetze[] = {"19 %", "7 %", "steuerfrei", "Reverse Charge"};
        for (int i = 1; i <= 200; ++i) {
            LesePosition p{
                QString::number(i), QStringLiteral("Schrauben M4 verzinkt, Packung %1").arg(i),
                einheiten[i % 4],   i % 10 == 0 ? "1.234.567,89" : "10,00",
                saetze[i % 4],      i % 10 == 0 ? "2.469.135,78" : "20,00"};
            // Every seventh line gets two detail lines, including a discount line.
            if (i % 7 == 0)
                p.details = "Artikelnr. A-" + QString::number(i) +
                            " · Herkunftsland DE\nNachlass: Mengenrabatt (10 % von 22,22): -2,22";
            if (i % 9 == 0)
                p.ebene = 1 + i % 3;
            if (i == 50)
                p.bezeichnung += "\nMontage vor Ort einschließlich Anfahrt, Entsorgung der "
                                 "Verpackung und Einweisung des Personals in die Bedienung";
            if (i == 120)
                p.bezeichnung = nummerierteWoerter(1300, "h").join(' ');
            l.positionen.append(p);
        }
        l.summen = {{"Summe Positionen", "49.383.115,60 €"},
                    {"USt 19 % auf 20.000,00", "3.800,00 €"},
                    {"Gesamtbetrag", "49.386.915,60 €"},
                    {"Zu zahlen", "49.386.915,60 €", true}};
        l.texte = {{"Zahlungsbedingungen", {"2 % Skonto bei Zahlung innerhalb von 10 Tagen"}}};
        l.zahlung = {{"Zahlungsart", "SEPA-Überweisung"},
                     {"IBAN", "DE02 1203 0000 0000 2020 51"},
                     {"Betrag", "49.386.915,60 €", true}};
        // Supplies a payment-code payload directly, so the readable version draws a code without
        // deriving one from an invoice.
        l.girocode = QByteArray("BCD\n002\n1\nSCT\n\nLieferant GmbH\nDE02120300000000202051\n"
                                "EUR49386915.60\n\n\nEB-200");

        const QString pfad = schreibe("Lesefassung_200_Positionen.pdf", baueLesefassungPdf(l));
        // qpdf --check exits with 0 only for a structurally sound file. Its output becomes the
        // failure message.
        const Lauf check = starte("qpdf", {"--check", pfad});
        QVERIFY2(check.code == 0, check.aus.constData());
        const QString bild = wortbild(woerter(pfad));
        // The last word of the 1300-word description and the last position number must both
        // arrive, so neither the long line nor the final page was cut.
        QVERIFY(bild.contains(" h01300\n") && bild.contains(" 200\n"));
        const QString golden = QStringLiteral(TESTDATEN "/woerter/Lesefassung_200_Positionen.txt");
        // In rewrite mode the golden file is written first and then read back, so the comparison
        // that follows passes by construction.
        if (qEnvironmentVariableIsSet("KONTORELLO_GOLDEN_NEU")) {
            QFile f(golden);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bild.toUtf8());
        }
        QFile f(golden);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable("fehlt: " + golden));
        QCOMPARE(bild, QString::fromUtf8(f.readAll()));

        // pdftoppm writes one PNG per page as "name-N.png". Removing the old ones keeps pages of
        // an earlier, longer rendering from lingering.
        QDir ordner(artefaktOrdner());
        for (const QString &alt : ordner.entryList({"Lesefassung_200_Positionen-*.png"}))
            ordner.remove(alt);
        QCOMPARE(starte("pdftoppm", {"-png", "-r", "60", pfad,
                                     artefaktOrdner() + "/Lesefassung_200_Positionen"})
                     .code,
                 0);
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

        // The default design is the conservative layout. signal uses an ARGB colour, serif type,
        // the colour band and a two-line footer text. technisch uses the typewriter font without
        // footer text.
        const Belegdesign konservativ;
        const Belegdesign signal{0xFF1D4ED8, Belegschrift::serife, Beleglayout::signal,
                                 "Geschäftsführer: Jan Grünwald\n\nAmtsgericht Berlin HRB 12345"};
        const Belegdesign technisch{
            0xFF7C3AED, Belegschrift::schreibmaschine, Beleglayout::technisch, {}};
        const std::optional<QByteArray> ohne;
        const std::optional<Angebotssicht> keinAngebot;

        // The expected totals trace the base invoice: nets 2.688,05, taxes 499,37 and 4,19, total
        // 3.191,61, due 14 days after the invoice date.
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
                           "1,5 Stunden",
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
        // A draft may show neither the invoice date nor the due date, and no e-invoice note,
        // because no number exists yet.
        QTest::newRow("Vorschau")
            << entwurf() << konservativ << ohne << keinAngebot << 1
            << QStringList{"RECHNUNG · ENTWURF", "Rechnungsnummer ENTWURF", "Datum bei Ausstellung",
                           "Zahlbar innerhalb von 14 Tagen ab Rechnungsdatum.",
                           "VORSCHAU - noch keine Rechnung. Nummer und Datum vergibt Kontorello "
                           "erst beim Ausstellen (GoBD)."}
            << QStringList{"Fällig am", "Enthält eine maschinenlesbare", "05.03.2025"};
        // An offer built from a draft shows the offer number and validity, but no bank data, IBAN
        // or recipient label.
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
                           "1 piece",
                           "1.5 hours",
                           "2 XPP",
                           "Contains a machine-readable electronic invoice (ZUGFeRD/Factur-X, EN "
                           "16931). / Enthält eine maschinenlesbare E-Rechnung (ZUGFeRD/Factur-X, "
                           "EN 16931)."}
            << QStringList{"Zahlbar", "Stück", "Stunde", "1,5"};
        // The bilingual switch on a German invoice must not produce "German / German" pairs, so no
        // " / " may appear anywhere in the text.
        Rechnung deutschZweisprachig = basis();
        deutschZweisprachig.zweisprachig = true;
        QTest::newRow("deutsch mit Zweisprachig-Schalter")
            << deutschZweisprachig << konservativ << ohne << keinAngebot << 1
            << QStringList{"Rechnungsnummer RE-2025-0005"} << QStringList{" / "};
        Rechnung franzoesisch = basis();
        franzoesisch.sprache = "fr";
        QTest::newRow("französisch") << franzoesisch << technisch << ohne << keinAngebot << 1
                                     << QStringList{"FACTURE",
                                                    "N° de facture",
                                                    "Montant total",
                                                    "Zahlbar innerhalb von 14 Tagen",
                                                    "1 pièce",
                                                    "1,5 heure",
                                                    "Contient une facture "
                                                    "électronique lisible par machine "
                                                    "(ZUGFeRD/Factur-X, EN 16931)."}
                                     << QStringList{"Rechnungsnummer", "Stück", "Enthält"};
        // The seller's VAT ID and the buyer's both appear, and the buyer's country prints as
        // "Österreich" rather than "Deutschland".
        QTest::newRow("Reverse Charge")
            << reverseCharge() << signal << ohne << keinAngebot << 1
            << QStringList{"USt 0 % 0,00 EUR",
                           "8 Stunden",
                           "Österreich",
                           "Ihre USt-IdNr. ATU12345678",
                           "USt-IdNr. DE123456789",
                           "Steuerschuldnerschaft des Leistungsempfängers (Reverse Charge)."}
            << QStringList{"Deutschland"};
        QTest::newRow("pauschal und Einzahl")
            << pauschale() << konservativ << ohne << keinAngebot << 1
            << QStringList{"pauschal 450,00", "1 Stunde 90,00", "2 Tage"}
            << QStringList{"1 pauschal", "Stück", "Stunden"};
        // The first advance payment's line prints amounts with a dot and two decimals, which the
        // row expects exactly as written.
        QTest::newRow("Anzahlungen abgezogen")
            << schlussrechnung() << konservativ << ohne << keinAngebot << 1
            << QStringList{"abzgl. Anzahlungen -1.785,00 EUR", "Gesamtbetrag 1.406,61 EUR",
                           "Abzüglich bereits berechneter Anzahlung RE-2025-0001: 1000.00 EUR "
                           "netto zzgl. 190.00 EUR USt = 1190.00 EUR."}
            << QStringList{};
        // With contact and bank data gone, the footer columns move together, so the layout text
        // reads the labels and values on shared lines.
        QTest::newRow("Kleinunternehmer ohne Kontakt und Bank")
            << ohneKontakt() << konservativ << ohne << keinAngebot << 1
            << QStringList{"Kontakt Steuer", "Grünwald Webdesign Steuernummer 30/123/45678",
                           "Lindenstraße 12 10115 Berlin Enthält eine maschinenlesbare",
                           "Gemäß § 19 UStG wird keine Umsatzsteuer berechnet."}
            << QStringList{"Bankverbindung", "USt 0 %", "USt-IdNr."};
        // The technical layout with 30 positions must take exactly two pages and still end with
        // the total.
        QTest::newRow("lang über Seiten")
            << lang() << technisch << ohne << keinAngebot << 2
            << QStringList{"Leistungsposition 30", "Gesamtbetrag"} << QStringList{};
        // The readable discount offer is printed, the machine line never.
        QTest::newRow("Skonto")
            << mitSkonto("de") << konservativ << ohne << keinAngebot << 1
            << QStringList{"Zahlbar innerhalb von 14 Tagen ohne Abzug bis zum 19.03.2025.",
                           "Bei Zahlung bis zum 15.03.2025 2 % Skonto (63,83 €), zu zahlen "
                           "3.127,78 €."}
            << QStringList{"SKONTO", "TAGE=", "PROZENT", "2.00"};
        // In English the discount line uses the euro sign and English number format, and no German
        // payment or e-invoice text may remain.
        QTest::newRow("Skonto englisch")
            << mitSkonto("en") << signal << ohne << keinAngebot << 1
            << QStringList{"Payable within 14 days, due 19.03.2025.",
                           "If paid by 15.03.2025: 2% early-payment discount (€63.83), amount "
                           "payable €3,127.78.",
                           "Contains a machine-readable electronic invoice"}
            << QStringList{"SKONTO", "Zahlbar", "Enthält"};
        // Only the amount, quantity and unit are listed. The full names and addresses are checked
        // later by the completeness step in matrix.
        QTest::newRow("Grenzfälle konservativ")
            << grenzfaelle() << konservativ << ohne << keinAngebot << 1
            << QStringList{"12.193.262.210,03", "12.345,678 kg", "3 Stunden"} << QStringList{};
        QTest::newRow("Grenzfälle signal mit Logo")
            << grenzfaelle() << signal << std::optional<QByteArray>(pngLogo()) << keinAngebot << 1
            << QStringList{"12.193.262.210,03", "12.345,678 kg"} << QStringList{};
        QTest::newRow("Grenzfälle technisch") << grenzfaelle() << technisch << ohne << keinAngebot
                                              << 1 << QStringList{"12.345,678 kg"} << QStringList{};
        QTest::newRow("Grenzfälle englisch zweisprachig")
            << grenzfaelleEnglisch() << technisch << ohne << keinAngebot << 1
            << QStringList{"12,345.678 kg", "3 hours"} << QStringList{};
        // Bytes that are no image must still yield a valid page with the normal heading.
        QTest::newRow("unlesbares Logo")
            << basis() << konservativ << std::optional<QByteArray>(QByteArray("kein Bild"))
            << keinAngebot << 1 << QStringList{"RECHNUNG"} << QStringList{};
    }
    // Renders one row and checks, in order: structure, page count, required and forbidden texts,
    // word placement, completeness, golden word boxes, fonts and the colour profile, then writes
    // the PNG pages.
    void matrix() {
        QFETCH(Rechnung, rechnung);
        QFETCH(Belegdesign, design);
        QFETCH(std::optional<QByteArray>, logo);
        QFETCH(std::optional<Angebotssicht>, angebot);
        QFETCH(int, seitenzahl);
        QFETCH(QStringList, muss);
        QFETCH(QStringList, darfNicht);

        // The logo and offer columns are passed as they are, so std::nullopt in either means no
        // logo or an invoice view.
        const QByteArray pdf = baueSichtPdf(rechnung, logo, design, angebot);
        const QString name = QString::fromUtf8(QTest::currentDataTag())
                                 .replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
        const QString pfad = schreibe(name + ".pdf", pdf);

        // The structure check comes first, since text extraction from a broken file would only
        // produce confusing follow-up failures.
        const Lauf check = starte("qpdf", {"--check", pfad});
        QVERIFY2(check.code == 0, check.aus.constData());
        QCOMPARE(seiten(pfad), seitenzahl);
        // The text holds both extractions, so a required string passes if it appears in either
        // reading order.
        const QString inhalt = text(pfad);
        for (const QString &t : muss)
            QVERIFY2(inhalt.contains(t), qPrintable("fehlt: " + t + "\nText: " + inhalt));
        for (const QString &t : darfNicht)
            QVERIFY2(!inhalt.contains(t), qPrintable("zu viel: " + t));

        // No word covers another and every word stays inside the content column and on the
        // paper: text that ran under the next column or was clipped at its edge shows here.
        QSizeF papier;
        // An empty word list means pdftotext read nothing, which would let every later loop pass
        // vacuously.
        const QList<Wort> alle = woerter(pfad, &papier);
        QVERIFY(!alle.isEmpty());
        // MM converts millimetres to points, about 2.835 pt per mm. TOLERANZ of 0.3 pt absorbs
        // rounding of glyph boxes.
        constexpr qreal MM = 72 / 25.4, TOLERANZ = 0.3;
        // The content column runs from 25 mm on the left to 20 mm before the right edge, about
        // 70.9 pt to paper width minus 56.7 pt, and spans the page height except 3 mm at the top
        // and bottom.
        const QRectF bereich(
            QPointF(25 * MM - TOLERANZ, 3 * MM),
            QPointF(papier.width() - 20 * MM + TOLERANZ, papier.height() - 3 * MM));
        // The draft watermark lies beneath everything on purpose.
        QList<Wort> liste;
        // Words at least 40 pt tall are left out of the placement and completeness checks.
        std::copy_if(alle.begin(), alle.end(), std::back_inserter(liste),
                     [](const Wort &w) { return w.box.height() < 40; });
        // Compares every pair on the same page. Boxes may touch or overlap by up to 0.3 pt in
        // width or height, and only a larger overlap in both directions fails.
        for (qsizetype i = 0; i < liste.size(); ++i) {
            const Wort &a = liste[i];
            QVERIFY2(bereich.contains(a.box), qPrintable("außerhalb: " + a.text));
            for (qsizetype j = i + 1; j < liste.size(); ++j) {
                const Wort &b = liste[j];
                const QRectF schnitt = a.box.intersected(b.box);
                QVERIFY2(a.seite != b.seite || schnitt.width() <= TOLERANZ ||
                             schnitt.height() <= TOLERANZ,
                         qPrintable("überlappt: " + a.text + " / " + b.text));
            }
        }

        // Every character of the descriptions, names and amounts is read inside that area, in
        // pdftotext's reading order (word by word, so no hyphen at a line end is dropped).
        QString lesbar;
        // Words are joined without blanks, so a name broken across lines, or a hyphenated compound
        // split at a line end, still matches its blank-free original.
        for (const Wort &w : liste)
            lesbar += w.text;
        // The two totals and every position amount are formatted with the production eur() and
        // mengeText(), so the check follows the page's own formatting instead of fixed strings.
        QStringList vollstaendig{rechnung.verkaeufer.name,      rechnung.kaeufer.name,
                                 rechnung.kaeufer.strasse,      rechnung.kaeufer.ort,
                                 rechnung.verkaeufer.strasse,   eur(rechnung.nettoCent()),
                                 eur(rechnung.zahlbetragCent())};
        if (rechnung.verkaeufer.email)
            vollstaendig << *rechnung.verkaeufer.email;
        // Quantities are expected in the invoice language, matching what the page prints.
        const Belegsprache sprache = Belegsprache::aus(rechnung.sprache);
        for (const Position &p : rechnung.positionen())
            vollstaendig << p.bez << mengeText(p.menge, sprache) << eur(p.preis)
                         << eur(p.nettoCent());
        for (const QString &t : vollstaendig)
            QVERIFY2(lesbar.contains(ohneLeerraum(t)), qPrintable("unvollständig: " + t));

        // The word boxes match the stored rendering, so ordinary pages stay as they were.
        const QString golden = QStringLiteral(TESTDATEN "/woerter/") + name + ".txt";
        // The golden image is built from all words, including the tall ones filtered out above, so
        // a moved watermark also shows as a change.
        const QString bild = wortbild(alle);
        // Rewrite mode creates the data folder, writes the new golden file and then compares
        // against it, so that run passes by construction.
        if (qEnvironmentVariableIsSet("KONTORELLO_GOLDEN_NEU")) {
            QDir().mkpath(QStringLiteral(TESTDATEN "/woerter"));
            QFile f(golden);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bild.toUtf8());
        }
        QFile f(golden);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable("fehlt: " + golden));
        QCOMPARE(bild, QString::fromUtf8(f.readAll()));

        // Every font embedded, and the page ready for PDF/A.
        const QStringList fonts = QString::fromUtf8(starte("pdffonts", {pfad}).aus).split('\n');
        // pdffonts prints two header lines, so more than three lines means at least one font row,
        // given the trailing empty line from split.
        QVERIFY(fonts.size() > 3);
        // Each font row must end with emb = yes, then sub and uni as yes or no, then the object
        // and generation numbers. A font that is only referenced shows "no" in the first column
        // and fails.
        for (const QString &zeile : fonts.mid(2))
            if (!zeile.trimmed().isEmpty())
                QVERIFY2(zeile.contains(
                             QRegularExpression("\\syes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$")),
                         qPrintable(zeile));
        // The output-intent dictionary, which PDF/A requires, is looked for directly in the raw
        // bytes.
        QVERIFY(pdf.contains("/OutputIntents"));

        // Pages of an earlier, longer rendering must not linger beside the new ones.
        QDir ordner(artefaktOrdner());
        // Removing this row's old page images first keeps the PNGs in the folder equal to the
        // current page count.
        for (const QString &alt : ordner.entryList({name + "-*.png"}))
            ordner.remove(alt);
        const Lauf png =
            starte("pdftoppm", {"-png", "-r", "60", pfad, artefaktOrdner() + u'/' + name});
        QCOMPARE(png.code, 0);
    }

    // The page speaks the document language: closing note, quantities and unit words; a
    // bilingual page adds the German note after the translated one.
    void sprachen_data() {
        QTest::addColumn<QString>("sprache");
        QTest::addColumn<bool>("zweisprachig");
        QTest::addColumn<QStringList>("muss");
        // The array is indexed by the numeric value of each Belegsprache, so its rows follow the
        // order of that enumeration: the unit words for 1 and 1.5 in each language.
        const QStringList einheiten[] = {{"1 Stück", "1,5 Stunden"}, {"1 piece", "1.5 hours"},
                                         {"1 pièce", "1,5 heure"},   {"1 pezzo", "1,5 ore"},
                                         {"1 unidad", "1,5 horas"},  {"1 stuk", "1,5 uur"},
                                         {"1 szt.", "1,5 godz."}};
        // Every language gets a monolingual row, and every language other than German a bilingual
        // one, which expects the translated e-invoice note followed by " / " and the German one.
        for (const Belegsprache s : Belegsprache::alle()) {
            const QStringList muss = einheiten[int(Belegsprache::Wert(s))];
            const QString notiz = belegtext("fuss.maschinenlesbar", s);
            QTest::addRow("%s", qPrintable(s.code()))
                << s.code() << false << muss + QStringList{notiz};
            if (s != Belegsprache::de)
                QTest::addRow("%s zweisprachig", qPrintable(s.code()))
                    << s.code() << true
                    << muss + QStringList{notiz + " / " +
                                          belegtext("fuss.maschinenlesbar", Belegsprache::de)};
        }
    }
    void sprachen() {
        QFETCH(QString, sprache);
        QFETCH(bool, zweisprachig);
        QFETCH(QStringList, muss);
        Rechnung r = basis();
        r.sprache = sprache;
        r.zweisprachig = zweisprachig;
        // All rows write to the same sprache.pdf, each run overwriting the last.
        const QString inhalt = text(schreibe("sprache.pdf", baueSichtPdf(r, std::nullopt)));
        // A long bilingual note wraps, at a blank or after a slash.
        for (const QString &t : muss)
            QVERIFY2(ohneLeerraum(inhalt).contains(ohneLeerraum(t)),
                     qPrintable("fehlt: " + t + "\nText: " + inhalt));
        // German needs no negative checks, since its own unit words are the ones excluded for the
        // other languages.
        if (sprache == "de")
            return;
        // Other languages must not leak German unit words. The German e-invoice note may appear
        // only when the page is bilingual.
        QVERIFY(!inhalt.contains("Stück") && !inhalt.contains("Stunde"));
        QCOMPARE(inhalt.contains("Enthält eine maschinenlesbare"), zweisprachig);
    }

    // With a logo the conservative letterhead shows the logo instead of the seller's name.
    void logoErsetztNamen_data() {
        // namen is how often the seller's name appears in the layout text: three times without a
        // logo (letterhead, sender line, footer) and twice when the logo takes the letterhead's
        // place.
        QTest::addColumn<std::optional<QByteArray>>("logo");
        QTest::addColumn<int>("namen");
        QTest::newRow("ohne Logo") << std::optional<QByteArray>() << 3;
        QTest::newRow("PNG") << std::optional<QByteArray>(pngLogo()) << 2;
        QTest::newRow("JPEG") << std::optional<QByteArray>(jpegLogo()) << 2;
        QTest::newRow("SVG") << std::optional<QByteArray>(svgLogo()) << 2;
        // Bytes that begin like a PNG but do not decode must fall back to the printed name, so the
        // count stays 3.
        QTest::newRow("unlesbar") << std::optional<QByteArray>(QByteArray("\x89PNG kaputt")) << 3;
    }
    void logoErsetztNamen() {
        QFETCH(std::optional<QByteArray>, logo);
        QFETCH(int, namen);
        const QString pfad = schreibe("logo.pdf", baueSichtPdf(basis(), logo));
        // Only the layout half of text() is counted. The block half would count every occurrence a
        // second time.
        QCOMPARE(text(pfad).section(" | ", 0, 0).count("Grünwald Webdesign"), namen);
    }

    // Embeds generated CII XML into the rendered page with baueZugferd and checks the result with
    // qpdf, pdfdetach and pdfinfo.
    void hybrid() {
        Rechnung r = basis();
        // A name with &, < and > checks that the XML survives embedding byte for byte after
        // escaping.
        r.verkaeufer.name = "Grünwald & Söhne <Webdesign>";
        const QByteArray cii = erzeugeCii(r);
        const QByteArray pdf = baueZugferd(baueSichtPdf(r, std::nullopt), cii);
        // The hybrid file has to stay under 60 KiB, and the failure message prints its actual
        // size.
        QVERIFY2(pdf.size() < 60 * 1024, qPrintable(QString::number(pdf.size())));
        const QString pfad = schreibe("hybrid.pdf", pdf);

        QCOMPARE(starte("qpdf", {"--check", pfad}).code, 0);
        // pdfdetach lists attachments as "N: filename", and the XML has to be the first one, named
        // factur-x.xml.
        QVERIFY(starte("pdfdetach", {"-list", pfad}).aus.contains("1: factur-x.xml"));
        const QString xml = artefaktOrdner() + "/hybrid-factur-x.xml";
        // Removed first so that a previous run's extract cannot satisfy the byte comparison if the
        // save fails.
        QFile::remove(xml);
        QCOMPARE(starte("pdfdetach", {"-save", "1", "-o", xml, pfad}).code, 0);
        QFile f(xml);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), cii);

        // The XMP metadata must declare PDF/A-3B and the Factur-X document type, file name,
        // version and EN 16931 level.
        const QString meta = QString::fromUtf8(starte("pdfinfo", {"-meta", pfad}).aus);
        for (const char *t :
             {"<pdfaid:part>3</pdfaid:part>", "<pdfaid:conformance>B</pdfaid:conformance>",
              "<fx:DocumentType>INVOICE</fx:DocumentType>",
              "<fx:DocumentFileName>factur-x.xml</fx:DocumentFileName>",
              "<fx:Version>1.0</fx:Version>",
              "<fx:ConformanceLevel>EN 16931</fx:ConformanceLevel>"})
            QVERIFY2(meta.contains(QLatin1String(t)), t);
    }

    // The payment code as a banking app reads it: rendered, rasterised and decoded, byte for
    // byte the payload; pages that must not carry one decode to nothing.
    void girocode_data() {
        QTest::addColumn<Rechnung>("rechnung");
        QTest::addColumn<Belegdesign>("design");
        QTest::addColumn<bool>("alsAngebot");
        QTest::addColumn<bool>("mitCode");
        // Only the design switch turns the code on. The rows then show which invoices still get
        // none: drafts, offers, credit notes, corrections and USD.
        const Belegdesign an = Belegdesign{}.kopie({.girocode = true});
        QTest::newRow("Rechnung") << basis() << an << false << true;
        Rechnung umlaute = schlussrechnung();
        umlaute.verkaeufer.name = "Müller & Söhne Grünwald GbR";
        QTest::newRow("Signal, Umlaute, Schlussrechnung")
            << umlaute << an.kopie({.layout = Beleglayout::signal}) << false << true;
        QTest::newRow("lange Rechnung, Folgeseite")
            << lang() << an.kopie({.layout = Beleglayout::technisch}) << false << true;
        QTest::newRow("Schalter aus") << basis() << Belegdesign{} << false << false;
        QTest::newRow("Vorschau") << entwurf() << an << false << false;
        QTest::newRow("Angebot") << entwurf() << an << true << false;
        QTest::newRow("Gutschrift") << gutschrift() << an << false << false;
        QTest::newRow("Storno") << storno() << an << false << false;
        Rechnung usd = basis();
        usd.waehrung = "USD";
        QTest::newRow("USD") << usd << an << false << false;
        QTest::newRow("englisch") << mitSkonto("en") << an << false << true;
        // Outside the EEA the code needs the BIC from the design.
        Rechnung schweiz = basis();
        // A Swiss IBAN lies outside the EEA, so the payload needs a BIC. Without one in the
        // design, no code is drawn. The lowercase BIC is passed exactly as it appears in the
        // payload prefix.
        schweiz.iban = "CH9300762011623852957";
        QTest::newRow("Schweiz ohne BIC") << schweiz << an << false << false;
        QTest::newRow("Schweiz mit BIC")
            << schweiz << an.kopie({.bic = "ubswchzh80a"}) << false << true;
    }
    // Rasterises the last page, decodes the QR code with zbarimg, compares it with girocodeFuer,
    // locates the code above its caption, measures its quiet zone, and finally checks the hybrid
    // file.
    void girocode() {
        QFETCH(Rechnung, rechnung);
        QFETCH(Belegdesign, design);
        QFETCH(bool, alsAngebot);
        QFETCH(bool, mitCode);
        // zbarimg is optional, so only this test is skipped when it is missing.
        if (QStandardPaths::findExecutable("zbarimg").isEmpty())
            QSKIP("zbarimg (zbar-tools) fehlt");
        const auto angebot =
            alsAngebot
                ? std::optional<Angebotssicht>(Angebotssicht{"AN-2025-0001", QDate(2025, 4, 4)})
                : std::nullopt;
        const QByteArray sicht = baueSichtPdf(rechnung, std::nullopt, design, angebot);
        // The data tag goes into the file name unchanged, blanks and commas included.
        const QString name = QStringLiteral("girocode-%1").arg(QTest::currentDataTag());
        const QString pfad = schreibe(name + ".pdf", sicht);
        const int n = seiten(pfad);
        // The code stands beside the payment line, on the last page.
        const QString png = artefaktOrdner() + u'/' + name;
        // Only the last page is rendered at 150 dpi. -singlefile drops the page suffix, so the
        // image is exactly "name.png".
        QCOMPARE(starte("pdftoppm", {"-png", "-r", "150", "-f", QString::number(n), "-l",
                                     QString::number(n), "-singlefile", pfad, png})
                     .code,
                 0);
        // Binary mode hands the bytes over untouched and without a line break after them.
        QProcess zbar;
        // -Sdisable followed by -Sqrcode.enable limits decoding to QR codes, and --raw with -q
        // prints only the payload.
        zbar.start("zbarimg",
                   {"--raw", "-q", "-Sdisable", "-Sqrcode.enable", "-Sbinary", png + ".png"});
        QVERIFY(zbar.waitForFinished(60000));
        const QByteArray gelesen = zbar.readAllStandardOutput();
        // A page without a code must decode to nothing and must not show the scanning caption
        // either.
        if (!mitCode) {
            QVERIFY2(gelesen.isEmpty(), gelesen.constData());
            QVERIFY(!text(pfad).contains("Mit der Banking-App scannen"));
            return;
        }
        // The expected payload comes from the same function the renderer would use, with the
        // design's BIC.
        const auto nutzlast = girocodeFuer(rechnung, design.bic);
        QVERIFY(nutzlast);
        // The prefix has the BIC as the design holds it directly after the fixed header lines, and
        // the empty default leaves that line empty.
        QVERIFY(nutzlast->startsWith("BCD\n002\n1\nSCT\n" + design.bic.toLatin1()));
        QCOMPARE(gelesen, *nutzlast);
        // The caption in the document language, below the code and its quiet zone of four
        // modules: nothing of the page reaches into that zone.
        const QString unterschrift =
            belegtext("zahlung.qrCode", Belegsprache::aus(rechnung.sprache));
        // The caption text is taken from the production text table in the invoice's language, so
        // translations are checked in each language.
        QVERIFY2(text(pfad).contains(unterschrift), qPrintable(unterschrift));
        // The code is the dark square right above the caption's first word.
        const QList<Wort> liste = woerter(pfad);
        // Searches backwards for the caption's first word on the last page, so the caption's own
        // occurrence is found rather than an earlier word equal to it.
        const auto ersterTeil = std::find_if(liste.rbegin(), liste.rend(), [&](const Wort &w) {
            return w.seite == n && w.text == unterschrift.section(u' ', 0, 0);
        });
        QVERIFY(ersterTeil != liste.rend());
        QImage bild(png + ".png");
        QVERIFY(!bild.isNull());
        // 150 dpi over 72 pt per inch is about 2.083 pixels per point, used to turn word boxes
        // into image coordinates.
        const qreal px = 150.0 / 72;
        const int unten = int(ersterTeil->box.top() * px);
        QRect code;
        // Scans a band of 78 pt, about 162 px, above the caption, from the caption's left edge to
        // the right of the image. Its dark pixels, grey below 100, form the code's bounding box.
        for (int y = std::max(0, unten - int(78 * px)); y < unten; ++y)
            for (int x = int(ersterTeil->box.left() * px); x < bild.width(); ++x)
                if (qGray(bild.pixel(x, y)) < 100)
                    code = code.united(QRect(x, y, 1, 1));
        // The box must be wider than 50 px and square within 4 px, which rules out a stray line of
        // text being taken for the code.
        QVERIFY(code.width() > 50 && std::abs(code.width() - code.height()) < 4);
        // Divides the box width by seite() of the code built from the same payload. The quiet zone
        // is four of these units, less 2 px for antialiased edges: 4 px units give a 14 px margin.
        const qreal modul = qreal(code.width()) / QrCode::aus(*nutzlast)->seite();
        const int rand = int(4 * modul) - 2;
        const QRect zone = code.adjusted(-rand, -rand, rand, rand);
        // Every pixel of the margin around the code must be light, grey above 200, so no page
        // content reaches into the quiet zone.
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            for (int x = zone.left(); x <= zone.right(); ++x)
                if (!code.contains(x, y))
                    QVERIFY2(qGray(bild.pixel(x, y)) > 200,
                             qPrintable(QStringLiteral("Ruhezone bei %1,%2").arg(x).arg(y)));

        // The hybrid PDF around it stays sound, small and vector.
        const QString hybrid =
            schreibe(name + "-hybrid.pdf", baueZugferd(sicht, erzeugeCii(rechnung)));
        // The code must not break the hybrid file, which has to list the XML attachment and
        // contain no raster image at all: the code is drawn as vectors.
        QCOMPARE(starte("qpdf", {"--check", hybrid}).code, 0);
        QVERIFY(starte("pdfdetach", {"-list", hybrid}).aus.contains("1: factur-x.xml"));
        QVERIFY(!starte("pdfimages", {"-list", hybrid}).aus.contains("image"));
        // The page alone, without the XML, has to stay below 80 KiB.
        QVERIFY2(sicht.size() < 80 * 1024, qPrintable(QString::number(sicht.size())));
    }

    void formate_data() {
        QTest::addColumn<int>("satz");
        QTest::addColumn<QString>("text");
        QTest::newRow("19") << 1900 << "19 %";
        QTest::newRow("7") << 700 << "7 %";
        // Rates are in hundredths of a percent: whole percentages drop the decimals ("19 %"),
        // while others keep two with a dot, so 550 gives "5.50 %".
        QTest::newRow("5,5") << 550 << "5.50 %";
        QTest::newRow("0") << 0 << "0 %";
        QTest::newRow("10,7") << 1070 << "10.70 %";
    }
    void formate() {
        QFETCH(int, satz);
        QFETCH(QString, text);
        QCOMPARE(satzText(satz), text);
    }

    // Loads fonts from a folder that does not exist and from the default location, checking the
    // fallback font names and the colour profile.
    void schriftenFallBack() {
        // When the folder holds no font files, the serif set falls back to the standard PDF font
        // names and is not marked as embedded.
        const Schriftsatz s = ladeSchriften(Belegschrift::serife, QDir::tempPath() + "/gibtsnicht");
        QVERIFY(!s.eingebettet);
        QCOMPARE(s.normal.name, QString("Times-Roman"));
        QCOMPARE(s.fett.name, QString("Times-Bold"));
        QCOMPARE(s.mono.name, QString("Courier"));
        QCOMPARE(s.monoFett.name, QString("Courier-Bold"));

        // The default location must supply embedded Liberation fonts and a colour profile. A
        // missing profile path yields an empty optional instead of an error.
        const Schriftsatz e = ladeSchriften(Belegschrift::serife);
        QVERIFY(e.eingebettet);
        QCOMPARE(e.normal.name, QString("LiberationSerif-Regular"));
        QCOMPARE(e.monoFett.name, QString("LiberationMono-Bold"));
        QVERIFY(e.fett.font.bold());
        QVERIFY(ladeFarbprofil().has_value());
        QVERIFY(!ladeFarbprofil(QDir::tempPath() + "/gibtsnicht.icc").has_value());
    }
};

// QTEST_MAIN creates the application object, which artefaktOrdner needs for applicationDirPath.
QTEST_MAIN(SichtPdfTest)
#include "sicht_pdf_test.moc"

// The hybrid PDF of every kind of page agrees with itself: each entry of the page's document
// information is repeated in the XMP with the same value. Both sides are read by the PDF tools
// (pdfinfo), not by our own parser, so an encoding slip on either side shows.

#include "beleg/sicht_pdf.h"
#include "domain/rechnung/generator_cii.h"
#include "domain/rechnung/zugferd.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <ctime>

using namespace kontorello::domain;
using namespace kontorello::beleg;

// Registered so that the data-table columns and QFETCH can carry these types.
Q_DECLARE_METATYPE(Rechnung)
Q_DECLARE_METATYPE(Belegdesign)
Q_DECLARE_METATYPE(std::optional<Angebotssicht>)

namespace {

// Fixed invoice data with one position; only the number varies between rows, and nullopt gives an
// invoice without a number.
Rechnung rechnung(const std::optional<QString> &nummer) {
    Rechnung r;
    r.verkaeufer.name = "Grünwald Webdesign";
    r.verkaeufer.strasse = "Lindenstraße 12";
    r.verkaeufer.plz = "10115";
    r.verkaeufer.ort = "Berlin";
    r.verkaeufer.ustId = "DE123456789";
    r.verkaeufer.email = "rechnung@gruenwald-web.de";
    r.verkaeufer.telefon = "+49 30 1234567";
    r.kaeufer.name = "Bäckerei Schmidt GmbH";
    r.kaeufer.strasse = "Hauptstraße 3";
    r.kaeufer.plz = "80331";
    r.kaeufer.ort = "München";
    r.kaeufer.email = "buchhaltung@baeckerei-schmidt.de";
    r.datum = QDate(2025, 3, 5);
    r.iban = "DE02120300000000202051";
    r.nummer = nummer;
    r.zahlungszielTage = 14;
    Position p;
    p.bez = "Webseite";
    p.menge = 1000;
    p.preis = 250000;
    p.satz = 1900;
    r.setzePositionen({p});
    return r;
}

// Returns empty output on a timeout or a non-zero exit, so a failing pdfinfo shows up later as
// missing entries.
QByteArray pdfinfo(const QStringList &argumente) {
    QProcess p;
    p.start("pdfinfo", argumente);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// The entries of the document information as pdfinfo decodes them ("Title" → text), dates in
// ISO 8601 with the time zone the dictionary states.
QMap<QString, QString> infoEintraege(const QString &pfad) {
    // Only these eight keys are kept; every other line of the pdfinfo output is ignored.
    static const QStringList schluessel{"Title",   "Author",   "Subject",      "Keywords",
                                        "Creator", "Producer", "CreationDate", "ModDate"};
    QMap<QString, QString> info;
    for (const QString &zeile : QString::fromUtf8(pdfinfo({"-isodates", pfad})).split(u'\n')) {
        // The key is the text before the first colon, so values that contain colons, such as
        // times, stay whole. A line without a colon gives -1, and doppelpunkt > 0 rejects that as
        // well as an empty name.
        const qsizetype doppelpunkt = zeile.indexOf(u':');
        const QString name = zeile.left(doppelpunkt);
        if (doppelpunkt > 0 && schluessel.contains(name))
            info.insert(name, zeile.mid(doppelpunkt + 1).trimmed());
        // pdfinfo shortens a whole-hour zone to "+01"; XMP writes "+01:00".
        static const QRegularExpression kurzeZone(QStringLiteral("([+-]\\d{2})$"));
        // The rewrite runs after every line but changes nothing the second time. "…T10:00:00+01"
        // becomes "…+01:00", and neither that nor "+05:30" ends in a sign followed by two digits,
        // so both are left alone.
        for (const char *datum : {"CreationDate", "ModDate"})
            if (info.contains(datum))
                info[datum].replace(kurzeZone, QStringLiteral("\\1:00"));
    }
    return info;
}

// The XMP properties with a document-information equivalent, by that entry's name; a
// property's text includes its rdf:Alt / rdf:Seq item.
QMap<QString, QString> xmpEintraege(const QString &pfad, QString &fehler) {
    // Keys are the namespace URI followed by the local name; for example, the dc namespace plus
    // "title" is looked up as ".../dc/elements/1.1/title" and maps to Title.
    static const QMap<QString, QString> entsprechung{
        {"http://purl.org/dc/elements/1.1/title", "Title"},
        {"http://purl.org/dc/elements/1.1/creator", "Author"},
        {"http://purl.org/dc/elements/1.1/description", "Subject"},
        {"http://ns.adobe.com/pdf/1.3/Keywords", "Keywords"},
        {"http://ns.adobe.com/xap/1.0/CreatorTool", "Creator"},
        {"http://ns.adobe.com/pdf/1.3/Producer", "Producer"},
        {"http://ns.adobe.com/xap/1.0/CreateDate", "CreationDate"},
        {"http://ns.adobe.com/xap/1.0/ModifyDate", "ModDate"}};
    QMap<QString, QString> xmp;
    QXmlStreamReader r(pdfinfo({"-meta", pfad}));
    while (!r.atEnd()) {
        // Only start elements are examined. Reading the text of a matched element consumes its
        // children, so the rdf:li inside it is not visited again.
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = entsprechung.value(r.namespaceUri().toString() + r.name().toString());
        if (!name.isEmpty())
            xmp.insert(name, r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
    }
    // A parse error is reported through fehler, while the entries found before it are still
    // returned.
    if (r.hasError())
        fehler = r.errorString();
    return xmp;
}

// Apache PDFBox Preflight from the Debian packages libpdfbox2-java, libactivation-java and
// libjaxb-api-java; empty when Java or a jar is missing.
QString preflightKlassenpfad() {
    // A missing java or any missing jar gives an empty path, and the caller skips the test. The
    // jars are joined with ':' as a Unix class path.
    if (QStandardPaths::findExecutable("java").isEmpty())
        return {};
    QStringList pfad;
    for (const char *jar : {"preflight", "pdfbox2", "xmpbox", "fontbox2", "commons-logging",
                            "javax.activation", "jaxb-api"}) {
        const QString datei = QStringLiteral("/usr/share/java/%1.jar").arg(QLatin1String(jar));
        if (!QFile::exists(datei))
            return {};
        pfad << datei;
    }
    return pfad.join(u':');
}

void setzeZeitzone(const QByteArray &zone) {
    // tzset makes the C library take up the new TZ value at once.
    qputenv("TZ", zone);
    tzset();
}

} // namespace

class HybridMetadatenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Without pdfinfo every test in the class is skipped.
        if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
            QSKIP("pdfinfo fehlt");
    }
    // Runs after each row, so a zone set by one row never carries over into the next.
    void cleanup() { setzeZeitzone("UTC"); }

    void infoGleichXmp_data() {
        QTest::addColumn<Rechnung>("rechnung");
        QTest::addColumn<Belegdesign>("design");
        QTest::addColumn<std::optional<Angebotssicht>>("angebot");
        QTest::addColumn<QByteArray>("zeitzone");
        QTest::addColumn<QString>("titel");

        const Belegdesign konservativ;
        const Belegdesign signal{0xFF1D4ED8, Belegschrift::serife, Beleglayout::signal, {}};
        const Belegdesign technisch{
            0xFF7C3AED, Belegschrift::schreibmaschine, Beleglayout::technisch, {}};
        const std::optional<Angebotssicht> keins;
        // The number mixes characters that are special in PDF strings and in XML with non-ASCII
        // ones, so an escaping slip on either side changes the decoded title.
        const QString sonderzeichen =
            QString::fromUtf8("RE/2025 (Kopie) & <Ä> \\ č \xF0\x9F\x98\x80");

        QTest::newRow("Rechnung, UTC") << rechnung("RE-2025-0005") << konservativ << keins
                                       << QByteArray("UTC") << "RE-2025-0005";
        QTest::newRow("Signal, Berlin") << rechnung("RE-2025-0005") << signal << keins
                                        << QByteArray("Europe/Berlin") << "RE-2025-0005";
        QTest::newRow("Technisch, New York") << rechnung("RE-2025-0005") << technisch << keins
                                             << QByteArray("America/New_York") << "RE-2025-0005";
        QTest::newRow("Halbstunden-Zone") << rechnung("RE-2025-0005") << konservativ << keins
                                          << QByteArray("Asia/Kolkata") << "RE-2025-0005";
        QTest::newRow("Nummer mit Sonderzeichen") << rechnung(sonderzeichen) << konservativ << keins
                                                  << QByteArray("UTC") << sonderzeichen;
        // Without an invoice number the title must still be present but empty; the offer row
        // expects the same.
        QTest::newRow("Vorschau ohne Nummer")
            << rechnung(std::nullopt) << konservativ << keins << QByteArray("UTC") << "";
        QTest::newRow("Angebot") << rechnung(std::nullopt) << konservativ
                                 << std::optional<Angebotssicht>(
                                        Angebotssicht{"AN-2025-0003", QDate(2025, 4, 4)})
                                 << QByteArray("UTC") << "";
    }
    void infoGleichXmp() {
        QFETCH(Rechnung, rechnung);
        QFETCH(Belegdesign, design);
        QFETCH(std::optional<Angebotssicht>, angebot);
        QFETCH(QByteArray, zeitzone);
        QFETCH(QString, titel);
        // The zone is set before the PDF is built, so the dates written into it carry that zone.
        setzeZeitzone(zeitzone);

        const QByteArray sicht = baueSichtPdf(rechnung, std::nullopt, design, angebot);
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath("hybrid.pdf");
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The hybrid wraps the page PDF together with the CII XML of the same invoice.
        f.write(baueZugferd(sicht, erzeugeCii(rechnung)));
        f.close();

        const QMap<QString, QString> info = infoEintraege(pfad);
        // What the page writer puts into every page must still be visible in the hybrid.
        for (const char *pflicht : {"Title", "Creator", "Producer", "CreationDate"})
            QVERIFY2(info.contains(pflicht), pflicht);
        QCOMPARE(info.value("Title"), titel);
        QString fehler;
        const QMap<QString, QString> xmp = xmpEintraege(pfad, fehler);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        // Map equality also fails when either side has an entry the other lacks, not only when
        // values differ.
        QCOMPARE(xmp, info);

        // The time zone is the one the page states, not a converted one.
        const int offset = QDateTime::currentDateTime().offsetFromUtc();
        if (offset != 0) {
            const QString zone = QStringLiteral("%1%2:%3")
                                     .arg(QString(QChar(offset < 0 ? u'-' : u'+')))
                                     .arg(std::abs(offset) / 3600, 2, 10, QChar(u'0'))
                                     .arg(std::abs(offset) % 3600 / 60, 2, 10, QChar(u'0'));
            QVERIFY2(xmp.value("CreationDate").endsWith(zone),
                     qPrintable(xmp.value("CreationDate")));
        }
    }

    // An outside PDF/A check finds no disagreement between dictionary and XMP (its "7.2"
    // findings). Preflight knows only PDF/A-1b, so its complaints about the embedded file and
    // part 3 are expected and not looked at.
    void preflightOhneMetadatenBefund() {
        const QString klassenpfad = preflightKlassenpfad();
        if (klassenpfad.isEmpty())
            QSKIP("Java oder PDFBox Preflight fehlt");
        // Berlin gives a non-zero offset, so the dates carry a real zone.
        setzeZeitzone("Europe/Berlin");
        Rechnung r = rechnung(QString::fromUtf8("RE/2025 (Kopie) & <Ä> č"));
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath("hybrid.pdf");
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(baueZugferd(baueSichtPdf(r, std::nullopt), erzeugeCii(r)));
        f.close();

        QProcess java;
        // The Validator_A1b class is run directly on the file.
        java.start("java", {"-cp", klassenpfad, "org.apache.pdfbox.preflight.Validator_A1b", pfad});
        QVERIFY(java.waitForFinished(120000));
        const QString bericht = QString::fromUtf8(java.readAllStandardOutput());
        // The report must name the file, so a validator that never ran cannot pass the 7.2 check
        // with an empty report.
        QVERIFY2(bericht.contains("hybrid.pdf"), qPrintable(bericht));
        // Any report line that begins with 7.2 as a whole token counts as a metadata finding.
        QVERIFY2(
            !bericht.contains(QRegularExpression("^7\\.2\\b", QRegularExpression::MultilineOption)),
            qPrintable(bericht));
    }
};

QTEST_MAIN(HybridMetadatenTest)
#include "hybrid_metadaten_test.moc"

/*
 * Checks liesEingang, which sorts a received file into one of these sources: UBL or CII XML,
 * hybrid PDF with embedded XML, plain PDF, or unknown. It reports findings and a traffic light for
 * each file. Helpers build synthetic PDFs around streams, compress data as zlib or raw deflate,
 * assemble a deflate bomb bit by bit, and read peak memory from /proc. A corpus described by
 * MANIFEST.tsv drives the broad checks. Targeted slots cover stream scanning, where each business
 * term is read from, calendar dates, size and parser limits, encodings, entity expansion, memory
 * and time bounds, the klartext summary and CII profile detection.
 */
#include "domain/eingang/eingang.h"
#include "domain/eingang/norm/profil.h"
#include "domain/rechnung/cii_namensraum.h"
#include "domain/rechnung/ubl_namensraum.h"
#include "hilfen/dateien.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kontorello::domain;
using namespace kontorello::testhilfen;

namespace {

// The corpus folder lies under the path given by KONTORELLO_SHARED and must contain MANIFEST.tsv.
const QString KORPUS = QStringLiteral(KONTORELLO_SHARED "/corpus");

// A minimal CII document whose only datum is the document number EINGEBETTET-1, which the PDF rows
// expect back.
const QByteArray CII_XML = R"(<?xml version="1.0" encoding="UTF-8"?>
<rsm:CrossIndustryInvoice xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"
  xmlns:ram="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100">
  <rsm:ExchangedDocument><ram:ID>EINGEBETTET-1</ram:ID></rsm:ExchangedDocument>
</rsm:CrossIndustryInvoice>
)";

QByteArray ciiMitNummer(const QByteArray &nummer) {
    // replace changes only the local copy, so CII_XML stays intact for later rows.
    QByteArray x = CII_XML;
    return x.replace("EINGEBETTET-1", nummer);
}

// zlib-wrapped deflate (qCompress prefixes the plain length in four bytes).
QByteArray zlib(const QByteArray &daten) {
    // What remains is the two-byte zlib header, the deflate data and the four-byte Adler-32
    // checksum.
    return qCompress(daten).mid(4);
}
// Raw deflate: the zlib stream without its two-byte header and four-byte checksum.
QByteArray roh(const QByteArray &daten) {
    const QByteArray z = zlib(daten);
    // Example: a 30-byte zlib stream yields bytes 2 to 25, which is 24 bytes of raw deflate.
    return z.mid(2, z.size() - 6);
}

QByteArray strom(const QByteArray &dict, const QByteArray &daten) {
    // The stream keyword and the data are each followed by CRLF, and every stream built here is
    // object 1.
    return "1 0 obj\n" + dict + "\nstream\r\n" + daten + "\r\nendstream\nendobj\n";
}

QByteArray pdf(const QList<QByteArray> &teile) {
    // The parts follow a header and a comment line of high bytes. The trailer's Root points at
    // object 1, and no cross-reference table is written, so the scanner has to do without one.
    QByteArray p = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    for (const QByteArray &t : teile)
        p += t;
    return p + "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
}

// Dictionary of an embedded file declaring XML content and Flate compression; it is paired with
// zlib data.
const QByteArray EINGEBETTET =
    "<< /Type /EmbeddedFile /Subtype /text#2Fxml /Filter /FlateDecode >>";

// Deflate bits: header fields least significant bit first, Huffman codes most significant first.
struct Bitschreiber {
    // aus holds the finished bytes. puffer keeps up to seven pending bits at its low end, and
    // anzahl counts them.
    QByteArray aus;
    quint32 puffer = 0;
    int anzahl = 0;
    void feld(quint32 wert, int bits) {
        // New bits go above the pending ones, and whole bytes leave from the bottom. Example:
        // feld(1,1) then feld(1,2) leaves puffer 3 and anzahl 3, the header of a final block with
        // fixed codes.
        puffer |= wert << anzahl;
        anzahl += bits;
        while (anzahl >= 8) {
            aus.append(char(puffer & 0xFF));
            puffer >>= 8;
            anzahl -= 8;
        }
    }
    void code(quint32 wert, int bits) {
        // Reverses the bit order so the code's most significant bit goes out first; 0xC5 in 8 bits
        // becomes 0xA3.
        quint32 umgekehrt = 0;
        for (int i = 0; i < bits; ++i)
            umgekehrt |= ((wert >> i) & 1u) << (bits - 1 - i);
        feld(umgekehrt, bits);
    }
    void literal(unsigned char c) {
        // Fixed Huffman codes give bytes 0 to 143 eight bits starting at 0x30, and bytes 144 to
        // 255 nine bits starting at 0x190. Example: 'x' (120) becomes 0xA8.
        if (c < 144)
            code(0x30 + c, 8);
        else
            code(0x190 + (c - 144), 9);
    }
    QByteArray ende() {
        // Pads the last partial byte with zero bits.
        if (anzahl > 0)
            feld(0, 8 - anzahl);
        return aus;
    }
};

// A raw deflate stream of about 1.6 MB that inflates to 256 MiB: an XML start that looks like
// an invoice, then blanks repeated by back-references.
QByteArray deflateBombe() {
    Bitschreiber b;
    b.feld(1, 1); // final block
    b.feld(1, 2); // fixed Huffman codes
    // The literal start lets the inflated text begin like a CII invoice, ending in a blank that
    // the copies then repeat.
    const QByteArray anfang = "<?xml version=\"1.0\"?><rsm:CrossIndustryInvoice ";
    for (char c : anfang)
        b.literal(static_cast<unsigned char>(c));
    // 256 MiB divided by the longest match, 258, gives 1,040,447 copies. At 13 bits each that is
    // about 1.69 million bytes.
    const qint64 wiederholungen = (256LL << 20) / 258;
    for (qint64 i = 0; i < wiederholungen; ++i) {
        // Length 258 is symbol 285, with fixed code 0xC5 in 8 bits. Distance code 0 in 5 bits
        // means distance 1, so each copy repeats the previous byte 258 times.
        b.code(0xC5, 8); // length 258
        b.code(0, 5);    // distance 1
    }
    // Symbol 256 ends the block; its fixed code is seven zero bits.
    b.code(0, 7); // end of block
    return b.ende();
}

// Peak resident memory in kB; writing "5" to clear_refs resets it (Linux).
qint64 spitzenspeicherKb() {
    QFile f("/proc/self/status");
    // Returns -1 when the file or the VmHWM line is missing, so callers can skip the measurement.
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression hwm("VmHWM:\\s+(\\d+) kB");
    const auto m = hwm.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}
bool spitzeZuruecksetzen() {
    QFile f("/proc/self/clear_refs");
    // Succeeds only when the file opens for writing and the single byte is written.
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

QStringList codes(const Eingangsergebnis &e) {
    // Collects the finding codes in report order, so whole lists can be compared exactly.
    QStringList c;
    for (const Befund &b : e.befunde)
        c << b.code;
    return c;
}

// "a\tb" fields; the manifest quotes a field with embedded quotes the CSV way.
QString feld(QString f) {
    // Example: the field "x ""y""", with its outer quotes, becomes x "y".
    if (f.startsWith('"') && f.endsWith('"'))
        f = f.mid(1, f.size() - 2).replace("\"\"", "\"");
    return f;
}

} // namespace

class EingangTest : public QObject {
    Q_OBJECT

private slots:
    // Every corpus file is read without a crash and reports what the manifest fixes.
    void korpusWieImManifest_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("erwartet");
        // The manifest must have more than 200 lines. The header line is skipped, and lines with
        // fewer than seven tab-separated fields are ignored.
        const QStringList zeilen = QString::fromUtf8(lies(KORPUS + "/MANIFEST.tsv")).split('\n');
        QVERIFY(zeilen.size() > 200);
        for (const QString &z : zeilen.mid(1)) {
            const QStringList f = z.split('\t');
            if (f.size() < 7)
                continue;
            // Column 0 names the file and column 6 holds the expectation.
            QTest::newRow(qPrintable(f[0])) << f[0] << feld(f[6]);
        }
    }
    void korpusWieImManifest() {
        QFETCH(QString, datei);
        QFETCH(QString, erwartet);
        const QByteArray bytes = lies(KORPUS + '/' + datei);
        QElapsedTimer uhr;
        uhr.start();
        const Eingangsergebnis e = liesEingang(bytes, datei);
        // Each corpus file must be read within three seconds.
        QVERIFY2(uhr.elapsed() < 3000, "reading took too long");
        QCOMPARE(e.dateiname, datei);
        QCOMPARE(e.bytes, bytes);
        QVERIFY(!e.befunde.isEmpty());
        // The traffic light must be the one ampelAus derives from the findings.
        QCOMPARE(e.ampel, ampelAus(e.befunde));
        // An invoice is read for every source except a plain PDF and an unknown file, and only
        // hybrid PDFs name an embedded XML.
        QCOMPARE(e.rechnung.has_value(),
                 e.quelle != Quelle::pdfOhne && e.quelle != Quelle::unbekannt);
        QCOMPARE(e.xmlName.has_value(), e.quelle == Quelle::pdfZugferd);

        // A finding expectation is a code, a severity, and an optional detail in parentheses. "not
        // ok" accepts any severity but ok. A detail starting with a quote must occur, without its
        // quotes, in the finding text.
        const QRegularExpression befund(
            R"(^([A-Z0-9-]+) (ok|hinweis|fehler|not ok)(?: \((.*)\))?$)");
        // Parts are separated by semicolons. The first is the source name, or an en dash (U+2013)
        // when the source is not checked.
        const QStringList teile = erwartet.split(';');
        for (qsizetype i = 0; i < teile.size(); ++i) {
            const QString t = teile[i].trimmed();
            if (i == 0) {
                if (t != QString(QChar(0x2013)))
                    QCOMPARE(quelleName(e.quelle), t);
                continue;
            }
            // Later parts are a traffic-light name, a finding, or one of two fixed phrases.
            // Anything else fails, so an expectation that cannot be parsed never passes silently.
            if (t == "rot" || t == "amber" || t == "gruen") {
                QCOMPARE(ampelName(e.ampel), t);
            } else if (const auto m = befund.match(t); m.hasMatch()) {
                // The manifest predates the XRechnung rules: a missing buyer reference is now
                // reported by them as BR-DE-15, a hint to the recipient.
                const QString code =
                    m.captured(1) == "BT-10" ? QStringLiteral("BR-DE-15") : m.captured(1);
                const auto it = std::find_if(e.befunde.cbegin(), e.befunde.cend(),
                                             [&](const Befund &b) { return b.code == code; });
                QVERIFY2(it != e.befunde.cend(), qPrintable("missing finding " + t));
                if (m.captured(2) == "not ok")
                    QVERIFY(it->sev != Sev::ok);
                else
                    QCOMPARE(sevName(it->sev), m.captured(2));
                if (m.captured(3).startsWith('"'))
                    QVERIFY(it->text.contains(m.captured(3).remove('"')));
            } else if (t == "lines read from CreditNoteLine") {
                QVERIFY(!e.rechnung->positionen.isEmpty());
            } else if (t.startsWith("nothing about the CustomizationID")) {
                for (const Befund &b : e.befunde)
                    QVERIFY(!b.text.contains("Customization") && !b.code.contains("CUSTOM"));
            } else {
                QFAIL(qPrintable("expectation not understood: " + t));
            }
        }
    }

    void pdfScan_data() {
        QTest::addColumn<QByteArray>("datei");
        QTest::addColumn<QString>("quelle");
        QTest::addColumn<std::optional<QString>>("xmlName");
        QTest::addColumn<QString>("nummer");
        // An empty optional for rows that expect no XML name.
        const std::optional<QString> keins;
        const QByteArray cii = zlib(CII_XML);

        // Names that no structure ties to the stream read are not borrowed for it.
        QTest::newRow("mehrere xml-namen, kein verweis")
            << pdf({"<< /F (anhang.xml) >>\n<< /F (Factur-X.xml) /UF (x.xml) >>\n",
                    strom(EINGEBETTET, cii)})
            << "pdfZugferd" << std::optional<QString>("eingebettete XML") << "EINGEBETTET-1";
        // The only XML-like name is taken in lower case, even without a link to the stream.
        QTest::newRow("nur anderer name, klein geschrieben")
            << pdf({"<< /UF (Meine-Rechnung.XML) /F (bild.png) >>\n", strom(EINGEBETTET, cii)})
            << "pdfZugferd" << std::optional<QString>("meine-rechnung.xml") << "EINGEBETTET-1";
        // Octal escapes in PDF literal strings are decoded before matching, and the line break
        // after /F does not matter.
        QTest::newRow("oktal: \\055 ist bindestrich, standardname")
            << pdf({"<< /F\n(ZUGFeRD\\055invoice.xml) >>\n", strom(EINGEBETTET, cii)})
            << "pdfZugferd" << std::optional<QString>("zugferd-invoice.xml") << "EINGEBETTET-1";
        QTest::newRow("oktal: \\137 ist unterstrich")
            << pdf({"<< /F (rechnung\\137v2.xml) >>\n", strom(EINGEBETTET, cii)}) << "pdfZugferd"
            << std::optional<QString>("rechnung_v2.xml") << "EINGEBETTET-1";
        QTest::newRow("ohne namen")
            << pdf({strom(EINGEBETTET, cii)}) << "pdfZugferd"
            << std::optional<QString>("eingebettete XML") << "EINGEBETTET-1";
        // Without a filter the stream is read as plain bytes, and its XML declaration lets it
        // count as XML.
        QTest::newRow("unkomprimiert mit deklaration")
            << pdf({strom("<< /Type /EmbeddedFile >>", CII_XML)}) << "pdfZugferd"
            << std::optional<QString>("eingebettete XML") << "EINGEBETTET-1";
        // A raw deflate stream with no /Filter entry is still inflated and recognised.
        QTest::newRow("roher deflate-strom")
            << pdf({strom("<< /Length 5 >>", roh(CII_XML))}) << "pdfZugferd"
            << std::optional<QString>("eingebettete XML") << "EINGEBETTET-1";
        // The EmbeddedFile stream wins over an earlier ordinary stream whose content also inflates
        // to an invoice.
        QTest::newRow("eingebettet vor anderen strömen")
            << pdf({strom("<< /Length 5 >>", zlib(ciiMitNummer("VORNE"))),
                    strom(EINGEBETTET, zlib(ciiMitNummer("EINGEBETTET")))})
            << "pdfZugferd" << std::optional<QString>("eingebettete XML") << "EINGEBETTET";
        // With the declaration line cut off and no compression, the stream is not taken for XML,
        // so the file counts as a plain PDF.
        QTest::newRow("unkomprimiert ohne deklaration")
            << pdf({strom(EINGEBETTET, CII_XML.mid(CII_XML.indexOf('\n') + 1))}) << "pdfOhne"
            << keins << "";
        // A UBL credit note inside a PDF matches none of the accepted patterns, which leaves a
        // plain PDF.
        QTest::newRow("ubl-gutschrift passt auf kein muster")
            << pdf({strom(EINGEBETTET,
                          zlib("<?xml version=\"1.0\"?>\n<CreditNote xmlns=\"" KONTORELLO_UBL_XSD
                               "CreditNote-2\"><x/></CreditNote>"))})
            << "pdfOhne" << keins << "";
        // Plain XML is read at any size the file limit allows; only inflating is capped.
        QTest::newRow("unkomprimierter strom über 4.000.000 bytes")
            << pdf({strom(EINGEBETTET,
                          QByteArray(CII_XML).replace("</rsm:ExchangedDocument>",
                                                      "</rsm:ExchangedDocument><!--" +
                                                          QByteArray(4000001, ' ') + "-->"))})
            << "pdfZugferd" << std::optional<QString>("eingebettete XML") << "EINGEBETTET-1";
        // The first stream's content holds the word stream and an XML start. Since its own
        // endstream closes that stream, the scan must not restart inside it.
        QTest::newRow("stream-wort in strömen beginnt keinen neuen strom")
            << pdf({strom("<< /Length 12 >>", "stream\n<?xml "), strom(EINGEBETTET, cii)})
            << "pdfZugferd" << std::optional<QString>("eingebettete XML") << "EINGEBETTET-1";
        // A stream never closed by endstream is not taken, so the file counts as a plain PDF.
        QTest::newRow("strom ohne endstream")
            << QByteArray("%PDF-1.4\n<< /Type /EmbeddedFile >>\nstream\n" + CII_XML) << "pdfOhne"
            << keins << "";
        // Embedded XML that is not well-formed makes the whole file unknown.
        QTest::newRow("eingebettete xml kaputt")
            << pdf({strom(EINGEBETTET, zlib("<?xml version=\"1.0\"?><rsm:CrossIndustryInvoice>"))})
            << "unbekannt" << keins << "";
        // Four bytes of PDF magic alone do not make a PDF.
        QTest::newRow("vier bytes %PDF") << QByteArray("%PDF") << "unbekannt" << keins << "";
    }
    void pdfScan() {
        QFETCH(QByteArray, datei);
        QFETCH(QString, quelle);
        QFETCH(std::optional<QString>, xmlName);
        QFETCH(QString, nummer);
        const Eingangsergebnis e = liesEingang(datei, "beleg.pdf");
        QCOMPARE(quelleName(e.quelle), quelle);
        QCOMPARE(e.xmlName, xmlName);
        // Showing the file takes the very invoice the check read, without checking it again.
        if (quelle != "unbekannt") {
            // Viewing must give the same name and XML as reading, but no findings.
            const Eingangsergebnis ansehen = eingangZumAnsehen(datei, "beleg.pdf");
            QCOMPARE(ansehen.xmlName, e.xmlName);
            QCOMPARE(ansehen.xml, e.xml);
            QVERIFY(ansehen.befunde.isEmpty());
        }
        if (quelle == "pdfZugferd") {
            QCOMPARE(e.rechnung->nummer.value_or(""), nummer);
            // None of these files has a readable structure: the stream is a guess, and says so.
            QCOMPARE(e.befunde.first().code, QString("XML-ANHANG"));
            QCOMPARE(e.befunde.first().sev, Sev::hinweis);
        }
        if (quelle == "pdfOhne") {
            // A plain PDF is amber, with a single hint that cites its legal basis.
            QCOMPARE(e.ampel, Ampel::amber);
            QCOMPARE(codes(e), QStringList{"KEINE-ERECHNUNG"});
            QCOMPARE(e.befunde[0].sev, Sev::hinweis);
            QCOMPARE(e.befunde[0].norm, QString("§ 14 Abs. 1, § 27 Abs. 38 UStG, § 33 UStDV"));
            QVERIFY(e.befunde[0].text.startsWith("Ein normales PDF ohne eingebettete Daten"));
        }
        if (quelle == "unbekannt") {
            // An unknown file is red, with one fixed text and no norm.
            QCOMPARE(e.ampel, Ampel::rot);
            QCOMPARE(e.befunde.size(), 1);
            QCOMPARE(e.befunde[0].text,
                     QString("Die Datei ist weder ein PDF noch eine lesbare XML-Datei. Bitte die "
                             "Originaldatei des Absenders verwenden."));
            QCOMPARE(e.befunde[0].norm, QString());
        }
    }

    // The invoice of a hybrid PDF is the embedded file its standard name points to, whatever
    // else is embedded before it; another name is only a fallback with a hint.
    void hybridNimmtDieRechnungIhresNamens_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("xmlName");
        QTest::addColumn<bool>("hinweis");
        QTest::newRow("falsche anhang.xml vor factur-x.xml") << "zwei_anhaenge.pdf"
                                                             << "factur-x.xml" << false;
        QTest::newRow("nur /AF, name in gross/klein") << "nur_af.pdf"
                                                      << "zugferd-invoice.xml" << false;
        QTest::newRow("standardname ohne rechnung") << "standardname_ohne_rechnung.pdf"
                                                    << "rechnung.xml" << true;
    }
    void hybridNimmtDieRechnungIhresNamens() {
        QFETCH(QString, datei);
        QFETCH(QString, xmlName);
        QFETCH(bool, hinweis);
        // Sample hybrid PDFs from the test data folder, each carrying invoice ECHT-1 over 403.21
        // EUR.
        const QByteArray bytes = lies(QStringLiteral(TESTDATEN "/eingang/") + datei);
        const Eingangsergebnis e = liesEingang(bytes, datei);
        const Eingangsergebnis ansehen = eingangZumAnsehen(bytes, datei);
        QCOMPARE(ansehen.xmlName, e.xmlName);
        QCOMPARE(ansehen.xml, e.xml);
        QCOMPARE(e.quelle, Quelle::pdfZugferd);
        QCOMPARE(e.xmlName, std::optional<QString>(xmlName));
        QCOMPARE(e.klartext(), QString("ECHT-1 · 403.21 EUR"));
        QVERIFY(e.xml.contains("ECHT-1"));
        // Only the fallback case, where the standard name holds no invoice, adds the XML-ANHANG
        // hint and lowers the light to amber.
        QCOMPARE(codes(e).contains("XML-ANHANG"), hinweis);
        QCOMPARE(e.ampel, hinweis ? Ampel::amber : Ampel::gruen);
    }

    // Crafted files with many stream keywords end in one pass; a quadratic scan would not
    // finish within the test's time-out at these sizes.
    void gebauteStroemeWerdenEinmalGelesen_data() {
        QTest::addColumn<QString>("datei");
        QTest::newRow("stream-zeilen") << "viele_stream_zeilen.pdf";
        QTest::newRow("stream mit xml-anfang") << "viele_xml_stroeme.pdf";
    }
    void gebauteStroemeWerdenEinmalGelesen() {
        QFETCH(QString, datei);
        const QByteArray klein = lies(QStringLiteral(TESTDATEN "/eingang/") + datei);
        const QByteArray kopf = "%PDF-1.4\n";
        // The repeating pattern is everything between the header and the small file's first
        // endstream.
        const QByteArray muster = klein.mid(kopf.size(), klein.indexOf("endstream") - kopf.size());
        QByteArray gross = kopf;
        // The pattern is repeated until the file reaches at least 3 MiB, then closed by a single
        // endstream. The large file therefore has many stream openings but only one end.
        while (gross.size() < 3 * 1024 * 1024)
            gross += muster;
        gross += "endstream\n";
        for (const QByteArray &d : {klein, gross}) {
            const Eingangsergebnis e = liesEingang(d, datei);
            QCOMPARE(e.quelle, Quelle::pdfOhne);
        }
    }

    // Every business term is read at its own place: an order's ID or a referenced invoice's
    // date further down never stand in for the document's own. Impossible dates are errors.
    void angabenAnIhremPlatz_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QList<QByteArray>>("ersetzungen"); // from, to, from, to, …
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text"); // of the red finding; empty: the file stays green
        const QString fehlt = "Pflichtangabe fehlt";
        const QString kalender = "kein gültiges Kalenderdatum";
        // Each replacement pair swaps one snippet of a golden file for another, and every snippet
        // to be replaced must be present.
        const QByteArray ublNummer = "<cbc:ID>RE-2025-0005</cbc:ID>";
        const QByteArray ublDatum = "<cbc:IssueDate>2025-03-14</cbc:IssueDate>";
        // The trailing < pins the match to the whole date value.
        const QByteArray ciiDatum = "<udt:DateTimeString format=\"102\">20250314<";
        auto ublAusstellung = [&](const QByteArray &datum) {
            return QList<QByteArray>{ublDatum, "<cbc:IssueDate>" + datum + "</cbc:IssueDate>"};
        };
        auto ciiAusstellung = [&](const QByteArray &datum) {
            return QList<QByteArray>{ciiDatum, "<udt:DateTimeString format=\"102\">" + datum + "<"};
        };
        // The invoice number is removed and an order reference PO-4711 is put before the supplier.
        // The number must not be taken from the reference, and the summary must not show PO-4711.
        QTest::newRow("ubl: nummer nur in der bestellreferenz")
            << "inland_19_7.ubl.xml"
            << QList<QByteArray>{ublNummer, "", "<cac:AccountingSupplierParty>",
                                 "<cac:OrderReference><cbc:ID>PO-4711</cbc:ID></cac:OrderReference>"
                                 "<cac:AccountingSupplierParty>"}
            << "BT-1" << fehlt;
        // The issue date is removed, and the date of an invoice referenced further down must not
        // fill in for it.
        QTest::newRow("ubl: datum nur in der rechnungsreferenz")
            << "inland_19_7.ubl.xml"
            << QList<QByteArray>{ublDatum, "", "<cac:AccountingSupplierParty>",
                                 "<cac:BillingReference><cac:InvoiceDocumentReference><cbc:ID>R-1"
                                 "</cbc:ID><cbc:IssueDate>2025-01-02</cbc:IssueDate></cac:"
                                 "InvoiceDocumentReference></cac:BillingReference>"
                                 "<cac:AccountingSupplierParty>"}
            << "BT-2" << fehlt;
        // The totals group is wrapped in another element, so it no longer stands at its own place
        // and counts as missing.
        QTest::newRow("ubl: summen nur verschachtelt")
            << "inland_19_7.ubl.xml"
            << QList<QByteArray>{"<cac:LegalMonetaryTotal>", "<cac:X><cac:LegalMonetaryTotal>",
                                 "</cac:LegalMonetaryTotal>", "</cac:LegalMonetaryTotal></cac:X>"}
            << "BT-112" << fehlt;
        // The number only remains inside a note, where it does not count.
        QTest::newRow("cii: nummer nur in einer notiz")
            << "inland_19_7.cii.xml"
            << QList<QByteArray>{"<ram:ID>RE-2025-0005</ram:ID>",
                                 "<ram:IncludedNote><ram:ID>RE-2025-0005</ram:ID>"
                                 "</ram:IncludedNote>"}
            << "BT-1" << fehlt;
        QTest::newRow("ubl: 30. februar")
            << "inland_19_7.ubl.xml" << ublAusstellung("2025-02-30") << "BT-2" << kalender;
        QTest::newRow("ubl: kein datum")
            << "inland_19_7.ubl.xml" << ublAusstellung("kein-datum") << "BT-2" << kalender;
        // A five-digit year is refused as not a calendar date.
        QTest::newRow("ubl: fünfstelliges jahr")
            << "inland_19_7.ubl.xml" << ublAusstellung("99999-12-31") << "BT-2" << kalender;
        QTest::newRow("cii: 30. februar")
            << "inland_19_7.cii.xml" << ciiAusstellung("20250230") << "BT-2" << kalender;
        // CII format 102 means eight digits, so an ISO date with hyphens is refused there.
        QTest::newRow("cii: iso statt format 102")
            << "inland_19_7.cii.xml" << ciiAusstellung("2025-03-14") << "BT-2" << kalender;
        QTest::newRow("ubl: fälligkeit monat 13")
            << "inland_19_7.ubl.xml"
            << QList<QByteArray>{"<cbc:DueDate>2025-03-28<", "<cbc:DueDate>2025-13-01<"} << "BT-9"
            << kalender;
        QTest::newRow("cii: fälligkeit 29.2. ohne schaltjahr")
            << "inland_19_7.cii.xml" << QList<QByteArray>{">20250328<", ">20250229<"} << "BT-9"
            << kalender;
        QTest::newRow("ubl: lieferdatum 31. april")
            << "inland_19_7.ubl.xml" << QList<QByteArray>{">2025-03-10<", ">2025-04-31<"} << "BT-72"
            << kalender;
        QTest::newRow("cii: lieferdatum 29.2. ohne schaltjahr")
            << "inland_19_7.cii.xml" << QList<QByteArray>{">20250310<", ">20250229<"} << "BT-72"
            << kalender;
        QTest::newRow("ubl: zeitraumende 32. märz")
            << "inland_19_7.ubl.xml"
            << QList<QByteArray>{"<cac:Delivery>",
                                 "<cac:InvoicePeriod><cbc:StartDate>2025-03-01</cbc:StartDate>"
                                 "<cbc:EndDate>2025-03-32</cbc:EndDate></cac:InvoicePeriod>"
                                 "<cac:Delivery>"}
            << "BT-74" << kalender;
        // A leap day in a leap year is valid, and such rows expect a green file.
        QTest::newRow("ubl: schalttag gilt")
            << "inland_19_7.ubl.xml" << ublAusstellung("2024-02-29") << "BT-2"
            << "";
        QTest::newRow("cii: schalttag gilt")
            << "inland_19_7.cii.xml" << ciiAusstellung("20240229") << "BT-2"
            << "";
    }
    void angabenAnIhremPlatz() {
        QFETCH(QString, datei);
        QFETCH(QList<QByteArray>, ersetzungen);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QByteArray xml = lies(QStringLiteral(TESTDATEN "/golden/") + datei);
        // Pairs are applied in order, and replace swaps every occurrence of the first snippet.
        for (qsizetype i = 0; i + 1 < ersetzungen.size(); i += 2) {
            QVERIFY2(xml.contains(ersetzungen[i]), ersetzungen[i].constData());
            xml.replace(ersetzungen[i], ersetzungen[i + 1]);
        }
        const Eingangsergebnis e = liesEingang(xml, datei);
        QVERIFY(e.rechnung);
        QVERIFY(!e.xml.isEmpty());
        QStringList gefunden;
        for (const Befund &b : e.befunde) {
            if (b.code == code)
                gefunden << sevName(b.sev) + ": " + b.text;
        }
        // An empty text means the changed file must stay green.
        if (text.isEmpty()) {
            QCOMPARE(e.ampel, Ampel::gruen);
            return;
        }
        // One finding per term: an unreadable date is not also reported as missing.
        QCOMPARE(gefunden.size(), 1);
        QVERIFY2(gefunden.first().startsWith("fehler: ") && gefunden.first().contains(text),
                 qPrintable(gefunden.first()));
        QCOMPARE(e.ampel, Ampel::rot);
        QVERIFY(!e.klartext().contains("PO-4711"));
    }

    // Files are read from a path only when they are regular and within the size limit.
    void eingangsdateiWirdBegrenztGelesen() {
        QTemporaryDir ordner;
        QVERIFY(ordner.isValid());
        const QString klein = ordner.filePath("r.xml");
        const QString gross = ordner.filePath("gross.xml");
        {
            QFile f(klein);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("<Invoice/>") == 10);
            QFile g(gross);
            QVERIFY(g.open(QIODevice::WriteOnly));
            QVERIFY(g.resize(maxEingangsgroesse + 1)); // sparse, costs no disk space
        }
        const Eingangsdatei gelesen = liesEingangsdatei(klein);
        // A small regular file is read in full, with no error text.
        QVERIFY(gelesen.gelesen && gelesen.fehler.isEmpty());
        QCOMPARE(gelesen.bytes, QByteArray("<Invoice/>"));

        struct Fall {
            QString pfad;
            bool abgewiesen;
            QString anfang;
        };
        // Oversize and non-regular paths count as refused. A missing file is merely unreadable,
        // with the system's message in parentheses.
        const QList<Fall> faelle = {
            {gross, true, "Die Datei ist mit 65 MB zu groß – geprüft werden Dateien bis 64 MB."},
            {"/dev/zero", true, "Das ist keine gewöhnliche Datei"},
            {ordner.path(), true, "Das ist keine gewöhnliche Datei"},
            {ordner.filePath("fehlt.xml"), false, "Datei nicht lesbar ("},
        };
        for (const Fall &f : faelle) {
            const Eingangsdatei d = liesEingangsdatei(f.pfad);
            QVERIFY2(!d.gelesen && d.bytes.isEmpty(), qPrintable(f.pfad));
            QCOMPARE(d.abgewiesen, f.abgewiesen);
            QVERIFY2(d.fehler.startsWith(f.anfang), qPrintable(d.fehler));
        }

        // Bytes handed over directly (a mail attachment) meet the same limit.
        const Eingangsergebnis e = liesEingang(QByteArray(maxEingangsgroesse + 1, ' '), "x.xml");
        QCOMPARE(e.quelle, Quelle::unbekannt);
        // Only the size finding is reported.
        QCOMPARE(codes(e), QStringList{"GROESSE"});
        QCOMPARE(e.ampel, Ampel::rot);
    }

    void xmlArtNachWurzel_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("quelle");
        QTest::addColumn<QString>("formatText");
        const QString keinFormat =
            "XML erkannt, aber kein E-Rechnungs-Format nach EN 16931 (weder UBL noch CII).";
        const QString unlesbar = "Die Datei ist weder ein PDF noch eine lesbare XML-Datei. Bitte "
                                 "die Originaldatei des Absenders verwenden.";
        // A root named Invoice without a namespace counts as UBL, and so does any root in the UBL
        // namespace. Root names are matched regardless of case.
        QTest::newRow("Invoice ohne namensraum") << QByteArray("<Invoice/>") << "xmlUbl"
                                                 << "";
        QTest::newRow("namensraum entscheidet")
            << QByteArray("<Rechnung xmlns=\"" KONTORELLO_UBL_XSD "Invoice-2\"/>") << "xmlUbl"
            << "";
        QTest::newRow("creditnote klein") << QByteArray("<creditnote/>") << "xmlUbl"
                                          << "";
        QTest::newRow("cii gross/klein egal")
            << QByteArray("<x:CROSSINDUSTRYinvoice xmlns:x=\"urn:x\"/>") << "xmlCii"
            << "";
        // Well-formed XML with another root gets the format text, while empty or malformed input
        // gets the unreadable text.
        QTest::newRow("Order") << QByteArray("<?xml version=\"1.0\"?><Order/>") << "unbekannt"
                               << keinFormat;
        QTest::newRow("leer") << QByteArray() << "unbekannt" << unlesbar;
        QTest::newRow("nicht wohlgeformt") << QByteArray("<Invoice>") << "unbekannt" << unlesbar;
    }
    void xmlArtNachWurzel() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, quelle);
        QFETCH(QString, formatText);
        const Eingangsergebnis e = liesEingang(xml, "x.xml");
        QCOMPARE(quelleName(e.quelle), quelle);
        QVERIFY(!e.xmlName);
        if (quelle == "unbekannt") {
            // Each refusal here gives exactly one FORMAT finding, a red light and no invoice.
            QCOMPARE(codes(e), QStringList{"FORMAT"});
            QCOMPARE(e.befunde[0].text, formatText);
            QCOMPARE(e.ampel, Ampel::rot);
            QVERIFY(!e.rechnung);
        } else {
            // The own checks come first: the eight mandatory contents. No buyer reference is
            // no finding outside an XRechnung.
            QCOMPARE(codes(e).mid(0, 8), QStringList({"BT-1", "BT-2", "BT-27", "BT-31", "BT-44",
                                                      "BT-72", "BG-23", "BT-112"}));
            QVERIFY(!codes(e).contains("BT-10"));
        }
    }

    // The document is decoded as it declares; only undeclared or UTF-8 documents tolerate
    // stray bytes (as U+FFFD), and anything but UTF-8 earns a hint.
    void kodierungWieErklaert_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("nummer");
        QTest::addColumn<QString>("kodierung"); // empty: no hint expected
        // ü, ö and € put characters outside ASCII into every encoding; € is the one placed
        // differently in the single-byte encodings.
        const QString text = QStringLiteral("Müller Söhne €-1");
        auto dokument = [&](const QByteArray &erklaerung) {
            return QString("<?xml version=\"1.0\"" + QString::fromLatin1(erklaerung) +
                           "?>\n<Invoice xmlns=\"" KONTORELLO_UBL_XSD "Invoice-2\" "
                           "xmlns:cbc=\"" KONTORELLO_UBL_XSD "CommonBasicComponents-2\">"
                           "<cbc:ID>" +
                           text + "</cbc:ID></Invoice>");
        };
        // Writes the byte-order mark, then each UTF-16 code unit in the chosen byte order. All
        // characters here lie in the Basic Multilingual Plane.
        auto utf16 = [](const QString &s, bool le) {
            QByteArray b = le ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
            for (QChar c : s) {
                const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
                b.append(le ? lo : hi).append(le ? hi : lo);
            }
            return b;
        };
        QTest::newRow("utf-8 erklärt") << dokument(" encoding=\"UTF-8\"").toUtf8() << text << "";
        QTest::newRow("ohne erklärung") << dokument("").toUtf8() << text << "";
        QTest::newRow("utf-8 mit bom")
            << "\xEF\xBB\xBF" + dokument(" encoding=\"UTF-8\"").toUtf8() << text << "";
        // ISO-8859-15 keeps the euro at 0xA4. Mapping € to U+00A4 before toLatin1 therefore yields
        // the right byte for that encoding.
        QTest::newRow("iso-8859-15")
            << dokument(" encoding='ISO-8859-15'").replace(QChar(0x20AC), QChar(0xA4)).toLatin1()
            << text << "ISO-8859-15";
        // windows-1252 keeps the euro at 0x80. The hint names the encoding in upper case although
        // it is declared in lower case.
        QTest::newRow("windows-1252")
            << dokument(" encoding=\"windows-1252\"").replace(QChar(0x20AC), QChar(0x80)).toLatin1()
            << text << "WINDOWS-1252";
        QTest::newRow("utf-16le mit bom")
            << utf16(dokument(" encoding=\"UTF-16\""), true) << text << "UTF-16";
        // The UTF-16 byte-order mark identifies the encoding without any declaration.
        QTest::newRow("utf-16be mit bom ohne erklärung")
            << utf16(dokument(""), false) << text << "UTF-16";
        // A lone 0xFC byte is invalid UTF-8. It becomes U+FFFD in the number, with no hint.
        QTest::newRow("utf-8 mit fremdem byte")
            << dokument(" encoding=\"UTF-8\"").toUtf8().replace("ü", "\xFC")
            << QString(text).replace(u'ü', QChar(0xFFFD)) << "";
    }
    void kodierungWieErklaert() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, nummer);
        QFETCH(QString, kodierung);
        const Eingangsergebnis e = liesEingang(bytes, "x.xml");
        QCOMPARE(e.quelle, Quelle::xmlUbl);
        QCOMPARE(e.rechnung->nummer, std::optional<QString>(nummer));
        const auto hinweis = std::find_if(e.befunde.begin(), e.befunde.end(),
                                          [](const Befund &b) { return b.code == "KODIERUNG"; });
        // A hint is expected exactly when the row names an encoding, and it must name both that
        // encoding and UTF-8.
        QCOMPARE(hinweis != e.befunde.end(), !kodierung.isEmpty());
        if (!kodierung.isEmpty()) {
            QCOMPARE(hinweis->sev, Sev::hinweis);
            QVERIFY(hinweis->text.contains(kodierung));
            QVERIFY(hinweis->text.contains("UTF-8"));
        }
    }

    // Beyond the parser's safety limits a file is refused with a message naming the limit.
    void grenzenDesParsersHabenEigeneMeldung_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("kennwort");
        const QByteArray kopf = "<Invoice xmlns=\"" KONTORELLO_UBL_XSD "Invoice-2\">";
        // 300 nested elements exceed the parser's depth limit.
        QTest::newRow("tiefe") << kopf + QByteArray("<a>").repeated(300) +
                                      QByteArray("</a>").repeated(300) + "</Invoice>"
                               << "verschachtelt";
        // One text of 10,000,001 characters is one over ten million.
        QTest::newRow("text") << kopf + "<Note>" + QByteArray(10'000'001, 'x') + "</Note></Invoice>"
                              << "10 Millionen Zeichen";
    }
    void grenzenDesParsersHabenEigeneMeldung() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, kennwort);
        const Eingangsergebnis e = liesEingang(xml, "x.xml");
        QCOMPARE(e.quelle, Quelle::unbekannt);
        QCOMPARE(codes(e), QStringList{"FORMAT"});
        QVERIFY2(e.befunde[0].text.contains(kennwort), qPrintable(e.befunde[0].text));
        // The limit message takes the place of the generic unreadable text.
        QVERIFY(!e.befunde[0].text.contains("weder ein PDF"));
    }

    void billionLaughsWirdNichtExpandiert() {
        QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE Invoice [\n<!ENTITY lol0 \"lol\">\n";
        // lol0 is three characters, and each further entity holds ten references to the one
        // before. lol10 would therefore expand to 3 × 10^10 characters, and it is used twice.
        for (int i = 1; i <= 10; ++i)
            xml += QByteArray("<!ENTITY lol%1 \"").replace("%1", QByteArray::number(i)) +
                   QByteArray("&lol" + QByteArray::number(i - 1) + ";").repeated(10) + "\">\n";
        xml += "]>\n<Invoice xmlns=\"" KONTORELLO_UBL_XSD "Invoice-2\" "
               "xmlns:cbc=\"" KONTORELLO_UBL_XSD "CommonBasicComponents-2\">"
               "<cbc:ID>&lol10;</cbc:ID><cbc:Note>&lol10;</cbc:Note></Invoice>";
        QElapsedTimer uhr;
        uhr.start();
        const Eingangsergebnis e = liesEingang(xml, "lol.xml");
        // The file must be handled within two seconds, whatever the outcome.
        QVERIFY(uhr.elapsed() < 2000);
        // Either refused as unreadable or read with the reference left unexpanded.
        if (e.rechnung)
            QVERIFY(e.rechnung->nummer.value_or("").size() < 100);
        else
            QCOMPARE(e.quelle, Quelle::unbekannt);
    }

    void externeEntitaetWirdNichtAufgeloest() {
        QTemporaryDir dir;
        const QString geheim = dir.filePath("geheim.txt");
        QFile f(geheim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("STRENG-GEHEIM");
        f.close();
        // The entity points at a local secret file through a file URL.
        const QByteArray url = QUrl::fromLocalFile(geheim).toEncoded();
        const QByteArray xml =
            "<?xml version=\"1.0\"?>\n<!DOCTYPE Invoice [ <!ENTITY xxe SYSTEM \"" + url +
            "\"> ]>\n<Invoice xmlns=\"" KONTORELLO_UBL_XSD "Invoice-2\" "
            "xmlns:cbc=\"" KONTORELLO_UBL_XSD "CommonBasicComponents-2\">"
            "<cbc:ID>A&xxe;B</cbc:ID></Invoice>";
        const Eingangsergebnis e = liesEingang(xml, "xxe.xml");
        QCOMPARE(e.quelle, Quelle::xmlUbl);
        // The external reference is dropped, leaving the number AB, and no finding may quote the
        // file's content.
        QCOMPARE(e.rechnung->nummer, std::optional<QString>("AB"));
        for (const Befund &b : e.befunde)
            QVERIFY(!b.text.contains("GEHEIM"));
    }

    void deflateBombeBleibtImSpeicherrahmen() {
        const QByteArray datei =
            pdf({strom("<< /Type /EmbeddedFile /Filter /FlateDecode >>", deflateBombe())});
        // The file itself stays under four million bytes.
        QVERIFY(datei.size() < 4000000);
        // Measuring the peak needs /proc. Without it the memory bound is skipped, but the source
        // is still checked.
        const bool messbar = spitzeZuruecksetzen();
        const qint64 vorher = spitzenspeicherKb();
        const Eingangsergebnis e = liesEingang(datei, "bombe.pdf");
        // The inflated text is not accepted as an invoice, so the file counts as a plain PDF.
        QCOMPARE(e.quelle, Quelle::pdfOhne);
        if (messbar && vorher > 0) {
            const qint64 zuwachsMb = (spitzenspeicherKb() - vorher) / 1024;
#if defined(__SANITIZE_ADDRESS__)
            // AddressSanitizer keeps freed buffers in quarantine and pads every block.
            constexpr qint64 faktor = 4;
#else
            constexpr qint64 faktor = 3;
#endif
            // Peak growth in MB must stay below the factor times maxEntpackt converted to MB.
            QVERIFY2(zuwachsMb < faktor * maxEntpackt / (1024 * 1024),
                     qPrintable(QString("peak grew by %1 MB").arg(zuwachsMb)));
        }
    }

    void zufallsbytesSindSchnellUnbekannt() {
        // 20 MiB of random bytes from a fixed seed, so every run sees the same input; fillRange
        // fills size / 4 words of 32 bits.
        QByteArray zufall(20 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator gen(4711);
        gen.fillRange(reinterpret_cast<quint32 *>(zufall.data()), zufall.size() / 4);
        QElapsedTimer uhr;
        uhr.start();
        const Eingangsergebnis e = liesEingang(zufall, "rauschen.bin");
        // The noise must be rejected within three seconds, with a single FORMAT finding.
        QVERIFY2(uhr.elapsed() < 3000, qPrintable(QString::number(uhr.elapsed()) + " ms"));
        QCOMPARE(e.quelle, Quelle::unbekannt);
        QCOMPARE(codes(e), QStringList{"FORMAT"});
    }

    void klartext_data() {
        QTest::addColumn<int>("quelle");
        QTest::addColumn<std::optional<GeleseneRechnung>>("rechnung");
        QTest::addColumn<QString>("erwartet");
        GeleseneRechnung r;
        r.nummer = "R-7";
        // Amounts are in cents, so 119000 prints as 1190.00, with a point and no thousands
        // separator, unlike betragText.
        r.brutto = 119000;
        r.waehrung = "EUR";
        QTest::newRow("brutto") << int(Quelle::xmlUbl) << std::optional(r) << "R-7 · 1190.00 EUR";
        // A payable amount, when set, is shown instead of the gross: -5 cents prints as -0.05.
        r.zahlbetrag = -5;
        QTest::newRow("zahlbetrag vor brutto")
            << int(Quelle::pdfZugferd) << std::optional(r) << "R-7 · -0.05 EUR";
        r.waehrung.reset();
        r.nummer.reset();
        // Without a number the text (ohne Nummer) is shown, and without a currency the code is
        // left off.
        QTest::newRow("ohne nummer und waehrung")
            << int(Quelle::xmlCii) << std::optional(r) << "(ohne Nummer) · -0.05";
        // Without any amount only the number part remains.
        QTest::newRow("ohne betrag")
            << int(Quelle::xmlCii) << std::optional(GeleseneRechnung{}) << "(ohne Nummer)";
        // Sources without a read invoice get fixed texts, including a hybrid PDF whose invoice
        // could not be read.
        QTest::newRow("pdfOhne") << int(Quelle::pdfOhne) << std::optional<GeleseneRechnung>()
                                 << "PDF – keine E-Rechnung";
        QTest::newRow("unbekannt") << int(Quelle::unbekannt) << std::optional<GeleseneRechnung>()
                                   << "Format nicht erkannt";
        QTest::newRow("e-rechnung ohne gelesene rechnung")
            << int(Quelle::pdfZugferd) << std::optional<GeleseneRechnung>()
            << "ZUGFeRD-PDF (XML eingebettet)";
    }
    void klartext() {
        QFETCH(int, quelle);
        QFETCH(std::optional<GeleseneRechnung>, rechnung);
        QFETCH(QString, erwartet);
        Eingangsergebnis e;
        e.quelle = static_cast<Quelle>(quelle);
        e.rechnung = rechnung;
        // klartext depends only on quelle and rechnung, so a bare result with those two set is
        // enough.
        QCOMPARE(e.klartext(), erwartet);
    }
    // No file that the official rules reject for the norm's reasons (schema or EN 16931) is
    // green, whichever of our checks catches it.
    void normAbgelehnteNieGruen_data() {
        QTest::addColumn<QString>("datei");
        const QStringList zeilen = QString::fromUtf8(lies(KORPUS + "/MANIFEST.tsv")).split('\n');
        for (const QString &z : zeilen.mid(1)) {
            const QStringList f = z.split('\t');
            // Rows with FAIL in column 4 and EN16931 or XSD in column 5 are the files rejected for
            // the norm's reasons.
            if (f.size() < 7 || f[4] != "FAIL")
                continue;
            if (f[5].contains("EN16931") || f[5].contains("XSD"))
                QTest::newRow(qPrintable(f[0])) << f[0];
        }
    }
    void normAbgelehnteNieGruen() {
        QFETCH(QString, datei);
        const Eingangsergebnis e = liesEingang(lies(KORPUS + '/' + datei), datei);
        QVERIFY2(e.ampel != Ampel::gruen, qPrintable(codes(e).join(' ')));
    }

    // Profiles without lines get one finding of the norm layer naming the profile, and no
    // line-total finding; the own mandatory-content findings stay.
    void profilOhnePositionen_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("profil");
        QTest::newRow("factur-x minimum")
            << "zf2__ZUGFeRDv2__correct__FNFE-factur-x-examples__Facture_UE_MINIMUM.pdf"
            << "MINIMUM";
        QTest::newRow("factur-x basic wl")
            << "zf2__ZUGFeRDv2__correct__FNFE-factur-x-examples__Facture_FR_BASICWL.pdf"
            << "BASIC WL";
        QTest::newRow("zugferd 2.0 minimum")
            << "zf2__ZUGFeRDv2__correct__intarsys__MINIMUM__zugferd_2p0_MINIMUM.pdf"
            << "MINIMUM";
    }
    void profilOhnePositionen() {
        QFETCH(QString, datei);
        QFETCH(QString, profil);
        const Eingangsergebnis e = liesEingang(lies(KORPUS + '/' + datei), datei);
        QCOMPARE(e.quelle, Quelle::pdfZugferd);
        QCOMPARE(e.ampel, Ampel::rot);
        // Findings from index normAb onward belong to the norm layer, and exactly one, a PROFIL
        // error, must be there.
        const QList<Befund> norm = e.befunde.mid(e.normAb);
        QCOMPARE(norm.size(), 1);
        QCOMPARE(norm[0].sev, Sev::fehler);
        QCOMPARE(norm[0].code, QStringLiteral("PROFIL"));
        QVERIFY2(norm[0].text.contains("Profil " + profil +
                                       ". Es enthält keine "
                                       "Rechnungspositionen"),
                 qPrintable(norm[0].text));
        QVERIFY(norm[0].text.contains("keine E-Rechnung nach § 14 UStG"));
        // No line-total finding BR-CO-10 appears, while the own BT-1 check still reports.
        QVERIFY(!codes(e).contains("BR-CO-10"));
        QVERIFY(codes(e).contains("BT-1"));
    }

    // The profile is read from the specification identifier in all its spellings.
    void profilErkannt_data() {
        QTest::addColumn<QString>("kennung");
        QTest::addColumn<CiiProfil>("profil");
        // Both the factur-x and the zugferd identifiers mark MINIMUM and BASIC WL.
        QTest::newRow("factur-x minimum") << "urn:factur-x.eu:1p0:minimum" << CiiProfil::minimum;
        QTest::newRow("zugferd 2.0 minimum") << "urn:zugferd.de:2p0:minimum" << CiiProfil::minimum;
        QTest::newRow("factur-x basic wl") << "urn:factur-x.eu:1p0:basicwl" << CiiProfil::basicWl;
        QTest::newRow("zugferd 2.0 basic wl") << "urn:zugferd.de:2p0:basicwl" << CiiProfil::basicWl;
        QTest::newRow("factur-x extended")
            << "urn:cen.eu:en16931:2017#conformant#urn:factur-x.eu:1p0:extended"
            << CiiProfil::extended;
        // The older spelling with colons instead of hash marks is recognised for EXTENDED as well.
        QTest::newRow("frühe factur-x-schreibweise extended")
            << "urn:cen.eu:en16931:2017:compliant:factur-x.eu:1p0:extended" << CiiProfil::extended;
        // BASIC, plain EN 16931 and XRechnung all count as sonstiges.
        QTest::newRow("basic ist en 16931")
            << "urn:cen.eu:en16931:2017#compliant#urn:factur-x.eu:1p0:basic"
            << CiiProfil::sonstiges;
        QTest::newRow("en 16931") << "urn:cen.eu:en16931:2017" << CiiProfil::sonstiges;
        QTest::newRow("xrechnung")
            << "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0"
            << CiiProfil::sonstiges;
        // A foreign identifier ending in minimum is not matched, so the suffix alone is not
        // enough.
        QTest::newRow("fremde kennung mit minimum am ende")
            << "urn:beispiel:minimum" << CiiProfil::sonstiges;
    }
    void profilErkannt() {
        QFETCH(QString, kennung);
        QFETCH(CiiProfil, profil);
        // A minimal CII document with nothing but the guideline identifier inside the document
        // context.
        const QByteArray xml =
            QByteArray("<rsm:CrossIndustryInvoice xmlns:rsm=\"") + cii::rsm + "\" xmlns:ram=\"" +
            cii::ram +
            "\"><rsm:ExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter>"
            "<ram:ID>" +
            kennung.toUtf8() +
            "</ram:ID></ram:GuidelineSpecifiedDocumentContextParameter>"
            "</rsm:ExchangedDocumentContext></rsm:CrossIndustryInvoice>";
        const auto dokument = XmlDokument::lies(xml);
        QVERIFY(dokument.has_value());
        QCOMPARE(ciiProfil(*dokument), profil);
    }

    // EXTENDED documents carry elements beyond EN 16931; they are no schema fault.
    void extendedOhneSchemafehler_data() {
        QTest::addColumn<QString>("datei");
        // Every corpus PDF with EXTENDED in its name becomes a row.
        for (const QString &datei : QDir(KORPUS).entryList({"*EXTENDED*.pdf"}))
            QTest::newRow(qPrintable(datei)) << datei;
    }
    void extendedOhneSchemafehler() {
        QFETCH(QString, datei);
        const Eingangsergebnis e = liesEingang(lies(KORPUS + '/' + datei), datei);
        QCOMPARE(e.quelle, Quelle::pdfZugferd);
        // On failure the last finding's text is printed.
        QVERIFY2(!codes(e).contains("SCHEMA"), qPrintable(e.befunde.last().text));
    }
};

QTEST_GUILESS_MAIN(EingangTest)
#include "eingang_test.moc"

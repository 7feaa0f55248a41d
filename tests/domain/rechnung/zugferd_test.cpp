// The hybrid container appended to a small hand-made visual PDF, byte for byte.
// KONTORELLO_GOLDEN_NEU=1 rewrites the golden files instead of comparing them.

#include "domain/rechnung/zugferd.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace kontorello::domain;

namespace {

// A missing fixture aborts the whole test run through qFatal, not just one slot.
QByteArray lies(const QString &pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("Fixture fehlt: %s", qPrintable(pfad));
    return f.readAll();
}

// TESTDATEN must expand to a string literal, since it is joined to the literal next to it at
// compile time.
QString daten(const QString &name) {
    return QStringLiteral(TESTDATEN "/zugferd/") + name;
}

// Two umlauts and a euro sign: 13 characters more than bytes would suggest.
const QByteArray XML =
    QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rsm:CrossIndustryInvoice>"
                      "<Name>B\xc3\xa4"
                      "ckerei M\xc3\xbc"
                      "ller</Name><Betrag>12 \xe2\x82\xac</Betrag>"
                      "</rsm:CrossIndustryInvoice>\n");

// The 20-byte cross-reference entry of an object in the update's last xref section.
qsizetype offsetAusXref(const QByteArray &pdf, int objekt) {
    // The last "\nxref\n" belongs to the appended update, and +1 skips the newline; if none is
    // found, -1 becomes 0 and the whole file is scanned.
    const qsizetype xref = pdf.lastIndexOf("\nxref\n") + 1;
    const QList<QByteArray> zeilen = pdf.mid(xref).split('\n');
    int nummer = -1;
    for (const QByteArray &z : zeilen) {
        if (z.startsWith("trailer"))
            break;
        const QList<QByteArray> teile = z.split(' ');
        // A two-part line such as "12 3" opens a subsection, and its entries count up from that
        // number: objects 12, 13 and 14. Entry lines end in a space, so they split into four
        // parts. The nummer >= 0 test ignores lines before any header.
        if (teile.size() == 2) {
            nummer = teile[0].toInt();
        } else if (teile.size() >= 3 && nummer >= 0) {
            if (nummer == objekt)
                return teile[0].toLongLong();
            ++nummer;
        }
    }
    // -1 when the object isn't listed in that section.
    return -1;
}

// A minimal page whose document information dictionary is object 2; object 3 holds a string
// that the dictionary may refer to. The xref is a stub: the update only reads startxref.
QByteArray seiteMitInfo(const QByteArray &info, bool imTrailer) {
    // info goes verbatim inside object 2's dictionary.
    QByteArray pdf = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 4 0 R >>\nendobj\n"
                     "2 0 obj\n<<\n" +
                     info +
                     "\n>>\nendobj\n3 0 obj\n(Jan Gr\\374nwald)\nendobj\n"
                     "4 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
    // The offset of the stub xref, which startxref will name.
    const qsizetype xref = pdf.size();
    // imTrailer decides whether the trailer names object 2 as /Info.
    pdf += "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 5 /Root 1 0 R" +
           QByteArray(imTrailer ? " /Info 2 0 R" : "") + " >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A PDF literal string the way the page's PDF writer puts text: UTF-16BE behind a byte order
// mark, with the bytes "(", ")" and "\" escaped.
QByteArray utf16Literal(const QString &text) {
    QByteArray s = "(\xFE\xFF";
    // Iterating QChar walks UTF-16 code units, so the emoji in the test title goes out as its two
    // surrogates. Either half of a unit is escaped if it equals one of the three bytes, so U+0028
    // gives 0x00 and then an escaped "(".
    for (const QChar c : text)
        for (const char b : {char(c.unicode() >> 8), char(c.unicode() & 0xFF)}) {
            if (b == '(' || b == ')' || b == '\\')
                s += '\\';
            s += b;
        }
    return s + ')';
}

// The dc, xmp and pdf properties of the hybrid's XMP as "prefix:name=text", read with an XML
// parser; a property's text includes that of its rdf:Alt/rdf:Seq item.
QStringList xmpEigenschaften(const QByteArray &pdf) {
    // Takes the last packet in the file, so any packet written earlier is passed over.
    const qsizetype start = pdf.lastIndexOf("<?xpacket begin=");
    const QByteArray endeMarke = "<?xpacket end=\"w\"?>";
    // The slice runs through the end marker, so the parser also sees the closing processing
    // instruction.
    const QByteArray xmp = pdf.mid(start, pdf.indexOf(endeMarke, start) + endeMarke.size() - start);
    const QMap<QString, QString> praefixe{{"http://purl.org/dc/elements/1.1/", "dc"},
                                          {"http://ns.adobe.com/xap/1.0/", "xmp"},
                                          {"http://ns.adobe.com/pdf/1.3/", "pdf"}};
    QStringList werte;
    QXmlStreamReader r(xmp);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Elements outside the three mapped namespaces, such as the fx and pdfaid ones, give an
        // empty prefix and are skipped, but their children are still visited.
        const QString praefix = praefixe.value(r.namespaceUri().toString());
        if (praefix.isEmpty())
            continue;
        const QString name = praefix + u':' + r.name().toString();
        // readElementText consumes the element through its end tag, so nested rdf:li text is
        // folded into the parent's value and is not visited again.
        werte << name + u'=' + r.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    // A parse error is added as an extra entry, so the list comparison fails and shows the
    // message.
    if (r.hasError())
        werte << "XML-Fehler: " + r.errorString();
    return werte;
}

bool werkzeugDa(const char *name) {
    // Looks the program up on PATH, so the tool slot can be skipped where qpdf or pdfdetach are
    // not installed.
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

} // namespace

class ZugferdTest : public QObject {
    Q_OBJECT

private slots:
    void golden_data() {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("golden");
        // The two fixtures differ in output intent, file ID and final newline, so both update
        // paths are pinned byte for byte.
        QTest::newRow("PDF/A mit ID, endet mit LF") << "sicht_pdfa.pdf"
                                                    << "sicht_pdfa.hybrid.pdf";
        QTest::newRow("ohne Output-Intent und ID, ohne LF") << "sicht_einfach.pdf"
                                                            << "sicht_einfach.hybrid.pdf";
    }
    void golden() {
        QFETCH(QString, eingabe);
        QFETCH(QString, golden);
        const QByteArray ergebnis = baueZugferd(lies(daten(eingabe)), XML);
        if (qEnvironmentVariableIsSet("KONTORELLO_GOLDEN_NEU")) {
            QFile f(daten(golden));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ergebnis);
            // Skipping rather than passing means a rewrite run never counts as a successful
            // comparison.
            QSKIP("Golden-Datei neu geschrieben");
        }
        QCOMPARE(ergebnis, lies(daten(golden)));
    }

    void updateMitIdUndLf() {
        const QByteArray sicht = lies(daten("sicht_pdfa.pdf"));
        // The fixture must end in LF for this slot to show that no extra LF is inserted.
        QVERIFY(sicht.endsWith('\n'));
        const QByteArray pdf = baueZugferd(sicht, XML);

        // The visual bytes stay in front, and no second LF follows them.
        QVERIFY(pdf.startsWith(sicht));
        // New objects start right after the original bytes, beginning with object 12.
        QVERIFY(pdf.mid(sicht.size()).startsWith("12 0 obj\n"));

        // Objects 12, 13, 14 and the new catalog 1, each where the xref says.
        for (const int nr : {12, 13, 14, 1}) {
            const qsizetype offset = offsetAusXref(pdf, nr);
            // Each offset must lie in the appended part, and the object's header must sit exactly
            // there.
            QVERIFY2(offset >= sicht.size(), qPrintable(QString::number(nr)));
            QVERIFY(pdf.mid(offset).startsWith(QByteArray::number(nr) + " 0 obj\n"));
        }
        const qsizetype xref = pdf.lastIndexOf("\nxref\n") + 1;
        // In the first 15 bytes, the one-entry subsection for the catalog comes before the
        // subsection for objects 12 to 14.
        QCOMPARE(pdf.mid(xref, 15), QByteArray("xref\n1 1\n000000")); // catalog subsection first
        QVERIFY(pdf.mid(xref).contains("\n12 3\n"));

        // /Size 15 is one past the highest new object, 14; /Prev names the earlier xref at byte
        // 931, which the next check confirms starts with "xref".
        const QByteArray erwartet =
            "trailer\n<< /Size 15 /Root 1 0 R /Info 6 0 R /ID [<00112233445566778899AABBCCDDEEFF> "
            "<FFEEDDCCBBAA99887766554433221100>] /Prev 931 >>\nstartxref\n" +
            QByteArray::number(xref) + "\n%%EOF\n";
        QVERIFY(pdf.endsWith(erwartet));
        QCOMPARE(sicht.mid(931, 5), QByteArray("xref\n"));

        // The new catalog keeps the old entries byte for byte, without the old references.
        const qsizetype katalog = offsetAusXref(pdf, 1);
        const QByteArray kat = pdf.mid(katalog, pdf.indexOf("endobj", katalog) - katalog);
        // /Lang keeps its raw byte, not re-encoded.
        QVERIFY(kat.contains("/Lang (d\xe9)"));
        QVERIFY(kat.contains("/OutputIntents [9 0 R]"));
        QVERIFY(!kat.contains("7 0 R"));
        QVERIFY(!kat.contains("8 0 R"));
        // The attachment is registered both in the /Names tree and in /AF, and object 14 becomes
        // the catalog's /Metadata.
        QVERIFY(kat.contains("/Names << /EmbeddedFiles << /Names [ (factur-x.xml) 13 0 R ] >> >> "
                             "/AF [ 13 0 R ] /Metadata 14 0 R >>"));
    }

    void xmlLaengeInBytes() {
        const QByteArray pdf = baueZugferd(lies(daten("sicht_pdfa.pdf")), XML);
        // Guards that the fixture XML really has multibyte characters, so a length counted in
        // characters would not match.
        QVERIFY(XML.size() > QString::fromUtf8(XML).size());
        // /Length must equal the byte count; the slash inside the subtype name is written as #2F,
        // the PDF name escape.
        QVERIFY(pdf.contains("<< /Type /EmbeddedFile /Subtype /text#2Fxml /Length " +
                             QByteArray::number(XML.size()) + " >>\nstream\n" + XML +
                             "\nendstream\nendobj\n"));
    }

    void xmpJeNachPdfa_data() {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<bool>("pdfa");
        QTest::newRow("mit Output-Intent") << "sicht_pdfa.pdf" << true;
        QTest::newRow("ohne Output-Intent") << "sicht_einfach.pdf" << false;
    }
    void xmpJeNachPdfa() {
        QFETCH(QString, eingabe);
        QFETCH(bool, pdfa);
        const QByteArray pdf = baueZugferd(lies(daten(eingabe)), XML);
        const qsizetype start = pdf.lastIndexOf("<?xpacket begin=\"");
        QVERIFY(start > 0);
        // 17 is the length of the text "<?xpacket begin=" with its opening quote, so these are the
        // first three bytes of the begin value.
        QCOMPARE(pdf.mid(start + 17, 3), QByteArray("\xef\xbb\xbf"));
        // 19 is the length of the end marker, so the slice includes it.
        const QByteArray xmp =
            pdf.mid(start, pdf.indexOf("<?xpacket end=\"w\"?>", start) + 19 - start);
        // The /Length of the metadata stream is the packet's byte count.
        QVERIFY(pdf.contains("/Type /Metadata /Subtype /XML /Length " +
                             QByteArray::number(xmp.size()) + " >>\nstream\n" + xmp));
        QVERIFY(xmp.contains("<fx:DocumentType>INVOICE</fx:DocumentType>\n"
                             "<fx:DocumentFileName>factur-x.xml</fx:DocumentFileName>\n"
                             "<fx:Version>1.0</fx:Version>\n"
                             "<fx:ConformanceLevel>EN 16931</fx:ConformanceLevel>"));
        // The PDF/A identification and the extension schema appear only when the visual PDF has an
        // output intent.
        QCOMPARE(xmp.contains("<pdfaid:part>3</pdfaid:part>"), pdfa);
        QCOMPARE(xmp.contains("<pdfaid:conformance>B</pdfaid:conformance>"), pdfa);
        QCOMPARE(xmp.contains("Factur-X PDFA Extension Schema"), pdfa);
        // Four Text-typed property descriptions, as many as the fx properties checked above.
        QCOMPARE(xmp.count("<pdfaProperty:valueType>Text</pdfaProperty:valueType>"), pdfa ? 4 : 0);
    }

    // Every entry of the page's document information comes back in the XMP with the same
    // value, however the page wrote it; entries without an XMP equivalent stay out.
    void dokumentinfo_data() {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<bool>("imTrailer");
        QTest::addColumn<QStringList>("erwartet");
        // The title mixes parentheses, XML-special characters, a letter outside Latin-1 and an
        // emoji outside the BMP, so every escaping layer is exercised.
        const QString titel = QString::fromUtf8("RE-7 (Kopie) & <Ä> č \xF0\x9F\x98\x80");
        // Creator maps to xmp:CreatorTool, Producer to pdf:Producer, and CreationDate to
        // xmp:CreateDate, with the PDF offset written H'mm' rewritten as H:mm.
        QTest::newRow("UTF-16BE mit BOM und maskierten Klammern")
            << "/Title " + utf16Literal(titel) + "\n/Creator " + utf16Literal("Kontorello") +
                   "\n/Producer " + utf16Literal("Qt 6.4.2") +
                   "\n/CreationDate (D:20250305143000+01'00')"
            << true
            << QStringList{"dc:title=" + titel, "xmp:CreatorTool=Kontorello",
                           "xmp:CreateDate=2025-03-05T14:30:00+01:00", "pdf:Producer=Qt 6.4.2"};
        // Escaped and balanced unescaped parentheses both come back as plain parentheses. Octal
        // escapes are read as single bytes of the page's encoding, a double backslash gives one,
        // and a backslash before a line break joins the lines. \r gives CR, while the raw CRLF in
        // the string is expected unchanged.
        QTest::newRow("PDFDocEncoding mit Escapes und Zeilenenden")
            << QByteArray("/Title (Rechnung \\(1\\) (innen) M\\374ller \\200 \\240 \\\\ Zei\\\n"
                          "le\\r a\r\nb)")
            << true
            << QStringList{QString::fromUtf8("dc:title=Rechnung (1) (innen) Müller • € \\ "
                                             "Zeile\r a\r\nb")};
        // The hex strings contain spaces, and the first has an odd digit count with a dangling
        // last digit that adds nothing to "Rä". /Author is an indirect reference followed to
        // object 3's string. Author, Subject and Keywords map to dc:creator, dc:description and
        // pdf:Keywords.
        QTest::newRow("Hex-Strings und indirekter Wert")
            << QByteArray("/Title <FE FF 00 52 00 E4 0>\n/Author 3 0 R\n/Subject <4B756E6465>\n"
                          "/Keywords (E-Rechnung, ZUGFeRD)")
            << true
            << QStringList{QString::fromUtf8("dc:title=Rä"),
                           QString::fromUtf8("dc:creator=Jan Grünwald"), "dc:description=Kunde",
                           "pdf:Keywords=E-Rechnung, ZUGFeRD"};
        // A time without seconds keeps minute precision and Z stays Z; the modification date also
        // fills xmp:MetadataDate.
        QTest::newRow("Änderungsdatum, Zeit ohne Sekunden")
            << QByteArray("/CreationDate (D:202503051430Z)\n/ModDate (D:20250306080910-05'30')")
            << true
            << QStringList{"xmp:CreateDate=2025-03-05T14:30Z",
                           "xmp:ModifyDate=2025-03-06T08:09:10-05:30",
                           "xmp:MetadataDate=2025-03-06T08:09:10-05:30"};
        // A date with only year and month stays that short, and a time without zone gets no
        // offset.
        QTest::newRow("Datum ohne Tag, Zeit ohne Zone")
            << QByteArray("/CreationDate (D:202503)\n/ModDate (D:20250305143000)") << true
            << QStringList{"xmp:CreateDate=2025-03", "xmp:ModifyDate=2025-03-05T14:30:00",
                           "xmp:MetadataDate=2025-03-05T14:30:00"};
        // An empty title still gives an empty dc:title; a date with an impossible month and free
        // text are left out rather than failing the build.
        QTest::newRow("leerer Titel, unlesbare Daten")
            << QByteArray("/Title ()\n/CreationDate (D:20251305)\n/ModDate (gestern)") << true
            << QStringList{"dc:title="};
        // A name value, an unknown key and an array with a nested dictionary are skipped without
        // disturbing the entry after them.
        QTest::newRow("Einträge ohne Entsprechung")
            << QByteArray("/Trapped /False\n/Kunde (KD-7)\n/Seiten [1 2 << /A (x) >>]\n"
                          "/Creator (Kontorello)")
            << true << QStringList{"xmp:CreatorTool=Kontorello"};
        // Without /Info in the trailer the dictionary is not read, so even a title present there
        // gives no properties.
        QTest::newRow("Trailer ohne /Info")
            << QByteArray("/Title (RE-1)") << false << QStringList{};
    }
    void dokumentinfo() {
        QFETCH(QByteArray, info);
        QFETCH(bool, imTrailer);
        QFETCH(QStringList, erwartet);
        const QByteArray pdf = baueZugferd(seiteMitInfo(info, imTrailer), XML);
        QCOMPARE(xmpEigenschaften(pdf), erwartet);
        // The update's trailer keeps pointing to the same dictionary.
        QCOMPARE(pdf.mid(pdf.lastIndexOf("trailer")).contains("/Info 2 0 R"), imTrailer);
    }

    void ohneIdUndOhneLf() {
        const QByteArray sicht = lies(daten("sicht_einfach.pdf"));
        QVERIFY(!sicht.endsWith('\n'));
        const QByteArray pdf = baueZugferd(sicht, XML);
        // The visual file lacks a final LF, so one is inserted before the first new object, here
        // object 7.
        QCOMPARE(pdf.mid(sicht.size(), 10), QByteArray("\n7 0 obj\n<"));
        // The xref offset accounts for that inserted byte.
        QCOMPARE(offsetAusXref(pdf, 7), sicht.size() + 1);
        const qsizetype prev = sicht.lastIndexOf("\nxref\n") + 1;
        // With no ID in the visual trailer, the new trailer carries no /ID, and here no /Info
        // either; /Prev is the old xref's offset.
        QVERIFY(pdf.contains("trailer\n<< /Size 10 /Root 1 0 R /Prev " + QByteArray::number(prev) +
                             " >>\n"));
    }

    // What the PDF tools make of the result: a sound file whose attachment is the XML.
    void werkzeuge() {
        if (!werkzeugDa("qpdf") || !werkzeugDa("pdfdetach"))
            QSKIP("qpdf/pdfdetach fehlen");
        QTemporaryDir dir;
        const QString pfad = dir.filePath("hybrid.pdf");
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(baueZugferd(lies(daten("sicht_pdfa.pdf")), XML));
        f.close();

        QProcess qpdf;
        // qpdf --check exits with 0 only when it finds no structural problems.
        qpdf.start("qpdf", {"--check", pfad});
        // waitForFinished gives up after its default 30 seconds and then returns false.
        QVERIFY(qpdf.waitForFinished());
        QCOMPARE(qpdf.exitCode(), 0);

        QProcess liste;
        liste.start("pdfdetach", {"-list", pfad});
        QVERIFY(liste.waitForFinished());
        // The XML must be the first embedded file; it is then saved by that index and compared
        // byte for byte with the input.
        QVERIFY(liste.readAllStandardOutput().contains("1: factur-x.xml"));
        QProcess detach;
        detach.start("pdfdetach", {"-save", "1", "-o", dir.filePath("x.xml"), pfad});
        QVERIFY(detach.waitForFinished());
        QCOMPARE(lies(dir.filePath("x.xml")), XML);
    }

    void fehler_data() {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<QString>("meldung");
        // Each row breaks a valid file by changing the case of one keyword or misspelling one key,
        // and names the exact message expected.
        const QByteArray gut = lies(daten("sicht_einfach.pdf"));
        QByteArray ohneStartxref = gut;
        ohneStartxref.replace("startxref", "startXref");
        QTest::newRow("ohne startxref") << ohneStartxref << "PDF ohne startxref";
        QByteArray ohneKatalog = gut;
        // "1 0 Obj" no longer matches, so the object the trailer names as root is not found.
        ohneKatalog.replace("1 0 obj", "1 0 Obj");
        QTest::newRow("Katalog fehlt") << ohneKatalog << "Root-Objekt 1 nicht gefunden";
        QByteArray andereWurzel = gut;
        // The root points to object 11, which the file doesn't contain.
        andereWurzel.replace("/Root 1 0 R", "/Root 11 0 R");
        QTest::newRow("Wurzel zeigt ins Leere") << andereWurzel << "Root-Objekt 11 nicht gefunden";
        QByteArray ohneTrailer = gut;
        ohneTrailer.replace("trailer", "Trailer");
        QTest::newRow("ohne trailer") << ohneTrailer << "PDF ohne trailer";
        QByteArray ohneSize = gut;
        ohneSize.replace("/Size", "/Sise");
        QTest::newRow("ohne Size") << ohneSize << "PDF-trailer ohne /Size";
        // An empty input gets the same message as a file without startxref.
        QTest::newRow("leer") << QByteArray() << "PDF ohne startxref";
    }
    void fehler() {
        QFETCH(QByteArray, pdf);
        QFETCH(QString, meldung);
        try {
            baueZugferd(pdf, XML);
            // Reached only if no exception was thrown; only UngueltigesArgument is caught, so any
            // other type escapes this slot.
            QFAIL("kein Fehler");
        } catch (const UngueltigesArgument &e) {
            QCOMPARE(e.meldung(), meldung);
        }
    }
};

QTEST_GUILESS_MAIN(ZugferdTest)
#include "zugferd_test.moc"

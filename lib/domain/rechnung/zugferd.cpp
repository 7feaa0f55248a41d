#include "domain/rechnung/zugferd.h"

#include <QRegularExpression>
#include <QString>

namespace kontorello::domain {

namespace {

const QString FX_NS = QStringLiteral("urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#");

[[noreturn]] void kaputt(const QString &meldung) {
    throw UngueltigesArgument(meldung);
}

// The XMP packet of the hybrid PDF; the PDF/A parts only when the page can be PDF/A.
QByteArray xmpPaket(bool pdfa) {
    QString x;
    x += QStringLiteral("<?xpacket begin=\"") + QChar(0xFEFF) +
         QStringLiteral("\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n");
    if (pdfa)
        x += QStringLiteral(
            "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
            "<pdfaid:part>3</pdfaid:part>\n"
            "<pdfaid:conformance>B</pdfaid:conformance>\n"
            "</rdf:Description>\n");
    x += QStringLiteral("<rdf:Description rdf:about=\"\" xmlns:fx=\"%1\">\n"
                        "<fx:DocumentType>INVOICE</fx:DocumentType>\n"
                        "<fx:DocumentFileName>factur-x.xml</fx:DocumentFileName>\n"
                        "<fx:Version>1.0</fx:Version>\n"
                        "<fx:ConformanceLevel>EN 16931</fx:ConformanceLevel>\n"
                        "</rdf:Description>\n")
             .arg(FX_NS);
    if (pdfa) {
        x +=
            QStringLiteral("<rdf:Description rdf:about=\"\""
                           " xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\""
                           " xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\""
                           " xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
                           "<pdfaExtension:schemas>\n"
                           "<rdf:Bag>\n"
                           "<rdf:li rdf:parseType=\"Resource\">\n"
                           "<pdfaSchema:schema>Factur-X PDFA Extension Schema</pdfaSchema:schema>\n"
                           "<pdfaSchema:namespaceURI>%1</pdfaSchema:namespaceURI>\n"
                           "<pdfaSchema:prefix>fx</pdfaSchema:prefix>\n"
                           "<pdfaSchema:property>\n"
                           "<rdf:Seq>\n")
                .arg(FX_NS);
        const std::pair<const char *, const char *> eigenschaften[] = {
            {"DocumentFileName", "name of the embedded XML invoice file"},
            {"DocumentType", "INVOICE"},
            {"Version", "The actual version of the standard applying to the embedded XML file"},
            {"ConformanceLevel", "The conformance level of the embedded XML file"},
        };
        for (const auto &[name, beschreibung] : eigenschaften)
            x += QStringLiteral("<rdf:li rdf:parseType=\"Resource\">\n"
                                "<pdfaProperty:name>%1</pdfaProperty:name>\n"
                                "<pdfaProperty:valueType>Text</pdfaProperty:valueType>\n"
                                "<pdfaProperty:category>external</pdfaProperty:category>\n"
                                "<pdfaProperty:description>%2</pdfaProperty:description>\n"
                                "</rdf:li>\n")
                     .arg(QLatin1String(name), QLatin1String(beschreibung));
        x += QStringLiteral("</rdf:Seq>\n"
                            "</pdfaSchema:property>\n"
                            "</rdf:li>\n"
                            "</rdf:Bag>\n"
                            "</pdfaExtension:schemas>\n"
                            "</rdf:Description>\n");
    }
    x += QStringLiteral("</rdf:RDF>\n"
                        "</x:xmpmeta>\n"
                        "<?xpacket end=\"w\"?>");
    return x.toUtf8();
}

// One cross-reference entry: 10-digit offset, generation 00000, in use; 20 bytes.
QByteArray xrefEintrag(qsizetype offset) {
    return QByteArray::number(qint64(offset)).rightJustified(10, '0') + " 00000 n \n";
}

} // namespace

QByteArray baueZugferd(const QByteArray &sichtPdf, const QByteArray &ciiXml) {
    // One character per byte, so offsets in the text are byte offsets.
    const QString text = QString::fromLatin1(sichtPdf);

    const qsizetype sx = sichtPdf.lastIndexOf("startxref");
    if (sx < 0)
        kaputt(QStringLiteral("PDF ohne startxref"));
    static const QRegularExpression zahlNachStartxref(QStringLiteral("\\Gstartxref\\s+(\\d+)"));
    const auto startxref = zahlNachStartxref.match(text, sx);
    if (!startxref.hasMatch())
        kaputt(QStringLiteral("PDF ohne gültigen startxref-Wert"));
    const QString vorherigeXref = startxref.captured(1);

    const qsizetype tr = sichtPdf.lastIndexOf("trailer");
    const qsizetype dictAnfang = tr < 0 ? -1 : sichtPdf.indexOf("<<", tr);
    const qsizetype dictEnde = dictAnfang < 0 ? -1 : sichtPdf.indexOf(">>", dictAnfang + 2);
    if (dictEnde < 0)
        kaputt(QStringLiteral("PDF ohne trailer"));
    const QString trailer = text.mid(dictAnfang + 2, dictEnde - dictAnfang - 2);

    static const QRegularExpression groesse(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression wurzel(QStringLiteral("/Root\\s+(\\d+)\\s+\\d+\\s+R"));
    static const QRegularExpression kennung(
        QStringLiteral("/ID\\s*\\[\\s*<([0-9A-Fa-f]*)>\\s*<([0-9A-Fa-f]*)>\\s*\\]"));
    const auto size = groesse.match(trailer);
    if (!size.hasMatch())
        kaputt(QStringLiteral("PDF-trailer ohne /Size"));
    const auto root = wurzel.match(trailer);
    if (!root.hasMatch())
        kaputt(QStringLiteral("PDF-trailer ohne /Root"));
    const auto id = kennung.match(trailer);

    bool ok = false;
    const qint64 n = size.captured(1).toLongLong(&ok);
    if (!ok || n <= 0 || n > 8'000'000)
        kaputt(QStringLiteral("PDF-trailer mit ungültigem /Size"));
    const QString r = root.captured(1);

    // The catalog as a direct dictionary on its own "R 0 obj" line; the shortest match keeps
    // nested dictionaries inside and stops at the object's own "endobj".
    const QRegularExpression katalogMuster(
        QStringLiteral("^%1 0 obj\\s*<<(.*?)>>\\s*endobj").arg(r),
        QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);
    const auto katalog = katalogMuster.match(text);
    if (!katalog.hasMatch())
        kaputt(QStringLiteral("Root-Objekt %1 nicht gefunden").arg(r));
    // Work on the bytes so that the old entries keep every byte, Latin-1 or not.
    QByteArray eintraege =
        sichtPdf.mid(katalog.capturedStart(1), katalog.capturedLength(1)).trimmed();
    static const QRegularExpression alteVerweise(
        QStringLiteral("/(?:Names|Metadata)\\s+\\d+\\s+\\d+\\s+R"));
    {
        QString e = QString::fromLatin1(eintraege);
        e.remove(alteVerweise);
        eintraege = e.toLatin1().trimmed();
    }

    const bool pdfa = sichtPdf.contains("/OutputIntents");
    const QByteArray xmp = xmpPaket(pdfa);

    QByteArray aus;
    aus.reserve(sichtPdf.size() + ciiXml.size() + xmp.size() + 2048);
    aus += sichtPdf;
    if (!aus.endsWith('\n'))
        aus += '\n';

    const QByteArray nr = QByteArray::number(n);
    const QByteArray nr1 = QByteArray::number(n + 1);
    const QByteArray nr2 = QByteArray::number(n + 2);
    const QByteArray rNr = r.toLatin1();
    qsizetype offsets[4];

    offsets[0] = aus.size();
    aus += nr + " 0 obj\n<< /Type /EmbeddedFile /Subtype /text#2Fxml /Length " +
           QByteArray::number(ciiXml.size()) + " >>\nstream\n" + ciiXml + "\nendstream\nendobj\n";

    offsets[1] = aus.size();
    aus += nr1 +
           " 0 obj\n<< /Type /Filespec /F (factur-x.xml) /UF (factur-x.xml) /Desc "
           "(Factur-X/ZUGFeRD-Rechnungsdaten, EN 16931) /AFRelationship /Data /EF << /F " +
           nr + " 0 R >> >>\nendobj\n";

    offsets[2] = aus.size();
    aus += nr2 + " 0 obj\n<< /Type /Metadata /Subtype /XML /Length " +
           QByteArray::number(xmp.size()) + " >>\nstream\n" + xmp + "\nendstream\nendobj\n";

    offsets[3] = aus.size();
    aus += rNr + " 0 obj\n<< " + eintraege +
           " /Names << /EmbeddedFiles << /Names [ (factur-x.xml) " + nr1 + " 0 R ] >> >> /AF [ " +
           nr1 + " 0 R ] /Metadata " + nr2 + " 0 R >>\nendobj\n";

    const qsizetype xref = aus.size();
    aus += "xref\n" + rNr + " 1\n" + xrefEintrag(offsets[3]) + nr + " 3\n" +
           xrefEintrag(offsets[0]) + xrefEintrag(offsets[1]) + xrefEintrag(offsets[2]);

    aus += "trailer\n<< /Size " + QByteArray::number(n + 3) + " /Root " + rNr + " 0 R ";
    if (id.hasMatch())
        aus += "/ID [<" + id.captured(1).toLatin1() + "> <" + id.captured(2).toLatin1() + ">] ";
    aus += "/Prev " + vorherigeXref.toLatin1() + " >>\nstartxref\n" +
           QByteArray::number(qint64(xref)) + "\n%%EOF\n";
    return aus;
}

} // namespace kontorello::domain

/*
 * Turns a finished page PDF into a hybrid invoice PDF by appending an incremental update, leaving
 * every original byte in place. baueZugferd reads the last startxref, the last trailer and the
 * catalog with regular expressions on a Latin-1 view of the bytes. It reads the document
 * information dictionary with the small PdfLeser so it can be repeated in the new XMP packet. It
 * then appends four objects (the embedded CII XML, its file specification, the XMP stream and a
 * rewritten catalog), followed by a cross-reference section and a trailer whose /Prev chains to
 * the old section. Every step before appending throws UngueltigesArgument on a structure it cannot
 * find.
 */
#include "domain/rechnung/zugferd.h"

#include <QDate>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <optional>

namespace kontorello::domain {

namespace {

// The same namespace is used for the fx properties and in the PDF/A extension schema that declares
// them, so both places must agree.
const QString FX_NS = QStringLiteral("urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#");

[[noreturn]] void kaputt(const QString &meldung) {
    throw UngueltigesArgument(meldung);
}

// --- The page PDF's document information dictionary -------------------------------------
// PDF/A wants every entry of the dictionary repeated in the XMP with the same value; the XMP
// replaces the page's own packet, so the values are read back from the page's bytes.

bool istWeiss(char c) {
    // The six PDF white-space bytes, NUL and form feed included.
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// Any delimiter ends a token; wort, name and the check after "R" depend on this set.
bool istTrenner(char c) {
    return istWeiss(c) || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' ||
           c == '{' || c == '}' || c == '/' || c == '%';
}

// -1 marks a non-hex byte; hex() skips such bytes, and name() then keeps a '#' literally.
int hexWert(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A value of the dictionary: a string (its raw bytes), a reference, or anything else.
struct PdfWert {
    // bytes is filled only for strings and objekt only for references; anderes stands for every
    // value whose content is not needed.
    enum Art { zeichenkette, verweis, anderes } art = anderes;
    QByteArray bytes;
    qint64 objekt = 0;
};

// Just enough of the PDF syntax to read one dictionary of strings, names and references.
class PdfLeser {
public:
    // Keeps a reference to the data, so the byte array must outlive the reader; i_ is the read
    // position.
    PdfLeser(const QByteArray &d, qsizetype pos) : d_(d), i_(pos) {}

    // A comment runs to the end of its line; the line-end byte itself is then consumed as white
    // space on the next pass.
    void weiss() {
        while (i_ < d_.size()) {
            if (istWeiss(d_[i_])) {
                ++i_;
            } else if (d_[i_] == '%') {
                while (i_ < d_.size() && d_[i_] != '\n' && d_[i_] != '\r')
                    ++i_;
            } else {
                break;
            }
        }
    }

    // Skips white space but does not consume the text; callers advance i_ themselves.
    bool folgt(const char *text) {
        weiss();
        return d_.mid(i_, qsizetype(qstrlen(text))) == text;
    }

    // The top-level entries of the dictionary at the current position; nullopt when broken.
    std::optional<QMap<QByteArray, PdfWert>> dictionary() {
        if (!folgt("<<"))
            return std::nullopt;
        i_ += 2;
        QMap<QByteArray, PdfWert> eintraege;
        // Each pass consumes at least a name, so the loop ends, and a dictionary with more than
        // 10,000 entries is treated as broken.
        for (int schutz = 0; schutz < 10'000; ++schutz) {
            weiss();
            if (i_ >= d_.size())
                return std::nullopt;
            if (folgt(">>")) {
                i_ += 2;
                return eintraege;
            }
            // Every key must be a name; anything else means the position was not on a dictionary.
            if (d_[i_] != '/')
                return std::nullopt;
            const QByteArray schluessel = name();
            const auto wert = this->wert(0);
            if (!wert)
                return std::nullopt;
            // For a repeated key QMap keeps the last value.
            eintraege.insert(schluessel, *wert);
        }
        return std::nullopt;
    }

    std::optional<PdfWert> wert(int tiefe) {
        weiss();
        // The depth bound stops deeply nested arrays and dictionaries from exhausting the stack.
        if (i_ >= d_.size() || tiefe > 32)
            return std::nullopt;
        const char c = d_[i_];
        if (c == '(')
            return zeichenkette(literal());
        // A single '<' opens a hex string; "<<" opens a nested dictionary.
        if (c == '<' && d_.mid(i_, 2) != "<<")
            return zeichenkette(hex());
        if (c == '<') {
            if (!dictionaryUeberspringen(tiefe))
                return std::nullopt;
            // Nested dictionaries are parsed only to find their end and are returned as anderes.
            return PdfWert{};
        }
        // Arrays are likewise walked to their closing bracket; their elements are discarded.
        if (c == '[') {
            ++i_;
            for (;;) {
                weiss();
                if (i_ >= d_.size())
                    return std::nullopt;
                if (d_[i_] == ']') {
                    ++i_;
                    return PdfWert{};
                }
                if (!wert(tiefe + 1))
                    return std::nullopt;
            }
        }
        if (c == '/') {
            name();
            return PdfWert{};
        }
        // A closing delimiter where a value should start means the syntax is broken.
        if (c == ')' || c == '>' || c == ']' || c == '{' || c == '}')
            return std::nullopt;
        // A number, true/false/null or the start of "obj gen R".
        const QByteArray erstes = wort();
        // If no reference follows, the position goes back to just after the first word, so the
        // next word is read again as a value of its own: in "[1 2]" the 2 is tried as a
        // generation, no R follows, and 2 is then read again as the second element.
        const qsizetype merke = i_;
        bool zahl = false;
        const qint64 objekt = erstes.toLongLong(&zahl);
        if (zahl) {
            weiss();
            bool gen = false;
            wort().toLongLong(&gen);
            weiss();
            // The R must be followed by a delimiter or the end, so a word that merely starts with
            // R is not taken as a reference; "5 0 R" gives a reference to object 5.
            if (gen && i_ < d_.size() && d_[i_] == 'R' &&
                (i_ + 1 >= d_.size() || istTrenner(d_[i_ + 1]))) {
                ++i_;
                PdfWert w;
                w.art = PdfWert::verweis;
                w.objekt = objekt;
                return w;
            }
        }
        i_ = merke;
        return PdfWert{};
    }

private:
    static PdfWert zeichenkette(const QByteArray &bytes) {
        PdfWert w;
        w.art = PdfWert::zeichenkette;
        w.bytes = bytes;
        return w;
    }

    // Skips "<<". Keys are names and names are values, so keys and values alike go through wert.
    bool dictionaryUeberspringen(int tiefe) {
        i_ += 2;
        for (;;) {
            weiss();
            if (i_ >= d_.size())
                return false;
            if (d_.mid(i_, 2) == ">>") {
                i_ += 2;
                return true;
            }
            if (!wert(tiefe + 1))
                return false;
        }
    }

    // Returns an empty word when the position is already on a delimiter.
    QByteArray wort() {
        const qsizetype anfang = i_;
        while (i_ < d_.size() && !istTrenner(d_[i_]))
            ++i_;
        return d_.mid(anfang, i_ - anfang);
    }

    // A name with its #xx escapes resolved, without the slash.
    QByteArray name() {
        // Skips the slash. "/A#42" gives "AB"; a '#' without two hex digits after it is kept as it
        // is.
        ++i_;
        QByteArray n;
        while (i_ < d_.size() && !istTrenner(d_[i_])) {
            if (d_[i_] == '#' && i_ + 2 < d_.size() && hexWert(d_[i_ + 1]) >= 0 &&
                hexWert(d_[i_ + 2]) >= 0) {
                n += char(hexWert(d_[i_ + 1]) * 16 + hexWert(d_[i_ + 2]));
                i_ += 3;
            } else {
                n += d_[i_++];
            }
        }
        return n;
    }

    // A literal string: balanced parentheses and backslash escapes. Bare line-end bytes stay
    // as they are, as PDF/A validators read them: a UTF-16 title holds such bytes raw (č is
    // 01 0D), and reading them as LF would make the XMP disagree with the validator.
    QByteArray literal() {
        // Skips "("; offen counts the nesting, so balanced inner parentheses stay part of the
        // string.
        ++i_;
        QByteArray s;
        int offen = 1;
        while (i_ < d_.size()) {
            const char c = d_[i_++];
            if (c == '\\') {
                if (i_ >= d_.size())
                    break;
                const char e = d_[i_++];
                switch (e) {
                case 'n':
                    s += '\n';
                    break;
                case 'r':
                    s += '\r';
                    break;
                case 't':
                    s += '\t';
                    break;
                case 'b':
                    s += '\b';
                    break;
                case 'f':
                    s += '\f';
                    break;
                // A backslash before a line end continues the line, and that line end is not part
                // of the string.
                case '\r':
                    if (i_ < d_.size() && d_[i_] == '\n')
                        ++i_;
                    break;
                case '\n':
                    break;
                default:
                    // Up to three octal digits: "\101" gives 8·8+1 = 65; "\0053" gives byte 5
                    // followed by a literal '3'.
                    if (e >= '0' && e <= '7') {
                        int wert = e - '0';
                        for (int k = 0; k < 2 && i_ < d_.size() && d_[i_] >= '0' && d_[i_] <= '7';
                             ++k)
                            wert = wert * 8 + (d_[i_++] - '0');
                        s += char(wert & 0xFF);
                    } else {
                        // An unknown escape keeps the byte and drops the backslash, so "\(" gives
                        // "(".
                        s += e;
                    }
                }
            } else if (c == '(') {
                ++offen;
                s += c;
            } else if (c == ')') {
                if (--offen == 0)
                    break;
                s += c;
            } else {
                s += c;
            }
        }
        // A string that is never closed ends at the end of the data with what was read up to that
        // point.
        return s;
    }

    // A hexadecimal string; white space is ignored and a missing last digit counts as 0.
    QByteArray hex() {
        // Skips "<". "<48 6>" gives the bytes 0x48 and 0x60; any non-hex byte is skipped.
        ++i_;
        QByteArray s;
        int haelfte = -1;
        while (i_ < d_.size() && d_[i_] != '>') {
            const int h = hexWert(d_[i_++]);
            if (h < 0)
                continue;
            if (haelfte < 0) {
                haelfte = h;
            } else {
                s += char(haelfte * 16 + h);
                haelfte = -1;
            }
        }
        if (haelfte >= 0)
            s += char(haelfte * 16);
        // Steps past '>'; at the end of the data this only moves i_ beyond the size, which every
        // loop checks.
        ++i_;
        return s;
    }

    const QByteArray &d_;
    qsizetype i_;
};

// PDFDocEncoding for the bytes where it departs from Latin-1 (0x18–0x1F, 0x7F–0xA0, 0xAD).
char16_t pdfDocZeichen(unsigned char b) {
    static constexpr char16_t niedrig[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9,
                                            0x02DD, 0x02DB, 0x02DA, 0x02DC};
    static constexpr char16_t hoch[33] = {
        0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
        0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
        0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0xFFFD, 0x20AC};
    if (b >= 0x18 && b <= 0x1F)
        return niedrig[b - 0x18];
    if (b == 0x7F || b == 0xAD)
        return 0xFFFD;
    if (b >= 0x80 && b <= 0xA0)
        return hoch[b - 0x80];
    return b;
}

// A PDF text string: UTF-16BE or UTF-8 behind their byte order mark, else PDFDocEncoding.
QString pdfText(const QByteArray &b) {
    if (b.startsWith("\xFE\xFF")) {
        QString s;
        bool sprachmarke = false; // ESC-delimited language codes are no part of the text
        // A trailing odd byte is ignored; an ESC code unit switches the language-mark state on and
        // off, and the ESC itself is never kept.
        for (qsizetype k = 2; k + 1 < b.size(); k += 2) {
            const char16_t z = char16_t((uchar(b[k]) << 8) | uchar(b[k + 1]));
            if (z == 0x1B)
                sprachmarke = !sprachmarke;
            else if (!sprachmarke)
                s += QChar(z);
        }
        return s;
    }
    // UTF-8 counts only behind its byte order mark; without one, every byte is read as
    // PDFDocEncoding.
    if (b.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(b.mid(3));
    QString s;
    s.reserve(b.size());
    for (const char c : b)
        s += QChar(pdfDocZeichen(uchar(c)));
    return s;
}

// A PDF date "D:YYYYMMDDHHmmSSOHH'mm'" (every part after the year optional) in the XMP date
// form, with the same time zone. Nothing for a value that is no date.
std::optional<QString> xmpDatum(const QString &pdfDatum) {
    // Groups: 1 year, 2 to 6 month to second, 7 Z, 8 sign, 9 and 10 offset hours and minutes;
    // digits after a Z are accepted and ignored.
    static const QRegularExpression muster(
        QStringLiteral("^(?:D:)?(\\d{4})(\\d{2})?(\\d{2})?(\\d{2})?(\\d{2})?(\\d{2})?"
                       "(?:(Z)(?:\\d{2}'?(?:\\d{2}'?)?)?|([+-])(\\d{2})(?:'?(\\d{2})'?)?)?$"));
    const auto m = muster.match(pdfDatum.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const auto zahl = [&m](int gruppe) { return m.captured(gruppe).toInt(); };
    const bool monat = m.hasCaptured(2), tag = m.hasCaptured(3), stunde = m.hasCaptured(4);
    // The day is checked with year and month through QDate, so a 31st of a 30-day month gives
    // nullopt and the XMP leaves that date out.
    if ((monat && (zahl(2) < 1 || zahl(2) > 12)) ||
        (tag && !QDate(zahl(1), zahl(2), zahl(3)).isValid()) || (stunde && zahl(4) > 23) ||
        (m.hasCaptured(5) && zahl(5) > 59) || (m.hasCaptured(6) && zahl(6) > 59) ||
        (m.hasCaptured(9) && zahl(9) > 23) || (m.hasCaptured(10) && zahl(10) > 59))
        return std::nullopt;

    QString x = m.captured(1);
    if (monat)
        x += u'-' + m.captured(2);
    if (tag)
        x += u'-' + m.captured(3);
    // XMP knows no time without minutes, and a time zone only together with a time.
    if (!stunde)
        return x;
    // D:YYYYMMDDHH+01'00' gives YYYY-MM-DDTHH:00+01:00, because minutes are required once an hour
    // is present.
    x += u'T' + m.captured(4) + u':' + (m.hasCaptured(5) ? m.captured(5) : QStringLiteral("00"));
    if (m.hasCaptured(6))
        x += u':' + m.captured(6);
    // Z stays Z; an offset keeps its sign and hours and gets minutes 00 when none were given.
    if (m.hasCaptured(7))
        x += u'Z';
    else if (m.hasCaptured(8))
        x += m.captured(8) + m.captured(9) + u':' +
             (m.hasCaptured(10) ? m.captured(10) : QStringLiteral("00"));
    return x;
}

// Element content for the XMP: markup characters escaped, CR kept as a reference (a parser
// would turn it into LF), and characters that XML 1.0 cannot carry left out.
QString xmlText(const QString &s) {
    QString x;
    x.reserve(s.size());
    for (qsizetype k = 0; k < s.size(); ++k) {
        const QChar c = s[k];
        // A valid surrogate pair is copied whole; a lone surrogate, like other control characters
        // and U+FFFE/U+FFFF, fails the last test and is dropped.
        if (c.isHighSurrogate() && k + 1 < s.size() && s[k + 1].isLowSurrogate()) {
            x += c;
            x += s[++k];
        } else if (c == u'&') {
            x += QStringLiteral("&amp;");
        } else if (c == u'<') {
            x += QStringLiteral("&lt;");
        } else if (c == u'>') {
            x += QStringLiteral("&gt;");
        } else if (c == u'\r') {
            x += QStringLiteral("&#xD;");
        } else if (c == u'\t' || c == u'\n' ||
                   (c.unicode() >= 0x20 && !c.isSurrogate() && c.unicode() < 0xFFFE)) {
            x += c;
        }
    }
    return x;
}

// The document information dictionary that the trailer names, its strings decoded and
// indirect string values resolved. Empty when the page has none or it cannot be read.
QMap<QByteArray, QString> leseDokumentinfo(const QByteArray &pdf, const QString &text,
                                           qint64 infoObjekt) {
    // The last definition of an object is the one in force.
    const auto objektAnfang = [&text](qint64 nummer) -> qsizetype {
        const QRegularExpression kopf(QStringLiteral("^%1\\s+\\d+\\s+obj\\b").arg(nummer),
                                      QRegularExpression::MultilineOption);
        qsizetype ende = -1;
        for (auto it = kopf.globalMatch(text); it.hasNext();)
            ende = it.next().capturedEnd();
        return ende;
    };
    QMap<QByteArray, QString> info;
    const qsizetype anfang = objektAnfang(infoObjekt);
    if (anfang < 0)
        return info;
    PdfLeser leser(pdf, anfang);
    const auto eintraege = leser.dictionary();
    if (!eintraege)
        return info;
    for (auto it = eintraege->cbegin(); it != eintraege->cend(); ++it) {
        PdfWert wert = it.value();
        // A reference is followed one level and a self-reference is skipped; a reference that
        // leads to another reference stays non-string and is dropped.
        if (wert.art == PdfWert::verweis && wert.objekt != infoObjekt) {
            const qsizetype ziel = objektAnfang(wert.objekt);
            if (ziel < 0)
                continue;
            PdfLeser verwiesen(pdf, ziel);
            wert = verwiesen.wert(0).value_or(PdfWert{});
        }
        // Only string values are kept; names, numbers and dates stored as anything other than
        // strings do not reach the XMP.
        if (wert.art == PdfWert::zeichenkette)
            info.insert(it.key(), pdfText(wert.bytes));
    }
    return info;
}

// The XMP description that repeats the document information: dc, xmp and pdf properties, in
// the value forms ISO 19005 pairs with each dictionary entry. Empty without any such entry.
QString infoBeschreibung(const QMap<QByteArray, QString> &info) {
    QString dc, xmp, pdf;
    if (info.contains("Title"))
        dc += QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li>"
                             "</rdf:Alt></dc:title>\n")
                  .arg(xmlText(info.value("Title")));
    if (info.contains("Author"))
        dc += QStringLiteral("<dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n")
                  .arg(xmlText(info.value("Author")));
    if (info.contains("Subject"))
        dc += QStringLiteral("<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%1"
                             "</rdf:li></rdf:Alt></dc:description>\n")
                  .arg(xmlText(info.value("Subject")));
    if (info.contains("Creator"))
        xmp += QStringLiteral("<xmp:CreatorTool>%1</xmp:CreatorTool>\n")
                   .arg(xmlText(info.value("Creator")));
    // A date entry appears only when xmpDatum accepts it. ModDate fills both ModifyDate and
    // MetadataDate through the two %1 markers.
    if (const auto d = xmpDatum(info.value("CreationDate")))
        xmp += QStringLiteral("<xmp:CreateDate>%1</xmp:CreateDate>\n").arg(*d);
    if (const auto d = xmpDatum(info.value("ModDate")))
        xmp += QStringLiteral("<xmp:ModifyDate>%1</xmp:ModifyDate>\n"
                              "<xmp:MetadataDate>%1</xmp:MetadataDate>\n")
                   .arg(*d);
    if (info.contains("Producer"))
        pdf += QStringLiteral("<pdf:Producer>%1</pdf:Producer>\n")
                   .arg(xmlText(info.value("Producer")));
    if (info.contains("Keywords"))
        pdf += QStringLiteral("<pdf:Keywords>%1</pdf:Keywords>\n")
                   .arg(xmlText(info.value("Keywords")));
    if (dc.isEmpty() && xmp.isEmpty() && pdf.isEmpty())
        return {};

    // Each namespace is declared only when its group has at least one property.
    QString x = QStringLiteral("<rdf:Description rdf:about=\"\"");
    if (!dc.isEmpty())
        x += QStringLiteral(" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"");
    if (!xmp.isEmpty())
        x += QStringLiteral(" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"");
    if (!pdf.isEmpty())
        x += QStringLiteral(" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"");
    return x + QStringLiteral(">\n") + dc + xmp + pdf + QStringLiteral("</rdf:Description>\n");
}

// The XMP packet of the hybrid PDF; the PDF/A parts only when the page can be PDF/A. The
// page's document information comes right after the PDF/A identification.
QByteArray xmpPaket(bool pdfa, const QString &dokumentinfo) {
    QString x;
    // The packet begins with U+FEFF inside the begin attribute, and toUtf8 at the end encodes the
    // whole packet as UTF-8.
    x += QStringLiteral("<?xpacket begin=\"") + QChar(0xFEFF) +
         QStringLiteral("\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n");
    // The PDF/A identification part 3, conformance B, and the extension schema are written only
    // when the page looks like PDF/A.
    if (pdfa)
        x += QStringLiteral(
            "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
            "<pdfaid:part>3</pdfaid:part>\n"
            "<pdfaid:conformance>B</pdfaid:conformance>\n"
            "</rdf:Description>\n");
    x += dokumentinfo;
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
        // These four names are the four fx properties written above; each property the packet uses
        // is declared here with type Text.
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
    // Offset 1234 gives "0000001234 00000 n \n": 10 + 1 + 5 + 1 + 1 + 1 + 1 = 20 bytes.
    return QByteArray::number(qint64(offset)).rightJustified(10, '0') + " 00000 n \n";
}

} // namespace

QByteArray baueZugferd(const QByteArray &sichtPdf, const QByteArray &ciiXml) {
    // One character per byte, so offsets in the text are byte offsets.
    const QString text = QString::fromLatin1(sichtPdf);

    // The last startxref is the one in force for the file as it stands.
    const qsizetype sx = sichtPdf.lastIndexOf("startxref");
    if (sx < 0)
        kaputt(QStringLiteral("PDF ohne startxref"));
    // \G anchors the match at sx, so only the number directly after that keyword is read.
    static const QRegularExpression zahlNachStartxref(QStringLiteral("\\Gstartxref\\s+(\\d+)"));
    const auto startxref = zahlNachStartxref.match(text, sx);
    if (!startxref.hasMatch())
        kaputt(QStringLiteral("PDF ohne gültigen startxref-Wert"));
    // Kept as text and written as /Prev, which chains the new cross-reference section to the old
    // one.
    const QString vorherigeXref = startxref.captured(1);

    // Only a classic trailer keyword is searched for; a file without one is refused. The entries
    // are taken up to the first ">>" after its "<<".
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
    // /ID and /Info are optional: when present they are copied to the new trailer, and /Info also
    // feeds the XMP.
    const auto id = kennung.match(trailer);
    static const QRegularExpression infoVerweis(QStringLiteral("/Info\\s+(\\d+)\\s+(\\d+)\\s+R"));
    const auto infoRef = infoVerweis.match(trailer);

    bool ok = false;
    const qint64 n = size.captured(1).toLongLong(&ok);
    // n is the old /Size and becomes the first new object number; a value outside 1 to 8,000,000
    // is refused.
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
    // Old indirect /Names and /Metadata entries are removed, so the rewritten catalog carries only
    // the new ones. The Latin-1 round trip keeps every byte value unchanged.
    static const QRegularExpression alteVerweise(
        QStringLiteral("/(?:Names|Metadata)\\s+\\d+\\s+\\d+\\s+R"));
    {
        QString e = QString::fromLatin1(eintraege);
        e.remove(alteVerweise);
        eintraege = e.toLatin1().trimmed();
    }

    // Any occurrence of "/OutputIntents" in the bytes counts as a PDF/A page.
    const bool pdfa = sichtPdf.contains("/OutputIntents");
    const QByteArray xmp =
        xmpPaket(pdfa, infoRef.hasMatch() ? infoBeschreibung(leseDokumentinfo(
                                                sichtPdf, text, infoRef.captured(1).toLongLong()))
                                          : QString());

    QByteArray aus;
    aus.reserve(sichtPdf.size() + ciiXml.size() + xmp.size() + 2048);
    aus += sichtPdf;
    // Ensures that the first new object begins on a line of its own.
    if (!aus.endsWith('\n'))
        aus += '\n';

    // With /Size 12, the objects are 12 (XML), 13 (file specification) and 14 (XMP), the catalog
    // keeps its old number, and the new /Size is 15.
    const QByteArray nr = QByteArray::number(n);
    const QByteArray nr1 = QByteArray::number(n + 1);
    const QByteArray nr2 = QByteArray::number(n + 2);
    const QByteArray rNr = r.toLatin1();
    // Byte offsets of the four new objects in the order they are appended; the cross-reference
    // section needs them.
    qsizetype offsets[4];

    offsets[0] = aus.size();
    // /Length counts only the XML bytes; the line feed before endstream lies outside it.
    aus += nr + " 0 obj\n<< /Type /EmbeddedFile /Subtype /text#2Fxml /Length " +
           QByteArray::number(ciiXml.size()) + " >>\nstream\n" + ciiXml + "\nendstream\nendobj\n";

    offsets[1] = aus.size();
    // The file specification names the file factur-x.xml and points through /EF to object n.
    aus += nr1 +
           " 0 obj\n<< /Type /Filespec /F (factur-x.xml) /UF (factur-x.xml) /Desc "
           "(Factur-X/ZUGFeRD-Rechnungsdaten, EN 16931) /AFRelationship /Data /EF << /F " +
           nr + " 0 R >> >>\nendobj\n";

    offsets[2] = aus.size();
    // The XMP stream is uncompressed, so its /Length is the packet's byte size.
    aus += nr2 + " 0 obj\n<< /Type /Metadata /Subtype /XML /Length " +
           QByteArray::number(xmp.size()) + " >>\nstream\n" + xmp + "\nendstream\nendobj\n";

    offsets[3] = aus.size();
    // The same object number with a later definition replaces the old catalog; it keeps the old
    // entries and adds the embedded-file name tree, /AF and /Metadata.
    aus += rNr + " 0 obj\n<< " + eintraege +
           " /Names << /EmbeddedFiles << /Names [ (factur-x.xml) " + nr1 + " 0 R ] >> >> /AF [ " +
           nr1 + " 0 R ] /Metadata " + nr2 + " 0 R >>\nendobj\n";

    const qsizetype xref = aus.size();
    // Two subsections: one entry for the catalog's number, then three consecutive entries starting
    // at n, in the same order as offsets[0] to [2].
    aus += "xref\n" + rNr + " 1\n" + xrefEintrag(offsets[3]) + nr + " 3\n" +
           xrefEintrag(offsets[0]) + xrefEintrag(offsets[1]) + xrefEintrag(offsets[2]);

    // /Size grows by the three new object numbers; the rewritten catalog reuses its old number.
    aus += "trailer\n<< /Size " + QByteArray::number(n + 3) + " /Root " + rNr + " 0 R ";
    // An update's trailer repeats the previous one; without /Info readers that take the newest
    // trailer would lose the document information.
    if (infoRef.hasMatch())
        aus += "/Info " + infoRef.captured(1).toLatin1() + ' ' + infoRef.captured(2).toLatin1() +
               " R ";
    // The file identifier is copied unchanged from the previous trailer.
    if (id.hasMatch())
        aus += "/ID [<" + id.captured(1).toLatin1() + "> <" + id.captured(2).toLatin1() + ">] ";
    // startxref points to the new section, whose offset was taken before it was appended.
    aus += "/Prev " + vorherigeXref.toLatin1() + " >>\nstartxref\n" +
           QByteArray::number(qint64(xref)) + "\n%%EOF\n";
    return aus;
}

} // namespace kontorello::domain

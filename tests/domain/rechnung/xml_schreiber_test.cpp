/*
 * Pins the XML writer's exact bytes. A tree of Xe elements is built with e() and turned into bytes
 * with serialisiere. The tests cover the header, self-closing empty elements, escaping in text and
 * in attributes, UTF-8 output, and the dropping of characters XML 1.0 cannot hold.
 */
#include "domain/rechnung/xml_schreiber.h"

#include <QTest>
#include <QXmlStreamReader>

using namespace kontorello::domain;

class XmlSchreiberTest : public QObject {
    Q_OBJECT
private slots:
    void schreibtByteGenau() {
        Xe wurzel("rsm:Wurzel");
        // e returns a reference to the new child, so elements added through kopf nest inside it.
        auto &kopf = wurzel.e("ram:Kopf");
        kopf.e("ram:ID", QString("RE-1"));
        // An empty string and no text at all both give a self-closing element.
        kopf.e("ram:Leer", QString(""));
        kopf.e("ram:Fehlt");
        wurzel.e("ram:Betrag", QString("1.00"), QString("currencyID"), QString("EUR"));
        // In text only &, < and > are escaped; the quotes and the newline stay as they are.
        wurzel.e("ram:Text", QString("Zeile 1\nA & B <c> \"d\""));
        // In attributes the quote is escaped too, and CR, LF and tab become character references,
        // because a parser normalises raw ones in attribute values to spaces.
        wurzel.e("ram:Attr", std::nullopt, QString("a"), QString("x\"&<>\r\n\ty"));
        // The second argument is pasted verbatim into the root's start tag, which is how the
        // namespace declaration gets in.
        QCOMPARE(
            serialisiere(wurzel, " xmlns:ram=\"urn:r\""),
            QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n"
                       "<rsm:Wurzel xmlns:ram=\"urn:r\"><ram:Kopf><ram:ID>RE-1</ram:ID>"
                       "<ram:Leer /><ram:Fehlt /></ram:Kopf>"
                       "<ram:Betrag currencyID=\"EUR\">1.00</ram:Betrag>"
                       "<ram:Text>Zeile 1\nA &amp; B &lt;c&gt; \"d\"</ram:Text>"
                       "<ram:Attr a=\"x&quot;&amp;&lt;&gt;&#13;&#10;&#09;y\" /></rsm:Wurzel>"));
    }

    void umlauteAlsUtf8() {
        Xe wurzel("Name", QString("Müller & Söhne €"));
        QCOMPARE(serialisiere(wurzel, ""),
                 QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n<Name>M\xc3\xbcller &amp; "
                            "S\xc3\xb6hne \xe2\x82\xac</Name>"));
    }

    // Whatever text it is given, the document parses: what XML 1.0 cannot carry is left out,
    // tab and line breaks stay, a surrogate pair stays.
    void nurZeichenDieXmlTraegt() {
        // Expected to vanish: the control characters other than tab and LF, U+FFFE, U+FFFF, and
        // the lone surrogates (a high one before "b", a low one before "c", a trailing high one).
        // The proper pair around the emoji stays.
        const QString text = QStringLiteral("a") + QChar(0x0000) + QChar(0x0001) + QChar(0x0007) +
                             QChar(0x000B) + QChar(0x001F) + QChar(0xFFFE) + QChar(0xFFFF) +
                             QChar(0xD800) + QStringLiteral("b\t\n") + QChar(0xDC00) +
                             QStringLiteral("c\U0001F600d") + QChar(0xD83D);
        Xe wurzel("W", text, QString("a"), text);
        const QByteArray xml = serialisiere(wurzel, "");
        QCOMPARE(xml, QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n"
                                 "<W a=\"ab&#09;&#10;c\xf0\x9f\x98\x80"
                                 "d\">ab\t\nc\xf0\x9f\x98\x80"
                                 "d</W>"));
        // A full pass of a strict parser confirms the bytes are well-formed.
        QXmlStreamReader leser(xml);
        while (!leser.atEnd())
            leser.readNext();
        QVERIFY2(!leser.hasError(), qPrintable(leser.errorString()));
    }
};

QTEST_GUILESS_MAIN(XmlSchreiberTest)
#include "xml_schreiber_test.moc"

#include "domain/rechnung/xml_schreiber.h"

#include <QTest>

using namespace kontorello::domain;

class XmlSchreiberTest : public QObject {
    Q_OBJECT
private slots:
    void schreibtByteGenau() {
        Xe wurzel("rsm:Wurzel");
        auto &kopf = wurzel.e("ram:Kopf");
        kopf.e("ram:ID", QString("RE-1"));
        kopf.e("ram:Leer", QString(""));
        kopf.e("ram:Fehlt");
        wurzel.e("ram:Betrag", QString("1.00"), QString("currencyID"), QString("EUR"));
        wurzel.e("ram:Text", QString("Zeile 1\nA & B <c> \"d\""));
        wurzel.e("ram:Attr", std::nullopt, QString("a"), QString("x\"&<>\r\n\ty"));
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
};

QTEST_GUILESS_MAIN(XmlSchreiberTest)
#include "xml_schreiber_test.moc"

/*
 * Checks the file-name rules. A data table of single names, each marked portable or not, is fed to
 * istPortablerDateiname. A second slot checks that dateinamenFehler finds clashes within a list of
 * names and returns the exact message.
 */
#include "domain/basis/dateiname.h"

#include <QTest>

using namespace kontorello::domain;

class DateinameTest : public QObject {
    Q_OBJECT
private slots:
    void einzelneNamen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("portabel");
        QTest::newRow("Rechnungsnummer") << "RE-2026-0001.xml" << true;
        QTest::newRow("Umlaut und Blank") << "Müller Rechnung 7.pdf" << true;
        QTest::newRow("Gerätename mitten im Namen") << "CONTO-1.pdf" << true;
        QTest::newRow("COM10 ist frei") << "COM10.xml" << true;
        QTest::newRow("leer") << "" << false;
        QTest::newRow("Ordner") << ".." << false;
        // Each of the nine forbidden characters gets its own row, tagged with that character. The
        // character sits inside an otherwise valid name, so it alone causes the refusal.
        for (const char *zeichen : {"<", ">", ":", "\"", "/", "\\", "|", "?", "*"})
            QTest::newRow(qPrintable(QStringLiteral("Zeichen %1").arg(zeichen)))
                << QStringLiteral("RE%1001.xml").arg(zeichen) << false;
        QTest::newRow("Steuerzeichen") << "RE\n1.xml" << false;
        QTest::newRow("Punkt am Ende") << "RE-1." << false;
        QTest::newRow("Blank am Ende") << "RE-1.xml " << false;
        QTest::newRow("CON") << "CON.xml" << false;
        QTest::newRow("nul klein") << "nul.pdf" << false;
        // A reserved device name still counts when two dots follow it. COM10 and CONTO-1 above are
        // accepted, so a longer stem is not reserved.
        QTest::newRow("COM1 vor zwei Punkten") << "COM1.2026.xml" << false;
        QTest::newRow("LPT9") << "LPT9" << false;
        QTest::newRow("zu lang") << QString(128, u'ä') << false;
    }
    void einzelneNamen() {
        QFETCH(QString, name);
        QFETCH(bool, portabel);
        QCOMPARE(istPortablerDateiname(name), portabel);
    }

    // Names that differ only in case are one file on Windows and macOS; the same name twice
    // is the caller's business (it says so itself).
    void namenNebeneinander() {
        QVERIFY(!dateinamenFehler(QStringList{"RE-1.xml", "RE-2.xml", "RE-1.xml"}));
        // The message quotes both names in list order, the lower-case one first. The case clash is
        // reported even though an exact duplicate of RE-1.xml stands in the same list.
        QCOMPARE(dateinamenFehler(QStringList{"re-1.xml", "RE-2.xml", "RE-1.xml"}).value_or(""),
                 QString("„re-1.xml“ und „RE-1.xml“ unterscheiden sich nur in Groß- und "
                         "Kleinschreibung; unter Windows und macOS wären sie eine Datei."));
        QCOMPARE(dateinamenFehler(QStringList{"RE-1.xml", "AUX.xml"}).value_or(""),
                 QString("„AUX.xml“ taugt nicht als Dateiname: Windows reserviert den Namen AUX "
                         "für ein Gerät."));
        // Case folding covers the umlaut and the extension too, so Ärger.pdf and ärger.PDF clash.
        QVERIFY(dateinamenFehler(QStringList{"Ärger.pdf", "ärger.PDF"}).has_value());
    }
};

QTEST_GUILESS_MAIN(DateinameTest)
#include "dateiname_test.moc"

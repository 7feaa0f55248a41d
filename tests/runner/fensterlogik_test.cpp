/*
 * Tests the runner's window helpers: scaling the logical start rectangle by the monitor DPI,
 * converting UTF-16 text to UTF-8, and dropping the program name from the argument list. The
 * conversion rows hand the helper the QString's raw UTF-16 units, so lone surrogates reach it
 * unchanged.
 */
#include "fensterlogik.h"

#include <QTest>

using namespace kontorello::runner;

class FensterlogikTest : public QObject {
    Q_OBJECT
private slots:
    void dpiSkalierung_data() {
        QTest::addColumn<unsigned>("dpi");
        QTest::addColumn<QRect>("erwartet");
        // At 96 DPI the factor is 1, so the logical rectangle (10, 10, 1280, 720) comes back as
        // is.
        QTest::newRow("100 %") << 96u << QRect(10, 10, 1280, 720);
        // 10 × 120 / 96 = 12.5 comes out as 12, while the size scales exactly to 1600 × 900.
        QTest::newRow("125 %") << 120u << QRect(12, 12, 1600, 900);
        QTest::newRow("150 %") << 144u << QRect(15, 15, 1920, 1080);
        QTest::newRow("200 %") << 192u << QRect(20, 20, 2560, 1440);
        // A DPI of 0 falls back to the 96 DPI scale.
        QTest::newRow("unbekannt") << 0u << QRect(10, 10, 1280, 720);
    }
    void dpiSkalierung() {
        QFETCH(unsigned, dpi);
        QFETCH(QRect, erwartet);
        const Rechteck r = skaliereRechteck(startRechteckLogisch, dpi);
        QCOMPARE(QRect(r.x, r.y, r.breite, r.hoehe), erwartet);
    }

    void utf16NachUtf8_data() {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QByteArray>("erwartet");
        QTest::newRow("ascii") << "C:\\Rechnung.xml" << QByteArray("C:\\Rechnung.xml");
        QTest::newRow("Umlaute") << "Müller Größe.pdf"
                                 << QByteArray("M\xc3\xbcller Gr\xc3\xb6\xc3\x9f"
                                               "e.pdf");
        QTest::newRow("Euro") << "€" << QByteArray("\xe2\x82\xac");
        QTest::newRow("Emoji") << QString::fromUtf8("\xf0\x9f\x93\x84")
                               << QByteArray("\xf0\x9f\x93\x84");
        // A lone surrogate makes the whole result empty, not just the broken character.
        QTest::newRow("einsames hohes Surrogat") << QString(QChar(0xD83D)) + "x" << QByteArray();
        QTest::newRow("einsames tiefes Surrogat") << "a" + QString(QChar(0xDC04)) << QByteArray();
        QTest::newRow("leer") << "" << QByteArray();
    }
    void utf16NachUtf8() {
        QFETCH(QString, eingabe);
        QFETCH(QByteArray, erwartet);
        // utf16() and size() count code units, so an emoji arrives as two units forming a
        // surrogate pair.
        const std::u16string s(reinterpret_cast<const char16_t *>(eingabe.utf16()), eingabe.size());
        QCOMPARE(QByteArray::fromStdString(kontorello::runner::utf16NachUtf8(s)), erwartet);
    }

    void programmnameFaelltWeg() {
        // The first element, the program name, is dropped, and the remaining arguments come back
        // as UTF-8 in their order.
        const auto args = argumenteNachProgramm({u"kontorello.exe", u"D:\\Eingang\\Ä.xml", u"--x"});
        QCOMPARE(args.size(), size_t(2));
        QCOMPARE(QString::fromStdString(args[0]), QString("D:\\Eingang\\Ä.xml"));
        QVERIFY(argumenteNachProgramm({u"kontorello.exe"}).empty());
    }
};

QTEST_GUILESS_MAIN(FensterlogikTest)
#include "fensterlogik_test.moc"

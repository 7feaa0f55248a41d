/*
 * Data-driven test of speicherziel, which turns what the user typed into a save field into an
 * absolute file path under the shown folder with a default extension. The rows cover trimming,
 * appending ".pdf" when it is missing, subfolders and "..", absolute and home-relative input taken
 * as given with doubled slashes collapsed, and an empty result when no file name is left.
 */
#include "plattform/speicherziel.h"

#include <QDir>
#include <QTest>

using kontorello::plattform::speicherziel;

// The file a save lands in: typed absolute paths are never put below the shown folder.
class SpeicherzielTest : public QObject {
    Q_OBJECT

private slots:
    void ziel_data() {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("ziel");
        const QString heim = QDir::homePath();
        QTest::newRow("Name") << "RE-2026-0001.pdf"
                              << "/daten/ordner/RE-2026-0001.pdf";
        // Surrounding spaces are trimmed, then ".pdf" is appended because there is no extension.
        QTest::newRow("ohne Endung") << " RE-1 "
                                     << "/daten/ordner/RE-1.pdf";
        // The extension check ignores case, so no second ".pdf" is added.
        QTest::newRow("Endung groß") << "RE-1.PDF"
                                     << "/daten/ordner/RE-1.PDF";
        QTest::newRow("Unterordner") << "2026/RE-1"
                                     << "/daten/ordner/2026/RE-1.pdf";
        QTest::newRow("absolut") << "/tmp/ablage/RE-1.pdf"
                                 << "/tmp/ablage/RE-1.pdf";
        QTest::newRow("absolut ohne Endung") << "/tmp/ablage//RE-1"
                                             << "/tmp/ablage/RE-1.pdf";
        QTest::newRow("Heimordner") << "~/RE-1.pdf" << heim + "/RE-1.pdf";
        // "../" resolves against /daten/ordner and climbs to /daten.
        QTest::newRow("hoch") << "../RE-1.pdf"
                              << "/daten/RE-1.pdf";
        QTest::newRow("leer") << "  "
                              << "";
        // A trailing slash leaves no file name, so the result is empty.
        QTest::newRow("nur Ordner") << "/tmp/ablage/"
                                    << "";
    }
    void ziel() {
        QFETCH(QString, eingabe);
        QFETCH(QString, ziel);
        QCOMPARE(speicherziel(QStringLiteral("/daten/ordner"), eingabe, QStringLiteral(".pdf")),
                 ziel);
    }
};

QTEST_MAIN(SpeicherzielTest)
#include "speicherziel_test.moc"

/*
 * Tests the document design settings: parsing from JSON text with fallback to defaults, writing
 * back in a fixed compact form, deriving footer lines, partial copies, and loading and saving
 * through a settings store. ausText, alsText, ausJson and alsJson must round-trip. ladeBelegdesign
 * must return the default design whenever the stored value is missing, unparsable or unreadable.
 */
#include "domain/rechnung/belegdesign.h"

#include <QTest>

using namespace kontorello::domain;

// Registers Belegdesign with Qt's meta-type system so it can serve as a column type in data rows.
Q_DECLARE_METATYPE(Belegdesign)

namespace {

// Preferences whose every read fails, as a broken store does.
class KaputteEinstellungen : public SpeicherEinstellungen {
public:
    // Throws on every read, so the test can show ladeBelegdesign absorbing store errors and
    // returning the default.
    std::optional<QVariant> lesen(const QString &) const override {
        throw SpeicherFehler(QStringLiteral("nicht lesbar"));
    }
};

} // namespace

class BelegdesignTest : public QObject {
    Q_OBJECT

private slots:
    void ausJson_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Belegdesign>("erwartet");
        const Belegdesign standard;
        // The decimal farbe equals 0xFF0000FF, and the layout name progressiv is read as signal.
        QTest::newRow("progressiv ist signal")
            << R"({"farbe": 4278190335, "schrift": "serife", "layout": "progressiv"})"
            << Belegdesign{0xFF0000FF, Belegschrift::serife, Beleglayout::signal, {}};
        QTest::newRow("alle Felder")
            << R"({"farbe": 4294901760, "schrift": "schreibmaschine", "layout": "technisch",
                  "fusstext": "Zeile 1\nZeile 2"})"
            << Belegdesign{0xFFFF0000, Belegschrift::schreibmaschine, Beleglayout::technisch,
                           "Zeile 1\nZeile 2"};
        QTest::newRow("unbekannte Namen und null")
            << R"({"farbe": null, "schrift": "Fraktur", "layout": "modern", "fusstext": null})"
            << standard;
        QTest::newRow("leer") << "" << standard;
        QTest::newRow("kein JSON") << "{farbe: rot" << standard;
        QTest::newRow("kein Objekt") << "[1, 2]" << standard;
        // One invalid field discards the whole object: the valid layout technisch is not kept and
        // the result is the full default.
        QTest::newRow("Farbe als Text") << R"({"farbe": "rot", "layout": "technisch"})" << standard;
        QTest::newRow("Farbe als Bruch") << R"({"farbe": 1.5})" << standard;
        QTest::newRow("Farbe negativ") << R"({"farbe": -1})" << standard;
        // 4294967296 is 2^32, one more than 32 bits can hold.
        QTest::newRow("Farbe über 32 Bit") << R"({"farbe": 4294967296})" << standard;
        QTest::newRow("Fusstext als Zahl") << R"({"fusstext": 3, "schrift": "serife"})" << standard;
        // With only layout and girocode given, the other fields take the values spelled out here.
        QTest::newRow("mit GiroCode")
            << R"({"layout": "signal", "girocode": true})"
            << Belegdesign{0xFF16A34A, Belegschrift::serifenlos, Beleglayout::signal, {}, true};
        QTest::newRow("GiroCode als Text") << R"({"girocode": "ja"})" << standard;
    }
    void ausJson() {
        QFETCH(QString, text);
        QFETCH(Belegdesign, erwartet);
        QCOMPARE(Belegdesign::ausText(text), erwartet);
    }

    void rundreise() {
        const Belegdesign d{0x80123456, Belegschrift::serife, Beleglayout::signal,
                            "Sitz: Berlin \"Mitte\"\nHRB 1234"};
        // Compact output with keys in the order farbe, schrift, layout, fusstext; 2148676694 is
        // 0x80123456, and the quotes and newline appear escaped.
        const QString erwartet =
            "{\"farbe\":2148676694,\"schrift\":\"serife\",\"layout\":"
            "\"signal\",\"fusstext\":\"Sitz: Berlin \\\"Mitte\\\"\\nHRB 1234\"}";
        QCOMPARE(d.alsText(), erwartet);
        QCOMPARE(Belegdesign::ausText(d.alsText()), d);
        QCOMPARE(Belegdesign::ausJson(d.alsJson()), d);
        // The switch is written only when on; switched on it survives the round trip.
        const Belegdesign mitCode = d.kopie({.girocode = true});
        // chopped(1) removes the closing brace, so the girocode key is expected last.
        QCOMPARE(mitCode.alsText(), erwartet.chopped(1) + ",\"girocode\":true}");
        QCOMPARE(Belegdesign::ausText(mitCode.alsText()), mitCode);
    }

    void fusszeilen_data() {
        QTest::addColumn<QString>("fusstext");
        QTest::addColumn<QStringList>("zeilen");
        QTest::newRow("leer") << "" << QStringList();
        // Lines are trimmed and blank ones dropped; of the four non-blank lines only three are
        // kept.
        QTest::newRow("fünf Zeilen, zwei leer")
            << "  Eins  \n\n Zwei\n   \nDrei\nVier" << QStringList{"Eins", "Zwei", "Drei"};
        // Each line is cut at 90 characters counted in QChar units, so 95 ä become 90.
        QTest::newRow("120 Zeichen") << QString(120, u'x') << QStringList{QString(90, u'x')};
        QTest::newRow("Umlaute zählen als ein Zeichen")
            << QString(95, u'ä') << QStringList{QString(90, u'ä')};
    }
    void fusszeilen() {
        QFETCH(QString, fusstext);
        QFETCH(QStringList, zeilen);
        QCOMPARE(Belegdesign{}.kopie({.fusstext = fusstext}).fusszeilen(), zeilen);
    }

    void kopieBehaeltUebrigeFelder() {
        const Belegdesign d{0xFF0000FF, Belegschrift::serife, Beleglayout::technisch, "A\nB"};
        // An explicitly given empty fusstext clears the footer, while fields left unset in the
        // argument keep their old values.
        const Belegdesign k = d.kopie({.fusstext = QString()});
        QCOMPARE(k.farbe, 0xFF0000FFu);
        QCOMPARE(k.schrift, Belegschrift::serife);
        QCOMPARE(k.layout, Beleglayout::technisch);
        QVERIFY(k.fusszeilen().isEmpty());
        QCOMPARE(d.kopie({.layout = Beleglayout::signal}).fusstext, QString("A\nB"));
    }

    void einstellungen() {
        SpeicherEinstellungen e;
        QCOMPARE(ladeBelegdesign(e), Belegdesign{});
        const Belegdesign d{0xFF112233, Belegschrift::schreibmaschine, Beleglayout::signal, "X"};
        speichereBelegdesign(e, d);
        QCOMPARE(e.text("belegdesign"), d.alsText());
        QCOMPARE(ladeBelegdesign(e), d);
        // Any unparsable stored text yields the default design rather than an error.
        e.schreiben("belegdesign", QStringLiteral("kaputt"));
        QCOMPARE(ladeBelegdesign(e), Belegdesign{});
        QCOMPARE(ladeBelegdesign(KaputteEinstellungen()), Belegdesign{});
    }
};

QTEST_GUILESS_MAIN(BelegdesignTest)
#include "belegdesign_test.moc"

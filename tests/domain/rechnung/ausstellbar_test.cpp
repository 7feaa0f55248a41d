/*
 * Tests the checks made before an invoice is issued. For the rows here, ausstellungsmangel returns
 * a German message naming the faulty field, or nullopt, and pruefeAusstellbar throws
 * UngueltigesArgument exactly when there is a message. It also tests control-character removal,
 * both on a single string and across every text field of an invoice. The rechnung helper builds a
 * small valid invoice with one line, and the rows vary that line's rate and category.
 */
#include "domain/basis/zeichen.h"
#include "domain/rechnung/ausstellbar.h"

#include <QTest>

using namespace kontorello::domain;

namespace {

// satz is in hundredths of a percent, so 1900 is 19,00 %. The line is set through setzePositionen
// rather than by writing a field.
Rechnung rechnung(int satz = 1900, const QString &kat = QStringLiteral("S")) {
    Rechnung r;
    r.verkaeufer.name = QStringLiteral("Muster GmbH");
    r.kaeufer.name = QStringLiteral("Kunde AG");
    r.datum = QDate(2025, 3, 5);
    Position p;
    p.bez = QStringLiteral("Beratung");
    p.menge = 1000;
    p.preis = 10000;
    p.satz = satz;
    p.kat = kat;
    r.setzePositionen({p});
    return r;
}

} // namespace

class AusstellbarTest : public QObject {
    Q_OBJECT

private slots:
    void mangel_data() {
        QTest::addColumn<int>("satz");
        QTest::addColumn<QString>("kat");
        QTest::addColumn<int>("ziel");
        QTest::addColumn<QString>("waehrung");
        QTest::addColumn<QString>("meldung"); // empty: may be issued

        const QString ok;
        // The rows probe both sides of each limit: a rate of 10000 (100 %) passes and 10001 fails;
        // terms of 0 and 3650 days pass and -1 and 3651 fail.
        QTest::newRow("Regelsatz") << 1900 << "S" << 14 << "EUR" << ok;
        QTest::newRow("100 % am Rand") << 10000 << "S" << 14 << "EUR" << ok;
        QTest::newRow("0 % nullbesteuert") << 0 << "Z" << 14 << "EUR" << ok;
        // In addRow's format, %% prints a literal percent sign. Every category except S and L must
        // carry 0 %.
        for (const char *kat : {"E", "AE", "K", "G", "O"})
            QTest::addRow("%s mit 0 %%", kat) << 0 << kat << 14 << "EUR" << ok;
        // Category L accepts a non-zero rate.
        QTest::newRow("Kanaren mit Satz") << 700 << "L" << 14 << "EUR" << ok;
        QTest::newRow("Ziel 0 Tage") << 1900 << "S" << 0 << "EUR" << ok;
        QTest::newRow("Ziel am Rand") << 1900 << "S" << 3650 << "EUR" << ok;
        QTest::newRow("Franken") << 1900 << "S" << 14 << "CHF" << ok;

        // Line messages name the position counting from 1, followed by its description in German
        // quotation marks.
        QTest::newRow("Satz negativ")
            << -1900 << "S" << 14 << "EUR"
            << "Position 1 („Beratung“), USt-Satz: -19,00 % liegt nicht zwischen 0 und 100 %.";
        QTest::newRow("Satz über 100 %")
            << 10001 << "S" << 14 << "EUR"
            << "Position 1 („Beratung“), USt-Satz: 100,01 % liegt nicht zwischen 0 und 100 %.";
        QTest::newRow("S ohne Satz")
            << 0 << "S" << 14 << "EUR"
            << "Position 1 („Beratung“), USt-Satz: Die Kategorie S (Regelsatz) braucht einen "
               "Satz über 0 %; steuerfreie Umsätze haben eine eigene Kategorie.";
        for (const char *kat : {"Z", "E", "AE", "K", "G", "O"})
            QTest::addRow("%s mit 19 %%", kat)
                << 1900 << kat << 14 << "EUR"
                << QStringLiteral("Position 1 („Beratung“), USt-Satz: Die Kategorie %1 verlangt "
                                  "0 %, angegeben sind 19,00 %.")
                       .arg(QLatin1String(kat));
        QTest::newRow("Kategorie unbekannt")
            << 1900 << "X" << 14 << "EUR"
            << "Position 1 („Beratung“), USt-Kategorie: „X“ gibt es nicht (erlaubt sind S, Z, "
               "E, AE, K, G, O, L, M).";
        QTest::newRow("Ziel negativ")
            << 1900 << "S" << -1 << "EUR"
            << "Zahlungsziel: -1 Tage liegen nicht zwischen 0 und 3650 Tagen.";
        QTest::newRow("Ziel über zehn Jahre")
            << 1900 << "S" << 3651 << "EUR"
            << "Zahlungsziel: 3651 Tage liegen nicht zwischen 0 und 3650 Tagen.";
        // The currency must be an upper-case code that the list knows; EUX has the right form and
        // is still refused.
        QTest::newRow("Währung leer") << 1900 << "S" << 14 << ""
                                      << "Währung: „“ ist kein Währungscode nach ISO 4217 "
                                         "(etwa EUR).";
        QTest::newRow("Währung klein") << 1900 << "S" << 14 << "eur"
                                       << "Währung: „eur“ ist kein Währungscode nach ISO 4217 "
                                          "(etwa EUR).";
        QTest::newRow("Währung erfunden") << 1900 << "S" << 14 << "EUX"
                                          << "Währung: „EUX“ ist kein Währungscode nach ISO "
                                             "4217 (etwa EUR).";
    }

    void mangel() {
        QFETCH(int, satz);
        QFETCH(QString, kat);
        QFETCH(int, ziel);
        QFETCH(QString, waehrung);
        QFETCH(QString, meldung);
        Rechnung r = rechnung(satz, kat);
        r.zahlungszielTage = ziel;
        r.waehrung = waehrung;
        // value_or(QString()) makes "no problem" compare equal to an empty meldung column.
        QCOMPARE(ausstellungsmangel(r).value_or(QString()), meldung);
        if (meldung.isEmpty()) {
            // Called bare: any exception thrown here fails the test.
            pruefeAusstellbar(r);
        } else {
            QVERIFY_THROWS_EXCEPTION(UngueltigesArgument, pruefeAusstellbar(r));
        }
    }

    void ohnePositionenUndSkonto() {
        Rechnung r = rechnung();
        r.setzePositionen({});
        // An empty line list is itself a problem.
        QCOMPARE(ausstellungsmangel(r), std::optional<QString>(QStringLiteral(
                                            "Positionen: Die Rechnung braucht mindestens eine "
                                            "Position.")));

        r = rechnung();
        // The cash discount is in basis points, so 10100 is 101,00 %.
        r.skontoProzentBp = 10100;
        r.skontoTage = 10;
        QCOMPARE(ausstellungsmangel(r).value_or(QString()),
                 QStringLiteral("Skonto: 101,00 % liegt nicht zwischen 0 und 100 %."));
        r.skontoProzentBp = 200;
        r.skontoTage = 3651;
        QCOMPARE(ausstellungsmangel(r).value_or(QString()),
                 QStringLiteral("Skontofrist: 3651 Tage liegen nicht zwischen 0 und 3650 Tagen."));
        r.skontoTage = 30; // longer than the payment term is odd, but no reason to refuse
        QCOMPARE(ausstellungsmangel(r), std::nullopt);
    }

    void steuerzeichen_data() {
        QTest::addColumn<QString>("roh");
        QTest::addColumn<QString>("sauber");
        QTest::newRow("nichts zu tun") << "Müller & Söhne €"
                                       << "Müller & Söhne €";
        // C0 control characters are removed, but tab, CR and LF are kept, as the next row shows.
        QTest::newRow("C0") << QStringLiteral("A") + QChar(0) + QChar(1) + QChar(0x1B) + "B"
                            << "AB";
        QTest::newRow("Tab und Zeilenwechsel bleiben") << "A\tB\r\nC"
                                                       << "A\tB\r\nC";
        // DEL and the C1 range 0x80 to 0x9F are removed as well.
        QTest::newRow("DEL und C1")
            << QStringLiteral("A") + QChar(0x7F) + QChar(0x84) + QChar(0x9F) + "B"
            << "AB";
        // Noncharacters and unpaired surrogates are removed, whether a lone low surrogate in the
        // middle or a high surrogate at the end. A valid pair survives, as the next row shows.
        QTest::newRow("Nichtzeichen und halbe Paare")
            << QStringLiteral("A") + QChar(0xFFFE) + QChar(0xDC00) + "B" + QChar(0xD800) << "AB";
        QTest::newRow("Paar bleibt") << "A\U0001F600B"
                                     << "A\U0001F600B";
    }

    void steuerzeichen() {
        QFETCH(QString, roh);
        QFETCH(QString, sauber);
        QCOMPARE(ohneSteuerzeichen(roh), sauber);
    }

    // Every text of the invoice is cleaned, the lines included.
    void rechnungOhneSteuerzeichen() {
        // BEL is planted in several fields, including the line's category.
        const QString bel = QStringLiteral("\x07");
        Rechnung r = rechnung(1900, QStringLiteral("S") + bel);
        r.kaeufer.name = QStringLiteral("Kunde") + QChar(0) + QStringLiteral(" AG");
        r.kaeufer.ustId = QStringLiteral("DE") + bel + QStringLiteral("123456789");
        r.verkaeufer.email = QStringLiteral("a@b.de") + bel;
        // A field that holds only a control character becomes an empty string but stays set rather
        // than turning into nullopt.
        r.kaeuferReferenz = bel;
        r.waehrung = QStringLiteral("EU") + bel + QStringLiteral("R");
        QList<Position> p = r.positionen();
        p[0].bez = QStringLiteral("Be\x01ratung");
        r.setzePositionen(p);

        entferneSteuerzeichen(r);
        QCOMPARE(r.kaeufer.name, QStringLiteral("Kunde AG"));
        QCOMPARE(r.kaeufer.ustId, std::optional<QString>(QStringLiteral("DE123456789")));
        QCOMPARE(r.verkaeufer.email, std::optional<QString>(QStringLiteral("a@b.de")));
        QCOMPARE(r.kaeuferReferenz, std::optional<QString>(QString()));
        QCOMPARE(r.waehrung, QStringLiteral("EUR"));
        QCOMPARE(r.positionen().first().bez, QStringLiteral("Beratung"));
        // The category is cleaned too, and it has to be, because S followed by BEL would fail the
        // category check.
        QCOMPARE(r.positionen().first().kat, QStringLiteral("S"));
        // After cleaning, the whole invoice passes every check.
        QCOMPARE(ausstellungsmangel(r), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(AusstellbarTest)
#include "ausstellbar_test.moc"

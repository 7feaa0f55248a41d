/*
 * Exercises the invoice model's arithmetic and its life cycle. Line nets come from quantities in
 * thousandths and prices in cents, and tax is computed per group with rounding half away from
 * zero. Other slots cover payment and note texts, two-decimal formatting and German number
 * parsing. The last slots follow the one-way path from draft through issuing to cancellation with
 * a Nummernkreis. ausstellen draws a number, runs the given generator, hashes its bytes and
 * freezes the invoice, while a failing generator leaves invoice and counter unchanged; stornieren
 * makes a negated correcting draft with its own number.
 */
#include "domain/basis/format.h"
#include "domain/rechnung/modell.h"

#include <QCryptographicHash>
#include <QTest>

#include <limits>

using namespace kontorello::domain;

namespace {

// Quantity in thousandths (1000 = 1), price in cents, rate in basis points (1900 = 19 %) and a
// category code; the description is fixed because no test reads it.
Position zeile(qint64 menge, qint64 preis, int satz = 1900, const QString &kat = "S") {
    Position p;
    p.bez = QStringLiteral("Leistung");
    p.menge = menge;
    p.preis = preis;
    p.satz = satz;
    p.kat = kat;
    return p;
}

// Draft with fixed names, buyer short code KAG (used by a format with %kunde%) and date 5 March
// 2025, which picks the year whose counter numbers are drawn from.
Rechnung entwurf(QList<Position> positionen) {
    Rechnung r;
    r.verkaeufer.name = QStringLiteral("Muster GmbH");
    r.kaeufer.name = QStringLiteral("Kunde AG");
    r.kaeufer.kuerzel = QStringLiteral("KAG");
    r.datum = QDate(2025, 3, 5);
    r.setzePositionen(std::move(positionen));
    return r;
}

// Stands in for the UBL generator: the bytes carry the number, so the hash depends on it.
QByteArray xmlAttrappe(const Rechnung &r) {
    return "<Invoice><ID>" + r.nummer.value_or(QString()).toUtf8() + "</ID></Invoice>";
}

} // namespace

class ModellTest : public QObject {
    Q_OBJECT

private slots:
    void zeilennetto_data() {
        QTest::addColumn<qint64>("menge");
        QTest::addColumn<qint64>("preis");
        QTest::addColumn<qint64>("netto");
        // nettoCent is menge × preis / 1000 rounded half away from zero: 333 × 100 = 33300 gives
        // 33.3, so 33, and -500 × 1 gives -0.5, so -1.
        QTest::newRow("0,333 x 1,00") << qint64(333) << qint64(100) << qint64(33);
        QTest::newRow("-0,5 x 0,01") << qint64(-500) << qint64(1) << qint64(-1);
        // Exactly half a cent rounds away from zero for both signs, while 0.499 drops to 0.
        QTest::newRow("halber Cent auf") << qint64(1) << qint64(500) << qint64(1);
        QTest::newRow("halber Cent negativ") << qint64(-1) << qint64(500) << qint64(-1);
        QTest::newRow("knapp unter halb") << qint64(1) << qint64(499) << qint64(0);
        // 1500 × -1 = -1500 gives -1.5, which rounds to -2.
        QTest::newRow("negativer Preis") << qint64(1500) << qint64(-1) << qint64(-2);
        // 2^53 + 1 cents: a double would land on ...992.
        QTest::newRow("gross") << qint64(1000) << qint64(9007199254740993LL)
                               << qint64(9007199254740993LL);
        // 2500 × 3602879701896397 = 9007199254740992500, which still fits in qint64; divided by
        // 1000 that is ...992.5, rounding up to ...993.
        QTest::newRow("gross mit halbem Cent")
            << qint64(2500) << qint64(3602879701896397LL) << qint64(9007199254740993LL);
    }
    void zeilennetto() {
        QFETCH(qint64, menge);
        QFETCH(qint64, preis);
        QFETCH(qint64, netto);
        QCOMPARE(zeile(menge, preis).nettoCent(), netto);
        // Negating the quantity must negate the net exactly, which holds only because rounding
        // treats both signs alike.
        QCOMPARE(zeile(-menge, preis).nettoCent(), -netto);
    }

    void rundungAmRandDesWertebereichs() {
        // rundeSym divides by 1000 and rounds half away from zero; at the limits of qint64 it must
        // do so without overflowing.
        constexpr qint64 min = std::numeric_limits<qint64>::min();
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        QCOMPARE(rundeSym(max), max / 1000 + 1); // ...807 → rest 807 rounds up
        // min has remainder -808, so it rounds away from zero to one below min/1000.
        QCOMPARE(rundeSym(min), min / 1000 - 1);
        // An overflowing product is refused instead of wrapping into a wrong total.
        QVERIFY_THROWS_EXCEPTION(UngueltigesArgument, zeile(max, 2).nettoCent());
    }

    void mengeText_data() {
        QTest::addColumn<qint64>("menge");
        QTest::addColumn<QString>("text");
        // The quantity text uses a dot and drops trailing zeros: 2500 becomes 2.5, 10 becomes 0.01
        // and 0 becomes 0.
        QTest::newRow("ganz") << qint64(2000) << "2";
        QTest::newRow("halb") << qint64(2500) << "2.5";
        QTest::newRow("tausendstel") << qint64(125) << "0.125";
        QTest::newRow("negativ") << qint64(-1000) << "-1";
        QTest::newRow("negativ unter eins") << qint64(-500) << "-0.5";
        QTest::newRow("null") << qint64(0) << "0";
        QTest::newRow("hundertstel") << qint64(10) << "0.01";
    }
    void mengeText() {
        QFETCH(qint64, menge);
        QFETCH(QString, text);
        QCOMPARE(zeile(menge, 100).mengeText(), text);
    }

    void steuerJeGruppe_data() {
        QTest::addColumn<QList<Position>>("positionen");
        QTest::addColumn<QList<UstGruppe>>("gruppen");
        QTest::addColumn<qint64>("ust");
        QTest::addColumn<qint64>("brutto");
        // Tax is computed per group on the summed base, not per line: 9999 × 19 % = 1899.81 gives
        // 1900 and 1000 × 7 % gives 70, so VAT is 1970 and gross is 9999 + 1000 + 1970 = 12969.
        // Group fields are category, rate, base and tax.
        QTest::newRow("3 x 33,33 zu 19 und 10,00 zu 7")
            << QList<Position>{zeile(3000, 3333, 1900), zeile(1000, 1000, 700)}
            << QList<UstGruppe>{{"S", 1900, 9999, 1900}, {"S", 700, 1000, 70}} << qint64(1970)
            << qint64(12969);
        // Per line the tax would be 3 × 0 cents.
        QTest::newRow("3 x 0,02 zu 19")
            << QList<Position>{zeile(1000, 2), zeile(1000, 2), zeile(1000, 2)}
            << QList<UstGruppe>{{"S", 1900, 6, 1}} << qint64(1) << qint64(7);
        // 50 × 19 % = 9.5 rounds to 10, and the negative row mirrors it: -250 × 19 % = -47.5
        // rounds to -48.
        QTest::newRow("halber Cent Steuer")
            << QList<Position>{zeile(1000, 50)} << QList<UstGruppe>{{"S", 1900, 50, 10}}
            << qint64(10) << qint64(60);
        QTest::newRow("halber Cent Steuer negativ")
            << QList<Position>{zeile(-1000, 250)} << QList<UstGruppe>{{"S", 1900, -250, -48}}
            << qint64(-48) << qint64(-298);
        // Groups are sorted by category ascending and, within a category, by rate descending.
        // Lines with equal category and rate merge, so 100 + 600 becomes a base of 700 with 49
        // tax; VAT is 57 + 49 = 106 and gross 2100 + 106 = 2206.
        QTest::newRow("Reihenfolge Kategorie auf, Satz ab")
            << QList<Position>{zeile(1000, 100, 700),     zeile(1000, 200, 0, "O"),
                               zeile(1000, 300, 1900),    zeile(1000, 400, 0, "E"),
                               zeile(1000, 500, 0, "AE"), zeile(1000, 600, 700)}
            << QList<UstGruppe>{{"AE", 0, 500, 0},
                                {"E", 0, 400, 0},
                                {"O", 0, 200, 0},
                                {"S", 1900, 300, 57},
                                {"S", 700, 700, 49}}
            << qint64(106) << qint64(2206);
        // 4000000000000050 × 0,19 = 760000000000009,5: beyond what a double holds exactly.
        QTest::newRow("grosse Basis")
            << QList<Position>{zeile(1000, 4000000000000050LL)}
            << QList<UstGruppe>{{"S", 1900, 4000000000000050LL, 760000000000010LL}}
            << qint64(760000000000010LL) << qint64(4760000000000060LL);
        // No lines give no groups and zero totals; the row above rounds 760000000000009.5 up to
        // ...010.
        QTest::newRow("keine Positionen")
            << QList<Position>{} << QList<UstGruppe>{} << qint64(0) << qint64(0);
    }
    void steuerJeGruppe() {
        QFETCH(QList<Position>, positionen);
        QFETCH(QList<UstGruppe>, gruppen);
        QFETCH(qint64, ust);
        QFETCH(qint64, brutto);
        const Rechnung r = entwurf(positionen);
        // ustGruppen is compared in order and field by field, so the sort order is part of what is
        // checked.
        QCOMPARE(r.ustGruppen(), gruppen);
        QCOMPARE(r.ustCent(), ust);
        QCOMPARE(r.bruttoCent(), brutto);
    }

    void zahlbetragZiehtAnzahlungenAb() {
        // Gross 119000 minus the prepayments' gross of 23800 + 11900 = 35700 leaves 83300 to pay.
        Rechnung r = entwurf({zeile(1000, 100000)});
        r.anzahlungen = {{"RE-2025-0001", 20000, 3800, 23800},
                         {"RE-2025-0002", 10000, 1900, 11900}};
        QCOMPARE(r.bruttoCent(), qint64(119000));
        QCOMPARE(r.anzahlungenBruttoCent(), qint64(35700));
        QCOMPARE(r.zahlbetragCent(), qint64(83300));
    }

    void termine() {
        Rechnung r = entwurf({});
        r.datum = QDate(2025, 1, 31);
        r.zahlungszielTage = 30;
        // The due date is the invoice date plus zahlungszielTage calendar days: 31 January + 30
        // days is 2 March 2025.
        QCOMPARE(r.faelligAm(), QDate(2025, 3, 2));
        // Without skontoTage there is no discount date; with 10 days it is 10 February.
        QVERIFY(!r.skontoDatum());
        r.skontoTage = 10;
        QCOMPARE(r.skontoDatum(), QDate(2025, 2, 10));
    }

    void zahlungstext_data() {
        QTest::addColumn<QString>("sprache");
        QTest::addColumn<std::optional<int>>("tage");
        QTest::addColumn<std::optional<int>>("prozent");
        QTest::addColumn<QString>("text");
        const std::optional<int> ohne;
        // The draft leaves zahlungszielTage unset and the expected text reads 14 days, so 5 March
        // + 14 = 19 March 2025.
        QTest::newRow("deutsch") << "de" << ohne << ohne
                                 << "Zahlbar innerhalb von 14 Tagen ohne Abzug bis zum 19.03.2025.";
        QTest::newRow("englisch") << "en" << ohne << ohne
                                  << "Payable within 14 days, due 19.03.2025.";
        // A language such as fr, which has no text of its own here, falls back to German.
        QTest::newRow("andere Sprache gibt Deutsch")
            << "fr" << ohne << ohne
            << "Zahlbar innerhalb von 14 Tagen ohne Abzug bis zum 19.03.2025.";
        // With both days and rate, two lines follow. First comes a machine-readable #SKONTO# line
        // with the percent taken from basis points (200 gives 2.00), then a sentence with the
        // discount date, 5 + 10 = 15 March.
        QTest::newRow("deutsch mit Skonto")
            << "de" << std::optional<int>(10) << std::optional<int>(200)
            << "Zahlbar innerhalb von 14 Tagen ohne Abzug bis zum 19.03.2025.\n"
               "#SKONTO#TAGE=10#PROZENT=2.00#\n"
               "2.00 % Skonto bei Zahlung bis zum 15.03.2025.";
        QTest::newRow("englisch mit Skonto")
            << "en" << std::optional<int>(10) << std::optional<int>(200)
            << "Payable within 14 days, due 19.03.2025.\n"
               "#SKONTO#TAGE=10#PROZENT=2.00#\n"
               "2.00 % early-payment discount if paid by 15.03.2025.";
        // 150 basis points print as 1.50, and the discount date is 5 + 7 = 12 March.
        QTest::newRow("Skonto mit Bruchteil")
            << "de" << std::optional<int>(7) << std::optional<int>(150)
            << "Zahlbar innerhalb von 14 Tagen ohne Abzug bis zum 19.03.2025.\n"
               "#SKONTO#TAGE=7#PROZENT=1.50#\n"
               "1.50 % Skonto bei Zahlung bis zum 12.03.2025.";
        // Days without a rate add no discount lines at all.
        QTest::newRow("Skontotage ohne Satz") << "de" << std::optional<int>(10) << ohne
                                              << "Zahlbar innerhalb von 14 Tagen ohne Abzug bis "
                                                 "zum 19.03.2025.";
    }
    void zahlungstext() {
        QFETCH(QString, sprache);
        QFETCH(std::optional<int>, tage);
        QFETCH(std::optional<int>, prozent);
        QFETCH(QString, text);
        Rechnung r = entwurf({});
        r.sprache = sprache;
        r.skontoTage = tage;
        r.skontoProzentBp = prozent;
        QCOMPARE(r.zahlungstext(), text);
    }

    // A cancellation or credit note asks for no payment, discount terms or not.
    void gutschriftFordertKeineZahlung() {
        Rechnung r = entwurf({});
        r.skontoTage = 10;
        r.skontoProzentBp = 200;
        // For the korrektur type the credit sentence replaces the payment text, even though
        // discount terms are set.
        r.typ = Belegart::korrektur;
        QCOMPARE(r.zahlungstext(), QStringLiteral("Der Betrag wird Ihnen gutgeschrieben."));
        r.sprache = QStringLiteral("en");
        QCOMPARE(r.zahlungstext(), QStringLiteral("The amount will be credited to you."));
    }

    void hinweise_data() {
        QTest::addColumn<QString>("sprache");
        QTest::addColumn<bool>("klein");
        QTest::addColumn<int>("fall");
        QTest::addColumn<QStringList>("hinweise");
        QTest::newRow("inland ohne") << "de" << false << int(Steuerfall::inland) << QStringList{};
        // The tax-case note comes first, then one line for each prepayment, with amounts printed
        // to two decimals.
        QTest::newRow("klein und Anzahlung")
            << "de" << true << int(Steuerfall::inland)
            << QStringList{"Gemäß § 19 UStG wird keine Umsatzsteuer berechnet.",
                           "Abzüglich bereits berechneter Anzahlung RE-2025-0001: 1000.00 EUR "
                           "netto zzgl. 190.00 EUR USt = 1190.05 EUR."};
        QTest::newRow("small business and prepayment")
            << "en" << true << int(Steuerfall::inland)
            << QStringList{"No VAT charged pursuant to Sec. 19 German VAT Act (small business).",
                           "Less prepayment invoice RE-2025-0001: 1000.00 EUR net plus 190.00 EUR "
                           "VAT = 1190.05 EUR."};
        QTest::newRow("reverse charge")
            << "de" << false << int(Steuerfall::euRc)
            << QStringList{"Steuerschuldnerschaft des Leistungsempfängers (Reverse Charge).",
                           "Abzüglich bereits berechneter Anzahlung RE-2025-0001: 1000.00 EUR "
                           "netto zzgl. 190.00 EUR USt = 1190.05 EUR."};
        QTest::newRow("drittland englisch")
            << "en" << false << int(Steuerfall::drittland)
            << QStringList{"Not subject to German VAT; place of supply is the recipient's "
                           "country.",
                           "Less prepayment invoice RE-2025-0001: 1000.00 EUR net plus 190.00 EUR "
                           "VAT = 1190.05 EUR."};
        QTest::newRow("drittland")
            << "de" << false << int(Steuerfall::drittland)
            << QStringList{"Nicht im Inland steuerbar; Leistungsort beim Empfänger (§ 3a Abs. 2 "
                           "UStG). Die Steuerbarkeit richtet sich nach dem Recht des "
                           "Empfängerstaats.",
                           "Abzüglich bereits berechneter Anzahlung RE-2025-0001: 1000.00 EUR "
                           "netto zzgl. 190.00 EUR USt = 1190.05 EUR."};
    }
    void hinweise() {
        QFETCH(QString, sprache);
        QFETCH(bool, klein);
        QFETCH(int, fall);
        QFETCH(QStringList, hinweise);
        Rechnung r = entwurf({});
        r.sprache = sprache;
        r.kleinunternehmer = klein;
        r.steuerfall = static_cast<Steuerfall>(fall);
        r.waehrung = QStringLiteral("USD"); // the notes say EUR whatever the currency
        // A prepayment is added only where notes are expected, so the inland row also checks that
        // no prepayment means no notes.
        if (!hinweise.isEmpty())
            r.anzahlungen = {{"RE-2025-0001", 100000, 19000, 119005}};
        QCOMPARE(r.hinweise(), hinweise);
    }

    void zweiDezimalen_data() {
        QTest::addColumn<qint64>("cent");
        QTest::addColumn<QString>("text");
        QTest::newRow("negativ") << qint64(-123405) << "-1234.05";
        QTest::newRow("null") << qint64(0) << "0.00";
        QTest::newRow("cent") << qint64(5) << "0.05";
        QTest::newRow("negativer cent") << qint64(-5) << "-0.05";
        // Both ends of qint64 format without overflow, including min, whose magnitude is one
        // larger than max.
        QTest::newRow("maximum") << std::numeric_limits<qint64>::max() << "92233720368547758.07";
        QTest::newRow("minimum") << std::numeric_limits<qint64>::min() << "-92233720368547758.08";
    }
    void zweiDezimalen() {
        QFETCH(qint64, cent);
        QFETCH(QString, text);
        QCOMPARE(kontorello::domain::zweiDezimalen(cent), text);
    }

    // Both parsers on the same input: 2 decimals × 100 and 3 decimals × 1000.
    void deutscheZahleneingabe_data() {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<std::optional<qint64>>("cent");
        QTest::addColumn<std::optional<qint64>>("milli");
        using O = std::optional<qint64>;
        // Dots are thousands separators and the comma is the decimal mark. Cents allow at most two
        // decimals and milli three, so 12,345 parses only as milli.
        QTest::newRow("Tausenderpunkt") << "1.234,5" << O(123450) << O(1234500);
        QTest::newRow("ganz") << "12" << O(1200) << O(12000);
        QTest::newRow("nur Bruch") << ",5" << O(50) << O(500);
        QTest::newRow("drei Stellen") << "12,345" << O() << O(12345);
        QTest::newRow("vier Stellen") << "12,3456" << O() << O();
        QTest::newRow("negativ") << "-3" << O(-300) << O(-3000);
        QTest::newRow("negativer Bruch") << "-,5" << O(-50) << O(-500);
        // Both parsers reject a trailing comma, a second comma, letters, a doubled or inner minus
        // and a leading plus.
        QTest::newRow("Komma am Ende") << "12," << O() << O();
        QTest::newRow("zwei Kommas") << "1,2,3" << O() << O();
        QTest::newRow("leer") << "" << O() << O();
        QTest::newRow("nur Blanks") << "   " << O() << O();
        // Blanks are ignored anywhere in a number, but blanks alone do not make one.
        QTest::newRow("Blanks innen") << " 1 234,56 " << O(123456) << O(1234560);
        QTest::newRow("Buchstaben") << "12a" << O() << O();
        QTest::newRow("doppeltes Minus") << "--3" << O() << O();
        QTest::newRow("Minus im Bruch") << "1,-5" << O() << O();
        QTest::newRow("Plus") << "+3" << O() << O();
        // The largest cent value is max qint64; multiplied by 1000 for milli it would overflow, so
        // parseMilliDe refuses it.
        QTest::newRow("groesster Betrag")
            << "92.233.720.368.547.758,07" << O(std::numeric_limits<qint64>::max()) << O();
        QTest::newRow("ueberlauf") << "99999999999999999999" << O() << O();
    }
    void deutscheZahleneingabe() {
        QFETCH(QString, eingabe);
        QFETCH(std::optional<qint64>, cent);
        QFETCH(std::optional<qint64>, milli);
        QCOMPARE(parseCentDe(eingabe), cent);
        QCOMPARE(parseMilliDe(eingabe), milli);
    }

    void ausstellenFriertEin_data() {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("status");
        // The row names pair the type codes with document types; the correction type freezes with
        // status storno instead of ausgestellt.
        QTest::newRow("Rechnung") << "380" << int(Status::ausgestellt);
        QTest::newRow("Anzahlung") << "386" << int(Status::ausgestellt);
        QTest::newRow("Korrektur") << "384" << int(Status::storno);
    }
    void ausstellenFriertEin() {
        QFETCH(QString, typ);
        QFETCH(int, status);
        Nummernkreis kreis;
        // Stand 41 for 2025 makes 42 the next number.
        kreis.setzeStand(2025, 41);
        Rechnung r = entwurf({zeile(1000, 10000)});
        r.typ = *ausCode(typ);
        const QByteArray xml = r.ausstellen(kreis, xmlAttrappe);

        // The generator already sees the new number, so the number is set before the bytes are
        // made and the hash covers it.
        QCOMPARE(xml, QByteArray("<Invoice><ID>RE-2025-0042</ID></Invoice>"));
        QCOMPARE(r.nummer, QStringLiteral("RE-2025-0042"));
        QCOMPARE(kreis.stand().value(2025), 42);
        // sha256 holds the lowercase hex SHA-256 of exactly the bytes that were returned.
        QCOMPARE(r.sha256, QString::fromLatin1(
                               QCryptographicHash::hash(xml, QCryptographicHash::Sha256).toHex()));
        QCOMPARE(int(r.status), status);
        QVERIFY(r.festgeschrieben);
        // Once frozen, the lines cannot be replaced, and the throw leaves the single line in
        // place.
        QVERIFY_THROWS_EXCEPTION(Zustandsfehler, r.setzePositionen({}));
        QCOMPARE(r.positionen().size(), 1);

        // A second ausstellen fails with a message naming the current status, and what() puts the
        // exception name in front of it.
        try {
            r.ausstellen(kreis, xmlAttrappe);
            QFAIL("zweites Ausstellen muss scheitern");
        } catch (const FestschreibungsFehler &f) {
            const QString erwartet = QStringLiteral("Nur Entwürfe können ausgestellt werden "
                                                    "(ist: %1).")
                                         .arg(bezeichnung(static_cast<Status>(status)));
            QCOMPARE(f.meldung(), erwartet);
            QCOMPARE(QString::fromUtf8(f.what()), "FestschreibungsFehler: " + erwartet);
        }
        // The failed second attempt drew no number.
        QCOMPARE(kreis.stand().value(2025), 42);
    }

    void ausstellenBehaeltVorhandeneNummer() {
        Nummernkreis kreis;
        Rechnung r = entwurf({zeile(1000, 100)});
        r.nummer = QStringLiteral("RE-2025-0007");
        r.ausstellen(kreis, xmlAttrappe);
        QCOMPARE(r.nummer, QStringLiteral("RE-2025-0007"));
        // An existing number is kept and the counter left untouched, so the preview still offers
        // the first number.
        QVERIFY(kreis.stand().isEmpty());
        QCOMPARE(kreis.vorschau(2025), QStringLiteral("RE-2025-0001"));
    }

    // A failing generator must not cost a number: the range stays gap-free.
    void scheiternderErzeugerVerbrauchtKeineNummer() {
        Nummernkreis kreis;
        Rechnung r = entwurf({zeile(1000, 100)});
        // The generator throws after the number would have been drawn; afterwards number, status,
        // frozen flag and counter must all be as before.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 r.ausstellen(kreis, [](const Rechnung &) -> QByteArray {
                                     throw std::runtime_error("kaputt");
                                 }));
        QVERIFY(!r.nummer);
        QCOMPARE(r.status, Status::entwurf);
        QVERIFY(!r.festgeschrieben);
        QVERIFY(kreis.stand().isEmpty());
        // The next successful issue gets 0001, so the failure left no gap.
        r.ausstellen(kreis, xmlAttrappe);
        QCOMPARE(r.nummer, QStringLiteral("RE-2025-0001"));
    }

    void stornoIstDasGenaueNegativ() {
        // Format with year, the buyer's short code and a 4-digit sequence; the rows show %kunde%
        // filled from kaeufer.kuerzel.
        Nummernkreis kreis(Nummernformat{"RE-%jahr%-%kunde%-%nr%", 4, "AR"});
        Rechnung r = entwurf({zeile(1000, 10000)});
        r.kaeuferReferenz = QStringLiteral("Bestellung 7");
        r.skontoTage = 10;
        r.skontoProzentBp = 200;
        r.zweisprachig = true;
        r.iban = QStringLiteral("DE02120300000000202051");
        r.ausstellen(kreis, xmlAttrappe);
        QCOMPARE(r.nummer, QStringLiteral("RE-2025-KAG-0001"));

        // Cancelling with a 2026 date draws from the 2026 sequence, so the cancellation gets 0001
        // again under the new year, and the original becomes storniert.
        const Rechnung s = r.stornieren(kreis, QDate(2026, 1, 10));
        QCOMPARE(r.status, Status::storniert);
        QCOMPARE(s.nettoCent(), qint64(-10000));
        QCOMPARE(s.ustCent(), qint64(-1900));
        QCOMPARE(s.bruttoCent(), qint64(-11900));
        QCOMPARE(s.nummer, QStringLiteral("RE-2026-KAG-0001"));
        QCOMPARE(s.typ, Belegart::korrektur);
        QCOMPARE(s.referenzAuf, r.nummer);
        QCOMPARE(s.datum, QDate(2026, 1, 10));
        // The service date equals the original's invoice date, while datum is the cancellation
        // date.
        QCOMPARE(s.leistungsdatum, QDate(2025, 3, 5));
        // The cancellation is a new, unfrozen draft without bilingual output, buyer reference,
        // discount terms or hash; IBAN and buyer are carried over.
        QCOMPARE(s.status, Status::entwurf);
        QVERIFY(!s.festgeschrieben);
        QVERIFY(!s.zweisprachig);
        QVERIFY(!s.kaeuferReferenz && !s.skontoTage && !s.skontoProzentBp && !s.sha256);
        QCOMPARE(s.iban, r.iban);
        QCOMPARE(s.kaeufer, r.kaeufer);

        try {
            // A cancelled invoice cannot be cancelled again, because only issued ones qualify.
            r.stornieren(kreis, QDate(2026, 1, 11));
            QFAIL("ein storniertes Dokument darf nicht erneut storniert werden");
        } catch (const FestschreibungsFehler &f) {
            QCOMPARE(f.meldung(), "Nur ausgestellte Rechnungen können storniert werden.");
        }
    }

    // Half cents in lines and groups: symmetric rounding makes every total negate exactly.
    void stornoMitHalbenCents() {
        Nummernkreis kreis;
        // Lines with half cents: 1500 × 1 gives 1.5, so 2; 333 × 100 gives 33.3, so 33; 2500 ×
        // 1999 at 7 % gives 4997.5, so 4998; plus one line with category E. Negation must flip
        // each of these roundings exactly.
        Rechnung r = entwurf(
            {zeile(1500, 1), zeile(333, 100), zeile(2500, 1999, 700), zeile(1000, 250, 0, "E")});
        r.anzahlungen = {{"RE-2025-0001", 1000, 190, 1190}};
        r.ausstellen(kreis, xmlAttrappe);
        Rechnung s = r.stornieren(kreis, QDate(2025, 4, 1));
        QCOMPARE(s.nettoCent(), -r.nettoCent());
        QCOMPARE(s.ustCent(), -r.ustCent());
        QCOMPARE(s.zahlbetragCent(), -r.zahlbetragCent());
        // Prepayments are negated too, so the amount to pay flips sign as a whole.
        QCOMPARE(s.anzahlungen.at(0).brutto, qint64(-1190));
        QCOMPARE(s.ustGruppen().size(), r.ustGruppen().size());
        for (qsizetype i = 0; i < s.ustGruppen().size(); ++i)
            QCOMPARE(s.ustGruppen().at(i).steuerCent, -r.ustGruppen().at(i).steuerCent);
        // The original took 0001 in 2025, so the cancellation dated 1 April 2025 takes 0002 when
        // it is created.
        QCOMPARE(s.nummer, QStringLiteral("RE-2025-0002"));

        // The cancellation is issued as a correcting document and keeps its own number.
        s.ausstellen(kreis, xmlAttrappe);
        // Issuing the cancellation gives status storno and draws nothing more: the counter stays
        // at 2.
        QCOMPARE(s.status, Status::storno);
        QCOMPARE(s.nummer, QStringLiteral("RE-2025-0002"));
        QCOMPARE(kreis.stand().value(2025), 2);
    }

    void nurAusgestellteWerdenStorniert() {
        Nummernkreis kreis;
        Rechnung r = entwurf({zeile(1000, 100)});
        // Cancelling a draft throws and changes neither the counter nor the status.
        QVERIFY_THROWS_EXCEPTION(FestschreibungsFehler, r.stornieren(kreis, QDate(2025, 4, 1)));
        QVERIFY(kreis.stand().isEmpty());
        QCOMPARE(r.status, Status::entwurf);
    }

    void einheiten() {
        // Known unit codes get a readable name, and unknown ones come back unchanged.
        QCOMPARE(einheitKlartext("HUR"), QStringLiteral("Stunde"));
        QCOMPARE(einheitKlartext("MTK"), QStringLiteral("m²"));
        QCOMPARE(einheitKlartext("XYZ"), QStringLiteral("XYZ"));
        // C62 is both the first entry of the unit list and the default unit of a new Position.
        QCOMPARE(kontorello::domain::einheiten().first().code, QStringLiteral("C62"));
        QCOMPARE(Position().einheit, QStringLiteral("C62"));
    }
};

// Runs the slots under a QCoreApplication; the .moc include is needed because the Q_OBJECT class
// is defined in this .cpp.
QTEST_GUILESS_MAIN(ModellTest)
#include "modell_test.moc"

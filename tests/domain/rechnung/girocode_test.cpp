/*
 * Checks the GiroCode payload. girocodeNutzlast turns an Ueberweisung into newline-separated
 * lines, or into nothing when the transfer cannot be paid. girocodeFuer and girocodeFehlgrund
 * decide from a Rechnung whether a code is printed and, if not, which reason the user reads.
 * Data-driven slots pair each input with the exact expected bytes, and an empty expectation stands
 * for no code. The cases pin down how text is normalised (spaces, letter case, control and
 * invisible characters), the field limits, the 331-byte ceiling and which invoices ask for payment
 * at all.
 */
#include "domain/rechnung/girocode.h"

#include "hilfen/rechnungen.h"

#include <QTest>
#include <functional>

using namespace kontorello::domain;
using namespace kontorello::testhilfen;

// Registering both types lets QTest keep them in data columns and hand them back through QFETCH.
Q_DECLARE_METATYPE(Ueberweisung)
Q_DECLARE_METATYPE(Rechnung)

namespace {

// The fixtures' IBAN with its spaces removed, which is the form the payload must carry.
constexpr auto IBAN = "DE89370400440532013000";

// Baseline transfer that every row starts from: an IBAN written with spaces, no BIC and 123456
// cents.
Ueberweisung ueberweisung() {
    return {.empfaenger = "Grünwald Webdesign",
            .iban = "DE89 3704 0044 0532 0130 00",
            .bic = QString(),
            .betragCent = 123456,
            .waehrung = "EUR",
            .verwendungszweck = "RE-2026-0001"};
}

// Joins with a single newline and adds none at the end, so the last line carries no terminator, as
// in the expected payloads.
QByteArray zeilen(const QStringList &z) {
    return z.join(u'\n').toUtf8();
}

// Issued-looking invoice with one line and the IBAN spaced as a user would type it; the
// fuerRechnung test expects 1190.00 EUR from it.
Rechnung rechnung() {
    Rechnung r;
    r.verkaeufer = verkaeufer();
    r.kaeufer = kaeufer();
    r.datum = QDate(2026, 3, 5);
    r.nummer = "RE-2026-0001";
    r.iban = "DE89 3704 0044 0532 0130 00";
    r.setzePositionen({pos("Webseite", 1000, 100000, 1900)});
    return r;
}

} // namespace

class GirocodeTest : public QObject {
    Q_OBJECT

private slots:
    void nutzlast_data() {
        QTest::addColumn<Ueberweisung>("u");
        QTest::addColumn<QByteArray>("erwartet"); // empty: no code

        // Four fixed header lines. After them the rows expect BIC, name, IBAN, currency plus
        // amount, a line that is empty in every row here, the structured reference and then the
        // free text.
        const QStringList kopf{"BCD", "002", "1", "SCT"};
        // With no BIC the BIC line stays empty, the IBAN loses its spaces and 123456 cents become
        // EUR1234.56.
        QTest::newRow("ohne BIC, Freitext")
            << ueberweisung()
            << zeilen(kopf + QStringList{"", "Grünwald Webdesign", IBAN, "EUR1234.56", "", "",
                                         "RE-2026-0001"});
        Ueberweisung u = ueberweisung();
        // The BIC is upper-cased and its spaces go. A reference that starts with rf and has
        // correct check digits goes into the reference line, compacted and upper-cased, and the
        // payload ends there with no free-text line.
        u.bic = "cobadeff xxx";
        u.verwendungszweck = "rf18 5390 0754 7034";
        QTest::newRow("BIC und RF-Referenz strukturiert")
            << u
            << zeilen(kopf + QStringList{"COBADEFFXXX", "Grünwald Webdesign", IBAN, "EUR1234.56",
                                         "", "RF18539007547034"});
        u = ueberweisung();
        // A BIC that fails the check is dropped instead of refusing the whole payload; 1 cent
        // prints as EUR0.01.
        u.bic = "KEINBIC";
        u.verwendungszweck = "RF19539007547034"; // wrong check digits: free text
        u.betragCent = 1;
        QTest::newRow("falsche BIC weg, falsches RF als Text")
            << u
            << zeilen(kopf + QStringList{"", "Grünwald Webdesign", IBAN, "EUR0.01", "", "",
                                         "RF19539007547034"});
        u = ueberweisung();
        u.verwendungszweck = QString();
        // 99,999,999,999 cents is still accepted and prints as EUR999999999.99, while the
        // rejection list below refuses 100,000,000,000. Without a purpose the payload stops right
        // after the amount, with no trailing empty lines.
        u.betragCent = 99'999'999'999;
        QTest::newRow("ohne Verwendungszweck endet nach dem Betrag")
            << u << zeilen(kopf + QStringList{"", "Grünwald Webdesign", IBAN, "EUR999999999.99"});
        u = ueberweisung();
        // CR LF and the tab each become one space and trailing blanks are removed, so the name
        // comes out as Firma mit Umbruch.
        u.empfaenger = "Firma\r\nmit\tUmbruch  ";
        u.verwendungszweck = "Rechnung\nRE-1";
        QTest::newRow("Umbrüche werden Leerzeichen")
            << u
            << zeilen(kopf + QStringList{"", "Firma mit Umbruch", IBAN, "EUR1234.56", "", "",
                                         "Rechnung RE-1"});
        u = ueberweisung();
        // The name is cut to 70 characters and the free text to 140.
        u.empfaenger = QString(80, u'N');
        u.verwendungszweck = QString(150, u'v');
        QTest::newRow("Name auf 70, Text auf 140 Zeichen")
            << u
            << zeilen(kopf + QStringList{"", QString(70, u'N'), IBAN, "EUR1234.56", "", "",
                                         QString(140, u'v')});
        // A name of 70 four-byte characters with the invoice number would pass 331 bytes: the
        // name gives way, the invoice number stays whole.
        const QString breit = QString::fromUcs4(U"\U0001D538");
        // With 66 four-byte characters the payload is 14 header bytes + 1 + 265 + 23 + 11 + 2 + 12
        // = 328 bytes. A 67th character adds 4 bytes and passes 331, so 66 is the most that fits.
        u = ueberweisung();
        u.empfaenger = breit.repeated(70);
        QTest::newRow("langer Name weicht, die Rechnungsnummer bleibt")
            << u
            << zeilen(kopf + QStringList{"", breit.repeated(66), IBAN, "EUR1234.56", "", "",
                                         "RE-2026-0001"});
        // Only a name down to one character lets a long free text give way.
        u = ueberweisung();
        // Both fields take two UTF-8 bytes per character, so together they are far over the limit.
        // The name shrinks to one character first, and only then does the text give way.
        u.empfaenger = QString(70, u'Ä');
        u.verwendungszweck = QString(140, u'ü');
        const QByteArray ohneText =
            zeilen(kopf + QStringList{"", QStringLiteral("Ä"), IBAN, "EUR1234.56", "", "", ""});
        // ohneText is 54 bytes, so (331 − 54) / 2 = 138 two-byte characters fit, for a total of
        // 330 bytes. Halving keeps the cut on a character boundary, whereas 140 characters would
        // reach 334 bytes.
        const int platz = (331 - ohneText.size()) / 2;
        QTest::newRow("UTF-8 über 331 Bytes kürzt erst den Namen ganz")
            << u << ohneText + QString(platz, u'ü').toUtf8();
        u = ueberweisung();
        // Direction overrides, isolates and zero-width characters are removed, which leaves
        // exactly the baseline name.
        u.empfaenger = QString::fromUtf8("\u202EGr\u00FCn\u200Bwald\uFEFF Web\u200Ddesign\u2066");
        QTest::newRow("Richtungs- und unsichtbare Zeichen fallen weg")
            << u
            << zeilen(kopf + QStringList{"", "Grünwald Webdesign", IBAN, "EUR1234.56", "", "",
                                         "RE-2026-0001"});
        u = ueberweisung();
        // A 15-character IBAN is accepted, so the length check depends on the country; lowercase
        // letters are upper-cased and spaces removed.
        u.iban = "no93 8601 1117 947";
        QTest::newRow("kurze norwegische IBAN")
            << u
            << zeilen(kopf + QStringList{"", "Grünwald Webdesign", "NO9386011117947", "EUR1234.56",
                                         "", "", "RE-2026-0001"});

        // Every mutation here must yield no payload: no IBAN, wrong check digits, a DE IBAN of the
        // wrong length, a country code without IBAN, a name that is blank after trimming, a zero,
        // negative or too large amount, or USD.
        for (const auto &[name, aendern] :
             std::initializer_list<std::pair<const char *, std::function<void(Ueberweisung &)>>>{
                 {"ohne IBAN", [](Ueberweisung &x) { x.iban.clear(); }},
                 {"IBAN mit falscher Prüfziffer",
                  [](Ueberweisung &x) { x.iban = "DE88370400440532013000"; }},
                 {"deutsche IBAN mit 20 Zeichen und stimmiger Prüfziffer",
                  [](Ueberweisung &x) { x.iban = "DE863704004405320130"; }},
                 {"Land ohne IBAN", [](Ueberweisung &x) { x.iban = "XX46370400440532013000"; }},
                 {"ohne Empfänger", [](Ueberweisung &x) { x.empfaenger = " \n "; }},
                 {"Betrag null", [](Ueberweisung &x) { x.betragCent = 0; }},
                 {"Betrag negativ", [](Ueberweisung &x) { x.betragCent = -500; }},
                 {"Betrag zu groß", [](Ueberweisung &x) { x.betragCent = 100'000'000'000; }},
                 {"USD", [](Ueberweisung &x) { x.waehrung = "USD"; }}}) {
            Ueberweisung x = ueberweisung();
            aendern(x);
            QTest::newRow(name) << x << QByteArray();
        }
    }

    void nutzlast() {
        QFETCH(Ueberweisung, u);
        QFETCH(QByteArray, erwartet);
        // value_or turns an absent payload into an empty array, so rows with an empty expectation
        // assert a refusal. Any payload that is returned must also stay within 331 bytes.
        const auto n = girocodeNutzlast(u);
        QCOMPARE(n.value_or(QByteArray()), erwartet);
        if (n)
            QVERIFY(n->size() <= 331);
    }

    void fuerRechnung_data() {
        QTest::addColumn<Rechnung>("r");
        QTest::addColumn<bool>("mitCode");
        QTest::newRow("ausgestellte Rechnung") << rechnung() << true;
        Rechnung r = rechnung();
        r.typ = Belegart::anzahlung;
        QTest::newRow("Anzahlung") << r << true;
        r = rechnung();
        // A preview without an invoice number gets no code.
        r.nummer.reset();
        QTest::newRow("Vorschau ohne Nummer") << r << false;
        // None of these three document types gets a code, while the prepayment type above does.
        for (Belegart art : {Belegart::gutschrift, Belegart::korrektur, Belegart::selbstfaktura}) {
            r = rechnung();
            r.typ = art;
            QTest::newRow(qPrintable("Typ " + code(art))) << r << false;
        }
        r = rechnung();
        r.waehrung = "CHF";
        QTest::newRow("Fremdwährung") << r << false;
        r = rechnung();
        r.iban.reset();
        QTest::newRow("ohne IBAN") << r << false;
        r = rechnung();
        // A single prepayment with gross 119000 equals the invoice's gross of 1190.00, leaving
        // nothing to pay and so no code.
        r.anzahlungen = {{"RE-2026-0000", 100000, 19000, 119000}};
        QTest::newRow("nichts mehr zu zahlen") << r << false;
    }

    // What the user reads when an invoice that would carry a code has none.
    void fehlgrund_data() {
        QTest::addColumn<QString>("iban");
        QTest::addColumn<QString>("grund"); // empty: the code is printed
        QTest::newRow("gültig") << "DE89 3704 0044 0532 0130 00"
                                << "";
        // The reason names the actual length of 20 and the 22 expected for the country code DE.
        QTest::newRow("Länge") << "DE863704004405320130"
                               << "Kein GiroCode auf der Rechnung: Die IBAN DE863704004405320130 "
                                  "hat 20 Zeichen; eine IBAN aus DE hat 22.";
        QTest::newRow("Prüfziffer") << "DE88370400440532013000"
                                    << "Kein GiroCode auf der Rechnung: Die Prüfziffern der IBAN "
                                       "DE88370400440532013000 stimmen nicht — vermutlich ein "
                                       "Tippfehler.";
        QTest::newRow("Land") << "XX46370400440532013000"
                              << "Kein GiroCode auf der Rechnung: Die IBAN "
                                 "XX46370400440532013000 beginnt mit XX, einem Land ohne IBAN.";
        QTest::newRow("Form") << "DE89-3704"
                              << "Kein GiroCode auf der Rechnung: Die IBAN DE89-3704 hat nicht "
                                 "die Form einer IBAN (Ländercode, zwei Prüfziffern, dann "
                                 "Buchstaben und Ziffern).";
    }
    void fehlgrund() {
        QFETCH(QString, iban);
        QFETCH(QString, grund);
        Rechnung r = rechnung();
        r.iban = iban;
        QCOMPARE(girocodeFehlgrund(r), grund);
        // The printed reason and the code agree: a code exists exactly when the reason is empty.
        QCOMPARE(girocodeFuer(r).has_value(), grund.isEmpty());
    }

    void fuerRechnung() {
        QFETCH(Rechnung, r);
        QFETCH(bool, mitCode);
        const auto n = girocodeFuer(r);
        QCOMPARE(n.has_value(), mitCode);
        if (mitCode)
            QCOMPARE(*n, zeilen({"BCD", "002", "1", "SCT", "", "Grünwald Webdesign", IBAN,
                                 "EUR1190.00", "", "", "RE-2026-0001"}));
    }

    // A filed invoice asks for what is still open: a partly paid one for the rest, a paid,
    // credited or settled one (nothing open) for nothing at all.
    void nurWasOffenIst() {
        // The third argument replaces the amount with what is still open: 40000 cents print as
        // EUR400.00, while zero or a negative remainder gives no code.
        QCOMPARE(girocodeFuer(rechnung(), {}, qint64(40000)).value_or(QByteArray()),
                 zeilen({"BCD", "002", "1", "SCT", "", "Grünwald Webdesign", IBAN, "EUR400.00", "",
                         "", "RE-2026-0001"}));
        QCOMPARE(girocodeFuer(rechnung(), {}, qint64(0)), std::nullopt);
        QCOMPARE(girocodeFuer(rechnung(), {}, qint64(-5)), std::nullopt);
    }
};

// Runs the slots under a QCoreApplication; the .moc include is needed because the Q_OBJECT class
// is defined in this .cpp.
QTEST_GUILESS_MAIN(GirocodeTest)
#include "girocode_test.moc"

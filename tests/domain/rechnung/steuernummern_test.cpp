/*
 * Table-driven tests for the three tax number checks, the check-digit function and the two
 * normalising helpers. befunde_data pairs a check name with an input and an expected optional
 * finding. befunde picks the matching function by that name, runs it, and compares presence,
 * message and error flag. An empty optional means the input passes or is blank. A finding with
 * istFehler true is an error, and with false only a hint, so the same wrong check digit is an
 * error for the own ID but only a hint for a customer's.
 */
#include "domain/rechnung/steuernummern.h"

#include <QTest>

#include <functional>

using namespace kontorello::domain;

namespace {

// Expected text for a DE number whose last digit doesn't match the first eight; the own-ID error
// row and the customer hint row share it, so both checks must produce identical wording.
const QString PRUEFZIFFER = QStringLiteral(
    "Die Prüfziffer stimmt nicht. Die letzte Ziffer wird aus den ersten acht berechnet — eine "
    "ausgedachte Nummer besteht die Prüfung fast nie, und ein Zahlendreher fällt so auf. Bitte "
    "mit dem Bescheid des Bundeszentralamts vergleichen.");

// Builds the expected length message; n counts every character after "DE", not only digits, as the
// "DE12345678X" row expecting 9 shows.
QString laenge(int n) {
    return QStringLiteral("Nach „DE“ folgen genau 9 Ziffern — hier sind es %1. Beispiel: "
                          "DE123456789")
        .arg(n);
}

} // namespace

class SteuernummernTest : public QObject {
    Q_OBJECT

private slots:
    void befunde_data() {
        QTest::addColumn<QString>("pruefung");
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<std::optional<Nummernbefund>>("befund");
        using B = std::optional<Nummernbefund>;
        // fehler builds an expected error (istFehler true) and hinweis an expected hint (false),
        // while a bare B() expects no finding at all.
        const auto fehler = [](const QString &m) { return B(Nummernbefund{true, m}); };
        const auto hinweis = [](const QString &m) { return B(Nummernbefund{false, m}); };

        // An input made only of separators counts as empty for the own ID, so there is no finding
        // rather than a length error.
        QTest::newRow("eigene leer") << "eigene"
                                     << " -/ " << B();
        // Lower case and spaces are cleaned away before checking, and the final 8 is what
        // ustIdPruefziffer gives for 12345678, so the number passes.
        QTest::newRow("eigene gesaeubert gueltig") << "eigene"
                                                   << "de 123 456 788" << B();
        // The same eight digits with a last digit of 9: for the own ID the mismatch is an error.
        QTest::newRow("eigene Pruefziffer") << "eigene"
                                            << "DE123456789" << fehler(PRUEFZIFFER);
        QTest::newRow("eigene kein DE")
            << "eigene"
            << "AT123456789" << fehler("Eine deutsche USt-IdNr. beginnt mit „DE“.");
        QTest::newRow("eigene acht Ziffern") << "eigene"
                                             << "DE12345678" << fehler(laenge(8));
        // Nine characters follow "DE" but one is a letter; the row expects the length message with
        // 9, not a check-digit message.
        QTest::newRow("eigene Buchstabe zaehlt mit") << "eigene"
                                                     << "DE12345678X" << fehler(laenge(9));
        // Only the prefix: the count after "DE" is 0.
        QTest::newRow("eigene leerer Rest") << "eigene"
                                            << "DE" << fehler(laenge(0));

        QTest::newRow("Steuernummer leer") << "steuer"
                                           << "" << B();
        // Slashes are ignored, and 18181508155 has 11 digits, which fits the regional scheme.
        QTest::newRow("Steuernummer Landesschema") << "steuer"
                                                   << "181/815/08155" << B();
        QTest::newRow("Steuernummer zwoelf") << "steuer"
                                             << "123456789012" << B();
        // Thirteen digits fit the nationwide scheme.
        QTest::newRow("Steuernummer bundeseinheitlich") << "steuer"
                                                        << "1121081508150" << B();
        // Tax number problems are only hints; %1 is the digit count after separators are dropped,
        // e.g. "12/345" gives 5.
        const QString steuerHinweis =
            QStringLiteral("Eine deutsche Steuernummer hat 10 bis 11 Ziffern (Landesschema) oder "
                           "13 (bundeseinheitlich) — hier sind es %1.");
        QTest::newRow("Steuernummer fuenf") << "steuer"
                                            << "12/345" << hinweis(steuerHinweis.arg(5));
        QTest::newRow("Steuernummer vierzehn")
            << "steuer"
            << "12345678901234" << hinweis(steuerHinweis.arg(14));

        QTest::newRow("Kunde leer") << "kunde"
                                    << "" << B();
        // After the code AT come 9 characters (U12345678), inside the 8 to 12 range, so there is
        // no finding.
        QTest::newRow("Kunde AT") << "kunde"
                                  << "ATU12345678" << B();
        // Greece is accepted under EL; the GR row below gets the non-EU hint instead.
        QTest::newRow("Kunde Griechenland EL") << "kunde"
                                               << "EL123456789" << B();
        QTest::newRow("Kunde DE gueltig") << "kunde"
                                          << "DE123456788" << B();
        // For a customer a DE check-digit mismatch is only a hint, with the same text as the
        // own-ID error.
        QTest::newRow("Kunde DE Pruefziffer nur Hinweis") << "kunde"
                                                          << "DE123456789" << hinweis(PRUEFZIFFER);
        // "de 1234" is cleaned to DE1234: DE customers get the DE length message with 4, not the
        // EU length message.
        QTest::newRow("Kunde DE Laenge nur Hinweis") << "kunde"
                                                     << "de 1234" << hinweis(laenge(4));
        // EU length hint, counting characters after the two-letter code: FR1234567 has 7 and
        // NL1234567890123 has 13, each just outside 8 to 12.
        const QString kundeLaenge =
            QStringLiteral("Ungewöhnliche Länge: In der EU folgen dem Ländercode 8 bis 12 "
                           "Zeichen, hier sind es %1.");
        QTest::newRow("Kunde zu kurz") << "kunde"
                                       << "FR1234567" << hinweis(kundeLaenge.arg(7));
        QTest::newRow("Kunde zu lang") << "kunde"
                                       << "NL1234567890123" << hinweis(kundeLaenge.arg(13));
        // Expected for any prefix that isn't an accepted EU code; CH, GR, XI and a single letter
        // all end up here.
        const QString keinEu = QStringLiteral(
            "Beginnt nicht mit einem EU-Ländercode. Bei Reverse-Charge gehört die USt-IdNr. des "
            "Kunden mit Länderkürzel auf die Rechnung.");
        QTest::newRow("Kunde Schweiz") << "kunde"
                                       << "CHE-123.456.789" << hinweis(keinEu);
        QTest::newRow("Kunde GR") << "kunde"
                                  << "GR123456789" << hinweis(keinEu);
        QTest::newRow("Kunde XI") << "kunde"
                                  << "XI123456789" << hinweis(keinEu);
        QTest::newRow("Kunde ein Zeichen") << "kunde"
                                           << "a" << hinweis(keinEu);
    }
    void befunde() {
        QFETCH(QString, pruefung);
        QFETCH(QString, eingabe);
        QFETCH(std::optional<Nummernbefund>, befund);
        // Any name other than "eigene" or "steuer" falls through to the customer check.
        const std::function<std::optional<Nummernbefund>(const QString &)> pruefe =
            pruefung == "eigene"   ? pruefeEigeneUstId
            : pruefung == "steuer" ? pruefeSteuernummer
                                   : pruefeKundenUstId;
        const auto ist = pruefe(eingabe);
        // QCOMPARE returns from the slot on failure, so the member accesses below only run when
        // ist holds a value.
        QCOMPARE(ist.has_value(), befund.has_value());
        if (befund) {
            QCOMPARE(ist->meldung, befund->meldung);
            QCOMPARE(ist->istFehler, befund->istFehler);
        }
    }

    void pruefziffer_data() {
        QTest::addColumn<QString>("acht");
        QTest::addColumn<int>("ziffer");
        // The digits behind the valid DE123456788 used above: 12345678 yields 8.
        QTest::newRow("Beispiel") << "12345678" << 8;
        // Even all zeros give a non-zero digit, 3.
        QTest::newRow("Nullen") << "00000000" << 3;
        // p ends at 1 here, so 11 - p would be 10: the digit is 0.
        QTest::newRow("zehn wird null") << "00000002" << 0;
    }
    void pruefziffer() {
        QFETCH(QString, acht);
        QFETCH(int, ziffer);
        QCOMPARE(ustIdPruefziffer(acht), ziffer);
    }

    void normalisierung() {
        // sauber upper-cases the letters and drops the space, hyphen, dot and the ö; nurZiffern
        // keeps digits only, dropping slashes and the letter.
        QCOMPARE(sauber(QStringLiteral("de 123-456.78ö9")), QStringLiteral("DE123456789"));
        QCOMPARE(nurZiffern(QStringLiteral("181/815/08155 x")), QStringLiteral("18181508155"));
    }
};

// Runs the slots without a GUI application; the .moc include below supplies the meta-object code
// for this class, which is declared in a .cpp file.
QTEST_GUILESS_MAIN(SteuernummernTest)
#include "steuernummern_test.moc"

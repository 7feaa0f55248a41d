// The creation form's rules without a screen: form → invoice, the draft payload, the checks
// before issuing, the confirmation text and the XRechnung hints.

#include "domain/eingang/ausstellersicht.h"
#include "domain/rechnung/generator_cii.h"
#include "domain/rechnung/generator_ubl.h"
#include "erstellen/formular.h"

#include <QtTest>
#include <functional>

using namespace kontorello;
using namespace kontorello::domain;
using ui::Formular;
using ui::PositionsEingabe;

using Aenderung = std::function<void(Formular &)>;
// Lets a std::function that edits a form travel as a QTest data column, so each row states its
// case as a change to a shared starting form.
Q_DECLARE_METATYPE(Aenderung)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// A fixed issue date keeps drafts, checks and hints independent of the day the tests run; entwurf
// is expected to copy it into the invoice date.
const QDate heute(2026, 2, 3);

// A seller with a complete profile, a buyer and one row 1,5 × 80 at 19 %.
Formular vollesFormular() {
    Formular f;
    f.fName = QStringLiteral("Kontor Lehmann");
    f.fStrasse = QStringLiteral("Hafenweg 3");
    f.fPlz = QStringLiteral("20457");
    f.fOrt = QStringLiteral("Hamburg");
    f.fUstId = QStringLiteral("DE123456788");
    // Entered with spaces; entwurf and profilAusFeldern are expected to store it without them.
    f.fIban = QStringLiteral("DE02 1203 0000 0000 2020 51");
    f.kName = QStringLiteral("Muster GmbH");
    // Columns are description, quantity, price, unit code and rate in basis points: "1,5" uses a
    // decimal comma and 1900 means 19 %, so the net is 1,5 × 80 = 120,00.
    f.positionen = {PositionsEingabe{QStringLiteral("Beratung"), QStringLiteral("1,5"),
                                     QStringLiteral("80"), QStringLiteral("HUR"), 1900}};
    return f;
}

// The same with every datum an XRechnung portal asks for: no hint expected.
Formular xrechnungFormular() {
    Formular f = vollesFormular();
    f.fTelefon = QStringLiteral("040 123456");
    f.fEmail = QStringLiteral("info@lehmann.example");
    f.kEmail = QStringLiteral("rechnung@muster.example");
    f.kStrasse = QStringLiteral("Marktplatz 1");
    f.kPlz = QStringLiteral("12345");
    f.kOrt = QStringLiteral("Musterhausen");
    // Without this buyer reference the rules add a BR-DE-15 hint, as the keine käuferreferenz row
    // shows.
    f.kReferenz = QStringLiteral("Bestellung 42");
    return f;
}

} // namespace

class ErstellenFormularTest : public QObject {
    Q_OBJECT

private slots:
    void entwurf_data() {
        // Each row edits the full form; when ergibtRechnung is false the remaining columns are
        // ignored, because the test returns once no invoice comes out.
        QTest::addColumn<Aenderung>("aenderung");
        QTest::addColumn<bool>("ergibtRechnung");
        QTest::addColumn<QString>("kat");
        QTest::addColumn<int>("satz");
        // Quantity is in thousandths of a unit and amounts in cents, as the rows show: "1,5"
        // becomes 1500.
        QTest::addColumn<qint64>("menge");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("waehrung");
        QTest::addColumn<qint64>("brutto");

        auto keine = [](Formular &) {};
        // Base case: 1,5 × 80,00 = 12000 cents net, plus 19 % (2280) gives 14280 gross, with
        // category S and type code 380.
        QTest::newRow("inland") << Aenderung(keine) << true << "S" << 1900 << qint64(1500) << "380"
                                << "EUR" << qint64(14280);
        // A credit note turns the entered quantity 2 into -2000, so net is -160,00 and gross
        // -160,00 × 1,19 = -19040, under type code 384.
        QTest::newRow("gutschrift negiert die Menge") << Aenderung([](Formular &f) {
            f.art = Rechnungsart::gutschrift;
            f.positionen[0].menge = QStringLiteral("2");
        }) << true << "S" << 1900 << qint64(-2000) << "384"
                                                      << "EUR" << qint64(-19040);
        // The tax case overrides the row's 1900, so gross equals the net 12000.
        QTest::newRow("eu rc: AE und 0 % trotz 19 % im Feld")
            << Aenderung([](Formular &f) { f.steuerfall = Steuerfall::euRc; }) << true << "AE" << 0
            << qint64(1500) << "380"
            << "EUR" << qint64(12000);
        // Outside the EU the chosen currency is kept and the row goes to category O at 0 %.
        QTest::newRow("drittland in USD") << Aenderung([](Formular &f) {
            f.steuerfall = Steuerfall::drittland;
            f.waehrung = QStringLiteral("USD");
        }) << true << "O" << 0 << qint64(1500)
                                          << "380"
                                          << "USD" << qint64(12000);
        // The currency choice only counts for the drittland case; inland drafts stay in EUR with
        // the full 19 % gross.
        QTest::newRow("inland bleibt EUR, auch wenn USD gewählt war")
            << Aenderung([](Formular &f) { f.waehrung = QStringLiteral("USD"); }) << true << "S"
            << 1900 << qint64(1500) << "380"
            << "EUR" << qint64(14280);
        // A small business issues category E at 0 % whatever the row's rate.
        QTest::newRow("kleinunternehmer")
            << Aenderung([](Formular &f) { f.kleinunternehmer = true; }) << true << "E" << 0
            << qint64(1500) << "380"
            << "EUR" << qint64(12000);
        // A down-payment invoice keeps the normal tax and changes only the type code.
        QTest::newRow("anzahlung ist 386")
            << Aenderung([](Formular &f) { f.art = Rechnungsart::anzahlung; }) << true << "S"
            << 1900 << qint64(1500) << "386"
            << "EUR" << qint64(14280);
        // A row with quantity zero is not a position; with no other row the form yields no
        // invoice.
        QTest::newRow("menge 0 zählt nicht")
            << Aenderung([](Formular &f) { f.positionen[0].menge = QStringLiteral("0"); }) << false
            << "" << 0 << qint64(0) << ""
            << "" << qint64(0);
        // An unparsable price leaves no usable row either.
        QTest::newRow("preis keine zahl")
            << Aenderung([](Formular &f) { f.positionen[0].preis = QStringLiteral("achtzig"); })
            << false << "" << 0 << qint64(0) << ""
            << "" << qint64(0);
        // Whitespace alone counts as an empty description.
        QTest::newRow("leere bezeichnung")
            << Aenderung([](Formular &f) { f.positionen[0].bezeichnung = QStringLiteral("  "); })
            << false << "" << 0 << qint64(0) << ""
            << "" << qint64(0);
        // With the VAT id cleared and no tax number set, no invoice results; the next row shows
        // that a tax number alone is enough.
        QTest::newRow("ohne steuerkennung") << Aenderung([](Formular &f) { f.fUstId.clear(); })
                                            << false << "" << 0 << qint64(0) << ""
                                            << "" << qint64(0);
        QTest::newRow("nur steuernummer genügt") << Aenderung([](Formular &f) {
            f.fUstId.clear();
            f.fSteuernummer = QStringLiteral("2212345678901");
        }) << true << "S" << 1900 << qint64(1500) << "380"
                                                 << "EUR" << qint64(14280);
        // A name of only whitespace counts as missing.
        QTest::newRow("ohne kundenname")
            << Aenderung([](Formular &f) { f.kName = QStringLiteral(" "); }) << false << "" << 0
            << qint64(0) << ""
            << "" << qint64(0);
        // Inland with a 0 % row yields category Z instead of S.
        QTest::newRow("inland mit 0 % ist nullbesteuert")
            << Aenderung([](Formular &f) { f.positionen[0].satzBp = 0; }) << true << "Z" << 0
            << qint64(1500) << "380"
            << "EUR" << qint64(12000);
        // A default-constructed extra row is dropped, so the invoice still holds exactly one
        // position.
        QTest::newRow("leere zweite zeile wird übersprungen")
            << Aenderung([](Formular &f) { f.positionen << PositionsEingabe{}; }) << true << "S"
            << 1900 << qint64(1500) << "380"
            << "EUR" << qint64(14280);
    }

    void entwurf() {
        QFETCH(Aenderung, aenderung);
        QFETCH(bool, ergibtRechnung);
        Formular f = vollesFormular();
        // Each row's edit is applied to a fresh full form, so rows never affect each other.
        aenderung(f);
        const auto r = ui::entwurf(f, heute);
        QCOMPARE(r.has_value(), ergibtRechnung);
        if (!r)
            return;
        QFETCH(QString, kat);
        QFETCH(int, satz);
        QFETCH(qint64, menge);
        QFETCH(QString, typ);
        QFETCH(QString, waehrung);
        QFETCH(qint64, brutto);
        // Every case that yields an invoice keeps a single position with the entered unit HUR.
        QCOMPARE(r->positionen().size(), 1);
        QCOMPARE(r->positionen().at(0).kat, kat);
        QCOMPARE(r->positionen().at(0).satz, satz);
        QCOMPARE(r->positionen().at(0).menge, menge);
        QCOMPARE(r->positionen().at(0).einheit, QStringLiteral("HUR"));
        QCOMPARE(code(r->typ), typ);
        QCOMPARE(r->waehrung, waehrung);
        QCOMPARE(r->bruttoCent(), brutto);
        QCOMPARE(r->datum, heute);
        // The IBAN comes through with its spaces removed.
        QCOMPARE(r->iban, std::optional<QString>(QStringLiteral("DE02120300000000202051")));
        // Drafts start in status entwurf and without a leitwegId.
        QCOMPARE(r->status, Status::entwurf);
        QVERIFY(!r->leitwegId);
    }

    void entwurfFelderImEinzelnen() {
        Formular f = vollesFormular();
        f.art = Rechnungsart::gutschrift;
        // Padding around the referenced invoice number is trimmed, and a buyer reference of only
        // spaces becomes no reference at all.
        f.gsReferenz = QStringLiteral(" RE-2026-0017 ");
        f.kReferenz = QStringLiteral("  ");
        // With a period chosen, leistungAm is ignored even though it is set: only the von and bis
        // dates reach the invoice.
        f.leistungsart = Leistungsangabe::zeitraum;
        f.leistungAm = QDate(2026, 1, 5);
        f.leistungVon = QDate(2026, 1, 1);
        f.leistungBis = QDate(2026, 1, 31);
        // Skonto days without a Skonto rate are dropped; the second draft sets 200 basis points (2
        // %) and then keeps the 7 days.
        f.skontoTage = 7;
        const auto r = ui::entwurf(f, heute);
        QVERIFY(r);
        QCOMPARE(r->referenzAuf, std::optional<QString>(QStringLiteral("RE-2026-0017")));
        QVERIFY(!r->kaeuferReferenz);
        QVERIFY(!r->leistungsdatum); // only for a single day
        QCOMPARE(r->leistungVon, std::optional<QDate>(QDate(2026, 1, 1)));
        QVERIFY(!r->skontoTage); // only with a Skonto rate
        // Switching back to a standard invoice drops the reference to the corrected invoice.
        f.art = Rechnungsart::standard;
        f.skontoProzentBp = 200;
        const auto s = ui::entwurf(f, heute);
        QVERIFY(!s->referenzAuf);
        QCOMPARE(s->skontoTage, std::optional<int>(7));
    }

    void kaeuferPartei_data() {
        QTest::addColumn<QString>("land");
        QTest::addColumn<QString>("erwartet");
        // The country is trimmed and upper-cased; an empty or blank field falls back to DE.
        QTest::newRow("klein mit leerzeichen") << " at "
                                               << "AT";
        QTest::newRow("leer") << ""
                              << "DE";
        QTest::newRow("nur leerzeichen") << "   "
                                         << "DE";
    }

    void kaeuferPartei() {
        QFETCH(QString, land);
        QFETCH(QString, erwartet);
        Formular f = vollesFormular();
        f.kLand = land;
        // A blank email becomes no email, the buyer VAT id is trimmed, and without a chosen
        // customer the party carries no kennung.
        f.kEmail = QStringLiteral(" ");
        f.kUstId = QStringLiteral(" ATU12345678 ");
        const Partei p = ui::kaeuferPartei(f);
        QCOMPARE(p.land, erwartet);
        QVERIFY(!p.email);
        QCOMPARE(p.ustId, std::optional<QString>(QStringLiteral("ATU12345678")));
        QVERIFY(!p.kennung);
    }

    void kaeuferParteiVomKunden() {
        Formular f = vollesFormular();
        Kunde k;
        k.kundennummer = QStringLiteral("KD-0003");
        k.name = QStringLiteral("Stamm AG");
        // A chosen customer supplies the kennung from its customer number and overrides the name
        // field for kaeuferName.
        f.kunde = k;
        QCOMPARE(ui::kaeuferPartei(f).kennung, std::optional<QString>(QStringLiteral("KD-0003")));
        QCOMPARE(ui::kaeuferName(f), QStringLiteral("Stamm AG"));
    }

    void profilAusFeldern() {
        Formular f = vollesFormular();
        // Seller fields are trimmed, the IBAN is compacted, and the small-business flag is carried
        // into the profile.
        f.fName = QStringLiteral("  Kontor Lehmann ");
        f.kleinunternehmer = true;
        const Verkaeuferprofil p = ui::profilAusFeldern(f);
        QCOMPARE(p.name, QStringLiteral("Kontor Lehmann"));
        QCOMPARE(p.iban, QStringLiteral("DE02120300000000202051"));
        QVERIFY(p.kleinunternehmer);
    }

    void pruefeVorAusstellen_data() {
        QTest::addColumn<Aenderung>("aenderung");
        // An empty optional means the form may be issued; otherwise the exact refusal text is
        // expected.
        QTest::addColumn<std::optional<QString>>("meldung");
        QTest::newRow("vollständig") << Aenderung([](Formular &) {}) << std::optional<QString>();
        // One missing price yields the general message naming every required part, not the single
        // field.
        QTest::newRow("unvollständig")
            << Aenderung([](Formular &f) { f.positionen[0].preis.clear(); })
            << std::optional<QString>(
                   "Bitte Firmendaten (mit USt-IdNr. oder Steuernummer), Kundenname und mindestens "
                   "eine vollständige Position ausfüllen.");
        // Reverse charge requires the buyer's VAT id; the next two rows show that the form field
        // satisfies it, with or without a chosen customer lacking one.
        QTest::newRow("rc ohne ust-id")
            << Aenderung([](Formular &f) { f.steuerfall = Steuerfall::euRc; })
            << std::optional<QString>("Reverse Charge (EU): bitte die USt-IdNr. des Kunden "
                                      "eintragen – sie ist Pflicht auf der Rechnung (§ 14a UStG).");
        QTest::newRow("rc mit ust-id im feld") << Aenderung([](Formular &f) {
            f.steuerfall = Steuerfall::euRc;
            f.kUstId = QStringLiteral("ATU12345678");
        }) << std::optional<QString>();
        QTest::newRow("rc: kunde ohne ust-id, feld gefüllt") << Aenderung([](Formular &f) {
            f.steuerfall = Steuerfall::euRc;
            Kunde k;
            k.kundennummer = QStringLiteral("KD-0001");
            k.name = QStringLiteral("Wien GmbH");
            f.kunde = k;
            f.kUstId = QStringLiteral("ATU12345678");
        }) << std::optional<QString>();
        // A credit note without gsReferenz is refused, as is a final invoice without a selected
        // down payment.
        QTest::newRow("gutschrift ohne bezug")
            << Aenderung([](Formular &f) { f.art = Rechnungsart::gutschrift; })
            << std::optional<QString>("Gutschrift: bitte die Nummer der Rechnung angeben, die "
                                      "korrigiert wird — die Zuordnung ist Pflicht.");
        QTest::newRow("schluss ohne anzahlung")
            << Aenderung([](Formular &f) { f.art = Rechnungsart::schluss; })
            << std::optional<QString>(
                   "Schlussrechnung: bitte mindestens eine Anzahlung zum Verrechnen auswählen "
                   "(oder Rechnungsart „Rechnung“ nutzen).");
        // The refusals the CLI gives for a blueprint, word for word.
        QTest::newRow("zahlungsziel über zehn jahre")
            << Aenderung([](Formular &f) { f.zahlungszielTage = 3651; })
            << std::optional<QString>(
                   "Zahlungsziel: 3651 Tage liegen nicht zwischen 0 und 3650 Tagen.");
        // EUX is not in the ISO 4217 list, so a drittland form using it is refused.
        QTest::newRow("drittland in erfundener währung")
            << Aenderung([](Formular &f) {
                   f.steuerfall = Steuerfall::drittland;
                   f.waehrung = QStringLiteral("EUX");
               })
            << std::optional<QString>("Währung: „EUX“ ist kein Währungscode nach ISO 4217 "
                                      "(etwa EUR).");
        // 10100 basis points is shown as 101,00 %, and positions are counted from 1 and named by
        // their description.
        QTest::newRow("steuersatz über 100 %")
            << Aenderung([](Formular &f) { f.positionen[0].satzBp = 10100; })
            << std::optional<QString>("Position 1 („Beratung“), USt-Satz: 101,00 % liegt nicht "
                                      "zwischen 0 und 100 %.");
    }

    void pruefeVorAusstellen() {
        QFETCH(Aenderung, aenderung);
        QFETCH(std::optional<QString>, meldung);
        Formular f = vollesFormular();
        aenderung(f);
        QCOMPARE(ui::pruefeVorAusstellen(f, heute), meldung);
    }

    // The gaps the form marks: which fields, in form order. A complete row anywhere satisfies the
    // rows; otherwise the first begun row names what it lacks.
    void luecken_data() {
        QTest::addColumn<Aenderung>("aenderung");
        QTest::addColumn<QStringList>("felder");
        QTest::newRow("vollständig") << Aenderung([](Formular &) {}) << QStringList();
        // Resets to a default form: names come in form order with a row index suffix, and fUstId
        // is named though a tax number would also do; no menge0 is expected for the default row.
        QTest::newRow("leeres formular")
            << Aenderung([](Formular &f) { f = Formular(); })
            << QStringList{"fName",  "fStrasse", "fPlz",         "fOrt",
                           "fUstId", "kName",    "bezeichnung0", "preis0"};
        // A tax number satisfies the tax id even when the VAT id holds only spaces.
        QTest::newRow("steuernummer statt ust-id") << Aenderung([](Formular &f) {
            f.fUstId = QStringLiteral("  ");
            f.fSteuernummer = QStringLiteral("22/815/08154");
        }) << QStringList();
        QTest::newRow("nur leerzeichen im namen")
            << Aenderung([](Formular &f) { f.kName = QStringLiteral("   "); })
            << QStringList{"kName"};
        // A chosen customer stands in for the empty name field.
        QTest::newRow("gewählter kunde braucht kein namensfeld") << Aenderung([](Formular &f) {
            f.kName.clear();
            Kunde k;
            k.kundennummer = QStringLiteral("KD-0001");
            k.name = QStringLiteral("Muster GmbH");
            f.kunde = k;
        }) << QStringList();
        // Each faulty field of the row is named, here the zero quantity and the unreadable price.
        QTest::newRow("menge null, preis unlesbar") << Aenderung([](Formular &f) {
            f.positionen[0].menge = QStringLiteral("0");
            f.positionen[0].preis = QStringLiteral("achtzig");
        }) << QStringList{"menge0", "preis0"};
        // Row 0 is empty and so not begun; the first begun row is row 1, which lacks only a price,
        // giving preis1.
        QTest::newRow("die begonnene zweite zeile") << Aenderung([](Formular &f) {
            f.positionen[0] = PositionsEingabe{};
            f.positionen << PositionsEingabe{QStringLiteral("Reise"), QStringLiteral("1"), {}};
        }) << QStringList{"preis1"};
        // An incomplete row placed first does not matter while a complete row exists further down.
        QTest::newRow("eine vollständige zeile genügt") << Aenderung([](Formular &f) {
            f.positionen.prepend(PositionsEingabe{QStringLiteral("Halb"), {}, {}});
        }) << QStringList();
        QTest::newRow("reverse charge ohne ust-id des kunden")
            << Aenderung([](Formular &f) { f.steuerfall = Steuerfall::euRc; })
            << QStringList{"kUstId"};
        // An offer is not checked for the buyer's VAT id, unlike an invoice with reverse charge.
        QTest::newRow("angebot mit reverse charge") << Aenderung([](Formular &f) {
            f.steuerfall = Steuerfall::euRc;
            f.art = Rechnungsart::angebot;
        }) << QStringList();
        QTest::newRow("gutschrift ohne bezug")
            << Aenderung([](Formular &f) { f.art = Rechnungsart::gutschrift; })
            << QStringList{"gsReferenz"};
    }

    void luecken() {
        QFETCH(Aenderung, aenderung);
        QFETCH(QStringList, felder);
        Formular f = vollesFormular();
        aenderung(f);
        const QList<ui::Luecke> l = ui::luecken(f);
        QStringList namen;
        for (const ui::Luecke &x : l) {
            namen << x.feld;
            // Every gap must carry a reason; a failure reports the field that lacks one.
            QVERIFY2(!x.grund.isEmpty(), qPrintable(x.feld));
        }
        QCOMPARE(namen, felder);
        // Whenever the form cannot become an invoice, a field says why.
        if (!ui::entwurf(f, heute))
            QVERIFY(!l.isEmpty());
    }

    void bestaetigungsText() {
        Formular f = vollesFormular();
        // "1.000" reads the dot as a thousands separator, so net is 1.000,00 and gross 1.190,00 at
        // 19 %.
        f.positionen[0].menge = QStringLiteral("1");
        f.positionen[0].preis = QStringLiteral("1.000");
        auto ohne = ui::entwurf(f, heute);
        QCOMPARE(ui::bestaetigungsText(*ohne),
                 QStringLiteral("An Muster GmbH über 1.190,00 € brutto.\n\nDie Rechnung erhält die "
                                "nächste fortlaufende Nummer und wird festgeschrieben — Änderungen "
                                "sind danach nur noch per Storno möglich (GoBD)."));
        // The down payment is net 10000, tax 1900 and gross 11900 cents, so 1.190,00 − 119,00
        // leaves 1.071,00 to pay.
        auto mit = ui::entwurf(f, heute, {},
                               {Anzahlung{QStringLiteral("RE-2026-0001"), 10000, 1900, 11900}});
        QVERIFY(ui::bestaetigungsText(*mit).startsWith(
            QStringLiteral("An Muster GmbH über 1.190,00 € brutto — abzüglich 119,00 € "
                           "Anzahlungen, Zahlbetrag 1.071,00 €.\n\n")));
    }

    void formularDatenFrisch() {
        // A default form is expected to serialise one row with quantity "1", unit C62 and 1900,
        // null for unset optional values, and no leistungAm key at all.
        const Json j = ui::formularDaten(Formular{});
        QCOMPARE(j["positionen"].size(), size_t(1));
        QCOMPARE(j["positionen"][0]["menge"], Json("1"));
        QCOMPARE(j["positionen"][0]["einheit"], Json("C62"));
        QCOMPARE(j["positionen"][0]["satzBp"], Json(1900));
        QVERIFY(j["kdNummer"].is_null());
        QVERIFY(j["skontoProzentBp"].is_null());
        QVERIFY(!j.contains("leistungAm"));
        QVERIFY(!j.contains("fName")); // seller fields stay out of drafts
        // Enums are stored by name, so the data stays readable.
        QCOMPARE(j["art"], Json("standard"));
        QCOMPARE(j["kLand"], Json("DE"));
    }

    void formularDatenHinUndZurueck() {
        Formular f = vollesFormular();
        f.art = Rechnungsart::schluss;
        f.steuerfall = Steuerfall::drittland;
        f.anzahlungen = {QStringLiteral("RE-2026-0001"), QStringLiteral("RE-2026-0002")};
        f.leistungsart = Leistungsangabe::tag;
        f.leistungAm = QDate(2026, 1, 5);
        f.skontoProzentBp = 200;
        f.kName = QStringLiteral(" Muster GmbH ");
        f.wiederkehrend = true;
        f.intervall = Intervall::jaehrlich;
        f.zweisprachig = true;
        // The base form supplies what drafts do not carry: the seller name comes from it, not from
        // f.
        Formular basis;
        basis.fName = QStringLiteral("Anderer Name");
        const Formular g = ui::formularAusDaten(ui::formularDaten(f), basis, std::nullopt);
        QCOMPARE(g.anzahlungen, f.anzahlungen);
        QCOMPARE(g.art, Rechnungsart::schluss);
        QCOMPARE(g.steuerfall, Steuerfall::drittland);
        QCOMPARE(g.leistungAm, f.leistungAm);
        QCOMPARE(g.skontoProzentBp, f.skontoProzentBp);
        QCOMPARE(g.kName, QStringLiteral(" Muster GmbH ")); // untrimmed
        QCOMPARE(g.intervall, Intervall::jaehrlich);
        QVERIFY(g.wiederkehrend);
        QCOMPARE(g.positionen, f.positionen);
        QCOMPARE(g.fName, QStringLiteral("Anderer Name"));
        // zweisprachig is expected to be false after the round trip although f set it.
        QVERIFY(!g.zweisprachig);
    }

    void formularAusDatenStandards() {
        // Unknown enum names, a numeric steuerfall and an unparsable date fall back to defaults
        // instead of failing; the partial row is completed with quantity "1" and 1900.
        const Json daten = Json::parse(R"({"art":"quatsch","steuerfall":7,"leistungAm":"kein datum",
                                           "positionen":[{"bezeichnung":"X"}]})");
        const Formular g = ui::formularAusDaten(daten, Formular{}, std::nullopt);
        QCOMPARE(g.art, Rechnungsart::standard);
        QCOMPARE(g.steuerfall, Steuerfall::inland);
        QVERIFY(!g.leistungAm);
        QCOMPARE(g.zahlungszielTage, 14);
        QCOMPARE(g.skontoTage, 10);
        QCOMPARE(g.kLand, QStringLiteral("DE"));
        QCOMPARE(g.positionen.size(), 1);
        QCOMPARE(g.positionen[0].menge, QStringLiteral("1"));
        QCOMPARE(g.positionen[0].satzBp, 1900);
        // Even an empty object yields one row to edit.
        const Formular leer = ui::formularAusDaten(Json::object(), Formular{}, std::nullopt);
        QCOMPARE(leer.positionen.size(), 1);
    }

    void neueRechnungBehaeltBezug() {
        Formular f = vollesFormular();
        f.gsReferenz = QStringLiteral("RE-2026-0017");
        f.kLand = QStringLiteral("AT");
        f.anzahlungen = {QStringLiteral("RE-2026-0001")};
        f.entwurfId = QStringLiteral("E-0001");
        f.positionen << PositionsEingabe{};
        // neueRechnung keeps the seller fields and gsReferenz but clears customer, down payments,
        // draft id and rows, and sets the country back to DE.
        const Formular n = ui::neueRechnung(f);
        QCOMPARE(n.gsReferenz, QStringLiteral("RE-2026-0017"));
        QCOMPARE(n.kLand, QStringLiteral("DE"));
        QVERIFY(n.kName.isEmpty());
        QVERIFY(n.anzahlungen.isEmpty());
        QVERIFY(!n.entwurfId);
        QCOMPARE(n.positionen, QList<PositionsEingabe>{PositionsEingabe{}});
        QCOMPARE(n.fName, f.fName);
    }

    // The official rules run on the invoice the form would issue; each finding becomes one hint
    // naming the rule, and the buyer fields get their short line.
    void xrechnungHinweise_data() {
        QTest::addColumn<Aenderung>("aenderung");
        QTest::addColumn<QString>("regel");
        QTest::addColumn<QString>("feld"); // buyer field with a short line, or empty
        // With both telephone and email missing, a single BR-DE-2 hint is expected, not one for
        // each field.
        QTest::newRow("kein kontakt") << Aenderung([](Formular &f) {
            f.fTelefon.clear();
            f.fEmail.clear();
        }) << "BR-DE-2"
                                      << "";
        QTest::newRow("kein telefon")
            << Aenderung([](Formular &f) { f.fTelefon.clear(); }) << "BR-DE-6"
            << "";
        QTest::newRow("keine verkäufer-mail")
            << Aenderung([](Formular &f) { f.fEmail.clear(); }) << "PEPPOL-EN16931-R020"
            << "";
        // feld lists the buyer field with a short line under its input; seller-side rules leave it
        // empty.
        QTest::newRow("keine kunden-mail")
            << Aenderung([](Formular &f) { f.kEmail = QStringLiteral(" "); })
            << "PEPPOL-EN16931-R010"
            << "kEmail";
        QTest::newRow("keine plz") << Aenderung([](Formular &f) { f.kPlz.clear(); }) << "BR-DE-9"
                                   << "kPlz";
        QTest::newRow("kein ort") << Aenderung([](Formular &f) { f.kOrt = QStringLiteral("  "); })
                                  << "BR-DE-8"
                                  << "kOrt";
        QTest::newRow("land als name")
            << Aenderung([](Formular &f) { f.kLand = QStringLiteral("Österreich"); }) << "BR-CL-14"
            << "kLand";
        // A stored customer without a country is expected to trigger BR-11 but no field key.
        QTest::newRow("gespeicherter kunde ohne land") << Aenderung([](Formular &f) {
            Kunde k;
            k.kundennummer = QStringLiteral("KD-0001");
            k.name = QStringLiteral("Muster GmbH");
            k.plz = QStringLiteral("12345");
            k.ort = QStringLiteral("Musterhausen");
            k.email = QStringLiteral("rechnung@muster.example");
            k.land.clear();
            f.kunde = k;
        }) << "BR-11"
                                                       << "";
        QTest::newRow("keine käuferreferenz")
            << Aenderung([](Formular &f) { f.kReferenz = QStringLiteral(" "); }) << "BR-DE-15"
            << "";
        // An authority-like buyer name with an ordinary order reference still gets BR-DE-15;
        // behoerdeMitLeitwegId sets a different reference and expects no hint.
        QTest::newRow("behörde ohne leitweg-id") << Aenderung([](Formular &f) {
            f.kName = QStringLiteral("Stadt Musterhausen");
            f.kReferenz = QStringLiteral("Bestellung 42");
        }) << "BR-DE-15"
                                                 << "";
    }

    void xrechnungHinweise() {
        QFETCH(Aenderung, aenderung);
        QFETCH(QString, regel);
        QFETCH(QString, feld);
        Formular f = xrechnungFormular();
        // The base form must be hint-free first, so the single hint can only come from the row's
        // edit.
        QCOMPARE(ui::xrechnungHinweise(f, heute), QStringList());
        aenderung(f);
        const QList<ui::Regelhinweis> regeln = ui::regelhinweise(f, heute);
        const QStringList h = ui::hinweisTexte(regeln);
        QCOMPARE(h.size(), 1);
        QVERIFY2(h.at(0).contains(regel), qPrintable(h.at(0)));
        // feldHinweise maps field names to short lines; only the expected buyer field may appear.
        const QVariantMap felder = ui::feldHinweise(f, regeln);
        QCOMPARE(felder.keys(), feld.isEmpty() ? QStringList() : QStringList{feld});
        // The confirmation checks the very invoice it asks about and says the same.
        const auto r = ui::entwurf(f, heute);
        QVERIFY(r);
        // The invoice-based regelhinweise must give the same texts as the form-based call.
        QCOMPARE(ui::hinweisTexte(ui::regelhinweise(*r)), h);
    }

    // Gaps the form marks itself are not named again by the rules, while the rest still is.
    void lueckenOhneDoppelteHinweise() {
        Formular f = xrechnungFormular();
        f.fOrt.clear();
        f.fUstId.clear();
        f.kName.clear();
        // Row 0 is empty and row 1 has only a description, so the rows are a marked gap too.
        f.positionen = {PositionsEingabe{}, PositionsEingabe{QStringLiteral("Beratung")}};
        QVERIFY(!ui::luecken(f).isEmpty());
        // Seller city, tax id, customer name and rows are all marked as gaps, so no rule hint
        // repeats them.
        QCOMPARE(ui::xrechnungHinweise(f, heute), QStringList());
        // Abroad outside the EU the missing tax id is still only the marked gap.
        f.steuerfall = Steuerfall::drittland;
        QCOMPARE(ui::xrechnungHinweise(f, heute), QStringList());
        f.steuerfall = Steuerfall::inland;
        // kOrt is not among the marked gaps, so its rule still comes through as the only hint.
        f.kOrt.clear();
        const QStringList h = ui::xrechnungHinweise(f, heute);
        QCOMPARE(h.size(), 1);
        QVERIFY2(h.at(0).startsWith(QStringLiteral("Ort des Kunden fehlt")), qPrintable(h.at(0)));
        QVERIFY2(h.at(0).contains(QStringLiteral("BR-DE-8")), qPrintable(h.at(0)));
    }

    // Walks states the form lets through: no fatal finding of the official rules on the UBL it
    // issues goes without a hint before issuing.
    void ausstellbarOhneStilleAblehnung_data() {
        QTest::addColumn<Aenderung>("aenderung");
        QTest::addColumn<bool>("ausXRechnungFormular");
        // A complete foreign customer with VAT id and email; land is a parameter so one case can
        // leave it empty.
        const auto kunde = [](const QString &land) {
            Kunde k;
            k.kundennummer = QStringLiteral("KD-0007");
            k.name = QStringLiteral("Alpen Handel GmbH");
            k.strasse = QStringLiteral("Ring 1");
            k.plz = QStringLiteral("1010");
            k.ort = QStringLiteral("Wien");
            k.land = land;
            k.ustId = QStringLiteral("ATU12345678");
            k.email = QStringLiteral("buchhaltung@alpen.example");
            return k;
        };
        // Builds n rows with varied numbers: for i = 0 "1,25" × "3,99" in HUR at 19 %, for i = 1
        // "2,25" × "13,99" in LS at 7 %; HUR recurs every third row and the rate alternates.
        const auto zeilen = [](Formular &f, int n) {
            f.positionen.clear();
            for (int i = 0; i < n; ++i)
                f.positionen << PositionsEingabe{
                    QStringLiteral("Leistung %1").arg(i + 1), QStringLiteral("%1,25").arg(i + 1),
                    QStringLiteral("%1,99").arg(10 * i + 3),
                    i % 3 == 0 ? QStringLiteral("HUR") : QStringLiteral("LS"),
                    i % 2 == 0 ? 1900 : 700};
        };
        // Each case runs from both starting forms, named "xrechnung: …" and "grund: …", so hints
        // must cover findings even when the portal fields are absent.
        for (bool voll : {true, false}) {
            const char *basis = voll ? "xrechnung" : "grund";
            const auto zeile = [&](const char *name, Aenderung a) {
                QTest::addRow("%s: %s", basis, name) << a << voll;
            };
            zeile("unverändert", [](Formular &) {});
            zeile("eu reverse charge", [](Formular &f) {
                f.steuerfall = Steuerfall::euRc;
                f.kLand = QStringLiteral("at");
                f.kUstId = QStringLiteral("ATU12345678");
            });
            zeile("export in usd", [](Formular &f) {
                f.steuerfall = Steuerfall::drittland;
                f.waehrung = QStringLiteral("USD");
                f.kLand = QStringLiteral("CH");
                f.fSteuernummer = QStringLiteral("2212345678901");
            });
            zeile("export ohne steuernummer", [](Formular &f) {
                f.steuerfall = Steuerfall::drittland;
                f.kLand = QStringLiteral("US");
            });
            zeile("kleinunternehmer", [](Formular &f) { f.kleinunternehmer = true; });
            // A discount may be entered as a negative price or, in the next case, as a negative
            // quantity; both must pass.
            zeile("negativer preis als nachlass", [](Formular &f) {
                f.positionen << PositionsEingabe{QStringLiteral("Nachlass"), QStringLiteral("1"),
                                                 QStringLiteral("-20"), QStringLiteral("C62"),
                                                 1900};
            });
            zeile("nachlass als negative menge", [](Formular &f) {
                f.positionen << PositionsEingabe{QStringLiteral("Nachlass"), QStringLiteral("-1"),
                                                 QStringLiteral("20"), QStringLiteral("C62"), 1900};
            });
            zeile("gutschrift", [](Formular &f) {
                f.art = Rechnungsart::gutschrift;
                f.gsReferenz = QStringLiteral("RE-2026-0017");
            });
            zeile("anzahlung", [](Formular &f) { f.art = Rechnungsart::anzahlung; });
            zeile("zeitraum, skonto, englisch", [](Formular &f) {
                f.leistungsart = Leistungsangabe::zeitraum;
                f.leistungVon = QDate(2026, 1, 1);
                f.leistungBis = QDate(2026, 1, 31);
                f.skontoProzentBp = 200;
                f.skontoTage = 7;
                f.sprache = QStringLiteral("en");
                f.zweisprachig = true;
            });
            zeile("ohne iban, nur steuernummer", [](Formular &f) {
                f.fIban.clear();
                f.fUstId.clear();
                f.fSteuernummer = QStringLiteral("2212345678901");
            });
            zeile("zwanzig zeilen, 19 und 7 %", [zeilen](Formular &f) { zeilen(f, 20); });
            zeile("nullbesteuerte zeile", [](Formular &f) {
                f.positionen << PositionsEingabe{QStringLiteral("Solaranlage"), QStringLiteral("1"),
                                                 QStringLiteral("9000"), QStringLiteral("C62"), 0};
            });
            zeile("gespeicherter kunde im ausland", [kunde](Formular &f) {
                f.steuerfall = Steuerfall::euRc;
                f.kunde = kunde(QStringLiteral("AT"));
            });
            // A blank postcode and an empty country on a stored customer are not form gaps, so
            // they have to surface as hints.
            zeile("gespeicherter kunde ohne land und plz", [kunde](Formular &f) {
                Kunde k = kunde(QString());
                k.plz = QStringLiteral("  ");
                f.kunde = k;
            });
            zeile("behörde", [](Formular &f) { f.kName = QStringLiteral("Landkreis Nord"); });
        }
    }
    void ausstellbarOhneStilleAblehnung() {
        QFETCH(Aenderung, aenderung);
        QFETCH(bool, ausXRechnungFormular);
        Formular f = ausXRechnungFormular ? xrechnungFormular() : vollesFormular();
        aenderung(f);
        // Every case must be issuable: no gaps and no refusal.
        QVERIFY(ui::luecken(f).isEmpty());
        QCOMPARE(ui::pruefeVorAusstellen(f, heute), std::optional<QString>());

        Rechnung r = *ui::entwurf(f, heute);
        const QStringList hinweise = ui::xrechnungHinweise(f, heute);
        // Hints computed from the form and from its draft invoice must agree.
        QCOMPARE(ui::hinweisTexte(ui::regelhinweise(r)), hinweise);
        // A number is set before the issuer check; each finding of severity fehler must then have
        // its code in some hint.
        r.nummer = QStringLiteral("RE-2026-0001");
        const Eingangsergebnis e = pruefeAlsAussteller(erzeugeUbl(r), QStringLiteral("t.xml"));
        const QString alle = hinweise.join(u'\n');
        for (const Befund &b : e.befunde)
            if (b.sev == Sev::fehler)
                QVERIFY2(alle.contains(b.code),
                         qPrintable(QStringLiteral("%1 ohne Hinweis: %2\nHinweise:\n%3")
                                        .arg(b.code, b.text, alle)));
    }

    // A final invoice is confirmed with its down payments; the rules see them too.
    void schlussrechnungMitAnzahlung() {
        Formular f = xrechnungFormular();
        f.art = Rechnungsart::schluss;
        f.anzahlungen = {QStringLiteral("RE-2026-0003")};
        // Net 5000, tax 950 (19 %) and gross 5950 cents.
        const Anzahlung a{QStringLiteral("RE-2026-0003"), 5000, 950, 5950};
        Rechnung r = *ui::entwurf(f, heute, std::nullopt, {a});
        QCOMPARE(ui::hinweisTexte(ui::regelhinweise(r)), QStringList());
        r.nummer = QStringLiteral("RE-2026-0004");
        const Eingangsergebnis e = pruefeAlsAussteller(erzeugeUbl(r), QStringLiteral("t.xml"));
        // The final invoice with its deduction is expected to pass the issuer check green.
        QCOMPARE(e.ampel, Ampel::gruen);
    }

    // What the form lets through never carries an empty element, in either syntax, and each
    // gap an XRechnung portal would refuse is either refused before issuing or hinted.
    void formZustaendeUndXml_data() {
        QTest::addColumn<Aenderung>("aenderung");
        QTest::addColumn<QString>("hinweis");   // rule id in a hint, or empty
        QTest::addColumn<QString>("ablehnung"); // start of the refusal before issuing, or empty
        QTest::newRow("vollständig") << Aenderung([](Formular &) {}) << ""
                                     << "";
        QTest::newRow("ort leer") << Aenderung([](Formular &f) { f.kOrt = QStringLiteral(" "); })
                                  << "BR-DE-8"
                                  << "";
        QTest::newRow("plz leer") << Aenderung([](Formular &f) { f.kPlz.clear(); }) << "BR-DE-9"
                                  << "";
        // An empty buyer street needs neither a hint nor a refusal.
        QTest::newRow("straße leer") << Aenderung([](Formular &f) { f.kStrasse.clear(); }) << ""
                                     << "";
        // With all optional fields cleared, the missing buyer reference is the hint expected.
        QTest::newRow("optionale felder leer") << Aenderung([](Formular &f) {
            f.kStrasse.clear();
            f.kUstId = QStringLiteral("  ");
            f.kReferenz.clear();
            f.fIban.clear();
            f.fSteuernummer.clear();
        }) << "BR-DE-15"
                                               << "";
        QTest::newRow("kunden-mail leer")
            << Aenderung([](Formular &f) { f.kEmail.clear(); }) << "PEPPOL-EN16931-R010"
            << "";
        // A country name is both hinted at and refused before issuing; the refusal suggests the
        // matching code.
        QTest::newRow("land als name")
            << Aenderung([](Formular &f) { f.kLand = QStringLiteral("Österreich"); }) << "BR-CL-14"
            << "„Österreich“ ist kein Ländercode — bitte AT (Österreich) aus der Liste wählen.";
        QTest::newRow("land englisch")
            << Aenderung([](Formular &f) { f.kLand = QStringLiteral("austria"); }) << "BR-CL-14"
            << "„austria“ ist kein Ländercode — bitte AT";
        // Three-letter codes are refused too, naming ISO 3166.
        QTest::newRow("land alpha-3")
            << Aenderung([](Formular &f) { f.kLand = QStringLiteral("AUT"); }) << "BR-CL-14"
            << "„AUT“ ist kein Ländercode nach ISO 3166";
        // Lower case is accepted without hint or refusal.
        QTest::newRow("land klein")
            << Aenderung([](Formular &f) { f.kLand = QStringLiteral("at"); }) << ""
            << "";
        QTest::newRow("kunde mit land als name") << Aenderung([](Formular &f) {
            Kunde k;
            k.kundennummer = QStringLiteral("KD-0001");
            k.name = QStringLiteral("Wien GmbH");
            k.plz = QStringLiteral("1010");
            k.ort = QStringLiteral("Wien");
            k.email = QStringLiteral("rechnung@wien.example");
            k.land = QStringLiteral("Österreich");
            f.kunde = k;
        }) << "BR-CL-14"
                                                 << "„Österreich“ ist kein Ländercode";
        // A stored customer without a street passes without hint or refusal.
        QTest::newRow("kunde ohne straße") << Aenderung([](Formular &f) {
            Kunde k;
            k.kundennummer = QStringLiteral("KD-0001");
            k.name = QStringLiteral("Wien GmbH");
            k.plz = QStringLiteral("1010");
            k.ort = QStringLiteral("Wien");
            k.email = QStringLiteral("rechnung@wien.example");
            k.land = QStringLiteral("AT");
            f.kunde = k;
        }) << ""
                                           << "";
    }
    void formZustaendeUndXml() {
        QFETCH(Aenderung, aenderung);
        QFETCH(QString, hinweis);
        QFETCH(QString, ablehnung);
        Formular f = vollesFormular();
        // The same fields xrechnungFormular sets, set here one by one.
        f.fTelefon = QStringLiteral("040 123456");
        f.fEmail = QStringLiteral("info@lehmann.example");
        f.kEmail = QStringLiteral("rechnung@muster.example");
        f.kStrasse = QStringLiteral("Marktplatz 1");
        f.kPlz = QStringLiteral("12345");
        f.kOrt = QStringLiteral("Musterhausen");
        f.kReferenz = QStringLiteral("Bestellung 42");
        aenderung(f);

        const QStringList hinweise = ui::xrechnungHinweise(f, heute);
        if (hinweis.isEmpty())
            QCOMPARE(hinweise, QStringList());
        else
            QVERIFY2(hinweise.join(u'\n').contains(hinweis), qPrintable(hinweise.join(u'\n')));

        const std::optional<QString> meldung = ui::pruefeVorAusstellen(f, heute);
        // A refused state ends the case; no XML is built for it.
        if (!ablehnung.isEmpty()) {
            QVERIFY(meldung);
            QVERIFY2(meldung->startsWith(ablehnung), qPrintable(*meldung));
            return;
        }
        QCOMPARE(meldung, std::optional<QString>());
        Rechnung r = *ui::entwurf(f, heute);
        r.nummer = QStringLiteral("RE-2026-0001");
        // Matches a self-closing element, or an opening tag whose content is only whitespace
        // followed by its own closing tag through the back-reference, for example <a/> or <a>
        // </a>.
        static const QRegularExpression leer(QStringLiteral("<[A-Za-z:]+[^>]*/>|<([A-Za-z:]+)"
                                                            "[^>]*>\\s*</\\1>"));
        // Both the UBL and the CII output of the same invoice are scanned.
        for (const QByteArray &xml : {erzeugeUbl(r), erzeugeCii(r)}) {
            const auto treffer = leer.match(QString::fromUtf8(xml));
            QVERIFY2(!treffer.hasMatch(), qPrintable(treffer.captured(0)));
        }
    }

    // A new invoice starts from the customer's own terms, else the seller's defaults, else
    // 14 days without Skonto; the line under the payment card names the source.
    void bedingungenUndHerkunft() {
        Formular f = vollesFormular();
        // Read here as payment target days, Skonto rate in basis points and Skonto days: 30 days,
        // 2 %, 10 days.
        const Zahlungsbedingungen standard{30, 200, 10};
        // Without a customer or seller defaults, the start is a default-constructed set, described
        // as 14 days without Skonto.
        QCOMPARE(ui::startbedingungen(f, std::nullopt), Zahlungsbedingungen{});
        QCOMPARE(ui::startbedingungen(f, standard), standard);
        QCOMPARE(ui::bedingungenHerkunft(f, std::nullopt),
                 QStringLiteral("Voreinstellung (14 Tage, kein Skonto) — als Standard speichern, "
                                "um sie zu ändern"));
        // Once the form holds exactly the defaults, the source line names them; clearing the
        // Skonto rate makes the form differ.
        f = ui::mitBedingungen(f, standard);
        QCOMPARE(ui::bedingungenHerkunft(f, standard),
                 QStringLiteral("Deine Standard-Zahlungsbedingungen"));
        f.skontoProzentBp.reset();
        QCOMPARE(ui::bedingungenHerkunft(f, standard),
                 QStringLiteral("Für diese Rechnung geändert"));

        Kunde k;
        k.kundennummer = QStringLiteral("KD-0004");
        k.name = QStringLiteral("Wien GmbH");
        k.bedingungen = Zahlungsbedingungen{7, std::nullopt, 10};
        f.kunde = k;
        // A customer's own terms take precedence over the seller defaults.
        QCOMPARE(ui::startbedingungen(f, standard), *k.bedingungen);
        f = ui::mitBedingungen(f, *k.bedingungen);
        // Without a Skonto rate its period does not matter.
        f.skontoTage = 14;
        QCOMPARE(ui::bedingungenHerkunft(f, standard),
                 QStringLiteral("Zahlungsbedingungen von Wien GmbH (KD-0004)"));
        // Changing the target makes the terms differ from the customer's.
        f.zahlungszielTage = 30;
        QVERIFY(ui::bedingungenHerkunft(f, standard).startsWith("Für diese Rechnung geändert"));
    }

    // The country field takes codes of the list only; the line rate follows the tax case.
    void landcodeUndFesterSatz() {
        // Input is trimmed and upper-cased, empty means DE, and a code outside the list gives no
        // value.
        QCOMPARE(ui::landcodeAusEingabe(QStringLiteral(" ch ")), std::optional<QString>("CH"));
        QCOMPARE(ui::landcodeAusEingabe(QString()), std::optional<QString>("DE"));
        QCOMPARE(ui::landcodeAusEingabe(QStringLiteral("XX")), std::optional<QString>());
        QCOMPARE(ui::landEintrag(QStringLiteral("AT")), QStringLiteral("AT · Österreich"));
        Formular f = vollesFormular();
        // Inland without small-business status has no fixed rate text.
        QCOMPARE(ui::festerSatzText(f), std::optional<QString>());
        f.steuerfall = Steuerfall::euRc;
        QCOMPARE(ui::festerSatzText(f), std::optional<QString>("0 % · Reverse Charge"));
        f.steuerfall = Steuerfall::drittland;
        QCOMPARE(ui::festerSatzText(f), std::optional<QString>("0 % · nicht im Inland steuerbar"));
        f.steuerfall = Steuerfall::inland;
        // The small-business case fixes 0 % even inland.
        f.kleinunternehmer = true;
        QCOMPARE(ui::festerSatzText(f),
                 std::optional<QString>("0 % · Kleinunternehmer (§ 19 UStG)"));
    }

    void behoerdeMitLeitwegId() {
        Formular f = vollesFormular();
        f.fTelefon = QStringLiteral("040 123456");
        f.fEmail = QStringLiteral("info@lehmann.example");
        f.kEmail = QStringLiteral("rechnung@stadt.example");
        f.kStrasse = QStringLiteral("Marktplatz 1");
        f.kPlz = QStringLiteral("12345");
        f.kOrt = QStringLiteral("Musterhausen");
        f.kName = QStringLiteral("Stadt Musterhausen");
        // With this reference the authority-like buyer is expected to get no hint, unlike the
        // order reference in the BR-DE-15 row.
        f.kReferenz = QStringLiteral("04011000-1234512345-06");
        QCOMPARE(ui::xrechnungHinweise(f, heute), QStringList());
    }

    void dateinamen_data() {
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<QString>("erwartet");
        // The .pdf check ignores case; a path without an extension gets .pdf, and another
        // extension gets .pdf appended after it.
        QTest::newRow("großgeschrieben bleibt") << "/tmp/rechnung.PDF"
                                                << "/tmp/rechnung.PDF";
        QTest::newRow("ohne endung") << "/tmp/rechnung"
                                     << "/tmp/rechnung.pdf";
        QTest::newRow("andere endung") << "/tmp/rechnung.txt"
                                       << "/tmp/rechnung.txt.pdf";
    }

    void dateinamen() {
        QFETCH(QString, pfad);
        QFETCH(QString, erwartet);
        QCOMPARE(ui::mitPdfEndung(pfad), erwartet);
    }

    void vorschauDateiname() {
        // The preview name follows the type code: 386, 384 and 380 each give their own document
        // word.
        QCOMPARE(ui::vorschauDateiname("386"),
                 QStringLiteral("Vorschau_Anzahlungsrechnung-Entwurf.pdf"));
        QCOMPARE(ui::vorschauDateiname("384"), QStringLiteral("Vorschau_Gutschrift-Entwurf.pdf"));
        QCOMPARE(ui::vorschauDateiname("380"), QStringLiteral("Vorschau_Rechnung-Entwurf.pdf"));
    }
};

QTEST_GUILESS_MAIN(ErstellenFormularTest)
#include "erstellen_formular_test.moc"

/*
 * Checks the conversion between an invoice and its stored blueprint in both directions. bauplanVon
 * turns a Rechnung into a Json object whose text is compared byte for byte against fixture files.
 * rechnungAusBauplanDaten reads such an object back: absent keys get defaults, and malformed
 * values throw UngueltigesArgument. rechnungAusBauplan rebuilds an issued invoice from a filed
 * record that carries number, type, reference and hash beside the blueprint. The builders
 * volleRechnung and knappeRechnung supply the inputs shared by several tests.
 */
#include "domain/ausgang/ablage.h"
#include "domain/rechnung/bauplan.h"

#include <QFile>
#include <QTest>

using namespace kontorello::domain;
namespace js = kontorello::domain::json_speicher;

namespace {

// TESTDATEN comes from the build as a string-literal macro, so it can be joined with the literal;
// the fixtures named in the data table live in its ablage subfolder.
const QString DATEN = QStringLiteral(TESTDATEN "/ablage");

// Strips surrounding whitespace so a trailing newline in the fixture does not break the byte
// comparison; an unreadable file aborts the whole run through qFatal rather than failing one row.
QByteArray lies(const QString &name) {
    QFile f(DATEN + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(f.fileName()));
    return f.readAll().trimmed();
}

Json json(const char *text) {
    return Json::parse(text);
}

Position zeile(const QString &bez, qint64 menge, const QString &einheit, qint64 preis, int satz,
               const QString &kat) {
    Position p;
    p.bez = bez;
    p.menge = menge;
    p.einheit = einheit;
    p.preis = preis;
    p.satz = satz;
    p.kat = kat;
    return p;
}

// Every field the blueprint holds is set, and so is every field it leaves out.
Rechnung volleRechnung() {
    Rechnung r;
    // Partei is filled positionally. The std::nullopt slots leave some optional fields empty so
    // the fixture shows how absent values are written. The ampersand, angle brackets and quotes in
    // names check that the text comes out escaped as the fixture expects.
    r.verkaeufer = {QStringLiteral("Muster & Söhne GmbH"),
                    QStringLiteral("Hauptstr. 1"),
                    QStringLiteral("10115"),
                    QStringLiteral("Berlin"),
                    QStringLiteral("DE"),
                    QStringLiteral("DE123456789"),
                    QStringLiteral("30/123/45678"),
                    QStringLiteral("rechnung@muster.de"),
                    QStringLiteral("+49 30 123456"),
                    std::nullopt,
                    QStringLiteral("MS")};
    r.kaeufer = {QStringLiteral("Kunde <AG>"),
                 QStringLiteral("Weg 2"),
                 QStringLiteral("20095"),
                 QStringLiteral("Hamburg"),
                 QStringLiteral("AT"),
                 QStringLiteral("ATU12345678"),
                 std::nullopt,
                 QStringLiteral("ap@kunde.at"),
                 std::nullopt,
                 QStringLiteral("KD-0001"),
                 QStringLiteral("KAG")};
    // Quantities count thousandths, so 2500 is two and a half hours and 1000 is one piece.
    r.setzePositionen({zeile("Beratung", 2500, "HUR", 12000, 0, "AE"),
                       zeile("Reisekosten \"pauschal\"", 1000, "C62", 5050, 0, "AE")});
    r.datum = QDate(2025, 3, 5);
    r.leitwegId = QStringLiteral("04011000-12345-67");
    r.kaeuferReferenz = QStringLiteral("Bestellung 42");
    r.leistungsdatum = QDate(2025, 3, 1);
    r.zahlungszielTage = 30;
    r.iban = QStringLiteral("DE02120300000000202051");
    r.steuerfall = Steuerfall::euRc;
    r.sprache = QStringLiteral("en");
    r.skontoTage = 10;
    r.skontoProzentBp = 200;
    r.anzahlungen = {{QStringLiteral("RE-2025-0003"), 10000, 0, 10000}};
    // Not part of the blueprint:
    r.typ = Belegart::anzahlung;
    r.nummer = QStringLiteral("RE-2025-0004");
    r.referenzAuf = QStringLiteral("RE-2025-0001");
    r.sha256 = QStringLiteral("ab");
    r.zweisprachig = true;
    return r;
}

// Sets only the names, one line item and the date; every other field keeps its default.
Rechnung knappeRechnung() {
    Rechnung r;
    r.verkaeufer.name = QStringLiteral("Muster GmbH");
    r.kaeufer.name = QStringLiteral("Kunde AG");
    r.setzePositionen({zeile("Leistung", 1000, "C62", 10000, 1900, "S")});
    r.datum = QDate(2025, 3, 5);
    return r;
}

} // namespace

// Each private slot is a QtTest case; a slot ending in _data feeds rows to the slot of the same
// name without the suffix.
class BauplanTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs an invoice with the fixture file holding its exact expected text.
    void schreibtSchluesselInFesterReihenfolge_data() {
        QTest::addColumn<Rechnung>("rechnung");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("alle Angaben") << volleRechnung() << "bauplan_voll.json";
        // Optional keys are left out, the date of supply falls back to the invoice date.
        QTest::newRow("nur Pflichtangaben") << knappeRechnung() << "bauplan_knapp.json";
    }
    void schreibtSchluesselInFesterReihenfolge() {
        QFETCH(Rechnung, rechnung);
        QFETCH(QString, erwartet);
        // The comparison is on bytes, so any change in key order, spacing or escaping in the
        // serializer fails it even when the content is equal.
        QCOMPARE(js::alsText(bauplanVon(rechnung)), lies(erwartet));
    }

    void rundreiseBehaeltAlleGespeichertenFelder() {
        const Rechnung r = volleRechnung();
        // The round trip goes through the Json object only, not text, so it checks the field
        // mapping rather than the formatting.
        const Rechnung z = rechnungAusBauplanDaten(bauplanVon(r));

        // kuerzel is expected to be dropped from both parties, so it is cleared on the expected
        // copies before whole Partei values are compared.
        Partei verkaeufer = r.verkaeufer;
        verkaeufer.kuerzel.reset();
        Partei kaeufer = r.kaeufer;
        kaeufer.kuerzel.reset();
        QCOMPARE(z.verkaeufer, verkaeufer);
        QCOMPARE(z.kaeufer, kaeufer);
        QCOMPARE(z.positionen(), r.positionen());
        QCOMPARE(z.datum, r.datum);
        QCOMPARE(z.leistungsdatum, r.leistungsdatum);
        QCOMPARE(z.leitwegId, r.leitwegId);
        QCOMPARE(z.kaeuferReferenz, r.kaeuferReferenz);
        QCOMPARE(z.zahlungszielTage, 30);
        QCOMPARE(z.iban, r.iban);
        QCOMPARE(z.steuerfall, Steuerfall::euRc);
        QCOMPARE(z.sprache, QStringLiteral("en"));
        QCOMPARE(z.skontoTage, std::optional<int>(10));
        QCOMPARE(z.skontoProzentBp, std::optional<int>(200));
        QCOMPARE(z.anzahlungen, r.anzahlungen);
        QCOMPARE(z.bruttoCent(), r.bruttoCent());

        // What the blueprint does not hold comes back as a fresh draft.
        QCOMPARE(z.typ, Belegart::rechnung);
        QCOMPARE(z.status, Status::entwurf);
        // A fresh draft has no number, reference or hash, even though the source invoice had all
        // three.
        QVERIFY(!z.nummer && !z.referenzAuf && !z.sha256);
        QVERIFY(!z.festgeschrieben && !z.zweisprachig);
    }

    void fehlendeWerteBekommenIhreVorgaben() {
        // Minimal input: only names, one item without kat, a date and an unknown steuerfall name;
        // a kennung given as null must read like an absent key.
        const Rechnung r = rechnungAusBauplanDaten(
            json(R"({"verkaeufer":{"name":"V"},"kaeufer":{"name":"K","kennung":null},
                     "positionen":[{"bez":"X","menge":1000,"einheit":"C62","preis":100,"satz":1900}],
                     "datum":"2025-03-05","steuerfall":"mars"})"));
        // verkaeufer.land defaults to DE, while a missing kaeufer.strasse stays an empty string.
        QCOMPARE(r.verkaeufer.land, QStringLiteral("DE"));
        QCOMPARE(r.kaeufer.strasse, QString());
        QVERIFY(!r.kaeufer.kennung && !r.kaeufer.ustId && !r.kaeufer.kuerzel);
        QCOMPARE(r.positionen().at(0).kat, QStringLiteral("S"));
        QCOMPARE(r.waehrung, QStringLiteral("EUR"));
        // Payment terms fall back to 14 days, not the 30 the full invoice carries.
        QCOMPARE(r.zahlungszielTage, 14);
        QCOMPARE(r.sprache, QStringLiteral("de"));
        QCOMPARE(r.steuerfall, Steuerfall::inland); // unknown name
        QVERIFY(!r.kleinunternehmer);
        QVERIFY(!r.leistungsdatum && !r.skontoTage && !r.iban);
        QVERIFY(r.anzahlungen.isEmpty());
    }

    void datumUndZeitraumKommenVomAufrufer() {
        const Bauplan b = bauplanVon(volleRechnung());
        // The second argument replaces datum, but leistungsdatum still comes from the blueprint.
        const Rechnung tag = rechnungAusBauplanDaten(b, QDate(2025, 6, 1));
        QCOMPARE(tag.datum, QDate(2025, 6, 1));
        QCOMPARE(tag.leistungsdatum, std::optional<QDate>(QDate(2025, 3, 1)));

        // A period replaces the blueprint's date of supply.
        const Rechnung zeitraum =
            rechnungAusBauplanDaten(b, QDate(2025, 7, 1), QDate(2025, 6, 1), QDate(2025, 6, 30));
        // When a period from 2025-06-01 to 2025-06-30 is passed, both ends are set and the single
        // date of supply is dropped.
        QVERIFY(!zeitraum.leistungsdatum);
        QCOMPARE(zeitraum.leistungVon, std::optional<QDate>(QDate(2025, 6, 1)));
        QCOMPARE(zeitraum.leistungBis, std::optional<QDate>(QDate(2025, 6, 30)));
    }

    // A service period is kept under keys of its own, after the date of supply and only when
    // set; a blueprint filed before it was kept still reads as a single date of supply.
    void zeitraumWirdMitGespeichert() {
        Rechnung r = volleRechnung();
        // With leistungsdatum cleared, the key is still written, holding the invoice date
        // 2025-03-05 from volleRechnung. The period keys follow it and zahlungszielTage comes
        // next; on failure QVERIFY2 prints the whole text.
        r.leistungsdatum.reset();
        r.leistungVon = QDate(2025, 2, 1);
        r.leistungBis = QDate(2025, 2, 28);
        const Bauplan b = bauplanVon(r);
        const QByteArray text = js::alsText(b);
        QVERIFY2(text.contains(R"("leistungsdatum":"2025-03-05","leistungVon":"2025-02-01",)"
                               R"("leistungBis":"2025-02-28","zahlungszielTage")"),
                 text.constData());
        // Read back with the period present, leistungsdatum stays empty even though its key holds
        // 2025-03-05.
        const Rechnung z = rechnungAusBauplanDaten(b, QDate(2025, 3, 10));
        QCOMPARE(z.leistungVon, r.leistungVon);
        QCOMPARE(z.leistungBis, r.leistungBis);
        QVERIFY(!z.leistungsdatum);

        // With only leistungBis left, that end is kept alone, and leistungsdatum is still ignored.
        Bauplan nurEnde = b;
        nurEnde.erase("leistungVon");
        const Rechnung ende = rechnungAusBauplanDaten(nurEnde);
        QVERIFY(!ende.leistungVon && !ende.leistungsdatum);
        QCOMPARE(ende.leistungBis, r.leistungBis);

        // With both period keys removed, the blueprint reads like one filed before periods were
        // kept, and leistungsdatum 2025-03-05 is used.
        Bauplan alt = b;
        alt.erase("leistungVon");
        alt.erase("leistungBis");
        const Rechnung frueher = rechnungAusBauplanDaten(alt);
        QVERIFY(!frueher.leistungVon && !frueher.leistungBis);
        QCOMPARE(frueher.leistungsdatum, std::optional<QDate>(QDate(2025, 3, 5)));
    }

    void fehlerhafterBauplanWirdAbgelehnt_data() {
        // zeiger is a JSON pointer into the blueprint of volleRechnung.
        QTest::addColumn<QString>("zeiger");
        QTest::addColumn<QString>("wert"); // JSON text; empty removes the key
        QTest::newRow("Name fehlt") << "/kaeufer/name"
                                    << "";
        QTest::newRow("Käufer fehlt") << "/kaeufer"
                                      << "";
        QTest::newRow("Bezeichnung fehlt") << "/positionen/0/bez"
                                           << "";
        QTest::newRow("Satz fehlt") << "/positionen/0/satz"
                                    << "";
        // Rounding a fraction into an integer would silently change the invoice.
        QTest::newRow("Menge mit Nachkomma") << "/positionen/0/menge"
                                             << "2.5";
        QTest::newRow("Preis als Text") << "/positionen/0/preis"
                                        << "\"100\"";
        // This value is 2^64-1, beyond a signed 64-bit integer, so it must be rejected.
        QTest::newRow("Preis zu gross") << "/positionen/0/preis"
                                        << "18446744073709551615";
        QTest::newRow("Positionen kein Array") << "/positionen"
                                               << "{}";
        QTest::newRow("Datum deutsch") << "/datum"
                                       << "\"05.03.2025\"";
        // February 30 has the ISO form but no valid day.
        QTest::newRow("Datum unmöglich") << "/datum"
                                         << "\"2025-02-30\"";
        QTest::newRow("Datum fehlt") << "/datum"
                                     << "";
        QTest::newRow("Kleinunternehmer als Text") << "/kleinunternehmer"
                                                   << "\"ja\"";
        QTest::newRow("Anzahlung ohne Brutto") << "/anzahlungen/0/brutto"
                                               << "";
    }
    void fehlerhafterBauplanWirdAbgelehnt() {
        QFETCH(QString, zeiger);
        QFETCH(QString, wert);
        Json b = bauplanVon(volleRechnung());
        const Json::json_pointer p(zeiger.toStdString());
        // An empty wert erases the pointer's last token from its parent object, so the parent must
        // exist; otherwise the parsed value replaces or adds the key.
        if (wert.isEmpty())
            b.at(p.parent_pointer()).erase(p.back());
        else
            b[p] = Json::parse(wert.toStdString());
        QVERIFY_THROWS_EXCEPTION(UngueltigesArgument, rechnungAusBauplanDaten(b));
    }

    void einBauplanIstEinObjekt() {
        // Valid JSON of the wrong kind gets the same exception as a malformed field.
        QVERIFY_THROWS_EXCEPTION(UngueltigesArgument, rechnungAusBauplanDaten(Json::array()));
    }

    void abgelegteRechnungKommtWieAusgestelltZurueck() {
        AbgelegteRechnung e;
        e.nummer = QStringLiteral("RE-2026-0001");
        e.typ = Belegart::korrektur;
        e.referenzAuf = QStringLiteral("RE-2025-0005");
        e.sha256 = QStringLiteral("9f86d081");
        Rechnung storno = knappeRechnung();
        QList<Position> negiert = storno.positionen();
        // Negating the quantity makes a cancellation: -1000 thousandths is -1, times preis 10000
        // gives -10000 net, and satz 1900 adds 19 % or -1900, for a gross of -11900.
        negiert[0].menge = -1000;
        storno.setzePositionen(negiert);
        e.bauplan = bauplanVon(storno);

        // Unlike rechnungAusBauplanDaten, this restores the filed number, type, reference and
        // hash, and marks the invoice as issued and locked.
        const Rechnung r = rechnungAusBauplan(e);
        QCOMPARE(r.nummer, std::optional<QString>(e.nummer));
        QCOMPARE(r.typ, Belegart::korrektur);
        QCOMPARE(r.referenzAuf, e.referenzAuf);
        QCOMPARE(r.sha256, std::optional<QString>(e.sha256));
        QCOMPARE(r.status, Status::ausgestellt);
        QVERIFY(r.festgeschrieben);
        QCOMPARE(r.bruttoCent(), qint64(-11900));

        // referenzAuf is optional on the filed record; when absent there, it stays absent on the
        // invoice.
        e.referenzAuf.reset();
        QVERIFY(!rechnungAusBauplan(e).referenzAuf);
    }
};

// Builds a main without a GUI application, which these domain tests do not need; the moc include
// supplies the Q_OBJECT code for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(BauplanTest)
#include "bauplan_test.moc"

/*
 * Checks the open-items view model against a clock set to 20 March 2025. It covers the text for
 * one row and its dunning level, booking payments with their checks and undo, refusing actions
 * whose row index no longer names the given invoice, and writing, sending and recording dunning
 * letters. Each test issues invoices through an Umgebung, then gives the OffenModell that clock
 * and those services before querying it.
 */
#include "offen/offen_modell.h"
#include "rechnungen_umgebung.h"

#include <QSignalSpy>
#include <QTest>

using namespace kontorello;
using namespace kontorello::domain;
using namespace kontorello::ui;
using kontorello::test::Umgebung;

class OffenModellTest : public QObject {
    Q_OBJECT

private slots:
    // Days overdue decide the level: 0 and 1 day stay "nicht fällig", 4 days give a reminder, 20
    // days the first and 31 days the second dunning letter. One day takes the singular "Tag", and
    // 0 days drop the overdue suffix.
    void zeile_data() {
        QTest::addColumn<int>("tage");
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<QString>("stufe");
        QTest::addColumn<QString>("farbe");
        // Due on 5.3.2025; the amount is 1.234,56 €.
        QTest::newRow("heute fällig") << 0 << "1.234,56 € · fällig 05.03.2025"
                                      << "nicht fällig"
                                      << "grau";
        QTest::newRow("ein Tag") << 1 << "1.234,56 € · fällig 05.03.2025 · 1 Tag über"
                                 << "nicht fällig"
                                 << "grau";
        QTest::newRow("Erinnerung") << 4 << "1.234,56 € · fällig 05.03.2025 · 4 Tage über"
                                    << "Zahlungserinnerung"
                                    << "gruen";
        QTest::newRow("1. Mahnung") << 20 << "1.234,56 € · fällig 05.03.2025 · 20 Tage über"
                                    << "1. Mahnung"
                                    << "amber";
        QTest::newRow("2. Mahnung") << 31 << "1.234,56 € · fällig 05.03.2025 · 31 Tage über"
                                    << "2. Mahnung"
                                    << "rot";
    }
    void zeile() {
        QFETCH(int, tage);
        QFETCH(QString, zeile);
        QFETCH(QString, stufe);
        QFETCH(QString, farbe);
        // Amounts are in cents, so 123456 prints as 1.234,56 €. With forderung and offen equal, no
        // "(von …)" part appears, unlike the partly paid row in the payment test.
        OffenerPosten p;
        p.rechnung.brutto = 123456;
        p.stand.forderung = 123456;
        p.stand.offen = 123456;
        p.faelligAm = QDateTime(QDate(2025, 3, 5), QTime(0, 0));
        p.tageUeberfaellig = tage;
        // Taking the level from mahnstufeFuer keeps the row's level consistent with the days being
        // tested.
        p.mahnstufe = mahnstufeFuer(tage);
        QCOMPARE(offentexte::zeile(p), zeile);
        const auto [text, f] = offentexte::stufe(p.mahnstufe);
        QCOMPARE(text, stufe);
        QCOMPARE(f, farbe);
    }

    // A payment asks date and amount: less than open keeps the rest open (or settles it as
    // discount), the whole amount takes the row away, and the notice's undo brings it back.
    void zahlungMitTeilbetragSkontoUndRueckgaengig() {
        // 20 March: the invoice of 14 Feb is due on 28 Feb, 20 days ago, that of 18 March not due.
        Umgebung u;
        // 10000 cents net are issued as 119,00 € gross and 20000 as 238,00 €, which gives the
        // header total of 357,00 €.
        const QString alt = u.stelleAus(10000, QDate(2025, 2, 14), QStringLiteral("Alt KG"));
        const QString neu = u.stelleAus(20000, QDate(2025, 3, 18), QStringLiteral("Neu AG"));
        OffenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        // posten() hands out a base pointer; the cast reaches zeile(i) so the row maps can be
        // read.
        auto *liste = static_cast<Zeilenliste *>(m.posten());
        // Looks the archive up at each call, so every check reads the state stored by the last
        // action.
        const auto ablage = [&u] { return u.speicher.appAblage().speicher; };
        QCOMPARE(m.kopf(), QStringLiteral("2 offen · 357,00 €"));
        // The overdue invoice lists first, and only it is mahnbar; the invoice of 18 March isn't
        // due yet.
        QCOMPARE(liste->zeile(0).value("kopf").toString(), alt + QStringLiteral(" · Alt KG"));
        QVERIFY(liste->zeile(0).value("mahnbar").toBool());
        QVERIFY(!liste->zeile(1).value("mahnbar").toBool());

        QVERIFY(m.zahlungVorbereiten(0, alt));
        // Preparing fills the date with today from the clock and the amount with what is still
        // open.
        QCOMPARE(m.zahlDatum(), QStringLiteral("20.03.2025"));
        QCOMPARE(m.zahlBetrag(), QStringLiteral("119,00"));
        // Three refusals follow: a date after today, more than the 119,00 € open, and an amount
        // that doesn't parse. The later total of 257,00 € shows none of them booked anything.
        QVERIFY(!m.zahlungBuchen(0, alt, QStringLiteral("21.03.2025"), "50,00", false));
        QVERIFY(m.zahlFehler().contains(QStringLiteral("Zukunft")));
        QVERIFY(!m.zahlungBuchen(0, alt, m.zahlDatum(), QStringLiteral("200,00"), false));
        QCOMPARE(m.zahlFehler(), QStringLiteral("Offen sind nur 119,00 €."));
        QVERIFY(!m.zahlungBuchen(0, alt, m.zahlDatum(), QStringLiteral("null"), false));

        // A back-dated partial payment is accepted: 119,00 − 100,00 leaves 19,00 open, and the
        // total drops from 357,00 to 257,00 €.
        QVERIFY(
            m.zahlungBuchen(0, alt, QStringLiteral("19.03.2025"), QStringLiteral("100,00"), false));
        QCOMPARE(m.rueckgaengigText(),
                 alt + QStringLiteral(": 100,00 € am 19.03.2025 verbucht, offen bleiben "
                                      "19,00 €."));
        QCOMPARE(liste->count(), 2);
        QCOMPARE(m.kopf(), QStringLiteral("2 offen · 257,00 €"));
        QCOMPARE(liste->zeile(0).value("zeile").toString(),
                 QStringLiteral("19,00 € (von 119,00 €) · fällig 28.02.2025 · 20 Tage über"));

        // With the discount flag set, paying 17,00 of the 19,00 settles the rest, so the row goes
        // and bezahltAm takes the payment date.
        QVERIFY(m.zahlungBuchen(0, alt, m.zahlDatum(), QStringLiteral("17,00"), true));
        QCOMPARE(liste->count(), 1);
        QCOMPARE(ablage()->finde(alt)->bezahltAm, QDate(2025, 3, 20));
        // Undo reverts only the last booking: the row returns unpaid, the earlier 100,00 payment
        // stays, and the undo text is cleared afterwards.
        m.rueckgaengig();
        QCOMPARE(liste->count(), 2);
        QCOMPARE(ablage()->finde(alt)->bezahltAm, std::nullopt);
        QCOMPARE(ablage()->finde(alt)->zahlungen.size(), 1);
        QCOMPARE(m.rueckgaengigText(), QString());

        // Paying the full 238,00 closes the second invoice without the discount flag, leaving only
        // the 19,00 € of the first.
        QVERIFY(m.zahlungBuchen(1, neu, m.zahlDatum(), QStringLiteral("238,00"), false));
        QCOMPARE(m.kopf(), QStringLiteral("1 offen · 19,00 €"));
    }

    // An action whose row shows another invoice by now is refused, not carried out on it.
    void aktionAufVeralteterZeileWirdAbgelehnt() {
        Umgebung u;
        const QString a = u.stelleAus(10000, QDate(2025, 2, 14));
        const QString b = u.stelleAus(10000, QDate(2025, 2, 1));
        OffenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        auto *liste = static_cast<Zeilenliste *>(m.posten());
        // Invoice b, issued earlier, takes row 0, so row 0 paired with a is stale.
        QCOMPARE(liste->zeile(0).value("nummer").toString(), b);
        // The spy must exist before the actions so it can count the hints they emit.
        QSignalSpy hinweise(&m, &OffenModell::hinweis);
        QVERIFY(!m.zahlungVorbereiten(0, a));
        QVERIFY(
            !m.zahlungBuchen(0, a, QStringLiteral("20.03.2025"), QStringLiteral("1,00"), false));
        QVERIFY(!m.mahnungVorbereiten(5, b));
        // Each of the three refusals emits one hint, and neither invoice received a payment.
        QCOMPARE(hinweise.size(), 3);
        QVERIFY(u.speicher.appAblage().speicher->finde(b)->zahlungen.isEmpty());
        QVERIFY(u.speicher.appAblage().speicher->finde(a)->zahlungen.isEmpty());
    }

    // The letter is written for the user to read and edit; what goes out is the edited text,
    // and sending records the letter so the next one may refer to it.
    void mahnungBearbeitenSendenUndVermerken() {
        Umgebung u;
        u.einstellungen.schreiben(QStringLiteral("profil_name"), QStringLiteral("Muster GmbH"));
        const QString nummer = u.stelleAus(10000, QDate(2025, 2, 14));
        OffenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        QVERIFY(m.mahnungVorbereiten(0, nummer));
        QCOMPARE(m.mahnTitel(), QStringLiteral("Mahnung zu ") + nummer);
        // With no letter recorded yet, the second line says so; once a letter is sent, it names
        // the last one instead.
        QCOMPARE(m.mahnZeile(),
                 QStringLiteral("Kunde AG · 119,00 € offen · 20 Tage über der Fälligkeit\n"
                                "Bisher ist kein Schreiben vermerkt."));
        // 20 days would call for the first dunning letter, but no reminder went out yet.
        QCOMPARE(m.mahnVorschlag(), 0);
        QVERIFY(m.pauschaleMoeglich());
        // A reminder never carries the lump sum, even when ticked.
        QVERIFY(m.textErzeugen(0, nummer, 0, true));
        QCOMPARE(m.mahnBetreff(), QStringLiteral("Zahlungserinnerung – Rechnung ") + nummer);
        QVERIFY(!m.mahnText().contains(QStringLiteral("Pauschale")));
        QVERIFY(m.mahnText().endsWith(QStringLiteral("Mit freundlichen Grüßen\nMuster GmbH")));
        // Level 1 with the flag set does add the 40,00 EUR lump sum.
        QVERIFY(m.textErzeugen(0, nummer, 1, true));
        QVERIFY(m.mahnText().contains(QStringLiteral("Pauschale von 40,00 EUR")));

        // Sending passes the caller's subject and text to the share service unchanged, not the
        // generated ones. The recorded entry is dated by the clock and carries stufe 1 for the
        // level argument 0.
        QVERIFY(m.mahnungSenden(0, nummer, 0, QStringLiteral("Erinnerung"),
                                QStringLiteral("Von Hand geändert")));
        QCOMPARE(u.teilen.betreff(), QStringLiteral("Erinnerung"));
        QCOMPARE(u.teilen.text(), QStringLiteral("Von Hand geändert"));
        const auto ablage = u.speicher.appAblage().speicher;
        QCOMPARE(ablage->finde(nummer)->mahnungen,
                 QList<GesendeteMahnung>({{.am = QDate(2025, 3, 20), .stufe = 1}}));
        // Preparing again now proposes level 1, since a reminder is on record.
        QVERIFY(m.mahnungVorbereiten(0, nummer));
        QCOMPARE(m.mahnVorschlag(), 1);
        QVERIFY(m.mahnZeile().endsWith(QStringLiteral("Zuletzt gesendet: Zahlungserinnerung am "
                                                      "20.03.2025")));
        QVERIFY(m.textErzeugen(0, nummer, 1, false));
        QVERIFY(m.mahnText().contains(QStringLiteral("Trotz unserer Erinnerung vom 20.03.2025")));
        // Undo after sending removes the recorded letter again.
        m.rueckgaengig();
        QVERIFY(ablage->finde(nummer)->mahnungen.isEmpty());
    }

    // Without profil_name, the level 2 letter for an invoice of 2 January is signed with a generic
    // closing.
    void ohneProfilnameUnterschreibtDerLieferant() {
        Umgebung u;
        const QString nummer = u.stelleAus(10000, QDate(2025, 1, 2));
        OffenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        QVERIFY(m.textErzeugen(0, nummer, 2, false));
        QVERIFY(m.mahnText().endsWith(QStringLiteral("\nIhr Lieferant")));
    }
};

// QTEST_MAIN supplies main() and runs every private slot as a test, with each _data slot feeding
// rows to the slot of the same name.
QTEST_MAIN(OffenModellTest)
#include "offen_modell_test.moc"

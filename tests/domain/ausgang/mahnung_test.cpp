/*
 * Tests the dunning logic for filed invoices: which items are open and how overdue, what is still
 * owed, which letter level is offered, and the letter texts. Small helpers build invoices with an
 * empty bauplan, so the default currency and the default term apply, here 14 days after the
 * invoice date. offenePosten takes the whole archive and a moment in time and yields open items.
 * zahlungsstand and zahlungsstaende work out the owed amount per invoice, and mahntext turns an
 * item, a sender, a fee flag, a level and a fixed clock into subject and body. Amounts are whole
 * cents throughout.
 */
#include "domain/ausgang/mahnung.h"

#include <QTest>

using namespace kontorello::domain;

namespace {

// Builds a plain invoice of type rechnung; the empty bauplan leaves currency and payment term at
// their defaults, and brutto is in cents, so the default 11900 is 119,00.
AbgelegteRechnung rechnung(const QString &nummer, QDate datum, qint64 brutto = 11900) {
    AbgelegteRechnung r;
    r.nummer = nummer;
    r.datum = datum;
    r.kunde = QStringLiteral("Kunde AG");
    r.brutto = brutto;
    r.typ = Belegart::rechnung;
    r.bauplan = Json::object();
    return r;
}

// Builds an open item by hand rather than through offenePosten: the invoice of 05.03.2025 is due
// 19.03.2025, the level follows the given days, and the whole amount is still open, so 123456
// prints as 1.234,56 EUR in the letters.
OffenerPosten posten(qint64 tage, qint64 brutto = 123456) {
    OffenerPosten p;
    p.rechnung = rechnung(QStringLiteral("RE-2025-0007"), QDate(2025, 3, 5), brutto);
    p.faelligAm = QDateTime(QDate(2025, 3, 19), QTime(0, 0));
    p.tageUeberfaellig = tage;
    p.mahnstufe = mahnstufeFuer(tage);
    p.stand.forderung = brutto;
    p.stand.offen = brutto;
    return p;
}

// Returns a copy with another document type and, optionally, the number it refers to, as credits
// and deposits need.
AbgelegteRechnung mit(AbgelegteRechnung r, Belegart typ, std::optional<QString> bezug = {}) {
    r.typ = typ;
    r.referenzAuf = std::move(bezug);
    return r;
}

// Closing fragments that the expected letter texts append; the fee paragraph appears only where
// the rows allow it.
const QString PAUSCHALE = QStringLiteral(
    "\n\nGemäß § 288 Abs. 5 BGB berechnen wir zusätzlich eine Pauschale von 40,00 EUR. Diese gilt "
    "nur im Geschäftsverkehr zwischen Unternehmen.");
const QString GRUSS = QStringLiteral("\n\nMit freundlichen Grüßen\nMuster GmbH");

} // namespace

class MahnungTest : public QObject {
    Q_OBJECT

private slots:
    // The rows pin the thresholds: up to 3 days no letter, 4 to 14 a reminder, 15 to 30 the first
    // dunning letter, and from 31 the second.
    void stufen_data() {
        QTest::addColumn<int>("tage");
        QTest::addColumn<int>("gezaehlt");
        QTest::addColumn<Mahnstufe>("stufe");
        // Before the due date the partial day truncates toward zero.
        QTest::newRow("noch nicht fällig") << -5 << -4 << Mahnstufe::keine;
        QTest::newRow("fällig heute") << 0 << 0 << Mahnstufe::keine;
        QTest::newRow("3") << 3 << 3 << Mahnstufe::keine;
        QTest::newRow("4") << 4 << 4 << Mahnstufe::erinnerung;
        QTest::newRow("14") << 14 << 14 << Mahnstufe::erinnerung;
        QTest::newRow("15") << 15 << 15 << Mahnstufe::ersteMahnung;
        QTest::newRow("30") << 30 << 30 << Mahnstufe::ersteMahnung;
        QTest::newRow("31") << 31 << 31 << Mahnstufe::zweiteMahnung;
    }

    void stufen() {
        QFETCH(int, tage);
        QFETCH(int, gezaehlt);
        QFETCH(Mahnstufe, stufe);
        // Viewed at 09:00 on the day, `tage` days after the due date of 2025-02-14; a first
        // dunning letter is on record, so only the days limit the level.
        const QDateTime heute(QDate(2025, 2, 14).addDays(tage), QTime(9, 0));
        AbgelegteRechnung r = rechnung(QStringLiteral("RE-1"), QDate(2025, 1, 31));
        r.mahnungen = {{.am = QDate(2025, 2, 1), .stufe = 2}};
        const auto liste = offenePosten({r}, heute);
        QCOMPARE(liste.size(), 1);
        // The due date is midnight, 14 days after the invoice date of 31 January.
        QCOMPARE(liste.first().faelligAm, QDateTime(QDate(2025, 2, 14), QTime(0, 0)));
        QCOMPARE(liste.first().tageUeberfaellig, qint64(gezaehlt));
        QCOMPARE(liste.first().mahnstufe, stufe);
    }

    // The level offered never skips a letter: without any on record a long overdue invoice
    // gets a reminder first.
    void angeboteneStufeFolgtDenBriefen_data() {
        // Each row expects the lower of two levels: the one the days allow, and the one right
        // after the highest letter sent, where letter 1 is the reminder, 2 the first and 3 the
        // second dunning letter.
        QTest::addColumn<int>("tage");
        QTest::addColumn<QList<int>>("gesendet");
        QTest::addColumn<Mahnstufe>("stufe");
        QTest::newRow("40 Tage, nichts gesendet") << 40 << QList<int>{} << Mahnstufe::erinnerung;
        QTest::newRow("40 Tage nach Erinnerung") << 40 << QList<int>{1} << Mahnstufe::ersteMahnung;
        QTest::newRow("40 Tage nach 1. Mahnung")
            << 40 << QList<int>{1, 2} << Mahnstufe::zweiteMahnung;
        // After a second dunning letter, level 3, there is no higher level, so it is offered
        // again.
        QTest::newRow("nach 2. Mahnung bleibt sie")
            << 40 << QList<int>{3} << Mahnstufe::zweiteMahnung;
        // At 5 days only a reminder is due, so a first dunning letter on record does not raise the
        // offer.
        QTest::newRow("5 Tage nach 1. Mahnung: die Tage begrenzen")
            << 5 << QList<int>{2} << Mahnstufe::erinnerung;
        // Two days overdue gives no letter at all.
        QTest::newRow("nicht fällig") << 2 << QList<int>{1} << Mahnstufe::keine;
    }
    void angeboteneStufeFolgtDenBriefen() {
        QFETCH(int, tage);
        QFETCH(QList<int>, gesendet);
        QFETCH(Mahnstufe, stufe);
        QList<GesendeteMahnung> briefe;
        for (int g : gesendet)
            briefe << GesendeteMahnung{.am = QDate(2025, 3, 1), .stufe = g};
        QCOMPARE(angeboteneStufe(tage, briefe), stufe);
    }

    // What is owed: the amount due less credits referring to it, less payments; in the
    // invoice's currency.
    void zahlungsstand_data() {
        // The invoice RE-1 of 125649 cents falls due on 16 January; each row lists the archive
        // with the invoice looked at last.
        QTest::addColumn<QList<AbgelegteRechnung>>("archiv");
        QTest::addColumn<qint64>("offen");
        QTest::addColumn<QString>("waehrung");
        QTest::addColumn<Zahlstatus>("status");
        const AbgelegteRechnung re = rechnung(QStringLiteral("RE-1"), QDate(2025, 1, 2), 125649);
        const QDate heute(2025, 1, 10); // before the due date of 16 January

        // A correction for the full negative amount leaves nothing owed: 125649 - 125649 = 0.
        AbgelegteRechnung voll = mit(rechnung("GS-1", QDate(2025, 1, 5), -125649),
                                     Belegart::korrektur, QStringLiteral("RE-1"));
        QTest::newRow("voll gutgeschrieben")
            << QList<AbgelegteRechnung>{voll, re} << qint64(0) << "EUR" << Zahlstatus::erledigt;
        AbgelegteRechnung teil = mit(rechnung("GS-1", QDate(2025, 1, 5), -25649),
                                     Belegart::korrektur, QStringLiteral("RE-1"));
        QTest::newRow("teilweise gutgeschrieben")
            << QList<AbgelegteRechnung>{teil, re} << qint64(100000) << "EUR" << Zahlstatus::offen;
        // The credit's amount is positive here, yet it is still taken off: 125649 - 5649 = 120000.
        AbgelegteRechnung gutschrift381 = mit(rechnung("GS-2", QDate(2025, 1, 5), 5649),
                                              Belegart::gutschrift, QStringLiteral("RE-1"));
        QTest::newRow("Gutschrift 381 mit positivem Betrag")
            << QList<AbgelegteRechnung>{gutschrift381, re} << qint64(120000) << "EUR"
            << Zahlstatus::offen;
        // A credit that was itself cancelled drops out, so the full 125649 is owed again.
        AbgelegteRechnung zurueck = teil;
        zurueck.storniertDurch = QStringLiteral("ST-1");
        QTest::newRow("stornierte Gutschrift zählt nicht")
            << QList<AbgelegteRechnung>{zurueck, re} << qint64(125649) << "EUR"
            << Zahlstatus::offen;
        AbgelegteRechnung storniert = re;
        storniert.storniertDurch = QStringLiteral("ST-1");
        QTest::newRow("storniert")
            << QList<AbgelegteRechnung>{storniert} << qint64(0) << "EUR" << Zahlstatus::erledigt;

        // The deposit of 119000 is offset in the final invoice of 595000, leaving 476000; the
        // deposit itself counts as settled.
        AbgelegteRechnung anzahlung =
            mit(rechnung("AN-1", QDate(2024, 12, 1), 119000), Belegart::anzahlung);
        anzahlung.verrechnetIn = QStringLiteral("RE-1");
        anzahlung.bezahltAm = QDate(2024, 12, 5);
        AbgelegteRechnung schluss = rechnung(QStringLiteral("RE-1"), QDate(2025, 1, 2), 595000);
        QTest::newRow("Schlussrechnung nach Anzahlung")
            << QList<AbgelegteRechnung>{anzahlung, schluss} << qint64(476000) << "EUR"
            << Zahlstatus::offen;
        QTest::newRow("die verrechnete Anzahlung selbst")
            << QList<AbgelegteRechnung>{anzahlung} << qint64(0) << "EUR" << Zahlstatus::erledigt;

        AbgelegteRechnung usd = rechnung(QStringLiteral("RE-1"), QDate(2025, 1, 2), 150000);
        // Three days' term makes it due on 5 January, so by 10 January it is overdue, and the
        // amount stays in USD.
        usd.bauplan = Json::parse(R"({"waehrung":"USD","zahlungszielTage":3})");
        QTest::newRow("USD, überfällig")
            << QList<AbgelegteRechnung>{usd} << qint64(150000) << "USD" << Zahlstatus::ueberfaellig;

        AbgelegteRechnung teilbezahlt = re;
        teilbezahlt.zahlungen = {{.am = QDate(2025, 1, 8), .betrag = 25649}};
        QTest::newRow("Teilzahlung") << QList<AbgelegteRechnung>{teilbezahlt} << qint64(100000)
                                     << "EUR" << Zahlstatus::offen;
        AbgelegteRechnung skonto = re;
        // The payment of 123136 leaves 125649 - 123136 = 2513, which the discount flag writes off,
        // so the invoice counts as paid.
        skonto.zahlungen = {{.am = QDate(2025, 1, 8), .betrag = 123136, .skonto = true}};
        QTest::newRow("Rest als Skonto")
            << QList<AbgelegteRechnung>{skonto} << qint64(0) << "EUR" << Zahlstatus::bezahlt;
        AbgelegteRechnung alt = re;
        // An invoice carrying only bezahltAm and no payment list still counts as fully paid.
        alt.bezahltAm = QDate(2025, 1, 8);
        QTest::newRow("alte Bezahlt-Marke")
            << QList<AbgelegteRechnung>{alt} << qint64(0) << "EUR" << Zahlstatus::bezahlt;
        Q_UNUSED(heute);
    }
    void zahlungsstand() {
        QFETCH(QList<AbgelegteRechnung>, archiv);
        QFETCH(qint64, offen);
        QFETCH(QString, waehrung);
        QFETCH(Zahlstatus, status);
        const QDate heute(2025, 1, 10);
        const AbgelegteRechnung &r = archiv.constLast(); // the invoice looked at stands last
        const Zahlungsstand z = kontorello::domain::zahlungsstand(r, archiv, heute);
        QCOMPARE(z.offen, offen);
        QCOMPARE(z.waehrung, waehrung);
        QCOMPARE(z.status, status);
        // The list of all records at once agrees.
        QCOMPARE(zahlungsstaende(archiv, heute).value(r.nummer).offen, offen);
    }

    // Open items and their sums per currency over credits, a final invoice and a USD invoice.
    void summenJeWaehrung() {
        AbgelegteRechnung anzahlung =
            mit(rechnung("AN-1", QDate(2025, 1, 1), 119000), Belegart::anzahlung);
        anzahlung.verrechnetIn = QStringLiteral("RE-2");
        AbgelegteRechnung gutgeschrieben = rechnung(QStringLiteral("RE-1"), QDate(2025, 1, 2));
        AbgelegteRechnung usd = rechnung(QStringLiteral("RE-3"), QDate(2025, 1, 3), 150000);
        usd.bauplan = Json::parse(R"({"waehrung":"USD"})");
        // The deposit is offset in RE-2, and RE-1 is fully cleared by the correction GS-1, so only
        // RE-2 with 595000 - 119000 = 476000 and the USD invoice RE-3 remain open.
        const QList<AbgelegteRechnung> alle{
            anzahlung, gutgeschrieben, rechnung(QStringLiteral("RE-2"), QDate(2025, 1, 2), 595000),
            usd,
            mit(rechnung("GS-1", QDate(2025, 1, 4), -11900), Belegart::korrektur,
                QStringLiteral("RE-1"))};
        const auto liste = offenePosten(alle, QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
        QCOMPARE(liste.size(), 2);
        // Sums are kept apart per currency and joined with a middle dot; summeOffen gives 476000,
        // so the USD amount is not added into it.
        QCOMPARE(summenText(summenOffen(liste)), QStringLiteral("4.760,00 € · 1.500,00 USD"));
        QCOMPARE(summeOffen(liste), qint64(476000));
        // Items come sorted by invoice date, so index 1 is RE-3, and its letter states the amount
        // in USD.
        const auto [betreff, text] =
            mahntext(liste.at(1), QStringLiteral("Muster GmbH"), false, Mahnstufe::erinnerung,
                     FesteUhr(QDateTime(QDate(2025, 3, 1), QTime(9, 0))));
        QVERIFY2(text.contains(QStringLiteral("über 1.500,00 USD")), qPrintable(text));
    }

    void kurzVorFaelligkeitZaehltNull() {
        // 23 hours before the due date truncates toward zero, not down to -1.
        const auto liste = offenePosten({rechnung(QStringLiteral("RE-1"), QDate(2025, 1, 31))},
                                        QDateTime(QDate(2025, 2, 13), QTime(1, 0)));
        // Minus 23 hours is about -0.96 days, which truncates to 0.
        QCOMPARE(liste.first().tageUeberfaellig, qint64(0));
    }

    void zahlungszielAusDemBauplan() {
        AbgelegteRechnung r = rechnung(QStringLiteral("RE-1"), QDate(2025, 12, 20));
        r.bauplan = Json::parse(R"({"zahlungszielTage":30})");
        // 30 days after 20 December 2025 is 19 January 2026; at noon on 1 January that is -17.5
        // days, truncated to -17.
        const auto liste = offenePosten({r}, QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
        QCOMPARE(liste.first().faelligAm.date(), QDate(2026, 1, 19));
        QCOMPARE(liste.first().tageUeberfaellig, qint64(-17));
    }

    void nichtOffeneFehlenUndSortierung() {
        AbgelegteRechnung bezahlt = rechnung(QStringLiteral("bezahlt"), QDate(2025, 1, 1));
        bezahlt.bezahltAm = QDate(2025, 1, 5);
        AbgelegteRechnung storno = rechnung(QStringLiteral("storno"), QDate(2025, 1, 1), -11900);
        storno.typ = Belegart::korrektur;
        AbgelegteRechnung stornoPositiv = rechnung(QStringLiteral("storno+"), QDate(2025, 1, 1));
        stornoPositiv.typ = Belegart::korrektur;
        AbgelegteRechnung storniert = rechnung(QStringLiteral("storniert"), QDate(2025, 1, 1));
        storniert.storniertDurch = QStringLiteral("storno");
        AbgelegteRechnung verrechnet = rechnung(QStringLiteral("verrechnet"), QDate(2025, 1, 1));
        verrechnet.typ = Belegart::anzahlung;
        verrechnet.verrechnetIn = QStringLiteral("schluss");
        // Left out are the paid, cancelled, offset and zero-amount invoices and both corrections,
        // whether their amount is negative or positive; the three that remain come back oldest
        // first, although listed otherwise.
        const QList<AbgelegteRechnung> alle{
            bezahlt,
            storno,
            stornoPositiv,
            storniert,
            verrechnet,
            rechnung(QStringLiteral("null"), QDate(2025, 1, 1), 0),
            rechnung(QStringLiteral("jung"), QDate(2025, 3, 1), 5000),
            rechnung(QStringLiteral("alt"), QDate(2025, 1, 1), 7000),
            rechnung(QStringLiteral("mittel"), QDate(2025, 2, 1), 100),
        };
        const auto liste = offenePosten(alle, QDateTime(QDate(2025, 3, 10), QTime(8, 0)));
        QStringList nummern;
        for (const OffenerPosten &p : liste)
            nummern.append(p.rechnung.nummer);
        QCOMPARE(nummern, (QStringList{"alt", "mittel", "jung"}));
        // The sum covers only those three: 7000 + 100 + 5000 = 12100.
        QCOMPARE(summeOffen(liste), qint64(12100));
    }

    void briefe_data() {
        QTest::addColumn<Mahnstufe>("stufe");
        QTest::addColumn<bool>("pauschale");
        QTest::addColumn<QList<GesendeteMahnung>>("gesendet");
        QTest::addColumn<QString>("kunde");
        QTest::addColumn<QString>("betreff");
        QTest::addColumn<QString>("text");

        // The item is 40 days overdue on an invoice of 1.234,56 EUR. Deadlines count from the
        // clock date of 1 May 2025: 7 days for the second dunning letter, giving 08.05.2025, and
        // 10 days otherwise, giving 11.05.2025.
        const QString bezug =
            QStringLiteral("Rechnung RE-2025-0007 vom 05.03.2025 über 1.234,56 EUR");
        const QString fristZweite = QStringLiteral(
            "\n\nWir setzen Ihnen eine letzte Frist bis zum 08.05.2025. Nach\nfruchtlosem Ablauf "
            "behalten wir uns weitere Schritte vor.");
        const QString zweite =
            QStringLiteral("Guten Tag,\n\ndie %1 ist seit 40 Tagen überfällig. Ein "
                           "Zahlungseingang\nliegt uns bisher nicht vor.")
                .arg(bezug) +
            fristZweite;
        // With letters on record, the second dunning letter names the dates of both.
        const QString zweiteNachBriefen =
            QStringLiteral("Guten Tag,\n\ndie %1 ist seit 40 Tagen überfällig. Unsere "
                           "Schreiben\nvom 01.04.2025 und 10.04.2025 blieben ohne "
                           "Zahlungseingang.")
                .arg(bezug) +
            fristZweite;
        const QString bitte = QStringLiteral(
            "\n\nWir bitten Sie, den offenen Betrag bis zum 11.05.2025 zu überweisen.\nSollte es "
            "Gründe geben, die einer Zahlung entgegenstehen, sprechen Sie\nuns bitte an — eine "
            "Lösung finden wir meist schneller als gedacht.");
        const QString erste =
            QStringLiteral("Guten Tag,\n\ndie %1 ist seit dem 19.03.2025 fällig, also seit\n40 "
                           "Tagen. Bisher konnten wir keinen Zahlungseingang\nfeststellen.")
                .arg(bezug) +
            bitte;
        const QString ersteNachErinnerung =
            QStringLiteral("Guten Tag,\n\ndie %1 ist seit dem 19.03.2025 fällig, also seit\n40 "
                           "Tagen. Trotz unserer Erinnerung vom 01.04.2025 konnten wir\nbisher "
                           "keinen Zahlungseingang feststellen.")
                .arg(bezug) +
            bitte;
        const QString erinnerung =
            QStringLiteral("Guten Tag,\n\nsicher ist es nur untergegangen: Die %1 war am "
                           "19.03.2025 fällig.\nEin Zahlungseingang liegt uns bisher nicht "
                           "vor.\n\nBitte gleichen Sie den Betrag bis zum 11.05.2025 aus. Falls "
                           "Sie\ndie Zahlung bereits veranlasst haben, betrachten Sie diese "
                           "Nachricht\nals gegenstandslos.")
                .arg(bezug);
        const QString hinweis =
            QStringLiteral("Guten Tag,\n\nzur Erinnerung: Die %1 wird am 19.03.2025 fällig.")
                .arg(bezug);
        const QList<GesendeteMahnung> keine;
        // Letter 1 on 1 April and letter 2 on 10 April, read as reminder and first dunning letter.
        const QList<GesendeteMahnung> beide{{.am = QDate(2025, 4, 1), .stufe = 1},
                                            {.am = QDate(2025, 4, 10), .stufe = 2}};
        const QString firma = QStringLiteral("Kunde AG");

        // Without earlier letters, the second dunning letter states only the days overdue and
        // omits the due date.
        QTest::newRow("2. Mahnung ohne frühere Schreiben")
            << Mahnstufe::zweiteMahnung << false << keine << firma
            << "2. Mahnung – Rechnung RE-2025-0007" << zweite + GRUSS;
        QTest::newRow("2. Mahnung nach Erinnerung und 1. Mahnung, mit Pauschale")
            << Mahnstufe::zweiteMahnung << true << beide << firma
            << "2. Mahnung – Rechnung RE-2025-0007" << zweiteNachBriefen + PAUSCHALE + GRUSS;
        QTest::newRow("1. Mahnung ohne Erinnerung, mit Pauschale")
            << Mahnstufe::ersteMahnung << true << keine << firma
            << "1. Mahnung – Rechnung RE-2025-0007" << erste + PAUSCHALE + GRUSS;
        // The first dunning letter names only the reminder, not itself sent before.
        QTest::newRow("1. Mahnung nach Erinnerung")
            << Mahnstufe::ersteMahnung << false << beide << firma
            << "1. Mahnung – Rechnung RE-2025-0007" << ersteNachErinnerung + GRUSS;
        // The flat fee text is dropped for a customer not recognised as a business, even with the
        // flag set.
        QTest::newRow("Pauschale nie gegenüber Verbrauchern")
            << Mahnstufe::ersteMahnung << true << keine << QStringLiteral("Erika Mustermann")
            << "1. Mahnung – Rechnung RE-2025-0007" << erste + GRUSS;
        // The fee goes only with dunning letters, so the reminder and the notice leave it out.
        QTest::newRow("Erinnerung ohne Pauschale trotz Häkchen")
            << Mahnstufe::erinnerung << true << keine << firma
            << "Zahlungserinnerung – Rechnung RE-2025-0007" << erinnerung + GRUSS;
        // At level keine the notice is written as if the due date were still to come, whatever the
        // item's days.
        QTest::newRow("Hinweis ohne Pauschale trotz Häkchen")
            << Mahnstufe::keine << true << keine << firma << "Hinweis – Rechnung RE-2025-0007"
            << hinweis + GRUSS;
    }

    // Every row renders the same item, 40 days overdue; only the level, fee flag, letters on
    // record and customer vary.
    void briefe() {
        QFETCH(Mahnstufe, stufe);
        QFETCH(bool, pauschale);
        QFETCH(QList<GesendeteMahnung>, gesendet);
        QFETCH(QString, kunde);
        QFETCH(QString, betreff);
        QFETCH(QString, text);
        // The late hour does not move the deadlines; only the clock's date feeds them.
        const FesteUhr uhr(QDateTime(QDate(2025, 5, 1), QTime(23, 30)));
        OffenerPosten p = posten(40);
        p.rechnung.mahnungen = gesendet;
        p.rechnung.kunde = kunde;
        // The chosen level decides the letter, not the suggested one of the item.
        const auto [b, t] = mahntext(p, QStringLiteral("Muster GmbH"), pauschale, stufe, uhr);
        QCOMPARE(b, betreff);
        QCOMPARE(t, text);
    }

    void geschaeftskunde_data() {
        QTest::addColumn<QString>("kunde");
        QTest::addColumn<QString>("ustId");
        QTest::addColumn<bool>("firma");
        // The rows expect a legal-form suffix in the name, such as GmbH & Co. KG, e.K. or Ltd., to
        // mark a business, but not the letters AG at the start of a word.
        QTest::newRow("GmbH & Co. KG") << "Bau GmbH & Co. KG"
                                       << "" << true;
        QTest::newRow("e. K.") << "Blumen Meier e.K."
                               << "" << true;
        QTest::newRow("Ltd.") << "Acme Ltd."
                              << "" << true;
        QTest::newRow("Privatperson") << "Erika Mustermann"
                                      << "" << false;
        QTest::newRow("AG nur im Wort") << "Agnes Agathe"
                                        << "" << false;
        // A VAT identifier of the buyer in the bauplan marks a business even under a personal
        // name.
        QTest::newRow("mit USt-IdNr.") << "Erika Mustermann"
                                       << "DE123456789" << true;
    }
    void geschaeftskunde() {
        QFETCH(QString, kunde);
        QFETCH(QString, ustId);
        QFETCH(bool, firma);
        AbgelegteRechnung r = rechnung(QStringLiteral("RE-1"), QDate(2025, 1, 1));
        r.kunde = kunde;
        // Without an identifier, the bauplan stays the empty object from rechnung.
        if (!ustId.isEmpty())
            r.bauplan = Json::parse(QStringLiteral(R"({"kaeufer":{"name":"x","ustId":"%1"}})")
                                        .arg(ustId)
                                        .toStdString());
        QCOMPARE(istGeschaeftskunde(r), firma);
    }
};

QTEST_GUILESS_MAIN(MahnungTest)
#include "mahnung_test.moc"

#include "domain/ausgang/mahnung.h"

#include <QTest>

using namespace kontorello::domain;

namespace {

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

OffenerPosten posten(qint64 tage, qint64 brutto = 123456) {
    OffenerPosten p;
    p.rechnung = rechnung(QStringLiteral("RE-2025-0007"), QDate(2025, 3, 5), brutto);
    p.faelligAm = QDateTime(QDate(2025, 3, 19), QTime(0, 0));
    p.tageUeberfaellig = tage;
    p.mahnstufe = mahnstufeFuer(tage);
    return p;
}

const QString PAUSCHALE = QStringLiteral(
    "\n\nGemäß § 288 Abs. 5 BGB berechnen wir zusätzlich eine Pauschale von 40,00 EUR. Diese gilt "
    "nur im Geschäftsverkehr zwischen Unternehmen.");
const QString GRUSS = QStringLiteral("\n\nMit freundlichen Grüßen\nMuster GmbH");

} // namespace

class MahnungTest : public QObject {
    Q_OBJECT

private slots:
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
        // Viewed at 09:00 on the day, `tage` days after the due date of 2025-02-14.
        const QDateTime heute(QDate(2025, 2, 14).addDays(tage), QTime(9, 0));
        const auto liste =
            offenePosten({rechnung(QStringLiteral("RE-1"), QDate(2025, 1, 31))}, heute);
        QCOMPARE(liste.size(), 1);
        QCOMPARE(liste.first().faelligAm, QDateTime(QDate(2025, 2, 14), QTime(0, 0)));
        QCOMPARE(liste.first().tageUeberfaellig, qint64(gezaehlt));
        QCOMPARE(liste.first().mahnstufe, stufe);
    }

    void kurzVorFaelligkeitZaehltNull() {
        // 23 hours before the due date truncates toward zero, not down to -1.
        const auto liste = offenePosten({rechnung(QStringLiteral("RE-1"), QDate(2025, 1, 31))},
                                        QDateTime(QDate(2025, 2, 13), QTime(1, 0)));
        QCOMPARE(liste.first().tageUeberfaellig, qint64(0));
    }

    void zahlungszielAusDemBauplan() {
        AbgelegteRechnung r = rechnung(QStringLiteral("RE-1"), QDate(2025, 12, 20));
        r.bauplan = Json::parse(R"({"zahlungszielTage":30})");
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
        QCOMPARE(summeOffen(liste), qint64(12100));
    }

    void briefe_data() {
        QTest::addColumn<Mahnstufe>("stufe");
        QTest::addColumn<bool>("pauschale");
        QTest::addColumn<QString>("betreff");
        QTest::addColumn<QString>("text");

        const QString bezug =
            QStringLiteral("Rechnung RE-2025-0007 vom 05.03.2025 über 1.234,56 EUR");
        const QString zweite =
            QStringLiteral("Guten Tag,\n\ndie %1 ist seit 40 Tagen überfällig. Unsere bisherigen\n"
                           "Schreiben blieben ohne Zahlungseingang.\n\nWir setzen Ihnen eine "
                           "letzte Frist bis zum 08.05.2025. Nach\nfruchtlosem Ablauf behalten "
                           "wir uns weitere Schritte vor.")
                .arg(bezug);
        const QString erste =
            QStringLiteral("Guten Tag,\n\ndie %1 ist seit dem 19.03.2025 fällig, also seit\n40 "
                           "Tagen. Trotz unserer Erinnerung konnten wir bisher\nkeinen "
                           "Zahlungseingang feststellen.\n\nWir bitten Sie, den offenen Betrag "
                           "bis zum 11.05.2025 zu überweisen.\nSollte es Gründe geben, die einer "
                           "Zahlung entgegenstehen, sprechen Sie\nuns bitte an — eine Lösung "
                           "finden wir meist schneller als gedacht.")
                .arg(bezug);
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

        QTest::newRow("2. Mahnung") << Mahnstufe::zweiteMahnung << false
                                    << "2. Mahnung – Rechnung RE-2025-0007" << zweite + GRUSS;
        QTest::newRow("2. Mahnung mit Pauschale")
            << Mahnstufe::zweiteMahnung << true << "2. Mahnung – Rechnung RE-2025-0007"
            << zweite + PAUSCHALE + GRUSS;
        QTest::newRow("1. Mahnung mit Pauschale")
            << Mahnstufe::ersteMahnung << true << "1. Mahnung – Rechnung RE-2025-0007"
            << erste + PAUSCHALE + GRUSS;
        QTest::newRow("Erinnerung ohne Pauschale trotz Häkchen")
            << Mahnstufe::erinnerung << true << "Zahlungserinnerung – Rechnung RE-2025-0007"
            << erinnerung + GRUSS;
        QTest::newRow("Hinweis ohne Pauschale trotz Häkchen")
            << Mahnstufe::keine << true << "Hinweis – Rechnung RE-2025-0007" << hinweis + GRUSS;
    }

    void briefe() {
        QFETCH(Mahnstufe, stufe);
        QFETCH(bool, pauschale);
        QFETCH(QString, betreff);
        QFETCH(QString, text);
        const FesteUhr uhr(QDateTime(QDate(2025, 5, 1), QTime(23, 30)));
        // The chosen level decides the letter, not the suggested one of the item.
        const auto [b, t] =
            mahntext(posten(40), QStringLiteral("Muster GmbH"), pauschale, stufe, uhr);
        QCOMPARE(b, betreff);
        QCOMPARE(t, text);
    }
};

QTEST_GUILESS_MAIN(MahnungTest)
#include "mahnung_test.moc"

#include "offen/offen_modell.h"
#include "rechnungen_umgebung.h"

#include <QTest>

using namespace kontorello;
using namespace kontorello::domain;
using namespace kontorello::ui;
using kontorello::test::Umgebung;

class OffenModellTest : public QObject {
    Q_OBJECT

private slots:
    void zeile_data() {
        QTest::addColumn<int>("tage");
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<QString>("stufe");
        QTest::addColumn<QString>("farbe");
        // Due on 5.3.2025; the amount is 1.234,56 €.
        QTest::newRow("heute fällig") << 0 << "1.234,56 € · fällig 05.03.2025"
                                      << "nicht fällig"
                                      << "grau";
        QTest::newRow("ein Tag") << 1 << "1.234,56 € · fällig 05.03.2025 · 1 Tage über"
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
        OffenerPosten p;
        p.rechnung.brutto = 123456;
        p.faelligAm = QDateTime(QDate(2025, 3, 5), QTime(0, 0));
        p.tageUeberfaellig = tage;
        p.mahnstufe = mahnstufeFuer(tage);
        QCOMPARE(offentexte::zeile(p), zeile);
        const auto [text, f] = offentexte::stufe(p.mahnstufe);
        QCOMPARE(text, stufe);
        QCOMPARE(f, farbe);
    }

    void bezahltSenktSummeUndNurFaelligeSindMahnbar() {
        // 20 March: the invoice of 14 Feb is due on 28 Feb, 20 days ago, that of 18 March not due.
        Umgebung u;
        const QString alt = u.stelleAus(10000, QDate(2025, 2, 14), QStringLiteral("Alt KG"));
        u.stelleAus(20000, QDate(2025, 3, 18), QStringLiteral("Neu AG"));
        OffenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        auto *liste = static_cast<Zeilenliste *>(m.posten());
        QCOMPARE(m.kopf(), QStringLiteral("2 offen · 357,00 €"));
        QCOMPARE(liste->zeile(0).value("kopf").toString(), alt + QStringLiteral(" · Alt KG"));
        QVERIFY(liste->zeile(0).value("mahnbar").toBool());
        QVERIFY(!liste->zeile(1).value("mahnbar").toBool());

        m.bezahlt(0);
        QCOMPARE(liste->count(), 1);
        QCOMPARE(m.kopf(), QStringLiteral("1 offen · 238,00 €"));
        QCOMPARE(u.speicher.appAblage().speicher->finde(alt)->bezahltAm, QDate(2025, 3, 20));
        m.bezahlt(0);
        QCOMPARE(liste->count(), 0);
        QCOMPARE(m.kopf(), QString());
    }

    void mahnungMitVorschlagUndGewaehlterStufe() {
        Umgebung u;
        u.einstellungen.schreiben(QStringLiteral("profil_name"), QStringLiteral("Muster GmbH"));
        const QString nummer = u.stelleAus(10000, QDate(2025, 2, 14));
        OffenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        m.mahnungVorbereiten(0);
        QCOMPARE(m.mahnTitel(), QStringLiteral("Mahnung zu ") + nummer);
        QCOMPARE(m.mahnZeile(),
                 QStringLiteral("Kunde AG · 119,00 € · 20 Tage über der Fälligkeit"));
        QCOMPARE(m.mahnVorschlag(), 1);
        // A reminder never carries the lump sum, even when ticked.
        m.textErzeugen(0, 0, true);
        QCOMPARE(u.teilen.betreff(), QStringLiteral("Zahlungserinnerung – Rechnung ") + nummer);
        QVERIFY(!u.teilen.text().contains(QStringLiteral("Pauschale")));
        QVERIFY(u.teilen.text().endsWith(QStringLiteral("Mit freundlichen Grüßen\nMuster GmbH")));
        m.textErzeugen(0, 1, true);
        QVERIFY(u.teilen.text().contains(QStringLiteral("Pauschale von 40,00 EUR")));
    }

    void ohneProfilnameUnterschreibtDerLieferant() {
        Umgebung u;
        u.stelleAus(10000, QDate(2025, 1, 2));
        OffenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        m.textErzeugen(0, 2, false);
        QVERIFY(u.teilen.text().endsWith(QStringLiteral("\nIhr Lieferant")));
    }
};

QTEST_MAIN(OffenModellTest)
#include "offen_modell_test.moc"

#include "domain/rechnung/belegtexte.h"

#include <QTest>

using namespace kontorello::domain;

class BelegtexteTest : public QObject {
    Q_OBJECT

private slots:
    void texte_data() {
        QTest::addColumn<QString>("schluessel");
        QTest::addColumn<int>("sprache");
        QTest::addColumn<Belegwerte>("werte");
        QTest::addColumn<QString>("einsprachig");
        QTest::addColumn<QString>("zweisprachig");
        const Belegwerte keine;
        QTest::newRow("faellig fr")
            << "kopf.faellig" << int(Belegsprache::fr) << keine << "Échéance"
            << "Échéance / Fällig am";
        QTest::newRow("netto it gleich")
            << "kopf.netto" << int(Belegsprache::it) << keine << "Netto"
            << "Netto";
        QTest::newRow("kontakt pl gleich")
            << "fuss.kontakt" << int(Belegsprache::pl) << keine << "Kontakt"
            << "Kontakt";
        QTest::newRow("deutsch einmal")
            << "titel.rechnung" << int(Belegsprache::de) << keine << "RECHNUNG"
            << "RECHNUNG";
        QTest::newRow("polnische Zeichen")
            << "titel.gutschrift" << int(Belegsprache::pl) << keine << "FAKTURA KORYGUJĄCA"
            << "FAKTURA KORYGUJĄCA / GUTSCHRIFT";
        QTest::newRow("ziel en")
            << "zahlung.ziel" << int(Belegsprache::en) << Belegwerte{{"tage", "14"}}
            << "Payable within 14 days of the invoice date."
            << "Payable within 14 days of the invoice date. / Zahlbar innerhalb von 14 Tagen ab "
               "Rechnungsdatum.";
        QTest::newRow("gueltig bis nl") << "angebot.gueltigBis" << int(Belegsprache::nl)
                                        << Belegwerte{{"datum", "31.03.2025"}, {"tage", "x"}}
                                        << "Deze offerte is geldig tot 31.03.2025."
                                        << "Deze offerte is geldig tot 31.03.2025. / Dieses "
                                           "Angebot gilt bis zum 31.03.2025.";
        // Values apply in the given order, so a value may itself bring a later placeholder.
        QTest::newRow("Reihenfolge der Werte")
            << "zahlung.ziel" << int(Belegsprache::de)
            << Belegwerte{{"tage", "{zahl}"}, {"zahl", "30"}}
            << "Zahlbar innerhalb von 30 Tagen ab Rechnungsdatum."
            << "Zahlbar innerhalb von 30 Tagen ab Rechnungsdatum.";
        QTest::newRow("fehlender Schluessel")
            << "kopf.gibtsnicht" << int(Belegsprache::fr) << Belegwerte{{"gibtsnicht", "x"}}
            << "kopf.gibtsnicht"
            << "kopf.gibtsnicht";
        QTest::newRow("fehlender Schluessel mit Klammern")
            << "{tage}" << int(Belegsprache::en) << Belegwerte{{"tage", "14"}} << "{tage}"
            << "{tage}";
    }
    void texte() {
        QFETCH(QString, schluessel);
        QFETCH(int, sprache);
        QFETCH(Belegwerte, werte);
        QFETCH(QString, einsprachig);
        QFETCH(QString, zweisprachig);
        const auto s = static_cast<Belegsprache::Wert>(sprache);
        QCOMPARE(belegtext(schluessel, s, werte), einsprachig);
        QCOMPARE(belegtextZweisprachig(schluessel, s, werte), zweisprachig);
    }

    void spracheAusCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("sprache");
        QTest::newRow("en") << "en" << int(Belegsprache::en);
        QTest::newRow("pl") << "pl" << int(Belegsprache::pl);
        QTest::newRow("gross geschrieben") << "EN" << int(Belegsprache::de);
        QTest::newRow("unbekannt") << "da" << int(Belegsprache::de);
        QTest::newRow("keiner") << QString() << int(Belegsprache::de);
    }
    void spracheAusCode() {
        QFETCH(QString, code);
        QFETCH(int, sprache);
        QCOMPARE(int(Belegsprache::Wert(Belegsprache::aus(code))), sprache);
    }

    void sprachlisteInTabellenreihenfolge() {
        QStringList codes, namen;
        for (const Belegsprache s : Belegsprache::alle()) {
            codes << s.code();
            namen << s.bezeichnung();
            QCOMPARE(Belegsprache::aus(s.code()), s);
        }
        QCOMPARE(codes, (QStringList{"de", "en", "fr", "it", "es", "nl", "pl"}));
        QCOMPARE(namen, (QStringList{"Deutsch", "English", "Français", "Italiano", "Español",
                                     "Nederlands", "Polski"}));
    }
};

QTEST_GUILESS_MAIN(BelegtexteTest)
#include "belegtexte_test.moc"

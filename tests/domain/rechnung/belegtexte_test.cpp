#include "domain/rechnung/belegtexte.h"

#include <QTest>

#include <limits>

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

    // Quantities as each language writes numbers; thousandths without trailing zeros.
    void mengen_data() {
        QTest::addColumn<qint64>("tausendstel");
        QTest::addColumn<int>("sprache");
        QTest::addColumn<QString>("text");
        const QString nbsp(QChar(0x00A0));
        QTest::newRow("de Bruch") << qint64(1500) << int(Belegsprache::de) << "1,5";
        QTest::newRow("de unter eins") << qint64(125) << int(Belegsprache::de) << "0,125";
        QTest::newRow("de gruppiert") << qint64(12345678) << int(Belegsprache::de) << "12.345,678";
        QTest::newRow("de ganz") << qint64(2000) << int(Belegsprache::de) << "2";
        QTest::newRow("de null") << qint64(0) << int(Belegsprache::de) << "0";
        QTest::newRow("de negativ") << qint64(-1234500) << int(Belegsprache::de) << "-1.234,5";
        QTest::newRow("de drei Stellen ohne Gruppe")
            << qint64(999999) << int(Belegsprache::de) << "999,999";
        QTest::newRow("en Bruch") << qint64(1500) << int(Belegsprache::en) << "1.5";
        QTest::newRow("en gruppiert") << qint64(12345678) << int(Belegsprache::en) << "12,345.678";
        QTest::newRow("fr gruppiert")
            << qint64(12345678) << int(Belegsprache::fr) << "12" + nbsp + "345,678";
        QTest::newRow("pl Millionen")
            << qint64(1234567000) << int(Belegsprache::pl) << "1" + nbsp + "234" + nbsp + "567";
        QTest::newRow("it") << qint64(12345678) << int(Belegsprache::it) << "12.345,678";
        QTest::newRow("kleinste Menge") << std::numeric_limits<qint64>::min()
                                        << int(Belegsprache::de) << "-9.223.372.036.854.775,808";
    }
    void mengen() {
        QFETCH(qint64, tausendstel);
        QFETCH(int, sprache);
        QFETCH(QString, text);
        QCOMPARE(mengeText(tausendstel, static_cast<Belegsprache::Wert>(sprache)), text);
    }

    // Unit words follow the language and, where it has them, its plural forms.
    void einheiten_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<qint64>("tausendstel");
        QTest::addColumn<int>("sprache");
        QTest::addColumn<QString>("text");
        QTest::newRow("de bleibt") << "HUR" << qint64(3000) << int(Belegsprache::de) << "Stunde";
        QTest::newRow("de Stück") << "C62" << qint64(1000) << int(Belegsprache::de) << "Stück";
        QTest::newRow("en eins") << "C62" << qint64(1000) << int(Belegsprache::en) << "piece";
        QTest::newRow("en mehrere") << "HUR" << qint64(3000) << int(Belegsprache::en) << "hours";
        QTest::newRow("en Bruch") << "HUR" << qint64(1500) << int(Belegsprache::en) << "hours";
        QTest::newRow("en negativ eins")
            << "DAY" << qint64(-1000) << int(Belegsprache::en) << "day";
        QTest::newRow("fr unter zwei") << "HUR" << qint64(1500) << int(Belegsprache::fr) << "heure";
        QTest::newRow("fr zwei") << "HUR" << qint64(2000) << int(Belegsprache::fr) << "heures";
        QTest::newRow("it") << "DAY" << qint64(5000) << int(Belegsprache::it) << "giorni";
        QTest::newRow("es") << "C62" << qint64(2000) << int(Belegsprache::es) << "unidades";
        QTest::newRow("nl Stunden ohne Plural")
            << "HUR" << qint64(3000) << int(Belegsprache::nl) << "uur";
        QTest::newRow("pl ein Tag") << "DAY" << qint64(1000) << int(Belegsprache::pl) << "dzień";
        QTest::newRow("pl Tage") << "DAY" << qint64(5000) << int(Belegsprache::pl) << "dni";
        QTest::newRow("pl halber Tag") << "DAY" << qint64(1500) << int(Belegsprache::pl) << "dnia";
        QTest::newRow("pl Stück") << "C62" << qint64(7000) << int(Belegsprache::pl) << "szt.";
        QTest::newRow("Zeichen bleibt") << "MTK" << qint64(2000) << int(Belegsprache::en) << "m²";
        QTest::newRow("unbekannt") << "XPP" << qint64(2000) << int(Belegsprache::fr) << "XPP";
    }
    void einheiten() {
        QFETCH(QString, code);
        QFETCH(qint64, tausendstel);
        QFETCH(int, sprache);
        QFETCH(QString, text);
        QCOMPARE(einheitText(code, tausendstel, static_cast<Belegsprache::Wert>(sprache)), text);
    }

    // The closing notes are whole sentences in every language, none of them German elsewhere.
    void schlussnotizen() {
        for (const char *schluessel : {"fuss.maschinenlesbar", "fuss.angebot"}) {
            const QString deutsch = belegtext(schluessel, Belegsprache::de);
            QStringList texte;
            for (const Belegsprache s : Belegsprache::alle()) {
                const QString t = belegtext(schluessel, s);
                QVERIFY2(t != schluessel && t.endsWith(u'.'), qPrintable(t));
                QVERIFY2(s == Belegsprache::de || t != deutsch, qPrintable(s.code()));
                QVERIFY(!texte.contains(t));
                texte << t;
            }
        }
        QCOMPARE(belegtext("fuss.maschinenlesbar", Belegsprache::de),
                 QString("Enthält eine maschinenlesbare E-Rechnung (ZUGFeRD/Factur-X, EN 16931)."));
        QCOMPARE(belegtextZweisprachig("fuss.maschinenlesbar", Belegsprache::en),
                 QString("Contains a machine-readable electronic invoice (ZUGFeRD/Factur-X, EN "
                         "16931). / Enthält eine maschinenlesbare E-Rechnung (ZUGFeRD/Factur-X, "
                         "EN 16931)."));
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

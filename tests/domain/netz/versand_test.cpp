#include "domain/netz/versand_speicher.h"

#include <QtTest>

using namespace kontorello::domain;

class VersandTest : public QObject {
    Q_OBJECT

private slots:
    void klartextReihenfolge_data() {
        QTest::addColumn<QString>("fehler");
        QTest::addColumn<QString>("anfang");
        QTest::newRow("535") << "535 5.7.8 nope"
                             << "Benutzername oder Passwort";
        QTest::newRow("auth und timeout: erste Zeile gewinnt") << "Authentication timeout"
                                                               << "Benutzername";
        QTest::newRow("auth fail") << "AUTH failed"
                                   << "Benutzername";
        QTest::newRow("timeout") << "timed out: x"
                                 << "Der Server war nicht erreichbar";
        QTest::newRow("host") << "Failed host lookup"
                              << "Der Server war nicht erreichbar";
        QTest::newRow("relay") << "554 Relay access"
                               << "Der Server hat die Annahme verweigert";
        QTest::newRow("552") << "552 too big"
                             << "Die Nachricht war dem Server zu groß.";
        QTest::newRow("keine Empfaenger") << "No recipients"
                                          << "Es fehlt eine Empfängeradresse.";
        QTest::newRow("sonst") << "Sonderbar: X"
                               << "Der Versand hat nicht geklappt: Sonderbar: X";
    }
    void klartextReihenfolge() {
        QFETCH(QString, fehler);
        QFETCH(QString, anfang);
        QVERIFY2(klartext(fehler).startsWith(anfang), qPrintable(klartext(fehler)));
    }

    void betreffUndText() {
        QCOMPARE(rechnungsmailBetreff("  Muster GmbH ", "RE-1"),
                 QStringLiteral("Rechnung RE-1 von Muster GmbH"));
        QCOMPARE(rechnungsmailBetreff("  ", "RE-1"), QStringLiteral("Rechnung RE-1"));
        QCOMPARE(rechnungsmailText(" Muster GmbH ", 123456, QDate(2025, 3, 4), QDate(2025, 4, 3),
                                   "RE-1", "EUR"),
                 QStringLiteral(
                     "Guten Tag,\n\nanbei die Rechnung RE-1 vom 04.03.2025 über 1.234,56 EUR.\n\n"
                     "Zahlbar bis 03.04.2025.\n\nDer Anhang ist zugleich eine maschinenlesbare "
                     "E-Rechnung (ZUGFeRD/Factur-X, EN 16931) und lässt sich direkt einlesen.\n\n"
                     "Viele Grüße\nMuster GmbH"));
        QVERIFY(rechnungsmailText("", 0, QDate(2025, 1, 1), QDate(2025, 1, 1), "X", "EUR")
                    .endsWith(QStringLiteral("\n\nViele Grüße")));
    }

    // A line break in a subject or address must not open a header of its own.
    void kopfzeilenBleibenEinzeilig() {
        Sendezugang z;
        z.absender = QStringLiteral("a@example.org");
        z.absenderName = QStringLiteral("Name\r\nBcc: opfer@example.com");
        const FesteUhr uhr(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC));
        const QByteArray m =
            baueRechnungsmail("pdf", "Betreff\r\nBcc: x@example.com", "RE-1.pdf",
                              "kunde@example.com\r\nBcc: y@example.com", "t", z, uhr);
        const QByteArray kopf = m.left(m.indexOf("\r\n\r\n"));
        QVERIFY(!kopf.contains("\r\nBcc:"));
        QVERIFY(kopf.startsWith("Date: Thu, 02 Jan 2025 03:04:05 +0000\r\n"));
        QVERIFY(kopf.contains("\r\nFrom: \"Name  Bcc: opfer@example.com\" <a@example.org>\r\n"));
    }

    void vorlagenUndHinweise_data() {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("hinweisAnfang");
        QTest::newRow("Strato") << "a@strato.de"
                                << "smtp.strato.de" << 465 << "";
        QTest::newRow("GMX gross") << "A@GMX.NET "
                                   << "mail.gmx.net" << 587 << "Bei web.de und GMX";
        QTest::newRow("gmx.at nur Hinweis") << "a@gmx.at"
                                            << "" << 0 << "Bei web.de und GMX";
        QTest::newRow("Gmail") << "a@googlemail.com"
                               << "smtp.gmail.com" << 587 << "Bei Gmail";
        QTest::newRow("Outlook") << "a@hotmail.de"
                                 << "" << 0 << "Microsoft hat";
        QTest::newRow("letztes At") << "\"x@web.de\"@example.org"
                                    << "" << 0 << "";
        QTest::newRow("ohne At") << "gmail.com"
                                 << "" << 0 << "";
    }
    void vorlagenUndHinweise() {
        QFETCH(QString, adresse);
        QFETCH(QString, server);
        QFETCH(int, port);
        QFETCH(QString, hinweisAnfang);
        const auto v = sendevorlageFuer(adresse);
        QCOMPARE(v.has_value(), !server.isEmpty());
        if (v) {
            QCOMPARE(v->server, server);
            QCOMPARE(v->port, port);
            QCOMPARE(v->art, port == 465 ? Verbindungsart::tls : Verbindungsart::starttls);
        }
        const auto h = hinweisZumAnbieter(adresse);
        QCOMPARE(h.has_value(), !hinweisAnfang.isEmpty());
        if (h)
            QVERIFY(h->startsWith(hinweisAnfang));
    }

    void gespeicherterZugang_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("da");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("tls");
        QTest::newRow("fehlender Port") << R"({"server":"s","art":"tls"})" << true << 587 << true;
        QTest::newRow("unbekannte Art") << R"({"port":465,"art":"ssl"})" << true << 465 << false;
        QTest::newRow("leer") << "" << false << 0 << false;
        QTest::newRow("kaputt") << "{x" << false << 0 << false;
        QTest::newRow("falscher Typ") << R"({"port":"587"})" << false << 0 << false;
    }
    void gespeicherterZugang() {
        QFETCH(QString, json);
        QFETCH(bool, da);
        QFETCH(int, port);
        QFETCH(bool, tls);
        SpeicherEinstellungen e;
        e.schreiben(QStringLiteral("versand_zugang"), json);
        const auto z = gespeicherterSendezugang(e);
        QCOMPARE(z.has_value(), da);
        if (z) {
            QCOMPARE(z->port, port);
            QCOMPARE(z->art == Verbindungsart::tls, tls);
        }
    }

    void speichernUndBereitschaft() {
        SpeicherEinstellungen e;
        SpeicherGeheimnisse g;
        Sendezugang z;
        z.server = QStringLiteral("smtp.example.org");
        z.benutzer = QStringLiteral("ich");
        z.absender = QStringLiteral("ich@example.org");
        z.absenderName = QStringLiteral("Ich");
        speichereSendezugang(e, g, z, QStringLiteral("pw1"));
        QVERIFY(versandBereit(e, g));
        QCOMPARE(
            e.text("versand_zugang"),
            QStringLiteral(
                R"({"server":"smtp.example.org","port":587,"benutzer":"ich","absender":"ich@example.org","absenderName":"Ich","art":"starttls"})"));
        // An empty password field keeps the stored password.
        speichereSendezugang(e, g, z, QString());
        QCOMPARE(gespeichertesSendepasswort(g), QStringLiteral("pw1"));

        z.port = 0;
        speichereSendezugang(e, g, z, QString());
        QVERIFY(!versandBereit(e, g));
        QCOMPARE(*sendeRechnung("x", "b", "a.pdf", "k@example.com", "pw1", "t", z).meldung,
                 QStringLiteral("Die Zugangsdaten sind unvollständig."));

        g.gesperrt = true;
        QCOMPARE(gespeichertesSendepasswort(g), std::nullopt);
        g.gesperrt = false;
        loescheSendezugang(e, g);
        QCOMPARE(gespeicherterSendezugang(e), std::nullopt);
        QCOMPARE(gespeichertesSendepasswort(g), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(VersandTest)
#include "versand_test.moc"

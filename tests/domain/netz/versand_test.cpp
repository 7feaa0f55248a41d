/*
 * Tests the sending side: mapping SMTP error text to user messages in a fixed order, wording an
 * invoice mail's subject and body, building the raw message with single-line headers and encoded
 * display names, checking that input is exactly one address, looking up send templates and
 * provider hints by domain, and storing the send access. sendeRechnung is called with an
 * unreachable local port, so its expected messages only match when it refuses before connecting.
 * Stored data is split: the access record goes to SpeicherEinstellungen as JSON and the password
 * to SpeicherGeheimnisse.
 */
#include "domain/netz/versand_speicher.h"

#include <QtTest>

using namespace kontorello::domain;

class VersandTest : public QObject {
    Q_OBJECT

private slots:
    void klartextReihenfolge_data() {
        QTest::addColumn<QString>("fehler");
        QTest::addColumn<QString>("anfang");
        // 535 is the SMTP code for refused authentication. Only the start of the mapped text is
        // compared.
        QTest::newRow("535") << "535 5.7.8 nope"
                             << "Benutzername oder Passwort";
        // The text holds both an authentication word and a timeout word and must map to the
        // credentials message, so the authentication check comes first.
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
        // 552 is the SMTP code for a message refused as too large.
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
        // A failure prints the mapped text, which shows which branch was taken.
        QVERIFY2(klartext(fehler).startsWith(anfang), qPrintable(klartext(fehler)));
    }

    void betreffUndText() {
        // The sender name is trimmed; a blank name drops the von part entirely.
        QCOMPARE(rechnungsmailBetreff("  Muster GmbH ", "RE-1"),
                 QStringLiteral("Rechnung RE-1 von Muster GmbH"));
        QCOMPARE(rechnungsmailBetreff("  ", "RE-1"), QStringLiteral("Rechnung RE-1"));
        // The amount is in hundredths, so 123456 prints as 1.234,56. Dates are printed
        // day.month.year, and EUR is shown as the euro sign.
        QCOMPARE(rechnungsmailText(" Muster GmbH ", 123456, QDate(2025, 3, 4), QDate(2025, 4, 3),
                                   "RE-1", "EUR"),
                 QStringLiteral(
                     "Guten Tag,\n\nanbei die Rechnung RE-1 vom 04.03.2025 über 1.234,56 €.\n\n"
                     "Zahlbar bis 03.04.2025.\n\nDer Anhang ist zugleich eine maschinenlesbare "
                     "E-Rechnung (ZUGFeRD/Factur-X, EN 16931) und lässt sich direkt einlesen.\n\n"
                     "Viele Grüße\nMuster GmbH"));
        // With an empty sender name the text ends at the greeting, with no name line after it.
        QVERIFY(rechnungsmailText("", 0, QDate(2025, 1, 1), QDate(2025, 1, 1), "X", "EUR")
                    .endsWith(QStringLiteral("\n\nViele Grüße")));
    }

    // A line break in a subject or address must not open a header of its own.
    void kopfzeilenBleibenEinzeilig() {
        Sendezugang z;
        z.absender = QStringLiteral("a@example.org");
        // CR LF inside the display name must not start a new header line.
        z.absenderName = QStringLiteral("Name\r\nBcc: opfer@example.com");
        // A fixed clock makes the Date header predictable, so it can be compared byte for byte.
        const FesteUhr uhr(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC));
        const QByteArray m =
            baueRechnungsmail("pdf", "Betreff\r\nBcc: x@example.com", "RE-1.pdf",
                              "kunde@example.com\r\nBcc: y@example.com", "t", z, uhr);
        // The header block ends at the first blank line, which is CR LF twice.
        const QByteArray kopf = m.left(m.indexOf("\r\n\r\n"));
        QVERIFY(!kopf.contains("\r\nBcc:"));
        QVERIFY(kopf.startsWith("Date: Thu, 02 Jan 2025 03:04:05 +0000\r\n"));
        // Each of the two line-break characters becomes a space, hence the double space, and the
        // name is put in quotes.
        QVERIFY(kopf.contains("\r\nFrom: \"Name  Bcc: opfer@example.com\" <a@example.org>\r\n"));
    }

    // One address, bare or in angle brackets after a name; anything else is refused, and the
    // send path refuses it too, before it connects (port 9 would answer with a network error).
    void mailadresse_data() {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fehler"); // empty: accepted
        const QString mehrere =
            QStringLiteral("Bitte genau eine E-Mail-Adresse angeben, nicht mehrere.");
        const QString leerzeichen =
            QStringLiteral("Die E-Mail-Adresse darf keine Leerzeichen enthalten.");
        const auto ungueltig = [](const QString &s) {
            return QStringLiteral("\u201E%1\u201C ist keine gültige E-Mail-Adresse.").arg(s);
        };
        // Surrounding whitespace is trimmed, and a bare address has an empty name.
        QTest::newRow("bloss") << " max@kunde.de "
                               << "max@kunde.de"
                               << ""
                               << "";
        QTest::newRow("Name und Adresse") << "Max Muster <max@kunde.de>"
                                          << "max@kunde.de"
                                          << "Max Muster"
                                          << "";
        // A tab works as the separator between the name and the bracket, just like a space.
        QTest::newRow("Tabulator vor der Klammer") << "Max Muster\t<max@kunde.de>"
                                                   << "max@kunde.de"
                                                   << "Max Muster"
                                                   << "";
        QTest::newRow("nur Klammern") << "<max@kunde.de>"
                                      << "max@kunde.de"
                                      << ""
                                      << "";
        // A comma inside a quoted name is not a list separator, and the quotes are removed from
        // the name.
        QTest::newRow("Name in Anfuehrung mit Komma") << "\"Muster, Max\" <max@kunde.de>"
                                                      << "max@kunde.de"
                                                      << "Muster, Max"
                                                      << "";
        // Non-ASCII letters are accepted in both the local part and the domain.
        QTest::newRow("Umlaute") << "Jürgen Müller <j.mueller@bäckerei.de>"
                                 << "j.mueller@bäckerei.de"
                                 << "Jürgen Müller"
                                 << "";
        // Comma, semicolon, a space between two addresses, two named entries, and an address used
        // as a name all count as several addresses.
        QTest::newRow("Komma") << "a@x.de, b@y.de"
                               << ""
                               << "" << mehrere;
        QTest::newRow("Semikolon") << "a@x.de;b@y.de"
                                   << ""
                                   << "" << mehrere;
        QTest::newRow("Leerzeichen zwischen zwei") << "a@x.de b@y.de"
                                                   << ""
                                                   << "" << mehrere;
        QTest::newRow("zwei mit Namen") << "A <a@x.de>, B <b@y.de>"
                                        << ""
                                        << "" << mehrere;
        QTest::newRow("Adresse als Name") << "a@x.de <b@y.de>"
                                          << ""
                                          << "" << mehrere;
        // A space inside what is otherwise one address gets the space message, not the
        // several-addresses one.
        QTest::newRow("Leerzeichen in der Adresse") << "max @kunde.de"
                                                    << ""
                                                    << "" << leerzeichen;
        QTest::newRow("Leerzeichen in Klammern") << "Max <max muster@kunde.de>"
                                                 << ""
                                                 << "" << leerzeichen;
        // Invalid inputs are echoed back inside German quotation marks.
        QTest::newRow("ohne At") << "max.kunde.de"
                                 << ""
                                 << "" << ungueltig("max.kunde.de");
        QTest::newRow("ohne Punkt in der Domain") << "max@kunde"
                                                  << ""
                                                  << "" << ungueltig("max@kunde");
        QTest::newRow("doppeltes At") << "max@@kunde.de"
                                      << ""
                                      << "" << ungueltig("max@@kunde.de");
        QTest::newRow("offene Klammer") << "Max <max@kunde.de"
                                        << ""
                                        << "" << ungueltig("Max <max@kunde.de");
        QTest::newRow("Text nach der Klammer") << "<max@kunde.de> Max"
                                               << ""
                                               << "" << ungueltig("<max@kunde.de> Max");
        // The CR LF in the input appears as one space in the echoed text, so the error message
        // stays on one line.
        QTest::newRow("Zeilenumbruch") << "max@kunde.de\r\nBcc: x@y.de"
                                       << ""
                                       << "" << ungueltig("max@kunde.de Bcc: x@y.de");
        // Whitespace alone counts as a missing address.
        QTest::newRow("leer") << "  "
                              << ""
                              << ""
                              << "Die E-Mail-Adresse fehlt.";
    }
    void mailadresse() {
        QFETCH(QString, eingabe);
        QFETCH(QString, adresse);
        QFETCH(QString, name);
        QFETCH(QString, fehler);
        const Mailadresse m = pruefeMailadresse(eingabe);
        // A missing error reads as an empty string, so accepted rows match the empty fehler
        // column.
        QCOMPARE(m.fehler.value_or(QString()), fehler);
        QCOMPARE(m.ok(), fehler.isEmpty());
        QCOMPARE(m.adresse, adresse);
        QCOMPARE(m.name, name);

        // Only refused, non-blank inputs go on to the send path.
        if (fehler.isEmpty() || eingabe.trimmed().isEmpty())
            return;
        Sendezugang z;
        z.server = QStringLiteral("127.0.0.1");
        z.port = 9;
        z.benutzer = QStringLiteral("ich");
        z.absender = QStringLiteral("ich@example.org");
        const auto e = sendeRechnung("%PDF", "b", "RE-1.pdf", eingabe, "pw", "t", z);
        QVERIFY(!e.ok);
        // The send result must carry the parser's own message word for word, not a network error.
        QCOMPARE(e.meldung.value_or(QString()), fehler);
    }

    // The display name the user typed goes into the To header, encoded where it must be.
    void empfaengerImKopf_data() {
        QTest::addColumn<QString>("empfaenger");
        QTest::addColumn<QByteArray>("kopf");
        // A bare address is trimmed and written without quotes.
        QTest::newRow("bloss") << " kunde@example.com " << QByteArray("To: kunde@example.com");
        // A plain ASCII name is written in quotes before the bracketed address.
        QTest::newRow("mit Namen")
            << "Max Muster <max@kunde.de>" << QByteArray("To: \"Max Muster\" <max@kunde.de>");
        // A non-ASCII name becomes a UTF-8 base64 encoded word and is not quoted.
        QTest::newRow("Umlaut im Namen")
            << "Jürgen <j@kunde.de>"
            << "To: =?UTF-8?B?" + QStringLiteral("Jürgen").toUtf8().toBase64() + "?= <j@kunde.de>";
    }
    void empfaengerImKopf() {
        QFETCH(QString, empfaenger);
        QFETCH(QByteArray, kopf);
        Sendezugang z;
        z.absender = QStringLiteral("a@example.org");
        // This call passes no clock argument.
        const QByteArray m = baueRechnungsmail("pdf", "Betreff", "RE-1.pdf", empfaenger, "t", z);
        // Searching between CR LF pairs makes sure the expected text is a whole header line.
        QVERIFY2(m.contains("\r\n" + kopf + "\r\n"), m.left(m.indexOf("\r\n\r\n")).constData());
    }

    void vorlagenUndHinweise_data() {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("hinweisAnfang");
        // Matching is case-insensitive and ignores a trailing space. A domain can have a hint
        // without a template. The domain is taken after the last @, so an @ inside a quoted local
        // part does not decide the provider. Input without an @ gives neither a template nor a
        // hint.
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
        // A template is expected exactly when the server column is filled.
        QCOMPARE(v.has_value(), !server.isEmpty());
        if (v) {
            QCOMPARE(v->server, server);
            QCOMPARE(v->port, port);
            // Port 465 goes with implicit TLS and every other templated port with STARTTLS.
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
        // A missing port defaults to 587. An unknown art falls back to something other than tls.
        // Empty or malformed JSON gives no record, and a port stored as a string rejects the whole
        // record rather than defaulting.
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
        // Port and art are not set here. The stored JSON shows the defaults 587 and starttls and
        // leaves the password out. versandBereit needs both the record and the password.
        speichereSendezugang(e, g, z, QStringLiteral("pw1"));
        QVERIFY(versandBereit(e, g));
        QCOMPARE(
            e.text("versand_zugang"),
            QStringLiteral(
                R"({"server":"smtp.example.org","port":587,"benutzer":"ich","absender":"ich@example.org","absenderName":"Ich","art":"starttls"})"));
        // An empty password field keeps the stored password.
        speichereSendezugang(e, g, z, QString());
        QCOMPARE(gespeichertesSendepasswort(g), QStringLiteral("pw1"));

        // Port 0 makes the access incomplete. versandBereit then fails, and sendeRechnung refuses
        // with the incomplete-data message before it sends anything.
        z.port = 0;
        speichereSendezugang(e, g, z, QString());
        QVERIFY(!versandBereit(e, g));
        QCOMPARE(*sendeRechnung("x", "b", "a.pdf", "k@example.com", "pw1", "t", z).meldung,
                 QStringLiteral("Die Zugangsdaten sind unvollständig."));

        // While the secrets store is locked, the password reads as absent even though it is
        // stored.
        g.gesperrt = true;
        QCOMPARE(gespeichertesSendepasswort(g), std::nullopt);
        g.gesperrt = false;
        // Deleting removes both the settings record and the password.
        loescheSendezugang(e, g);
        QCOMPARE(gespeicherterSendezugang(e), std::nullopt);
        QCOMPARE(gespeichertesSendepasswort(g), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(VersandTest)
#include "versand_test.moc"

// The mail set-up dialogs' view models and the send dialog: presets, enabling, saving rules,
// and the connection test and send against the local SMTP test server.

#include "domain/netz/postfach_speicher.h"
#include "domain/netz/versand_speicher.h"
#include "mail/netz_dienste.h"
#include "mail/postfach_modell.h"
#include "mail/senden_modell.h"
#include "mail/versand_einrichtung_modell.h"

#undef TESTDATEN
// testserver.h is included with TESTDATEN pointing at the mail tests' data folder.
#define TESTDATEN QUELLORDNER "/tests/mail/daten"
#include "../mail/testserver.h"

#include <QSignalSpy>
#include <QTest>

using namespace kontorello;
using namespace kontorello::domain;
using namespace kontorello::ui;

namespace {
// Every refused save in the setup dialog shows this same text.
const QString gebraucht = QStringLiteral("Adresse, Server und Passwort werden gebraucht.");
}

// Each test gets fresh settings, secrets and NetzDienste from init, so no test's account or
// password reaches another; only the SMTP server is started once for all tests.
class MailEinrichtungTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Testserver> smtp_;
    SpeicherEinstellungen einstellungen_;
    SpeicherGeheimnisse geheimnisse_;
    std::unique_ptr<NetzDienste> dienste_;

    // Saves a complete send account on the named server port, with the same login and sender
    // address, and passes the password on to the secrets.
    void speichereTestzugang(const char *portname, const QString &passwort) {
        Sendezugang z;
        z.server = QStringLiteral("127.0.0.1");
        z.port = smtp_->port(portname);
        z.benutzer = z.absender = QStringLiteral("rechnung@example.org");
        z.absenderName = QStringLiteral("Müller GmbH");
        speichereSendezugang(einstellungen_, geheimnisse_, z, passwort);
    }

private slots:
    void initTestCase() {
        smtp_ = std::make_unique<Testserver>(QStringLiteral("smtp"));
        QVERIFY(smtp_->laeuft());
    }
    void init() {
        // Resetting the stores here keeps a password written by one data row out of the next row.
        einstellungen_ = SpeicherEinstellungen();
        geheimnisse_ = SpeicherGeheimnisse();
        // NetzDienste is rebuilt for each test, so its options start over and the certificate
        // authority must be set again.
        dienste_ = std::make_unique<NetzDienste>(einstellungen_, geheimnisse_);
        dienste_->optionen.zertifikate = smtp_->ca();
    }

    // Typing an address fills an empty server from the provider's preset; a server already
    // entered is never overwritten, only the hint follows the address.
    void vorlagen_data() {
        QTest::addColumn<QString>("serverVorher");
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<bool>("gefuellt");
        QTest::addColumn<QString>("port");
        // "gefuellt" means that setting the address changed the server field; "art" is the
        // expected artIndex.
        QTest::addColumn<int>("art");
        QTest::addColumn<bool>("hinweis");
        // The mixed-case address must still match its preset, so the domain is compared regardless
        // of case.
        QTest::newRow("gmail") << ""
                               << "Ich@GMAIL.com" << true << "587" << 0 << true;
        // This preset brings port 465 and artIndex 1, but no hint.
        QTest::newRow("strato tls") << ""
                                    << "a@strato.de" << true << "465" << 1 << false;
        // A server typed earlier stays as it is, while the hint still follows the address's
        // domain.
        QTest::newRow("server da") << "mail.eigen.de"
                                   << "a@gmx.de" << false << "587" << 0 << true;
        // An unknown domain leaves every field at its defaults, port 587 and artIndex 0.
        QTest::newRow("unbekannt") << ""
                                   << "a@firma-xyz.de" << false << "587" << 0 << false;
        // This domain gives only a hint; no server is filled in.
        QTest::newRow("outlook") << ""
                                 << "a@outlook.com" << false << "587" << 0 << true;
    }
    void vorlagen() {
        QFETCH(QString, serverVorher);
        QFETCH(QString, adresse);
        QFETCH(bool, gefuellt);
        QFETCH(QString, port);
        QFETCH(int, art);
        QFETCH(bool, hinweis);
        VersandEinrichtungModell m(dienste_.get());
        // laden comes first so the defaults are in place before the fields are set.
        m.laden();
        m.setProperty("server", serverVorher);
        // setAdresse is a method rather than a plain property write, and it is what triggers the
        // preset.
        m.setAdresse(adresse);
        const QString server = m.property("server").toString();
        QCOMPARE(server != serverVorher, gefuellt);
        QCOMPARE(m.property("port").toString(), port);
        QCOMPARE(m.property("artIndex").toInt(), art);
        QCOMPARE(!m.hinweis().isEmpty(), hinweis);
    }

    // "Speichern": complete account plus a new or a stored password; letters in the port
    // field give 587; an empty login field means the address.
    void speichern_data() {
        QTest::addColumn<bool>("gespeichertesPasswort");
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("passwort");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("ok");
        QTest::newRow("neu") << false << "a@b.de"
                             << "pw"
                             << "587" << true;
        QTest::newRow("ohne passwort") << false << "a@b.de"
                                       << ""
                                       << "587" << false;
        QTest::newRow("passwort bleibt") << true << "a@b.de"
                                         << ""
                                         << "587" << true;
        QTest::newRow("ohne at") << true << "ab.de"
                                 << "pw"
                                 << "587" << false;
        // Letters in the port field are accepted and stored as 587, but port 0 is refused.
        QTest::newRow("port buchstaben") << false << "a@b.de"
                                         << "pw"
                                         << "abc" << true;
        QTest::newRow("port null") << false << "a@b.de"
                                   << "pw"
                                   << "0" << false;
    }
    void speichern() {
        QFETCH(bool, gespeichertesPasswort);
        QFETCH(QString, adresse);
        QFETCH(QString, passwort);
        QFETCH(QString, port);
        QFETCH(bool, ok);
        // The old password is written before laden so the password label can reflect it.
        if (gespeichertesPasswort)
            geheimnisse_.schreiben(QString::fromLatin1(versandPasswortSchluessel),
                                   QStringLiteral("alt"));
        VersandEinrichtungModell m(dienste_.get());
        m.laden();
        QCOMPARE(m.passwortBeschriftung(), gespeichertesPasswort
                                               ? QStringLiteral("Passwort (leer = unverändert)")
                                               : QStringLiteral("Passwort *"));
        m.setAdresse(adresse);
        // The server is fixed, so only the address, password and port decide whether saving
        // succeeds.
        m.setProperty("server", QStringLiteral("smtp.b.de"));
        m.setProperty("port", port);
        m.setProperty("passwort", passwort);
        QCOMPARE(m.speichern(), ok);
        QCOMPARE(m.pruefMeldung(), ok ? QString() : gebraucht);
        if (!ok)
            return;
        const auto z = gespeicherterSendezugang(einstellungen_);
        QVERIFY(z);
        QCOMPARE(z->benutzer, adresse);
        // Expected port: 587 for the letters row, otherwise the typed number.
        QCOMPARE(z->port, port == QLatin1String("abc") ? 587 : port.toInt());
        // An empty password field keeps the stored password.
        QCOMPARE(*gespeichertesSendepasswort(geheimnisse_),
                 passwort.isEmpty() ? QStringLiteral("alt") : passwort);

        // Opened again it shows the stored account and offers to switch it off.
        VersandEinrichtungModell wieder(dienste_.get());
        // A second model reads the account back from the same stores.
        wieder.laden();
        QVERIFY(wieder.warGespeichert());
        QCOMPARE(wieder.adresse(), adresse);
        // abschalten removes both the account and its password.
        wieder.abschalten();
        QVERIFY(!gespeicherterSendezugang(einstellungen_));
        QVERIFY(!gespeichertesSendepasswort(geheimnisse_));
    }

    // The connection test runs off the UI thread; with an empty field it uses the stored
    // password; its result line is green only for success.
    void verbindungPruefen_data() {
        QTest::addColumn<QString>("feld");
        QTest::addColumn<bool>("gut");
        QTest::newRow("gespeichert") << "" << true;
        QTest::newRow("falsch getippt") << "falsch" << false;
    }
    void verbindungPruefen() {
        QFETCH(QString, feld);
        QFETCH(bool, gut);
        speichereTestzugang("starttls", QStringLiteral("richtig-geheim"));
        VersandEinrichtungModell m(dienste_.get());
        m.laden();
        // An empty field falls back to the stored password, while a typed one replaces it for this
        // check only.
        m.setProperty("passwort", feld);
        QSignalSpy fertig(&m, &VersandEinrichtungModell::pruefungFertig);
        m.pruefen();
        // pruefen returns at once with prueft set; the result comes later with pruefungFertig.
        QVERIFY(m.prueft());
        QVERIFY(fertig.wait(30000));
        QVERIFY(!m.prueft());
        // The result line is marked good only when the login succeeded.
        QCOMPARE(m.pruefMeldungGut(), gut);
        if (gut)
            QCOMPARE(m.pruefMeldung(),
                     QStringLiteral("Verbindung steht — der Server hat die Anmeldung angenommen."));
        else
            QVERIFY(m.pruefMeldung().startsWith(QStringLiteral("Benutzername oder Passwort")));
        // Typing in the address clears the result.
        m.setAdresse(QStringLiteral("neu@example.org"));
        QVERIFY(m.pruefMeldung().isEmpty());
    }

    // The send dialog: nothing without an account; prefilled texts; a missing "@" stays in
    // the dialog; a refused login keeps the typed texts; a send reports the notice text.
    void senden() {
        SendenModell ohne(dienste_.get());
        // Without a stored account, the model is not ready and refuses to prepare a send.
        QVERIFY(!ohne.bereit());
        QVERIFY(!ohne.vorbereitenMitBytes("%PDF", "RE-1", "k@x.de", 119000, {}, {}, "EUR"));

        speichereTestzugang("starttls", QStringLiteral("richtig-geheim"));
        SendenModell m(dienste_.get());
        QVERIFY(m.bereit());
        QVERIFY(m.vorbereitenMitBytes("%PDF-1.7 test", QStringLiteral("RE-2025-7"),
                                      QStringLiteral("kunde@example.com"), 119000,
                                      QDate(2025, 3, 5), QDate(2025, 4, 4), QStringLiteral("EUR")));
        QCOMPARE(m.titel(), QStringLiteral("Rechnung RE-2025-7 senden"));
        // The sender line combines the stored sender address and server.
        QCOMPARE(m.vonZeile(), QStringLiteral("Von rechnung@example.org über 127.0.0.1"));
        QCOMPARE(m.property("betreff").toString(),
                 QStringLiteral("Rechnung RE-2025-7 von Müller GmbH"));
        // The amount is given in hundredths, so 119000 appears as 1.190,00 €.
        QVERIFY(m.property("text").toString().contains(QStringLiteral("1.190,00 €")));
        QCOMPARE(m.anhangZeile(), QStringLiteral("Anhang: RE-2025-7.pdf (ZUGFeRD)"));

        m.setProperty("an", QStringLiteral("kunde.example.com"));
        // An address without "@" is refused at once, with no server contact, and sendet never
        // becomes true.
        m.senden();
        QCOMPARE(m.fehler(), QStringLiteral("Die Empfängeradresse fehlt."));
        QVERIFY(!m.sendet());

        // Surrounding spaces are accepted, and a subject the user typed is kept.
        m.setProperty("an", QStringLiteral(" kunde@example.com "));
        m.setProperty("betreff", QStringLiteral("Eigener Betreff"));
        QSignalSpy gesendet(&m, &SendenModell::gesendet);
        m.senden();
        QVERIFY(m.sendet());
        QCOMPARE(m.sendenBeschriftung(), QStringLiteral("Sende …"));
        // The send runs in the background, so the test polls until sendet drops.
        QTRY_VERIFY_WITH_TIMEOUT(!m.sendet(), 30000);
        QVERIFY2(m.fehler().isEmpty(), qPrintable(m.fehler()));
        QCOMPARE(gesendet.size(), 1);
        const QDateTime zeit = gesendet.at(0).at(0).toDateTime();
        // The expected time is taken from the signal's own timestamp, so the comparison cannot
        // break across a minute boundary.
        QCOMPARE(gesendet.at(0).at(1).toString(),
                 QStringLiteral("RE-2025-7 um %1 an den Server übergeben.")
                     .arg(zeit.toString(QStringLiteral("HH:mm"))));

        // A wrong password is stored so that the server refuses the login; the new model picks it
        // up.
        geheimnisse_.schreiben(QString::fromLatin1(versandPasswortSchluessel),
                               QStringLiteral("falsch"));
        SendenModell abgelehnt(dienste_.get());
        abgelehnt.vorbereitenMitBytes("%PDF", QStringLiteral("RE-8"), QStringLiteral("k@x.de"), 100,
                                      QDate(2025, 3, 5), QDate(2025, 4, 4), QStringLiteral("EUR"));
        abgelehnt.setProperty("betreff", QStringLiteral("bleibt"));
        QSignalSpy nichts(&abgelehnt, &SendenModell::gesendet);
        abgelehnt.senden();
        QTRY_VERIFY_WITH_TIMEOUT(!abgelehnt.sendet(), 30000);
        QVERIFY(abgelehnt.fehler().startsWith(QStringLiteral("Benutzername oder Passwort")));
        // After the refusal the typed subject is still there, and gesendet never fired.
        QCOMPARE(abgelehnt.property("betreff").toString(), QStringLiteral("bleibt"));
        QCOMPARE(nichts.size(), 0);
    }

    // The mailbox dialog: preset, port and folder defaults, disconnecting forgets the seen set.
    void postfach_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("ordner");
        QTest::addColumn<int>("gespeicherterPort");
        QTest::addColumn<QString>("gespeicherterOrdner");
        QTest::newRow("normal") << "993"
                                << "Rechnungen" << 993 << "Rechnungen";
        // Letters in the port field fall back to 993, and an empty folder falls back to INBOX.
        QTest::newRow("buchstaben") << "x9"
                                    << "" << 993 << "INBOX";
        // Spaces around the port and the folder are trimmed before saving.
        QTest::newRow("anderer port") << " 1993 "
                                      << " INBOX " << 1993 << "INBOX";
    }
    void postfach() {
        QFETCH(QString, port);
        QFETCH(QString, ordner);
        QFETCH(int, gespeicherterPort);
        QFETCH(QString, gespeicherterOrdner);
        PostfachEinrichtungModell m(dienste_.get());
        m.laden();
        // A fresh dialog has no stored account and shows 993 and INBOX by default.
        QVERIFY(!m.warGespeichert());
        QCOMPARE(m.property("port").toString(), QStringLiteral("993"));
        QCOMPARE(m.property("ordner").toString(), QStringLiteral("INBOX"));
        m.setAdresse(QStringLiteral("ich@gmx.de"));
        // A known domain fills in the server, so saving is not refused for lack of one.
        QVERIFY(!m.property("server").toString().isEmpty());
        m.setProperty("port", port);
        m.setProperty("ordner", ordner);
        m.setProperty("passwort", QStringLiteral("pw"));
        QVERIFY(m.speichern());
        const auto z = gespeicherterZugang(einstellungen_);
        QVERIFY(z);
        QCOMPARE(z->port, gespeicherterPort);
        QCOMPARE(z->ordner, gespeicherterOrdner);
        QCOMPARE(z->benutzer, QStringLiteral("ich@gmx.de"));

        // One seen id is recorded so the test can check that disconnecting forgets it.
        merkeGesehen(einstellungen_, {QStringLiteral("abc")});
        PostfachKarteModell karte(dienste_.get());
        karte.laden();
        QVERIFY(karte.hatZugang());
        // The account line joins the login and the stored folder with " · ".
        QCOMPARE(karte.zugangZeile(), QStringLiteral("ich@gmx.de · ") + gespeicherterOrdner);
        PostfachEinrichtungModell wieder(dienste_.get());
        wieder.laden();
        QVERIFY(wieder.warGespeichert());
        QCOMPARE(wieder.passwortBeschriftung(), QStringLiteral("Passwort (leer = unverändert)"));
        wieder.trennen();
        // The card learns of the disconnect only through dialogFertig, and it also clears the set
        // of seen ids.
        karte.dialogFertig(true);
        QVERIFY(!karte.hatZugang());
        QVERIFY(gesehene(einstellungen_).isEmpty());
    }

    // Without a password the card says what is missing and does not connect.
    void karteOhnePasswort() {
        Postfachzugang z;
        z.server = QStringLiteral("imap.example.org");
        z.benutzer = QStringLiteral("ich@example.org");
        // The account is stored with an empty password.
        speichereZugang(einstellungen_, geheimnisse_, z, {});
        PostfachKarteModell karte(dienste_.get());
        karte.laden();
        // Without a password, nachsehen never starts a check and leaves its reason in meldung.
        karte.nachsehen();
        QVERIFY(!karte.sieht());
        QVERIFY(!karte.meldung().isEmpty());
    }
};

// Only view models and network services are tested here, so no GUI application is needed.
QTEST_GUILESS_MAIN(MailEinrichtungTest)
#include "mail_einrichtung_test.moc"

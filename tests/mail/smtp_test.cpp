// Sending over SMTP against local aiosmtpd servers: STARTTLS, implicit TLS, a server without
// STARTTLS, one offering only LOGIN, one with an untrusted certificate, one that never greets.
#include "domain/netz/versand.h"
#include "plattform/netzarbeit.h"
#include "testserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QTimer>
#include <QtTest>

using namespace kontorello::domain;

namespace {
// The SMTP wording for refused credentials; it differs from the IMAP text, so each test file keeps
// its own copy.
const QString login = QStringLiteral(
    "Benutzername oder Passwort wurden nicht akzeptiert. Bei Gmail brauchst du ein App-Passwort, "
    "bei web.de und GMX muss der Zugriff über fremde Programme erst freigeschaltet werden. "
    "Outlook und Microsoft 365 nehmen gar kein Passwort mehr an.");
// Expected for an untrusted certificate, implicit TLS against the STARTTLS port, a silent server,
// a refused port and an unresolvable name alike.
const QString unerreichbar = QStringLiteral(
    "Der Server war nicht erreichbar. Prüfe Servername, Port (meist 587, manchmal 465) und deine "
    "Internetverbindung.");
// When the server offers no STARTTLS, sending stops instead of going on unencrypted.
const QString unverschluesselt = QStringLiteral(
    "Der Server wollte die Verbindung nicht verschlüsseln. Unverschlüsselt wird nicht gesendet.");
// Expected for the 550 row, whose recipient address the helper refuses.
const QString verweigert = QStringLiteral(
    "Der Server hat die Annahme verweigert. Das passiert meist, wenn die Absenderadresse nicht zum "
    "angemeldeten Konto gehört.");
// Expected for the 552 row, whose recipient the helper answers with a size refusal.
const QString zuGross = QStringLiteral("Die Nachricht war dem Server zu groß.");
const QString keinEmpfaenger = QStringLiteral("Es fehlt eine Empfängeradresse.");
// Returned for a sender address without '@', before any connection is made.
const QString unvollstaendig = QStringLiteral("Die Zugangsdaten sind unvollständig.");
// Password the local servers accept; every other value in the rows is meant to be refused.
const QString richtig = QStringLiteral("richtig-geheim");
const QString mehrere = QStringLiteral("Bitte genau eine E-Mail-Adresse angeben, nicht mehrere.");
const QString leerzeichen = QStringLiteral("Die E-Mail-Adresse darf keine Leerzeichen enthalten.");
} // namespace

class SmtpTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Testserver> server_;
    // A fixed clock makes the send time and the Date header predictable, so both can be compared
    // exactly.
    const FesteUhr uhr_{QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53))};

    // User and sender are the same address by default; the sender name has umlauts and an
    // ampersand so header encoding is exercised on every send.
    Sendezugang zugang(const char *portname, Verbindungsart art = Verbindungsart::starttls) const {
        Sendezugang z;
        z.server = QStringLiteral("127.0.0.1");
        z.port = server_->port(portname);
        z.benutzer = QStringLiteral("rechnung@example.org");
        z.absender = QStringLiteral("rechnung@example.org");
        z.absenderName = QStringLiteral("Müller & Söhne GmbH");
        z.art = art;
        return z;
    }
    Netzoptionen optionen() const {
        Netzoptionen o;
        o.zertifikate = server_->ca();
        return o;
    }
    // Every accepted mail leaves a .eml file in the helper's inbox folder; the list is sorted by
    // name, and the tests take last() as the mail just sent.
    QStringList eingegangen() const {
        return QDir(server_->text("eingang"))
            .entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    }

private slots:
    void initTestCase() {
        server_ = std::make_unique<Testserver>(QStringLiteral("smtp"));
        QVERIFY(server_->laeuft());
    }
    void cleanupTestCase() { server_.reset(); }

    // Each row picks a helper port and whether TLS starts at once, then expects either success or
    // one exact message.
    void senden_data() {
        QTest::addColumn<QString>("portname");
        QTest::addColumn<bool>("implizit");
        QTest::addColumn<QString>("passwort");
        QTest::addColumn<QString>("empfaenger");
        QTest::addColumn<QString>("meldung"); // empty = success

        QTest::newRow("starttls") << "starttls" << false << richtig << "kunde@example.com"
                                  << "";
        QTest::newRow("tls von Anfang an") << "tls" << true << richtig << "kunde@example.com"
                                           << "";
        QTest::newRow("nur LOGIN") << "nurLogin" << false << richtig << "kunde@example.com"
                                   << "";
        QTest::newRow("kein STARTTLS")
            << "ohneStarttls" << false << richtig << "kunde@example.com" << unverschluesselt;
        QTest::newRow("falsches Passwort") << "starttls" << false << "falsch"
                                           << "kunde@example.com" << login;
        QTest::newRow("falsches Passwort tls") << "tls" << true << "falsch"
                                               << "kunde@example.com" << login;
        QTest::newRow("fremdes Zertifikat")
            << "fremdesZertifikat" << false << richtig << "kunde@example.com" << unerreichbar;
        // Implicit TLS against the port that expects STARTTLS cannot complete a handshake and is
        // reported as unreachable.
        QTest::newRow("Zertifikat bei tls")
            << "starttls" << true << richtig << "kunde@example.com" << unerreichbar;
        QTest::newRow("550") << "starttls" << false << richtig << "verweigert@example.com"
                             << verweigert;
        QTest::newRow("552") << "starttls" << false << richtig << "zugross@example.com" << zuGross;
        // A recipient made only of spaces counts as missing.
        QTest::newRow("ohne Empfaenger")
            << "starttls" << false << richtig << "  " << keinEmpfaenger;
        // The "Name <address>" form is accepted; empfaengerMitNamen checks what is actually
        // delivered.
        QTest::newRow("Name und Adresse")
            << "starttls" << false << richtig << "Max Muster <kunde@example.com>"
            << "";
        // A comma-separated list is refused rather than sent to several addresses.
        QTest::newRow("zwei Empfaenger")
            << "starttls" << false << richtig << "kunde@example.com, chef@example.com" << mehrere;
        // A space inside the address is refused, even though it looks like the name form without
        // brackets.
        QTest::newRow("Leerzeichen")
            << "starttls" << false << richtig << "Max Muster@example.com" << leerzeichen;
    }
    void senden() {
        QFETCH(QString, portname);
        QFETCH(bool, implizit);
        QFETCH(QString, passwort);
        QFETCH(QString, empfaenger);
        QFETCH(QString, meldung);
        // The file count before sending lets the last check require exactly one new mail on
        // success and none on failure.
        const int vorher = eingegangen().size();
        const auto z = zugang(portname.toLatin1().constData(),
                              implizit ? Verbindungsart::tls : Verbindungsart::starttls);
        // The attachment is passed as raw bytes; the fixed clock supplies the send time.
        const Versandergebnis e = sendeRechnung("%PDF-1.7 test", QStringLiteral("Rechnung RE-1"),
                                                QStringLiteral("RE-1.pdf"), empfaenger, passwort,
                                                QStringLiteral("Guten Tag"), z, optionen(), uhr_);
        QCOMPARE(e.meldung.value_or(QString()), meldung);
        // ok and the presence of zeitpunkt are both tied to the absence of a message, so a partial
        // result fails.
        QCOMPARE(e.ok, meldung.isEmpty());
        QCOMPARE(e.zeitpunkt.has_value(), meldung.isEmpty());
        if (e.ok)
            QCOMPARE(*e.zeitpunkt, uhr_.jetzt());
        QCOMPARE(eingegangen().size(), vorher + (e.ok ? 1 : 0));
    }

    void ungreifbarerServer_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("port");
        // server_ is already running here because Qt Test runs initTestCase before any _data
        // function.
        QTest::newRow("schweigt") << "127.0.0.1" << server_->port("stumm");
        // Nothing is expected to listen on port 1 on loopback, so the connection is refused at
        // once.
        QTest::newRow("kein Dienst") << "127.0.0.1" << 1;
        // Names under .invalid never resolve, so this row tests the lookup failure path.
        QTest::newRow("unbekannter Name") << "host.invalid" << 587;
    }
    void ungreifbarerServer() {
        QFETCH(QString, server);
        QFETCH(int, port);
        auto z = zugang("starttls");
        z.server = server;
        z.port = port;
        auto o = optionen();
        // With a 1.5 s connection bound, each of the three cases must fail within 10 s.
        o.verbindungsfristMs = 1500;
        QElapsedTimer dauer;
        dauer.start();
        // pruefeVerbindung only logs in and sends nothing, which verbindungstest confirms by
        // counting inbox files.
        const auto e = pruefeVerbindung(richtig, z, o);
        QVERIFY(!e.ok);
        QCOMPARE(*e.meldung, unerreichbar);
        QVERIFY(dauer.elapsed() < 10000);
    }

    void unvollstaendigOhneVerbindung() {
        // The silent port would hang any connection, so a result in under a second proves the
        // sender is checked first.
        auto z = zugang("stumm");
        z.absender = QStringLiteral("ohne-at-zeichen");
        QElapsedTimer dauer;
        dauer.start();
        // This call omits the clock argument; it fails before a send time would be needed.
        const auto e =
            sendeRechnung("x", "b", "RE-1.pdf", "kunde@example.com", richtig, "t", z, optionen());
        QCOMPARE(*e.meldung, unvollstaendig);
        QVERIFY(dauer.elapsed() < 1000);
    }

    void verbindungstest() {
        const int vorher = eingegangen().size();
        // Both PLAIN-capable and LOGIN-only servers must pass the check.
        QVERIFY(pruefeVerbindung(richtig, zugang("starttls"), optionen()).ok);
        QVERIFY(pruefeVerbindung(richtig, zugang("nurLogin"), optionen()).ok);
        QCOMPARE(*pruefeVerbindung("falsch", zugang("starttls"), optionen()).meldung, login);
        QCOMPARE(eingegangen().size(), vorher);
    }

    // What arrives at the server: envelope, EHLO name, encoded headers and the attachment.
    void zugestellteNachricht() {
        // About 5 KB of payload makes the base64 attachment span many lines.
        const QByteArray pdf = QByteArray("%PDF-1.7\n") + QByteArray(5000, 'x') + "\n%%EOF\n";
        auto z = zugang("starttls");
        // Sender domain and login user differ, so the envelope sender and the EHLO name must come
        // from the sender address.
        z.absender = QStringLiteral("rechnung@Firma-Beispiel.org");
        z.benutzer = QStringLiteral("rechnung@example.org");
        const int vorher = eingegangen().size();
        const auto e = sendeRechnung(
            pdf, QStringLiteral("Rechnung RE-7 von Müller & Söhne GmbH"),
            QStringLiteral("RE-7.pdf"), QStringLiteral(" kunde@example.com "), richtig,
            QStringLiteral("Zeile eins\nZeile zwei – ä"), z, optionen(), uhr_);
        QVERIFY2(e.ok, qPrintable(e.meldung.value_or(QString())));
        const QStringList liste = eingegangen();
        QCOMPARE(liste.size(), vorher + 1);
        QFile datei(server_->text("eingang") + QLatin1Char('/') + liste.last());
        QVERIFY(datei.open(QIODevice::ReadOnly));
        const QByteArray roh = datei.readAll();
        QFile umschlag(datei.fileName() + ".umschlag");
        QVERIFY(umschlag.open(QIODevice::ReadOnly));
        // The helper writes a JSON .umschlag file beside each mail with the envelope sender and
        // recipients.
        const auto u = QJsonDocument::fromJson(umschlag.readAll()).object();
        QCOMPARE(u.value("von").toString(), QStringLiteral("rechnung@Firma-Beispiel.org"));
        QCOMPARE(u.value("an").toArray().size(), 1);
        QCOMPARE(u.value("an").toArray().at(0).toString(), QStringLiteral("kunde@example.com"));
        QFile ehlo(server_->text("ehlo"));
        QVERIFY(ehlo.open(QIODevice::ReadOnly));
        // The helper logs each EHLO name on its own line; the sender's domain must be among them.
        QVERIFY(ehlo.readAll().split('\n').contains("Firma-Beispiel.org"));

        QVERIFY(roh.contains("\r\nTo: kunde@example.com\r\n"));
        // The sender name goes out as a UTF-8 base64 encoded-word, so non-ASCII names survive in
        // the header.
        QVERIFY(roh.contains("From: =?UTF-8?B?" +
                             QStringLiteral("Müller & Söhne GmbH").toUtf8().toBase64() +
                             "?= <rechnung@Firma-Beispiel.org>\r\n"));
        QVERIFY(roh.contains("Subject: =?UTF-8?B?"));
        // The Date header must come from the fixed clock, not from the system time.
        QVERIFY(roh.contains("Date: Fri, 14 Mar 2025 09:26:53"));
        QVERIFY(roh.contains("Content-Type: text/plain; charset=UTF-8"));
        QVERIFY(roh.contains("Content-Type: application/pdf"));
        QVERIFY(roh.contains("filename=\"RE-7.pdf\""));
        // The attachment decodes to the very bytes handed in.
        const qsizetype anfang = roh.indexOf("\r\n\r\n", roh.indexOf("filename=\"RE-7.pdf\"")) + 4;
        const qsizetype ende = roh.indexOf("--", anfang);
        QCOMPARE(QByteArray::fromBase64(roh.mid(anfang, ende - anfang)), pdf);
    }

    // "Name <adresse>" reaches exactly that address, with the name in the To header.
    void empfaengerMitNamen() {
        const int vorher = eingegangen().size();
        const auto e = sendeRechnung("%PDF", "Rechnung", "RE-1.pdf",
                                     QStringLiteral("Max Muster <max@kunde.example>"), richtig, "t",
                                     zugang("starttls"), optionen(), uhr_);
        QVERIFY2(e.ok, qPrintable(e.meldung.value_or(QString())));
        const QStringList liste = eingegangen();
        QCOMPARE(liste.size(), vorher + 1);
        QFile umschlag(server_->text("eingang") + QLatin1Char('/') + liste.last() + ".umschlag");
        QVERIFY(umschlag.open(QIODevice::ReadOnly));
        const auto an = QJsonDocument::fromJson(umschlag.readAll()).object().value("an").toArray();
        QCOMPARE(an.size(), 1);
        QCOMPARE(an.at(0).toString(), QStringLiteral("max@kunde.example"));
        QFile datei(server_->text("eingang") + QLatin1Char('/') + liste.last());
        QVERIFY(datei.open(QIODevice::ReadOnly));
        // The display name is quoted in the To header while the envelope above gets the bare
        // address.
        QVERIFY(datei.readAll().contains("\r\nTo: \"Max Muster\" <max@kunde.example>\r\n"));
    }

    // A server that never answers QUIT costs at most the goodbye bound.
    void quitIstBegrenzt() {
        QElapsedTimer dauer;
        dauer.start();
        // The quitHaengt server accepts the mail and then never answers QUIT; the send must still
        // report success.
        const auto e = sendeRechnung("%PDF", "Rechnung", "RE-1.pdf", "kunde@example.com", richtig,
                                     "t", zugang("quitHaengt"), optionen());
        QVERIFY(e.ok);
        // The 12 s bound shows the wait for the QUIT answer is limited; on failure the elapsed
        // time is printed.
        QVERIFY2(dauer.elapsed() < 12000, qPrintable(QString::number(dauer.elapsed())));
    }

    // The platform wrapper runs the conversation on the pool; this thread's loop keeps turning.
    void laeuftNebenher() {
        // A 5 ms timer on this thread counts ticks; more than ten ticks by the end shows the event
        // loop kept running while the check was in progress.
        int takte = 0;
        QTimer takt;
        connect(&takt, &QTimer::timeout, this, [&] { ++takte; });
        takt.start(5);
        auto o = optionen();
        o.verbindungsfristMs = 1000;
        auto z = zugang("stumm");
        const QFuture<Versandergebnis> f =
            kontorello::plattform::pruefeVerbindungImHintergrund(richtig, z, o);
        // The future is not yet finished right after the call, so the wrapper returned before the
        // silent server's 1 s bound ran out.
        QVERIFY(!f.isFinished());
        QTRY_VERIFY_WITH_TIMEOUT(f.isFinished(), 15000);
        QCOMPARE(*f.result().meldung, unerreichbar);
        QVERIFY(takte > 10);
    }
};

QTEST_GUILESS_MAIN(SmtpTest)
#include "smtp_test.moc"

// Mailbox retrieval against a local dovecot over TLS with a maildir of fixture mails.
#include "domain/netz/postfach_speicher.h"
#include "plattform/netzarbeit.h"
#include "testserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

using namespace kontorello::domain;

namespace {
// Expected text when the server refuses the credentials; fehler compares holeBelege's meldung
// against it word for word, so any change to the user-facing wording must be made here too.
const QString login =
    QStringLiteral("Benutzername oder Passwort wurden nicht akzeptiert. Bei Gmail, "
                   "Outlook und GMX brauchst du ein App-Passwort statt deines "
                   "normalen Kennworts.");
// One message covers both a certificate the test CA did not sign and a server that accepts the
// connection but never greets, so TLS failures and timeouts look the same to the user.
const QString unerreichbar =
    QStringLiteral("Der Server war nicht erreichbar. Prüfe Servername, Port "
                   "(meist 993) und deine Internetverbindung.");
// Used only when the named folder does not exist; ablehnungOhneOrdnerbezug checks that other
// refusals of an existing folder do not get this text.
const QString keinOrdner =
    QStringLiteral("Der Ordner wurde nicht gefunden. Bei den meisten Anbietern heißt er INBOX.");
// Password the fixture accounts accept; the falsches Passwort row in fehler_data is the only place
// another value is sent.
const QString passwort = QStringLiteral("imap-geheim");
} // namespace

// All slots share one helper process, and the maildir keeps its read flags across calls within a
// slot, so the second holeBelege in grosseNachrichtWirdUebersprungen sees the flags the first one
// set.
class ImapTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Testserver> server_;

    // The port is looked up by name in the JSON the helper printed, so portname must be a key it
    // reports; ordner is left at its default, and fehler and ablehnungOhneOrdnerbezug overwrite
    // it.
    Postfachzugang zugang(const QString &benutzer, const char *portname = "imaps") const {
        Postfachzugang z;
        z.server = QStringLiteral("127.0.0.1");
        z.port = server_->port(portname);
        z.benutzer = benutzer;
        return z;
    }
    // Points certificate checking at the helper's test CA; the fremdesZertifikat row shows that a
    // certificate outside it ends in the unerreichbar message.
    Netzoptionen optionen() const {
        Netzoptionen o;
        o.zertifikate = server_->ca();
        return o;
    }
    // 1-based sequence numbers of the messages the server has marked read.
    QList<int> gelesene(const QString &benutzer) const {
        // Reads the server's cur folder directly, bypassing IMAP, so the read flags are checked
        // independently of the code under test.
        const QDir cur(server_->text("ordner") +
                       QStringLiteral("/home/%1/Maildir/cur").arg(benutzer));
        QList<int> gelesen;
        // The flags follow the ':' in a maildir name and 'S' means seen; the second dot-separated
        // field is taken as a 0-based index, so a name whose second field is 69 counts as message
        // 70.
        for (const QString &name : cur.entryList(QDir::Files))
            if (name.section(QLatin1Char(':'), 1).contains(QLatin1Char('S')))
                gelesen << name.section(QLatin1Char('.'), 1, 1).toInt() + 1;
        // entryList sorts names as text, so indices come back in text order; sorting makes first()
        // and last() the lowest and highest numbers.
        std::sort(gelesen.begin(), gelesen.end());
        return gelesen;
    }

private slots:
    // QVERIFY here aborts the whole run when the helper printed no usable line or reported fehler,
    // instead of letting every slot fail on port 0.
    void initTestCase() {
        server_ = std::make_unique<Testserver>(QStringLiteral("imap"));
        QVERIFY(server_->laeuft());
    }
    // Destroying the Testserver closes the helper's stdin and waits for it to exit before the next
    // test binary starts.
    void cleanupTestCase() { server_.reset(); }

    void belegeAusDemPostfach() {
        // The limit of 30 is above the five fixture mails, and the empty seen set means nothing is
        // filtered, so every attachment counts as a find.
        const auto e =
            holeBelege(zugang(QStringLiteral("rechnungen")), passwort, 30, {}, optionen());
        // QVERIFY2 prints the meldung itself when there is one, so a failing connection shows its
        // reason in the test log.
        QVERIFY2(!e.meldung, qPrintable(e.meldung.value_or(QString())));
        // Five mails are looked at but only three yield finds; angesehen counts messages examined,
        // not attachments found.
        QCOMPARE(e.angesehen, 5);
        QStringList namen;
        for (const auto &f : e.funde)
            namen << f.dateiname;
        // Finds keep mailbox order, which the index checks below depend on.
        QCOMPARE(namen, (QStringList{"daten_4711.xml", "scan.pdf", "CII.XML"}));
        QCOMPARE(e.funde[0].ergebnis.quelle, Quelle::xmlUbl);
        QCOMPARE(e.funde[1].ergebnis.quelle, Quelle::pdfOhne);
        QCOMPARE(e.funde[1].betreff, QStringLiteral("Rechnung März – Ihre Bestellung"));
        QCOMPARE(e.funde[2].ergebnis.quelle, Quelle::xmlCii);
        QCOMPARE(e.funde[2].von, QStringLiteral("juergen@example.org"));
    }

    // The card's steps: every find is stored as seen and not offered on the next check.
    void gesehenesKommtNichtWieder() {
        // A fresh settings object starts with an empty seen set, so the first check offers all
        // three finds.
        SpeicherEinstellungen einstellungen;
        const auto z = zugang(QStringLiteral("rechnungen"));
        const auto erstes = holeBelege(z, passwort, 30, gesehene(einstellungen), optionen());
        QCOMPARE(erstes.funde.size(), 3);
        // When there are finds, nachsehenAbschliessen returns no message and stores the finds as
        // seen; the next line shows all three were stored.
        QCOMPARE(nachsehenAbschliessen(einstellungen, erstes), std::nullopt);
        QCOMPARE(gesehene(einstellungen).size(), 3);

        // The same three mails are still on the server; only the stored seen set keeps them out of
        // the second result.
        const auto zweites = holeBelege(z, passwort, 30, gesehene(einstellungen), optionen());
        QVERIFY(!zweites.meldung);
        QCOMPARE(zweites.funde.size(), 0);
        // With no finds the closing message still reports how many mails were looked at, here the
        // same five.
        QCOMPARE(nachsehenAbschliessen(einstellungen, zweites),
                 QStringLiteral("Keine neuen Rechnungen gefunden (5 Mails angesehen)."));
    }

    // 100 messages and a limit of 30: sequence numbers 70 to 100 are fetched and marked read.
    void nurDieNeuesten() {
        // The limit is 30, yet 31 messages are examined: counting back 30 from 100 gives 70, and
        // the range 70 to 100 includes both ends.
        const auto e = holeBelege(zugang(QStringLiteral("hundert")), passwort, 30, {}, optionen());
        QVERIFY2(!e.meldung, qPrintable(e.meldung.value_or(QString())));
        QCOMPARE(e.angesehen, 31);
        const QList<int> gelesen = gelesene(QStringLiteral("hundert"));
        QCOMPARE(gelesen.size(), 31);
        QCOMPARE(gelesen.first(), 70);
        QCOMPARE(gelesen.last(), 100);
    }

    // A mail above the bound is skipped unread and reported; the check goes on with the rest.
    void grosseNachrichtWirdUebersprungen() {
        // A bound of 1 MiB puts the large fixture mail over the limit while the two small ones
        // stay under it.
        auto klein = optionen();
        klein.maxNachrichtBytes = 1024 * 1024;
        const auto e = holeBelege(zugang(QStringLiteral("gross")), passwort, 30, {}, klein);
        QVERIFY2(!e.meldung, qPrintable(e.meldung.value_or(QString())));
        // Only two of the three mails count as looked at; the skipped one is counted in
        // uebersprungen instead.
        QCOMPARE(e.angesehen, 2);
        QCOMPARE(e.uebersprungen, 1);
        QCOMPARE(e.hinweis, QStringLiteral("1 Nachricht über 1 MB übersprungen"));
        QStringList namen;
        for (const auto &f : e.funde)
            namen << f.dateiname;
        QCOMPARE(namen, (QStringList{"daten_4711.xml", "scan.pdf"}));
        // Message 2 is the large one: it is never fetched, so the server leaves it unread while 1
        // and 3 gain the seen flag.
        QCOMPARE(gelesene(QStringLiteral("gross")), (QList<int>{1, 3}));
        SpeicherEinstellungen einstellungen;
        // With finds plus a hinweis, the closing text is the hinweis with a full stop added, not
        // the "Keine neuen" wording.
        QCOMPARE(nachsehenAbschliessen(einstellungen, e),
                 QStringLiteral("1 Nachricht über 1 MB übersprungen."));
        QCOMPARE(gesehene(einstellungen).size(), 2);

        // Under the usual bound of 64 MB the same mail is read like any other.
        const auto alle = holeBelege(zugang(QStringLiteral("gross")), passwort, 30,
                                     gesehene(einstellungen), optionen());
        // The second check uses the default bound and passes on the seen set saved by the first,
        // so the two earlier finds are filtered out.
        QVERIFY2(!alle.meldung, qPrintable(alle.meldung.value_or(QString())));
        QCOMPARE(alle.angesehen, 3);
        QCOMPARE(alle.uebersprungen, 0);
        QCOMPARE(alle.hinweis, std::nullopt);
        // The large mail adds no find of its own, so with the earlier two filtered the result is
        // empty although three mails were read.
        QCOMPARE(alle.funde.size(), 0);
        // Message 2 is now fetched and flagged as well, confirming it was skipped and not lost the
        // first time.
        QCOMPARE(gelesene(QStringLiteral("gross")), (QList<int>{1, 2, 3}));
        QCOMPARE(nachsehenAbschliessen(einstellungen, alle),
                 QStringLiteral("Keine neuen Rechnungen gefunden (3 Mails angesehen)."));
    }

    void leererOrdner() {
        SpeicherEinstellungen einstellungen;
        // The platform wrapper returns a QFuture; QTRY_VERIFY_WITH_TIMEOUT polls it for up to 30 s
        // while processing events.
        const auto f = kontorello::plattform::holeBelegeImHintergrund(
            zugang(QStringLiteral("leer")), passwort, 30, {}, optionen());
        QTRY_VERIFY_WITH_TIMEOUT(f.isFinished(), 30000);
        const auto e = f.result();
        QVERIFY(!e.meldung);
        QCOMPARE(e.angesehen, 0);
        QVERIFY(e.funde.isEmpty());
        // Even an empty folder produces the "Keine neuen" message, showing the count 0.
        QCOMPARE(nachsehenAbschliessen(einstellungen, e),
                 QStringLiteral("Keine neuen Rechnungen gefunden (0 Mails angesehen)."));
    }

    void fehler_data() {
        QTest::addColumn<QString>("benutzer");
        QTest::addColumn<QString>("kennwort");
        QTest::addColumn<QString>("ordner");
        QTest::addColumn<QString>("portname");
        QTest::addColumn<QString>("meldung");
        // The account exists but has no folder named Belege, so login succeeds and selecting the
        // folder fails.
        QTest::newRow("unbekannter Ordner") << "rechnungen" << passwort << "Belege"
                                            << "imaps" << keinOrdner;
        // This port serves a certificate the test CA did not sign; it is reported with the same
        // text as an unreachable host.
        QTest::newRow("fremdes Zertifikat") << "rechnungen" << passwort << "INBOX"
                                            << "fremdesZertifikat" << unerreichbar;
        // This port accepts the connection and then stays silent; fehler shortens the connection
        // bound for this row only.
        QTest::newRow("schweigt") << "rechnungen" << passwort << "INBOX"
                                  << "stumm" << unerreichbar;
        // Last: the server slows down logins from an address after a failed one.
        QTest::newRow("falsches Passwort") << "rechnungen"
                                           << "falsch"
                                           << "INBOX"
                                           << "imaps" << login;
    }
    void fehler() {
        QFETCH(QString, benutzer);
        QFETCH(QString, kennwort);
        QFETCH(QString, ordner);
        QFETCH(QString, portname);
        QFETCH(QString, meldung);
        // The QByteArray from toLatin1 lives until the end of this full expression, and zugang
        // copies the port number out before it is destroyed.
        auto z = zugang(benutzer, portname.toLatin1().constData());
        z.ordner = ordner;
        SpeicherEinstellungen einstellungen;
        // One known entry is stored beforehand so the final check can prove a failed check neither
        // clears nor extends the seen set.
        merkeGesehen(einstellungen, {QStringLiteral("abc")});
        auto o = optionen();
        // Only the silent server would wait out the full default bound, so this row uses 2 s to
        // keep the run short.
        if (portname == QLatin1String("stumm"))
            o.verbindungsfristMs = 2000;
        const auto e = holeBelege(z, kennwort, 30, {}, o);
        // value_or maps a missing meldung to an empty string, so an unexpected success fails
        // against the non-empty expected text.
        QCOMPARE(e.meldung.value_or(QString()), meldung);
        QCOMPARE(e.angesehen, 0);
        QVERIFY(e.funde.isEmpty());
        // A failed check leaves the seen set alone.
        QCOMPARE(nachsehenAbschliessen(einstellungen, e), meldung);
        QCOMPARE(gesehene(einstellungen), QSet<QString>{QStringLiteral("abc")});
    }

    // The folder exists, but the server refuses it for another reason: that is no missing folder.
    void ablehnungOhneOrdnerbezug() {
        auto z = zugang(QStringLiteral("rechnungen"));
        // A folder the server refuses to open for reasons other than its absence.
        z.ordner = QStringLiteral("Gesperrt");
        const auto e = holeBelege(z, passwort, 30, {}, optionen());
        // Only the prefix is fixed because the server's own response text follows it; the raw
        // server text is passed through, not mapped to keinOrdner.
        QVERIFY2(e.meldung.value_or(QString()).startsWith(
                     QStringLiteral("Der Abruf hat nicht geklappt: [SERVERBUG] Internal error")),
                 qPrintable(e.meldung.value_or(QString())));
        QCOMPARE(e.angesehen, 0);
        QVERIFY(e.funde.isEmpty());
    }

    void ohneVerschluesselungKeineVerbindung() {
        // The silent port would hold any real connection attempt, so finishing within a second
        // shows the refusal happens before connecting.
        auto z = zugang(QStringLiteral("rechnungen"), "stumm");
        z.sicher = false;
        QElapsedTimer dauer;
        dauer.start();
        const auto e = holeBelege(z, passwort, 30, {}, optionen());
        QCOMPARE(*e.meldung,
                 QStringLiteral("Ohne Verschlüsselung wird keine Verbindung aufgebaut."));
        QVERIFY(dauer.elapsed() < 1000);
    }
};

// A QCoreApplication main without GUI; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(ImapTest)
#include "imap_test.moc"

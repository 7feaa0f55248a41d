/*
 * Tests the mailbox side of the domain: pulling invoice attachments out of raw mail bytes, turning
 * IMAP error text into user messages, wording the closing note after a fetch, looking up server
 * templates by address, and storing access data, seen fingerprints and the password. Each
 * data-driven slot pairs a _data function, which adds one row per case, with a body that QFETCHes
 * the same columns and compares them with the domain function's result. SpeicherEinstellungen and
 * SpeicherGeheimnisse are local to each test, so no stored state carries from one test to the
 * next.
 */
#include "domain/netz/postfach_speicher.h"

#include <QFile>
#include <QtTest>

using namespace kontorello::domain;

namespace {
// Reads a sample mail from the folder named by the QUELLORDNER build define. A file that cannot be
// opened yields an empty array, which fixtureMails rejects with its isEmpty check rather than
// treating it as a mail with no finds.
QByteArray fixture(const char *name) {
    QFile f(QStringLiteral(QUELLORDNER "/tests/mail/daten/postfach/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A mail with one attachment; the stand-in reader below calls every PDF one without data.
QByteArray mailMit(const QString &betreff, const QString &dateiname) {
    // Builds a multipart/mixed mail with boundary G that holds a plain text part and one base64
    // PDF part. Only the Subject and the attachment filename come from the arguments, so a row can
    // vary just those two. Lines end in CR LF, as mail requires.
    return "From: a@example.org\r\nSubject: " + betreff.toUtf8() +
           "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=G\r\n\r\n--G\r\n"
           "Content-Type: text/plain\r\n\r\nHallo\r\n--G\r\nContent-Type: application/pdf\r\n"
           "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" +
           dateiname.toUtf8() + "\"\r\n\r\nJVBERi0xLjQ=\r\n--G--\r\n";
}

// Reader handed to belegeAusNachricht. It does no parsing: it classifies only by the leading %PDF
// bytes, as pdfOhne or unbekannt, and copies the name and bytes. The rechnungswoerter rows
// therefore test the extractor's own word and extension rules.
Eingangsergebnis pdfOhneDaten(const QByteArray &bytes, const QString &name) {
    Eingangsergebnis e;
    e.quelle = bytes.startsWith("%PDF") ? Quelle::pdfOhne : Quelle::unbekannt;
    e.dateiname = name;
    e.bytes = bytes;
    return e;
}
} // namespace

class PostfachTest : public QObject {
    Q_OBJECT

private slots:
    // An empty dateiname marks a mail from which nothing may be extracted. The sender and subject
    // columns are then left unchecked. Quelle travels as an int and is cast back for the
    // comparison.
    void fixtureMails_data() {
        QTest::addColumn<QByteArray>("mail");
        QTest::addColumn<QString>("dateiname");
        QTest::addColumn<int>("quelle");
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("betreff");
        QTest::newRow("XRechnung mit neutralem Namen")
            << fixture("01_xrechnung.eml") << "daten_4711.xml" << int(Quelle::xmlUbl)
            << "buchhaltung@lieferant.example"
            << "Ihre Unterlagen";
        // The subject arrives as an encoded word and must come back decoded, non-ASCII letters
        // included.
        QTest::newRow("verschachtelt, Betreff RFC 2047")
            << fixture("02_verschachtelt.eml") << "scan.pdf" << int(Quelle::pdfOhne)
            << "buchhaltung@lieferant.example"
            << "Rechnung März – Ihre Bestellung";
        // For a forwarded mail the sender is the forwarder, and an upper-case .XML name is still
        // recognised.
        QTest::newRow("weitergeleitet") << fixture("03_weitergeleitet.eml") << "CII.XML"
                                        << int(Quelle::xmlCii) << "juergen@example.org"
                                        << "Fwd: Post von gestern";
        // Both negative fixtures expect zero finds, which the size check enforces before it
        // returns early.
        QTest::newRow("PDF ohne Rechnungswort") << fixture("04_pdf_ohne_wort.eml") << "" << 0 << ""
                                                << "";
        QTest::newRow("XML ohne Rechnung") << fixture("05_kein_xml_beleg.eml") << "" << 0 << ""
                                           << "";
    }
    void fixtureMails() {
        QFETCH(QByteArray, mail);
        QFETCH(QString, dateiname);
        QFETCH(int, quelle);
        QFETCH(QString, von);
        QFETCH(QString, betreff);
        QVERIFY(!mail.isEmpty());
        const auto funde = belegeAusNachricht(mail);
        // A positive fixture must give exactly one find; a second attachment picked up by mistake
        // also fails here.
        QCOMPARE(funde.size(), dateiname.isEmpty() ? 0 : 1);
        if (dateiname.isEmpty())
            return;
        QCOMPARE(funde[0].dateiname, dateiname);
        QCOMPARE(int(funde[0].ergebnis.quelle), quelle);
        QCOMPARE(funde[0].von, von);
        QCOMPARE(funde[0].betreff, betreff);
        // The fingerprint must equal the lower-case hex SHA-256 of the attachment bytes, which is
        // 64 characters.
        QCOMPARE(funde[0].fingerabdruck(),
                 QString::fromLatin1(
                     QCryptographicHash::hash(funde[0].bytes, QCryptographicHash::Sha256).toHex()));
    }

    // The rows show that an invoice word in either the subject or the filename is enough and that
    // case is ignored (RECHNUNG, re-17.PDF). A name without a .pdf ending is refused even when the
    // subject matches.
    void rechnungswoerter_data() {
        QTest::addColumn<QString>("betreff");
        QTest::addColumn<QString>("dateiname");
        QTest::addColumn<bool>("angeboten");
        QTest::newRow("nichts") << "Fotos"
                                << "urlaub.pdf" << false;
        QTest::newRow("Betreff RECHNUNG") << "Ihre RECHNUNG"
                                          << "urlaub.pdf" << true;
        QTest::newRow("Name RG-") << "Post"
                                  << "RG-2025-1.pdf" << true;
        QTest::newRow("credit note") << "Your Credit Note"
                                     << "x.pdf" << true;
        QTest::newRow("re- im Namen") << "Post"
                                      << "re-17.PDF" << true;
        QTest::newRow("Zahlung") << "Zahlungserinnerung"
                                 << "x.pdf" << true;
        QTest::newRow("keine pdf-Endung") << "Rechnung"
                                          << "rechnung.png" << false;
    }
    void rechnungswoerter() {
        QFETCH(QString, betreff);
        QFETCH(QString, dateiname);
        QFETCH(bool, angeboten);
        QCOMPARE(belegeAusNachricht(mailMit(betreff, dateiname), pdfOhneDaten).size(),
                 angeboten ? 1 : 0);
    }

    // A message with no usable header block yields an empty list rather than an error.
    void unlesbareNachricht() { QVERIFY(belegeAusNachricht("kein mail\r\n\r\n").isEmpty()); }

    // Only the start of the mapped text is compared. In the login row the text holds both a login
    // failure and a timeout, and it must map to the credentials message, so the credentials check
    // has to come before the connection check.
    void abrufKlartext_data() {
        QTest::addColumn<QString>("fehler");
        QTest::addColumn<QString>("anfang");
        QTest::newRow("AUTHENTICATIONFAILED") << "NO [AUTHENTICATIONFAILED]"
                                              << "Benutzername";
        QTest::newRow("login fail vor timeout") << "login failed: timeout"
                                                << "Benutzername";
        QTest::newRow("socket")
            << "socket error: x"
            << "Der Server war nicht erreichbar. Prüfe Servername, Port (meist 993)";
        QTest::newRow("select") << "select failed: NO"
                                << "Der Ordner wurde nicht gefunden.";
        // Unknown errors are quoted in full after a fixed lead-in.
        QTest::newRow("sonst") << "Seltsam"
                               << "Der Abruf hat nicht geklappt: Seltsam";
    }
    void abrufKlartext() {
        QFETCH(QString, fehler);
        QFETCH(QString, anfang);
        QVERIFY2(kontorello::domain::abrufKlartext(fehler).startsWith(anfang), qPrintable(fehler));
    }

    // Only a refused selection that is about the folder reads as "folder not found"; any
    // other refusal keeps the server's words.
    void ablehnung_data() {
        // Each row's input is a full tagged server line. In the expected server text the tag and
        // the NO or BAD status word are removed, while a bracketed response code stays.
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<bool>("beimAuswaehlen");
        QTest::addColumn<QString>("meldung");
        const QString ordner = QStringLiteral(
            "Der Ordner wurde nicht gefunden. Bei den meisten Anbietern heißt er INBOX.");
        QTest::newRow("NONEXISTENT")
            << "A003 NO [NONEXISTENT] Mailbox doesn't exist: Belege" << true << ordner;
        QTest::newRow("ohne Code, Ordnerworte") << "A003 NO Unknown folder" << true << ordner;
        QTest::newRow("Serverfehler beim Auswaehlen")
            << "A003 NO [SERVERBUG] Internal error occurred." << true
            << "Der Abruf hat nicht geklappt: [SERVERBUG] Internal error occurred.";
        // The line contains a folder word, yet the INUSE code keeps the server's wording. A
        // response code other than NONEXISTENT therefore outweighs the word match.
        QTest::newRow("gesperrt trotz Wort mailbox")
            << "A003 NO [INUSE] Mailbox is locked" << true
            << "Der Abruf hat nicht geklappt: [INUSE] Mailbox is locked";
        QTest::newRow("beim Abholen") << "A007 NO [LIMIT] Mailbox size too large" << false
                                      << "Der Abruf hat nicht geklappt: [LIMIT] Mailbox size "
                                         "too large";
        // The word select appears in the text, but with beimAuswaehlen false it does not trigger
        // the folder message.
        QTest::newRow("BAD beim Abholen") << "A008 BAD Error in IMAP command FETCH: select" << false
                                          << "Der Abruf hat nicht geklappt: Error in IMAP "
                                             "command FETCH: select";
    }
    void ablehnung() {
        QFETCH(QString, zeile);
        QFETCH(bool, beimAuswaehlen);
        QFETCH(QString, meldung);
        QCOMPARE(ablehnungKlartext(zeile, beimAuswaehlen), meldung);
    }

    // A skipped mail is named after the card's own message, or alone beside the finds.
    void uebersprungeneNachricht() {
        // Four mails were looked at and two were skipped. With no finds, the result states the
        // count and then the hint, with a full stop added to the hint.
        SpeicherEinstellungen e;
        Abrufergebnis leer;
        leer.angesehen = 4;
        leer.uebersprungen = 2;
        leer.hinweis = QStringLiteral("2 Nachrichten über 64 MB übersprungen");
        QCOMPARE(nachsehenAbschliessen(e, leer),
                 QStringLiteral("Keine neuen Rechnungen gefunden (4 Mails angesehen). "
                                "2 Nachrichten über 64 MB übersprungen."));
        Abrufergebnis mitFund = leer;
        // Any single entry makes funde non-empty; its field values play no part.
        mitFund.funde.append(Fundstueck{{}, {}, QStringLiteral("a.xml"), "x", {}});
        // Once there are finds, only the hint is returned.
        QCOMPARE(nachsehenAbschliessen(e, mitFund),
                 QStringLiteral("2 Nachrichten über 64 MB übersprungen."));
        mitFund.hinweis.reset();
        // With finds and no hint there is nothing to report, so the result is nullopt.
        QCOMPARE(nachsehenAbschliessen(e, mitFund), std::nullopt);
    }

    void vorlagen() {
        // The domain part is matched case-insensitively, since a mixed-case domain still finds its
        // template.
        QCOMPARE(vorlageFuer(QStringLiteral("x@Outlook.DE"))->server,
                 QStringLiteral("outlook.office365.com"));
        QCOMPARE(vorlageFuer(QStringLiteral("x@1und1.de"))->server,
                 QStringLiteral("imap.ionos.de"));
        // Port 993 is the standard port for IMAP over implicit TLS.
        QCOMPARE(vorlageFuer(QStringLiteral("x@t-online.de"))->port, 993);
        // An unknown domain, or a string with no @ at all, gives no template.
        QVERIFY(!vorlageFuer(QStringLiteral("x@example.org")));
        QVERIFY(!vorlageFuer(QStringLiteral("gmail.com")));
    }

    void gesehenMengeUndZugang() {
        // Serialising sorts the entries, so the set's order does not matter and the round trip
        // gives back the same set. Malformed JSON and a JSON object instead of an array both read
        // as an empty set.
        QCOMPARE(fingerabdrueckeAusJson(fingerabdrueckeAlsJson({"b", "a"})),
                 (QSet<QString>{"a", "b"}));
        QCOMPARE(fingerabdrueckeAlsJson({"b", "a"}), QStringLiteral(R"(["a","b"])"));
        QVERIFY(fingerabdrueckeAusJson(QStringLiteral("{kaputt")).isEmpty());
        QVERIFY(fingerabdrueckeAusJson(QStringLiteral(R"({"a":1})")).isEmpty());

        SpeicherEinstellungen e;
        SpeicherGeheimnisse g;
        Postfachzugang z;
        z.server = QStringLiteral("imap.example.org");
        z.benutzer = QStringLiteral("ich");
        // Only server and benutzer are set. The stored JSON shows that port 993, folder INBOX and
        // sicher true fill the rest, and that the password is left out of the settings text.
        speichereZugang(e, g, z, QStringLiteral("pw"));
        // A fingerprint is recorded here so that loescheZugang can later be shown to clear it.
        merkeGesehen(e, {QStringLiteral("abc")});
        QCOMPARE(
            e.text("postfach_zugang"),
            QStringLiteral(
                R"({"server":"imap.example.org","port":993,"benutzer":"ich","ordner":"INBOX","sicher":true})"));
        // An empty password argument keeps the password already in the secrets store.
        speichereZugang(e, g, z, QString());
        QCOMPARE(gespeichertesPasswort(g), QStringLiteral("pw"));
        // A complete access record plus a stored password leave nothing in the way of a fetch.
        QCOMPARE(nachsehenHindernis(gespeicherterZugang(e), gespeichertesPasswort(g)),
                 std::nullopt);
        // A wrong type for a single field makes the whole record unreadable rather than falling
        // back to a default.
        e.schreiben(QStringLiteral("postfach_zugang"), QStringLiteral(R"({"sicher":"ja"})"));
        QCOMPARE(gespeicherterZugang(e), std::nullopt);

        // Deleting the access also clears the seen fingerprints and the stored password.
        loescheZugang(e, g);
        QVERIFY(gesehene(e).isEmpty());
        QCOMPARE(gespeichertesPasswort(g), std::nullopt);
        // Access data without a password yields the message asking the user to set up the
        // connection again.
        QCOMPARE(
            *nachsehenHindernis(z, std::nullopt),
            QStringLiteral(
                "Es ist kein Passwort hinterlegt. Bitte die Verbindung noch einmal einrichten."));
        // With no access record at all there is nothing to report, so the result is nullopt.
        QCOMPARE(nachsehenHindernis(std::nullopt, std::nullopt), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(PostfachTest)
#include "postfach_test.moc"

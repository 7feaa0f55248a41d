// The upload to the accounting service against a local HTTPS server that answers with the
// status named in the path (or closes the connection).
#include "domain/netz/uebergabe.h"
#include "testserver.h"

#include <QDir>
#include <QJsonDocument>
#include <QtTest>

using namespace kontorello::domain;

namespace {
// The key the server accepts. The "401" row sends another key to the 201 path and expects a
// rejection.
const QString schluessel = QStringLiteral("test-schluessel-123");
// Shared by a closed connection, an untrusted certificate and a plain-HTTP address: each of the
// three ends with this message.
const QString keineVerbindung =
    QStringLiteral("Keine Verbindung zu Lexware Office. Internet prüfen und "
                   "noch einmal versuchen — der Beleg bleibt unverändert bei dir.");
} // namespace

// Runs uploads against one local server, which initTestCase starts and cleanupTestCase stops. The
// server writes each request it receives into its "anfragen" folder.
class BuchhaltungUploadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Testserver> server_;

    // pfad becomes the first path segment, which selects the answer. portname selects the server
    // port, for example "fremdesZertifikat" for one with an unknown certificate.
    QString basis(const QString &pfad, const char *portname = "https") const {
        return QStringLiteral("https://127.0.0.1:%1/%2").arg(server_->port(portname)).arg(pfad);
    }
    // Trusts the test server's CA. The "fremdesZertifikat" port must still fail despite this.
    Netzoptionen optionen() const {
        Netzoptionen o;
        o.zertifikate = server_->ca();
        return o;
    }
    // Takes the file that comes last in name order within the request folder. Returns an empty
    // object if the server has recorded no request.
    QJsonObject letzteAnfrage() const {
        const QDir ordner(server_->text("anfragen"));
        const QStringList liste = ordner.entryList(QDir::Files, QDir::Name);
        if (liste.isEmpty())
            return {};
        QFile f(ordner.filePath(liste.last()));
        f.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(f.readAll()).object();
    }

private slots:
    void initTestCase() {
        server_ = std::make_unique<Testserver>(QStringLiteral("http"));
        QVERIFY(server_->laeuft());
    }
    void cleanupTestCase() { server_.reset(); }

    // Each row gives the answer path, the key, the port, whether the upload should succeed, and
    // the exact message shown to the user.
    void antworten_data() {
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("portname");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("meldung");
        const QString abgelehnt =
            QStringLiteral("Lexware Office hat den API-Schlüssel abgelehnt. Bitte in den "
                           "Einstellungen prüfen — der "
                           "Schlüssel kommt aus deinem Lexware-Konto (Public API).");
        // The 401 and 403 rows share the same rejection message.
        QTest::newRow("201")
            << "201" << schluessel << "https" << true
            << "Beleg an Lexware Office übertragen. Er liegt jetzt dort in der Belegablage.";
        QTest::newRow("401") << "201"
                             << "falscher-schluessel"
                             << "https" << false << abgelehnt;
        QTest::newRow("403") << "403" << schluessel << "https" << false << abgelehnt;
        QTest::newRow("415")
            << "415" << schluessel << "https" << false
            << "Lexware Office hat die Datei nicht angenommen (Antwort 415). Der Beleg "
               "bleibt unverändert bei dir — bitte über \u201EWeitergeben\" oder E-Mail "
               "übergeben.";
        QTest::newRow("429")
            << "429" << schluessel << "https" << false
            << "Lexware Office bremst gerade (zu viele Anfragen). In ein paar Minuten "
               "noch einmal versuchen.";
        QTest::newRow("404")
            << "404" << schluessel << "https" << false
            << "Übertragung fehlgeschlagen (Antwort 404). Der Beleg bleibt unverändert bei dir.";
        QTest::newRow("Verbindung geschlossen")
            << "schliessen" << schluessel << "https" << false << keineVerbindung;
        // The 201 path on a port whose certificate the CA does not cover: the TLS failure reads as
        // no connection.
        QTest::newRow("fremdes Zertifikat")
            << "201" << schluessel << "fremdesZertifikat" << false << keineVerbindung;
    }
    void antworten() {
        QFETCH(QString, pfad);
        QFETCH(QString, key);
        QFETCH(QString, portname);
        QFETCH(bool, ok);
        QFETCH(QString, meldung);
        const Buchhaltungsupload upload(key, basis(pfad, portname.toLatin1().constData()),
                                        optionen());
        // Every row uploads the same minimal file under the same name.
        const auto e = upload.sendeBeleg(QStringLiteral("RE-1.xml"), "<Invoice/>");
        QCOMPARE(e.meldung, meldung);
        QCOMPARE(e.ok, ok);
    }

    // What the server receives: the bearer key, JSON accepted, the two form parts.
    void anfrage() {
        // A minimal result. The invoice number contains a space and a slash so that the file-name
        // cleaning can be seen.
        Eingangsergebnis ergebnis;
        ergebnis.quelle = Quelle::xmlUbl;
        ergebnis.dateiname = QStringLiteral("scan");
        ergebnis.bytes = "<Invoice>\xc3\xa4</Invoice>";
        GeleseneRechnung r;
        r.nummer = QStringLiteral("RE 2025/01");
        ergebnis.rechnung = r;
        // The base URL ends in /201, so the service path is appended after it.
        const QString meldung = ladeBelegHoch(ergebnis, schluessel, basis("201"), optionen());
        QVERIFY(meldung.startsWith(QStringLiteral("Beleg an Lexware Office übertragen")));
        const QJsonObject a = letzteAnfrage();
        QCOMPARE(a.value("pfad").toString(), QStringLiteral("/201/v1/files"));
        const QJsonObject kopf = a.value("kopf").toObject();
        QCOMPARE(kopf.value("Authorization").toString(), QStringLiteral("Bearer ") + schluessel);
        QCOMPARE(kopf.value("Accept").toString(), QStringLiteral("application/json"));
        QVERIFY(kopf.value("Content-Type")
                    .toString()
                    .startsWith(QStringLiteral("multipart/form-data")));
        // toLatin1 turns the recorded text back into bytes, so the UTF-8 "ä" of the invoice can be
        // matched byte for byte.
        const QByteArray rumpf = a.value("rumpf").toString().toLatin1();
        QVERIFY(rumpf.contains("Content-Disposition: form-data; name=\"type\"\r\n\r\nvoucher\r\n"));
        // The name "RE 2025/01" becomes "RE_2025_01.xml": the space and the slash are replaced,
        // and the extension follows the XML source.
        QVERIFY(rumpf.contains(
            "Content-Disposition: form-data; name=\"file\"; filename=\"RE_2025_01.xml\"\r\n"
            "Content-Type: application/octet-stream\r\n\r\n<Invoice>\xc3\xa4</Invoice>\r\n"));
    }

    // Without a key nothing is sent; a plain-HTTP address is refused so the key never travels in
    // clear.
    void ohneSchluesselUndOhneTls() {
        // The request count before the calls. The same count at the end shows that none of them
        // reached the server.
        const int vorher = QDir(server_->text("anfragen")).entryList(QDir::Files).size();
        Eingangsergebnis ergebnis;
        ergebnis.dateiname = QStringLiteral("a.xml");
        const QString fehlt =
            QStringLiteral("Zuerst in den Einstellungen (Zahnrad oben) den Lexware-Office-"
                           "API-Schlüssel hinterlegen (Lexware-Konto → Public API).");
        // A missing key and a key of only spaces give the same message.
        QCOMPARE(ladeBelegHoch(ergebnis, std::nullopt, basis("201"), optionen()), fehlt);
        QCOMPARE(ladeBelegHoch(ergebnis, QStringLiteral("  "), basis("201"), optionen()), fehlt);
        // Plain http aimed at the HTTPS port. It is refused with the no-connection message, and no
        // request is recorded.
        const QString klar = QStringLiteral("http://127.0.0.1:%1/201").arg(server_->port("https"));
        QCOMPARE(ladeBelegHoch(ergebnis, schluessel, klar, optionen()), keineVerbindung);
        QCOMPARE(QDir(server_->text("anfragen")).entryList(QDir::Files).size(), vorher);
    }
};

QTEST_GUILESS_MAIN(BuchhaltungUploadTest)
#include "buchhaltung_upload_test.moc"

#include "domain/basis/zip_archiv.h"
#include "domain/export/ruecksicherung.h"
#include "domain/export/sicherung.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kontorello::domain;

namespace {
const QDateTime zeitpunkt(QDate(2026, 3, 5), QTime(14, 30));

void schreibe(const QString &pfad, const QByteArray &inhalt) {
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

QByteArray lies(const QString &pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray zip(const QList<std::pair<QString, QByteArray>> &eintraege) {
    ZipSchreiber z(zeitpunkt);
    for (const auto &[name, inhalt] : eintraege)
        z.hinzufuegen(name, inhalt);
    return z.fertig();
}

QStringList namen(const QByteArray &bytes) {
    QStringList l;
    const auto eintraege = leseZip(bytes);
    for (const auto &e : *eintraege)
        l << e.name;
    return l;
}

// A data folder as the program leaves it: stores, two filed invoices, a leftover temp file.
void legeDatenordnerAn(const QString &ordner) {
    schreibe(ordner + "/ausgang/index.json", "{\"stand\":2}");
    schreibe(ordner + "/ausgang/rechnungen/RE-2026-0001.xml", "<Invoice>1</Invoice>");
    schreibe(ordner + "/ausgang/rechnungen/RE-2026-0002.xml", "<Invoice>2</Invoice>");
    schreibe(ordner + "/stamm/kunden.json", "{\"kunden\":[]}");
    schreibe(ordner + "/stamm/kunden.json.tmp", "{\"kun");
    schreibe(ordner + "/logo.bild", QByteArray(1000, '\x89'));
    schreibe(ordner + "/.kontorello.lock", "4711");
}
} // namespace

class SicherungTest : public QObject {
    Q_OBJECT
private slots:
    void sicherungPacktDatenEinstellungenUndLiesmich() {
        QTemporaryDir t;
        legeDatenordnerAn(t.filePath("daten"));
        SpeicherEinstellungen e;
        e.schreiben("profil_name", "Grünwald");
        e.schreiben("profil_klein", true);
        e.schreiben("datev_einstellungen", "{\"berater\":1}");
        e.schreiben("versand_passwort", "geheim");
        e.schreiben("lexoffice_api_key", "geheim");
        const Json einstellungen = einstellungenFuerSicherung(e);
        QVERIFY(!einstellungen.contains("versand_passwort"));
        QVERIFY(!einstellungen.contains("lexoffice_api_key"));
        QCOMPARE(einstellungen["profil_klein"].get<bool>(), true);

        const auto s =
            baueSicherung(t.filePath("daten"), einstellungen, zeitpunkt, t.filePath("ziel"));
        QCOMPARE(s.datei, t.filePath("ziel/Kontorello-Sicherung_2026-03-05.zip"));
        QCOMPARE(s.dateien, 5);
        QCOMPARE(s.bytesGesamt, 11 + 20 + 20 + 13 + 1000);
        QCOMPARE(s.dateiname(), QString("Kontorello-Sicherung_2026-03-05.zip"));
        const QByteArray bytes = lies(s.datei);
        QStringList n = namen(bytes);
        QCOMPARE(n.takeLast(), QString("LIESMICH.txt"));
        QCOMPARE(n.takeLast(), QString("einstellungen.json"));
        n.sort();
        QCOMPARE(
            n, (QStringList{"daten/ausgang/index.json", "daten/ausgang/rechnungen/RE-2026-0001.xml",
                            "daten/ausgang/rechnungen/RE-2026-0002.xml", "daten/logo.bild",
                            "daten/stamm/kunden.json"}));
        QVERIFY(!bytes.contains("geheim"));
        const auto eintraege = *leseZip(bytes);
        const QString liesmich = QString::fromUtf8(eintraege.last().inhalt);
        QVERIFY(liesmich.startsWith("Kontorello – Sicherung\n======================\nErstellt am "
                                    "05.03.2026\nUmfang: 5 Dateien, 0.0 MB\n"));
        QVERIFY(liesmich.endsWith("das komplette PDF bei ZUGFeRD.\n"));
        QVERIFY(
            eintraege[eintraege.size() - 2].inhalt.contains("\n  \"profil_name\": \"Grünwald\""));
    }

    void megabyte_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("leer") << qint64(0) << "0.0";
        QTest::newRow("anderthalb") << qint64(1572864) << "1.5";
        QTest::newRow("15") << qint64(15) * 1048576 << "15.0";
        QTest::newRow("2,3") << qint64(2411724) << "2.3";
    }
    void megabyte() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(megabyteText(bytes), text);
    }

    void fehlenderOrdnerGibtLeereSicherung() {
        QTemporaryDir t;
        const auto s = baueSicherung(t.filePath("gibtsnicht"), Json::object(), zeitpunkt, t.path());
        QCOMPARE(s.dateien, 0);
        QCOMPARE(namen(lies(s.datei)), (QStringList{"einstellungen.json", "LIESMICH.txt"}));
    }

    // The same day twice into the same folder leaves one file, the later one; a backup folder
    // inside the data folder packs the earlier backup too.
    void zweimalAmTagImDatenordner() {
        QTemporaryDir t;
        const QString daten = t.filePath("daten");
        legeDatenordnerAn(daten);
        const auto erste = baueSicherung(daten, Json::object(), zeitpunkt, daten + "/sicherungen");
        const auto zweite =
            baueSicherung(daten, Json::object(), zeitpunkt.addSecs(60), daten + "/sicherungen");
        QCOMPARE(zweite.datei, erste.datei);
        QCOMPARE(zweite.dateien, erste.dateien + 1);
        QVERIFY(namen(lies(zweite.datei))
                    .contains("daten/sicherungen/Kontorello-Sicherung_2026-03-05.zip"));
        QCOMPARE(QDir(daten + "/sicherungen").entryList(QDir::Files).size(), 1);
    }

    void sicherungsstand() {
        SpeicherEinstellungen e;
        QVERIFY(!kontorello::domain::sicherungsstand(e).zuletzt);
        merkeSicherung(e, "/media/usb", zeitpunkt);
        auto s = kontorello::domain::sicherungsstand(e);
        QCOMPARE(*s.ordner, QString("/media/usb"));
        QCOMPARE(*s.zuletzt, zeitpunkt);
        e.schreiben("sicherung_zuletzt", "gestern");
        s = kontorello::domain::sicherungsstand(e);
        QVERIFY(s.ordner && !s.zuletzt);
    }

    void pfade_data() {
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<bool>("sicher");
        QTest::newRow("normal") << "daten/ausgang/index.json" << true;
        QTest::newRow("leere Segmente") << "daten//x" << true;
        QTest::newRow("leer") << "" << false;
        QTest::newRow("absolut") << "/etc/passwd" << false;
        QTest::newRow("Backslash vorn") << "\\x" << false;
        QTest::newRow("Backslash") << "daten\\x" << false;
        QTest::newRow("Laufwerk") << "daten/C:x" << false;
        QTest::newRow("hoch") << "daten/../x" << false;
        QTest::newRow("Punkt") << "daten/./x" << false;
    }
    void pfade() {
        QFETCH(QString, pfad);
        QFETCH(bool, sicher);
        QCOMPARE(pfadIstSicher(pfad), sicher);
    }

    void pruefungWeistAb_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("meldung");
        const QString keinZip = "Die Datei ist kein lesbares ZIP-Archiv.";
        QTest::newRow("PDF") << QByteArray("%PDF-1.7\n...") << keinZip;
        QTest::newRow("drei Bytes") << QByteArray("PK\x03") << keinZip;
        QTest::newRow("PK, aber kaputt") << QByteArray("PK\x03\x04kaputt und mehr") << keinZip;
        QTest::newRow("fremdes ZIP") << zip({{"foto.jpg", "x"}})
                                     << "Das ist keine Kontorello-Sicherung — es fehlen der Ordner "
                                        "daten/ und die LIESMICH.txt.";
        QTest::newRow("unsichere Pfade")
            << zip({{"LIESMICH.txt", "x"},
                    {"daten/../x", "1"},
                    {"daten\\y", "2"},
                    {"daten/C:z", "3"}})
            << "Das Paket enthält Einträge mit unzulässigen Pfaden (daten/../x, daten\\y). Es wird "
               "nicht eingelesen.";
    }
    void pruefungWeistAb() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, meldung);
        QTemporaryDir t;
        legeDatenordnerAn(t.filePath("daten"));
        const auto b = pruefeSicherung(bytes, t.filePath("daten"));
        QVERIFY(!b.gueltig);
        QCOMPARE(b.zusammenfassung(), meldung);
        QCOMPARE(b.dateien, 0);
        const auto r = spieleSicherungEin(bytes, t.filePath("daten"), true);
        QVERIFY(!r.ok);
        QCOMPARE(r.meldung, meldung);
        QCOMPARE(lies(t.filePath("daten/stamm/kunden.json")), QByteArray("{\"kunden\":[]}"));
    }

    void rundreise() {
        QTemporaryDir t;
        legeDatenordnerAn(t.filePath("alt"));
        SpeicherEinstellungen e;
        e.schreiben("profil_name", "Grünwald");
        const auto s = baueSicherung(t.filePath("alt"), einstellungenFuerSicherung(e), zeitpunkt,
                                     t.filePath("usb"));

        // The new computer already has some data of its own.
        const QString neu = t.filePath("neu");
        schreibe(neu + "/ausgang/rechnungen/RE-2026-0099.xml", "<fremd/>");
        schreibe(neu + "/nur_hier.txt", "weg damit");
        schreibe(neu + "/.kontorello.lock", "laufendes Programm");

        const auto b = pruefeSicherungDatei(s.datei, neu);
        QVERIFY(b.gueltig);
        QCOMPARE(b.dateien, 5);
        QCOMPARE(b.rechnungen, 2);
        QCOMPARE(b.rechnungenVorhanden, 1);
        QVERIFY(b.datenVorhanden);
        QCOMPARE(*b.datum, QDate(2026, 3, 5));
        QCOMPARE(b.einstellungen["profil_name"].get<std::string>(), std::string("Grünwald"));
        QCOMPARE(b.zusammenfassung(),
                 QString("5 Dateien · 2 ausgestellte Rechnungen · vom 05.03.2026"));

        const auto verweigert = spieleSicherungEinDatei(s.datei, neu, false);
        QVERIFY(!verweigert.ok);
        QVERIFY(verweigert.meldung.startsWith("Auf diesem Gerät liegen bereits Daten."));
        QVERIFY(QFile::exists(neu + "/nur_hier.txt"));

        const QByteArray vorher = lies(s.datei);
        const auto r = spieleSicherungEinDatei(s.datei, neu, true);
        QVERIFY(r.ok);
        QCOMPARE(lies(s.datei), vorher);
        QCOMPARE(
            r.meldung,
            QString("5 Dateien zurückgespielt. Die Rechnungsnummern laufen lückenlos weiter."));
        QVERIFY(!QFile::exists(neu + "/nur_hier.txt"));
        QVERIFY(!QFile::exists(neu + "/ausgang/rechnungen/RE-2026-0099.xml"));
        QVERIFY(!QFile::exists(neu + "/stamm/kunden.json.tmp"));
        QVERIFY(!QFile::exists(neu + ".ruecksicherung"));
        QCOMPARE(lies(neu + "/.kontorello.lock"), QByteArray("laufendes Programm"));
        QCOMPARE(lies(neu + "/ausgang/rechnungen/RE-2026-0002.xml"),
                 QByteArray("<Invoice>2</Invoice>"));
        QCOMPARE(lies(neu + "/logo.bild"), QByteArray(1000, '\x89'));
    }

    // An archive that declares far more content than its size is refused before anything is
    // deleted.
    void zipBombeWirdAbgewiesen() {
        QTemporaryDir t;
        legeDatenordnerAn(t.filePath("daten"));
        QByteArray bombe =
            zip({{"LIESMICH.txt", "x"}, {"daten/gross.bin", QByteArray(1000, '\0')}});
        // Raise the declared uncompressed size in the central directory entry to about 4 GB.
        int zentral = -1;
        for (int i = 0; (i = bombe.indexOf("PK\x01\x02", i)) >= 0; i += 4)
            zentral = i;
        QVERIFY(zentral > 0);
        for (int k = 0; k < 4; ++k)
            bombe[zentral + 24 + k] = char(0xF0);
        const auto b = pruefeSicherung(bombe, t.filePath("daten"));
        QVERIFY(!b.gueltig);
        QVERIFY2(b.meldung->startsWith("Das Paket würde beim Entpacken"), qPrintable(*b.meldung));
        QVERIFY(!spieleSicherungEin(bombe, t.filePath("daten"), true).ok);
        QVERIFY(QFile::exists(t.filePath("daten/logo.bild")));
    }

    void nurLiesmichOhneDatum() {
        QTemporaryDir t;
        const auto bytes = zip({{"LIESMICH.txt", "Kontorello – Sicherung\n"}});
        const auto b = pruefeSicherung(bytes, t.filePath("leer"));
        QVERIFY(b.gueltig);
        QVERIFY(!b.datenVorhanden);
        QCOMPARE(b.zusammenfassung(), QString("0 Dateien"));
        const auto r = spieleSicherungEin(bytes, t.filePath("leer"), false);
        QVERIFY(r.ok);
        QCOMPARE(
            r.meldung,
            QString("0 Dateien zurückgespielt. Die Rechnungsnummern laufen lückenlos weiter."));
        QVERIFY(QDir(t.filePath("leer")).isEmpty());
        const auto eine =
            zip({{"daten/a.json", "{}"}, {"daten/ausgang/rechnungen/R1.xml", "<x/>"}});
        QCOMPARE(pruefeSicherung(eine, t.filePath("leer2")).zusammenfassung(),
                 QString("2 Dateien · 1 ausgestellte Rechnung"));
        QVERIFY(spieleSicherungEin(zip({{"daten/a.json", "{}"}}), t.filePath("leer3"), false)
                    .meldung.startsWith("1 Datei zurückgespielt."));
    }
};

QTEST_GUILESS_MAIN(SicherungTest)
#include "sicherung_test.moc"

// "Rechnung ansehen": the readable view of received e-invoices from the public corpus, its
// payment code and its PDF.

#include "pruefen/ansicht_modell.h"
#include "pruefen/pruef_modell.h"

#include "hilfen/dateien.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kontorello;
using namespace kontorello::domain;
using kontorello::ui::AnsichtModell;

namespace {

const QString KORPUS = QStringLiteral(KONTORELLO_SHARED "/corpus");

Eingangsergebnis lese(const QString &name) {
    return liesEingang(testhilfen::lies(KORPUS + u'/' + name), name);
}

QStringList zeilenText(const AnsichtModell &m) {
    QStringList l;
    for (const QVariant &v : m.positionen()) {
        const QVariantMap p = v.toMap();
        l << QStringList{p["nummer"].toString(), p["bezeichnung"].toString(),
                         p["menge"].toString(),  p["einzelpreis"].toString(),
                         p["satz"].toString(),   p["netto"].toString()}
                 .join(" | ");
    }
    return l;
}

QString wert(const QVariantList &liste, const QString &label) {
    for (const QVariant &v : liste)
        if (v.toMap()["label"].toString() == label)
            return v.toMap()["wert"].toString();
    return {};
}

} // namespace

class AnsichtModellTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!QDir(KORPUS).exists())
            QSKIP("Korpus fehlt");
    }

    // Known files of each kind show their lines, account and payment code exactly.
    void bekannteDateien_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QStringList>("zeilen");
        QTest::addColumn<QString>("iban");
        QTest::addColumn<QString>("zuZahlen");
        QTest::addColumn<QByteArray>("girocode");
        QTest::newRow("XRechnung UBL")
            << "xrts__src__test__business-cases__standard__01.01a-INVOICE_ubl.xml"
            << "Rechnung 123456XX"
            << QStringList{"Zeitschrift [...] | Zeitschrift [...]\nZeitschrift Inland\nDie letzte "
                           "Lieferung im Rahmen des abgerechneten Abonnements erfolgt in 12/2016 "
                           "Lieferung erfolgt / erfolgte direkt vom Verlag | 1 XPP | 288,79 | 7 % "
                           "| 288,79",
                           "Porto + Versandkosten | Porto + Versandkosten | 1 XPP | 26,07 | 7 % | "
                           "26,07"}
            << "DE75 5121 0800 1245 1261 99"
            << "336,90 €"
            << QByteArray("BCD\n002\n1\nSCT\n\n[Seller name]\nDE75512108001245126199\nEUR336.90"
                          "\n\n\n123456XX");
        QTest::newRow("XRechnung CII")
            << "xrts__src__test__business-cases__standard__01.02a-INVOICE_uncefact.xml"
            << "Rechnung 123456"
            << QStringList{"SZ300540 | Denk doch, wie du willst\nEinblicke v. Deutschlands wicht. "
                           "Ökonomen | 1 XPP | 11,78 | 7 % | 11,78"}
            << "DE75 5121 0800 1245 1261 99"
            << "12,60 €"
            << QByteArray("BCD\n002\n1\nSCT\n\nVSB - Verlagsservice Braunschweig GmbH\n"
                          "DE75512108001245126199\nEUR12.60\n\n\n123456");
        QTest::newRow("ZUGFeRD-PDF")
            << "mus__validator__src__test__resources__validV2PDF.pdf"
            << "Rechnung RE-20171118/506"
            << QStringList{"1 | Künstlerische Gestaltung (Stunde): Einer Beispielrechnung | "
                           "1 Stunde | 160,00 | 7 % | 160,00",
                           "2 | Luftballon: Bunt, ca. 500ml | 400 Stück | 0,79 | 19 % | 316,00",
                           "3 | Heiße Luft pro Liter | 200 Liter | 0,10 | 19 % | 20,00"}
            << "DE88 2008 0000 0970 3757 00"
            << "571,04 €"
            << QByteArray("BCD\n002\n1\nSCT\nCOBADEFFXXX\nBei Spiel GmbH\n"
                          "DE88200800000970375700\nEUR571.04\n\n\nRE-20171118/506");
    }
    void bekannteDateien() {
        QFETCH(QString, datei);
        QFETCH(QString, titel);
        QFETCH(QStringList, zeilen);
        QFETCH(QString, iban);
        QFETCH(QString, zuZahlen);
        QFETCH(QByteArray, girocode);
        AnsichtModell m;
        QVERIFY(m.lade(lese(datei)));
        QCOMPARE(m.titel(), titel);
        QCOMPARE(m.vermerk(), QStringLiteral("Lesefassung einer empfangenen E-Rechnung – "
                                             "maßgeblich ist die XML-Datei"));
        QCOMPARE(zeilenText(m), zeilen);
        QCOMPARE(wert(m.zahlung(), "IBAN"), iban);
        QCOMPARE(wert(m.summen(), "Zu zahlen"), zuZahlen);
        QCOMPARE(m.girocode().toUtf8(), girocode);
    }

    // Every received e-invoice the reader accepts renders without error; a non-invoice does
    // not offer the view.
    void ganzerKorpus() {
        int gezeigt = 0;
        for (const QString &name : QDir(KORPUS).entryList(QDir::Files)) {
            const Eingangsergebnis e = lese(name);
            AnsichtModell m;
            const bool geladen = m.lade(e);
            if (!e.rechnung) {
                QVERIFY2(!geladen, qPrintable(name));
                continue;
            }
            if (!geladen)
                continue;
            const QByteArray pdf = beleg::baueLesefassungPdf(*m.fassung());
            QVERIFY2(pdf.startsWith("%PDF-") && pdf.trimmed().endsWith("%%EOF"), qPrintable(name));
            ++gezeigt;
        }
        QVERIFY(gezeigt > 150);
    }

    // The saved PDF is sound, marked as a rendering and carries the payment code.
    void alsPdf() {
        AnsichtModell m;
        QVERIFY(m.lade(lese("mus__validator__src__test__resources__validV2PDF.pdf")));
        QTemporaryDir ordner;
        QVERIFY(m.speichereAls(QUrl::fromLocalFile(ordner.filePath("ansicht")).toString()));
        const QString pfad = ordner.filePath("ansicht.pdf");
        QCOMPARE(m.meldung(), QStringLiteral("Lesefassung gesichert: ansicht.pdf"));
        // Kept beside the test program for a look by eye.
        const QString artefakt = QCoreApplication::applicationDirPath() + "/ansicht_artefakte";
        QDir().mkpath(artefakt);
        QFile::remove(artefakt + "/lesefassung.pdf");
        QFile::copy(pfad, artefakt + "/lesefassung.pdf");
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("poppler-utils fehlen");
        QProcess p;
        p.start("pdftotext", {"-enc", "UTF-8", pfad, "-"});
        QVERIFY(p.waitForFinished());
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
        for (const char *t :
             {"Lesefassung einer empfangenen E-Rechnung – maßgeblich ist die XML-Datei",
              "Heiße Luft pro Liter", "DE88 2008 0000 0970 3757 00", "Mit der Banking-App scannen",
              "Seite 1"})
            QVERIFY2(text.contains(QString::fromUtf8(t)), t);
        if (QStandardPaths::findExecutable("zbarimg").isEmpty())
            return;
        QProcess::execute("pdftoppm", {"-png", "-r", "150", "-singlefile", "-l", "1", pfad,
                                       ordner.filePath("seite")});
        QProcess z;
        z.start("zbarimg", {"--raw", "-q", "-Sdisable", "-Sqrcode.enable", "-Sbinary",
                            ordner.filePath("seite.png")});
        QVERIFY(z.waitForFinished());
        QCOMPARE(z.readAllStandardOutput(), m.girocode().toUtf8());
    }

    // The page offers the view only for a result read as an invoice.
    void pruefseiteBietetAnsichtAn() {
        ui::PruefModell pruef;
        pruef.zeige(lese("xrts__src__test__business-cases__standard__01.01a-INVOICE_ubl.xml"));
        QVERIFY(pruef.kannAnsehen());
        QVERIFY(pruef.ansehen());
        QCOMPARE(pruef.ansicht()->titel(), QStringLiteral("Rechnung 123456XX"));
        pruef.zeige(lese("mut-plain-pdf-no-xml.pdf"));
        QVERIFY(!pruef.kannAnsehen());
        QVERIFY(!pruef.ansehen());
        QVERIFY(!pruef.ansicht()->geladen());
    }
};

QTEST_MAIN(AnsichtModellTest)
#include "ansicht_modell_test.moc"

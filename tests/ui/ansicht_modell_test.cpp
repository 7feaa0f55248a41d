// "Rechnung ansehen": the readable view of received e-invoices from the public corpus, its
// payment code and its PDF.

#include "pruefen/ansicht_modell.h"
#include "pruefen/pruef_modell.h"

#include "domain/eingang/ausstellersicht.h"

#include "hilfen/dateien.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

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

// Everything the view shows besides the line figures, one entry a line: "label<TAB>value" for
// facts, totals and payment rows, "title<TAB>line" for parties and texts, and the lines'
// further terms.
QString alles(const AnsichtModell &m) {
    QStringList l;
    for (const QVariantList &liste : {m.angaben(), m.summen(), m.zahlung()})
        for (const QVariant &v : liste)
            l << v.toMap()["label"].toString() + u'\t' + v.toMap()["wert"].toString();
    for (const QVariantList &liste : {m.parteien(), m.texte()})
        for (const QVariant &v : liste)
            for (const QString &z : v.toMap()["zeilen"].toStringList())
                l << v.toMap()["titel"].toString() + u'\t' + z;
    for (const QVariant &v : m.positionen())
        l << v.toMap()["satz"].toString() + u'\t' + v.toMap()["details"].toString();
    return l.join(u'\n');
}

QByteArray golden(const QString &name) {
    return testhilfen::lies(QStringLiteral(QUELLORDNER "/tests/domain/daten/golden/") + name);
}

// Lets every check still running come back and deliver what it delivers.
void hintergrundAbwarten() {
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QString letztesLabel(const AnsichtModell &m) {
    return m.summen().isEmpty() ? QString() : m.summen().constLast().toMap()["label"].toString();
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

    // Every term the document carries is on screen in words: line allowances and charges (so
    // quantity × price and the line total agree), categories and exemption reasons, the VAT
    // in the accounting currency, the creditor identifier under its name, subject codes of
    // notes; the last total says which way the money goes and only an invoice to pay in EUR
    // carries a code.
    void ganzAngezeigt_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QStringList>("enthalten");
        QTest::addColumn<QStringList>("nicht");
        QTest::addColumn<QString>("letztes");
        QTest::addColumn<bool>("code");
        QTest::newRow("Zeilennachlass und Fremdwährung")
            << "cen__ubl__examples__ubl-tc434-example5.xml"
            << QStringList{"Nachlass: Loyal customer (10 % von 1.000,00): -100,00 DKK",
                           "Zuschlag: Packaging (10 % von 1.000,00): +100,00 DKK",
                           "Preis: Listenpreis 1,10 abzüglich 0,10 = 1,00",
                           "Artikelnr. JB007 · Deine Artikelnr. BUY123",
                           "Thickness: 2 mm",
                           "Umsatzsteuer\t675,00 DKK",
                           "Umsatzsteuer in EUR\t628,62 €",
                           "Summe Nachlässe\t-150,00 DKK"}
            << QStringList{"-0,00"} << "Zu zahlen" << false;
        QTest::newRow("Reverse Charge")
            << "xrts__src__test__business-cases__standard__01.21a-INVOICE_ubl.xml"
            << QStringList{"USt 0 % – Steuerschuldnerschaft des Leistungsempfängers auf 233,00",
                           "Umsatzsteuer\tSteuerschuldnerschaft des Leistungsempfängers: "
                           "Umkehrung der Steuerschuldnerschaft",
                           "Reverse Charge\t"}
            << QStringList{"USt 0 % auf"} << "Zu zahlen" << true;
        QTest::newRow("Befreiung nur als Code")
            << "xrts__src__test__business-cases__standard__02.02a-INVOICE_ubl.xml"
            << QStringList{"Umsatzsteuer\tsteuerfrei: Steuerbefreiung bestimmter, dem Gemeinwohl "
                           "dienender Tätigkeiten (Art. 132 Abs. 1 Buchst. a MwStSystRL)",
                           "Umsatzsteuer in GBP\t0,00 GBP"}
            << QStringList{"-0,00", "VATEX-EU-132-1A"} << "Zu zahlen" << true;
        QTest::newRow("Gutschrift")
            << "cen__ubl__examples__ubl-tc434-creditnote1.xml"
            << QStringList{"Gutschrift zu deinen Gunsten\t100,11 €",
                           "Umsatzsteuer\tsteuerfrei: Taxes are not applicable"}
            << QStringList{"Zu zahlen"} << "Gutschrift zu deinen Gunsten" << false;
        QTest::newRow("Gutschriftverfahren")
            << "xrts__src__test__business-cases__standard__01.20a-INVOICE_ubl.xml"
            << QStringList{"Wer zahlt\t", " zahlt an ",
                           "Hinweise\tRechtliche Angaben: Betriebsstätte"}
            << QStringList{"Zu zahlen", "#REG#"} << "Auszahlung" << false;
        QTest::newRow("Korrektur")
            << "xrts__src__test__business-cases__standard__01.18a-INVOICE_ubl.xml"
            << QStringList{"Bezieht sich auf\tPRG1502168",
                           "Achtung\tKorrektur zu Rechnung PRG1502168 – hast du diese schon "
                           "bezahlt, zahle nur den Unterschied."}
            << QStringList{} << "Zu zahlen" << true;
        QTest::newRow("Gläubiger-ID")
            << "xrts__src__test__business-cases__standard__03.05a-INVOICE_ubl.xml"
            << QStringList{"Gläubiger-ID\t[Bank assigned creditor identifier]"}
            << QStringList{"Kennung [Bank assigned creditor identifier]"} << "Zu zahlen" << false;
    }
    void ganzAngezeigt() {
        QFETCH(QString, datei);
        QFETCH(QStringList, enthalten);
        QFETCH(QStringList, nicht);
        QFETCH(QString, letztes);
        QFETCH(bool, code);
        AnsichtModell m;
        QVERIFY(m.lade(lese(datei)));
        const QString text = alles(m);
        for (const QString &t : enthalten)
            QVERIFY2(text.contains(t), qPrintable(t + "\n---\n" + text));
        for (const QString &t : nicht)
            QVERIFY2(!text.contains(t), qPrintable(t + "\n---\n" + text));
        QCOMPARE(letztesLabel(m), letztes);
        QCOMPARE(!m.girocode().isEmpty(), code);
    }

    // Our own credit note, read back from the archive, is a credit to the customer, not to us.
    void eigeneGutschrift() {
        AnsichtModell m;
        QVERIFY(m.ladeEigene(
            testhilfen::lies(KORPUS + "/cen__ubl__examples__ubl-tc434-creditnote1.xml"),
            "Gelesen aus der Ablage", "Versendet"));
        QCOMPARE(letztesLabel(m), QString("Gutschrift zugunsten deines Kunden"));
        QVERIFY(m.girocode().isEmpty());
    }

    // Sub-lines stand indented below their line, with their own figures.
    void unterpositionen() {
        AnsichtModell m;
        QVERIFY(m.lade(lese("xrts__src__test__business-cases__extension__04.01a-INVOICE_ubl.xml")));
        QStringList zeilen;
        for (const QVariant &v : m.positionen().mid(0, 3))
            zeilen << QString::number(v.toMap()["ebene"].toInt()) + u' ' +
                          v.toMap()["bezeichnung"].toString() + u' ' +
                          v.toMap()["netto"].toString();
        QCOMPARE(zeilen, QStringList({"0 Sanitär und Zubehör 818,04", "1 Demontage Sanitär 335,79",
                                      "2 Demontage TW-Rohrleitung DN 12-25 193,70"}));
        const QModelIndex i = m.positionenModell()->index(1);
        QCOMPARE(m.positionenModell()->data(i, m.positionenModell()->roleNames().key("ebene")),
                 QVariant(1));
    }

    // Every received e-invoice the reader accepts renders without error and shows no negative
    // zero, no raw subject prefix and a payment code only where the reader is asked to pay; a
    // non-invoice does not offer the view.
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
            const QString text = alles(m);
            QVERIFY2(!text.contains("-0,00"), qPrintable(name));
            QVERIFY2(!text.contains("\t#"), qPrintable(name));
            if (!m.girocode().isEmpty())
                QVERIFY2(letztesLabel(m) == "Zu zahlen", qPrintable(name));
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

    // An own invoice's view checks its filed XML as its issuer while the view is already
    // shown; the check of an invoice left before it came back never shows: not over the next
    // own invoice, not over a received one (which has the recipient's check page instead), not
    // over an emptied view.
    void eigenePruefungGehoertZurLadung_data() {
        QTest::addColumn<QString>("danach");
        QTest::addColumn<QString>("ampel");
        QTest::newRow("nächste eigene") << "eigene"
                                        << "gruen";
        QTest::newRow("empfangene") << "empfangen"
                                    << "";
        QTest::newRow("geleert") << "leeren"
                                 << "";
    }
    void eigenePruefungGehoertZurLadung() {
        QFETCH(QString, danach);
        QFETCH(QString, ampel);
        // A filed XML whose VAT total was changed after issuing: red for BR-CO-14 and more.
        QByteArray kaputt = golden("inland_19_7.ubl.xml");
        kaputt.replace("<cbc:TaxAmount currencyID=\"EUR\">58.35</cbc:TaxAmount>",
                       "<cbc:TaxAmount currencyID=\"EUR\">99.99</cbc:TaxAmount>");
        QVERIFY(kaputt != golden("inland_19_7.ubl.xml"));

        AnsichtModell m;
        QStringList gesehen;
        connect(&m, &AnsichtModell::pruefungGeaendert, this, [&] { gesehen << m.pruefung(); });
        QVERIFY(m.ladeEigene(kaputt, "Gelesen aus der Ablage", "Versendet"));
        QCOMPARE(m.pruefung(), QStringLiteral("laeuft"));
        QCOMPARE(m.pruefText(), QStringLiteral("Wird geprüft …"));
        if (danach == "eigene")
            QVERIFY(m.ladeEigene(golden("eu_reverse_charge.ubl.xml"), "Gelesen aus der Ablage",
                                 "Bezahlt"));
        else if (danach == "empfangen")
            QVERIFY(
                m.lade(lese("xrts__src__test__business-cases__standard__01.01a-INVOICE_ubl.xml")));
        else
            m.leeren();
        hintergrundAbwarten();
        QCOMPARE(m.pruefung(), ampel);
        QVERIFY2(!gesehen.contains("rot"), qPrintable(gesehen.join(", ")));

        // Alone, the broken one is red, its faults first and with their rule ids.
        m.ladeEigene(kaputt, "Gelesen aus der Ablage", "Storniert");
        QTRY_VERIFY_WITH_TIMEOUT(m.pruefung() != "laeuft", 120000);
        QCOMPARE(m.pruefung(), QStringLiteral("rot"));
        QStringList regeln;
        for (const QVariant &v : m.pruefBefunde())
            regeln << v.toMap()["referenz"].toString();
        QVERIFY2(regeln.join(',').contains("BR-CO-14"), qPrintable(regeln.join(',')));
        QVERIFY(m.pruefBefunde().first().toMap()["fehler"].toBool());
        QCOMPARE(m.pruefListeTitel(), QStringLiteral("%1 Befunde").arg(regeln.size()));
    }

    // Hints only make the band amber with the hints to unfold; the filed XML here is ours but
    // re-encoded in Latin-1, which XRechnung does not allow.
    void eigenePruefungNurHinweise() {
        QByteArray latin1 = QString::fromUtf8(golden("inland_19_7.ubl.xml")).toLatin1();
        latin1.replace("encoding='UTF-8'", "encoding='ISO-8859-1'");
        QVERIFY(latin1.contains("ISO-8859-1"));
        AnsichtModell m;
        QVERIFY(m.ladeEigene(latin1, "Gelesen aus der Ablage", "Versendet"));
        QTRY_VERIFY_WITH_TIMEOUT(m.pruefung() != "laeuft", 120000);
        QStringList zeilen;
        for (const QVariant &v : m.pruefBefunde())
            zeilen << v.toMap()["text"].toString();
        QVERIFY2(m.pruefung() == "amber", qPrintable(m.pruefung() + "\n" + zeilen.join('\n')));
        // Word for word the band after issuing.
        const Ausstellerband band = ausstellerBand(pruefeAlsAussteller(latin1, "a.xml"));
        QCOMPARE(m.pruefText(), band.text);
        QCOMPARE(zeilen, band.hinweise);
        QCOMPARE(zeilen.size(), 1);
        QVERIFY2(zeilen.first().contains("UTF-8"), qPrintable(zeilen.first()));
        QCOMPARE(m.pruefListeTitel(), QStringLiteral("1 Hinweis"));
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

// Our own generated invoices, read back through the checks for received invoices: each must get
// the verdict its content calls for.

#include "domain/eingang/eingang.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace kontorello::domain;

class RueckpruefungTest : public QObject {
    Q_OBJECT
private slots:
    void goldeneRechnungen_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("ampel");
        QTest::addColumn<QString>("quelle");
        // Complete invoices are green. Reverse charge and third country get an amber hint for
        // the recipient; a CII without buyer reference (the UBL falls back to the number) gets
        // the amber note on the missing Leitweg-ID.
        const QList<std::tuple<const char *, const char *, const char *>> faelle = {
            {"inland_19_7", "gruen", "gruen"},
            {"kleinunternehmer", "gruen", "gruen"},
            {"kleinunternehmer_ohne_iban", "gruen", "gruen"},
            {"eu_reverse_charge", "amber", "amber"},
            {"drittland", "amber", "amber"},
            {"gutschrift", "gruen", "gruen"},
            {"storno", "gruen", "amber"},
            {"anzahlung", "gruen", "gruen"},
            {"schluss_zeitraum_zwei_anzahlungen", "gruen", "gruen"},
            {"skonto", "gruen", "gruen"},
            {"nur_steuernummer", "gruen", "gruen"},
            {"sonderzeichen", "gruen", "gruen"},
            {"entwurf", "gruen", "amber"},
        };
        for (const auto &[name, ubl, cii] : faelle) {
            const QString n = QString::fromLatin1(name);
            QTest::newRow(qPrintable(n + ".ubl")) << n + ".ubl.xml" << ubl << "xmlUbl";
            QTest::newRow(qPrintable(n + ".cii")) << n + ".cii.xml" << cii << "xmlCii";
        }
    }
    void goldeneRechnungen() {
        QFETCH(QString, datei);
        QFETCH(QString, ampel);
        QFETCH(QString, quelle);
        QFile f(QStringLiteral(TESTDATEN "/golden/") + datei);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const Eingangsergebnis e = liesEingang(f.readAll(), datei);
        QStringList befunde;
        for (const Befund &b : e.befunde)
            if (b.sev != Sev::ok)
                befunde << b.code + ": " + b.text;
        QCOMPARE(quelleName(e.quelle), quelle);
        QVERIFY2(ampelName(e.ampel) == ampel, qPrintable(befunde.join(" | ")));
    }
};

QTEST_GUILESS_MAIN(RueckpruefungTest)
#include "rueckpruefung_test.moc"

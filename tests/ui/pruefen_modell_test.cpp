// The validation page's view model: picking, samples, host files, the result card, the
// findings toggle and filing into the received-invoice archive.

#include "app_speicher.h"
#include "domain/eingang/eingang.h"
#include "pruefen/pruef_modell.h"
#include "pruefen/reklamation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

using namespace kontorello;
using namespace kontorello::domain;
using kontorello::ui::PruefModell;
using kontorello::ui::StapelListe;

namespace {

const QString beispielPfad = QStringLiteral(QUELLORDNER "/assets/beispiele/");

// A PDF that holds no e-invoice at all.
QByteArray pdfOhneRechnung() {
    return QByteArrayLiteral("%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                             "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"
                             "trailer\n<< /Root 1 0 R >>\n%%EOF\n");
}

} // namespace

class PruefModellTest : public QObject {
    Q_OBJECT

    QTemporaryDir ordner_;
    std::unique_ptr<ui::AppSpeicher> speicher_;

    QString lege(const QString &name, const QByteArray &inhalt) {
        const QString pfad = ordner_.filePath(name);
        QFile f(pfad);
        f.open(QIODevice::WriteOnly);
        f.write(inhalt);
        return pfad;
    }
    QString kopiere(const QString &beispiel, const QString &name) {
        QFile f(beispielPfad + beispiel);
        f.open(QIODevice::ReadOnly);
        return lege(name, f.readAll());
    }

private slots:
    void init() {
        const QString daten = ordner_.filePath(QStringLiteral("daten"));
        speicher_ = std::make_unique<ui::AppSpeicher>([daten] { return daten; });
    }

    // Each sample button promises its verdict; the result is named after the button.
    void beispiele_data() {
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<int>("ampel");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<bool>("uebergabe");
        QTest::newRow("zugferd") << "ZUGFeRD-PDF" << int(Ampel::gruen) << "Alles in Ordnung"
                                 << true;
        QTest::newRow("xrechnung")
            << "XRechnung" << int(Ampel::gruen) << "Alles in Ordnung" << true;
        QTest::newRow("fehler") << "Mit Fehlern" << int(Ampel::rot) << "Da fehlt etwas" << true;
    }
    void beispiele() {
        QFETCH(QString, knopf);
        QFETCH(int, ampel);
        QFETCH(QString, titel);
        QFETCH(bool, uebergabe);
        PruefModell m(speicher_.get());
        m.beispiel(knopf); // from the program's own resources
        QVERIFY2(m.fehler().isEmpty(), qPrintable(m.fehler()));
        QVERIFY(m.hatAktuell());
        QCOMPARE(m.aktuell()->dateiname, knopf);
        QCOMPARE(int(m.aktuell()->ampel), ampel);
        QCOMPARE(m.bandTitel(), titel);
        QCOMPARE(m.zeigeUebergabe(), uebergabe);
        QVERIFY(!m.beschaeftigt());
        // Only a result with something to look at opens on "Auffälliges".
        bool auffaellig = false;
        for (const Befund &b : m.aktuell()->befunde)
            auffaellig |= b.sev != Sev::ok;
        QCOMPARE(m.nurAuffaellige(), auffaellig);
    }

    // The file choice: one file shows its card, two or more the batch list; unreadable files
    // are named; nothing readable at all is an error line.
    void auswahl_data() {
        QTest::addColumn<QStringList>("dateien");
        QTest::addColumn<bool>("karte");
        QTest::addColumn<int>("stapel");
        QTest::addColumn<QString>("fehler");
        QTest::newRow("eine") << QStringList{"a.xml"} << true << 0 << "";
        QTest::newRow("zwei") << QStringList{"a.xml", "b.pdf"} << false << 2 << "";
        QTest::newRow("eine unlesbar")
            << QStringList{"a.xml", "weg.xml"} << true << 0 << "1 Datei(en) nicht lesbar: weg.xml";
        QTest::newRow("zwei unlesbar")
            << QStringList{"a.xml", "b.pdf", "weg.xml", "fort.pdf"} << false << 2
            << "2 Datei(en) nicht lesbar: weg.xml, fort.pdf";
        QTest::newRow("nur unlesbar")
            << QStringList{"weg.xml"} << false << 0 << "Die Datei konnte nicht gelesen werden.";
        QTest::newRow("alle unlesbar") << QStringList{"weg.xml", "fort.pdf"} << false << 0
                                       << "Keine der 2 Dateien konnte gelesen werden.";
        // Folders, devices and oversized files are refused before reading, with the reason.
        QTest::newRow("ordner") << QStringList{"mappe"} << false << 0
                                << "Das ist keine gewöhnliche Datei (sondern z. B. ein Ordner, ein "
                                   "Gerät oder eine Pipe) – geprüft werden nur Dateien.";
        QTest::newRow("zu groß neben lesbarer")
            << QStringList{"a.xml", "riesig.xml"} << true << 0
            << "1 Datei(en) nicht lesbar: riesig.xml (Die Datei ist mit 65 MB zu groß – geprüft "
               "werden Dateien bis 64 MB.)";
    }
    void auswahl() {
        QFETCH(QStringList, dateien);
        QFETCH(bool, karte);
        QFETCH(int, stapel);
        QFETCH(QString, fehler);
        kopiere(QStringLiteral("beispiel_xrechnung.xml"), QStringLiteral("a.xml"));
        kopiere(QStringLiteral("beispiel_zugferd.pdf"), QStringLiteral("b.pdf"));
        QVERIFY(QDir(ordner_.path()).mkpath(QStringLiteral("mappe")));
        QFile riesig(ordner_.filePath(QStringLiteral("riesig.xml")));
        QVERIFY(riesig.open(QIODevice::WriteOnly) && riesig.resize(maxEingangsgroesse + 1));
        QVariantList urls;
        for (const QString &d : dateien)
            urls << QUrl::fromLocalFile(ordner_.filePath(d));
        PruefModell m(speicher_.get());
        m.auswahlBeginnt();
        QVERIFY(m.beschaeftigt());
        m.dateienGewaehlt(urls);
        QVERIFY(!m.beschaeftigt());
        QCOMPARE(m.hatAktuell(), karte);
        QCOMPARE(static_cast<QAbstractItemModel *>(m.stapel())->rowCount(), stapel);
        QCOMPARE(m.fehler(), fehler);
        if (stapel > 0)
            QCOMPARE(m.stapelKopf(), QStringLiteral("%1 geprüft").arg(stapel));
    }

    // A new pick replaces an earlier card; a cancelled pick changes nothing.
    void auswahlAbgebrochen() {
        PruefModell m(speicher_.get());
        m.beispiel(QStringLiteral("XRechnung"));
        m.auswahlBeginnt();
        m.auswahlAbgebrochen();
        QVERIFY(!m.beschaeftigt());
        QVERIFY(m.hatAktuell());
    }

    // Batch rows open their card; a sample keeps the batch; "Zurück zur Liste" clears the card.
    void stapelUndZaehler() {
        const QString a =
            kopiere(QStringLiteral("beispiel_xrechnung.xml"), QStringLiteral("a.xml"));
        const QString b =
            kopiere(QStringLiteral("beispiel_fehlerhaft.xml"), QStringLiteral("b.xml"));
        const QString c = kopiere(QStringLiteral("beispiel_zugferd.pdf"), QStringLiteral("c.pdf"));
        PruefModell m(speicher_.get());
        m.dateienGewaehlt({a, b, c});
        QCOMPARE(m.zaehler().size(), 2); // two green, one red, no amber chip
        QCOMPARE(m.zaehler().at(0).toMap().value("anzahl").toInt(), 2);
        QCOMPARE(m.zaehler().at(1).toMap().value("anzahl").toInt(), 1);
        QCOMPARE(m.zaehler().at(1).toMap().value("farbe").value<QColor>(), QColor("#DC2626"));
        // Each row names the amount as every screen writes amounts.
        auto *stapel = static_cast<QAbstractItemModel *>(m.stapel());
        QCOMPARE(stapel->index(0, 0).data(StapelListe::KlartextRolle).toString(),
                 QStringLiteral("RE-2025-0117 · 1.972,52 €"));
        m.zeigeStapelEintrag(1);
        QCOMPARE(m.aktuell()->dateiname, QStringLiteral("b.xml"));
        m.beispiel(QStringLiteral("XRechnung"));
        QVERIFY(m.hatStapel());
        m.zurueckZurListe();
        QVERIFY(!m.hatAktuell());
        QVERIFY(m.hatStapel());
    }

    // The card's rows and the findings toggle.
    void karteUndBefunde() {
        PruefModell m(speicher_.get());
        m.beispiel(QStringLiteral("Mit Fehlern"));
        const auto &e = *m.aktuell();
        int auffaellig = 0;
        for (const Befund &b : e.befunde)
            auffaellig += b.sev != Sev::ok;
        QVERIFY(auffaellig > 0);
        QVERIFY(auffaellig < e.befunde.size());
        auto *liste = static_cast<QAbstractItemModel *>(m.befunde());
        // The sample breaks the schema and, as an XRechnung, rules of the XRechnung: their
        // findings stand under two headings, the norm's and the XRechnung's.
        QCOMPARE(liste->rowCount(), auffaellig + 2);
        QCOMPARE(m.auffaelligText(), QStringLiteral("Auffälliges (%1)").arg(auffaellig));
        QCOMPARE(m.alleText(), QStringLiteral("Alle (%1)").arg(e.befunde.size()));
        m.setNurAuffaellige(false);
        QCOMPARE(liste->rowCount(), e.befunde.size() + 2);

        m.beispiel(QStringLiteral("XRechnung"));
        const QVariantList z = m.zeilen();
        QCOMPARE(z.size(), 6);
        QCOMPARE(z.at(0).toMap().value("wert").toString(), QStringLiteral("RE-2025-0117"));
        QCOMPARE(z.at(1).toMap().value("wert").toString(), QStringLiteral("05.03.2025"));
        QCOMPARE(z.at(5).toMap().value("label").toString(), QStringLiteral("Gesamtbetrag"));
        QVERIFY(z.at(5).toMap().value("fett").toBool());
        QVERIFY(z.at(5).toMap().value("wert").toString().endsWith(QStringLiteral(" €")));
        QCOMPARE(m.quelleZeile(), bezeichnung(Quelle::xmlUbl));
    }

    // The norm's findings: their own group under the own ones, a sentence once above all when
    // the norm rejects the file, technical hints collapsed and out of every count.
    void normGruppe_data() {
        QTest::addColumn<QList<Befund>>("norm");
        QTest::addColumn<QStringList>("zeilen");
        QTest::addColumn<QStringList>("offen"); // with the technical hints opened
        QTest::addColumn<bool>("satz");
        QTest::addColumn<int>("ampel");
        const Befund br01{Sev::fehler, "BR-01", "Die Spezifikationskennung fehlt.", "EN 16931"};
        const Befund br25{Sev::fehler, "BR-CO-25", "Fälligkeit fehlt.", "EN 16931"};
        const Befund cr{Sev::hinweis, "UBL-CR-001", "Ein Element, das nicht genutzt werden soll.",
                        "EN 16931", true};
        QTest::newRow("zwei verstöße, ein technischer hinweis")
            << QList<Befund>{br01, cr, br25}
            << QStringList{"befund:BT-10", "gruppe:EN 16931 — 2 Verstöße", "befund:BR-01",
                           "befund:BR-CO-25", "technisch:Technische Hinweise (1)"}
            << QStringList{"befund:BT-10",
                           "gruppe:EN 16931 — 2 Verstöße",
                           "befund:BR-01",
                           "befund:BR-CO-25",
                           "technisch:Technische Hinweise (1)",
                           "befund:UBL-CR-001"}
            << true << int(Ampel::rot);
        QTest::newRow("ein verstoß")
            << QList<Befund>{br01}
            << QStringList{"befund:BT-10", "gruppe:EN 16931 — 1 Verstoß", "befund:BR-01"}
            << QStringList{"befund:BT-10", "gruppe:EN 16931 — 1 Verstoß", "befund:BR-01"} << true
            << int(Ampel::rot);
        // The XRechnung rules form their own group below, its sentence on the heading row;
        // their official warnings join the technical hints.
        const Befund de15{Sev::hinweis, "BR-DE-15", "Die Käuferreferenz fehlt.", "XRechnung 3.0"};
        const Befund de27{Sev::hinweis, "BR-DE-27", "Telefon zu kurz.", "XRechnung 3.0", true};
        QTest::newRow("xrechnung")
            << QList<Befund>{br01, de15, de27}
            << QStringList{"befund:BT-10",    "gruppe:EN 16931 — 1 Verstoß",
                           "befund:BR-01",    "gruppe:XRechnung 3.0 — 1 Hinweis",
                           "befund:BR-DE-15", "technisch:Technische Hinweise (1)"}
            << QStringList{"befund:BT-10",    "gruppe:EN 16931 — 1 Verstoß",
                           "befund:BR-01",    "gruppe:XRechnung 3.0 — 1 Hinweis",
                           "befund:BR-DE-15", "technisch:Technische Hinweise (1)",
                           "befund:BR-DE-27"}
            << true << int(Ampel::rot);
        // Technical hints alone never sway the verdict, the count or the sentence.
        QTest::newRow("nur technisch")
            << QList<Befund>{cr, cr}
            << QStringList{"befund:BT-10", "technisch:Technische Hinweise (2)"}
            << QStringList{"befund:BT-10", "technisch:Technische Hinweise (2)", "befund:UBL-CR-001",
                           "befund:UBL-CR-001"}
            << false << int(Ampel::amber);
    }
    void normGruppe() {
        QFETCH(QList<Befund>, norm);
        QFETCH(QStringList, zeilen);
        QFETCH(QStringList, offen);
        QFETCH(bool, satz);
        QFETCH(int, ampel);
        Eingangsergebnis e;
        e.quelle = Quelle::xmlUbl;
        e.befunde = {{Sev::ok, "BT-1", "Rechnungsnummer: vorhanden.", "§ 14 Abs. 4 UStG"},
                     {Sev::hinweis, "BT-10", "Leitweg-ID fehlt.", "XRechnung"}};
        e.normAb = e.befunde.size();
        e.befunde += norm;
        e.ampel = ampelAus(e.befunde);
        QCOMPARE(int(e.ampel), ampel);
        PruefModell m(speicher_.get());
        m.zeige(e);
        auto *liste = static_cast<QAbstractItemModel *>(m.befunde());
        const auto rolle = [&](const QByteArray &name) { return liste->roleNames().key(name); };
        const auto zeilenText = [&] {
            QStringList z;
            for (int i = 0; i < liste->rowCount(); ++i) {
                const QModelIndex ix = liste->index(i, 0);
                const QString art = ix.data(rolle("art")).toString();
                z << art + ':' +
                         (art == "befund" ? ix.data(rolle("referenz")).toString().section(' ', 0, 0)
                                          : ix.data(rolle("kopf")).toString());
            }
            return z;
        };
        QVERIFY(m.nurAuffaellige());
        QCOMPARE(zeilenText(), zeilen);
        qsizetype verstoesse = 0;
        for (const Befund &b : norm)
            verstoesse += !b.technisch;
        QCOMPARE(m.auffaelligText(), QStringLiteral("Auffälliges (%1)").arg(1 + verstoesse));
        QCOMPARE(m.normSatz().startsWith("Diese Datei ist keine E-Rechnung im Sinne von § 14 UStG"),
                 satz);
        QCOMPARE(m.normSatz().isEmpty(), !satz);
        m.setTechnischOffen(true);
        QCOMPARE(zeilenText(), offen);
        // A new result starts collapsed again.
        m.zeige(e);
        QVERIFY(!m.technischOffen());
        QCOMPARE(zeilenText(), zeilen);
        const int xr = zeilen.indexOf("gruppe:XRechnung 3.0 — 1 Hinweis");
        if (xr >= 0)
            QVERIFY(liste->index(xr, 0).data(rolle("text")).toString().contains("Rechnungsportal"));
        // The rule id stands in small type beneath the text.
        const int regel = zeilen.indexOf("befund:BR-01");
        if (regel >= 0)
            QCOMPARE(liste->index(regel, 0).data(rolle("referenz")).toString(),
                     QStringLiteral("BR-01 · EN 16931"));
    }

    // The rule id appears once beneath a finding, even where the norm names it as well.
    void referenzNenntRegelEinmal_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("norm");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("Norm wiederholt die Regel") << "BR-CO-15"
                                                   << "EN 16931 BR-CO-15"
                                                   << "BR-CO-15 · EN 16931";
        QTest::newRow("Norm ohne Regel") << "BR-01"
                                         << "EN 16931"
                                         << "BR-01 · EN 16931";
        QTest::newRow("nur Regel in der Norm") << "BR-DE-15"
                                               << "BR-DE-15"
                                               << "BR-DE-15";
        QTest::newRow("ähnliche Regel bleibt") << "BR-CO-1"
                                               << "EN 16931 BR-CO-15"
                                               << "BR-CO-1 · EN 16931 BR-CO-15";
        QTest::newRow("nur Gesetz") << ""
                                    << "§ 14 UStG"
                                    << "§ 14 UStG";
        QTest::newRow("nichts") << ""
                                << ""
                                << "";
    }
    void referenzNenntRegelEinmal() {
        QFETCH(QString, code);
        QFETCH(QString, norm);
        QFETCH(QString, erwartet);
        QCOMPARE(ui::referenzText(code, norm), erwartet);
    }

    // A file that breaks the schema is red, says so once, and can still be read.
    void schemaverstossRotUndLesbar() {
        PruefModell m(speicher_.get());
        m.beispiel(QStringLiteral("Mit Fehlern"));
        QCOMPARE(m.aktuell()->ampel, Ampel::rot);
        QVERIFY(!m.normSatz().isEmpty());
        QVERIFY(m.kannAnsehen());
        QVERIFY(m.ansehen());
        m.beispiel(QStringLiteral("XRechnung"));
        QVERIFY(m.normSatz().isEmpty());
    }

    // Filing twice stores once and says so; a PDF without e-invoice can be filed but has no
    // invoice rows and no hand-over bar.
    void aufbewahren() {
        PruefModell m(speicher_.get());
        m.beispiel(QStringLiteral("ZUGFeRD-PDF"));
        QCOMPARE(m.ablageText(), QStringLiteral("Die Datei wird unverändert gespeichert und die "
                                                "Aufbewahrungsfrist berechnet."));
        m.aufbewahren();
        // Kept until the end of the later of invoice year (2025) and the year it was filed, + 8.
        const int bis = std::max(2025, QDate::currentDate().year()) + 8;
        QCOMPARE(m.ablageText(),
                 QStringLiteral("Als EB-0001 aufbewahrt — bis 31.12.%1, länger, solange eine "
                                "Steuerfestsetzung noch offen ist.")
                     .arg(bis));
        m.aufbewahren();
        QVERIFY2(m.ablageText().contains(QStringLiteral("EB-0001 in der Ablage")),
                 qPrintable(m.ablageText()));
        QCOMPARE(speicher_->appEingangsablage().speicher->belege().size(), 1);

        m.ladePfad(lege(QStringLiteral("scan.pdf"), pdfOhneRechnung()));
        QCOMPARE(m.aktuell()->quelle, Quelle::pdfOhne);
        QVERIFY(m.zeilen().isEmpty());
        QVERIFY(!m.zeigeUebergabe());
        QCOMPARE(m.ablageText(), QStringLiteral("Die Datei wird unverändert gespeichert und die "
                                                "Aufbewahrungsfrist berechnet."));
        m.aufbewahren();
        QVERIFY(!m.beschaeftigt());
        QVERIFY(!m.ablageText().startsWith(QStringLiteral("Ablegen hat nicht geklappt")));
    }

    // A red invoice is filed only after the question; the complaint lists its errors politely,
    // addressed with "Sie", and its mail link cannot be cut short by the text.
    void rotesAufbewahrenFragtUndReklamiert() {
        PruefModell m(speicher_.get());
        m.beispiel(QStringLiteral("Mit Fehlern"));
        QCOMPARE(m.aktuell()->ampel, Ampel::rot);
        auto belege = [&] { return speicher_->appEingangsablage().speicher->belege().size(); };
        const auto vorher = belege();
        m.aufbewahren();
        QVERIFY(m.rotFrageOffen());
        QCOMPARE(belege(), vorher);
        m.aufbewahrenAbbrechen();
        QVERIFY(!m.rotFrageOffen());
        QCOMPARE(belege(), vorher);

        const QString text = m.reklamationText();
        QVERIFY(m.reklamationBetreff().endsWith(QStringLiteral(" – Bitte um Korrektur")));
        QVERIFY(text.startsWith(QStringLiteral("Sehr geehrte Damen und Herren,\n\nvielen Dank "
                                               "für Ihre Rechnung")));
        QVERIFY(text.contains(QStringLiteral("Wir bitten Sie, uns eine berichtigte Rechnung")));
        int fehler = 0;
        for (const Befund &b : m.aktuell()->befunde) {
            if (b.sev == Sev::fehler && !b.technisch) {
                ++fehler;
                QVERIFY2(text.contains(QStringLiteral("• ") + b.text.trimmed()),
                         qPrintable(b.text));
            }
        }
        QVERIFY(fehler > 0);
        ui::Reklamation r{QStringLiteral("a@b.de?cc=x@y.de"), QStringLiteral("Betreff & mehr"),
                          QStringLiteral("Zeile 1\n#2 & body=x")};
        const QUrlQuery q(r.mailto());
        QCOMPARE(r.mailto().scheme(), QStringLiteral("mailto"));
        QCOMPARE(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), r.betreff);
        QCOMPARE(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), r.text);
        QVERIFY(!q.hasQueryItem(QStringLiteral("cc")));

        m.aufbewahren();
        m.aufbewahrenTrotzFehlern();
        QVERIFY(!m.rotFrageOffen());
        QCOMPARE(belege(), vorher + 1);
    }

    // A store that cannot be opened is a message under the button, not a crash.
    void aufbewahrenOhneAblage() {
        ui::AppSpeicher gesperrt([] { return QStringLiteral("/gibt/es/nicht"); });
        gesperrt.sperre(QStringLiteral("Der Ordner wird schon benutzt."));
        PruefModell m(&gesperrt);
        m.beispiel(QStringLiteral("XRechnung"));
        m.aufbewahren();
        QCOMPARE(m.ablageText(),
                 QStringLiteral("Ablegen hat nicht geklappt: Der Ordner wird schon benutzt."));
    }

    // A file from the host: its name is the part after the last separator; an unreadable path
    // is an error line.
    void hostDatei() {
        PruefModell m(speicher_.get());
        m.ladePfad(kopiere(QStringLiteral("beispiel_xrechnung.xml"), QStringLiteral("RE 1.xml")));
        QCOMPARE(m.aktuell()->dateiname, QStringLiteral("RE 1.xml"));
        m.ladePfad(ordner_.filePath(QStringLiteral("fehlt.xml")));
        QCOMPARE(m.fehler(), QStringLiteral("Die übergebene Datei konnte nicht gelesen werden."));
        QVERIFY(!m.beschaeftigt());
        m.ladePfad(QStringLiteral("/dev/zero"));
        QVERIFY(m.fehler().startsWith(QStringLiteral("Das ist keine gewöhnliche Datei")));
        QCOMPARE(m.aktuell()->dateiname, QStringLiteral("RE 1.xml"));
    }
};

QTEST_GUILESS_MAIN(PruefModellTest)
#include "pruefen_modell_test.moc"

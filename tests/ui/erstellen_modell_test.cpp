// The creation screen's flows on a throw-away data folder: issuing with its questions, the
// result, drafts, quotes, recurring invoices, previews, design, articles, number range and
// backup. Questions are answered in place of the user through `antworte`.

#include "app_speicher.h"
#include "domain/eingang/eingang.h"
#include "domain/rechnung/belegdesign.h"
#include "domain/rechnung/verkaeuferprofil.h"
#include "erstellen/erstellen_modell.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>
#include <QtTest>

using namespace kontorello;
using namespace kontorello::domain;
using ui::ErstellenModell;

namespace {

// Fixed moment every expectation below is worked from: the year 2026 in the numbers RE-2026-…, the
// draft date 03.02.2026, the 14-day due date 2026-02-17 and the quote's 30-day validity to
// 05.03.2026 (Feb 3 plus 25 days is Feb 28, plus 5 is Mar 5).
const QDateTime jetzt(QDate(2026, 2, 3), QTime(10, 15));

// One data folder with its preferences, stores and a screen model on them.
struct Umgebung {
    // Declared first because members are built in declaration order: the stores below call
    // ordner.path() through the captured this, so the temporary folder must already exist. It is
    // deleted with the Umgebung.
    QTemporaryDir ordner;
    SpeicherEinstellungen einstellungen;
    // Shared by the stores and the model, so a test can move time for both at once with stelle(),
    // as the recurring-invoice and backup tests do.
    std::shared_ptr<FesteUhr> uhr = std::make_shared<FesteUhr>(jetzt);
    ui::AppSpeicher speicher{[this] { return ordner.path(); }, uhr};
    ErstellenModell modell;
    // Collects every path the model asks to open in place of a real viewer; tests count these to
    // see whether a preview was produced.
    QStringList geoeffnet;
    // Records each meldung signal; built after modell because it connects to it. letzteMeldung()
    // reads the first argument of the last emission.
    QSignalSpy meldungen{&modell, &ErstellenModell::meldung};

    // The seller profile is written to the preferences before laden(), so the loaded form starts
    // with a complete seller card; clock and opener are set before verbinde() and laden() so
    // loading already uses them.
    Umgebung() {
        Verkaeuferprofil p;
        p.name = QStringLiteral("Kontor Lehmann");
        p.strasse = QStringLiteral("Hafenweg 3");
        p.plz = QStringLiteral("20457");
        p.ort = QStringLiteral("Hamburg");
        p.ustId = QStringLiteral("DE123456788");
        p.iban = QStringLiteral("DE02120300000000202051");
        p.email = QStringLiteral("info@lehmann.example");
        p.telefon = QStringLiteral("040 123456");
        p.speichere(einstellungen);
        modell.setzeUhr(uhr);
        // Returns true to report success without opening anything, so previews and mail hand-overs
        // go on as if a viewer had opened.
        modell.setzeOeffner([this](const QString &pfad) {
            geoeffnet << pfad;
            return true;
        });
        modell.verbinde(
            speicher, einstellungen, [this] { return ordner.path(); }, nullptr);
        modell.laden();
    }

    // Fills a buyer and the first line so the form can be issued. With the defaults, 1,5 × 80
    // gives 120,00 € net; several tests rely on that sum and its 19 % VAT of 22,80 €.
    void kunde(const QString &name, const QString &preis = QStringLiteral("80"),
               const QString &menge = QStringLiteral("1,5")) {
        modell.setze("kName", name);
        modell.setze("kStrasse", "Marktplatz 1");
        modell.setze("kPlz", "12345");
        modell.setze("kOrt", "Musterhausen");
        modell.setze("kEmail", "rechnung@muster.example");
        modell.setzeZeile(0, "bezeichnung", "Beratung");
        modell.setzeZeile(0, "menge", menge);
        modell.setzeZeile(0, "preis", preis);
    }

    QString frageArt() const { return modell.frage().value("art").toString(); }
    QString letzteMeldung() const {
        // An empty QString when nothing was reported, so tests can compare against QString() to
        // assert that no notice came.
        return meldungen.isEmpty() ? QString() : meldungen.last().at(0).toString();
    }
    Ablage &ablage() { return *speicher.appAblage().speicher; }

    // Runs the issuing flow, answering "Speichern" and "Ausstellen", up to the result view.
    void bisZurErgebnisansicht() {
        modell.ausstellen();
        QCOMPARE(frageArt(), QStringLiteral("kundeSpeichern"));
        modell.antworte(1);
        QCOMPARE(frageArt(), QStringLiteral("bestaetigung"));
        modell.antworte(1);
    }
    // The same, and waits for the read-back that fills in the result band.
    void stelleAusMitNeuemKunden() {
        bisZurErgebnisansicht();
        // The result view stands right after issuing while "liestZurueck" is true; QTRY_VERIFY
        // runs the event loop until the read-back ends or the default timeout passes.
        QTRY_VERIFY(!modell.zustand().value("liestZurueck").toBool());
    }
};

} // namespace

// Each slot builds its own Umgebung, so every case starts on an empty data folder with number
// range RE-2026-0001 and no customers, drafts or invoices.
class ErstellenModellTest : public QObject {
    Q_OBJECT

private slots:
    void startLaedtProfil() {
        Umgebung u;
        QCOMPARE(u.modell.formular().fName, QStringLiteral("Kontor Lehmann"));
        // A complete profile keeps the seller card folded; the summary shows just the seller's
        // name.
        QCOMPARE(u.modell.felder().value("firmaOffen").toBool(), false);
        QCOMPARE(u.modell.zustand().value("firmaZusammenfassung").toString(),
                 QStringLiteral("Kontor Lehmann"));
    }

    // Terms changed for one invoice do not carry over: the next starts from the saved
    // defaults, a customer with own terms from those.
    void zahlungsbedingungenJeRechnung() {
        Umgebung u;
        // 30 days and a 200 basis-point discount saved with false become the general defaults; the
        // 7 days set afterwards apply only to the invoice being issued.
        u.modell.setze("zahlungszielTage", 30);
        u.modell.setze("skontoProzentBp", 200);
        u.modell.bedingungenAlsStandard(false);
        u.modell.setze("zahlungszielTage", 7);
        u.kunde("Muster GmbH");
        u.stelleAusMitNeuemKunden();
        QVERIFY(u.modell.ausgestellt());
        QCOMPARE(u.modell.ausgestellt()->zahlungszielTage, 7);
        u.modell.neueRechnungBeginnen();
        QCOMPARE(u.modell.formular().zahlungszielTage, 30);
        // The reset form reads 30 days and 200 again from the saved defaults, not the 7 of the
        // issued invoice.
        QCOMPARE(u.modell.formular().skontoProzentBp, std::optional<int>(200));
        QCOMPARE(u.modell.zustand().value("bedingungenHerkunft").toString(),
                 QStringLiteral("Deine Standard-Zahlungsbedingungen"));

        // The customer filed with the first invoice gets its own terms.
        u.modell.kundeWaehlen(1);
        u.modell.setze("zahlungszielTage", 14);
        u.modell.setze("skontoProzentBp", -1);
        u.modell.bedingungenAlsStandard(true);
        // Index 0 is a choice without own terms, so the form falls back to the 30-day default;
        // picking index 1 again restores that customer's 14 days and an empty discount.
        u.modell.kundeWaehlen(0);
        QCOMPARE(u.modell.formular().zahlungszielTage, 30);
        u.modell.kundeWaehlen(1);
        QCOMPARE(u.modell.formular().zahlungszielTage, 14);
        QCOMPARE(u.modell.formular().skontoProzentBp, std::optional<int>());
        QVERIFY(u.modell.zustand()
                    .value("bedingungenHerkunft")
                    .toString()
                    .startsWith("Zahlungsbedingungen von Muster GmbH"));
        // A fresh screen on the same data starts from the saved defaults.
        ErstellenModell zweites;
        zweites.setzeUhr(u.uhr);
        zweites.verbinde(
            u.speicher, u.einstellungen, [&u] { return u.ordner.path(); }, nullptr);
        zweites.laden();
        QCOMPARE(zweites.formular().zahlungszielTage, 30);
    }

    void laufendeSumme() {
        Umgebung u;
        // An empty form has no sum, so "hatSumme" stays false until a line has quantity and price.
        QVERIFY(!u.modell.zustand().value("hatSumme").toBool());
        u.kunde("Muster GmbH");
        const QVariantMap z = u.modell.zustand();
        QVERIFY(z.value("hatSumme").toBool());
        // 1,5 × 80 = 120,00 € net; VAT 19 % of 120,00 is 22,80 €, so the total is 142,80 €, in one
        // VAT group.
        QCOMPARE(z.value("netto").toString(), QStringLiteral("120,00 €"));
        const QVariantMap gruppe = z.value("ustGruppen").toList().at(0).toMap();
        QCOMPARE(gruppe.value("label").toString(), QStringLiteral("USt 19,00 %"));
        QCOMPARE(gruppe.value("betrag").toString(), QStringLiteral("22,80 €"));
        QCOMPARE(z.value("gesamt").toString(), QStringLiteral("142,80 €"));
    }

    void regelnDerFelder() {
        Umgebung u;
        // A small-business flag does not survive the third-country case, and returning to inland
        // does not bring it back.
        u.modell.setze("kleinunternehmer", true);
        u.modell.setze("steuerfall", "drittland");
        QVERIFY(!u.modell.formular().kleinunternehmer);
        QVERIFY(u.modell.zustand().value("drittlandWarnung").toBool());
        u.modell.setze("steuerfall", "inland");
        QVERIFY(!u.modell.formular().kleinunternehmer);
        u.modell.setze("sprache", "en");
        // Bilingual output needs a language other than German; switching back to "de" clears it.
        u.modell.setze("zweisprachig", true);
        QVERIFY(u.modell.formular().zweisprachig);
        u.modell.setze("sprache", "de");
        QVERIFY(!u.modell.formular().zweisprachig);
        u.modell.setze("leistungsart", "zeitraum");
        u.modell.setze("leistungVon", "2026-01-31");
        // An end before the start is flagged, not refused; dates come in as ISO text and are shown
        // as dd.MM.yyyy.
        u.modell.setze("leistungBis", "2026-01-01");
        QVERIFY(u.modell.zustand().value("endeVorAnfang").toBool());
        QCOMPARE(u.modell.felder().value("leistungVon").toString(), QStringLiteral("31.01.2026"));
        u.modell.setze("art", "anzahlung");
        QVERIFY(u.modell.zustand().value("anzahlungLeistungHinweis").toBool());
        u.modell.setze("art", "angebot");
        QCOMPARE(u.modell.zustand().value("hauptKnopf").toString(),
                 QStringLiteral("Angebot speichern"));
        QCOMPARE(u.modell.zustand().value("fussText").toString(),
                 QStringLiteral("Angebote sind änderbar — verbindlich wird erst die Rechnung"));
        // The country field keeps only codes of the list and says why it refuses the rest.
        u.modell.setze("kLand", " at ");
        QCOMPARE(u.modell.formular().kLand, QStringLiteral("AT"));
        u.modell.setze("kLand", "AUT");
        QCOMPARE(u.modell.formular().kLand, QStringLiteral("AT"));
        QVERIFY2(u.letzteMeldung().startsWith("„AUT“ ist kein Ländercode"),
                 qPrintable(u.letzteMeldung()));
        u.modell.setze("steuerfall", "euRc");
        QCOMPARE(u.modell.zustand().value("festerSatz").toString(),
                 QStringLiteral("0 % · Reverse Charge"));
        u.modell.setze("steuerfall", "inland");
        QCOMPARE(u.modell.zustand().value("festerSatz").toString(), QString());
        // 121 characters triggers the long-description hint, whose text names the exact count.
        u.modell.setzeZeile(0, "bezeichnung", QString(121, u'x'));
        QCOMPARE(ui::PositionenModell::langHinweis(u.modell.formular().positionen[0].bezeichnung),
                 QStringLiteral("121 Zeichen — sehr lang für eine Artikelbezeichnung"));
    }

    // The main path: new customer kept, confirmed, filed, read back green. The result view
    // stands at once with number and amount as issued; the band fills in with the read-back.
    void stelltInlandsrechnungAus() {
        Umgebung u;
        u.kunde("Muster GmbH");
        QElapsedTimer zeit;
        zeit.start();
        // Issuing runs in the UI thread; the logged milliseconds make its duration visible in the
        // test output.
        u.bisZurErgebnisansicht();
        qInfo("Ausstellen im UI-Thread: %lld ms", zeit.elapsed());
        QCOMPARE(u.letzteMeldung(), QString());
        const QVariantMap sofort = u.modell.zustand();
        QVERIFY(sofort.value("ergebnisDa").toBool());
        // Straight after issuing, the number and the 142,80 € total are already shown while the
        // read-back still runs, so the band is neither green nor has a read-back invoice yet.
        QVERIFY(sofort.value("liestZurueck").toBool());
        QVERIFY(!sofort.value("ergebnisGruen").toBool());
        QCOMPARE(sofort.value("ergebnisNummer").toString(), QStringLiteral("RE-2026-0001"));
        QCOMPARE(sofort.value("ergebnisBetrag").toString(), QStringLiteral("142,80 €"));
        QCOMPARE(sofort.value("titel").toString(), QStringLiteral("Rechnung ausgestellt"));
        QVERIFY(!u.modell.rueckgelesen().isValid());
        QTRY_VERIFY(!u.modell.zustand().value("liestZurueck").toBool());
        const QVariantMap z = u.modell.zustand();
        QVERIFY(z.value("ergebnisDa").toBool());
        // After the read-back the band turns green with the no-findings text, while number, amount
        // and title stay unchanged.
        QVERIFY(z.value("ergebnisGruen").toBool());
        QVERIFY(!z.value("ergebnisAmber").toBool());
        QCOMPARE(z.value("ergebnisText").toString(),
                 QStringLiteral("EN 16931 und XRechnung 3.0: keine Beanstandung"));
        QCOMPARE(z.value("ergebnisNummer").toString(), QStringLiteral("RE-2026-0001"));
        QCOMPARE(z.value("ergebnisBetrag").toString(), QStringLiteral("142,80 €"));
        QCOMPARE(z.value("titel").toString(), QStringLiteral("Rechnung ausgestellt"));
        QCOMPARE(u.ablage().rechnungen().size(), 1);
        // The filed XML is named after the invoice number inside ausgang/rechnungen of the data
        // folder.
        QVERIFY(QFile::exists(u.ordner.filePath("ausgang/rechnungen/RE-2026-0001.xml")));
        const auto kunden = u.speicher.appKundenstamm().speicher->kunden();
        QCOMPARE(kunden.size(), 1);
        // The invoice carries the customer number of the customer saved by answering "Speichern".
        QCOMPARE(u.ablage().rechnungen().at(0).kundennummer, kunden.at(0).kundennummer);
        // The seller fields became the profile.
        QCOMPARE(Verkaeuferprofil::laden(u.einstellungen).telefon, QStringLiteral("040 123456"));

        // The hybrid PDF carries the CII.
        const QByteArray pdf = u.modell.zugferdPdf();
        // Reading the PDF back through the incoming-invoice path must find embedded structured
        // data and the same invoice number.
        const Eingangsergebnis e = liesEingang(pdf, QStringLiteral("r.pdf"));
        QCOMPARE(e.quelle, Quelle::pdfZugferd);
        QCOMPARE(e.rechnung->nummer, std::optional<QString>(QStringLiteral("RE-2026-0001")));

        // Leaving the tab with a result shown starts the next invoice; the seller stays.
        u.modell.reiterGewechselt(2);
        QVERIFY(!u.modell.zustand().value("ergebnisDa").toBool());
        QVERIFY(u.modell.formular().kName.isEmpty());
        QCOMPARE(u.modell.formular().fName, QStringLiteral("Kontor Lehmann"));
    }

    // A form with every hinted value complete files XML holding what the official rules need.
    void vollstaendigeDatenErfuellenXRechnung() {
        Umgebung u;
        u.kunde("Muster GmbH");
        // The hints follow the form once typing pauses: a missing town is named, then gone.
        u.modell.setze("kOrt", " ");
        QTRY_VERIFY(u.modell.hinweiseAktuell());
        const QStringList ohneOrt = u.modell.zustand().value("hinweise").toStringList();
        QVERIFY2(ohneOrt.join(u'\n').contains("BR-DE-8"), qPrintable(ohneOrt.join(u'\n')));
        QCOMPARE(u.modell.zustand().value("feldHinweise").toMap().value("kOrt").toString(),
                 QStringLiteral("Pflicht für XRechnung (BR-DE-8)"));
        u.modell.setze("kOrt", "Musterhausen");
        // The buyer reference is set so the filed XML can be checked for it; with the town back,
        // hints and field hints are both empty.
        u.modell.setze("kReferenz", "Bestellung 42");
        QTRY_VERIFY(u.modell.hinweiseAktuell());
        QCOMPARE(u.modell.zustand().value("hinweise").toStringList(), QStringList());
        QVERIFY(u.modell.zustand().value("feldHinweise").toMap().isEmpty());
        u.stelleAusMitNeuemKunden();
        const QByteArray xml = u.ablage().gespeicherteXml(u.ablage().rechnungen().constFirst());
        // Each fragment covers one field a complete form must carry into the XML: seller phone and
        // mail, both electronic addresses by mail scheme, buyer street and postcode, and the buyer
        // reference.
        for (const char *teil :
             {"<cbc:Telephone>040 123456</cbc:Telephone>",
              "<cbc:ElectronicMail>info@lehmann.example</cbc:ElectronicMail>",
              "schemeID=\"EM\">info@lehmann.example</cbc:EndpointID>",
              "schemeID=\"EM\">rechnung@muster.example</cbc:EndpointID>",
              "<cbc:StreetName>Marktplatz 1</cbc:StreetName>",
              "<cbc:PostalZone>12345</cbc:PostalZone>", "<cbc:BuyerReference>Bestellung 42<"})
            QVERIFY2(xml.contains(teil), teil);
        QCOMPARE(u.modell.ergebnis()->ampel, Ampel::gruen);
    }

    void zurueckLaesstNummernkreisUnberuehrt() {
        Umgebung u;
        u.kunde("Muster GmbH");
        u.modell.ausstellen();
        // 0 answers "only this invoice" to the save question; the next 0 backs out of the
        // confirmation.
        u.modell.antworte(0); // only this invoice
        QCOMPARE(u.frageArt(), QStringLiteral("bestaetigung"));
        u.modell.antworte(0); // "Zurück"
        QVERIFY(u.ablage().rechnungen().isEmpty());
        // Backing out uses no number: the range still previews 0001, no invoice is filed and no
        // customer is kept.
        QCOMPARE(u.ablage().nummernkreis().vorschau(2026), QStringLiteral("RE-2026-0001"));
        QVERIFY(u.speicher.appKundenstamm().speicher->kunden().isEmpty());
        QVERIFY(!u.modell.zustand().value("ergebnisDa").toBool());
        QVERIFY(!u.modell.beschaeftigt());
    }

    // A read-back still running when the next invoice begins does not paint the new form's
    // result band.
    void spaetesGegenlesenBleibtBeimAltenBeleg() {
        Umgebung u;
        u.kunde("Muster GmbH");
        u.bisZurErgebnisansicht();
        u.modell.neueRechnungBeginnen();
        // Waits for the running read-back to finish in the global thread pool and then delivers
        // its queued result, which arrives after the form was reset and must not show.
        QTest::qWait(50);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(!u.modell.ergebnis());
        QVERIFY(!u.modell.zustand().value("ergebnisDa").toBool());
        QCOMPARE(u.modell.zustand().value("titel").toString(),
                 QStringLiteral("Rechnung erstellen"));
    }

    // "Firmendaten" from the settings open the seller card and go to its first empty field;
    // with the profile complete to its first field.
    void firmendatenZeigenGehtZumErstenLeerenFeld() {
        Umgebung u;
        QSignalSpy ziel(&u.modell, &ErstellenModell::lueckeZeigen);
        u.modell.firmendatenZeigen();
        QCOMPARE(u.modell.felder().value("firmaOffen").toBool(), true);
        // With the profile complete there is no gap, so the first seller field is named.
        QCOMPARE(ziel.last().at(0).toString(), QStringLiteral("fName"));
        u.modell.setze("fEmail", " ");
        // Blank and whitespace-only values count as empty; fEmail is named because it comes before
        // fTelefon.
        u.modell.setze("fTelefon", "");
        u.modell.firmendatenZeigen();
        QCOMPARE(ziel.last().at(0).toString(), QStringLiteral("fEmail"));
        // An empty VAT ID comes ahead of the e-mail field in the order of gaps.
        u.modell.setze("fUstId", "");
        u.modell.firmendatenZeigen();
        QCOMPARE(ziel.last().at(0).toString(), QStringLiteral("fUstId"));
        // A tax number fills the gap left by the missing VAT ID, so the e-mail becomes the first
        // gap again. No gaps are marked, because nothing was issued.
        u.modell.setze("fSteuernummer", "2212345678901");
        u.modell.firmendatenZeigen();
        QCOMPARE(ziel.last().at(0).toString(), QStringLiteral("fEmail"));
        QVERIFY(u.modell.zustand().value("luecken").toMap().isEmpty());
    }

    // A refused issue marks every gap with its reason and names the first for the screen; the
    // folded seller card opens when it holds one; a filled field loses its mark at once.
    void lueckenWerdenMarkiert() {
        Umgebung u;
        QSignalSpy ziel(&u.modell, &ErstellenModell::lueckeZeigen);
        QVERIFY(u.modell.zustand().value("luecken").toMap().isEmpty());
        u.modell.setzeZeile(0, "bezeichnung", "Beratung");
        // Only the description is filled: the issue is refused without a question or notice, and
        // the first gap is sent to the screen.
        u.modell.ausstellen();
        QCOMPARE(u.frageArt(), QString());
        QCOMPARE(ziel.size(), 1);
        QCOMPARE(ziel.at(0).at(0).toString(), QStringLiteral("kName"));
        QVariantMap luecken = u.modell.zustand().value("luecken").toMap();
        // QVariantMap keys come sorted, so this lists the gaps alphabetically. A gap in row 0 is
        // keyed by field name plus row index.
        QCOMPARE(luecken.keys(), (QStringList{"kName", "preis0"}));
        QCOMPARE(luecken.value("kName").toString(), QStringLiteral("Name des Kunden fehlt."));
        QCOMPARE(luecken.value("preis0").toString(), QStringLiteral("Preis fehlt."));
        QVERIFY(u.meldungen.isEmpty());
        QCOMPARE(u.modell.felder().value("firmaOffen").toBool(), false);

        u.modell.setze("kName", "Muster GmbH");
        // Filling a field removes its mark at once, without another issuing attempt.
        QCOMPARE(u.modell.zustand().value("luecken").toMap().keys(), QStringList{"preis0"});

        // A gap in the seller card unfolds it; the buyer gaps of the form were filled above.
        u.modell.setze("fOrt", " ");
        u.modell.ausstellen();
        QCOMPARE(ziel.last().at(0).toString(), QStringLiteral("fOrt"));
        QCOMPARE(u.modell.felder().value("firmaOffen").toBool(), true);

        // A new invoice starts unmarked, and the screen hears to go to the top.
        QSignalSpy neu(&u.modell, &ErstellenModell::neuBegonnen);
        u.modell.neueRechnungBeginnen();
        QCOMPARE(neu.size(), 1);
        QVERIFY(u.modell.zustand().value("luecken").toMap().isEmpty());
    }

    // "Nur diese Rechnung" is asked once per buyer — the same name in other spelling included,
    // and across a restart — while a new buyer is still asked.
    void kundeSpeichernNurEinmalGefragt() {
        Umgebung u;
        u.kunde("Einmal GmbH");
        u.modell.ausstellen();
        QCOMPARE(u.frageArt(), QStringLiteral("kundeSpeichern"));
        // 0 keeps the buyer for this invoice only, 1 confirms. The next invoice for the same name,
        // spaced and cased differently, skips the save question.
        u.modell.antworte(0);
        u.modell.antworte(1);
        QCOMPARE(u.ablage().rechnungen().size(), 1);

        u.modell.neueRechnungBeginnen();
        u.kunde("  einmal   gmbh ");
        u.modell.ausstellen();
        QCOMPARE(u.frageArt(), QStringLiteral("bestaetigung"));
        u.modell.antworte(1);
        QCOMPARE(u.ablage().rechnungen().size(), 2);
        QVERIFY(u.speicher.appKundenstamm().speicher->kunden().isEmpty());

        // A fresh model on the same data still skips the question, so the answer is remembered in
        // the stored data, not only in the first model.
        ErstellenModell spaeter;
        spaeter.setzeUhr(u.uhr);
        spaeter.verbinde(
            u.speicher, u.einstellungen, [&u] { return u.ordner.path(); }, nullptr);
        spaeter.laden();
        spaeter.setze("kName", "Einmal GmbH");
        spaeter.setzeZeile(0, "bezeichnung", "Beratung");
        spaeter.setzeZeile(0, "preis", "80");
        spaeter.ausstellen();
        QCOMPARE(spaeter.frage().value("art").toString(), QStringLiteral("bestaetigung"));

        u.modell.neueRechnungBeginnen();
        // A different name still gets the save question.
        u.kunde("Andere AG");
        u.modell.ausstellen();
        QCOMPARE(u.frageArt(), QStringLiteral("kundeSpeichern"));
    }

    void nurDieseRechnungOhneKundennummer() {
        Umgebung u;
        u.kunde("Muster GmbH");
        u.modell.ausstellen();
        u.modell.antworte(0);
        u.modell.antworte(1);
        QCOMPARE(u.ablage().rechnungen().size(), 1);
        // An invoice for a buyer not kept gets no customer number.
        QVERIFY(!u.ablage().rechnungen().at(0).kundennummer);
        QVERIFY(u.speicher.appKundenstamm().speicher->kunden().isEmpty());
    }

    void duplikatVerwenden() {
        Umgebung u;
        auto stamm = u.speicher.appKundenstamm().speicher;
        // Three customers are created, so the matching one is KD-0003. "muster gmbh" matches it
        // regardless of case.
        stamm->anlegen({}, "DE", "Erster", "Ort", "11111", "Weg 1", {});
        stamm->anlegen({}, "DE", "Zweiter", "Ort", "22222", "Weg 2", {});
        const Kunde k = stamm->anlegen({}, "DE", "Muster GmbH", "Berlin", "10115", "Weg 3", {});
        u.kunde("muster gmbh");
        u.modell.ausstellen();
        QCOMPARE(u.frageArt(), QStringLiteral("duplikat"));
        QCOMPARE(u.modell.frage().value("text").toString(),
                 QStringLiteral("Es gibt bereits KD-0003 „Muster GmbH“ (10115 Berlin). Denselben "
                                "Kunden verwenden oder wirklich neu anlegen?"));
        QCOMPARE(u.modell.frage().value("knoepfe").toStringList(),
                 QStringList({"Abbrechen", "Neu anlegen", "KD-0003 verwenden"}));
        // Index 2 is "KD-0003 verwenden": the existing customer is used, so no save question
        // follows and the store stays at three.
        u.modell.antworte(2);
        QCOMPARE(u.frageArt(), QStringLiteral("bestaetigung")); // no save question
        u.modell.antworte(1);
        QCOMPARE(u.ablage().rechnungen().at(0).kundennummer, std::optional(k.kundennummer));
        QCOMPARE(stamm->kunden().size(), 3);
    }

    void duplikatAbbrechen() {
        Umgebung u;
        u.speicher.appKundenstamm().speicher->anlegen({}, "DE", "Muster GmbH", "B", "1", "W", {});
        u.kunde("Muster GmbH");
        u.modell.ausstellen();
        // -1 dismisses the duplicate question like "Abbrechen": no further question and nothing
        // filed.
        u.modell.antworte(-1);
        QCOMPARE(u.frageArt(), QString());
        QVERIFY(u.ablage().rechnungen().isEmpty());
    }

    void schlussrechnungMitAnzahlung() {
        Umgebung u;
        u.modell.setze("art", "anzahlung");
        // 1 × 100 net is 119,00 € gross with 19,00 € VAT; this down payment gets number 0001 and a
        // customer at index 1.
        u.kunde("Muster GmbH", "100", "1");
        u.stelleAusMitNeuemKunden();
        u.modell.neueRechnungBeginnen();

        u.modell.setze("art", "schluss");
        u.modell.kundeWaehlen(1);
        // The down-payment list offers the invoices of the chosen customer; the first row text is
        // built from number, gross and VAT.
        auto *liste = qobject_cast<ui::ErstellenListe *>(u.modell.anzahlungsListe());
        QCOMPARE(liste->anzahl(), 1);
        QCOMPARE(liste->zeile(0).value("text").toString(),
                 QStringLiteral("RE-2026-0001 · 119,00 € brutto (USt 19,00 €)"));
        u.modell.anzahlungWaehlen("RE-2026-0001", true);
        u.modell.setzeZeile(0, "bezeichnung", "Gesamtleistung");
        u.modell.setzeZeile(0, "menge", "1");
        // "1.000" is read with the German thousands point as 1000. 1000 net plus 19 % is 1.190,00
        // € gross; less the 119,00 € down payment, 1.071,00 € is payable.
        u.modell.setzeZeile(0, "preis", "1.000");
        u.modell.ausstellen();
        QCOMPARE(u.frageArt(), QStringLiteral("bestaetigung"));
        QCOMPARE(u.modell.frage().value("text").toString(),
                 QStringLiteral("An Muster GmbH über 1.190,00 € brutto — abzüglich 119,00 € "
                                "Anzahlungen, Zahlbetrag 1.071,00 €.\n\nDie Rechnung erhält die "
                                "nächste fortlaufende Nummer und wird festgeschrieben — Änderungen "
                                "sind danach nur noch per Storno möglich (GoBD)."));
        u.modell.antworte(1);
        QCOMPARE(u.modell.zustand().value("ergebnisNummer").toString(),
                 QStringLiteral("RE-2026-0002"));
        QCOMPARE(u.modell.ausgestellt()->anzahlungen.size(), 1);
    }

    void wiederkehrendeRechnung() {
        Umgebung u;
        u.kunde("Muster GmbH");
        u.modell.setze("wiederkehrend", true);
        u.stelleAusMitNeuemKunden();
        // Issuing with "wiederkehrend" files one template titled from customer name and a monthly
        // interval; the first period starts on the issue date.
        auto dauer = u.speicher.appDauerrechnungen().speicher;
        QCOMPARE(dauer->vorlagen().size(), 1);
        QCOMPARE(dauer->vorlagen().at(0).titel, QStringLiteral("Muster GmbH · monatlich"));
        QCOMPARE(u.modell.zustand().value("ergebnisNummer").toString(),
                 QStringLiteral("RE-2026-0001"));
        QCOMPARE(u.modell.ausgestellt()->leistungVon, std::optional(QDate(2026, 2, 3)));

        // A month later the next period is due and issues without a question.
        u.uhr->stelle(jetzt.addMonths(1));
        u.modell.neueRechnungBeginnen();
        auto *faellige = qobject_cast<ui::ErstellenListe *>(u.modell.faellige());
        QCOMPARE(faellige->anzahl(), 1);
        QCOMPARE(faellige->zeile(0).value("periode").toString(),
                 QStringLiteral("Periode ab 03.03.2026"));
        u.modell.stelleDauerAus(faellige->zeile(0).value("id").toString());
        QCOMPARE(u.modell.zustand().value("ergebnisNummer").toString(),
                 QStringLiteral("RE-2026-0002"));
    }

    void entwuerfe() {
        Umgebung u;
        // An empty form has nothing to save, so the notice asks for a customer or a line first.
        u.modell.entwurfSpeichern();
        QCOMPARE(u.letzteMeldung(),
                 QStringLiteral("Nichts zu speichern — bitte erst Kunde oder eine Position "
                                "erfassen."));
        u.kunde("Muster GmbH");
        u.modell.setze("art", "schluss");
        // Down payments can be chosen by number even though no such invoices exist; the draft
        // keeps them as plain text.
        u.modell.anzahlungWaehlen("RE-2026-0001", true);
        u.modell.anzahlungWaehlen("RE-2026-0002", true);
        u.modell.entwurfSpeichern();
        QCOMPARE(u.letzteMeldung(),
                 QStringLiteral("Entwurf E-0001 gespeichert — ohne Nummer, jederzeit änderbar. "
                                "Scharf wird erst „Rechnung ausstellen“."));
        QCOMPARE(u.modell.zustand().value("entwurfKnopf").toString(),
                 QStringLiteral("Entwurf aktualisieren"));
        // Saving again updates E-0001 instead of adding a draft, as the button text says, so the
        // store holds one.
        u.modell.entwurfSpeichern();
        auto entwuerfe = u.speicher.appEntwuerfe().speicher;
        QCOMPARE(entwuerfe->entwuerfe().size(), 1);
        QCOMPARE(entwuerfe->entwuerfe().at(0).titel,
                 QStringLiteral("Schlussrechnung · Muster GmbH"));
        // The save date comes from the fixed clock, 03.02.2026.
        QCOMPARE(entwuerfe->entwuerfe().at(0).gespeichert, QStringLiteral("03.02.2026"));

        u.modell.neueRechnungBeginnen();
        u.modell.entwurfLaden("E-0001");
        QCOMPARE(u.modell.formular().anzahlungen, QStringList({"RE-2026-0001", "RE-2026-0002"}));
        QCOMPARE(u.modell.formular().kName, QStringLiteral("Muster GmbH"));

        // Issuing the loaded draft removes it.
        u.modell.setze("art", "standard");
        // With a loaded draft and the type back to standard, issuing removes the draft from store
        // and list.
        u.stelleAusMitNeuemKunden();
        QVERIFY(entwuerfe->entwuerfe().isEmpty());
        QCOMPARE(qobject_cast<ui::ErstellenListe *>(u.modell.entwuerfe())->anzahl(), 0);
    }

    void entwurfMitVerschwundenemKunden() {
        Umgebung u;
        // A draft built straight in the store names a customer number no customer has; loading
        // keeps the typed name and asks for a new choice.
        Json daten = ui::formularDaten(ui::Formular{});
        daten["kdNummer"] = "KD-0042";
        daten["kName"] = "Alt GmbH";
        u.speicher.appEntwuerfe().speicher->speichere(daten, "01.02.2026", std::nullopt,
                                                      "Rechnung");
        u.modell.entwurfLaden("E-0001");
        QCOMPARE(u.letzteMeldung(),
                 QStringLiteral("Kunde KD-0042 ist nicht mehr im Stamm — bitte neu wählen."));
        QCOMPARE(u.modell.formular().kName, QStringLiteral("Alt GmbH"));
    }

    void angebot() {
        Umgebung u;
        u.modell.setze("art", "angebot");
        // The main button marks what a quote lacks, as it does for an invoice.
        u.modell.ausstellen();
        QCOMPARE(u.modell.zustand().value("luecken").toMap().keys(),
                 (QStringList{"bezeichnung0", "kName", "preis0"}));
        u.kunde("Muster GmbH");
        u.modell.ausstellen();
        // A quote takes AN-2026-0001, is valid 30 days to 05.03.2026, files no invoice, keeps no
        // customer and leaves the form as it was.
        QCOMPARE(u.letzteMeldung(),
                 QStringLiteral("Angebot AN-2026-0001 gespeichert — gültig bis 05.03.2026. Noch "
                                "keine Rechnung."));
        QVERIFY(u.speicher.appKundenstamm().speicher->kunden().isEmpty());
        QVERIFY(u.ablage().rechnungen().isEmpty());
        QCOMPARE(u.modell.formular().kName, QStringLiteral("Muster GmbH")); // not reset
    }

    // Filing into a folder that cannot take the XML: a notice, usable buttons, nothing filed.
    void ablageFehlerWirdGemeldet() {
        Umgebung u;
        u.kunde("Muster GmbH");
        Ablage &ablage = u.ablage();
        const QString ausgang = u.ordner.filePath("ausgang");
        // A plain file where the invoice folder belongs (any existing folder removed first) makes
        // filing the XML fail.
        QDir().mkpath(ausgang);
        QDir(ausgang).rmdir(QStringLiteral("rechnungen"));
        QFile blockade(u.ordner.filePath("ausgang/rechnungen"));
        QVERIFY(blockade.open(QIODevice::WriteOnly));
        blockade.close();
        u.stelleAusMitNeuemKunden();
        QVERIFY2(u.letzteMeldung().startsWith(QStringLiteral("Ausstellen hat nicht geklappt: ")),
                 qPrintable(u.letzteMeldung()));
        // After the failure nothing is busy, no result shows and no invoice is in the store.
        QVERIFY(!u.modell.beschaeftigt());
        QVERIFY(!u.modell.zustand().value("ergebnisDa").toBool());
        QVERIFY(ablage.rechnungen().isEmpty());
    }

    void vorschauLeertOrdner() {
        Umgebung u;
        // An empty form gives no preview; the two previews after filling open two files, the
        // second named for a credit note.
        u.modell.vorschau();
        QVERIFY(u.geoeffnet.isEmpty());
        u.kunde("Muster GmbH");
        u.modell.vorschau();
        u.modell.setze("art", "gutschrift");
        u.modell.vorschau();
        QCOMPARE(u.geoeffnet.size(), 2);
        QVERIFY(
            u.geoeffnet.last().endsWith("/kontorello_vorschau/Vorschau_Gutschrift-Entwurf.pdf"));
        // The preview folder is expected to hold no files afterwards.
        QCOMPARE(QDir(ErstellenModell::vorschauOrdner()).entryList(QDir::Files).size(), 0);
        QVERIFY(!u.modell.beschaeftigt());
    }

    void sichernMitEndung() {
        Umgebung u;
        u.kunde("Muster GmbH");
        u.stelleAusMitNeuemKunden();
        QSignalSpy dialog(&u.modell, &ErstellenModell::speicherDialog);
        u.modell.sichereZugferd();
        QCOMPARE(dialog.size(), 1);
        QCOMPARE(dialog.at(0).at(0).toString(), QStringLiteral("Rechnung RE-2026-0001 sichern"));
        QCOMPARE(dialog.at(0).at(1).toString(), QStringLiteral("RE-2026-0001.pdf"));
        const QString ziel = u.ordner.filePath("kopie");
        // The target has no extension, so ".pdf" is appended and the notice names the path with
        // it.
        u.modell.sichereNach(QUrl::fromLocalFile(ziel).toString());
        QVERIFY(QFile::exists(ziel + ".pdf"));
        QCOMPARE(u.letzteMeldung(), QStringLiteral("RE-2026-0001 gesichert: %1.pdf").arg(ziel));
    }

    // The other cases a person issues from the form read back without errors, with their type
    // and VAT category.
    void stelltSonderfaelleAus_data() {
        QTest::addColumn<QString>("steuerfall");
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("kategorie");
        QTest::addColumn<qint64>("brutto");
        // Brutto is in cents: 12000 is 120,00 € net with no VAT for the two foreign cases; the
        // credit note is the negative of 142,80 €.
        QTest::newRow("Reverse Charge EU") << "euRc"
                                           << "standard"
                                           << "380"
                                           << "AE" << qint64(12000);
        QTest::newRow("Drittland") << "drittland"
                                   << "standard"
                                   << "380"
                                   << "O" << qint64(12000);
        QTest::newRow("Gutschrift") << "inland"
                                    << "gutschrift"
                                    << "384"
                                    << "S" << qint64(-14280);
    }
    void stelltSonderfaelleAus() {
        QFETCH(QString, steuerfall);
        QFETCH(QString, art);
        QFETCH(QString, typ);
        QFETCH(QString, kategorie);
        Umgebung u;
        u.kunde("Muster GmbH");
        // Country follows the tax case: AT with an AT VAT ID for reverse charge, CH for third
        // country, DE otherwise.
        u.modell.setze("kLand", steuerfall == "euRc"        ? "AT"
                                : steuerfall == "drittland" ? "CH"
                                                            : "DE");
        u.modell.setze("kUstId", steuerfall == "euRc" ? "ATU12345678" : "");
        u.modell.setze("steuerfall", steuerfall);
        u.modell.setze("art", art);
        u.modell.setze("gsReferenz", "RE-2025-0042");
        // Export invoices name the seller by tax number: the VAT ID must not appear there.
        u.modell.setze("fSteuernummer", "22/815/08154");
        u.stelleAusMitNeuemKunden();
        QCOMPARE(u.letzteMeldung(), QString());
        // Checked as their issuer: green, without the hints meant for the recipient.
        QCOMPARE(u.modell.ergebnis()->ampel, Ampel::gruen);
        QVERIFY(u.modell.zustand().value("ergebnisGruen").toBool());
        QCOMPARE(u.modell.zustand().value("ergebnisText").toString(),
                 QStringLiteral("EN 16931 und XRechnung 3.0: keine Beanstandung"));
        // Every finding on the read-back must be one not meant only for the recipient.
        for (const Befund &b : u.modell.ergebnis()->befunde)
            QVERIFY2(!nurFuerEmpfaenger(b.code), qPrintable(b.code));
        const auto &gelesen = u.modell.ergebnis()->rechnung;
        QVERIFY(gelesen);
        QCOMPARE(gelesen->typCode.value_or(QString()), typ);
        QCOMPARE(gelesen->steuergruppen.size(), 1);
        QCOMPARE(gelesen->steuergruppen.at(0).kategorie.value_or(QString()), kategorie);
        // QTEST compares against the "brutto" column of the current row.
        QTEST(u.ablage().rechnungen().at(0).brutto, "brutto");
    }

    // "Per E-Mail an den Kunden": the send dialog gets the hybrid PDF and the invoice's data;
    // its success marks the filed invoice sent.
    void mailAnDenKunden() {
        Umgebung u;
        u.kunde("Muster GmbH");
        u.stelleAusMitNeuemKunden();
        const QVariantMap d = u.modell.versandDaten();
        QCOMPARE(d.value("nummer").toString(), QStringLiteral("RE-2026-0001"));
        QCOMPARE(d.value("email").toString(), QStringLiteral("rechnung@muster.example"));
        // 14280 cents is the 142,80 € gross; the due date 2026-02-17 is 14 days after the issue
        // date.
        QCOMPARE(d.value("brutto").toLongLong(), 14280);
        QCOMPARE(d.value("datum").toString(), QStringLiteral("2026-02-03"));
        QCOMPARE(d.value("faelligAm").toString(), QStringLiteral("2026-02-17"));
        // The "pdf" entry is a file path; the file must read back as PDF with embedded data.
        QFile pdf(d.value("pdf").toString());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QCOMPARE(liesEingang(pdf.readAll(), "r.pdf").quelle, Quelle::pdfZugferd);

        const QDateTime gesendet(QDate(2026, 2, 3), QTime(10, 17));
        // Reporting the send stores the time on the filed invoice and names it in the notice as
        // 10:17.
        u.modell.versendet(gesendet);
        QCOMPARE(u.letzteMeldung(),
                 QStringLiteral("RE-2026-0001 um 10:17 an den Server übergeben."));
        QCOMPARE(u.ablage().rechnungen().at(0).gesendetAm, std::optional<QDateTime>(gesendet));
        // The result view hands the read-back invoice to the hand-over bar.
        QVERIFY(u.modell.rueckgelesen().isValid());
    }

    void design() {
        Umgebung u;
        u.modell.designWaehlen();
        // Index 1 of the layout choice is stored as Beleglayout::signal, and index 3 of the colour
        // choice as the value checked below.
        u.modell.designSetze("layout", 1);
        u.modell.designSetze("farbe", 3);
        QCOMPARE(u.modell.designDialog().value("girocode").toBool(), false);
        u.modell.designSetze("girocode", true);
        QCOMPARE(u.modell.designDialog().value("girocode").toBool(), true);
        // An empty form cannot be previewed, so nothing is opened and the notice says what to
        // fill.
        u.modell.designVorschau("");
        QCOMPARE(u.letzteMeldung(), QStringLiteral("Für die Vorschau bitte erst Firmendaten, Kunde "
                                                   "und eine Position ausfüllen."));
        QVERIFY(u.geoeffnet.isEmpty());
        // The footer text is stored trimmed of surrounding spaces.
        u.modell.designUebernehmen("  Gerichtsstand Hamburg ");
        const Belegdesign d = ladeBelegdesign(u.einstellungen);
        QCOMPARE(d.layout, Beleglayout::signal);
        QCOMPARE(d.farbe, 0xFF9F1239u);
        QCOMPARE(d.fusstext, QStringLiteral("Gerichtsstand Hamburg"));
        QVERIFY(d.girocode);
        QCOMPARE(u.modell.zustand().value("designText").toString(),
                 QStringLiteral("Aussehen: Signal · Serifenlos"));
    }

    void artikel() {
        Umgebung u;
        // 1250 cents and 700 basis points are shown as "12,50 € · 7 %".
        u.speicher.appArtikel().speicher->anlegen("Wartung", "HUR", 1250, 700);
        u.modell.artikelWaehlen(0);
        auto *liste = qobject_cast<ui::ErstellenListe *>(u.modell.artikel());
        QCOMPARE(liste->zeile(0).value("zeile").toString(), QStringLiteral("12,50 € · 7 %"));
        u.modell.setzeZeile(0, "menge", "3");
        // Taking the article into row 0 sets price, rate and unit but keeps the quantity 3 typed
        // before.
        u.modell.artikelUebernehmen(0, 0);
        const ui::PositionsEingabe z = u.modell.formular().positionen.at(0);
        QCOMPARE(z.preis, QStringLiteral("12,50"));
        QCOMPARE(z.satzBp, 700);
        QCOMPARE(z.einheit, QStringLiteral("HUR"));
        QCOMPARE(z.menge, QStringLiteral("3"));

        u.modell.zeileHinzufuegen();
        u.modell.setzeZeile(1, "bezeichnung", "Anfahrt");
        // Row 1 has no price, so it is refused; row 0 matches the article already in the store.
        u.modell.alsVorlageSpeichern(1);
        QCOMPARE(
            u.letzteMeldung(),
            QStringLiteral("Erst Bezeichnung und Preis eintragen, dann als Vorlage speichern."));
        u.modell.alsVorlageSpeichern(0);
        QCOMPARE(u.letzteMeldung(), QStringLiteral("Gibt es schon im Stamm."));
        u.modell.setzeZeile(1, "preis", "45");
        u.modell.alsVorlageSpeichern(1);
        QCOMPARE(u.letzteMeldung(), QStringLiteral("Als Vorlage gespeichert."));
    }

    // A form the generator must refuse ends in the same notice the CLI gives, with no question
    // and nothing filed; control characters never get into the form.
    void unsinnWirdNichtAusgestellt() {
        Umgebung u;
        // The control characters are removed as the name is set, leaving "Muster GmbH"; the
        // description loses its one likewise.
        u.kunde(QStringLiteral("Muster\x01 GmbH\x1b"));
        QCOMPARE(u.modell.formular().kName, QStringLiteral("Muster GmbH"));
        u.modell.setzeZeile(0, "bezeichnung", QStringLiteral("Bera\x07tung"));
        // 4000 days lies outside 0 to 3650, so issuing stops with the generator's notice before
        // any question.
        u.modell.setze("zahlungszielTage", 4000);
        u.modell.ausstellen();
        QCOMPARE(u.letzteMeldung(),
                 QStringLiteral("Zahlungsziel: 4000 Tage liegen nicht zwischen 0 und 3650 Tagen."));
        QCOMPARE(u.frageArt(), QString());
        QVERIFY(u.ablage().rechnungen().isEmpty());
        u.modell.setze("zahlungszielTage", 30);
        u.stelleAusMitNeuemKunden();
        QCOMPARE(u.ablage().rechnungen().size(), 1);
        QCOMPARE(u.modell.ausgestellt()->positionen().first().bez, QStringLiteral("Beratung"));
    }

    // A stored logo the page cannot decode is left off the PDF, and the screen says so.
    void unlesbaresLogoWirdGemeldet() {
        Umgebung u;
        // The stored logo bytes cannot be decoded as an image; the preview still opens and the
        // notice names the missing logo.
        Verkaeuferprofil::speichereLogo(u.ordner.path(), QByteArray("\x89PNG\r\n\x1a\nkaputt"));
        const QString meldung =
            QStringLiteral("Das Logo ließ sich nicht lesen und fehlt auf dem PDF.");
        u.kunde("Muster GmbH");
        u.modell.vorschau();
        QCOMPARE(u.geoeffnet.size(), 1);
        QCOMPARE(u.letzteMeldung(), meldung);
        u.stelleAusMitNeuemKunden();
        const QString ziel = u.ordner.filePath("kopie");
        u.modell.sichereNach(QUrl::fromLocalFile(ziel).toString());
        QVERIFY(QFile::exists(ziel + ".pdf"));
        // Saving the issued invoice's PDF appends the same logo notice after the path.
        QCOMPARE(u.letzteMeldung(),
                 QStringLiteral("RE-2026-0001 gesichert: %1.pdf — %2").arg(ziel, meldung));
    }

    void logoWirdGeprueft() {
        Umgebung u;
        const QString kaputt = u.ordner.filePath("logo.png");
        QFile f(kaputt);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Text in a file named .png is refused: no logo is stored and the notice names PNG.
        f.write("kein bild");
        f.close();
        u.modell.logoSetzen(kaputt);
        QVERIFY(!u.modell.zustand().value("hatLogo").toBool());
        QVERIFY(!Verkaeuferprofil::ladeLogo(u.ordner.path()));
        QVERIFY(u.letzteMeldung().contains("PNG"));
    }

    void nummernkreis() {
        Umgebung u;
        QVariantMap nk = u.modell.nummernkreis();
        QVERIFY(nk.value("aenderbar").toBool());
        QCOMPARE(nk.value("vorschau").toString(), QStringLiteral("RE-2026-0001"));
        // The chips are three ready-made formats, all for number 1 of 2026.
        QCOMPARE(nk.value("chips").toStringList(),
                 QStringList({"RE-2026-0001", "2026-0001", "2026-RE-0001"}));
        u.modell.nkSetze("aufbau", 1);
        QVERIFY(!u.modell.nummernkreis().value("kuerzelHinweis").toString().isEmpty());
        u.modell.nkSetze("eigenes", true);
        // This own pattern is rejected as invalid.
        u.modell.nkSetze("musterText", "RE %jahr%-%nr%");
        QVERIFY(!u.modell.nummernkreis().value("gueltig").toBool());
        u.modell.nkSetze("eigenes", false);
        u.modell.nkSetze("aufbau", 0);
        // The last used number " 57 " is trimmed, so the next is 0058; the first invoice gets it.
        u.modell.nkSetze("letzte", " 57 ");
        QCOMPARE(u.modell.nummernkreis().value("vorschau").toString(),
                 QStringLiteral("RE-2026-0058"));
        u.modell.nkUebernehmen();
        QCOMPARE(
            u.letzteMeldung(),
            QStringLiteral("Nummernkreis übernommen — die nächste Rechnung wird RE-2026-0058."));
        u.kunde("Muster GmbH");
        u.stelleAusMitNeuemKunden();
        QCOMPARE(u.modell.zustand().value("ergebnisNummer").toString(),
                 QStringLiteral("RE-2026-0058"));
        nk = u.modell.nummernkreis();
        // Once an invoice is issued the range can no longer be changed, and the next number shown
        // is 0059.
        QVERIFY(!nk.value("aenderbar").toBool());
        QCOMPARE(nk.value("fest").toString(),
                 QStringLiteral("Läuft seit der ersten Rechnung — nächste Nummer: RE-2026-0059"));
    }

    void sicherung() {
        Umgebung u;
        QCOMPARE(u.modell.zustand().value("sicherungStatus").toString(),
                 QStringLiteral("Noch nie gesichert"));
        QVERIFY(u.modell.zustand().value("sicherungWarnung").toBool());
        QTemporaryDir ziel;
        // The backup runs in the background: busy at once, then polled until done.
        u.modell.sichereIn(ziel.path());
        QVERIFY(u.modell.beschaeftigt());
        QTRY_VERIFY(!u.modell.beschaeftigt());
        QVERIFY2(u.letzteMeldung().contains("Dateien gesichert ("), qPrintable(u.letzteMeldung()));
        QCOMPARE(u.modell.zustand().value("sicherungStatus").toString(),
                 QStringLiteral("Heute gesichert"));
        QVERIFY(!u.modell.zustand().value("sicherungWarnung").toBool());
        // One day after the backup it reads "Zuletzt vor 1 Tag"; at 30 days the warning comes
        // back.
        u.uhr->stelle(jetzt.addDays(1));
        QCOMPARE(u.modell.zustand().value("sicherungStatus").toString(),
                 QStringLiteral("Zuletzt vor 1 Tag"));
        u.uhr->stelle(jetzt.addDays(30));
        QVERIFY(u.modell.zustand().value("sicherungWarnung").toBool());
    }

    // A folder inside the data folder is refused before anything is written, and the card
    // stays as it was; the dialog opens in the home folder until a good target is known, then
    // there, and never inside the data folder.
    void sicherungNichtInDenDatenordner() {
        Umgebung u;
        // Turns the stored start URL into a local path for comparing with folders.
        const auto start = [&] {
            return QUrl(u.modell.zustand().value("sicherungStart").toString()).toLocalFile();
        };
        QCOMPARE(start(), QDir::homePath());
        // A target inside the data folder is refused before anything is written: not busy, no
        // folder created, status unchanged.
        u.modell.sichereIn(QUrl::fromLocalFile(u.ordner.filePath("angebote")).toString());
        QVERIFY(!u.modell.beschaeftigt());
        QVERIFY2(u.letzteMeldung().contains("liegt im Datenordner"), qPrintable(u.letzteMeldung()));
        QVERIFY(!QFileInfo::exists(u.ordner.filePath("angebote")));
        QCOMPARE(u.modell.zustand().value("sicherungStatus").toString(),
                 QStringLiteral("Noch nie gesichert"));

        QTemporaryDir ziel;
        u.modell.sichereIn(ziel.path());
        QTRY_VERIFY(!u.modell.beschaeftigt());
        // After a good backup the dialog starts in that target.
        QCOMPARE(start(), ziel.path());
        // A remembered target that lies inside the data folder (from an older version) is
        // not offered again.
        u.einstellungen.schreiben("sicherung_ordner", u.ordner.path());
        u.modell.laden();
        QCOMPARE(start(), QDir::homePath());
    }
};

QTEST_MAIN(ErstellenModellTest)
#include "erstellen_modell_test.moc"

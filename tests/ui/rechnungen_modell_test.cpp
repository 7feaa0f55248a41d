/*
 * Tests RechnungenModell and the rechnungstexte helpers behind the invoice records pages.
 * Table-driven cases check the text helpers (meta line, quote status, retention, payment status,
 * time left) against fixed dates. The scenario tests each build a fresh Umgebung, wire a model
 * with setzeUhr and then setzeDienste, and file records through the same stores the model reads.
 * They then drive the model the way the page does: refresh it, act on a row index together with a
 * record number, answer the pending question, and read rows, hints and written files. Exports,
 * backup reading and XML checks finish later, so those tests poll with QTRY timeouts.
 */
#include "rechnungen/rechnungen_modell.h"
#include "rechnungen_umgebung.h"

#include "domain/basis/ablageorte.h"
#include "domain/basis/zip_archiv.h"
#include "domain/export/datev_export.h"
#include "domain/export/sicherung.h"
#include "domain/rechnung/bauplan.h"
#include "domain/rechnung/verkaeuferprofil.h"
#include "hilfen/rechnungen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

using namespace kontorello;
using namespace kontorello::domain;
using namespace kontorello::ui;
using kontorello::test::Umgebung;

namespace {

// Builds a filed-invoice entry with a fixed number, date and customer, varying only the document
// type code. The result of ausCode is dereferenced directly, and callers here pass only 380, 384
// and 386.
AbgelegteRechnung eintrag(const QString &typ) {
    AbgelegteRechnung r;
    r.nummer = QStringLiteral("RE-2025-0002");
    r.datum = QDate(2025, 3, 5);
    r.kunde = QStringLiteral("Kunde AG");
    r.typ = *ausCode(typ);
    return r;
}

// Only an accepted quote gets a follow-up invoice number, which the "angenommen" status text is
// expected to name.
Angebot angebot(Angebotsstatus status, QDate gueltigBis) {
    Angebot a;
    a.nummer = QStringLiteral("AN-2025-0001");
    a.gueltigBis = gueltigBis;
    a.status = status;
    if (status == Angebotsstatus::angenommen)
        a.wurdeRechnung = QStringLiteral("RE-2025-0009");
    return a;
}

// The invoice is dated 1 June and received on 2 June of the same year, so the retention cases
// differ only by year.
Eingangsbeleg belegVon(int jahr) {
    Eingangsbeleg b;
    b.id = QStringLiteral("EB-0001");
    b.rechnungsdatum = QDate(jahr, 6, 1);
    b.empfangenAm = QDate(jahr, 6, 2);
    return b;
}

// A complete invoice of ours as the form issues it: domestic at 19 %, or EU reverse charge.
Rechnung vollstaendig(QDate datum, bool reverseCharge = false) {
    // Both variants carry a buyer reference and an IBAN, so the only problem the check can report
    // comes from the XML a test changes afterwards.
    Rechnung r;
    r.verkaeufer = testhilfen::verkaeufer();
    r.kaeufer = testhilfen::kaeufer();
    r.datum = datum;
    r.kaeuferReferenz = QStringLiteral("Bestellung 4711");
    r.iban = QStringLiteral("DE02120300000000202051");
    r.setzePositionen({testhilfen::pos(QStringLiteral("Webseite"), 1000, 250000, 1900)});
    // Reverse charge moves the buyer to France with a VAT id and replaces the position with one at
    // rate 0 in category AE.
    if (reverseCharge) {
        r.steuerfall = Steuerfall::euRc;
        r.kaeufer.land = QStringLiteral("FR");
        r.kaeufer.plz = QStringLiteral("75002");
        r.kaeufer.ort = QStringLiteral("Paris");
        r.kaeufer.strasse = QStringLiteral("12 Rue de la Paix");
        r.kaeufer.ustId = QStringLiteral("FR40303265045");
        r.setzePositionen(
            {testhilfen::pos(QStringLiteral("Webseite"), 1000, 250000, 0, QStringLiteral("AE"))});
    }
    return r;
}

// Waits until the view's own check has come back, and until no check of an earlier load is
// left running whose result could still arrive.
bool pruefungDa(const AnsichtModell &a) {
    // First blocks until every pool task has finished, then delivers their queued results. Objects
    // scheduled with deleteLater, such as helpers of an earlier load, are not deleted by a plain
    // processEvents call outside an event loop, so deferred deletions are flushed explicitly. The
    // second processEvents delivers anything those deletions posted.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Wrapped in QTRY, so it is repeated until the state has left "laeuft" or the timeout runs
    // out.
    return a.pruefung() != QLatin1String("laeuft");
}

// Collects the "referenz" field of every finding, such as a rule id, in the order the view lists
// them.
QStringList referenzen(const AnsichtModell &a) {
    QStringList l;
    for (const QVariant &v : a.pruefBefunde())
        l << v.toMap().value(QStringLiteral("referenz")).toString();
    return l;
}

// Reads one role from every row in row order, so comparing the result checks order as well as
// content.
QStringList spalte(const Zeilenliste &liste, const QString &rolle) {
    QStringList werte;
    for (const QVariantMap &z : liste.zeilen())
        werte << z.value(rolle).toString();
    return werte;
}

} // namespace

// Every test creates its own Umgebung with a fresh archive, so no records carry over from one test
// to the next.
class RechnungenModellTest : public QObject {
    Q_OBJECT

private slots:
    // All four entries share the date 05.03.2025. Only the cancelled invoice and the cancellation
    // are red, and the settled down payment stays black.
    void metaZeile_data() {
        QTest::addColumn<AbgelegteRechnung>("r");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<bool>("rot");
        AbgelegteRechnung storniert = eintrag(QStringLiteral("380"));
        storniert.storniertDurch = QStringLiteral("RE-2025-0003");
        AbgelegteRechnung storno = eintrag(QStringLiteral("384"));
        storno.referenzAuf = QStringLiteral("RE-2025-0001");
        AbgelegteRechnung anzahlung = eintrag(QStringLiteral("386"));
        anzahlung.verrechnetIn = QStringLiteral("RE-2025-0007");
        QTest::newRow("Rechnung") << eintrag(QStringLiteral("380")) << "05.03.2025" << false;
        QTest::newRow("storniert")
            << storniert << "05.03.2025 · storniert durch RE-2025-0003" << true;
        QTest::newRow("Storno") << storno << "05.03.2025 · Korrektur/Storno zu RE-2025-0001"
                                << true;
        QTest::newRow("verrechnete Anzahlung")
            << anzahlung << "05.03.2025 · Anzahlung · verrechnet in RE-2025-0007" << false;
    }
    // The meta text, its red flag and the cancel permission are checked against the same entry, so
    // these three helpers cannot disagree.
    void metaZeile() {
        QFETCH(AbgelegteRechnung, r);
        QFETCH(QString, meta);
        QFETCH(bool, rot);
        QCOMPARE(rechnungstexte::metaZeile(r), meta);
        QCOMPARE(rechnungstexte::metaRot(r), rot);
        // Whatever is red can no longer be cancelled.
        QCOMPARE(rechnungstexte::stornierbar(r), !rot);
    }

    // Every case is evaluated at 20.03.2025 10:00. An open quote is green while valid and red once
    // its date has passed; accepted and rejected quotes ignore the date.
    void angebotStatus_data() {
        QTest::addColumn<Angebot>("a");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("farbe");
        // Viewed on 20.3.2025.
        QTest::newRow("gültig") << angebot(Angebotsstatus::offen, QDate(2025, 4, 4))
                                << "gültig bis 04.04.2025"
                                << "gruen";
        // A validity date one day before today already reads as expired on that date.
        QTest::newRow("gestern abgelaufen")
            << angebot(Angebotsstatus::offen, QDate(2025, 3, 19)) << "abgelaufen am 19.03.2025"
            << "rot";
        // The validity date has passed, but the accepted status wins and names the invoice the
        // quote became.
        QTest::newRow("angenommen") << angebot(Angebotsstatus::angenommen, QDate(2025, 3, 19))
                                    << "angenommen → RE-2025-0009"
                                    << "dunkel";
        QTest::newRow("abgelehnt")
            << angebot(Angebotsstatus::abgelehnt, QDate(2025, 4, 4)) << "abgelehnt"
            << "grau";
    }
    // angebotStatus returns the text and the colour name as a pair, unpacked here.
    void angebotStatus() {
        QFETCH(Angebot, a);
        QFETCH(QString, text);
        QFETCH(QString, farbe);
        const auto [t, f] =
            rechnungstexte::angebotStatus(a, QDateTime(QDate(2025, 3, 20), QTime(10, 0)));
        QCOMPARE(t, text);
        QCOMPARE(f, farbe);
    }

    // Deadlines follow "year plus eight": 2024 runs to 2032, 2026 to 2034, 2030 to 2038. At
    // 01.02.2034, documents from 2025 and earlier may go.
    void eingangTexte_data() {
        QTest::addColumn<QList<int>>("jahre");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QString>("frist");
        // Viewed in 2034: a document of 2025 is kept to the end of 2033.
        QTest::newRow("ein Beleg, abgelaufen")
            << QList<int>{2025} << "1 Beleg aufbewahrt · 1 Beleg darf weg"
            << "Frist abgelaufen (2033) — darf gelöscht werden, wenn keine Steuerfestsetzung mehr "
               "offen ist";
        // The deadline text describes only the first document: 2026 runs to 31.12.2034, which is
        // 11 months after 01.02.2034. The banner counts both documents.
        QTest::newRow("noch elf Monate")
            << QList<int>{2026, 2025} << "2 Belege aufbewahrt · 1 Beleg darf weg"
            << "aufbewahren bis 31.12.2034 · noch 11 Monate · länger, solange eine "
               "Steuerfestsetzung noch offen ist";
        QTest::newRow("zwei dürfen weg")
            << QList<int>{2024, 2025} << "2 Belege aufbewahrt · 2 Belege dürfen weg"
            << "Frist abgelaufen (2032) — darf gelöscht werden, wenn keine Steuerfestsetzung mehr "
               "offen ist";
        // With nothing expired, the banner drops its "darf weg" part. The first document, from
        // 2030, runs to 31.12.2038, which reads as 5 years left.
        QTest::newRow("nichts darf weg") << QList<int>{2030, 2031} << "2 Belege aufbewahrt"
                                         << "aufbewahren bis 31.12.2038 · noch 5 Jahre · länger, "
                                            "solange eine Steuerfestsetzung noch offen ist";
    }
    // The banner counts every document in the list, but the deadline text is asked only of the
    // first.
    void eingangTexte() {
        QFETCH(QList<int>, jahre);
        QFETCH(QString, banner);
        QFETCH(QString, frist);
        const QDateTime jetzt(QDate(2034, 2, 1), QTime(9, 0));
        QList<Eingangsbeleg> belege;
        for (int j : jahre)
            belege << belegVon(j);
        QCOMPARE(rechnungstexte::eingangBanner(belege, jetzt), banner);
        // A list is never empty here, because every data row names at least one year.
        QCOMPARE(rechnungstexte::eingangFrist(belege.first(), jetzt), frist);
    }

    // What a row says about payment: paid with its day, open with its due day, overdue in
    // days (singular for one), and nothing for an invoice nothing is owed on.
    void zahlstatus_data() {
        QTest::addColumn<bool>("bezahlt");
        // The -1000 marker means no open item at all; zahlstatus is then given nullptr instead of
        // a pointer to the item.
        QTest::addColumn<int>("tageUeberfaellig"); // -1000: no open item
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("farbe");
        QTest::newRow("bezahlt") << true << -1000 << "bezahlt am 05.03.2025"
                                 << "gruen";
        // A negative value and 0 both read as open with the due date, in grey; "überfällig" starts
        // at one day.
        QTest::newRow("offen") << false << -3 << "offen · fällig am 19.03.2025"
                               << "grau";
        QTest::newRow("heute fällig") << false << 0 << "offen · fällig am 19.03.2025"
                                      << "grau";
        QTest::newRow("ein Tag") << false << 1 << "überfällig seit 1 Tag"
                                 << "rot";
        QTest::newRow("zwölf Tage") << false << 12 << "überfällig seit 12 Tagen"
                                    << "rot";
        // An invoice that is neither paid nor open, as after cancellation, gives an empty text and
        // colour.
        QTest::newRow("storniert") << false << -1000 << ""
                                   << "";
    }
    void zahlstatus() {
        QFETCH(bool, bezahlt);
        QFETCH(int, tageUeberfaellig);
        QFETCH(QString, text);
        QFETCH(QString, farbe);
        AbgelegteRechnung r;
        r.nummer = QStringLiteral("RE-1");
        // The paid case also has no open item, so the payment date alone has to produce its text.
        if (bezahlt)
            r.bezahltAm = QDate(2025, 3, 5);
        OffenerPosten p;
        p.rechnung = r;
        p.faelligAm = QDateTime(QDate(2025, 3, 19), QTime(0, 0));
        p.tageUeberfaellig = tageUeberfaellig;
        // The item is passed only when one exists, just as for a row the model builds.
        const auto [t, f] = rechnungstexte::zahlstatus(r, tageUeberfaellig == -1000 ? nullptr : &p);
        QCOMPARE(t, text);
        QCOMPARE(f, farbe);
    }

    // The time left reads in days, months or years, never "noch 1 Jahr" for a few days.
    void restzeit_data() {
        // The deadline is always 31.12.2033. The last day itself reads as one day left, so days
        // are counted inclusively: 17.11.2033 gives 14 days in November plus 31 in December, 45 in
        // all. 61 days already read in months.
        QTest::addColumn<QDate>("heute");
        QTest::addColumn<QString>("text");
        QTest::newRow("letzter Tag") << QDate(2033, 12, 31) << "noch 1 Tag";
        QTest::newRow("16 Tage") << QDate(2033, 12, 16) << "noch 16 Tage";
        QTest::newRow("45 Tage") << QDate(2033, 11, 17) << "noch 45 Tage";
        QTest::newRow("zwei Monate") << QDate(2033, 11, 1) << "noch 2 Monate";
        QTest::newRow("ein Jahr") << QDate(2033, 1, 1) << "noch 1 Jahr";
        QTest::newRow("elf Monate") << QDate(2033, 2, 1) << "noch 11 Monate";
        QTest::newRow("acht Jahre") << QDate(2026, 1, 1) << "noch 8 Jahre";
    }
    void restzeit() {
        QFETCH(QDate, heute);
        QFETCH(QString, text);
        QCOMPARE(rechnungstexte::restzeit(heute, QDate(2033, 12, 31)), text);
    }

    // An empty archive opens with no rows and sharing disabled. Invoices filed afterwards appear
    // only after auffrischen.
    void zeilenNeuesteZuerstUndLeer() {
        Umgebung u;
        RechnungenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        QVERIFY(m.ablageOffen());
        QCOMPARE(m.anzahlAbgelegt(), 0);
        QVERIFY(!m.weitergebenAktiv());
        const QString erste = u.stelleAus(10000, QDate(2025, 3, 5));
        const QString zweite = u.stelleAus(20000, QDate(2025, 3, 6));
        m.auffrischen();
        // The second invoice filed is newest, so it comes first.
        QCOMPARE(spalte(*static_cast<Zeilenliste *>(m.ausgang()), QStringLiteral("nummer")),
                 QStringList({zweite, erste}));
        QVERIFY(m.weitergebenAktiv());
        const QVariantMap z = static_cast<Zeilenliste *>(m.ausgang())->zeile(0);
        // Row 0 is the 20000-cent invoice: 200,00 € net plus 19 % gives 238,00 €.
        QCOMPARE(z.value(QStringLiteral("betrag")).toString(), QStringLiteral("238,00 €"));
        QCOMPARE(z.value(QStringLiteral("mailText")).toString(),
                 QStringLiteral("Per E-Mail an den Kunden"));
        QVERIFY(z.value(QStringLiteral("hatBauplan")).toBool());
    }

    // stornieren only asks; the cancellation is filed only by the answer. It is dated at the
    // clock's today, 20.03.2025.
    void stornierenFragtUndLegtAb() {
        Umgebung u;
        RechnungenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        const QString nummer = u.stelleAus(10000, QDate(2025, 3, 5));
        m.auffrischen();
        auto *liste = static_cast<Zeilenliste *>(m.ausgang());

        m.stornieren(0, nummer);
        QVERIFY(m.frageOffen());
        QCOMPARE(m.frageTitel(), nummer + QStringLiteral(" stornieren?"));
        QCOMPARE(m.frageJa(), QStringLiteral("Stornieren"));
        // Declining files nothing, so the list still has its single row.
        m.antworte(false);
        QCOMPARE(liste->count(), 1);

        m.stornieren(0, nummer);
        m.antworte(true);
        QVERIFY(!m.frageOffen());
        // The cancellation is a row of its own, and as the newest one it takes row 0.
        QCOMPARE(liste->count(), 2);
        const QVariantMap storno = liste->zeile(0);
        QCOMPARE(storno.value(QStringLiteral("meta")).toString(),
                 QStringLiteral("20.03.2025 · Korrektur/Storno zu ") + nummer);
        // Negated gross of the 10000-cent invoice: 100,00 € plus 19 %.
        QCOMPARE(storno.value(QStringLiteral("betrag")).toString(), QStringLiteral("-119,00 €"));
        QVERIFY(!storno.value(QStringLiteral("stornierbar")).toBool());
        const QVariantMap original = liste->zeile(1);
        QVERIFY(original.value(QStringLiteral("meta"))
                    .toString()
                    .endsWith(QStringLiteral("storniert durch ") +
                              storno.value(QStringLiteral("nummer")).toString()));
        QVERIFY(original.value(QStringLiteral("metaRot")).toBool());
        // A cancelled invoice offers no second cancellation.
        m.stornieren(1, nummer);
        QVERIFY(!m.frageOffen());
    }

    // A click that names another record than the row shows by now (the list changed under
    // the pointer) does nothing and says so; the row's own record is acted on.
    void zeileMitAnderemEintragWirdAbgelehnt() {
        // A row index must match the record number before anything is asked.
        Umgebung u;
        RechnungenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        const QString erste = u.stelleAus(10000, QDate(2025, 3, 5));
        const QString zweite = u.stelleAus(20000, QDate(2025, 3, 6));
        m.auffrischen();
        // Newest first: row 0 shows the second invoice.
        m.stornieren(0, erste);
        QVERIFY(!m.frageOffen());
        // The hint names the number the click carried, which row 0 no longer shows.
        QVERIFY(m.letzterHinweis().startsWith(
            QStringLiteral("In dieser Zeile steht inzwischen nicht mehr %1").arg(erste)));
        // With two invoices there is no row 7, so this click is refused too.
        m.stornieren(7, erste);
        QVERIFY(!m.frageOffen());
        m.stornieren(0, zweite);
        QCOMPARE(m.frageTitel(), zweite + QStringLiteral(" stornieren?"));
        m.antworte(false);
        // Only a question was opened and then declined, so no cancellation was filed.
        QCOMPARE(u.speicher.appAblage().speicher->rechnungen().size(), 2);
    }

    // An issued invoice opens in the readable view from its filed XML, with the status its row
    // shows and the row's actions; paying it changes both.
    void eigeneRechnungAnsehen() {
        // ansehen returns whether the row and the number matched. The view status repeats the
        // row's payment text after the issue date.
        Umgebung u;
        RechnungenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        const QString nummer = u.stelleAus(10000, QDate(2025, 3, 5));
        m.auffrischen();
        auto *liste = static_cast<Zeilenliste *>(m.ausgang());
        const QString zahlung = liste->zeile(0).value(QStringLiteral("zahlstatus")).toString();
        QVERIFY(!zahlung.isEmpty());
        QVERIFY(m.ansehen(0, nummer));
        auto *a = static_cast<AnsichtModell *>(m.ansicht());
        QVERIFY2(a->titel().endsWith(nummer), qPrintable(a->titel()));
        QCOMPARE(a->status(), QStringLiteral("Ausgestellt am 05.03.2025 · ") + zahlung);
        QStringList aktionen;
        for (const QVariant &v : m.ansichtAktionen())
            aktionen << v.toMap().value(QStringLiteral("name")).toString();
        // The actions are compared as a list, so their order counts too.
        QCOMPARE(aktionen, (QStringList{"sichern", "senden", "teilen", "stornieren"}));

        // Payment is recorded directly in the store, so the model sees it only after auffrischen.
        u.speicher.appAblage().speicher->markiereBezahlt(nummer, QDate(2025, 3, 20));
        m.auffrischen();
        QCOMPARE(liste->zeile(0).value(QStringLiteral("zahlstatus")).toString(),
                 QStringLiteral("bezahlt am 20.03.2025"));
        QCOMPARE(liste->zeile(0).value(QStringLiteral("zahlFarbe")).toString(),
                 QStringLiteral("gruen"));
        // The view picks up the new status only when it is opened again.
        QVERIFY(m.ansehen(0, nummer));
        QCOMPARE(a->status(), QStringLiteral("Ausgestellt am 05.03.2025 · bezahlt am 20.03.2025"));
        // A number that row 0 does not show opens nothing and returns false.
        QVERIFY(!m.ansehen(0, QStringLiteral("RE-anders")));
    }

    // The view of an own invoice carries its filed XML checked as its issuer, in the band of the
    // result view after issuing: green for a domestic and an EU reverse-charge invoice (no hint
    // for the recipient), red with the rule for a filed XML whose totals do not add up. Each row
    // opens its own invoice's band, also when another was opened just before; paid and
    // cancelled invoices are checked alike.
    void eigeneRechnungGeprueft() {
        // The three invoices are filed oldest first (3, 4 and 5 March), so newest first puts
        // inland in row 0, kaputt in row 1 and rc in row 2.
        Umgebung u;
        RechnungenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        const auto ablage = u.speicher.appAblage().speicher;
        Rechnung rc = vollstaendig(QDate(2025, 3, 3), true);
        Rechnung kaputt = vollstaendig(QDate(2025, 3, 4));
        Rechnung inland = vollstaendig(QDate(2025, 3, 5));
        for (Rechnung *r : {&rc, &kaputt, &inland})
            ablage->ausstellenUndAblegen(*r);
        QFile datei(ablage->ordner() + QStringLiteral("/rechnungen/") +
                    ablage->finde(*kaputt.nummer)->datei);
        QVERIFY(datei.open(QIODevice::ReadOnly));
        QString xml = QString::fromUtf8(datei.readAll());
        datei.close();
        // The gross total no longer equals net plus VAT.
        const QRegularExpression brutto(QStringLiteral("<cbc:TaxInclusiveAmount([^>]*)>[^<]*"));
        // Asserting the match first ensures that the replace below really changes the total;
        // otherwise the red case would test nothing.
        QVERIFY(xml.contains(brutto));
        // The backreference keeps whatever attributes the element had, and only its amount becomes
        // 9999.99.
        xml.replace(brutto, QStringLiteral("<cbc:TaxInclusiveAmount\\1>9999.99"));
        QVERIFY(datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
        datei.write(xml.toUtf8());
        datei.close();

        m.auffrischen();
        QCOMPARE(m.zeileVon(*inland.nummer), 0);
        QCOMPARE(m.zeileVon(*kaputt.nummer), 1);
        QCOMPARE(m.zeileVon(*rc.nummer), 2);
        // One view object serves every ansehen call, so a late result of an earlier load would
        // land on the view that now shows another invoice.
        auto *a = static_cast<AnsichtModell *>(m.ansicht());
        QStringList gesehen;
        // Connected before the first ansehen, so every state change is recorded as the title's
        // last word (the number) plus the state.
        connect(a, &AnsichtModell::pruefungGeaendert, this,
                [&] { gesehen << a->titel().section(u' ', -1) + u' ' + a->pruefung(); });

        // The red one opened, then at once the green one: only the green band ever shows.
        QVERIFY(m.ansehen(1, *kaputt.nummer));
        // The check runs outside the call: directly after opening, the view shows the running
        // state and its waiting text.
        QCOMPARE(a->pruefung(), QStringLiteral("laeuft"));
        QCOMPARE(a->pruefText(), QStringLiteral("Wird geprüft …"));
        QVERIFY(m.ansehen(0, *inland.nummer));
        QTRY_VERIFY_WITH_TIMEOUT(pruefungDa(*a), 120000);
        QCOMPARE(a->pruefung(), QStringLiteral("gruen"));
        // Any recorded state ending in " rot" would mean the abandoned red invoice's result once
        // reached the view.
        for (const QString &g : gesehen)
            QVERIFY2(!g.endsWith(QLatin1String(" rot")), qPrintable(gesehen.join(" | ")));

        // Opens every row in turn, so each check starts while the previous invoice was just shown.
        const auto pruefeZeilen = [&](const QString &wann) {
            struct Fall {
                int zeile;
                QString nummer, ampel, regel;
            };
            for (const Fall &f :
                 {Fall{0, *inland.nummer, "gruen", {}}, Fall{1, *kaputt.nummer, "rot", "BR-CO-15"},
                  Fall{2, *rc.nummer, "gruen", {}}}) {
                const QString fall = wann + u' ' + f.nummer;
                QVERIFY2(m.ansehen(f.zeile, f.nummer), qPrintable(fall));
                QVERIFY2(a->titel().endsWith(f.nummer), qPrintable(fall));
                QTRY_VERIFY_WITH_TIMEOUT(pruefungDa(*a), 120000);
                QVERIFY2(a->pruefung() == f.ampel, qPrintable(fall + u' ' + a->pruefText() + u' ' +
                                                              referenzen(*a).join(',')));
                // A green result carries the fixed pass text and no findings. A red one starts
                // with the issued-but-flagged text, lists BR-CO-15 among its references, and marks
                // its first finding as an error.
                if (f.ampel == QLatin1String("gruen")) {
                    QCOMPARE(a->pruefText(),
                             QStringLiteral("EN 16931 und XRechnung 3.0: keine Beanstandung"));
                    QVERIFY2(a->pruefBefunde().isEmpty(), qPrintable(fall));
                } else {
                    QVERIFY2(a->pruefText().startsWith(
                                 QStringLiteral("Festgeschrieben — aber die Prüfung meldet")),
                             qPrintable(a->pruefText()));
                    QVERIFY2(referenzen(*a).join(',').contains(f.regel),
                             qPrintable(referenzen(*a).join(',')));
                    QVERIFY(a->pruefBefunde().first().toMap().value("fehler").toBool());
                }
            }
        };
        pruefeZeilen(QStringLiteral("ausgestellt"));
        // A failing QVERIFY inside the lambda returns only from the lambda, so the test stops here
        // itself.
        if (QTest::currentTestFailed())
            return;

        ablage->markiereBezahlt(*inland.nummer, QDate(2025, 3, 20));
        m.auffrischen();
        // zeileVon supplies the row that matches the number, so the cancellation is not refused as
        // a mismatch.
        m.stornieren(m.zeileVon(*rc.nummer), *rc.nummer);
        QVERIFY(m.frageOffen());
        m.antworte(true);
        QVERIFY(ablage->finde(*rc.nummer)->storniertDurch);
        // The cancellation stands on top now; the three keep their order below it.
        m.auffrischen();
        // The cancellation takes row 0, which moves inland to row 1 and rc to row 3.
        QCOMPARE(m.zeileVon(*inland.nummer), 1);
        QVERIFY(m.ansehen(1, *inland.nummer));
        QVERIFY2(a->status().contains(QStringLiteral("bezahlt")), qPrintable(a->status()));
        QTRY_VERIFY_WITH_TIMEOUT(pruefungDa(*a), 120000);
        QCOMPARE(a->pruefung(), QStringLiteral("gruen"));
        QVERIFY(m.ansehen(3, *rc.nummer));
        QVERIFY2(a->status().contains(QStringLiteral("storniert")), qPrintable(a->status()));
        QTRY_VERIFY_WITH_TIMEOUT(pruefungDa(*a), 120000);
        QCOMPARE(a->pruefung(), QStringLiteral("gruen"));
        QVERIFY(a->pruefBefunde().isEmpty());
    }

    void angebotUmwandelnSchaltetAufAusgang() {
        // The quote is for 50000 cents net, which is 500,00 € plus 19 %, or 595,00 € gross.
        Umgebung u;
        const Rechnung r = Umgebung::entwurf(50000, QDate(2025, 3, 1));
        const Angebot a = u.speicher.appAngebote().speicher->anlegen(r, bauplanVon(r));
        RechnungenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        // Segment 1 is the quote list, as its title shows; row 0 there is the quote.
        m.waehleSegment(1);
        QCOMPARE(m.titel(), QStringLiteral("Meine Angebote"));
        m.umwandeln(0, a.nummer);
        QCOMPARE(m.frageTitel(), a.nummer + QStringLiteral(" in Rechnung umwandeln?"));
        QVERIFY(m.frageText().startsWith(QStringLiteral("An Kunde AG über 595,00 € brutto.")));
        QVERIFY(m.frageText().contains(QStringLiteral("das heutige Datum (20.03.2025)")));
        m.antworte(true);
        // After conversion the page switches back to segment 0, the issued invoices.
        QCOMPARE(m.segment(), 0);
        QCOMPARE(m.anzahlAbgelegt(), 1);
        const QString nummer = u.speicher.appAblage().speicher->rechnungen().first().nummer;
        QCOMPARE(m.letzterHinweis(), nummer + QStringLiteral(" aus ") + a.nummer +
                                         QStringLiteral(" erstellt und festgeschrieben."));
        // The invoice takes today's date, 20.03.2025, not the quote's 1 March, as the question
        // announced.
        QCOMPARE(u.speicher.appAblage().speicher->rechnungen().first().datum, QDate(2025, 3, 20));
        const QVariantMap zeile = static_cast<Zeilenliste *>(m.angebote())->zeile(0);
        QCOMPARE(zeile.value(QStringLiteral("status")).toString(),
                 QStringLiteral("angenommen → ") + nummer);
        // An accepted quote is no longer open and cannot be deleted.
        QVERIFY(!zeile.value(QStringLiteral("offen")).toBool());
        QVERIFY(!zeile.value(QStringLiteral("loeschbar")).toBool());
    }

    void angebotOhneBauplanUndAbgelehntLoeschen() {
        // A quote filed with an empty item plan has no positions to build an invoice or a document
        // from.
        Umgebung u;
        Rechnung r = Umgebung::entwurf(50000, QDate(2025, 3, 1));
        auto buch = u.speicher.appAngebote().speicher;
        const Angebot leer = buch->anlegen(r, Json::object());
        RechnungenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        m.umwandeln(0, leer.nummer);
        // Conversion refuses with a hint and asks nothing.
        QVERIFY(!m.frageOffen());
        QCOMPARE(m.letzterHinweis(), QStringLiteral("Zu diesem Angebot fehlen die Positionsdaten — "
                                                    "bitte die Rechnung neu erfassen."));
        m.angebotTeilen(0, leer.nummer);
        QCOMPARE(m.letzterHinweis(),
                 QStringLiteral("Zu diesem Angebot fehlen die Positionsdaten."));

        // Rejection does not need the item plan, and a rejected quote may be deleted after asking.
        m.ablehnen(0, leer.nummer);
        QCOMPARE(static_cast<Zeilenliste *>(m.angebote())->zeile(0).value("status").toString(),
                 QStringLiteral("abgelehnt"));
        m.angebotLoeschen(0, leer.nummer);
        QCOMPARE(m.frageTitel(), leer.nummer + QStringLiteral(" löschen?"));
        m.antworte(true);
        QCOMPARE(static_cast<Zeilenliste *>(m.angebote())->count(), 0);
        // Deleting removes the quote from the store as well, not only from the list.
        QVERIFY(buch->angebote().isEmpty());
    }

    void pdfSichernHaengtEndungAn_data() {
        // A name without an extension gets ".pdf" added. An upper-case ".PDF" already counts as
        // the extension and is kept as written.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("datei");
        QTest::newRow("ohne Endung") << "rechnung"
                                     << "rechnung.pdf";
        QTest::newRow("Großbuchstaben") << "RECHNUNG.PDF"
                                        << "RECHNUNG.PDF";
    }
    void pdfSichernHaengtEndungAn() {
        QFETCH(QString, name);
        QFETCH(QString, datei);
        Umgebung u;
        const QString nummer = u.stelleAus(10000, QDate(2025, 3, 5));
        RechnungenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        // Both the title and the proposed file name are built from the invoice number alone.
        QCOMPARE(m.speicherTitel(0, nummer), QStringLiteral("Rechnung %1 sichern").arg(nummer));
        QCOMPARE(m.speicherVorschlag(0, nummer), nummer + QStringLiteral(".pdf"));
        const QString ziel = u.temp.filePath(name);
        m.pdfSichern(0, nummer, ziel);
        const QString erwartet = u.temp.filePath(datei);
        QCOMPARE(m.letzteDatei(), erwartet);
        QFile f(erwartet);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file written must be a PDF, and the hint names the final path after the extension is
        // added.
        QVERIFY(f.readAll().startsWith("%PDF"));
        QCOMPARE(m.letzterHinweis(), QStringLiteral("%1 gesichert: %2").arg(nummer, erwartet));
    }

    // A stored logo the page cannot decode is left off every PDF the page makes, and said.
    void unlesbaresLogoWirdGemeldet() {
        // The bytes stored as the logo do not decode as an image. The logo goes into the
        // environment's data folder, where the page reads it.
        Umgebung u;
        const QString nummer = u.stelleAus(10000, QDate(2025, 3, 5));
        Verkaeuferprofil::speichereLogo(u.temp.path() + QStringLiteral("/daten"),
                                        QByteArray("\x89PNG\r\n\x1a\nkaputt"));
        const QString meldung =
            QStringLiteral("Das Logo ließ sich nicht lesen und fehlt auf dem PDF.");
        RechnungenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        const QString ziel = u.temp.filePath(QStringLiteral("rechnung.pdf"));
        m.pdfSichern(0, nummer, ziel);
        // Saving still succeeds; the logo message is appended after a dash.
        QCOMPARE(m.letzterHinweis(),
                 QStringLiteral("%1 gesichert: %2 — %3").arg(nummer, ziel, meldung));
        m.teilen(0, nummer);
        // Sharing reports only the logo message.
        QCOMPARE(m.letzterHinweis(), meldung);
        const QString paket = u.temp.filePath(QStringLiteral("datev.zip"));
        m.datevExport(QStringLiteral("1234567"), QStringLiteral("12345"), false, 2025, paket);
        // The booking package is built in the background, so the test waits until the model is no
        // longer busy, for up to 30 s.
        QTRY_VERIFY_WITH_TIMEOUT(!m.beschaeftigt(), 30000);
        QCOMPARE(m.letzterHinweis(),
                 QStringLiteral("DATEV-Paket gesichert: %1 · 1 Rechnungen, 1 Buchungszeilen — ")
                         .arg(paket) +
                     meldung);
        QCOMPARE(m.letzteDatei(), paket);
        QVERIFY(QFileInfo(paket).size() > 0);
    }

    void sucheUndJahr_data() {
        // Alpha: 100000 cents net, 1.190,00 € gross. Search text is trimmed and case-insensitive,
        // and amounts match with or without the thousands dot. Year 0 means every year, and
        // filters combine, so "zeta" within 2025 finds nothing.
        QTest::addColumn<QString>("suche");
        QTest::addColumn<int>("jahr");
        QTest::addColumn<QStringList>("kunden");
        QTest::newRow("alles") << "" << 0 << QStringList{"Zeta KG", "Beta AG", "Alpha GmbH"};
        QTest::newRow("Kunde, andere Schreibung") << "  beta " << 0 << QStringList{"Beta AG"};
        QTest::newRow("Betrag deutsch") << "1.190,00 €" << 0 << QStringList{"Alpha GmbH"};
        QTest::newRow("Betrag ohne Punkt") << "1190,00" << 0 << QStringList{"Alpha GmbH"};
        QTest::newRow("Nummernteil") << "2024-" << 0 << QStringList{"Zeta KG"};
        QTest::newRow("Jahr") << "" << 2025 << QStringList{"Beta AG", "Alpha GmbH"};
        QTest::newRow("Jahr und Suche") << "zeta" << 2025 << QStringList{};
    }
    void sucheUndJahr() {
        QFETCH(QString, suche);
        QFETCH(int, jahr);
        QFETCH(QStringList, kunden);
        Umgebung u;
        // Zeta is filed last, though dated 2024, and still comes first, so rows follow filing
        // order rather than invoice date.
        u.stelleAus(100000, QDate(2025, 1, 10), QStringLiteral("Alpha GmbH"));
        u.stelleAus(2000, QDate(2025, 2, 10), QStringLiteral("Beta AG"));
        u.stelleAus(3000, QDate(2024, 12, 30), QStringLiteral("Zeta KG"));
        RechnungenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        // The year list holds only years that have invoices, newest first.
        QCOMPARE(m.jahre(), QVariantList({2025, 2024}));
        m.setzeJahr(jahr);
        m.setzeSuche(suche);
        QCOMPARE(spalte(*static_cast<Zeilenliste *>(m.ausgang()), QStringLiteral("kunde")), kunden);
    }

    void monatssummenStimmenMitDatevUeberein() {
        // Two January invoices add up to 100000 + 2055 = 102055 cents net. The 2024 invoice stays
        // out of the 2025 months.
        Umgebung u;
        u.stelleAus(100000, QDate(2025, 1, 10));
        u.stelleAus(2055, QDate(2025, 1, 31));
        u.stelleAus(3000, QDate(2025, 3, 1));
        u.stelleAus(7000, QDate(2024, 3, 1));
        auto ablage = u.speicher.appAblage().speicher;
        // Index 2 is the third invoice filed, the March 2025 one; its cancellation adds a second
        // March entry with the opposite amount.
        ablage->storniereUndAblege(ablage->rechnungen().at(2));
        const auto monate = rechnungstexte::monatssummen(ablage->rechnungen(), 2025);
        QCOMPARE(monate.at(0).anzahl, 2);
        QCOMPARE(monate.at(0).netto, qint64(102055));
        // The cancellation of March is dated on the day it was made (20 March).
        QCOMPARE(monate.at(2).anzahl, 2);
        // Index 2 is March, as index 0 is January: the invoice and its cancellation cancel out to
        // 0.
        QCOMPARE(monate.at(2).netto, qint64(0));

        // Gross of the year from the chart equals the signed DATEV booking amounts.
        qint64 brutto = 0;
        for (const auto &m : monate)
            brutto += m.netto + m.ust;
        qint64 gebucht = 0;
        for (const AbgelegteRechnung &e : ablage->rechnungen()) {
            if (e.datum.year() != 2025)
                continue;
            for (const Buchungszeile &z : zeilenAus(rechnungAusBauplan(e), DatevEinstellungen{}))
                gebucht += z.sollHaben == QLatin1String("H") ? -z.betragCent : z.betragCent;
        }
        QCOMPARE(brutto, gebucht);
    }

    void datevExportImHintergrund() {
        // Two March 2025 invoices at 19 %: the package books both, one line each.
        Umgebung u;
        u.stelleAus(10000, QDate(2025, 3, 5));
        u.stelleAus(20000, QDate(2025, 3, 6));
        RechnungenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        // The package lands in the file the user chose, under the proposed name.
        QCOMPARE(m.datevVorschlag(), QStringLiteral("DATEV_2025-03.zip"));
        const QString ziel = u.temp.filePath(QStringLiteral("Kanzlei/") + m.datevVorschlag());
        // The target folder is created beforehand; the export writes into the exact path it is
        // given.
        QDir().mkpath(u.temp.filePath(QStringLiteral("Kanzlei")));
        // The consultant number has surrounding spaces, and the third argument selects SKR04.
        m.datevExport(QStringLiteral(" 1234567 "), QStringLiteral("12345"), true, 2025, ziel);
        // Still busy right after the call, which shows the work runs outside it.
        QVERIFY(m.beschaeftigt());
        QTRY_VERIFY_WITH_TIMEOUT(!m.beschaeftigt(), 30000);
        QCOMPARE(
            m.letzterHinweis(),
            QStringLiteral("DATEV-Paket gesichert: %1 · 2 Rechnungen, 2 Buchungszeilen").arg(ziel));
        QCOMPARE(m.letzteDatei(), ziel);
        QFile f(ziel);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const auto eintraege = leseZip(f.readAll());
        QVERIFY(eintraege);
        QStringList namen;
        for (const auto &e : *eintraege)
            namen << e.name;
        QVERIFY(namen.contains(QStringLiteral("EXTF_Buchungsstapel.csv")));
        QVERIFY(namen.contains(QStringLiteral("document.xml")));
        // The numbers were kept, trimmed, with the chosen chart.
        const DatevEinstellungen e = ladeDatevEinstellungen(u.einstellungen);
        QCOMPARE(e.beraternummer, QStringLiteral("1234567"));
        QCOMPARE(e.rahmen, Kontenrahmen::skr04);
        // datevVorbereiten reloads the stored settings, so the dialog now offers SKR04.
        m.datevVorbereiten();
        QVERIFY(m.datevSkr04());
    }

    // The DATEV dialog offers the archive's years, the proposed one chosen (last year in
    // March); the package of that year books its invoices and carries the invoice received in
    // it as original and readable copy, unbooked.
    void datevPaketEinesJahresMitEingang() {
        // The received invoice is dated 2019 but filed as received on 01.06.2024, so the receipt
        // date is what puts it in the 2024 package.
        Umgebung u;
        u.stelleAus(10000, QDate(2025, 3, 5));
        u.stelleAus(20000, QDate(2024, 11, 2));
        auto fremd = Ablage::oeffnen(u.temp.filePath(QStringLiteral("fremd")));
        Rechnung lieferung = Umgebung::entwurf(5000, QDate(2019, 5, 1), QStringLiteral("Wir"));
        lieferung.verkaeufer.name = QStringLiteral("Lieferant KG");
        const QByteArray xml = fremd.ausstellenUndAblegen(lieferung);
        auto eingang = Eingangsablage::oeffnen(
            ablageorte::in(u.datenordner.datenverzeichnis(), ablageorte::eingang),
            std::make_shared<FesteUhr>(QDateTime(QDate(2024, 6, 1), QTime(12, 0))));
        const Eingangsbeleg beleg =
            *eingang.ablegen(liesEingang(xml, QStringLiteral("lieferung.xml"))).beleg;
        // The document was written through a separate store object, so the app's cached stores are
        // dropped and reopened.
        u.dienste.verwirfZwischenspeicher();

        RechnungenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        m.datevVorbereiten();
        QCOMPARE(m.datevJahre(), QVariantList({2025, 2024}));
        // Index 1 of the years [2025, 2024] is 2024, the year before the clock's March 2025.
        QCOMPARE(m.datevJahrIndex(), 1);

        const QString ziel = u.temp.filePath(QStringLiteral("datev.zip"));
        m.datevExport(QStringLiteral("1234567"), QStringLiteral("12345"), false, 2024, ziel);
        QTRY_VERIFY_WITH_TIMEOUT(!m.beschaeftigt(), 30000);
        QCOMPARE(
            m.letzterHinweis(),
            QStringLiteral("DATEV-Paket gesichert: %1 · 1 Rechnungen, 1 Buchungszeilen").arg(ziel));
        QFile f(ziel);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const auto zip = leseZip(f.readAll());
        QVERIFY(zip);
        QMap<QString, QByteArray> paket;
        for (const ZipEintrag &e : *zip)
            paket.insert(e.name, e.inhalt);
        const QString base = QFileInfo(beleg.datei).completeBaseName();
        // The original is stored byte for byte under eingang/ with its filed name, next to a PDF
        // copy named after its base name.
        QCOMPARE(paket.value(QStringLiteral("eingang/") + beleg.datei), xml);
        const QByteArray lesefassung =
            paket.value(QStringLiteral("eingang/%1_lesefassung.pdf").arg(base));
        QVERIFY(lesefassung.startsWith("%PDF-"));
        const QByteArray document = paket.value(QStringLiteral("document.xml"));
        QVERIFY(document.contains(("name=\"eingang/" + beleg.datei + "\"").toUtf8()));
        QVERIFY(document.contains(("name=\"eingang/" + base + "_lesefassung.pdf\"").toUtf8()));
        // The booking CSV never names the supplier, so the received invoice is carried in the
        // package but not booked.
        QVERIFY(!paket.value(QStringLiteral("EXTF_Buchungsstapel.csv")).contains("Lieferant"));
    }

    // Deleting a received invoice whose retention period is over asks first, naming it, and
    // the answer deletes exactly the document of the row asked about: first, middle and last.
    void eingangLoeschenFragtUndTrifftSeineZeile_data() {
        // Covers the first, middle and last row, so an off-by-one between row and document would
        // show.
        QTest::addColumn<int>("zeile");
        QTest::newRow("erste") << 0;
        QTest::newRow("mittlere") << 1;
        QTest::newRow("letzte") << 2;
    }
    void eingangLoeschenFragtUndTrifftSeineZeile() {
        QFETCH(int, zeile);
        // All three documents are received on 01.06.2010 and dated 1, 2 and 3 March 2010. Kept to
        // the end of 2018, they may be deleted at the clock's 2025.
        Umgebung u;
        auto fremd = Ablage::oeffnen(u.temp.filePath(QStringLiteral("fremd")));
        auto eingang = Eingangsablage::oeffnen(
            ablageorte::in(u.datenordner.datenverzeichnis(), ablageorte::eingang),
            std::make_shared<FesteUhr>(QDateTime(QDate(2010, 6, 1), QTime(12, 0))));
        QStringList ids;
        QStringList nummern;
        for (const char *lieferant : {"Lieferant Eins", "Lieferant Zwei", "Lieferant Drei"}) {
            Rechnung r =
                Umgebung::entwurf(5000, QDate(2010, 3, 1 + int(ids.size())), QStringLiteral("Wir"));
            r.verkaeufer.name = QString::fromUtf8(lieferant);
            const QByteArray xml = fremd.ausstellenUndAblegen(r);
            ids << eingang.ablegen(liesEingang(xml, *r.nummer + QStringLiteral(".xml"))).beleg->id;
            nummern << *r.nummer;
        }
        // The received documents were filed through another store object, so the app reopens its
        // own before the model reads it.
        u.dienste.verwirfZwischenspeicher();
        RechnungenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        const auto &liste = *static_cast<Zeilenliste *>(m.eingang());
        // Newest first.
        const QStringList zeilen{ids.at(2), ids.at(1), ids.at(0)};
        QCOMPARE(spalte(liste, QStringLiteral("belegId")), zeilen);
        const QString id = zeilen.at(zeile);
        const qsizetype i = ids.indexOf(id);
        const QString lieferant =
            QStringList{"Lieferant Eins", "Lieferant Zwei", "Lieferant Drei"}.at(i);

        // A row that shows another document asks nothing.
        m.eingangLoeschen((zeile + 1) % 3, id);
        QVERIFY(!m.frageOffen());

        m.eingangLoeschen(zeile, id);
        QVERIFY(m.frageOffen());
        QVERIFY(m.frageGefaehrlich());
        QCOMPARE(m.frageTitel(), QStringLiteral("Eingangsrechnung endgültig löschen?"));
        QCOMPARE(m.frageJa(), QStringLiteral("Endgültig löschen"));
        // The date field "0%3" with i + 1 between 1 and 3 gives 01.03.2010 to 03.03.2010, matching
        // the invoice dates.
        const QString was = QStringLiteral("%1 · Rechnung %2 vom 0%3.03.2010 (%4)")
                                .arg(lieferant, nummern.at(i))
                                .arg(i + 1)
                                .arg(id);
        QVERIFY2(m.frageText().startsWith(was), qPrintable(m.frageText()));
        QVERIFY(m.frageText().contains(QStringLiteral("endgültig aus dem Archiv entfernt")));
        QCOMPARE(liste.count(), 3);

        // No: everything stays.
        m.antworte(false);
        QCOMPARE(liste.count(), 3);
        QCOMPARE(u.speicher.appEingangsablage().speicher->belege().size(), 3);

        m.eingangLoeschen(zeile, id);
        m.antworte(true);
        QVERIFY(!m.frageOffen());
        QStringList uebrig = zeilen;
        uebrig.removeAt(zeile);
        QCOMPARE(spalte(liste, QStringLiteral("belegId")), uebrig);
        QStringList gespeichert;
        for (const Eingangsbeleg &b : u.speicher.appEingangsablage().speicher->belege())
            gespeichert.prepend(b.id);
        QCOMPARE(gespeichert, uebrig);
        QCOMPARE(m.letzterHinweis(), QStringLiteral("Gelöscht: ") + was);
    }

    // A document still within its retention period is never offered for deletion.
    void eingangInDerFristWirdNichtGeloescht() {
        // Dated 01.05.2024 and received 01.06.2024, the document is kept to the end of 2032, so at
        // 20.03.2025 it is still within its period.
        Umgebung u;
        auto fremd = Ablage::oeffnen(u.temp.filePath(QStringLiteral("fremd")));
        Rechnung r = Umgebung::entwurf(5000, QDate(2024, 5, 1), QStringLiteral("Wir"));
        const QByteArray xml = fremd.ausstellenUndAblegen(r);
        auto eingang = Eingangsablage::oeffnen(
            ablageorte::in(u.datenordner.datenverzeichnis(), ablageorte::eingang),
            std::make_shared<FesteUhr>(QDateTime(QDate(2024, 6, 1), QTime(12, 0))));
        const QString id = eingang.ablegen(liesEingang(xml, QStringLiteral("r.xml"))).beleg->id;
        u.dienste.verwirfZwischenspeicher();
        RechnungenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        m.eingangLoeschen(0, id);
        QVERIFY(!m.frageOffen());
        QCOMPARE(u.speicher.appEingangsablage().speicher->belege().size(), 1);
    }

    // Open amounts are summed per currency, never a USD amount added to EUR.
    void jahreszeileSummiertOffenJeWaehrung() {
        // The euro invoice has 10000 cents net, which is 119,00 € gross and stays open. The dollar
        // one has 150000 cents at 19 %, 1.785,00 USD, shown open on its own.
        Umgebung u;
        u.stelleAus(10000, QDate(2025, 3, 5));
        Rechnung usd = Umgebung::entwurf(150000, QDate(2025, 3, 6));
        usd.waehrung = QStringLiteral("USD");
        u.speicher.appAblage().speicher->ausstellenUndAblegen(usd);
        RechnungenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        QVERIFY2(m.jahresText().endsWith(QStringLiteral(" · offen 119,00 € · 1.785,00 USD")),
                 qPrintable(m.jahresText()));
        // Net and VAT add up euro invoices only; the dollar invoice is named apart.
        QVERIFY2(m.jahresText().startsWith(QStringLiteral("2025: netto 100,00 € · USt 19,00 € · 1 "
                                                          "Rechnung · 1 Rechnung in "
                                                          "Fremdwährung nicht summiert")),
                 qPrintable(m.jahresText()));
    }

    void prueferPaketEinesJahres() {
        Umgebung u;
        // One invoice on either side of a year boundary, so the 2025 package has to hold exactly
        // one document.
        u.stelleAus(10000, QDate(2025, 12, 31));
        u.stelleAus(10000, QDate(2026, 1, 1));
        RechnungenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        QCOMPARE(m.jahre(), QVariantList({2026, 2025}));
        QCOMPARE(m.prueferVorschlag(2025), QStringLiteral("Pruefer-Export_2025.zip"));
        const QString ziel = u.temp.filePath(m.prueferVorschlag(2025));
        // The auditor package is written in the background; its hint reports documents and
        // confirmed checksums.
        m.prueferExport(2025, ziel);
        QTRY_VERIFY_WITH_TIMEOUT(!m.beschaeftigt(), 30000);
        QCOMPARE(
            m.letzterHinweis(),
            QStringLiteral("Paket gesichert: %1 · 1 Belege, 1 Prüfsummen bestätigt").arg(ziel));
        QCOMPARE(m.letzteDatei(), ziel);
        QVERIFY(QFileInfo(ziel).size() > 0);
    }

    void sicherungEinlesenErsetztDaten() {
        // The source archive holds two invoices and a seller profile name, and the target holds
        // one invoice that will be replaced.
        Umgebung quelle;
        quelle.stelleAus(10000, QDate(2025, 3, 5));
        quelle.stelleAus(10000, QDate(2025, 3, 6));
        quelle.einstellungen.schreiben(QStringLiteral("profil_name"), QStringLiteral("Grünwald"));
        const auto sicherung = baueSicherung(
            quelle.datenordner.datenverzeichnis(), einstellungenFuerSicherung(quelle.einstellungen),
            quelle.uhr->jetzt(), quelle.temp.filePath(QStringLiteral("ziel")));

        Umgebung u;
        u.stelleAus(10000, QDate(2025, 1, 5));
        RechnungenModell m;
        m.setzeUhr(u.uhr);
        m.setzeDienste(&u.dienste);
        // Set up before reading starts, so the single change signal after replacing is counted.
        QSignalSpy datenstand(&u.dienste, &AppDienste::datenstandChanged);
        m.sicherungPruefen(QUrl::fromLocalFile(sicherung.datei));
        // The backup is read in the background, and only then is the question asked.
        QTRY_VERIFY_WITH_TIMEOUT(m.frageOffen(), 20000);
        QCOMPARE(m.frageTitel(), QStringLiteral("Sicherung einlesen?"));
        QVERIFY(m.frageText().startsWith(QStringLiteral("Im Paket: ")));
        QVERIFY(m.frageText().contains(QStringLiteral("2 ausgestellte Rechnungen")));
        QCOMPARE(m.frageJa(), QStringLiteral("Ersetzen"));
        // The warning counts the invoices already on this device, which the answer deletes.
        QCOMPARE(m.frageWarnung(),
                 QStringLiteral("Auf diesem Gerät liegen bereits 1 ausgestellte Rechnungen. Sie "
                                "werden vollständig ersetzt und sind danach weg. Sichere sie "
                                "vorher, wenn du sie behalten willst."));
        m.antworte(true);
        QTRY_COMPARE_WITH_TIMEOUT(datenstand.count(), 1, 20000);
        QVERIFY2(m.letzterHinweis().endsWith(
                     QStringLiteral("zurückgespielt. Die Rechnungsnummern laufen lückenlos "
                                    "weiter. Übernommen: Firmendaten.")),
                 qPrintable(m.letzterHinweis()));
        QCOMPARE(u.speicher.appAblage().speicher->rechnungen().size(), 2);
        // The seller profile came along; this computer's data folder choice stayed its own.
        QCOMPARE(u.einstellungen.text(QStringLiteral("profil_name")), QStringLiteral("Grünwald"));
        // The data folder setting is taken from this device, not from the backup.
        QCOMPARE(u.datenordner.gewaehlterDatenordner(), u.temp.path() + QStringLiteral("/daten"));
    }

    void keineSicherungWirdAbgelehnt() {
        // No clock is set, and the file has a .zip name but PDF content, so it is refused by its
        // content.
        Umgebung u;
        RechnungenModell m;
        m.setzeDienste(&u.dienste);
        const QString pfad = u.temp.filePath(QStringLiteral("keine.zip"));
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.7 kein ZIP");
        f.close();
        m.sicherungPruefen(QUrl::fromLocalFile(pfad));
        QTRY_COMPARE(m.letzterHinweis(), QStringLiteral("Die Datei ist kein lesbares ZIP-Archiv."));
        QVERIFY(!m.frageOffen());
    }
};

// Runs every private slot, feeding each test the rows of its _data slot of the same name.
QTEST_MAIN(RechnungenModellTest)
#include "rechnungen_modell_test.moc"

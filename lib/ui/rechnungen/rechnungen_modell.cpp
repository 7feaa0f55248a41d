/*
 * Backs the invoices page: three segments (issued invoices, quotes, received invoices) whose rows
 * are built as QVariantMaps from the stores AppSpeicher hands out, plus the rechnungstexte helpers
 * that word dates, payment state, retention periods and monthly sums. auffrischen() reloads every
 * store and rebuilds all lists, while baueAusgang() and baueMonate() filter the issued rows by
 * search and year using the parallel lists alleAusgang_, suchtexte_ and jahreJeZeile_. Each row
 * action receives the row and the number or id shown in it, and zeileZeigt() refuses to act when
 * the row now shows something else. Confirmed actions run from frage() callbacks; the export and
 * restore work runs through imHintergrund() on copies of the stores.
 */
#include "rechnungen/rechnungen_modell.h"

#include "domain/ausgang/zahlungsstand.h"

#include "beleg/lesefassung.h"
#include "beleg/sicht_pdf.h"
#include "domain/ausgang/mahnung.h"
#include "domain/basis/format.h"
#include "domain/basis/json_speicher.h"
#include "domain/eingang/eingang.h"
#include "domain/eingang/rechnungsansicht.h"
#include "domain/export/datev_export.h"
#include "domain/export/pruefer_export.h"
#include "domain/export/ruecksicherung.h"
#include "domain/export/ruecksicherung_einstellungen.h"
#include "domain/rechnung/bauplan.h"
#include "domain/rechnung/belegdesign.h"
#include "domain/rechnung/generator_cii.h"
#include "domain/rechnung/verkaeuferprofil.h"
#include "domain/rechnung/zugferd.h"
#include "plattform/tempdatei.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <atomic>

namespace kontorello::ui {

using namespace kontorello::domain;

namespace rechnungstexte {

QString datumKurzOhneNull(const QDate &d) {
    // One date format on every screen, the page's: 05.03.2025.
    return datumDe(d);
}

// Example: a correction to RE-1 that was itself cancelled reads "<date> · Korrektur/Storno zu RE-1
// · storniert durch RE-3".
QString metaZeile(const AbgelegteRechnung &r) {
    QStringList teile{datumDe(r.datum)};
    if (r.typ == Belegart::anzahlung)
        teile << QStringLiteral("Anzahlung");
    if (r.typ == Belegart::korrektur)
        teile << QStringLiteral("Korrektur/Storno zu %1").arg(r.referenzAuf.value_or(QString()));
    if (r.storniertDurch)
        teile << QStringLiteral("storniert durch %1").arg(*r.storniertDurch);
    if (r.verrechnetIn)
        teile << QStringLiteral("verrechnet in %1").arg(*r.verrechnetIn);
    return teile.join(QStringLiteral(" · "));
}

// A correction or an already cancelled invoice is marked red, and stornierbar() is its exact
// negation, so exactly the red rows cannot be cancelled.
bool metaRot(const AbgelegteRechnung &r) {
    return r.typ == Belegart::korrektur || r.storniertDurch.has_value();
}

bool stornierbar(const AbgelegteRechnung &r) {
    return !metaRot(r);
}

// Accepted and rejected quotes are worded from their status alone. Only an open one is compared
// with jetzt: red "abgelaufen am …" once a.abgelaufen() says so, green "gültig bis …" before. The
// second value is a colour key the page reads.
QPair<QString, QString> angebotStatus(const Angebot &a, const QDateTime &jetzt) {
    switch (a.status) {
    case Angebotsstatus::angenommen:
        return {QStringLiteral("angenommen → %1").arg(a.wurdeRechnung.value_or(QString())),
                QStringLiteral("dunkel")};
    case Angebotsstatus::abgelehnt:
        return {QStringLiteral("abgelehnt"), QStringLiteral("grau")};
    case Angebotsstatus::offen:
        break;
    }
    if (a.abgelaufen(jetzt))
        return {QStringLiteral("abgelaufen am %1").arg(datumKurzOhneNull(a.gueltigBis)),
                QStringLiteral("rot")};
    return {QStringLiteral("gültig bis %1").arg(datumKurzOhneNull(a.gueltigBis)),
            QStringLiteral("gruen")};
}

// With three documents of which one has passed its period this gives "3 Belege aufbewahrt · 1
// Beleg darf weg"; with none passed, only the count stands.
QString eingangBanner(const QList<Eingangsbeleg> &belege, const QDateTime &jetzt) {
    const auto n = belege.size();
    QString text = QStringLiteral("%1 %2 aufbewahrt")
                       .arg(n)
                       .arg(n == 1 ? QStringLiteral("Beleg") : QStringLiteral("Belege"));
    const auto weg = std::count_if(belege.begin(), belege.end(), [&](const Eingangsbeleg &b) {
        return b.fristAbgelaufen(jetzt);
    });
    if (weg > 0)
        text += weg == 1 ? QStringLiteral(" · 1 Beleg darf weg")
                         : QStringLiteral(" · %1 Belege dürfen weg").arg(weg);
    return text;
}

// Up to 45 days the days are counted, then rounded months below twelve, then rounded years.
// Example: 46 days give 46/30.4375 ≈ 1.51, so "noch 2 Monate"; 351 days round to 12 months, so
// years are used, and 351/365.25 ≈ 0.96 gives "noch 1 Jahr".
QString restzeit(const QDate &heute, const QDate &bis) {
    // The last day counts: on 31 December one day of keeping is left.
    const qint64 tage = heute.daysTo(bis) + 1;
    if (tage <= 45)
        return tage == 1 ? QStringLiteral("noch 1 Tag") : QStringLiteral("noch %1 Tage").arg(tage);
    const auto monate = qRound64(double(tage) / 30.4375);
    if (monate < 12)
        return QStringLiteral("noch %1 Monate").arg(monate);
    const auto jahre = qRound64(double(tage) / 365.25);
    return jahre == 1 ? QStringLiteral("noch 1 Jahr") : QStringLiteral("noch %1 Jahre").arg(jahre);
}

// Once the period has passed, only the end year is named with the deletion hint; before that,
// restzeit() adds the remaining time.
QString eingangFrist(const Eingangsbeleg &b, const QDateTime &jetzt) {
    const int jahr = b.aufbewahrenBis().year();
    // The period runs on while a tax assessment the document matters for is still open; the
    // program cannot know that, so the text says it.
    if (b.fristAbgelaufen(jetzt))
        return QStringLiteral("Frist abgelaufen (%1) — darf gelöscht werden, wenn keine "
                              "Steuerfestsetzung mehr offen ist")
            .arg(jahr);
    return QStringLiteral("aufbewahren bis 31.12.%1 · %2 · länger, solange eine "
                          "Steuerfestsetzung noch offen ist")
        .arg(jahr)
        .arg(restzeit(jetzt.date(), b.aufbewahrenBis()));
}

// Words one received document for the delete question: sender, number or "ohne Rechnungsnummer",
// the invoice date or else the receipt date, and the id in brackets, so two documents from the
// same sender stay apart.
QString eingangBezeichnung(const Eingangsbeleg &b) {
    const QString nummer = b.rechnungsnummer ? QStringLiteral("Rechnung %1").arg(*b.rechnungsnummer)
                                             : QStringLiteral("ohne Rechnungsnummer");
    const QString datum = b.rechnungsdatum
                              ? QStringLiteral("vom %1").arg(datumDe(*b.rechnungsdatum))
                              : QStringLiteral("empfangen am %1").arg(datumDe(b.empfangenAm));
    return QStringLiteral("%1 · %2 %3 (%4)").arg(b.absender, nummer, datum, b.id);
}

// A payment date wins over any open item. Without one and without an open item the pair is empty,
// so the row shows no payment label. Otherwise one overdue day gives "überfällig seit 1 Tag" in
// red; zero or fewer days show the due date in grey.
QPair<QString, QString> zahlstatus(const AbgelegteRechnung &r, const OffenerPosten *posten) {
    if (r.bezahltAm)
        return {QStringLiteral("bezahlt am %1").arg(datumKurzOhneNull(*r.bezahltAm)),
                QStringLiteral("gruen")};
    if (!posten)
        return {};
    const qint64 tage = posten->tageUeberfaellig;
    if (tage > 0)
        return {QStringLiteral("überfällig seit %1 %2")
                    .arg(tage)
                    .arg(tage == 1 ? QStringLiteral("Tag") : QStringLiteral("Tagen")),
                QStringLiteral("rot")};
    return {QStringLiteral("offen · fällig am %1").arg(datumKurzOhneNull(posten->faelligAm.date())),
            QStringLiteral("grau")};
}

// Builds the status line over the readable view: the same links as metaZeile(), plus the sending
// date, the payment label of zahlstatus() (its colour is unused here) and any dunning level other
// than keine.
QString ansichtStatus(const AbgelegteRechnung &r, const OffenerPosten *posten) {
    QStringList teile{QStringLiteral("Ausgestellt am %1").arg(datumDe(r.datum))};
    if (r.gesendetAm)
        teile << QStringLiteral("per E-Mail gesendet am %1").arg(datumDe(r.gesendetAm->date()));
    if (r.typ == Belegart::korrektur)
        teile << QStringLiteral("Korrektur/Storno zu %1").arg(r.referenzAuf.value_or(QString()));
    if (r.storniertDurch)
        teile << QStringLiteral("storniert durch %1").arg(*r.storniertDurch);
    if (r.verrechnetIn)
        teile << QStringLiteral("verrechnet in %1").arg(*r.verrechnetIn);
    const auto [zahlung, farbe] = zahlstatus(r, posten);
    if (!zahlung.isEmpty())
        teile << zahlung;
    if (posten && posten->mahnstufe != Mahnstufe::keine)
        teile << QStringLiteral("Mahnstufe: %1").arg(titel(posten->mahnstufe));
    return teile.join(QStringLiteral(" · "));
}

// Number, customer and the gross amount in two spellings, lower-cased and joined by line breaks,
// so a query without a line break cannot match across two fields.
QString suchtext(const AbgelegteRechnung &r) {
    return (r.nummer + QLatin1Char('\n') + r.kunde + QLatin1Char('\n') + eur(r.brutto) +
            QLatin1Char('\n') + zweiDezimalenKomma(r.brutto))
        .toLower();
}

// Matches suchtext(): the input is trimmed and lower-cased, and a trailing euro sign is dropped,
// so "  12,50 € " becomes "12,50".
QString suchbegriff(const QString &eingabe) {
    QString q = eingabe.trimmed().toLower();
    if (q.endsWith(QStringLiteral("€")))
        q = q.chopped(1).trimmed();
    return q;
}

// Returns twelve entries, January at index 0, for the given year only. The currency comes from the
// build plan's "waehrung", EUR when there is no plan or no such field. Any other currency is only
// counted in fremdwaehrung, so the sums stay in euros.
QList<Monatssumme> monatssummen(const QList<AbgelegteRechnung> &rechnungen, int jahr) {
    QList<Monatssumme> monate(12);
    for (const AbgelegteRechnung &r : rechnungen) {
        if (r.datum.year() != jahr)
            continue;
        Monatssumme &m = monate[r.datum.month() - 1];
        const QString waehrung =
            r.bauplan.empty() ? QStringLiteral("EUR")
                              : r.bauplan.oberesText("waehrung").value_or(QStringLiteral("EUR"));
        if (waehrung != QLatin1String("EUR")) {
            ++m.fremdwaehrung;
            continue;
        }
        m.netto += r.netto;
        m.ust += r.ust;
        ++m.anzahl;
    }
    return monate;
}

} // namespace rechnungstexte

namespace {

// No role may be called "index": it would shadow the delegate's own row in QML, and a
// button would act on another row than the one it stands in.
const QList<QByteArray> AUSGANG_ROLLEN{"nummer",      "kunde",      "meta",      "metaRot",
                                       "betrag",      "hatBauplan", "gesendet",  "mailText",
                                       "stornierbar", "zahlstatus", "zahlFarbe", "archivPosition"};
// Each name is a key of the row maps auffrischen() builds for the quotes; EINGANG_ROLLEN does the
// same for received documents.
const QList<QByteArray> ANGEBOT_ROLLEN{"nummer",      "kopf",  "zeile",     "status",
                                       "statusFarbe", "offen", "loeschbar", "buchPosition"};
const QList<QByteArray> EINGANG_ROLLEN{"ampel", "kopf", "zeile", "frist", "abgelaufen", "belegId"};

// A file URL becomes a local path; any other URL is passed on as its full text.
QString lokalerPfad(const QUrl &url) {
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

} // namespace

// Each row list is given the role names of its segment.
RechnungenModell::RechnungenModell(QObject *parent)
    : SeitenModell(parent), ausgang_(AUSGANG_ROLLEN), angebote_(ANGEBOT_ROLLEN),
      eingang_(EINGANG_ROLLEN) {}

// Only 0, 1 and 2 are segments. An out-of-range or unchanged value does nothing; otherwise every
// list is rebuilt.
void RechnungenModell::waehleSegment(int s) {
    if (s < 0 || s > 2 || s == segment_)
        return;
    segment_ = s;
    emit segmentChanged();
    auffrischen();
}

QString RechnungenModell::titel() const {
    switch (segment_) {
    case 1:
        return QStringLiteral("Meine Angebote");
    case 2:
        return QStringLiteral("Eingegangene Rechnungen");
    default:
        return QStringLiteral("Meine Rechnungen");
    }
}

// Reloads the three stores through AppSpeicher and rebuilds every list. A load failure is
// collected into ladefehler_ (duplicates removed, one per line) while the other stores still load.
void RechnungenModell::auffrischen() {
    if (!app())
        return;
    AppSpeicher &s = app()->speicher();
    const QDateTime jetzt = uhr().jetzt();
    QStringList fehler;

    const auto ablage = s.appAblage();
    ablage_ = ablage.speicher;
    if (!ablage)
        fehler << ablage.fehler;
    const auto buch = s.appAngebote();
    buch_ = buch.speicher;
    if (!buch)
        fehler << buch.fehler;
    const auto eingang = s.appEingangsablage();
    eingangsablage_ = eingang.speicher;
    if (!eingang)
        fehler << eingang.fehler;
    fehler.removeDuplicates();
    ladefehler_ = fehler.join(QLatin1Char('\n'));

    // Issued invoices, last filed first, with their search texts.
    alleAusgang_.clear();
    suchtexte_.clear();
    jahreJeZeile_.clear();
    offenJeWaehrung_.clear();
    QList<int> jahre;
    if (ablage_) {
        const auto &liste = ablage_->rechnungen();
        // The open items of all issued invoices. postenJeNummer points into this list, so it is
        // used only inside this block.
        const auto offen = offenePosten(liste, jetzt);
        offenJeWaehrung_ = summenOffen(offen);
        QHash<QString, const OffenerPosten *> postenJeNummer;
        for (const OffenerPosten &p : offen)
            postenJeNummer.insert(p.rechnung.nummer, &p);
        alleAusgang_.reserve(liste.size());
        // The store keeps the oldest invoice first, so walking backwards puts the newest row on
        // top. archivPosition keeps the store index i, which eintragInZeile() uses for a quick
        // lookup.
        for (qsizetype i = liste.size() - 1; i >= 0; --i) {
            const AbgelegteRechnung &r = liste.at(i);
            const bool hatBauplan = r.bauplan.is_object() && !r.bauplan.empty();
            const QString mailText = r.gesendetAm ? QStringLiteral("Erneut senden (zuletzt %1)")
                                                        .arg(datumDe(r.gesendetAm->date()))
                                                  : QStringLiteral("Per E-Mail an den Kunden");
            const auto [zahlung, zahlFarbe] =
                rechnungstexte::zahlstatus(r, postenJeNummer.value(r.nummer, nullptr));
            alleAusgang_.append(
                QVariantMap{{QStringLiteral("nummer"), r.nummer},
                            {QStringLiteral("kunde"), r.kunde},
                            {QStringLiteral("meta"), rechnungstexte::metaZeile(r)},
                            {QStringLiteral("metaRot"), rechnungstexte::metaRot(r)},
                            {QStringLiteral("betrag"), betragText(r.brutto)},
                            {QStringLiteral("hatBauplan"), hatBauplan},
                            {QStringLiteral("gesendet"), r.gesendetAm.has_value()},
                            {QStringLiteral("mailText"), mailText},
                            {QStringLiteral("stornierbar"), rechnungstexte::stornierbar(r)},
                            {QStringLiteral("zahlstatus"), zahlung},
                            {QStringLiteral("zahlFarbe"), zahlFarbe},
                            {QStringLiteral("archivPosition"), static_cast<int>(i)}});
            // suchtexte_ and jahreJeZeile_ grow in step with alleAusgang_: index i in all three is
            // the same invoice, and baueAusgang() relies on that.
            suchtexte_.append(rechnungstexte::suchtext(r));
            jahreJeZeile_.append(r.datum.year());
            if (!jahre.contains(r.datum.year()))
                jahre.append(r.datum.year());
        }
    }
    // Years are sorted newest first, so jahre_.first() in baueMonate() is the latest year.
    std::sort(jahre.begin(), jahre.end(), std::greater<>());
    jahre_.clear();
    for (int j : jahre)
        jahre_.append(j);
    // A chosen year that no longer has an invoice falls back to 0, meaning all years, instead of
    // filtering to an empty list.
    if (jahr_ != 0 && !jahre.contains(jahr_))
        jahr_ = 0;
    // Runs after jahre_ and jahr_ are set, because baueMonate() reads both.
    baueAusgang();

    QList<QVariantMap> zeilen;
    if (buch_) {
        const auto &liste = buch_->angebote();
        // Quotes are also listed newest first, and buchPosition keeps the store index for
        // angebotInZeile(). An accepted quote is neither open nor deletable.
        for (qsizetype i = liste.size() - 1; i >= 0; --i) {
            const Angebot &a = liste.at(i);
            const auto [status, farbe] = rechnungstexte::angebotStatus(a, jetzt);
            zeilen.append(QVariantMap{
                {QStringLiteral("nummer"), a.nummer},
                {QStringLiteral("kopf"), a.nummer + QStringLiteral(" · ") + a.kunde},
                {QStringLiteral("zeile"), betragText(a.brutto) + QStringLiteral(" · ") +
                                              rechnungstexte::datumKurzOhneNull(a.datum)},
                {QStringLiteral("status"), status},
                {QStringLiteral("statusFarbe"), farbe},
                {QStringLiteral("offen"), a.status == Angebotsstatus::offen},
                {QStringLiteral("loeschbar"), a.status != Angebotsstatus::angenommen},
                {QStringLiteral("buchPosition"), static_cast<int>(i)}});
        }
    }
    angebote_.setzeZeilen(zeilen);

    zeilen.clear();
    eingangBanner_.clear();
    if (eingangsablage_) {
        const auto &liste = eingangsablage_->belege();
        // The banner stays empty when no received document is kept.
        if (!liste.isEmpty())
            eingangBanner_ = rechnungstexte::eingangBanner(liste, jetzt);
        for (qsizetype i = liste.size() - 1; i >= 0; --i) {
            const Eingangsbeleg &b = liste.at(i);
            QString zeile = b.brutto ? betragText(*b.brutto) : QStringLiteral("ohne Betrag");
            // Only the source "pdfOhne" is labelled as a PDF without invoice data; every other
            // source is labelled as an e-invoice.
            zeile += b.quelle == QLatin1String("pdfOhne")
                         ? QStringLiteral(" · PDF ohne Rechnungsdaten")
                         : QStringLiteral(" · E-Rechnung");
            zeilen.append(
                QVariantMap{{QStringLiteral("ampel"), b.ampel},
                            {QStringLiteral("kopf"),
                             b.rechnungsnummer.value_or(b.id) + QStringLiteral(" · ") + b.absender},
                            {QStringLiteral("zeile"), zeile},
                            {QStringLiteral("frist"), rechnungstexte::eingangFrist(b, jetzt)},
                            {QStringLiteral("abgelaufen"), b.fristAbgelaufen(jetzt)},
                            {QStringLiteral("belegId"), b.id}});
        }
    }
    eingang_.setzeZeilen(zeilen);
    emit listenChanged();
    // filterChanged is emitted too, because auffrischen() may have reset jahr_.
    emit filterChanged();
}

// Without a query and a year, the full list is shown as built. Otherwise rows are kept by their
// index in the parallel lists: the query "RE-1" keeps rows whose search text contains "re-1",
// which includes "re-10".
void RechnungenModell::baueAusgang() {
    const QString q = rechnungstexte::suchbegriff(suche_);
    if (q.isEmpty() && jahr_ == 0) {
        ausgang_.setzeZeilen(alleAusgang_);
    } else {
        QList<QVariantMap> treffer;
        for (qsizetype i = 0; i < alleAusgang_.size(); ++i) {
            if (jahr_ != 0 && jahreJeZeile_.at(i) != jahr_)
                continue;
            if (!q.isEmpty() && !suchtexte_.at(i).contains(q))
                continue;
            treffer.append(alleAusgang_.at(i));
        }
        ausgang_.setzeZeilen(std::move(treffer));
    }
    baueMonate();
}

// The bars and the year line cover the chosen year, or the newest one when all years are shown.
// They sum every EUR invoice of that year straight from the archive, so the search text does not
// change them. The appended open amount comes from offenJeWaehrung_, which holds the open items of
// all years.
void RechnungenModell::baueMonate() {
    monate_.clear();
    jahresText_.clear();
    if (!ablage_ || jahre_.isEmpty())
        return;
    const int jahr = jahr_ != 0 ? jahr_ : jahre_.first().toInt();
    static const char *namen[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                  "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    const auto summen = rechnungstexte::monatssummen(ablage_->rechnungen(), jahr);
    qint64 netto = 0, ust = 0, hoechster = 0;
    int anzahl = 0, fremd = 0;
    for (const auto &m : summen) {
        netto += m.netto;
        ust += m.ust;
        anzahl += m.anzahl;
        fremd += m.fremdwaehrung;
        // hoechster starts at 0, so only positive months set the scale.
        hoechster = std::max(hoechster, m.netto);
    }
    for (int i = 0; i < 12; ++i) {
        const auto &m = summen.at(i);
        monate_.append(QVariantMap{
            {QStringLiteral("name"), QString::fromUtf8(namen[i])},
            {QStringLiteral("anteil"),
             hoechster > 0 ? std::max<double>(0.0, double(m.netto) / double(hoechster)) : 0.0},
            {QStringLiteral("tipp"),
             QStringLiteral("%1 %2: netto %3, USt %4, %5 %6")
                 .arg(QString::fromUtf8(namen[i]))
                 .arg(jahr)
                 .arg(betragText(m.netto), betragText(m.ust))
                 .arg(m.anzahl)
                 .arg(m.anzahl == 1 ? QStringLiteral("Rechnung") : QStringLiteral("Rechnungen"))}});
    }
    jahresText_ = QStringLiteral("%1: netto %2 · USt %3 · %4 %5")
                      .arg(jahr)
                      .arg(betragText(netto), betragText(ust))
                      .arg(anzahl)
                      .arg(anzahl == 1 ? QStringLiteral("Rechnung") : QStringLiteral("Rechnungen"));
    if (fremd > 0)
        jahresText_ +=
            fremd == 1
                ? QStringLiteral(" · 1 Rechnung in Fremdwährung nicht summiert")
                : QStringLiteral(" · %1 Rechnungen in Fremdwährung nicht summiert").arg(fremd);
    // Each currency summed on its own: a USD amount added to EUR would be wrong by the rate.
    if (!offenJeWaehrung_.isEmpty())
        jahresText_ += QStringLiteral(" · offen ") + summenText(offenJeWaehrung_);
}

// Filtering rebuilds only the issued rows and the months from what auffrischen() loaded; the
// stores are not read again. An unchanged value does nothing.
void RechnungenModell::setzeSuche(const QString &s) {
    if (s == suche_)
        return;
    suche_ = s;
    baueAusgang();
    emit filterChanged();
}

// Works like setzeSuche(): an unchanged year does nothing, and 0 means all years.
void RechnungenModell::setzeJahr(int j) {
    if (j == jahr_)
        return;
    jahr_ = j;
    baueAusgang();
    emit filterChanged();
}

// Row indexes from QML can be stale once a refresh reorders a list, so an action goes ahead only
// when row zeile still shows kennung under rolle. An empty kennung is always refused; on refusal
// the user is told and false is returned.
bool RechnungenModell::zeileZeigt(const Zeilenliste &liste, int zeile, const char *rolle,
                                  const QString &kennung) {
    if (!kennung.isEmpty() && liste.zeile(zeile).value(QLatin1String(rolle)).toString() == kennung)
        return true;
    melde(QStringLiteral("In dieser Zeile steht inzwischen nicht mehr %1 — die Liste hat sich "
                         "geändert. Es wurde nichts getan; bitte wähle noch einmal.")
              .arg(kennung.isEmpty() ? QStringLiteral("der gewählte Eintrag") : kennung),
          8);
    return false;
}

// The row's archivPosition is tried first and used only if the store entry there has the same
// number; otherwise the archive is searched by number. Returns nothing without an archive or when
// the row no longer shows nummer.
std::optional<AbgelegteRechnung> RechnungenModell::eintragInZeile(int zeile,
                                                                  const QString &nummer) {
    if (!ablage_ || !zeileZeigt(ausgang_, zeile, "nummer", nummer))
        return std::nullopt;
    const int i = ausgang_.zeile(zeile).value(QStringLiteral("archivPosition")).toInt();
    const auto &liste = ablage_->rechnungen();
    if (i >= 0 && i < liste.size() && liste.at(i).nummer == nummer)
        return liste.at(i);
    return ablage_->finde(nummer);
}

// Same as eintragInZeile() but for quotes, with a linear search by number as the fallback.
std::optional<Angebot> RechnungenModell::angebotInZeile(int zeile, const QString &nummer) {
    if (!buch_ || !zeileZeigt(angebote_, zeile, "nummer", nummer))
        return std::nullopt;
    const int i = angebote_.zeile(zeile).value(QStringLiteral("buchPosition")).toInt();
    const auto &liste = buch_->angebote();
    if (i >= 0 && i < liste.size() && liste.at(i).nummer == nummer)
        return liste.at(i);
    for (const Angebot &a : liste)
        if (a.nummer == nummer)
            return a;
    return std::nullopt;
}

// Shows an issued invoice in the readable view from its filed XML and builds the action buttons.
// Saving, sending and sharing are offered only with a non-empty build plan, since zugferdVon()
// renders from it; a red cancel appears when stornierbar() allows it. Returns false, after telling
// the user, when the row is stale or the XML cannot be read.
bool RechnungenModell::ansehen(int zeile, const QString &nummer) {
    const auto e = eintragInZeile(zeile, nummer);
    if (!e)
        return false;
    QByteArray xml;
    if (!versuche([&] { xml = ablage_->gespeicherteXml(*e); },
                  QStringLiteral("%1 ließ sich nicht lesen").arg(nummer)))
        return false;
    const auto offen = offenePosten({*e}, uhr().jetzt());
    const QString status =
        rechnungstexte::ansichtStatus(*e, offen.isEmpty() ? nullptr : &offen.first());
    if (!ansicht_.ladeEigene(xml, QStringLiteral("Gelesen aus der Ablage: ") + e->datei, status)) {
        melde(QStringLiteral("Die abgelegte XML von %1 ließ sich nicht lesen.").arg(nummer), 8);
        return false;
    }
    const bool bauplan = e->bauplan.is_object() && !e->bauplan.empty();
    const auto aktion = [](const char *name, const QString &text, bool rot = false) {
        return QVariantMap{{QStringLiteral("name"), QString::fromLatin1(name)},
                           {QStringLiteral("text"), text},
                           {QStringLiteral("rot"), rot}};
    };
    ansichtAktionen_.clear();
    if (bauplan) {
        ansichtAktionen_ << aktion("sichern", QStringLiteral("Als ZUGFeRD-PDF sichern"))
                         << aktion("senden", e->gesendetAm ? QStringLiteral("Erneut senden")
                                                           : QStringLiteral("Per E-Mail senden"))
                         << aktion("teilen", QStringLiteral("Teilen"));
    }
    if (rechnungstexte::stornierbar(*e))
        ansichtAktionen_ << aktion("stornieren", QStringLiteral("Stornieren"), true);
    emit ansichtChanged();
    return true;
}

// Finds the shown row of an invoice. When the search or year filter hides it, both filters are
// cleared, the list is rebuilt and the search repeated; -1 means the number is not in the list
// even then.
int RechnungenModell::zeileVon(const QString &nummer) {
    const auto suche = [&] {
        const auto &zeilen = ausgang_.zeilen();
        for (qsizetype i = 0; i < zeilen.size(); ++i)
            if (zeilen.at(i).value(QStringLiteral("nummer")).toString() == nummer)
                return static_cast<int>(i);
        return -1;
    };
    int zeile = suche();
    if (zeile < 0 && (!suche_.isEmpty() || jahr_ != 0)) {
        suche_.clear();
        jahr_ = 0;
        baueAusgang();
        emit filterChanged();
        zeile = suche();
    }
    return zeile;
}

std::optional<QByteArray> RechnungenModell::logo() const {
    return Verkaeuferprofil::ladeLogo(app()->ordner().datenverzeichnis());
}

void RechnungenModell::meldeLogo(const std::optional<QByteArray> &logo) {
    if (beleg::logoUnlesbar(logo))
        melde(beleg::logoFehltMeldung());
}

// Renders the visible PDF from the invoice's build plan and embeds the generated CII XML through
// baueZugferd(). The open amount from zahlungsstand() over the whole archive decides the payment
// code; without an archive, offen stays empty.
QByteArray RechnungenModell::zugferdVon(const AbgelegteRechnung &r,
                                        const std::optional<QByteArray> &logo) const {
    const Rechnung rechnung = rechnungAusBauplan(r);
    const Belegdesign design = ladeBelegdesign(app()->ordner().einstellungen());
    // A paid, cancelled, credited or settled invoice gets no payment code; a partly paid one
    // asks for the rest.
    std::optional<qint64> offen;
    if (ablage_)
        offen = zahlungsstand(r, ablage_->rechnungen(), uhr().heute()).offen;
    return baueZugferd(beleg::baueSichtPdf(rechnung, logo, design, std::nullopt, offen),
                       erzeugeCii(rechnung));
}

void RechnungenModell::setzeLetzteDatei(const QString &pfad) {
    letzteDatei_ = pfad;
    emit letzteDateiChanged();
}

// Row, busy flag and cancellability are checked before asking. The callback holds a copy of the
// entry, so a refresh between question and answer cannot change which invoice is cancelled.
// ablage_ is checked again because auffrischen() reassigns it, and the list is refreshed whether
// or not the cancel succeeded.
void RechnungenModell::stornieren(int zeile, const QString &nummer) {
    const auto eintrag = eintragInZeile(zeile, nummer);
    if (!eintrag || beschaeftigt() || !rechnungstexte::stornierbar(*eintrag))
        return;
    frage(QStringLiteral("%1 stornieren?").arg(eintrag->nummer),
          QStringLiteral("Es wird eine Stornorechnung mit eigener Nummer und negierten Beträgen "
                         "erstellt. Das Original bleibt unverändert erhalten — so "
                         "verlangt es die GoBD."),
          QStringLiteral("Stornieren"), true, [this, e = *eintrag] {
              if (!ablage_)
                  return;
              versuche([&] { ablage_->storniereUndAblege(e); },
                       QStringLiteral("%1 ließ sich nicht stornieren").arg(e.nummer));
              auffrischen();
          });
}

// Returns an empty title when the row no longer shows nummer.
QString RechnungenModell::speicherTitel(int zeile, const QString &nummer) {
    const auto e = eintragInZeile(zeile, nummer);
    return e ? QStringLiteral("Rechnung %1 sichern").arg(e->nummer) : QString();
}

// The suggested name is the number plus ".pdf", or empty for a stale row.
QString RechnungenModell::speicherVorschlag(int zeile, const QString &nummer) {
    const auto e = eintragInZeile(zeile, nummer);
    return e ? e->nummer + QStringLiteral(".pdf") : QString();
}

// Adds ".pdf" unless the target already ends in it, in any letter case. The PDF is always built;
// an existing file of exactly the same size counts as the same PDF and is not rewritten, but the
// last file and the message are still set.
void RechnungenModell::pdfSichern(int zeile, const QString &nummer, const QString &ziel) {
    const auto e = eintragInZeile(zeile, nummer);
    if (!e || ziel.isEmpty() || beschaeftigt())
        return;
    QString pfad = ziel;
    if (!pfad.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        pfad += QStringLiteral(".pdf");
    versuche(
        [&] {
            const auto bild = logo();
            const QByteArray pdf = zugferdVon(*e, bild);
            // The same PDF already standing there is not written again.
            const QFileInfo da(pfad);
            if (!(da.isFile() && da.size() == pdf.size()))
                json_speicher::schreibeDatei(pfad, pdf, Schreibart::Direkt);
            setzeLetzteDatei(pfad);
            melde(beleg::mitLogoHinweis(
                QStringLiteral("%1 gesichert: %2").arg(e->nummer, QDir::toNativeSeparators(pfad)),
                bild));
        },
        QStringLiteral("%1 ließ sich nicht sichern").arg(e->nummer));
}

// The shared copy goes to a temporary file named after the number plus "_zugferd.pdf", which also
// becomes the last file.
void RechnungenModell::teilen(int zeile, const QString &nummer) {
    const auto e = eintragInZeile(zeile, nummer);
    if (!e || beschaeftigt())
        return;
    versuche(
        [&] {
            const auto bild = logo();
            const QString pfad = plattform::legeTemporaerAb(
                e->nummer + QStringLiteral("_zugferd.pdf"), zugferdVon(*e, bild));
            setzeLetzteDatei(pfad);
            auto *t = qobject_cast<plattform::Teilen *>(app()->teilen());
            t->teileDatei(pfad, QStringLiteral("application/pdf"),
                          QStringLiteral("Rechnung %1 (ZUGFeRD)").arg(e->nummer));
            meldeLogo(bild);
        },
        QStringLiteral("%1 ließ sich nicht teilen").arg(e->nummer));
}

// Prepares what sending needs: a temporary PDF built by zugferdVon() and the invoice's data, with
// dates in ISO form and the buyer's e-mail or an empty string. The map is empty when the row is
// stale, the model is busy, or building fails.
QVariantMap RechnungenModell::versandDaten(int zeile, const QString &nummer) {
    const auto e = eintragInZeile(zeile, nummer);
    if (!e || beschaeftigt())
        return {};
    QVariantMap daten;
    versuche(
        [&] {
            const Rechnung r = rechnungAusBauplan(*e);
            const auto bild = logo();
            const QString pfad = plattform::legeTemporaerAb(e->nummer + QStringLiteral(".pdf"),
                                                            zugferdVon(*e, bild));
            meldeLogo(bild);
            daten = QVariantMap{{QStringLiteral("nummer"), e->nummer},
                                {QStringLiteral("brutto"), e->brutto},
                                {QStringLiteral("datum"), e->datum.toString(Qt::ISODate)},
                                {QStringLiteral("email"), r.kaeufer.email.value_or(QString())},
                                {QStringLiteral("faelligAm"), r.faelligAm().toString(Qt::ISODate)},
                                {QStringLiteral("waehrung"), r.waehrung},
                                {QStringLiteral("pdf"), pfad}};
        },
        QStringLiteral("%1 ließ sich nicht vorbereiten").arg(e->nummer));
    return daten;
}

// Records the sending time in the archive. Only on success does it refresh, so the row offers
// "Erneut senden" with the new date, and report the time as HH:mm.
void RechnungenModell::versendet(const QString &nummer, const QDateTime &zeitpunkt) {
    if (!ablage_)
        return;
    if (versuche([&] { ablage_->markiereGesendet(nummer, zeitpunkt); },
                 QStringLiteral("Der Versand von %1 ließ sich nicht vermerken").arg(nummer))) {
        auffrischen();
        melde(QStringLiteral("%1 um %2 an den Server übergeben.")
                  .arg(nummer, zeitpunkt.toString(QStringLiteral("HH:mm"))));
    }
}

// A quote without a build plan cannot be rendered and is refused with a message. The busy flag is
// set around the synchronous build, so actions that check beschaeftigt() do not run meanwhile, and
// it is cleared whether or not the build succeeds.
void RechnungenModell::angebotTeilen(int zeile, const QString &nummer) {
    const auto a = angebotInZeile(zeile, nummer);
    if (!a || beschaeftigt())
        return;
    if (!a->bauplan.is_object() || a->bauplan.empty()) {
        melde(QStringLiteral("Zu diesem Angebot fehlen die Positionsdaten."));
        return;
    }
    setzeBeschaeftigt(true);
    versuche(
        [&] {
            const Rechnung r = rechnungAusBauplanDaten(a->bauplan, a->datum);
            const auto bild = logo();
            const Belegdesign design = ladeBelegdesign(app()->ordner().einstellungen());
            const QByteArray pdf = beleg::baueSichtPdf(
                r, bild, design, beleg::Angebotssicht{a->nummer, a->gueltigBis});
            const QString pfad = plattform::legeTemporaerAb(a->nummer + QStringLiteral(".pdf"), pdf,
                                                            QStringLiteral("kontorello_angebot_"));
            setzeLetzteDatei(pfad);
            auto *t = qobject_cast<plattform::Teilen *>(app()->teilen());
            t->teileDatei(pfad, QStringLiteral("application/pdf"), QStringLiteral("Unser Angebot"));
            meldeLogo(bild);
        },
        QStringLiteral("%1 ließ sich nicht teilen").arg(a->nummer));
    setzeBeschaeftigt(false);
}

// Only open quotes that have a build plan can become invoices.
void RechnungenModell::umwandeln(int zeile, const QString &nummer) {
    const auto a = angebotInZeile(zeile, nummer);
    if (!a || beschaeftigt() || a->status != Angebotsstatus::offen)
        return;
    if (!a->bauplan.is_object() || a->bauplan.empty()) {
        melde(QStringLiteral("Zu diesem Angebot fehlen die Positionsdaten — bitte die Rechnung neu "
                             "erfassen."));
        return;
    }
    // Today is fixed when asking, so the date shown in the question is the date the invoice gets,
    // however late the answer comes.
    const QDate heute = uhr().heute();
    frage(QStringLiteral("%1 in Rechnung umwandeln?").arg(a->nummer),
          QStringLiteral("An %1 über %2 brutto.\n\nDie Rechnung erhält die nächste fortlaufende "
                         "Nummer, das heutige Datum (%3) und wird festgeschrieben — ab dann ist "
                         "nur noch Storno möglich. Das Angebot bleibt als angenommen erhalten.")
              .arg(a->kunde, betragText(a->brutto), rechnungstexte::datumKurzOhneNull(heute)),
          QStringLiteral("Umwandeln"), false, [this, angebot = *a, heute] {
              if (!ablage_ || !buch_)
                  return;
              setzeBeschaeftigt(true);
              QString nummer;
              const bool ok = versuche(
                  [&] {
                      // The invoice is filed before the quote is marked. The new number is read
                      // from r, or else from the last filed invoice.
                      Rechnung r = rechnungAusBauplanDaten(angebot.bauplan, heute);
                      ablage_->ausstellenUndAblegen(r);
                      nummer = r.nummer.value_or(ablage_->rechnungen().last().nummer);
                      buch_->vermerkeRechnung(angebot.nummer, nummer);
                  },
                  QStringLiteral("%1 ließ sich nicht umwandeln").arg(angebot.nummer));
              setzeBeschaeftigt(false);
              // On failure the lists are refreshed to show what the stores now hold, and the page
              // stays on quotes.
              if (!ok) {
                  auffrischen();
                  return;
              }
              // On success segment_ is set directly, so the single auffrischen() below is the only
              // reload; waehleSegment() would reload as well.
              segment_ = 0;
              emit segmentChanged();
              auffrischen();
              melde(QStringLiteral("%1 aus %2 erstellt und festgeschrieben.")
                        .arg(nummer, angebot.nummer));
          });
}

// angebotInZeile() returns nothing without a quote book, so buch_ is set here. Only open quotes
// can be rejected, and the list is refreshed even if the change fails.
void RechnungenModell::ablehnen(int zeile, const QString &nummer) {
    const auto a = angebotInZeile(zeile, nummer);
    if (!a || beschaeftigt() || a->status != Angebotsstatus::offen)
        return;
    versuche([&] { buch_->setzeStatus(a->nummer, Angebotsstatus::abgelehnt); },
             QStringLiteral("%1 ließ sich nicht ändern").arg(a->nummer));
    auffrischen();
}

// Accepted quotes are never deleted. The callback captures only the number and deletes by it.
void RechnungenModell::angebotLoeschen(int zeile, const QString &nummer) {
    const auto a = angebotInZeile(zeile, nummer);
    if (!a || beschaeftigt() || a->status == Angebotsstatus::angenommen)
        return;
    frage(QStringLiteral("%1 löschen?").arg(a->nummer),
          QStringLiteral("Ein Angebot ist kein Buchungsbeleg und darf gelöscht werden. Es "
                         "verschwindet endgültig."),
          QStringLiteral("Löschen"), true, [this, nummer = a->nummer] {
              if (!buch_)
                  return;
              versuche([&] { buch_->loeschen(nummer); },
                       QStringLiteral("%1 ließ sich nicht löschen").arg(nummer));
              auffrischen();
          });
}

// The row must still show the id, and the document must have passed its period when asking;
// otherwise no question is asked.
void RechnungenModell::eingangLoeschen(int zeile, const QString &id) {
    if (!eingangsablage_ || beschaeftigt() || !zeileZeigt(eingang_, zeile, "belegId", id))
        return;
    // Only a document whose retention period is over may go; the check is made again here.
    std::optional<Eingangsbeleg> beleg;
    for (const Eingangsbeleg &b : eingangsablage_->belege()) {
        if (b.id == id && b.fristAbgelaufen(uhr().jetzt()))
            beleg = b;
    }
    if (!beleg)
        return;
    const QString was = rechnungstexte::eingangBezeichnung(*beleg);
    frage(
        QStringLiteral("Eingangsrechnung endgültig löschen?"),
        was + QStringLiteral("\n\nDer Beleg wird mit seiner Datei endgültig aus dem Archiv "
                             "entfernt. Das lässt sich nicht rückgängig machen."),
        QStringLiteral("Endgültig löschen"), true,
        [this, id, was] {
            if (!eingangsablage_)
                return;
            // The answer may come later than the question: the period is checked once more,
            // and only the document asked about goes.
            bool geloescht = false;
            for (const Eingangsbeleg &b : eingangsablage_->belege()) {
                if (b.id == id && b.fristAbgelaufen(uhr().jetzt())) {
                    geloescht = versuche([&] { eingangsablage_->loeschen(id); },
                                         QStringLiteral("%1 ließ sich nicht löschen").arg(was));
                    break;
                }
            }
            // The refresh always runs; the message appears only after a deletion.
            auffrischen();
            if (geloescht)
                melde(QStringLiteral("Gelöscht: %1").arg(was));
        },
        QStringLiteral("Lösche nur, wenn keine Steuerfestsetzung mehr offen ist, für die der "
                       "Beleg zählt — so lange gilt die Aufbewahrungspflicht weiter."));
}

// Opens a received document in the readable view. No actions are offered for it, so the action
// list is cleared. Returns false when the row is stale, the id is missing from the archive, or the
// file holds no readable e-invoice.
bool RechnungenModell::eingangAnsehen(int zeile, const QString &id) {
    if (!eingangsablage_ || !zeileZeigt(eingang_, zeile, "belegId", id))
        return false;
    for (const Eingangsbeleg &b : eingangsablage_->belege()) {
        if (b.id != id)
            continue;
        // The stored name never leaves the archive's "belege" folder.
        const QString pfad = eingangsablage_->ordner() + QStringLiteral("/belege/") + b.datei;
        // The stored name must be a bare file name: "../x" has fileName() "x", which differs, so
        // it is refused as "ungültiger Name" without reading.
        const auto datei = QFileInfo(b.datei).fileName() == b.datei
                               ? liesEingangsdatei(pfad)
                               : Eingangsdatei{false, false, {}, QStringLiteral("ungültiger Name")};
        if (!datei.gelesen) {
            melde(QStringLiteral("%1 ließ sich nicht lesen: %2").arg(id, datei.fehler), 8);
            return false;
        }
        // The view shows the invoice, not the check: reading the XML once is enough.
        if (!ansicht_.lade(eingangZumAnsehen(datei.bytes, b.datei))) {
            melde(QStringLiteral("%1 enthält keine lesbare E-Rechnung.").arg(id), 8);
            return false;
        }
        ansichtAktionen_.clear();
        emit ansichtChanged();
        return true;
    }
    return false;
}

// Fills the export dialog from the saved settings and from the years that datevJahre() finds in
// the issued and received archives. The preselected year is datevStandardjahr(); when it is not
// among them, indexOf gives -1 and the index falls back to 0.
void RechnungenModell::datevVorbereiten() {
    if (!app())
        return;
    const DatevEinstellungen e = ladeDatevEinstellungen(app()->ordner().einstellungen());
    datevBerater_ = e.beraternummer;
    datevMandant_ = e.mandantennummer;
    datevSkr04_ = e.rahmen == Kontenrahmen::skr04;
    const QList<int> jahre =
        domain::datevJahre(ablage_ ? ablage_->rechnungen() : QList<AbgelegteRechnung>(),
                           eingangsablage_ ? eingangsablage_->belege() : QList<Eingangsbeleg>(), e);
    datevJahre_.clear();
    for (int j : jahre)
        datevJahre_.append(j);
    datevJahrIndex_ = std::max(0, int(jahre.indexOf(datevStandardjahr(jahre, uhr().heute()))));
    emit datevChanged();
}

QString RechnungenModell::datevVorschlag() const {
    return datevDateiname(uhr().jetzt());
}

QString RechnungenModell::prueferVorschlag(int jahr) const {
    return prueferDateiname(jahr);
}

// The entered numbers are trimmed and saved before packing; if saving fails, nothing is exported.
// datevVorbereiten() then refreshes the dialog from the saved values.
void RechnungenModell::datevExport(const QString &berater, const QString &mandant, bool skr04,
                                   int jahr, const QString &ziel) {
    if (!ablage_ || !app() || beschaeftigt() || ablage_->rechnungen().isEmpty() || ziel.isEmpty())
        return;
    Einstellungen &speicher = app()->ordner().einstellungen();
    DatevEinstellungen e = ladeDatevEinstellungen(speicher);
    e.beraternummer = berater.trimmed();
    e.mandantennummer = mandant.trimmed();
    e.rahmen = skr04 ? Kontenrahmen::skr04 : Kontenrahmen::skr03;
    if (!versuche([&] { speichereDatevEinstellungen(speicher, e); },
                  QStringLiteral("Die DATEV-Angaben ließen sich nicht speichern")))
        return;
    datevVorbereiten();

    // A copy of the archive keeps the packing thread clear of invoices issued meanwhile; the
    // package also carries each invoice's filed XML.
    const Ablage kopie = *ablage_;
    // The received invoices of the year go along as documents, each with a readable copy.
    const std::optional<Eingangsablage> eingang =
        eingangsablage_ ? std::optional<Eingangsablage>(*eingangsablage_) : std::nullopt;
    const auto bild = logo();
    const Belegdesign design = ladeBelegdesign(speicher);
    const QDateTime jetzt = uhr().jetzt();
    // The worker captures everything by value: the archive copy, the settings, the logo, the
    // design, the time and the progress reporter.
    auto melder = fortschrittsmelder();
    const int gesamt = static_cast<int>(kopie.rechnungen().size());
    melder(QStringLiteral("Belege werden gepackt …"));
    struct Ergebnis {
        DatevPaket paket;
        QString pfad;
    };
    imHintergrund(
        [=, this]() {
            QList<Eingangsdokument> empfangen;
            if (eingang) {
                melder(QStringLiteral("Empfangene Rechnungen werden gepackt …"));
                empfangen = eingangsdokumente(*eingang, e, jahr, beleg::eingangLesefassung);
            }
            // Progress is reported on the first of every ten invoices and on the last: with 25
            // invoices at 1, 11, 21 and 25. The counter is a shared atomic, so its increments stay
            // exact even if pdf runs on several threads.
            auto gezaehlt = std::make_shared<std::atomic<int>>(0);
            const auto pdf = [&](const Rechnung &r) {
                const int n = ++*gezaehlt;
                if (n % 10 == 1 || n == gesamt)
                    melder(QStringLiteral("Beleg %1 von %2").arg(n).arg(gesamt));
                return beleg::baueSichtPdf(r, bild, design);
            };
            const DatevPaket paket =
                datevExportAusAblage(kopie, e, jetzt, pdf, erzeugeGuid, jahr, empfangen);
            json_speicher::schreibeDatei(ziel, paket.bytes, Schreibart::ErsetzenUeberTemp);
            // Ergebnis carries the package counts and the path to the completion callback.
            return Ergebnis{paket, ziel};
        },
        [this, bild](Ergebnis erg) {
            setzeLetzteDatei(erg.pfad);
            QString text = QStringLiteral("DATEV-Paket gesichert: %1 · %2 Rechnungen, %3 "
                                          "Buchungszeilen")
                               .arg(QDir::toNativeSeparators(erg.pfad))
                               .arg(erg.paket.anzahlRechnungen)
                               .arg(erg.paket.anzahlBuchungen);
            // Only the first of the package's open points is appended to the message.
            if (!erg.paket.offenePunkte.isEmpty())
                text += QStringLiteral(" — ") + erg.paket.offenePunkte.first();
            melde(beleg::mitLogoHinweis(text, bild));
        },
        QStringLiteral("Das DATEV-Paket ließ sich nicht erstellen"));
}

// Like datevExport(), but builds the audit package over the whole calendar year, with received
// invoices when their archive is loaded. Progress is counted without a total, at 1, 11, 21 and so
// on.
void RechnungenModell::prueferExport(int jahr, const QString &ziel) {
    if (!ablage_ || !app() || beschaeftigt() || ablage_->rechnungen().isEmpty() || ziel.isEmpty())
        return;
    // A copy of the archive (its lists are shared, not duplicated) keeps the packing thread
    // clear of invoices issued meanwhile on the UI thread.
    const Ablage kopie = *ablage_;
    // Received invoices go into the audit package too.
    const std::optional<Eingangsablage> eingang =
        eingangsablage_ ? std::optional<Eingangsablage>(*eingangsablage_) : std::nullopt;
    Einstellungen &speicher = app()->ordner().einstellungen();
    const QString unternehmen = unternehmenFuerExport(Verkaeuferprofil::laden(speicher).name);
    const auto bild = logo();
    const Belegdesign design = ladeBelegdesign(speicher);
    const QDateTime jetzt = uhr().jetzt();
    auto melder = fortschrittsmelder();
    melder(QStringLiteral("Belege werden gepackt …"));
    struct Ergebnis {
        ExportErgebnis paket;
        QString pfad;
    };
    imHintergrund(
        [=, this]() {
            int n = 0;
            const auto pdf = [&](const Rechnung &r) {
                if (++n % 10 == 1)
                    melder(QStringLiteral("Beleg %1").arg(n));
                return beleg::baueSichtPdf(r, bild, design);
            };
            const QList<Belegeintrag> eintraege =
                eingang ? prueferEintraegeAus(kopie, *eingang, jahr, pdf)
                        : prueferEintraegeAus(kopie, jahr, pdf);
            const ExportErgebnis e = erzeugePrueferExport(eintraege, unternehmen, QDate(jahr, 1, 1),
                                                          QDate(jahr, 12, 31), jetzt);
            json_speicher::schreibeDatei(ziel, e.bytes, Schreibart::ErsetzenUeberTemp);
            return Ergebnis{e, ziel};
        },
        [this, bild](Ergebnis erg) {
            setzeLetzteDatei(erg.pfad);
            QString text =
                QStringLiteral("Paket gesichert: %1 · %2 Belege, %3 Prüfsummen bestätigt")
                    .arg(QDir::toNativeSeparators(erg.pfad))
                    .arg(erg.paket.belege)
                    .arg(erg.paket.bestaetigt);
            // Any mismatches are counted and flagged with "!" in the message.
            if (!erg.paket.abweichungen.isEmpty())
                text += QStringLiteral(" — %1 Abweichung(en)!").arg(erg.paket.abweichungen.size());
            melde(beleg::mitLogoHinweis(text, bild));
        },
        QStringLiteral("Das Paket für die Betriebsprüfung ließ sich nicht erstellen"));
}

// Returns an empty URL when no app is attached.
QUrl RechnungenModell::startOrdner() const {
    return app() ? QUrl::fromLocalFile(app()->ordner().dialogStartOrdner()) : QUrl();
}

// The check runs in the background and its result goes to frageEinlesen(), so nothing is restored
// before the user confirms.
void RechnungenModell::sicherungPruefen(const QUrl &datei) {
    if (!app() || datei.isEmpty() || beschaeftigt())
        return;
    const QString pfad = lokalerPfad(datei);
    const QString ordner = app()->ordner().datenverzeichnis();
    // Reading a large package and listing the data folder take a moment: off the UI thread.
    setzeFortschritt(QStringLiteral("Sicherung wird geprüft …"));
    imHintergrund([pfad, ordner] { return pruefeSicherungDatei(pfad, ordner); },
                  [this, pfad](Sicherungsbefund befund) { frageEinlesen(pfad, befund); },
                  QStringLiteral("Die Sicherung ließ sich nicht lesen"));
}

// An invalid package only shows its summary. When data already exists, the button reads "Ersetzen"
// and the warning says how many issued invoices would be replaced; on an empty device it reads
// "Einlesen". ersetzen is passed both as frage()'s flag and on to spieleEin().
void RechnungenModell::frageEinlesen(const QString &pfad, const Sicherungsbefund &befund) {
    if (!befund.gueltig) {
        melde(befund.zusammenfassung());
        return;
    }
    QString warnung;
    if (befund.datenVorhanden)
        warnung = befund.rechnungenVorhanden == 0
                      ? QStringLiteral("Auf diesem Gerät liegen bereits Daten. Sie werden "
                                       "vollständig ersetzt.")
                      : QStringLiteral("Auf diesem Gerät liegen bereits %1 ausgestellte "
                                       "Rechnungen. Sie werden vollständig ersetzt und sind "
                                       "danach weg. Sichere sie vorher, wenn du sie behalten "
                                       "willst.")
                            .arg(befund.rechnungenVorhanden);
    const bool ersetzen = befund.datenVorhanden;
    frage(
        QStringLiteral("Sicherung einlesen?"),
        QStringLiteral("Im Paket: ") + befund.zusammenfassung(),
        ersetzen ? QStringLiteral("Ersetzen") : QStringLiteral("Einlesen"), ersetzen,
        [this, pfad, ersetzen] { spieleEin(pfad, ersetzen); }, warnung);
}

void RechnungenModell::spieleEin(const QString &pfad, bool ersetzen) {
    const QString ordner = app()->ordner().datenverzeichnis();
    setzeFortschritt(QStringLiteral("Sicherung wird eingelesen …"));
    Ruecksicherungsschritte schritte;
    // A report is made only when the percentage enters a new five-percent step, and n of 0 counts
    // as 0 %. zuletzt starts at -1, and -1/5 is 0 in integer division, so 0 % is skipped. With n =
    // 50: i = 3 gives 6 % and is shown, 9 % is skipped, and 10 % is shown.
    schritte.fortschritt = [melder = fortschrittsmelder(), zuletzt = -1](int i, int n) mutable {
        const int prozent = n > 0 ? i * 100 / n : 0;
        if (prozent / 5 == zuletzt / 5)
            return;
        zuletzt = prozent;
        melder(QStringLiteral("Sicherung wird eingelesen … %1 %").arg(prozent));
    };
    imHintergrund(
        [pfad, ordner, ersetzen, schritte]() {
            return spieleSicherungEinDatei(pfad, ordner, ersetzen, schritte);
        },
        [this, ordner](Ruecksicherungsergebnis erg) {
            // A failed restore reports its message and leaves the settings untouched.
            if (!erg.ok) {
                melde(erg.meldung, 8);
                return;
            }
            // The settings go in before the pages rebuild, so they read the restored profile.
            QString einstellungen;
            // A settings error does not undo the restored data; its text is added to the message
            // instead.
            try {
                einstellungen = uebernimmEinstellungen(erg.einstellungen,
                                                       app()->ordner().einstellungen(), ordner)
                                    .text();
            } catch (const domain::Fehler &e) {
                einstellungen = QStringLiteral("Die Einstellungen ließen sich nicht übernehmen: %1")
                                    .arg(e.meldung());
            }
            melde(erg.meldung + QLatin1Char(' ') + einstellungen, 10);
            // Every store opens anew from the restored files; the pages rebuild, this
            // one included, so nothing may touch it afterwards.
            app()->verwirfZwischenspeicher();
        },
        QStringLiteral("Die Sicherung ließ sich nicht einlesen"));
}

} // namespace kontorello::ui

/*
 * Builds the open-items page. auffrischen reads the invoices from the app's storage and derives
 * the open items for the current clock. It turns each item into a row map for the Zeilenliste and
 * also builds the header text. Every row action first passes through postenInZeile, which checks
 * that the row index still shows the given invoice number and reloads otherwise. Recording a
 * payment or a letter writes to the storage inside versuche, keeps an undo record that
 * rueckgaengig reverses, and ends with auffrischen, so rows, header and offen_ stay in step.
 */
#include "offen/offen_modell.h"

#include "domain/ausgang/zahlungsstand.h"
#include "domain/basis/format.h"
#include "domain/rechnung/verkaeuferprofil.h"
#include "plattform/teilen.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kontorello::ui {

using namespace kontorello::domain;

namespace offentexte {

// Example: an invoice of 1.190,00 € with 500,00 € paid and 4 days late gives "690,00 € (von
// 1.190,00 €) · fällig … · 4 Tage über". The "(von …)" part appears only when the open amount
// differs from the claim, and nothing about lateness appears at zero or fewer days.
QString zeile(const OffenerPosten &p) {
    const QDate f = p.faelligAm.date();
    QString text = betragText(p.stand.offen, p.stand.waehrung);
    if (p.stand.offen != p.stand.forderung)
        text += QStringLiteral(" (von %1)").arg(betragText(p.stand.forderung, p.stand.waehrung));
    text += QStringLiteral(" · fällig %1").arg(datumDe(f));
    if (p.tageUeberfaellig == 1)
        text += QStringLiteral(" · 1 Tag über");
    else if (p.tageUeberfaellig > 1)
        text += QStringLiteral(" · %1 Tage über").arg(p.tageUeberfaellig);
    return text;
}

// Each level gets a fixed colour key for the QML. keine, and any value the switch does not list,
// falls through to "grau".
QPair<QString, QString> stufe(Mahnstufe s) {
    switch (s) {
    case Mahnstufe::erinnerung:
        return {bezeichnung(s), QStringLiteral("gruen")};
    case Mahnstufe::ersteMahnung:
        return {bezeichnung(s), QStringLiteral("amber")};
    case Mahnstufe::zweiteMahnung:
        return {bezeichnung(s), QStringLiteral("rot")};
    case Mahnstufe::keine:
        break;
    }
    return {bezeichnung(s), QStringLiteral("grau")};
}

QString kopf(const QList<OffenerPosten> &posten) {
    // An empty list gives an empty header rather than "0 offen".
    if (posten.isEmpty())
        return QString();
    return QStringLiteral("%1 offen · %2").arg(posten.size()).arg(summenText(summenOffen(posten)));
}

} // namespace offentexte

OffenModell::OffenModell(QObject *parent)
    : SeitenModell(parent), liste_({"kopf", "zeile", "stufe", "stufenFarbe", "mahnbar", "nummer"}) {
}

void OffenModell::auffrischen() {
    // Without an app there is nothing to read, and the previous rows stay.
    if (!app())
        return;
    const auto g = app()->speicher().appAblage();
    ablage_ = g.speicher;
    ladefehler_ = g.fehler;
    // When no storage is available, the list is empty and geladen reads false; ladefehler_ carries
    // what the storage lookup reported.
    offen_ = ablage_ ? offenePosten(ablage_->rechnungen(), uhr().jetzt()) : QList<OffenerPosten>();
    QList<QVariantMap> zeilen;
    zeilen.reserve(offen_.size());
    for (const OffenerPosten &p : offen_) {
        const auto [text, farbe] = offentexte::stufe(p.mahnstufe);
        zeilen.append(QVariantMap{
            {QStringLiteral("kopf"), p.rechnung.nummer + QStringLiteral(" · ") + p.rechnung.kunde},
            {QStringLiteral("zeile"), offentexte::zeile(p)},
            {QStringLiteral("stufe"), text},
            {QStringLiteral("stufenFarbe"), farbe},
            {QStringLiteral("mahnbar"), p.mahnstufe != Mahnstufe::keine},
            {QStringLiteral("nummer"), p.rechnung.nummer}});
    }
    // offen_ and the rows are built in the same order, so a row index from the view is also an
    // index into offen_; postenInZeile relies on this.
    liste_.setzeZeilen(zeilen);
    kopf_ = offentexte::kopf(offen_);
    emit listeChanged();
}

std::optional<OffenerPosten> OffenModell::postenInZeile(int zeile, const QString &nummer) {
    // Both the index and the number must agree. Example: after a payment removed row 2 and row 3
    // moved up, an action started on row 3 now finds another invoice and is refused instead of
    // touching the wrong one.
    if (zeile >= 0 && zeile < offen_.size() && offen_.at(zeile).rechnung.nummer == nummer)
        return offen_.at(zeile);
    // The notice names the invoice, or "die Rechnung" when no number came along, and the list is
    // reloaded so the user picks again from current rows.
    melde(QStringLiteral("Die Liste hat sich geändert — bitte %1 noch einmal wählen.")
              .arg(nummer.isEmpty() ? QStringLiteral("die Rechnung") : nummer),
          6);
    auffrischen();
    return std::nullopt;
}

bool OffenModell::zahlungVorbereiten(int zeile, const QString &nummer) {
    const auto p = postenInZeile(zeile, nummer);
    if (!p)
        return false;
    zahlTitel_ = QStringLiteral("Zahlung zu %1").arg(nummer);
    zahlOffen_ = QStringLiteral("%1 · offen %2")
                     .arg(p->rechnung.kunde, betragText(p->stand.offen, p->stand.waehrung));
    zahlDatum_ = uhr().heute().toString(QStringLiteral("dd.MM.yyyy"));
    // The amount is prefilled with the whole open sum, so the default is a full settlement.
    zahlBetrag_ = eur(p->stand.offen);
    zahlFehler_.clear();
    emit zahlungChanged();
    return true;
}

bool OffenModell::zahlungBuchen(int zeile, const QString &nummer, const QString &datum,
                                const QString &betrag, bool restAlsSkonto) {
    const auto p = postenInZeile(zeile, nummer);
    if (!p || !ablage_)
        return false;
    const auto fehler = [this](const QString &text) {
        zahlFehler_ = text;
        emit zahlungChanged();
        return false;
    };
    // After trimming, the date must match dd.MM.yyyy exactly. A later date than today is refused;
    // today itself is accepted.
    const QDate am = QDate::fromString(datum.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!am.isValid())
        return fehler(QStringLiteral("Das Datum bitte als TT.MM.JJJJ angeben."));
    if (am > uhr().heute())
        return fehler(QStringLiteral("Ein Zahlungseingang kann nicht in der Zukunft liegen."));
    const std::optional<qint64> cent = parseCentDe(betrag.trimmed());
    if (!cent || *cent <= 0)
        return fehler(QStringLiteral("Den erhaltenen Betrag bitte als Zahl über null angeben."));
    // An amount above the open sum is refused. An equal amount pays the item off and leaves a rest
    // of zero.
    if (*cent > p->stand.offen)
        return fehler(QStringLiteral("Offen sind nur %1.")
                          .arg(betragText(p->stand.offen, p->stand.waehrung)));
    // Skonto applies only to an actual shortfall, so paying the full amount with restAlsSkonto set
    // records a plain payment. Example: open 1.000,00 €, paid 980,00 € with the box ticked gives a
    // notice ending ", Rest 20,00 € als Skonto".
    const bool skonto = restAlsSkonto && *cent < p->stand.offen;
    const bool ok = versuche(
        [&] { ablage_->bucheZahlung(nummer, {.am = am, .betrag = *cent, .skonto = skonto}); },
        QStringLiteral("Die Zahlung zu %1 ließ sich nicht speichern").arg(nummer));
    // A failed write returns before any undo record is set, so rueckgaengig cannot take back a
    // payment that was never stored.
    if (!ok)
        return false;
    const qint64 rest = p->stand.offen - *cent;
    QString text = QStringLiteral("%1: %2 am %3 verbucht")
                       .arg(nummer, betragText(*cent, p->stand.waehrung), datumDe(am));
    if (skonto)
        text += QStringLiteral(", Rest %1 als Skonto").arg(betragText(rest, p->stand.waehrung));
    else if (rest > 0)
        text += QStringLiteral(", offen bleiben %1").arg(betragText(rest, p->stand.waehrung));
    // Only the last action can be undone, because a new notice replaces the previous undo record.
    setzeRueckgabe(Rueckgabe::zahlung, nummer, text + u'.');
    zahlFehler_.clear();
    emit zahlungChanged();
    auffrischen();
    return true;
}

bool OffenModell::mahnungVorbereiten(int zeile, const QString &nummer) {
    const auto p = postenInZeile(zeile, nummer);
    if (!p)
        return false;
    mahnTitel_ = QStringLiteral("Mahnung zu %1").arg(p->rechnung.nummer);
    mahnZeile_ = QStringLiteral("%1 · %2 offen · %3 Tage über der Fälligkeit")
                     .arg(p->rechnung.kunde, betragText(p->stand.offen, p->stand.waehrung))
                     .arg(p->tageUeberfaellig);
    const Mahnstufe gesendet = hoechsteGesendete(p->rechnung.mahnungen);
    if (gesendet != Mahnstufe::keine) {
        // This reads the last letter in the list, which need not be the highest level sent. Its
        // stored level is clamped into 1–3 before it becomes a level for the title.
        const GesendeteMahnung &letzte = p->rechnung.mahnungen.constLast();
        mahnZeile_ += QStringLiteral("\nZuletzt gesendet: %1 am %2")
                          .arg(titel(static_cast<Mahnstufe>(std::clamp(letzte.stufe, 1, 3))),
                               datumDe(letzte.am));
    } else {
        mahnZeile_ += QStringLiteral("\nBisher ist kein Schreiben vermerkt.");
    }
    // The suggestion follows the item's current level: ersteMahnung and zweiteMahnung map to 1 and
    // 2, and every other level maps to 0, all within the indices stufeAus accepts.
    switch (p->mahnstufe) {
    case Mahnstufe::ersteMahnung:
        mahnVorschlag_ = 1;
        break;
    case Mahnstufe::zweiteMahnung:
        mahnVorschlag_ = 2;
        break;
    default:
        mahnVorschlag_ = 0;
    }
    pauschaleMoeglich_ = istGeschaeftskunde(p->rechnung);
    // Subject and text are cleared so a letter written for an earlier invoice never shows in this
    // dialog; textErzeugen fills them.
    mahnBetreff_.clear();
    mahnText_.clear();
    emit mahnungChanged();
    return true;
}

namespace {

// Maps the dialog index to a level and clamps values out of range: -1 gives erinnerung, and 5
// gives zweiteMahnung.
Mahnstufe stufeAus(int stufe) {
    static const Mahnstufe stufen[] = {Mahnstufe::erinnerung, Mahnstufe::ersteMahnung,
                                       Mahnstufe::zweiteMahnung};
    return stufen[std::clamp(stufe, 0, 2)];
}

} // namespace

bool OffenModell::textErzeugen(int zeile, const QString &nummer, int stufe, bool pauschale) {
    const auto p = postenInZeile(zeile, nummer);
    if (!p || !app())
        return false;
    // The sender name comes from the seller profile in the settings folder. A blank name falls
    // back to a neutral phrase, so the letter still names a sender.
    QString absender = Verkaeuferprofil::laden(app()->ordner().einstellungen()).name.trimmed();
    if (absender.isEmpty())
        absender = QStringLiteral("Ihr Lieferant");
    const auto [betreff, text] = mahntext(*p, absender, pauschale, stufeAus(stufe), uhr());
    mahnBetreff_ = betreff;
    mahnText_ = text;
    emit mahnungChanged();
    return true;
}

// Records the letter as sent today at the clamped level. It then sets the undo notice "{title} zu
// {nummer} vom {date} vermerkt." and reloads the list.
bool OffenModell::vermerke(const OffenerPosten &p, int stufe) {
    const Mahnstufe s = stufeAus(stufe);
    const QDate heute = uhr().heute();
    if (!versuche(
            [&] {
                ablage_->vermerkeMahnung(p.rechnung.nummer,
                                         {.am = heute, .stufe = static_cast<int>(s)});
            },
            QStringLiteral("Das Schreiben zu %1 ließ sich nicht vermerken").arg(p.rechnung.nummer)))
        return false;
    setzeRueckgabe(Rueckgabe::mahnung, p.rechnung.nummer,
                   QStringLiteral("%1 zu %2 vom %3 vermerkt.")
                       .arg(titel(s), p.rechnung.nummer, datumDe(heute)));
    auffrischen();
    return true;
}

bool OffenModell::mahnungSenden(int zeile, const QString &nummer, int stufe, const QString &betreff,
                                const QString &text) {
    const auto p = postenInZeile(zeile, nummer);
    if (!p || !app() || !ablage_)
        return false;
    // The subject and text passed here are the ones the user edited, not mahnBetreff_ and
    // mahnText_. The letter is recorded as sent right after it is handed on.
    qobject_cast<plattform::Teilen *>(app()->teilen())->teileText(text, betreff);
    return vermerke(*p, stufe);
}

bool OffenModell::mahnungKopieren(int zeile, const QString &nummer, int stufe,
                                  const QString &betreff, const QString &text) {
    const auto p = postenInZeile(zeile, nummer);
    if (!p || !ablage_)
        return false;
    // The clipboard is touched only when a GUI application is running; the letter is recorded
    // either way.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(betreff + QStringLiteral("\n\n") + text);
    return vermerke(*p, stufe);
}

void OffenModell::setzeRueckgabe(Rueckgabe art, const QString &nummer, const QString &text) {
    rueckgabe_ = art;
    rueckgabeNummer_ = nummer;
    rueckgaengigText_ = text;
    emit rueckgaengigChanged();
}

void OffenModell::rueckgaengig() {
    if (!ablage_ || rueckgabe_ == Rueckgabe::keine)
        return;
    // The record is copied and cleared before the storage call, so a second click cannot undo the
    // same action twice, even when the undo fails.
    const Rueckgabe art = rueckgabe_;
    const QString nummer = rueckgabeNummer_;
    setzeRueckgabe(Rueckgabe::keine, QString(), QString());
    if (art == Rueckgabe::zahlung)
        versuche([&] { ablage_->nimmZahlungZurueck(nummer); },
                 QStringLiteral("Die Zahlung zu %1 ließ sich nicht zurücknehmen").arg(nummer));
    else
        versuche([&] { ablage_->nimmMahnungZurueck(nummer); },
                 QStringLiteral("Das Schreiben zu %1 ließ sich nicht zurücknehmen").arg(nummer));
    auffrischen();
}

} // namespace kontorello::ui

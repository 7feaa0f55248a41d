/*
 * Holds the view models of the validation page. Files come in from a file dialog
 * (dateienGewaehlt), from a second program start through Dateiempfang (ladePfad), from a sample
 * label (beispiel) or as a found result (zeigeFund). Each file is read with liesEingangsdatei and
 * liesEingang into an Eingangsergebnis. Two or more results fill the batch list StapelListe, while
 * a single one becomes aktuell_; its band, summary rows and grouped findings in BefundListe are
 * built from it, and befundeAuffrischen rebuilds the findings after every change of the filter
 * flags. Filing goes through aufbewahren, which for a red result first sets rotFrage_ and waits
 * for aufbewahrenTrotzFehlern or aufbewahrenAbbrechen. Each state change emits geaendert.
 */
#include "pruefen/pruef_modell.h"

#include "app_dienste.h"
#include "app_speicher.h"
#include "domain/basis/format.h"
#include "domain/eingang/norm/xrechnung.h"
#include "pruefen/dateiempfang.h"
#include "pruefen/reklamation.h"
#include "uebergabe/uebergabe_modell.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QUrl>

#include <algorithm>

namespace kontorello::ui {

using namespace kontorello::domain;

namespace {

// Red is reached by falling out of the switch, so any value outside the three named ones is also
// drawn red.
QColor ampelFarbe(Ampel a) {
    switch (a) {
    case Ampel::gruen:
        return QColor(0x16, 0xA3, 0x4A);
    case Ampel::amber:
        return QColor(0xF5, 0x9E, 0x0B);
    case Ampel::rot:
        break;
    }
    return QColor(0xDC, 0x26, 0x26);
}

// Maps severities onto the traffic-light colours, so that a finding and the band share a colour;
// fehler and any unnamed value end as red.
QColor sevFarbe(Sev s) {
    switch (s) {
    case Sev::ok:
        return ampelFarbe(Ampel::gruen);
    case Sev::hinweis:
        return ampelFarbe(Ampel::amber);
    case Sev::fehler:
        break;
    }
    return ampelFarbe(Ampel::rot);
}

// Like the colour, an unnamed value gets the red title.
QString ampelTitel(Ampel a) {
    switch (a) {
    case Ampel::gruen:
        return QStringLiteral("Alles in Ordnung");
    case Ampel::amber:
        return QStringLiteral("Bitte kurz anschauen");
    case Ampel::rot:
        break;
    }
    return QStringLiteral("Da fehlt etwas");
}

QString ampelUntertitel(Ampel a) {
    switch (a) {
    case Ampel::gruen:
        return QStringLiteral("Pflichtangaben vollständig, Beträge stimmen.");
    case Ampel::amber:
        return QStringLiteral("Gültig, aber etwas ist auffällig – Details unten.");
    case Ampel::rot:
        break;
    }
    return QStringLiteral("Vor dem Bezahlen klären – Details unten.");
}

// Technical hints of the norm stay out of the count: they never sway the verdict.
bool auffaellig(const Befund &b) {
    return b.sev != Sev::ok && !b.technisch;
}

// Decides whether the "only notable" filter starts switched on; a file with only ok or technical
// findings opens with everything listed.
bool hatAuffaelliges(const Eingangsergebnis &e) {
    return std::any_of(e.befunde.cbegin(), e.befunde.cend(), auffaellig);
}

// n is counted by befundeAuffrischen before filtering, so the heading can read "keine Verstöße"
// when the group holds only ok rows.
QString verstoesse(qsizetype n) {
    if (n == 0)
        return QStringLiteral("EN 16931 — keine Verstöße");
    return n == 1 ? QStringLiteral("EN 16931 — 1 Verstoß")
                  : QStringLiteral("EN 16931 — %1 Verstöße").arg(n);
}

// n is the number of rows shown in the XRechnung group, so it shrinks when the filter hides ok
// findings; it is called only for a group that is not empty.
QString xrechnungHinweise(qsizetype n) {
    return n == 1 ? QStringLiteral("XRechnung 3.0 — 1 Hinweis")
                  : QStringLiteral("XRechnung 3.0 — %1 Hinweise").arg(n);
}

QString lokal(const QVariant &wert) {
    const QUrl url = wert.toUrl();
    return url.isLocalFile() ? url.toLocalFile() : wert.toString();
}

} // namespace

// Drops the code from the norm's words and puts it in front: code "BR-01" with norm "EN 16931
// BR-01" gives "BR-01 · EN 16931". If either part is empty, only the other is returned. Splitting
// on spaces also collapses repeated spaces.
QString referenzText(const QString &code, const QString &norm) {
    QStringList woerter = norm.split(u' ', Qt::SkipEmptyParts);
    woerter.removeAll(code);
    const QString n = woerter.join(u' ');
    if (code.isEmpty() || n.isEmpty())
        return code.isEmpty() ? n : code;
    return code + QStringLiteral(" · ") + n;
}

// A batch row's second line: number and amount as the screens write amounts; files that
// are no e-invoice say what they are.
static QString stapelText(const Eingangsergebnis &e) {
    const auto &r = e.rechnung;
    // Only these three sources count as e-invoices; every other source shows its klartext.
    const bool erechnung =
        e.quelle == Quelle::xmlUbl || e.quelle == Quelle::xmlCii || e.quelle == Quelle::pdfZugferd;
    // The amount payable is preferred and the gross amount is the fallback. With no zahlbetrag and
    // brutto set, brutto is shown.
    const std::optional<qint64> betrag =
        r ? (r->zahlbetrag ? r->zahlbetrag : r->brutto) : std::nullopt;
    // Without an invoice or without either amount, the row falls back to the plain text as well.
    if (!erechnung || !r || !betrag)
        return e.klartext();
    return r->nummer.value_or(QStringLiteral("(ohne Nummer)")) + QStringLiteral(" · ") +
           betragText(betrag, r->waehrung.value_or(QString()));
}

// Rows past the end and roles other than the four give an empty value.
QVariant StapelListe::data(const QModelIndex &index, int rolle) const {
    if (!index.isValid() || index.row() >= ergebnisse_.size())
        return {};
    const Eingangsergebnis &e = ergebnisse_.at(index.row());
    switch (rolle) {
    case DateinameRolle:
        return e.dateiname;
    case KlartextRolle:
        return stapelText(e);
    case FarbeRolle:
        return ampelFarbe(e.ampel);
    case TitelRolle:
        return ampelTitel(e.ampel);
    }
    return {};
}

QHash<int, QByteArray> StapelListe::roleNames() const {
    return {{DateinameRolle, "dateiname"},
            {KlartextRolle, "klartext"},
            {FarbeRolle, "farbe"},
            {TitelRolle, "titel"}};
}

// The whole list is reset, so views rebuild every row; this matches a batch that is replaced in
// one go.
void StapelListe::setze(const QList<Eingangsergebnis> &e) {
    beginResetModel();
    ergebnisse_ = e;
    endResetModel();
}

// Heading rows carry an empty Befund, apart from the XRechnung heading with its sentence. The
// reference text is computed anew on each call.
QVariant BefundListe::data(const QModelIndex &index, int rolle) const {
    if (!index.isValid() || index.row() >= zeilen_.size())
        return {};
    const Zeile &z = zeilen_.at(index.row());
    const Befund &b = z.befund;
    switch (rolle) {
    case ArtRolle:
        return z.art;
    case KopfRolle:
        return z.kopf;
    case TextRolle:
        return b.text;
    case FarbeRolle:
        return sevFarbe(b.sev);
    case ReferenzRolle:
        return referenzText(b.code, b.norm);
    }
    return {};
}

QHash<int, QByteArray> BefundListe::roleNames() const {
    return {{TextRolle, "text"},
            {FarbeRolle, "farbe"},
            {ReferenzRolle, "referenz"},
            {ArtRolle, "art"},
            {KopfRolle, "kopf"}};
}

void BefundListe::setze(const QList<Zeile> &z) {
    beginResetModel();
    zeilen_ = z;
    endResetModel();
}

// speicher may be null here; componentComplete then takes the store of AppDienste.
PruefModell::PruefModell(AppSpeicher *speicher, QObject *parent)
    : QObject(parent), speicher_(speicher) {}

// Runs once QML has finished the object. A store passed to the constructor is kept, and the start
// folder stays empty when AppDienste gives none.
void PruefModell::componentComplete() {
    if (QQmlEngine *engine = qmlEngine(this)) {
        if (AppDienste *app = AppDienste::create(engine, nullptr)) {
            if (speicher_ == nullptr)
                speicher_ = &app->speicher();
            startordner_ = app->ordner().dialogStartOrdnerDokumente().value_or(QString());
        }
    }
    // Only when a receiver was registered with Dateiempfang::verbinde for this engine does a path
    // from a second start open here through ladePfad.
    if (Dateiempfang *empfang = Dateiempfang::von(this))
        connect(empfang, &Dateiempfang::dateiEmpfangen, this, &PruefModell::ladePfad);
}

QString PruefModell::ablageText() const {
    return ablageMeldung_.value_or(QStringLiteral(
        "Die Datei wird unverändert gespeichert und die Aufbewahrungsfrist berechnet."));
}

// The same value again does nothing, so the list is not rebuilt and no signal is sent.
void PruefModell::setNurAuffaellige(bool an) {
    if (an == nurAuffaellige_)
        return;
    nurAuffaellige_ = an;
    befundeAuffrischen();
    emit geaendert();
}

// Counts batch rows, which is 0 after a single file because the batch is then emptied.
QString PruefModell::stapelKopf() const {
    return QStringLiteral("%1 geprüft").arg(stapel_.rowCount());
}

// The enum values are used as indexes into n[3], so Ampel must stay within 0..2. For example, 3
// green, 0 amber and 1 red give two entries, green then red; colours with no results are left out.
QVariantList PruefModell::zaehler() const {
    int n[3] = {0, 0, 0};
    for (const Eingangsergebnis &e : stapel_.ergebnisse())
        ++n[static_cast<int>(e.ampel)];
    QVariantList liste;
    for (Ampel a : {Ampel::gruen, Ampel::amber, Ampel::rot}) {
        const int anzahl = n[static_cast<int>(a)];
        if (anzahl > 0)
            liste << QVariantMap{{QStringLiteral("anzahl"), anzahl},
                                 {QStringLiteral("farbe"), ampelFarbe(a)}};
    }
    return liste;
}

QColor PruefModell::bandFarbe() const {
    // Without a current result, each band getter returns an empty value.
    return aktuell_ ? ampelFarbe(aktuell_->ampel) : QColor();
}
QString PruefModell::bandTitel() const {
    return aktuell_ ? ampelTitel(aktuell_->ampel) : QString();
}
QString PruefModell::bandUntertitel() const {
    return aktuell_ ? ampelUntertitel(aktuell_->ampel) : QString();
}

QString PruefModell::quelleZeile() const {
    if (!aktuell_)
        return {};
    QString zeile = bezeichnung(aktuell_->quelle);
    // The XML name is added only when the result has one.
    if (aktuell_->xmlName)
        zeile += QStringLiteral(" · ") + *aktuell_->xmlName;
    return zeile;
}

namespace {
// A document's ISO date as the screens write dates (05.03.2025); anything else as written.
QString datumAusIso(const QString &iso) {
    // A value that is not an ISO date, including the "–" for a missing date, is shown unchanged.
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    return d.isValid() ? datumDe(d) : iso;
}
} // namespace

// Missing or blank fields show "–". Amounts use the invoice's currency, or an empty one when it
// has none; only the total row is bold.
QVariantList PruefModell::zeilen() const {
    if (!aktuell_ || !aktuell_->rechnung)
        return {};
    const GeleseneRechnung &r = *aktuell_->rechnung;
    const auto text = [](const std::optional<QString> &t) {
        return t && !t->trimmed().isEmpty() ? *t : QStringLiteral("–");
    };
    const QString waehrung = r.waehrung.value_or(QString());
    const auto betrag = [&](const std::optional<qint64> &c) { return betragText(c, waehrung); };
    const auto zeile = [](const QString &label, const QString &wert, bool fett = false) {
        return QVariantMap{{QStringLiteral("label"), label},
                           {QStringLiteral("wert"), wert},
                           {QStringLiteral("fett"), fett}};
    };
    return {zeile(QStringLiteral("Rechnungsnummer"), text(r.nummer)),
            zeile(QStringLiteral("Datum"), datumAusIso(text(r.datum))),
            zeile(QStringLiteral("Absender"), text(r.verkaeuferName)),
            zeile(QStringLiteral("Netto"), betrag(r.netto)),
            zeile(QStringLiteral("Umsatzsteuer"), betrag(r.ust)),
            zeile(QStringLiteral("Gesamtbetrag"), betrag(r.brutto), true)};
}

int PruefModell::auffaellige() const {
    if (!aktuell_)
        return 0;
    return static_cast<int>(
        std::count_if(aktuell_->befunde.cbegin(), aktuell_->befunde.cend(), auffaellig));
}

QString PruefModell::normSatz() const {
    if (!aktuell_)
        return {};
    // Only the findings from normAb on come from the norm check.
    const QList<Befund> norm = aktuell_->befunde.mid(aktuell_->normAb);
    // Only a non-technical error brings the sentence; hints and technical errors leave it empty.
    const bool abgelehnt = std::any_of(norm.cbegin(), norm.cend(), [](const Befund &b) {
        return b.sev == Sev::fehler && !b.technisch;
    });
    if (!abgelehnt)
        return {};
    return QStringLiteral("Diese Datei ist keine E-Rechnung im Sinne von § 14 UStG: Sie erfüllt "
                          "die Norm EN 16931 nicht. Der Vorsteuerabzug kann daran scheitern – "
                          "bitte beim Absender eine berichtigte Rechnung anfordern.");
}

// As with the filter, an unchanged value neither rebuilds the list nor signals.
void PruefModell::setTechnischOffen(bool offen) {
    if (offen == technischOffen_)
        return;
    technischOffen_ = offen;
    befundeAuffrischen();
    emit geaendert();
}

QString PruefModell::auffaelligText() const {
    return QStringLiteral("Auffälliges (%1)").arg(auffaellige());
}
QString PruefModell::alleText() const {
    // Counts every finding, including ok and technical ones, so it can exceed what the list shows.
    return QStringLiteral("Alle (%1)").arg(aktuell_ ? aktuell_->befunde.size() : 0);
}

bool PruefModell::zeigeUebergabe() const {
    // Uses the same three sources that stapelText treats as e-invoices.
    return aktuell_ && (aktuell_->quelle == Quelle::xmlUbl || aktuell_->quelle == Quelle::xmlCii ||
                        aktuell_->quelle == Quelle::pdfZugferd);
}

QVariant PruefModell::aktuellesErgebnis() const {
    // QML gets a copy of the current result, or an empty value when there is none.
    return aktuell_ ? QVariant::fromValue(*aktuell_) : QVariant();
}

void PruefModell::befundeAuffrischen() {
    if (!aktuell_) {
        befunde_.setze({});
        return;
    }
    // alle is true when the filter is off or nothing is notable, so switching the filter on never
    // leaves the list empty.
    const bool alle = !nurAuffaellige_ || auffaellige() == 0;
    const QString befund = QStringLiteral("befund");
    QList<BefundListe::Zeile> zeilen, norm, xrechnung, technisch;
    qsizetype normVerstoesse = 0;
    // Technical findings go to their own group whatever the filter says. Those before normAb
    // become top rows, norm findings marked XRECHNUNG_NORM go to the XRechnung group, and the
    // remaining norm findings form the EN 16931 group. The final order is top rows, norm heading
    // and rows, XRechnung heading and rows, then the technical heading.
    for (qsizetype i = 0; i < aktuell_->befunde.size(); ++i) {
        const Befund &b = aktuell_->befunde.at(i);
        if (b.technisch) {
            technisch.append({befund, {}, b});
            continue;
        }
        const bool ausNorm = i >= aktuell_->normAb;
        const bool ausXrechnung = ausNorm && b.norm == XRECHNUNG_NORM;
        // Counted before the filter, so the heading gives the total of non-ok norm findings even
        // when ok rows are hidden.
        normVerstoesse += ausNorm && !ausXrechnung && b.sev != Sev::ok ? 1 : 0;
        // With the filter on, only ok findings are dropped.
        if (alle || b.sev != Sev::ok)
            (ausXrechnung ? xrechnung : ausNorm ? norm : zeilen).append({befund, {}, b});
    }
    if (!norm.isEmpty()) {
        zeilen.append({QStringLiteral("gruppe"), verstoesse(normVerstoesse), {}});
        zeilen += norm;
    }
    if (!xrechnung.isEmpty()) {
        // The heading row carries the one sentence that explains the whole group.
        Befund satz;
        satz.text = QStringLiteral(
            "Die Regeln der XRechnung 3.0 gelten für Rechnungen an öffentliche Auftraggeber. "
            "Das Rechnungsportal einer Behörde würde diese Rechnung ablehnen; als E-Rechnung "
            "kann sie trotzdem gültig sein.");
        zeilen.append({QStringLiteral("gruppe"), xrechnungHinweise(xrechnung.size()), satz});
        zeilen += xrechnung;
    }
    // The technical heading appears whenever there is a technical finding; its rows follow only
    // while the group is open.
    if (!technisch.isEmpty()) {
        zeilen.append({QStringLiteral("technisch"),
                       QStringLiteral("Technische Hinweise (%1)").arg(technisch.size()),
                       {}});
        if (technischOffen_)
            zeilen += technisch;
    }
    befunde_.setze(zeilen);
}

// Resets all per-invoice state: the red question, the filing message and the technical group. The
// filter starts on exactly when something is notable. stapel_ is left alone, so the way back to
// the batch keeps working.
void PruefModell::zeige(const Eingangsergebnis &e) {
    aktuell_ = e;
    rotFrage_ = false;
    nurAuffaellige_ = hatAuffaelliges(e);
    technischOffen_ = false;
    ablageMeldung_.reset();
    befundeAuffrischen();
    emit geaendert();
    emit ergebnisDa();
}

void PruefModell::auswahlBeginnt() {
    beschaeftigt_ = true;
    fehler_.clear();
    emit geaendert();
}

void PruefModell::auswahlAbgebrochen() {
    beschaeftigt_ = false;
    emit geaendert();
}

// An empty selection is treated like a cancelled dialog.
void PruefModell::dateienGewaehlt(const QVariantList &dateien) {
    if (dateien.isEmpty()) {
        auswahlAbgebrochen();
        return;
    }
    try {
        QList<Eingangsergebnis> ergebnisse;
        QStringList unlesbar;
        QString abweisung; // why a single file was refused
        for (const QVariant &d : dateien) {
            const QString pfad = lokal(d);
            const QString name = QFileInfo(pfad).fileName();
            const Eingangsdatei datei = liesEingangsdatei(pfad);
            // Unreadable files are collected by name, with the reason when they were refused.
            // abweisung keeps the last refusal's reason, which is used only when a single file was
            // chosen.
            if (!datei.gelesen) {
                unlesbar << (datei.abgewiesen ? QStringLiteral("%1 (%2)").arg(name, datei.fehler)
                                              : name);
                if (datei.abgewiesen)
                    abweisung = datei.fehler;
                continue;
            }
            ergebnisse << liesEingang(datei.bytes, name);
        }
        beschaeftigt_ = false;
        // When no file could be read, the batch and the current result stay as they were. One
        // refused file shows its reason; three unreadable files give "Keine der 3 Dateien konnte
        // gelesen werden."
        if (ergebnisse.isEmpty()) {
            fehler_ = dateien.size() == 1
                          ? (abweisung.isEmpty()
                                 ? QStringLiteral("Die Datei konnte nicht gelesen werden.")
                                 : abweisung)
                          : QStringLiteral("Keine der %1 Dateien konnte gelesen werden.")
                                .arg(dateien.size());
            emit geaendert();
            return;
        }
        // A batch is formed only from two or more results; a single result becomes current and
        // empties the batch. For example, 3 chosen with 1 unreadable gives a batch of 2 and an
        // error naming the one.
        stapel_.setze(ergebnisse.size() >= 2 ? ergebnisse : QList<Eingangsergebnis>{});
        aktuell_.reset();
        rotFrage_ = false;
        if (ergebnisse.size() == 1)
            aktuell_ = ergebnisse.first();
        nurAuffaellige_ = aktuell_ && hatAuffaelliges(*aktuell_);
        technischOffen_ = false;
        ablageMeldung_.reset();
        fehler_ = unlesbar.isEmpty() ? QString()
                                     : QStringLiteral("%1 Datei(en) nicht lesbar: %2")
                                           .arg(unlesbar.size())
                                           .arg(unlesbar.join(QStringLiteral(", ")));
        befundeAuffrischen();
        emit geaendert();
        emit ergebnisDa();
    } catch (const std::exception &e) {
        // Clears the busy flag, so the page is not left blocked after an unexpected error.
        beschaeftigt_ = false;
        fehler_ = QStringLiteral("Unerwarteter Fehler: %1").arg(QString::fromUtf8(e.what()));
        emit geaendert();
    }
}

// Takes a path or a file URL from the receiver; an empty path is ignored.
void PruefModell::ladePfad(const QString &pfad) {
    if (pfad.isEmpty())
        return;
    beschaeftigt_ = true;
    fehler_.clear();
    const QString lokalerPfad = lokal(pfad);
    const Eingangsdatei datei = liesEingangsdatei(lokalerPfad);
    if (!datei.gelesen) {
        beschaeftigt_ = false;
        fehler_ = datei.abgewiesen
                      ? datei.fehler
                      : QStringLiteral("Die übergebene Datei konnte nicht gelesen werden.");
        emit geaendert();
        return;
    }
    // The name is what follows the last separator of either kind.
    QString name = lokalerPfad;
    name = name.mid(
        std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/'))) + 1);
    const Eingangsergebnis e = liesEingang(datei.bytes, name);
    beschaeftigt_ = false;
    zeige(e);
}

// Unknown labels give an empty name, which beispiel ignores.
QString PruefModell::beispielDatei(const QString &beschriftung) {
    if (beschriftung == QLatin1String("ZUGFeRD-PDF"))
        return QStringLiteral("beispiel_zugferd.pdf");
    if (beschriftung == QLatin1String("XRechnung"))
        return QStringLiteral("beispiel_xrechnung.xml");
    if (beschriftung == QLatin1String("Mit Fehlern"))
        return QStringLiteral("beispiel_fehlerhaft.xml");
    return {};
}

void PruefModell::beispiel(const QString &beschriftung) {
    const QString name = beispielDatei(beschriftung);
    if (name.isEmpty())
        return;
    beschaeftigt_ = true;
    fehler_.clear();
    QFile datei(beispielOrdner + QLatin1Char('/') + name);
    if (!datei.open(QIODevice::ReadOnly)) {
        beschaeftigt_ = false;
        fehler_ = QStringLiteral("Unerwarteter Fehler: Beispiel %1 fehlt.").arg(name);
        emit geaendert();
        return;
    }
    // The label, not the file name, becomes the name of the result.
    const Eingangsergebnis e = liesEingang(datei.readAll(), beschriftung);
    beschaeftigt_ = false;
    zeige(e);
}

void PruefModell::zeigeStapelEintrag(int zeile) {
    // Rows outside the batch are ignored.
    if (zeile < 0 || zeile >= stapel_.rowCount())
        return;
    zeige(stapel_.ergebnisse().at(zeile));
}

// Only the current result is cleared; the batch stays for the list view.
void PruefModell::zurueckZurListe() {
    aktuell_.reset();
    rotFrage_ = false;
    befundeAuffrischen();
    emit geaendert();
}

void PruefModell::zeigeFund(const QVariant &ergebnis) {
    // Values that do not hold an Eingangsergebnis are ignored.
    if (!ergebnis.canConvert<Eingangsergebnis>())
        return;
    fehler_.clear();
    zeige(ergebnis.value<Eingangsergebnis>());
}

bool PruefModell::kannAnsehen() const {
    // A readable view needs both a parsed invoice and the XML bytes.
    return aktuell_ && aktuell_->rechnung && !aktuell_->xml.isEmpty();
}

bool PruefModell::ansehen() {
    // The view is emptied, so it never keeps showing an earlier invoice.
    if (!kannAnsehen()) {
        ansicht_.leeren();
        return false;
    }
    if (ansicht_.lade(*aktuell_))
        return true;
    fehler_ = QStringLiteral("Diese Rechnung lässt sich nicht als Lesefassung zeigen.");
    emit geaendert();
    return false;
}

void PruefModell::aufbewahren() {
    // Ignored while a read or filing runs.
    if (!aktuell_ || beschaeftigt_)
        return;
    // A red result asks first; the answer comes through aufbewahrenTrotzFehlern or
    // aufbewahrenAbbrechen.
    if (aktuell_->ampel == Ampel::rot) {
        rotFrage_ = true;
        emit geaendert();
        return;
    }
    ablegen();
}

void PruefModell::aufbewahrenTrotzFehlern() {
    // Acts only after the red question was asked.
    if (!rotFrage_)
        return;
    rotFrage_ = false;
    ablegen();
}

void PruefModell::aufbewahrenAbbrechen() {
    if (!rotFrage_)
        return;
    rotFrage_ = false;
    emit geaendert();
}

// Each of the three getters builds the complaint anew from the current result.
QString PruefModell::reklamationAn() const {
    return aktuell_ ? reklamation(*aktuell_).an : QString();
}
QString PruefModell::reklamationBetreff() const {
    return aktuell_ ? reklamation(*aktuell_).betreff : QString();
}
QString PruefModell::reklamationText() const {
    return aktuell_ ? reklamation(*aktuell_).text : QString();
}

// The user's edited subject and text replace the built ones while the recipient is kept; the
// return value tells whether the desktop could open the mail link.
bool PruefModell::reklamationSenden(const QString &betreff, const QString &text) {
    if (!aktuell_)
        return false;
    Reklamation r = reklamation(*aktuell_);
    r.betreff = betreff;
    r.text = text;
    return QDesktopServices::openUrl(r.mailto());
}

void PruefModell::reklamationKopieren(const QString &text) {
    if (auto *ablage = QGuiApplication::clipboard())
        ablage->setText(text);
}

// Expects aktuell_ to be set, which both callers check. The busy state is announced before
// storing.
void PruefModell::ablegen() {
    rotFrage_ = false;
    beschaeftigt_ = true;
    emit geaendert();
    QString meldung;
    if (speicher_ == nullptr) {
        meldung = QStringLiteral("Ablegen hat nicht geklappt: keine Ablage verfügbar");
    } else if (const auto ablage = speicher_->appEingangsablage(); !ablage) {
        meldung = QStringLiteral("Ablegen hat nicht geklappt: %1").arg(ablage.fehler);
    } else {
        try {
            const Ablegeergebnis a = ablage.speicher->ablegen(*aktuell_);
            // A duplicate, or filing without a document, shows the store's message or the default
            // one.
            if (a.doppelt || !a.beleg)
                meldung = a.meldung.value_or(
                    QStringLiteral("Die Datei enthält keine erkennbare Rechnung."));
            else
                meldung = QStringLiteral("Als %1 aufbewahrt — bis 31.12.%2, länger, solange "
                                         "eine Steuerfestsetzung noch offen ist.")
                              .arg(a.beleg->id)
                              .arg(a.beleg->aufbewahrenBis().year());
        } catch (const Fehler &f) {
            // Failures of the store become the filing message instead of reaching QML.
            meldung = QStringLiteral("Ablegen hat nicht geklappt: %1").arg(f.meldung());
        } catch (const std::exception &f) {
            meldung =
                QStringLiteral("Ablegen hat nicht geklappt: %1").arg(QString::fromUtf8(f.what()));
        }
    }
    // The message replaces the default ablageText until the next result is shown.
    beschaeftigt_ = false;
    ablageMeldung_ = meldung;
    emit geaendert();
}

} // namespace kontorello::ui

/*
 * Turns an e-invoice's XML into a read-only view for QML. lade and ladeEigene parse it into a
 * Lesefassung held in fassung_. Its blocks are handed out as lists of maps, and its line items go
 * into the AnsichtPositionen list model. For the user's own invoices a conformance check runs on
 * the thread pool. A load counter, ladung_, ties each check to the load that started it, and
 * neueLadung, which runs at the start of every load or clear, raises the counter and resets the
 * check band. speichereAls writes the view as a PDF, and QrBild paints a QR code from a text
 * payload.
 */
#include "pruefen/ansicht_modell.h"

#include "beleg/qrcode.h"
#include "domain/basis/format.h"
#include "domain/eingang/ausstellersicht.h"
#include "domain/eingang/rechnungsansicht_codes.h"
#include "domain/eingang/rechnungsansicht_einheit.h"
#include "domain/rechnung/modell.h"
#include "pruefen/pruef_modell.h"

#include <QDate>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace kontorello::ui {

using namespace kontorello::domain;

namespace {

// Each row becomes a map with the keys label, wert and fett for the QML.
QVariantList alsListe(const QList<beleg::LeseZeile> &zeilen) {
    QVariantList l;
    for (const beleg::LeseZeile &z : zeilen)
        l << QVariantMap{{QStringLiteral("label"), z.label},
                         {QStringLiteral("wert"), z.wert},
                         {QStringLiteral("fett"), z.fett}};
    return l;
}

// Each block becomes a map of its titel and its zeilen.
QVariantList alsListe(const QList<beleg::LeseBlock> &bloecke) {
    QVariantList l;
    for (const beleg::LeseBlock &b : bloecke)
        l << QVariantMap{{QStringLiteral("titel"), b.titel}, {QStringLiteral("zeilen"), b.zeilen}};
    return l;
}

} // namespace

// The reset signals around the swap make every bound view drop its rows and read the new ones.
void AnsichtPositionen::setze(QList<beleg::LesePosition> positionen) {
    beginResetModel();
    positionen_ = std::move(positionen);
    endResetModel();
}

int AnsichtPositionen::rowCount(const QModelIndex &eltern) const {
    // The list is flat, so only the invisible root has children.
    return eltern.isValid() ? 0 : int(positionen_.size());
}

QVariant AnsichtPositionen::data(const QModelIndex &index, int rolle) const {
    // A row past the end, which can occur while a view still holds an old index, yields an empty
    // value instead of being read out of range.
    if (!index.isValid() || index.row() >= positionen_.size())
        return {};
    const beleg::LesePosition &p = positionen_[index.row()];
    // Each role is Qt::UserRole plus a fixed offset, and roleNames gives the QML names for the
    // same offsets, so a new field needs an entry in both.
    switch (rolle) {
    case Qt::UserRole:
        return p.nummer;
    case Qt::UserRole + 1:
        return p.bezeichnung;
    case Qt::UserRole + 2:
        return p.menge;
    case Qt::UserRole + 3:
        return p.einzelpreis;
    case Qt::UserRole + 4:
        return p.satz;
    case Qt::UserRole + 5:
        return p.netto;
    case Qt::UserRole + 6:
        return p.details;
    case Qt::UserRole + 7:
        return p.ebene;
    default:
        return {};
    }
}

QHash<int, QByteArray> AnsichtPositionen::roleNames() const {
    return {{Qt::UserRole, "nummer"},      {Qt::UserRole + 1, "bezeichnung"},
            {Qt::UserRole + 2, "menge"},   {Qt::UserRole + 3, "einzelpreis"},
            {Qt::UserRole + 4, "satz"},    {Qt::UserRole + 5, "netto"},
            {Qt::UserRole + 6, "details"}, {Qt::UserRole + 7, "ebene"}};
}

// Unlike ladeEigene, loading a received invoice starts no background check; neueLadung has already
// cleared any earlier one.
bool AnsichtModell::lade(const Eingangsergebnis &e) {
    neueLadung();
    meldung_.clear();
    status_.clear();
    fassung_.reset();
    // When the XML cannot be read as an invoice view, fassung_ stays empty, the positions are
    // cleared and false is returned. Otherwise the source reads "Gelesen aus {dateiname} ·
    // {xmlName} ({syntax})", and the middle part appears only when xmlName is set.
    if (const auto a = leseRechnungsansicht(e.xml)) {
        QString quelle = QStringLiteral("Gelesen aus ") + e.dateiname;
        if (e.xmlName)
            quelle += QStringLiteral(" · ") + *e.xmlName;
        quelle += QStringLiteral(" (%1)").arg(a->syntax);
        fassung_ = lesefassung(*a, quelle);
    }
    positionenModell_.setze(fassung_ ? fassung_->positionen : QList<beleg::LesePosition>());
    emit geaendert();
    return fassung_.has_value();
}

bool AnsichtModell::ladeEigene(const QByteArray &xml, const QString &quelle,
                               const QString &status) {
    neueLadung();
    meldung_.clear();
    fassung_.reset();
    // The status is shown only when the XML could be read; otherwise it is cleared again below.
    status_ = status;
    if (const auto a = leseRechnungsansicht(xml)) {
        fassung_ = lesefassung(*a, quelle + QStringLiteral(" (%1)").arg(a->syntax), true);
        fassung_->vermerk = QStringLiteral(
            "Lesefassung deiner ausgestellten E-Rechnung – maßgeblich ist die abgelegte XML-Datei");
        // Whether it is paid or cancelled does not matter here: the check is about the XML.
        pruefeImHintergrund(xml);
    } else {
        status_.clear();
    }
    positionenModell_.setze(fassung_ ? fassung_->positionen : QList<beleg::LesePosition>());
    emit geaendert();
    return fassung_.has_value();
}

// Drops everything a load set, including the check band, and makes a running check's result be
// ignored.
void AnsichtModell::leeren() {
    neueLadung();
    fassung_.reset();
    meldung_.clear();
    status_.clear();
    positionenModell_.setze({});
    emit geaendert();
}

// Whatever was loaded before goes with its check: one not started yet is cancelled, one under
// way finishes unseen.
void AnsichtModell::neueLadung() {
    // Raising ladung_ is what makes a running check's result be ignored, because its finished
    // handler compares this against the number it captured.
    ++ladung_;
    if (laufend_)
        laufend_->cancel();
    // Resets the check band to an empty state and text; setzePruefung emits only if that differs.
    setzePruefung({}, {});
}

// The check may wait for the official schemas to compile, which takes seconds on a first run:
// it runs on the thread pool, and only the load that asked for it shows its result.
void AnsichtModell::pruefeImHintergrund(const QByteArray &xml) {
    // The band shows the running state at once, before the worker has been scheduled.
    setzePruefung(QStringLiteral("laeuft"), QStringLiteral("Wird geprüft …"));
    using Ausgang = std::optional<Eingangsergebnis>;
    // One watcher per check, parented to the model. It deletes itself after finishing, whether or
    // not its result is still wanted.
    auto *waechter = new QFutureWatcher<Ausgang>(this);
    laufend_ = waechter;
    // The handler captures the load number at start. A later load or leeren raises ladung_, and
    // the result is then dropped unseen.
    connect(waechter, &QFutureWatcher<Ausgang>::finished, this, [this, waechter, ladung = ladung_] {
        waechter->deleteLater();
        if (ladung == ladung_)
            zeigePruefung(waechter->result());
    });
    // The XML is captured by value, so the worker keeps its own copy after this method returns.
    // Any std::exception becomes an empty result, which zeigePruefung shows as a failed check;
    // every check passes the same file name.
    waechter->setFuture(QtConcurrent::run([xml]() -> Ausgang {
        try {
            return pruefeAlsAussteller(xml, QStringLiteral("ablage.xml"));
        } catch (const std::exception &) {
            return std::nullopt;
        }
    }));
}

void AnsichtModell::zeigePruefung(const std::optional<Eingangsergebnis> &ergebnis) {
    if (!ergebnis) {
        setzePruefung(QStringLiteral("rot"),
                      QStringLiteral("Die Prüfung der abgelegten XML-Datei ist gescheitert."));
        return;
    }
    // The band's traffic light decides what the list shows: green shows only the band text, amber
    // lists the band's hints and red lists the findings.
    const Ausstellerband band = ausstellerBand(*ergebnis);
    QVariantList zeilen;
    const auto zeile = [&](const Befund &b) {
        zeilen << QVariantMap{{QStringLiteral("text"), b.text},
                              {QStringLiteral("referenz"), referenzText(b.code, b.norm)},
                              {QStringLiteral("fehler"), b.sev == Sev::fehler}};
    };
    switch (band.ampel) {
    case Ampel::gruen:
        setzePruefung(QStringLiteral("gruen"), band.text);
        return;
    case Ampel::amber:
        // The hints exactly as the band after issuing lists them.
        for (const QString &hinweis : band.hinweise)
            zeilen << QVariantMap{{QStringLiteral("text"), hinweis},
                                  {QStringLiteral("referenz"), QString()},
                                  {QStringLiteral("fehler"), false}};
        setzePruefung(QStringLiteral("amber"), band.text, zeilen);
        return;
    case Ampel::rot:
        // Red lists errors before hints by scanning the findings twice, skipping those marked
        // technisch each time. Example: findings [hint A, error B, error C] appear as B, C, A.
        for (const Sev sev : {Sev::fehler, Sev::hinweis})
            for (const Befund &b : ergebnis->befunde)
                if (b.sev == sev && !b.technisch)
                    zeile(b);
        setzePruefung(QStringLiteral("rot"), band.text, zeilen);
        return;
    }
}

void AnsichtModell::setzePruefung(const QString &zustand, const QString &text,
                                  QVariantList befunde) {
    // Setting the same state again emits nothing, so QML bindings are not re-evaluated.
    if (zustand == pruefung_ && text == pruefText_ && befunde == pruefBefunde_)
        return;
    pruefung_ = zustand;
    pruefText_ = text;
    pruefBefunde_ = std::move(befunde);
    emit pruefungGeaendert();
}

// The heading counts the list entries. Amber entries are called hints and others findings, so 3
// under red gives "3 Befunde" and 1 under amber gives "1 Hinweis"; an empty list gives no heading.
QString AnsichtModell::pruefListeTitel() const {
    const auto n = pruefBefunde_.size();
    if (n == 0)
        return {};
    if (pruefung_ == QLatin1String("amber"))
        return n == 1 ? QStringLiteral("1 Hinweis") : QStringLiteral("%1 Hinweise").arg(n);
    return n == 1 ? QStringLiteral("1 Befund") : QStringLiteral("%1 Befunde").arg(n);
}

// Each block getter converts on every read and returns an empty list while nothing is loaded.
QVariantList AnsichtModell::parteien() const {
    return fassung_ ? alsListe(fassung_->parteien) : QVariantList();
}
QVariantList AnsichtModell::angaben() const {
    return fassung_ ? alsListe(fassung_->angaben) : QVariantList();
}
QVariantList AnsichtModell::summen() const {
    return fassung_ ? alsListe(fassung_->summen) : QVariantList();
}
QVariantList AnsichtModell::texte() const {
    return fassung_ ? alsListe(fassung_->texte) : QVariantList();
}
QVariantList AnsichtModell::zahlung() const {
    return fassung_ ? alsListe(fassung_->zahlung) : QVariantList();
}

// The same fields as the AnsichtPositionen roles, given as a plain list of maps keyed by the role
// names.
QVariantList AnsichtModell::positionen() const {
    QVariantList l;
    if (!fassung_)
        return l;
    for (const beleg::LesePosition &p : fassung_->positionen)
        l << QVariantMap{
            {QStringLiteral("nummer"), p.nummer},   {QStringLiteral("bezeichnung"), p.bezeichnung},
            {QStringLiteral("menge"), p.menge},     {QStringLiteral("einzelpreis"), p.einzelpreis},
            {QStringLiteral("satz"), p.satz},       {QStringLiteral("netto"), p.netto},
            {QStringLiteral("details"), p.details}, {QStringLiteral("ebene"), p.ebene}};
    return l;
}

QString AnsichtModell::girocode() const {
    // The girocode payload is stored as bytes and given to QML as UTF-8 text, empty when there is
    // none.
    return fassung_ && fassung_->girocode ? QString::fromUtf8(*fassung_->girocode) : QString();
}

QString AnsichtModell::pdfName() const {
    if (!fassung_)
        return {};
    QString name = fassung_->titel;
    // Every run of characters other than word characters, dots and hyphens becomes a single
    // underscore, so a title "Rechnung R/17" gives "Lesefassung_Rechnung_R_17.pdf".
    name.replace(QRegularExpression(QStringLiteral("[^\\w.-]+")), QStringLiteral("_"));
    return QStringLiteral("Lesefassung_%1.pdf").arg(name);
}

bool AnsichtModell::speichereAls(const QString &pfadOderUrl) {
    if (!fassung_ || pfadOderUrl.isEmpty())
        return false;
    // Accepts both a file: URL and a plain path, and anything that is not a local-file URL is used
    // as given. A missing .pdf ending, checked without regard to case, is added: "Beleg" becomes
    // "Beleg.pdf", while "Beleg.PDF" stays.
    const QUrl url(pfadOderUrl);
    QString pfad = url.isLocalFile() ? url.toLocalFile() : pfadOderUrl;
    if (!pfad.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        pfad += QStringLiteral(".pdf");
    bool ok = false;
    try {
        const QByteArray pdf = beleg::baueLesefassungPdf(*fassung_);
        QSaveFile datei(pfad);
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // or short write leaves an existing file untouched. The checks short-circuit, so a failed
        // open skips the write.
        ok = datei.open(QIODevice::WriteOnly) && datei.write(pdf) == pdf.size() && datei.commit();
        meldung_ = ok ? QStringLiteral("Lesefassung gesichert: %1").arg(QFileInfo(pfad).fileName())
                      : QStringLiteral("Die Lesefassung ließ sich nicht sichern: %1")
                            .arg(datei.errorString());
    } catch (const std::exception &e) {
        // Building the PDF may throw; the message then carries the exception text, and ok stays
        // false.
        meldung_ = QStringLiteral("Die Lesefassung ließ sich nicht sichern: %1")
                       .arg(QString::fromUtf8(e.what()));
    }
    // geaendert is emitted on both outcomes, so the message appears either way.
    emit geaendert();
    return ok;
}

QrBild::QrBild(QQuickItem *parent) : QQuickPaintedItem(parent) {
    // With antialiasing off, module edges stay hard instead of being blurred.
    setAntialiasing(false);
}

void QrBild::setNutzlast(const QString &n) {
    if (n == nutzlast_)
        return;
    nutzlast_ = n;
    emit nutzlastChanged();
    // update schedules a repaint, and paint encodes the payload again each time.
    update();
}

int QrBild::modulzahl() const {
    const auto qr = beleg::QrCode::aus(nutzlast_.toUtf8());
    // Zero when QrCode::aus yields no code for the payload.
    return qr ? qr->seite() : 0;
}

void QrBild::paint(QPainter *p) {
    const auto qr = beleg::QrCode::aus(nutzlast_.toUtf8());
    if (!qr)
        return;
    // The quiet zone of four modules belongs to the code; whole pixels keep the edges sharp.
    const int gesamt = qr->seite() + 8;
    const qreal seite = std::min(width(), height());
    // Example: a 25-module code plus 8 for the quiet zone makes 33 units. In a 200-pixel item each
    // module gets floor(200/33) = 6 pixels, which leaves 200 - 198 = 2, so rand is 1. In an item
    // smaller than the code, modules stay at 1 pixel and the code draws past the item.
    const qreal modul = std::max<qreal>(1, std::floor(seite / gesamt));
    const qreal rand = (seite - modul * gesamt) / 2;
    // Only the square at the top left is painted white. The code sits centred in it, offset by
    // rand plus the four-module quiet zone.
    p->fillRect(QRectF(0, 0, seite, seite), Qt::white);
    qr->malen(*p,
              QRectF(rand + 4 * modul, rand + 4 * modul, qr->seite() * modul, qr->seite() * modul));
}

} // namespace kontorello::ui

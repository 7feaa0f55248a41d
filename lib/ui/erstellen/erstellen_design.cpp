// The draft preview, the logo and the design dialog.

#include "erstellen/erstellen_schritte.h"

#include "beleg/sicht_pdf.h"
#include "domain/rechnung/belegdesign.h"
#include "domain/rechnung/verkaeuferprofil.h"
#include "plattform/teilen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

namespace kontorello::ui {

using namespace kontorello::domain;
using namespace kontorello::ui::erstellen;

namespace {

// Six colours in ARGB, in the same order as `swatchNamen`; `designSetze` picks a colour by its
// index.
const QList<quint32> swatchFarben{0xFF16A34A, 0xFF1D4ED8, 0xFF1F2937,
                                  0xFF9F1239, 0xFF166534, 0xFFB45309};
const QStringList swatchNamen{QStringLiteral("Grün"),      QStringLiteral("Blau"),
                              QStringLiteral("Anthrazit"), QStringLiteral("Bordeaux"),
                              QStringLiteral("Waldgrün"),  QStringLiteral("Kupfer")};

} // namespace

std::optional<Rechnung> ErstellenModell::fuerVorschau() {
    QList<Anzahlung> anzahlungen;
    // Down payments are only added for final invoices that have some selected and when storage is
    // there; otherwise the preview goes without them.
    if (f_.art == Rechnungsart::schluss && !f_.anzahlungen.isEmpty() && speicher_)
        if (auto a = speicher_->appAblage())
            anzahlungen = anzahlungenAus(f_, *a.speicher);
    return entwurf(f_, heute(), kaeuferPartei(f_), anzahlungen);
}

QString ErstellenModell::vorschauOrdner() {
    // The folder is emptied on each call, so only the latest preview remains. Subfolders are
    // removed recursively, while symlinks are removed as entries, without being followed.
    QDir ordner(QDir::tempPath() + QStringLiteral("/kontorello_vorschau"));
    if (ordner.exists()) {
        for (const QFileInfo &i :
             ordner.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (i.isDir() && !i.isSymLink())
                QDir(i.absoluteFilePath()).removeRecursively();
            else
                QFile::remove(i.absoluteFilePath());
        }
    } else {
        QDir().mkpath(ordner.path());
    }
    return ordner.path();
}

QString ErstellenModell::oeffneVorschau(const QByteArray &bytes, const QString &dateiname) {
    const QString pfad = vorschauOrdner() + QLatin1Char('/') + dateiname;
    QSaveFile datei(pfad);
    // `QSaveFile` only replaces the target on commit, so a failed write leaves no half-written
    // preview; any failure throws.
    if (!datei.open(QIODevice::WriteOnly) || datei.write(bytes) != bytes.size() || !datei.commit())
        throw SpeicherFehler(
            QStringLiteral("Die Vorschau ließ sich nicht schreiben: %1").arg(datei.errorString()));
    // The opener is tried first. The share sheet is used only when there is no opener or it
    // returns false.
    if (!(oeffner_ && oeffner_(pfad)) && teilen_)
        teilen_->teileDatei(pfad, QStringLiteral("application/pdf"),
                            QStringLiteral("Vorschau (Entwurf)"));
    return pfad;
}

void ErstellenModell::vorschau() {
    if (beschaeftigt_)
        return;
    // This check call passes no buyer party; the invoice actually shown is built afterwards in
    // `fuerVorschau`.
    if (!entwurf(f_, heute())) {
        melde(QStringLiteral("Bitte Firmendaten (mit USt-IdNr. oder Steuernummer), Kundenname und "
                             "mindestens eine vollständige Position ausfüllen."));
        return;
    }
    arbeite([&] {
        if (const auto r = fuerVorschau()) {
            oeffneVorschau(beleg::baueSichtPdf(*r, logo(), design_),
                           vorschauDateiname(code(r->typ)));
            if (beleg::logoUnlesbar(logo()))
                melde(beleg::logoFehltMeldung());
        }
    });
    aenderung();
}

void ErstellenModell::logoSetzen(const QString &pfadOderUrl) {
    const QString pfad = alsPfad(pfadOderUrl);
    if (pfad.isEmpty())
        return;
    QFile datei(pfad);
    // Files over 16 MiB are rejected before anything is read.
    if (!datei.open(QIODevice::ReadOnly) || datei.size() > 16 * 1024 * 1024) {
        melde(QStringLiteral("Das Bild ließ sich nicht lesen."));
        return;
    }
    const QByteArray bytes = datei.readAll();
    // The page can only print what it can decode; anything else would silently vanish there.
    if (QImage::fromData(bytes).isNull()) {
        melde(QStringLiteral("Das ist kein Bild, das auf die Rechnung passt — bitte eine PNG- "
                             "oder JPEG-Datei wählen."));
        return;
    }
    versuche([&] {
        Verkaeuferprofil::speichereLogo(datenordner(), bytes);
        hatLogo_ = true;
    });
    aenderung();
}

void ErstellenModell::logoEntfernen() {
    versuche([&] {
        Verkaeuferprofil::loescheLogo(datenordner());
        hatLogo_ = false;
    });
    aenderung();
}

void ErstellenModell::designWaehlen() {
    // Editing works on a copy; `design_` only changes in `designUebernehmen`.
    designEntwurf_ = design_;
    // An empty field matches no branch, so this only rebuilds the dialog map from the copy.
    designSetze(QString(), {});
}

void ErstellenModell::designSetze(const QString &feld, const QVariant &wert) {
    if (feld == QLatin1String("layout"))
        designEntwurf_.layout = static_cast<Beleglayout>(std::clamp(wert.toInt(), 0, 2));
    else if (feld == QLatin1String("schrift"))
        designEntwurf_.schrift = static_cast<Belegschrift>(std::clamp(wert.toInt(), 0, 2));
    else if (feld == QLatin1String("farbe"))
        designEntwurf_.farbe = swatchFarben.value(wert.toInt(), designEntwurf_.farbe);
    else if (feld == QLatin1String("girocode"))
        designEntwurf_.girocode = wert.toBool();
    else if (feld == QLatin1String("bic"))
        designEntwurf_ = designEntwurf_.kopie({.bic = wert.toString()});
    QVariantList farben;
    for (int i = 0; i < swatchFarben.size(); ++i)
        farben << QVariantMap{
            {QStringLiteral("name"), swatchNamen.at(i)},
            {QStringLiteral("farbe"),
             QStringLiteral("#%1").arg(swatchFarben.at(i) & 0xFFFFFF, 6, 16, QLatin1Char('0'))},
            {QStringLiteral("gewaehlt"), swatchFarben.at(i) == designEntwurf_.farbe}};
    designDialog_ = {{QStringLiteral("layout"), static_cast<int>(designEntwurf_.layout)},
                     {QStringLiteral("schrift"), static_cast<int>(designEntwurf_.schrift)},
                     {QStringLiteral("fusstext"), designEntwurf_.fusstext},
                     {QStringLiteral("girocode"), designEntwurf_.girocode},
                     {QStringLiteral("bic"), designEntwurf_.bic},
                     {QStringLiteral("farben"), farben}};
    emit designDialogChanged();
}

void ErstellenModell::designVorschau(const QString &fusstext) {
    const auto r = fuerVorschau();
    if (!r) {
        melde(QStringLiteral(
            "Für die Vorschau bitte erst Firmendaten, Kunde und eine Position ausfüllen."));
        return;
    }
    versuche([&] {
        // The footer text from the dialog is used for this sample only and isn't stored.
        oeffneVorschau(
            beleg::baueSichtPdf(*r, logo(), designEntwurf_.kopie({.fusstext = fusstext})),
            QStringLiteral("Aussehen_Probe.pdf"));
        if (beleg::logoUnlesbar(logo()))
            melde(beleg::logoFehltMeldung());
    });
}

void ErstellenModell::designUebernehmen(const QString &fusstext) {
    // The footer is trimmed only when it is taken over. `design_` is replaced only after the
    // design was stored, when settings exist.
    const Belegdesign neu = designEntwurf_.kopie({.fusstext = fusstext.trimmed()});
    versuche([&] {
        if (einstellungen_)
            speichereBelegdesign(*einstellungen_, neu);
        design_ = neu;
    });
    aenderung();
}

} // namespace kontorello::ui

/*
 * Holds one share request (a file path or a text, plus MIME type and subject) and a notice text,
 * and exposes both to QML. teileDatei and teileText open a request. Each action closes it when it
 * succeeds and sets a notice when it fails: open, save a copy, show in folder, mail through
 * xdg-email, copy to the clipboard. The constructor wraps the opener so that each call records the
 * path it failed on, and teileDatei uses that record to explain why the dialog appeared.
 */
#include "plattform/teilen.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

namespace kontorello::plattform {

namespace {
const QString NICHT_GEOEFFNET =
    QStringLiteral("Die Datei ließ sich nicht öffnen — auf diesem Rechner ist wohl kein Programm "
                   "dafür eingerichtet. Sichere sie stattdessen und öffne sie später.");
} // namespace

// The failed path sits in a shared_ptr so that copies of the wrapped opener handed out through
// oeffner() update the same record.
Teilen::Teilen(Dateioeffner oeffner, QObject *parent)
    : QObject(parent), oeffner_(std::move(oeffner)), nichtGeoeffnet_(std::make_shared<QString>()) {
    // Screens try the opener first and hand the file here when it fails; remembering the
    // failed path lets the dialog say why it appeared instead of the viewer.
    if (oeffner_.oeffneDatei)
        oeffner_.oeffneDatei = [innen = oeffner_.oeffneDatei,
                                gescheitert = nichtGeoeffnet_](const QString &pfad) {
            const bool ok = innen(pfad);
            *gescheitert = ok ? QString() : pfad;
            return ok;
        };
}

void Teilen::teileDatei(const QString &pfad, const QString &mimeTyp, const QString &betreff) {
    offen_ = true;
    // The empty-path check keeps a text-free, pathless request from matching the initially empty
    // record; otherwise a notice left from an earlier request is cleared.
    if (!pfad.isEmpty() && pfad == *nichtGeoeffnet_)
        melde(NICHT_GEOEFFNET);
    else if (!meldung_.isEmpty())
        melde({});
    pfad_ = pfad;
    mimeTyp_ = mimeTyp;
    text_.clear();
    betreff_ = betreff;
    emit anfrageGeaendert();
}

void Teilen::teileText(const QString &text, const QString &betreff) {
    offen_ = true;
    pfad_.clear();
    mimeTyp_ = QStringLiteral("text/plain");
    text_ = text;
    betreff_ = betreff;
    emit anfrageGeaendert();
}

QString Teilen::dateiname() const {
    // Empty for text requests.
    return pfad_.isEmpty() ? QString() : QFileInfo(pfad_).fileName();
}

void Teilen::melde(const QString &m) {
    meldung_ = m;
    emit meldungGeaendert();
}

void Teilen::oeffnen() {
    // Goes through the wrapped opener, so a failure here also records pfad_.
    if (!oeffner_.oeffneDatei(pfad_))
        melde(NICHT_GEOEFFNET);
    else
        schliessen();
}

bool Teilen::sichernNach(const QString &ziel) {
    if (pfad_.isEmpty() || ziel.isEmpty())
        return false;
    // Saving onto the shared file itself skips the remove and copy, which would otherwise delete
    // the source; it then just reports success. QFile::copy does not overwrite, hence the remove
    // first.
    if (QFileInfo(ziel).absoluteFilePath() != QFileInfo(pfad_).absoluteFilePath()) {
        QFile::remove(ziel);
        if (!QFile::copy(pfad_, ziel)) {
            melde(QStringLiteral("Die Datei ließ sich nicht nach %1 sichern.")
                      .arg(QDir::toNativeSeparators(ziel)));
            return false;
        }
    }
    melde(QStringLiteral("Gesichert: %1").arg(QDir::toNativeSeparators(ziel)));
    schliessen();
    return true;
}

void Teilen::imOrdnerZeigen() {
    if (!oeffner_.zeigeImFinder(pfad_))
        melde(QStringLiteral("Der Ordner ließ sich nicht anzeigen."));
    else
        schliessen();
}

QStringList Teilen::emailArgumente(const QString &pfad, const QString &text,
                                   const QString &betreff) {
    // With pfad "/tmp/a.pdf", empty text and subject "Rechnung" the list is --utf8, --subject,
    // Rechnung, --attach, /tmp/a.pdf.
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), betreff};
    if (!pfad.isEmpty())
        args << QStringLiteral("--attach") << pfad;
    if (!text.isEmpty())
        args << QStringLiteral("--body") << text;
    return args;
}

void Teilen::perEmail() {
    // startDetached only reports whether the process could start, not whether a mail was composed.
    if (QProcess::startDetached(QStringLiteral("xdg-email"),
                                emailArgumente(pfad_, text_, betreff_)))
        schliessen();
    else
        melde(QStringLiteral("Kein E-Mail-Programm gefunden."));
}

void Teilen::kopieren() {
    auto *zwischenablage = QGuiApplication::clipboard();
    if (zwischenablage == nullptr) {
        melde(QStringLiteral("Die Zwischenablage ist nicht verfügbar."));
        return;
    }
    if (pfad_.isEmpty()) {
        zwischenablage->setText(text_);
    } else {
        // As a file list, so that a file manager or mail program pastes the file itself.
        auto *daten = new QMimeData;
        // The clipboard takes ownership of the QMimeData; the path is also set as text for targets
        // that paste only text.
        daten->setUrls({QUrl::fromLocalFile(pfad_)});
        daten->setText(pfad_);
        zwischenablage->setMimeData(daten);
    }
    melde(QStringLiteral("In die Zwischenablage kopiert."));
    schliessen();
}

void Teilen::schliessen() {
    // Repeated closes emit nothing.
    if (!offen_)
        return;
    offen_ = false;
    emit anfrageGeaendert();
}

} // namespace kontorello::plattform

#include "plattform/teilen.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

namespace kontorello::plattform {

Teilen::Teilen(Dateioeffner oeffner, QObject *parent)
    : QObject(parent), oeffner_(std::move(oeffner)) {}

void Teilen::teileDatei(const QString &pfad, const QString &mimeTyp, const QString &betreff) {
    offen_ = true;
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
    return pfad_.isEmpty() ? QString() : QFileInfo(pfad_).fileName();
}

void Teilen::melde(const QString &m) {
    meldung_ = m;
    emit meldungGeaendert();
}

void Teilen::oeffnen() {
    if (!oeffner_.oeffneDatei(pfad_))
        melde(QStringLiteral("Die Datei ließ sich nicht öffnen."));
    else
        schliessen();
}

void Teilen::imOrdnerZeigen() {
    if (!oeffner_.zeigeImFinder(pfad_))
        melde(QStringLiteral("Der Ordner ließ sich nicht anzeigen."));
    else
        schliessen();
}

QStringList Teilen::emailArgumente(const QString &pfad, const QString &text,
                                   const QString &betreff) {
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), betreff};
    if (!pfad.isEmpty())
        args << QStringLiteral("--attach") << pfad;
    if (!text.isEmpty())
        args << QStringLiteral("--body") << text;
    return args;
}

void Teilen::perEmail() {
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
        daten->setUrls({QUrl::fromLocalFile(pfad_)});
        daten->setText(pfad_);
        zwischenablage->setMimeData(daten);
    }
    melde(QStringLiteral("In die Zwischenablage kopiert."));
    schliessen();
}

void Teilen::schliessen() {
    if (!offen_)
        return;
    offen_ = false;
    emit anfrageGeaendert();
}

} // namespace kontorello::plattform

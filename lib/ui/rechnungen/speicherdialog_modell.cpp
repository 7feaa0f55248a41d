/*
 * Backs a save dialog: it lists the subfolders and matching files of one folder, moves between
 * folders and checks the chosen name against it. beginne sets the start folder and name; betrete,
 * hoch, geheZu, dokumente and heim change folder through zeige, which rebuilds the listing, and
 * most of them then call pruefeName to renew the notice. bestaetige returns the final path, or an
 * empty string with a notice, and records its folder with the app services when they are set.
 */
#include "rechnungen/speicherdialog_modell.h"

#include "plattform/datenordner.h"
#include "plattform/speicherziel.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kontorello::ui {

void SpeicherdialogModell::setzeDienste(QObject *d) {
    auto *neu = qobject_cast<AppDienste *>(d);
    if (neu == dienste_)
        return;
    dienste_ = neu;
    emit diensteChanged();
}

void SpeicherdialogModell::setzeEndung(const QString &e) {
    if (e == endung_)
        return;
    endung_ = e;
    // Files are listed by extension, so a new extension re-lists the current folder; before
    // beginne there is no folder to list.
    if (!ordner_.isEmpty())
        zeige(ordner_);
    pruefeName();
}

void SpeicherdialogModell::setzeName(const QString &n) {
    if (n == name_)
        return;
    name_ = n;
    pruefeName();
}

void SpeicherdialogModell::beginne(const QString &vorschlag) {
    // A proposal with an absolute path into an existing folder overrides the remembered start
    // folder, and only its file name becomes the name: "/tmp/R-1.pdf" with /tmp present starts in
    // /tmp with "R-1.pdf".
    QString start = dienste_ ? dienste_->ordner().dialogStartOrdner() : QDir::homePath();
    const QFileInfo info(vorschlag);
    if (info.isAbsolute() && info.dir().exists())
        start = info.absolutePath();
    name_ = info.fileName();
    zeige(start);
    pruefeName();
}

void SpeicherdialogModell::betrete(const QString &unterordner) {
    geheZu(QDir(ordner_).filePath(unterordner));
}

void SpeicherdialogModell::hoch() {
    QDir d(ordner_);
    // cdUp fails at the root, which leaves the listing as it is.
    if (d.cdUp())
        zeige(d.absolutePath());
}

bool SpeicherdialogModell::geheZu(const QString &pfad) {
    QString p = pfad.trimmed();
    // "~" and "~/x" expand to the home folder; other relative paths are taken inside the current
    // folder.
    if (p == QLatin1String("~") || p.startsWith(QLatin1String("~/")))
        p = QDir::homePath() + p.mid(1);
    if (!QDir::isAbsolutePath(p))
        p = QDir(ordner_).filePath(p);
    // A missing folder keeps the current one and only sets the notice, which is emitted through
    // nameChanged.
    if (!QFileInfo(p).isDir()) {
        hinweis_ = QStringLiteral("Den Ordner %1 gibt es nicht.").arg(QDir::toNativeSeparators(p));
        emit nameChanged();
        return false;
    }
    zeige(QDir::cleanPath(QFileInfo(p).absoluteFilePath()));
    pruefeName();
    return true;
}

void SpeicherdialogModell::dokumente() {
    const QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents location is not a folder.
    geheZu(QFileInfo(d).isDir() ? d : QDir::homePath());
}

void SpeicherdialogModell::heim() {
    geheZu(QDir::homePath());
}

bool SpeicherdialogModell::kannSichern() const {
    const QFileInfo info(ziel());
    return !info.filePath().isEmpty() && info.dir().exists() && !info.isDir();
}

QString SpeicherdialogModell::ziel() const {
    return plattform::speicherziel(ordner_, name_, endung_);
}

QString SpeicherdialogModell::bestaetige() {
    const QString pfad = ziel();
    if (pfad.isEmpty()) {
        pruefeName();
        return {};
    }
    const QFileInfo info(pfad);
    if (!info.dir().exists()) {
        hinweis_ = QStringLiteral("Den Ordner %1 gibt es nicht.")
                       .arg(QDir::toNativeSeparators(info.absolutePath()));
        emit nameChanged();
        return {};
    }
    if (info.isDir()) {
        hinweis_ = QStringLiteral("%1 ist ein Ordner.").arg(info.fileName());
        emit nameChanged();
        return {};
    }
    // Only a confirmed path is recorded as the last save folder.
    if (dienste_)
        dienste_->ordner().merkeSpeicherordner(info.absolutePath());
    return pfad;
}

void SpeicherdialogModell::zeige(const QString &ordner) {
    ordner_ = ordner;
    eintraege_.clear();
    const QDir d(ordner);
    for (const QString &n :
         d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        eintraege_.append(
            QVariantMap{{QStringLiteral("name"), n}, {QStringLiteral("ordner"), true}});
    // Without an extension the filter is empty, so every file is listed; folders come first, each
    // group sorted by name ignoring case.
    const QStringList filter =
        endung_.isEmpty() ? QStringList() : QStringList{QLatin1Char('*') + endung_};
    for (const QString &n : d.entryList(filter, QDir::Files, QDir::Name | QDir::IgnoreCase))
        eintraege_.append(
            QVariantMap{{QStringLiteral("name"), n}, {QStringLiteral("ordner"), false}});
    emit ordnerChanged();
}

void SpeicherdialogModell::pruefeName() {
    const QString pfad = ziel();
    hinweis_.clear();
    // Only the first failing check sets the notice; an existing file only warns, since bestaetige
    // still accepts it.
    if (name_.trimmed().isEmpty())
        hinweis_ = QStringLiteral("Gib einen Dateinamen ein.");
    else if (pfad.isEmpty())
        hinweis_ = QStringLiteral("Der Name fehlt hinter dem Ordner.");
    else if (!QFileInfo(pfad).dir().exists())
        hinweis_ = QStringLiteral("Den Ordner %1 gibt es nicht.")
                       .arg(QDir::toNativeSeparators(QFileInfo(pfad).absolutePath()));
    else if (QFileInfo(pfad).isFile())
        hinweis_ =
            QStringLiteral("%1 liegt dort schon und wird ersetzt.").arg(QFileInfo(pfad).fileName());
    emit nameChanged();
}

} // namespace kontorello::ui

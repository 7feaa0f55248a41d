/*
 * Resolves the fonts for a document style. It tries to register four TrueType files from a folder
 * with Qt's font database: regular and bold of the chosen style, then regular and bold mono. If
 * any of them fails, it falls back to standard PDF font names. Registered families are cached by
 * path under a mutex, so each file is added once per run. Default resource paths and a color
 * profile reader share the same size cap.
 */
#include "beleg/schriften.h"

#include "domain/rechnung/verkaeuferprofil.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>

namespace kontorello::beleg {

namespace {

using domain::Belegschrift;

// A font file is far below this; anything larger is not one of ours.
constexpr qint64 HOECHSTGROESSE = 32 * 1024 * 1024;

struct Dateipaar {
    const char *normal;
    const char *fett;
};

// `serifenlos` breaks out of the switch, and so does any value not listed; both get the sans pair.
Dateipaar dateien(Belegschrift schrift) {
    switch (schrift) {
    case Belegschrift::serife:
        return {"LiberationSerif-Regular", "LiberationSerif-Bold"};
    case Belegschrift::schreibmaschine:
        return {"LiberationMono-Regular", "LiberationMono-Bold"};
    case Belegschrift::serifenlos:
        break;
    }
    return {"LiberationSans-Regular", "LiberationSans-Bold"};
}

// Standard PDF font names with the family the painter asks the system for.
struct Standardfont {
    const char *name;
    const char *familie;
};

std::pair<Standardfont, Standardfont> standardfonts(Belegschrift schrift) {
    switch (schrift) {
    case Belegschrift::serife:
        return {{"Times-Roman", "Times"}, {"Times-Bold", "Times"}};
    case Belegschrift::schreibmaschine:
        return {{"Courier", "Courier"}, {"Courier-Bold", "Courier"}};
    case Belegschrift::serifenlos:
        break;
    }
    return {{"Helvetica", "Helvetica"}, {"Helvetica-Bold", "Helvetica"}};
}

QFont bereite(const QString &familie, bool fett) {
    QFont f(familie);
    f.setBold(fett);
    // Unhinted outlines keep the advances of the font design; the page is printed, not shown.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

// Registered font families by file path. Registered fonts live for the whole run, so the
// cache does too.
QMutex cacheSperre;
QHash<QString, QString> &familienCache() {
    static QHash<QString, QString> cache;
    return cache;
}

// The lock is held only for the lookup and the insert, not while the file is read and registered.
std::optional<QString> ladeFamilie(const QString &pfad) {
    {
        QMutexLocker sperre(&cacheSperre);
        const auto it = familienCache().constFind(pfad);
        if (it != familienCache().constEnd())
            return *it;
    }
    QFile datei(pfad);
    // A file that cannot be opened or is over 32 MiB gives none. Nothing is cached, so a later
    // call tries the file again.
    if (!datei.open(QIODevice::ReadOnly) || datei.size() > HOECHSTGROESSE)
        return std::nullopt;
    const int id = QFontDatabase::addApplicationFontFromData(datei.readAll());
    if (id < 0)
        return std::nullopt;
    const QStringList familien = QFontDatabase::applicationFontFamilies(id);
    // Only the first family the file declares is used and cached.
    if (familien.isEmpty())
        return std::nullopt;
    QMutexLocker sperre(&cacheSperre);
    familienCache().insert(pfad, familien.first());
    return familien.first();
}

} // namespace

QString standardSchriftordner() {
    return QStringLiteral(":/assets/schriften");
}

QString standardFarbprofil() {
    return QStringLiteral(":/assets/pdfa/sRGB2014.icc");
}

Schriftsatz ladeSchriften(Belegschrift schrift, const QString &ordner) {
    const Dateipaar paar = dateien(schrift);
    const char *namen[4] = {paar.normal, paar.fett, "LiberationMono-Regular",
                            "LiberationMono-Bold"};
    Belegfont fonts[4];
    bool alle = true;
    // The loop stops at the first file that fails, leaving `alle` false.
    for (int i = 0; i < 4 && alle; ++i) {
        const QString name = QString::fromLatin1(namen[i]);
        const auto familie = ladeFamilie(QDir(ordner).filePath(name + QStringLiteral(".ttf")));
        if (!familie)
            alle = false;
        else
            fonts[i] = {name, bereite(*familie, i % 2 == 1)};
    }
    // The trailing flag is true only here, where all four files were registered.
    if (alle)
        return {fonts[0], fonts[1], fonts[2], fonts[3], true};

    const auto [normal, fett] = standardfonts(schrift);
    auto standard = [](const Standardfont &s, bool istFett) {
        return Belegfont{QString::fromLatin1(s.name),
                         bereite(QString::fromLatin1(s.familie), istFett)};
    };
    // Once any file failed, all four faces come from the standard names, even those that loaded;
    // the mono pair is always Courier.
    return {standard(normal, false), standard(fett, true), standard({"Courier", "Courier"}, false),
            standard({"Courier-Bold", "Courier"}, true), false};
}

std::optional<QByteArray> ladeFarbprofil(const QString &pfad) {
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly) || datei.size() > HOECHSTGROESSE)
        return std::nullopt;
    const QByteArray bytes = datei.readAll();
    // An empty file counts as no profile.
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> logoFuerBeleg(const QString &datenordner) {
    return domain::Verkaeuferprofil::ladeLogo(datenordner);
}

} // namespace kontorello::beleg

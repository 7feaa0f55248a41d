#include "domain/basis/json_speicher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kontorello::domain::json_speicher {

namespace {

void syncAufPlatte(QFile &datei) {
    datei.flush();
#ifdef Q_OS_WIN
    _commit(datei.handle());
#else
    ::fsync(datei.handle());
#endif
}

[[noreturn]] void schreibFehler(const QString &pfad, const QString &grund) {
    throw SpeicherFehler(
        QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2").arg(pfad, grund));
}

void schreibeVoll(QFile &datei, const QByteArray &inhalt, const QString &pfad) {
    if (datei.write(inhalt) != inhalt.size())
        schreibFehler(pfad, datei.errorString());
    syncAufPlatte(datei);
    if (datei.error() != QFileDevice::NoError)
        schreibFehler(pfad, datei.errorString());
}

} // namespace

void legeOrdnerAn(const QString &ordner) {
    if (!QDir().mkpath(ordner))
        throw SpeicherFehler(
            QStringLiteral("Der Ordner %1 konnte nicht angelegt werden.").arg(ordner));
}

void schreibeDatei(const QString &pfad, const QByteArray &inhalt, Schreibart art) {
    if (art == Schreibart::Direkt) {
        QFile datei(pfad);
        if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate))
            schreibFehler(pfad, datei.errorString());
        schreibeVoll(datei, inhalt, pfad);
        return;
    }
    const QString temp = pfad + QStringLiteral(".tmp");
    {
        QFile datei(temp);
        if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate))
            schreibFehler(temp, datei.errorString());
        schreibeVoll(datei, inhalt, temp);
    }
#ifdef Q_OS_WIN
    // QFile::rename refuses to replace; the Win32 move does it in one step.
    if (!MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(temp).utf16()),
                     reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(pfad).utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        schreibFehler(pfad, QStringLiteral("Umbenennen fehlgeschlagen"));
#else
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(pfad).constData()) != 0)
        schreibFehler(pfad, QString::fromLocal8Bit(strerror(errno)));
#endif
}

QByteArray alsText(const Json &wert) {
    const std::string s = wert.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

void schreibeJson(const QString &pfad, const Json &wert, Schreibart art) {
    schreibeDatei(pfad, alsText(wert), art);
}

std::optional<Json> leseJson(const QString &pfad) {
    QFile datei(pfad);
    if (!datei.exists())
        return std::nullopt;
    if (!datei.open(QIODevice::ReadOnly))
        throw SpeicherFehler(QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2")
                                 .arg(pfad, datei.errorString()));
    const QByteArray inhalt = datei.readAll();
    try {
        return Json::parse(inhalt.constBegin(), inhalt.constEnd());
    } catch (const Json::parse_error &e) {
        throw SpeicherFehler(QStringLiteral("Die Datei %1 ist beschädigt (kein gültiges JSON): %2")
                                 .arg(pfad, QString::fromUtf8(e.what())));
    }
}

QString kennung(const QString &praefix, int zaehler) {
    return praefix + QStringLiteral("%1").arg(zaehler, 4, 10, QLatin1Char('0'));
}

int hoechsterStand(const QString &praefix, const QStringList &kennungen, int stand) {
    const QRegularExpression muster(
        QStringLiteral("^%1(\\d{4})$").arg(QRegularExpression::escape(praefix)));
    for (const QString &k : kennungen) {
        const auto treffer = muster.match(k);
        if (treffer.hasMatch())
            stand = std::max(stand, treffer.captured(1).toInt());
    }
    return stand;
}

void dateiFehler(const QString &pfad, const QString &was) {
    throw SpeicherFehler(
        QStringLiteral("Die Datei %1 hat einen unerwarteten Aufbau: %2").arg(pfad, was));
}

void aufbauFehler(const QString &was) {
    throw Aufbaufehler(was);
}

void feldFehler(const QString &schluessel, const QString &was) {
    throw Aufbaufehler(QStringLiteral("Feld „%1“ %2").arg(schluessel, was));
}

const Json &objekt(const Json &wert, const QString &was) {
    if (!wert.is_object())
        aufbauFehler(QStringLiteral("%1 ist kein Objekt.").arg(was));
    return wert;
}

const Json *feld(const Json &objekt, const char *schluessel) {
    const auto it = objekt.find(schluessel);
    if (it == objekt.end() || it->is_null())
        return nullptr;
    return &*it;
}

const Json *optObjekt(const Json &objekt, const char *schluessel) {
    const Json *wert = feld(objekt, schluessel);
    if (wert && !wert->is_object())
        feldFehler(QString::fromLatin1(schluessel), QStringLiteral("ist kein Objekt."));
    return wert;
}

const Json *optListe(const Json &objekt, const char *schluessel) {
    const Json *wert = feld(objekt, schluessel);
    if (wert && !wert->is_array())
        feldFehler(QString::fromLatin1(schluessel), QStringLiteral("ist keine Liste."));
    return wert;
}

QString pflichtText(const Json &objekt, const char *schluessel) {
    const auto wert = optText(objekt, schluessel);
    if (!wert)
        feldFehler(QString::fromLatin1(schluessel), QStringLiteral("fehlt."));
    return *wert;
}

std::optional<QString> optText(const Json &objekt, const char *schluessel) {
    const Json *wert = feld(objekt, schluessel);
    if (!wert)
        return std::nullopt;
    if (!wert->is_string())
        feldFehler(QString::fromLatin1(schluessel), QStringLiteral("ist kein Text."));
    return text(*wert);
}

qint64 ganzzahlAus(const Json &wert, const QString &schluessel, qint64 min, qint64 max) {
    // Only true integers: 100.9 must not be cut to 100, nor false read as 0.
    const bool zuGross = wert.is_number_unsigned() &&
                         wert.get<quint64>() > quint64(std::numeric_limits<qint64>::max());
    if (!wert.is_number_integer() || zuGross)
        feldFehler(schluessel, QStringLiteral("ist keine ganze Zahl."));
    const qint64 zahl = wert.get<qint64>();
    if (zahl < min || zahl > max)
        feldFehler(schluessel, QStringLiteral("liegt außerhalb des Wertebereichs."));
    return zahl;
}

std::optional<QDate> optDatum(const Json &objekt, const char *schluessel) {
    const auto t = optText(objekt, schluessel);
    if (!t)
        return std::nullopt;
    const bool form = t->size() == 10 || (t->size() > 10 && t->at(10) == u'T');
    const QDate d = form ? QDate::fromString(t->left(10), Qt::ISODate) : QDate();
    if (!d.isValid())
        feldFehler(QString::fromLatin1(schluessel), QStringLiteral("ist kein Datum: %1").arg(*t));
    return d;
}

QDate datum(const Json &objekt, const char *schluessel) {
    const auto d = optDatum(objekt, schluessel);
    if (!d)
        feldFehler(QString::fromLatin1(schluessel), QStringLiteral("fehlt."));
    return *d;
}

std::optional<bool> optWahrheitswert(const Json &objekt, const char *schluessel) {
    const Json *wert = feld(objekt, schluessel);
    if (!wert)
        return std::nullopt;
    if (!wert->is_boolean())
        feldFehler(QString::fromLatin1(schluessel), QStringLiteral("ist kein Wahrheitswert."));
    return wert->get<bool>();
}

} // namespace kontorello::domain::json_speicher

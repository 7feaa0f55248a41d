/*
 * Restores the settings part of a backup. uebernimmEinstellungen walks the JSON object from a
 * backup's settings file and converts each value with alsWert. It writes the value through
 * Einstellungen::schreiben unless a rule leaves it out, and records every key in either
 * uebernommen or ausgelassen. Path checks use vergleichbar and liegtIn, which compare paths in the
 * form the old computer wrote them. The backup folder is checked once, before the loop, against
 * sicherungszielFehler from the backup code. Einstellungsuebernahme::text then maps each written
 * key to a heading with gruppe and builds a short German summary.
 */
#include "domain/export/ruecksicherung_einstellungen.h"

#include "domain/export/sicherung.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace kontorello::domain {

namespace {

// Never taken over. Its value only serves as the old data folder that the path checks compare
// against.
const QString datenordnerSchluessel = QStringLiteral("datenordner_windows");
const QString sicherungOrdner = QStringLiteral("sicherung_ordner");
const QString sicherungZuletzt = QStringLiteral("sicherung_zuletzt");

// A plain, case-sensitive substring test, so any key that merely contains "key" or "passwort" is
// left out too. einstellungenFuerSicherung uses the same test when it builds a backup.
bool istGeheimnis(const QString &schluessel) {
    return schluessel.contains(QLatin1String("passwort")) ||
           schluessel.contains(QLatin1String("key"));
}

// A path as the old computer wrote it, comparable whatever its system: "/" between the parts,
// no trailing "/", and lower case for a Windows path (whose file system ignores case).
QString vergleichbar(QString pfad) {
    static const QRegularExpression laufwerk(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    const bool windows = laufwerk.match(pfad).hasMatch() || pfad.startsWith(QLatin1String("\\\\"));
    // Example: "C:\Daten\" becomes "c:/daten", while "/home/u/" becomes "/home/u". A lone "/"
    // survives the loop because of the size check.
    pfad.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (pfad.size() > 1 && pfad.endsWith(QLatin1Char('/')))
        pfad.chop(1);
    return windows ? pfad.toLower() : pfad;
}

bool liegtIn(const QString &pfad, const QString &ordner) {
    // An empty folder means no old data folder was recorded, so no path counts as inside it.
    if (ordner.isEmpty())
        return false;
    const QString p = vergleichbar(pfad);
    const QString o = vergleichbar(ordner);
    // The "/" appended to the folder keeps "C:\Daten2\x" from counting as inside "C:\Daten".
    return p == o || p.startsWith(o + QLatin1Char('/'));
}

// Integers are tested before the general number case, so they stay qlonglong instead of becoming
// double. Null, or a list that holds anything but strings, gives nullopt, and the caller records
// that key as left out.
std::optional<QVariant> alsWert(const Json &wert) {
    if (wert.is_string())
        return QVariant(QString::fromStdString(wert.get<std::string>()));
    if (wert.is_boolean())
        return QVariant(wert.get<bool>());
    if (wert.is_number_integer())
        return QVariant(qlonglong(wert.get<std::int64_t>()));
    if (wert.is_number())
        return QVariant(wert.get<double>());
    if (wert.is_array()) {
        QStringList liste;
        for (const Json &e : wert) {
            if (!e.is_string())
                return std::nullopt;
            liste << QString::fromStdString(e.get<std::string>());
        }
        return QVariant(liste);
    }
    // Objects are stored as compact JSON text. Invalid UTF-8 in their strings is replaced instead
    // of throwing.
    if (wert.is_object())
        return QVariant(
            QString::fromStdString(wert.dump(-1, ' ', false, Json::error_handler_t::replace)));
    return std::nullopt;
}

// The heading a key is reported under; empty for keys that need no mention.
QString gruppe(const QString &schluessel) {
    // The first match wins. For example, "profil_name" is reported as Firmendaten and an unknown
    // key as weitere Einstellungen.
    if (schluessel.startsWith(QLatin1String("profil_")))
        return QStringLiteral("Firmendaten");
    if (schluessel == QLatin1String("belegdesign"))
        return QStringLiteral("Aussehen");
    if (schluessel == QLatin1String("datev_einstellungen"))
        return QStringLiteral("DATEV-Einstellungen");
    if (schluessel == QLatin1String("versand_zugang") ||
        schluessel == QLatin1String("postfach_zugang"))
        return QStringLiteral("Mail-Zugänge (Passwörter bitte neu eingeben)");
    if (schluessel == QLatin1String("buchhaltung_email"))
        return QStringLiteral("Adresse der Buchhaltung");
    if (schluessel == sicherungOrdner)
        return QStringLiteral("Sicherungsordner");
    if (schluessel == sicherungZuletzt || schluessel == QLatin1String("postfach_gesehen"))
        return QString();
    return QStringLiteral("weitere Einstellungen");
}

} // namespace

QString Einstellungsuebernahme::text() const {
    QStringList gruppen;
    // Each heading appears once, in the order of its first key. Keys profil_a, profil_b and
    // belegdesign give "Übernommen: Firmendaten, Aussehen.", while a run that took only
    // sicherung_zuletzt gives the nothing-to-take text.
    for (const QString &s : uebernommen) {
        const QString g = gruppe(s);
        if (!g.isEmpty() && !gruppen.contains(g))
            gruppen << g;
    }
    if (gruppen.isEmpty())
        return QStringLiteral("Das Paket enthielt keine Einstellungen zum Übernehmen.");
    return QStringLiteral("Übernommen: %1.").arg(gruppen.join(QStringLiteral(", ")));
}

Einstellungsuebernahme uebernimmEinstellungen(const Json &paket, Einstellungen &ziel,
                                              const QString &datenordner) {
    Einstellungsuebernahme u;
    // A package that is not an object yields an empty result, with no key in either list.
    if (!paket.is_object())
        return u;
    QString alterDatenordner;
    if (const auto it = paket.find(datenordnerSchluessel.toStdString());
        it != paket.end() && it->is_string())
        alterDatenordner = QString::fromStdString(it->get<std::string>());
    // The old backup folder counts only where it exists here and could take a backup.
    bool ordnerGilt = false;
    if (const auto it = paket.find(sicherungOrdner.toStdString());
        it != paket.end() && it->is_string()) {
        const QString ordner = QString::fromStdString(it->get<std::string>());
        // Checked on this computer: the folder must be absolute, must exist, must not lie in the
        // old data folder and must not lie in the new one.
        ordnerGilt = !ordner.isEmpty() && QFileInfo(ordner).isAbsolute() &&
                     QFileInfo(ordner).isDir() && !liegtIn(ordner, alterDatenordner) &&
                     !sicherungszielFehler(datenordner, ordner);
    }
    for (auto it = paket.begin(); it != paket.end(); ++it) {
        const QString schluessel = QString::fromStdString(it.key());
        const auto wert = alsWert(it.value());
        bool lassen = !wert || schluessel.isEmpty() || istGeheimnis(schluessel) ||
                      schluessel == datenordnerSchluessel;
        // The moment of the last backup is kept or dropped together with its folder.
        if ((schluessel == sicherungOrdner || schluessel == sicherungZuletzt) && !ordnerGilt)
            lassen = true;
        // Any text value, not only the backup folder, is dropped when it points into the old data
        // folder.
        if (wert && wert->typeId() == QMetaType::QString &&
            liegtIn(wert->toString(), alterDatenordner))
            lassen = true;
        if (lassen) {
            u.ausgelassen << schluessel;
            continue;
        }
        // If schreiben throws, the keys before it are already written and no result is returned.
        ziel.schreiben(schluessel, *wert);
        u.uebernommen << schluessel;
    }
    return u;
}

} // namespace kontorello::domain

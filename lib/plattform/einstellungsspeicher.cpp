/*
 * Keeps preferences in a QSettings store, either the platform's own for "Kontorello" or a given
 * ini file. Each write or removal is synced straight away and then checked, and each read checks
 * the store's status first. Any error status is thrown as `SpeicherFehler`.
 */
#include "plattform/einstellungsspeicher.h"

#include "domain/basis/fehler.h"

namespace kontorello::plattform {

Einstellungsspeicher::Einstellungsspeicher(const QString &iniDatei)
    : settings_(iniDatei.isEmpty() ? std::make_unique<QSettings>(QStringLiteral("Kontorello"),
                                                                 QStringLiteral("Kontorello"))
                                   : std::make_unique<QSettings>(iniDatei, QSettings::IniFormat)) {}

void Einstellungsspeicher::pruefe(const char *wofuer) const {
    if (settings_->status() != QSettings::NoError)
        throw domain::SpeicherFehler(QStringLiteral("Die Einstellungen konnten nicht %1 werden.")
                                         .arg(QLatin1String(wofuer)));
}

std::optional<QVariant> Einstellungsspeicher::lesen(const QString &s) const {
    pruefe("gelesen");
    // An absent key gives none, which callers can tell apart from a stored empty value.
    if (!settings_->contains(s))
        return std::nullopt;
    return settings_->value(s);
}

void Einstellungsspeicher::schreiben(const QString &s, const QVariant &wert) {
    // The `sync` makes the status checked next reflect the attempt to write to disk.
    settings_->setValue(s, wert);
    settings_->sync();
    pruefe("gespeichert");
}

void Einstellungsspeicher::entfernen(const QString &s) {
    settings_->remove(s);
    settings_->sync();
    pruefe("gespeichert");
}

QStringList Einstellungsspeicher::schluessel() const {
    // Unlike the other methods, listing the keys does not check the store's status.
    return settings_->allKeys();
}

} // namespace kontorello::plattform

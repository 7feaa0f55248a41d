#pragma once

#include "domain/basis/einstellungen.h"

#include <QSettings>
#include <memory>

namespace kontorello::plattform {

// The preferences on the platform's own per-user store (registry on Windows, ini file elsewhere).
class Einstellungsspeicher : public domain::Einstellungen {
public:
    // Without a file name the platform's default location for "Kontorello" is used.
    explicit Einstellungsspeicher(const QString &iniDatei = {});

    std::optional<QVariant> lesen(const QString &schluessel) const override;
    void schreiben(const QString &schluessel, const QVariant &wert) override;
    void entfernen(const QString &schluessel) override;
    QStringList schluessel() const override;

private:
    void pruefe(const char *wofuer) const;
    std::unique_ptr<QSettings> settings_;
};

} // namespace kontorello::plattform

#pragma once

// Steps every flow of the creation screen shares: paths from dialogs, error texts, and the
// opening of a store that says why it failed. Only the flow files include this.

#include "app_speicher.h"
#include "domain/basis/fehler.h"
#include "domain/basis/format.h"
#include "erstellen/erstellen_modell.h"

#include <QUrl>

namespace kontorello::ui::erstellen {

// A path from a file dialog, which may hand over a "file:" URL.
inline QString alsPfad(const QString &pfadOderUrl) {
    if (pfadOderUrl.startsWith(QLatin1String("file:")))
        return QUrl(pfadOderUrl).toLocalFile();
    return pfadOderUrl;
}

inline QString fehlerText(const std::exception &e) {
    if (const auto *f = dynamic_cast<const domain::Fehler *>(&e))
        return f->meldung();
    return QString::fromUtf8(e.what());
}

// Dates on screen read like those on the page: 05.03.2026.
inline QString datumKurz(const QDate &d) {
    return domain::datumDe(d);
}

} // namespace kontorello::ui::erstellen

namespace kontorello::ui {

template <typename T> std::shared_ptr<T> ErstellenModell::geoeffnet(Geoeffnet<T> g) {
    if (!g)
        melde(g.fehler);
    return g.speicher;
}

} // namespace kontorello::ui

#include "geruest_modell.h"

namespace kontorello::ui {

GeruestModell::GeruestModell(QObject *parent) : QObject(parent) {}

QVariantList GeruestModell::gebaut() const {
    QVariantList l;
    for (bool b : gebaut_)
        l << b;
    return l;
}

QStringList GeruestModell::beschriftungen() {
    return {QStringLiteral("Prüfen"), QStringLiteral("Erstellen"), QStringLiteral("Rechnungen"),
            QStringLiteral("Offen"), QStringLiteral("Kunden")};
}

void GeruestModell::waehle(int i) {
    if (i < 0 || i >= anzahlSeiten)
        return;
    if (index_ != i) {
        index_ = i;
        emit indexChanged();
    }
    // Only a real change tells the pages, so re-tapping the selected tab refreshes nothing.
    // A page built by this visit is not yet listening: it reads its stores as it is built.
    if (reiterMelder_ != i) {
        reiterMelder_ = i;
        emit reiterMelderChanged();
    }
    if (!gebaut_[i]) {
        gebaut_[i] = true;
        emit gebautChanged();
    }
}

void GeruestModell::bestandGetauscht() {
    for (int i = 1; i < anzahlSeiten; ++i)
        gebaut_[i] = false;
    ++aufbauten_;
    emit gebautChanged();
    if (!gebaut_[index_]) {
        gebaut_[index_] = true;
        emit gebautChanged();
    }
}

} // namespace kontorello::ui

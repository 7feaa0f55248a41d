/*
 * Two Qt list models for the creation screen. ErstellenListe owns its rows as maps and turns each
 * key of the role list given at construction into a role, numbered from Qt::UserRole + 1 in list
 * order, so data() and roleNames() share one offset. PositionenModell owns no rows: it edits a
 * list held by reference, raising the matching model signals itself, while neuGeladen only
 * announces that the list was replaced from outside. Both emit anzahlChanged wherever the row
 * count may change.
 */
#include "erstellen/erstellen_listen.h"

#include "domain/basis/zeichen.h"

namespace kontorello::ui {

ErstellenListe::ErstellenListe(QStringList rollen, QObject *parent)
    : QAbstractListModel(parent), rollen_(std::move(rollen)) {}

void ErstellenListe::setzeZeilen(QList<QVariantMap> zeilen) {
    // Equal rows skip the reset, so views keep their state and no anzahlChanged fires.
    if (zeilen == zeilen_)
        return;
    beginResetModel();
    zeilen_ = std::move(zeilen);
    endResetModel();
    emit anzahlChanged();
}

int ErstellenListe::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : anzahl();
}

QVariant ErstellenListe::data(const QModelIndex &index, int rolle) const {
    // Maps the role back to a position in rollen_: role Qt::UserRole + 3 gives r = 2, the third
    // key; roles below the user range give a negative r and an empty value.
    const int r = rolle - Qt::UserRole - 1;
    if (!index.isValid() || index.row() >= zeilen_.size() || r < 0 || r >= rollen_.size())
        return {};
    return zeilen_.at(index.row()).value(rollen_.at(r));
}

QHash<int, QByteArray> ErstellenListe::roleNames() const {
    QHash<int, QByteArray> namen;
    for (int i = 0; i < rollen_.size(); ++i)
        namen.insert(Qt::UserRole + 1 + i, rollen_.at(i).toUtf8());
    return namen;
}

bool PositionenModell::setze(int i, const QString &feld, const QVariant &wert) {
    if (i < 0 || i >= zeilen_.size())
        return false;
    PositionsEingabe &z = zeilen_[i];
    const PositionsEingabe vorher = z;
    const QString t = domain::ohneSteuerzeichen(wert.toString());
    if (feld == QLatin1String("bezeichnung"))
        z.bezeichnung = t;
    else if (feld == QLatin1String("menge"))
        z.menge = t;
    else if (feld == QLatin1String("preis"))
        z.preis = t;
    else if (feld == QLatin1String("einheit"))
        z.einheit = t;
    else if (feld == QLatin1String("satzBp"))
        z.satzBp = wert.toInt();
    // Comparing with the copy tells whether anything changed: an unknown feld or an equal value
    // leaves the row as it was, so no signal goes out and false comes back.
    if (z == vorher)
        return false;
    zeileGeaendert(i);
    return true;
}

void PositionenModell::zeileGeaendert(int i) {
    emit dataChanged(index(i), index(i));
}

void PositionenModell::haengeAn() {
    beginInsertRows({}, anzahl(), anzahl());
    zeilen_ << PositionsEingabe{};
    endInsertRows();
    emit anzahlChanged();
}

void PositionenModell::entferne(int i) {
    // The last remaining row is never removed, so the form keeps at least one position.
    if (i < 0 || i >= zeilen_.size() || zeilen_.size() <= 1)
        return;
    beginRemoveRows({}, i, i);
    zeilen_.removeAt(i);
    endRemoveRows();
    emit anzahlChanged();
}

void PositionenModell::neuGeladen() {
    beginResetModel();
    endResetModel();
    emit anzahlChanged();
}

int PositionenModell::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : anzahl();
}

QVariant PositionenModell::data(const QModelIndex &index, int rolle) const {
    if (!index.isValid() || index.row() >= zeilen_.size())
        return {};
    const PositionsEingabe &z = zeilen_.at(index.row());
    switch (rolle) {
    case Bezeichnung:
        return z.bezeichnung;
    case Menge:
        return z.menge;
    case Einheit:
        return z.einheit;
    case Preis:
        return z.preis;
    case SatzBp:
        return z.satzBp;
    case LangHinweis:
        return langHinweis(z.bezeichnung);
    }
    return {};
}

QHash<int, QByteArray> PositionenModell::roleNames() const {
    return {{Bezeichnung, "bezeichnung"}, {Menge, "menge"},
            {Einheit, "einheit"},         {Preis, "preis"},
            {SatzBp, "satzBp"},           {LangHinweis, "langHinweis"}};
}

QString PositionenModell::langHinweis(const QString &bezeichnung) {
    // Size counts UTF-16 code units; exactly 120 still gives no hint.
    if (bezeichnung.size() <= 120)
        return {};
    return QStringLiteral("%1 Zeichen — sehr lang für eine Artikelbezeichnung")
        .arg(bezeichnung.size());
}

} // namespace kontorello::ui

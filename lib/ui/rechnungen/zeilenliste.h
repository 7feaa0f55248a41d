#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariantMap>

namespace kontorello::ui {

// A list of finished rows for a QML ListView: each row is a map of the texts and flags its
// delegate shows, the keys being the role names. The view models compose the rows.
class Zeilenliste : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit Zeilenliste(QList<QByteArray> rollen, QObject *parent = nullptr)
        : QAbstractListModel(parent) {
        for (int i = 0; i < rollen.size(); ++i)
            rollen_.insert(Qt::UserRole + 1 + i, rollen.at(i));
    }

    int rowCount(const QModelIndex &p = {}) const override {
        return p.isValid() ? 0 : static_cast<int>(zeilen_.size());
    }
    QVariant data(const QModelIndex &index, int rolle) const override {
        if (!index.isValid() || index.row() >= zeilen_.size())
            return {};
        const auto it = rollen_.constFind(rolle);
        return it == rollen_.cend() ? QVariant()
                                    : zeilen_.at(index.row()).value(QString::fromLatin1(*it));
    }
    QHash<int, QByteArray> roleNames() const override { return rollen_; }
    int count() const { return static_cast<int>(zeilen_.size()); }

    void setzeZeilen(QList<QVariantMap> zeilen) {
        const bool anzahl = zeilen.size() != zeilen_.size();
        beginResetModel();
        zeilen_ = std::move(zeilen);
        endResetModel();
        if (anzahl)
            emit countChanged();
    }
    const QList<QVariantMap> &zeilen() const { return zeilen_; }
    // One row as QML and tests read it; an empty map outside the list.
    Q_INVOKABLE QVariantMap zeile(int i) const {
        return i >= 0 && i < zeilen_.size() ? zeilen_.at(i) : QVariantMap();
    }

signals:
    void countChanged();

private:
    QHash<int, QByteArray> rollen_;
    QList<QVariantMap> zeilen_;
};

} // namespace kontorello::ui

#pragma once

#include "erstellen/formular.h"

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>

namespace kontorello::ui {

// A read-only list for one card of the creation screen (drafts, due templates, down payments,
// articles): rows are maps whose keys are the role names.
class ErstellenListe : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int anzahl READ anzahl NOTIFY anzahlChanged)

public:
    ErstellenListe(QStringList rollen, QObject *parent = nullptr);

    void setzeZeilen(QList<QVariantMap> zeilen);
    int anzahl() const { return static_cast<int>(zeilen_.size()); }
    Q_INVOKABLE QVariantMap zeile(int i) const { return zeilen_.value(i); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int rolle) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void anzahlChanged();

private:
    QStringList rollen_;
    QList<QVariantMap> zeilen_;
};

// The line-item rows of the form. Edits change one row in place, so the field being typed in
// keeps its focus; the rows themselves live in the form state.
class PositionenModell : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int anzahl READ anzahl NOTIFY anzahlChanged)

public:
    enum Rolle { Bezeichnung = Qt::UserRole + 1, Menge, Einheit, Preis, SatzBp, LangHinweis };

    explicit PositionenModell(QList<PositionsEingabe> &zeilen, QObject *parent = nullptr)
        : QAbstractListModel(parent), zeilen_(zeilen) {}

    int anzahl() const { return static_cast<int>(zeilen_.size()); }
    // Sets one field of row i; false when nothing changed.
    bool setze(int i, const QString &feld, const QVariant &wert);
    void haengeAn();
    void entferne(int i);
    // The rows were replaced as a whole (draft loaded, reset).
    void neuGeladen();
    void zeileGeaendert(int i);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int rolle) const override;
    QHash<int, QByteArray> roleNames() const override;

    // "{n} Zeichen — sehr lang für eine Artikelbezeichnung" above 120 characters, else empty.
    static QString langHinweis(const QString &bezeichnung);

signals:
    void anzahlChanged();

private:
    QList<PositionsEingabe> &zeilen_;
};

} // namespace kontorello::ui

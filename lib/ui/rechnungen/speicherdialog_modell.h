#pragma once

#include "app_dienste.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kontorello::ui {

// The program's own save dialog: the folder shown with its subfolders and matching files, the
// proposed file name that stays while the user moves between folders, and the file the
// answer stands for. Starts in the folder last saved into or in Documents, never in the data
// folder; a typed absolute path is taken as it is.
class SpeicherdialogModell : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *dienste READ dienste WRITE setzeDienste NOTIFY diensteChanged)
    Q_PROPERTY(QString endung READ endung WRITE setzeEndung NOTIFY ordnerChanged)
    Q_PROPERTY(QString ordner READ ordner NOTIFY ordnerChanged)
    Q_PROPERTY(QVariantList eintraege READ eintraege NOTIFY ordnerChanged)
    Q_PROPERTY(QString name READ name WRITE setzeName NOTIFY nameChanged)
    Q_PROPERTY(QString hinweis READ hinweis NOTIFY nameChanged)
    Q_PROPERTY(bool kannSichern READ kannSichern NOTIFY nameChanged)

public:
    explicit SpeicherdialogModell(QObject *parent = nullptr) : QObject(parent) {}

    QObject *dienste() const { return dienste_; }
    void setzeDienste(QObject *d);
    QString endung() const { return endung_; }
    void setzeEndung(const QString &e);
    QString ordner() const { return ordner_; }
    // {name, ordner: bool} for the subfolders, then the files ending in `endung`, by name.
    QVariantList eintraege() const { return eintraege_; }
    QString name() const { return name_; }
    void setzeName(const QString &n);
    // What the name stands for right now: the file it would replace, or why it cannot be saved.
    QString hinweis() const { return hinweis_; }
    bool kannSichern() const;

    // Opens at the start folder with `vorschlag` as name; a proposal with a folder opens there.
    Q_INVOKABLE void beginne(const QString &vorschlag);
    Q_INVOKABLE void betrete(const QString &unterordner);
    Q_INVOKABLE void hoch();
    // A folder typed or picked as a whole; a missing one leaves the folder as it was and says so.
    Q_INVOKABLE bool geheZu(const QString &pfad);
    Q_INVOKABLE void dokumente();
    Q_INVOKABLE void heim();
    // The file the answer stands for, its folder remembered for the next dialog; empty (and
    // said in hinweis) when nothing can be saved there.
    Q_INVOKABLE QString bestaetige();
    // The target for the current folder and name without side effects.
    QString ziel() const;

signals:
    void diensteChanged();
    void ordnerChanged();
    void nameChanged();

private:
    void zeige(const QString &ordner);
    void pruefeName();

    QPointer<AppDienste> dienste_;
    QString endung_ = QStringLiteral(".pdf");
    QString ordner_;
    QVariantList eintraege_;
    QString name_;
    QString hinweis_;
};

} // namespace kontorello::ui

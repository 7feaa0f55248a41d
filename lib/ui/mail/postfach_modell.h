#pragma once

#include "domain/netz/postfach.h"
#include "mail/netz_dienste.h"

#include <QAbstractListModel>
#include <QFutureWatcher>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace kontorello::ui {

// The mailbox set-up ("Postfach verbinden"): fields, IMAP preset, saving and disconnecting.
class PostfachEinrichtungModell : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString adresse READ adresse WRITE setAdresse NOTIFY geaendert)
    Q_PROPERTY(QString passwort MEMBER passwort_ NOTIFY geaendert)
    Q_PROPERTY(QString server MEMBER server_ NOTIFY geaendert)
    Q_PROPERTY(QString port MEMBER port_ NOTIFY geaendert)
    Q_PROPERTY(QString ordner MEMBER ordner_ NOTIFY geaendert)
    Q_PROPERTY(bool warGespeichert READ warGespeichert NOTIFY geaendert)
    Q_PROPERTY(QString passwortBeschriftung READ passwortBeschriftung NOTIFY geaendert)

public:
    explicit PostfachEinrichtungModell(NetzDienste *dienste = nullptr, QObject *parent = nullptr)
        : QObject(parent), dienste_(dienste) {}
    void classBegin() override {}
    void componentComplete() override;
    void setDienste(NetzDienste *d) { dienste_ = d; }

    QString adresse() const { return adresse_; }
    // Typing in the address fills an empty server and the port from the provider's preset.
    void setAdresse(const QString &adresse);
    bool warGespeichert() const { return warGespeichert_; }
    QString passwortBeschriftung() const;

    Q_INVOKABLE void laden();
    // True when saved; a not complete account does nothing.
    Q_INVOKABLE bool speichern();
    // Removes the account, its password and the seen attachments.
    Q_INVOKABLE void trennen();

    domain::Postfachzugang zugang() const;

signals:
    void geaendert();

private:
    NetzDienste *dienste_;
    QString adresse_, passwort_, server_, port_ = QStringLiteral("993"),
                                          ordner_ = QStringLiteral("INBOX");
    bool warGespeichert_ = false;
    bool passwortGespeichert_ = false;
};

// The finds of the last mailbox check.
class FundListe : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rolle { DateinameRolle = Qt::UserRole + 1, ZeileRolle, FarbeRolle };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex & = {}) const override { return funde_.size(); }
    QVariant data(const QModelIndex &index, int rolle) const override;
    QHash<int, QByteArray> roleNames() const override;
    void setze(const QList<domain::Fundstueck> &f);
    const QList<domain::Fundstueck> &funde() const { return funde_; }

private:
    QList<domain::Fundstueck> funde_;
};

// The mailbox card of the validation page: the account line, "Jetzt nachsehen" off the UI
// thread, the finds; `fundGeoeffnet(ergebnis)` hands a tapped find to the page.
class PostfachKarteModell : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool hatZugang READ hatZugang NOTIFY geaendert)
    Q_PROPERTY(QString zugangZeile READ zugangZeile NOTIFY geaendert)
    Q_PROPERTY(bool sieht READ sieht NOTIFY geaendert)
    Q_PROPERTY(QString meldung READ meldung NOTIFY geaendert)
    Q_PROPERTY(QString knopfText READ knopfText NOTIFY geaendert)
    Q_PROPERTY(QObject *funde READ funde CONSTANT)

public:
    explicit PostfachKarteModell(NetzDienste *dienste = nullptr, QObject *parent = nullptr);
    void classBegin() override {}
    void componentComplete() override;

    bool hatZugang() const { return zugang_.has_value(); }
    QString zugangZeile() const;
    bool sieht() const { return sieht_; }
    QString meldung() const { return meldung_; }
    QString knopfText() const;
    QObject *funde() { return &funde_; }

    Q_INVOKABLE void laden();
    Q_INVOKABLE void nachsehen();
    Q_INVOKABLE void oeffne(int zeile);
    // A dialog opened from the card saved or removed something.
    Q_INVOKABLE void dialogFertig(bool geaendert);

    // Mail read per check; tests lower it.
    int maxNachrichten = 30;

signals:
    void geaendert();
    void fundGeoeffnet(const QVariant &ergebnis);
    void nachsehenFertig();

private:
    NetzDienste *dienste_;
    std::optional<domain::Postfachzugang> zugang_;
    bool sieht_ = false;
    QString meldung_;
    FundListe funde_;
    QFutureWatcher<domain::Abrufergebnis> waechter_;
};

} // namespace kontorello::ui

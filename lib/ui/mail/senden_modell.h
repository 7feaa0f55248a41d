#pragma once

#include "mail/netz_dienste.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace kontorello::ui {

// The send dialog of an issued invoice: prefilled recipient, subject and text, the send off
// the UI thread and its outcome. Used by the creation screen and the invoices page through
// SendenDialog.qml:
//
//   SendenDialog { id: senden; onGesendet: (zeitpunkt, meldung) => ... }
//   senden.rechnungSenden(pdfPfad, nummer, empfaenger, bruttoCent, "2025-03-01",
//                         "2025-03-15", "EUR")
//
// When no complete account with password is stored, the dialog first offers the account
// set-up and continues once one was saved. `gesendet` carries the moment the server took the
// message (for markiereGesendet) and the notice "{nummer} um HH:MM an den Server übergeben.".
class SendenModell : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString titel READ titel NOTIFY geaendert)
    Q_PROPERTY(QString vonZeile READ vonZeile NOTIFY geaendert)
    Q_PROPERTY(QString an MEMBER an_ NOTIFY geaendert)
    Q_PROPERTY(QString betreff MEMBER betreff_ NOTIFY geaendert)
    Q_PROPERTY(QString text MEMBER text_ NOTIFY geaendert)
    Q_PROPERTY(QString anhangZeile READ anhangZeile NOTIFY geaendert)
    Q_PROPERTY(QString fehler READ fehler NOTIFY geaendert)
    Q_PROPERTY(bool sendet READ sendet NOTIFY geaendert)
    Q_PROPERTY(QString sendenBeschriftung READ sendenBeschriftung NOTIFY geaendert)

public:
    explicit SendenModell(NetzDienste *dienste = nullptr, QObject *parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;
    void setDienste(NetzDienste *d) { dienste_ = d; }

    // True when a complete account with a non-empty password is stored.
    Q_INVOKABLE bool bereit() const;

    // Prepares the dialog for one invoice: the PDF at `anhangPfad` goes out as "{nummer}.pdf";
    // dates as ISO text (year-month-day). False, and nothing prepared, when not bereit() or the
    // attachment cannot be read (then `fehler` says so).
    Q_INVOKABLE bool vorbereiten(const QString &anhangPfad, const QString &nummer,
                                 const QString &empfaenger, qint64 bruttoCent, const QString &datum,
                                 const QString &faelligAm, const QString &waehrung);
    // The same with the attachment's bytes already in memory.
    bool vorbereitenMitBytes(const QByteArray &anhang, const QString &nummer,
                             const QString &empfaenger, qint64 bruttoCent, const QDate &datum,
                             const QDate &faelligAm, const QString &waehrung);

    // "Senden": checks the recipient, then sends off the UI thread.
    Q_INVOKABLE void senden();

    QString titel() const;
    QString vonZeile() const;
    QString anhangZeile() const;
    QString fehler() const { return fehler_; }
    bool sendet() const { return sendet_; }
    QString sendenBeschriftung() const;
    QString dateiname() const { return nummer_ + QStringLiteral(".pdf"); }

    // "{nummer} um HH:MM an den Server übergeben."
    static QString erfolgsmeldung(const QString &nummer, const QDateTime &zeitpunkt);

signals:
    void geaendert();
    // The server took the message; the dialog closes.
    void gesendet(const QDateTime &zeitpunkt, const QString &meldung);

private:
    NetzDienste *dienste_;
    domain::Sendezugang zugang_;
    QString passwort_;
    QByteArray anhang_;
    QString nummer_, an_, betreff_, text_, fehler_;
    bool sendet_ = false;
    QFutureWatcher<domain::Versandergebnis> waechter_;
};

} // namespace kontorello::ui

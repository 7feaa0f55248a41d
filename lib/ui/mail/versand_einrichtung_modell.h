#pragma once

#include "mail/netz_dienste.h"

#include <QFutureWatcher>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace kontorello::ui {

// The sending account set-up ("Rechnungen selbst versenden"): fields, provider presets and
// hints, the connection test off the UI thread, saving and removing the account.
class VersandEinrichtungModell : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString adresse READ adresse WRITE setAdresse NOTIFY geaendert)
    Q_PROPERTY(QString name MEMBER name_ NOTIFY geaendert)
    Q_PROPERTY(QString passwort MEMBER passwort_ NOTIFY geaendert)
    Q_PROPERTY(QString server MEMBER server_ NOTIFY geaendert)
    Q_PROPERTY(QString port MEMBER port_ NOTIFY geaendert)
    Q_PROPERTY(QString anmeldename MEMBER anmeldename_ NOTIFY geaendert)
    // Index into the drop-down: 0 "STARTTLS (587)", 1 "TLS (465)". Sets the mode only.
    Q_PROPERTY(int artIndex MEMBER artIndex_ NOTIFY geaendert)
    Q_PROPERTY(bool passwortGespeichert READ passwortGespeichert NOTIFY geaendert)
    Q_PROPERTY(bool warGespeichert READ warGespeichert NOTIFY geaendert)
    Q_PROPERTY(QString passwortBeschriftung READ passwortBeschriftung NOTIFY geaendert)
    Q_PROPERTY(QString hinweis READ hinweis NOTIFY geaendert)
    Q_PROPERTY(QString pruefMeldung READ pruefMeldung NOTIFY geaendert)
    Q_PROPERTY(bool pruefMeldungGut READ pruefMeldungGut NOTIFY geaendert)
    Q_PROPERTY(bool prueft READ prueft NOTIFY geaendert)

public:
    explicit VersandEinrichtungModell(NetzDienste *dienste = nullptr, QObject *parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;

    QString adresse() const { return adresse_; }
    // Typing in the address: hint, clears the test result, fills an empty server from a preset.
    void setAdresse(const QString &adresse);
    bool passwortGespeichert() const { return passwortGespeichert_; }
    bool warGespeichert() const { return warGespeichert_; }
    QString passwortBeschriftung() const;
    QString hinweis() const { return hinweis_; }
    QString pruefMeldung() const { return pruefMeldung_; }
    bool pruefMeldungGut() const;
    bool prueft() const { return prueft_; }

    // Fills the fields from the stored account (or the defaults when none is stored).
    Q_INVOKABLE void laden();
    Q_INVOKABLE void pruefen();
    // True when saved (the dialog closes); false with the missing-data message otherwise.
    Q_INVOKABLE bool speichern();
    Q_INVOKABLE void abschalten();

    domain::Sendezugang zugang() const;
    void setDienste(NetzDienste *d) { dienste_ = d; }

signals:
    void geaendert();
    void pruefungFertig();

private:
    NetzDienste *dienste_;
    QString adresse_, name_, passwort_, server_, port_, anmeldename_;
    int artIndex_ = 0;
    bool passwortGespeichert_ = false;
    bool warGespeichert_ = false;
    QString hinweis_, pruefMeldung_;
    bool prueft_ = false;
    QFutureWatcher<domain::Versandergebnis> waechter_;
};

} // namespace kontorello::ui

#pragma once

#include "domain/eingang/eingang.h"
#include "domain/netz/buchhaltung_api.h"
#include "mail/netz_dienste.h"

#include <QFutureWatcher>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

Q_DECLARE_METATYPE(kontorello::domain::Eingangsergebnis)

namespace kontorello::plattform {
class Teilen;
}

namespace kontorello::ui {

// The hand-over bar of one checked document: share it ("Weitergeben") or upload it to
// Lexware Office ("Lexware"), off the UI thread. A red verdict asks first (the QML shows the
// question when `mussBestaetigen` is set). Set `ergebnis` to
// QVariant::fromValue(domain::Eingangsergebnis); outcomes come as `meldung(text)`.
class UebergabeModell : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QVariant ergebnis READ ergebnisVariante WRITE setErgebnis NOTIFY geaendert)
    Q_PROPERTY(bool mussBestaetigen READ mussBestaetigen NOTIFY geaendert)
    Q_PROPERTY(bool laedtHoch READ laedtHoch NOTIFY geaendert)
    Q_PROPERTY(QString dateiname READ dateiname NOTIFY geaendert)
    Q_PROPERTY(QString betreff READ betreff NOTIFY geaendert)

public:
    explicit UebergabeModell(NetzDienste *dienste = nullptr, plattform::Teilen *teilen = nullptr,
                             QObject *parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;

    QVariant ergebnisVariante() const { return QVariant::fromValue(ergebnis_); }
    void setErgebnis(const QVariant &v);
    void setErgebnis(const domain::Eingangsergebnis &e);
    bool mussBestaetigen() const { return ergebnis_.ampel == domain::Ampel::rot; }
    bool laedtHoch() const { return laedtHoch_; }
    QString dateiname() const;
    QString betreff() const;

    // "Weitergeben": a fresh temporary copy of the file as received, handed to the share layer.
    Q_INVOKABLE void teilen();
    // "Lexware": reports a missing key at once, else uploads in the background.
    Q_INVOKABLE void hochladen();

    // Writes the bytes under uebergabeDateiname into a new "kontorello_" temp folder.
    static QString alsTempDatei(const domain::Eingangsergebnis &e);

signals:
    void geaendert();
    void meldung(const QString &text);

private:
    NetzDienste *dienste_;
    plattform::Teilen *teilen_;
    domain::Eingangsergebnis ergebnis_;
    bool laedtHoch_ = false;
    QFutureWatcher<domain::UebertragungsErgebnis> waechter_;
};

// The sheet "Übergabe an deine Buchhaltung": accounting mailbox address and API key.
class UebergabeEinstellungenModell : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString adresse MEMBER adresse_ NOTIFY geaendert)
    Q_PROPERTY(QString schluessel MEMBER schluessel_ NOTIFY geaendert)
    Q_PROPERTY(QString fehler READ fehler NOTIFY geaendert)

public:
    explicit UebergabeEinstellungenModell(NetzDienste *dienste = nullptr, QObject *parent = nullptr)
        : QObject(parent), dienste_(dienste) {}
    void classBegin() override {}
    void componentComplete() override;

    Q_INVOKABLE void laden();
    // True when stored; false with `fehler` when a store refused the write.
    Q_INVOKABLE bool speichern();
    QString fehler() const { return fehler_; }

signals:
    void geaendert();

private:
    NetzDienste *dienste_;
    QString adresse_, schluessel_, fehler_;
};

} // namespace kontorello::ui

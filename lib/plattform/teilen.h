#pragma once

#include "plattform/oeffnen.h"

#include <QObject>
#include <QString>
#include <memory>

namespace kontorello::plattform {

// The share layer: hands a file or a text to whatever the desktop offers. Where there is no
// system share sheet, it raises a request that the app's own share dialog shows, offering
// what a share sheet would: open, show in folder, mail with the subject, copy.
class Teilen : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool offen READ offen NOTIFY anfrageGeaendert)
    Q_PROPERTY(QString pfad READ pfad NOTIFY anfrageGeaendert)
    Q_PROPERTY(QString dateiname READ dateiname NOTIFY anfrageGeaendert)
    Q_PROPERTY(QString text READ text NOTIFY anfrageGeaendert)
    Q_PROPERTY(QString betreff READ betreff NOTIFY anfrageGeaendert)
    Q_PROPERTY(QString meldung READ meldung NOTIFY meldungGeaendert)

public:
    explicit Teilen(Dateioeffner oeffner, QObject *parent = nullptr);

    void teileDatei(const QString &pfad, const QString &mimeTyp, const QString &betreff);
    void teileText(const QString &text, const QString &betreff);

    bool offen() const { return offen_; }
    QString pfad() const { return pfad_; }
    QString dateiname() const;
    QString text() const { return text_; }
    QString betreff() const { return betreff_; }
    QString meldung() const { return meldung_; }
    // How this desktop opens a file; screens use it before offering the share dialog.
    const Dateioeffner &oeffner() const { return oeffner_; }

    Q_INVOKABLE void oeffnen();
    // Copies the shared file to `ziel` (a local path) — the way out when nothing opens it.
    Q_INVOKABLE bool sichernNach(const QString &ziel);
    Q_INVOKABLE void imOrdnerZeigen();
    Q_INVOKABLE void perEmail();
    Q_INVOKABLE void kopieren();
    Q_INVOKABLE void schliessen();

    // The mail program call: "xdg-email" with subject and attachment or body.
    static QStringList emailArgumente(const QString &pfad, const QString &text,
                                      const QString &betreff);

signals:
    void anfrageGeaendert();
    void meldungGeaendert();

private:
    void melde(const QString &m);
    Dateioeffner oeffner_;
    bool offen_ = false;
    QString pfad_, mimeTyp_, text_, betreff_, meldung_;
    // The last path the opener failed on.
    std::shared_ptr<QString> nichtGeoeffnet_;
};

} // namespace kontorello::plattform

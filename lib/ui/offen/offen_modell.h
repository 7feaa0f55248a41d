#pragma once

#include "rechnungen/seitenmodell.h"
#include "rechnungen/zeilenliste.h"

#include "domain/ausgang/mahnung.h"

#include <QtQml/qqmlregistration.h>

namespace kontorello::ui {

// The texts of the open-items page.
namespace offentexte {
// "1.190,00 € · fällig 5.3.2025 · 4 Tage über"
QString zeile(const domain::OffenerPosten &p);
// Level label and its colour: "grau", "gruen", "amber" or "rot".
QPair<QString, QString> stufe(domain::Mahnstufe s);
} // namespace offentexte

// View model of the "Offen" tab: the unpaid invoices with their age, marking them paid and
// the reminder or dunning letter handed to the share layer.
class OffenModell : public SeitenModell {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *posten READ posten CONSTANT)
    Q_PROPERTY(bool geladen READ geladen NOTIFY listeChanged)
    Q_PROPERTY(QString ladefehler READ ladefehler NOTIFY listeChanged)
    Q_PROPERTY(QString kopf READ kopf NOTIFY listeChanged)
    // The dunning dialog of the item last prepared.
    Q_PROPERTY(QString mahnTitel READ mahnTitel NOTIFY mahnungChanged)
    Q_PROPERTY(QString mahnZeile READ mahnZeile NOTIFY mahnungChanged)
    Q_PROPERTY(int mahnVorschlag READ mahnVorschlag NOTIFY mahnungChanged)

public:
    explicit OffenModell(QObject *parent = nullptr);

    QObject *posten() { return &liste_; }
    bool geladen() const { return ablage_ != nullptr; }
    QString ladefehler() const { return ladefehler_; }
    QString kopf() const { return kopf_; }
    QString mahnTitel() const { return mahnTitel_; }
    QString mahnZeile() const { return mahnZeile_; }
    // 0 reminder, 1 first, 2 second dunning letter.
    int mahnVorschlag() const { return mahnVorschlag_; }

    Q_INVOKABLE void auffrischen() override;
    // Marks the invoice paid today; the row leaves the list.
    Q_INVOKABLE void bezahlt(int zeile);
    // Fills the dialog's title, facts and suggested level.
    Q_INVOKABLE void mahnungVorbereiten(int zeile);
    // Builds the letter at level `stufe` (0–2) and hands it to the share layer.
    Q_INVOKABLE void textErzeugen(int zeile, int stufe, bool pauschale);

signals:
    void listeChanged();
    void mahnungChanged();

private:
    std::optional<domain::OffenerPosten> postenInZeile(int zeile) const;

    std::shared_ptr<domain::Ablage> ablage_;
    QList<domain::OffenerPosten> offen_;
    Zeilenliste liste_;
    QString ladefehler_;
    QString kopf_;
    QString mahnTitel_, mahnZeile_;
    int mahnVorschlag_ = 0;
};

} // namespace kontorello::ui

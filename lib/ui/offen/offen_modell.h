#pragma once

#include "rechnungen/seitenmodell.h"
#include "rechnungen/zeilenliste.h"

#include "domain/ausgang/mahnung.h"

#include <QtQml/qqmlregistration.h>

namespace kontorello::ui {

// The texts of the open-items page.
namespace offentexte {
// "1.190,00 € · fällig 5.3.2025 · 4 Tage über"; amounts in other currencies with their code,
// a partly paid invoice with what it was over.
QString zeile(const domain::OffenerPosten &p);
// Level label and its colour: "grau", "gruen", "amber" or "rot".
QPair<QString, QString> stufe(domain::Mahnstufe s);
// "2 offen · 357,00 €", sums per currency: "2 offen · 4.760,00 € · 1.500,00 USD".
QString kopf(const QList<domain::OffenerPosten> &posten);
} // namespace offentexte

// View model of the "Offen" tab: the unpaid invoices with their age, recording payments with
// an undo, and reminder or dunning letters the user reads and edits before they go out.
// Every row action names the invoice it was started on; an action whose row shows another
// invoice by now (the list changed meanwhile) is refused.
class OffenModell : public SeitenModell {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *posten READ posten CONSTANT)
    Q_PROPERTY(bool geladen READ geladen NOTIFY listeChanged)
    Q_PROPERTY(QString ladefehler READ ladefehler NOTIFY listeChanged)
    Q_PROPERTY(QString kopf READ kopf NOTIFY listeChanged)
    // The payment dialog of the item last prepared.
    Q_PROPERTY(QString zahlTitel READ zahlTitel NOTIFY zahlungChanged)
    Q_PROPERTY(QString zahlOffen READ zahlOffen NOTIFY zahlungChanged)
    Q_PROPERTY(QString zahlDatum READ zahlDatum NOTIFY zahlungChanged)
    Q_PROPERTY(QString zahlBetrag READ zahlBetrag NOTIFY zahlungChanged)
    Q_PROPERTY(QString zahlFehler READ zahlFehler NOTIFY zahlungChanged)
    // The notice after a payment or a letter, with its undo.
    Q_PROPERTY(QString rueckgaengigText READ rueckgaengigText NOTIFY rueckgaengigChanged)
    // The dunning dialog of the item last prepared.
    Q_PROPERTY(QString mahnTitel READ mahnTitel NOTIFY mahnungChanged)
    Q_PROPERTY(QString mahnZeile READ mahnZeile NOTIFY mahnungChanged)
    Q_PROPERTY(int mahnVorschlag READ mahnVorschlag NOTIFY mahnungChanged)
    Q_PROPERTY(bool pauschaleMoeglich READ pauschaleMoeglich NOTIFY mahnungChanged)
    Q_PROPERTY(QString mahnBetreff READ mahnBetreff NOTIFY mahnungChanged)
    Q_PROPERTY(QString mahnText READ mahnText NOTIFY mahnungChanged)

public:
    explicit OffenModell(QObject *parent = nullptr);

    QObject *posten() { return &liste_; }
    bool geladen() const { return ablage_ != nullptr; }
    QString ladefehler() const { return ladefehler_; }
    QString kopf() const { return kopf_; }
    QString zahlTitel() const { return zahlTitel_; }
    QString zahlOffen() const { return zahlOffen_; }
    QString zahlDatum() const { return zahlDatum_; }
    QString zahlBetrag() const { return zahlBetrag_; }
    QString zahlFehler() const { return zahlFehler_; }
    QString rueckgaengigText() const { return rueckgaengigText_; }
    QString mahnTitel() const { return mahnTitel_; }
    QString mahnZeile() const { return mahnZeile_; }
    // 0 reminder, 1 first, 2 second dunning letter.
    int mahnVorschlag() const { return mahnVorschlag_; }
    // The buyer is a business: the lump sum may be offered (and is, switched on).
    bool pauschaleMoeglich() const { return pauschaleMoeglich_; }
    QString mahnBetreff() const { return mahnBetreff_; }
    QString mahnText() const { return mahnText_; }

    Q_INVOKABLE void auffrischen() override;
    // Fills the payment dialog: today and the whole open amount. False when the row no longer
    // shows `nummer`.
    Q_INVOKABLE bool zahlungVorbereiten(int zeile, const QString &nummer);
    // Records the payment ("TT.MM.JJJJ", German amount). Less than open keeps the rest open,
    // unless `restAlsSkonto` writes it off. True when recorded; else zahlFehler says why.
    Q_INVOKABLE bool zahlungBuchen(int zeile, const QString &nummer, const QString &datum,
                                   const QString &betrag, bool restAlsSkonto);
    // Fills the dunning dialog's title, facts and suggested level.
    Q_INVOKABLE bool mahnungVorbereiten(int zeile, const QString &nummer);
    // Writes the letter at level `stufe` (0–2) into mahnBetreff and mahnText for the user to
    // read and edit.
    Q_INVOKABLE bool textErzeugen(int zeile, const QString &nummer, int stufe, bool pauschale);
    // Hands the letter as the user edited it to the share layer, or copies it, and records it
    // as sent at level `stufe`.
    Q_INVOKABLE bool mahnungSenden(int zeile, const QString &nummer, int stufe,
                                   const QString &betreff, const QString &text);
    Q_INVOKABLE bool mahnungKopieren(int zeile, const QString &nummer, int stufe,
                                     const QString &betreff, const QString &text);
    // Takes back the payment or letter of the last notice.
    Q_INVOKABLE void rueckgaengig();

signals:
    void listeChanged();
    void zahlungChanged();
    void mahnungChanged();
    void rueckgaengigChanged();

private:
    enum class Rueckgabe { keine, zahlung, mahnung };

    // The item of the row when it still shows `nummer`; else none and a notice.
    std::optional<domain::OffenerPosten> postenInZeile(int zeile, const QString &nummer);
    bool vermerke(const domain::OffenerPosten &p, int stufe);
    void setzeRueckgabe(Rueckgabe art, const QString &nummer, const QString &text);

    std::shared_ptr<domain::Ablage> ablage_;
    QList<domain::OffenerPosten> offen_;
    Zeilenliste liste_;
    QString ladefehler_;
    QString kopf_;
    QString zahlTitel_, zahlOffen_, zahlDatum_, zahlBetrag_, zahlFehler_;
    Rueckgabe rueckgabe_ = Rueckgabe::keine;
    QString rueckgabeNummer_, rueckgaengigText_;
    QString mahnTitel_, mahnZeile_, mahnBetreff_, mahnText_;
    int mahnVorschlag_ = 0;
    bool pauschaleMoeglich_ = false;
};

} // namespace kontorello::ui

#pragma once

#include "domain/basis/json_speicher.h"
#include "domain/basis/uhr.h"
#include "domain/eingang/eingang.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace kontorello::domain {

// One received document filed unchanged, with a few facts read from it and its digest.
struct Eingangsbeleg {
    QString id;                             // "EB-0001"
    std::optional<QString> rechnungsnummer; // BT-1
    QString absender;                       // BT-27, "(unbekannt)" when none was read
    std::optional<QDate> rechnungsdatum;    // BT-2
    QDate empfangenAm;                      // day of filing
    std::optional<qint64> netto;            // BT-109, cents
    std::optional<qint64> ust;              // BT-110, cents
    std::optional<qint64> brutto;           // BT-112, cents
    QString ampel;                          // "gruen", "amber" or "rot"
    QString quelle;                         // name of the input kind, e.g. "pdfZugferd"
    QString datei;                          // file name inside "belege"
    QString sha256;                         // lower-case hex digest of the stored bytes
    std::optional<QString> notiz;           // never set here, kept when present

    // 31 December of the later of filing year and invoice year, plus eight years. The period
    // is extended while a tax assessment is still open; no program can know that.
    QDate aufbewahrenBis() const;
    bool fristAbgelaufen(const QDateTime &jetzt) const;
    // Years of retention left, rounded up; 0 once the period is over.
    int restjahre(const QDateTime &jetzt) const;

    Json alsJson() const;
    static Eingangsbeleg ausJson(const Json &j);
};

// Outcome of filing: the new or already existing entry, or a message why nothing was filed.
struct Ablegeergebnis {
    std::optional<Eingangsbeleg> beleg;
    bool doppelt = false;
    std::optional<QString> meldung;
};

// The received-invoice archive: the files as received in "belege" and their index.
class Eingangsablage {
public:
    // Creates the folder and "belege" when missing; an unreadable index throws SpeicherFehler.
    static Eingangsablage oeffnen(const QString &ordner,
                                  std::shared_ptr<const Uhr> uhr = std::make_shared<Uhr>());

    // Files the received bytes unless they are already filed or not an invoice at all.
    // Write failures throw SpeicherFehler.
    Ablegeergebnis ablegen(const Eingangsergebnis &ergebnis);
    std::optional<Eingangsbeleg> bekannt(const QByteArray &bytes) const;
    void loeschen(const QString &id);
    QList<Eingangsbeleg> fristAbgelaufen(const QDateTime &jetzt) const;

    const QString &ordner() const { return ordner_; }
    int stand() const { return stand_; }
    const QList<Eingangsbeleg> &belege() const { return belege_; }

    // The invoice date as read (ISO or compact year-month-day) as a date; none when unusable.
    static std::optional<QDate> datumAusText(const std::optional<QString> &text);

private:
    Eingangsablage(QString ordner, std::shared_ptr<const Uhr> uhr)
        : ordner_(std::move(ordner)), uhr_(std::move(uhr)) {}
    QString indexPfad() const;
    QString belegOrdner() const;
    void speichereIndex() const;

    QString ordner_;
    std::shared_ptr<const Uhr> uhr_;
    int stand_ = 0;
    QList<Eingangsbeleg> belege_;
};

} // namespace kontorello::domain

#pragma once

#include "domain/basis/json_speicher.h"
#include "domain/rechnung/bauplan.h"
#include "domain/rechnung/modell.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

namespace kontorello::domain {

// State of a quote; the names are stored in the file.
enum class Angebotsstatus { offen, angenommen, abgelehnt };

QString angebotsstatusName(Angebotsstatus status);
// Unknown or empty names read as `offen`.
Angebotsstatus angebotsstatusAusName(const QString &name);

// A quote: its own number series, 30 days of validity and the blueprint of the quoted invoice.
struct Angebot {
    QString nummer;                      // "AN-2025-0001"
    QDate datum;                         // quote date
    QString kunde;                       // BT-44, buyer's name
    std::optional<QString> kundennummer; // BT-46
    qint64 netto = 0;                    // BT-109, cents
    qint64 ust = 0;                      // BT-110, cents
    qint64 brutto = 0;                   // BT-112, cents
    QDate gueltigBis;                    // quote date plus 30 days
    Angebotsstatus status = Angebotsstatus::offen;
    std::optional<QString> wurdeRechnung; // BT-1 of the invoice made from it
    Bauplan bauplan = Json::object();

    // Still open and `jetzt` lies after the start of the last valid day: on its last day a
    // quote already counts as expired.
    bool abgelaufen(const QDateTime &jetzt) const;
    // A copy with the new status and, if given, the invoice number (else the old one).
    Angebot kopie(Angebotsstatus neuerStatus,
                  const std::optional<QString> &rechnung = std::nullopt) const;

    Json alsJson() const;
    // Required values missing or of the wrong type throw SpeicherFehler.
    static Angebot ausJson(const Json &json);

    friend bool operator==(const Angebot &, const Angebot &) = default;
};

// The quote book: "angebote.json" with a counter per year, rewritten in place after each change.
class Angebotsbuch {
public:
    // A missing file is an empty book; a damaged file throws SpeicherFehler. The year counters
    // are raised to the highest number found, so a stale counter never reissues a number.
    static Angebotsbuch oeffnen(const QString &ordner);

    // The number the next quote of that year would get.
    QString naechsteNummer(int jahr) const;
    // Files a new open quote for the invoice; an invoice without a valid date is refused.
    Angebot anlegen(const Rechnung &rechnung, const Bauplan &bauplan);
    // Both change the first quote with that number; an unknown number changes nothing.
    void setzeStatus(const QString &nummer, Angebotsstatus status);
    void vermerkeRechnung(const QString &nummer, const QString &rechnungsnummer);
    // Removes every quote with that number; counters stay, so the number is not reused.
    void loeschen(const QString &nummer);

    const QString &ordner() const { return ordner_; }
    const QMap<int, int> &stand() const { return stand_; }
    const QList<Angebot> &angebote() const { return angebote_; }

private:
    explicit Angebotsbuch(QString ordner) : ordner_(std::move(ordner)) {}
    QString pfad() const;
    void speichere() const;
    void ersetze(const QString &nummer, const std::function<Angebot(const Angebot &)> &aenderung);

    QString ordner_;
    QMap<int, int> stand_;
    QList<Angebot> angebote_;
};

} // namespace kontorello::domain

#pragma once

#include "domain/basis/json_speicher.h"
#include "domain/rechnung/modell.h"
#include "domain/rechnung/zahlungsbedingungen.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kontorello::domain {

// One customer of the customer master, the buyer (BG-7) of invoices.
struct Kunde {
    QString kundennummer; // BT-46, "KD-0001"; empty for an imported one not yet taken over
    QString name;         // BT-44
    QString strasse;      // BT-50
    QString plz;          // BT-53
    QString ort;          // BT-52
    QString land = QStringLiteral("DE"); // BT-55
    std::optional<QString> ustId;        // BT-48
    std::optional<QString> email;        // BT-49
    std::optional<QString> kuerzel;      // short code for %kunde% in invoice numbers
    // Terms this customer gets instead of the seller's defaults; none means the defaults.
    std::optional<Zahlungsbedingungen> bedingungen;

    // The buyer party: the customer number becomes its `kennung`, the short code its `kuerzel`.
    Partei alsPartei() const;

    Json alsJson() const;
    // `kundennummer` and `name` are required; wrong types throw SpeicherFehler.
    static Kunde ausJson(const Json &json);

    friend bool operator==(const Kunde &, const Kunde &) = default;
};

} // namespace kontorello::domain

// Every member moves by its bytes alone, so a list of a million customers grows in place
// instead of holding the old and the new block at once.
Q_DECLARE_TYPEINFO(kontorello::domain::Kunde, Q_RELOCATABLE_TYPE);

namespace kontorello::domain {

// What a take-over did. Only counts and the first few entries are kept: a take-over of a
// million rows must not hold a second copy of every customer it created.
struct Uebernahme {
    // New customers and skipped texts kept one by one, the rest only counted.
    static constexpr qsizetype MAX_ERSTE = 10;
    static constexpr qsizetype MAX_UEBERSPRUNGEN = 100;

    // How many customers were created; the first of them as stored, and the number of the
    // last one.
    qsizetype anzahlNeu = 0;
    QList<Kunde> ersteNeue;
    QString letzteNummer;
    // How many were skipped; one text for each of the first of them.
    qsizetype anzahlUebersprungen = 0;
    QStringList uebersprungen;

    void zaehleNeu(const Kunde &kunde);
    void zaehleUebersprungen(const QString &text);

    // "3 Kunden übernommen (KD-0004 bis KD-0006), 1 übersprungen."
    QString meldung() const;
};
// Lower case, then only a–z, 0–9, ä, ö, ü and ß kept: the form in which names are compared.
QString normalisiereName(const QString &name);

// The customer master: "kunden.json" in its folder, replaced via a temporary file after every
// change. Customers get running numbers and are never deleted.
class Kundenstamm {
public:
    // A missing file is an empty store; a damaged file throws SpeicherFehler. The counter is
    // raised to the highest KD-NNNN found, so a lost counter never reissues a number.
    static Kundenstamm oeffnen(const QString &ordner);

    Kunde anlegen(const std::optional<QString> &email, const QString &land, const QString &name,
                  const QString &ort, const QString &plz, const QString &strasse,
                  const std::optional<QString> &ustId);
    // The first customer whose normalised name equals that of `name`; a name that normalises
    // to nothing never counts as a duplicate.
    std::optional<Kunde> duplikatVerdacht(const QString &name) const;
    // Keeps A–Z and 0–9 of the text in upper case; an empty result removes the code. An
    // unknown customer number changes nothing.
    void setzeKuerzel(const QString &kundennummer, const QString &text);
    // Replaces every field of the customer with `geaendert.kundennummer` (the number itself
    // never changes) and saves; returns the stored customer. Texts are trimmed, empty optional
    // fields become absent, the short code is cleaned like setzeKuerzel and the country is an
    // upper-case two-letter code (empty means DE). An unknown number, an empty name, a name
    // another customer already carries or a malformed country throws UngueltigesArgument; a
    // failed save throws SpeicherFehler and leaves the customer as it was.
    Kunde aendern(const Kunde &geaendert);
    // Gives the customer its own payment terms (none: the seller's defaults again) and saves.
    // An unknown customer number changes nothing.
    void setzeBedingungen(const QString &kundennummer,
                          const std::optional<Zahlungsbedingungen> &bedingungen);
    // Adds the incoming customers under new numbers, skipping names already in the store
    // (including those added earlier in the same call). Saves once, and only when one was added.
    // See Kundenuebernahme for customers that arrive one by one.
    Uebernahme uebernehmen(const QList<Kunde> &kunden);

    const QString &ordner() const { return ordner_; }
    int stand() const { return stand_; }
    const QList<Kunde> &kunden() const { return kunden_; }

private:
    friend class Kundenuebernahme;

    explicit Kundenstamm(QString ordner) : ordner_(std::move(ordner)) {}
    QString pfad() const;
    void speichere() const;
    const Kunde &haengeAn(Kunde kunde);
    void indiziere();
    // Drops every customer from position `anzahl` on and sets the counter back.
    void nimmZurueck(int stand, qsizetype anzahl);

    QString ordner_;
    int stand_ = 0;
    QList<Kunde> kunden_;
    // The position of the first customer of a normalised name, or -1.
    qsizetype erster(const QString &norm) const;
    void merke(const QString &norm, qsizetype position);
    void vergiss(const QString &norm, qsizetype position);

    // Hash of a normalised name to the position of its first customer: a check over thousands
    // of customers must not normalise every name again, and a million names need not be kept
    // a second time. A hit is confirmed against the customer's own name; a name whose hash an
    // earlier, different name already holds goes to `gleicherHash_`. Rebuilt when a name is
    // edited.
    QHash<size_t, qsizetype> namenIndex_;
    QHash<QString, qsizetype> gleicherHash_;
};

// A take-over whose customers arrive one by one, as a file is read: each is checked and added
// at once, so no list of all of them exists beside the store. Nothing reaches the disk before
// `abschliessen`; a take-over dropped before that, or whose save fails, leaves the store as it
// was.
class Kundenuebernahme {
public:
    explicit Kundenuebernahme(Kundenstamm &stamm);
    ~Kundenuebernahme();
    Kundenuebernahme(const Kundenuebernahme &) = delete;
    Kundenuebernahme &operator=(const Kundenuebernahme &) = delete;

    // Room for this many more customers, taken once instead of growing step by step.
    void erwarte(qsizetype anzahl);
    // Adds the customer under a new number, or skips it when its name is already in the store.
    void hinzu(Kunde kunde);
    // Saves once when a customer was added; a failed save takes the whole take-over back and
    // throws SpeicherFehler.
    Uebernahme abschliessen();

private:
    Kundenstamm &stamm_;
    const int altStand_;
    const qsizetype altAnzahl_;
    Uebernahme ergebnis_;
    bool offen_ = true;
};

} // namespace kontorello::domain

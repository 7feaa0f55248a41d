#pragma once

#include "domain/basis/json_speicher.h"

#include <QList>
#include <QString>
#include <optional>

namespace kontorello::domain {

// An unfinished invoice or quote: the creation form's snapshot kept as an opaque object.
struct Entwurf {
    QString id;                  // "E-0001", assigned once, never reused
    QString titel;               // list title, e.g. "Rechnung · Kunde AG"
    QString gespeichert;         // when it was last saved, as the caller wrote it
    Json daten = Json::object(); // the creation form's snapshot

    Json alsJson() const;
    // "id" and "titel" are required; wrong types throw SpeicherFehler.
    static Entwurf ausJson(const Json &json);

    friend bool operator==(const Entwurf &, const Entwurf &) = default;
};

// The drafts store: "entwuerfe.json" in its folder, rewritten in place after every change.
class Entwurfsspeicher {
public:
    // A missing file is an empty store; a damaged file throws SpeicherFehler.
    static Entwurfsspeicher oeffnen(const QString &ordner);

    // Without `id` a new draft with the next identifier; with `id` it replaces the draft of
    // that identifier in place, or is appended when there is none.
    Entwurf speichere(const Json &daten, const QString &gespeichert,
                      const std::optional<QString> &id, const QString &titel);
    // Removes every draft with that identifier; the file is rewritten in any case.
    void loeschen(const QString &id);

    const QString &ordner() const { return ordner_; }
    int stand() const { return stand_; }
    const QList<Entwurf> &entwuerfe() const { return entwuerfe_; }

private:
    explicit Entwurfsspeicher(QString ordner) : ordner_(std::move(ordner)) {}
    QString pfad() const;
    void speichere() const;

    QString ordner_;
    int stand_ = 0;
    QList<Entwurf> entwuerfe_;
};

} // namespace kontorello::domain

#pragma once

#include "domain/basis/json_speicher.h"

#include <QList>
#include <QString>
#include <optional>

namespace kontorello::domain {

// A line-item template of the article master.
struct Artikel {
    QString nummer;                          // "A-0001"
    QString bezeichnung;                     // BT-153
    QString einheit = QStringLiteral("C62"); // BT-130, UN/ECE Rec. 20
    qint64 preis = 0;                        // BT-146, net unit price in cents
    int satz = 1900;                         // BT-152, hundredths of a percent

    Json alsJson() const;
    // `nummer` and `bezeichnung` are required; wrong types throw SpeicherFehler.
    static Artikel ausJson(const Json &json);

    friend bool operator==(const Artikel &, const Artikel &) = default;
};

// The article master: "artikel.json" in its folder, overwritten in place after every change.
// Articles are never edited or deleted.
class Artikelstamm {
public:
    // A missing file is an empty store; a damaged file throws SpeicherFehler. The counter is
    // raised to the highest A-NNNN found.
    static Artikelstamm oeffnen(const QString &ordner);

    // A new article with the next number and the trimmed description. A write error is
    // passed on; the article then exists in memory only.
    Artikel anlegen(const QString &bezeichnung, const QString &einheit, qint64 preis, int satz);
    // The first article whose normalised description equals that of `bezeichnung`; unlike the
    // customer check an empty normalised text is compared too.
    std::optional<Artikel> duplikat(const QString &bezeichnung) const;

    const QString &ordner() const { return ordner_; }
    int stand() const { return stand_; }
    const QList<Artikel> &artikel() const { return artikel_; }

private:
    explicit Artikelstamm(QString ordner) : ordner_(std::move(ordner)) {}
    QString pfad() const;
    void speichere() const;

    QString ordner_;
    int stand_ = 0;
    QList<Artikel> artikel_;
};

} // namespace kontorello::domain

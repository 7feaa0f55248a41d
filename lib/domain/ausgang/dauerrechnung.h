#pragma once

#include "domain/ausgang/ablage.h"
#include "domain/basis/json_speicher.h"
#include "domain/basis/uhr.h"
#include "domain/rechnung/bauplan.h"
#include "domain/rechnung/modell.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace kontorello::domain {

// Length of the periods of a recurring invoice.
enum class Intervall { monatlich, quartalsweise, jaehrlich };

int monateJePeriode(Intervall intervall);
// "monatlich", "quartalsweise", "jährlich"
QString bezeichnung(Intervall intervall);
// Enumerator names as stored ("jaehrlich"); unknown names give none.
QString intervallName(Intervall intervall);
std::optional<Intervall> intervallAusName(const QString &name);

// Days in the month (February of leap years has 29).
int tageImMonat(int jahr, int monat);
// The date n months later (or earlier), with the day clamped to the last day of the month.
QDate addMonate(const QDate &datum, qint64 n);

// A template that issues the same invoice once per period, with the period as service period.
struct Dauerrechnung {
    QString id;                          // "DA-0001"
    QString titel;                       // list title
    std::optional<QString> kundennummer; // BT-46
    QString kundeName;                   // BT-44
    Bauplan bauplan = Json::object();    // the invoice to repeat
    Intervall intervall = Intervall::monatlich;
    QDate start;       // first day of the first period
    int laufIndex = 0; // index of the next period to issue
    bool aktiv = true; // only active templates become due

    // Noted in the store before a period is filed and cleared once the template has advanced:
    // if the program stops between the two, the archive tells whether that number was filed.
    struct Ausstellung {
        int periode = 0;
        QString nummer; // the number the archive gives next
        friend bool operator==(const Ausstellung &, const Ausstellung &) = default;
    };
    std::optional<Ausstellung> inAusstellung; // "inAusstellung", written only when set

    // First and last day of period i, always counted from `start` so clamping never adds up.
    QDate periodeVon(qint64 i) const;
    QDate periodeBis(qint64 i) const;

    Dauerrechnung kopie(int neuerLaufIndex) const;

    Json alsJson() const;
    // Required values missing, wrong types or an unknown interval throw SpeicherFehler.
    static Dauerrechnung ausJson(const Json &json);

    friend bool operator==(const Dauerrechnung &, const Dauerrechnung &) = default;
};

// The recurring-invoice templates in "dauer.json"; issues a due period into the archive on
// request and never on its own.
class Dauerrechnungen {
public:
    // A missing file is an empty store; a damaged file throws SpeicherFehler.
    static Dauerrechnungen oeffnen(const QString &ordner,
                                   std::shared_ptr<const Uhr> uhr = std::make_shared<Uhr>());

    // A new active template starting with period 0 for the invoice's blueprint.
    Dauerrechnung anlegen(Intervall intervall, const QDate &start, const QString &titel,
                          const Rechnung &rechnung);
    // Active templates, in list order, whose next period starts on or before `stichtag`.
    QList<Dauerrechnung> faellige(const QDate &stichtag) const;
    // Issues the next period of the store's own template with that identifier, dated today,
    // and advances it. An unknown identifier throws UngueltigesArgument, a paused template or one
    // whose next period starts after today Zustandsfehler. Filing and advancing count as one
    // step: when filing fails the period stays due; when the template cannot be saved after
    // filing, the XML is still returned and the next issue or abgleichen() advances it.
    QByteArray stelleFaelligeAus(const QString &vorlageId, Ablage &ablage);
    // Completes an issue the program left between filing and saving: a template whose noted
    // number lies in the archive for its customer advances past that period, any other note is
    // dropped. Saves only when something changed.
    void abgleichen(const Ablage &ablage);

    const QString &ordner() const { return ordner_; }
    int stand() const { return stand_; }
    const QList<Dauerrechnung> &vorlagen() const { return vorlagen_; }

private:
    Dauerrechnungen(QString ordner, std::shared_ptr<const Uhr> uhr)
        : ordner_(std::move(ordner)), uhr_(std::move(uhr)) {}
    QString pfad() const;
    void speichere() const;
    qsizetype stelle(const QString &id) const;

    QString ordner_;
    std::shared_ptr<const Uhr> uhr_;
    int stand_ = 0;
    QList<Dauerrechnung> vorlagen_;
};

} // namespace kontorello::domain

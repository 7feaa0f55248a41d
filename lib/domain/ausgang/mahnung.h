#pragma once

#include "domain/ausgang/ablage.h"
#include "domain/basis/uhr.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <utility>

namespace kontorello::domain {

// Dunning level suggested by the days overdue.
enum class Mahnstufe { keine, erinnerung, ersteMahnung, zweiteMahnung };

// Title in letters: "Hinweis", "Zahlungserinnerung", "1. Mahnung", "2. Mahnung".
QString titel(Mahnstufe stufe);
// Label on the open-items page: "nicht fällig" for `keine`, else the title.
QString bezeichnung(Mahnstufe stufe);
// More than 30 days: second dunning, more than 14: first, more than 3: reminder.
Mahnstufe mahnstufeFuer(qint64 tageUeberfaellig);

// One unpaid issued invoice with its due date; computed on demand, never stored.
struct OffenerPosten {
    AbgelegteRechnung rechnung;
    QDateTime faelligAm;         // local midnight of the due day (BT-9)
    qint64 tageUeberfaellig = 0; // whole days since faelligAm, negative when not yet due
    Mahnstufe mahnstufe = Mahnstufe::keine;
};

// The unpaid invoices of the archive, most overdue first. Paid, cancelled, cancelling,
// settled and zero invoices are left out.
QList<OffenerPosten> offenePosten(const QList<AbgelegteRechnung> &rechnungen,
                                  const QDateTime &heute);
// Sum of the gross amounts in cents.
qint64 summeOffen(const QList<OffenerPosten> &posten);

// Subject and text of a reminder or dunning letter at the chosen level, addressed with "Sie"
// and closed with `absenderName`. The deadline counts from the clock's current moment.
std::pair<QString, QString> mahntext(const OffenerPosten &posten, const QString &absenderName,
                                     bool pauschale, Mahnstufe gewaehlt, const Uhr &uhr);

} // namespace kontorello::domain

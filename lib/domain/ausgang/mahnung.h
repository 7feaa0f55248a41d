#pragma once

#include "domain/ausgang/ablage.h"
#include "domain/ausgang/zahlungsstand.h"
#include "domain/basis/uhr.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <utility>

namespace kontorello::domain {

// Dunning level; the numbers are those recorded for letters sent (GesendeteMahnung::stufe).
enum class Mahnstufe { keine, erinnerung, ersteMahnung, zweiteMahnung };

// Title in letters: "Hinweis", "Zahlungserinnerung", "1. Mahnung", "2. Mahnung".
QString titel(Mahnstufe stufe);
// Label on the open-items page: "nicht fällig" for `keine`, else the title.
QString bezeichnung(Mahnstufe stufe);
// More than 30 days: second dunning, more than 14: first, more than 3: reminder.
Mahnstufe mahnstufeFuer(qint64 tageUeberfaellig);
// The level to offer: the one the days call for, but never more than one above the highest
// letter actually sent, so no letter refers to letters that do not exist.
Mahnstufe angeboteneStufe(qint64 tageUeberfaellig, const QList<GesendeteMahnung> &gesendet);
// The highest level among the letters sent; `keine` when none was sent.
Mahnstufe hoechsteGesendete(const QList<GesendeteMahnung> &gesendet);

// One unpaid issued invoice with its due date; computed on demand, never stored.
struct OffenerPosten {
    AbgelegteRechnung rechnung;
    QDateTime faelligAm;                    // local midnight of the due day (BT-9)
    qint64 tageUeberfaellig = 0;            // whole days since faelligAm, negative when not yet due
    Mahnstufe mahnstufe = Mahnstufe::keine; // the level to offer
    Zahlungsstand stand;                    // amount owed, open, currency
};

// The invoices of the archive with money open, most overdue first. Paid, cancelled,
// cancelling, credited, settled and zero invoices are left out.
QList<OffenerPosten> offenePosten(const QList<AbgelegteRechnung> &rechnungen,
                                  const QDateTime &heute);
// The open amounts per currency (BT-5).
QMap<QString, qint64> summenOffen(const QList<OffenerPosten> &posten);
// The open amounts in EUR only, in cents; amounts in other currencies are not added in.
qint64 summeOffen(const QList<OffenerPosten> &posten);

// A buyer the lump sum of § 288 Abs. 5 BGB may be charged to: one with a VAT id or whose name
// carries a company's legal form.
bool istGeschaeftskunde(const AbgelegteRechnung &rechnung);

// Subject and text of a reminder or dunning letter at the chosen level, addressed with "Sie"
// and closed with `absenderName`. The deadline counts from the clock's current moment. It
// refers only to letters recorded with the invoice; the lump sum is added only to a dunning
// letter to a business customer.
std::pair<QString, QString> mahntext(const OffenerPosten &posten, const QString &absenderName,
                                     bool pauschale, Mahnstufe gewaehlt, const Uhr &uhr);

} // namespace kontorello::domain

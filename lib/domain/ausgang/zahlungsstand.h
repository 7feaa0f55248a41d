#pragma once

#include "domain/ausgang/ablage.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

namespace kontorello::domain {

// Where an issued invoice stands with its money.
enum class Zahlstatus {
    offen,        // something is owed, not yet due
    ueberfaellig, // something is owed past the due date
    bezahlt,      // payments cover what was owed
    erledigt,     // nothing to pay: cancelled, a cancellation or credit note, fully credited,
                  // settled in a final invoice, or zero
};

// The money of one invoice. All amounts in cents of the invoice's currency.
struct Zahlungsstand {
    Zahlstatus status = Zahlstatus::erledigt;
    QString waehrung = QStringLiteral("EUR"); // BT-5
    qint64 forderung = 0; // amount due (BT-115: gross less prepaid) less credits referring to it
    qint64 bezahlt = 0;   // payments and discount recorded
    qint64 offen = 0;     // what is still owed, never negative
    QDate faelligAm;      // BT-9; invalid when the invoice has no date

    // Something can still be paid or dunned.
    bool istOffen() const { return offen > 0; }
};

// The state of `rechnung` within the archive `alle` (the credit notes and cancellations that
// refer to it, the down payments its final invoice deducted) on the day `heute`.
Zahlungsstand zahlungsstand(const AbgelegteRechnung &rechnung, const QList<AbgelegteRechnung> &alle,
                            const QDate &heute);
// The same for every record of the archive at once, by invoice number, in one pass: for lists.
QHash<QString, Zahlungsstand> zahlungsstaende(const QList<AbgelegteRechnung> &alle,
                                              const QDate &heute);

// "paid", "open", "overdue" as a row shows them: "bezahlt", "offen", "überfällig", and for
// settled records "—".
QString bezeichnung(Zahlstatus status);

// An amount with its currency as letters and lists write it: "1.500,00 USD".
QString betragMitWaehrung(qint64 cent, const QString &waehrung);
// Sums per currency as the screen writes them: "4.760,00 € · 1.500,00 USD", EUR first, the others
// by code.
QString summenText(const QMap<QString, qint64> &summen);

} // namespace kontorello::domain

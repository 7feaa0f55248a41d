#pragma once

#include "domain/rechnung/modell.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace kontorello::domain {

// What a credit transfer needs: the beneficiary, the account, the amount and what the payer
// writes into the transfer.
struct Ueberweisung {
    QString empfaenger;       // beneficiary (account holder)
    QString iban;             // blanks allowed, checked by its mod-97 sum
    QString bic;              // optional within the EEA
    qint64 betragCent = 0;    // must be above zero
    QString waehrung;         // only "EUR" makes a code
    QString verwendungszweck; // remittance; an ISO 11649 reference ("RF…") goes structured
};

// The payload of an EPC QR code ("GiroCode", EPC069-12 version 002, UTF-8, SCT) as UTF-8 bytes;
// none when the transfer cannot be one: no valid IBAN, no beneficiary, amount not above zero
// or beyond 999.999.999,99, a currency other than EUR. Invisible format characters (bidi
// controls, zero-width characters, byte order marks) are dropped. Over-long texts are cut to
// the field lengths (name 70, remittance 140 characters); then the name is shortened until the
// payload fits 331 bytes, and the remittance only once the name is down to one character.
std::optional<QByteArray> girocodeNutzlast(const Ueberweisung &ueberweisung);

// The code printed on an issued invoice: the seller as beneficiary, the amount due, the invoice
// number as remittance, and the BIC when one is given. None for drafts, credit notes and
// cancellations (types other than 380 and 386), non-EUR invoices, or when the invoice has no
// IBAN or nothing is due. `offenCent` replaces the amount due by what is still open of a filed
// invoice.
std::optional<QByteArray> girocodeFuer(const Rechnung &rechnung, const QString &bic = {},
                                       std::optional<qint64> offenCent = std::nullopt);

// Why an own invoice that would carry a code has none (an invalid IBAN, no beneficiary), as a
// German sentence for the user; empty when it has one or is not meant to.
QString girocodeFehlgrund(const Rechnung &rechnung);

// An IBAN without blanks in capitals when its form, its length for its country (ISO 13616
// registry) and its check digits are right, else none.
std::optional<QString> ibanGeprueft(const QString &iban);
// Why the IBAN is not valid, in German; empty when it is.
QString ibanFehler(const QString &iban);
// Whether the account lies in the EEA, where a payment code may leave out the BIC (EPC069-12);
// elsewhere it needs one.
bool ibanImEwr(const QString &iban);

} // namespace kontorello::domain

#pragma once

#include "domain/rechnung/modell.h"

#include <QString>
#include <optional>

namespace kontorello::domain {

// Longest payment term an invoice may state, in days: ten years. Anything longer is a typing
// error, and a due date must stay a date the readers of the XML can represent.
inline constexpr int HOECHSTES_ZAHLUNGSZIEL_TAGE = 3650;

// Why the invoice must not be generated or issued as it is, as a German message naming the
// field; none when it may. Refused are: no lines; a line VAT rate outside 0–100 %; a category
// other than S, Z, E, AE, K, G, O, L, M; a rate the category does not allow (S needs more than
// 0 %, Z, E, AE, K, G and O exactly 0 %); a payment term outside 0 to
// HOECHSTES_ZAHLUNGSZIEL_TAGE days; a Skonto outside 0–100 % or that many days; a currency
// that is not an ISO 4217 code. The CLI and the creation form both ask this before issuing.
std::optional<QString> ausstellungsmangel(const Rechnung &rechnung);
// The same as a refusal: throws UngueltigesArgument with that message.
void pruefeAusstellbar(const Rechnung &rechnung);
// Removes control characters (see ohneSteuerzeichen) from every text of the invoice.
void entferneSteuerzeichen(Rechnung &rechnung);

} // namespace kontorello::domain

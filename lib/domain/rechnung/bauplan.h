#pragma once

#include "domain/basis/json_speicher.h"
#include "domain/rechnung/modell.h"

#include <QDate>
#include <optional>

namespace kontorello::domain {

struct AbgelegteRechnung;

// The blueprint: the JSON form of an invoice kept with every archive record, quote and
// recurring template, from which the invoice can be rebuilt.
using Bauplan = Json;

// The blueprint of an invoice, keys in their fixed order. It leaves out the number, type,
// status, hash, reference, bilingual flag and the parties' short codes; the service period
// ("leistungVon", "leistungBis") is written only when set.
Bauplan bauplanVon(const Rechnung &rechnung);

// A draft invoice (type 380, no number) rebuilt from a blueprint. `datum` replaces the
// blueprint's date; a given period replaces the blueprint's own. With a period the
// blueprint's date of supply is dropped; a blueprint without period keys (filed before they
// were kept) reads as a single date of supply. A blueprint lacking a required value or holding
// a wrong type throws UngueltigesArgument.
Rechnung rechnungAusBauplanDaten(const Bauplan &bauplan,
                                 const std::optional<QDate> &datum = std::nullopt,
                                 const std::optional<QDate> &leistungVon = std::nullopt,
                                 const std::optional<QDate> &leistungBis = std::nullopt);

// The filed invoice as issued: number, type, reference and hash from the archive record.
Rechnung rechnungAusBauplan(const AbgelegteRechnung &eintrag);

} // namespace kontorello::domain

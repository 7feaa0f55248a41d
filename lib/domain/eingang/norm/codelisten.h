#pragma once

#include "domain/eingang/norm/codelisten_daten.h"

#include <QString>

namespace kontorello::domain::norm {

// Whether the two letters open a VAT identifier: a country code, or EL for Greece.
bool istUstPraefix(const QString &praefix);

// The attachment types an invoice may carry.
bool istErlaubterMimeTyp(const QString &mime);

} // namespace kontorello::domain::norm

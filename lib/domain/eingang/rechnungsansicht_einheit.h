#pragma once

#include "domain/eingang/rechnungsansicht.h"

#include <QString>

namespace kontorello::domain {

// Quantity and unit of a received line as a German reader says them: "3,5 t", "12 Stunden",
// "1 Stunde", "pauschal"; a unit code without a German word stays as the document wrote it.
QString mengeUndEinheit(const AnsichtPosition &position);

} // namespace kontorello::domain

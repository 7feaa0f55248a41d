#pragma once

#include "domain/rechnung/modell.h"

#include <QByteArray>

namespace kontorello::domain {

// The invoice as OASIS UBL 2.1 following XRechnung 3.0: the document that is issued, hashed,
// filed and sent.
QByteArray erzeugeUbl(const Rechnung &rechnung);

} // namespace kontorello::domain

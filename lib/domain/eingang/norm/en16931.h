#pragma once

#include "domain/eingang/pruefregeln.h"
#include "domain/eingang/xml_dokument.h"

#include <QList>

namespace kontorello::domain {

// The EN 16931 rules (core, calculation, decimals, VAT categories, code lists, syntax) checked on
// a UBL 2.1 Invoice/CreditNote or a CII D16B document, one finding per rule that fires, each with
// the official rule id as code and "EN 16931" as norm. Official warnings come back `technisch`.
QList<Befund> en16931Pruefung(const XmlDokument &dokument);

} // namespace kontorello::domain

#pragma once

#include "domain/eingang/norm/modell.h"

#include <QList>
#include <utility>

namespace kontorello::domain::norm {

enum class Ebene { dokument, position };

// Whether the indicator reads as allowance (false, 0) or charge (true, 1); neither for others.
bool istAbzug(const Zuschlag &z);
bool istZuschlag(const Zuschlag &z);

// The allowances (zuschlag false) or charges (true) of a level, each with a German name of its
// place for messages ("Nachlass 2 auf Rechnungsebene", "Zuschlag 1 in Position 3").
QList<std::pair<const Zuschlag *, QString>> zuschlaegeVon(const Modell &m, Ebene ebene,
                                                          bool zuschlag);

} // namespace kontorello::domain::norm

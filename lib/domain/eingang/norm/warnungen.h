#pragma once

#include "domain/eingang/norm/pruefling.h"

namespace kontorello::domain::norm {

// The official EN 16931 warnings: elements and attributes the norm does not use, and parts
// that should stand only once. One walk over the tree adds, per rule id that fires, the first
// place as a sentence and how often it fires to the findings of the syntax rules.
void warnungenPruefen(const XmlDokument &dokument, Syntax syntax, Syntaxfunde &funde);

// Adds the warnings to the one rule table; each finding is `hinweis` and never changes the
// verdict.
void warnregeln(std::vector<Normregel> &regeln);

} // namespace kontorello::domain::norm

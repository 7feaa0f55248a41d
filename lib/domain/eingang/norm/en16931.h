#pragma once

#include "domain/eingang/pruefregeln.h"
#include "domain/eingang/xml_dokument.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace kontorello::domain {

namespace norm {
struct Pruefling;
}

// Groups of the EN 16931 rules, as the page and the CLI list them.
enum class Normfamilie { kern, rechnung, dezimal, umsatzsteuer, codeliste, syntax };

// The syntaxes a rule applies to.
enum class Normsyntax { beide, ubl, cii };

// One EN 16931 rule: its official id, what it requires (German, for lists), and the check that
// says for one document what is wrong there, or nothing when the rule holds.
struct Normregel {
    const char *id;
    Normfamilie familie;
    Sev sev; // fehler for fatal rules, hinweis for official warnings
    Normsyntax syntax;
    const char *text;
    std::optional<QString> (*pruefe)(const norm::Pruefling &);
};

// Every rule, in a fixed order; ids are unique per syntax.
const std::vector<Normregel> &en16931Regeln();

// The EN 16931 rules (core, calculation, decimals, VAT categories, code lists, syntax) checked on
// a UBL 2.1 Invoice/CreditNote or a CII D16B document, one finding per rule that fires, each with
// the official rule id as code and "EN 16931" as norm. Official warnings come back `technisch`.
QList<Befund> en16931Pruefung(const XmlDokument &dokument);

} // namespace kontorello::domain

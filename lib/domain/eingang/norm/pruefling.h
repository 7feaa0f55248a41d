#pragma once

#include "domain/eingang/norm/dezimal.h"
#include "domain/eingang/norm/en16931.h"
#include "domain/eingang/norm/modell.h"

#include <QDate>
#include <QHash>
#include <vector>

namespace kontorello::domain::norm {

// What every check gets: the document read once into the model, and the raw tree for the
// code-list and syntax rules.
struct Pruefling;

// The code-list rules look at every coded value of the document; one walk over the tree finds,
// per rule number (BR-CL-01 … BR-CL-26), the first value off its list and how many there are.
struct Codefund {
    QString wert;
    QString wo;
    int anzahl = 0;
};
struct Codefunde {
    Codefund regel[27];
};
Codefunde codesPruefen(const XmlDokument &dokument, Syntax syntax);

// The CII data-type and structure rules, found in one walk over the tree: per rule id the first
// place and how often it fires. Empty for UBL.
using Syntaxfunde = QHash<QString, Codefund>;
Syntaxfunde ciiSyntaxPruefen(const XmlDokument &dokument);

struct Pruefling {
    const Modell &m;
    const XmlDokument &dokument;
    const Codefunde &codes;
    const Syntaxfunde &syntax;
};

using Ergebnis = std::optional<QString>;

inline std::optional<Dezimal> dez(const Term &t) {
    return t ? Dezimal::lies(*t) : std::nullopt;
}

// "Position 3" or "Position 3 (ID 10)" for messages about one line.
QString positionName(const Modell &m, qsizetype index);
// Where a VAT breakdown entry stands: "Steueraufschlüsselung S 19 %".
QString gruppenName(const Steuergruppe &g);
// Decimal places after the point as written.
int nachkommastellen(const Term &t);
// Whether a date term reads as a calendar date (ISO).
std::optional<QDate> isoDatum(const Term &t);

// The rule families add their rules to the one table.
void kernregeln(std::vector<Normregel> &regeln);
void rechenregeln(std::vector<Normregel> &regeln);
void dezimalregeln(std::vector<Normregel> &regeln);
void steuerregeln(std::vector<Normregel> &regeln);
void codelistenregeln(std::vector<Normregel> &regeln);
void syntaxregeln(std::vector<Normregel> &regeln);
void ciiSyntaxregeln(std::vector<Normregel> &regeln);

} // namespace kontorello::domain::norm

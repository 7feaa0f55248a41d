/*
 * Runs the EN 16931 rule table on an XML invoice. The root element's name and namespace pick the
 * UBL or CII reader, which builds a norm::Modell. Code-list results and, for CII, syntax results
 * are computed once and bundled with the model into a Pruefling. Every rule that applies to the
 * syntax checks that Pruefling and yields at most one finding.
 */
#include "domain/eingang/norm/en16931.h"

#include "domain/eingang/norm/pruefling.h"
#include "domain/eingang/norm/warnungen.h"

namespace kontorello::domain {

namespace {

const QString UBL_RECHNUNG =
    QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:Invoice-2");
const QString UBL_GUTSCHRIFT =
    QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2");
const QString CII = QStringLiteral("urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100");

// The order of these calls is the order of the table and therefore of the findings.
std::vector<Normregel> baueTabelle() {
    std::vector<Normregel> regeln;
    norm::kernregeln(regeln);
    norm::rechenregeln(regeln);
    norm::dezimalregeln(regeln);
    norm::steuerregeln(regeln);
    norm::codelistenregeln(regeln);
    norm::syntaxregeln(regeln);
    norm::ciiSyntaxregeln(regeln);
    norm::warnregeln(regeln);
    return regeln;
}

} // namespace

const std::vector<Normregel> &en16931Regeln() {
    // Built once, on first use, and then shared by every check.
    static const std::vector<Normregel> regeln = baueTabelle();
    return regeln;
}

QList<Befund> en16931Pruefung(const XmlDokument &dokument) {
    const QString name = dokument.wurzelName();
    const QString ns = dokument.wurzelNamensraum();
    std::optional<norm::Modell> modell;
    if ((name == QLatin1String("Invoice") && ns == UBL_RECHNUNG) ||
        (name == QLatin1String("CreditNote") && ns == UBL_GUTSCHRIFT))
        modell = norm::liesUbl(dokument);
    else if (name == QLatin1String("CrossIndustryInvoice") && ns == CII)
        modell = norm::liesCii(dokument);
    else
        return {};
    const Normsyntax syntax =
        modell->syntax == norm::Syntax::ubl ? Normsyntax::ubl : Normsyntax::cii;
    const norm::Codefunde codes = norm::codesPruefen(dokument, modell->syntax);
    norm::Syntaxfunde syntaxfunde = modell->syntax == norm::Syntax::cii
                                        ? norm::ciiSyntaxPruefen(dokument)
                                        : norm::Syntaxfunde{};
    // Runs before the Pruefling is built and receives syntaxfunde, whose result then reaches the
    // rules inside the Pruefling.
    norm::warnungenPruefen(dokument, modell->syntax, syntaxfunde);
    const norm::Pruefling pruefling{*modell, dokument, codes, syntaxfunde};
    // Looks for "cvd" in the trimmed specification identifier, in any case.
    const bool cvd =
        norm::rein(modell->spezifikation).contains(QLatin1String("cvd"), Qt::CaseInsensitive);
    QList<Befund> befunde;
    for (const Normregel &regel : en16931Regeln()) {
        if (regel.syntax != Normsyntax::beide && regel.syntax != syntax)
            continue;
        const std::optional<QString> text = regel.pruefe(pruefling);
        if (!text)
            continue;
        Befund b;
        b.sev = regel.sev;
        b.code = QString::fromLatin1(regel.id);
        // For corrective documents of a customs declaration the official configuration only
        // informs about item classifications outside the list.
        if (cvd && b.code == QLatin1String("BR-CL-13"))
            b.sev = Sev::hinweis;
        b.text = *text;
        b.norm = QStringLiteral("EN 16931");
        // Official warnings, and anything downgraded above, are marked technisch.
        b.technisch = b.sev != Sev::fehler;
        befunde.append(b);
    }
    return befunde;
}

} // namespace kontorello::domain

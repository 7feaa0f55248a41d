/*
 * Finds a CII document's data-type (CII-DT) and structure (CII-SR) rule violations in one pass,
 * and turns each rule into a table entry. ciiSyntaxPruefen visits every element once and lets
 * element() test it against the rules tied to its name, namespace and parent. It then counts the
 * parts that must stand once. Findings go through a Sammler into a Syntaxfunde hash keyed by rule
 * id. ciiSyntaxregeln adds one Normregel per CII_REGELN entry, and each only looks its id up in
 * that hash. So the hash must be filled before the rules run.
 */
#include "domain/eingang/norm/knoten.h"
#include "domain/eingang/norm/pruefling.h"

#include <libxml/tree.h>

#include <QSet>
#include <cstring>

// The CII syntax rules the official configuration treats as fatal: attributes and elements of
// the CII data types that EN 16931 does not use, and parts that may stand only once.

namespace kontorello::domain::norm {

namespace {

using knoten::attribut;
using knoten::RAM;
using knoten::RSM;
using knoten::UDT;

// False for null and for non-element nodes, so parents and optional children can be passed
// unchecked; the name compared is the element's local name.
bool heisst(const xmlNode *n, const char *name) {
    return n && n->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char *>(n->name), name) == 0;
}

// Unlike heisst, this dereferences n, so it needs a non-null node; the namespace is matched by its
// URI.
bool imNs(const xmlNode *n, const char *ns) {
    return n->ns && n->ns->href &&
           std::strcmp(reinterpret_cast<const char *>(n->ns->href), ns) == 0;
}

// Suffix test on the local name: "GlobalID" and "URIID" end on "ID", and "BasisAmount" ends on
// "Amount".
bool endetAuf(const xmlNode *n, const char *ende) {
    const std::size_t l = std::strlen(reinterpret_cast<const char *>(n->name));
    const std::size_t e = std::strlen(ende);
    return l >= e && std::strcmp(reinterpret_cast<const char *>(n->name) + l - e, ende) == 0;
}

QString name(const xmlNode *n) {
    return QString::fromUtf8(reinterpret_cast<const char *>(n->name));
}

// Counts RAM children of that name, for parts that must stand exactly once or at most once.
qsizetype anzahl(const xmlNode *n, const char *kind) {
    return knoten::kinder(n, RAM, kind).size();
}

// Collects findings into the caller's Syntaxfunde through a reference, so the hash must outlive
// the Sammler.
class Sammler {
public:
    explicit Sammler(Syntaxfunde &f) : f_(f) {}
    void melde(const char *regel, const QString &wo) {
        // operator[] creates the entry on the first report, and only that first place is kept as
        // wo; later reports just raise anzahl. For example, three bad dates keep the place of the
        // first one and anzahl 3.
        Codefund &c = f_[QLatin1String(regel)];
        if (c.anzahl++ == 0)
            c.wo = wo;
    }
    // The element must not carry the attribute.
    void ohneAttribut(const char *regel, const xmlNode *n, const char *attr) {
        if (attribut(n, attr))
            melde(regel, QStringLiteral("das Attribut %1 an %2").arg(QLatin1String(attr), name(n)));
    }
    // The element must not hold the child.
    void ohneKind(const char *regel, const xmlNode *n, const char *kind, bool ausnahme = false) {
        // ausnahme set to true skips the check, for children a rule allows in one specific case.
        if (!ausnahme && knoten::kind(n, RAM, kind))
            melde(regel, QStringLiteral("das Element %1 in %2").arg(QLatin1String(kind), name(n)));
    }

private:
    Syntaxfunde &f_;
};

// A forbidden RAM child and the rule id reported when it is present; each table below lists them
// for one parent element.
struct Verbot {
    const char *id;
    const char *kind;
};

constexpr Verbot ZEITRAUM[] = {
    {"CII-DT-069", "DurationMeasure"},
    {"CII-DT-070", "InclusiveIndicator"},
    {"CII-DT-071", "Description"},
    {"CII-DT-073", "CompleteDateTime"},
    {"CII-DT-074", "OpenIndicator"},
    {"CII-DT-075", "SeasonCode"},
    {"CII-DT-076", "ID"},
    {"CII-DT-077", "Name"},
    {"CII-DT-078", "SequenceNumeric"},
    {"CII-DT-079", "StartDateFlexibilityCode"},
    {"CII-DT-080", "ContinuousIndicator"},
    {"CII-DT-081", "PurposeCode"},
};
constexpr Verbot ANSCHRIFT[] = {
    {"CII-DT-082", "ID"},
    {"CII-DT-083", "PostOfficeBox"},
    {"CII-DT-084", "BuildingName"},
    {"CII-DT-086", "LineFour"},
    {"CII-DT-087", "LineFive"},
    {"CII-DT-088", "StreetName"},
    {"CII-DT-089", "CitySubDivisionName"},
    {"CII-DT-090", "CountryName"},
    {"CII-DT-091", "CountrySubDivisionID"},
    {"CII-DT-092", "AttentionOf"},
    {"CII-DT-093", "CareOf"},
    {"CII-DT-094", "BuildingNumber"},
    {"CII-DT-095", "DepartmentName"},
    {"CII-DT-096", "AdditionalStreetName"},
};
constexpr Verbot REFERENZ[] = {
    {"CII-DT-016", "StatusCode"},         {"CII-DT-017", "CopyIndicator"},
    {"CII-DT-019", "GlobalID"},           {"CII-DT-020", "RevisionID"},
    {"CII-DT-023", "Information"},        {"CII-DT-025", "SectionName"},
    {"CII-DT-026", "PreviousRevisionID"}, {"CII-DT-028", "EffectiveSpecifiedPeriod"},
    {"CII-DT-029", "IssuerTradeParty"},   {"CII-DT-030", "AttachedSpecifiedBinaryFile"},
};

bool datum102(const QString &roh) {
    // The trimmed text must be exactly eight digits. isDigit alone accepts non-ASCII digits, so
    // code points above '9' are refused. Month and day are only range-checked: "20241305" fails on
    // month 13.
    const QString t = roh.trimmed();
    if (t.size() != 8)
        return false;
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    const int monat = t.mid(4, 2).toInt();
    const int tag = t.mid(6, 2).toInt();
    return monat >= 1 && monat <= 12 && tag >= 1 && tag <= 31;
}

void element(const xmlNode *n, bool zeilenEinheit, Sammler &s) {
    // el is the parent, used where a rule depends on context. The tests below are independent, so
    // one element can report several rules. For example, the specification ID hits CII-DT-001 to
    // 007 and, because it ends on ID, also CII-DT-101 to 104.
    const xmlNode *el = n->parent;
    if (imNs(n, UDT)) {
        // A DateTimeString without a format attribute is not checked, because an absent attribute
        // never equals "102". UDT elements take only this rule and return early.
        if (heisst(n, "DateTimeString") && attribut(n, "format") == QLatin1String("102") &&
            !datum102(knoten::text(n).value_or(QString())))
            s.melde("CII-DT-097", QStringLiteral("das Datum „%1“").arg(knoten::text(n)->trimmed()));
        return;
    }
    // Elements outside RAM, such as the RSM parts below the root, get no further checks.
    if (!imNs(n, RAM))
        return;
    if (heisst(n, "ID") && heisst(el, "GuidelineSpecifiedDocumentContextParameter")) {
        s.ohneAttribut("CII-DT-001", n, "schemeName");
        s.ohneAttribut("CII-DT-002", n, "schemeAgencyName");
        s.ohneAttribut("CII-DT-003", n, "schemeDataURI");
        s.ohneAttribut("CII-DT-004", n, "schemeURI");
        s.ohneAttribut("CII-DT-005", n, "schemeID");
        s.ohneAttribut("CII-DT-006", n, "schemeAgencyID");
        s.ohneAttribut("CII-DT-007", n, "schemeVersionID");
    }
    if (endetAuf(n, "ID")) {
        s.ohneAttribut("CII-DT-101", n, "schemeName");
        s.ohneAttribut("CII-DT-102", n, "schemeAgencyName");
        s.ohneAttribut("CII-DT-103", n, "schemeDataURI");
        s.ohneAttribut("CII-DT-104", n, "schemeURI");
    }
    // name and listURI are forbidden on every TypeCode, the list attributes only on the document's
    // own type code.
    if (heisst(n, "TypeCode")) {
        s.ohneAttribut("CII-DT-008", n, "name");
        s.ohneAttribut("CII-DT-009", n, "listURI");
        if (heisst(el, "ExchangedDocument")) {
            s.ohneAttribut("CII-DT-010", n, "listID");
            s.ohneAttribut("CII-DT-011", n, "listAgencyID");
            s.ohneAttribut("CII-DT-012", n, "listVersionID");
        }
    }
    // Exceptions per rule: an AdditionalReferencedDocument of type 916 may hold URIID, Name and
    // AttachmentBinaryObject. Types 50, 130 and 916 may hold a TypeCode, and type 130 a
    // ReferenceTypeCode. An InvoiceReferencedDocument may hold a FormattedIssueDateTime. For
    // example, a type-130 reference with a URIID reports CII-DT-015.
    if (endetAuf(n, "ReferencedDocument")) {
        const bool beleg = heisst(n, "AdditionalReferencedDocument");
        const QString typ = knoten::text(knoten::kind(n, RAM, "TypeCode")).value_or(QString());
        s.ohneKind("CII-DT-015", n, "URIID", beleg && typ == QLatin1String("916"));
        s.ohneKind("CII-DT-018", n, "TypeCode",
                   beleg && (typ == QLatin1String("50") || typ == QLatin1String("130") ||
                             typ == QLatin1String("916")));
        s.ohneKind("CII-DT-021", n, "Name", beleg && typ == QLatin1String("916"));
        s.ohneKind("CII-DT-022", n, "AttachmentBinaryObject", beleg && typ == QLatin1String("916"));
        s.ohneKind("CII-DT-024", n, "ReferenceTypeCode", beleg && typ == QLatin1String("130"));
        s.ohneKind("CII-DT-027", n, "FormattedIssueDateTime",
                   heisst(n, "InvoiceReferencedDocument"));
        // These children are forbidden in every referenced document, without exception.
        for (const Verbot &v : REFERENZ)
            s.ohneKind(v.id, n, v.kind);
    }
    // TaxTotalAmount is left out because it carries the currencyID that liesCii uses to match the
    // tax breakdown.
    if (endetAuf(n, "Amount") && !heisst(n, "TaxTotalAmount")) {
        s.ohneAttribut("CII-DT-031", n, "currencyID");
        s.ohneAttribut("CII-DT-032", n, "currencyCodeListVersionID");
    }
    if (endetAuf(n, "Quantity")) {
        // zeilenEinheit comes from the pre-scan in ciiSyntaxPruefen; without it, every unitCode
        // counts toward CII-DT-033.
        if (attribut(n, "unitCode") && !zeilenEinheit)
            s.melde("CII-DT-033", QStringLiteral("das Attribut unitCode an %1").arg(name(n)));
        s.ohneAttribut("CII-DT-034", n, "unitCodeListID");
        s.ohneAttribut("CII-DT-035", n, "unitCodeListAgencyID");
        s.ohneAttribut("CII-DT-036", n, "unitCodeListAgencyName");
    }
    // Covers every element ending on TradeTax, such as ApplicableTradeTax and CategoryTradeTax.
    // The TypeCode must be exactly "VAT", and a tax element without a TypeCode is not reported
    // here.
    if (endetAuf(n, "TradeTax")) {
        const auto typ = knoten::text(knoten::kind(n, RAM, "TypeCode"));
        if (typ && *typ != QLatin1String("VAT"))
            s.melde("CII-DT-037", QStringLiteral("die Steuerart „%1“").arg(*typ));
    }
    if (heisst(n, "BillingSpecifiedPeriod")) {
        // Start and end may hold only DateTimeString; a DateTime child reports CII-DT-068 or
        // CII-DT-072.
        if (knoten::kind(knoten::kind(n, RAM, "StartDateTime"), UDT, "DateTime"))
            s.melde("CII-DT-068", QStringLiteral("das Element DateTime im Beginn des Zeitraums"));
        if (knoten::kind(knoten::kind(n, RAM, "EndDateTime"), UDT, "DateTime"))
            s.melde("CII-DT-072", QStringLiteral("das Element DateTime im Ende des Zeitraums"));
        for (const Verbot &v : ZEITRAUM)
            s.ohneKind(v.id, n, v.kind);
    }
    if (heisst(n, "PostalTradeAddress"))
        for (const Verbot &v : ANSCHRIFT)
            s.ohneKind(v.id, n, v.kind);
    if (heisst(n, "SpecifiedTradeAllowanceCharge") && !knoten::kind(n, RAM, "ChargeIndicator"))
        s.melde("CII-SR-463", QStringLiteral("ein Nachlass oder Zuschlag ohne Kennzeichen"));
    // Only the allowance on the gross price counts here, and only more than one ActualAmount is
    // reported.
    if (heisst(n, "AppliedTradeAllowanceCharge") && heisst(el, "GrossPriceProductTradePrice") &&
        anzahl(n, "ActualAmount") > 1)
        s.melde("CII-SR-440", QStringLiteral("mehrere Beträge eines Preisnachlasses"));
}

} // namespace

// Checks the root attributes first, then runs the pre-scan for line units, the full walk and
// finally the counting rules, all into one hash.
Syntaxfunde ciiSyntaxPruefen(const XmlDokument &dokument) {
    Syntaxfunde f;
    Sammler s(f);
    const xmlNode *wurzel = dokument.wurzel();
    s.ohneAttribut("CII-DT-013", wurzel, "languageID");
    s.ohneAttribut("CII-DT-014", wurzel, "languageLocaleID");
    // A unit on any quantity is fine once an invoiced quantity of a line carries one.
    bool zeilenEinheit = false;
    const xmlNode *vorgang = knoten::kind(wurzel, RSM, "SupplyChainTradeTransaction");
    // Becomes true with the first line whose BilledQuantity carries a unitCode; the optional
    // returned by attribut converts to bool.
    for (const xmlNode *z : knoten::kinder(vorgang, RAM, "IncludedSupplyChainTradeLineItem"))
        zeilenEinheit = zeilenEinheit ||
                        attribut(knoten::kind(knoten::kind(z, RAM, "SpecifiedLineTradeDelivery"),
                                              RAM, "BilledQuantity"),
                                 "unitCode");
    // Iterative pre-order walk. It descends into an element's first child, and otherwise climbs
    // until an ancestor has a next sibling, stopping once it climbs back to the root. So the
    // root's own siblings are not visited, and non-element nodes are stepped over. A root without
    // children ends after one step.
    const xmlNode *n = wurzel;
    while (n) {
        if (n->type == XML_ELEMENT_NODE)
            element(n, zeilenEinheit, s);
        if (n->type == XML_ELEMENT_NODE && n->children) {
            n = n->children;
            continue;
        }
        while (n && n != wurzel && !n->next)
            n = n->parent;
        if (!n || n == wurzel)
            break;
        n = n->next;
    }
    // Parts of the document and of each line that must stand exactly or at most once.
    if (const xmlNode *k = knoten::kind(wurzel, RSM, "ExchangedDocumentContext")) {
        const auto parameter = knoten::kinder(k, RAM, "GuidelineSpecifiedDocumentContextParameter");
        // A count of zero also reports, e.g. "0 Angaben der Spezifikation". IDs are summed across
        // all parameters, so two parameters with one ID each report both CII-SR-009 and CII-SR-010
        // with the count 2.
        if (parameter.size() != 1)
            s.melde("CII-SR-009",
                    QStringLiteral("%1 Angaben der Spezifikation").arg(parameter.size()));
        qsizetype ids = 0;
        for (const xmlNode *p : parameter)
            ids += anzahl(p, "ID");
        if (ids != 1)
            s.melde("CII-SR-010", QStringLiteral("%1 Kennungen der Spezifikation").arg(ids));
    }
    if (const xmlNode *d = knoten::kind(wurzel, RSM, "ExchangedDocument");
        d && anzahl(d, "TypeCode") != 1)
        s.melde("CII-SR-014", QStringLiteral("%1 Rechnungsarten").arg(anzahl(d, "TypeCode")));
    for (const xmlNode *z : knoten::kinder(vorgang, RAM, "IncludedSupplyChainTradeLineItem")) {
        for (const xmlNode *p : knoten::kinder(z, RAM, "SpecifiedTradeProduct")) {
            for (const xmlNode *g : knoten::kinder(p, RAM, "GlobalID"))
                if (!attribut(g, "schemeID"))
                    s.melde("CII-SR-046", QStringLiteral("eine Artikelkennung ohne Schema"));
            for (const xmlNode *o : knoten::kinder(p, RAM, "OriginTradeCountry"))
                if (anzahl(o, "ID") != 1)
                    s.melde("CII-SR-090",
                            QStringLiteral("ein Ursprungsland ohne genau einen Code"));
            for (const xmlNode *m : knoten::kinder(p, RAM, "ApplicableProductCharacteristic")) {
                if (anzahl(m, "Description") != 1)
                    s.melde("CII-SR-069",
                            QStringLiteral("ein Artikelmerkmal ohne genau einen Namen"));
                if (anzahl(m, "Value") != 1)
                    s.melde("CII-SR-072",
                            QStringLiteral("ein Artikelmerkmal ohne genau einen Wert"));
            }
        }
        // Only lines that have a SpecifiedLineTradeAgreement are counted. The ChargeAmount
        // elements of all net prices in one agreement are summed: 0 reports CII-SR-439, and 2
        // reports both CII-SR-439 and CII-SR-441.
        for (const xmlNode *v : knoten::kinder(z, RAM, "SpecifiedLineTradeAgreement")) {
            qsizetype preise = 0;
            for (const xmlNode *p : knoten::kinder(v, RAM, "NetPriceProductTradePrice"))
                preise += anzahl(p, "ChargeAmount");
            if (preise != 1)
                s.melde("CII-SR-439",
                        QStringLiteral("eine Position mit %1 Nettopreisen").arg(preise));
            if (preise > 1)
                s.melde("CII-SR-441",
                        QStringLiteral("eine Position mit %1 Nettopreisen").arg(preise));
        }
    }
    if (const xmlNode *v = knoten::kind(vorgang, RAM, "ApplicableHeaderTradeAgreement")) {
        // Sums the named child over every party element of that kind, so two SellerTradeParty
        // elements with one contact each also exceed the limit.
        const auto zaehle = [&](const char *partei, const char *kind) {
            qsizetype n = 0;
            for (const xmlNode *p : knoten::kinder(v, RAM, partei))
                n += anzahl(p, kind);
            return n;
        };
        if (zaehle("SellerTradeParty", "DefinedTradeContact") > 1)
            s.melde("CII-SR-455", QStringLiteral("mehrere Ansprechpartner des Verkäufers"));
        if (zaehle("BuyerTradeParty", "DefinedTradeContact") > 1)
            s.melde("CII-SR-456", QStringLiteral("mehrere Ansprechpartner des Käufers"));
        if (zaehle("SellerTradeParty", "URIUniversalCommunication") > 1)
            s.melde("CII-SR-459", QStringLiteral("mehrere elektronische Adressen des Verkäufers"));
        if (zaehle("BuyerTradeParty", "URIUniversalCommunication") > 1)
            s.melde("CII-SR-460", QStringLiteral("mehrere elektronische Adressen des Käufers"));
    }
    if (const xmlNode *a = knoten::kind(vorgang, RAM, "ApplicableHeaderTradeSettlement")) {
        qsizetype zeitpunkte = 0;
        QSet<QString> codes;
        // TaxPointDate is counted across all header tax groups. DueDateTypeCode texts go into a
        // set, so two groups with different codes report CII-SR-462, while the same code twice
        // does not.
        for (const xmlNode *t : knoten::kinder(a, RAM, "ApplicableTradeTax")) {
            zeitpunkte += anzahl(t, "TaxPointDate");
            for (const xmlNode *c : knoten::kinder(t, RAM, "DueDateTypeCode"))
                codes.insert(knoten::text(c).value_or(QString()));
        }
        if (zeitpunkte > 1)
            s.melde("CII-SR-461", QStringLiteral("mehrere Daten der Steuerpflicht"));
        if (codes.size() > 1)
            s.melde("CII-SR-462", QStringLiteral("verschiedene Codes des Steuerzeitpunkts"));
    }
    return f;
}

namespace {

// A rule id with its German rule text; the index of an entry in CII_REGELN is the template
// argument of its check.
struct CiiRegel {
    const char *id;
    const char *text;
};

// Which rule says what; the finding names the first offending place.
constexpr CiiRegel CII_REGELN[] = {
    {"CII-SR-009", "Die Spezifikation ist genau einmal angegeben."},
    {"CII-SR-010", "Die Kennung der Spezifikation steht genau einmal in der Rechnung."},
    {"CII-SR-014", "Die Rechnungsart steht genau einmal in der Rechnung."},
    {"CII-SR-046", "Jede Artikelkennung nennt ihr Schema."},
    {"CII-SR-090", "Ein Ursprungsland nennt genau einen Ländercode."},
    {"CII-SR-069", "Ein Artikelmerkmal hat genau einen Namen."},
    {"CII-SR-072", "Ein Artikelmerkmal hat genau einen Wert."},
    {"CII-SR-439", "Jede Position hat genau einen Nettopreis."},
    {"CII-SR-441", "Jede Position hat höchstens einen Nettopreis."},
    {"CII-SR-463", "Jeder Nachlass und Zuschlag sagt, ob er Nachlass oder Zuschlag ist."},
    {"CII-SR-440", "Ein Preisnachlass hat höchstens einen Betrag."},
    {"CII-SR-455", "Der Verkäufer hat höchstens einen Ansprechpartner."},
    {"CII-SR-456", "Der Käufer hat höchstens einen Ansprechpartner."},
    {"CII-SR-459", "Der Verkäufer hat höchstens eine elektronische Adresse."},
    {"CII-SR-460", "Der Käufer hat höchstens eine elektronische Adresse."},
    {"CII-SR-461", "Das Datum der Steuerpflicht steht höchstens einmal in der Rechnung."},
    {"CII-SR-462", "Alle Steueraufschlüsselungen nennen denselben Code des Steuerzeitpunkts."},
    {"CII-DT-013", "Die Rechnung trägt keine Sprachangabe am Wurzelelement."},
    {"CII-DT-014", "Die Rechnung trägt keine Sprach- und Regionsangabe am Wurzelelement."},
    {"CII-DT-001", "Die Kennung der Spezifikation trägt keine Schema-Attribute."},
    {"CII-DT-002", "Die Kennung der Spezifikation trägt keine Schema-Attribute."},
    {"CII-DT-003", "Die Kennung der Spezifikation trägt keine Schema-Attribute."},
    {"CII-DT-004", "Die Kennung der Spezifikation trägt keine Schema-Attribute."},
    {"CII-DT-005", "Die Kennung der Spezifikation trägt keine Schema-Attribute."},
    {"CII-DT-006", "Die Kennung der Spezifikation trägt keine Schema-Attribute."},
    {"CII-DT-007", "Die Kennung der Spezifikation trägt keine Schema-Attribute."},
    {"CII-DT-101", "Kennungen tragen keinen Schemanamen."},
    {"CII-DT-102", "Kennungen tragen keine Schema-Agentur."},
    {"CII-DT-103", "Kennungen tragen keine Schema-Daten-URI."},
    {"CII-DT-104", "Kennungen tragen keine Schema-URI."},
    {"CII-DT-008", "Codes tragen keinen Namen als Attribut."},
    {"CII-DT-009", "Codes tragen keine Listen-URI."},
    {"CII-DT-010", "Die Rechnungsart trägt keine Listenangaben."},
    {"CII-DT-011", "Die Rechnungsart trägt keine Listenangaben."},
    {"CII-DT-012", "Die Rechnungsart trägt keine Listenangaben."},
    {"CII-DT-015", "Referenzierte Dokumente tragen nur die vorgesehenen Angaben."},
    {"CII-DT-016", "Referenzierte Dokumente tragen nur die vorgesehenen Angaben."},
    {"CII-DT-017", "Referenzierte Dokumente tragen nur die vorgesehenen Angaben."},
    {"CII-DT-018", "Referenzierte Dokumente tragen nur die vorgesehenen Angaben."},
    {"CII-DT-019", "Referenzierte Dokumente tragen nur die vorgesehenen Angaben."},
    {"CII-DT-020", "Referenzierte Dokumente tragen nur die vorgesehenen Angaben."},
    {"CII-DT-021", "Referenzierte Dokumente tragen nur die vorgesehenen Angaben."},
    {"CII-DT-022", "Referenzierte Dokumente tragen nur die vorgesehenen Angaben."},
    {"CII-DT-023", "Referenzierte Dokumente tragen nur die vorgesehenen Angaben."},
    {"CII-DT-024", "Referenzierte Dokumente tragen nur die vorgesehenen Angaben."},
    {"CII-DT-025", "Referenzierte Dokumente tragen nur die vorgesehenen Angaben."},
    {"CII-DT-026", "Referenzierte Dokumente tragen nur die vorgesehenen Angaben."},
    {"CII-DT-027", "Referenzierte Dokumente tragen nur die vorgesehenen Angaben."},
    {"CII-DT-028", "Referenzierte Dokumente tragen nur die vorgesehenen Angaben."},
    {"CII-DT-029", "Referenzierte Dokumente tragen nur die vorgesehenen Angaben."},
    {"CII-DT-030", "Referenzierte Dokumente tragen nur die vorgesehenen Angaben."},
    {"CII-DT-031", "Beträge außer der Steuersumme tragen keine Währung als Attribut."},
    {"CII-DT-032", "Beträge tragen keine Version der Währungsliste."},
    {"CII-DT-033", "Mengeneinheiten stehen nur, wo die Positionen Einheiten tragen."},
    {"CII-DT-034", "Mengen tragen keine Listenangaben zur Einheit."},
    {"CII-DT-035", "Mengen tragen keine Listenangaben zur Einheit."},
    {"CII-DT-036", "Mengen tragen keine Listenangaben zur Einheit."},
    {"CII-DT-037", "Die Steuerart ist immer VAT."},
    {"CII-DT-068", "Zeiträume tragen nur die vorgesehenen Angaben."},
    {"CII-DT-069", "Zeiträume tragen nur die vorgesehenen Angaben."},
    {"CII-DT-070", "Zeiträume tragen nur die vorgesehenen Angaben."},
    {"CII-DT-071", "Zeiträume tragen nur die vorgesehenen Angaben."},
    {"CII-DT-072", "Zeiträume tragen nur die vorgesehenen Angaben."},
    {"CII-DT-073", "Zeiträume tragen nur die vorgesehenen Angaben."},
    {"CII-DT-074", "Zeiträume tragen nur die vorgesehenen Angaben."},
    {"CII-DT-075", "Zeiträume tragen nur die vorgesehenen Angaben."},
    {"CII-DT-076", "Zeiträume tragen nur die vorgesehenen Angaben."},
    {"CII-DT-077", "Zeiträume tragen nur die vorgesehenen Angaben."},
    {"CII-DT-078", "Zeiträume tragen nur die vorgesehenen Angaben."},
    {"CII-DT-079", "Zeiträume tragen nur die vorgesehenen Angaben."},
    {"CII-DT-080", "Zeiträume tragen nur die vorgesehenen Angaben."},
    {"CII-DT-081", "Zeiträume tragen nur die vorgesehenen Angaben."},
    {"CII-DT-082", "Anschriften tragen nur die vorgesehenen Angaben."},
    {"CII-DT-083", "Anschriften tragen nur die vorgesehenen Angaben."},
    {"CII-DT-084", "Anschriften tragen nur die vorgesehenen Angaben."},
    {"CII-DT-086", "Anschriften tragen nur die vorgesehenen Angaben."},
    {"CII-DT-087", "Anschriften tragen nur die vorgesehenen Angaben."},
    {"CII-DT-088", "Anschriften tragen nur die vorgesehenen Angaben."},
    {"CII-DT-089", "Anschriften tragen nur die vorgesehenen Angaben."},
    {"CII-DT-090", "Anschriften tragen nur die vorgesehenen Angaben."},
    {"CII-DT-091", "Anschriften tragen nur die vorgesehenen Angaben."},
    {"CII-DT-092", "Anschriften tragen nur die vorgesehenen Angaben."},
    {"CII-DT-093", "Anschriften tragen nur die vorgesehenen Angaben."},
    {"CII-DT-094", "Anschriften tragen nur die vorgesehenen Angaben."},
    {"CII-DT-095", "Anschriften tragen nur die vorgesehenen Angaben."},
    {"CII-DT-096", "Anschriften tragen nur die vorgesehenen Angaben."},
    {"CII-DT-097", "Datumsangaben im Format 102 sind gültige Kalenderdaten JJJJMMTT."},
};

template <int I> Ergebnis ciiRegel(const Pruefling &p) {
    // No entry in the hash means the rule passes. Otherwise the first place fills the sentence,
    // and a count above one adds " Das betrifft 3 Stellen." for anzahl 3. The index is a template
    // argument, so each rule is its own function that knows its id without stored state.
    const auto it = p.syntax.constFind(QLatin1String(CII_REGELN[I].id));
    if (it == p.syntax.constEnd())
        return std::nullopt;
    QString text =
        QStringLiteral("Die Rechnung enthält %1, was die Syntax hier nicht erlaubt.").arg(it->wo);
    if (it->anzahl > 1)
        text += QStringLiteral(" Das betrifft %1 Stellen.").arg(it->anzahl);
    return text +
           QStringLiteral(" Der Absender muss die Rechnung nach den Vorgaben der Norm erstellen.");
}

template <std::size_t... I>
void alleCiiRegeln(std::vector<Normregel> &r, std::index_sequence<I...>) {
    (r.push_back({CII_REGELN[I].id, Normfamilie::syntax, Sev::fehler, Normsyntax::cii,
                  CII_REGELN[I].text, ciiRegel<I>}),
     ...);
}

} // namespace

void ciiSyntaxregeln(std::vector<Normregel> &r) {
    // The index sequence spans the whole table, so a new CII_REGELN entry becomes a rule without
    // further registration. Its id must match what element() or ciiSyntaxPruefen reports, or the
    // finding is collected but never worded.
    alleCiiRegeln(r, std::make_index_sequence<std::size(CII_REGELN)>{});
}

} // namespace kontorello::domain::norm

/*
 * Registers the fatal syntax checks for UBL invoices and credit notes as Normregel entries. Each
 * entry holds a callable that reads the parsed libxml2 tree of a Pruefling and returns an empty
 * Ergebnis when the check passes, or a German message when it fails. Two constexpr tables of path
 * and label pairs are expanded at compile time through index sequences into one rule per entry,
 * counted either from the document root or per invoice line; the other rules are inline lambdas.
 * The helpers walk the tree in two ways: alle follows a prefixed path over every branch, while
 * jedesElement visits a whole subtree and matches by local name only. syntaxregeln is the entry
 * point and appends to the caller's vector.
 */
#include "domain/eingang/norm/knoten.h"
#include "domain/eingang/norm/pruefling.h"

#include <libxml/tree.h>

#include <QSet>
#include <cstring>

// The syntax rules the official configuration treats as fatal: elements that may stand only
// once, attributes and elements the syntax carries but the norm forbids, data-type limits.

namespace kontorello::domain::norm {

namespace {

using knoten::attribut;
using knoten::text;

// Any prefix other than these four, including a misspelled one, resolves to UDT instead of
// failing, so paths must use exactly these prefixes to search the intended namespace.
const char *namensraum(QStringView praefix) {
    if (praefix == u"cac")
        return knoten::CAC;
    if (praefix == u"cbc")
        return knoten::CBC;
    if (praefix == u"ram")
        return knoten::RAM;
    if (praefix == u"rsm")
        return knoten::RSM;
    return knoten::UDT;
}

// Every element reached from `n` along the path ("cac:Party/cbc:Name"), over all branches.
QList<const xmlNode *> alle(const xmlNode *n, const char *pfad) {
    // The search starts with n itself, and each step replaces the set with every matching child of
    // every current node, so counts add up over branches. For example, two cac:PaymentMeans each
    // holding one cbc:PaymentDueDate give 2 for "cac:PaymentMeans/cbc:PaymentDueDate". Once a step
    // finds nothing, the list stays empty.
    QList<const xmlNode *> stand{n};
    const QString p = QString::fromLatin1(pfad);
    for (const QStringView schritt : QStringView(p).split(u'/')) {
        // Each step has the form "ppp:Name": left(3) is the prefix and mid(4) skips the prefix and
        // its colon, so only three-letter prefixes parse correctly.
        const QByteArray name = schritt.mid(4).toLatin1();
        const char *ns = namensraum(schritt.left(3));
        QList<const xmlNode *> weiter;
        for (const xmlNode *s : stand)
            weiter += knoten::kinder(s, ns, name.constData());
        stand = weiter;
    }
    return stand;
}

qsizetype anzahl(const xmlNode *n, const char *pfad) {
    return alle(n, pfad).size();
}

// Every element of the document in order; a loop, not recursion.
template <typename F> void jedesElement(const xmlNode *wurzel, F f) {
    // Walks the tree pre-order and visits the root itself if it is an element. Only element nodes
    // are descended into; text and other nodes are stepped over as siblings but never passed to f.
    const xmlNode *n = wurzel;
    while (n) {
        if (n->type == XML_ELEMENT_NODE)
            f(n);
        if (n->type == XML_ELEMENT_NODE && n->children) {
            n = n->children;
            continue;
        }
        // Climbs until a node with a next sibling turns up, but never past wurzel. Siblings of
        // wurzel itself are never visited, so a walk started at any node stays inside its subtree.
        while (n && n != wurzel && !n->next)
            n = n->parent;
        if (!n || n == wurzel)
            break;
        n = n->next;
    }
}

// Suffix test on the local name, ignoring the namespace: "TaxAmount" and "PriceAmount" both end in
// "Amount". The l >= e guard keeps the pointer offset inside the name.
bool endetAuf(const xmlNode *n, const char *ende) {
    const std::size_t l = std::strlen(reinterpret_cast<const char *>(n->name));
    const std::size_t e = std::strlen(ende);
    return l >= e && std::strcmp(reinterpret_cast<const char *>(n->name) + l - e, ende) == 0;
}

// Returns false on null, so callers may pass e->parent without checking it. Only the local name is
// compared, never the namespace.
bool heisst(const xmlNode *n, const char *name) {
    return n && n->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char *>(n->name), name) == 0;
}

// einmalJePosition replaces the phrase "in der Rechnung" in this text, so the wording has to stay
// in step with that call.
QString mehrfach(const char *was, qsizetype n) {
    return QStringLiteral("%1 steht %2-mal in der Rechnung, darf aber nur einmal vorkommen. Der "
                          "Absender muss die doppelten Angaben entfernen.")
        .arg(QString::fromUtf8(was))
        .arg(n);
}

// Terms of the whole UBL document that may stand at most once.
struct Einmal {
    // Rule identifier, registered unchanged as the Normregel id.
    const char *id;
    // Path in alle syntax, relative to the document root for UBL_EINMAL and to one invoice line
    // for UBL_POSITION_EINMAL.
    const char *pfad;
    // German subject phrase that mehrfach puts at the start of its message.
    const char *was;
};
// The position of an entry is its index I, and rules are appended in this order. A path naming a
// container (cac:InvoicePeriod) counts the containers, while a path to a leaf counts the leaves
// over all containers.
constexpr Einmal UBL_EINMAL[] = {
    {"UBL-SR-01", "cac:ContractDocumentReference/cbc:ID", "Die Vertragsnummer (BT-12)"},
    {"UBL-SR-02", "cac:ReceiptDocumentReference/cbc:ID",
     "Die Nummer der Empfangsbestätigung (BT-15)"},
    {"UBL-SR-03", "cac:DespatchDocumentReference/cbc:ID", "Die Nummer der Versandanzeige (BT-16)"},
    {"UBL-SR-05", "cac:PaymentTerms/cbc:Note", "Die Zahlungsbedingungen (BT-20)"},
    {"UBL-SR-08", "cac:InvoicePeriod", "Der Abrechnungszeitraum (BG-14)"},
    {"UBL-SR-09", "cac:AccountingSupplierParty/cac:Party/cac:PartyLegalEntity/cbc:RegistrationName",
     "Der Name des Verkäufers (BT-27)"},
    {"UBL-SR-10", "cac:AccountingSupplierParty/cac:Party/cac:PartyName/cbc:Name",
     "Der Handelsname des Verkäufers (BT-28)"},
    {"UBL-SR-11", "cac:AccountingSupplierParty/cac:Party/cac:PartyLegalEntity/cbc:CompanyID",
     "Die Registernummer des Verkäufers (BT-30)"},
    {"UBL-SR-14", "cac:AccountingSupplierParty/cac:Party/cac:PartyLegalEntity/cbc:CompanyLegalForm",
     "Die Rechtsform des Verkäufers (BT-33)"},
    {"UBL-SR-15", "cac:AccountingCustomerParty/cac:Party/cac:PartyLegalEntity/cbc:RegistrationName",
     "Der Name des Käufers (BT-44)"},
    {"UBL-SR-16", "cac:AccountingCustomerParty/cac:Party/cac:PartyIdentification/cbc:ID",
     "Die Kennung des Käufers (BT-46)"},
    {"UBL-SR-17", "cac:AccountingCustomerParty/cac:Party/cac:PartyLegalEntity/cbc:CompanyID",
     "Die Registernummer des Käufers (BT-47)"},
    {"UBL-SR-24", "cac:Delivery", "Die Lieferangabe (BG-13)"},
    {"UBL-SR-39", "cac:ProjectReference/cbc:ID", "Die Projektnummer (BT-11)"},
    {"UBL-SR-40", "cac:AccountingCustomerParty/cac:Party/cac:PartyName/cbc:Name",
     "Der Handelsname des Käufers (BT-45)"},
    {"UBL-SR-45", "cac:PaymentMeans/cbc:PaymentDueDate", "Das Fälligkeitsdatum (BT-9)"},
    {"UBL-SR-49", "cac:InvoicePeriod/cbc:DescriptionCode", "Der Code des Steuerzeitpunkts (BT-8)"},
    {"UBL-SR-54", "cac:PaymentMeans/cac:CardAccount", "Die Kartenangabe (BG-18)"},
    {"UBL-SR-55", "cac:PaymentMeans/cac:PaymentMandate", "Das Lastschriftmandat (BG-19)"},
};

// Terms of each UBL invoice line that may stand at most once.
constexpr Einmal UBL_POSITION_EINMAL[] = {
    {"UBL-SR-34", "cbc:Note", "Die Bemerkung einer Position (BT-127)"},
    {"UBL-SR-35", "cac:OrderLineReference/cbc:LineID", "Die Bestellpositionsnummer (BT-132)"},
    {"UBL-SR-36", "cac:InvoicePeriod", "Der Zeitraum einer Position (BG-26)"},
    {"UBL-SR-37", "cac:Price/cac:AllowanceCharge/cbc:Amount", "Der Preisnachlass (BT-147)"},
    {"UBL-SR-50", "cac:Item/cbc:Description", "Die Artikelbeschreibung (BT-154)"},
    {"UBL-SR-52", "cac:DocumentReference", "Die Objektkennung einer Position (BT-128)"},
};

// Returns the cac line elements directly below the root; m.gutschriftDokument picks CreditNoteLine
// over InvoiceLine. Every per-line rule goes through this function, so all of them follow the same
// choice.
QList<const xmlNode *> zeilen(const Pruefling &p) {
    const xmlNode *w = p.dokument.wurzel();
    return knoten::kinder(w, knoten::CAC,
                          p.m.gutschriftDokument ? "CreditNoteLine" : "InvoiceLine");
}

// The compile-time index makes each instantiation a separate capture-free function for the rule's
// check slot. Zero or one match passes.
template <int I> Ergebnis einmal(const Pruefling &p) {
    const qsizetype n = anzahl(p.dokument.wurzel(), UBL_EINMAL[I].pfad);
    return n <= 1 ? std::nullopt : Ergebnis(mehrfach(UBL_EINMAL[I].was, n));
}

// Stops at the first line with more than one match and reports that count without naming the line.
// The text substitution turns the whole-invoice wording into per-position wording.
template <int I> Ergebnis einmalJePosition(const Pruefling &p) {
    for (const xmlNode *z : zeilen(p)) {
        const qsizetype n = anzahl(z, UBL_POSITION_EINMAL[I].pfad);
        if (n > 1)
            return mehrfach(UBL_POSITION_EINMAL[I].was, n)
                .replace(QStringLiteral("in der Rechnung"), QStringLiteral("in einer Position"));
    }
    return std::nullopt;
}

// The comma fold pushes one rule per table index in table order, and all of them share the same
// short description.
template <std::size_t... I>
void einmalRegeln(std::vector<Normregel> &r, std::index_sequence<I...>) {
    (r.push_back({UBL_EINMAL[I].id, Normfamilie::syntax, Sev::fehler, Normsyntax::ubl,
                  "Diese Angabe steht höchstens einmal in der Rechnung.", einmal<I>}),
     ...);
}
template <std::size_t... I>
void positionsRegeln(std::vector<Normregel> &r, std::index_sequence<I...>) {
    (r.push_back({UBL_POSITION_EINMAL[I].id, Normfamilie::syntax, Sev::fehler, Normsyntax::ubl,
                  "Diese Angabe steht höchstens einmal je Position.", einmalJePosition<I>}),
     ...);
}

// Reads TaxScheme/ID of one PartyTaxScheme, passes it through rein and uppercases it, so "vat" and
// "VAT" both count as the VAT scheme.
bool ustSchema(const xmlNode *steuer) {
    return rein(text(knoten::kind(knoten::kind(steuer, knoten::CAC, "TaxScheme"), knoten::CBC,
                                  "ID")))
               .toUpper() == QLatin1String("VAT");
}

// With ust true, only CompanyID elements under VAT schemes are counted; with false, those under
// every other scheme are counted. For example, one VAT scheme with one CompanyID plus one "FC"
// scheme with two gives 1 for true and 2 for false.
qsizetype steuerIds(const xmlNode *partei, bool ust) {
    qsizetype n = 0;
    for (const xmlNode *s : knoten::kinder(partei, knoten::CAC, "PartyTaxScheme"))
        if (ustSchema(s) == ust)
            n += knoten::kinder(s, knoten::CBC, "CompanyID").size();
    return n;
}

// Follows root / cac:rolle / cac:Party through two knoten::kind steps; the result is passed
// straight on to steuerIds, alle and kinder.
const xmlNode *partei(const Pruefling &p, const char *rolle) {
    return knoten::kind(knoten::kind(p.dokument.wurzel(), knoten::CAC, rolle), knoten::CAC,
                        "Party");
}

// The payee may name itself once and must not carry the seller's name.
Ergebnis zahlungsempfaenger(const Pruefling &p, const char *pfad, bool ohneSepa, const char *was) {
    // Without a PayeeParty, all three payee rules pass.
    const xmlNode *z = knoten::kind(p.dokument.wurzel(), knoten::CAC, "PayeeParty");
    if (!z)
        return std::nullopt;
    qsizetype n = 0;
    // With ohneSepa, identifiers whose schemeID is SEPA (compared after rein and uppercasing) are
    // not counted here; SR-29 counts those.
    for (const xmlNode *k : alle(z, pfad))
        n += !(ohneSepa && rein(attribut(k, "schemeID")).toUpper() == QLatin1String("SEPA"));
    const QList<const xmlNode *> namen = alle(z, "cac:PartyName/cbc:Name");
    const QList<const xmlNode *> verkaeufer =
        alle(partei(p, "AccountingSupplierParty"), "cac:PartyLegalEntity/cbc:RegistrationName");
    // abweichend becomes true as soon as any payee name differs from any seller name. Payee
    // "A","B" against seller "A" gives true, payee "A" against seller "A" gives false, and an
    // empty list on either side leaves it false.
    bool abweichend = false;
    for (const xmlNode *a : namen)
        for (const xmlNode *b : verkaeufer)
            abweichend = abweichend || text(a) != text(b);
    // The count is checked before the name, so duplicates are reported first. SR-19, SR-20 and
    // SR-21 all call this function, so when the count is fine, each of them returns the name
    // message.
    if (n > 1)
        return mehrfach(was, n);
    if (!abweichend)
        return QStringLiteral(
            "Der Zahlungsempfänger hat keinen eigenen Namen oder trägt den Namen des Verkäufers. "
            "Der Absender darf einen Zahlungsempfänger nur mit abweichendem Namen angeben.");
    return std::nullopt;
}

// Matches the local name anywhere in the document, then requires the element's namespace href to
// equal CBC. An element without text adds an empty string, which counts as one more distinct
// value: "X", "X" and an empty one give a size of 2.
QSet<QString> verschiedeneWerte(const xmlNode *wurzel, const char *name) {
    QSet<QString> werte;
    jedesElement(wurzel, [&](const xmlNode *n) {
        if (heisst(n, name) && n->ns &&
            std::strcmp(reinterpret_cast<const char *>(n->ns->href), knoten::CBC) == 0)
            werte.insert(text(n).value_or(QString()));
    });
    return werte;
}

void ublRegeln(std::vector<Normregel> &r) {
    // Table-driven rules come first in the vector, followed by the inline rules below.
    einmalRegeln(r, std::make_index_sequence<std::size(UBL_EINMAL)>{});
    positionsRegeln(r, std::make_index_sequence<std::size(UBL_POSITION_EINMAL)>{});
    using F = Normfamilie;
    constexpr Sev E = Sev::fehler;
    constexpr Normsyntax U = Normsyntax::ubl;
    r.insert(
        r.end(),
        {
            {"UBL-SR-04", F::syntax, E, U,
             "Die Objektkennung (BT-18) steht höchstens einmal in der Rechnung.",
             [](const Pruefling &p) -> Ergebnis {
                 // Only references whose DocumentTypeCode text equals "130" exactly (compared
                 // without rein) count, and their cbc:ID children are summed. Two such references
                 // with one ID each give 2, which fails.
                 qsizetype n = 0;
                 for (const xmlNode *d : knoten::kinder(p.dokument.wurzel(), knoten::CAC,
                                                        "AdditionalDocumentReference"))
                     if (text(knoten::kind(d, knoten::CBC, "DocumentTypeCode")) ==
                         QLatin1String("130"))
                         n += knoten::kinder(d, knoten::CBC, "ID").size();
                 return n <= 1 ? std::nullopt : Ergebnis(mehrfach("Die Objektkennung (BT-18)", n));
             }},
            {"UBL-SR-06", F::syntax, E, U,
             "Ein Verweis auf eine frühere Rechnung nennt nur eine Rechnung.",
             [](const Pruefling &p) -> Ergebnis {
                 // Each BillingReference is checked on its own, and the first one holding more
                 // than one InvoiceDocumentReference is reported.
                 for (const xmlNode *b :
                      knoten::kinder(p.dokument.wurzel(), knoten::CAC, "BillingReference"))
                     if (const qsizetype n =
                             knoten::kinder(b, knoten::CAC, "InvoiceDocumentReference").size();
                         n > 1)
                         return mehrfach("Ein Verweis auf eine frühere Rechnung (BG-3)", n);
                 return std::nullopt;
             }},
            {"UBL-SR-07", F::syntax, E, U,
             "Ein Verweis auf eine frühere Rechnung nennt deren Nummer.",
             [](const Pruefling &p) -> Ergebnis {
                 // Each BillingReference needs at least one InvoiceDocumentReference carrying a
                 // cbc:ID, so a BillingReference with no reference inside fails as well.
                 for (const xmlNode *b :
                      knoten::kinder(p.dokument.wurzel(), knoten::CAC, "BillingReference"))
                     if (alle(b, "cac:InvoiceDocumentReference/cbc:ID").isEmpty())
                         return QStringLiteral("Ein Verweis auf eine frühere Rechnung nennt keine "
                                               "Rechnungsnummer (BT-25). Der Absender muss die "
                                               "Nummer angeben oder den Verweis entfernen.");
                 return std::nullopt;
             }},
            {"UBL-SR-12", F::syntax, E, U,
             "Der Verkäufer hat höchstens eine Umsatzsteuer-Identifikationsnummer.",
             [](const Pruefling &p) -> Ergebnis {
                 // Passing true counts only VAT registrations; SR-13 below passes false for the
                 // seller's other tax numbers.
                 const qsizetype n = steuerIds(partei(p, "AccountingSupplierParty"), true);
                 return n <= 1
                            ? std::nullopt
                            : Ergebnis(mehrfach(
                                  "Die Umsatzsteuer-Identifikationsnummer des Verkäufers (BT-31)",
                                  n));
             }},
            {"UBL-SR-13", F::syntax, E, U, "Der Verkäufer hat höchstens eine Steuernummer.",
             [](const Pruefling &p) -> Ergebnis {
                 const qsizetype n = steuerIds(partei(p, "AccountingSupplierParty"), false);
                 return n <= 1 ? std::nullopt
                               : Ergebnis(mehrfach("Die Steuernummer des Verkäufers (BT-32)", n));
             }},
            {"UBL-SR-18", F::syntax, E, U,
             "Der Käufer hat höchstens eine Umsatzsteuer-Identifikationsnummer.",
             [](const Pruefling &p) -> Ergebnis {
                 const qsizetype n = steuerIds(partei(p, "AccountingCustomerParty"), true);
                 return n <= 1
                            ? std::nullopt
                            : Ergebnis(mehrfach(
                                  "Die Umsatzsteuer-Identifikationsnummer des Käufers (BT-48)", n));
             }},
            {"UBL-SR-19", F::syntax, E, U,
             "Der Zahlungsempfänger hat einen Namen, der nicht der des Verkäufers ist.",
             [](const Pruefling &p) {
                 return zahlungsempfaenger(p, "cac:PartyName/cbc:Name", false,
                                           "Der Name des Zahlungsempfängers (BT-59)");
             }},
            {"UBL-SR-20", F::syntax, E, U, "Der Zahlungsempfänger hat höchstens eine Kennung.",
             [](const Pruefling &p) {
                 // Passes ohneSepa as true, so SEPA creditor identifiers under PartyIdentification
                 // do not count as payee identifiers.
                 return zahlungsempfaenger(p, "cac:PartyIdentification/cbc:ID", true,
                                           "Die Kennung des Zahlungsempfängers (BT-60)");
             }},
            {"UBL-SR-21", F::syntax, E, U,
             "Der Zahlungsempfänger hat höchstens eine Registernummer.",
             [](const Pruefling &p) {
                 return zahlungsempfaenger(p, "cac:PartyLegalEntity/cbc:CompanyID", false,
                                           "Die Registernummer des Zahlungsempfängers (BT-61)");
             }},
            {"UBL-SR-22", F::syntax, E, U, "Der Steuervertreter hat höchstens einen Namen.",
             [](const Pruefling &p) -> Ergebnis {
                 // The path is taken from the root over all branches, so names spread over several
                 // TaxRepresentativeParty elements are added together.
                 const qsizetype n = anzahl(p.dokument.wurzel(),
                                            "cac:TaxRepresentativeParty/cac:PartyName/cbc:Name");
                 return n <= 1 ? std::nullopt
                               : Ergebnis(mehrfach("Der Name des Steuervertreters (BT-62)", n));
             }},
            {"UBL-SR-25", F::syntax, E, U, "Der Warenempfänger hat höchstens einen Namen.",
             [](const Pruefling &p) -> Ergebnis {
                 // Counted per Delivery, so one name in each of two deliveries passes.
                 for (const xmlNode *d :
                      knoten::kinder(p.dokument.wurzel(), knoten::CAC, "Delivery"))
                     if (const qsizetype n = anzahl(d, "cac:DeliveryParty/cac:PartyName/cbc:Name");
                         n > 1)
                         return mehrfach("Der Name des Warenempfängers (BT-70)", n);
                 return std::nullopt;
             }},
            {"UBL-SR-26", F::syntax, E, U,
             "Eine Zahlungsanweisung hat höchstens einen Verwendungszweck.",
             [](const Pruefling &p) -> Ergebnis {
                 // Counted per PaymentMeans, so one PaymentID in each of several instructions
                 // passes here; SR-44 compares the values across instructions.
                 for (const xmlNode *z :
                      knoten::kinder(p.dokument.wurzel(), knoten::CAC, "PaymentMeans"))
                     if (const qsizetype n = anzahl(z, "cbc:PaymentID"); n > 1)
                         return mehrfach("Der Verwendungszweck (BT-83)", n);
                 return std::nullopt;
             }},
            {"UBL-SR-27", F::syntax, E, U, "Eine Zahlungsanweisung hat höchstens eine Zahlungsart.",
             [](const Pruefling &p) -> Ergebnis {
                 for (const xmlNode *z :
                      knoten::kinder(p.dokument.wurzel(), knoten::CAC, "PaymentMeans"))
                     if (const qsizetype n = anzahl(z, "cbc:PaymentMeansCode"); n > 1)
                         return mehrfach("Die Zahlungsart (BT-81)", n);
                 return std::nullopt;
             }},
            {"UBL-SR-28", F::syntax, E, U,
             "Eine Zahlungsanweisung hat höchstens eine Mandatsreferenz.",
             [](const Pruefling &p) -> Ergebnis {
                 for (const xmlNode *z :
                      knoten::kinder(p.dokument.wurzel(), knoten::CAC, "PaymentMeans"))
                     if (const qsizetype n = anzahl(z, "cac:PaymentMandate/cbc:ID"); n > 1)
                         return mehrfach("Die Mandatsreferenz (BT-89)", n);
                 return std::nullopt;
             }},
            {"UBL-SR-29", F::syntax, E, U,
             "Die Gläubiger-Identifikationsnummer steht höchstens einmal in der Rechnung.",
             [](const Pruefling &p) -> Ergebnis {
                 qsizetype n = 0;
                 // Searches the whole document by local names without checking namespaces. Every
                 // SEPA-scheme ID under any PartyIdentification counts, whichever party holds it.
                 jedesElement(p.dokument.wurzel(), [&](const xmlNode *e) {
                     if (heisst(e, "ID") && heisst(e->parent, "PartyIdentification") &&
                         rein(attribut(e, "schemeID")).toUpper() == QLatin1String("SEPA"))
                         ++n;
                 });
                 return n <= 1
                            ? std::nullopt
                            : Ergebnis(mehrfach("Die Gläubiger-Identifikationsnummer (BT-90)", n));
             }},
            {"UBL-SR-30", F::syntax, E, U, "Ein Nachlass nennt seinen Grund höchstens einmal.",
             [](const Pruefling &p) -> Ergebnis {
                 qsizetype n = 0;
                 // Only allowances whose ChargeIndicator, after rein, equals the literal "false"
                 // are considered. n keeps the largest reason count found in a single element, so
                 // the message reports the worst element, not a total.
                 jedesElement(p.dokument.wurzel(), [&](const xmlNode *e) {
                     if (heisst(e, "AllowanceCharge") &&
                         rein(text(knoten::kind(e, knoten::CBC, "ChargeIndicator"))) ==
                             QLatin1String("false"))
                         n = std::max(
                             n, knoten::kinder(e, knoten::CBC, "AllowanceChargeReason").size());
                 });
                 return n <= 1 ? std::nullopt : Ergebnis(mehrfach("Der Grund eines Nachlasses", n));
             }},
            {"UBL-SR-31", F::syntax, E, U, "Ein Zuschlag nennt seinen Grund höchstens einmal.",
             [](const Pruefling &p) -> Ergebnis {
                 qsizetype n = 0;
                 // Same as SR-30, but for elements whose ChargeIndicator equals "true".
                 jedesElement(p.dokument.wurzel(), [&](const xmlNode *e) {
                     if (heisst(e, "AllowanceCharge") &&
                         rein(text(knoten::kind(e, knoten::CBC, "ChargeIndicator"))) ==
                             QLatin1String("true"))
                         n = std::max(
                             n, knoten::kinder(e, knoten::CBC, "AllowanceChargeReason").size());
                 });
                 return n <= 1 ? std::nullopt : Ergebnis(mehrfach("Der Grund eines Zuschlags", n));
             }},
            {"UBL-SR-32", F::syntax, E, U,
             "Eine Steueraufschlüsselung nennt höchstens einen Befreiungsgrund.",
             [](const Pruefling &p) -> Ergebnis {
                 // Each TaxSubtotal under any TaxTotal is checked separately, and the first with
                 // more than one exemption reason is reported.
                 for (const xmlNode *s : alle(p.dokument.wurzel(), "cac:TaxTotal/cac:TaxSubtotal"))
                     if (const qsizetype n = anzahl(s, "cac:TaxCategory/cbc:TaxExemptionReason");
                         n > 1)
                         return mehrfach("Der Befreiungsgrund (BT-120)", n);
                 return std::nullopt;
             }},
            {"UBL-SR-33", F::syntax, E, U, "Ein beigefügter Beleg hat höchstens eine Beschreibung.",
             [](const Pruefling &p) -> Ergebnis {
                 for (const xmlNode *d : knoten::kinder(p.dokument.wurzel(), knoten::CAC,
                                                        "AdditionalDocumentReference"))
                     if (const qsizetype n = anzahl(d, "cbc:DocumentDescription"); n > 1)
                         return mehrfach("Die Beschreibung eines Belegs (BT-123)", n);
                 return std::nullopt;
             }},
            {"UBL-SR-42", F::syntax, E, U,
             "Der Verkäufer hat höchstens zwei Steuerregistrierungen.",
             [](const Pruefling &p) -> Ergebnis {
                 // Counts every PartyTaxScheme of the seller whatever its scheme; two pass and
                 // three or more fail.
                 const qsizetype n = knoten::kinder(partei(p, "AccountingSupplierParty"),
                                                    knoten::CAC, "PartyTaxScheme")
                                         .size();
                 if (n <= 2)
                     return std::nullopt;
                 return QStringLiteral("Der Verkäufer hat %1 Steuerregistrierungen; erlaubt sind "
                                       "eine Umsatzsteuer-Identifikationsnummer und eine "
                                       "Steuernummer. Der Absender muss die übrigen entfernen.")
                     .arg(n);
             }},
            {"UBL-SR-44", F::syntax, E, U,
             "Alle Zahlungsanweisungen nennen denselben Verwendungszweck.",
             [](const Pruefling &p) -> Ergebnis {
                 // Distinct cbc:PaymentID values anywhere in the document; repeats of one value
                 // pass.
                 const auto w = verschiedeneWerte(p.dokument.wurzel(), "PaymentID");
                 if (w.size() <= 1)
                     return std::nullopt;
                 return QStringLiteral("Die Rechnung nennt %1 verschiedene Verwendungszwecke "
                                       "(BT-83). Der Absender muss einen einzigen angeben.")
                     .arg(w.size());
             }},
            {"UBL-SR-47", F::syntax, E, U, "Alle Zahlungsanweisungen nennen dieselbe Zahlungsart.",
             [](const Pruefling &p) -> Ergebnis {
                 const auto w = verschiedeneWerte(p.dokument.wurzel(), "PaymentMeansCode");
                 if (w.size() <= 1)
                     return std::nullopt;
                 return QStringLiteral("Die Rechnung nennt %1 verschiedene Zahlungsarten (BT-81). "
                                       "Der Absender muss eine einzige angeben.")
                     .arg(w.size());
             }},
            {"UBL-SR-48", F::syntax, E, U, "Jede Position hat genau eine Umsatzsteuerkategorie.",
             [](const Pruefling &p) -> Ergebnis {
                 // i is the 1-based position of the line in document order. The test n != 1 makes
                 // a line without any ClassifiedTaxCategory fail as well.
                 int i = 0;
                 for (const xmlNode *z : zeilen(p)) {
                     ++i;
                     if (const qsizetype n = anzahl(z, "cac:Item/cac:ClassifiedTaxCategory");
                         n != 1)
                         return QStringLiteral(
                                    "Position %1 hat %2 Umsatzsteuerkategorien statt genau einer "
                                    "(BG-30). Der Absender muss sie berichtigen.")
                             .arg(i)
                             .arg(n);
                 }
                 return std::nullopt;
             }},
            {"UBL-SR-51", F::syntax, E, U,
             "Eine Anschrift hat höchstens eine zusätzliche Adresszeile.",
             [](const Pruefling &p) -> Ergebnis {
                 qsizetype n = 0;
                 // Takes the largest AddressLine count among all PostalAddress or Address
                 // elements, matched by local name.
                 jedesElement(p.dokument.wurzel(), [&](const xmlNode *e) {
                     if (heisst(e, "PostalAddress") || heisst(e, "Address"))
                         n = std::max(n, knoten::kinder(e, knoten::CAC, "AddressLine").size());
                 });
                 return n <= 1 ? std::nullopt : Ergebnis(mehrfach("Die dritte Adresszeile", n));
             }},
            {"UBL-SR-53", F::syntax, E, U, "Jede Steuerregistrierung nennt Steuerart und Nummer.",
             [](const Pruefling &p) -> Ergebnis {
                 bool fehlt = false;
                 // Any PartyTaxScheme anywhere in the document that lacks either TaxScheme/ID or
                 // CompanyID makes the rule fail.
                 jedesElement(p.dokument.wurzel(), [&](const xmlNode *e) {
                     if (heisst(e, "PartyTaxScheme"))
                         fehlt = fehlt || alle(e, "cac:TaxScheme/cbc:ID").isEmpty() ||
                                 alle(e, "cbc:CompanyID").isEmpty();
                 });
                 if (!fehlt)
                     return std::nullopt;
                 return QStringLiteral("Eine Steuerregistrierung nennt nicht Steuerart und Nummer "
                                       "zugleich. Der Absender muss beides angeben.");
             }},
            {"UBL-SR-46", F::syntax, E, U,
             "Die Bezeichnung der Zahlungsart steht höchstens einmal in der Rechnung.",
             [](const Pruefling &p) -> Ergebnis {
                 // Counts the PaymentMeansCode elements that carry a name attribute, summed over
                 // all PaymentMeans.
                 qsizetype n = 0;
                 for (const xmlNode *c :
                      alle(p.dokument.wurzel(), "cac:PaymentMeans/cbc:PaymentMeansCode"))
                     n += attribut(c, "name").has_value();
                 return n <= 1 ? std::nullopt
                               : Ergebnis(mehrfach("Die Bezeichnung der Zahlungsart (BT-82)", n));
             }},
            {"UBL-DT-01", F::syntax, E, U, "Beträge haben höchstens zwei Nachkommastellen.",
             [](const Pruefling &p) -> Ergebnis {
                 QString erster;
                 int n = 0;
                 jedesElement(p.dokument.wurzel(), [&](const xmlNode *e) {
                     // Candidates are elements whose local name ends in "Amount", except those
                     // ending in "PriceAmount".
                     if (!endetAuf(e, "Amount") || endetAuf(e, "PriceAmount"))
                         return;
                     // Climbs the ancestors. If any ancestor is a Price that has a
                     // cac:AllowanceCharge child, the amount is skipped, so the amounts inside
                     // cac:Price/cac:AllowanceCharge are left out of the two-digit limit.
                     for (const xmlNode *a = e->parent; a && a->type == XML_ELEMENT_NODE;
                          a = a->parent)
                         if (heisst(a, "Price") && knoten::kind(a, knoten::CAC, "AllowanceCharge"))
                             return;
                     // n++ == 0 stores only the first offender. For example, a TaxAmount "10.125"
                     // for which nachkommastellen reports more than two gives erster = "TaxAmount
                     // (10.125)", and later offenders only raise n.
                     if (nachkommastellen(text(e)) > 2 && n++ == 0)
                         erster = QStringLiteral("%1 (%2)").arg(
                             QString::fromUtf8(reinterpret_cast<const char *>(e->name)),
                             rein(text(e)));
                 });
                 if (n == 0)
                     return std::nullopt;
                 // The total count is appended only when more than one amount exceeds the limit.
                 return QStringLiteral("Der Betrag %1 hat mehr als zwei Nachkommastellen%2. Der "
                                       "Absender muss Beträge auf Cent runden.")
                     .arg(erster,
                          n > 1 ? QStringLiteral(", insgesamt %1 Beträge").arg(n) : QString());
             }},
            {"UBL-DT-06", F::syntax, E, U, "Ein eingebetteter Anhang nennt seine Dateiart.",
             [](const Pruefling &p) -> Ergebnis {
                 bool fehlt = false;
                 // Every element whose local name ends in BinaryObject must carry mimeCode; one
                 // element without it is enough to fail.
                 jedesElement(p.dokument.wurzel(), [&](const xmlNode *e) {
                     fehlt = fehlt || (endetAuf(e, "BinaryObject") && !attribut(e, "mimeCode"));
                 });
                 if (!fehlt)
                     return std::nullopt;
                 return QStringLiteral("Ein eingebetteter Anhang nennt seine Dateiart nicht "
                                       "(mimeCode). Der Absender muss sie angeben.");
             }},
            {"UBL-DT-07", F::syntax, E, U, "Ein eingebetteter Anhang nennt seinen Dateinamen.",
             [](const Pruefling &p) -> Ergebnis {
                 bool fehlt = false;
                 jedesElement(p.dokument.wurzel(), [&](const xmlNode *e) {
                     fehlt = fehlt || (endetAuf(e, "BinaryObject") && !attribut(e, "filename"));
                 });
                 if (!fehlt)
                     return std::nullopt;
                 return QStringLiteral("Ein eingebetteter Anhang nennt keinen Dateinamen "
                                       "(filename). Der Absender muss ihn angeben.");
             }},
            {"UBL-CR-666", F::syntax, E, U, "Die Objektkennung (BT-18) trägt keinen Anhang.",
             [](const Pruefling &p) -> Ergebnis {
                 // Uses the same exact "130" test as SR-04, then fails on the first such reference
                 // that holds a cac:Attachment.
                 for (const xmlNode *d : knoten::kinder(p.dokument.wurzel(), knoten::CAC,
                                                        "AdditionalDocumentReference"))
                     if (text(knoten::kind(d, knoten::CBC, "DocumentTypeCode")) ==
                             QLatin1String("130") &&
                         knoten::kind(d, knoten::CAC, "Attachment"))
                         return QStringLiteral("Die Objektkennung (BT-18) trägt einen Anhang. Der "
                                               "Absender muss Anhänge als eigenen Beleg beifügen.");
                 return std::nullopt;
             }},
            {"UBL-CR-673", F::syntax, E, U, "Die Objektkennung (BT-18) trägt keine Beschreibung.",
             [](const Pruefling &p) -> Ergebnis {
                 // Uses the same "130" test, failing on the first such reference that holds a
                 // cbc:DocumentDescription.
                 for (const xmlNode *d : knoten::kinder(p.dokument.wurzel(), knoten::CAC,
                                                        "AdditionalDocumentReference"))
                     if (text(knoten::kind(d, knoten::CBC, "DocumentTypeCode")) ==
                             QLatin1String("130") &&
                         knoten::kind(d, knoten::CBC, "DocumentDescription"))
                         return QStringLiteral("Die Objektkennung (BT-18) trägt eine Beschreibung. "
                                               "Der Absender muss sie entfernen.");
                 return std::nullopt;
             }},
        });
}

} // namespace

// Entry point for the syntax rule family. It appends to r and leaves any rules already in it in
// place.
void syntaxregeln(std::vector<Normregel> &r) {
    ublRegeln(r);
}

} // namespace kontorello::domain::norm

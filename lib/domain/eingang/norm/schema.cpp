/*
 * Validates an incoming XML invoice against the UBL 2.1 or CII D16B schema with libxml2 and turns
 * the violations into one German finding. schemaartFuer picks the schema by the root's local name.
 * kompiliert compiles each schema lazily once and keeps it for the process. schemaPruefung
 * validates the document's tree through a callback that counts errors into a Sammlung and
 * describes the first schemaGenannteVerstoesse of them with beschreibe. Schema files come from Qt
 * resources through input callbacks that ressourcenAnmelden registers once, and those same
 * callbacks make every http, https and ftp URI fail on read.
 */
#include "domain/eingang/norm/schema.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QThreadPool>

#include <cstring>
#include <mutex>

namespace kontorello::domain {

namespace {

// The schemas are read from the program's resources through a URI scheme of their own, so that
// libxml2 resolves their relative imports among themselves and never on disk or the network.
constexpr const char *SCHEMA_URI = "qrc:/assets/schemata/";

// An opened resource handed out in chunks: daten holds all of it, and pos is how far lese has got.
struct Ressource {
    QByteArray daten;
    qsizetype pos = 0;
};

// A stand-in for every network address: reading it fails at once, so no parse in this process
// ever fetches from the network, whatever its options say.
Ressource *const GESPERRT = reinterpret_cast<Ressource *>(std::uintptr_t{1});

// Only these three prefixes count as network, compared case-sensitively.
bool istNetz(const char *uri) {
    return std::strncmp(uri, "http://", 7) == 0 || std::strncmp(uri, "https://", 8) == 0 ||
           std::strncmp(uri, "ftp://", 6) == 0;
}

// Claims qrc: and network URIs for these callbacks and leaves all other URIs to other handlers; a
// null URI is declined.
int passt(const char *uri) {
    return uri && (std::strncmp(uri, "qrc:", 4) == 0 || istNetz(uri)) ? 1 : 0;
}

// Network URIs get the sentinel, which lese rejects and schliesse skips, so no request is made.
void *oeffne(const char *uri) {
    if (istNetz(uri))
        return GESPERRT;
    // "qrc:/a/b" and "qrc:///a/b" both name the resource ":/a/b".
    QByteArray pfad(uri + 4);
    while (pfad.startsWith("//"))
        pfad.remove(0, 1);
    QFile datei(QLatin1Char(':') + QString::fromUtf8(pfad));
    // A missing resource returns null, so the open fails.
    if (!datei.open(QIODevice::ReadOnly))
        return nullptr;
    // The whole resource is read at once and owned by the context until schliesse deletes it.
    return new Ressource{datei.readAll(), 0};
}

// Copies at most laenge bytes from pos and returns 0 once everything is handed out; the sentinel
// gives -1.
int lese(void *kontext, char *puffer, int laenge) {
    if (kontext == GESPERRT)
        return -1;
    auto *r = static_cast<Ressource *>(kontext);
    const qsizetype n = std::min<qsizetype>(laenge, r->daten.size() - r->pos);
    std::memcpy(puffer, r->daten.constData() + r->pos, static_cast<size_t>(n));
    r->pos += n;
    return static_cast<int>(n);
}

// Reports success in every case; the sentinel is never deleted.
int schliesse(void *kontext) {
    if (kontext != GESPERRT)
        delete static_cast<Ressource *>(kontext);
    return 0;
}

// call_once keeps the registration to one even when several threads compile schemas at the same
// time.
void ressourcenAnmelden() {
    static std::once_flag einmal;
    std::call_once(einmal, [] {
        xmlInitParser();
        xmlRegisterInputCallbacks(passt, oeffne, lese, schliesse);
    });
}

// Drops schema-parser messages; it serves as both error and warning handler.
void schweigen(void *, const char *, ...) {}

// Invoice and CreditNote share every component but their root; one schema that imports both
// document schemas compiles those components once, at the cost of either document alone.
constexpr const char UBL_BEIDE[] =
    R"(<xsd:schema xmlns:xsd="http://www.w3.org/2001/XMLSchema">)"
    R"(<xsd:import namespace="urn:oasis:names:specification:ubl:schema:xsd:Invoice-2")"
    R"( schemaLocation="UBL-Invoice-2.1.xsd"/>)"
    R"(<xsd:import namespace="urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2")"
    R"( schemaLocation="UBL-CreditNote-2.1.xsd"/>)"
    R"(</xsd:schema>)";

// One compiled schema, kept for the life of the process.
class Kompiliert {
public:
    // The schema file at `datei` below the schema resources.
    explicit Kompiliert(const char *datei) {
        // The callbacks must exist before the parser context opens the qrc: URI.
        ressourcenAnmelden();
        const QByteArray uri = QByteArray(SCHEMA_URI) + datei;
        uebersetze(xmlSchemaNewParserCtxt(uri.constData()));
    }
    // A schema given as text, its imports resolved against `ort` below the schema resources.
    Kompiliert(const char *text, const char *ort) {
        ressourcenAnmelden();
        const QByteArray uri = QByteArray(SCHEMA_URI) + ort;
        // The wrapper text is read with its base URI under ort, so its relative schemaLocation
        // values resolve to resources in that directory; XML_PARSE_NONET also keeps this parse off
        // the network.
        huelle_ =
            xmlReadMemory(text, int(std::strlen(text)), uri.constData(), nullptr, XML_PARSE_NONET);
        // If the text fails to parse, schema_ stays null and schemaBereit reports false.
        if (huelle_)
            uebersetze(xmlSchemaNewDocParserCtxt(huelle_));
    }
    // Frees the schema before the wrapper document it was compiled from.
    ~Kompiliert() {
        if (schema_)
            xmlSchemaFree(schema_);
        if (huelle_)
            xmlFreeDoc(huelle_);
    }
    // A copy would free schema_ and huelle_ a second time.
    Kompiliert(const Kompiliert &) = delete;
    Kompiliert &operator=(const Kompiliert &) = delete;
    xmlSchemaPtr schema() const { return schema_; }

private:
    // Frees ctxt after parsing whether or not the parse succeeded; a null ctxt leaves schema_
    // null.
    void uebersetze(xmlSchemaParserCtxtPtr ctxt) {
        if (!ctxt)
            return;
        xmlSchemaSetParserErrors(ctxt, schweigen, schweigen, nullptr);
        schema_ = xmlSchemaParse(ctxt);
        xmlSchemaFreeParserCtxt(ctxt);
    }

    xmlDocPtr huelle_ = nullptr; // the text's document, kept as long as the schema
    xmlSchemaPtr schema_ = nullptr;
};

// Function-local statics: the first caller compiles, concurrent callers wait for it. Each
// syntax is compiled only when a document of it comes along.
const Kompiliert &kompiliert(Schemaart art) {
    // Both UBL kinds share the combined schema; only cii compiles the CII schema.
    if (art != Schemaart::cii) {
        static const Kompiliert ubl(UBL_BEIDE, "ubl-2.1/maindoc/");
        return ubl;
    }
    static const Kompiliert k("cii-d16b/uncefact/data/standard/CrossIndustryInvoice_100pD16B.xsd");
    return k;
}

QString schemaName(Schemaart art) {
    return art == Schemaart::cii ? QStringLiteral("UN/CEFACT Cross Industry Invoice D16B")
                                 : QStringLiteral("UBL 2.1");
}

// The usual prefixes of the namespaces a message names, so that expected elements read as in
// the file.
QString praefix(QStringView ns) {
    // The namespace URI is searched for each part in list order and the first hit wins; a
    // namespace with none of them gets no prefix.
    static const QList<std::pair<QString, QString>> bekannt = {
        {QStringLiteral("CommonBasicComponents-2"), QStringLiteral("cbc:")},
        {QStringLiteral("CommonAggregateComponents-2"), QStringLiteral("cac:")},
        {QStringLiteral("CommonExtensionComponents-2"), QStringLiteral("ext:")},
        {QStringLiteral("ReusableAggregateBusinessInformationEntity"), QStringLiteral("ram:")},
        {QStringLiteral("CrossIndustryInvoice"), QStringLiteral("rsm:")},
        {QStringLiteral("UnqualifiedDataType"), QStringLiteral("udt:")},
        {QStringLiteral("QualifiedDataType"), QStringLiteral("qdt:")}};
    for (const auto &[teil, p] : bekannt)
        if (ns.contains(teil))
            return p;
    return {};
}

// Elements get the prefix used in the file; attributes and unprefixed elements keep their bare
// name.
QString knotenName(const xmlNode *knoten) {
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(knoten->name));
    if (knoten->type == XML_ELEMENT_NODE && knoten->ns && knoten->ns->prefix)
        return QString::fromUtf8(reinterpret_cast<const char *>(knoten->ns->prefix)) +
               QLatin1Char(':') + name;
    return name;
}

// Text taken from the file is cut short: the finding only has to show what was there.
QString gekuerzt(QString text) {
    // Whitespace is collapsed first, then the text is cut after 40 characters and an ellipsis
    // added.
    text = text.simplified();
    if (text.size() > 40)
        text = text.left(40) + QStringLiteral("…");
    return text;
}

QString inhalt(const xmlNode *knoten) {
    // xmlNodeGetContent returns a copy that the caller frees.
    xmlChar *roh = xmlNodeGetContent(knoten);
    const QString text = roh ? QString::fromUtf8(reinterpret_cast<const char *>(roh)) : QString();
    xmlFree(roh);
    return gekuerzt(text);
}

// The elements a content message expects, e.g. "( {ns}IssueDate, {ns}Note )", at most three.
QString erwartet(const QString &meldung) {
    // Reads only the first parenthesised list after "Expected is" in libxml2's message; each
    // {namespace} becomes a known prefix. E.g. "( {…CommonBasicComponents-2}IssueDate, {…}Note )"
    // gives „cbc:IssueDate“, „cbc:Note“. A fourth name ends the loop and appends " …".
    const qsizetype start = meldung.indexOf(QLatin1String("Expected is"));
    if (start < 0)
        return {};
    static const QRegularExpression name(QStringLiteral(R"((?:\{([^}]*)\})?([A-Za-z_][\w.-]*))"));
    const qsizetype auf = meldung.indexOf(QLatin1Char('('), start);
    // A negative auf is rejected by the check below whatever zu turns out to be.
    const qsizetype zu = meldung.indexOf(QLatin1Char(')'), auf);
    if (auf < 0 || zu < 0)
        return {};
    QStringList namen;
    bool mehr = false;
    auto it = name.globalMatch(QStringView(meldung).sliced(auf + 1, zu - auf - 1));
    while (it.hasNext()) {
        const auto m = it.next();
        if (namen.size() == 3) {
            mehr = true;
            break;
        }
        namen << QStringLiteral("„%1%2“").arg(praefix(m.capturedView(1)), m.captured(2));
    }
    if (namen.isEmpty())
        return {};
    return namen.join(QStringLiteral(", ")) + (mehr ? QStringLiteral(" …") : QString());
}

// The name in "attribute 'x'" of a message.
QString attributAusMeldung(const QString &meldung) {
    // Only the first match in the message is used.
    static const QRegularExpression muster(QStringLiteral(R"(attribute '([^']*)')"));
    const auto m = muster.match(meldung);
    return m.hasMatch() ? gekuerzt(m.captured(1)) : QString();
}

// Tests run in order, so a message naming both a date type and xs:decimal gets the date hint.
QString formHinweis(const QString &meldung) {
    if (meldung.contains(QLatin1String("xs:date")) || meldung.contains(QLatin1String("DateType")))
        return QStringLiteral(" – erwartet wird ein Datum wie 2025-03-31");
    if (meldung.contains(QLatin1String("xs:decimal")))
        return QStringLiteral(" – erwartet wird eine Zahl wie 1234.50");
    if (meldung.contains(QLatin1String("'enumeration'")))
        return QStringLiteral(" – er gehört nicht zu den zulässigen Werten");
    return {};
}

// One violation in plain words, starting with its line.
QString beschreibe(const xmlError &fehler) {
    // fehler.node may be null; the element then stays "?".
    const QString meldung = QString::fromUtf8(fehler.message ? fehler.message : "").trimmed();
    const auto *knoten = static_cast<const xmlNode *>(fehler.node);
    QString element = QStringLiteral("?");
    QString attribut;
    // For an attribute node the element named is its parent.
    if (knoten && knoten->type == XML_ATTRIBUTE_NODE) {
        attribut = knotenName(knoten);
        if (knoten->parent)
            element = knotenName(knoten->parent);
    } else if (knoten) {
        element = knotenName(knoten);
    }
    // A line of 0 or less leaves out the line prefix.
    const QString zeile =
        fehler.line > 0 ? QStringLiteral("Zeile %1: ").arg(fehler.line) : QString();
    const QString el = QStringLiteral("„%1“").arg(element);

    // Codes not listed here, and content errors whose message matches none of the four phrases,
    // fall through to the generic sentence at the end.
    switch (fehler.code) {
    case XML_SCHEMAV_CVC_ELT_1:
        return zeile + QStringLiteral("Das Wurzelelement %1 kommt im Schema nicht vor.").arg(el);
    case XML_SCHEMAV_ELEMENT_CONTENT:
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_1:
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_3:
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_4: {
        const QString liste = erwartet(meldung);
        if (meldung.contains(QLatin1String("Missing child element")))
            return zeile + (liste.isEmpty()
                                ? QStringLiteral("In %1 fehlt ein Pflichtelement.").arg(el)
                                : QStringLiteral("In %1 fehlt ein Pflichtelement (erwartet: %2).")
                                      .arg(el, liste));
        if (meldung.contains(QLatin1String("not expected")))
            return zeile +
                   (liste.isEmpty()
                        ? QStringLiteral("Das Element %1 ist an dieser Stelle nicht erlaubt.")
                              .arg(el)
                        : QStringLiteral("Das Element %1 ist an dieser Stelle nicht erlaubt "
                                         "(erwartet: %2).")
                              .arg(el, liste));
        if (meldung.contains(QLatin1String("Character content")))
            return zeile +
                   QStringLiteral("%1 darf keinen Text enthalten, nur Unterelemente.").arg(el);
        if (meldung.contains(QLatin1String("Element content is not allowed")))
            return zeile +
                   QStringLiteral("%1 darf keine Unterelemente enthalten, nur einen Wert.").arg(el);
        break;
    }
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_3_2_1:
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_3_2_2: {
        // The attribute node's own name is preferred; without one, the name comes from the
        // message.
        const QString name = attribut.isEmpty() ? attributAusMeldung(meldung) : attribut;
        return zeile + QStringLiteral("%1 trägt das Attribut „%2“, das das Schema dort nicht "
                                      "vorsieht.")
                           .arg(el, name);
    }
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_4:
        return zeile + QStringLiteral("Bei %1 fehlt das Pflichtattribut „%2“.")
                           .arg(el, attributAusMeldung(meldung));
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_1:
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_2:
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_3:
    case XML_SCHEMAV_CVC_TYPE_3_1_1:
    case XML_SCHEMAV_CVC_TYPE_3_1_2:
    case XML_SCHEMAV_CVC_FACET_VALID:
    case XML_SCHEMAV_CVC_LENGTH_VALID:
    case XML_SCHEMAV_CVC_MINLENGTH_VALID:
    case XML_SCHEMAV_CVC_MAXLENGTH_VALID:
    case XML_SCHEMAV_CVC_MININCLUSIVE_VALID:
    case XML_SCHEMAV_CVC_MAXINCLUSIVE_VALID:
    case XML_SCHEMAV_CVC_MINEXCLUSIVE_VALID:
    case XML_SCHEMAV_CVC_MAXEXCLUSIVE_VALID:
    case XML_SCHEMAV_CVC_TOTALDIGITS_VALID:
    case XML_SCHEMAV_CVC_FRACTIONDIGITS_VALID:
    case XML_SCHEMAV_CVC_PATTERN_VALID:
    case XML_SCHEMAV_CVC_ENUMERATION_VALID:
    case XML_SCHEMAV_CVC_ATTRIBUTE_3:
    case XML_SCHEMAV_CVC_ELT_5_2_2_1:
    case XML_SCHEMAV_CVC_ELT_5_2_2_2_1:
    case XML_SCHEMAV_CVC_ELT_5_2_2_2_2: {
        // The value shown is the node's shortened content; for an attribute node that is the
        // attribute's value.
        const QString wert = knoten ? inhalt(knoten) : QString();
        const QString wo =
            attribut.isEmpty() ? el : QStringLiteral("„%1“ von %2").arg(attribut, el);
        return zeile + QStringLiteral("Der Wert „%1“ in %2 hat nicht die vorgeschriebene Form%3.")
                           .arg(wert, wo, formHinweis(meldung));
    }
    default:
        break;
    }
    return zeile + QStringLiteral("%1 entspricht nicht dem Schema.").arg(el);
}

// genannt holds the described violations, anzahl every counted one, and letzterKnoten the node of
// the last counted message, used to merge repeats.
struct Sammlung {
    QStringList genannt;
    int anzahl = 0;
    const void *letzterKnoten = nullptr;
};

} // namespace

// Compared case-insensitively; any other root gives nullopt, and schemaPruefung then reports
// nothing.
std::optional<Schemaart> schemaartFuer(const XmlDokument &dokument) {
    // By the local name alone: a root in a wrong namespace is then a schema fault of its own.
    const QString name = dokument.wurzelName().toLower();
    if (name == QLatin1String("invoice"))
        return Schemaart::ublRechnung;
    if (name == QLatin1String("creditnote"))
        return Schemaart::ublGutschrift;
    if (name == QLatin1String("crossindustryinvoice"))
        return Schemaart::cii;
    return std::nullopt;
}

// The first call for a kind compiles it and can take long; concurrent callers wait and later calls
// are cheap.
bool schemaBereit(Schemaart art) {
    return kompiliert(art).schema() != nullptr;
}

// Compiles the UBL schema (shared by both UBL kinds) and the CII schema on a pool thread so the
// first check need not wait; a check arriving meanwhile blocks in the static initialisation.
void schemataImHintergrundVorbereiten() {
    QThreadPool::globalInstance()->start([] {
        for (Schemaart art : {Schemaart::ublRechnung, Schemaart::cii})
            schemaBereit(art);
    });
}

// Returns nothing when the root is unknown, the schema or the validation context is unavailable,
// or no error-level message was counted.
std::optional<Befund> schemaPruefung(const XmlDokument &dokument) {
    const auto art = schemaartFuer(dokument);
    xmlSchemaPtr schema = art ? kompiliert(*art).schema() : nullptr;
    if (!schema)
        return std::nullopt;
    xmlSchemaValidCtxtPtr ctxt = xmlSchemaNewValidCtxt(schema);
    if (!ctxt)
        return std::nullopt;
    Sammlung sammlung;
    // The parameter type of the callback differs between libxml2 versions; the generic lambda
    // takes either.
    xmlStructuredErrorFunc sammle = [](void *ziel, auto fehler) {
        auto *s = static_cast<Sammlung *>(ziel);
        // Warnings are ignored; only error and fatal levels count.
        if (!fehler || fehler->level < XML_ERR_ERROR)
            return;
        // One value often gives two messages (its facet and its type); it counts once.
        if (fehler->node && fehler->node == s->letzterKnoten)
            return;
        s->letzterKnoten = fehler->node;
        ++s->anzahl;
        if (s->genannt.size() < schemaGenannteVerstoesse)
            s->genannt << beschreibe(*fehler);
    };
    xmlSchemaSetValidStructuredErrors(ctxt, sammle, &sammlung);
    // Validates the whole tree the root belongs to; const_cast because libxml2 takes a non-const
    // document.
    xmlDocPtr doc = const_cast<xmlNode *>(dokument.wurzel())->doc;
    const int rc = xmlSchemaValidateDoc(ctxt, doc);
    xmlSchemaFreeValidCtxt(ctxt);
    // A nonzero rc with nothing counted also gives no finding.
    if (rc == 0 || sammlung.anzahl == 0)
        return std::nullopt;

    QString text =
        sammlung.anzahl == 1
            ? QStringLiteral("Die XML-Datei verletzt das Schema von %1: ").arg(schemaName(*art))
            : QStringLiteral("Die XML-Datei verletzt das Schema von %1 an %2 Stellen: ")
                  .arg(schemaName(*art))
                  .arg(sammlung.anzahl);
    text += sammlung.genannt.join(QLatin1Char(' '));
    // E.g. 7 violations with 5 described adds " Dazu kommen 2 weitere Stellen."
    const int rest = sammlung.anzahl - static_cast<int>(sammlung.genannt.size());
    if (rest == 1)
        text += QStringLiteral(" Dazu kommt eine weitere Stelle.");
    else if (rest > 1)
        text += QStringLiteral(" Dazu kommen %1 weitere Stellen.").arg(rest);
    text += QStringLiteral(" Programme lesen eine solche Datei unterschiedlich oder gar nicht – "
                           "bitte beim Absender eine berichtigte Rechnung anfordern.");
    return Befund{Sev::fehler, QStringLiteral("SCHEMA"), text, QStringLiteral("EN 16931")};
}

} // namespace kontorello::domain

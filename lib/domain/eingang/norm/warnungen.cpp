/*
 * Finds the places where an invoice uses parts that the official EN 16931 warning rules flag, and
 * records them as findings. A generated table of forbidden paths is compiled once per syntax into
 * a trie of paths relative to the root element, plus lists keyed by the last step for paths that
 * start with "//". Gang then walks the libxml tree once without recursion, following the trie
 * alongside and checking each element and attribute against both structures. Each hit must pass
 * its rule's place-specific exception before it enters the caller's Syntaxfunde, where the first
 * place gives the sentence and later places only add to the count. For CII, handregelnCii then
 * adds the counting and pairing rules written as code, and warnregeln publishes every rule of both
 * kinds so that each can read its result back from a Pruefling.
 */
#include "domain/eingang/norm/warnungen.h"

#include "domain/eingang/norm/knoten.h"
#include "domain/eingang/norm/warnpfade_daten.h"

#include <libxml/tree.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The official warnings never change the verdict; they tell the sender which parts of the
// document the receiver does not read. The forbidden paths come from a generated table and are
// looked up in one walk over the tree: a tree of the paths below the root, followed along with
// the walk, and per last step the paths that may stand anywhere.

namespace kontorello::domain::norm {

namespace {

using knoten::RAM;
using knoten::RSM;

// Pairs a namespace URI with the short prefix the path table uses for it. Matching compares the
// URI, so the prefix a document declares for itself plays no part.
struct Vorsilbe {
    const char *ns;
    std::string_view kurz;
};

// The prefixes the table writes, by namespace; elements of other namespaces match no path.
constexpr Vorsilbe UBL_VORSILBEN[] = {
    {knoten::CAC, "cac"},
    {knoten::CBC, "cbc"},
    {"urn:oasis:names:specification:ubl:schema:xsd:CommonExtensionComponents-2", "ext"},
};
constexpr Vorsilbe CII_VORSILBEN[] = {
    {knoten::RSM, "rsm"},
    {knoten::RAM, "ram"},
    {knoten::UDT, "udt"},
    {"urn:un:unece:uncefact:data:standard:QualifiedDataType:100", "qdt"},
};

// Paths that are allowed at some places: decided per place where the path was found.
enum class Ausnahme {
    keine,
    version21,    // the UBL version may be given when it is 2.1
    gutschrift,   // a due date in the payment means is fine in a credit note
    beleg130,     // an identifier scheme is fine on an object reference (type 130)
    zahlungsart,  // a name is fine on the payment means code
    kopfsumme,    // fine in the VAT breakdown of the document totals
    steuerangabe, // fine on ram:ApplicableTradeTax
    erweiterung,  // part of the XRechnung extension, fine in documents that declare it
};

// Maps a rule id to its exception. Every id not listed here gets keine, so its hits are always
// reported.
Ausnahme ausnahmeFuer(std::string_view id) {
    if (id == "UBL-CR-002")
        return Ausnahme::version21;
    if (id == "UBL-CR-412")
        return Ausnahme::gutschrift;
    if (id == "UBL-CR-665")
        return Ausnahme::beleg130;
    if (id == "UBL-DT-18")
        return Ausnahme::zahlungsart;
    if (id == "CII-DT-041" || id == "CII-DT-054" || id == "CII-DT-058")
        return Ausnahme::kopfsumme;
    if (id == "CII-DT-052" || id == "CII-DT-098")
        return Ausnahme::steuerangabe;
    // Sub-lines and amounts collected for third parties.
    if (id == "UBL-CR-646" || id == "UBL-CR-470")
        return Ausnahme::erweiterung;
    return Ausnahme::keine;
}

// A path starting with "//": the rule's index into WARNREGELN and the steps that must match the
// hit's ancestors, with the innermost step checked first.
struct Muster {
    int regel;
    std::vector<std::string_view> vorher; // the steps before the last one, outermost first
};

// One node of the path trie. kinder maps a step such as "cac:Party" or "@schemeID" to the index of
// the child node in Verbote::stufen, and regeln lists the rules whose path ends at this node.
struct Stufe {
    std::unordered_map<std::string_view, int> kinder;
    std::vector<int> regeln;
};

// ausnahmen is indexed by a rule's position in WARNREGELN, not by its position within this syntax,
// because Warnpfad::regel and the trie both store that global index.
struct Verbote {
    std::vector<Stufe> stufen{1}; // index 0: the root element
    // Keyed by the last step of each "//" path. These keys, like the trie keys and the steps, are
    // views into the table's path strings.
    std::unordered_map<std::string_view, std::vector<Muster>> ueberall;
    std::vector<Ausnahme> ausnahmen;
};

// Splits a path at '/': "cac:A/cbc:B" gives {"cac:A", "cbc:B"}. An empty path gives no steps, and
// a trailing slash adds no empty step.
std::vector<std::string_view> schritte(std::string_view pfad) {
    std::vector<std::string_view> s;
    while (!pfad.empty()) {
        const std::size_t ende = pfad.find('/');
        s.push_back(pfad.substr(0, ende));
        if (ende == std::string_view::npos)
            break;
        pfad.remove_prefix(ende + 1);
    }
    return s;
}

// Builds the lookup structures for one syntax. Paths of the other syntax are skipped, but
// ausnahmen is filled for every rule so that global rule indices stay valid.
Verbote baue(Normsyntax syntax) {
    Verbote v;
    for (const Warnregel &r : WARNREGELN)
        v.ausnahmen.push_back(ausnahmeFuer(r.id));
    for (const Warnpfad &w : WARNPFADE) {
        if (WARNREGELN[w.regel].syntax != syntax)
            continue;
        const std::string_view pfad(w.pfad);
        // A "//" path may match at any depth: "//cac:A/cbc:B" is filed as {regel, {"cac:A"}} under
        // the key "cbc:B".
        if (pfad.starts_with("//")) {
            std::vector<std::string_view> s = schritte(pfad.substr(2));
            const std::string_view letzter = s.back();
            s.pop_back();
            v.ueberall[letzter].push_back({w.regel, std::move(s)});
            continue;
        }
        // Other paths are relative to the root element. Each step descends from node 0 and creates
        // any missing node, so paths that begin alike share their trie nodes.
        int stufe = 0;
        for (const std::string_view schritt : schritte(pfad)) {
            // neu is read before the insertion because a new child takes the index that the
            // following emplace_back will occupy. A node is appended only when try_emplace
            // actually inserted.
            const int neu = static_cast<int>(v.stufen.size());
            const auto [it, angelegt] = v.stufen[stufe].kinder.try_emplace(schritt, neu);
            stufe = it->second;
            if (angelegt)
                v.stufen.emplace_back();
        }
        v.stufen[stufe].regeln.push_back(w.regel);
    }
    return v;
}

// Both tables are function-local statics, built together on the first call from any thread and
// only read afterwards. Any syntax other than ubl gets the CII table.
const Verbote &verbote(Syntax syntax) {
    static const Verbote ubl = baue(Normsyntax::ubl);
    static const Verbote cii = baue(Normsyntax::cii);
    return syntax == Syntax::ubl ? ubl : cii;
}

std::string_view name(const xmlNode *n) {
    return reinterpret_cast<const char *>(n->name);
}

// False when the libxml string is null, for example a namespace without an href.
bool gleich(const xmlChar *a, const char *b) {
    return a && std::string_view(reinterpret_cast<const char *>(a)) == b;
}

// Line suffix for sentences, e.g. " (Zeile 12)"; empty when libxml reports no positive line
// number.
QString zeile(const xmlNode *n) {
    const long z = xmlGetLineNo(n);
    return z > 0 ? QStringLiteral(" (Zeile %1)").arg(z) : QString();
}

// Adds one place where a rule fires: the first place becomes the sentence, later ones count.
void melde(Syntaxfunde &funde, const char *regel, const QString &satz) {
    Codefund &c = funde[QLatin1String(regel)];
    if (c.anzahl++ == 0)
        c.wo = satz;
}

// Whether the UBL document declares the XRechnung 3.0 extension, exactly as the official
// validation recognises it.
bool xrechnungErweiterung(const XmlDokument &dokument) {
    // Only an exact match of the whole CustomizationID text counts; any variant with extra
    // characters leaves the extension undeclared.
    return knoten::text(knoten::kind(dokument.wurzel(), knoten::CBC, "CustomizationID")) ==
           QLatin1String("urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0#"
                         "conformant#urn:xeinkauf.de:kosit:extension:xrechnung_3.0");
}

// One walk over one document. It carries the per-document facts the exceptions need (credit note,
// declared extension), writes hits into the caller's funde, and reuses one key buffer and one
// namespace cache for all nodes. It holds references to the table and to funde, so it must not
// outlive either.
class Gang {
public:
    // gutschrift_ looks only at the root's local name; erweiterung_ is only ever true for UBL.
    Gang(const XmlDokument &dokument, Syntax syntax, Syntaxfunde &funde)
        : verbote_(verbote(syntax)),
          vorsilben_(syntax == Syntax::ubl ? std::span<const Vorsilbe>(UBL_VORSILBEN)
                                           : std::span<const Vorsilbe>(CII_VORSILBEN)),
          gutschrift_(dokument.wurzelName() == QLatin1String("CreditNote")),
          erweiterung_(syntax == Syntax::ubl && xrechnungErweiterung(dokument)), funde_(funde) {}

    // Visits every element below the root in document order, using an explicit stack instead of
    // recursion. The root itself is not matched as an element; only its attributes are checked, at
    // trie node 0.
    void lauf(const xmlNode *wurzel) {
        attribute(wurzel, 0);
        // The path tree's position of each open element, so that its children look up theirs.
        std::vector<int> stufen{0};
        const xmlNode *n = wurzel->children;
        while (n) {
            if (n->type == XML_ELEMENT_NODE) {
                // An element outside the trie gets -1, and that -1 is pushed as well, so its
                // descendants skip the trie and only meet the "//" patterns.
                const int eigene = element(n, stufen.back());
                // Only elements are descended into. Text and other nodes go straight to the
                // sibling step below.
                if (n->children) {
                    stufen.push_back(eigene);
                    n = n->children;
                    continue;
                }
            }
            // Climbs until a node has a next sibling, popping one trie position per element it
            // leaves. Reaching the root ends the walk without popping the root's entry 0.
            while (!n->next) {
                n = n->parent;
                if (!n || n == wurzel)
                    return;
                stufen.pop_back();
            }
            n = n->next;
        }
    }

private:
    // Returns the table prefix of n's namespace, or empty when there is no namespace or an unknown
    // one. The result is cached per xmlNs pointer, so consecutive nodes sharing a declaration skip
    // the URI comparisons; an unknown namespace is cached as empty too.
    std::string_view vorsilbe(const xmlNode *n) {
        if (!n->ns || !n->ns->href)
            return {};
        if (n->ns == letzterNs_)
            return letzteVorsilbe_;
        letzterNs_ = n->ns;
        letzteVorsilbe_ = {};
        for (const Vorsilbe &v : vorsilben_)
            if (gleich(n->ns->href, v.ns))
                letzteVorsilbe_ = v.kurz;
        return letzteVorsilbe_;
    }

    // "pfx:*Ende" matches every element of that namespace whose name ends so; "*:" any namespace.
    bool passt(std::string_view schritt, const xmlNode *n) {
        // Climbing past the root reaches the document node, which never matches, so a pattern with
        // more steps than n has ancestors fails.
        if (!n || n->type != XML_ELEMENT_NODE)
            return false;
        // For "cbc:*Amount", pfx is "cbc" and lokal is "*Amount", which matches cbc:TaxAmount by
        // its suffix. A pfx of "*" accepts any namespace, even one without a table prefix.
        const std::size_t doppelpunkt = schritt.find(':');
        const std::string_view pfx = schritt.substr(0, doppelpunkt);
        const std::string_view lokal = schritt.substr(doppelpunkt + 1);
        if (pfx != "*" && pfx != vorsilbe(n))
            return false;
        if (lokal.starts_with('*'))
            return name(n).ends_with(lokal.substr(1));
        return name(n) == lokal;
    }

    // Whether the steps before the last match n and its ancestors.
    bool vorgaenger(const Muster &m, const xmlNode *n) {
        // Compares the last earlier step with n, the one before it with n's parent, and so on; an
        // empty vorher matches anywhere. For "//cac:A/cac:B/cbc:C" found at cbc:C, n is the parent
        // and must be cac:B with a cac:A parent.
        for (auto s = m.vorher.rbegin(); s != m.vorher.rend(); ++s, n = n->parent)
            if (!passt(*s, n))
                return false;
        return true;
    }

    // Reports the rules that n triggers and returns n's trie node for its children, or -1. An
    // element without a known prefix matches nothing, because every key carries a prefix. The trie
    // is searched only when the parent has a node.
    int element(const xmlNode *n, int eltern) {
        const std::string_view pfx = vorsilbe(n);
        int eigene = -1;
        if (!pfx.empty()) {
            schluessel_.assign(pfx);
            schluessel_ += ':';
            schluessel_ += name(n);
            // k views into schluessel_, so it must be used up before attribute() rebuilds that
            // buffer.
            const std::string_view k(schluessel_);
            if (eltern >= 0) {
                const auto &kinder = verbote_.stufen[eltern].kinder;
                if (const auto it = kinder.find(k); it != kinder.end()) {
                    eigene = it->second;
                    // stufen -1 makes ort name the place all the way up to the root's child.
                    for (const int r : verbote_.stufen[eigene].regeln)
                        treffer(r, n, nullptr, -1);
                }
            }
            // A "//" hit names as many elements as its pattern has steps: two for "//cac:A/cbc:B".
            if (const auto it = verbote_.ueberall.find(k); it != verbote_.ueberall.end())
                for (const Muster &m : it->second)
                    if (vorgaenger(m, n->parent))
                        treffer(m.regel, n, nullptr, static_cast<int>(m.vorher.size()) + 1);
        }
        attribute(n, eigene);
        return eigene;
    }

    // Checks n's attributes in the trie under n's own node, and against "//" patterns whose
    // earlier steps end at n itself, since the element is the attribute's parent. Hits are
    // reported at n, with the attribute passed along for the sentence.
    void attribute(const xmlNode *n, int eigene) {
        for (const xmlAttr *a = n->properties; a; a = a->next) {
            if (a->ns)
                continue; // the rules name attributes without namespace only
            schluessel_.assign("@");
            schluessel_ += reinterpret_cast<const char *>(a->name);
            const std::string_view k(schluessel_);
            if (eigene >= 0) {
                const auto &kinder = verbote_.stufen[eigene].kinder;
                if (const auto it = kinder.find(k); it != kinder.end())
                    for (const int r : verbote_.stufen[it->second].regeln)
                        treffer(r, n, a, -1);
            }
            // max keeps at least the element in the named place for a bare "//@x" pattern.
            if (const auto it = verbote_.ueberall.find(k); it != verbote_.ueberall.end())
                for (const Muster &m : it->second)
                    if (vorgaenger(m, n))
                        treffer(m.regel, n, a, std::max(1, static_cast<int>(m.vorher.size())));
        }
    }

    // Decides a hit's exception from the element it was found at; for an attribute hit, that is
    // the element carrying the attribute.
    bool ausgenommen(int regel, const xmlNode *n) {
        switch (verbote_.ausnahmen[regel]) {
        case Ausnahme::keine:
            return false;
        case Ausnahme::version21:
            return knoten::text(n) == QLatin1String("2.1");
        case Ausnahme::gutschrift:
            return gutschrift_;
        case Ausnahme::beleg130: {
            // Fine when the reference has a type and every type it gives is 130.
            const QList<const xmlNode *> arten =
                knoten::kinder(n->parent, knoten::CBC, "DocumentTypeCode");
            // A reference without any DocumentTypeCode is not exempt, and neither is one carrying
            // both 130 and 50.
            if (arten.isEmpty())
                return false;
            for (const xmlNode *a : arten)
                if (knoten::text(a) != QLatin1String("130"))
                    return false;
            return true;
        }
        case Ausnahme::zahlungsart:
            // Exempt only when the flagged element is cbc:PaymentMeansCode itself.
            return name(n) == "PaymentMeansCode" && vorsilbe(n) == "cbc";
        case Ausnahme::kopfsumme:
            // Searches every element ancestor from the parent up to the root, so the totals may
            // sit at any depth below the header settlement.
            for (const xmlNode *a = n->parent; a && a->type == XML_ELEMENT_NODE; a = a->parent)
                if (knoten::ist(a, RAM, "ApplicableHeaderTradeSettlement"))
                    return true;
            return false;
        case Ausnahme::steuerangabe:
            // Only the direct parent counts here.
            return knoten::ist(n->parent, RAM, "ApplicableTradeTax");
        case Ausnahme::erweiterung:
            return erweiterung_;
        }
        return false;
    }

    // The element and its ancestors as the sentence names them: `stufen` elements, or for
    // paths below the root all up to the root's child.
    QString ort(const xmlNode *n, int stufen) {
        // Builds upward from n, prepending each step. With stufen 2 at cbc:B under cac:A it gives
        // "cac:A/cbc:B". With -1 it stops before the root, so Invoice/cac:A/cbc:B also gives
        // "cac:A/cbc:B", and the root is named only when n is the root. Elements of unknown
        // namespaces appear without a prefix.
        QString s;
        for (int i = 0; n && n->type == XML_ELEMENT_NODE; n = n->parent, ++i) {
            const bool wurzel = !n->parent || n->parent->type != XML_ELEMENT_NODE;
            if (i > 0 && (stufen >= 0 ? i >= stufen : wurzel))
                break;
            const std::string_view pfx = vorsilbe(n);
            QString schritt = QString::fromUtf8(name(n).data(), qsizetype(name(n).size()));
            if (!pfx.empty())
                schritt.prepend(QLatin1String(pfx.data(), qsizetype(pfx.size())) +
                                QLatin1Char(':'));
            s = s.isEmpty() ? schritt : schritt + QLatin1Char('/') + s;
        }
        return s;
    }

    // Applies the exception first. For a rule already reported it only raises the count, so each
    // rule's sentence is built once. The wording depends on the exception kind, because version21
    // and gutschrift hits carry their own explanation.
    void treffer(int regel, const xmlNode *n, const xmlAttr *a, int stufen) {
        if (ausgenommen(regel, n))
            return;
        const char *id = WARNREGELN[regel].id;
        if (funde_.contains(QLatin1String(id))) {
            ++funde_[QLatin1String(id)].anzahl;
            return;
        }
        QString satz;
        const QString wo = ort(n, stufen);
        switch (verbote_.ausnahmen[regel]) {
        case Ausnahme::version21:
            satz = QStringLiteral("Das Element „%1“%2 nennt die UBL-Version „%3“; EN 16931 "
                                  "beruht auf UBL 2.1.")
                       .arg(wo, zeile(n), rein(knoten::text(n)));
            break;
        case Ausnahme::gutschrift:
            satz = QStringLiteral("Das Element „%1“%2 gehört nicht in eine Rechnung; das "
                                  "Fälligkeitsdatum steht in „cbc:DueDate“ (BT-9). Der Empfänger "
                                  "wertet es nicht aus.")
                       .arg(wo, zeile(n));
            break;
        default:
            satz = (a ? QStringLiteral("Das Attribut „%1“ an „%2“")
                            .arg(QString::fromUtf8(reinterpret_cast<const char *>(a->name)), wo)
                      : QStringLiteral("Das Element „%1“").arg(wo)) +
                   zeile(n) +
                   QStringLiteral(" gehört nicht zu EN 16931; der Empfänger wertet es nicht aus.");
        }
        melde(funde_, id, satz);
    }

    // References into the static table and into the caller's result; both must outlive the walk.
    const Verbote &verbote_;
    std::span<const Vorsilbe> vorsilben_;
    bool gutschrift_;
    bool erweiterung_;
    Syntaxfunde &funde_;
    // One key buffer reused for the element and attribute lookups, so that each node avoids
    // building a new string.
    std::string schluessel_;
    const xmlNs *letzterNs_ = nullptr;
    std::string_view letzteVorsilbe_;
};

// The CII warnings that count parts or look at pairs of elements.
struct Handregel {
    const char *id;
    const char *text;
};

// Each entry becomes one published rule through alleHandregeln. Its id must equal the id
// handregelnCii passes to melde, or the rule's result is never found.
constexpr Handregel HANDREGELN[] = {
    {"CII-SR-003", "Der Geschäftsprozess (BT-23) steht höchstens einmal in der Rechnung."},
    {"CII-SR-030", "Eine Bemerkung zur Rechnung (BT-22) hat höchstens einen Text."},
    {"CII-SR-039", "Eine Position hat höchstens eine Bemerkung (BT-127)."},
    {"CII-SR-040", "Eine Position hat höchstens einen Bemerkungstext (BT-127)."},
    {"CII-SR-119", "Ein Nachlass auf den Bruttopreis einer Position ist als Nachlass "
                   "gekennzeichnet und nennt seinen Betrag (BT-147)."},
    {"CII-SR-449", "Der Lieferort nennt eine Kennung oder eine globale Kennung, nicht beide "
                   "(BT-71)."},
    {"CII-SR-450", "Der Käufer nennt eine Kennung oder eine globale Kennung, nicht beide (BT-46)."},
    {"CII-SR-451", "Der Zahlungsempfänger nennt eine Kennung oder eine globale Kennung, nicht "
                   "beide (BT-60)."},
    {"CII-SR-452", "Die Zahlungsbedingungen stehen höchstens einmal in der Rechnung."},
    {"CII-SR-453", "Die Zahlungsbedingungen haben höchstens einen Text (BT-20)."},
    {"CII-SR-454", "Jede Position hat genau eine Umsatzsteuerangabe (BG-30)."},
    {"CII-SR-457", "Höchstens ein zusätzlicher Beleg ist die Kennung einer Ausschreibung oder "
                   "eines Loses (Art 50, BT-17)."},
    {"CII-SR-458", "Höchstens ein zusätzlicher Beleg ist eine Objektkennung (Art 130, BT-18)."},
    {"CII-SR-465", "Der Ansprechpartner des Verkäufers nennt eine Person oder eine Abteilung, "
                   "nicht beides (BT-41)."},
    {"CII-SR-466", "Der Ansprechpartner des Käufers nennt eine Person oder eine Abteilung, nicht "
                   "beides (BT-56)."},
};
// Not among them: the warning about a second financial institution of the payment means is
// written so that it holds for every document, and the official rules never report it.

QList<const xmlNode *> alle(const QList<const xmlNode *> &eltern, const char *kind) {
    // Collects the ram children of every parent, in order. An empty parent list gives an empty
    // result, so an absent section yields no findings further down.
    QList<const xmlNode *> s;
    for (const xmlNode *e : eltern)
        s += knoten::kinder(e, RAM, kind);
    return s;
}

QList<const xmlNode *> alle(const xmlNode *eltern, const char *kind) {
    return knoten::kinder(eltern, RAM, kind);
}

// An indicator reads as false the way the official rules compare it with false().
bool nein(const xmlNode *kennzeichen) {
    // True when any udt:Indicator child reads "false" or "0" after rein. No indicator at all, or
    // only "true", does not read as false.
    for (const xmlNode *i : knoten::kinder(kennzeichen, knoten::UDT, "Indicator")) {
        const QString t = rein(knoten::text(i));
        if (t == QLatin1String("false") || t == QLatin1String("0"))
            return true;
    }
    return false;
}

void beidesNennen(Syntaxfunde &f, const char *id, const QList<const xmlNode *> &parteien,
                  const QString &wer) {
    // Looks across all parties together, so one party with only an ID and another with only a
    // GlobalID is reported as well.
    if (!alle(parteien, "ID").isEmpty() && !alle(parteien, "GlobalID").isEmpty())
        melde(f, id,
              QStringLiteral("%1 nennt sowohl eine Kennung als auch eine globale Kennung; der "
                             "Empfänger erwartet nur eine davon.")
                  .arg(wer));
}

void personUndAbteilung(Syntaxfunde &f, const char *id, const QList<const xmlNode *> &parteien,
                        const QString &wessen) {
    const QList<const xmlNode *> kontakte = alle(parteien, "DefinedTradeContact");
    // Pools the contacts of all parties, so a person in one contact and a department in another
    // are reported too.
    if (!alle(kontakte, "PersonName").isEmpty() && !alle(kontakte, "DepartmentName").isEmpty())
        melde(f, id,
              QStringLiteral("Der Ansprechpartner %1 nennt sowohl eine Person als auch eine "
                             "Abteilung; EN 16931 sieht dafür nur eine Angabe vor.")
                  .arg(wessen));
}

void mehrfach(Syntaxfunde &f, const char *id, qsizetype anzahl, const QString &was) {
    // was must contain a %1 for the count; a count of 0 or 1 reports nothing.
    if (anzahl > 1)
        melde(f, id, was.arg(anzahl));
}

// Runs the CII rules that count or pair elements, each over the structure below the matching rsm
// section. Every report goes through melde, so a rule hit at several positions keeps the first
// position's sentence and counts the rest.
void handregelnCii(const xmlNode *wurzel, Syntaxfunde &f) {
    for (const xmlNode *k : knoten::kinder(wurzel, RSM, "ExchangedDocumentContext"))
        mehrfach(f, "CII-SR-003",
                 alle(k, "BusinessProcessSpecifiedDocumentContextParameter").size(),
                 QStringLiteral("Der Geschäftsprozess steht %1-mal in der Rechnung; der Empfänger "
                                "liest nur einen."));
    for (const xmlNode *d : knoten::kinder(wurzel, RSM, "ExchangedDocument"))
        for (const xmlNode *b : alle(d, "IncludedNote"))
            mehrfach(f, "CII-SR-030", alle(b, "Content").size(),
                     QStringLiteral("Eine Bemerkung zur Rechnung") + zeile(b) +
                         QStringLiteral(" hat %1 Texte; der Empfänger liest nur einen."));
    const QList<const xmlNode *> vorgang =
        knoten::kinder(wurzel, RSM, "SupplyChainTradeTransaction");
    // Positions are numbered 1, 2, … across all line items of all transactions in document order,
    // not by their line ids.
    int nr = 0;
    for (const xmlNode *z : alle(vorgang, "IncludedSupplyChainTradeLineItem")) {
        const QString position = QStringLiteral("Position %1").arg(++nr);
        for (const xmlNode *d : alle(z, "AssociatedDocumentLineDocument")) {
            const QList<const xmlNode *> bemerkungen = alle(d, "IncludedNote");
            mehrfach(f, "CII-SR-039", bemerkungen.size(),
                     position +
                         QStringLiteral(" hat %1 Bemerkungen; der Empfänger liest nur eine."));
            // Counts the texts of all the line's notes together, so two notes with one text each
            // give 2.
            mehrfach(f, "CII-SR-040", alle(bemerkungen, "Content").size(),
                     position +
                         QStringLiteral(" hat %1 Bemerkungstexte; der Empfänger liest nur einen."));
        }
        for (const xmlNode *v : alle(z, "SpecifiedLineTradeAgreement")) {
            const QList<const xmlNode *> nachlaesse =
                alle(alle(v, "GrossPriceProductTradePrice"), "AppliedTradeAllowanceCharge");
            const QList<const xmlNode *> kennzeichen = alle(nachlaesse, "ChargeIndicator");
            const bool betrag = !alle(nachlaesse, "ActualAmount").isEmpty();
            bool alsNachlass = false;
            for (const xmlNode *k : kennzeichen)
                alsNachlass = alsNachlass || nein(k);
            // No report when some indicator reads false and some amount is given, or when there is
            // neither an indicator nor an amount (no allowance at all). An amount without an
            // indicator, or an indicator of true with an amount, is reported.
            if (!(alsNachlass && betrag) && !(kennzeichen.isEmpty() && !betrag))
                melde(f, "CII-SR-119",
                      position + QStringLiteral(": Der Bruttopreis trägt einen Nachlass, der nicht "
                                                "als Nachlass mit Betrag angegeben ist; der "
                                                "Empfänger kann ihn so nicht verrechnen."));
        }
        for (const xmlNode *s : alle(z, "SpecifiedLineTradeSettlement")) {
            const qsizetype steuern = alle(s, "ApplicableTradeTax").size();
            // Zero taxes are reported as well as two or more; a line without
            // SpecifiedLineTradeSettlement is not checked.
            if (steuern != 1)
                melde(f, "CII-SR-454",
                      position +
                          QStringLiteral(" hat %1 Umsatzsteuerangaben statt einer.").arg(steuern));
        }
    }
    const QList<const xmlNode *> vereinbarung = alle(vorgang, "ApplicableHeaderTradeAgreement");
    const QList<const xmlNode *> lieferung = alle(vorgang, "ApplicableHeaderTradeDelivery");
    const QList<const xmlNode *> abrechnung = alle(vorgang, "ApplicableHeaderTradeSettlement");
    beidesNennen(f, "CII-SR-449", alle(lieferung, "ShipToTradeParty"),
                 QStringLiteral("Der Lieferort"));
    beidesNennen(f, "CII-SR-450", alle(vereinbarung, "BuyerTradeParty"),
                 QStringLiteral("Der Käufer"));
    beidesNennen(f, "CII-SR-451", alle(abrechnung, "PayeeTradeParty"),
                 QStringLiteral("Der Zahlungsempfänger"));
    for (const xmlNode *a : abrechnung) {
        const QList<const xmlNode *> bedingungen = alle(a, "SpecifiedTradePaymentTerms");
        mehrfach(f, "CII-SR-452", bedingungen.size(),
                 QStringLiteral("Die Zahlungsbedingungen stehen %1-mal in der Rechnung; der "
                                "Empfänger liest nur die ersten."));
        mehrfach(f, "CII-SR-453", alle(bedingungen, "Description").size(),
                 QStringLiteral("Die Zahlungsbedingungen haben %1 Texte; der Empfänger liest nur "
                                "einen."));
    }
    for (const xmlNode *v : vereinbarung) {
        qsizetype vergabe = 0;
        qsizetype objekt = 0;
        // The breaks make each referenced document count at most once per type, even with repeated
        // TypeCode children; a document with both 50 and 130 counts for both.
        for (const xmlNode *b : alle(v, "AdditionalReferencedDocument")) {
            for (const xmlNode *t : alle(b, "TypeCode")) {
                const Term art = knoten::text(t);
                if (art == QLatin1String("50")) {
                    ++vergabe;
                    break;
                }
            }
            for (const xmlNode *t : alle(b, "TypeCode")) {
                if (knoten::text(t) == QLatin1String("130")) {
                    ++objekt;
                    break;
                }
            }
        }
        mehrfach(f, "CII-SR-457", vergabe,
                 QStringLiteral("%1 zusätzliche Belege nennen eine Ausschreibung oder ein Los (Art "
                                "50); der Empfänger liest nur einen."));
        mehrfach(f, "CII-SR-458", objekt,
                 QStringLiteral("%1 zusätzliche Belege nennen eine Objektkennung (Art 130); der "
                                "Empfänger liest nur einen."));
    }
    personUndAbteilung(f, "CII-SR-465", alle(vereinbarung, "SellerTradeParty"),
                       QStringLiteral("des Verkäufers"));
    personUndAbteilung(f, "CII-SR-466", alle(vereinbarung, "BuyerTradeParty"),
                       QStringLiteral("des Käufers"));
}

// Turns a rule's entry in the Pruefling's findings into its result: none when the rule did not
// fire, otherwise the stored sentence, with the number of places appended when there were several.
Ergebnis ergebnis(const Pruefling &p, const QString &id) {
    const auto it = p.syntax.constFind(id);
    if (it == p.syntax.constEnd())
        return std::nullopt;
    if (it->anzahl > 1)
        return it->wo + QStringLiteral(" Das betrifft %1 Stellen.").arg(it->anzahl);
    return it->wo;
}

// The emptiness check returns early for documents without any syntax finding. The id string is
// static per instantiation, so it is built once per rule.
template <std::size_t I> Ergebnis pfadregel(const Pruefling &p) {
    if (p.syntax.isEmpty())
        return std::nullopt;
    static const QString id = QString::fromLatin1(WARNREGELN[I].id);
    return ergebnis(p, id);
}

template <std::size_t I> Ergebnis handregel(const Pruefling &p) {
    if (p.syntax.isEmpty())
        return std::nullopt;
    static const QString id = QString::fromLatin1(HANDREGELN[I].id);
    return ergebnis(p, id);
}

// Pushes one Normregel per WARNREGELN entry, in table order, each bound to its own pfadregel
// instantiation, all at severity hinweis.
template <std::size_t... I>
void allePfadregeln(std::vector<Normregel> &r, std::index_sequence<I...>) {
    (r.push_back({WARNREGELN[I].id, Normfamilie::syntax, Sev::hinweis, WARNREGELN[I].syntax,
                  WARNREGELN[I].text, pfadregel<I>}),
     ...);
}

template <std::size_t... I>
void alleHandregeln(std::vector<Normregel> &r, std::index_sequence<I...>) {
    (r.push_back({HANDREGELN[I].id, Normfamilie::syntax, Sev::hinweis, Normsyntax::cii,
                  HANDREGELN[I].text, handregel<I>}),
     ...);
}

} // namespace

// A document without a root element yields no findings. The path walk runs for both syntaxes and
// the hand rules only for CII; both add to the same funde, which may already hold entries.
void warnungenPruefen(const XmlDokument &dokument, Syntax syntax, Syntaxfunde &funde) {
    const xmlNode *wurzel = dokument.wurzel();
    if (!wurzel)
        return;
    Gang(dokument, syntax, funde).lauf(wurzel);
    if (syntax == Syntax::cii)
        handregelnCii(wurzel, funde);
}

// Appends the path rules, then the hand rules. The index sequences take their sizes from the
// tables, so every table entry is registered without further code.
void warnregeln(std::vector<Normregel> &regeln) {
    allePfadregeln(regeln, std::make_index_sequence<std::size(WARNREGELN)>{});
    alleHandregeln(regeln, std::make_index_sequence<std::size(HANDREGELN)>{});
}

} // namespace kontorello::domain::norm

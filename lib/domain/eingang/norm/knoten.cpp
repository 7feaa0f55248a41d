/*
 * Small libxml2 helpers for the syntax readers. Element and child lookups pass straight through to
 * the xml helpers. text and attribut return a Term that is none only when the node is missing, and
 * an empty string when the node exists but holds no text, so the rules can tell the two apart.
 */
#include "domain/eingang/norm/knoten.h"

#include "domain/eingang/xml_knoten.h"

#include <libxml/tree.h>

#include <QByteArray>
#include <cstring>

namespace kontorello::domain::norm {

bool gefuellt(const Term &t) {
    if (!t)
        return false;
    // Any non-space character counts; a term holding only whitespace counts as not filled.
    for (const QChar c : *t) {
        if (!c.isSpace())
            return true;
    }
    return false;
}

QString rein(const Term &t) {
    return t ? t->simplified() : QString();
}

namespace knoten {

const xmlNode *kind(const xmlNode *n, const char *ns, const char *name) {
    return xml::kind(n, ns, name);
}

QList<const xmlNode *> kinder(const xmlNode *n, const char *ns, const char *name) {
    return xml::kinder(n, ns, name);
}

bool ist(const xmlNode *n, const char *ns, const char *name) {
    return n && xml::passt(n, ns, name);
}

Term text(const xmlNode *n) {
    if (!n)
        return std::nullopt;
    QByteArray inhalt;
    // Text of the element and its descendants in document order; a loop, not recursion.
    const xmlNode *k = n->children;
    // Walks down into element children, and when a branch ends climbs through the parents to the
    // next sibling. It stops on returning to n, so text after n is never read.
    while (k) {
        if ((k->type == XML_TEXT_NODE || k->type == XML_CDATA_SECTION_NODE) && k->content)
            inhalt.append(reinterpret_cast<const char *>(k->content));
        if (k->type == XML_ELEMENT_NODE && k->children) {
            k = k->children;
            continue;
        }
        while (k && k != n && !k->next)
            k = k->parent;
        if (!k || k == n)
            break;
        k = k->next;
    }
    // An element with no text gives an empty string, not none.
    return QString::fromUtf8(inhalt);
}

Term attribut(const xmlNode *n, const char *name) {
    if (!n)
        return std::nullopt;
    for (const xmlAttr *a = n->properties; a; a = a->next) {
        // Only attributes without a namespace match, so a prefixed attribute with the same local
        // name is not returned.
        if (a->name && std::strcmp(reinterpret_cast<const char *>(a->name), name) == 0 && !a->ns) {
            QByteArray wert;
            // Joins all child text nodes of the attribute, so a value split into several nodes
            // comes back whole.
            for (const xmlNode *t = a->children; t; t = t->next) {
                if (t->content)
                    wert.append(reinterpret_cast<const char *>(t->content));
            }
            return QString::fromUtf8(wert);
        }
    }
    return std::nullopt;
}

} // namespace knoten

} // namespace kontorello::domain::norm

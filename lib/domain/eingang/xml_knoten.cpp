#include "domain/eingang/xml_knoten.h"

#include <libxml/tree.h>

#include <QByteArray>
#include <cstring>

namespace kontorello::domain::xml {

namespace {

// Next node in document order below `wurzel`, descending only into elements. A loop, not
// recursion: hostile input may nest deeply.
const xmlNode *weiter(const xmlNode *n, const xmlNode *wurzel) {
    if (n->type == XML_ELEMENT_NODE && n->children)
        return n->children;
    while (n && n != wurzel) {
        if (n->next)
            return n->next;
        n = n->parent;
    }
    return nullptr;
}

} // namespace

bool passt(const xmlNode *n, const char *ns, const char *name) {
    return n->type == XML_ELEMENT_NODE && n->ns && n->ns->href &&
           std::strcmp(reinterpret_cast<const char *>(n->name), name) == 0 &&
           std::strcmp(reinterpret_cast<const char *>(n->ns->href), ns) == 0;
}

const xmlNode *kind(const xmlNode *element, const char *ns, const char *name) {
    for (const xmlNode *n = element ? element->children : nullptr; n; n = n->next) {
        if (passt(n, ns, name))
            return n;
    }
    return nullptr;
}

QList<const xmlNode *> kinder(const xmlNode *element, const char *ns, const char *name) {
    QList<const xmlNode *> liste;
    for (const xmlNode *n = element ? element->children : nullptr; n; n = n->next) {
        if (passt(n, ns, name))
            liste.append(n);
    }
    return liste;
}

const xmlNode *pfad(const xmlNode *element, std::initializer_list<Schritt> schritte) {
    for (const Schritt &s : schritte)
        element = kind(element, s.ns, s.name);
    return element;
}

std::optional<QString> textVon(const xmlNode *element) {
    if (!element)
        return std::nullopt;
    QByteArray inhalt;
    for (const xmlNode *n = element->children; n; n = weiter(n, element)) {
        if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content)
            inhalt.append(reinterpret_cast<const char *>(n->content));
    }
    const QString t = QString::fromUtf8(inhalt).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

std::optional<QString> text(const xmlNode *element, std::initializer_list<Schritt> schritte) {
    return textVon(pfad(element, schritte));
}

} // namespace kontorello::domain::xml

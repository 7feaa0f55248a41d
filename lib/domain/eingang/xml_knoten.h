#pragma once

#include <QList>
#include <QString>
#include <initializer_list>
#include <optional>

struct _xmlNode;

namespace kontorello::domain::xml {

// Reading business terms from a parsed invoice: each term stands at a fixed place in its
// syntax, so every step goes to a direct child and a deeper element of the same name (an
// order reference's ID) never counts.
struct Schritt {
    const char *ns;
    const char *name;
};

// Whether the node is an element of that namespace URI and local name.
bool passt(const _xmlNode *n, const char *ns, const char *name);
// The first direct child element of that name; none for none or a missing element.
const _xmlNode *kind(const _xmlNode *element, const char *ns, const char *name);
// Every direct child element of that name, in document order.
QList<const _xmlNode *> kinder(const _xmlNode *element, const char *ns, const char *name);
// Down one level per step, always to the first child of that name.
const _xmlNode *pfad(const _xmlNode *element, std::initializer_list<Schritt> schritte);
// The element's text with that of nested elements, trimmed; none when missing or blank.
// Entity references are left as they stand (their shared subtrees are never entered).
std::optional<QString> textVon(const _xmlNode *element);
std::optional<QString> text(const _xmlNode *element, std::initializer_list<Schritt> schritte);

} // namespace kontorello::domain::xml

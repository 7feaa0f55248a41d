#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <list>
#include <optional>

namespace kontorello::domain {

// One element of the minimal XML tree both invoice generators build: a qualified name, at
// most one attribute, and either text or children.
struct Xe {
    QString name;
    std::optional<QString> text;
    std::optional<QString> attrName;
    std::optional<QString> attrWert;
    // A list keeps references to earlier children valid while more are appended.
    std::list<Xe> kinder;

    explicit Xe(QString name, std::optional<QString> text = std::nullopt,
                std::optional<QString> attrName = std::nullopt,
                std::optional<QString> attrWert = std::nullopt)
        : name(std::move(name)), text(std::move(text)), attrName(std::move(attrName)),
          attrWert(std::move(attrWert)) {}

    // Appends a child and returns it.
    Xe &e(QString name, std::optional<QString> text = std::nullopt,
          std::optional<QString> attrName = std::nullopt,
          std::optional<QString> attrWert = std::nullopt) {
        return kinder.emplace_back(std::move(name), std::move(text), std::move(attrName),
                                   std::move(attrWert));
    }
};

// The document as UTF-8: the declaration line, a line feed, then the root with the namespace
// declarations (a string starting with a blank) after its name. No indentation, nothing after
// the root; empty elements are written "<name />".
QByteArray serialisiere(const Xe &wurzel, const QString &namensraeume);

// Removes, from the leaves up, every element whose text is empty or blank and that has no
// children left: the e-invoice rules refuse empty elements (PEPPOL-EN16931-R008), so an absent
// optional value is left out rather than written as "<cbc:CityName />". Elements named in
// `behalten` stay even when empty, for containers the schema requires.
void entferneLeere(Xe &x, const QStringList &behalten = {});

// Escaping of character content and of attribute values. Characters that XML 1.0 does not
// allow (control characters other than tab and line breaks, U+FFFE, U+FFFF, unpaired
// surrogates) are dropped, so the document is well-formed whatever text it is given.
QString escapeText(const QString &text);
QString escapeAttribut(const QString &wert);

} // namespace kontorello::domain

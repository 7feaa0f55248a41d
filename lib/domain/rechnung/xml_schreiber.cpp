/*
 * Turns an Xe tree into UTF-8 XML text and can prune empty elements from the tree beforehand.
 * escape drops characters that XML cannot hold and replaces markup characters with references.
 * schreibe walks the tree depth first, appending to one shared output string. Namespace
 * declarations appear only on the root, because only serialisiere passes them in. entferneLeere
 * changes the tree in place and is separate from writing: schreibe writes whatever elements
 * remain.
 */
#include "domain/rechnung/xml_schreiber.h"

#include "domain/basis/zeichen.h"

namespace kontorello::domain {

namespace {
// Text and attribute values share the escaping; attributes also escape quotes and the
// characters an attribute value would otherwise normalise to blanks.
QString escape(const QString &text, bool attribut) {
    QString aus;
    aus.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Characters XML 1.0 cannot carry, not even as references, are left out.
        if (!xmlZeichen(text, i))
            continue;
        switch (c.unicode()) {
        case '&':
            aus += QLatin1String("&amp;");
            continue;
        case '<':
            aus += QLatin1String("&lt;");
            continue;
        case '>':
            aus += QLatin1String("&gt;");
            continue;
        }
        // In attribute values a parser would normalise raw CR, LF and tab to blanks; character
        // references keep them intact.
        if (attribut) {
            switch (c.unicode()) {
            case '"':
                aus += QLatin1String("&quot;");
                continue;
            case '\r':
                aus += QLatin1String("&#13;");
                continue;
            case '\n':
                aus += QLatin1String("&#10;");
                continue;
            case '\t':
                aus += QLatin1String("&#09;");
                continue;
            }
        }
        aus += c;
    }
    return aus;
}
} // namespace

QString escapeText(const QString &text) {
    return escape(text, false);
}

QString escapeAttribut(const QString &wert) {
    return escape(wert, true);
}

namespace {
// Only the root call gets the declaration string; every child is written with nullptr.
void schreibe(const Xe &x, QString &aus, const QString *namensraeume) {
    aus += QLatin1Char('<');
    aus += x.name;
    if (namensraeume != nullptr)
        aus += *namensraeume;
    if (x.attrName) {
        aus += QLatin1Char(' ');
        aus += *x.attrName;
        aus += QLatin1String("=\"");
        // An attribute name without a value is written with an empty value.
        aus += escapeAttribut(x.attrWert.value_or(QString()));
        aus += QLatin1Char('"');
    }
    // Empty text with no children gives "<name />". An element that has both text and children
    // writes the text first.
    const bool ohneText = !x.text || x.text->isEmpty();
    if (ohneText && x.kinder.empty()) {
        aus += QLatin1String(" />");
        return;
    }
    aus += QLatin1Char('>');
    if (x.text)
        aus += escapeText(*x.text);
    for (const Xe &kind : x.kinder)
        schreibe(kind, aus, nullptr);
    aus += QLatin1String("</");
    aus += x.name;
    aus += QLatin1Char('>');
}
} // namespace

void entferneLeere(Xe &x, const QStringList &behalten) {
    for (auto it = x.kinder.begin(); it != x.kinder.end();) {
        // Children are pruned first, so a parent whose children were all removed is judged empty
        // too; for example, an address element holding only an empty CityName goes along with it.
        entferneLeere(*it, behalten);
        const bool leer = (!it->text || it->text->trimmed().isEmpty()) && it->kinder.empty() &&
                          !behalten.contains(it->name);
        // erase returns the following iterator, which keeps the loop valid while elements are
        // removed.
        it = leer ? x.kinder.erase(it) : std::next(it);
    }
}

QByteArray serialisiere(const Xe &wurzel, const QString &namensraeume) {
    QString aus;
    aus.reserve(16384);
    aus += QLatin1String("<?xml version='1.0' encoding='UTF-8'?>\n");
    schreibe(wurzel, aus, &namensraeume);
    return aus.toUtf8();
}

} // namespace kontorello::domain

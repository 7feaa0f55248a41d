#include "domain/rechnung/xml_schreiber.h"

#include "domain/basis/zeichen.h"

namespace kontorello::domain {

QString escapeText(const QString &text) {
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
            break;
        case '<':
            aus += QLatin1String("&lt;");
            break;
        case '>':
            aus += QLatin1String("&gt;");
            break;
        default:
            aus += c;
        }
    }
    return aus;
}

QString escapeAttribut(const QString &wert) {
    QString aus;
    aus.reserve(wert.size());
    for (qsizetype i = 0; i < wert.size(); ++i) {
        const QChar c = wert.at(i);
        if (!xmlZeichen(wert, i))
            continue;
        switch (c.unicode()) {
        case '&':
            aus += QLatin1String("&amp;");
            break;
        case '<':
            aus += QLatin1String("&lt;");
            break;
        case '>':
            aus += QLatin1String("&gt;");
            break;
        case '"':
            aus += QLatin1String("&quot;");
            break;
        case '\r':
            aus += QLatin1String("&#13;");
            break;
        case '\n':
            aus += QLatin1String("&#10;");
            break;
        case '\t':
            aus += QLatin1String("&#09;");
            break;
        default:
            aus += c;
        }
    }
    return aus;
}

namespace {
void schreibe(const Xe &x, QString &aus, const QString *namensraeume) {
    aus += QLatin1Char('<');
    aus += x.name;
    if (namensraeume != nullptr)
        aus += *namensraeume;
    if (x.attrName) {
        aus += QLatin1Char(' ');
        aus += *x.attrName;
        aus += QLatin1String("=\"");
        aus += escapeAttribut(x.attrWert.value_or(QString()));
        aus += QLatin1Char('"');
    }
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

QByteArray serialisiere(const Xe &wurzel, const QString &namensraeume) {
    QString aus;
    aus.reserve(16384);
    aus += QLatin1String("<?xml version='1.0' encoding='UTF-8'?>\n");
    schreibe(wurzel, aus, &namensraeume);
    return aus.toUtf8();
}

} // namespace kontorello::domain

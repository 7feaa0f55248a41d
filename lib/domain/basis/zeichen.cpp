/*
 * Decides which UTF-16 units an XML 1.0 document may hold, and strips the others, plus DEL and the
 * C1 range, from texts.
 */
#include "domain/basis/zeichen.h"

namespace kontorello::domain {

bool xmlZeichen(const QString &text, qsizetype i) {
    const char16_t u = text.at(i).unicode();
    if (u < 0x20)
        return u == u'\t' || u == u'\n' || u == u'\r';
    if (u == 0xFFFE || u == 0xFFFF)
        return false;
    if (QChar::isHighSurrogate(u))
        return i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    if (QChar::isLowSurrogate(u))
        return i > 0 && text.at(i - 1).isHighSurrogate();
    return true;
}

QString ohneSteuerzeichen(const QString &text) {
    const auto weg = [&text](qsizetype i) {
        const char16_t u = text.at(i).unicode();
        return !xmlZeichen(text, i) || (u >= 0x7F && u <= 0x9F);
    };
    // A text with nothing to drop comes back as it is, without a copy. Otherwise the clean prefix
    // is copied once and the rest is filtered unit by unit.
    qsizetype i = 0;
    while (i < text.size() && !weg(i))
        ++i;
    if (i == text.size())
        return text;
    QString aus = text.left(i);
    for (; i < text.size(); ++i) {
        if (!weg(i))
            aus += text.at(i);
    }
    return aus;
}

} // namespace kontorello::domain

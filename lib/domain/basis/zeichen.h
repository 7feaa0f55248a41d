#pragma once

#include <QString>

namespace kontorello::domain {

// The text without control characters (C0 except tab and line breaks, DEL, C1), without the
// non-characters U+FFFE/U+FFFF and without unpaired surrogates. Typed, imported and stored
// texts pass through it, so nothing that XML or a page cannot carry reaches an invoice.
QString ohneSteuerzeichen(const QString &text);
// True when the UTF-16 unit at `i` of `text` may stand in an XML 1.0 document; a surrogate
// only as part of a pair.
bool xmlZeichen(const QString &text, qsizetype i);

} // namespace kontorello::domain

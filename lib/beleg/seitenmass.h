#pragma once

#include <QColor>
#include <QtGlobal>

// The A4 page our documents are laid out on. All distances in points (1/72 inch) from the
// paper's top-left corner.
namespace kontorello::beleg::seite {
inline constexpr qreal MM = 2.83465;
inline constexpr qreal SEITE_B = 595.28;
inline constexpr qreal SEITE_H = 841.89;
inline constexpr qreal LINKS = 25 * MM;
inline constexpr qreal RECHTS = SEITE_B - 20 * MM;
inline constexpr qreal BREITE = RECHTS - LINKS;
// Secondary text: labels, captions, page numbers.
inline const QColor GRAU(0x5B, 0x64, 0x72);
} // namespace kontorello::beleg::seite

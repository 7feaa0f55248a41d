#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kontorello::domain {

// Why `name` cannot stand as one file name on every system a package may be unpacked on, in
// German; none when it can. Refused: empty, "." and "..", the characters < > : " / \ | ? *,
// control characters, a blank or point at the end, a base name (before the first point) that
// Windows reserves for a device (CON, PRN, AUX, NUL, COM0–COM9, LPT0–LPT9, in any case), and
// more than 255 bytes in UTF-8.
std::optional<QString> dateinamenFehler(const QString &name);
inline bool istPortablerDateiname(const QString &name) {
    return !dateinamenFehler(name).has_value();
}

// The first of `namen` that is no portable file name, or the first two that differ only in
// case (one file on Windows and macOS), as a German message; none when all can be written side
// by side into one folder.
std::optional<QString> dateinamenFehler(const QStringList &namen);

} // namespace kontorello::domain

#pragma once

#include <QString>

namespace kontorello::plattform {

// The file a save dialog writes to, from the folder it shows and what was typed as name: a
// typed absolute path (or one starting with "~/") stands for itself and is never put below the
// shown folder; a plain name lands in the shown folder. `endung` (".pdf") is added when the
// name lacks it, whatever its case. Empty when nothing usable was typed.
QString speicherziel(const QString &ordner, const QString &eingabe, const QString &endung);

} // namespace kontorello::plattform

/*
 * Registers a version command that prints a fixed version string and returns 0.
 */
#include "befehle.h"

namespace kontorello::cli {
namespace {
const Befehl version(
    "version", "version", "Die Versionsnummer ausgeben",
    [](const QStringList &) {
        aus(QStringLiteral("kontorello-cli 0.1.0"));
        return 0;
    },
    Laufzeit::ohneGrafik);
} // namespace
} // namespace kontorello::cli

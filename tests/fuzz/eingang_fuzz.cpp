// libFuzzer target for reading received files: any bytes must end in a result, never a crash,
// a sanitizer report or unbounded memory.
#include "domain/basis/format.h"
#include "domain/eingang/eingang.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *daten, size_t groesse) {
    using namespace kontorello::domain;
    const QByteArray bytes(reinterpret_cast<const char *>(daten), static_cast<qsizetype>(groesse));
    const Eingangsergebnis e = liesEingang(bytes, QStringLiteral("fuzz.bin"));
    // Exercise the derived text and the amount format on whatever was read.
    (void)e.klartext();
    if (e.rechnung) {
        (void)eur(e.rechnung->brutto);
        for (const Befund &b : e.befunde)
            (void)b.text.size();
    }
    if (e.befunde.isEmpty())
        __builtin_trap(); // every outcome carries at least one finding
    return 0;
}

// libFuzzer target for the customer import: any bytes read as CSV or vCard must end in a
// result with a German message or customers, never a crash or a sanitizer report.
#include "domain/stamm/kundenimport.h"

#include <cstddef>
#include <cstdint>

namespace {

void pruefe(const kontorello::domain::Importbefund &b) {
    // Either customers or a message why there are none, never both and never neither.
    if (b.fehler.has_value() != b.kunden.isEmpty())
        __builtin_trap();
    if (b.fehler && b.fehler->isEmpty())
        __builtin_trap();
    for (const auto &k : b.kunden) {
        if (k.name.isEmpty() || k.land.isEmpty())
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *daten, size_t groesse) {
    using namespace kontorello::domain;
    const QByteArray bytes(reinterpret_cast<const char *>(daten), static_cast<qsizetype>(groesse));
    pruefe(liesKunden(bytes));
    pruefe(liesKundenCsv(bytes));
    pruefe(liesKundenVcf(bytes));
    return 0;
}

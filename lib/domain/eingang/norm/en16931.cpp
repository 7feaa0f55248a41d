#include "domain/eingang/norm/en16931.h"

namespace kontorello::domain {

QList<Befund> en16931Pruefung(const XmlDokument &) {
    return {};
}

} // namespace kontorello::domain

#pragma once

#include "domain/basis/json_speicher.h"

#include <QString>

namespace kontorello::testhilfen {

// While it lives, every write of a file whose path ends with `dateiende` fails at `schritt` as
// if the system had reported `fehlernummer` (ENOSPC for a full disk, EACCES for a locked
// folder). Tests reach the failure handling this way whatever temporary name a write picks.
class Schreibstoerung {
public:
    Schreibstoerung(const QString &dateiende, domain::json_speicher::Schreibschritt schritt,
                    int fehlernummer) {
        domain::json_speicher::setzeStoerung(
            [=](const QString &pfad, domain::json_speicher::Schreibschritt s) {
                return s == schritt && pfad.endsWith(dateiende) ? fehlernummer : 0;
            });
    }
    ~Schreibstoerung() { domain::json_speicher::setzeStoerung({}); }
    Schreibstoerung(const Schreibstoerung &) = delete;
    Schreibstoerung &operator=(const Schreibstoerung &) = delete;
};

} // namespace kontorello::testhilfen

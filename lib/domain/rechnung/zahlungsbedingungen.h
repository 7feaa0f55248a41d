#pragma once

#include "domain/basis/einstellungen.h"
#include "domain/basis/json_speicher.h"

#include <optional>

namespace kontorello::domain {

// Payment term and Skonto a new invoice starts from: the seller's own defaults, or those of a
// customer who gets other terms.
struct Zahlungsbedingungen {
    int zahlungszielTage = 14;
    std::optional<int> skontoProzentBp; // hundredths of a percent; none means no Skonto
    int skontoTage = 10;

    // {"zahlungszielTage": 14, "skontoProzentBp": 200, "skontoTage": 10}; Skonto keys only
    // when a rate is set.
    Json alsJson() const;
    // Missing keys give the defaults; a value of the wrong type throws SpeicherFehler.
    static Zahlungsbedingungen ausJson(const Json &objekt);

    friend bool operator==(const Zahlungsbedingungen &, const Zahlungsbedingungen &) = default;
};

// The seller's defaults kept in the preferences; none when none were saved or the entry is
// unreadable.
std::optional<Zahlungsbedingungen> ladeStandardbedingungen(const Einstellungen &einstellungen);
// Throws SpeicherFehler when the store cannot be written.
void speichereStandardbedingungen(Einstellungen &einstellungen, const Zahlungsbedingungen &b);

} // namespace kontorello::domain

#pragma once

#include <QString>
#include <optional>

namespace kontorello::domain {

// A remark on a tax identifier typed by the user: an error (red) or a hint (amber).
struct Nummernbefund {
    bool istFehler = false;
    QString meldung;

    friend bool operator==(const Nummernbefund &, const Nummernbefund &) = default;
};

// The seller's own German VAT ID (BT-31): prefix, length and check digit.
std::optional<Nummernbefund> pruefeEigeneUstId(const QString &text);
// The seller's German tax number (BT-32): 10, 11, 12 or 13 digits.
std::optional<Nummernbefund> pruefeSteuernummer(const QString &text);
// The customer's VAT ID (BT-48): German ones as above but only as hints, others by EU prefix.
std::optional<Nummernbefund> pruefeKundenUstId(const QString &text);

// Check digit of a German VAT ID from its first eight digits (ISO 7064 MOD 11,10).
int ustIdPruefziffer(const QString &achtZiffern);

// Upper case, then only A–Z and 0–9 kept.
QString sauber(const QString &text);
// Only 0–9 kept.
QString nurZiffern(const QString &text);

} // namespace kontorello::domain

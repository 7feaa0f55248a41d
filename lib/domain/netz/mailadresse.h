#pragma once

#include <QString>
#include <optional>

namespace kontorello::domain {

// One e-mail address as the user typed it, checked before anything is sent to it.
struct Mailadresse {
    QString adresse; // the bare address (local@domain), empty when refused
    QString name;    // the display name of "Name <adresse>", empty when none
    // Why the text is refused, in German for the user; absent when it is one sound address.
    std::optional<QString> fehler;

    bool ok() const { return !fehler.has_value(); }
};

// Accepts a bare address or exactly one address in angle brackets after a display name
// ("Max Muster <max@kunde.de>"); refuses several addresses, blanks inside the address and
// anything else that is not one address. Pure: the send path and the set-up dialogs share it.
Mailadresse pruefeMailadresse(const QString &eingabe);

// The domain part after the last at sign, trimmed and lower-cased; none without an at sign.
std::optional<QString> maildomain(const QString &adresse);

} // namespace kontorello::domain

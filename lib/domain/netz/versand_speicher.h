#pragma once

#include "domain/basis/einstellungen.h"
#include "domain/basis/geheimnisse.h"
#include "domain/netz/versand.h"

#include <optional>

namespace kontorello::domain {

// Where the sending account is kept: the record in the preferences, the password in the
// credential store. Reading never throws; unreadable data counts as no account.

std::optional<Sendezugang> gespeicherterSendezugang(const Einstellungen &einstellungen);
std::optional<QString> gespeichertesSendepasswort(Geheimnisspeicher &geheimnisse);
// The password is only written when it is not empty, so an empty field keeps the stored one.
// Throws SpeicherFehler when either store refuses the write.
void speichereSendezugang(Einstellungen &einstellungen, Geheimnisspeicher &geheimnisse,
                          const Sendezugang &zugang, const QString &passwort);
void loescheSendezugang(Einstellungen &einstellungen, Geheimnisspeicher &geheimnisse);
bool versandBereit(const Einstellungen &einstellungen, Geheimnisspeicher &geheimnisse);

} // namespace kontorello::domain

#pragma once

#include "domain/basis/einstellungen.h"
#include "domain/basis/geheimnisse.h"
#include "domain/netz/postfach.h"

#include <optional>

namespace kontorello::domain {

// Where the mailbox card keeps its account (preferences), its password (credential store) and
// the fingerprints of the attachments already offered (preferences). Reading never throws:
// unreadable data counts as no account or as an empty seen set.

std::optional<Postfachzugang> gespeicherterZugang(const Einstellungen &einstellungen);
std::optional<QString> gespeichertesPasswort(Geheimnisspeicher &geheimnisse);
// The password is only written when it is not empty. Throws SpeicherFehler on a refused write.
void speichereZugang(Einstellungen &einstellungen, Geheimnisspeicher &geheimnisse,
                     const Postfachzugang &zugang, const QString &passwort);
// Removes the account, the seen set and the password.
void loescheZugang(Einstellungen &einstellungen, Geheimnisspeicher &geheimnisse);
QSet<QString> gesehene(const Einstellungen &einstellungen);
void merkeGesehen(Einstellungen &einstellungen, const QSet<QString> &fingerabdruecke);

// The message the card shows when a check of the mailbox cannot start; none when it can.
// `zugang` absent means no account: then nothing happens at all (also none).
std::optional<QString> nachsehenHindernis(const std::optional<Postfachzugang> &zugang,
                                          const std::optional<QString> &passwort);
// Files the outcome of a check: on success every find joins the seen set, so it is offered
// once only. Returns the card's message, with the note on skipped mails after it; none when
// there are finds to show and nothing was skipped.
std::optional<QString> nachsehenAbschliessen(Einstellungen &einstellungen,
                                             const Abrufergebnis &ergebnis);

} // namespace kontorello::domain

#pragma once

#include "domain/eingang/eingang.h"
#include "domain/netz/buchhaltung_api.h"

#include <QString>
#include <optional>

namespace kontorello::domain {

// Names and subject lines under which a checked document is handed to the bookkeeping, and
// the upload step of the hand-over.

QString uebergabeDateiname(const Eingangsergebnis &ergebnis);
QString uebergabeBetreff(const Eingangsergebnis &ergebnis);

// The upload action: reports a missing key before any network access, otherwise uploads the
// document's bytes under uebergabeDateiname. Blocks: call it off the UI thread.
QString ladeBelegHoch(const Eingangsergebnis &ergebnis, const std::optional<QString> &apiSchluessel,
                      const QString &basis = Buchhaltungsupload::standardBasis(),
                      const Netzoptionen &optionen = {});

} // namespace kontorello::domain

// Saving the form as a quote.

#include "erstellen/erstellen_schritte.h"

namespace kontorello::ui {

using namespace kontorello::domain;
using namespace kontorello::ui::erstellen;

// Does nothing while busy or without storage; an incomplete form yields only a notice and stores
// nothing.
void ErstellenModell::angebotSpeichern() {
    if (beschaeftigt_ || !speicher_)
        return;
    const auto r = entwurf(f_, heute(), kaeuferPartei(f_));
    if (!r) {
        melde(QStringLiteral("Bitte Firmendaten, Kundenname und mindestens eine vollständige "
                             "Position ausfüllen."));
        return;
    }
    auto buch = geoeffnet(speicher_->appAngebote());
    if (!buch)
        return;
    arbeite([&] {
        // The book hands back the stored quote, whose number and validity date are taken for the
        // confirmation.
        const Angebot a = buch->anlegen(*r, bauplanVon(*r));
        melde(QStringLiteral("Angebot %1 gespeichert — gültig bis %2. Noch keine Rechnung.")
                  .arg(a.nummer, datumKurz(a.gueltigBis)));
    });
    // Runs after the work block whatever its outcome, so the view refreshes in every case.
    aenderung();
}

} // namespace kontorello::ui

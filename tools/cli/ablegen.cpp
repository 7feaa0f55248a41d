/*
 * Files received invoices given as paths into the received-invoice archive, under the data
 * folder's lock. Each file is read, parsed by liesEingang and handed to the archive, which answers
 * either with a message or with the filed document. Usage, lock or archive-open problems and
 * unreadable files give 2, a filing exception gives 1, otherwise 0; a failing file never stops the
 * files after it.
 */
#include "befehle.h"

#include "domain/basis/ablageorte.h"
#include "domain/eingang/eingangsablage.h"

#include <QFileInfo>

namespace kontorello::cli {
namespace {

using namespace kontorello::domain;

int ablegen(const QStringList &argumente) {
    if (argumente.size() < 2) {
        fehler(QStringLiteral("Aufruf: kontorello-cli ablegen DATENORDNER DATEI …"));
        return 2;
    }
    plattform::Schreibsperre sperre;
    if (!sperreDatenordner(sperre, argumente.first()))
        return 2;
    std::optional<Eingangsablage> ablage;
    try {
        ablage = Eingangsablage::oeffnen(ablageorte::in(argumente.first(), ablageorte::eingang));
    } catch (const Fehler &e) {
        fehler(e.meldung());
        return 2;
    }
    int status = 0;
    for (const QString &pfad : argumente.mid(1)) {
        const Eingangsdatei datei = liesEingangsdatei(pfad);
        if (!datei.gelesen) {
            fehler(QStringLiteral("%1: %2").arg(pfad, datei.fehler));
            status = 2;
            continue;
        }
        const Eingangsergebnis e = liesEingang(datei.bytes, QFileInfo(pfad).fileName());
        try {
            const Ablegeergebnis a = ablage->ablegen(e);
            if (a.meldung)
                aus(QStringLiteral("%1: %2").arg(e.dateiname, *a.meldung));
            else
                aus(QStringLiteral("%1: abgelegt als %2 (%3).")
                        .arg(e.dateiname, a.beleg->id, a.beleg->datei));
        } catch (const Fehler &fe) {
            fehler(QStringLiteral("%1: Ablegen hat nicht geklappt: %2")
                       .arg(e.dateiname, fe.meldung()));
            // max keeps an earlier 2 from an unreadable file; a filing failure on its own gives 1.
            status = std::max(status, 1);
        }
    }
    return status;
}

// Registered without graphics, since filing draws no pages.
const Befehl befehl("ablegen", "ablegen DATENORDNER DATEI …",
                    "Empfangene Rechnungen prüfen und unverändert in der Eingangsablage ablegen",
                    ablegen, Laufzeit::ohneGrafik);

} // namespace
} // namespace kontorello::cli

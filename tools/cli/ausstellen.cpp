/*
 * Issues one invoice from a blueprint JSON file, files it in the outgoing archive and prints its
 * number on stdout. The blueprint is read, turned into a Rechnung and checked for being issuable
 * before the data folder's lock is taken, so a bad blueprint never holds the lock or waits for it.
 * Usage errors exit 2, every other failure exits 1.
 */
#include "befehle.h"

#include "domain/ausgang/ablage.h"
#include "domain/basis/ablageorte.h"
#include "domain/rechnung/ausstellbar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kontorello::cli {
namespace {

using namespace kontorello::domain;

int ausstellen(const QStringList &argumente) {
    if (argumente.size() != 2) {
        fehler(QStringLiteral("Aufruf: kontorello-cli ausstellen DATENORDNER BAUPLAN.json"));
        return 2;
    }
    const QString ordner = argumente.at(0);
    // A missing data folder is reported before the blueprint is read.
    if (!QFileInfo(ordner).isDir()) {
        fehler(QStringLiteral("Der Datenordner %1 existiert nicht.")
                   .arg(QDir::toNativeSeparators(ordner)));
        return 1;
    }
    // Everything about the invoice is checked before the data folder is touched.
    QString meldung;
    const std::optional<Json> bauplan = liesBauplan(argumente.at(1), meldung);
    if (!bauplan) {
        fehler(meldung);
        return 1;
    }
    Rechnung rechnung;
    try {
        rechnung = rechnungAusBauplanDaten(*bauplan);
        pruefeAusstellbar(rechnung);
    } catch (const Fehler &e) {
        fehler(QStringLiteral("%1: %2").arg(argumente.at(1), e.meldung()));
        return 1;
    }

    plattform::Schreibsperre sperre;
    if (!sperreDatenordner(sperre, ordner))
        return 1;
    try {
        Ablage ablage = Ablage::oeffnen(ablageorte::in(ordner, ablageorte::ausgang));
        // Archive notes go to stderr but do not stop the invoice from being issued.
        for (const QString &h : ablage.hinweise())
            fehler(h);
        ablage.ausstellenUndAblegen(rechnung);
    } catch (const Fehler &e) {
        fehler(QStringLiteral("Ausstellen hat nicht geklappt: %1").arg(e.meldung()));
        return 1;
    }
    aus(*rechnung.nummer);
    return 0;
}

const Befehl befehl("ausstellen", "ausstellen DATENORDNER BAUPLAN.json",
                    "Eine Rechnung aus einem Bauplan ausstellen und in der Ablage festschreiben",
                    ausstellen, Laufzeit::ohneGrafik);

} // namespace
} // namespace kontorello::cli

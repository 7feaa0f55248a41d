/*
 * Builds a DATEV package for the tax adviser and writes it as a ZIP. Options are parsed first in
 * one pass; the stored DATEV settings are then loaded and overridden by --berater, --mandant and
 * --skr04 for this run. Outgoing invoices come from the archive opened read-only, received ones
 * from their archive when its folder exists. Without --jahr the year comes from datevStandardjahr
 * over the years both archives offer. Usage errors exit 2, a missing folder or any Fehler exits 1.
 */
#include "befehle.h"

#include "beleg/lesefassung.h"
#include "beleg/sicht_pdf.h"
#include "domain/ausgang/ablage.h"
#include "domain/basis/ablageorte.h"
#include "domain/basis/json_speicher.h"
#include "domain/basis/uhr.h"
#include "domain/export/datev_export.h"
#include "domain/rechnung/belegdesign.h"
#include "domain/rechnung/verkaeuferprofil.h"
#include "plattform/einstellungsspeicher.h"

#include <QDir>
#include <QFileInfo>

namespace kontorello::cli {
namespace {

using namespace kontorello::domain;

const QString AUFRUF =
    QStringLiteral("Aufruf: kontorello-cli datev DATENORDNER ZIEL.zip [--jahr JJJJ] "
                   "[--berater N] [--mandant N] [--skr04]");

// Accepts only ASCII 0–9 and refuses empty text, so "12 34" and "" both fail.
bool nurZiffern(const QString &text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Adviser and client number go bare into the batch header, so only digits are accepted.
int datev(const QStringList &argumente) {
    QStringList pfade;
    std::optional<QString> berater, mandant;
    std::optional<int> jahr;
    bool skr04 = false;
    // Options may stand anywhere among the two paths; an option's value is consumed by advancing
    // i, so in "--jahr 2025" the 2025 is never taken as a path.
    for (qsizetype i = 0; i < argumente.size(); ++i) {
        const QString &arg = argumente.at(i);
        if (arg == QLatin1String("--skr04")) {
            skr04 = true;
        } else if (arg == QLatin1String("--jahr")) {
            bool ok = false;
            // A missing value leaves ok false, so a trailing "--jahr" is refused just like "--jahr
            // abc".
            const int j = i + 1 < argumente.size() ? argumente.at(i + 1).toInt(&ok) : 0;
            if (!ok || j < 1900 || j > 9999) {
                fehler(QStringLiteral("--jahr erwartet ein Jahr wie 2025.\n%1").arg(AUFRUF));
                return 2;
            }
            jahr = j;
            ++i;
        } else if (arg == QLatin1String("--berater") || arg == QLatin1String("--mandant")) {
            if (i + 1 >= argumente.size()) {
                fehler(QStringLiteral("Zu %1 fehlt die Nummer.\n%2").arg(arg, AUFRUF));
                return 2;
            }
            // The value is trimmed before the check, so " 1234 " is accepted as "1234".
            const QString wert = argumente.at(++i).trimmed();
            if (!nurZiffern(wert)) {
                fehler(QStringLiteral("%1 erwartet eine Nummer aus Ziffern, nicht „%2“.")
                           .arg(arg, wert));
                return 2;
            }
            (arg == QLatin1String("--berater") ? berater : mandant) = wert;
        } else if (arg.startsWith(QLatin1String("--"))) {
            // Any other argument starting with -- is refused, so a path beginning with -- cannot
            // be given.
            fehler(QStringLiteral("Unbekannte Option %1.\n%2").arg(arg, AUFRUF));
            return 2;
        } else {
            pfade << arg;
        }
    }
    // Exactly two positional arguments are needed: the data folder and the target ZIP.
    if (pfade.size() != 2) {
        fehler(AUFRUF);
        return 2;
    }
    const QString ordner = pfade.at(0);
    if (!QFileInfo(ordner).isDir()) {
        fehler(QStringLiteral("Der Datenordner %1 existiert nicht.")
                   .arg(QDir::toNativeSeparators(ordner)));
        return 1;
    }
    try {
        // The stored settings are the starting point; the options override them for this run.
        const plattform::Einstellungsspeicher speicher;
        DatevEinstellungen einstellungen = ladeDatevEinstellungen(speicher);
        if (berater)
            einstellungen.beraternummer = *berater;
        if (mandant)
            einstellungen.mandantennummer = *mandant;
        if (skr04)
            einstellungen.rahmen = Kontenrahmen::skr04;
        const Belegdesign design = ladeBelegdesign(speicher);
        const std::optional<QByteArray> logo = Verkaeuferprofil::ladeLogo(ordner);

        // Read only: an export beside a running program must never write the archive.
        const Ablage ablage = Ablage::oeffnenZumLesen(ablageorte::in(ordner, ablageorte::ausgang));
        for (const QString &h : ablage.hinweise())
            fehler(h);
        // One timestamp serves the whole run: the default year's date and the package both use it.
        const QDateTime jetzt = Uhr().jetzt();
        // The received invoices of the year go along as documents for the adviser to book.
        // Opening that archive would create its folders; an export only reads.
        std::optional<Eingangsablage> eingangsablage;
        const QString eingangsordner = ablageorte::in(ordner, ablageorte::eingang);
        // Without that folder there are no received documents, and the default year is chosen from
        // the outgoing invoices alone.
        if (QFileInfo(eingangsordner).isDir())
            eingangsablage = Eingangsablage::oeffnen(eingangsordner);
        // Without --jahr the year the window offers: the proposed one, else the newest.
        const int exportjahr = jahr.value_or(datevStandardjahr(
            datevJahre(ablage.rechnungen(),
                       eingangsablage ? eingangsablage->belege() : QList<Eingangsbeleg>(),
                       einstellungen),
            jetzt.toLocalTime().date()));
        // Received documents are gathered only for the chosen year, so the year has to be settled
        // first.
        const QList<Eingangsdokument> eingang =
            eingangsablage ? eingangsdokumente(*eingangsablage, einstellungen, exportjahr,
                                               beleg::eingangLesefassung)
                           : QList<Eingangsdokument>();
        const DatevPaket paket = datevExportAusAblage(
            ablage, einstellungen, jetzt,
            [&](const Rechnung &r) { return beleg::baueSichtPdf(r, logo, design); }, erzeugeGuid,
            exportjahr, eingang);
        json_speicher::schreibeDatei(pfade.at(1), paket.bytes, Schreibart::ErsetzenUeberTemp);
        if (beleg::logoUnlesbar(logo))
            fehler(beleg::logoFehltMeldung());
        aus(QStringLiteral("Wirtschaftsjahr %1: %2 Rechnungen, %3 Buchungszeilen")
                .arg(exportjahr)
                .arg(paket.anzahlRechnungen)
                .arg(paket.anzahlBuchungen));
        // Open points are printed as bullet lines after the summary and do not change the exit
        // code 0.
        for (const QString &punkt : paket.offenePunkte)
            aus(QStringLiteral("* ") + punkt);
        return 0;
    } catch (const Fehler &e) {
        fehler(QStringLiteral("Das DATEV-Paket ließ sich nicht erstellen: %1").arg(e.meldung()));
        return 1;
    }
}

// Left on the default GUI runtime, because the view PDFs need fonts and drawing.
const Befehl befehl("datev",
                    "datev DATENORDNER ZIEL.zip [--jahr JJJJ] [--berater N] [--mandant N] "
                    "[--skr04]",
                    "DATEV-Paket für die Kanzlei erstellen: Buchungsstapel, Belege, Originale",
                    datev);

} // namespace
} // namespace kontorello::cli

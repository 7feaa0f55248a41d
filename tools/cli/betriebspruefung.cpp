/*
 * Builds the tax-audit package of one calendar year and writes it as a ZIP to the target path.
 * Entries come from the outgoing archive, opened read-only with a view PDF drawn for each invoice
 * using the stored logo and document design, plus the received-invoice archive when its folder
 * exists. The command keeps the default GUI runtime because it draws those pages. The summary goes
 * to stdout; checksum deviations go to stderr with exit code 3, usage errors give 2 and any other
 * failure 1.
 */
#include "befehle.h"

#include "beleg/sicht_pdf.h"
#include "domain/ausgang/ablage.h"
#include "domain/basis/ablageorte.h"
#include "domain/basis/json_speicher.h"
#include "domain/basis/uhr.h"
#include "domain/export/pruefer_export.h"
#include "domain/rechnung/belegdesign.h"
#include "domain/rechnung/verkaeuferprofil.h"
#include "plattform/einstellungsspeicher.h"

#include <QDir>
#include <QFileInfo>

namespace kontorello::cli {
namespace {

using namespace kontorello::domain;

const QString AUFRUF =
    QStringLiteral("Aufruf: kontorello-cli betriebspruefung DATENORDNER JAHR ZIEL.zip");

// Exit code 3: the package was written, but filed files differ from their stored checksums.
int betriebspruefung(const QStringList &argumente) {
    if (argumente.size() != 3) {
        fehler(AUFRUF);
        return 2;
    }
    const QString ordner = argumente.at(0);
    bool ok = false;
    // toInt fails on text such as "25a"; the range then keeps the year to four digits, so "2025"
    // passes while "25" and "10000" are refused.
    const int jahr = argumente.at(1).toInt(&ok);
    if (!ok || jahr < 1900 || jahr > 9999) {
        fehler(QStringLiteral("„%1“ ist kein Jahr.\n%2").arg(argumente.at(1), AUFRUF));
        return 2;
    }
    if (!QFileInfo(ordner).isDir()) {
        fehler(QStringLiteral("Der Datenordner %1 existiert nicht.")
                   .arg(QDir::toNativeSeparators(ordner)));
        return 1;
    }
    try {
        const plattform::Einstellungsspeicher speicher;
        const Verkaeuferprofil profil = Verkaeuferprofil::laden(speicher);
        const Belegdesign design = ladeBelegdesign(speicher);
        const std::optional<QByteArray> logo = Verkaeuferprofil::ladeLogo(ordner);

        // Read only: an export beside a running program must never write the archive.
        const Ablage ablage = Ablage::oeffnenZumLesen(ablageorte::in(ordner, ablageorte::ausgang));
        for (const QString &h : ablage.hinweise())
            fehler(h);
        // The lambda captures logo and design by reference; both stay alive for as long as
        // prueferEintraegeAus runs.
        const PdfErzeuger pdf = [&](const Rechnung &r) {
            return beleg::baueSichtPdf(r, logo, design);
        };
        QList<Belegeintrag> eintraege = prueferEintraegeAus(ablage, jahr, pdf);
        // Opening the received-invoice archive would create its folders; an export only reads.
        const QString eingangsordner = ablageorte::in(ordner, ablageorte::eingang);
        if (QFileInfo(eingangsordner).isDir())
            eintraege += eingangsEintraegeAus(Eingangsablage::oeffnen(eingangsordner), jahr);
        // The period is the whole calendar year, from 1 January to 31 December.
        const ExportErgebnis e =
            erzeugePrueferExport(eintraege, unternehmenFuerExport(profil.name), QDate(jahr, 1, 1),
                                 QDate(jahr, 12, 31), Uhr().jetzt());
        json_speicher::schreibeDatei(argumente.at(2), e.bytes, Schreibart::ErsetzenUeberTemp);
        // The logo warning comes after the package is already written and does not change the exit
        // code.
        if (beleg::logoUnlesbar(logo))
            fehler(beleg::logoFehltMeldung());
        QString zeile =
            QStringLiteral("%1 Belege, %2 Prüfsummen bestätigt").arg(e.belege).arg(e.bestaetigt);
        if (!e.abweichungen.isEmpty())
            zeile += QStringLiteral(" — %1 Abweichung(en)!").arg(e.abweichungen.size());
        aus(zeile);
        // Deviations still leave the written package in place; exit 3 sets this case apart from a
        // failed export.
        if (!e.abweichungen.isEmpty()) {
            fehler(QStringLiteral("Prüfsumme weicht ab: %1")
                       .arg(e.abweichungen.join(QStringLiteral(", "))));
            return 3;
        }
        return 0;
    } catch (const Fehler &e) {
        fehler(QStringLiteral("Das Paket für die Betriebsprüfung ließ sich nicht erstellen: %1")
                   .arg(e.meldung()));
        return 1;
    }
}

const Befehl befehl("betriebspruefung", "betriebspruefung DATENORDNER JAHR ZIEL.zip",
                    "Paket für die Betriebsprüfung eines Jahres erstellen (Aus- und Eingang)",
                    betriebspruefung);

} // namespace
} // namespace kontorello::cli

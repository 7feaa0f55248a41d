/*
 * Derives the file name and the subject line under which a checked document goes to the
 * bookkeeping, and performs the upload through Buchhaltungsupload once an API key is present; the
 * upload reuses the derived file name.
 */
#include "domain/netz/uebergabe.h"
#include "domain/basis/format.h"

#include <QRegularExpression>

namespace kontorello::domain {

QString uebergabeDateiname(const Eingangsergebnis &ergebnis) {
    // A received name is kept only when it has a dot, taken as its extension; otherwise a name is
    // built from the invoice number, or "e-rechnung" when there is none.
    if (!ergebnis.dateiname.isEmpty() && ergebnis.dateiname.contains(QLatin1Char('.')))
        return ergebnis.dateiname;
    QString name = QStringLiteral("e-rechnung");
    if (ergebnis.rechnung && ergebnis.rechnung->nummer && !ergebnis.rechnung->nummer->isEmpty()) {
        name = *ergebnis.rechnung->nummer;
        static const QRegularExpression fremd(QStringLiteral("[^A-Za-z0-9._-]"));
        // Every character other than letters, digits, dot, underscore and hyphen becomes an
        // underscore: number "RE 17/3" gives "RE_17_3" before the extension.
        name.replace(fremd, QStringLiteral("_"));
    }
    // Only the pdfZugferd source gets ".pdf"; every other source is labelled ".xml".
    return name + (ergebnis.quelle == Quelle::pdfZugferd ? QStringLiteral(".pdf")
                                                         : QStringLiteral(".xml"));
}

QString uebergabeBetreff(const Eingangsergebnis &ergebnis) {
    QStringList teile{QStringLiteral("E-Rechnung")};
    if (ergebnis.rechnung) {
        const auto &r = *ergebnis.rechnung;
        if (r.nummer && !r.nummer->isEmpty())
            teile << *r.nummer;
        if (r.brutto)
            teile << eur(r.brutto) + QLatin1Char(' ') +
                         (r.waehrung && !r.waehrung->isEmpty() ? *r.waehrung
                                                               : QStringLiteral("EUR"));
    }
    // The green verdict is written out with its umlaut instead of the upper-cased ampelName; the
    // other verdicts use ampelName in capitals, all joined with " · " after number and gross
    // amount.
    QString urteil = ampelName(ergebnis.ampel).toUpper();
    if (ergebnis.ampel == Ampel::gruen)
        urteil = QStringLiteral("GRÜN");
    teile << QStringLiteral("geprüft: ") + urteil;
    return teile.join(QStringLiteral(" · "));
}

QString ladeBelegHoch(const Eingangsergebnis &ergebnis, const std::optional<QString> &apiSchluessel,
                      const QString &basis, const Netzoptionen &optionen) {
    // A key of only whitespace counts as missing, and the trimmed key is the one handed to the
    // upload.
    if (!apiSchluessel || apiSchluessel->trimmed().isEmpty())
        return QStringLiteral("Zuerst in den Einstellungen (Zahnrad oben) den Lexware-Office-API-"
                              "Schlüssel hinterlegen (Lexware-Konto → Public API).");
    const Buchhaltungsupload upload(apiSchluessel->trimmed(), basis, optionen);
    return upload.sendeBeleg(uebergabeDateiname(ergebnis), ergebnis.bytes).meldung;
}

} // namespace kontorello::domain

/*
 * Registers two command-line commands, ubl and cii, which share one routine and differ only in the
 * XML generator handed to it. The routine first turns the arguments into optional values. It then
 * loads the plan file, builds an invoice from it, and overrides the number, type and reference.
 * After checking that the invoice can be issued, it writes the generated bytes to standard output.
 * Exit code 2 means a usage error, 1 a failure while reading, building or writing, and 0 success.
 */
#include "befehle.h"

#include "domain/rechnung/ausstellbar.h"
#include "domain/rechnung/bauplan.h"
#include "domain/rechnung/generator_cii.h"
#include "domain/rechnung/generator_ubl.h"

#include <QFile>
#include <cstdio>

namespace kontorello::cli {
namespace {

using namespace kontorello::domain;

int erzeuge(const QStringList &argumente, const char *befehl,
            QByteArray (*erzeugeXml)(const Rechnung &)) {
    const QString aufruf =
        QStringLiteral("Aufruf: kontorello-cli %1 BAUPLAN.json [--nummer N] [--typ T] "
                       "[--referenz R] [--datum JJJJ-MM-TT]")
            .arg(QLatin1String(befehl));
    // Each value stays empty unless its option appears, so later steps can tell "not given" apart
    // from any given value.
    std::optional<QString> datei, nummer, typ, referenz;
    std::optional<QDate> datum;
    for (qsizetype i = 0; i < argumente.size(); ++i) {
        const QString &a = argumente.at(i);
        // Any argument without a leading "--" is taken as the plan path, and a second such
        // argument is rejected.
        if (!a.startsWith(QLatin1String("--"))) {
            if (datei) {
                fehler(QStringLiteral("Nur ein Bauplan pro Aufruf.\n%1").arg(aufruf));
                return 2;
            }
            datei = a;
            continue;
        }
        if (i + 1 >= argumente.size()) {
            fehler(QStringLiteral("Zu %1 fehlt der Wert.\n%2").arg(a, aufruf));
            return 2;
        }
        // Every option takes the next argument as its value unseen, so "--nummer --typ" sets the
        // number to "--typ".
        const QString wert = argumente.at(++i);
        if (a == QLatin1String("--nummer")) {
            nummer = wert;
        } else if (a == QLatin1String("--typ")) {
            // Only these three codes pass, because the result of ausCode is dereferenced below
            // without a check.
            if (wert != QLatin1String("380") && wert != QLatin1String("384") &&
                wert != QLatin1String("386")) {
                fehler(QStringLiteral("Unbekannter Belegtyp %1 — erlaubt sind 380, 384 und 386.")
                           .arg(wert));
                return 2;
            }
            typ = wert;
        } else if (a == QLatin1String("--referenz")) {
            referenz = wert;
        } else if (a == QLatin1String("--datum")) {
            const QDate d = QDate::fromString(wert, QStringLiteral("yyyy-MM-dd"));
            if (!d.isValid()) {
                fehler(QStringLiteral("%1 ist kein Datum der Form JJJJ-MM-TT.").arg(wert));
                return 2;
            }
            datum = d;
        } else {
            fehler(QStringLiteral("Unbekannte Option %1.\n%2").arg(a, aufruf));
            return 2;
        }
    }
    if (!datei) {
        fehler(aufruf);
        return 2;
    }

    QString meldung;
    const std::optional<Json> bauplan = liesBauplan(*datei, meldung);
    if (!bauplan) {
        fehler(meldung);
        return 1;
    }
    QByteArray xml;
    try {
        Rechnung r = rechnungAusBauplanDaten(*bauplan, datum);
        // Without a number the document is a preview and carries "ENTWURF".
        r.nummer = nummer;
        // Unlike number and reference, the type is overridden only when given.
        if (typ)
            r.typ = *ausCode(*typ);
        r.referenzAuf = referenz;
        pruefeAusstellbar(r);
        xml = erzeugeXml(r);
    } catch (const Fehler &e) {
        // Errors are prefixed with the plan path.
        fehler(QStringLiteral("%1: %2").arg(*datei, e.meldung()));
        return 1;
    }
    // The bytes go out unchanged with no trailing newline, and only a failing flush turns a
    // finished run into exit code 1.
    std::fwrite(xml.constData(), 1, static_cast<size_t>(xml.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

const Befehl ubl(
    "ubl", "ubl BAUPLAN.json [--nummer N] [--typ T] [--referenz R] [--datum JJJJ-MM-TT]",
    "Die XRechnung (UBL-XML) eines Bauplans auf die Standardausgabe schreiben",
    [](const QStringList &argumente) { return erzeuge(argumente, "ubl", erzeugeUbl); },
    Laufzeit::ohneGrafik);
const Befehl cii(
    "cii", "cii BAUPLAN.json [--nummer N] [--typ T] [--referenz R] [--datum JJJJ-MM-TT]",
    "Die CII-XML (ZUGFeRD/Factur-X) eines Bauplans auf die Standardausgabe schreiben",
    [](const QStringList &argumente) { return erzeuge(argumente, "cii", erzeugeCii); },
    Laufzeit::ohneGrafik);

} // namespace
} // namespace kontorello::cli

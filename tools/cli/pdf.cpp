/*
 * Generates either a readable invoice PDF ("pdf") or a ZUGFeRD hybrid ("zugferd") from a JSON
 * blueprint, with both commands sharing erzeuge. erzeuge parses the arguments into an Auftrag and
 * insists on a Qt GUI application for fonts. It then reads the blueprint plus an optional design
 * and logo, each capped at 16 MiB, and builds a Rechnung to which the number, type and reference
 * are applied. After pruefeAusstellbar, it renders the page, embeds CII XML for the hybrid, and
 * writes the result atomically. Argument errors give exit code 2 and every later failure gives 1.
 */
#include "befehle.h"

#include "beleg/sicht_pdf.h"
#include "domain/rechnung/ausstellbar.h"
#include "domain/rechnung/bauplan.h"
#include "domain/rechnung/belegdesign.h"
#include "domain/rechnung/generator_cii.h"
#include "domain/rechnung/zugferd.h"

#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>

namespace kontorello::cli {
namespace {

using namespace kontorello::domain;
using kontorello::beleg::Angebotssicht;

// Blueprints, designs and logos are far smaller; anything larger is refused unread.
constexpr qint64 HOECHSTGROESSE = 16 * 1024 * 1024;

// Checks the size before reading anything, so an oversized file is never loaded into memory. On
// failure the reason goes into meldung for the caller to print, and the same string is reused
// across the three files.
std::optional<QByteArray> liesDatei(const QString &pfad, QString &meldung) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        meldung = QStringLiteral("%1: Datei nicht lesbar (%2)").arg(pfad, f.errorString());
        return std::nullopt;
    }
    if (f.size() > HOECHSTGROESSE) {
        meldung = QStringLiteral("%1: Die Datei ist zu groß.").arg(pfad);
        return std::nullopt;
    }
    return f.readAll();
}

// The format is strict: "MM" and "dd" need two digits, so a single-digit month or day gives none.
std::optional<QDate> liesDatum(const QString &wert) {
    const QDate d = QDate::fromString(wert, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// Every optional stays empty unless its option was given. A repeated option overwrites the earlier
// value, so the last one given wins.
struct Auftrag {
    QString bauplan;
    QString ziel;
    std::optional<QString> nummer, typ, referenz, design, logo;
    std::optional<QDate> datum;
    std::optional<Angebotssicht> angebot;
};

// Parses the arguments; on failure prints the reason and returns none.
std::optional<Auftrag> liesArgumente(const QStringList &argumente, const QString &aufruf,
                                     const QStringList &typen) {
    Auftrag a;
    QStringList dateien;
    // Words not starting with "--" are collected as file names in order, so options may stand
    // before, between or after the two files.
    for (qsizetype i = 0; i < argumente.size(); ++i) {
        const QString &arg = argumente.at(i);
        if (!arg.startsWith(QLatin1String("--"))) {
            dateien << arg;
            continue;
        }
        const int werte = arg == QLatin1String("--angebot") ? 2 : 1;
        // "--angebot" needs two following words: with 3 arguments and "--angebot" at index 1, 1 +
        // 2 = 3 ≥ 3 reports the missing value, while at index 0 it consumes indices 1 and 2.
        if (i + werte >= argumente.size()) {
            fehler(QStringLiteral("Zu %1 fehlt der Wert.\n%2").arg(arg, aufruf));
            return std::nullopt;
        }
        // The value is taken as it stands, even if it starts with "--" itself.
        const QString wert = argumente.at(++i);
        if (arg == QLatin1String("--nummer")) {
            a.nummer = wert;
        } else if (arg == QLatin1String("--typ")) {
            // The allowed codes depend on the command, since typen is narrower for zugferd.
            if (!typen.contains(wert)) {
                fehler(QStringLiteral("Unbekannter Belegtyp %1 — erlaubt sind %2.")
                           .arg(wert, typen.join(QStringLiteral(", "))));
                return std::nullopt;
            }
            a.typ = wert;
        } else if (arg == QLatin1String("--referenz")) {
            a.referenz = wert;
        } else if (arg == QLatin1String("--datum")) {
            a.datum = liesDatum(wert);
            if (!a.datum) {
                fehler(QStringLiteral("%1 ist kein Datum der Form JJJJ-MM-TT.").arg(wert));
                return std::nullopt;
            }
        } else if (arg == QLatin1String("--design")) {
            a.design = wert;
        } else if (arg == QLatin1String("--logo")) {
            a.logo = wert;
        } else if (arg == QLatin1String("--angebot")) {
            // The second value of --angebot is its valid-until date, while wert is the quote
            // number.
            const QString bis = argumente.at(++i);
            const auto gueltig = liesDatum(bis);
            if (!gueltig) {
                fehler(QStringLiteral("%1 ist kein Datum der Form JJJJ-MM-TT.").arg(bis));
                return std::nullopt;
            }
            a.angebot = Angebotssicht{wert, *gueltig};
        } else {
            fehler(QStringLiteral("Unbekannte Option %1.\n%2").arg(arg, aufruf));
            return std::nullopt;
        }
    }
    // Exactly two file names are required: blueprint first, output second.
    if (dateien.size() != 2) {
        fehler(aufruf);
        return std::nullopt;
    }
    a.bauplan = dateien.at(0);
    a.ziel = dateien.at(1);
    return a;
}

int erzeuge(const QStringList &argumente, bool hybrid) {
    const QString befehl = hybrid ? QStringLiteral("zugferd") : QStringLiteral("pdf");
    const QString aufruf =
        QStringLiteral("Aufruf: kontorello-cli %1 BAUPLAN.json AUSGABE.pdf [--nummer N] [--typ T] "
                       "[--referenz R] [--datum JJJJ-MM-TT] [--design DESIGN.json] [--logo BILD] "
                       "[--angebot NUMMER GUELTIG_BIS]")
            .arg(befehl);
    // The credit-note page exists only on paper; the XML generators know 380, 384 and 386.
    const QStringList typen =
        hybrid ? QStringList{"380", "384", "386"} : QStringList{"380", "384", "386", "389"};
    const auto auftrag = liesArgumente(argumente, aufruf, typen);
    if (!auftrag)
        return 2;
    // Guards against the process having been started with a plain core application, which gives no
    // access to fonts for rendering.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        fehler(QStringLiteral("Für PDF-Dateien braucht kontorello-cli die Schriftverwaltung von "
                              "Qt GUI; dieses Programm wurde ohne sie gestartet."));
        return 1;
    }

    QString meldung;
    const auto bauplanText = liesDatei(auftrag->bauplan, meldung);
    if (!bauplanText) {
        fehler(meldung);
        return 1;
    }
    // Without --design the default-constructed design is used.
    Belegdesign design;
    if (auftrag->design) {
        const auto text = liesDatei(*auftrag->design, meldung);
        if (!text) {
            fehler(meldung);
            return 1;
        }
        // A design file that cannot be read as one gives the standard design, like the stored one.
        design = Belegdesign::ausText(QString::fromUtf8(*text));
    }
    std::optional<QByteArray> logo;
    if (auftrag->logo) {
        logo = liesDatei(*auftrag->logo, meldung);
        if (!logo) {
            fehler(meldung);
            return 1;
        }
    }

    QByteArray pdf;
    try {
        // Parses straight from the bytes. A syntax error surfaces as Json::exception below, and
        // any Fehler thrown in this block is reported with the blueprint path and exit code 1.
        const Json bauplan = Json::parse(bauplanText->constBegin(), bauplanText->constEnd());
        if (!bauplan.is_object()) {
            fehler(QStringLiteral("%1: Der Bauplan ist kein JSON-Objekt.").arg(auftrag->bauplan));
            return 1;
        }
        Rechnung r = rechnungAusBauplanDaten(bauplan, auftrag->datum);
        // Without a number (and without a quote view) the page is a draft preview.
        r.nummer = auftrag->nummer;
        if (auftrag->typ)
            r.typ = *ausCode(*auftrag->typ);
        r.referenzAuf = auftrag->referenz;
        pruefeAusstellbar(r);
        // Decoded once here, so the page does not try the broken image a second time.
        if (beleg::logoUnlesbar(logo))
            logo.reset();
        pdf = beleg::baueSichtPdf(r, logo, design, auftrag->angebot);
        // The hybrid takes the finished page and embeds XML generated from the same Rechnung, so
        // the page and the XML come from one set of data.
        if (hybrid)
            pdf = baueZugferd(pdf, erzeugeCii(r));
    } catch (const Json::exception &e) {
        fehler(QStringLiteral("%1: Kein gültiges JSON (%2)")
                   .arg(auftrag->bauplan, QString::fromUtf8(e.what())));
        return 1;
    } catch (const Fehler &e) {
        fehler(QStringLiteral("%1: %2").arg(auftrag->bauplan, e.meldung()));
        return 1;
    }

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, a short write or a failed commit leaves any existing file untouched. The checks
    // short-circuit in that order.
    QSaveFile ziel(auftrag->ziel);
    if (!ziel.open(QIODevice::WriteOnly) || ziel.write(pdf) != pdf.size() || !ziel.commit()) {
        fehler(QStringLiteral("%1: Datei nicht schreibbar (%2)")
                   .arg(auftrag->ziel, ziel.errorString()));
        return 1;
    }
    // The page is complete without the logo; the user still needs to know it is missing.
    if (auftrag->logo && !logo)
        fehler(beleg::logoFehltMeldung());
    return 0;
}

const Befehl pdf("pdf",
                 "pdf BAUPLAN.json AUSGABE.pdf [--nummer N] [--typ T] [--referenz R] "
                 "[--datum JJJJ-MM-TT] [--design DESIGN.json] [--logo BILD] "
                 "[--angebot NUMMER GUELTIG_BIS]",
                 "Die lesbare PDF-Seite einer Rechnung aus einem Bauplan erzeugen",
                 [](const QStringList &argumente) { return erzeuge(argumente, false); });
const Befehl zugferd("zugferd",
                     "zugferd BAUPLAN.json AUSGABE.pdf [--nummer N] [--typ T] [--referenz R] "
                     "[--datum JJJJ-MM-TT] [--design DESIGN.json] [--logo BILD] "
                     "[--angebot NUMMER GUELTIG_BIS]",
                     "Eine ZUGFeRD-Rechnung (PDF/A-3 mit eingebetteter XML) aus einem Bauplan "
                     "erzeugen",
                     [](const QStringList &argumente) { return erzeuge(argumente, true); });

} // namespace
} // namespace kontorello::cli

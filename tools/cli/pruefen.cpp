/*
 * Checks incoming e-invoice files one by one. Each file is read with liesEingangsdatei and judged
 * by liesEingangAls, from the recipient's view by default or the issuer's view with
 * --als-aussteller. Every result increments one of three traffic-light counters. With --json each
 * file's result is printed as a JSON object; otherwise a summary line per file is followed by its
 * findings, with a closing count line at the end. The exit code reflects the worst outcome over
 * all files.
 */
#include "befehle.h"

#include "domain/basis/json_speicher.h"
#include "domain/eingang/eingang.h"

#include <QFileInfo>

namespace kontorello::cli {
namespace {

using namespace kontorello::domain;
namespace js = kontorello::domain::json_speicher;

// Absent values become JSON null rather than being left out, so every key is always present.
Json optText(const std::optional<QString> &t) {
    return t ? js::text(*t) : Json(nullptr);
}
Json optCent(const std::optional<qint64> &c) {
    return c ? Json(*c) : Json(nullptr);
}

// Builds an object with a fixed set of keys for every invoice, with nulls where nothing was read.
// This lets consumers rely on the same shape across files.
Json rechnungAlsJson(const GeleseneRechnung &r) {
    Json j = Json::object();
    j["nummer"] = optText(r.nummer);
    j["datum"] = optText(r.datum);
    j["typCode"] = optText(r.typCode);
    j["waehrung"] = optText(r.waehrung);
    j["kaeuferReferenz"] = optText(r.kaeuferReferenz);
    j["lieferdatum"] = optText(r.lieferdatum);
    j["leistungVon"] = optText(r.leistungVon);
    j["leistungBis"] = optText(r.leistungBis);
    j["verkaeuferName"] = optText(r.verkaeuferName);
    j["verkaeuferSteuerId"] = optText(r.verkaeuferSteuerId);
    j["verkaeuferLand"] = optText(r.verkaeuferLand);
    j["kaeuferName"] = optText(r.kaeuferName);
    j["kaeuferSteuerId"] = optText(r.kaeuferSteuerId);
    j["summePositionen"] = optCent(r.summePositionen);
    j["netto"] = optCent(r.netto);
    j["ust"] = optCent(r.ust);
    j["brutto"] = optCent(r.brutto);
    j["vorausbezahlt"] = optCent(r.vorausbezahlt);
    j["zahlbetrag"] = optCent(r.zahlbetrag);
    Json gruppen = Json::array();
    for (const Steuergruppe &g : r.steuergruppen) {
        Json e = Json::object();
        e["basis"] = optCent(g.basis);
        e["betrag"] = optCent(g.betrag);
        // A rate that is missing, NaN or infinite becomes null, since JSON numbers cannot hold NaN
        // or infinity.
        e["satz"] = g.satz && std::isfinite(*g.satz) ? Json(*g.satz) : Json(nullptr);
        e["kategorie"] = optText(g.kategorie);
        gruppen.push_back(std::move(e));
    }
    j["steuergruppen"] = std::move(gruppen);
    Json positionen = Json::array();
    for (const GelesenePosition &p : r.positionen)
        positionen.push_back(Json{{"netto", optCent(p.netto)}});
    j["positionen"] = std::move(positionen);
    return j;
}

// The JSON form of one file's result. It uses the machine names from quelleName, ampelName and
// sevName rather than the German words used for text output.
Json alsJson(const Eingangsergebnis &e) {
    Json j = Json::object();
    j["datei"] = js::text(e.dateiname);
    j["quelle"] = js::text(quelleName(e.quelle));
    j["ampel"] = js::text(ampelName(e.ampel));
    j["xmlName"] = optText(e.xmlName);
    j["rechnung"] = e.rechnung ? rechnungAlsJson(*e.rechnung) : Json(nullptr);
    Json befunde = Json::array();
    for (const Befund &b : e.befunde) {
        Json f = Json::object();
        f["sev"] = js::text(sevName(b.sev));
        f["code"] = js::text(b.code);
        f["text"] = js::text(b.text);
        f["norm"] = js::text(b.norm);
        f["technisch"] = b.technisch;
        befunde.push_back(std::move(f));
    }
    j["befunde"] = std::move(befunde);
    return j;
}

// German words for the text output. A value outside the three cases yields an empty string.
QString ampelWort(Ampel a) {
    switch (a) {
    case Ampel::gruen:
        return QStringLiteral("grün");
    case Ampel::amber:
        return QStringLiteral("gelb");
    case Ampel::rot:
        return QStringLiteral("rot");
    }
    return {};
}

QString sevWort(Sev s) {
    switch (s) {
    case Sev::ok:
        return QStringLiteral("ok");
    case Sev::hinweis:
        return QStringLiteral("Hinweis");
    case Sev::fehler:
        return QStringLiteral("Fehler");
    }
    return {};
}

int pruefen(const QStringList &argumente) {
    QStringList dateien = argumente;
    // Both flags may appear anywhere and any number of times. removeAll strips every copy, so only
    // file paths remain in dateien.
    const bool json = dateien.removeAll(QStringLiteral("--json")) > 0;
    // Own invoices are checked as their issuer sees them: no hints meant for a recipient.
    const Sicht sicht = dateien.removeAll(QStringLiteral("--als-aussteller")) > 0
                            ? Sicht::aussteller
                            : Sicht::empfaenger;
    if (dateien.isEmpty()) {
        fehler(
            QStringLiteral("Aufruf: kontorello-cli pruefen [--json] [--als-aussteller] DATEI …"));
        return 2;
    }
    // Only files that could be read count towards gruen, gelb and rot. An amber result counts as
    // gelb, and anything not green or amber counts as rot.
    int gruen = 0, gelb = 0, rot = 0, unlesbar = 0;
    for (const QString &pfad : dateien) {
        const Eingangsdatei datei = liesEingangsdatei(pfad);
        if (!datei.gelesen) {
            fehler(QStringLiteral("%1: %2").arg(pfad, datei.fehler));
            ++unlesbar;
            continue;
        }
        // Only the file name is passed on, so the path is not repeated in results.
        const Eingangsergebnis e = liesEingangAls(datei.bytes, QFileInfo(pfad).fileName(), sicht);
        (e.ampel == Ampel::gruen ? gruen : e.ampel == Ampel::amber ? gelb : rot)++;
        // In JSON mode the per-file text and the final summary are both skipped, so stdout carries
        // only the JSON objects.
        if (json) {
            aus(QString::fromUtf8(js::alsText(alsJson(e))));
            continue;
        }
        aus(QStringLiteral("%1: %2 – Ampel %3 – %4")
                .arg(e.dateiname, bezeichnung(e.quelle), ampelWort(e.ampel), e.klartext()));
        for (const Befund &b : e.befunde) {
            // The standard reference is appended in parentheses only when a finding names one.
            const QString norm = b.norm.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(b.norm);
            // Official technical warnings are listed but marked: they never sway the verdict.
            const QString wort =
                b.technisch ? QStringLiteral("Technischer Hinweis") : sevWort(b.sev);
            aus(QStringLiteral("  [%1] %2: %3%4").arg(wort, b.code, b.text, norm));
        }
    }
    // The checked total leaves out unreadable files: 3 files with 1 unreadable and 2 green print
    // "2 Datei(en) geprüft: 2 grün, 0 gelb, 0 rot, 1 nicht lesbar."
    if (!json)
        aus(QStringLiteral("%1 Datei(en) geprüft: %2 grün, %3 gelb, %4 rot, %5 nicht lesbar.")
                .arg(gruen + gelb + rot)
                .arg(gruen)
                .arg(gelb)
                .arg(rot)
                .arg(unlesbar));
    // Any unreadable file gives 2 even if others are red. Otherwise any red gives 1, and only an
    // all green or amber run gives 0.
    if (unlesbar > 0)
        return 2;
    return rot > 0 ? 1 : 0;
}

// Registered as not drawing, so main starts it with a core application and no platform plugin.
const Befehl befehl("pruefen", "pruefen [--json] [--als-aussteller] DATEI …",
                    "E-Rechnungen prüfen und das Ergebnis je Datei zeigen (empfangene, mit "
                    "--als-aussteller eigene)",
                    pruefen, Laufzeit::ohneGrafik);

} // namespace
} // namespace kontorello::cli

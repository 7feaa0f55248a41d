/*
 * Works out whether a UBL or CII document declares XRechnung 3.0 in its specification identifier
 * and, if it does, runs the national and Peppol rule table over a model read from it.
 * xrechnungKennung sorts the identifier string into keine, standard, erweiterung, cvd or
 * andereVersion. xrechnungPruefung reads the EN 16931 model, sorts its identifier, reads the extra
 * XRechnung terms, then filters the rules by syntax and scope before calling each check.
 * xrechnungGewichtung reweighs EN 16931 findings afterwards, and xrechnungVersionsHinweis turns an
 * outdated version into one hint. The rule table is built once and shared by every call.
 */
#include "domain/eingang/norm/xrechnung.h"

#include "domain/eingang/norm/knoten.h"
#include "domain/eingang/norm/xrechnung_modell.h"

#include <QRegularExpression>

namespace kontorello::domain {

namespace {

const QString UBL_RECHNUNG =
    QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:Invoice-2");
const QString UBL_GUTSCHRIFT =
    QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2");
const QString CII = QStringLiteral("urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100");

// National rules come first, then the Peppol rules, and findings come out of xrechnungPruefung in
// this order.
std::vector<Xregel> baueTabelle() {
    std::vector<Xregel> regeln;
    norm::nationaleRegeln(regeln);
    norm::peppolRegeln(regeln);
    return regeln;
}

} // namespace

XrechnungKennung xrechnungKennung(const QString &spezifikation) {
    // The pattern captures digits with any number of dot groups after "xrechnung_", in any letter
    // case. For example "...xrechnung_2.3" captures "2.3". The static regex is compiled only once.
    static const QRegularExpression VERSION(QStringLiteral("xrechnung_([0-9]+(?:\\.[0-9]+)*)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch treffer = VERSION.match(spezifikation);
    // Without a match the result is art keine with an empty version.
    if (!treffer.hasMatch())
        return {};
    XrechnungKennung k;
    k.version = treffer.captured(1);
    // Only "3.0" itself or "3.0." followed by more counts as 3.0. So "3.0.2" passes, while "3.01"
    // and "3" become andereVersion, which keeps the captured text for the hint.
    if (k.version != QLatin1String("3.0") && !k.version.startsWith(QLatin1String("3.0."))) {
        k.art = XrechnungArt::andereVersion;
        return k;
    }
    // The extension marker is tested before the CVD marker, so an identifier that holds both
    // counts as erweiterung.
    if (spezifikation.contains(QLatin1String("#conformant#urn:xeinkauf.de:kosit:extension:")))
        k.art = XrechnungArt::erweiterung;
    else if (spezifikation.contains(QLatin1String("xrechnung:cvd_")))
        k.art = XrechnungArt::cvd;
    else
        k.art = XrechnungArt::standard;
    return k;
}

XrechnungKennung xrechnungKennungVon(const XmlDokument &dokument) {
    using namespace norm::knoten;
    const auto *w = dokument.wurzel();
    const QString ns = dokument.wurzelNamensraum();
    norm::Term spezifikation;
    // Only the root namespace is compared here, not the root name. Any other namespace leaves the
    // term empty, and the result is then keine.
    if (ns == UBL_RECHNUNG || ns == UBL_GUTSCHRIFT)
        spezifikation = text(kind(w, CBC, "CustomizationID"));
    else if (ns == CII)
        spezifikation = text(kind(kind(kind(w, RSM, "ExchangedDocumentContext"), RAM,
                                       "GuidelineSpecifiedDocumentContextParameter"),
                                  RAM, "ID"));
    return xrechnungKennung(norm::rein(spezifikation));
}

const std::vector<Xregel> &xrechnungRegeln() {
    // The function-local static is built on first use, and its initialisation is thread-safe by
    // the language rules. The returned reference stays valid for the rest of the program.
    static const std::vector<Xregel> regeln = baueTabelle();
    return regeln;
}

QList<Befund> xrechnungPruefung(const XmlDokument &dokument) {
    const QString name = dokument.wurzelName();
    const QString ns = dokument.wurzelNamensraum();
    std::optional<norm::Modell> modell;
    // Root name and namespace must belong together. An Invoice root in the CreditNote namespace,
    // for example, gets no XRechnung layer.
    if ((name == QLatin1String("Invoice") && ns == UBL_RECHNUNG) ||
        (name == QLatin1String("CreditNote") && ns == UBL_GUTSCHRIFT))
        modell = norm::liesUbl(dokument);
    else if (name == QLatin1String("CrossIndustryInvoice") && ns == CII)
        modell = norm::liesCii(dokument);
    else
        return {};
    const XrechnungKennung kennung = xrechnungKennung(norm::rein(modell->spezifikation));
    // Outdated versions get no rule run here; xrechnungVersionsHinweis covers them instead.
    if (kennung.art == XrechnungArt::keine || kennung.art == XrechnungArt::andereVersion)
        return {};
    const bool ubl = modell->syntax == norm::Syntax::ubl;
    const norm::XModell x =
        ubl ? norm::liesXUbl(dokument, *modell) : norm::liesXCii(dokument, *modell);
    // The pruefling holds only references to modell, x and dokument, all of which live until this
    // function returns.
    const norm::XPruefling pruefling{*modell, x, dokument};
    const Normsyntax syntax = ubl ? Normsyntax::ubl : Normsyntax::cii;
    QList<Befund> befunde;
    for (const Xregel &regel : xrechnungRegeln()) {
        // A rule marked for one syntax is skipped for the other; beide rules always run.
        if (regel.syntax != Normsyntax::beide && regel.syntax != syntax)
            continue;
        // Extension rules run only on extension documents, and CVD rules only on CVD documents.
        // Rules for alle run on every 3.0 document.
        if ((regel.geltung == XrechnungGeltung::erweiterung &&
             kennung.art != XrechnungArt::erweiterung) ||
            (regel.geltung == XrechnungGeltung::cvd && kennung.art != XrechnungArt::cvd))
            continue;
        // A check returns nullopt when its rule holds. Otherwise it returns the text of the
        // finding.
        const std::optional<QString> text = regel.pruefe(pruefling);
        if (!text)
            continue;
        Befund b;
        b.sev = regel.sev;
        b.code = QString::fromLatin1(regel.id);
        b.text = *text;
        b.norm = XRECHNUNG_NORM;
        // Every severity other than fehler is flagged technisch, so warnings stay apart from real
        // errors.
        b.technisch = regel.sev != Sev::fehler;
        befunde.append(b);
    }
    return befunde;
}

void xrechnungGewichtung(QList<Befund> &enBefunde, const XrechnungKennung &kennung) {
    // BR-CO-16 findings of every severity are dropped for extension documents.
    if (kennung.art == XrechnungArt::erweiterung)
        enBefunde.removeIf([](const Befund &b) { return b.code == QLatin1String("BR-CO-16"); });
    for (Befund &b : enBefunde) {
        // Only fehler findings for these two codes are lowered to hinweis; findings already at
        // hinweis stay as they are. This part does not look at the kennung.
        if (b.sev == Sev::fehler &&
            (b.code == QLatin1String("BR-CL-21") || b.code == QLatin1String("BR-CL-23"))) {
            b.sev = Sev::hinweis;
            b.technisch = true;
        }
    }
}

std::optional<Befund> xrechnungVersionsHinweis(const XrechnungKennung &kennung) {
    if (kennung.art != XrechnungArt::andereVersion)
        return std::nullopt;
    // The version goes into the text exactly as the identifier wrote it.
    return Befund{Sev::hinweis, QStringLiteral("XRECHNUNG-VERSION"),
                  QStringLiteral("Die Rechnung ist als XRechnung %1 gekennzeichnet. Öffentliche "
                                 "Auftraggeber nehmen seit 2024 nur noch XRechnung 3.0 an – für "
                                 "ein Behördenportal muss der Absender sie neu ausstellen. Als "
                                 "E-Rechnung nach EN 16931 ist sie unten geprüft.")
                      .arg(kennung.version),
                  XRECHNUNG_NORM};
}

} // namespace kontorello::domain

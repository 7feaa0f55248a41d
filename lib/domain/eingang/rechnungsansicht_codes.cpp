/*
 * Turns the code values read from an e-invoice into German display texts: VAT category codes in a
 * long and a short form, VATEX exemption reason codes, note subject codes and allowance or charge
 * reason codes. Each function trims and upper-cases the code before it looks it up in a fixed
 * table, so lower case or padding in the document still finds its entry. When a code is not in a
 * table, the function shows the code itself with a short prefix, so nothing the document carries
 * is hidden. Empty input gives empty text everywhere, except that steuerkategorieKurz returns the
 * trimmed input as it is.
 */
#include "domain/eingang/rechnungsansicht_codes.h"

#include <QHash>
#include <QRegularExpression>

namespace kontorello::domain {

namespace {

// Shared fallback for codes with no table entry: "95x" becomes "Code 95x".
QString alsCode(const QString &code) {
    return QStringLiteral("Code %1").arg(code);
}

} // namespace

// "S" maps to an empty text, so the standard rate gets no extra wording next to its percentage.
// The "Z" rate has a name of its own.
QString steuerkategorieName(const QString &code) {
    static const QHash<QString, QString> namen{
        {QStringLiteral("S"), QString()},
        {QStringLiteral("Z"), QStringLiteral("Nullsatz")},
        {QStringLiteral("E"), QStringLiteral("steuerfrei")},
        {QStringLiteral("AE"), QStringLiteral("Steuerschuldnerschaft des Leistungsempfängers")},
        {QStringLiteral("K"), QStringLiteral("innergemeinschaftliche Lieferung, steuerfrei")},
        {QStringLiteral("G"), QStringLiteral("Ausfuhr in ein Land außerhalb der EU, steuerfrei")},
        {QStringLiteral("O"), QStringLiteral("nicht steuerbar")},
        {QStringLiteral("L"), QStringLiteral("Kanarische Inseln (IGIC)")},
        {QStringLiteral("M"), QStringLiteral("Ceuta und Melilla (IPSI)")},
        {QStringLiteral("B"), QStringLiteral("Split-Payment (Italien)")}};
    const QString c = code.trimmed().toUpper();
    if (c.isEmpty())
        return {};
    // Unknown codes keep the document's own case in the fallback: " q " gives "Kategorie q", not
    // "Kategorie Q".
    return namen.contains(c) ? namen.value(c) : QStringLiteral("Kategorie %1").arg(code.trimmed());
}

// The short table has no entries for "S" and "Z", so those come back as the trimmed input in its
// original case: "s" gives "s" and "Z" gives "Z". An empty code also gives empty text through this
// same fallback.
QString steuerkategorieKurz(const QString &code) {
    static const QHash<QString, QString> namen{
        {QStringLiteral("E"), QStringLiteral("steuerfrei")},
        {QStringLiteral("AE"), QStringLiteral("Reverse Charge")},
        {QStringLiteral("K"), QStringLiteral("innergem. Lieferung")},
        {QStringLiteral("G"), QStringLiteral("Ausfuhr")},
        {QStringLiteral("O"), QStringLiteral("nicht steuerbar")},
        {QStringLiteral("L"), QStringLiteral("IGIC")},
        {QStringLiteral("M"), QStringLiteral("IPSI")},
        {QStringLiteral("B"), QStringLiteral("Split-Payment")}};
    const QString c = code.trimmed().toUpper();
    return namen.value(c, code.trimmed());
}

// True only for an exempt category E whose exemption reason text mentions the small-business rule.
// Another category with the same reason text gives false.
bool istKleinunternehmer(const QString &kategorie, const QString &grund) {
    // The word boundary after 19 stops "§ 190" from matching, while "§19" and "§ 19 UStG" do
    // match. The other two alternatives match anywhere in the text, in any case, so
    // "Kleinunternehmerregelung" also counts.
    static const QRegularExpression para19(QStringLiteral("§\\s*19\\b|kleinunternehm|franchise"),
                                           QRegularExpression::CaseInsensitiveOption);
    return kategorie.trimmed().toUpper() == QLatin1String("E") && para19.match(grund).hasMatch();
}

// Whole codes with a fixed wording are checked first. After that, EU article codes get a wording
// built from their parts, French codes get a generic text, and anything else is shown as "Code …".
QString befreiungscodeText(const QString &vatex) {
    const QString code = vatex.trimmed().toUpper();
    static const QHash<QString, QString> eigene{
        {QStringLiteral("VATEX-EU-AE"),
         QStringLiteral("Steuerschuldnerschaft des Leistungsempfängers (Reverse Charge)")},
        {QStringLiteral("VATEX-EU-IC"),
         QStringLiteral("Steuerfreie innergemeinschaftliche Lieferung")},
        {QStringLiteral("VATEX-EU-G"),
         QStringLiteral("Steuerfreie Ausfuhr in ein Land außerhalb der EU")},
        {QStringLiteral("VATEX-EU-O"), QStringLiteral("Nicht der Umsatzsteuer unterliegend")},
        {QStringLiteral("VATEX-EU-D"), QStringLiteral("Differenzbesteuerung – Reisebüros")},
        {QStringLiteral("VATEX-EU-F"),
         QStringLiteral("Differenzbesteuerung – Gebrauchtgegenstände")},
        {QStringLiteral("VATEX-EU-I"), QStringLiteral("Differenzbesteuerung – Kunstgegenstände")},
        {QStringLiteral("VATEX-EU-J"),
         QStringLiteral("Differenzbesteuerung – Sammlungsstücke und Antiquitäten")},
        {QStringLiteral("VATEX-FR-FRANCHISE"),
         QStringLiteral("Kleinunternehmer nach französischem Recht (franchise en base)")},
        {QStringLiteral("VATEX-FR-AE"),
         QStringLiteral("Steuerschuldnerschaft des Leistungsempfängers nach französischem Recht")}};
    // The upper-cased lookup lets "vatex-eu-ae" find its entry. The EU entries here take priority
    // over the article pattern below.
    if (eigene.contains(code))
        return eigene.value(code);

    // The EU codes name an article of the VAT directive, with paragraph and point.
    static const QHash<QString, QString> artikel{
        {QStringLiteral("79"),
         QStringLiteral("Nicht Teil der Bemessungsgrundlage: im Namen und für Rechnung des "
                        "Kunden verauslagte Beträge (durchlaufende Posten)")},
        {QStringLiteral("132"),
         QStringLiteral("Steuerbefreiung bestimmter, dem Gemeinwohl dienender Tätigkeiten")},
        {QStringLiteral("135"),
         QStringLiteral("Steuerbefreiung anderer Tätigkeiten (etwa Finanz-, Versicherungs- "
                        "oder Grundstücksumsätze)")},
        {QStringLiteral("143"), QStringLiteral("Steuerbefreiung bei der Einfuhr")},
        {QStringLiteral("144"),
         QStringLiteral("Steuerbefreiung von Dienstleistungen im Zusammenhang mit der Einfuhr")},
        {QStringLiteral("146"), QStringLiteral("Steuerbefreiung bei der Ausfuhr")},
        {QStringLiteral("148"),
         QStringLiteral("Steuerbefreiung im internationalen See- und Luftverkehr")},
        {QStringLiteral("151"),
         QStringLiteral("Steuerbefreiung für diplomatische und gleichgestellte Umsätze")},
        {QStringLiteral("153"), QStringLiteral("Steuerbefreiung der Leistungen von Vermittlern")},
        {QStringLiteral("159"),
         QStringLiteral("Steuerbefreiung im Zusammenhang mit dem internationalen Warenverkehr")},
        {QStringLiteral("309"),
         QStringLiteral("Sonderregelung für Reisebüros, Leistungen außerhalb der EU")}};
    // Group 1 is the article number. An optional dash is then followed by a paragraph made of
    // digits (group 2) and point letters (group 3). Codes such as "VATEX-EU-AE" have no digits
    // after "EU-", so this pattern does not match them.
    static const QRegularExpression eu(QStringLiteral("^VATEX-EU-(\\d+)(?:-(\\d*)([A-Z]*))?$"));
    if (const auto m = eu.match(code); m.hasMatch()) {
        // Worked example: "VATEX-EU-132-1I" becomes "Steuerbefreiung bestimmter, dem Gemeinwohl
        // dienender Tätigkeiten (Art. 132 Abs. 1 Buchst. i MwStSystRL)". "VATEX-EU-79-C" has no
        // paragraph digits and gives "Art. 79 Buchst. c".
        QString quelle = QStringLiteral("Art. ") + m.captured(1);
        if (!m.captured(2).isEmpty())
            quelle += QStringLiteral(" Abs. ") + m.captured(2);
        // The letter was upper-cased together with the whole code, so it is lowered again to match
        // how points are usually written.
        if (!m.captured(3).isEmpty())
            quelle += QStringLiteral(" Buchst. ") + m.captured(3).toLower();
        quelle += QStringLiteral(" MwStSystRL");
        // An article number missing from the table still gets its source, for example
        // "Steuerbefreiung (Art. 999 MwStSystRL)".
        const QString thema = artikel.value(m.captured(1), QStringLiteral("Steuerbefreiung"));
        return QStringLiteral("%1 (%2)").arg(thema, quelle);
    }
    // Only French codes without their own entry reach this branch. The text quotes the code as the
    // document wrote it, not upper-cased.
    if (code.startsWith(QLatin1String("VATEX-FR-")))
        return QStringLiteral("Steuerbefreiung nach französischem Recht (%1)").arg(vatex.trimmed());
    return vatex.trimmed().isEmpty() ? QString() : alsCode(vatex.trimmed());
}

// Gives the heading for a note from its UNTDID 4451 subject code, or empty text when the note has
// no code.
QString hinweisBetreff(const QString &code) {
    static const QHash<QString, QString> namen{
        {QStringLiteral("AAA"), QStringLiteral("Warenbeschreibung")},
        {QStringLiteral("AAB"), QStringLiteral("Zahlungsbedingungen")},
        {QStringLiteral("AAC"), QStringLiteral("Gefahrgut, Zusatzangaben")},
        {QStringLiteral("AAD"), QStringLiteral("Gefahrgut, technische Bezeichnung")},
        {QStringLiteral("AAI"), QStringLiteral("Allgemeine Angaben")},
        {QStringLiteral("AAJ"), QStringLiteral("Weitere Verkaufsbedingungen")},
        {QStringLiteral("AAK"), QStringLiteral("Preisbedingungen")},
        {QStringLiteral("AAR"), QStringLiteral("Lieferbedingungen")},
        {QStringLiteral("ABL"), QStringLiteral("Behördliche Angaben")},
        {QStringLiteral("ABN"), QStringLiteral("Buchhaltungsangaben")},
        {QStringLiteral("ACB"), QStringLiteral("Zusätzliche Angaben")},
        {QStringLiteral("ADU"), QStringLiteral("Anmerkung")},
        {QStringLiteral("CUS"), QStringLiteral("Zollangaben")},
        {QStringLiteral("PMD"), QStringLiteral("Zahlungsdetails")},
        {QStringLiteral("PMT"), QStringLiteral("Zahlungsangaben")},
        {QStringLiteral("REG"), QStringLiteral("Rechtliche Angaben")},
        {QStringLiteral("SUR"), QStringLiteral("Anmerkung des Lieferanten")},
        {QStringLiteral("TXD"), QStringLiteral("Steuerliche Angaben")},
        {QStringLiteral("ZZZ"), QStringLiteral("Vereinbarte Angaben")}};
    const QString c = code.trimmed().toUpper();
    if (c.isEmpty())
        return {};
    // Unlike the other fallbacks, this one quotes the upper-cased code: "xyz" gives "Hinweis (Code
    // XYZ)".
    return namen.contains(c) ? namen.value(c) : QStringLiteral("Hinweis (%1)").arg(alsCode(c));
}

// Allowances and charges use separate code lists, so the flag decides which table is searched.
// "ABL" as a charge gives "Zusätzliche Verpackung", but as an allowance it is not found.
QString zuAbschlagGrund(const QString &code, bool zuschlag) {
    static const QHash<QString, QString> nachlaesse{
        {QStringLiteral("41"), QStringLiteral("Bonus für vorzeitige Fertigstellung")},
        {QStringLiteral("42"), QStringLiteral("Sonstiger Bonus")},
        {QStringLiteral("60"), QStringLiteral("Mengenrabatt des Herstellers")},
        {QStringLiteral("62"), QStringLiteral("Rabatt für Militärangehörige")},
        {QStringLiteral("63"), QStringLiteral("Rabatt wegen Arbeitsunfall")},
        {QStringLiteral("64"), QStringLiteral("Sondervereinbarung")},
        {QStringLiteral("65"), QStringLiteral("Rabatt wegen Produktionsfehler")},
        {QStringLiteral("66"), QStringLiteral("Neueröffnungsrabatt")},
        {QStringLiteral("67"), QStringLiteral("Musterrabatt")},
        {QStringLiteral("68"), QStringLiteral("Auslaufrabatt")},
        {QStringLiteral("70"), QStringLiteral("Incoterm-Nachlass")},
        {QStringLiteral("71"), QStringLiteral("Nachlass ab Schwellenwert")},
        {QStringLiteral("88"), QStringLiteral("Material-Zu- oder Abschlag")},
        {QStringLiteral("95"), QStringLiteral("Rabatt")},
        {QStringLiteral("100"), QStringLiteral("Sonderrabatt")},
        {QStringLiteral("102"), QStringLiteral("Langfristiger Festrabatt")},
        {QStringLiteral("103"), QStringLiteral("Befristeter Rabatt")},
        {QStringLiteral("104"), QStringLiteral("Standardrabatt")},
        {QStringLiteral("105"), QStringLiteral("Jahresumsatzrabatt")}};
    static const QHash<QString, QString> zuschlaege{
        {QStringLiteral("AA"), QStringLiteral("Werbung")},
        {QStringLiteral("AAA"), QStringLiteral("Telekommunikation")},
        {QStringLiteral("ABK"), QStringLiteral("Sonstiges")},
        {QStringLiteral("ABL"), QStringLiteral("Zusätzliche Verpackung")},
        {QStringLiteral("ADR"), QStringLiteral("Sonstige Leistungen")},
        {QStringLiteral("ADT"), QStringLiteral("Abholung")},
        {QStringLiteral("FC"), QStringLiteral("Fracht")},
        {QStringLiteral("FI"), QStringLiteral("Finanzierung")},
        {QStringLiteral("LA"), QStringLiteral("Etikettierung")},
        {QStringLiteral("PC"), QStringLiteral("Verpackung")},
        {QStringLiteral("SAA"), QStringLiteral("Versand und Abwicklung")},
        {QStringLiteral("ZZZ"), QStringLiteral("Vereinbarter Zuschlag")}};
    const QString c = code.trimmed().toUpper();
    if (c.isEmpty())
        return {};
    const auto &namen = zuschlag ? zuschlaege : nachlaesse;
    // A code from the other list is not looked up across tables: "95" on a charge falls back to
    // "Code 95".
    return namen.contains(c) ? namen.value(c) : alsCode(code.trimmed());
}

} // namespace kontorello::domain

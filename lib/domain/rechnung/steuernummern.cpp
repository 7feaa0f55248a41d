/*
 * Checks the tax identifiers a user types and returns at most one finding for each: nullopt means
 * no remark, otherwise a Nummernbefund marked as error or hint. Input is normalised first by
 * sauber (upper case, only A–Z and 0–9) or by nurZiffern, so blanks, dots and slashes never count.
 * The own German VAT ID is checked for prefix, length and its ISO 7064 check digit. The customer
 * check reuses that check for German IDs, downgraded to a hint, and for other IDs checks only the
 * EU prefix list and the length.
 */
#include "domain/rechnung/steuernummern.h"

#include <QStringList>

namespace kontorello::domain {

namespace {

// Greece is "EL" in VAT IDs; "GR" and "XI" are deliberately absent.
const QStringList EU_LAENDER = {
    QStringLiteral("AT"), QStringLiteral("BE"), QStringLiteral("BG"), QStringLiteral("CY"),
    QStringLiteral("CZ"), QStringLiteral("DE"), QStringLiteral("DK"), QStringLiteral("EE"),
    QStringLiteral("EL"), QStringLiteral("ES"), QStringLiteral("FI"), QStringLiteral("FR"),
    QStringLiteral("HR"), QStringLiteral("HU"), QStringLiteral("IE"), QStringLiteral("IT"),
    QStringLiteral("LT"), QStringLiteral("LU"), QStringLiteral("LV"), QStringLiteral("MT"),
    QStringLiteral("NL"), QStringLiteral("PL"), QStringLiteral("PT"), QStringLiteral("RO"),
    QStringLiteral("SE"), QStringLiteral("SI"), QStringLiteral("SK"),
};

// Only ASCII 0–9 count here; QChar::isDigit would also accept digits of other scripts, which the
// checks would then count or feed into the check-digit arithmetic.
bool istZiffer(QChar c) {
    return c >= u'0' && c <= u'9';
}

Nummernbefund fehler(const QString &meldung) {
    return {true, meldung};
}
Nummernbefund hinweis(const QString &meldung) {
    return {false, meldung};
}

} // namespace

// For example "de 123.456.788" becomes "DE123456788"; characters outside A–Z after upper-casing,
// such as umlauts, are dropped as well.
QString sauber(const QString &text) {
    QString s;
    for (const QChar c : text.toUpper())
        if ((c >= u'A' && c <= u'Z') || istZiffer(c))
            s.append(c);
    return s;
}

QString nurZiffern(const QString &text) {
    QString s;
    for (const QChar c : text)
        if (istZiffer(c))
            s.append(c);
    return s;
}

// Expects digits only; the one caller here passes the first eight after checking that all nine are
// digits. Each step adds the digit to p, reduces mod 10 (0 becomes 10), doubles and reduces mod
// 11. For 12345678, p runs 2, 8, 2, 1, 1, 3, 9, 3, so the digit is 11 − 3 = 8. p is never 0, and a
// result of 10 becomes 0.
int ustIdPruefziffer(const QString &achtZiffern) {
    int p = 10;
    for (const QChar c : achtZiffern) {
        int s = (c.unicode() - u'0' + p) % 10;
        if (s == 0)
            s = 10;
        p = (2 * s) % 11;
    }
    const int ziffer = 11 - p;
    return ziffer == 10 ? 0 : ziffer;
}

std::optional<Nummernbefund> pruefeEigeneUstId(const QString &text) {
    const QString s = sauber(text);
    // An empty field gives no finding, so an optional field left blank passes.
    if (s.isEmpty())
        return std::nullopt;
    if (!s.startsWith(QStringLiteral("DE")))
        return fehler(QStringLiteral("Eine deutsche USt-IdNr. beginnt mit „DE“."));
    const QString r = s.mid(2);
    if (r.size() == 9 && std::all_of(r.begin(), r.end(), istZiffer)) {
        if (ustIdPruefziffer(r.left(8)) == r.at(8).unicode() - u'0')
            return std::nullopt;
        return fehler(QStringLiteral(
            "Die Prüfziffer stimmt nicht. Die letzte Ziffer wird aus den ersten acht berechnet "
            "— eine ausgedachte Nummer besteht die Prüfung fast nie, und ein Zahlendreher fällt "
            "so auf. Bitte mit dem Bescheid des Bundeszentralamts vergleichen."));
    }
    return fehler(
        QStringLiteral("Nach „DE“ folgen genau 9 Ziffern — hier sind es %1. Beispiel: DE123456789")
            .arg(r.size()));
}

std::optional<Nummernbefund> pruefeSteuernummer(const QString &text) {
    const qsizetype n = nurZiffern(text).size();
    // Only the digit count matters, so 12/345/67890 counts as 10 digits. Twelve digits are
    // accepted as well, and an empty field gives no hint.
    if (n == 0 || (n >= 10 && n <= 13))
        return std::nullopt;
    return hinweis(QStringLiteral("Eine deutsche Steuernummer hat 10 bis 11 Ziffern "
                                  "(Landesschema) oder 13 (bundeseinheitlich) — hier sind es %1.")
                       .arg(n));
}

std::optional<Nummernbefund> pruefeKundenUstId(const QString &text) {
    const QString s = sauber(text);
    if (s.isEmpty())
        return std::nullopt;
    // A customer's number only informs: the same findings as for the own ID, but as hints.
    if (s.startsWith(QStringLiteral("DE"))) {
        // The original text is passed on and cleaned again inside; its error is returned as a hint
        // with the same message.
        if (const auto befund = pruefeEigeneUstId(text))
            return hinweis(befund->meldung);
        return std::nullopt;
    }
    // The prefix must be a listed code, so GR, XI and non-EU codes fall through to the last hint.
    // n counts every character after the code, letters included: ATU12345678 gives 9.
    if (s.size() >= 2 && EU_LAENDER.contains(s.left(2))) {
        const qsizetype n = s.size() - 2;
        if (n >= 8 && n <= 12)
            return std::nullopt;
        return hinweis(QStringLiteral("Ungewöhnliche Länge: In der EU folgen dem Ländercode 8 bis "
                                      "12 Zeichen, hier sind es %1.")
                           .arg(n));
    }
    return hinweis(QStringLiteral("Beginnt nicht mit einem EU-Ländercode. Bei Reverse-Charge "
                                  "gehört die USt-IdNr. des Kunden mit Länderkürzel auf die "
                                  "Rechnung."));
}

} // namespace kontorello::domain

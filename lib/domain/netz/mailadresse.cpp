/*
 * Checks one typed e-mail address without any network access and explains a refusal in German.
 * pruefeMailadresse trims the text, rejects control characters, then scans it once for separators
 * and angle brackets outside quoted names. It splits a "Name <address>" form into its parts and
 * finally tests the bare address with adressform. The helpers abgelehnt, ungueltig and mehrere
 * build the refused results. maildomain extracts the lower-cased domain after the last at sign.
 */
#include "domain/netz/mailadresse.h"

#include <QRegularExpression>

namespace kontorello::domain {

namespace {

Mailadresse abgelehnt(const QString &fehler) {
    return {QString(), QString(), fehler};
}

// Control characters are turned into blanks before the input is quoted back, so a line break typed
// by the user cannot break the message text.
Mailadresse ungueltig(const QString &eingabe) {
    QString sichtbar = eingabe;
    sichtbar.replace(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]+")),
                     QStringLiteral(" "));
    return abgelehnt(
        QStringLiteral("\u201E%1\u201C ist keine gültige E-Mail-Adresse.").arg(sichtbar.trimmed()));
}

Mailadresse mehrere() {
    return abgelehnt(QStringLiteral("Bitte genau eine E-Mail-Adresse angeben, nicht mehrere."));
}

// The unquoted text of a quoted display name ("Muster, Max").
QString ohneAnfuehrung(const QString &s) {
    // Skips the first and last character (the quotes) and drops each escaping backslash, keeping
    // the character after it: the quoted name "A\"B" gives A"B. A backslash right before the
    // closing quote is kept as is.
    QString r;
    for (qsizetype i = 1; i + 1 < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('\\') && i + 2 < s.size())
            ++i;
        r += s.at(i);
    }
    return r;
}

// local@domain without blanks, quotes, brackets or separators; the domain has at least two
// labels, none empty and none starting or ending in a hyphen.
bool adressform(const QString &a) {
    // Blanks, brackets, quotes, backslash, comma, semicolon and colon are refused anywhere, and
    // exactly one at sign is required. Example: "max@kunde" fails because its domain has only one
    // label, and "max@-kunde.de" because a label starts with a hyphen.
    static const QRegularExpression verboten(QStringLiteral("[\\s<>()\\[\\],;:\\\\\"]"));
    if (a.contains(verboten) || a.count(QLatin1Char('@')) != 1)
        return false;
    const qsizetype at = a.indexOf(QLatin1Char('@'));
    const QString lokal = a.left(at);
    if (lokal.isEmpty() || lokal.startsWith(QLatin1Char('.')) || lokal.endsWith(QLatin1Char('.')) ||
        lokal.contains(QStringLiteral("..")))
        return false;
    const QStringList teile = a.mid(at + 1).split(QLatin1Char('.'));
    if (teile.size() < 2)
        return false;
    for (const QString &teil : teile)
        if (teil.isEmpty() || teil.startsWith(QLatin1Char('-')) || teil.endsWith(QLatin1Char('-')))
            return false;
    return true;
}

} // namespace

Mailadresse pruefeMailadresse(const QString &eingabe) {
    const QString t = eingabe.trimmed();
    if (t.isEmpty())
        return abgelehnt(QStringLiteral("Die E-Mail-Adresse fehlt."));
    // A line break could open a header of its own; a tab (pasted from a table) is only a blank.
    static const QRegularExpression steuerzeichen(QStringLiteral("[\\x00-\\x08\\x0a-\\x1f\\x7f]"));
    if (t.contains(steuerzeichen))
        return ungueltig(t);

    // Separators and brackets count only outside a quoted display name.
    bool inAnfuehrung = false;
    bool trenner = false;
    qsizetype auf = -1, zu = -1;
    int anzahlAuf = 0, anzahlZu = 0;
    // Inside quotes a backslash skips the next character, so an escaped quote does not end the
    // name. Only the first < and > positions are remembered; the counts reveal a second bracketed
    // address.
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (inAnfuehrung) {
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char('"'))
                inAnfuehrung = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inAnfuehrung = true;
        } else if (c == QLatin1Char(',') || c == QLatin1Char(';')) {
            trenner = true;
        } else if (c == QLatin1Char('<')) {
            if (anzahlAuf++ == 0)
                auf = i;
        } else if (c == QLatin1Char('>')) {
            if (anzahlZu++ == 0)
                zu = i;
        }
    }
    // An unclosed quote makes the text unreadable, so it is reported as invalid, not as several
    // addresses.
    if (inAnfuehrung)
        return ungueltig(t);
    if (trenner || anzahlAuf > 1 || anzahlZu > 1)
        return mehrere();

    Mailadresse ergebnis;
    QString adresse = t;
    if (anzahlAuf == 1 || anzahlZu == 1) {
        if (anzahlAuf != 1 || anzahlZu != 1 || zu < auf)
            return ungueltig(t);
        const QString danach = t.mid(zu + 1).trimmed();
        if (!danach.isEmpty())
            return danach.contains(QLatin1Char('@')) ? mehrere() : ungueltig(t);
        adresse = t.mid(auf + 1, zu - auf - 1).trimmed();
        const QString name = t.left(auf).trimmed();
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) &&
            name.endsWith(QLatin1Char('"'))) {
            ergebnis.name = ohneAnfuehrung(name).trimmed();
        } else if (name.contains(QLatin1Char('"'))) {
            return ungueltig(t);
        } else if (name.contains(QLatin1Char('@'))) {
            // "a@x.de <b@y.de>" names two addresses, not a person.
            return mehrere();
        } else {
            ergebnis.name = name;
        }
    }
    static const QRegularExpression leer(QStringLiteral("\\s"));
    if (adresse.contains(leer))
        return adresse.count(QLatin1Char('@')) > 1
                   ? mehrere()
                   : abgelehnt(QStringLiteral("Die E-Mail-Adresse darf keine Leerzeichen "
                                              "enthalten."));
    if (!adressform(adresse))
        return ungueltig(t);
    ergebnis.adresse = adresse;
    return ergebnis;
}

std::optional<QString> maildomain(const QString &adresse) {
    const int at = adresse.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return std::nullopt;
    return adresse.mid(at + 1).trimmed().toLower();
}

} // namespace kontorello::domain

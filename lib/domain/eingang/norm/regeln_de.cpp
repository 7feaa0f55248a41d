/*
 * Builds the German national invoice rules as a table of Xregel entries. Each entry has an id, a
 * severity, a syntax, a document scope (ALLE, EXT or CVD), a description, and a check that returns
 * nullopt when the invoice passes or a message when it fails. The checks read a prepared
 * XPruefling: p.m holds the general invoice model and p.x the extra fields these rules need.
 * nationaleRegeln only appends the entries and evaluates nothing itself. Helpers in the anonymous
 * namespace share the logic for payment means, IBANs, identifier schemes, cash-discount lines and
 * clean-vehicle positions.
 */
#include "domain/eingang/norm/codelisten_daten.h"
#include "domain/eingang/norm/pruefling.h"
#include "domain/eingang/norm/xrechnung_modell.h"

#include <QRegularExpression>
#include <QSet>

// The national XRechnung rules (BR-DE-…, BR-TMP-…), those of the extension (BR-DEX-…) and of
// the clean-vehicles documents (…-CVD-…).

namespace kontorello::domain::norm {

namespace {

using Ergebnis = std::optional<QString>;
// Warnings are registered with severity hinweis rather than fehler.
constexpr Sev FEHLER = Sev::fehler;
constexpr Sev WARNUNG = Sev::hinweis;
constexpr Normsyntax BEIDE = Normsyntax::beide;
constexpr Normsyntax UBL = Normsyntax::ubl;
constexpr Normsyntax CII = Normsyntax::cii;
constexpr XrechnungGeltung ALLE = XrechnungGeltung::alle;
constexpr XrechnungGeltung EXT = XrechnungGeltung::erweiterung;
constexpr XrechnungGeltung CVD = XrechnungGeltung::cvd;

// False gives nullopt, which is the passing result every check returns; true gives the fixed
// message.
Ergebnis wenn(bool faellt, const char *text) {
    if (!faellt)
        return std::nullopt;
    return QString::fromUtf8(text);
}

// Shortened for messages: the value as written, at most 60 characters.
QString zitat(const Term &t) {
    // A 75-character value becomes its first 60 characters plus an ellipsis; the result is wrapped
    // in German quotation marks.
    QString s = rein(t);
    if (s.size() > 60)
        s = s.left(60) + QStringLiteral("…");
    return QStringLiteral("„%1“").arg(s);
}

bool istCode(const Term &t, std::initializer_list<const char *> codes) {
    // The comparison is exact and case-sensitive, so "m1" does not match "M1".
    const QString c = rein(t);
    for (const char *code : codes)
        if (c == QLatin1String(code))
            return true;
    return false;
}

// These code groups decide which of the BR-DE-23, 24 and 25 pairs a payment means falls under. A
// code outside all three groups is checked by none of those pairs.
bool ueberweisung(const XZahlungsart &z) {
    return istCode(z.code, {"30", "58"});
}
bool kartenzahlung(const XZahlungsart &z) {
    return istCode(z.code, {"48", "54", "55"});
}
bool lastschrift(const XZahlungsart &z) {
    return istCode(z.code, {"59"});
}

// Parts of a direct debit (BG-19) beside this payment means: in UBL the mandate below it, in
// CII the mandate reference, creditor id or debited account, wherever they stand.
bool lastschriftTeile(const XPruefling &p, const XZahlungsart &z) {
    // In UBL the mandate sits under its own payment means, so that means' flag decides. In CII,
    // mandate and creditor id are document-wide, so their presence counts for every payment means,
    // while the debited account is taken from this means alone.
    if (p.m.syntax == Syntax::ubl)
        return z.lastschrift;
    return p.x.mandat.has_value() || p.x.glaeubigerId.has_value() || z.belastetesKonto.has_value();
}

// The first payment means of a kind where `fehlerhaft` holds.
template <typename Art, typename Pruef>
Ergebnis ersteZahlungsart(const XPruefling &p, Art art, Pruef fehlerhaft, const char *text) {
    // Only the first failing means is reported, with its code put in place of %1.
    for (const XZahlungsart &z : p.x.zahlungsarten)
        if (art(z) && fehlerhaft(z))
            return QString::fromUtf8(text).arg(rein(z.code));
    return std::nullopt;
}

bool grossbuchstabe(QChar c) {
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}
bool ziffer(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// An IBAN as the official rule reads it: blanks ignored, two capitals, two digits, up to 30
// letters or digits, check sum 97-10 (letters count from 10 on, in the rule's own way).
bool ibanGueltig(const Term &t) {
    // All whitespace is removed first, so "DE89 3704 …" is read as "DE893704…".
    QString s;
    for (const QChar c : t.value_or(QString()))
        if (!c.isSpace())
            s.append(c);
    // A length of 4 to 34 leaves room for the country, the check digits and up to 30 further
    // characters.
    if (s.size() < 4 || s.size() > 34 || !grossbuchstabe(s[0]) || !grossbuchstabe(s[1]) ||
        !ziffer(s[2]) || !ziffer(s[3]))
        return false;
    // Lower-case letters pass this test, but the fold below gives them values above 35.
    for (const QChar c : s)
        if (!ziffer(c) && !grossbuchstabe(c) && !(c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            return false;
    int rest = 0;
    // The first four characters move to the end before folding, as the 97-10 check requires. For
    // "DE89…", the fold starts with the account part and ends with D=13, E=14, 8, 9.
    for (const QChar c : s.mid(4) + s.left(4)) {
        const int cp = c.unicode();
        // Digits map by cp−48 to 0–9; letters map by cp−55, so 'A' is 10 and 'Z' is 35, while 'a'
        // is 42. Values of 10 or more are folded in as two decimal digits (×100), and single
        // digits as one digit (×10).
        const int wert = cp > 64 ? cp - 55 : cp - 48;
        // Taking the remainder at each step keeps rest below 97, so rest × 100 plus a letter value
        // stays far inside an int.
        rest = wert >= 10 ? (rest * 100 + wert) % 97 : (rest * 10 + wert) % 97;
    }
    // Only remainder 1 is valid; an absent or empty term has already failed the length test.
    return rest == 1;
}

bool hatDreiZiffern(const Term &t) {
    int n = 0;
    // Digits count wherever they stand, so "+49 (0)" has exactly three and passes.
    for (const QChar c : rein(t))
        n += ziffer(c) ? 1 : 0;
    return n >= 3;
}

// One "@" with something on both sides, no blanks, and a domain of at least two non-empty parts
// separated by dots.
bool emailForm(const Term &t) {
    // Only the ASCII blank is tested here.
    const QString s = rein(t);
    if (s.contains(QLatin1Char(' ')))
        return false;
    const QStringList teile = s.split(QLatin1Char('@'));
    if (teile.size() != 2 || teile[0].isEmpty())
        return false;
    // The domain needs at least one dot and no empty label. "a@b" fails with one part; "a@.de" and
    // "a@b." fail on an empty part. Nothing else about the labels is checked.
    const QStringList domain = teile[1].split(QLatin1Char('.'));
    if (domain.size() < 2)
        return false;
    for (const QString &d : domain)
        if (d.isEmpty())
            return false;
    return true;
}

// The machine-readable cash-discount lines in the payment terms: every line that starts with
// "#" has the fixed form, and a line break follows the last one.
Ergebnis skonto(const XPruefling &p) {
    // Payment terms that are absent altogether pass.
    const Term &t = p.x.zahlungsbedingungen;
    if (!t)
        return std::nullopt;
    static const QRegularExpression ZEILE(QStringLiteral(
        "^#SKONTO#TAGE=[0-9]+#PROZENT=[0-9]+\\.[0-9]{2}(#BASISBETRAG=-?[0-9]+\\.[0-9]{2})?#$"));
    // Without a "#" there is no cash-discount line at all.
    if (!t->contains(QLatin1Char('#')))
        return std::nullopt;
    static const QRegularExpression UMBRUECHE(QStringLiteral("\\r?\\n"));
    bool skontozeilen = false;
    // Each line is simplified before the test: outer whitespace is dropped and inner runs shrink
    // to one blank, which the pattern then rejects. "#SKONTO#TAGE=14#PROZENT=2.00#" passes.
    // "#SKONTO#TAGE=14#PROZENT=2#" fails for lacking two decimals.
    // "#SKONTO#TAGE=14#PROZENT=2.00#BASISBETRAG=-5.00#" passes.
    for (const QString &zeile : t->split(UMBRUECHE)) {
        const QString z = zeile.simplified();
        // Lines not starting with "#" count as free text and are skipped, whatever hashes they
        // hold inside.
        if (!z.startsWith(QLatin1Char('#')))
            continue;
        skontozeilen = true;
        if (!ZEILE.match(z).hasMatch())
            return QStringLiteral(
                       "Die Skonto-Angabe in den Zahlungsbedingungen (BT-20) hat nicht die "
                       "vorgeschriebene Form „#SKONTO#TAGE=n#PROZENT=n.nn#“ (Großbuchstaben, "
                       "ohne Leerzeichen): %1.")
                .arg(zitat(z));
    }
    // When a "#" occurs but opens no line, there are no discount lines and the text passes.
    if (!skontozeilen)
        return std::nullopt;
    static const QRegularExpression ABSCHNITT(QStringLiteral("#.+#"));
    // ende becomes the end of the last "#…#" span in the whole text. Since "." does not cross a
    // line break, each span stays within one line. A span inside a later prose line also counts.
    qsizetype ende = 0;
    for (auto it = ABSCHNITT.globalMatch(*t); it.hasNext();)
        ende = it.next().capturedEnd();
    static const QRegularExpression UMBRUCH(QStringLiteral("^[ \\t\\r\\n]*\\n"));
    // After that span, only blanks, tabs and CRs may come before a newline. "…2.00#\n" passes;
    // "…2.00#" at the very end fails, and so does "…2.00# Text\n".
    if (UMBRUCH.match(t->mid(ende)).hasMatch())
        return std::nullopt;
    return QStringLiteral("Nach der letzten Skonto-Zeile in den Zahlungsbedingungen (BT-20) fehlt "
                          "der Zeilenumbruch.");
}

Ergebnis steuerkennung(const XPruefling &p) {
    // pruefe keeps only the first listed category code it meets. When nurUst is set, a category
    // counts only if its ust flag is set.
    static const QSet<QString> KATEGORIEN = {"S", "Z", "E", "AE", "K", "G", "L", "M"};
    QString gefunden;
    auto pruefe = [&](const std::optional<Kategorie> &k, bool nurUst) {
        if (gefunden.isEmpty() && k && (!nurUst || k->ust) && KATEGORIEN.contains(rein(k->code)))
            gefunden = rein(k->code);
    };
    const bool cii = p.m.syntax == Syntax::cii;
    // In CII, position categories count only with ust set; in UBL, any listed category of a
    // position counts, and the allowance/charge categories are added below.
    for (const Position &pos : p.m.positionen)
        pruefe(pos.kategorie, cii);
    // In CII the official rule reaches the categories of allowances and charges only through
    // a path that never matches; it is followed here for the same verdict.
    if (!cii)
        for (const Zuschlag &z : p.m.zuschlaege)
            pruefe(z.kategorie, false);
    // The rule is satisfied by a tax representative or by any filled seller tax id. If no listed
    // category is found, there is nothing to check.
    if (gefunden.isEmpty() || p.m.steuervertreter)
        return std::nullopt;
    for (const Term &id : p.m.verkaeufer.steuerIds)
        if (gefuellt(id))
            return std::nullopt;
    return QStringLiteral("Die Rechnung wendet die Umsatzsteuerkategorie %1 an, nennt aber weder "
                          "USt-IdNr. noch Steuernummer des Verkäufers (BT-31/BT-32) noch einen "
                          "Steuervertreter (BG-11).")
        .arg(gefunden);
}

Ergebnis lieferortFehlt(const XPruefling &p, bool ort) {
    // Reports at the first delivery address that lacks the part; ort selects the city (BR-DE-10)
    // or the postal code (BR-DE-11).
    for (const XAdresse &a : p.x.lieferadressen)
        if (!gefuellt(ort ? a.ort : a.plz))
            return ort ? QStringLiteral("In der Lieferanschrift fehlt der Ort (BT-77).")
                       : QStringLiteral("In der Lieferanschrift fehlt die Postleitzahl (BT-78).");
    return std::nullopt;
}

// Whether a direct debit (BG-19) is there at all, and its mandate, creditor id and account.
struct Lastschrift {
    // da is true once any direct-debit part is seen; the other three flags are what BR-DE-30 and
    // BR-DE-31 weigh against each other.
    bool da = false;
    bool mandat = false;
    bool glaeubiger = false;
    bool konto = false;
};

Lastschrift lastschriftAngaben(const XPruefling &p) {
    Lastschrift l;
    // In UBL, the direct-debit flag of a payment means stands for the mandate, so mandat simply
    // follows da. Only an account under a flagged means counts.
    if (p.m.syntax == Syntax::ubl) {
        for (const XZahlungsart &z : p.x.zahlungsarten) {
            l.da = l.da || z.lastschrift;
            l.konto = l.konto || (z.lastschrift && z.belastetesKonto.has_value());
        }
        l.glaeubiger = p.x.glaeubigerId.has_value();
        l.mandat = l.da;
        return l;
    }
    // In CII, each part is taken wherever it stands, and any one of them announces a direct debit.
    l.mandat = p.x.mandat.has_value();
    l.glaeubiger = p.x.glaeubigerId.has_value();
    for (const XZahlungsart &z : p.x.zahlungsarten)
        l.konto = l.konto || z.belastetesKonto.has_value();
    l.da = l.mandat || l.glaeubiger || l.konto;
    return l;
}

bool leistungszeitFehlt(const XPruefling &p) {
    // A delivery date or an invoice period settles it. Otherwise every position needs its own
    // period. With no positions at all, nothing counts as missing.
    if (p.m.lieferdatum || p.m.zeitraum)
        return false;
    for (const Position &pos : p.m.positionen)
        if (!pos.zeitraum)
            return true;
    return false;
}

// Holds the types BR-DEX-01 accepts; each entry is compared as a whole string, exactly.
const QStringList &dexMimeTypen() {
    static const QStringList typen = {
        QStringLiteral("application/pdf"),
        QStringLiteral("image/png"),
        QStringLiteral("image/jpeg"),
        QStringLiteral("text/csv"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"),
        QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"),
        QStringLiteral("application/xml")};
    return typen;
}

// --- extension: identifier schemes, with the three codes the extension adds ---

bool erweiterungsSchema(const Term &schema, Codeliste liste, bool sepa) {
    // The value is simplified first, so outer blanks are ignored but an inner blank, as in "XR
    // 01", fails. XR01 to XR03 are accepted on top of the list, and SEPA only when sepa is set.
    const QString s = schema.value_or(QString()).simplified();
    if (s.contains(QLatin1Char(' ')))
        return false;
    return s == QLatin1String("XR01") || s == QLatin1String("XR02") || s == QLatin1String("XR03") ||
           (sepa && s == QLatin1String("SEPA")) || imCodeliste(liste, s);
}

// The first identifier with a scheme attribute whose scheme is off the list.
Ergebnis ersteKennung(const QList<Kennung> &kennungen, Codeliste liste, bool sepa,
                      const char *text) {
    // Identifiers without a scheme are skipped; the first scheme off the list fills %1 in quotes.
    for (const Kennung &k : kennungen)
        if (k.schema && !erweiterungsSchema(k.schema, liste, sepa))
            return QString::fromUtf8(text).arg(QStringLiteral("„%1“").arg(rein(k.schema)));
    return std::nullopt;
}

// The identifiers of the parties that may carry a SEPA creditor id (seller, payee), or of the
// others (buyer, tax representative).
QList<Kennung> parteikennungen(const Modell &m, bool glaeubigerSeite) {
    // Gives seller plus payee, or buyer plus tax representative; an absent optional party
    // contributes an empty list.
    if (glaeubigerSeite)
        return m.verkaeufer.kennungen +
               (m.zahlungsempfaenger ? m.zahlungsempfaenger->kennungen : QList<Kennung>());
    return m.kaeufer.kennungen +
           (m.steuervertreter ? m.steuervertreter->kennungen : QList<Kennung>());
}

// --- clean vehicles ---

int cvdKlassen(const Position &pos) {
    // This counts rather than flags, so the CVD-06 rules can demand exactly one. The scheme must
    // equal "CVD" exactly, untrimmed.
    int n = 0;
    for (const Kennung &k : pos.klassifikationen)
        n += k.schema == QStringLiteral("CVD") ? 1 : 0;
    return n;
}

int cvaMerkmale(const Position &pos) {
    // The property name must equal "cva" exactly; each matching property adds one.
    int n = 0;
    for (const auto &[name, wert] : pos.merkmale)
        n += name == QStringLiteral("cva") ? 1 : 0;
    return n;
}

template <typename Pruef>
Ergebnis erstePosition(const XPruefling &p, Pruef fehlerhaft, const char *text) {
    // The index i lets positionName name the failing position in %1; only the first failing
    // position is reported.
    for (qsizetype i = 0; i < p.m.positionen.size(); ++i)
        if (fehlerhaft(p.m.positionen[i]))
            return QString::fromUtf8(text).arg(positionName(p.m, i));
    return std::nullopt;
}

} // namespace

// Appends in table order after whatever entries the vector already holds.
void nationaleRegeln(std::vector<Xregel> &regeln) {
    regeln.insert(
        regeln.end(),
        {
            {"BR-DE-1", FEHLER, BEIDE, ALLE, "Die Rechnung enthält Zahlungsanweisungen (BG-16).",
             [](const XPruefling &p) {
                 // Any payment means at all satisfies this rule; what each means must contain is
                 // left to BR-DE-23 to BR-DE-25.
                 return wenn(p.x.zahlungsarten.isEmpty(),
                             "Die Zahlungsanweisungen (BG-16) fehlen: Die Rechnung sagt nicht, "
                             "wie bezahlt werden soll (Zahlungsart, bei Überweisung mit "
                             "Bankverbindung).");
             }},
            {"BR-DE-2", FEHLER, BEIDE, ALLE, "Der Verkäufer nennt einen Kontakt (BG-6).",
             [](const XPruefling &p) {
                 // Fires only when a seller is present. BR-DE-5 to BR-DE-7 then check the single
                 // contact fields, and only when a contact exists.
                 return wenn(p.m.verkaeuferDa && !p.x.verkaeuferKontakt.da,
                             "Die Kontaktangaben des Verkäufers (BG-6: Ansprechpartner, Telefon, "
                             "E-Mail) fehlen.");
             }},
            {"BR-DE-3", FEHLER, BEIDE, ALLE, "Die Anschrift des Verkäufers nennt den Ort (BT-37).",
             [](const XPruefling &p) {
                 // Fires only for a seller address that is present; the same holds for the postal
                 // code and for the buyer address below.
                 return wenn(p.x.verkaeuferAdresse.da && !gefuellt(p.x.verkaeuferAdresse.ort),
                             "In der Anschrift des Verkäufers fehlt der Ort (BT-37).");
             }},
            {"BR-DE-4", FEHLER, BEIDE, ALLE,
             "Die Anschrift des Verkäufers nennt die Postleitzahl (BT-38).",
             [](const XPruefling &p) {
                 return wenn(p.x.verkaeuferAdresse.da && !gefuellt(p.x.verkaeuferAdresse.plz),
                             "In der Anschrift des Verkäufers fehlt die Postleitzahl (BT-38).");
             }},
            {"BR-DE-5", FEHLER, BEIDE, ALLE,
             "Der Kontakt des Verkäufers nennt einen Namen (BT-41).",
             [](const XPruefling &p) {
                 return wenn(p.x.verkaeuferKontakt.da && !gefuellt(p.x.verkaeuferKontakt.name),
                             "Im Kontakt des Verkäufers fehlt der Ansprechpartner (BT-41).");
             }},
            {"BR-DE-6", FEHLER, BEIDE, ALLE,
             "Der Kontakt des Verkäufers nennt eine Telefonnummer (BT-42).",
             [](const XPruefling &p) {
                 return wenn(p.x.verkaeuferKontakt.da && !gefuellt(p.x.verkaeuferKontakt.telefon),
                             "Im Kontakt des Verkäufers fehlt die Telefonnummer (BT-42).");
             }},
            {"BR-DE-7", FEHLER, BEIDE, ALLE,
             "Der Kontakt des Verkäufers nennt eine E-Mail-Adresse (BT-43).",
             [](const XPruefling &p) {
                 return wenn(p.x.verkaeuferKontakt.da && !gefuellt(p.x.verkaeuferKontakt.email),
                             "Im Kontakt des Verkäufers fehlt die E-Mail-Adresse (BT-43).");
             }},
            {"BR-DE-8", FEHLER, BEIDE, ALLE, "Die Anschrift des Käufers nennt den Ort (BT-52).",
             [](const XPruefling &p) {
                 return wenn(p.x.kaeuferAdresse.da && !gefuellt(p.x.kaeuferAdresse.ort),
                             "In der Anschrift des Käufers fehlt der Ort (BT-52).");
             }},
            {"BR-DE-9", FEHLER, BEIDE, ALLE,
             "Die Anschrift des Käufers nennt die Postleitzahl (BT-53).",
             [](const XPruefling &p) {
                 return wenn(p.x.kaeuferAdresse.da && !gefuellt(p.x.kaeuferAdresse.plz),
                             "In der Anschrift des Käufers fehlt die Postleitzahl (BT-53).");
             }},
            {"BR-DE-10", FEHLER, BEIDE, ALLE, "Eine Lieferanschrift nennt den Ort (BT-77).",
             [](const XPruefling &p) { return lieferortFehlt(p, true); }},
            {"BR-DE-11", FEHLER, BEIDE, ALLE,
             "Eine Lieferanschrift nennt die Postleitzahl (BT-78).",
             [](const XPruefling &p) { return lieferortFehlt(p, false); }},
            {"BR-DE-14", FEHLER, BEIDE, ALLE,
             "Jede Steueraufschlüsselung nennt ihren Steuersatz (BT-119).",
             [](const XPruefling &p) -> Ergebnis {
                 // Every tax breakdown needs an explicit rate; the first breakdown without one is
                 // named through gruppenName.
                 for (const Steuergruppe &g : p.m.gruppen)
                     if (!gefuellt(g.kategorie.satz))
                         return QStringLiteral("In der %1 fehlt der Steuersatz (BT-119) – auch "
                                               "0 % muss ausdrücklich dastehen.")
                             .arg(gruppenName(g));
                 return std::nullopt;
             }},
            {"BR-DE-15", FEHLER, BEIDE, ALLE, "Die Rechnung nennt eine Käuferreferenz (BT-10).",
             [](const XPruefling &p) {
                 // Only presence is checked, not the form of the reference.
                 return wenn(!gefuellt(p.x.kaeuferReferenz),
                             "Die Käuferreferenz (BT-10) fehlt. Öffentliche Auftraggeber "
                             "verlangen dort ihre Leitweg-ID; ohne sie kann das Rechnungsportal "
                             "die Rechnung nicht zuordnen.");
             }},
            {"BR-DE-16", FEHLER, BEIDE, ALLE,
             "Bei den Kategorien S, Z, E, AE, K, G, L und M nennt der Verkäufer USt-IdNr. oder "
             "Steuernummer oder einen Steuervertreter.",
             steuerkennung},
            {"BR-DE-17", WARNUNG, BEIDE, ALLE,
             "Der Rechnungstyp (BT-3) ist 326, 380, 381, 384, 389, 875, 876 oder 877.",
             [](const XPruefling &p) -> Ergebnis {
                 // This is only a warning. The type is compared exactly, so a missing type also
                 // warns and is quoted through zitat.
                 if (istCode(p.m.typ, {"326", "380", "384", "389", "381", "875", "876", "877"}))
                     return std::nullopt;
                 return QStringLiteral("Der Rechnungstyp %1 (BT-3) ist in der XRechnung nicht "
                                       "vorgesehen; erwartet wird 326, 380, 381, 384, 389, 875, "
                                       "876 oder 877.")
                     .arg(zitat(p.m.typ));
             }},
            {"BR-DE-18", FEHLER, BEIDE, ALLE,
             "Skonto-Zeilen in den Zahlungsbedingungen haben die Form "
             "#SKONTO#TAGE=n#PROZENT=n.nn# mit Zeilenumbruch.",
             skonto},
            {"BR-DE-19", WARNUNG, BEIDE, ALLE,
             "Bei SEPA-Überweisung (58) ist das Konto (BT-84) eine gültige IBAN.",
             [](const XPruefling &p) {
                 // Only code 58 must carry a valid IBAN; code 30 transfers are not tested here.
                 return ersteZahlungsart(
                     p, [](const XZahlungsart &z) { return istCode(z.code, {"58"}); },
                     [](const XZahlungsart &z) { return !ibanGueltig(z.iban); },
                     "Zahlungsart %1 (SEPA-Überweisung): Das Zahlungskonto (BT-84) ist keine "
                     "gültige IBAN.");
             }},
            {"BR-DE-20", WARNUNG, BEIDE, ALLE,
             "Bei SEPA-Lastschrift (59) ist das belastete Konto (BT-91) eine gültige IBAN.",
             [](const XPruefling &p) {
                 // An absent debited account also fails, since an empty term is too short for the
                 // IBAN test.
                 return ersteZahlungsart(
                     p, lastschrift,
                     [](const XZahlungsart &z) { return !ibanGueltig(z.belastetesKonto); },
                     "Zahlungsart %1 (SEPA-Lastschrift): Das belastete Konto (BT-91) ist keine "
                     "gültige IBAN.");
             }},
            {"BR-DE-21", WARNUNG, BEIDE, ALLE,
             "Die Spezifikationskennung (BT-24) ist genau die der XRechnung 3.0.",
             [](const XPruefling &p) -> Ergebnis {
                 // Exactly three identifiers pass: the base one, and the base with the suffix for
                 // the extension or for clean vehicles. An absent value compares as empty and
                 // warns.
                 const QString s = p.m.spezifikation.value_or(QString());
                 const QString basis = QStringLiteral(
                     "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0");
                 if (s == basis ||
                     s == basis + QStringLiteral("#conformant#urn:xeinkauf.de:kosit:extension:"
                                                 "xrechnung_3.0") ||
                     s == basis + QStringLiteral("#compliant#urn:xeinkauf.de:kosit:xrechnung:"
                                                 "cvd_0.9"))
                     return std::nullopt;
                 return QStringLiteral("Die Spezifikationskennung (BT-24) %1 weicht von der "
                                       "Kennung der XRechnung 3.0 ab.")
                     .arg(zitat(p.m.spezifikation));
             }},
            {"BR-DE-22", FEHLER, BEIDE, ALLE, "Die Dateinamen der Anhänge sind eindeutig.",
             [](const XPruefling &p) -> Ergebnis {
                 // Names only need to differ within one group, so the same name in two groups is
                 // allowed. The comparison is exact, so "a.pdf" and "A.pdf" differ.
                 for (const QList<XAnhang> &gruppe : p.x.anhangGruppen) {
                     QSet<QString> namen;
                     for (const XAnhang &a : gruppe) {
                         // Attachments without a file name take no part in the comparison.
                         if (!a.dateiname)
                             continue;
                         if (namen.contains(*a.dateiname))
                             return QStringLiteral("Zwei Anhänge tragen denselben Dateinamen "
                                                   "%1; jeder Anhang braucht einen eigenen.")
                                 .arg(zitat(a.dateiname));
                         namen.insert(*a.dateiname);
                     }
                 }
                 return std::nullopt;
             }},
            {"BR-DE-23-a", FEHLER, BEIDE, ALLE,
             "Bei Überweisung (30, 58) ist eine Bankverbindung (BG-17) angegeben.",
             [](const XPruefling &p) {
                 // Fires for a transfer code whose means lacks the transfer details, flagged by
                 // z.ueberweisung.
                 return ersteZahlungsart(
                     p, ueberweisung, [](const XZahlungsart &z) { return !z.ueberweisung; },
                     "Zahlungsart %1 ist eine Überweisung, aber die Bankverbindung des "
                     "Zahlungsempfängers (BG-17) fehlt.");
             }},
            {"BR-DE-23-b", FEHLER, BEIDE, ALLE,
             "Bei Überweisung (30, 58) stehen keine Karten- oder Lastschriftangaben.",
             [](const XPruefling &p) -> Ergebnis {
                 // Card details on this means, or any direct-debit part according to
                 // lastschriftTeile, conflict with a transfer. In CII, a document-wide mandate
                 // alone is enough to fire.
                 for (const XZahlungsart &z : p.x.zahlungsarten)
                     if (ueberweisung(z) && (z.karte || lastschriftTeile(p, z)))
                         return QStringLiteral("Zahlungsart %1 ist eine Überweisung, die Rechnung "
                                               "trägt aber zugleich Karten- oder "
                                               "Lastschriftangaben (BG-18/BG-19).")
                             .arg(rein(z.code));
                 return std::nullopt;
             }},
            {"BR-DE-24-a", FEHLER, BEIDE, ALLE,
             "Bei Kartenzahlung (48, 54, 55) sind Kartenangaben (BG-18) angegeben.",
             [](const XPruefling &p) {
                 // Fires for a card code whose means has no card details.
                 return ersteZahlungsart(
                     p, kartenzahlung, [](const XZahlungsart &z) { return !z.karte; },
                     "Zahlungsart %1 ist eine Kartenzahlung, aber die "
                     "Kartenangaben (BG-18) fehlen.");
             }},
            {"BR-DE-24-b", FEHLER, BEIDE, ALLE,
             "Bei Kartenzahlung (48, 54, 55) stehen keine Überweisungs- oder Lastschriftangaben.",
             [](const XPruefling &p) -> Ergebnis {
                 // Transfer details on this means or any direct-debit part conflict with a card
                 // payment, with the same CII reach as BR-DE-23-b.
                 for (const XZahlungsart &z : p.x.zahlungsarten)
                     if (kartenzahlung(z) && (z.ueberweisung || lastschriftTeile(p, z)))
                         return QStringLiteral("Zahlungsart %1 ist eine Kartenzahlung, die "
                                               "Rechnung trägt aber zugleich Überweisungs- oder "
                                               "Lastschriftangaben (BG-17/BG-19).")
                             .arg(rein(z.code));
                 return std::nullopt;
             }},
            {"BR-DE-25-a", FEHLER, BEIDE, ALLE,
             "Bei Lastschrift (59) sind Lastschriftangaben (BG-19) angegeben.",
             [](const XPruefling &p) -> Ergebnis {
                 // Uses lastschriftTeile: in UBL the means' own flag must be set; in CII a
                 // mandate, a creditor id or this means' debited account suffices.
                 for (const XZahlungsart &z : p.x.zahlungsarten)
                     if (lastschrift(z) && !lastschriftTeile(p, z))
                         return QStringLiteral("Zahlungsart %1 ist eine Lastschrift, aber die "
                                               "Lastschriftangaben (BG-19: Mandat, "
                                               "Gläubiger-ID, belastetes Konto) fehlen.")
                             .arg(rein(z.code));
                 return std::nullopt;
             }},
            {"BR-DE-25-b", FEHLER, BEIDE, ALLE,
             "Bei Lastschrift (59) stehen keine Überweisungs- oder Kartenangaben.",
             [](const XPruefling &p) {
                 return ersteZahlungsart(
                     p, lastschrift,
                     [](const XZahlungsart &z) {
                         // The financial institution (kreditinstitut) counts as transfer data here
                         // as well.
                         return z.ueberweisung || z.karte || z.kreditinstitut;
                     },
                     "Zahlungsart %1 ist eine Lastschrift, die Rechnung trägt aber zugleich "
                     "Überweisungs- oder Kartenangaben (BG-17/BG-18).");
             }},
            {"BR-DE-26", WARNUNG, BEIDE, ALLE,
             "Eine korrigierte Rechnung (384) nennt die Rechnung, die sie korrigiert (BG-3).",
             [](const XPruefling &p) {
                 // Warns only when code 384 comes with no preceding-invoice reference at all.
                 return wenn(istCode(p.m.typ, {"384"}) && p.m.vorgaenger.isEmpty(),
                             "Die Rechnung ist als Korrektur (384) gekennzeichnet, nennt aber "
                             "die korrigierte Rechnung nicht (BG-3).");
             }},
            {"BR-DE-27", WARNUNG, BEIDE, ALLE,
             "Die Telefonnummer des Verkäufers (BT-42) hat mindestens drei Ziffern.",
             [](const XPruefling &p) -> Ergebnis {
                 // Skipped when there is no seller contact, which BR-DE-2 reports. An absent phone
                 // number has zero digits and warns.
                 if (!p.x.verkaeuferKontakt.da || hatDreiZiffern(p.x.verkaeuferKontakt.telefon))
                     return std::nullopt;
                 return QStringLiteral("Die Telefonnummer des Verkäufers (BT-42) %1 hat weniger "
                                       "als drei Ziffern.")
                     .arg(zitat(p.x.verkaeuferKontakt.telefon));
             }},
            {"BR-DE-28", WARNUNG, BEIDE, ALLE,
             "Die E-Mail-Adresse des Verkäufers (BT-43) hat die übliche Form.",
             [](const XPruefling &p) -> Ergebnis {
                 // Skipped without a seller contact. An absent address is empty, splits into one
                 // part, and warns.
                 if (!p.x.verkaeuferKontakt.da || emailForm(p.x.verkaeuferKontakt.email))
                     return std::nullopt;
                 return QStringLiteral("Die E-Mail-Adresse des Verkäufers (BT-43) %1 ist keine "
                                       "gültige Adresse.")
                     .arg(zitat(p.x.verkaeuferKontakt.email));
             }},
            {"BR-DE-30", FEHLER, BEIDE, ALLE,
             "Eine Lastschrift (BG-19) nennt die Gläubiger-ID (BT-90).",
             [](const XPruefling &p) {
                 const Lastschrift l = lastschriftAngaben(p);
                 // In UBL, the creditor id alone decides. In CII, the rule fires unless the
                 // creditor id comes with a mandate or an account. With only a creditor id, da is
                 // true while mandat and konto are false, so !((false || false) && true) fires.
                 const bool faellt = p.m.syntax == Syntax::ubl
                                         ? l.da && !l.glaeubiger
                                         : l.da && !((l.mandat || l.konto) && l.glaeubiger);
                 return wenn(faellt, "Die Rechnung kündigt eine Lastschrift an, nennt aber die "
                                     "Gläubiger-Identifikationsnummer (BT-90) nicht.");
             }},
            {"BR-DE-31", FEHLER, BEIDE, ALLE,
             "Eine Lastschrift (BG-19) nennt das belastete Konto (BT-91).",
             [](const XPruefling &p) {
                 const Lastschrift l = lastschriftAngaben(p);
                 // Mirrors BR-DE-30 for the debited account. In CII, an account given without
                 // mandate or creditor id still fires.
                 const bool faellt = p.m.syntax == Syntax::ubl
                                         ? l.da && !l.konto
                                         : l.da && !((l.mandat || l.glaeubiger) && l.konto);
                 return wenn(faellt, "Die Rechnung kündigt eine Lastschrift an, nennt aber das "
                                     "zu belastende Konto (BT-91) nicht.");
             }},
            {"BR-DE-TMP-32", WARNUNG, BEIDE, ALLE,
             "Die Rechnung nennt Liefer- oder Leistungsdatum oder -zeitraum.",
             [](const XPruefling &p) {
                 // See leistungszeitFehlt: a date or an invoice period suffices, otherwise every
                 // position needs a period.
                 return wenn(leistungszeitFehlt(p),
                             "Die Rechnung nennt weder Liefer-/Leistungsdatum (BT-72) noch "
                             "Abrechnungszeitraum (BG-14) noch in jeder Position einen Zeitraum "
                             "(BG-26).");
             }},
            {"BR-TMP-2", WARNUNG, BEIDE, ALLE,
             "Der Ort eines externen Dokuments (BT-124) ist eine vollständige Adresse (URL).",
             [](const XPruefling &p) -> Ergebnis {
                 static const QRegularExpression URL(
                     QStringLiteral("^([a-zA-Z])([a-zA-Z0-9+.-])+:.*"));
                 for (const Term &ort : p.x.externeOrte)
                     if (!URL.match(ort.value_or(QString())).hasMatch())
                         return QStringLiteral("Der Ort eines externen Dokuments (BT-124) %1 ist "
                                               "keine vollständige Adresse mit Schema "
                                               "(z. B. https://…).")
                             .arg(zitat(ort));
                 return std::nullopt;
             }},
            {"BR-TMP-3", FEHLER, CII, ALLE,
             "Brutto- und Nettopreis einer Position beziehen sich auf dieselbe Basismenge.",
             [](const XPruefling &p) -> Ergebnis {
                 for (qsizetype i = 0; i < p.x.positionen.size(); ++i) {
                     const XPosition &x = p.x.positionen[i];
                     // The positions of p.x and p.m are paired by index; QList::value yields a
                     // default-constructed Position when p.m has fewer.
                     const Position &pos = p.m.positionen.value(i);
                     // Compared only when both base quantities are present.
                     if (!x.bruttoBasismenge || !pos.preisBasismenge)
                         continue;
                     // Units are compared only when both are given; a unit missing on either side
                     // counts as equal.
                     const bool einheitenGleich =
                         !(x.bruttoBasisEinheit && pos.preisBasisEinheit) ||
                         x.bruttoBasisEinheit == pos.preisBasisEinheit;
                     if (x.bruttoBasismenge != pos.preisBasismenge || !einheitenGleich)
                         return QStringLiteral("%1: Brutto- und Nettopreis beziehen sich auf "
                                               "verschiedene Basismengen (BT-149/BT-150).")
                             .arg(positionName(p.m, i));
                 }
                 return std::nullopt;
             }},

            // The extension.
            {"BR-DEX-01", FEHLER, BEIDE, EXT,
             "Anhänge sind PDF, PNG, JPEG, CSV, XLSX, ODS oder XML.",
             [](const XPruefling &p) -> Ergebnis {
                 // Every attachment in every group must carry one of the listed types; a missing
                 // MIME type compares as empty and fails.
                 for (const QList<XAnhang> &gruppe : p.x.anhangGruppen)
                     for (const XAnhang &a : gruppe)
                         if (!dexMimeTypen().contains(a.mime.value_or(QString())))
                             return QStringLiteral("Ein Anhang hat den Dateityp %1; erlaubt sind "
                                                   "PDF, PNG, JPEG, CSV, XLSX, ODS und XML.")
                                 .arg(zitat(a.mime));
                 return std::nullopt;
             }},
            {"BR-DEX-02", WARNUNG, UBL, EXT,
             "Der Nettobetrag einer Position mit Unterpositionen ist deren Summe.",
             [](const XPruefling &p) {
                 // The count of wrong sums comes prepared in p.x; credit-note documents are
                 // exempt.
                 return wenn(!p.m.gutschriftDokument && p.x.unterzeilenSummeFalsch > 0,
                             "Der Nettobetrag einer Position mit Unterpositionen ist nicht die "
                             "Summe ihrer Unterpositionen.");
             }},
            {"BR-DEX-03", FEHLER, UBL, EXT, "Jede Unterposition hat genau eine Steuerkategorie.",
             [](const XPruefling &p) {
                 // The count comes prepared in p.x; credit-note documents are exempt here too.
                 return wenn(!p.m.gutschriftDokument && p.x.unterzeilenOhneKategorie > 0,
                             "Eine Unterposition hat nicht genau eine Umsatzsteuerkategorie.");
             }},
            {"BR-DEX-04", FEHLER, BEIDE, EXT,
             "Das Schema einer Parteikennung stammt aus ISO 6523 (mit XR01–XR03).",
             [](const XPruefling &p) -> Ergebnis {
                 // SEPA is a scheme only for the seller and the payee (their creditor id).
                 const char *text = "Eine Parteikennung nennt das Schema %1, das weder in ISO "
                                    "6523 noch unter XR01–XR03 steht.";
                 // Seller and payee are checked first, with SEPA allowed; then buyer and tax
                 // representative without it. The first hit from either side is reported.
                 if (auto e = ersteKennung(parteikennungen(p.m, true), Codeliste::UBL_BR_CL_10_0,
                                           true, text))
                     return e;
                 return ersteKennung(parteikennungen(p.m, false), Codeliste::UBL_BR_CL_10_0, false,
                                     text);
             }},
            {"BR-DEX-05", FEHLER, BEIDE, EXT,
             "Das Schema einer Registernummer stammt aus ISO 6523 (mit XR01–XR03).",
             [](const XPruefling &p) {
                 // Takes the legal registration ids of the seller, the buyer and, if present, the
                 // payee; the tax representative's ids are not included.
                 QList<Kennung> k = p.m.verkaeufer.rechtlicheIds + p.m.kaeufer.rechtlicheIds;
                 if (p.m.zahlungsempfaenger)
                     k += p.m.zahlungsempfaenger->rechtlicheIds;
                 return ersteKennung(k, Codeliste::UBL_BR_CL_11_0, false,
                                     "Eine Registernummer nennt das Schema %1, das weder in ISO "
                                     "6523 noch unter XR01–XR03 steht.");
             }},
            {"BR-DEX-06", FEHLER, BEIDE, EXT,
             "Das Schema einer Artikelkennung stammt aus ISO 6523 (mit XR01–XR03).",
             [](const XPruefling &p) {
                 QList<Kennung> k;
                 // Gathers the standard item ids of all positions before the first-failure search.
                 for (const Position &pos : p.m.positionen)
                     k += pos.standardIds;
                 return ersteKennung(k, Codeliste::UBL_BR_CL_21_0, false,
                                     "Eine Artikelkennung nennt das Schema %1, das weder in ISO "
                                     "6523 noch unter XR01–XR03 steht.");
             }},
            {"BR-DEX-07", FEHLER, BEIDE, EXT,
             "Das Schema einer elektronischen Adresse stammt aus der EAS-Liste (mit XR01–XR03).",
             [](const XPruefling &p) {
                 QList<Kennung> k;
                 // Only the seller and buyer endpoints are checked; a party without an endpoint
                 // adds nothing.
                 for (const Partei *partei : {&p.m.verkaeufer, &p.m.kaeufer})
                     if (partei->endpunkt)
                         k.append(*partei->endpunkt);
                 return ersteKennung(k, Codeliste::UBL_BR_CL_25_0, false,
                                     "Eine elektronische Adresse nennt das Schema %1, das weder "
                                     "in der EAS-Liste noch unter XR01–XR03 steht.");
             }},
            {"BR-DEX-09", FEHLER, UBL, EXT,
             "Zahlbetrag = Brutto − Vorauszahlung + Rundung + Zahlungen Dritter.",
             [](const XPruefling &p) -> Ergebnis {
                 // Skipped without totals, and below when the payable or gross amount cannot be
                 // read as a decimal. A missing prepaid or rounding amount counts as zero.
                 if (!p.m.summen)
                     return std::nullopt;
                 const Summen &s = *p.m.summen;
                 const auto zahlbetrag = dez(s.zahlbetrag);
                 const auto brutto = dez(s.brutto);
                 if (!zahlbetrag || !brutto)
                     return std::nullopt;
                 Dezimal dritte;
                 // Third-party amounts that cannot be read are left out of the sum.
                 for (const XDrittzahlung &d : p.x.drittzahlungen)
                     if (const auto b = dez(d.betrag))
                         dritte = dritte + *b;
                 // The rounding is moved to the payable side, and both sides pass through cent()
                 // before comparing. Example: gross 119.00, prepaid 20.00, third parties 10.00,
                 // rounding 0.01, payable 109.01. Left is 109.01 − 0.01 = 109.00, right is 119.00
                 // − 20.00 + 10.00 = 109.00, so the check passes.
                 const Dezimal links = (*zahlbetrag - dez(s.rundung).value_or(Dezimal{})).cent();
                 const Dezimal rechts =
                     (*brutto - dez(s.vorausbezahlt).value_or(Dezimal{}) + dritte).cent();
                 if (links == rechts)
                     return std::nullopt;
                 // The expected figure adds the rounding back onto the right side, giving 109.01
                 // for the example above.
                 return QStringLiteral("Der Zahlbetrag (%1) passt nicht zu Brutto, Vorauszahlung, "
                                       "Rundung und Zahlungen Dritter (erwartet %2).")
                     .arg(deutsch(*zahlbetrag),
                          deutsch(rechts + dez(s.rundung).value_or(Dezimal{})));
             }},
            {"BR-DEX-10", FEHLER, UBL, EXT, "Eine Zahlung Dritter nennt ihre Art.",
             [](const XPruefling &p) -> Ergebnis {
                 // The first third-party payment without a type is reported.
                 for (const XDrittzahlung &d : p.x.drittzahlungen)
                     if (!gefuellt(d.art))
                         return QStringLiteral("Bei einer Zahlung Dritter fehlt die Art.");
                 return std::nullopt;
             }},
            {"BR-DEX-11", FEHLER, UBL, EXT, "Eine Zahlung Dritter nennt ihren Betrag.",
             [](const XPruefling &p) -> Ergebnis {
                 // The first third-party payment without an amount is reported.
                 for (const XDrittzahlung &d : p.x.drittzahlungen)
                     if (!gefuellt(d.betrag))
                         return QStringLiteral("Bei einer Zahlung Dritter fehlt der Betrag.");
                 return std::nullopt;
             }},
            {"BR-DEX-12", FEHLER, UBL, EXT, "Eine Zahlung Dritter nennt eine Beschreibung.",
             [](const XPruefling &p) -> Ergebnis {
                 // The first third-party payment without a description is reported.
                 for (const XDrittzahlung &d : p.x.drittzahlungen)
                     if (!gefuellt(d.text))
                         return QStringLiteral("Bei einer Zahlung Dritter fehlt die "
                                               "Beschreibung.");
                 return std::nullopt;
             }},
            {"BR-DEX-13", FEHLER, UBL, EXT,
             "Der Betrag einer Zahlung Dritter hat höchstens zwei Nachkommastellen.",
             [](const XPruefling &p) -> Ergebnis {
                 // The first amount with more than two decimals is reported, quoted as written.
                 for (const XDrittzahlung &d : p.x.drittzahlungen)
                     if (nachkommastellen(d.betrag) > 2)
                         return QStringLiteral("Der Betrag einer Zahlung Dritter %1 hat mehr als "
                                               "zwei Nachkommastellen.")
                             .arg(zitat(d.betrag));
                 return std::nullopt;
             }},
            {"BR-DEX-14", FEHLER, UBL, EXT,
             "Eine Zahlung Dritter ist in der Rechnungswährung angegeben.",
             [](const XPruefling &p) -> Ergebnis {
                 // A missing currency fails as well; otherwise it must equal the invoice currency
                 // exactly.
                 for (const XDrittzahlung &d : p.x.drittzahlungen)
                     if (!d.waehrung || d.waehrung != p.m.waehrung)
                         return QStringLiteral("Eine Zahlung Dritter ist in %1 angegeben, die "
                                               "Rechnung aber in %2.")
                             .arg(zitat(d.waehrung), zitat(p.m.waehrung));
                 return std::nullopt;
             }},
            {"BR-DEX-15", WARNUNG, CII, EXT, "CII-Positionen verweisen auf keine Elternposition.",
             [](const XPruefling &p) -> Ergebnis {
                 // Any parent reference on any CII position warns, whatever it points to.
                 for (const XPosition &x : p.x.positionen)
                     if (x.elternverweis)
                         return QStringLiteral("Eine Position verweist auf eine Elternposition; "
                                               "Unterpositionen kennt die XRechnung in CII "
                                               "nicht.");
                 return std::nullopt;
             }},

            // Documents on clean vehicles.
            {"BR-DE-CVD-01", FEHLER, BEIDE, CVD, "Die Rechnung nennt die Vertragsnummer (BT-12).",
             [](const XPruefling &p) {
                 // Only presence is checked; the same holds for BR-DE-CVD-02.
                 return wenn(!gefuellt(p.x.vertrag), "Die Vertragsnummer (BT-12) fehlt.");
             }},
            {"BR-DE-CVD-02", FEHLER, BEIDE, CVD,
             "Die Rechnung nennt die Vergabe- oder Losnummer (BT-17).",
             [](const XPruefling &p) {
                 return wenn(!gefuellt(p.x.vergabe), "Die Vergabe- oder Losnummer (BT-17) fehlt.");
             }},
            {"BR-DE-CVD-03", FEHLER, BEIDE, CVD,
             "Mindestens eine Position ist als Fahrzeug klassifiziert (CVD, cva).",
             [](const XPruefling &p) -> Ergebnis {
                 // Passes as soon as one position has both a CVD classification and a cva
                 // property; the other positions may have neither.
                 for (const Position &pos : p.m.positionen)
                     if (cvdKlassen(pos) > 0 && cvaMerkmale(pos) > 0)
                         return std::nullopt;
                 return QStringLiteral("Keine Position ist als Fahrzeug nach der "
                                       "Clean-Vehicles-Richtlinie gekennzeichnet (Klassifizierung "
                                       "CVD mit Merkmal „cva“).");
             }},
            {"BR-DE-CVD-04", FEHLER, BEIDE, CVD,
             "Die Fahrzeugklasse einer CVD-Klassifizierung ist M1, M2, M3, N1, N2 oder N3.",
             [](const XPruefling &p) {
                 return erstePosition(
                     p,
                     [](const Position &pos) {
                         // Every CVD classification of a position must name a listed class
                         // exactly, so "m1" fails.
                         for (const Kennung &k : pos.klassifikationen)
                             if (k.schema == QStringLiteral("CVD") &&
                                 !istCode(k.wert, {"M1", "M2", "M3", "N1", "N2", "N3"}))
                                 return true;
                         return false;
                     },
                     "%1: Die Fahrzeugklasse ist keine der zulässigen (M1, M2, M3, N1, N2, N3).");
             }},
            {"BR-DE-CVD-05", FEHLER, BEIDE, CVD,
             "Das Merkmal „cva“ ist clean, zero-emission oder other.",
             [](const XPruefling &p) {
                 return erstePosition(
                     p,
                     [](const Position &pos) {
                         // Every cva property must hold one of the three values exactly;
                         // properties with other names are ignored.
                         for (const auto &[name, wert] : pos.merkmale)
                             if (name == QStringLiteral("cva") &&
                                 !istCode(wert, {"clean", "zero-emission", "other"}))
                                 return true;
                         return false;
                     },
                     "%1: Das Merkmal „cva“ hat keinen zulässigen Wert (clean, zero-emission, "
                     "other).");
             }},
            {"BR-DE-CVD-06-a", FEHLER, BEIDE, CVD,
             "Eine Position mit CVD-Klassifizierung hat genau ein Merkmal „cva“.",
             [](const XPruefling &p) {
                 return erstePosition(
                     p,
                     [](const Position &pos) {
                         // A position with a CVD classification needs exactly one cva property;
                         // zero or two both fail.
                         return cvdKlassen(pos) > 0 && cvaMerkmale(pos) != 1;
                     },
                     "%1: Zur CVD-Klassifizierung gehört genau ein Merkmal „cva“.");
             }},
            {"BR-DE-CVD-06-b", FEHLER, BEIDE, CVD,
             "Eine Position mit Merkmal „cva“ hat genau eine CVD-Klassifizierung.",
             [](const XPruefling &p) {
                 return erstePosition(
                     p,
                     [](const Position &pos) {
                         // Conversely, a position with a cva property needs exactly one CVD
                         // classification.
                         return cvaMerkmale(pos) > 0 && cvdKlassen(pos) != 1;
                     },
                     "%1: Zum Merkmal „cva“ gehört genau eine CVD-Klassifizierung.");
             }},
            {"BR-TMP-CVD-01", FEHLER, BEIDE, CVD,
             "Das Schema einer Artikelklassifizierung stammt aus UNTDID 7143 oder ist CVD.",
             [](const XPruefling &p) {
                 return erstePosition(
                     p,
                     [](const Position &pos) {
                         for (const Kennung &k : pos.klassifikationen) {
                             // Here the scheme is trimmed, unlike in cvdKlassen. A position
                             // without classifications passes, and an absent scheme is looked up
                             // as an empty string.
                             const QString s = k.schema.value_or(QString()).trimmed();
                             if (s != QStringLiteral("CVD") &&
                                 !imCodeliste(Codeliste::UBL_BR_CL_13_0, s))
                                 return true;
                         }
                         return false;
                     },
                     "%1: Das Schema der Artikelklassifizierung stammt nicht aus UNTDID 7143.");
             }},
        });
}

} // namespace kontorello::domain::norm

/*
 * Builds the text payload of an EPC payment QR code and checks IBANs for it. girocodeNutzlast
 * cleans each field, using einzeilig for names and texts and vorne for limits counted in code
 * points. It checks IBAN, amount and currency, then shortens the name and afterwards the
 * remittance until the UTF-8 payload fits. girocodeFuer derives an Ueberweisung from an issued
 * invoice, and girocodeFehlgrund explains to the user why such an invoice lacks a code.
 * ibanFehler, ibanGeprueft and ibanImEwr share one normalisation, removing blanks and
 * upper-casing, while ibanLaenge and mod97 do the checks.
 */
#include "domain/rechnung/girocode.h"

#include "domain/basis/format.h"

#include <QHash>
#include <QRegularExpression>

namespace kontorello::domain {

namespace {

// Field limits counted in characters (code points, via vorne), while NUTZLAST_BYTES counts UTF-8
// bytes of the whole payload.
constexpr int NAME_ZEICHEN = 70;
constexpr int TEXT_ZEICHEN = 140;
constexpr qsizetype NUTZLAST_BYTES = 331;
constexpr qint64 BETRAG_HOECHSTENS = 99'999'999'999; // 999.999.999,99 EUR

// A line break inside a field would end it early: control characters become blanks, and runs
// of white space one blank. Invisible format characters (bidi controls, zero-width characters,
// byte order marks) go: a bank app would show the name reordered or with gaps.
QString einzeilig(const QString &text) {
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Format)
            continue;
        s += c.category() == QChar::Other_Control ? QChar(u' ') : c;
    }
    // simplified() trims both ends and collapses each run of white space, including the blanks
    // that replaced control characters, to one blank: "A\n\tB " becomes "A B".
    return s.simplified();
}

// IBAN lengths of the ISO 13616 registry, by country code.
int ibanLaenge(QStringView land) {
    // Built once on first use; the lookup is exact, so callers pass upper-case letters.
    static const QHash<QString, int> laengen = [] {
        QHash<QString, int> h;
        const std::pair<const char *, int> liste[] = {
            {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16},
            {"BG", 22}, {"BH", 22}, {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22},
            {"CY", 28}, {"CZ", 24}, {"DE", 22}, {"DJ", 27}, {"DK", 18}, {"DO", 28}, {"EE", 20},
            {"EG", 29}, {"ES", 24}, {"FI", 18}, {"FK", 18}, {"FO", 18}, {"FR", 27}, {"GB", 22},
            {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27}, {"GT", 28}, {"HR", 21}, {"HU", 28},
            {"IE", 22}, {"IL", 23}, {"IQ", 23}, {"IS", 26}, {"IT", 27}, {"JO", 30}, {"KW", 30},
            {"KZ", 20}, {"LB", 28}, {"LC", 32}, {"LI", 21}, {"LT", 20}, {"LU", 20}, {"LV", 21},
            {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22}, {"MK", 19}, {"MN", 20}, {"MR", 27},
            {"MT", 31}, {"MU", 30}, {"NI", 28}, {"NL", 18}, {"NO", 15}, {"OM", 23}, {"PK", 24},
            {"PL", 28}, {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22}, {"RU", 33},
            {"SA", 24}, {"SC", 31}, {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27},
            {"SO", 23}, {"ST", 25}, {"SV", 28}, {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29},
            {"VA", 22}, {"VG", 24}, {"XK", 20}, {"YE", 30}};
        for (const auto &[code, laenge] : liste)
            h.insert(QString::fromLatin1(code), laenge);
        return h;
    }();
    // An unknown or lower-case country code gives 0, which ibanFehler reports as a country without
    // IBAN.
    return laengen.value(land.toString(), 0);
}

// The first `n` characters, counting a surrogate pair as one.
QString vorne(const QString &text, qsizetype n) {
    // An n of zero or below gives an empty string, so ohneLetztesZeichen on an empty text stays
    // empty.
    if (n <= 0)
        return {};
    // Counting in UCS-4 keeps a character outside the Basic Multilingual Plane whole: with n = 2,
    // such a character followed by "ab" yields that character and "a", three UTF-16 units.
    const QList<uint> zeichen = text.toUcs4();
    if (zeichen.size() <= n)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(zeichen.constData()), n);
}

QString ohneLetztesZeichen(const QString &text) {
    return vorne(text, text.toUcs4().size() - 1);
}

// ISO 7064 mod 97-10 over letters (A = 10 … Z = 35) and digits, as IBAN and RF use it.
bool mod97(const QString &umgestellt) {
    // Reducing after every step keeps rest below 97, so the largest intermediate is 96 * 100 + 35
    // = 9635 and no input length overflows the int.
    int rest = 0;
    for (const QChar c : umgestellt) {
        // Only ASCII digits and A to Z give the intended values; both callers ensure that with a
        // regular expression first.
        const int wert = c.isDigit() ? c.digitValue() : c.unicode() - u'A' + 10;
        // A letter stands for two decimal digits, so the remainder shifts by 100, and a digit
        // shifts it by 10. For "1A": 1, then 1 * 100 + 10 = 110, and 110 mod 97 = 13.
        rest = (wert >= 10 ? rest * 100 : rest * 10) + wert;
        rest %= 97;
    }
    return rest == 1;
}

// An ISO 11649 creditor reference: "RF", two check digits, up to 21 letters or digits.
bool istRfReferenz(const QString &text) {
    static const QRegularExpression form(QStringLiteral("^RF[0-9]{2}[A-Z0-9]{1,21}$"));
    // The first four characters, "RF" and the check digits, move to the end before the sum, the
    // same rearrangement as for an IBAN.
    return form.match(text).hasMatch() && mod97(text.mid(4) + text.left(4));
}

} // namespace

QString ibanFehler(const QString &iban) {
    // Only plain spaces are removed, so tabs or other blanks fail the form check; the messages
    // quote the trimmed input as the user typed it.
    QString s = iban;
    s.remove(u' ');
    s = s.toUpper();
    if (s.isEmpty())
        return QStringLiteral("Es ist keine IBAN angegeben.");
    static const QRegularExpression form(QStringLiteral("^[A-Z]{2}[0-9]{2}[A-Z0-9]+$"));
    if (!form.match(s).hasMatch())
        return QStringLiteral("Die IBAN %1 hat nicht die Form einer IBAN (Ländercode, zwei "
                              "Prüfziffern, dann Buchstaben und Ziffern).")
            .arg(iban.trimmed());
    // The checks run in the order form, country, length, check digits, so the message names the
    // first problem found.
    const int soll = ibanLaenge(QStringView(s).left(2));
    if (soll == 0)
        return QStringLiteral("Die IBAN %1 beginnt mit %2, einem Land ohne IBAN.")
            .arg(iban.trimmed(), s.left(2));
    if (s.size() != soll)
        return QStringLiteral("Die IBAN %1 hat %2 Zeichen; eine IBAN aus %3 hat %4.")
            .arg(iban.trimmed())
            .arg(s.size())
            .arg(s.left(2))
            .arg(soll);
    if (!mod97(s.mid(4) + s.left(4)))
        return QStringLiteral("Die Prüfziffern der IBAN %1 stimmen nicht — vermutlich ein "
                              "Tippfehler.")
            .arg(iban.trimmed());
    // An empty string means the IBAN is valid.
    return {};
}

bool ibanImEwr(const QString &iban) {
    static const QStringList EWR = {
        QStringLiteral("AT"), QStringLiteral("BE"), QStringLiteral("BG"), QStringLiteral("CY"),
        QStringLiteral("CZ"), QStringLiteral("DE"), QStringLiteral("DK"), QStringLiteral("EE"),
        QStringLiteral("ES"), QStringLiteral("FI"), QStringLiteral("FR"), QStringLiteral("GR"),
        QStringLiteral("HR"), QStringLiteral("HU"), QStringLiteral("IE"), QStringLiteral("IS"),
        QStringLiteral("IT"), QStringLiteral("LI"), QStringLiteral("LT"), QStringLiteral("LU"),
        QStringLiteral("LV"), QStringLiteral("MT"), QStringLiteral("NL"), QStringLiteral("NO"),
        QStringLiteral("PL"), QStringLiteral("PT"), QStringLiteral("RO"), QStringLiteral("SE"),
        QStringLiteral("SI"), QStringLiteral("SK")};
    // Looks only at the first two characters after trimming and checks nothing else, so a
    // malformed IBAN with an EEA prefix also gives true.
    return EWR.contains(iban.trimmed().left(2).toUpper());
}

std::optional<QString> ibanGeprueft(const QString &iban) {
    if (!ibanFehler(iban).isEmpty())
        return std::nullopt;
    // Repeats the normalisation of ibanFehler, so the value returned is exactly the string that
    // passed the checks.
    QString s = iban;
    s.remove(u' ');
    return s.toUpper();
}

std::optional<QByteArray> girocodeNutzlast(const Ueberweisung &u) {
    const auto iban = ibanGeprueft(u.iban);
    // The name is cleaned and cut before the emptiness test, so a beneficiary made only of blanks
    // or invisible characters gives no code.
    QString name = vorne(einzeilig(u.empfaenger), NAME_ZEICHEN);
    if (!iban || name.isEmpty() || u.waehrung.trimmed() != QLatin1String("EUR") ||
        u.betragCent <= 0 || u.betragCent > BETRAG_HOECHSTENS)
        return std::nullopt;

    // An ill-formed BIC is dropped rather than rejected: the code is still built, with an empty
    // BIC line.
    QString bic = u.bic;
    bic.remove(u' ');
    bic = bic.toUpper();
    static const QRegularExpression bicForm(QStringLiteral("^[A-Z]{6}[A-Z0-9]{2}([A-Z0-9]{3})?$"));
    if (!bicForm.match(bic).hasMatch())
        bic.clear();

    // A valid creditor reference goes into the structured field, anything else is free text;
    // the standard allows only one of the two.
    QString referenz;
    QString text = einzeilig(u.verwendungszweck);
    // The test runs on the compacted, upper-cased text, so a reference typed with blanks or in
    // lower case still counts; it then goes in compact form and the free text is emptied.
    if (QString kompakt = QString(text).remove(u' ').toUpper(); istRfReferenz(kompakt)) {
        referenz = kompakt;
        text.clear();
    }
    // The cut comes only after the reference test, so a creditor reference is never shortened.
    text = vorne(text, TEXT_ZEICHEN);

    const auto bauen = [&] {
        // The field order is fixed by the format; "1" is the character-set field matching the
        // toUtf8 encoding below, and an empty BIC still keeps its line.
        QStringList zeilen{QStringLiteral("BCD"),
                           QStringLiteral("002"),
                           QStringLiteral("1"),
                           QStringLiteral("SCT"),
                           bic,
                           name,
                           *iban,
                           QStringLiteral("EUR") + zweiDezimalen(u.betragCent),
                           QString(), // purpose code
                           referenz,
                           text};
        // The last filled field ends the payload, without a line break after it.
        while (zeilen.last().isEmpty())
            zeilen.removeLast();
        // The amount line is never empty, so removing trailing empty fields stops there at the
        // latest.
        return zeilen.join(u'\n').toUtf8();
    };
    QByteArray nutzlast = bauen();
    // Multi-byte characters can push the payload beyond its limit. The name gives way first,
    // down to its first character: the remittance carries the invoice number, without which
    // the payment cannot be matched.
    while (nutzlast.size() > NUTZLAST_BYTES) {
        // Each pass removes one code point and rebuilds the whole payload; trimming after the cut
        // keeps a blank from being left at the end.
        if (name.toUcs4().size() > 1)
            name = ohneLetztesZeichen(name).trimmed();
        else
            text = ohneLetztesZeichen(text).trimmed();
        nutzlast = bauen();
    }
    return nutzlast;
}

QString girocodeFehlgrund(const Rechnung &r) {
    // An invoice that is not meant to carry a code gets no reason at all, rather than an error.
    if (!r.iban || (r.typ != Belegart::rechnung && r.typ != Belegart::anzahlung) ||
        r.waehrung.trimmed() != QLatin1String("EUR") || r.zahlbetragCent() <= 0)
        return {};
    // Uses the same IBAN check and the same name cleaning as girocodeNutzlast, so the sentence
    // names what makes that function refuse.
    if (const QString fehler = ibanFehler(*r.iban); !fehler.isEmpty())
        return QStringLiteral("Kein GiroCode auf der Rechnung: ") + fehler;
    if (einzeilig(r.verkaeufer.name).isEmpty())
        return QStringLiteral("Kein GiroCode auf der Rechnung: Der Name des Kontoinhabers fehlt.");
    return {};
}

std::optional<QByteArray> girocodeFuer(const Rechnung &r, const QString &bic,
                                       std::optional<qint64> offenCent) {
    // An unnumbered draft gets no code, since the invoice number is the remittance.
    if (!r.nummer || !r.iban || (r.typ != Belegart::rechnung && r.typ != Belegart::anzahlung))
        return std::nullopt;
    // offenCent replaces the amount due; with offenCent 0 the amount is 0, girocodeNutzlast
    // refuses it, and a fully paid invoice gets no code.
    return girocodeNutzlast({.empfaenger = r.verkaeufer.name,
                             .iban = *r.iban,
                             .bic = bic,
                             .betragCent = offenCent.value_or(r.zahlbetragCent()),
                             .waehrung = r.waehrung,
                             .verwendungszweck = *r.nummer});
}

} // namespace kontorello::domain

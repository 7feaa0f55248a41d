/*
 * Computes invoice amounts in exact integer cents and thousandths, maps the enums to labels and
 * codes, and moves an invoice through issuing and cancellation. Position::nettoCent rounds each
 * line. Rechnung sums the lines, groups them by VAT category and rate to tax each group once, and
 * subtracts down payments to get the amount due. Every product and sum goes through checked
 * helpers that throw UngueltigesArgument on overflow. ausstellen draws a number from a copy of the
 * number range and commits the range, hash and frozen state only after the XML generator succeeds;
 * stornieren turns an issued invoice into a negated correcting document.
 */
#include "domain/rechnung/modell.h"
#include "domain/basis/format.h"

#include <QCryptographicHash>
#include <QtNumeric>

#include <map>
#include <utility>

namespace kontorello::domain {

namespace {

// Amounts beyond qint64 cannot be exact; refusing beats a silently wrapped total.
[[noreturn]] void zuGross() {
    throw UngueltigesArgument(
        QStringLiteral("Der Betrag ist zu groß, um genau gerechnet zu werden."));
}

// Checked product: on qint64 overflow it throws through zuGross instead of returning a wrapped
// value.
qint64 mal(qint64 a, qint64 b) {
    qint64 r;
    if (qMulOverflow(a, b, &r))
        zuGross();
    return r;
}

// Checked sum, used for every running total in this file.
qint64 plus(qint64 a, qint64 b) {
    qint64 r;
    if (qAddOverflow(a, b, &r))
        zuGross();
    return r;
}

// x / teiler rounded half away from zero. Quotient and remainder truncate toward zero, so the
// result is sign(x) × ((|x| + teiler/2) / teiler) without forming |x|.
qint64 teileSym(qint64 x, qint64 teiler) {
    // Worked example with teiler 1000: for x = 2500, q = 2 and r = 500 reach the half mark (1001 /
    // 2 = 500), so the result is 3. For x = -2500, q = -2 and r = -500, so the result is -3. For x
    // = 2499, r = 499 stays below the mark and the result is 2.
    qint64 q = x / teiler;
    const qint64 r = x % teiler;
    if (r >= (teiler + 1) / 2)
        ++q;
    else if (-r >= (teiler + 1) / 2)
        --q;
    return q;
}

// An empty string fails, so "1," is rejected because its fraction part is empty.
bool nurAsciiZiffern(const QString &s) {
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Worked example for cents (stellen 2, faktor 100): "1.234,5" loses its point and becomes
// "1234,5". It splits into 1234 and "5", which is padded to "50", giving 1234 × 100 + 50 = 123450.
std::optional<qint64> parseDezimalDe(const QString &eingabe, int stellen, qint64 faktor) {
    QString s = eingabe.trimmed();
    // Points count as thousands separators wherever they stand, so "1.2.3" reads as 123.
    s.remove(u'.');
    s.removeIf([](QChar c) { return c.isSpace(); });
    if (s.isEmpty())
        return std::nullopt;
    const bool negativ = s.startsWith(u'-');
    if (negativ)
        s.remove(0, 1);
    const QStringList teile = s.split(u',');
    // A second comma makes the input not a number.
    if (teile.size() >= 3)
        return std::nullopt;
    // Only plain digits count: a second sign ("--3", "1,-5") is not a number.
    qint64 ganz = 0;
    // An empty integer part is allowed, so ",5" reads as half a unit.
    if (!teile[0].isEmpty()) {
        if (!nurAsciiZiffern(teile[0]))
            return std::nullopt;
        bool ok = false;
        // toLongLong fails for digit strings beyond the qint64 range.
        ganz = teile[0].toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    qint64 bruch = 0;
    if (teile.size() == 2) {
        const QString &b = teile[1];
        // More fractional digits than `stellen` are rejected, not rounded: "1,005" is no cent
        // amount.
        if (b.size() > stellen || !nurAsciiZiffern(b))
            return std::nullopt;
        // leftJustified pads on the right, so "5" becomes "50" cents, not 5.
        bruch = QString(b).leftJustified(stellen, u'0').toLongLong();
    }
    qint64 ergebnis;
    if (qMulOverflow(ganz, faktor, &ergebnis) || qAddOverflow(ergebnis, bruch, &ergebnis))
        return std::nullopt;
    // ergebnis is never negative here, so negating it cannot overflow.
    return negativ ? -ergebnis : ergebnis;
}

} // namespace

QString bezeichnung(Rechnungsart art) {
    switch (art) {
    case Rechnungsart::standard:
        return QStringLiteral("Rechnung");
    case Rechnungsart::angebot:
        return QStringLiteral("Angebot");
    case Rechnungsart::anzahlung:
        return QStringLiteral("Anzahlung");
    case Rechnungsart::schluss:
        return QStringLiteral("Schlussrechnung");
    case Rechnungsart::gutschrift:
        return QStringLiteral("Gutschrift");
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

QString bezeichnung(Steuerfall fall) {
    switch (fall) {
    case Steuerfall::inland:
        return QStringLiteral("Inland");
    case Steuerfall::euRc:
        return QStringLiteral("EU (RC)");
    case Steuerfall::drittland:
        return QStringLiteral("Drittland");
    }
    return {};
}

QString bezeichnung(Leistungsangabe angabe) {
    switch (angabe) {
    case Leistungsangabe::rechnungsdatum:
        return QStringLiteral("Am Rechnungstag");
    case Leistungsangabe::tag:
        return QStringLiteral("An einem Tag");
    case Leistungsangabe::zeitraum:
        return QStringLiteral("Über einen Zeitraum");
    }
    return {};
}

QString bezeichnung(Status status) {
    switch (status) {
    case Status::entwurf:
        return QStringLiteral("ENTWURF");
    case Status::ausgestellt:
        return QStringLiteral("AUSGESTELLT");
    case Status::storniert:
        return QStringLiteral("STORNIERT");
    case Status::storno:
        return QStringLiteral("STORNO");
    }
    return {};
}

Belegart belegartAus(Rechnungsart art) {
    switch (art) {
    case Rechnungsart::anzahlung:
        return Belegart::anzahlung;
    case Rechnungsart::gutschrift:
        return Belegart::korrektur;
    // Covers standard, angebot and schluss.
    default:
        return Belegart::rechnung;
    }
}

QString ustKategorie(Steuerfall fall, bool kleinunternehmer) {
    // Small-business status overrides the tax case: the category is "E" whatever `fall` is.
    if (kleinunternehmer)
        return QStringLiteral("E");
    switch (fall) {
    case Steuerfall::inland:
        return QStringLiteral("S");
    case Steuerfall::euRc:
        return QStringLiteral("AE");
    case Steuerfall::drittland:
        return QStringLiteral("O");
    }
    return QStringLiteral("S");
}

QString steuerfallName(Steuerfall fall) {
    switch (fall) {
    case Steuerfall::inland:
        return QStringLiteral("inland");
    case Steuerfall::euRc:
        return QStringLiteral("euRc");
    case Steuerfall::drittland:
        return QStringLiteral("drittland");
    }
    return {};
}

std::optional<Steuerfall> steuerfallAusName(const QString &name) {
    // Reverse lookup through steuerfallName keeps both directions consistent; the match is exact
    // and case-sensitive.
    for (const Steuerfall f : {Steuerfall::inland, Steuerfall::euRc, Steuerfall::drittland})
        if (steuerfallName(f) == name)
            return f;
    return std::nullopt;
}

const QList<Einheit> &einheiten() {
    static const QList<Einheit> liste = {
        {QStringLiteral("C62"), QStringLiteral("Stück")},
        {QStringLiteral("HUR"), QStringLiteral("Stunde")},
        {QStringLiteral("DAY"), QStringLiteral("Tag")},
        {QStringLiteral("MTK"), QStringLiteral("m²")},
        {QStringLiteral("MTR"), QStringLiteral("Meter")},
        {QStringLiteral("KGM"), QStringLiteral("kg")},
        {QStringLiteral("LTR"), QStringLiteral("Liter")},
        {QStringLiteral("LS"), QStringLiteral("pauschal")},
    };
    return liste;
}

QString einheitKlartext(const QString &code) {
    // Linear search over the offered units; an unknown code is returned unchanged.
    for (const Einheit &e : einheiten())
        if (e.code == code)
            return e.klartext;
    return code;
}

qint64 Position::nettoCent() const {
    // Thousandths of a unit times cents gives thousandths of a cent. For example, menge 2500 (2.5)
    // × preis 1999 = 4997500, which rundeSym turns into 4998 cents.
    return rundeSym(mal(menge, preis));
}

QString Position::mengeText() const {
    // Unsigned magnitude: also exact for the most negative quantity.
    const quint64 betrag = menge < 0 ? 0 - quint64(menge) : quint64(menge);
    QString s = menge < 0 ? QStringLiteral("-") : QString();
    s += QString::number(betrag / 1000);
    if (const quint64 rest = betrag % 1000; rest != 0) {
        // The remainder is padded to three digits and trailing zeros are trimmed: 5 gives ".005"
        // and 250 gives ".25".
        QString bruch = QString::number(rest).rightJustified(3, u'0');
        while (bruch.endsWith(u'0'))
            bruch.chop(1);
        s += u'.' + bruch;
    }
    return s;
}

FestschreibungsFehler::FestschreibungsFehler(const QString &meldung)
    : Fehler(meldung), text_(("FestschreibungsFehler: " + meldung).toStdString()) {}

void Rechnung::setzePositionen(QList<Position> positionen) {
    // Only the festgeschrieben flag is checked, not `status`.
    if (festgeschrieben)
        throw Zustandsfehler(QStringLiteral(
            "Die Rechnung ist festgeschrieben; ihre Positionen sind unveränderbar."));
    positionen_ = std::move(positionen);
}

qint64 Rechnung::nettoCent() const {
    // Sums the already rounded line amounts, so the net total equals the sum of the printed line
    // totals.
    qint64 summe = 0;
    for (const Position &p : positionen_)
        summe = plus(summe, p.nettoCent());
    return summe;
}

QList<UstGruppe> Rechnung::ustGruppen() const {
    // Key (kat, -satz): std::map then yields category ascending, rate descending.
    std::map<std::pair<QString, int>, qint64> basis;
    for (const Position &p : positionen_) {
        // operator[] creates a missing key with value 0 before it is added to.
        qint64 &b = basis[{p.kat, -p.satz}];
        b = plus(b, p.nettoCent());
    }
    QList<UstGruppe> gruppen;
    for (const auto &[schluessel, basisCent] : basis) {
        const int satz = -schluessel.second;
        // Tax once per group: three lines of 0,02 € at 19 % give 1 cent, not 3 × 0.
        gruppen.append({schluessel.first, satz, basisCent, teileSym(mal(basisCent, satz), 10000)});
    }
    return gruppen;
}

qint64 Rechnung::ustCent() const {
    qint64 summe = 0;
    // Rebuilds the groups on each call, so the result always reflects the current lines.
    for (const UstGruppe &g : ustGruppen())
        summe = plus(summe, g.steuerCent);
    return summe;
}

qint64 Rechnung::bruttoCent() const {
    return plus(nettoCent(), ustCent());
}

qint64 Rechnung::anzahlungenBruttoCent() const {
    qint64 summe = 0;
    for (const Anzahlung &a : anzahlungen)
        summe = plus(summe, a.brutto);
    return summe;
}

// The result goes negative when down payments exceed the gross amount; zahlungstext then treats
// the invoice as a credit.
qint64 Rechnung::zahlbetragCent() const {
    qint64 r;
    if (qSubOverflow(bruttoCent(), anzahlungenBruttoCent(), &r))
        zuGross();
    return r;
}

QDate Rechnung::faelligAm() const {
    return datum.addDays(zahlungszielTage);
}

std::optional<QDate> Rechnung::skontoDatum() const {
    if (!skontoTage)
        return std::nullopt;
    return datum.addDays(*skontoTage);
}

QString Rechnung::zahlungstext() const {
    // Any language other than "en" gives the German text.
    const bool en = sprache == QStringLiteral("en");
    // A cancellation or credit note asks for no payment: the customer gets money back.
    if (typ == Belegart::korrektur || typ == Belegart::gutschrift || zahlbetragCent() < 0)
        return en ? QStringLiteral("The amount will be credited to you.")
                  : QStringLiteral("Der Betrag wird Ihnen gutgeschrieben.");
    QStringList zeilen;
    zeilen << (en ? QStringLiteral("Payable within %1 days, due %2.")
                  : QStringLiteral("Zahlbar innerhalb von %1 Tagen ohne Abzug bis zum %2."))
                  .arg(zahlungszielTage)
                  .arg(datumDe(faelligAm()));
    // Both Skonto values must be present; either one alone adds no Skonto lines.
    if (skontoTage && skontoProzentBp) {
        const int bp = *skontoProzentBp;
        // Splits basis points into whole percent and hundredths: 250 gives 2 and 50. The point
        // separator is used in both languages.
        const QString p = QStringLiteral("%1.%2").arg(bp / 100).arg(zweistellig(bp % 100));
        // The machine-readable Skonto notation of the German e-invoice standard.
        zeilen << QStringLiteral("#SKONTO#TAGE=%1#PROZENT=%2#").arg(*skontoTage).arg(p);
        zeilen << (en ? QStringLiteral("%1 % early-payment discount if paid by %2.")
                      : QStringLiteral("%1 % Skonto bei Zahlung bis zum %2."))
                      .arg(p, datumDe(*skontoDatum()));
    }
    return zeilen.join(u'\n');
}

QStringList Rechnung::hinweise() const {
    const bool en = sprache == QStringLiteral("en");
    QStringList h;
    if (kleinunternehmer)
        h << (en ? QStringLiteral("No VAT charged pursuant to Sec. 19 German VAT Act (small "
                                  "business).")
                 : QStringLiteral("Gemäß § 19 UStG wird keine Umsatzsteuer berechnet."));
    if (steuerfall == Steuerfall::euRc)
        h << (en ? QStringLiteral(
                       "VAT reverse charged — tax liability of the recipient (Art. 196 VAT "
                       "Directive).")
                 : QStringLiteral("Steuerschuldnerschaft des Leistungsempfängers (Reverse "
                                  "Charge)."));
    if (steuerfall == Steuerfall::drittland)
        h << (en ? QStringLiteral(
                       "Not subject to German VAT; place of supply is the recipient's country.")
                 : QStringLiteral("Nicht im Inland steuerbar; Leistungsort beim Empfänger (§ 3a "
                                  "Abs. 2 UStG). Die Steuerbarkeit richtet sich nach dem Recht "
                                  "des Empfängerstaats."));
    for (const Anzahlung &a : anzahlungen)
        h << (en ? QStringLiteral("Less prepayment invoice %1: %2 EUR net plus %3 EUR VAT = %4 "
                                  "EUR.")
                 : QStringLiteral("Abzüglich bereits berechneter Anzahlung %1: %2 EUR netto "
                                  "zzgl. %3 EUR USt = %4 EUR."))
                 .arg(a.nummer, zweiDezimalen(a.netto), zweiDezimalen(a.ust),
                      zweiDezimalen(a.brutto));
    return h;
}

QByteArray Rechnung::ausstellen(Nummernkreis &nummernkreis, const XmlErzeuger &erzeugeXml) {
    // Only drafts pass, so issuing twice or issuing a cancelled invoice throws before anything
    // changes.
    if (status != Status::entwurf)
        throw FestschreibungsFehler(
            QStringLiteral("Nur Entwürfe können ausgestellt werden (ist: %1).")
                .arg(bezeichnung(status)));
    if (!erzeugeXml)
        throw UngueltigesArgument(QStringLiteral("Zum Ausstellen fehlt der XML-Erzeuger."));
    // Draw on a copy: if generating fails, the range must not lose a number (gap-free per year).
    Nummernkreis entwurfKreis = nummernkreis;
    // The previous number is kept so a failing generator can restore it.
    const std::optional<QString> bisherigeNummer = nummer;
    if (!nummer)
        nummer = entwurfKreis.naechste(datum.year(), kaeufer.kuerzel);
    QByteArray xml;
    try {
        // The generator still sees status entwurf and festgeschrieben false.
        xml = erzeugeXml(*this);
    } catch (...) {
        nummer = bisherigeNummer;
        throw;
    }
    // The range is committed only after the XML exists; a throw above leaves the caller's range
    // untouched.
    nummernkreis = std::move(entwurfKreis);
    // The hash is taken over exactly the bytes returned to the caller.
    sha256 = QString::fromLatin1(QCryptographicHash::hash(xml, QCryptographicHash::Sha256).toHex());
    // A down-payment invoice is an invoice too; only correcting documents carry "STORNO".
    status = typ == Belegart::korrektur ? Status::storno : Status::ausgestellt;
    festgeschrieben = true;
    return xml;
}

Rechnung Rechnung::stornieren(Nummernkreis &nummernkreis, const QDate &datum) {
    // Only an issued invoice can be cancelled; a second call on the same invoice throws, because
    // its status is now storniert.
    if (status != Status::ausgestellt)
        throw FestschreibungsFehler(
            QStringLiteral("Nur ausgestellte Rechnungen können storniert werden."));
    // The cancellation copies the fields assigned below and starts as a draft with typ korrektur.
    // Issuing it later with ausstellen keeps the number drawn here and sets its status to storno.
    Rechnung s;
    s.verkaeufer = verkaeufer;
    s.kaeufer = kaeufer;
    s.steuerfall = steuerfall;
    s.leitwegId = leitwegId;
    s.kleinunternehmer = kleinunternehmer;
    s.waehrung = waehrung;
    s.zahlungszielTage = zahlungszielTage;
    s.iban = iban;
    s.sprache = sprache;
    s.leistungVon = leistungVon;
    s.leistungBis = leistungBis;
    s.typ = Belegart::korrektur;
    s.referenzAuf = nummer;
    s.datum = datum;
    // Without an explicit supply date, the original invoice date is used, not the cancellation
    // date.
    s.leistungsdatum = leistungsdatum ? *leistungsdatum : this->datum;
    QList<Position> negiert = positionen_;
    // Negating the quantity rather than the price negates each line amount exactly, because the
    // rounding is symmetric around zero.
    for (Position &p : negiert)
        p.menge = -p.menge;
    s.positionen_ = std::move(negiert);
    s.anzahlungen = anzahlungen;
    for (Anzahlung &a : s.anzahlungen) {
        a.netto = -a.netto;
        a.ust = -a.ust;
        a.brutto = -a.brutto;
    }
    // The number is drawn directly from the range because nothing after this point can fail.
    s.nummer = nummernkreis.naechste(datum.year(), kaeufer.kuerzel);
    status = Status::storniert;
    return s;
}

qint64 rundeSym(qint64 x) {
    // Divides by 1000 because quantities are in thousandths, so menge × preis carries three extra
    // decimal places.
    return teileSym(x, 1000);
}

std::optional<qint64> parseCentDe(const QString &text) {
    // For example, "12,5" gives 1250 cents.
    return parseDezimalDe(text, 2, 100);
}

std::optional<qint64> parseMilliDe(const QString &text) {
    // For example, "2,5" gives 2500 thousandths.
    return parseDezimalDe(text, 3, 1000);
}

} // namespace kontorello::domain

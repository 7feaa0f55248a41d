/*
 * Builds, checks and recognises invoice numbers from a pattern with %jahr%, %nr% and %kunde%
 * placeholders, and hands out running numbers per year. bilde substitutes the placeholders. fehler
 * checks the pattern's rules in a fixed order and then trial-builds sample numbers against the
 * filename rules. erkennung and gruppe first swap each placeholder for a one-character control
 * mark, so a single character walk can emit the regex and count its capture groups in the same
 * order. Nummernkreis keeps the last used number per year in stand_; naechste advances it and
 * setzeStand can only raise it.
 */
#include "domain/rechnung/nummernkreis.h"

#include "domain/basis/dateiname.h"

namespace kontorello::domain {

namespace {

const QString JAHR = QStringLiteral("%jahr%");
const QString NR = QStringLiteral("%nr%");
const QString KUNDE = QStringLiteral("%kunde%");

// Control characters never survive rule 4, so they can stand in for the placeholders.
const QChar MARKE_JAHR(0x01);
const QChar MARKE_NR(0x02);
const QChar MARKE_KUNDE(0x03);

bool istAsciiAlnum(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// The placeholders are replaced as literal text; any other '%' stays as an ordinary character.
QString markiert(const QString &muster) {
    QString s = muster;
    s.replace(JAHR, QString(MARKE_JAHR));
    s.replace(NR, QString(MARKE_NR));
    s.replace(KUNDE, QString(MARKE_KUNDE));
    return s;
}

} // namespace

// For example, "K-12ä" keeps only "K12". Longer codes are cut to their first six characters, and
// an absent code or one with nothing left gives ersatzKuerzel.
QString Nummernformat::kuerzelOder(const std::optional<QString> &kuerzel) const {
    QString sauber;
    for (const QChar c : kuerzel.value_or(QString()))
        if (istAsciiAlnum(c))
            sauber.append(c);
    if (sauber.isEmpty())
        return ersatzKuerzel;
    return sauber.left(6);
}

QString Nummernformat::bilde(int jahr, qint64 nr, const std::optional<QString> &kuerzel) const {
    QString s = muster;
    // The year is padded to four digits, so 26 becomes "0026".
    s.replace(JAHR, QString::number(jahr).rightJustified(4, u'0'));
    s.replace(KUNDE, kuerzelOder(kuerzel));
    // rightJustified never cuts: a number longer than `stellen` stays whole.
    s.replace(NR, QString::number(nr).rightJustified(stellen, u'0'));
    return s;
}

std::optional<QString> Nummernformat::fehler() const {
    // The rules are checked in order and the first failure is returned.
    if (!muster.contains(JAHR))
        return QStringLiteral("Das Muster braucht %jahr%.");
    if (!muster.contains(NR))
        return QStringLiteral("Das Muster braucht %nr%.");
    if (stellen < 1 || stellen > 9)
        return QStringLiteral("Stellen müssen zwischen 1 und 9 liegen.");
    QString rest = muster;
    // The placeholders are removed before the character check, so their '%' signs pass, while a
    // stray '%' or an unknown placeholder fails.
    rest.remove(JAHR).remove(NR).remove(KUNDE);
    for (const QChar c : rest)
        if (!istAsciiAlnum(c) && c != u'-' && c != u'.' && c != u'_')
            return QStringLiteral(
                "Erlaubt sind Buchstaben, Ziffern, Bindestrich, Punkt und Unterstrich.");
    // Without a separator, the code's trailing digits and the running number could not be told
    // apart by erkennung().
    if (muster.contains(KUNDE + NR) || muster.contains(NR + KUNDE))
        return QStringLiteral("Zwischen %kunde% und %nr% gehört ein Trennzeichen.");
    if (muster.contains(KUNDE)) {
        // The fallback code must meet the same limits kuerzelOder applies to customer codes, since
        // it appears in numbers unchanged.
        const bool ok = !ersatzKuerzel.isEmpty() && ersatzKuerzel.size() <= 6 &&
                        std::all_of(ersatzKuerzel.begin(), ersatzKuerzel.end(), istAsciiAlnum);
        if (!ok)
            return QStringLiteral("Das Ersatzkürzel braucht 1 bis 6 Buchstaben oder Ziffern.");
    }
    // Every number names its file ("{nummer}.xml" in the archive, "{nummer}.pdf" in packages),
    // on any system the data may move to.
    if (muster.startsWith(u'.'))
        return QStringLiteral("Ein Punkt am Anfang ergäbe versteckte Dateien.");
    if (muster.size() > 100)
        return QStringLiteral("Das Muster darf höchstens 100 Zeichen lang sein.");
    // Windows reserves device names such as COM1 or CON also before a point ("COM1.2026"):
    // tried with the smallest numbers and with customer codes that spell such a name.
    QStringList kuerzel{ersatzKuerzel, QStringLiteral("CON"), QStringLiteral("PRN"),
                        QStringLiteral("AUX"), QStringLiteral("NUL")};
    for (int i = 0; i <= 9; ++i)
        kuerzel << QStringLiteral("COM%1").arg(i) << QStringLiteral("LPT%1").arg(i);
    for (const QString &k : kuerzel) {
        // Running numbers 0 to 9 give the shortest padded forms for each sample code.
        for (qint64 nr = 0; nr <= 9; ++nr) {
            const QString nummer = bilde(2026, nr, k);
            if (dateinamenFehler(nummer + QStringLiteral(".xml")))
                return QStringLiteral("Mit diesem Muster entstünden Nummern wie %1, die unter "
                                      "Windows kein Dateiname sein dürfen.")
                    .arg(nummer);
        }
    }
    return std::nullopt;
}

// Each placeholder mark becomes one capture group and every other character an escaped literal.
// The default pattern with stellen 4 gives ^RE\-([0-9]{4})\-([0-9]{4})$.
QRegularExpression Nummernformat::erkennung() const {
    QString ausdruck = QStringLiteral("^");
    for (const QChar c : markiert(muster)) {
        if (c == MARKE_JAHR)
            ausdruck += QStringLiteral("([0-9]{4})");
        else if (c == MARKE_NR)
            ausdruck += QStringLiteral("([0-9]{%1})").arg(stellen);
        else if (c == MARKE_KUNDE)
            ausdruck += QStringLiteral("([A-Za-z0-9]{1,6})");
        else
            ausdruck += QRegularExpression::escape(QString(c));
    }
    ausdruck += u'$';
    return QRegularExpression(ausdruck);
}

int Nummernformat::gruppe(Platzhalter platzhalter) const {
    // Marks are counted in pattern order, which matches the group numbering of erkennung(). For
    // "%kunde%-%jahr%-%nr%", jahr is group 2.
    const QChar gesucht = platzhalter == Platzhalter::jahr ? MARKE_JAHR
                          : platzhalter == Platzhalter::nr ? MARKE_NR
                                                           : MARKE_KUNDE;
    int nummer = 0;
    for (const QChar c : markiert(muster)) {
        if (c == MARKE_JAHR || c == MARKE_NR || c == MARKE_KUNDE) {
            ++nummer;
            if (c == gesucht)
                return nummer;
        }
    }
    return 0;
}

Json Nummernformat::alsJson() const {
    Json j = Json::object();
    j["muster"] = json_speicher::text(muster);
    j["stellen"] = stellen;
    j["ersatzKuerzel"] = json_speicher::text(ersatzKuerzel);
    return j;
}

Nummernformat Nummernformat::ausJson(const Json &json) {
    namespace js = json_speicher;
    Nummernformat f;
    // A non-object throws here; missing keys keep the defaults of a fresh Nummernformat through
    // value_or.
    js::objekt(json, QStringLiteral("Das Nummernformat"));
    f.muster = js::optText(json, "muster").value_or(f.muster);
    f.stellen = js::optGanzzahl<int>(json, "stellen").value_or(f.stellen);
    f.ersatzKuerzel = js::optText(json, "ersatzKuerzel").value_or(f.ersatzKuerzel);
    return f;
}

size_t qHash(const Nummernformat &format, size_t seed) {
    // Hashes the same three fields that operator== compares.
    return qHashMulti(seed, format.muster, format.stellen, format.ersatzKuerzel);
}

QString Nummernkreis::naechste(int jahr, const std::optional<QString> &kuerzel) {
    // A year without an entry counts as 0, so its first number is 1; the state is stored before
    // formatting.
    const qint64 nr = stand_.value(jahr, 0) + 1;
    stand_.insert(jahr, nr);
    return nummernformat_.bilde(jahr, nr, kuerzel);
}

QString Nummernkreis::vorschau(int jahr) const {
    // No customer code is passed, so %kunde% shows ersatzKuerzel.
    return nummernformat_.bilde(jahr, stand_.value(jahr, 0) + 1);
}

void Nummernkreis::setzeStand(int jahr, qint64 nr) {
    // A value lower than or equal to the current state is ignored.
    if (nr > stand_.value(jahr, 0))
        stand_.insert(jahr, nr);
}

} // namespace kontorello::domain

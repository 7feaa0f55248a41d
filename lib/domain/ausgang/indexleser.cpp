/*
 * Reads the archive index with a hand-written scanner. Each entry of the top-level "rechnungen"
 * list becomes an AbgelegteRechnung, and all other top-level members are gathered as raw text and
 * parsed once as a single object. Leser moves one cursor i_ over the shared bytes; each helper
 * advances it and throws Abbruch on any shape it does not take. liesIndexText turns that into an
 * empty answer. Record texts and blueprints stay as ranges of the shared text instead of being
 * parsed into trees.
 */
#include "domain/ausgang/indexleser.h"

#include <array>
#include <string_view>

namespace kontorello::domain {

namespace {

// The text is not of the shape this reader takes; the general way reads it.
struct Abbruch {};

// The keys of a record in the order the archive writes them.
enum Feld {
    nummer,
    datum,
    kunde,
    netto,
    ust,
    brutto,
    typ,
    referenzAuf,
    storniertDurch,
    kundennummer,
    verrechnetIn,
    bezahltAm,
    gesendetAm,
    zahlungen,
    mahnungen,
    sha256,
    datei,
    bauplan,
    anzahlFelder
};
// Indexed by Feld, so both must keep the same order. eintrag searches onward from the previous
// key, so a record written in this order finds each key at the first comparison.
constexpr std::array<std::string_view, anzahlFelder> feldnamen = {
    "nummer",     "datum",       "kunde",          "netto",        "ust",          "brutto",
    "typ",        "referenzAuf", "storniertDurch", "kundennummer", "verrechnetIn", "bezahltAm",
    "gesendetAm", "zahlungen",   "mahnungen",      "sha256",       "datei",        "bauplan"};

bool istZahlfeld(int f) {
    return f == netto || f == ust || f == brutto;
}

bool istListe(int f) {
    return f == zahlungen || f == mahnungen;
}

class Leser {
public:
    // d_ and n_ cache the bytes and their length for the scanner. text_ keeps the bytes alive for
    // the raw views handed out in texte and for the blueprints.
    explicit Leser(const std::shared_ptr<const QByteArray> &text)
        : text_(text), d_(text->constData()), n_(text->size()) {}

    GelesenerIndex lies() {
        GelesenerIndex index;
        // Starts as "{" alone. Each non-list member is appended verbatim, from its key's opening
        // quote to the end of its value, with commas only between members.
        QByteArray rest = "{";
        bool listeGelesen = false;
        erwarte('{');
        if (!folgt('}')) {
            do {
                leer();
                const qsizetype schluesselAnfang = i_;
                const std::string_view name = schluessel();
                erwarte(':');
                leer();
                // A second "rechnungen" key aborts. A null list leaves rechnungen empty.
                if (name == "rechnungen") {
                    if (listeGelesen)
                        throw Abbruch{};
                    listeGelesen = true;
                    if (!null())
                        liste(index);
                } else {
                    // Number format and state are small; the JSON parser checks them.
                    const qsizetype ende = wertEnde();
                    // A size of 1 means only the opening brace is there yet, so the first member
                    // gets no comma.
                    if (rest.size() > 1)
                        rest += ',';
                    rest.append(d_ + schluesselAnfang, ende - schluesselAnfang);
                    i_ = ende;
                }
            } while (folgt(','));
            erwarte('}');
        }
        leer();
        // Anything but whitespace after the closing brace aborts.
        if (i_ != n_)
            throw Abbruch{};
        rest += '}';
        try {
            // Values in rest were only delimited by wertEnde, not checked, so the parser is what
            // validates them here.
            index.rest = Json::parse(rest.constBegin(), rest.constEnd());
        } catch (const Json::exception &) {
            throw Abbruch{};
        }
        return index;
    }

private:
    void leer() {
        while (i_ < n_ && (d_[i_] == ' ' || d_[i_] == '\n' || d_[i_] == '\r' || d_[i_] == '\t'))
            ++i_;
    }
    bool folgt(char c) {
        leer();
        if (i_ < n_ && d_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    void erwarte(char c) {
        if (!folgt(c))
            throw Abbruch{};
    }
    bool null() {
        if (n_ - i_ >= 4 && std::string_view(d_ + i_, 4) == "null") {
            i_ += 4;
            return true;
        }
        return false;
    }

    // The index after the closing quote of the string opening at `i`; checks nothing inside.
    qsizetype nachText(qsizetype i) const {
        for (++i; i < n_; ++i) {
            if (d_[i] == '\\')
                ++i;
            else if (d_[i] == '"')
                return i + 1;
        }
        throw Abbruch{};
    }
    // The index after the object or list opening at `i`, matching brackets outside strings.
    qsizetype nachBlock(qsizetype i) const {
        // Brackets of both kinds are counted together. Strings are skipped whole, so brackets
        // inside them do not count. The position is set one before nachText's result because the
        // loop's ++i moves past it.
        int tiefe = 0;
        for (; i < n_; ++i) {
            const char c = d_[i];
            if (c == '"') {
                i = nachText(i) - 1;
            } else if (c == '{' || c == '[') {
                ++tiefe;
            } else if (c == '}' || c == ']') {
                if (--tiefe == 0)
                    return i + 1;
            }
        }
        throw Abbruch{};
    }
    // The end of the value at i_, for values handed on to the JSON parser.
    qsizetype wertEnde() const {
        if (i_ >= n_)
            throw Abbruch{};
        if (d_[i_] == '"')
            return nachText(i_);
        if (d_[i_] == '{' || d_[i_] == '[')
            return nachBlock(i_);
        // Numbers, true, false and null run until a delimiter or whitespace. An empty run aborts.
        qsizetype i = i_;
        while (i < n_ && d_[i] != ',' && d_[i] != '}' && d_[i] != ']' && d_[i] != ' ' &&
               d_[i] != '\n' && d_[i] != '\r' && d_[i] != '\t')
            ++i;
        if (i == i_)
            throw Abbruch{};
        return i;
    }

    // A key as it stands; the archive writes none with an escape.
    std::string_view schluessel() {
        // The key is returned as raw bytes and compared to feldnamen, so any escape or control
        // character aborts rather than being decoded.
        if (i_ >= n_ || d_[i_] != '"')
            throw Abbruch{};
        const qsizetype anfang = ++i_;
        while (i_ < n_ && d_[i_] != '"') {
            if (d_[i_] == '\\' || static_cast<unsigned char>(d_[i_]) < 0x20)
                throw Abbruch{};
            ++i_;
        }
        if (i_ >= n_)
            throw Abbruch{};
        // The length is taken before i_ moves past the closing quote.
        return {d_ + anfang, size_t(i_++ - anfang)};
    }

    QString text() {
        if (i_ >= n_ || d_[i_] != '"')
            throw Abbruch{};
        const qsizetype anfang = i_;
        bool maskiert = false;
        qsizetype i = i_ + 1;
        // This first pass only finds the closing quote and whether any escape occurs. After a
        // backslash the next byte is skipped.
        for (; i < n_ && d_[i] != '"'; ++i) {
            const auto c = static_cast<unsigned char>(d_[i]);
            if (c < 0x20)
                throw Abbruch{}; // JSON forbids raw control characters
            if (c == '\\') {
                maskiert = true;
                ++i;
            }
        }
        if (i >= n_)
            throw Abbruch{};
        i_ = i + 1;
        if (maskiert) {
            // Rare (a quote in a customer's name): the JSON parser decodes the escapes.
            try {
                // The range runs from the opening quote to the closing quote, so it is a complete
                // JSON string literal.
                return QString::fromStdString(Json::parse(d_ + anfang, d_ + i_).get<std::string>());
            } catch (const Json::exception &) {
                throw Abbruch{};
            }
        }
        // Without escapes, the bytes between the quotes are the text itself. Only their UTF-8
        // validity needs checking.
        const QByteArrayView roh(d_ + anfang + 1, i - anfang - 1);
        if (!roh.isValidUtf8())
            throw Abbruch{};
        return QString::fromUtf8(roh);
    }

    // A plain JSON integer; fractions, exponents and over 18 digits go the general way.
    qint64 ganzzahl() {
        // Example: "-120" sets negativ, reads 120 from the digits and returns -120. A lone "-" has
        // no digits and aborts.
        const bool negativ = i_ < n_ && d_[i_] == '-';
        qsizetype i = negativ ? i_ + 1 : i_;
        const qsizetype anfang = i;
        qint64 wert = 0;
        while (i < n_ && d_[i] >= '0' && d_[i] <= '9')
            wert = wert * 10 + (d_[i++] - '0');
        const qsizetype ziffern = i - anfang;
        // Eighteen digits stay below the qint64 maximum even after the last multiplication by ten.
        // A leading zero such as "05" is refused, as in JSON.
        if (ziffern == 0 || ziffern > 18 || (ziffern > 1 && d_[anfang] == '0'))
            throw Abbruch{};
        // A fraction or exponent would otherwise be cut off, e.g. 12.5 read as 12.
        if (i < n_ && (d_[i] == '.' || d_[i] == 'e' || d_[i] == 'E'))
            throw Abbruch{};
        i_ = i;
        return negativ ? -wert : wert;
    }

    void liste(GelesenerIndex &index) {
        erwarte('[');
        if (folgt(']'))
            return;
        do {
            leer();
            const qsizetype anfang = i_;
            index.rechnungen.append(eintrag());
            // The view spans from the record's opening brace to its closing one and stays parallel
            // to rechnungen.
            index.texte.append(QByteArray::fromRawData(d_ + anfang, i_ - anfang));
        } while (folgt(','));
        erwarte(']');
    }

    AbgelegteRechnung eintrag() {
        std::array<std::optional<QString>, anzahlFelder> texte;
        // The amounts start at zero, but they count only when their bit in gesehen is set.
        std::array<qint64, anzahlFelder> zahlen{};
        qsizetype planVon = -1;
        qsizetype planBis = -1;
        // Only the two list fields hold JSON values; a tree per field and record would cost
        // opening a large index half as much again.
        Json zahlungsliste, mahnungsliste;
        // One bit per Feld. The 18 fields fit in an unsigned.
        unsigned gesehen = 0;
        int f = -1; // the last key; the next one is looked for from there on
        erwarte('{');
        if (!folgt('}')) {
            do {
                leer();
                const std::string_view name = schluessel();
                int gefunden = -1;
                // The search wraps around. With f = -1 it starts at nummer; after datum (1) it
                // tries kunde (2) first. At most anzahlFelder names are compared.
                for (int k = 1; k <= anzahlFelder && gefunden < 0; ++k) {
                    const int kandidat = (f + k) % anzahlFelder;
                    if (feldnamen[kandidat] == name)
                        gefunden = kandidat;
                }
                if (gefunden < 0 || (gesehen & (1u << gefunden)))
                    throw Abbruch{}; // a key of another version, or one given twice
                f = gefunden;
                gesehen |= 1u << f;
                erwarte(':');
                leer();
                if (null()) {
                    gesehen &= ~(1u << f); // null counts as missing
                } else if (f == bauplan) {
                    if (i_ >= n_ || d_[i_] != '{')
                        throw Abbruch{};
                    // The blueprint object is only delimited here. Its span is handed on as text
                    // without being parsed.
                    planVon = i_;
                    planBis = nachBlock(i_);
                    i_ = planBis;
                } else if (istListe(f)) {
                    // Few records carry payments or letters, each a short list: the JSON
                    // parser reads them.
                    if (i_ >= n_ || d_[i_] != '[')
                        throw Abbruch{};
                    const qsizetype bis = nachBlock(i_);
                    try {
                        (f == zahlungen ? zahlungsliste : mahnungsliste) =
                            Json::parse(d_ + i_, d_ + bis);
                    } catch (const Json::exception &) {
                        throw Abbruch{};
                    }
                    i_ = bis;
                } else if (istZahlfeld(f)) {
                    // The three amounts must be plain integers. Every other field that is not a
                    // list or the blueprint must be a string, or text() aborts.
                    zahlen[f] = ganzzahl();
                } else {
                    texte[f] = text();
                }
            } while (folgt(','));
            erwarte('}');
        }

        // hat depends on the seen bits, so a field given as null counts as missing.
        const auto hat = [gesehen](Feld feld) { return (gesehen & (1u << feld)) != 0; };
        const auto pflicht = [&](Feld feld) -> const QString & {
            if (!texte[feld])
                throw Abbruch{};
            return *texte[feld];
        };
        const auto datumAus = [&](Feld feld) {
            const auto d = json_speicher::datumAus(pflicht(feld));
            if (!d)
                throw Abbruch{};
            return *d;
        };
        // The amounts are required. A missing or null amount aborts instead of being read as 0.
        if (!hat(netto) || !hat(ust) || !hat(brutto))
            throw Abbruch{};
        AbgelegteRechnung r;
        r.nummer = pflicht(nummer);
        r.datum = datumAus(datum);
        r.kunde = pflicht(kunde);
        r.netto = zahlen[netto];
        r.ust = zahlen[ust];
        r.brutto = zahlen[brutto];
        // An unknown type code aborts.
        const std::optional<Belegart> art = ausCode(pflicht(typ));
        if (!art)
            throw Abbruch{};
        r.typ = *art;
        r.referenzAuf = texte[referenzAuf];
        r.storniertDurch = texte[storniertDurch];
        r.kundennummer = texte[kundennummer];
        r.verrechnetIn = texte[verrechnetIn];
        // A present but unreadable payment date aborts, unlike the sending moment below.
        if (texte[bezahltAm])
            r.bezahltAm = datumAus(bezahltAm);
        // Read as the general way does: an unreadable sending moment is absent.
        if (texte[gesendetAm]) {
            const QDateTime t = QDateTime::fromString(*texte[gesendetAm], Qt::ISODate);
            if (t.isValid())
                r.gesendetAm = t;
        }
        // Errors from converting the lists become Abbruch, so the general way reads the index and
        // reports them.
        try {
            if (!zahlungsliste.is_null())
                r.zahlungen = AbgelegteRechnung::zahlungenAus(zahlungsliste);
            if (!mahnungsliste.is_null())
                r.mahnungen = AbgelegteRechnung::mahnungenAus(mahnungsliste);
        } catch (const Fehler &) {
            throw Abbruch{};
        } catch (const Json::exception &) {
            throw Abbruch{};
        }
        // sha256 and datei are required as well.
        r.sha256 = pflicht(sha256);
        r.datei = pflicht(datei);
        if (planVon >= 0)
            r.bauplan = AbgelegterBauplan::ausText(text_, planVon, planBis - planVon);
        return r;
    }

    std::shared_ptr<const QByteArray> text_;
    const char *d_;
    qsizetype n_;
    qsizetype i_ = 0;
};

} // namespace

// Only Abbruch is caught here. Any other exception passes through to the caller.
std::optional<GelesenerIndex> liesIndexText(const std::shared_ptr<const QByteArray> &text) {
    try {
        return Leser(text).lies();
    } catch (const Abbruch &) {
        return std::nullopt;
    }
}

} // namespace kontorello::domain

#include "domain/stamm/kundenimport.h"

#include "domain/basis/zeichen.h"

#include <QHash>
#include <QStringDecoder>

#include <array>

namespace kontorello::domain {

namespace {

// Skipped rows are listed one by one up to this many, the rest counted in one line.
constexpr qsizetype MAX_PROBLEME = 100;

const QString ZU_GROSS = QStringLiteral(
    "Die Datei ist zu groß für eine Kundenliste (mehr als 32 MB) und wurde nicht gelesen.");

// Windows-1252 differs from ISO 8859-1 only in 0x80–0x9F; the five unassigned bytes keep
// their C1 code point and are stripped with the other control characters.
constexpr std::array<char16_t, 32> CP1252_80_9F{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Mac Roman, what spreadsheets on older Macs write, from 0x80 on.
constexpr std::array<char16_t, 128> MAC_ROMAN_80_FF{
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3,
    0x00E5, 0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3,
    0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA,
    0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D,
    0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE,
    0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

using Zeichentabelle = QChar (*)(unsigned char);

QChar ausWindows1252(unsigned char b) {
    return b >= 0x80 && b <= 0x9F ? QChar(CP1252_80_9F[b - 0x80]) : QChar(b);
}

QChar ausMacRoman(unsigned char b) {
    return b >= 0x80 ? QChar(MAC_ROMAN_80_FF[b - 0x80]) : QChar(b);
}

QString einByte(QByteArrayView bytes, Zeichentabelle tabelle) {
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes)
        text.append(tabelle(static_cast<unsigned char>(c)));
    return text;
}

// The common letters of German and French customer names (ä ö ü ß Ä Ö Ü é è à ç) lie at
// different bytes in the two tables; whichever table finds more of them in the odd lines wins.
// Windows-1252 keeps a tie, since there the other table's bytes are signs like „ € that a
// Windows list holds too.
int buchstabenTreffer(QByteArrayView bytes, Zeichentabelle tabelle) {
    static const QByteArrayView windows("\xE4\xF6\xFC\xDF\xC4\xD6\xDC\xE9\xE8\xE0\xE7");
    static const QByteArrayView mac("\x8A\x9A\x9F\xA7\x80\x85\x86\x8E\x8F\x88\x8D");
    const QByteArrayView &typisch = tabelle == ausMacRoman ? mac : windows;
    int treffer = 0;
    for (const char c : bytes)
        treffer += typisch.contains(c) ? 1 : 0;
    return treffer;
}

std::optional<QString> strengUtf8(QByteArrayView bytes) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

// Strict UTF-8. Where that fails, each line on its own: a list mostly in UTF-8 with one line
// from an older program keeps its other lines intact, and the odd lines are read as
// Windows-1252 (spreadsheets on Windows) or Mac Roman (older Macs), whichever finds the
// common letters in them.
QString dekodiere(const QByteArray &bytes) {
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    QString text;
    if (auto ganz = strengUtf8(rest)) {
        text = std::move(*ganz);
    } else {
        QList<std::pair<QByteArrayView, bool>> zeilen; // line, is UTF-8
        int windows = 0;
        int mac = 0;
        while (!rest.isEmpty()) {
            const qsizetype ende = rest.indexOf('\n');
            const QByteArrayView zeile = ende < 0 ? rest : rest.first(ende + 1);
            rest = rest.sliced(zeile.size());
            const bool utf8 = strengUtf8(zeile).has_value();
            if (!utf8) {
                windows += buchstabenTreffer(zeile, ausWindows1252);
                mac += buchstabenTreffer(zeile, ausMacRoman);
            }
            zeilen.append({zeile, utf8});
        }
        const Zeichentabelle tabelle = mac > windows ? ausMacRoman : ausWindows1252;
        text.reserve(bytes.size());
        for (const auto &[zeile, utf8] : zeilen)
            text += utf8 ? *strengUtf8(zeile) : einByte(zeile, tabelle);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// A field value for a single-line customer field: line breaks become blanks, control
// characters go.
QString einzeilig(const QString &wert) {
    QString t = wert;
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return ohneSteuerzeichen(t).trimmed();
}

QStringList zeilenAus(const QString &text) {
    QStringList zeilen;
    qsizetype anfang = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        zeilen.append(text.mid(anfang, i - anfang));
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        anfang = i + 1;
    }
    if (anfang < n)
        zeilen.append(text.mid(anfang));
    return zeilen;
}

void setzeErkannt(Importbefund &befund, const QString &feld, const QString &kopf) {
    for (auto &eintrag : befund.erkannt) {
        if (eintrag.first == feld) {
            eintrag.second = kopf;
            return;
        }
    }
    befund.erkannt.append({feld, kopf});
}

// --- CSV ---

// Reads a CSV text record by record as RFC 4180 has it, handing each record's cells to
// `datensatz`: a quote opens a quoted field only at the start of a field (a quote inside an
// unquoted field, as in 5" Zoll, is a character like any other), and a line break inside
// quotes belongs to the field. A quote left open to the end of the file is a typing error, not
// one giant field: from the record where it opened, every line break ends a record.
// Blank records are skipped. Nothing but the current record is held.
template <typename F> void leseCsv(const QString &text, QChar trenner, F &&datensatz) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    qsizetype zeilenweiseAb = n; // from here on quotes never span lines
    QStringList zellen;
    QString zelle;
    while (i < n) {
        const qsizetype anfang = i;
        zellen.clear();
        zelle.clear();
        bool offen = false;   // inside a quoted field
        bool amAnfang = true; // nothing of the current field read yet
        bool leer = true;     // the record holds nothing but blanks
        bool zuEnde = false;
        while (i < n) {
            const QChar c = text.at(i);
            if (offen) {
                if (c == u'"' && i + 1 < n && text.at(i + 1) == u'"') {
                    zelle.append(u'"');
                    i += 2;
                    continue;
                }
                if (c == u'"') {
                    offen = false;
                    ++i;
                    continue;
                }
                if ((c == u'\n' || c == u'\r') && i >= zeilenweiseAb) {
                    offen = false; // fall through: the line break ends the record
                } else {
                    zelle.append(c);
                    ++i;
                    continue;
                }
            }
            if (c == u'\n' || c == u'\r') {
                i += c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n' ? 2 : 1;
                zuEnde = true;
                break;
            }
            if (c == trenner) {
                zellen.append(einzeilig(zelle));
                zelle.clear();
                amAnfang = true;
                ++i;
                continue;
            }
            if (c == u'"' && amAnfang) {
                offen = true;
                amAnfang = false;
                leer = false;
                ++i;
                continue;
            }
            if (c != u' ' && c != u'\t') {
                amAnfang = false;
                leer = false;
            } else if (amAnfang) {
                // Blanks before an opening quote are not part of the field.
                zelle.append(c);
                ++i;
                continue;
            }
            zelle.append(c);
            ++i;
        }
        if (offen && !zuEnde && zeilenweiseAb == n) {
            // The quote never closed: read this record again, line by line.
            zeilenweiseAb = anfang;
            i = anfang;
            continue;
        }
        zellen.append(einzeilig(zelle));
        if (!leer || zellen.size() > 1 || !zellen.first().isEmpty())
            datensatz(zellen);
    }
}

// The separator is the most frequent of ";", "," and tab in the first line.
QChar trennerAus(const QString &text) {
    qsizetype ende = 0;
    while (ende < text.size() && text.at(ende) != u'\n' && text.at(ende) != u'\r')
        ++ende;
    const QStringView kopfzeile = QStringView(text).first(ende);
    const std::array<QChar, 3> kandidaten{u';', u',', u'\t'};
    QChar bester = u';';
    qsizetype meiste = 0;
    for (const QChar k : kandidaten) {
        const qsizetype anzahl = kopfzeile.count(k);
        if (anzahl > meiste) {
            meiste = anzahl;
            bester = k;
        }
    }
    return bester;
}

// Lower case, only letters and digits, umlauts spelled out: "E-Mail-Adresse" → "emailadresse".
QString normKopf(const QString &text) {
    QString ergebnis;
    for (const QChar c : text.toLower()) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            ergebnis.append(c);
        else if (u == u'ä')
            ergebnis.append(u'a');
        else if (u == u'ö')
            ergebnis.append(u'o');
        else if (u == u'ü')
            ergebnis.append(u'u');
        else if (u == u'ß')
            ergebnis.append(QStringLiteral("ss"));
    }
    return ergebnis;
}

struct Feld {
    const char *schluessel;
    std::initializer_list<const char *> aliase;
};

const std::array<Feld, 8> &felder() {
    static const std::array<Feld, 8> liste{{
        {"name",
         {"name", "firma", "kunde", "kundenname", "firmenname", "company", "customer",
          "customername", "anzeigename", "bezeichnung"}},
        {"strasse",
         {"strasse", "straße", "strassehausnummer", "adresse", "street", "address", "address1",
          "anschrift", "strassenr"}},
        {"plz", {"plz", "postleitzahl", "zip", "zipcode", "postalcode", "postcode"}},
        {"ort", {"ort", "stadt", "city", "town", "wohnort"}},
        {"land", {"land", "country", "laendercode", "ländercode", "countrycode"}},
        {"ustId",
         {"ustid", "ustidnr", "umsatzsteuerid", "umsatzsteueridentifikationsnummer", "vatid", "vat",
          "vatnumber", "ustidnummer", "steuernummer"}},
        {"email", {"email", "emailadresse", "mail", "epost", "emailaddress"}},
        {"fremdnummer",
         {"kundennummer", "nummer", "kdnr", "kundennr", "customernumber", "number", "id", "debitor",
          "debitorennummer"}},
    }};
    return liste;
}

std::optional<QString> feldFuer(const QString &kopf) {
    static const QList<QPair<QString, QString>> normiert = [] {
        QList<QPair<QString, QString>> l;
        for (const Feld &f : felder())
            for (const char *alias : f.aliase)
                l.append({QString::fromLatin1(f.schluessel), normKopf(QString::fromUtf8(alias))});
        return l;
    }();
    const QString norm = normKopf(kopf);
    for (const auto &[feld, alias] : normiert) {
        if (alias == norm)
            return feld;
    }
    return std::nullopt;
}

std::optional<QString> nichtLeer(const QString &text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// --- vCard ---

QString entschluessle(const QString &wert) {
    QString ergebnis;
    ergebnis.reserve(wert.size());
    const qsizetype n = wert.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = wert.at(i);
        if (c == u'\\' && i + 1 < n) {
            const QChar f = wert.at(i + 1);
            if (f == u'n' || f == u'N') {
                ergebnis.append(u' ');
                ++i;
                continue;
            }
            if (f == u',' || f == u';') {
                ergebnis.append(f);
                ++i;
                continue;
            }
        }
        ergebnis.append(c);
    }
    return ergebnis.trimmed();
}

// The parameters of a property line in upper case: "ADR;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE"
// gives {"ADR", "CHARSET=UTF-8", "ENCODING=QUOTED-PRINTABLE"}.
QStringList parameterAus(const QString &zeile) {
    const qsizetype doppelpunkt = zeile.indexOf(u':');
    return (doppelpunkt < 0 ? zeile : zeile.left(doppelpunkt)).toUpper().split(u';');
}

// vCard 2.1 marks quoted-printable values "ENCODING=QUOTED-PRINTABLE" or just "QUOTED-PRINTABLE".
bool quotedPrintable(const QStringList &parameter) {
    for (const QString &p : parameter.mid(1)) {
        if (p == QLatin1String("QUOTED-PRINTABLE") ||
            p == QLatin1String("ENCODING=QUOTED-PRINTABLE"))
            return true;
    }
    return false;
}

int hexwert(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Quoted-printable (RFC 2045) to bytes; a broken escape stays as written.
QByteArray ausQuotedPrintable(const QByteArray &roh) {
    QByteArray bytes;
    bytes.reserve(roh.size());
    for (qsizetype i = 0; i < roh.size(); ++i) {
        if (roh.at(i) == '=' && i + 2 < roh.size()) {
            const int hoch = hexwert(roh.at(i + 1));
            const int tief = hexwert(roh.at(i + 2));
            if (hoch >= 0 && tief >= 0) {
                bytes.append(char(hoch * 16 + tief));
                i += 2;
                continue;
            }
        }
        bytes.append(roh.at(i));
    }
    return bytes;
}

// Decoded bytes of a value in the named character set: UTF-8 unless the card names another;
// invalid UTF-8 and the Western sets read as Windows-1252, their superset.
QString inZeichensatz(const QByteArray &bytes, const QStringList &parameter) {
    QString zeichensatz;
    for (const QString &p : parameter.mid(1)) {
        if (p.startsWith(QLatin1String("CHARSET=")))
            zeichensatz = p.mid(8);
    }
    if (zeichensatz.isEmpty() || zeichensatz == QLatin1String("UTF-8")) {
        if (auto text = strengUtf8(bytes))
            return *text;
        return einByte(bytes, ausWindows1252);
    }
    if (zeichensatz == QLatin1String("ISO-8859-1") || zeichensatz == QLatin1String("LATIN1") ||
        zeichensatz == QLatin1String("WINDOWS-1252") || zeichensatz == QLatin1String("CP1252") ||
        zeichensatz == QLatin1String("US-ASCII"))
        return einByte(bytes, ausWindows1252);
    QStringDecoder anderer(zeichensatz.toLatin1().constData());
    if (anderer.isValid()) {
        QString text = anderer.decode(bytes);
        if (!anderer.hasError())
            return text;
    }
    return einByte(bytes, ausWindows1252);
}

using Kundenablage = std::function<void(Kunde &&)>;

struct Kontakt {
    QString anzeigename;
    QString organisation;
    QString email;
    QString strasse;
    QString ort;
    QString plz;
    QString land;
};

} // namespace

std::optional<QString> Importbefund::erkanntAls(const QString &feld) const {
    for (const auto &[f, kopf] : erkannt) {
        if (f == feld)
            return kopf;
    }
    return std::nullopt;
}

QString landcode(const QString &land) {
    const QString code = land.trimmed().toUpper();
    if (code.size() == 2)
        return code;
    static const QHash<QString, QString> tabelle = [] {
        QHash<QString, QString> t;
        const auto setze = [&](const QString &ziel, std::initializer_list<const char *> namen) {
            for (const char *n : namen)
                t.insert(QString::fromUtf8(n), ziel);
        };
        setze(QStringLiteral("DE"), {"DEUTSCHLAND", "GERMANY"});
        setze(QStringLiteral("AT"), {"ÖSTERREICH", "AUSTRIA"});
        setze(QStringLiteral("CH"), {"SCHWEIZ", "SWITZERLAND", "SUISSE"});
        setze(QStringLiteral("NL"), {"NIEDERLANDE", "NETHERLANDS"});
        setze(QStringLiteral("FR"), {"FRANKREICH", "FRANCE"});
        setze(QStringLiteral("IT"), {"ITALIEN", "ITALIA", "ITALY"});
        setze(QStringLiteral("ES"), {"SPANIEN", "ESPAÑA", "SPAIN"});
        setze(QStringLiteral("PL"), {"POLEN", "POLSKA", "POLAND"});
        setze(QStringLiteral("BE"), {"BELGIEN", "BELGIUM"});
        setze(QStringLiteral("LU"), {"LUXEMBURG"});
        setze(QStringLiteral("DK"), {"DÄNEMARK"});
        setze(QStringLiteral("CZ"), {"TSCHECHIEN"});
        return t;
    }();
    return tabelle.value(code, QStringLiteral("DE"));
}

namespace {

Importbefund csvMit(const QByteArray &bytes, const Kundenablage &ablage);
Importbefund vcfMit(const QByteArray &bytes, const Kundenablage &ablage);

bool istVcard(const QByteArray &bytes) {
    return QString::fromUtf8(bytes.left(200)).toUpper().contains(QLatin1String("BEGIN:VCARD"));
}

Importbefund gesammelt(const QByteArray &bytes,
                       Importbefund (*leser)(const QByteArray &, const Kundenablage &)) {
    QList<Kunde> kunden;
    Importbefund befund = leser(bytes, [&kunden](Kunde &&k) { kunden.append(std::move(k)); });
    befund.kunden = std::move(kunden);
    return befund;
}

} // namespace

Importbefund liesKunden(const QByteArray &bytes) {
    return gesammelt(bytes, istVcard(bytes) ? vcfMit : csvMit);
}

Importbefund liesKunden(const QByteArray &bytes, const std::function<void(Kunde &&)> &jeKunde) {
    return istVcard(bytes) ? vcfMit(bytes, jeKunde) : csvMit(bytes, jeKunde);
}

Importbefund liesKundenCsv(const QByteArray &bytes) {
    return gesammelt(bytes, csvMit);
}

Importbefund liesKundenVcf(const QByteArray &bytes) {
    return gesammelt(bytes, vcfMit);
}

namespace {

Importbefund csvMit(const QByteArray &bytes, const Kundenablage &ablage) {
    Importbefund befund;
    if (bytes.size() > MAX_IMPORT_BYTES) {
        befund.fehler = ZU_GROSS;
        return befund;
    }
    const QString text = dekodiere(bytes);
    const QChar trenner = trennerAus(text);
    QStringList kopf;
    QHash<QString, QList<qsizetype>> spalten; // field key → its columns, first one first
    qsizetype nummer = 0;                     // of the record, the header being the first
    qsizetype ohneNamen = 0;
    bool kopfOk = false;
    leseCsv(text, trenner, [&](const QStringList &zellen) {
        ++nummer;
        if (nummer == 1) {
            kopf = zellen;
            QStringList erkannteKoepfe;
            for (qsizetype i = 0; i < kopf.size(); ++i) {
                const QString &titel = kopf.at(i);
                const auto feld = feldFuer(titel);
                if (!feld) {
                    if (!titel.isEmpty())
                        befund.nichtZugeordnet.append(titel);
                    continue;
                }
                if (erkannteKoepfe.contains(titel))
                    continue;
                erkannteKoepfe.append(titel);
                spalten[*feld].append(i);
                setzeErkannt(befund, *feld, titel);
            }
            kopfOk = spalten.contains(QStringLiteral("name"));
            return;
        }
        if (!kopfOk)
            return;
        const auto wert = [&](const char *feld) {
            for (qsizetype spalte : spalten.value(QString::fromLatin1(feld))) {
                if (spalte < zellen.size())
                    return zellen.at(spalte);
            }
            return QString();
        };
        const QString name = wert("name");
        if (name.isEmpty()) {
            // A long list of empty rows is told in one line, not a million.
            if (++ohneNamen <= MAX_PROBLEME)
                befund.probleme.append(QStringLiteral("Zeile %1: ohne Namen").arg(nummer));
            return;
        }
        Kunde k;
        k.name = name;
        k.strasse = wert("strasse");
        k.plz = wert("plz");
        k.ort = wert("ort");
        k.land = landcode(wert("land"));
        k.ustId = nichtLeer(wert("ustId"));
        k.email = nichtLeer(wert("email"));
        ++befund.anzahl;
        ablage(std::move(k));
    });
    if (nummer < 2) {
        befund.fehler = QStringLiteral("Die Datei enthält keine Datenzeilen — erwartet werden "
                                       "eine Kopfzeile und mindestens ein Kunde.");
        befund.nichtZugeordnet.clear();
        befund.erkannt.clear();
        return befund;
    }
    if (!kopfOk) {
        QStringList gefunden;
        for (const QString &k : kopf) {
            if (!k.isEmpty())
                gefunden.append(k);
        }
        befund.fehler = QStringLiteral("In der Kopfzeile ist keine Spalte für den Namen "
                                       "erkennbar. Gefunden: %1")
                            .arg(gefunden.join(QStringLiteral(", ")));
        return befund;
    }
    if (ohneNamen > MAX_PROBLEME)
        befund.probleme.append(
            QStringLiteral("… und %1 weitere Zeilen ohne Namen").arg(ohneNamen - MAX_PROBLEME));
    if (befund.anzahl == 0)
        befund.fehler = QStringLiteral("Keine verwertbare Zeile gefunden.");
    return befund;
}

Importbefund vcfMit(const QByteArray &bytes, const Kundenablage &ablage) {
    Importbefund befund;
    if (bytes.size() > MAX_IMPORT_BYTES) {
        befund.fehler = ZU_GROSS;
        return befund;
    }
    // Folded lines continue with a blank or a tab at the start; a quoted-printable value ending
    // in "=" (a soft line break) continues on the next line as it stands.
    QStringList zeilen;
    const QStringList roh = zeilenAus(dekodiere(bytes));
    for (qsizetype i = 0; i < roh.size(); ++i) {
        const QString &z = roh.at(i);
        if (z.startsWith(u' ') || z.startsWith(u'\t')) {
            if (!zeilen.isEmpty())
                zeilen.last().append(QStringView(z).mid(1));
        } else {
            zeilen.append(z);
        }
        while (!zeilen.isEmpty() && zeilen.last().endsWith(u'=') && i + 1 < roh.size() &&
               quotedPrintable(parameterAus(zeilen.last()))) {
            zeilen.last().chop(1);
            zeilen.last().append(roh.at(++i));
        }
    }

    std::optional<Kontakt> offen;
    bool namenlose = false;
    const auto abschliessen = [&](qsizetype zeilennummer) {
        const Kontakt &k = *offen;
        const QString name = k.organisation.isEmpty() ? k.anzeigename : k.organisation;
        if (name.isEmpty()) {
            befund.probleme.append(
                QStringLiteral("Kontakt vor Zeile %1: ohne Namen").arg(zeilennummer));
            namenlose = true;
        } else {
            Kunde kunde;
            kunde.name = name;
            kunde.strasse = k.strasse;
            kunde.plz = k.plz;
            kunde.ort = k.ort;
            kunde.land = landcode(k.land);
            kunde.email = nichtLeer(k.email);
            ++befund.anzahl;
            ablage(std::move(kunde));
        }
        offen.reset();
    };

    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        const QString zeile = zeilen.at(i).trimmed();
        const QString gross = zeile.toUpper();
        if (gross.startsWith(QLatin1String("BEGIN:VCARD"))) {
            offen = Kontakt{};
            continue;
        }
        if (gross.startsWith(QLatin1String("END:VCARD"))) {
            if (offen)
                abschliessen(i + 1);
            continue;
        }
        if (!offen)
            continue;
        const qsizetype doppelpunkt = zeile.indexOf(u':');
        if (doppelpunkt < 0)
            continue;
        const QStringList parameter = parameterAus(zeile);
        const QString &eigenschaft = parameter.first();
        QString rohwert = zeile.mid(doppelpunkt + 1);
        if (quotedPrintable(parameter))
            rohwert = inZeichensatz(ausQuotedPrintable(rohwert.toUtf8()), parameter);
        const QString wert = ohneSteuerzeichen(entschluessle(rohwert)).trimmed();
        Kontakt &k = *offen;
        if (eigenschaft == QLatin1String("FN")) {
            k.anzeigename = wert;
        } else if (eigenschaft == QLatin1String("N")) {
            if (k.anzeigename.isEmpty()) {
                const QStringList teile = wert.split(u';');
                QStringList name;
                for (qsizetype t : {1, 0}) {
                    if (t < teile.size() && !teile.at(t).trimmed().isEmpty())
                        name.append(teile.at(t).trimmed());
                }
                k.anzeigename = name.join(u' ');
            }
        } else if (eigenschaft == QLatin1String("ORG")) {
            k.organisation = wert.section(u';', 0, 0).trimmed();
        } else if (eigenschaft == QLatin1String("EMAIL")) {
            if (k.email.isEmpty())
                k.email = wert;
        } else if (eigenschaft == QLatin1String("ADR")) {
            const QStringList teile = wert.split(u';');
            if (k.strasse.isEmpty() && teile.size() >= 7) {
                k.strasse = teile.at(2).trimmed();
                k.ort = teile.at(3).trimmed();
                k.plz = teile.at(5).trimmed();
                k.land = teile.at(6).trimmed();
            }
        }
    }
    if (offen)
        abschliessen(zeilen.size());

    if (befund.anzahl > 0) {
        befund.erkannt = {{QStringLiteral("name"), QStringLiteral("ORG / FN")},
                          {QStringLiteral("strasse"), QStringLiteral("ADR")},
                          {QStringLiteral("email"), QStringLiteral("EMAIL")}};
    } else {
        befund.fehler =
            namenlose ? QStringLiteral("Kein Kontakt mit Namen gefunden.")
                      : QStringLiteral("In der Datei steht kein Kontakt (BEGIN:VCARD fehlt).");
    }
    return befund;
}

} // namespace

} // namespace kontorello::domain

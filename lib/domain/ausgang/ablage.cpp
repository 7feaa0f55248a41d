/*
 * Keeps the invoice archive: a folder with index.json and one XML file per issued number in the
 * subfolder "rechnungen". Opening reads the index, takes the per-year number state from it and
 * raises that state from any XML file the index lacks. In write mode those files are also parsed
 * and taken in; in read mode they only become hints. Every change runs through alsGanzes, which
 * notes replaced records and new files in a Rueckbau, writes the index once at the end and rolls
 * everything back on any exception. The index is assembled from cached per-record texts, and
 * blueprints read from it stay as raw byte slices until a full value is asked for.
 */
#include "domain/ausgang/ablage.h"

#include "domain/ausgang/indexleser.h"
#include "domain/ausgang/zahlungsstand.h"
#include "domain/eingang/syntaxleser.h"
#include "domain/eingang/xml_dokument.h"
#include "domain/export/ruecksicherung_journal.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <tuple>

namespace kontorello::domain {

namespace js = json_speicher;

namespace {

// An invalid date gives an empty string, as QDate::toString does.
QString iso(const QDate &d) {
    return d.toString(Qt::ISODate);
}

// The number becomes a file name: only what a valid number format can produce is allowed, so a
// number handed in from outside can never point out of "rechnungen".
bool istDateiname(const QString &nummer) {
    // An empty name and any name starting with a dot are refused, so ".", ".." and hidden names
    // can never be formed.
    if (nummer.isEmpty() || nummer.startsWith(u'.'))
        return false;
    // Only ASCII letters, digits, '-', '.' and '_' pass, so slashes, backslashes and colons never
    // do: "RE-7" passes, "RE/7" and "a:b" fail.
    return std::all_of(nummer.begin(), nummer.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
               c == u'-' || c == u'.' || c == u'_';
    });
}

// The record without its blueprint; alsJson and the index text add it in their own way.
Json ohneBauplan(const AbgelegteRechnung &r) {
    // The fixed fields are always written. Optional ones are written only when set, so an absent
    // value is a missing key rather than a null, which is the form ausJson reads back through
    // optText and optDatum.
    Json j = Json::object();
    j["nummer"] = js::text(r.nummer);
    j["datum"] = js::text(iso(r.datum));
    j["kunde"] = js::text(r.kunde);
    j["netto"] = r.netto;
    j["ust"] = r.ust;
    j["brutto"] = r.brutto;
    j["typ"] = js::text(code(r.typ));
    // Adds the key only when the optional holds a value.
    const auto optional = [&j](const char *schluessel, const std::optional<QString> &wert) {
        if (wert)
            j[schluessel] = js::text(*wert);
    };
    optional("referenzAuf", r.referenzAuf);
    optional("storniertDurch", r.storniertDurch);
    optional("kundennummer", r.kundennummer);
    optional("verrechnetIn", r.verrechnetIn);
    if (r.bezahltAm)
        j["bezahltAm"] = js::text(iso(*r.bezahltAm));
    if (r.gesendetAm)
        j["gesendetAm"] = js::text(r.gesendetAm->toLocalTime().toString(Qt::ISODate));
    // Written only when there is something: older indexes and their golden copies stay as
    // they were.
    if (!r.zahlungen.isEmpty()) {
        Json liste = Json::array();
        for (const Zahlungseingang &z : r.zahlungen) {
            Json e = Json::object();
            e["am"] = js::text(iso(z.am));
            e["betrag"] = z.betrag;
            // Only a true skonto flag is written; zahlungenAus reads a missing flag as false.
            if (z.skonto)
                e["skonto"] = true;
            liste.push_back(std::move(e));
        }
        j["zahlungen"] = std::move(liste);
    }
    if (!r.mahnungen.isEmpty()) {
        Json liste = Json::array();
        for (const GesendeteMahnung &m : r.mahnungen) {
            Json e = Json::object();
            e["am"] = js::text(iso(m.am));
            e["stufe"] = m.stufe;
            liste.push_back(std::move(e));
        }
        j["mahnungen"] = std::move(liste);
    }
    // Hash and file name are always written, whatever else is missing.
    j["sha256"] = js::text(r.sha256);
    j["datei"] = js::text(r.datei);
    return j;
}

// Same bytes as dumping alsJson(), without building the blueprint's tree.
QByteArray indexText(const AbgelegteRechnung &r) {
    // The dumped object always holds the fixed keys, so after its closing '}' is chopped a leading
    // comma is always correct. For example, {"nummer":"A"} and blueprint {"x":1} become
    // {"nummer":"A","bauplan":{"x":1}}. This relies on alsText ending its output with that brace.
    QByteArray text = js::alsText(ohneBauplan(r));
    if (!r.bauplan.empty()) {
        text.chop(1);
        text += ",\"bauplan\":";
        text += r.bauplan.text();
        text += '}';
    }
    return text;
}

// The record of a filed XML read back with our own reader: the facts the index keeps, without
// a blueprint. Throws SpeicherFehler with the reason when the file is no invoice of that number.
AbgelegteRechnung ausDatei(const QString &pfad, const QString &datei) {
    // A file that cannot be opened fails with Qt's error text as the reason.
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        throw SpeicherFehler(f.errorString());
    const QByteArray xml = f.readAll();
    // The root element picks the reader: Invoice and CreditNote go to the UBL reader,
    // CrossIndustryInvoice to the CII reader, anything else is refused.
    const std::optional<XmlDokument> dokument = XmlDokument::lies(xml);
    if (!dokument)
        throw SpeicherFehler(QStringLiteral("kein gültiges XML"));
    const QString wurzel = dokument->wurzelName();
    GeleseneRechnung gelesen;
    if (wurzel == QLatin1String("Invoice") || wurzel == QLatin1String("CreditNote"))
        gelesen = parseUbl(*dokument);
    else if (wurzel == QLatin1String("CrossIndustryInvoice"))
        gelesen = parseCii(*dokument);
    else
        throw SpeicherFehler(QStringLiteral("keine Rechnung"));

    AbgelegteRechnung r;
    r.datei = datei;
    r.nummer = gelesen.nummer.value_or(QString());
    // chopped(4) strips ".xml": "RE-7.xml" must carry the number "RE-7". A file without a number
    // reads as empty and so fails here as well.
    if (r.nummer != datei.chopped(4))
        throw SpeicherFehler(
            QStringLiteral("die Rechnungsnummer darin passt nicht zum Dateinamen"));
    const QDate datum = QDate::fromString(gelesen.datum.value_or(QString()), Qt::ISODate);
    if (!datum.isValid())
        throw SpeicherFehler(QStringLiteral("ohne lesbares Rechnungsdatum"));
    r.datum = datum;
    // The type code must map to a known Belegart; a missing code is tried as an empty one.
    const std::optional<Belegart> typ = ausCode(gelesen.typCode.value_or(QString()));
    if (!typ)
        throw SpeicherFehler(QStringLiteral("mit unbekanntem Belegtyp"));
    r.typ = *typ;
    r.kunde = gelesen.kaeuferName.value_or(QString());
    // Missing amounts count as zero, and a missing gross falls back to net plus tax: 10000 and
    // 1900 give 11900.
    r.netto = gelesen.netto.value_or(0);
    r.ust = gelesen.ust.value_or(0);
    r.brutto = gelesen.brutto.value_or(r.netto + r.ust);
    r.referenzAuf = gelesen.vorgaenger;
    r.kundennummer = gelesen.kaeuferKennung;
    // The hash covers exactly the bytes read, as lowercase hex.
    r.sha256 =
        QString::fromLatin1(QCryptographicHash::hash(xml, QCryptographicHash::Sha256).toHex());
    return r;
}

} // namespace

// Built from a parsed blueprint, the text stays empty, so wert() hands the value back directly and
// never parses.
AbgelegterBauplan::AbgelegterBauplan(Bauplan bauplan) {
    auto inhalt = std::make_shared<Inhalt>();
    inhalt->wert = std::move(bauplan);
    inhalt_ = std::move(inhalt);
}

// The content holds the shared buffer, so the unowned slice made by fromRawData stays valid for as
// long as any copy of this blueprint lives. The range from von over laenge must lie inside the
// buffer.
AbgelegterBauplan AbgelegterBauplan::ausText(std::shared_ptr<const QByteArray> puffer,
                                             qsizetype von, qsizetype laenge) {
    AbgelegterBauplan b;
    auto inhalt = std::make_shared<Inhalt>();
    // Thousands of blueprints read from one index share its bytes instead of copying them.
    inhalt->text = QByteArray::fromRawData(puffer->constData() + von, laenge);
    inhalt->puffer = std::move(puffer);
    b.inhalt_ = std::move(inhalt);
    return b;
}

// There are three cases. Without content the shared empty object is returned. Without text the
// value is already parsed. Otherwise the text is parsed once on the first call, under call_once,
// so concurrent readers share one parse. A parse error leaves the once-flag unset, so a later call
// tries again and throws again.
const Bauplan &AbgelegterBauplan::wert() const {
    // Shared by every default-constructed blueprint.
    static const Bauplan leer = Json::object();
    if (!inhalt_)
        return leer;
    if (inhalt_->text.isEmpty())
        return inhalt_->wert;
    std::call_once(inhalt_->gelesen, [this] {
        const QByteArray &t = inhalt_->text;
        try {
            inhalt_->wert = Json::parse(t.constBegin(), t.constEnd());
        } catch (const Json::exception &e) {
            throw SpeicherFehler(
                QStringLiteral("Ein Bauplan im Index ist beschädigt: %1").arg(e.what()));
        }
    });
    return inhalt_->wert;
}

// For a text, the quote test decides: "{}" is empty, {"a":1} is not.
bool AbgelegterBauplan::empty() const {
    if (!inhalt_)
        return true;
    // Every key of an object is a string: a text without a quote holds none.
    if (!inhalt_->text.isEmpty())
        return !inhalt_->text.contains('"');
    return inhalt_->wert.empty();
}

// A default-constructed blueprint also counts as an object, matching the empty object that wert()
// returns for it.
bool AbgelegterBauplan::is_object() const {
    // A text is only ever taken from an object.
    return !inhalt_ || !inhalt_->text.isEmpty() || inhalt_->wert.is_object();
}

namespace {

// The raw value after `"schluessel":` at the top of a compact blueprint text. Inside a JSON
// string a quote is escaped, so the pattern can only match a key.
std::optional<QByteArrayView> rohwert(const QByteArray &text, std::string_view schluessel) {
    // Builds the pattern "key": and takes its first occurrence in the text.
    QByteArray muster = "\"";
    muster.append(schluessel.data(), qsizetype(schluessel.size()));
    muster += "\":";
    const qsizetype i = text.indexOf(muster);
    if (i < 0)
        return std::nullopt;
    qsizetype von = i + muster.size();
    qsizetype bis = von;
    // A string value ends at the next quote. Any backslash inside gives up, so the caller parses
    // instead, and an unterminated string gives nothing. For example, "name":"Abc" yields Abc
    // without the quotes.
    if (von < text.size() && text.at(von) == '"') {
        bis = von + 1;
        while (bis < text.size() && text.at(bis) != '"') {
            if (text.at(bis) == '\\')
                return std::nullopt; // escapes: let the parser read it
            ++bis;
        }
        if (bis >= text.size())
            return std::nullopt;
        return QByteArrayView(text.constData() + von + 1, bis - von - 1);
    }
    // Any other value runs up to the next comma or closing brace: "n":42, yields 42.
    while (bis < text.size() && text.at(bis) != ',' && text.at(bis) != '}')
        ++bis;
    return QByteArrayView(text.constData() + von, bis - von);
}

} // namespace

// The fast path answers from the raw text. A found value that is valid UTF-8 is returned as is. A
// missing key in a text without backslashes cannot be hiding in an escaped form, so nothing is
// returned at once. An escape or invalid UTF-8 falls through to the full parse.
std::optional<QString> AbgelegterBauplan::oberesText(std::string_view schluessel) const {
    if (inhalt_ && !inhalt_->text.isEmpty()) {
        if (const auto roh = rohwert(inhalt_->text, schluessel)) {
            if (roh->isValidUtf8())
                return QString::fromUtf8(*roh);
        } else if (!inhalt_->text.contains('\\')) {
            return std::nullopt;
        }
    }
    const Bauplan &b = wert();
    const auto it = b.find(std::string(schluessel));
    if (it == b.end() || !it->is_string())
        return std::nullopt;
    return js::text(*it);
}

// On the text path nothing is ever parsed: a missing key or a raw value that toLongLong rejects
// gives nothing. On the parsed path only integer numbers count.
std::optional<qint64> AbgelegterBauplan::obereZahl(std::string_view schluessel) const {
    if (inhalt_ && !inhalt_->text.isEmpty()) {
        const auto roh = rohwert(inhalt_->text, schluessel);
        if (!roh)
            return std::nullopt;
        bool ok = false;
        const qint64 wert = roh->toLongLong(&ok);
        if (ok)
            return wert;
        return std::nullopt;
    }
    const Bauplan &b = wert();
    const auto it = b.find(std::string(schluessel));
    if (it == b.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<qint64>();
}

// Without content this gives "{}". A text is copied so the result no longer depends on the index
// buffer; a parsed value is dumped.
QByteArray AbgelegterBauplan::text() const {
    if (!inhalt_)
        return QByteArrayLiteral("{}");
    if (!inhalt_->text.isEmpty())
        return QByteArray(inhalt_->text.constData(), inhalt_->text.size()); // a copy that owns
    return js::alsText(inhalt_->wert);
}

// Asking for the blueprint here parses a text-backed one in full.
Json AbgelegteRechnung::alsJson() const {
    Json j = ohneBauplan(*this);
    if (!bauplan.empty())
        j["bauplan"] = bauplan.wert();
    return j;
}

// j is taken by value so the blueprint can be moved out of it below. Any error from the field
// helpers propagates to the caller.
AbgelegteRechnung AbgelegteRechnung::ausJson(Json j) {
    js::objekt(j, QStringLiteral("Ein Eintrag"));
    AbgelegteRechnung r;
    r.nummer = js::pflichtText(j, "nummer");
    r.datum = js::datum(j, "datum");
    r.kunde = js::pflichtText(j, "kunde");
    r.netto = js::ganzzahl(j, "netto");
    r.ust = js::ganzzahl(j, "ust");
    r.brutto = js::ganzzahl(j, "brutto");
    const QString typ = js::pflichtText(j, "typ");
    const std::optional<Belegart> art = ausCode(typ);
    // The dereference of art below relies on feldFehler leaving the function.
    if (!art)
        js::feldFehler(QStringLiteral("typ"), QStringLiteral("unbekannter Belegtyp „%1“").arg(typ));
    r.typ = *art;
    r.referenzAuf = js::optText(j, "referenzAuf");
    r.storniertDurch = js::optText(j, "storniertDurch");
    r.kundennummer = js::optText(j, "kundennummer");
    r.verrechnetIn = js::optText(j, "verrechnetIn");
    r.bezahltAm = js::optDatum(j, "bezahltAm");
    // The sending moment is only a hint in lists; an unreadable one must not lock the archive.
    if (const auto gesendet = js::optText(j, "gesendetAm")) {
        const QDateTime t = QDateTime::fromString(*gesendet, Qt::ISODate);
        if (t.isValid())
            r.gesendetAm = t;
    }
    // Both lists are optional keys; when absent they stay empty.
    if (const auto it = j.find("zahlungen"); it != j.end())
        r.zahlungen = zahlungenAus(*it);
    if (const auto it = j.find("mahnungen"); it != j.end())
        r.mahnungen = mahnungenAus(*it);
    r.sha256 = js::pflichtText(j, "sha256");
    r.datei = js::pflichtText(j, "datei");
    // A blueprint is taken only when it is an object, and then in parsed form.
    if (js::optObjekt(j, "bauplan"))
        r.bauplan = AbgelegterBauplan(std::move(j["bauplan"]));
    return r;
}

// Null gives an empty list and any other non-array is an error. Each element must be an object
// with a date and an amount.
QList<Zahlungseingang> AbgelegteRechnung::zahlungenAus(const Json &liste) {
    QList<Zahlungseingang> zahlungen;
    if (liste.is_null())
        return zahlungen;
    if (!liste.is_array())
        js::feldFehler(QStringLiteral("zahlungen"), QStringLiteral("ist keine Liste."));
    for (const Json &e : liste) {
        js::objekt(e, QStringLiteral("Eine Zahlung"));
        Zahlungseingang z;
        z.am = js::datum(e, "am");
        z.betrag = js::ganzzahl(e, "betrag");
        z.skonto = js::optWahrheitswert(e, "skonto").value_or(false);
        zahlungen.append(z);
    }
    return zahlungen;
}

QList<GesendeteMahnung> AbgelegteRechnung::mahnungenAus(const Json &liste) {
    QList<GesendeteMahnung> mahnungen;
    if (liste.is_null())
        return mahnungen;
    if (!liste.is_array())
        js::feldFehler(QStringLiteral("mahnungen"), QStringLiteral("ist keine Liste."));
    for (const Json &e : liste) {
        js::objekt(e, QStringLiteral("Eine Mahnung"));
        GesendeteMahnung m;
        m.am = js::datum(e, "am");
        m.stufe = js::ganzzahl<int>(e, "stufe");
        // Only the reminder stages 1 to 3 are accepted.
        if (m.stufe < 1 || m.stufe > 3)
            js::feldFehler(QStringLiteral("stufe"), QStringLiteral("ist keine Mahnstufe."));
        mahnungen.append(m);
    }
    return mahnungen;
}

// Each set field overrides the copy. The clearing flags are applied after the setting fields, so
// verrechnungLoeschen wins over a verrechnetIn given in the same change, and bezahltLoeschen wins
// over bezahltAm.
AbgelegteRechnung AbgelegteRechnung::kopie(const Aenderung &a) const {
    AbgelegteRechnung k = *this;
    if (a.bezahltAm)
        k.bezahltAm = a.bezahltAm;
    if (a.gesendetAm)
        k.gesendetAm = a.gesendetAm;
    if (a.storniertDurch)
        k.storniertDurch = a.storniertDurch;
    if (a.verrechnetIn)
        k.verrechnetIn = a.verrechnetIn;
    if (a.verrechnungLoeschen)
        k.verrechnetIn.reset();
    if (a.zahlungen)
        k.zahlungen = *a.zahlungen;
    if (a.mahnungen)
        k.mahnungen = *a.mahnungen;
    if (a.bezahltLoeschen)
        k.bezahltAm.reset();
    return k;
}

// Opens for changes, creating the invoice folder when needed and taking orphaned XML files into
// the index.
Ablage Ablage::oeffnen(const QString &ordner, std::shared_ptr<const Uhr> uhr,
                       Rechnung::XmlErzeuger erzeugeXml) {
    return oeffneIntern(ordner, std::move(uhr), std::move(erzeugeXml), true);
}

// Opens without an XML generator and with every change refused by alsGanzes; orphans only become
// hints.
Ablage Ablage::oeffnenZumLesen(const QString &ordner, std::shared_ptr<const Uhr> uhr) {
    return oeffneIntern(ordner, std::move(uhr), {}, false);
}

// The order matters: restore check, folder, index, then the file scan, which can only raise the
// number state read from the index, then the adoption or the hints.
Ablage Ablage::oeffneIntern(const QString &ordner, std::shared_ptr<const Uhr> uhr,
                            Rechnung::XmlErzeuger erzeugeXml, bool schreiben) {
    // Half of an interrupted restore must never hand out a number the other half holds.
    if (const auto offen = unaufgeloesteRuecksicherung(QFileInfo(ordner).absolutePath()))
        throw SpeicherFehler(*offen);
    Ablage ablage(ordner, std::move(uhr), std::move(erzeugeXml));
    ablage.nurLesen_ = !schreiben;
    // A read-only open never creates folders.
    if (schreiben)
        js::legeOrdnerAn(ablage.rechnungsOrdner());

    // Highest number per year, keyed by the year as text so regex captures can be compared
    // directly.
    QMap<QString, qint64> stand;
    QFile datei(ablage.indexPfad());
    if (datei.exists()) {
        if (!datei.open(QIODevice::ReadOnly))
            throw SpeicherFehler(QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2")
                                     .arg(datei.fileName(), datei.errorString()));
        // Shared so that blueprint slices can point into these bytes. liesIndexText is the fast
        // reader; when it returns nothing, the general JSON parse below takes over.
        const auto text = std::make_shared<const QByteArray>(datei.readAll());
        std::optional<GelesenerIndex> gelesen = liesIndexText(text);
        Json index;
        if (gelesen) {
            // Whatever the fast reader left outside the invoice list, such as the number format
            // and state, is read below like a parsed index.
            index = std::move(gelesen->rest);
            ablage.rechnungen_ = std::move(gelesen->rechnungen);
            ablage.texte_ = std::move(gelesen->texte);
            ablage.indexText_ = text;
        } else {
            try {
                index = Json::parse(text->constBegin(), text->constEnd());
            } catch (const Json::parse_error &e) {
                throw SpeicherFehler(
                    QStringLiteral("Die Datei %1 ist beschädigt (kein gültiges JSON): %2")
                        .arg(datei.fileName(), QString::fromUtf8(e.what())));
            }
        }
        try {
            js::objekt(index, QStringLiteral("Der Index"));
            // Without a stored format the archive keeps the number range it was constructed with.
            if (const Json *format = js::optObjekt(index, "nummernformat"))
                ablage.nummernkreis_ = Nummernkreis(Nummernformat::ausJson(*format));
            if (const Json *s = js::optObjekt(index, "nummernstand")) {
                // Year keys must be integer text; the numbers may be any qint64.
                for (const auto &[jahr, nr] : s->items()) {
                    bool ok = false;
                    QString::fromStdString(jahr).toInt(&ok);
                    if (!ok)
                        js::feldFehler(QStringLiteral("nummernstand"),
                                       QStringLiteral("enthält das Jahr %1.")
                                           .arg(QString::fromStdString(jahr)));
                    stand.insert(
                        QString::fromStdString(jahr),
                        js::ganzzahlAus(
                            nr, QStringLiteral("nummernstand/%1").arg(QString::fromStdString(jahr)),
                            std::numeric_limits<qint64>::min(),
                            std::numeric_limits<qint64>::max()));
                }
            }
            // The general way, for an index of another shape: it names what is wrong.
            if (!gelesen && js::optListe(index, "rechnungen")) {
                for (Json &eintrag : index["rechnungen"])
                    ablage.rechnungen_.append(AbgelegteRechnung::ausJson(std::move(eintrag)));
            }
        } catch (const js::Aufbaufehler &e) {
            js::dateiFehler(ablage.indexPfad(), e.meldung());
        } catch (const Json::exception &e) {
            js::dateiFehler(ablage.indexPfad(), QString::fromUtf8(e.what()));
        }
    }
    // Keeps texte_ as long as rechnungen_. An empty text means "rebuild from the record", which is
    // the case for every record read through the general path.
    ablage.texte_.resize(ablage.rechnungen_.size());

    // The filed XML files count even when the index is lost or older than they are.
    const Nummernformat &format = ablage.nummernkreis_.nummernformat();
    // Year and number are taken from a file name only when the format has both groups; otherwise
    // orphans still count, but sort with year and number zero.
    const QRegularExpression erkennung = format.erkennung();
    const int gruppeJahr = format.gruppe(Platzhalter::jahr);
    const int gruppeNr = format.gruppe(Platzhalter::nr);
    const bool mitNummer = gruppeJahr > 0 && gruppeNr > 0;
    QSet<QString> bekannt;
    bekannt.reserve(ablage.rechnungen_.size());
    for (const AbgelegteRechnung &r : std::as_const(ablage.rechnungen_))
        bekannt.insert(r.datei);
    // Files the index lacks, with year and number for their order.
    struct Verwaist {
        int jahr;
        qint64 nr;
        QString datei;
    };
    QList<Verwaist> verwaist;
    // The standard library lists ten thousand names several times faster than QDirIterator,
    // which builds a QFileInfo for each; the type comes from the listing without a stat.
    namespace fs = std::filesystem;
    std::error_code fehler;
    // Any listing error ends the loop quietly, so a missing folder in read mode yields no orphans.
    for (fs::directory_iterator it(fs::path(ablage.rechnungsOrdner().toStdU16String()), fehler),
         ende;
         !fehler && it != ende; it.increment(fehler)) {
        const std::u8string name = it->path().filename().u8string();
        const QString datei =
            QString::fromUtf8(reinterpret_cast<const char *>(name.data()), qsizetype(name.size()));
        // A file the index lists was drawn through the number range, whose state the same
        // index write stored: only the others can raise it.
        if (!datei.endsWith(QLatin1String(".xml")) || bekannt.contains(datei))
            continue;
        int jahr = 0;
        qint64 nr = 0;
        if (mitNummer) {
            // The name is matched without ".xml". A captured year of 2024 with number 20 raises a
            // stored 17 for "2024" to 20 and leaves a higher state alone.
            const auto treffer = erkennung.match(datei.chopped(4));
            if (treffer.hasMatch()) {
                const QString j = treffer.captured(gruppeJahr);
                jahr = j.toInt();
                nr = treffer.captured(gruppeNr).toLongLong();
                if (nr > stand.value(j, 0))
                    stand.insert(j, nr);
            }
        }
        std::error_code art;
        // The number state is raised before this check, so even a name that is not allowed or a
        // non-regular entry still blocks its number.
        if (istDateiname(datei) && it->is_regular_file(art))
            verwaist.append({jahr, nr, datei});
    }
    // Each year key came from the index or a regex digit capture, so toInt reads it.
    for (auto st = stand.cbegin(); st != stand.cend(); ++st)
        ablage.nummernkreis_.setzeStand(st.key().toInt(), st.value());
    if (!verwaist.isEmpty()) {
        // Ordered by year, number and name; names the format does not match carry zeros and come
        // first, ordered by name.
        std::sort(verwaist.begin(), verwaist.end(), [](const Verwaist &a, const Verwaist &b) {
            return std::tie(a.jahr, a.nr, a.datei) < std::tie(b.jahr, b.nr, b.datei);
        });
        QStringList dateien;
        for (const Verwaist &v : verwaist)
            dateien.append(v.datei);
        if (schreiben) {
            ablage.uebernimmVerwaiste(dateien);
        } else {
            for (const QString &d : std::as_const(dateien))
                ablage.hinweise_.append(
                    QStringLiteral("%1 liegt im Archiv, fehlt aber im Verzeichnis und bleibt "
                                   "hier außen vor; Kontorello übernimmt die Datei beim "
                                   "nächsten Öffnen.")
                        .arg(d));
        }
    }
    return ablage;
}

// Runs outside alsGanzes, so nothing here is rolled back. A record is appended only after it
// parsed, its number is unused in the index and any cancellation mark is set. The index is written
// once and only when something was taken in.
void Ablage::uebernimmVerwaiste(const QStringList &dateien) {
    bool geaendert = false;
    for (const QString &datei : dateien) {
        AbgelegteRechnung r;
        try {
            r = ausDatei(rechnungsOrdner() + QLatin1Char('/') + datei, datei);
        } catch (const SpeicherFehler &e) {
            // Never renumbered nor deleted: the number stays drawn and the file where it is.
            hinweise_.append(QStringLiteral("%1 liegt im Archiv, fehlt aber im Verzeichnis und "
                                            "ließ sich nicht lesen (%2).")
                                 .arg(datei, e.meldung()));
            continue;
        }
        // The number already belongs to another file in the index, so this file stays a hint.
        if (stelle(r.nummer) >= 0) {
            hinweise_.append(
                QStringLiteral("%1 liegt im Archiv, die Nummer %2 steht im Verzeichnis aber bei "
                               "einer anderen Datei.")
                    .arg(datei, r.nummer));
            continue;
        }
        // A cancellation cut off before its index write still marks the invoice it cancels.
        if (r.typ == Belegart::korrektur && r.referenzAuf) {
            // Only an invoice that is not yet cancelled gets the mark; an existing mark is left
            // untouched.
            const qsizetype i = stelle(*r.referenzAuf);
            if (i >= 0 && !rechnungen_.at(i).storniertDurch)
                ersetze(i, rechnungen_.at(i).kopie({.storniertDurch = r.nummer}));
        }
        hinweise_.append(QStringLiteral("%1 lag im Archiv, fehlte aber im Verzeichnis und wurde "
                                        "aus der Datei übernommen.")
                             .arg(r.nummer));
        haengeAn(std::move(r));
        geaendert = true;
    }
    if (!geaendert)
        return;
    try {
        // Swallowed: the records stay in memory for this session.
        speichereIndex();
    } catch (const SpeicherFehler &) {
        // A folder that cannot be written still shows the records; the next open repeats this.
    }
}

QString Ablage::indexPfad() const {
    return ordner_ + QStringLiteral("/index.json");
}

QString Ablage::rechnungsOrdner() const {
    return ordner_ + QStringLiteral("/rechnungen");
}

// A linear scan giving the first record with the number, or -1 when there is none.
qsizetype Ablage::stelle(const QString &nummer) const {
    for (qsizetype i = 0; i < rechnungen_.size(); ++i) {
        if (rechnungen_.at(i).nummer == nummer)
            return i;
    }
    return -1;
}

// Returns a copy, which stays valid when the list changes.
std::optional<AbgelegteRechnung> Ablage::finde(const QString &nummer) const {
    const qsizetype i = stelle(nummer);
    if (i < 0)
        return std::nullopt;
    return rechnungen_.at(i);
}

QByteArray Ablage::gespeicherteXml(const AbgelegteRechnung &eintrag) const {
    // The file name comes from the index file, so it is checked again before it is joined to the
    // folder path.
    if (!istDateiname(eintrag.datei))
        throw SpeicherFehler(
            QStringLiteral("Der Dateiname %1 im Index ist unzulässig.").arg(eintrag.datei));
    QFile f(rechnungsOrdner() + QLatin1Char('/') + eintrag.datei);
    if (!f.open(QIODevice::ReadOnly))
        throw SpeicherFehler(QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2")
                                 .arg(f.fileName(), f.errorString()));
    return f.readAll();
}

// Appends an empty text alongside the record, so speichereIndex builds its text on the next write.
void Ablage::haengeAn(AbgelegteRechnung eintrag) {
    rechnungen_.append(std::move(eintrag));
    texte_.append(QByteArray());
}

// Inside alsGanzes the old record is saved for rollback first; the cached text is cleared so the
// next write renders the new record.
void Ablage::ersetze(qsizetype i, AbgelegteRechnung eintrag) {
    if (rueckbau_)
        rueckbau_->ersetzt.append({i, rechnungen_.at(i)});
    rechnungen_[i] = std::move(eintrag);
    texte_[i].clear();
}

void Ablage::speichereIndex() {
    Json stand = Json::object();
    // Years become string keys, as JSON objects need.
    const QMap<int, qint64> jahre = nummernkreis_.stand();
    for (auto it = jahre.cbegin(); it != jahre.cend(); ++it)
        stand[QString::number(it.key()).toStdString()] = it.value();

    // Assembled from the cached record texts; for an index this archive wrote, byte for byte
    // what dumping the whole object gives.
    qsizetype groesse = 256;
    for (qsizetype i = 0; i < rechnungen_.size(); ++i) {
        if (texte_.at(i).isEmpty())
            texte_[i] = indexText(rechnungen_.at(i));
        groesse += texte_.at(i).size() + 1;
    }
    QByteArray inhalt;
    inhalt.reserve(groesse);
    inhalt += "{\"nummernformat\":";
    inhalt += js::alsText(nummernkreis_.nummernformat().alsJson());
    inhalt += ",\"nummernstand\":";
    inhalt += js::alsText(stand);
    inhalt += ",\"rechnungen\":[";
    for (qsizetype i = 0; i < texte_.size(); ++i) {
        if (i > 0)
            inhalt += ',';
        inhalt += texte_.at(i);
    }
    inhalt += "]}";
    // Written through a temporary file that then replaces the index.
    js::schreibeDatei(indexPfad(), inhalt, Schreibart::ErsetzenUeberTemp);
}

// Refused for read-only archives before anything is noted.
void Ablage::alsGanzes(const std::function<void()> &aenderung) {
    if (nurLesen_)
        throw Zustandsfehler(
            QStringLiteral("Das Archiv ist nur zum Lesen geöffnet und wird nicht geändert."));
    // Snapshot of the record count and a copy of the number range; the two lists collect replaced
    // records and new files.
    Rueckbau rueckbau{rechnungen_.size(), nummernkreis_, {}, {}};
    // rueckbau_ is set only while a change runs; ersetze and stelleAusUndLegeAb write into it.
    rueckbau_ = &rueckbau;
    try {
        aenderung();
        speichereIndex();
    } catch (...) {
        rueckbau_ = nullptr;
        // Undone in reverse, so a record replaced twice ends at its first saved state: saved A
        // then B, restoring B then A leaves A.
        for (auto it = rueckbau.ersetzt.crbegin(); it != rueckbau.ersetzt.crend(); ++it) {
            rechnungen_[it->first] = it->second;
            texte_[it->first].clear();
        }
        // Truncating drops every record appended during the change.
        rechnungen_.resize(rueckbau.anzahl);
        texte_.resize(rueckbau.anzahl);
        // The number range returns to its snapshot even when the change failed only in
        // speichereIndex.
        nummernkreis_ = std::move(rueckbau.kreis);
        // Without its index entry a filed XML would hold a number nobody can see.
        for (const QString &pfad : std::as_const(rueckbau.neueDateien))
            QFile::remove(pfad);
        throw;
    }
    rueckbau_ = nullptr;
}

// Runs inside alsGanzes: draws from nummernkreis_ and files the XML; `rechnung` becomes the
// issued copy.
QByteArray Ablage::stelleAusUndLegeAb(Rechnung &rechnung) {
    // Issuing draws the number from the archive's own range and sets it on the invoice.
    const QByteArray xml = rechnung.ausstellen(nummernkreis_, erzeugeXml_);
    const QString nummer = *rechnung.nummer;
    if (!istDateiname(nummer))
        throw UngueltigesArgument(
            QStringLiteral("Die Rechnungsnummer %1 taugt nicht als Dateiname.").arg(nummer));
    const QString datei = nummer + QStringLiteral(".xml");
    const QString pfad = rechnungsOrdner() + QLatin1Char('/') + datei;
    // A filed XML is never overwritten, whatever number the caller brought along.
    if (stelle(nummer) >= 0 || QFileInfo::exists(pfad))
        throw Zustandsfehler(
            QStringLiteral("Die Rechnungsnummer %1 ist bereits vergeben.").arg(nummer));
    // Through a temporary name: a crash leaves the whole XML or none under the number.
    js::schreibeDatei(pfad, xml, Schreibart::NeuUeberTemp);
    // Remembered so a rollback deletes the file. This dereferences rueckbau_, which only alsGanzes
    // sets.
    rueckbau_->neueDateien.append(pfad);

    AbgelegteRechnung eintrag;
    eintrag.nummer = nummer;
    eintrag.datum = rechnung.datum;
    eintrag.kunde = rechnung.kaeufer.name;
    eintrag.netto = rechnung.nettoCent();
    eintrag.ust = rechnung.ustCent();
    // Gross is derived here as net plus tax.
    eintrag.brutto = eintrag.netto + eintrag.ust;
    eintrag.typ = rechnung.typ;
    eintrag.referenzAuf = rechnung.referenzAuf;
    eintrag.kundennummer = rechnung.kaeufer.kennung;
    eintrag.sha256 = rechnung.sha256.value_or(QString());
    eintrag.datei = datei;
    eintrag.bauplan = bauplanVon(rechnung);
    haengeAn(std::move(eintrag));

    // Down payments settled by this invoice are marked with its number; numbers not in the archive
    // are skipped. Cancellations mark none.
    if (rechnung.typ != Belegart::korrektur) {
        for (const Anzahlung &a : rechnung.anzahlungen) {
            const qsizetype i = stelle(a.nummer);
            if (i >= 0)
                ersetze(i, rechnungen_.at(i).kopie({.verrechnetIn = nummer}));
        }
    }
    return xml;
}

QByteArray Ablage::ausstellenUndAblegen(Rechnung &rechnung) {
    // Issue a copy: the caller's draft changes only once XML and index are on disk.
    Rechnung neu = rechnung;
    QByteArray xml;
    alsGanzes([&] { xml = stelleAusUndLegeAb(neu); });
    rechnung = std::move(neu);
    return xml;
}

QByteArray Ablage::storniereUndAblege(const AbgelegteRechnung &eintrag) {
    // The caller may pass a record of rechnungen(), which the filing below reallocates.
    const QString nummer = eintrag.nummer;
    if (stelle(nummer) < 0)
        throw UngueltigesArgument(
            QStringLiteral("Die Rechnung %1 liegt nicht in der Ablage.").arg(nummer));
    // Rebuilt from the stored blueprint before any change begins.
    Rechnung alt = rechnungAusBauplan(eintrag);
    QByteArray xml;
    // One write for the cancellation and both marks, so the index never shows half of it.
    alsGanzes([&] {
        // The cancellation draws from the same range with today's date from the clock.
        Rechnung storno = alt.stornieren(nummernkreis_, uhr_->heute());
        xml = stelleAusUndLegeAb(storno);
        // Looked up again inside the change rather than reusing a position found outside it.
        const qsizetype i = stelle(nummer);
        ersetze(i, rechnungen_.at(i).kopie({.storniertDurch = storno.nummer}));
        // Down payments released only when they were settled by exactly the invoice being
        // cancelled.
        for (const Anzahlung &a : alt.anzahlungen) {
            const qsizetype j = stelle(a.nummer);
            if (j >= 0 && rechnungen_.at(j).verrechnetIn == nummer)
                ersetze(j, rechnungen_.at(j).kopie({.verrechnungLoeschen = true}));
        }
    });
    return xml;
}

// An unknown number or a missing date does nothing, without an error. The same holds for
// markiereGesendet.
void Ablage::markiereBezahlt(const QString &nummer, const std::optional<QDate> &datum) {
    const qsizetype i = stelle(nummer);
    if (i < 0 || !datum)
        return;
    alsGanzes([&] { ersetze(i, rechnungen_.at(i).kopie({.bezahltAm = datum})); });
}

void Ablage::markiereGesendet(const QString &nummer, const std::optional<QDateTime> &zeitpunkt) {
    const qsizetype i = stelle(nummer);
    if (i < 0 || !zeitpunkt)
        return;
    alsGanzes([&] { ersetze(i, rechnungen_.at(i).kopie({.gesendetAm = zeitpunkt})); });
}

// The order is: check the input, check that something is still open on the payment date, append
// the payment, and set the paid date when zahlungsstand then reports nothing open.
void Ablage::bucheZahlung(const QString &nummer, const Zahlungseingang &zahlung) {
    const qsizetype i = stelle(nummer);
    if (i < 0)
        throw UngueltigesArgument(
            QStringLiteral("Die Rechnung %1 liegt nicht in der Ablage.").arg(nummer));
    if (zahlung.betrag <= 0 || !zahlung.am.isValid())
        throw UngueltigesArgument(
            QStringLiteral("Eine Zahlung braucht ein Datum und einen Betrag über null."));
    const Zahlungsstand vorher = zahlungsstand(rechnungen_.at(i), rechnungen_, zahlung.am);
    if (vorher.offen <= 0)
        throw UngueltigesArgument(QStringLiteral("Bei %1 ist nichts mehr offen.").arg(nummer));
    AbgelegteRechnung neu = rechnungen_.at(i);
    // An old paid mark without payments counts as one full payment; a new payment on top of
    // it cannot be, since nothing is open then.
    neu.zahlungen.append(zahlung);
    const Zahlungsstand nachher = zahlungsstand(neu, rechnungen_, zahlung.am);
    if (nachher.offen <= 0)
        neu.bezahltAm = zahlung.am;
    alsGanzes([&] { ersetze(i, std::move(neu)); });
}

// Removes the last payment and clears the paid mark. If payments remain and nothing is still open,
// the mark is set again to the date of the last remaining payment. A paid mark without payments is
// simply cleared.
void Ablage::nimmZahlungZurueck(const QString &nummer) {
    const qsizetype i = stelle(nummer);
    if (i < 0)
        return;
    AbgelegteRechnung neu = rechnungen_.at(i);
    if (neu.zahlungen.isEmpty() && !neu.bezahltAm)
        return;
    if (!neu.zahlungen.isEmpty())
        neu.zahlungen.removeLast();
    neu.bezahltAm.reset();
    // Evaluated with an invalid date.
    if (!neu.zahlungen.isEmpty() && zahlungsstand(neu, rechnungen_, QDate()).offen <= 0)
        neu.bezahltAm = neu.zahlungen.constLast().am;
    alsGanzes([&] { ersetze(i, std::move(neu)); });
}

// An unknown number does nothing; the stage is not checked here.
void Ablage::vermerkeMahnung(const QString &nummer, const GesendeteMahnung &mahnung) {
    const qsizetype i = stelle(nummer);
    if (i < 0)
        return;
    QList<GesendeteMahnung> liste = rechnungen_.at(i).mahnungen;
    liste.append(mahnung);
    alsGanzes([&] { ersetze(i, rechnungen_.at(i).kopie({.mahnungen = liste})); });
}

void Ablage::nimmMahnungZurueck(const QString &nummer) {
    const qsizetype i = stelle(nummer);
    if (i < 0 || rechnungen_.at(i).mahnungen.isEmpty())
        return;
    QList<GesendeteMahnung> liste = rechnungen_.at(i).mahnungen;
    liste.removeLast();
    alsGanzes([&] { ersetze(i, rechnungen_.at(i).kopie({.mahnungen = liste})); });
}

// Comparing the optionals also matches two absent customer numbers.
QList<AbgelegteRechnung>
Ablage::offeneAnzahlungen(const std::optional<QString> &kundennummer) const {
    QList<AbgelegteRechnung> offen;
    for (const AbgelegteRechnung &r : rechnungen_) {
        if (r.typ == Belegart::anzahlung && !r.storniertDurch && !r.verrechnetIn &&
            r.kundennummer == kundennummer)
            offen.append(r);
    }
    return offen;
}

// Allowed only while formatAenderbar holds and the format reports no error. The state of every
// year carries over, and the given year is then set, replacing any state it had. The swap runs in
// alsGanzes, so a failed write restores the old range.
void Ablage::uebernimmNummernkreis(const Nummernformat &format, int jahr, qint64 letzteNummer) {
    if (!formatAenderbar())
        throw Zustandsfehler(QStringLiteral("Der Nummernkreis läuft bereits — Format steht fest."));
    if (const auto fehler = format.fehler())
        throw UngueltigesArgument(*fehler);
    Nummernkreis neu(format);
    const QMap<int, qint64> bisher = nummernkreis_.stand();
    for (auto it = bisher.cbegin(); it != bisher.cend(); ++it)
        neu.setzeStand(it.key(), it.value());
    neu.setzeStand(jahr, letzteNummer);
    alsGanzes([&] { nummernkreis_ = std::move(neu); });
}

} // namespace kontorello::domain

#include "domain/eingang/eingang.h"
#include "domain/eingang/norm/en16931.h"
#include "domain/eingang/norm/profil.h"
#include "domain/eingang/norm/schema.h"
#include "domain/eingang/norm/xrechnung.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <zlib.h>

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <climits>

namespace kontorello::domain {

QString bezeichnung(Quelle quelle) {
    switch (quelle) {
    case Quelle::xmlUbl:
        return QStringLiteral("XRechnung (UBL-XML)");
    case Quelle::xmlCii:
        return QStringLiteral("E-Rechnung (CII-XML)");
    case Quelle::pdfZugferd:
        return QStringLiteral("ZUGFeRD-PDF (XML eingebettet)");
    case Quelle::pdfOhne:
        return QStringLiteral("PDF ohne E-Rechnung");
    case Quelle::unbekannt:
        return QStringLiteral("unbekanntes Format");
    }
    return {};
}

QString quelleName(Quelle quelle) {
    switch (quelle) {
    case Quelle::xmlUbl:
        return QStringLiteral("xmlUbl");
    case Quelle::xmlCii:
        return QStringLiteral("xmlCii");
    case Quelle::pdfZugferd:
        return QStringLiteral("pdfZugferd");
    case Quelle::pdfOhne:
        return QStringLiteral("pdfOhne");
    case Quelle::unbekannt:
        return QStringLiteral("unbekannt");
    }
    return {};
}

QString Eingangsergebnis::klartext() const {
    const bool erechnung =
        quelle == Quelle::xmlUbl || quelle == Quelle::xmlCii || quelle == Quelle::pdfZugferd;
    if (erechnung && rechnung) {
        const QString nummer = rechnung->nummer.value_or(QStringLiteral("(ohne Nummer)"));
        const std::optional<qint64> betrag =
            rechnung->zahlbetrag ? rechnung->zahlbetrag : rechnung->brutto;
        if (!betrag)
            return nummer;
        // cent() keeps amounts far from the 64-bit edge, so the magnitude is safe to take.
        const qint64 wert = *betrag < 0 ? -*betrag : *betrag;
        const QString zahl = QStringLiteral("%1%2.%3")
                                 .arg(*betrag < 0 ? QStringLiteral("-") : QString())
                                 .arg(wert / 100)
                                 .arg(wert % 100, 2, 10, QLatin1Char('0'));
        const QString teil =
            (zahl + QLatin1Char(' ') + rechnung->waehrung.value_or(QString())).trimmed();
        return nummer + QStringLiteral(" · ") + teil;
    }
    switch (quelle) {
    case Quelle::pdfOhne:
        return QStringLiteral("PDF – keine E-Rechnung");
    case Quelle::unbekannt:
        return QStringLiteral("Format nicht erkannt");
    default:
        return bezeichnung(quelle);
    }
}

namespace {

constexpr qsizetype PROBE = 200;
constexpr qsizetype UMFELD = 400;
// An inflated stream must show its XML declaration within this many bytes; anything else is
// left after the first block instead of being inflated in full.
constexpr qsizetype ANFANG = 4096;
// Inflated bytes over all streams of one file, so that many small bombs cannot add up.
constexpr qsizetype ENTPACKT_GESAMT = 2 * maxEntpackt;

// The names the hybrid formats give their invoice, in order of preference, lower case.
const QStringList &standardnamen() {
    static const QStringList namen = {QStringLiteral("factur-x.xml"),
                                      QStringLiteral("zugferd-invoice.xml"),
                                      QStringLiteral("xrechnung.xml")};
    return namen;
}

struct PdfFund {
    std::optional<QByteArray> xml;
    std::optional<QString> name;
    bool ueberName = false; // found through a standard name, not by guessing
};

bool istLeerraum(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\x0B' || c == '\f' || c == '\r';
}

bool istBuchstabe(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool istZiffer(char c) {
    return c >= '0' && c <= '9';
}

bool istOktal(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('7');
}

// Replaces every backslash followed by one to three octal digits by the character of that code.
QString pdfNameEntschluesseln(const QString &roh) {
    QString aus;
    aus.reserve(roh.size());
    for (qsizetype i = 0; i < roh.size(); ++i) {
        if (roh[i] == QLatin1Char('\\') && i + 1 < roh.size() && istOktal(roh[i + 1])) {
            int code = 0;
            qsizetype j = i + 1;
            while (j < roh.size() && j <= i + 3 && istOktal(roh[j]))
                code = code * 8 + (roh[j++].unicode() - '0');
            aus.append(QChar(code));
            i = j - 1;
        } else {
            aus.append(roh[i]);
        }
    }
    return aus;
}

// For a file whose structure could not be read: the name of the embedded XML when the /F and
// /UF strings name exactly one XML file, so that a guessed stream never gets a borrowed name.
std::optional<QString> einzigerXmlName(QByteArrayView daten) {
    std::optional<QString> gefunden;
    const qsizetype n = daten.size();
    qsizetype pos = 0;
    while (true) {
        const qsizetype schraeg = daten.indexOf('/', pos);
        if (schraeg < 0)
            break;
        pos = schraeg + 1;
        qsizetype i = schraeg + 1;
        if (i < n && daten[i] == 'U')
            ++i;
        if (i >= n || daten[i] != 'F')
            continue;
        ++i;
        while (i < n && istLeerraum(daten[i]))
            ++i;
        if (i >= n || daten[i] != '(')
            continue;
        const qsizetype zu = daten.indexOf(')', i + 1);
        if (zu < 0)
            break; // no later string can be closed either
        const QString name =
            pdfNameEntschluesseln(QString::fromLatin1(daten.sliced(i + 1, zu - i - 1))).toLower();
        pos = zu + 1;
        if (!name.endsWith(QLatin1String(".xml")))
            continue;
        if (gefunden && *gefunden != name)
            return std::nullopt;
        gefunden = name;
    }
    return gefunden;
}

// "<Invoice" or "<prefix:Invoice" followed by whitespace or ">", case-sensitive.
bool hatRechnungselement(QByteArrayView text) {
    static constexpr QByteArrayView wort("Invoice");
    qsizetype pos = 0;
    while ((pos = text.indexOf(wort, pos)) >= 0) {
        const qsizetype nach = pos + wort.size();
        const bool endeOk = nach < text.size() && (istLeerraum(text[nach]) || text[nach] == '>');
        if (endeOk && pos >= 1) {
            if (text[pos - 1] == '<')
                return true;
            if (text[pos - 1] == ':') {
                qsizetype j = pos - 2;
                while (j >= 0 && istBuchstabe(text[j]))
                    --j;
                if (j < pos - 2 && j >= 0 && text[j] == '<')
                    return true;
            }
        }
        pos += 1;
    }
    return false;
}

bool siehtNachRechnungAus(QByteArrayView text) {
    return text.contains(QByteArrayView("CrossIndustryInvoice")) || hatRechnungselement(text);
}

// One zlib state for all streams of a file: reset instead of set up anew per stream, with a
// cap per stream and a budget for the whole file.
class Entpacker {
public:
    Entpacker() { bereit_ = inflateInit2(&zs_, MAX_WBITS) == Z_OK; }
    ~Entpacker() {
        if (bereit_)
            inflateEnd(&zs_);
    }
    Entpacker(const Entpacker &) = delete;
    Entpacker &operator=(const Entpacker &) = delete;

    // The inflated bytes (zlib-wrapped first, then raw deflate) when they start like XML.
    std::optional<QByteArray> xml(QByteArrayView ein) {
        if (auto z = lauf(ein, MAX_WBITS))
            return z;
        return lauf(ein, -MAX_WBITS);
    }

private:
    std::optional<QByteArray> lauf(QByteArrayView ein, int fensterBits) {
        if (!bereit_ || budget_ <= 0 || inflateReset2(&zs_, fensterBits) != Z_OK)
            return std::nullopt;
        zs_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(ein.data()));
        zs_.avail_in = static_cast<uInt>(std::min<qsizetype>(ein.size(), UINT_MAX));
        // The first block goes into a fixed buffer: most streams are images or fonts and end
        // their check there, without any allocation.
        zs_.next_out = reinterpret_cast<Bytef *>(anfang_);
        zs_.avail_out = static_cast<uInt>(ANFANG);
        int rc = ::inflate(&zs_, Z_NO_FLUSH);
        qsizetype belegt = ANFANG - zs_.avail_out;
        budget_ -= belegt;
        if ((rc != Z_OK && rc != Z_BUF_ERROR && rc != Z_STREAM_END) ||
            !QByteArrayView(anfang_, belegt).contains(QByteArrayView("<?xml")))
            return std::nullopt;
        QByteArray aus(anfang_, belegt);
        const qsizetype grenze = std::min(maxEntpackt, budget_ + belegt);
        while (true) {
            // Input used up without an end marker: a truncated stream still yields its bytes.
            if (rc == Z_STREAM_END ||
                ((rc == Z_OK || rc == Z_BUF_ERROR) && zs_.avail_in == 0 && zs_.avail_out > 0)) {
                aus.truncate(belegt);
                return aus;
            }
            if (rc != Z_OK && rc != Z_BUF_ERROR)
                return std::nullopt; // data, dictionary or memory error
            if (belegt == aus.size()) {
                if (aus.size() >= grenze)
                    return std::nullopt; // larger than any invoice we accept
                aus.resize(std::min<qsizetype>(grenze, aus.size() * 2));
            }
            zs_.next_out = reinterpret_cast<Bytef *>(aus.data() + belegt);
            zs_.avail_out = static_cast<uInt>(aus.size() - belegt);
            rc = ::inflate(&zs_, Z_NO_FLUSH);
            const qsizetype neu = aus.size() - zs_.avail_out;
            budget_ -= neu - belegt;
            belegt = neu;
        }
    }

    char anfang_[ANFANG];
    z_stream zs_{};
    bool bereit_ = false;
    qsizetype budget_ = ENTPACKT_GESAMT;
};

// The stream's bytes as invoice XML, stored plain or deflated; none when it is not one.
std::optional<QByteArray> pruefeKandidat(QByteArrayView roh, Entpacker &entpacker) {
    while (!roh.isEmpty() &&
           (roh.back() == '\t' || roh.back() == '\n' || roh.back() == '\r' || roh.back() == ' '))
        roh.chop(1);
    if (roh.isEmpty())
        return std::nullopt;
    // Searching ASCII patterns in the raw bytes finds the same as in the UTF-8 decoded text.
    if (roh.first(std::min(PROBE, roh.size())).contains(QByteArrayView("<?xml")) &&
        siehtNachRechnungAus(roh))
        return roh.toByteArray();
    const auto entpackt = entpacker.xml(roh);
    if (!entpackt || entpackt->size() <= 40)
        return std::nullopt;
    if (siehtNachRechnungAus(*entpackt))
        return entpackt;
    return std::nullopt;
}

// A direct "/Length n" in the dictionary before a stream; none when absent or indirect.
std::optional<qsizetype> direkteLaenge(QByteArrayView kopf) {
    const qsizetype l = kopf.lastIndexOf(QByteArrayView("/Length"));
    if (l < 0)
        return std::nullopt;
    qsizetype i = l + 7;
    while (i < kopf.size() && istLeerraum(kopf[i]))
        ++i;
    qsizetype wert = 0;
    const qsizetype ziffernAnfang = i;
    while (i < kopf.size() && istZiffer(kopf[i]) && i - ziffernAnfang < 12)
        wert = wert * 10 + (kopf[i++] - '0');
    if (i == ziffernAnfang)
        return std::nullopt;
    // "12 0 R" is a reference to the length, not the length.
    qsizetype j = i;
    while (j < kopf.size() && istLeerraum(kopf[j]))
        ++j;
    const qsizetype gen = j;
    while (j < kopf.size() && istZiffer(kopf[j]))
        ++j;
    if (j > gen) {
        while (j < kopf.size() && istLeerraum(kopf[j]))
            ++j;
        if (j < kopf.size() && kopf[j] == 'R')
            return std::nullopt;
    }
    return wert;
}

// Finds the first stream that holds invoice XML by scanning the raw bytes, for files whose
// object structure cannot be read or names no invoice. Streams marked as embedded files win
// over others. Each byte is looked at a bounded number of times: a stream ends at its /Length
// or the next "endstream", and the scan goes on behind that end, so stream data never count as
// the start of further streams.
std::optional<QByteArray> ersteRechnungImPdf(QByteArrayView daten, Entpacker &entpacker) {
    std::optional<QByteArray> andere;
    qsizetype pos = 0;
    while (true) {
        const qsizetype k = daten.indexOf(QByteArrayView("stream"), pos);
        if (k < 0)
            break;
        qsizetype start = k + 6;
        if (start < daten.size() && daten[start] == '\r')
            ++start;
        if (start < daten.size() && daten[start] == '\n')
            ++start;
        const qsizetype vorher = pos;
        pos = start;
        if (k >= 3 && daten.sliced(k - 3, 3) == QByteArrayView("end"))
            continue;
        const qsizetype von = std::max(vorher, k - UMFELD);
        const QByteArrayView umfeld = daten.sliced(von, k - von);
        qsizetype ende = -1;
        if (const auto laenge = direkteLaenge(umfeld); laenge && *laenge <= daten.size() - start) {
            qsizetype i = start + *laenge;
            while (i < daten.size() && istLeerraum(daten[i]))
                ++i;
            if (daten.sliced(i).startsWith(QByteArrayView("endstream")))
                ende = start + *laenge;
        }
        if (ende < 0)
            ende = daten.indexOf(QByteArrayView("endstream"), start);
        if (ende < 0)
            break; // no stream after this one can be closed either
        pos = ende;
        const bool eingebettet = umfeld.contains(QByteArrayView("/EmbeddedFile")) ||
                                 umfeld.contains(QByteArrayView("text#2Fxml")) ||
                                 umfeld.contains(QByteArrayView("/XML"));
        if (!eingebettet && andere)
            continue;
        if (auto xml = pruefeKandidat(daten.sliced(start, ende - start), entpacker)) {
            if (eingebettet)
                return xml;
            andere = std::move(xml);
        }
    }
    return andere;
}

// Embedded files as the PDF names them: the EmbeddedFiles name tree, then /AF of the catalog.
// None when the object structure cannot be read without repair; the raw scan takes over then.
struct Anhang {
    QStringList namen; // lower case: name tree key, /UF, /F
    QPDFObjectHandle strom;
};

std::optional<QList<Anhang>> anhaenge(const QByteArray &pdf, QPDF &qpdf) {
    try {
        qpdf.setSuppressWarnings(true);
        qpdf.setAttemptRecovery(false);
        qpdf.processMemoryFile("eingang", pdf.constData(), static_cast<size_t>(pdf.size()));
        QList<Anhang> liste;
        auto aufnehmen = [&](QPDFFileSpecObjectHelper &fs, const std::string &schluessel) {
            Anhang a;
            if (!schluessel.empty())
                a.namen << QString::fromStdString(schluessel).toLower();
            for (const auto &[art, name] : fs.getFilenames())
                a.namen << QString::fromStdString(name).toLower();
            a.strom = fs.getEmbeddedFileStream();
            if (a.strom.isStream())
                liste.append(std::move(a));
        };
        QPDFEmbeddedFileDocumentHelper baum(qpdf);
        for (const auto &[schluessel, fs] : baum.getEmbeddedFiles())
            aufnehmen(*fs, schluessel);
        QPDFObjectHandle af = qpdf.getRoot().getKey("/AF");
        if (af.isArray()) {
            for (int i = 0; i < af.getArrayNItems(); ++i) {
                QPDFObjectHandle eintrag = af.getArrayItem(i);
                if (!eintrag.isDictionary())
                    continue;
                QPDFFileSpecObjectHelper fs(eintrag);
                aufnehmen(fs, {});
            }
        }
        return liste;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<QByteArray> anhangXml(Anhang &a, Entpacker &entpacker) {
    try {
        const std::shared_ptr<Buffer> daten = a.strom.getRawStreamData();
        if (!daten)
            return std::nullopt;
        return pruefeKandidat(QByteArrayView(reinterpret_cast<const char *>(daten->getBuffer()),
                                             static_cast<qsizetype>(daten->getSize())),
                              entpacker);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The invoice of a hybrid PDF is the embedded file of a standard name. Only when no such name
// leads to invoice XML is the first invoice-looking embedded file (or stream) taken instead.
PdfFund xmlAusPdf(const QByteArray &pdf) {
    Entpacker entpacker;
    QPDF qpdf;
    std::optional<QList<Anhang>> liste = anhaenge(pdf, qpdf);
    if (liste) {
        for (const QString &standard : standardnamen()) {
            for (Anhang &a : *liste) {
                if (!a.namen.contains(standard))
                    continue;
                if (auto xml = anhangXml(a, entpacker))
                    return {std::move(xml), standard, true};
            }
        }
        for (Anhang &a : *liste) {
            if (auto xml = anhangXml(a, entpacker)) {
                std::optional<QString> name;
                for (const QString &n : a.namen) {
                    if (n.endsWith(QLatin1String(".xml"))) {
                        name = n;
                        break;
                    }
                }
                return {std::move(xml), name.value_or(QStringLiteral("eingebettete XML")), false};
            }
        }
    }
    const QByteArrayView daten(pdf);
    if (auto xml = ersteRechnungImPdf(daten, entpacker))
        return {std::move(xml), einzigerXmlName(daten).value_or(QStringLiteral("eingebettete XML")),
                false};
    return {};
}

QString zuGross(qint64 groesse) {
    return QStringLiteral("Die Datei ist mit %1 MB zu groß – geprüft werden Dateien bis %2 MB.")
        .arg((groesse + 1024 * 1024 - 1) / (1024 * 1024))
        .arg(maxEingangsgroesse / (1024 * 1024));
}

// The findings of the norm layer: the schema, then the EN 16931 rules, then for an XRechnung
// 3.0 its own rules. A rule the own checks already report keeps their finding and text only.
// Profiles without lines are no invoice under EN 16931 at all and get one finding saying so
// instead of a finding per missing term. To a recipient a broken XRechnung rule is a hint: a
// public buyer's portal would refuse the invoice, yet it may well be a valid e-invoice.
QList<Befund> normBefunde(const XmlDokument &dokument, CiiProfil profil,
                          const QList<Befund> &eigene, Sicht sicht, bool &xrechnung) {
    if (ohnePositionen(profil))
        return {{Sev::fehler, QStringLiteral("PROFIL"),
                 QStringLiteral("Die Daten folgen dem ZUGFeRD-/Factur-X-Profil %1. Es enthält "
                                "keine Rechnungspositionen und erfüllt die Norm EN 16931 nicht – "
                                "die Datei ist damit keine E-Rechnung nach § 14 UStG, sondern nur "
                                "eine Buchungshilfe zum PDF. Bitte beim Absender eine E-Rechnung "
                                "im Profil EN 16931 (COMFORT) oder als XRechnung anfordern.")
                     .arg(profilName(profil)),
                 QStringLiteral("EN 16931, § 14 Abs. 1 UStG")}};
    QList<Befund> befunde;
    if (auto schema = schemaPruefung(dokument))
        befunde.append(std::move(*schema));
    QSet<QString> bekannt;
    for (const Befund &b : eigene)
        bekannt.insert(b.code);
    QList<Befund> en = en16931Pruefung(dokument);
    const XrechnungKennung kennung = xrechnungKennungVon(dokument);
    xrechnung = kennung.art == XrechnungArt::standard || kennung.art == XrechnungArt::erweiterung ||
                kennung.art == XrechnungArt::cvd;
    QList<Befund> xr = xrechnung ? xrechnungPruefung(dokument) : QList<Befund>();
    if (auto hinweis = xrechnungVersionsHinweis(kennung))
        xr.prepend(std::move(*hinweis));
    if (xrechnung)
        xrechnungGewichtung(en, kennung);
    for (Befund &b : en) {
        if (!bekannt.contains(b.code))
            befunde.append(std::move(b));
    }
    for (Befund &b : xr) {
        if (sicht == Sicht::empfaenger && b.sev == Sev::fehler)
            b.sev = Sev::hinweis;
        befunde.append(std::move(b));
    }
    return befunde;
}

Eingangsergebnis einBefund(Eingangsergebnis e, Quelle quelle, Ampel ampel, Befund befund) {
    e.quelle = quelle;
    e.ampel = ampel;
    e.xmlName.reset();
    e.xml.clear();
    e.rechnung.reset();
    e.befunde = {std::move(befund)};
    e.normAb = e.befunde.size();
    return e;
}

} // namespace

Eingangsergebnis liesEingang(const QByteArray &bytes, const QString &dateiname) {
    return liesEingangAls(bytes, dateiname, Sicht::empfaenger);
}

Eingangsergebnis liesEingangAls(const QByteArray &bytes, const QString &dateiname, Sicht sicht) {
    Eingangsergebnis e;
    e.dateiname = dateiname;
    e.bytes = bytes;

    if (bytes.size() > maxEingangsgroesse)
        return einBefund(
            std::move(e), Quelle::unbekannt, Ampel::rot,
            {Sev::fehler, QStringLiteral("GROESSE"), zuGross(bytes.size()), QString()});

    QByteArray xml;
    std::optional<Quelle> quelle;
    std::optional<Befund> hinweisZumAnhang;
    if (bytes.size() >= 5 && bytes.startsWith("%PDF-")) {
        PdfFund fund = xmlAusPdf(bytes);
        if (!fund.xml) {
            return einBefund(
                std::move(e), Quelle::pdfOhne, Ampel::amber,
                {Sev::hinweis, QStringLiteral("KEINE-ERECHNUNG"),
                 QStringLiteral("Ein normales PDF ohne eingebettete Daten – keine E-Rechnung nach "
                                "§ 14 UStG. Das ist derzeit oft zulässig: bis Ende 2026 mit deiner "
                                "Zustimmung, 2027 noch bei Ausstellern bis 800.000 € "
                                "Vorjahresumsatz, bei Kleinbeträgen bis 250 € dauerhaft. Ab 2028 "
                                "gilt die Pflicht für alle inländischen B2B-Umsätze. Prüfe die "
                                "Pflichtangaben selbst und bewahre die Datei acht Jahre auf."),
                 QStringLiteral("§ 14 Abs. 1, § 27 Abs. 38 UStG, § 33 UStDV")});
        }
        quelle = Quelle::pdfZugferd;
        e.xmlName = fund.name;
        if (!fund.ueberName)
            hinweisZumAnhang = Befund{
                Sev::hinweis, QStringLiteral("XML-ANHANG"),
                QStringLiteral("Das PDF nennt keine eingebettete Rechnung unter einem der üblichen "
                               "Namen (factur-x.xml, zugferd-invoice.xml, xrechnung.xml). Gelesen "
                               "wurde die erste eingebettete XML, die wie eine Rechnung aussieht "
                               "– prüfe, ob es die richtige ist."),
                QStringLiteral("ZUGFeRD / Factur-X")};
        xml = std::move(*fund.xml);
    } else {
        xml = bytes;
    }

    XmlFehler xmlFehler = XmlFehler::keinXml;
    const auto dokument = XmlDokument::lies(xml, &xmlFehler);
    if (!dokument) {
        const QString grenze = xmlFehlerText(xmlFehler);
        return einBefund(std::move(e), Quelle::unbekannt, Ampel::rot,
                         {Sev::fehler, QStringLiteral("FORMAT"),
                          !grenze.isEmpty()
                              ? grenze
                              : QStringLiteral("Die Datei ist weder ein PDF noch eine lesbare "
                                               "XML-Datei. Bitte die Originaldatei des Absenders "
                                               "verwenden."),
                          QString()});
    }

    e.xml = xml;
    const QString name = dokument->wurzelName().toLower();
    const QString ns = dokument->wurzelNamensraum();
    if (ns.contains(QLatin1String("Invoice-2")) || ns.contains(QLatin1String("CreditNote-2")) ||
        name == QLatin1String("invoice") || name == QLatin1String("creditnote")) {
        e.rechnung = parseUbl(*dokument);
        e.quelle = quelle.value_or(Quelle::xmlUbl);
    } else if (name == QLatin1String("crossindustryinvoice")) {
        e.rechnung = parseCii(*dokument);
        e.quelle = quelle.value_or(Quelle::xmlCii);
    } else {
        return einBefund(std::move(e), Quelle::unbekannt, Ampel::rot,
                         {Sev::fehler, QStringLiteral("FORMAT"),
                          QStringLiteral("XML erkannt, aber kein E-Rechnungs-Format nach EN 16931 "
                                         "(weder UBL noch CII)."),
                          QString()});
    }

    const GeleseneRechnung &r = *e.rechnung;
    const CiiProfil profil =
        name == QLatin1String("crossindustryinvoice") ? ciiProfil(*dokument) : CiiProfil::sonstiges;
    e.befunde.clear();
    if (hinweisZumAnhang)
        e.befunde.append(*hinweisZumAnhang);
    if (dokument->kodierung() != QLatin1String("UTF-8"))
        e.befunde.append(
            {Sev::hinweis, QStringLiteral("KODIERUNG"),
             QStringLiteral("Die XML ist in %1 kodiert. Gelesen wurde sie so, wie sie es angibt; "
                            "die XRechnung verlangt aber UTF-8. Bitte den Absender, künftig "
                            "UTF-8 zu verwenden.")
                 .arg(dokument->kodierung()),
             QStringLiteral("XRechnung (Zeichenkodierung UTF-8)")});
    e.befunde += pflicht14(r);
    for (Befund &b : rechenpruefung(r)) {
        // Without lines there is no line total to compare; the profile finding says why.
        if (!(ohnePositionen(profil) && b.code == QLatin1String("BR-CO-10")))
            e.befunde.append(std::move(b));
    }
    e.befunde += b2gPruefung(r);
    for (Befund &b : steuerfallPruefung(r)) {
        if (sicht == Sicht::empfaenger || !nurFuerEmpfaenger(b.code))
            e.befunde.append(std::move(b));
    }
    e.normAb = e.befunde.size();
    e.befunde += normBefunde(*dokument, profil, e.befunde, sicht, e.xrechnung);
    e.ampel = ampelAus(e.befunde);
    return e;
}

Eingangsergebnis eingangZumAnsehen(const QByteArray &bytes, const QString &dateiname) {
    Eingangsergebnis e;
    e.dateiname = dateiname;
    e.bytes = bytes;
    if (bytes.size() > maxEingangsgroesse)
        return e;
    if (bytes.size() >= 5 && bytes.startsWith("%PDF-")) {
        PdfFund fund = xmlAusPdf(bytes);
        if (fund.xml) {
            e.xmlName = fund.name;
            e.xml = std::move(*fund.xml);
        }
        return e;
    }
    e.xml = bytes;
    return e;
}

Eingangsdatei liesEingangsdatei(const QString &pfad) {
    Eingangsdatei d;
    const QFileInfo info(pfad);
    // Devices, pipes and folders never end or block; they are refused before opening.
    if (info.exists() && !info.isFile()) {
        d.fehler = QStringLiteral("Das ist keine gewöhnliche Datei (sondern z. B. ein Ordner, "
                                  "ein Gerät oder eine Pipe) – geprüft werden nur Dateien.");
        d.abgewiesen = true;
        return d;
    }
    if (info.size() > maxEingangsgroesse) {
        d.fehler = zuGross(info.size());
        d.abgewiesen = true;
        return d;
    }
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        d.fehler = QStringLiteral("Datei nicht lesbar (%1)").arg(f.errorString());
        return d;
    }
    // The file may grow after the check; one byte more than allowed is enough to tell. The
    // buffer starts at the size the file has, since read(n) reserves all n bytes at once.
    QByteArray bytes;
    bytes.reserve(qsizetype(std::min(info.size(), maxEingangsgroesse)) + 1);
    while (bytes.size() <= maxEingangsgroesse) {
        char block[64 * 1024];
        const qint64 n = f.read(block, qint64(sizeof block));
        if (n <= 0)
            break;
        bytes.append(block, qsizetype(n));
    }
    if (bytes.size() > maxEingangsgroesse) {
        d.fehler = zuGross(bytes.size());
        d.abgewiesen = true;
        return d;
    }
    if (f.error() != QFileDevice::NoError) {
        d.fehler = QStringLiteral("Datei nicht lesbar (%1)").arg(f.errorString());
        return d;
    }
    d.bytes = std::move(bytes);
    d.gelesen = true;
    return d;
}

} // namespace kontorello::domain

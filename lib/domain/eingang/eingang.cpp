#include "domain/eingang/eingang.h"

#include <zlib.h>

#include <QByteArrayView>

#include <algorithm>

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

constexpr qsizetype MAX_STROM = 4000000;
constexpr qsizetype PROBE = 200;
constexpr qsizetype UMFELD = 400;

struct PdfFund {
    std::optional<QByteArray> xml;
    std::optional<QString> name;
};

bool istLeerraum(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\x0B' || c == '\f' || c == '\r';
}

bool istBuchstabe(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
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

// The name of the embedded XML from the /F and /UF strings: a standard name wins, else the
// first one ending in ".xml".
std::optional<QString> xmlNameAusPdf(QByteArrayView daten) {
    static const QStringList standardnamen = {
        QStringLiteral("factur-x.xml"), QStringLiteral("zugferd-invoice.xml"),
        QStringLiteral("xrechnung.xml"), QStringLiteral("order-x.xml")};
    std::optional<QString> erster;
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
        if (standardnamen.contains(name))
            return name;
        if (!erster)
            erster = name;
    }
    return erster;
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

std::optional<QByteArray> inflate(QByteArrayView ein, int fensterBits) {
    z_stream zs{};
    if (inflateInit2(&zs, fensterBits) != Z_OK)
        return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(ein.data()));
    zs.avail_in = static_cast<uInt>(ein.size());
    QByteArray aus;
    qsizetype belegt = 0;
    std::optional<QByteArray> ergebnis;
    while (true) {
        if (belegt == aus.size()) {
            if (aus.size() >= maxEntpackt)
                break; // larger than any invoice we accept: treat as not inflatable
            aus.resize(
                std::min<qsizetype>(maxEntpackt, std::max<qsizetype>(64 * 1024, aus.size() * 2)));
        }
        zs.next_out = reinterpret_cast<Bytef *>(aus.data() + belegt);
        zs.avail_out = static_cast<uInt>(aus.size() - belegt);
        const int rc = ::inflate(&zs, Z_NO_FLUSH);
        belegt = aus.size() - zs.avail_out;
        if (rc == Z_STREAM_END) {
            aus.truncate(belegt);
            ergebnis = std::move(aus);
            break;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            break; // data, dictionary or memory error
        if (zs.avail_in == 0 && zs.avail_out > 0) {
            // Input used up without an end marker: a truncated stream still yields its bytes.
            aus.truncate(belegt);
            ergebnis = std::move(aus);
            break;
        }
    }
    inflateEnd(&zs);
    return ergebnis;
}

// zlib-wrapped deflate first, then raw deflate.
std::optional<QByteArray> entpacke(QByteArrayView ein) {
    if (auto z = inflate(ein, MAX_WBITS))
        return z;
    return inflate(ein, -MAX_WBITS);
}

std::optional<QByteArray> pruefeKandidat(QByteArrayView daten, qsizetype start, qsizetype ende) {
    QByteArrayView roh = daten.sliced(start, ende - start);
    while (!roh.isEmpty() &&
           (roh.back() == '\t' || roh.back() == '\n' || roh.back() == '\r' || roh.back() == ' '))
        roh.chop(1);
    if (roh.isEmpty())
        return std::nullopt;
    // Searching ASCII patterns in the raw bytes finds the same as in the UTF-8 decoded text.
    if (roh.first(std::min(PROBE, roh.size())).contains(QByteArrayView("<?xml")) &&
        siehtNachRechnungAus(roh))
        return roh.toByteArray();
    const auto entpackt = entpacke(roh);
    if (!entpackt || entpackt->size() <= 40)
        return std::nullopt;
    if (entpackt->contains("<?xml") && siehtNachRechnungAus(*entpackt))
        return entpackt;
    return std::nullopt;
}

// Finds an embedded invoice XML by scanning the PDF's raw bytes; the object structure is not
// interpreted.
PdfFund xmlAusPdf(const QByteArray &pdf) {
    const QByteArrayView daten(pdf);
    struct Kandidat {
        qsizetype start, ende;
    };
    QList<Kandidat> bevorzugt, andere;
    qsizetype pos = 0;
    qsizetype naechstesEnde = -2; // -2: not searched yet
    while (true) {
        const qsizetype k = daten.indexOf(QByteArrayView("stream"), pos);
        if (k < 0)
            break;
        qsizetype start = k + 6;
        if (start < daten.size() && daten[start] == '\r')
            ++start;
        if (start < daten.size() && daten[start] == '\n')
            ++start;
        pos = start;
        if (k >= 3 && daten.sliced(k - 3, 3) == QByteArrayView("end"))
            continue;
        if (naechstesEnde == -2 || (naechstesEnde >= 0 && naechstesEnde < start))
            naechstesEnde = daten.indexOf(QByteArrayView("endstream"), start);
        if (naechstesEnde < 0)
            break; // no stream after this one can be closed either
        if (naechstesEnde - start > MAX_STROM)
            continue;
        const qsizetype von = std::max<qsizetype>(0, k - UMFELD);
        const QByteArrayView umfeld = daten.sliced(von, k - von);
        const bool eingebettet = umfeld.contains(QByteArrayView("/EmbeddedFile")) ||
                                 umfeld.contains(QByteArrayView("text#2Fxml")) ||
                                 umfeld.contains(QByteArrayView("/XML"));
        (eingebettet ? bevorzugt : andere).append({start, naechstesEnde});
    }
    for (const QList<Kandidat> *liste : {&bevorzugt, &andere}) {
        for (const Kandidat &kd : *liste) {
            if (auto xml = pruefeKandidat(daten, kd.start, kd.ende)) {
                PdfFund fund;
                fund.xml = std::move(xml);
                fund.name = xmlNameAusPdf(daten).value_or(QStringLiteral("eingebettete XML"));
                return fund;
            }
        }
    }
    return {};
}

Eingangsergebnis einBefund(Eingangsergebnis e, Quelle quelle, Ampel ampel, Befund befund) {
    e.quelle = quelle;
    e.ampel = ampel;
    e.xmlName.reset();
    e.xml.clear();
    e.rechnung.reset();
    e.befunde = {std::move(befund)};
    return e;
}

} // namespace

Eingangsergebnis liesEingang(const QByteArray &bytes, const QString &dateiname) {
    Eingangsergebnis e;
    e.dateiname = dateiname;
    e.bytes = bytes;

    QByteArray xml;
    std::optional<Quelle> quelle;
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
        xml = std::move(*fund.xml);
    } else {
        xml = bytes;
    }

    const auto dokument = XmlDokument::lies(xml);
    if (!dokument) {
        return einBefund(std::move(e), Quelle::unbekannt, Ampel::rot,
                         {Sev::fehler, QStringLiteral("FORMAT"),
                          QStringLiteral("Die Datei ist weder ein PDF noch eine lesbare XML-Datei. "
                                         "Bitte die Originaldatei des Absenders verwenden."),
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
    e.befunde = pflicht14(r);
    e.befunde += rechenpruefung(r);
    e.befunde += b2gPruefung(r);
    e.befunde += steuerfallPruefung(r);
    e.ampel = ampelAus(e.befunde);
    return e;
}

} // namespace kontorello::domain

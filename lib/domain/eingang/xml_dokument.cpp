#include "domain/eingang/xml_dokument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QRegularExpression>

#include <limits>
#include <mutex>

namespace kontorello::domain {

// ---------------------------------------------------------------------------------------------
// XML document

namespace {

// External entities are never fetched, whatever a document declares.
xmlParserInputPtr keineEntitaet(void *, const xmlChar *, const xmlChar *) {
    return nullptr;
}

void initialisiereLibxml() {
    static std::once_flag einmal;
    std::call_once(einmal, [] { xmlInitParser(); });
}

// The encoding a document announces before parsing: a byte order mark of UTF-16 or UTF-32,
// UTF-16 without one ("<" followed or preceded by a zero byte), or the encoding declaration.
// Empty for UTF-8 and for documents that declare nothing.
QString angekuendigteKodierung(const QByteArray &bytes) {
    if (bytes.startsWith(QByteArray("\x00\x00\xFE\xFF", 4)) ||
        bytes.startsWith(QByteArray("\xFF\xFE\x00\x00", 4)))
        return QStringLiteral("UTF-32");
    if (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE") ||
        bytes.startsWith(QByteArray("<\x00", 2)) || bytes.startsWith(QByteArray("\x00<", 2)))
        return QStringLiteral("UTF-16");
    // The declaration is ASCII in every ASCII-compatible encoding and stands at the very start.
    const qsizetype anfang = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (!bytes.mid(anfang, 5).startsWith("<?xml"))
        return {};
    const qsizetype ende = bytes.indexOf("?>", anfang);
    if (ende < 0 || ende > anfang + 300)
        return {};
    static const QRegularExpression muster(
        QStringLiteral("\\sencoding\\s*=\\s*[\"']([A-Za-z][A-Za-z0-9._-]*)[\"']"));
    const QRegularExpressionMatch treffer =
        muster.match(QString::fromLatin1(bytes.mid(anfang, ende - anfang)));
    if (!treffer.hasMatch())
        return {};
    const QString name = treffer.captured(1).toUpper();
    return name == QLatin1String("UTF-8") || name == QLatin1String("UTF8") ? QString() : name;
}

// libxml2 refuses documents beyond its default limits with messages that name the limit.
XmlFehler fehlerAus(xmlParserCtxtPtr ctxt) {
    const xmlError *fehler = xmlCtxtGetLastError(ctxt);
    if (!fehler || !fehler->message)
        return XmlFehler::keinXml;
    const QString text = QString::fromUtf8(fehler->message);
    if (text.contains(QLatin1String("depth"), Qt::CaseInsensitive))
        return XmlFehler::zuTief;
    if (text.contains(QLatin1String("huge"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("too long"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("too big"), Qt::CaseInsensitive))
        return XmlFehler::zuLang;
    return XmlFehler::keinXml;
}

} // namespace

QString xmlFehlerText(XmlFehler fehler) {
    switch (fehler) {
    case XmlFehler::zuTief:
        return QStringLiteral("Die XML-Datei ist tiefer verschachtelt, als es eine Rechnung je "
                              "braucht (mehr als 256 Ebenen). Zum Schutz vor manipulierten Dateien "
                              "wird sie nicht gelesen. Bitte die Originaldatei des Absenders "
                              "verwenden.");
    case XmlFehler::zuLang:
        return QStringLiteral("Die XML-Datei enthält einen einzelnen Text oder Namen, der länger "
                              "ist, als es eine Rechnung je braucht (über 10 Millionen Zeichen). "
                              "Zum Schutz vor manipulierten Dateien wird sie nicht gelesen. Bitte "
                              "die Originaldatei des Absenders verwenden.");
    case XmlFehler::keinXml:
        break;
    }
    return {};
}

std::optional<XmlDokument> XmlDokument::lies(const QByteArray &bytes, XmlFehler *fehler) {
    initialisiereLibxml();
    if (fehler)
        *fehler = XmlFehler::keinXml;
    const QString angekuendigt = angekuendigteKodierung(bytes);
    QByteArray eingabe;
    if (angekuendigt.isEmpty()) {
        // A document starts with "<" after an optional BOM and blanks; anything else cannot
        // parse, and large binary files are turned away before any decoding.
        qsizetype erstes = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        while (erstes < bytes.size() && (bytes[erstes] == ' ' || bytes[erstes] == '\t' ||
                                         bytes[erstes] == '\r' || bytes[erstes] == '\n'))
            ++erstes;
        if (erstes >= bytes.size() || bytes[erstes] != '<')
            return std::nullopt;
        if (QByteArrayView(bytes).isValidUtf8()) {
            // The usual case needs no copy: without a BOM the bytes are what a round trip
            // would give.
            eingabe = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
        } else {
            // Round trip through QString: malformed UTF-8 becomes U+FFFD instead of failing
            // the parse.
            QString text = QString::fromUtf8(bytes);
            if (text.startsWith(QChar(0xFEFF)))
                text.remove(0, 1);
            eingabe = text.toUtf8();
        }
    } else {
        // libxml2 decodes from the raw bytes as the byte order mark or declaration says.
        eingabe = bytes;
    }
    if (eingabe.size() > std::numeric_limits<int>::max())
        return std::nullopt;

    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt)
        return std::nullopt;
    ctxt->sax->resolveEntity = keineEntitaet;
    ctxt->sax->externalSubset = nullptr;
    // No XML_PARSE_NOENT, DTDLOAD, DTDATTR or HUGE: entities stay references, DTDs are not
    // fetched, libxml2's default size and depth limits apply.
    int optionen = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    if (angekuendigt.isEmpty())
        optionen |= XML_PARSE_IGNORE_ENC;
    xmlDocPtr doc =
        xmlCtxtReadMemory(ctxt, eingabe.constData(), static_cast<int>(eingabe.size()), nullptr,
                          angekuendigt.isEmpty() ? "UTF-8" : nullptr, optionen);
    if (!doc && fehler)
        *fehler = fehlerAus(ctxt);
    xmlFreeParserCtxt(ctxt);
    if (!doc)
        return std::nullopt;
    if (!xmlDocGetRootElement(doc)) {
        xmlFreeDoc(doc);
        return std::nullopt;
    }
    return XmlDokument(doc, angekuendigt.isEmpty() ? QStringLiteral("UTF-8") : angekuendigt);
}

XmlDokument::XmlDokument(XmlDokument &&anderes) noexcept
    : doc_(anderes.doc_), kodierung_(std::move(anderes.kodierung_)) {
    anderes.doc_ = nullptr;
}

XmlDokument &XmlDokument::operator=(XmlDokument &&anderes) noexcept {
    if (this != &anderes) {
        if (doc_)
            xmlFreeDoc(doc_);
        doc_ = anderes.doc_;
        kodierung_ = std::move(anderes.kodierung_);
        anderes.doc_ = nullptr;
    }
    return *this;
}

XmlDokument::~XmlDokument() {
    if (doc_)
        xmlFreeDoc(doc_);
}

const _xmlNode *XmlDokument::wurzel() const {
    return doc_ ? xmlDocGetRootElement(doc_) : nullptr;
}

QString XmlDokument::wurzelName() const {
    const xmlNode *w = wurzel();
    if (!w || !w->name)
        return {};
    // An undeclared prefix leaves the qualified name in place; the local part follows the colon.
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(w->name));
    const qsizetype doppelpunkt = name.indexOf(QLatin1Char(':'));
    return doppelpunkt < 0 ? name : name.mid(doppelpunkt + 1);
}

QString XmlDokument::wurzelNamensraum() const {
    const xmlNode *w = wurzel();
    if (!w || !w->ns || !w->ns->href)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(w->ns->href));
}

} // namespace kontorello::domain

#include "domain/eingang/xml_dokument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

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

} // namespace

std::optional<XmlDokument> XmlDokument::lies(const QByteArray &bytes) {
    initialisiereLibxml();
    // A document starts with "<" after an optional BOM and blanks; anything else cannot parse,
    // and large binary files are turned away before any decoding.
    qsizetype erstes = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (erstes < bytes.size() && (bytes[erstes] == ' ' || bytes[erstes] == '\t' ||
                                     bytes[erstes] == '\r' || bytes[erstes] == '\n'))
        ++erstes;
    if (erstes >= bytes.size() || bytes[erstes] != '<')
        return std::nullopt;
    // Round trip through QString: malformed UTF-8 becomes U+FFFD instead of failing the parse.
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > std::numeric_limits<int>::max())
        return std::nullopt;

    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt)
        return std::nullopt;
    ctxt->sax->resolveEntity = keineEntitaet;
    ctxt->sax->externalSubset = nullptr;
    // No XML_PARSE_NOENT, DTDLOAD, DTDATTR or HUGE: entities stay references, DTDs are not
    // fetched, libxml2's default size and depth limits apply.
    const int optionen = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                         XML_PARSE_IGNORE_ENC | XML_PARSE_NOCDATA;
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, utf8.constData(), static_cast<int>(utf8.size()),
                                      nullptr, "UTF-8", optionen);
    xmlFreeParserCtxt(ctxt);
    if (!doc)
        return std::nullopt;
    if (!xmlDocGetRootElement(doc)) {
        xmlFreeDoc(doc);
        return std::nullopt;
    }
    return XmlDokument(doc);
}

XmlDokument::XmlDokument(XmlDokument &&anderes) noexcept : doc_(anderes.doc_) {
    anderes.doc_ = nullptr;
}

XmlDokument &XmlDokument::operator=(XmlDokument &&anderes) noexcept {
    if (this != &anderes) {
        if (doc_)
            xmlFreeDoc(doc_);
        doc_ = anderes.doc_;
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

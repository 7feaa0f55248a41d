#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// libxml2 stays private to the domain library; only its node and document types are named here.
struct _xmlDoc;
struct _xmlNode;

namespace kontorello::domain {

// Why bytes did not become a document: not XML at all, or XML beyond the parser's safety
// limits (nesting depth, length of one text or name).
enum class XmlFehler { keinXml, zuTief, zuLang };

// A German sentence for a refused document; empty for keinXml, which callers word themselves.
QString xmlFehlerText(XmlFehler fehler);

// An XML document parsed for reading untrusted input: no network, no DTD loading, no entity
// substitution. Move-only owner of the libxml2 tree.
class XmlDokument {
public:
    // None when the bytes are not well-formed XML; `fehler` then says why. A document in UTF-8
    // (declared or not) tolerates malformed sequences, which become U+FFFD; any other encoding
    // (a UTF-16 byte order mark, an encoding declaration) is decoded as the document declares.
    static std::optional<XmlDokument> lies(const QByteArray &bytes, XmlFehler *fehler = nullptr);

    XmlDokument(XmlDokument &&anderes) noexcept;
    XmlDokument &operator=(XmlDokument &&anderes) noexcept;
    XmlDokument(const XmlDokument &) = delete;
    XmlDokument &operator=(const XmlDokument &) = delete;
    ~XmlDokument();

    const _xmlNode *wurzel() const;
    // Local name of the root (after the first colon) and its namespace URI (empty when none).
    QString wurzelName() const;
    QString wurzelNamensraum() const;
    // The encoding the bytes were decoded from, upper case: "UTF-8", "ISO-8859-1", "UTF-16", …
    QString kodierung() const { return kodierung_; }

private:
    XmlDokument(_xmlDoc *doc, QString kodierung) : doc_(doc), kodierung_(std::move(kodierung)) {}
    _xmlDoc *doc_ = nullptr;
    QString kodierung_;
};

} // namespace kontorello::domain

#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// libxml2 stays private to the domain library; only its node and document types are named here.
struct _xmlDoc;
struct _xmlNode;

namespace kontorello::domain {

// An XML document parsed for reading untrusted input: no network, no DTD loading, no entity
// substitution. Move-only owner of the libxml2 tree.
class XmlDokument {
public:
    // None when the bytes are not well-formed XML. The bytes are taken as UTF-8 whatever the
    // declaration says; malformed sequences become U+FFFD.
    static std::optional<XmlDokument> lies(const QByteArray &bytes);

    XmlDokument(XmlDokument &&anderes) noexcept;
    XmlDokument &operator=(XmlDokument &&anderes) noexcept;
    XmlDokument(const XmlDokument &) = delete;
    XmlDokument &operator=(const XmlDokument &) = delete;
    ~XmlDokument();

    const _xmlNode *wurzel() const;
    // Local name of the root (after the first colon) and its namespace URI (empty when none).
    QString wurzelName() const;
    QString wurzelNamensraum() const;

private:
    explicit XmlDokument(_xmlDoc *doc) : doc_(doc) {}
    _xmlDoc *doc_ = nullptr;
};

} // namespace kontorello::domain

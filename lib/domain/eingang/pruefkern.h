#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// libxml2 stays private to the domain library; only its node and document types are named here.
struct _xmlDoc;
struct _xmlNode;

namespace kontorello::domain {

// Severity of a finding.
enum class Sev { ok, hinweis, fehler };

// The three-colour verdict over all findings of a document.
enum class Ampel { gruen, amber, rot };

QString sevName(Sev sev);
QString ampelName(Ampel ampel);

// One finding of a check: what was looked at, the message for the user and its legal reference.
struct Befund {
    Sev sev = Sev::ok;
    QString code; // rule id, e.g. "BT-1", "BR-CO-15", "RC-13B", "FORMAT"
    QString text; // German message
    QString norm; // legal or standard reference, may be empty

    bool operator==(const Befund &) const = default;
};

// One entry of the VAT breakdown as read from a received invoice.
struct Steuergruppe {
    std::optional<qint64> basis;      // BT-116, cents
    std::optional<qint64> betrag;     // BT-117, cents
    std::optional<double> satz;       // BT-119, percent (19, 7, 5.5)
    std::optional<QString> kategorie; // BT-118 (S, Z, E, AE, K, G, O)
};

// One invoice line as the reader keeps it: only its net amount.
struct GelesenePosition {
    std::optional<qint64> netto; // BT-131, cents
};

// The flat record the checks work on, read from a received CII or UBL document.
struct GeleseneRechnung {
    std::optional<QString> nummer;             // BT-1
    std::optional<QString> datum;              // BT-2, ISO date
    std::optional<QString> typCode;            // BT-3
    std::optional<QString> waehrung;           // BT-5
    std::optional<QString> kaeuferReferenz;    // BT-10
    std::optional<QString> lieferdatum;        // BT-72, ISO date
    std::optional<QString> leistungVon;        // BT-73, ISO date
    std::optional<QString> leistungBis;        // BT-74, ISO date
    std::optional<QString> verkaeuferName;     // BT-27
    std::optional<QString> verkaeuferSteuerId; // BT-31 / BT-32
    std::optional<QString> verkaeuferLand;     // BT-40
    std::optional<QString> kaeuferName;        // BT-44
    std::optional<QString> kaeuferSteuerId;    // BT-48
    std::optional<qint64> summePositionen;     // BT-106
    std::optional<qint64> netto;               // BT-109
    std::optional<qint64> ust;                 // BT-110
    std::optional<qint64> brutto;              // BT-112
    std::optional<qint64> vorausbezahlt;       // BT-113
    std::optional<qint64> zahlbetrag;          // BT-115
    QList<Steuergruppe> steuergruppen;         // BG-23
    QList<GelesenePosition> positionen;                // BG-25
};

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

// Amount text to whole cents (point as decimal separator, exponent allowed), rounded half away
// from zero after multiplying by 100 in double precision; none when absent or unreadable.
std::optional<qint64> cent(const std::optional<QString> &text);

GeleseneRechnung parseCii(const XmlDokument &dokument);
GeleseneRechnung parseUbl(const XmlDokument &dokument);

// The checks; each is a pure function of the read invoice.
QList<Befund> pflicht14(const GeleseneRechnung &r);
QList<Befund> rechenpruefung(const GeleseneRechnung &r);
QList<Befund> b2gPruefung(const GeleseneRechnung &r);
QList<Befund> steuerfallPruefung(const GeleseneRechnung &r);
Ampel ampelAus(const QList<Befund> &befunde);

// VAT on an amount, rounded half away from zero; satzBp in hundredths of a percent.
qint64 ustCentBp(qint64 cents, qint64 satzBp);

// Amount text for messages and screens: 123456 -> "1.234,56", none -> "–".
QString eur(std::optional<qint64> cents);

} // namespace kontorello::domain

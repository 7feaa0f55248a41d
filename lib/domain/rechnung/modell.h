#pragma once

#include "domain/basis/fehler.h"
#include "domain/rechnung/belegart.h"
#include "domain/rechnung/nummernkreis.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

// Units throughout: money in qint64 euro cents, quantities in thousandths of a unit, VAT and
// Skonto rates in hundredths of a percent (1900 = 19 %). No amount ever passes through a
// floating-point type; every division rounds half away from zero, so negating the inputs
// negates every result exactly.

namespace kontorello::domain {

// Kind of document chosen in the creation form.
enum class Rechnungsart { standard, angebot, anzahlung, schluss, gutschrift };
// Tax case of the invoice.
enum class Steuerfall { inland, euRc, drittland };
// How the form states the date of supply.
enum class Leistungsangabe { rechnungsdatum, tag, zeitraum };
// Life-cycle state of an invoice; lives only in memory.
enum class Status { entwurf, ausgestellt, storniert, storno };

// Labels shown to the user ("Rechnung", "EU (RC)", "Am Rechnungstag", "AUSGESTELLT" …).
QString bezeichnung(Rechnungsart art);
QString bezeichnung(Steuerfall fall);
QString bezeichnung(Leistungsangabe angabe);
QString bezeichnung(Status status);

// The document type (BT-3) the form derives from the kind: 386, 384 or 380.
Belegart belegartAus(Rechnungsart art);
// The line VAT category (BT-151) that follows from the invoice: "E", "S", "AE" or "O".
QString ustKategorie(Steuerfall fall, bool kleinunternehmer);
// Enumerator names as stored in JSON ("inland", "euRc", "drittland"); unknown names give none.
QString steuerfallName(Steuerfall fall);
std::optional<Steuerfall> steuerfallAusName(const QString &name);

// One unit of measure offered to the user (UN/ECE Recommendation 20 code, BT-130).
struct Einheit {
    QString code;
    QString klartext;
};
// The offered units in display order; new lines start with the first ("C62").
const QList<Einheit> &einheiten();
// The label of a unit code, or the code itself when it is not offered.
QString einheitKlartext(const QString &code);

// A party of an invoice: the seller (BG-4) or the buyer (BG-7).
struct Partei {
    QString name;                        // BT-27 / BT-44
    QString strasse;                     // BT-35 / BT-50
    QString plz;                         // BT-38 / BT-53
    QString ort;                         // BT-37 / BT-52
    QString land = QStringLiteral("DE"); // BT-40 / BT-55, ISO 3166-1 alpha-2
    std::optional<QString> ustId;        // BT-31 / BT-48
    std::optional<QString> steuernummer; // BT-32
    std::optional<QString> email;        // BT-34 / BT-49 electronic address, BT-43 / BT-58
    std::optional<QString> telefon;      // BT-42
    std::optional<QString> kennung;      // BT-46, customer number such as KD-0001
    std::optional<QString> kuerzel;      // short code for %kunde% in invoice numbers

    friend bool operator==(const Partei &, const Partei &) = default;
};

// One invoice line (BG-25).
struct Position {
    QString bez;                             // BT-153
    qint64 menge = 0;                        // BT-129, thousandths; negative in cancellations
    QString einheit = QStringLiteral("C62"); // BT-130
    qint64 preis = 0;                        // BT-146, net unit price in cents
    int satz = 0;                            // BT-152, hundredths of a percent
    QString kat = QStringLiteral("S");       // BT-151: "S", "E", "AE" or "O"

    // BT-131: menge × preis / 1000, rounded half away from zero.
    qint64 nettoCent() const;
    // The quantity as a machine decimal: 2, 2.5, 0.125, -1.
    QString mengeText() const;

    friend bool operator==(const Position &, const Position &) = default;
};

// A down payment deducted in a final invoice, copied from its archive record.
struct Anzahlung {
    QString nummer; // BT-25, number of the filed down-payment invoice
    qint64 netto = 0;
    qint64 ust = 0;
    qint64 brutto = 0; // sums up to BT-113

    friend bool operator==(const Anzahlung &, const Anzahlung &) = default;
};

// One line of the VAT breakdown (BG-23).
struct UstGruppe {
    QString kat;           // BT-118
    int satz = 0;          // BT-119
    qint64 basisCent = 0;  // BT-116
    qint64 steuerCent = 0; // BT-117

    friend bool operator==(const UstGruppe &, const UstGruppe &) = default;
};

// Refusal to issue or cancel an invoice in the wrong state.
class FestschreibungsFehler : public Fehler {
public:
    explicit FestschreibungsFehler(const QString &meldung);
    // "FestschreibungsFehler: {meldung}"
    const char *what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

// An outgoing invoice: parties, lines, down payments and terms, from which the XML, the printed
// page and the archive record are made; issuing freezes it.
struct Rechnung {
    // Turns an invoice into its UBL XML as UTF-8 bytes. The UBL generator is handed in here so
    // the model stays free of XML; the archive issues with `rechnung.ausstellen(kreis, erzeugeUbl)`
    // for any `QByteArray erzeugeUbl(const Rechnung&)`.
    using XmlErzeuger = std::function<QByteArray(const Rechnung &)>;

    Partei verkaeufer;                        // BG-4
    Partei kaeufer;                           // BG-7
    QDate datum;                              // BT-2
    std::optional<QString> leitwegId;         // BT-10 of a public buyer
    std::optional<QString> kaeuferReferenz;   // BT-10
    bool kleinunternehmer = false;            // § 19 UStG, no VAT (BT-120 exemption)
    QString waehrung = QStringLiteral("EUR"); // BT-5
    Belegart typ = Belegart::rechnung;        // BT-3
    std::optional<QDate> leistungsdatum;      // BT-72; absent means the invoice date
    std::optional<QDate> leistungVon;         // BT-73
    std::optional<QDate> leistungBis;         // BT-74
    int zahlungszielTage = 14;                // gives BT-9
    std::optional<QString> iban;              // BT-84
    Steuerfall steuerfall = Steuerfall::inland;
    QList<Anzahlung> anzahlungen;
    QString sprache = QStringLiteral("de"); // document language code
    bool zweisprachig = false;
    std::optional<int> skontoTage;      // part of BT-20
    std::optional<int> skontoProzentBp; // part of BT-20, hundredths of a percent
    std::optional<QString> nummer;      // BT-1; absent until issued
    Status status = Status::entwurf;
    std::optional<QString> sha256;      // hex digest of the issued XML
    std::optional<QString> referenzAuf; // BT-25, the invoice corrected or cancelled
    bool festgeschrieben = false;

    // BG-25 in the user's order. Always read-only: lines change only through setzePositionen.
    const QList<Position> &positionen() const { return positionen_; }
    // Replaces the lines; a frozen invoice refuses with Zustandsfehler.
    void setzePositionen(QList<Position> positionen);

    qint64 nettoCent() const;             // BT-106 / BT-109
    QList<UstGruppe> ustGruppen() const;  // BG-23, by category ascending, then rate descending
    qint64 ustCent() const;               // BT-110
    qint64 bruttoCent() const;            // BT-112
    qint64 anzahlungenBruttoCent() const; // BT-113
    qint64 zahlbetragCent() const;        // BT-115
    QDate faelligAm() const;              // BT-9
    std::optional<QDate> skontoDatum() const;

    // Payment terms (BT-20), lines joined by "\n"; German unless `sprache` is "en". A
    // cancellation or credit note states that the amount is credited instead.
    QString zahlungstext() const;
    // Legal notes (BT-22) in order; German unless `sprache` is "en".
    QStringList hinweise() const;

    // Draws a number unless one is set, generates the XML with `erzeugeXml`, records its SHA-256
    // and freezes the invoice. Returns the XML bytes; filing them is the archive's job. When the
    // generator throws, neither the invoice nor the number range has changed.
    QByteArray ausstellen(Nummernkreis &nummernkreis, const XmlErzeuger &erzeugeXml);
    // Builds the cancellation (type 384, negated quantities and down payments) with its own
    // number drawn for the year of `datum`, and marks this invoice cancelled.
    Rechnung stornieren(Nummernkreis &nummernkreis, const QDate &datum);

private:
    QList<Position> positionen_;
};

// x / 1000 rounded half away from zero.
qint64 rundeSym(qint64 x);
// German decimal input ("1.234,5") as cents / thousandths; none when it is not a number.
std::optional<qint64> parseCentDe(const QString &text);
std::optional<qint64> parseMilliDe(const QString &text);

} // namespace kontorello::domain

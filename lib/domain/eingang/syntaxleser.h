#pragma once

#include "domain/eingang/xml_dokument.h"

#include <QList>
#include <QString>
#include <optional>

namespace kontorello::domain {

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

// A date that is present but not a valid calendar date in the syntax's format; the date field
// itself then stays empty.
struct UngueltigesDatum {
    QString code; // business term, e.g. "BT-2"
    QString text; // as written in the document

    bool operator==(const UngueltigesDatum &) const = default;
};

// The flat record the checks work on, read from a received CII or UBL document.
struct GeleseneRechnung {
    std::optional<QString> nummer;             // BT-1
    std::optional<QString> datum;              // BT-2, ISO date
    std::optional<QString> typCode;            // BT-3
    std::optional<QString> faelligkeit;        // BT-9, ISO date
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
    QList<GelesenePosition> positionen;        // BG-25
    QList<UngueltigesDatum> ungueltigeDaten;   // dates that could not be read, in reading order
    std::optional<QString> vorgaenger;         // BT-25, the invoice this one refers to
    std::optional<QString> kaeuferKennung;     // BT-46
};

// Amount text to whole cents (point as decimal separator, exponent allowed), rounded half away
// from zero after multiplying by 100 in double precision; none when absent or unreadable.
std::optional<qint64> cent(const std::optional<QString> &text);

GeleseneRechnung parseCii(const XmlDokument &dokument);
GeleseneRechnung parseUbl(const XmlDokument &dokument);

} // namespace kontorello::domain

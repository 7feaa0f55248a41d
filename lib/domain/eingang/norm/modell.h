#pragma once

#include "domain/eingang/xml_dokument.h"

#include <QList>
#include <QString>
#include <optional>

namespace kontorello::domain::norm {

// A business term as it stands in the document: none when its element is missing, the raw
// text (untrimmed, possibly empty) when it is there. The rules tell "missing" from "blank".
using Term = std::optional<QString>;

// Whether the term is there and holds more than blanks.
bool gefuellt(const Term &t);
// The term trimmed and with inner blanks folded; empty when missing.
QString rein(const Term &t);

// A value with the scheme or list attribute that qualifies it (BT-29 with its scheme, …).
struct Kennung {
    Term wert;
    Term schema;
};

// A VAT category as given on a line, an allowance/charge or a breakdown entry.
struct Kategorie {
    Term code;        // BT-118 / BT-151 / BT-95 / BT-102
    Term satz;        // percent
    Term grund;       // exemption reason text
    Term grundCode;   // exemption reason code
    bool ust = false; // the tax scheme is VAT
};

// One allowance or charge, on document or line level.
struct Zuschlag {
    bool zuschlag = false; // charge (true) or allowance (false), from the indicator
    Term indikator;        // the indicator as written
    Term betrag;
    Term basis;
    Term prozent;
    Term grund;
    Term grundCode;
    std::optional<Kategorie> kategorie;
};

struct Zeitraum {
    Term beginn; // ISO date after reading
    Term ende;
    Term code; // UBL DescriptionCode (BT-8)
};

struct Partei {
    Term rechtsname;                 // BT-27 / BT-44 (registration name)
    Term name;                       // trading / party name (BT-28, BT-59, BT-62)
    QList<Term> ustIds;              // VAT identifiers (VAT scheme)
    QList<Term> steuerIds;           // every tax registration (VAT and tax number)
    QList<Kennung> kennungen;        // party identifiers
    QList<Kennung> rechtlicheIds;    // legal registration identifiers
    bool adresse = false;            // postal address present
    Term land;                       // country code of that address
    std::optional<Kennung> endpunkt; // electronic address
};

struct Position {
    Term id;
    Term menge;
    Term einheit; // unitCode of the quantity
    bool mengeDa = false;
    Term netto;
    Term name;
    Term preis;       // net price
    Term bruttopreis; // gross price
    Term preisBasismenge;
    Term preisBasisEinheit;
    Term preisnachlass; // price discount
    std::optional<Zeitraum> zeitraum;
    QList<Zuschlag> zuschlaege;
    std::optional<Kategorie> kategorie;
    QList<Kennung> standardIds;
    QList<Kennung> klassifikationen;
    QList<std::pair<Term, Term>> merkmale; // name, value
};

struct Steuergruppe {
    Term basis;
    Term betrag;
    Kategorie kategorie;
};

struct Summen {
    Term positionen;    // BT-106
    Term abzuege;       // BT-107
    Term zuschlaege;    // BT-108
    Term netto;         // BT-109
    Term brutto;        // BT-112
    Term vorausbezahlt; // BT-113
    Term rundung;       // BT-114
    Term zahlbetrag;    // BT-115
};

// One VAT total with its currency (BT-110 / BT-111) and, in UBL, the breakdown below it.
struct Steuersumme {
    Term betrag;
    Term waehrung;
    bool mitGruppen = false;
    QList<Term> gruppenBetraege;
};

struct Zahlungsart {
    Term code;
    Term kontoId; // payee account (IBAN or proprietary)
    bool konto = false;
    Term kartennummer;
    Term mandat;
};

enum class Syntax { ubl, cii };

// The invoice as the EN 16931 rules see it, read once per document by its syntax binding.
struct Modell {
    Syntax syntax = Syntax::ubl;
    bool gutschriftDokument = false;  // a UBL CreditNote
    Term spezifikation;               // BT-24
    Term nummer;                      // BT-1
    Term datum;                       // BT-2
    Term typ;                         // BT-3
    Term waehrung;                    // BT-5
    Term ustWaehrung;                 // BT-6
    Term steuerzeitpunkt;             // BT-7
    Term steuerzeitpunktCode;         // BT-8
    bool faelligkeitIrgendwo = false; // a due date (BT-9) or payment terms (BT-20)
    Term lieferdatum;                 // BT-72
    bool lieferadresse = false;
    Term lieferland; // BT-80
    std::optional<Zeitraum> zeitraum;
    Partei verkaeufer;
    bool verkaeuferDa = false;
    Partei kaeufer;
    std::optional<Partei> zahlungsempfaenger;
    std::optional<Partei> steuervertreter;
    std::optional<Summen> summen;
    QList<Steuersumme> steuersummen;
    QList<Steuergruppe> gruppen;
    QList<Zuschlag> zuschlaege;
    QList<Position> positionen;
    QList<Zahlungsart> zahlungsarten;
    QList<Term> vorgaenger; // BT-25, one per preceding-invoice reference
    QList<Term> belege;     // BT-122, one per supporting document
};

Modell liesUbl(const XmlDokument &dokument);
Modell liesCii(const XmlDokument &dokument);

} // namespace kontorello::domain::norm

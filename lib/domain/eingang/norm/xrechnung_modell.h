#pragma once

#include "domain/eingang/norm/modell.h"
#include "domain/eingang/norm/xrechnung.h"

#include <QList>

namespace kontorello::domain::norm {

// The terms the XRechnung rules read beyond the EN 16931 model, read by the same bindings.

struct XAdresse {
    bool da = false;
    Term ort; // BT-37 / BT-52 / BT-77
    Term plz; // BT-38 / BT-53 / BT-78
};

struct XKontakt {
    bool da = false; // BG-6
    Term name;       // BT-41 (CII: person or department)
    Term telefon;    // BT-42
    Term email;      // BT-43
};

struct XZahlungsart {
    Term code;                   // BT-81
    bool ueberweisung = false;   // BG-17
    Term iban;                   // BT-84
    bool karte = false;          // BG-18
    bool lastschrift = false;    // UBL: BG-19 (PaymentMandate)
    Term belastetesKonto;        // BT-91
    bool kreditinstitut = false; // CII: a financial institution of payee or payer
};

struct XPosition {
    Term preisZuschlagIndikator; // price allowance's charge indicator (UBL, CII)
    bool preisZuschlagDa = false;
    Term bruttoBasismenge; // CII: base quantity on the gross price
    Term bruttoBasisEinheit;
    QList<Term> belegarten;       // type codes of line-level document references
    bool unterpositionen = false; // UBL extension: sub-invoice lines
    bool elternverweis = false;   // CII: a line naming a parent line
};

struct XAnhang {
    Term dateiname; // filename attribute
    Term mime;      // mimeCode attribute
};

struct XDrittzahlung {
    Term art;    // BT-DEX-001
    Term betrag; // BT-DEX-002
    Term waehrung;
    Term text; // BT-DEX-003
};

struct XModell {
    Term kaeuferReferenz; // BT-10
    Term prozess;         // BT-23
    XKontakt verkaeuferKontakt;
    XAdresse verkaeuferAdresse;
    XAdresse kaeuferAdresse;
    QList<XAdresse> lieferadressen;
    QList<XZahlungsart> zahlungsarten;
    Term mandat;              // BT-89
    Term glaeubigerId;        // BT-90
    Term zahlungsbedingungen; // first payment-terms text (BT-20)
    // Attachments in groups of siblings: file names must differ within a group.
    QList<QList<XAnhang>> anhangGruppen;
    QList<Term> externeOrte;     // BT-124 per external reference
    QList<XPosition> positionen; // parallel to Modell::positionen
    QList<XDrittzahlung> drittzahlungen;
    // Extension: sub-invoice lines whose net amount differs from the sum of their own sub-lines,
    // and those without exactly one tax category.
    int unterzeilenSummeFalsch = 0;
    int unterzeilenOhneKategorie = 0;
    Term vertrag; // BT-12
    Term vergabe; // BT-17
};

XModell liesXUbl(const XmlDokument &dokument, const Modell &m);
XModell liesXCii(const XmlDokument &dokument, const Modell &m);

// What every XRechnung check gets.
struct XPruefling {
    const Modell &m;
    const XModell &x;
    const XmlDokument &dokument;
};

// The rule groups add their rules to the one table.
void nationaleRegeln(std::vector<Xregel> &regeln);
void peppolRegeln(std::vector<Xregel> &regeln);

} // namespace kontorello::domain::norm

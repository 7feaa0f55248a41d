#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kontorello::domain {

// Everything a person reads on a received e-invoice, taken from the XML term by term. Texts are
// trimmed and empty when the document does not carry the term; amounts, quantities and rates
// keep the decimal text the document wrote (point as separator), so nothing is rounded on the
// way to the screen. Dates are ISO calendar dates.

// A party: the seller (BG-4) or the buyer (BG-7).
struct AnsichtPartei {
    QString name;                 // BT-27 / BT-44
    QString handelsname;          // BT-28 / BT-45
    QString kennung;              // BT-29 / BT-46
    QString strasse;              // BT-35 / BT-50
    QString zusatz;               // BT-36 / BT-51
    QString zusatz2;              // BT-162 / BT-163
    QString plz;                  // BT-38 / BT-53
    QString ort;                  // BT-37 / BT-52
    QString region;               // BT-39 / BT-54
    QString land;                 // BT-40 / BT-55
    QString ustId;                // BT-31 / BT-48
    QString steuernummer;         // BT-32
    QString registernummer;       // BT-30 / BT-47
    QString kontakt;              // BT-41 / BT-56
    QString telefon;              // BT-42 / BT-57
    QString email;                // BT-43 / BT-58
    QString elektronischeAdresse; // BT-34 / BT-49
};

// An allowance (BG-20, BG-27) or charge (BG-21, BG-28) on the document or on one line.
struct AnsichtZuAbschlag {
    bool zuschlag = false;
    QString betrag;    // BT-92 / BT-99 / BT-136 / BT-141
    QString grund;     // BT-97 / BT-104 / BT-139 / BT-144
    QString grundCode; // BT-98 / BT-105 / BT-140 / BT-145
    QString basis;     // BT-93 / BT-100 / BT-137 / BT-142
    QString prozent;   // BT-94 / BT-101 / BT-138 / BT-143
    QString kategorie; // BT-95 / BT-102, document level only
    QString satz;      // BT-96 / BT-103, document level only
};

// An item attribute (BG-32).
struct AnsichtMerkmal {
    QString name; // BT-160
    QString wert; // BT-161
};

// One invoice line (BG-25).
struct AnsichtPosition {
    QString nummer;       // BT-126
    QString bezeichnung;  // BT-153
    QString beschreibung; // BT-154
    QString notiz;        // BT-127
    QString menge;        // BT-129
    QString einheit;      // BT-130, UN/ECE Rec. 20 code
    QString einzelpreis;  // BT-146
    QString preisbasis;   // BT-149, empty means 1
    QString kategorie;    // BT-151
    QString satz;         // BT-152, percent
    QString netto;        // BT-131
    // 0 for an invoice line; 1, 2 … for a sub-line below the last line one level up. Sub-lines
    // detail their parent and do not count towards the totals.
    int ebene = 0;
    QString objektkennung;                 // BT-128
    QString bestellposition;               // BT-132
    QString kontierung;                    // BT-133
    QString zeitraumVon;                   // BT-134
    QString zeitraumBis;                   // BT-135
    QList<AnsichtZuAbschlag> zuAbschlaege; // BG-27 / BG-28
    QString preisnachlass;                 // BT-147
    QString bruttopreis;                   // BT-148
    QString artikelnummer;                 // BT-155
    QString kaeuferArtikelnummer;          // BT-156
    QString standardkennung;               // BT-157
    QStringList klassifikation;            // BT-158
    QString herkunftsland;                 // BT-159
    QList<AnsichtMerkmal> merkmale;        // BG-32
};

// One entry of the VAT breakdown (BG-23).
struct AnsichtSteuer {
    QString kategorie;       // BT-118
    QString satz;            // BT-119
    QString basis;           // BT-116
    QString betrag;          // BT-117
    QString befreiungsgrund; // BT-120
    QString befreiungsCode;  // BT-121, VATEX
};

// A note on the document (BG-1) with its subject code, UNTDID 4451 (BT-21), when it has one.
struct AnsichtHinweis {
    QString betreff; // BT-21
    QString text;    // BT-22
};

// A supporting document (BG-24).
struct AnsichtBeleg {
    QString kennung;      // BT-122
    QString beschreibung; // BT-123
    QString adresse;      // BT-124
    QString dateiname;    // of BT-125
};

// The account a credit transfer goes to (BG-17), with its payment means code (BT-81).
struct Zahlungskonto {
    QString art;     // BT-81
    QString iban;    // BT-84
    QString bic;     // BT-86
    QString inhaber; // BT-85
};

struct Rechnungsansicht {
    QString syntax;          // "UBL" or "CII"
    QString nummer;          // BT-1
    QString typCode;         // BT-3
    QString datum;           // BT-2
    QString faelligAm;       // BT-9
    QString waehrung;        // BT-5
    QString kaeuferReferenz; // BT-10
    QString bestellnummer;   // BT-13
    QString vertrag;         // BT-12
    QString projekt;         // BT-11
    QString vorgaenger;      // BT-25
    QString vorgaengerDatum; // BT-26
    QString auftragsnummer;  // BT-14
    QString wareneingang;    // BT-15
    QString lieferschein;    // BT-16
    QString vergabe;         // BT-17
    QString objekt;          // BT-18
    QString buchungskonto;   // BT-19
    QString steuerdatum;     // BT-7
    QString steuerwaehrung;  // BT-6
    QString lieferdatum;     // BT-72
    QString leistungVon;     // BT-73
    QString leistungBis;     // BT-74
    AnsichtPartei verkaeufer;
    AnsichtPartei kaeufer;
    QString zahlungsempfaenger;        // BT-59
    QString zahlungsempfaengerKennung; // BT-60
    AnsichtPartei steuervertreter;     // BG-11: name, VAT identifier and address
    AnsichtPartei lieferort;           // BT-70, BT-71 as kennung, BG-15
    QList<AnsichtPosition> positionen;
    QList<AnsichtZuAbschlag> zuAbschlaege;
    QList<AnsichtSteuer> steuern;
    QString summePositionen;   // BT-106
    QString abschlaege;        // BT-107
    QString zuschlaege;        // BT-108
    QString netto;             // BT-109
    QString ust;               // BT-110
    QString ustSteuerwaehrung; // BT-111, in the VAT accounting currency BT-6
    QString brutto;            // BT-112
    QString vorausbezahlt;     // BT-113
    QString rundung;           // BT-114
    QString zahlbetrag;        // BT-115
    QList<AnsichtHinweis> hinweise;
    QList<AnsichtBeleg> belege;
    QString zahlungsbedingungen; // BT-20, several terms one per line
    QString verwendungszweck;    // BT-83
    QStringList zahlungsarten;   // BT-81 of every payment means, in order
    QString zahlungsartText;     // BT-82
    QList<Zahlungskonto> konten; // BG-17 of every means that names an account
    QString mandat;              // BT-89: the amount is collected by direct debit
    QString glaeubigerId;        // BT-90, the seller's SEPA creditor identifier
    QString lastschriftKonto;    // BT-91

    // BT-115 in whole cents (half away from zero); none when absent or not a decimal.
    std::optional<qint64> zahlbetragCent() const;
    // The EPC payment code for the buyer to pay this invoice: the first transfer account with a
    // valid IBAN (and a BIC when it lies outside the EEA), its holder (else the payee, else the
    // seller) as beneficiary, the amount due in EUR and the remittance text (else the invoice
    // number). None unless the document type asks the buyer to pay (zahlungsrichtung), or when
    // it is collected by direct debit, nothing is due, the currency is not EUR or there is no
    // such account.
    std::optional<QByteArray> girocode() const;
};

// Which way the money of a document goes, by its type (BT-3, UNTDID 1001).
enum class Zahlungsrichtung {
    kaeuferZahlt,     // an invoice, debit note, down-payment or final invoice: buyer to seller
    korrektur,        // a corrected invoice: buyer to seller for what it still states as due
    gutschrift,       // a credit note: the seller owes the buyer
    selbstfakturiert, // a self-billed invoice: the buyer made it and pays the seller
    keine,            // a pro-forma or unknown type asks no one to pay
};
Zahlungsrichtung zahlungsrichtung(const QString &typCode);

// Reads a UBL Invoice / CreditNote or a CII CrossIndustryInvoice with the safe XML parser. Each
// term is read from its own path of direct children, never the first match anywhere below. None
// when the bytes are not XML of one of those two roots in their namespaces.
std::optional<Rechnungsansicht> leseRechnungsansicht(const QByteArray &xml);

// A decimal of the XML in German: "1234.5" → "1.234,50" as an amount (at least two decimals,
// more when written), "2.000" → "2" and "0.50" → "0,5" as a number. Text that is no decimal
// comes back unchanged.
QString betragDe(const QString &dezimal);
QString zahlDe(const QString &dezimal);

} // namespace kontorello::domain

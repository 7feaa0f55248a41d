#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kontorello::beleg {

// A label and its value on a readable page.
struct LeseZeile {
    QString label;
    QString wert;
    bool fett = false;
};

// A titled block of lines (a party, the notes, the payment terms).
struct LeseBlock {
    QString titel;
    QStringList zeilen;
};

// One invoice line as shown: every text already composed for people.
struct LesePosition {
    QString nummer;
    QString bezeichnung; // may hold a second line with the description
    QString menge;       // quantity and unit
    QString einzelpreis;
    QString satz;
    QString netto;
    QString details{}; // identifiers, period, price details, allowances and charges, one a line
    int ebene = 0;     // 0 an invoice line, 1 … a sub-line, drawn indented
};

// The readable rendering of a received e-invoice, composed by the screen that shows it.
struct Lesefassung {
    QString titel;   // "Rechnung 471102"
    QString vermerk; // marks the page as a rendering, repeated on every page
    QString quelle;  // where it was read from
    QList<LeseBlock> parteien;
    QList<LeseZeile> angaben;
    QList<LesePosition> positionen;
    QList<LeseZeile> summen; // VAT breakdown and totals, the amount due last
    QList<LeseBlock> texte;
    QList<LeseZeile> zahlung;
    std::optional<QByteArray> girocode; // EPC payload beside the payment rows
};

// The readable rendering as PDF in the program's page style: A4, as many pages as the lines
// need, the table header repeated and the marking and page number at the foot of each page.
// Needs a QGuiApplication.
QByteArray baueLesefassungPdf(const Lesefassung &fassung);

} // namespace kontorello::beleg

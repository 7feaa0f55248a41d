#pragma once

#include "domain/ausgang/ablage.h"
#include "domain/basis/einstellungen.h"
#include "domain/eingang/eingangsablage.h"
#include "domain/rechnung/modell.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace kontorello::domain {

// The product's website as printed in the read-mes and the procedure documentation.
inline const QString PRODUKTWEBSITE = QStringLiteral("kontorello.de");

// True for a name that can stand as one file name inside a package: not empty, no folder
// separators, no drive colon, no control characters, not "." or "..".
bool istSichererDateiname(const QString &name);

// Replaces each "{name}" of a text template by its value in one pass, so a value is never
// scanned again; unknown names stay as they are.
QString fuelleVorlage(const QString &vorlage, const QMap<QString, QString> &werte);

// Renders the visual PDF of an invoice; the PDF layer lives above the domain and is handed in.
using PdfErzeuger = std::function<QByteArray(const Rechnung &)>;
// Yields a fresh GUID per call; injectable so that packages can be reproduced in tests.
using GuidQuelle = std::function<QString()>;

// The chart of accounts the revenue accounts are taken from.
enum class Kontenrahmen { skr03, skr04 };

// The adviser's numbers and account settings for the DATEV export, kept as JSON text in the
// preferences under "datev_einstellungen".
struct DatevEinstellungen {
    QString beraternummer;         // "beraternummer"
    QString mandantennummer;       // "mandantennummer"
    QString wirtschaftsjahrBeginn; // "wirtschaftsjahrBeginn", JJJJMMTT; empty = 1 January
    Kontenrahmen rahmen = Kontenrahmen::skr03; // "rahmen": "skr03" or "skr04"
    qint64 debitorBasis = 10000;               // "debitorBasis"
    // "sammeldebitor": the account of buyers without customer number; 0 means base + 9999,
    // outside the accounts customer numbers up to 9998 give.
    qint64 sammeldebitor = 0;

    // Adviser and client number are both filled in (after trimming).
    bool vollstaendig() const;

    friend bool operator==(const DatevEinstellungen &, const DatevEinstellungen &) = default;
};

inline const QString DATEV_EINSTELLUNGEN_SCHLUESSEL = QStringLiteral("datev_einstellungen");

// Missing, empty or unreadable settings give the defaults; an unknown chart gives SKR 03.
DatevEinstellungen ladeDatevEinstellungen(const Einstellungen &einstellungen);
// Writes all six keys. Store failures pass through as SpeicherFehler.
void speichereDatevEinstellungen(Einstellungen &einstellungen, const DatevEinstellungen &datev);

// One booking line of the batch: one per VAT group of an invoice.
struct Buchungszeile {
    qint64 betragCent = 0;            // never negative
    QString sollHaben;                // "S" or "H"
    QString konto;                    // debtor account
    QString gegenkonto;               // revenue account
    QDate belegdatum;                 // BT-2
    QString belegnummer;              // BT-1, empty without number
    QString buchungstext;             // buyer's name (BT-44), "Storno " or "Gutschrift " before it
    std::optional<QDate> faelligkeit; // BT-9, none for cancellations

    friend bool operator==(const Buchungszeile &, const Buchungszeile &) = default;
};

// A built DATEV package and what it holds.
struct DatevPaket {
    QByteArray bytes; // the ZIP
    int anzahlRechnungen = 0;
    int anzahlBuchungen = 0;
    QStringList offenePunkte; // notes for the user
};

// One visual PDF of an invoice handed to the package, in package order.
struct Belegbild {
    QString nummer;
    QByteArray pdf;
};

// The filed XML of an invoice, carried into the package byte for byte: for a German B2B
// e-invoice it is the legal original, the PDF only a readable copy.
struct Originalbeleg {
    QString nummer;
    QByteArray xml;
};

// Debtor account: base plus the first run of digits of the customer number (1 without one),
// in decimal. Never overflows, however long the digits are.
QString debitorAus(const std::optional<QString> &kennung, qint64 debitorBasis);
// The debtor a buyer is booked to: by customer number, and the collective debtor for a buyer
// without one, so one-off buyers never land on the account of a customer.
QString debitorFuer(const std::optional<QString> &kennung, const DatevEinstellungen &einstellungen);
// The collective debtor of the settings.
QString sammeldebitor(const DatevEinstellungen &einstellungen);
// Revenue account by VAT category (BT-118) and, for standard-rated groups, the rate. Reverse
// charge (AE) for a buyer in another EU state goes to the account for services taxable there
// (8336/4336), domestic reverse charge to 8337/4337.
QString erloeskonto(Kontenrahmen rahmen, int satz, const QString &kategorie,
                    bool euAusland = false);

// A text that a spreadsheet would take for a formula (starting with "=", "+", "-", "@", tab or
// carriage return) gets a leading apostrophe; every other text stays as it is.
QString ohneFormel(const QString &text);

// A received invoice the package carries as a document, without booking lines: the adviser
// books it.
struct Eingangsdokument {
    QString datei;                         // name in the received archive, "EB-0001.xml"
    QByteArray original;                   // the filed file, unchanged
    std::optional<QByteArray> lesefassung; // a readable PDF, when one was made
    QDate empfangenAm;                     // gives the document's month
};

// What a batch needs to know beyond the invoices.
struct DatevStapelInfo {
    // Numbers of type-384 documents that credit part of an invoice: booked as "Gutschrift".
    // Every other 384 is the cancellation of a whole invoice: "Storno".
    QSet<QString> gutschriften;
    // The financial year the batch covers; none: the year of the earliest invoice, else that
    // of `jetzt`.
    std::optional<int> jahr;
    // Received invoices of the year, carried under "eingang/" and listed in document.xml.
    QList<Eingangsdokument> eingang;
};

// The received invoices filed within the financial year `jahr`, each with its filed file and,
// when `lesefassung` is given and makes one, a readable PDF. A file that cannot be read, or
// whose name leaves the archive, throws SpeicherFehler. The readable form is drawn above the
// domain and handed in; it gets the filed bytes and the file's name in the archive.
using Lesefassungsmacher =
    std::function<std::optional<QByteArray>(const QByteArray &original, const QString &datei)>;
QList<Eingangsdokument> eingangsdokumente(const Eingangsablage &eingang,
                                          const DatevEinstellungen &einstellungen, int jahr,
                                          const Lesefassungsmacher &lesefassung = {});

// The booking lines of one invoice, one per VAT group with non-zero gross. A final invoice is
// booked net of the down payments it deducts (each booked in its own year already), so the
// revenue of a down payment and its final invoice is booked once.
QList<Buchungszeile> zeilenAus(const Rechnung &rechnung, const DatevEinstellungen &einstellungen,
                               bool gutschrift = false);

// First and last day of the financial year `jahr` by the settings' start day.
std::pair<QDate, QDate> wirtschaftsjahr(const DatevEinstellungen &einstellungen, int jahr);
// The year an export offers: last year in January to March, else this year.
int vorgeschlagenesDatevJahr(const QDate &heute);
// The financial years holding issued invoices (by invoice date) or received ones (by day of
// filing), newest first.
QList<int> datevJahre(const QList<AbgelegteRechnung> &rechnungen,
                      const QList<Eingangsbeleg> &eingang, const DatevEinstellungen &einstellungen);
// The year an export starts from among `jahre`: the proposed one when it is there, else the
// newest; the proposed one when there are none.
int datevStandardjahr(const QList<int> &jahre, const QDate &heute);

// The EXTF booking batch as text: header, the 76 column names and one line per booking line,
// lines ended by CR LF. `belegLinks` maps invoice numbers to document links.
QString erzeugeExtf(const QList<Rechnung> &rechnungen, const DatevEinstellungen &einstellungen,
                    const QMap<QString, QString> &belegLinks, const QDateTime &jetzt,
                    const QString &bezeichnung, const DatevStapelInfo &info = {});
// The text in ISO 8859-1; each character outside that set becomes one "?". `ersetzt` tells
// whether that happened.
QByteArray alsLatin1(const QString &text, bool *ersetzt = nullptr);

// A version-4 GUID from the system's secure random source, lower-case 8-4-4-4-12.
QString erzeugeGuid();

// One document of the DATEV document index.
struct DatevDokument {
    QString dateiname;    // "{nummer}.pdf"
    QString guid;         // with hyphens
    QString monat;        // "{JJJJ}-{MM}" of the invoice date
    bool eingang = false; // a received invoice: accounts payable, "Rechnungseingang"
    // Further files of the same document, listed after the first: a received invoice's
    // readable copy beside its original.
    QStringList weitereDateien;
};
// "document.xml" (UTF-8) linking the PDFs to the booking lines.
QByteArray erzeugeDocumentXml(const QList<DatevDokument> &dokumente, const QDateTime &jetzt);

// Which optional parts a package holds, so that its read-me lists exactly those.
struct DatevPaketinhalt {
    bool documentXml = true; // "document.xml"
    bool pdfs = true;        // "{nummer}.pdf" at the top level
    bool originale = true;   // "belege/{nummer}.xml"
    bool eingang = false;    // "eingang/…", received invoices as documents
    QString zeitraum;        // the financial year, "01.01.2025 – 31.12.2025"; empty: not named
};

// The package read-me "LIESMICH.txt".
QString datevLiesmich(const DatevEinstellungen &einstellungen, int anzahlRechnungen,
                      int anzahlBuchungen, const QDateTime &jetzt, const QStringList &offenePunkte,
                      const DatevPaketinhalt &inhalt = {});

// Builds the package: EXTF batch, document index, PDFs, the originals of the exported
// invoices under "belege/" and the read-me. Invoices without number are left out with a note;
// `weiterePunkte` are appended to the notes (for example entries the caller could not
// rebuild). A PDF or original whose name is not a plain file name throws UngueltigesArgument,
// as does a number given twice in `pdfs` or `originale`.
DatevPaket baueDatevPaket(const QList<Belegbild> &pdfs, const DatevEinstellungen &einstellungen,
                          const QDateTime &jetzt, const QList<Rechnung> &rechnungen,
                          const QString &bezeichnung, const QStringList &weiterePunkte = {},
                          const GuidQuelle &guid = erzeugeGuid,
                          const QList<Originalbeleg> &originale = {},
                          const DatevStapelInfo &info = {});

// "Kontorello {M}/{JJJJ}", the batch name of an export made at `jetzt`.
QString datevBezeichnung(const QDateTime &jetzt);
// "DATEV_{JJJJ}-{MM}.zip"
QString datevDateiname(const QDateTime &jetzt);

// The export of archive entries of one financial year (none: every entry): each is rebuilt
// from its blueprint and, when `pdf` is set, rendered. An entry without (readable) blueprint
// and an invoice in a currency other than EUR are left out with a note naming them.
DatevPaket datevExportAusAblage(const QList<AbgelegteRechnung> &eintraege,
                                const DatevEinstellungen &einstellungen, const QDateTime &jetzt,
                                const PdfErzeuger &pdf = {}, const GuidQuelle &guid = erzeugeGuid,
                                std::optional<int> jahr = std::nullopt);
// The same for the archive's invoices of the financial year `jahr` (none: the year
// vorgeschlagenesDatevJahr gives for `jetzt` when it holds invoices, else the latest that
// does), and each exported invoice's filed XML goes into the package unchanged; one that
// cannot be read is left out with a note naming it.
// `eingang` are the received invoices the package carries as documents (eingangsdokumente).
DatevPaket datevExportAusAblage(const Ablage &ablage, const DatevEinstellungen &einstellungen,
                                const QDateTime &jetzt, const PdfErzeuger &pdf = {},
                                const GuidQuelle &guid = erzeugeGuid,
                                std::optional<int> jahr = std::nullopt,
                                const QList<Eingangsdokument> &eingang = {});

} // namespace kontorello::domain

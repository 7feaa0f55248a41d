#pragma once

#include "domain/ausgang/ablage.h"
#include "domain/eingang/eingangsablage.h"
#include "domain/export/datev_export.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kontorello::domain {

// Years a filed record must be kept, counted from the end of its invoice year.
inline constexpr int AUFBEWAHRUNG_JAHRE = 8;

inline const QString RICHTUNG_AUSGANG = QStringLiteral("Ausgang");
inline const QString RICHTUNG_EINGANG = QStringLiteral("Eingang");

// One document of the tax-audit package: the facts of an archive entry, its filed file and
// its visual copy. Issued invoices come from the archive, received ones from the
// received-invoice archive.
struct Belegeintrag {
    QString nummer;                           // BT-1; a received invoice may have none
    QDate datum;                              // BT-2; received without one: the filing day
    QString partner;                          // BT-44 issued, BT-27 received
    std::optional<qint64> netto = 0;          // BT-109, cents; none when not read
    std::optional<qint64> ust = 0;            // BT-110, cents
    std::optional<qint64> brutto = 0;         // BT-112, cents
    QString waehrung = QStringLiteral("EUR"); // BT-5
    QString richtung = RICHTUNG_AUSGANG;
    QString typ;                          // BT-3, empty when unknown
    std::optional<QString> stornoZu;      // BT-25
    QByteArray xml;                       // the filed file, unchanged
    std::optional<QString> sha256;        // checksum stored at issuing or filing
    std::optional<QByteArray> sichtbeleg; // readable PDF
    // Name of the filed file in the package; empty means "originale/{nummer}.xml".
    QString originaldatei;
    // Received invoices: the id in the received-invoice archive ("EB-0001"), which names the
    // document in the deviations, since a supplier's number need not be unique.
    QString eingangsId;
    // End of the retention period; invalid means 31 December of the invoice year plus eight.
    QDate aufbewahrenBis;
    // The day that places the document in a period: invalid means `datum`. Received documents
    // count in the year they were received (filed), whatever their invoice date.
    QDate stichtag;
};

// The built tax-audit package and the outcome of the checksum verification.
struct ExportErgebnis {
    QByteArray bytes;         // the ZIP
    int belege = 0;           // documents exported
    int bestaetigt = 0;       // stored checksum equals the one computed now
    QStringList abweichungen; // numbers whose stored checksum differs
};

// Packs the entries whose stichtag (else date) lies from `von` to `bis` (inclusive), sorted by
// date and number: the
// filed files, visual copies, "index.csv", the procedure documentation, "MANIFEST.txt" and the
// read-me. A mismatching checksum is reported, never repaired. A number that cannot stand as a
// file name throws UngueltigesArgument.
ExportErgebnis erzeugePrueferExport(const QList<Belegeintrag> &eintraege,
                                    const QString &unternehmen, const QDate &von, const QDate &bis,
                                    const QDateTime &jetzt);

// TT.MM.JJJJ HH:MM in local time.
QString zeitDe(const QDateTime &zeitpunkt);
// SHA-256 as 64 lower-case hexadecimal digits.
QString sha256Hex(const QByteArray &bytes);
// A CSV field: quoted, inner quotes doubled, when it holds ";", a double quote, LF or CR.
QString csvFeld(const QString &text);
// The fields quoted and joined by ";", ended by CR LF.
QString csvZeile(const QStringList &felder);

QString verfahrensdokumentation(const QDate &von, const QDate &bis, const QString &unternehmen,
                                const QDateTime &jetzt);
QString prueferLiesmich(const QString &unternehmen, const QDate &von, const QDate &bis, int belege,
                        const QDateTime &jetzt);

// "Pruefer-Export_{JJJJ}.zip"
QString prueferDateiname(int jahr);
// The company name for the package: the profile's name, or "Mein Betrieb" when it is empty.
QString unternehmenFuerExport(const QString &profilName);

// The documents of one invoice year in archive order: the filed file read unchanged (a file
// that cannot be read throws SpeicherFehler), the visual copy rendered by `pdf` when it is set
// and the entry has a readable blueprint; without one the entry goes without visual copy.
QList<Belegeintrag> prueferEintraegeAus(const Ablage &ablage, int jahr,
                                        const PdfErzeuger &pdf = {});

// The received invoices filed in one year in archive order, each filed file read unchanged into
// "originale/eingang/" with the checksum stored at filing, and currency and type code read
// from the document (empty when it names none). A file that cannot be read, or whose name
// leaves the archive, throws SpeicherFehler.
QList<Belegeintrag> eingangsEintraegeAus(const Eingangsablage &eingang, int jahr);
// Issued and received documents of one year, issued first.
QList<Belegeintrag> prueferEintraegeAus(const Ablage &ablage, const Eingangsablage &eingang,
                                        int jahr, const PdfErzeuger &pdf = {});

// The distinct invoice years of the archive, newest first.
QList<int> jahreDerAblage(const Ablage &ablage);
// The same over issued invoices (invoice year) and received ones (year of filing).
QList<int> jahreDerAblage(const Ablage &ablage, const Eingangsablage &eingang);

} // namespace kontorello::domain

#pragma once

#include "domain/ausgang/ablage.h"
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

// One document of the tax-audit package: the facts of an archive entry, its filed file and
// its visual copy.
struct Belegeintrag {
    QString nummer;                           // BT-1
    QDate datum;                              // BT-2
    QString partner;                          // BT-44, the archive entry's customer
    qint64 netto = 0;                         // BT-109, cents
    qint64 ust = 0;                           // BT-110, cents
    qint64 brutto = 0;                        // BT-112, cents
    QString waehrung = QStringLiteral("EUR"); // BT-5
    QString richtung = QStringLiteral("Ausgang");
    QString typ;                          // BT-3
    std::optional<QString> stornoZu;      // BT-25
    QByteArray xml;                       // the filed file, unchanged
    std::optional<QString> sha256;        // checksum stored at issuing
    std::optional<QByteArray> sichtbeleg; // readable PDF
};

// The built tax-audit package and the outcome of the checksum verification.
struct ExportErgebnis {
    QByteArray bytes;         // the ZIP
    int belege = 0;           // documents exported
    int bestaetigt = 0;       // stored checksum equals the one computed now
    QStringList abweichungen; // numbers whose stored checksum differs
};

// Packs the entries dated from `von` to `bis` (inclusive), sorted by date and number: the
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

// The distinct invoice years of the archive, newest first.
QList<int> jahreDerAblage(const Ablage &ablage);

} // namespace kontorello::domain

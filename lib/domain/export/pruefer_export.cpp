/*
 * Builds the package handed to a tax auditor: a ZIP with the filed XML originals, optional visual
 * PDFs, a semicolon CSV index, the procedure documentation, a SHA-256 manifest and a read-me.
 * prueferEintraegeAus and eingangsEintraegeAus turn the issued and received invoices of one year
 * into Belegeintrag records. erzeugePrueferExport filters those by date range, sorts them, and
 * writes every file through one helper that rejects repeated names and collects checksums. It also
 * compares each entry's stored checksum with the bytes it exports. jahreDerAblage gives the years
 * an export can be offered for.
 */
#include "domain/export/pruefer_export.h"
#include "domain/basis/format.h"

#include "domain/basis/fehler.h"
#include "domain/basis/zip_archiv.h"
#include "domain/eingang/eingang.h"
#include "domain/rechnung/bauplan.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>
#include <algorithm>

namespace kontorello::domain {

namespace {

// Placeholders such as "{_datumDe(von)}" are plain keys that prueferLiesmich fills through
// fuelleVorlage; nothing in them is called.
const QString LIESMICH_VORLAGE =
    QString::fromUtf8(R"TXT(Kontorello – Exportpaket zur Vorlage in der Aussenpruefung
==============================================================
Unternehmen : {unternehmen}
Zeitraum    : {_datumDe(von)} bis {_datumDe(bis)}
Belege      : {belege}
Erstellt    : {_zeitDe(jetzt)}

Inhalt
------
originale/                  Aufbewahrungspflichtige Originaldatensaetze (XML).
                            Bei E-Rechnungen ist das strukturierte XML das
                            Original; es ist bytegleich zum Zeitpunkt der
                            Ausstellung bzw. des Empfangs.
sichtbelege/                Lesbare PDF-Darstellungen (nachrangige Sichtkopien).
index.csv                   Maschinell auswertbarer Index (Semikolon, UTF-8).
                            Texte, die eine Tabellenkalkulation als Formel
                            liest (Beginn mit =, +, -, @, Tabulator oder
                            Wagenruecklauf), tragen ein vorangestelltes
                            Apostroph; Betraege stehen unveraendert.
MANIFEST.txt                SHA-256-Pruefwerte aller Dateien.
Verfahrensdokumentation.md  Beschreibung des eingesetzten Verfahrens.

Hinweis zur Unveraenderbarkeit
------------------------------
Ausgangsrechnungen werden bei Ausstellung festgeschrieben; der SHA-256-Wert
wird zu diesem Zeitpunkt gespeichert und beim Export gegen die exportierte
Datei geprueft. Korrekturen erfolgen ausschliesslich per Stornobeleg
(Typ 384) mit Referenz auf den Ursprungsbeleg.

Zeitraum
--------
Ausgangsrechnungen stehen im Paket ihres Rechnungsjahres, Eingangsrechnungen
im Paket des Jahres, in dem sie empfangen (abgelegt) wurden. Waehrung und
Belegtyp stehen im Index so, wie der Beleg sie angibt.
)TXT");

// verfahrensdokumentation puts the Markdown heading before this template, and the template's
// leading line break leaves a blank line under it.
const QString VERFAHREN_VORLAGE = QString::fromUtf8(R"TXT(
**Unternehmen:** {unternehmen}
**Eingesetzte Anwendung:** Kontorello ({Produktwebsite}), ein Werkzeug von nordwerk_lab
**Zeitraum dieses Exports:** {_datumDe(von)} – {_datumDe(bis)}
**Erstellt am:** {_zeitDe(jetzt)}

## 1. Zweck
Diese Dokumentation beschreibt das Verfahren, mit dem Rechnungen erstellt,
empfangen, geprüft und aufbewahrt werden. Sie ist Bestandteil der nach GoBD
geforderten Verfahrensdokumentation.

## 2. Belegentstehung (Ausgangsrechnungen)
Rechnungen werden in Kontorello erfasst und als E-Rechnung nach EN 16931
erzeugt (XRechnung/UBL oder ZUGFeRD/CII). Mit dem Ausstellen wird
- eine Rechnungsnummer aus einem lückenlos fortlaufenden, jahresbezogenen
  Nummernkreis vergeben,
- der Datensatz festgeschrieben (keine Änderung mehr möglich),
- ein SHA-256-Prüfwert über die erzeugte XML gebildet und gespeichert.

## 3. Belegeingang (Eingangsrechnungen)
Eingehende E-Rechnungen werden im empfangenen Originalformat übernommen.
Es erfolgt keine Veränderung des Originaldatensatzes. Eine automatisierte
Prüfung (Pflichtangaben § 14 UStG, rechnerische Richtigkeit, Formatprüfung
nach EN 16931) wird protokolliert; das Prüfergebnis ist eine Zusatzangabe
und verändert das Original nicht.

## 4. Unveränderbarkeit (§ 146 Abs. 4 AO, GoBD Rz. 107 ff.)
- Festgeschriebene Belege sind in der Anwendung nicht editierbar.
- Korrekturen erfolgen ausschließlich durch eine Stornorechnung
  (Dokumententyp 384) mit eigener fortlaufender Nummer und Referenz auf den
  ursprünglichen Beleg. Der ursprüngliche Beleg bleibt erhalten.
- Jede Datei ist über ihren SHA-256-Prüfwert verifizierbar (siehe MANIFEST.txt).

## 5. Aufbewahrung und Speicherort
Die Belege werden im vom Unternehmen gewählten Speicherort abgelegt
(Gerätespeicher und/oder ein vom Unternehmen bestimmter Cloud-Speicher).
Aufbewahrungsfrist für Buchungsbelege: 8 Jahre, beginnend mit Schluss
des Kalenderjahres der Ausstellung bzw. des Empfangs (§ 147 AO, § 14b UStG);
sie verlängert sich, solange eine Steuerfestsetzung noch offen ist
(§ 147 Abs. 3 AO). Bei
E-Rechnungen wird der strukturierte Originaldatensatz (XML) unverändert
aufbewahrt; PDF-Darstellungen sind nachrangige Sichtkopien.

**Verantwortung des Unternehmens:** Sicherstellung von Verfügbarkeit,
Lesbarkeit und Datensicherung des gewählten Speicherorts über die gesamte
Aufbewahrungsfrist sowie regelmäßige Sicherung.

## 6. Datenzugriff in der Außenprüfung
Für die Datenträgerüberlassung wird dieses Exportpaket bereitgestellt:
Originaldatensätze, maschinell auswertbarer Index (index.csv), Prüfwerte
(MANIFEST.txt) und diese Dokumentation.

## 7. Änderungshistorie dieser Dokumentation
| Datum | Fassung | Anlass |
|---|---|---|
| {_datumDe(jetzt)} | automatisch erzeugt | Export für den o. g. Zeitraum |

---
*Hinweis: Diese Dokumentation wird von Kontorello aus dem tatsächlichen
Systemverhalten erzeugt. Sie ist an betriebsindividuelle Gegebenheiten
(Ablauforganisation, Speicherort, interne Kontrollen, Datensicherung)
anzupassen. Eine „GoBD-Zertifizierung" von Software existiert nicht; die
Ordnungsmäßigkeit der Buchführung verantwortet das Unternehmen.*
)TXT");

// The package names of one entry; a number that is no plain file name would leave the folder.
QString eintragsname(const QString &ordner, const QString &nummer, const char *endung) {
    // For example, number "RE-7" with ".xml" in folder "originale" gives "originale/RE-7.xml". A
    // number holding "/" or ".." fails the check and throws, so no entry can be written outside
    // its folder.
    const QString datei = nummer + QString::fromLatin1(endung);
    if (!istSichererDateiname(datei))
        throw UngueltigesArgument(
            QStringLiteral("Die Rechnungsnummer „%1“ taugt nicht als Dateiname.").arg(nummer));
    return ordner + u'/' + datei;
}

// An amount not read from a received invoice stays empty rather than claiming 0.00.
QString betragOderLeer(const std::optional<qint64> &cent) {
    // Only a missing amount gives an empty field; an amount that was read, 0 included, is
    // formatted.
    return cent ? zweiDezimalen(*cent) : QString();
}

} // namespace

// Converts to the machine's local time before formatting, for example "03.02.2025 14:07".
QString zeitDe(const QDateTime &zeitpunkt) {
    return zeitpunkt.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// Lower-case hex of the 32-byte digest, 64 characters. This is the form `shasum -a 256` prints, so
// the manifest lines can be checked with it.
QString sha256Hex(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A field is quoted only when it holds a separator, a quote or a line break, and inner quotes are
// doubled: a"b;c becomes "a""b;c".
QString csvFeld(const QString &text) {
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

// Lines end in CR LF, and each field is escaped separately before joining.
QString csvZeile(const QStringList &felder) {
    QStringList q;
    q.reserve(felder.size());
    for (const QString &f : felder)
        q << csvFeld(f);
    return q.join(u';') + QStringLiteral("\r\n");
}

// Every key in the map matches a placeholder of VERFAHREN_VORLAGE; the date in the change table is
// the local date of `jetzt`.
QString verfahrensdokumentation(const QDate &von, const QDate &bis, const QString &unternehmen,
                                const QDateTime &jetzt) {
    return QStringLiteral("# Verfahrensdokumentation (Auszug: Rechnungsausgang/-eingang)\n") +
           fuelleVorlage(VERFAHREN_VORLAGE, {
                                                {QStringLiteral("unternehmen"), unternehmen},
                                                {QStringLiteral("Produktwebsite"), PRODUKTWEBSITE},
                                                {QStringLiteral("_datumDe(von)"), datumDe(von)},
                                                {QStringLiteral("_datumDe(bis)"), datumDe(bis)},
                                                {QStringLiteral("_zeitDe(jetzt)"), zeitDe(jetzt)},
                                                {QStringLiteral("_datumDe(jetzt)"),
                                                 datumDe(jetzt.toLocalTime().date())},
                                            });
}

// `belege` is the number of selected entries, not the number of files in the package.
QString prueferLiesmich(const QString &unternehmen, const QDate &von, const QDate &bis, int belege,
                        const QDateTime &jetzt) {
    return fuelleVorlage(LIESMICH_VORLAGE, {
                                               {QStringLiteral("unternehmen"), unternehmen},
                                               {QStringLiteral("_datumDe(von)"), datumDe(von)},
                                               {QStringLiteral("_datumDe(bis)"), datumDe(bis)},
                                               {QStringLiteral("belege"), QString::number(belege)},
                                               {QStringLiteral("_zeitDe(jetzt)"), zeitDe(jetzt)},
                                           });
}

// An entry belongs to the period by its stichtag (the day a received invoice was filed) when that
// is valid, else by its invoice date; both bounds are inclusive.
ExportErgebnis erzeugePrueferExport(const QList<Belegeintrag> &eintraege,
                                    const QString &unternehmen, const QDate &von, const QDate &bis,
                                    const QDateTime &jetzt) {
    QList<const Belegeintrag *> auswahl;
    for (const Belegeintrag &e : eintraege) {
        const QDate tag = e.stichtag.isValid() ? e.stichtag : e.datum;
        if (tag >= von && tag <= bis)
            auswahl.append(&e);
    }
    // Sorts by invoice date, not stichtag, then by number. The stable sort keeps input order for
    // ties, so issued entries stay before received ones as prueferEintraegeAus combines them.
    std::stable_sort(auswahl.begin(), auswahl.end(), [](const auto *a, const auto *b) {
        if (a->datum != b->datum)
            return a->datum < b->datum;
        return a->nummer < b->nummer;
    });

    ExportErgebnis ergebnis;
    ZipSchreiber zip(jetzt);
    QStringList manifest;
    // Maps each lower-cased name to its first spelling, so "RE-1.xml" after "re-1.xml" is caught
    // as a clash.
    QHash<QString, QString> namen; // by lower case: Windows and macOS unpack both into one file
    // Writes one file into the ZIP and, when imManifest is set, adds a line of checksum, two
    // spaces and name. It throws before writing anything for a repeated name, so a package with a
    // shadowed file is never built.
    const auto lege = [&](const QString &name, const QByteArray &bytes, bool imManifest) {
        // Two entries of one number would make one file shadow the other in the package.
        if (const auto da = namen.constFind(name.toLower()); da != namen.cend())
            throw UngueltigesArgument(
                *da == name ? QStringLiteral("Die Datei %1 käme zweimal ins Paket.").arg(name)
                            : QStringLiteral("Die Dateien %1 und %2 unterscheiden sich nur in "
                                             "Groß- und Kleinschreibung und würden beim Entpacken "
                                             "unter Windows zu einer Datei.")
                                  .arg(*da, name));
        // The name is recorded before the ZIP call, so a later clash check sees it whatever
        // hinzufuegen does.
        namen.insert(name.toLower(), name);
        zip.hinzufuegen(name, bytes);
        if (imManifest)
            manifest << sha256Hex(bytes) + QStringLiteral("  ") + name;
    };

    // Header of the 13 index columns; each entry line below fills them in the same order.
    QString index = csvZeile({
        QStringLiteral("Rechnungsnummer"),
        QStringLiteral("Datum"),
        QStringLiteral("Richtung"),
        QStringLiteral("Typ"),
        QStringLiteral("Partner"),
        QStringLiteral("Netto"),
        QStringLiteral("USt"),
        QStringLiteral("Brutto"),
        QStringLiteral("Waehrung"),
        QStringLiteral("StornoZu"),
        QStringLiteral("AufbewahrenBis"),
        QStringLiteral("Originaldatei"),
        QStringLiteral("SHA256"),
    });
    for (const Belegeintrag *e : auswahl) {
        // Received entries bring their own path under "originale/eingang/", named by the archive
        // file; issued ones are named "originale/{nummer}.xml".
        const QString original = e->originaldatei.isEmpty()
                                     ? eintragsname(QStringLiteral("originale"), e->nummer, ".xml")
                                     : e->originaldatei;
        // The checksum is taken over the exact bytes put into the ZIP, so the index, the manifest
        // and the check below all refer to the same data.
        const QString pruefwert = sha256Hex(e->xml);
        lege(original, e->xml, true);
        // Only entries with a stored checksum take part. A match counts as confirmed; a mismatch
        // is listed by the archive id for received invoices and by number for issued ones.
        if (e->sha256) {
            if (*e->sha256 == pruefwert)
                ++ergebnis.bestaetigt;
            else
                ergebnis.abweichungen << (e->eingangsId.isEmpty() ? e->nummer : e->eingangsId);
        }
        // The visual copy uses the number even for received entries, so two received invoices with
        // equal supplier numbers and both carrying a PDF would clash in lege and throw.
        if (e->sichtbeleg)
            lege(eintragsname(QStringLiteral("sichtbelege"), e->nummer, ".pdf"), *e->sichtbeleg,
                 true);
        // Texts from suppliers and customers must not run as formulas in a spreadsheet;
        // amounts, dates and checksums are written as they are.
        index += csvZeile({
            ohneFormel(e->nummer),
            e->datum.toString(QStringLiteral("yyyy-MM-dd")),
            e->richtung,
            ohneFormel(e->typ),
            ohneFormel(e->partner),
            betragOderLeer(e->netto),
            betragOderLeer(e->ust),
            betragOderLeer(e->brutto),
            ohneFormel(e->waehrung),
            ohneFormel(e->stornoZu.value_or(QString())),
            e->aufbewahrenBis.isValid()
                ? e->aufbewahrenBis.toString(QStringLiteral("yyyy-MM-dd"))
                : QStringLiteral("%1-12-31").arg(e->datum.year() + AUFBEWAHRUNG_JAHRE),
            original,
            pruefwert,
        });
    }
    // Counted after the loop, so an exception thrown above leaves no partial result.
    ergebnis.belege = int(auswahl.size());

    // The UTF-8 byte-order mark makes spreadsheet programs read the umlauts in the index
    // correctly. The checksum in the manifest covers these bytes, mark included.
    lege(QStringLiteral("index.csv"), QByteArray("\xEF\xBB\xBF") + index.toUtf8(), true);
    lege(QStringLiteral("Verfahrensdokumentation.md"),
         verfahrensdokumentation(von, bis, unternehmen, jetzt).toUtf8(), true);
    // Manifest header: creation time, an example check command and a dashed rule, followed by one
    // line per file laid with imManifest set.
    QStringList manifestText = {
        QStringLiteral("SHA-256-Pruefwerte aller Dateien dieses Exports"),
        QStringLiteral("Erstellt: ") + zeitDe(jetzt),
        QStringLiteral("Pruefung z. B. mit:  shasum -a 256 -c MANIFEST.txt"),
        QString(72, u'-'),
    };
    manifestText << manifest;
    // The manifest covers the originals, visual PDFs, index and documentation laid before it.
    // Neither it nor the read-me that follows is listed in it.
    lege(QStringLiteral("MANIFEST.txt"), (manifestText.join(u'\n') + u'\n').toUtf8(), false);
    lege(QStringLiteral("LIESMICH.txt"),
         prueferLiesmich(unternehmen, von, bis, ergebnis.belege, jetzt).toUtf8(), false);
    // The ZIP is finished only after every file is laid, and its bytes become the result.
    ergebnis.bytes = zip.fertig();
    return ergebnis;
}

QString prueferDateiname(int jahr) {
    // For example, 2024 gives "Pruefer-Export_2024.zip".
    return QStringLiteral("Pruefer-Export_%1.zip").arg(jahr);
}

QString unternehmenFuerExport(const QString &profilName) {
    // A blank or whitespace-only name gives the fallback; any other name is returned as given,
    // without trimming.
    return profilName.trimmed().isEmpty() ? QStringLiteral("Mein Betrieb") : profilName;
}

// Takes issued invoices by the year of the invoice date. The currency is set only from a
// blueprint, defaulting to EUR when the blueprint lacks it, and stays unset without one.
QList<Belegeintrag> prueferEintraegeAus(const Ablage &ablage, int jahr, const PdfErzeuger &pdf) {
    QList<Belegeintrag> eintraege;
    for (const AbgelegteRechnung &a : ablage.rechnungen()) {
        if (a.datum.year() != jahr)
            continue;
        Belegeintrag e;
        e.nummer = a.nummer;
        e.datum = a.datum;
        e.partner = a.kunde;
        e.netto = a.netto;
        e.ust = a.ust;
        e.brutto = a.brutto;
        e.typ = code(a.typ);
        if (!a.bauplan.empty())
            e.waehrung = a.bauplan.oberesText("waehrung").value_or(QStringLiteral("EUR"));
        e.stornoZu = a.referenzAuf;
        // The filed XML is read whatever the blueprint holds, so every issued entry carries its
        // original.
        e.xml = ablage.gespeicherteXml(a);
        if (!a.sha256.isEmpty())
            e.sha256 = a.sha256;
        // The filed XML is the binding record; an entry whose blueprint is missing or
        // unreadable still goes into the package, only without its visual copy.
        if (pdf && !a.bauplan.empty()) {
            try {
                e.sichtbeleg = pdf(rechnungAusBauplan(a));
            } catch (const UngueltigesArgument &) {
            }
        }
        eintraege.append(std::move(e));
    }
    return eintraege;
}

// Takes received invoices by the year they were filed, not by invoice date. A bad file name or an
// unreadable file throws and ends the whole list, not just that entry.
QList<Belegeintrag> eingangsEintraegeAus(const Eingangsablage &eingang, int jahr) {
    QList<Belegeintrag> eintraege;
    for (const Eingangsbeleg &b : eingang.belege()) {
        // An invoice date that could not be read falls back to the filing day, so every entry has
        // a date for sorting and the index.
        const QDate datum = b.rechnungsdatum.value_or(b.empfangenAm);
        if (b.empfangenAm.year() != jahr)
            continue;
        // The name comes from the index file; only a plain name inside "belege" is read.
        if (!istSichererDateiname(b.datei))
            throw SpeicherFehler(
                QStringLiteral("Der Dateiname %1 im Eingangsindex ist unzulässig.").arg(b.datei));
        QFile f(eingang.ordner() + QStringLiteral("/belege/") + b.datei);
        if (!f.open(QIODevice::ReadOnly))
            throw SpeicherFehler(QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2")
                                     .arg(f.fileName(), f.errorString()));
        Belegeintrag e;
        e.nummer = b.rechnungsnummer.value_or(QString());
        e.datum = datum;
        e.partner = b.absender;
        e.netto = b.netto;
        e.ust = b.ust;
        e.brutto = b.brutto;
        e.richtung = RICHTUNG_EINGANG;
        e.stichtag = b.empfangenAm;
        e.xml = f.readAll();
        // Currency and type as the document states them; never assumed.
        const Eingangsergebnis gelesen = liesEingang(e.xml, b.datei);
        e.waehrung = gelesen.rechnung ? gelesen.rechnung->waehrung.value_or(QString()) : QString();
        e.typ = gelesen.rechnung ? gelesen.rechnung->typCode.value_or(QString()) : QString();
        if (!b.sha256.isEmpty())
            e.sha256 = b.sha256;
        // By the archive's id: suppliers' numbers may repeat, and the filed file may be a PDF.
        e.originaldatei = QStringLiteral("originale/eingang/") + b.datei;
        e.eingangsId = b.id;
        // The retention date comes from the received record, so the index fallback to the end of
        // year plus AUFBEWAHRUNG_JAHRE applies only to issued entries.
        e.aufbewahrenBis = b.aufbewahrenBis();
        eintraege.append(std::move(e));
    }
    return eintraege;
}

QList<Belegeintrag> prueferEintraegeAus(const Ablage &ablage, const Eingangsablage &eingang,
                                        int jahr, const PdfErzeuger &pdf) {
    // Issued entries come first, and erzeugePrueferExport's stable sort keeps that order on ties.
    return prueferEintraegeAus(ablage, jahr, pdf) + eingangsEintraegeAus(eingang, jahr);
}

QList<int> jahreDerAblage(const Ablage &ablage, const Eingangsablage &eingang) {
    // Adds each valid filing year of the received invoices to the invoice years without
    // duplicates, then sorts newest first again.
    QList<int> jahre = jahreDerAblage(ablage);
    for (const Eingangsbeleg &b : eingang.belege()) {
        if (b.empfangenAm.isValid() && !jahre.contains(b.empfangenAm.year()))
            jahre.append(b.empfangenAm.year());
    }
    std::sort(jahre.begin(), jahre.end(), std::greater<int>());
    return jahre;
}

QList<int> jahreDerAblage(const Ablage &ablage) {
    // Years of valid invoice dates, each once, newest first; an empty archive gives an empty list.
    QList<int> jahre;
    for (const AbgelegteRechnung &a : ablage.rechnungen())
        if (a.datum.isValid() && !jahre.contains(a.datum.year()))
            jahre.append(a.datum.year());
    std::sort(jahre.begin(), jahre.end(), std::greater<int>());
    return jahre;
}

} // namespace kontorello::domain

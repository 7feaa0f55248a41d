#include "domain/export/datev_export.h"

#include "domain/basis/dateiname.h"
#include "domain/basis/format.h"

#include "domain/basis/fehler.h"
#include "domain/basis/json_speicher.h"
#include "domain/basis/zip_archiv.h"
#include "domain/rechnung/bauplan.h"
#include "domain/rechnung/xml_schreiber.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <array>

namespace kontorello::domain {

namespace {

const QString LIESMICH_VORLAGE = QString::fromUtf8(R"TXT(Kontorello – Übergabe an die Kanzlei
=====================================
Erstellt am {datum}

Inhalt
------
EXTF_Buchungsstapel.csv   Buchungsstapel im DATEV-Format (EXTF 700, Version 21)
{inhalt}LIESMICH.txt              diese Übersicht

Umfang: {anzahlRechnungen} Rechnungen, {anzahlBuchungen} Buchungszeilen
Kontenrahmen: {rahmen}
Berater/Mandant: {berater} / {mandant}

So wird importiert
------------------
DATEV Unternehmen Online → Belegtransfer → dieses ZIP hochladen. Buchungssatz
und Belegbild verknüpfen sich automatisch über den Beleglink (BEDI-Kennung in
Spalte „Beleglink" der CSV, dieselbe GUID in document.xml).

Alternativ nur der Stapel: DATEV Rechnungswesen → Bestand → Daten holen →
EXTF-Datei wählen. Der Stapel ist bis zur Festschreibung änderbar.

Bitte beachten
--------------
* Die Erlöskonten sind ein VORSCHLAG, abgeleitet aus dem Steuerfall der
  jeweiligen Rechnung. Bitte vor der Festschreibung prüfen.
* Auf Automatikkonten wurde bewusst KEIN BU-Schlüssel gesetzt, damit die
  Umsatzsteuer-Automatik greift.
* Die Debitorennummern sind aus den Kundennummern abgeleitet
  (Basis {debitorBasis}). Weichen sie von Ihrem Bestand ab, bitte im Stapel
  anpassen oder die Kundennummern in Kontorello angleichen. Kunden ohne
  Kundennummer stehen auf dem Sammeldebitor {sammeldebitor}, nie auf dem
  Konto eines Kunden.
* Der Stapel umfasst genau ein Wirtschaftsjahr ({zeitraum}); Rechnungen
  anderer Jahre stehen in deren Stapel.
* Anzahlungsrechnungen sind bei ihrer Ausstellung als Erlös gebucht. Die
  Schlussrechnung ist nur mit dem Restbetrag nach Abzug der verrechneten
  Anzahlungen gebucht (je Steuersatz eine Zeile), so steht jeder Erlös und
  jede Umsatzsteuer genau einmal im Stapel.
* Leistungen an Unternehmer in anderen EU-Staaten (Reverse Charge) stehen
  auf {euKonto} (Umsatzsteuer-Voranmeldung und Zusammenfassende Meldung),
  inländisches Reverse Charge nach § 13b UStG auf {inlandRcKonto}.
* Rechnungen in fremder Währung sind nicht im Stapel, da kein Kurs
  vorliegt; sie sind unter „Offene Punkte" genannt.
* Texte, die eine Tabellenkalkulation als Formel lesen würde (Beginn mit
  =, +, -, @), tragen im Stapel ein vorangestelltes Apostroph.
* Aufbewahrungspflichtiges Original ist die XML-Datei, nicht das PDF.{punkte}

Erstellt mit Kontorello – {Produktwebsite} · ein Werkzeug von nordwerk_lab
)TXT");

const QStringList SPALTEN = [] {
    QStringList s = {
        QStringLiteral("Umsatz (ohne Soll/Haben-Kz)"),
        QStringLiteral("Soll/Haben-Kennzeichen"),
        QStringLiteral("WKZ Umsatz"),
        QStringLiteral("Kurs"),
        QStringLiteral("Basis-Umsatz"),
        QStringLiteral("WKZ Basis-Umsatz"),
        QStringLiteral("Konto"),
        QStringLiteral("Gegenkonto (ohne BU-Schlüssel)"),
        QStringLiteral("BU-Schlüssel"),
        QStringLiteral("Belegdatum"),
        QStringLiteral("Belegfeld 1"),
        QStringLiteral("Belegfeld 2"),
        QStringLiteral("Skonto"),
        QStringLiteral("Buchungstext"),
        QStringLiteral("Postensperre"),
        QStringLiteral("Diverse Adressnummer"),
        QStringLiteral("Geschäftspartnerbank"),
        QStringLiteral("Sachverhalt"),
        QStringLiteral("Zinssperre"),
        QStringLiteral("Beleglink"),
    };
    for (int i = 1; i <= 8; ++i)
        s << QStringLiteral("Beleginfo - Art %1").arg(i)
          << QStringLiteral("Beleginfo - Inhalt %1").arg(i);
    s << QStringLiteral("KOST1 - Kostenstelle") << QStringLiteral("KOST2 - Kostenstelle")
      << QStringLiteral("KOST-Menge") << QStringLiteral("EU-Land u. UStID")
      << QStringLiteral("EU-Steuersatz") << QStringLiteral("Abw. Versteuerungsart")
      << QStringLiteral("Sachverhalts L+L") << QStringLiteral("Funktionsergänzung")
      << QStringLiteral("BU 49 Hauptfunktionstyp") << QStringLiteral("BU 49 Hauptfunktionsnummer")
      << QStringLiteral("BU 49 Funktionsergänzung");
    for (int i = 1; i <= 8; ++i)
        s << QStringLiteral("Zusatzinformation - Art %1").arg(i)
          << QStringLiteral("Zusatzinformation- Inhalt %1").arg(i);
    s << QStringLiteral("Stück") << QStringLiteral("Gewicht") << QStringLiteral("Zahlweise")
      << QStringLiteral("Forderungsart") << QStringLiteral("Veranlagungsjahr")
      << QStringLiteral("Zugeordnete Fälligkeit") << QStringLiteral("Skontotyp")
      << QStringLiteral("Auftragsnummer") << QStringLiteral("Land")
      << QStringLiteral("Abrechnungsreferenz") << QStringLiteral("BVV-Position")
      << QStringLiteral("EU-Mitgliedsstaat Steuersatz") << QStringLiteral("USTID");
    return s;
}();

// Columns whose non-empty values are written in double quotes.
const QSet<QString> TEXTSPALTEN = {
    QStringLiteral("Belegfeld 1"),          QStringLiteral("Belegfeld 2"),
    QStringLiteral("Buchungstext"),         QStringLiteral("Beleglink"),
    QStringLiteral("Beleginfo - Inhalt 1"), QStringLiteral("Beleginfo - Inhalt 2"),
    QStringLiteral("EU-Land u. UStID"),     QStringLiteral("USTID"),
};

qsizetype spalte(const QString &name) {
    return SPALTEN.indexOf(name);
}

// A text value as DATEV reads it: no double quotes inside, trimmed. Line breaks and other
// control characters would split the booking line, so they become blanks first.
QString bereinigt(QString text) {
    for (QChar &c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    text.replace(u'"', u'\'');
    return text.trimmed();
}

QString inAnfuehrung(const QString &text) {
    return u'"' + ohneFormel(bereinigt(text)) + u'"';
}

// The first `n` characters, counted in code points so no surrogate pair is split.
QString ersteZeichen(const QString &text, int n) {
    qsizetype i = 0;
    int gezaehlt = 0;
    while (i < text.size() && gezaehlt < n) {
        i +=
            (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ? 2
                : 1;
        ++gezaehlt;
    }
    return text.left(i);
}

QString datenzeile(const Buchungszeile &z, const QString &beleglink) {
    QStringList felder(SPALTEN.size());
    const auto setze = [&](const char *name, const QString &wert) {
        const QString n = QString::fromUtf8(name);
        if (wert.isEmpty())
            return;
        felder[spalte(n)] = TEXTSPALTEN.contains(n) ? inAnfuehrung(wert) : wert;
    };
    setze("Umsatz (ohne Soll/Haben-Kz)", zweiDezimalenKomma(z.betragCent));
    setze("Soll/Haben-Kennzeichen", z.sollHaben);
    setze("WKZ Umsatz", QStringLiteral("EUR"));
    setze("Konto", z.konto);
    setze("Gegenkonto (ohne BU-Schlüssel)", z.gegenkonto);
    setze("Belegdatum", z.belegdatum.toString(QStringLiteral("ddMM")));
    setze("Belegfeld 1", z.belegnummer);
    setze("Buchungstext", ersteZeichen(z.buchungstext, 60));
    setze("Beleglink", beleglink);
    // The only date column of a booking line that carries its year: a due date in January of
    // the next year must not read as January of this one.
    if (z.faelligkeit)
        setze("Zugeordnete Fälligkeit", z.faelligkeit->toString(QStringLiteral("ddMMyyyy")));
    return felder.join(u';');
}

QStringList datenzeilen(const Rechnung &r, const DatevEinstellungen &einstellungen,
                        const QMap<QString, QString> &belegLinks, const DatevStapelInfo &info) {
    const QString link = r.nummer ? belegLinks.value(*r.nummer) : QString();
    const bool gutschrift = r.nummer && info.gutschriften.contains(*r.nummer);
    QStringList zeilen;
    for (const Buchungszeile &z : zeilenAus(r, einstellungen, gutschrift))
        zeilen << datenzeile(z, link);
    return zeilen;
}

// Adds two non-negative decimal numbers written as digit strings.
QString addiereDezimal(const QString &a, const QString &b) {
    QString summe;
    int uebertrag = 0;
    for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0 || j >= 0 || uebertrag; --i, --j) {
        const int s =
            (i >= 0 ? a.at(i).digitValue() : 0) + (j >= 0 ? b.at(j).digitValue() : 0) + uebertrag;
        summe.prepend(QChar(u'0' + s % 10));
        uebertrag = s / 10;
    }
    return summe;
}

QString rahmenName(Kontenrahmen rahmen) {
    return rahmen == Kontenrahmen::skr04 ? QStringLiteral("skr04") : QStringLiteral("skr03");
}

QString leerOder(const QString &text) {
    return text.isEmpty() ? QStringLiteral("(nicht angegeben)") : text;
}

} // namespace

QString fuelleVorlage(const QString &vorlage, const QMap<QString, QString> &werte) {
    QString aus;
    aus.reserve(vorlage.size() + 256);
    qsizetype i = 0;
    while (i < vorlage.size()) {
        if (vorlage.at(i) == u'{') {
            const qsizetype ende = vorlage.indexOf(u'}', i + 1);
            if (ende > i) {
                const auto it = werte.constFind(vorlage.mid(i + 1, ende - i - 1));
                if (it != werte.constEnd()) {
                    aus += *it;
                    i = ende + 1;
                    continue;
                }
            }
        }
        aus += vorlage.at(i);
        ++i;
    }
    return aus;
}

bool istSichererDateiname(const QString &name) {
    return istPortablerDateiname(name);
}

bool DatevEinstellungen::vollstaendig() const {
    return !beraternummer.trimmed().isEmpty() && !mandantennummer.trimmed().isEmpty();
}

DatevEinstellungen ladeDatevEinstellungen(const Einstellungen &einstellungen) {
    DatevEinstellungen d;
    try {
        const auto gelesen = einstellungen.jsonObjekt(DATEV_EINSTELLUNGEN_SCHLUESSEL);
        if (!gelesen)
            return d;
        const Json &j = *gelesen;
        const auto textWert = [&](const char *schluessel, QString &ziel) {
            if (const auto it = j.find(schluessel); it != j.end())
                ziel = json_speicher::text(*it);
        };
        textWert("beraternummer", d.beraternummer);
        textWert("mandantennummer", d.mandantennummer);
        textWert("wirtschaftsjahrBeginn", d.wirtschaftsjahrBeginn);
        if (const auto it = j.find("rahmen");
            it != j.end() && it->is_string() && it->get<std::string>() == "skr04")
            d.rahmen = Kontenrahmen::skr04;
        if (const auto it = j.find("debitorBasis"); it != j.end()) {
            if (!it->is_number_integer() || it->get<qint64>() < 0)
                return {};
            d.debitorBasis = it->get<qint64>();
        }
        if (const auto it = j.find("sammeldebitor"); it != j.end()) {
            if (!it->is_number_integer() || it->get<qint64>() < 0)
                return {};
            d.sammeldebitor = it->get<qint64>();
        }
        return d;
    } catch (const Json::exception &) {
        return {};
    } catch (const Fehler &) {
        return {};
    }
}

void speichereDatevEinstellungen(Einstellungen &einstellungen, const DatevEinstellungen &datev) {
    Json j = Json::object();
    j["beraternummer"] = json_speicher::text(datev.beraternummer);
    j["mandantennummer"] = json_speicher::text(datev.mandantennummer);
    j["wirtschaftsjahrBeginn"] = json_speicher::text(datev.wirtschaftsjahrBeginn);
    j["rahmen"] = json_speicher::text(rahmenName(datev.rahmen));
    j["debitorBasis"] = datev.debitorBasis;
    j["sammeldebitor"] = datev.sammeldebitor;
    einstellungen.schreibeJson(DATEV_EINSTELLUNGEN_SCHLUESSEL, j);
}

QString debitorAus(const std::optional<QString> &kennung, qint64 debitorBasis) {
    if (debitorBasis < 0)
        throw UngueltigesArgument(QStringLiteral("Die Debitorenbasis darf nicht negativ sein."));
    QString ziffern;
    if (kennung) {
        qsizetype i = 0;
        while (i < kennung->size() && !(kennung->at(i) >= u'0' && kennung->at(i) <= u'9'))
            ++i;
        while (i < kennung->size() && kennung->at(i) >= u'0' && kennung->at(i) <= u'9')
            ziffern += kennung->at(i++);
    }
    if (ziffern.isEmpty())
        ziffern = QStringLiteral("1");
    const QString summe = addiereDezimal(ziffern, QString::number(debitorBasis));
    // Leading zeros of the customer number ("KD-0007") do not belong in an account number.
    qsizetype erste = 0;
    while (erste + 1 < summe.size() && summe.at(erste) == u'0')
        ++erste;
    return summe.mid(erste);
}

QString debitorFuer(const std::optional<QString> &kennung,
                    const DatevEinstellungen &einstellungen) {
    const bool mitZiffern = kennung && std::any_of(kennung->cbegin(), kennung->cend(),
                                                   [](QChar c) { return c >= u'0' && c <= u'9'; });
    return mitZiffern ? debitorAus(kennung, einstellungen.debitorBasis)
                      : sammeldebitor(einstellungen);
}

QString sammeldebitor(const DatevEinstellungen &einstellungen) {
    if (einstellungen.sammeldebitor > 0)
        return QString::number(einstellungen.sammeldebitor);
    return debitorAus(QStringLiteral("9999"), einstellungen.debitorBasis);
}

QString ohneFormel(const QString &text) {
    if (text.isEmpty())
        return text;
    const QChar c = text.at(0);
    if (c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r')
        return u'\'' + text;
    return text;
}

std::pair<QDate, QDate> wirtschaftsjahr(const DatevEinstellungen &einstellungen, int jahr) {
    QDate beginn(jahr, 1, 1);
    const QDate gesetzt =
        QDate::fromString(einstellungen.wirtschaftsjahrBeginn, QStringLiteral("yyyyMMdd"));
    // Only day and month of the stored start count; the year is the one asked for.
    if (gesetzt.isValid() && QDate(jahr, gesetzt.month(), gesetzt.day()).isValid())
        beginn = QDate(jahr, gesetzt.month(), gesetzt.day());
    return {beginn, beginn.addYears(1).addDays(-1)};
}

int vorgeschlagenesDatevJahr(const QDate &heute) {
    return heute.month() <= 3 ? heute.year() - 1 : heute.year();
}

QString erloeskonto(Kontenrahmen rahmen, int satz, const QString &kategorie, bool euAusland) {
    const bool skr04 = rahmen == Kontenrahmen::skr04;
    if (kategorie == QLatin1String("AE") && euAusland)
        return skr04 ? QStringLiteral("4336") : QStringLiteral("8336");
    struct Konto {
        const char *kategorie;
        const char *skr03;
        const char *skr04;
    };
    static constexpr std::array<Konto, 5> feste = {{
        {"AE", "8337", "4337"},
        {"K", "8125", "4125"},
        {"G", "8120", "4120"},
        {"O", "8338", "4338"},
        {"E", "8195", "4185"},
    }};
    for (const Konto &k : feste)
        if (kategorie == QLatin1String(k.kategorie))
            return QString::fromLatin1(skr04 ? k.skr04 : k.skr03);
    if (satz == 700)
        return skr04 ? QStringLiteral("4300") : QStringLiteral("8300");
    return skr04 ? QStringLiteral("4400") : QStringLiteral("8400");
}

namespace {

// The VAT groups left to book once the down payments a final invoice deducts are taken off:
// each down payment comes off the group of its rate (the nearest one, else the first).
QList<UstGruppe> gruppenNachAnzahlungen(const Rechnung &rechnung) {
    QList<UstGruppe> gruppen = rechnung.ustGruppen();
    if (gruppen.isEmpty())
        return gruppen;
    for (const Anzahlung &a : rechnung.anzahlungen) {
        qsizetype ziel = 0;
        if (a.netto != 0) {
            const qint64 satz = (a.ust * 10000 + (a.netto > 0 ? a.netto / 2 : -a.netto / 2)) /
                                a.netto; // hundredths of a percent, rounded
            qint64 beste = -1;
            for (qsizetype i = 0; i < gruppen.size(); ++i) {
                const qint64 abstand = std::abs(gruppen.at(i).satz - satz);
                if (beste < 0 || abstand < beste) {
                    beste = abstand;
                    ziel = i;
                }
            }
        }
        gruppen[ziel].basisCent -= a.netto;
        gruppen[ziel].steuerCent -= a.ust;
    }
    return gruppen;
}

} // namespace

QList<Buchungszeile> zeilenAus(const Rechnung &rechnung, const DatevEinstellungen &einstellungen,
                               bool gutschrift) {
    const bool korrektur = rechnung.typ == Belegart::korrektur;
    const bool storno = korrektur && !gutschrift;
    const bool gutschriftText = gutschrift || rechnung.typ == Belegart::gutschrift;
    const QString konto = debitorFuer(rechnung.kaeufer.kennung, einstellungen);
    const bool euAusland =
        rechnung.steuerfall == Steuerfall::euRc ||
        (!rechnung.kaeufer.land.isEmpty() && rechnung.kaeufer.land != QLatin1String("DE"));
    QString text = rechnung.kaeufer.name;
    text.replace(u'"', u'\'');
    if (storno)
        text.prepend(QStringLiteral("Storno "));
    else if (gutschriftText)
        text.prepend(QStringLiteral("Gutschrift "));
    text = text.trimmed();
    QList<Buchungszeile> zeilen;
    for (const UstGruppe &g : gruppenNachAnzahlungen(rechnung)) {
        const qint64 brutto = g.basisCent + g.steuerCent;
        if (brutto == 0)
            continue;
        Buchungszeile z;
        z.betragCent = brutto < 0 ? -brutto : brutto;
        z.sollHaben = (korrektur || brutto < 0) ? QStringLiteral("H") : QStringLiteral("S");
        z.konto = konto;
        z.gegenkonto = erloeskonto(einstellungen.rahmen, g.satz, g.kat, euAusland);
        z.belegdatum = rechnung.datum;
        z.belegnummer = rechnung.nummer.value_or(QString());
        z.buchungstext = text;
        if (!korrektur)
            z.faelligkeit = rechnung.faelligAm();
        zeilen.append(std::move(z));
    }
    return zeilen;
}

namespace {

int stapeljahr(const QList<Rechnung> &rechnungen, const DatevEinstellungen &einstellungen,
               const QDateTime &jetzt, const DatevStapelInfo &info) {
    if (info.jahr)
        return *info.jahr;
    std::optional<QDate> erstes;
    for (const Rechnung &r : rechnungen)
        if (r.datum.isValid() && (!erstes || r.datum < *erstes))
            erstes = r.datum;
    if (!erstes)
        return jetzt.toLocalTime().date().year();
    int jahr = erstes->year();
    if (wirtschaftsjahr(einstellungen, jahr).first > *erstes)
        --jahr;
    return jahr;
}

} // namespace

QString erzeugeExtf(const QList<Rechnung> &rechnungen, const DatevEinstellungen &einstellungen,
                    const QMap<QString, QString> &belegLinks, const QDateTime &jetzt,
                    const QString &bezeichnung, const DatevStapelInfo &info) {
    const QDateTime lokal = jetzt.toLocalTime();
    // One batch, one financial year: start and range come from that year, never from the day
    // of the export.
    const auto [wjBeginn, wjEnde] =
        wirtschaftsjahr(einstellungen, stapeljahr(rechnungen, einstellungen, jetzt, info));
    const QStringList kopf = {
        QStringLiteral("\"EXTF\""),
        QStringLiteral("700"),
        QStringLiteral("21"),
        QStringLiteral("Buchungsstapel"),
        QStringLiteral("7"),
        lokal.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral("000"),
        {},
        {},
        {},
        {},
        einstellungen.beraternummer,
        einstellungen.mandantennummer,
        wjBeginn.toString(QStringLiteral("yyyyMMdd")),
        QStringLiteral("4"),
        wjBeginn.toString(QStringLiteral("yyyyMMdd")),
        wjEnde.toString(QStringLiteral("yyyyMMdd")),
        inAnfuehrung(bezeichnung),
        {},
        QStringLiteral("1"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("EUR"),
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
    };
    const QString crlf = QStringLiteral("\r\n");
    QString text = kopf.join(u';') + crlf + SPALTEN.join(u';') + crlf;
    for (const Rechnung &r : rechnungen)
        for (const QString &zeile : datenzeilen(r, einstellungen, belegLinks, info))
            text += zeile + crlf;
    return text;
}

QByteArray alsLatin1(const QString &text, bool *ersetzt) {
    // Composed forms first: an "e" with a combining accent is the Latin-1 "é".
    const QList<uint> punkte = text.normalized(QString::NormalizationForm_C).toUcs4();
    QByteArray aus;
    aus.reserve(punkte.size());
    bool etwas = false;
    for (const uint p : punkte) {
        if (p <= 0xFF) {
            aus.append(static_cast<char>(p));
        } else {
            aus.append('?');
            etwas = true;
        }
    }
    if (ersetzt)
        *ersetzt = etwas;
    return aus;
}

QString erzeugeGuid() {
    std::array<quint32, 4> worte;
    QRandomGenerator::system()->fillRange(worte.data(), worte.size());
    std::array<quint8, 16> b;
    for (int i = 0; i < 16; ++i)
        b[i] = static_cast<quint8>(worte[i / 4] >> (8 * (i % 4)));
    b[6] = static_cast<quint8>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<quint8>((b[8] & 0x3F) | 0x80);
    const QByteArray hex =
        QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size())).toHex();
    const QString h = QString::fromLatin1(hex);
    return h.mid(0, 8) + u'-' + h.mid(8, 4) + u'-' + h.mid(12, 4) + u'-' + h.mid(16, 4) + u'-' +
           h.mid(20, 12);
}

QByteArray erzeugeDocumentXml(const QList<DatevDokument> &dokumente, const QDateTime &jetzt) {
    const QString ns = QStringLiteral("http://xml.datev.de/bedi/tps/document/v06.0");
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    x += QStringLiteral("<archive xmlns=\"%1\" "
                        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                        "xsi:schemaLocation=\"%1 Document_v060.xsd\" version=\"6.0\" "
                        "generatingSystem=\"Kontorello\">\n")
             .arg(ns);
    x += QStringLiteral("  <header>\n    <date>%1</date>\n  </header>\n")
             .arg(jetzt.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    if (dokumente.isEmpty()) {
        x += QStringLiteral("  <content />\n");
    } else {
        x += QStringLiteral("  <content>\n");
        for (const DatevDokument &d : dokumente) {
            x += QStringLiteral("    <document>\n");
            x += QStringLiteral("      <extension xsi:type=\"%1\" guid=\"%2\">\n")
                     .arg(d.eingang ? QStringLiteral("accountsPayableLedger")
                                    : QStringLiteral("accountsReceivableLedger"),
                          escapeAttribut(d.guid));
            x += QStringLiteral("        <property value=\"%1\" key=\"1\" />\n")
                     .arg(escapeAttribut(d.monat));
            x += QStringLiteral("        <property value=\"%1\" key=\"3\" />\n")
                     .arg(d.eingang ? QStringLiteral("Rechnungseingang")
                                    : QStringLiteral("Rechnungsausgang"));
            x += QStringLiteral("      </extension>\n");
            for (const QString &datei : QStringList{d.dateiname} + d.weitereDateien)
                x += QStringLiteral("      <extension xsi:type=\"File\" name=\"%1\" />\n")
                         .arg(escapeAttribut(datei));
            x += QStringLiteral("    </document>\n");
        }
        x += QStringLiteral("  </content>\n");
    }
    x += QStringLiteral("</archive>\n");
    return x.toUtf8();
}

QString datevLiesmich(const DatevEinstellungen &einstellungen, int anzahlRechnungen,
                      int anzahlBuchungen, const QDateTime &jetzt, const QStringList &offenePunkte,
                      const DatevPaketinhalt &inhalt) {
    // Only what the package really holds is listed, so the adviser never looks for a file.
    QString teile;
    if (inhalt.documentXml) {
        teile += QStringLiteral(
            "document.xml              Belegverzeichnis, verknüpft die PDFs mit den Buchungen\n");
        // Received invoices are listed there too, without a booking to link to.
        if (inhalt.eingang)
            teile += QStringLiteral("                          und führt die empfangenen "
                                    "Rechnungen als Belege auf\n");
    }
    if (inhalt.pdfs)
        teile += QStringLiteral(
            "<Rechnungsnummer>.pdf     die Rechnungen als PDF (Belegbild zur Buchung)\n");
    if (inhalt.originale)
        teile += QStringLiteral("belege/                   die Rechnungen im Original (XML), "
                                "unverändert wie abgelegt,\n"
                                "                          als <Rechnungsnummer>.xml\n");
    if (inhalt.eingang)
        teile += QStringLiteral("eingang/                  die im Jahr empfangenen Rechnungen: "
                                "Original und, wo\n"
                                "                          möglich, Lesefassung (PDF); ohne "
                                "Buchungszeilen —\n"
                                "                          bitte in der Kanzlei buchen\n");
    QString punkte;
    if (!offenePunkte.isEmpty()) {
        punkte = QStringLiteral("\n\nOffene Punkte\n-------------");
        for (const QString &p : offenePunkte)
            punkte += QStringLiteral("\n* ") + p;
    }
    return fuelleVorlage(
        LIESMICH_VORLAGE,
        {
            {QStringLiteral("datum"), datumDe(jetzt.toLocalTime().date())},
            {QStringLiteral("anzahlRechnungen"), QString::number(anzahlRechnungen)},
            {QStringLiteral("anzahlBuchungen"), QString::number(anzahlBuchungen)},
            {QStringLiteral("rahmen"), einstellungen.rahmen == Kontenrahmen::skr04
                                           ? QStringLiteral("SKR 04")
                                           : QStringLiteral("SKR 03")},
            {QStringLiteral("berater"), leerOder(einstellungen.beraternummer)},
            {QStringLiteral("mandant"), leerOder(einstellungen.mandantennummer)},
            {QStringLiteral("debitorBasis"), QString::number(einstellungen.debitorBasis)},
            {QStringLiteral("sammeldebitor"), sammeldebitor(einstellungen)},
            {QStringLiteral("zeitraum"), inhalt.zeitraum.isEmpty()
                                             ? QStringLiteral("siehe Kopf des Stapels")
                                             : inhalt.zeitraum},
            {QStringLiteral("euKonto"), einstellungen.rahmen == Kontenrahmen::skr04
                                            ? QStringLiteral("4336")
                                            : QStringLiteral("8336")},
            {QStringLiteral("inlandRcKonto"), einstellungen.rahmen == Kontenrahmen::skr04
                                                  ? QStringLiteral("4337")
                                                  : QStringLiteral("8337")},
            {QStringLiteral("punkte"), punkte},
            {QStringLiteral("inhalt"), teile},
            {QStringLiteral("Produktwebsite"), PRODUKTWEBSITE},
        });
}

DatevPaket baueDatevPaket(const QList<Belegbild> &pdfs, const DatevEinstellungen &einstellungen,
                          const QDateTime &jetzt, const QList<Rechnung> &rechnungen,
                          const QString &bezeichnung, const QStringList &weiterePunkte,
                          const GuidQuelle &guid, const QList<Originalbeleg> &originale,
                          const DatevStapelInfo &info) {
    QMap<QString, QByteArray> originalNach;
    for (const Originalbeleg &o : originale) {
        if (!istSichererDateiname(o.nummer + QStringLiteral(".xml")))
            throw UngueltigesArgument(
                QStringLiteral("Die Rechnungsnummer „%1“ taugt nicht als Dateiname.")
                    .arg(o.nummer));
        if (originalNach.contains(o.nummer))
            throw UngueltigesArgument(
                QStringLiteral("Für die Rechnung %1 liegen zwei Originale vor.").arg(o.nummer));
        originalNach.insert(o.nummer, o.xml);
    }
    QMap<QString, QByteArray> pdfNach;
    for (const Belegbild &b : pdfs) {
        if (!istSichererDateiname(b.nummer + QStringLiteral(".pdf")))
            throw UngueltigesArgument(
                QStringLiteral("Die Rechnungsnummer „%1“ taugt nicht als Dateiname.")
                    .arg(b.nummer));
        if (pdfNach.contains(b.nummer))
            throw UngueltigesArgument(
                QStringLiteral("Für die Rechnung %1 liegen zwei PDFs vor.").arg(b.nummer));
        pdfNach.insert(b.nummer, b.pdf);
    }
    // Numbers that differ only in case would become one file when unpacked on Windows.
    for (const QString &endung : {QStringLiteral(".xml"), QStringLiteral(".pdf")}) {
        QStringList namen;
        for (const QString &nummer :
             (endung == QLatin1String(".xml") ? originalNach.keys() : pdfNach.keys()))
            namen << nummer + endung;
        if (const auto fehler = dateinamenFehler(namen))
            throw UngueltigesArgument(*fehler);
    }

    DatevPaket paket;
    if (!einstellungen.vollstaendig())
        paket.offenePunkte << QStringLiteral(
            "Berater- und Mandantennummer fehlen — die Kanzlei muss sie beim Import ergänzen.");
    QList<Rechnung> exportiert;
    QStringList fremdwaehrung;
    bool ohneNummer = false;
    for (const Rechnung &r : rechnungen) {
        if (!r.nummer) {
            ohneNummer = true;
        } else if (r.waehrung != QLatin1String("EUR")) {
            // Booked as EUR, a foreign amount would be wrong by the rate; no rate is known.
            fremdwaehrung << *r.nummer + QStringLiteral(" (") + r.waehrung + u')';
        } else {
            exportiert.append(r);
        }
    }
    if (ohneNummer)
        paket.offenePunkte << QStringLiteral("Rechnungen ohne Nummer wurden übersprungen.");
    if (!fremdwaehrung.isEmpty())
        paket.offenePunkte << QStringLiteral("In fremder Währung, daher nicht im Stapel (bitte mit "
                                             "dem Kurs des Leistungstags von Hand buchen): %1.")
                                  .arg(fremdwaehrung.join(QStringLiteral(", ")));

    QMap<QString, QString> links;
    QList<DatevDokument> dokumente;
    for (const Rechnung &r : exportiert) {
        if (!pdfNach.contains(*r.nummer) || links.contains(*r.nummer))
            continue;
        const QString g = guid();
        links.insert(*r.nummer, QStringLiteral("BEDI") + QString(g).remove(u'-'));
        dokumente.append({*r.nummer + QStringLiteral(".pdf"),
                          g,
                          r.datum.toString(QStringLiteral("yyyy-MM")),
                          false,
                          {}});
    }
    // Received invoices: documents only, for the adviser to book.
    QList<QPair<QString, QByteArray>> eingangsdateien;
    for (const Eingangsdokument &d : info.eingang) {
        if (!istSichererDateiname(d.datei))
            throw UngueltigesArgument(
                QStringLiteral("Der Dateiname „%1“ taugt nicht für das Paket.").arg(d.datei));
        // One document with both files: the original the adviser books from and the readable
        // copy to look at.
        DatevDokument dok{QStringLiteral("eingang/") + d.datei,
                          guid(),
                          d.empfangenAm.toString(QStringLiteral("yyyy-MM")),
                          true,
                          {}};
        eingangsdateien.append({dok.dateiname, d.original});
        if (d.lesefassung) {
            const QString bild = QStringLiteral("eingang/") +
                                 QFileInfo(d.datei).completeBaseName() +
                                 QStringLiteral("_lesefassung.pdf");
            eingangsdateien.append({bild, *d.lesefassung});
            dok.weitereDateien << bild;
        }
        dokumente.append(std::move(dok));
    }
    if (pdfs.isEmpty() && !exportiert.isEmpty())
        paket.offenePunkte << QStringLiteral("Ohne Belegbilder gibt es keine Verknüpfung in DATEV "
                                             "— der Stapel lässt sich trotzdem importieren.");

    // DATEV reads the batch as ISO 8859-1; name the invoices whose text had to be replaced.
    QStringList ersetztIn;
    for (const Rechnung &r : exportiert) {
        bool ersetzt = false;
        alsLatin1(datenzeilen(r, einstellungen, links, info).join(u'\n'), &ersetzt);
        if (ersetzt)
            ersetztIn << *r.nummer;
        paket.anzahlBuchungen += int(zeilenAus(r, einstellungen, false).size());
    }
    bool kopfErsetzt = false;
    alsLatin1(bezeichnung + einstellungen.beraternummer + einstellungen.mandantennummer +
                  einstellungen.wirtschaftsjahrBeginn,
              &kopfErsetzt);
    if (!ersetztIn.isEmpty())
        paket.offenePunkte << QStringLiteral("Zeichen, die DATEV nicht darstellen kann (außerhalb "
                                             "ISO 8859-1), stehen im Stapel als „?“: %1.")
                                  .arg(ersetztIn.join(QStringLiteral(", ")));
    else if (kopfErsetzt)
        paket.offenePunkte << QStringLiteral("Zeichen, die DATEV nicht darstellen kann (außerhalb "
                                             "ISO 8859-1), stehen im Kopf des Stapels als „?“.");
    paket.offenePunkte << weiterePunkte;
    paket.anzahlRechnungen = int(exportiert.size());

    ZipSchreiber zip(jetzt);
    zip.hinzufuegen(
        QStringLiteral("EXTF_Buchungsstapel.csv"),
        alsLatin1(erzeugeExtf(exportiert, einstellungen, links, jetzt, bezeichnung, info)));
    if (!dokumente.isEmpty())
        zip.hinzufuegen(QStringLiteral("document.xml"), erzeugeDocumentXml(dokumente, jetzt));
    for (const Belegbild &b : pdfs)
        zip.hinzufuegen(b.nummer + QStringLiteral(".pdf"), b.pdf);
    // The originals of the booked invoices, in batch order; an invoice appears once even when
    // it is handed in twice.
    QSet<QString> gepackt;
    for (const Rechnung &r : exportiert) {
        if (!originalNach.contains(*r.nummer) || gepackt.contains(*r.nummer))
            continue;
        gepackt.insert(*r.nummer);
        zip.hinzufuegen(QStringLiteral("belege/") + *r.nummer + QStringLiteral(".xml"),
                        originalNach.value(*r.nummer));
    }
    for (const auto &[name, bytes] : eingangsdateien)
        zip.hinzufuegen(name, bytes);
    DatevPaketinhalt inhalt;
    inhalt.eingang = !eingangsdateien.isEmpty();
    inhalt.documentXml = !dokumente.isEmpty();
    inhalt.pdfs = !pdfs.isEmpty();
    inhalt.originale = !gepackt.isEmpty();
    const auto [wjBeginn, wjEnde] =
        wirtschaftsjahr(einstellungen, stapeljahr(exportiert, einstellungen, jetzt, info));
    inhalt.zeitraum = datumDe(wjBeginn) + QStringLiteral(" – ") + datumDe(wjEnde);
    zip.hinzufuegen(QStringLiteral("LIESMICH.txt"),
                    datevLiesmich(einstellungen, paket.anzahlRechnungen, paket.anzahlBuchungen,
                                  jetzt, paket.offenePunkte, inhalt)
                        .toUtf8());
    paket.bytes = zip.fertig();
    return paket;
}

namespace {

// Without a year asked for: the proposed one when it holds invoices, else the latest year that
// does, so an export never comes out empty while there is something to book.
int standardjahr(const Ablage &ablage, const DatevEinstellungen &einstellungen,
                 const QDateTime &jetzt) {
    return datevStandardjahr(datevJahre(ablage.rechnungen(), {}, einstellungen),
                             jetzt.toLocalTime().date());
}

// The financial year a day falls in: the calendar year, or the one before when the financial
// year starts later in the calendar year than the day.
int jahrVon(const QDate &tag, const DatevEinstellungen &einstellungen) {
    const int j = tag.year();
    return wirtschaftsjahr(einstellungen, j).first > tag ? j - 1 : j;
}

} // namespace

QList<int> datevJahre(const QList<AbgelegteRechnung> &rechnungen,
                      const QList<Eingangsbeleg> &eingang,
                      const DatevEinstellungen &einstellungen) {
    QSet<int> jahre;
    for (const AbgelegteRechnung &r : rechnungen)
        if (r.datum.isValid())
            jahre.insert(jahrVon(r.datum, einstellungen));
    for (const Eingangsbeleg &b : eingang)
        if (b.empfangenAm.isValid())
            jahre.insert(jahrVon(b.empfangenAm, einstellungen));
    QList<int> liste(jahre.begin(), jahre.end());
    std::sort(liste.begin(), liste.end(), std::greater<>());
    return liste;
}

int datevStandardjahr(const QList<int> &jahre, const QDate &heute) {
    const int vorschlag = vorgeschlagenesDatevJahr(heute);
    if (jahre.isEmpty() || jahre.contains(vorschlag))
        return vorschlag;
    return *std::max_element(jahre.begin(), jahre.end());
}

QList<Eingangsdokument> eingangsdokumente(const Eingangsablage &eingang,
                                          const DatevEinstellungen &einstellungen, int jahr,
                                          const Lesefassungsmacher &lesefassung) {
    const auto [von, bis] = wirtschaftsjahr(einstellungen, jahr);
    QList<Eingangsdokument> liste;
    for (const Eingangsbeleg &b : eingang.belege()) {
        if (b.empfangenAm < von || b.empfangenAm > bis)
            continue;
        if (!istSichererDateiname(b.datei))
            throw SpeicherFehler(
                QStringLiteral("Der Dateiname %1 im Eingangsindex ist unzulässig.").arg(b.datei));
        QFile f(eingang.ordner() + QStringLiteral("/belege/") + b.datei);
        if (!f.open(QIODevice::ReadOnly))
            throw SpeicherFehler(QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2")
                                     .arg(f.fileName(), f.errorString()));
        Eingangsdokument d;
        d.datei = b.datei;
        d.original = f.readAll();
        d.empfangenAm = b.empfangenAm;
        if (lesefassung)
            d.lesefassung = lesefassung(d.original, d.datei);
        liste.append(std::move(d));
    }
    return liste;
}

QString datevBezeichnung(const QDateTime &jetzt) {
    const QDate d = jetzt.toLocalTime().date();
    return QStringLiteral("Kontorello %1/%2").arg(d.month()).arg(d.year());
}

QString datevDateiname(const QDateTime &jetzt) {
    return QStringLiteral("DATEV_%1.zip")
        .arg(jetzt.toLocalTime().date().toString(QStringLiteral("yyyy-MM")));
}

namespace {

using XmlLeser = std::function<QByteArray(const AbgelegteRechnung &)>;

DatevPaket exportiereEintraege(const QList<AbgelegteRechnung> &eintraege,
                               const DatevEinstellungen &einstellungen, const QDateTime &jetzt,
                               const PdfErzeuger &pdf, const GuidQuelle &guid, const XmlLeser &xml,
                               std::optional<int> jahr,
                               const QList<Eingangsdokument> &eingang = {}) {
    DatevStapelInfo info;
    info.jahr = jahr;
    info.eingang = eingang;
    // A 384 is the cancellation of a whole invoice only when that invoice names it as such;
    // any other one is a credit note. Looked up over all entries: the invoice may be older.
    QSet<QString> stornierungen;
    for (const AbgelegteRechnung &e : eintraege)
        if (e.storniertDurch)
            stornierungen.insert(*e.storniertDurch);
    for (const AbgelegteRechnung &e : eintraege)
        if (e.typ == Belegart::korrektur && !stornierungen.contains(e.nummer))
            info.gutschriften.insert(e.nummer);
    std::optional<std::pair<QDate, QDate>> zeitraum;
    if (jahr)
        zeitraum = wirtschaftsjahr(einstellungen, *jahr);

    QList<Rechnung> rechnungen;
    QList<Belegbild> pdfs;
    QList<Originalbeleg> originale;
    QStringList ohneBauplan, ohneOriginal;
    for (const AbgelegteRechnung &e : eintraege) {
        if (zeitraum && (e.datum < zeitraum->first || e.datum > zeitraum->second))
            continue;
        std::optional<Rechnung> r;
        if (!e.bauplan.empty()) {
            try {
                r = rechnungAusBauplan(e);
            } catch (const UngueltigesArgument &) {
            }
        }
        // Without its blueprint the invoice cannot be booked line by line; guessing the VAT
        // groups from the index totals would book wrong accounts.
        if (!r) {
            ohneBauplan << e.nummer;
            continue;
        }
        // Left out by the package with a note; no need to render it.
        const bool gebucht = r->waehrung == QLatin1String("EUR");
        if (pdf && gebucht)
            pdfs.append({e.nummer, pdf(*r)});
        if (xml && gebucht) {
            // A lost file must not cost the adviser the whole batch; the note names it.
            try {
                originale.append({e.nummer, xml(e)});
            } catch (const SpeicherFehler &) {
                ohneOriginal << e.nummer;
            }
        }
        rechnungen.append(std::move(*r));
    }
    QStringList punkte;
    if (!ohneBauplan.isEmpty())
        punkte << QStringLiteral("Ohne lesbaren Bauplan nicht im Stapel (bitte von Hand buchen): "
                                 "%1.")
                      .arg(ohneBauplan.join(QStringLiteral(", ")));
    if (!ohneOriginal.isEmpty())
        punkte << QStringLiteral("Original-XML nicht lesbar, fehlt in belege/: %1.")
                      .arg(ohneOriginal.join(QStringLiteral(", ")));
    return baueDatevPaket(pdfs, einstellungen, jetzt, rechnungen, datevBezeichnung(jetzt), punkte,
                          guid, originale, info);
}

} // namespace

DatevPaket datevExportAusAblage(const QList<AbgelegteRechnung> &eintraege,
                                const DatevEinstellungen &einstellungen, const QDateTime &jetzt,
                                const PdfErzeuger &pdf, const GuidQuelle &guid,
                                std::optional<int> jahr) {
    return exportiereEintraege(eintraege, einstellungen, jetzt, pdf, guid, {}, jahr);
}

DatevPaket datevExportAusAblage(const Ablage &ablage, const DatevEinstellungen &einstellungen,
                                const QDateTime &jetzt, const PdfErzeuger &pdf,
                                const GuidQuelle &guid, std::optional<int> jahr,
                                const QList<Eingangsdokument> &eingang) {
    return exportiereEintraege(
        ablage.rechnungen(), einstellungen, jetzt, pdf, guid,
        [&ablage](const AbgelegteRechnung &e) { return ablage.gespeicherteXml(e); },
        jahr ? *jahr : standardjahr(ablage, einstellungen, jetzt), eingang);
}

} // namespace kontorello::domain

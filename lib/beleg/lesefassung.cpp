// The texts of the readable view of an e-invoice, composed from what was read: shared by the
// window's view and every package that carries a readable PDF beside an XML original.

#include "beleg/lesefassung.h"

#include "domain/basis/format.h"
#include "domain/eingang/rechnungsansicht_codes.h"
#include "domain/eingang/rechnungsansicht_einheit.h"
#include "domain/rechnung/modell.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace kontorello::beleg {

using namespace kontorello::domain;

namespace {

// The note placed on every readable version, telling the reader that the XML file, not this text,
// is the binding document.
const QString VERMERK =
    QStringLiteral("Lesefassung einer empfangenen E-Rechnung – maßgeblich ist die XML-Datei");

// Maps a document type code to its German name. A code missing from the table falls back by
// payment direction: one zahlungsrichtung classes as gutschrift reads "Gutschrift", any other
// reads "Rechnung".
QString art(const QString &typCode) {
    static const QHash<QString, QString> namen{
        {QStringLiteral("380"), QStringLiteral("Rechnung")},
        {QStringLiteral("381"), QStringLiteral("Gutschrift")},
        {QStringLiteral("383"), QStringLiteral("Belastungsanzeige")},
        {QStringLiteral("384"), QStringLiteral("Korrigierte Rechnung")},
        {QStringLiteral("386"), QStringLiteral("Anzahlungsrechnung")},
        {QStringLiteral("389"), QStringLiteral("Gutschrift (Selbstfakturierung)")},
        {QStringLiteral("326"), QStringLiteral("Teilrechnung")},
        {QStringLiteral("875"), QStringLiteral("Teilschlussrechnung")},
        {QStringLiteral("877"), QStringLiteral("Schlussrechnung")},
        {QStringLiteral("325"), QStringLiteral("Proformarechnung")}};
    if (namen.contains(typCode))
        return namen.value(typCode);
    return zahlungsrichtung(typCode) == Zahlungsrichtung::gutschrift ? QStringLiteral("Gutschrift")
                                                                     : QStringLiteral("Rechnung");
}

// An ISO date as day.month.year; anything else as written.
QString datum(const QString &iso) {
    // "2025-03-05" is formatted by datumDe. Any text that is not a valid ISO date, including an
    // empty one, is returned unchanged, so an empty date stays empty and angabe drops the row.
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    return d.isValid() ? datumDe(d) : iso;
}

// An empty amount returns an empty string, so summe and the payment rows skip it. Otherwise the
// amount is the German-formatted number followed by whatever waehrungNachBetrag makes of the
// currency.
QString betrag(const QString &dezimal, const QString &waehrung) {
    if (dezimal.isEmpty())
        return {};
    return betragDe(dezimal) + waehrungNachBetrag(waehrung);
}

// Empty stays empty; otherwise the percent is formatted by zahlDe and followed by " %".
QString satz(const QString &prozent) {
    return prozent.isEmpty() ? QString() : zahlDe(prozent) + QStringLiteral(" %");
}

QString erstesNichtLeeres(const QString &a, const QString &b) {
    return a.isEmpty() ? b : a;
}

// Whether a decimal of the XML is zero (empty counts as zero): no sign is put before it.
bool istNull(const QString &dezimal) {
    // Removes thousands and decimal separators from the German form and checks that every
    // remaining character is '0'. "0,00" becomes "000" and counts as zero; "1.000,00" becomes
    // "100000" and does not.
    const QString d = betragDe(dezimal);
    return d.isEmpty() || QString(d).remove(u'.').remove(u',').count(u'0') ==
                              QString(d).remove(u'.').remove(u',').size();
}

// An amount without its sign, for rows whose label already says which way it goes.
QString ohneVorzeichen(const QString &dezimal) {
    // Drops at most one leading sign after trimming, so "-12.50" becomes "12.50"; the caller's
    // wording carries the direction instead.
    QString d = dezimal.trimmed();
    if (d.startsWith(u'-') || d.startsWith(u'+'))
        d.remove(0, 1);
    return d;
}

// The rate of a line or VAT entry: the percent for standard-rated entries, else the category
// in words (with its rate where one is not zero, as on the Canary Islands).
QString satzMitKategorie(const QString &kategorie, const QString &prozent, bool kurz) {
    // Category S or none shows only the rate, or the raw category when there is no percent. Z
    // shows "0 %" in short form even without a percent, and its name in long form. Any other
    // category shows its name, prefixed by the rate when that is set and not zero.
    const QString k = kategorie.trimmed().toUpper();
    if (k.isEmpty() || k == QLatin1String("S"))
        return prozent.isEmpty() ? kategorie : satz(prozent);
    const QString name = kurz ? steuerkategorieKurz(k) : steuerkategorieName(k);
    if (k == QLatin1String("Z"))
        return kurz ? satz(prozent.isEmpty() ? QStringLiteral("0") : prozent) : name;
    if (!prozent.isEmpty() && !istNull(prozent))
        return satz(prozent) + u' ' + name;
    return name;
}

// "10 % von 1.000,00" for an allowance or charge worked out from a base.
QString berechnung(const AnsichtZuAbschlag &z) {
    // With both percent and base the result reads "10 % von 1.000,00". With only a base it reads
    // "Basis 1.000,00"; without a base it is empty.
    if (z.prozent.isEmpty() || z.basis.isEmpty())
        return z.basis.isEmpty() ? QString() : QStringLiteral("Basis ") + betragDe(z.basis);
    return QStringLiteral("%1 von %2").arg(satz(z.prozent), betragDe(z.basis));
}

QString zuAbschlagText(const AnsichtZuAbschlag &z) {
    // A written reason wins over the reason code in words. The result reads like "Nachlass:
    // <reason> (10 % von 1.000,00)", and each part is left out when empty.
    const QString grund = erstesNichtLeeres(z.grund, zuAbschlagGrund(z.grundCode, z.zuschlag));
    QString t = z.zuschlag ? QStringLiteral("Zuschlag") : QStringLiteral("Nachlass");
    if (!grund.isEmpty())
        t += QStringLiteral(": ") + grund;
    if (const QString b = berechnung(z); !b.isEmpty())
        t += QStringLiteral(" (") + b + u')';
    return t;
}

// The line's further terms in the order a reader looks for them: what it is, when, for which
// order, then how its price and net amount come about.
QString positionsDetails(const AnsichtPosition &p, const QString &waehrung) {
    // Each group (identifiers, attributes, references, price, allowances) becomes one line, its
    // parts joined with " · ". Groups without content add no line, so a plain line item yields an
    // empty string.
    QStringList zeilen;
    QStringList kennungen;
    // Appends "prefix + value" only for a non-empty value, so missing fields leave no bare labels.
    const auto dazu = [](QStringList &l, const QString &vorsatz, const QString &wert) {
        if (!wert.isEmpty())
            l << vorsatz + wert;
    };
    dazu(kennungen, QStringLiteral("Artikelnr. "), p.artikelnummer);
    dazu(kennungen, QStringLiteral("Deine Artikelnr. "), p.kaeuferArtikelnummer);
    dazu(kennungen, QStringLiteral("Kennung "), p.standardkennung);
    dazu(kennungen, QStringLiteral("Klassifikation "), p.klassifikation.join(QStringLiteral(", ")));
    dazu(kennungen, QStringLiteral("Herkunftsland "), p.herkunftsland);
    if (!kennungen.isEmpty())
        zeilen << kennungen.join(QStringLiteral(" · "));
    QStringList merkmale;
    for (const AnsichtMerkmal &m : p.merkmale)
        if (!m.name.isEmpty() || !m.wert.isEmpty())
            merkmale << (m.name.isEmpty() ? m.wert : m.name + QStringLiteral(": ") + m.wert);
    if (!merkmale.isEmpty())
        zeilen << merkmale.join(QStringLiteral(" · "));
    QStringList bezug;
    // Shown when either end of the period is set; the missing end prints empty, e.g. "Zeitraum
    // 01.03.2025 – ".
    if (!p.zeitraumVon.isEmpty() || !p.zeitraumBis.isEmpty())
        bezug << QStringLiteral("Zeitraum ") + datum(p.zeitraumVon) + QStringLiteral(" – ") +
                     datum(p.zeitraumBis);
    dazu(bezug, QStringLiteral("Bestellposition "), p.bestellposition);
    dazu(bezug, QStringLiteral("Objekt "), p.objektkennung);
    dazu(bezug, QStringLiteral("Kontierung "), p.kontierung);
    if (!bezug.isEmpty())
        zeilen << bezug.join(QStringLiteral(" · "));
    // Explains how the unit price comes about, e.g. "Preis: Listenpreis 100,00 abzüglich 10,00 =
    // 90,00". The discount loses its sign because "abzüglich" says it, and a zero discount is
    // omitted.
    if (!p.bruttopreis.isEmpty() || !p.preisnachlass.isEmpty()) {
        QString preis = QStringLiteral("Preis: ");
        if (!p.bruttopreis.isEmpty())
            preis += QStringLiteral("Listenpreis ") + betragDe(p.bruttopreis);
        if (!p.preisnachlass.isEmpty() && !istNull(p.preisnachlass))
            preis += QStringLiteral(" abzüglich ") + betragDe(ohneVorzeichen(p.preisnachlass));
        preis += QStringLiteral(" = ") + betragDe(p.einzelpreis);
        zeilen << preis;
    }
    for (const AnsichtZuAbschlag &z : p.zuAbschlaege) {
        // The sign comes from the zuschlag flag, not from the XML, so an allowance reads "-"
        // whether the file stores it positive or negative; a zero amount gets no sign. Trimming
        // removes the trailing space when the currency is empty.
        QString betrag = betragDe(ohneVorzeichen(z.betrag));
        if (!istNull(z.betrag))
            betrag = (z.zuschlag ? QStringLiteral("+") : QStringLiteral("-")) + betrag;
        zeilen << zuAbschlagText(z) + QStringLiteral(": ") + (betrag + u' ' + waehrung).trimmed();
    }
    return zeilen.join(u'\n');
}

// Turns a payment means code into words; a code not in the table shows as "Code <code>".
QString zahlungsart(const QString &code) {
    static const QHash<QString, QString> namen{
        {QStringLiteral("1"), QStringLiteral("nicht festgelegt")},
        {QStringLiteral("10"), QStringLiteral("Bar")},
        {QStringLiteral("20"), QStringLiteral("Scheck")},
        {QStringLiteral("30"), QStringLiteral("Überweisung")},
        {QStringLiteral("31"), QStringLiteral("Überweisung")},
        {QStringLiteral("42"), QStringLiteral("Zahlung auf Bankkonto")},
        {QStringLiteral("48"), QStringLiteral("Kartenzahlung")},
        {QStringLiteral("49"), QStringLiteral("Lastschrift")},
        {QStringLiteral("54"), QStringLiteral("Kreditkarte")},
        {QStringLiteral("57"), QStringLiteral("Dauerauftrag")},
        {QStringLiteral("58"), QStringLiteral("SEPA-Überweisung")},
        {QStringLiteral("59"), QStringLiteral("SEPA-Lastschrift")},
        {QStringLiteral("97"), QStringLiteral("Verrechnung")}};
    return namen.contains(code) ? namen.value(code) : QStringLiteral("Code %1").arg(code);
}

// The Skonto line of German e-invoices ("#SKONTO#TAGE=14#PROZENT=2.00#") in words; any other
// line as written.
QString skontoLesbar(const QString &zeile, const QString &waehrung) {
    // The whole trimmed line must match: days as digits, a percent with an optional dot decimal,
    // and an optional base that may be negative. For "#SKONTO#TAGE=14#PROZENT=2.00#", group 1 is
    // 14, group 2 is 2.00 and group 3 is empty, so no " auf" part is added.
    static const QRegularExpression skonto(QStringLiteral(
        "^#SKONTO#TAGE=(\\d+)#PROZENT=(\\d+(?:\\.\\d+)?)#(?:BASISBETRAG=(-?\\d+(?:\\.\\d+)?)#)?$"));
    const auto m = skonto.match(zeile.trimmed());
    if (!m.hasMatch())
        return zeile;
    QString t = QStringLiteral("%1 % Skonto bei Zahlung innerhalb von %2 Tagen")
                    .arg(zahlDe(m.captured(2)), m.captured(1));
    if (!m.captured(3).isEmpty())
        t += QStringLiteral(" auf %1").arg(betrag(m.captured(3), waehrung));
    return t;
}

// An IBAN in groups of four, as it is printed on paper.
QString ibanLesbar(QString iban) {
    // Spaces are removed first, so an IBAN that is already grouped is not spaced twice; "ABCD1234"
    // becomes "ABCD 1234".
    iban.remove(u' ');
    QString s;
    for (qsizetype i = 0; i < iban.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            s += u' ';
        s += iban.at(i);
    }
    return s;
}

// The first line is always the name, or "–" when there is none. Other lines appear only when set,
// and postcode and town are trimmed so either one alone leaves no stray space. The identifier
// reads "Kundennummer" for the buyer and "Kennung" otherwise; lesefassung relies on that "Kennung
// " prefix to relabel the delivery place.
LeseBlock partei(const QString &titel, const AnsichtPartei &p, bool kaeufer) {
    QStringList z;
    const auto dazu = [&z](const QString &vorsatz, const QString &wert) {
        if (!wert.isEmpty())
            z << vorsatz + wert;
    };
    z << (p.name.isEmpty() ? QStringLiteral("–") : p.name);
    dazu(QString(), p.handelsname);
    dazu(QString(), p.strasse);
    dazu(QString(), p.zusatz);
    dazu(QString(), p.zusatz2);
    dazu(QString(), (p.plz + u' ' + p.ort).trimmed());
    dazu(QString(), p.region);
    dazu(QString(), p.land);
    dazu(QStringLiteral("USt-IdNr. "), p.ustId);
    dazu(QStringLiteral("Steuernummer "), p.steuernummer);
    dazu(QStringLiteral("Register "), p.registernummer);
    dazu(kaeufer ? QStringLiteral("Kundennummer ") : QStringLiteral("Kennung "), p.kennung);
    dazu(QStringLiteral("Kontakt: "), p.kontakt);
    dazu(QStringLiteral("Tel. "), p.telefon);
    dazu(QStringLiteral("E-Mail "), p.email);
    return {titel, z};
}

} // namespace

// Fills the Lesefassung in reading order: title, parties, details, line items, totals, text blocks
// and payment. `quelle` is stored as given, and `eigene` only changes the wording of the credit
// labels on the last row.
Lesefassung lesefassung(const Rechnungsansicht &a, const QString &quelle, bool eigene) {
    Lesefassung l;
    const QString w = a.waehrung;
    // Trimmed so that an invoice without a number leaves no trailing space after its kind.
    l.titel = (art(a.typCode) + u' ' + a.nummer).trimmed();
    l.vermerk = VERMERK;
    l.quelle = quelle;
    l.parteien = {partei(QStringLiteral("Verkäufer"), a.verkaeufer, false),
                  partei(QStringLiteral("Käufer"), a.kaeufer, true)};
    // A tax representative block appears only when the representative has a name or a VAT ID.
    if (!a.steuervertreter.name.isEmpty() || !a.steuervertreter.ustId.isEmpty())
        l.parteien << partei(QStringLiteral("Steuerlicher Vertreter des Verkäufers"),
                             a.steuervertreter, false);
    if (!a.lieferort.name.isEmpty() || !a.lieferort.ort.isEmpty() ||
        !a.lieferort.strasse.isEmpty() || !a.lieferort.kennung.isEmpty()) {
        // partei fills in "–" for a missing name, and it is removed here so the block starts with
        // the address. The loop below replaces the first 7 characters, the word "Kennung", and
        // keeps the following space: "Kennung 123" becomes "Lieferort-Nr. 123".
        LeseBlock b = partei(QStringLiteral("Lieferanschrift"), a.lieferort, false);
        if (a.lieferort.name.isEmpty())
            b.zeilen.removeFirst();
        // The delivery place's identifier is a location number, not a party's.
        for (QString &z : b.zeilen)
            if (z.startsWith(QLatin1String("Kennung ")))
                z.replace(0, 7, QStringLiteral("Lieferort-Nr."));
        l.parteien << b;
    }

    // Skips empty values, so any field the XML lacks leaves no row.
    const auto angabe = [&l](const QString &label, const QString &wert) {
        if (!wert.isEmpty())
            l.angaben.append({label, wert});
    };
    angabe(QStringLiteral("Rechnungsdatum"), datum(a.datum));
    angabe(QStringLiteral("Fällig am"), datum(a.faelligAm));
    angabe(QStringLiteral("Leistungsdatum"), datum(a.lieferdatum));
    if (!a.leistungVon.isEmpty() || !a.leistungBis.isEmpty())
        angabe(QStringLiteral("Leistungszeitraum"),
               datum(a.leistungVon) + QStringLiteral(" – ") + datum(a.leistungBis));
    angabe(QStringLiteral("Steuerzeitpunkt"), datum(a.steuerdatum));
    angabe(QStringLiteral("Käuferreferenz"), a.kaeuferReferenz);
    angabe(QStringLiteral("Bestellnummer"), a.bestellnummer);
    angabe(QStringLiteral("Auftragsnummer"), a.auftragsnummer);
    angabe(QStringLiteral("Vertrag"), a.vertrag);
    angabe(QStringLiteral("Projekt"), a.projekt);
    angabe(QStringLiteral("Vergabe / Los"), a.vergabe);
    angabe(QStringLiteral("Objekt"), a.objekt);
    angabe(QStringLiteral("Lieferschein"), a.lieferschein);
    angabe(QStringLiteral("Wareneingang"), a.wareneingang);
    angabe(QStringLiteral("Buchungsreferenz"), a.buchungskonto);
    // The reference to an earlier invoice appears as "<number> vom <date>" when that invoice's
    // date is known, else as the number alone.
    if (!a.vorgaenger.isEmpty())
        angabe(QStringLiteral("Bezieht sich auf"),
               a.vorgaengerDatum.isEmpty()
                   ? a.vorgaenger
                   : QStringLiteral("%1 vom %2").arg(a.vorgaenger, datum(a.vorgaengerDatum)));
    angabe(QStringLiteral("Währung"), a.waehrung);
    // The tax currency is shown only when it differs from the invoice currency.
    if (!a.steuerwaehrung.isEmpty() && a.steuerwaehrung != a.waehrung)
        angabe(QStringLiteral("Umsatzsteuer in"), a.steuerwaehrung);

    l.positionen.reserve(a.positionen.size());
    for (const AnsichtPosition &p : a.positionen) {
        QString text = p.bezeichnung;
        // The description is added only when it differs from the name, so a file that repeats the
        // name in both fields does not show it twice.
        if (!p.beschreibung.isEmpty() && p.beschreibung != p.bezeichnung)
            text += u'\n' + p.beschreibung;
        if (!p.notiz.isEmpty())
            text += u'\n' + p.notiz;
        QString preis = betragDe(p.einzelpreis);
        // The price basis is compared after zahlDe, so a basis that formats as "1" adds nothing;
        // any other adds "je <basis>".
        if (!p.preisbasis.isEmpty() && zahlDe(p.preisbasis) != QLatin1String("1"))
            preis += QStringLiteral(" je ") + zahlDe(p.preisbasis);
        l.positionen.append({p.nummer, std::move(text), mengeUndEinheit(p), preis,
                             satzMitKategorie(p.kategorie, p.satz, true), betragDe(p.netto),
                             positionsDetails(p, w), p.ebene});
    }

    // Skips empty values. With `minus`, a "-" is put in front only when the value is not already
    // negative and not zero: "50.00" shows as -50,00, "-50.00" keeps its own sign, and "0.00"
    // stays unsigned.
    const auto summe = [&l, &w](const QString &label, const QString &wert, bool fett = false,
                                bool minus = false) {
        if (wert.isEmpty())
            return;
        const bool vorzeichen = minus && !wert.trimmed().startsWith(u'-') && !istNull(wert);
        l.summen.append(
            {label, (vorzeichen ? QStringLiteral("-") : QString()) + betrag(wert, w), fett});
    };
    summe(QStringLiteral("Summe Positionen"), a.summePositionen);
    for (const AnsichtZuAbschlag &z : a.zuAbschlaege) {
        QString label = zuAbschlagText(z);
        if (!z.kategorie.isEmpty())
            label += QStringLiteral(", USt ") + satzMitKategorie(z.kategorie, z.satz, true);
        summe(label, z.betrag, false, !z.zuschlag);
    }
    if (a.zuAbschlaege.size() > 1 || !a.abschlaege.isEmpty() || !a.zuschlaege.isEmpty()) {
        summe(QStringLiteral("Summe Nachlässe"), a.abschlaege, false, true);
        summe(QStringLiteral("Summe Zuschläge"), a.zuschlaege);
    }
    summe(QStringLiteral("Nettobetrag"), a.netto);
    QStringList befreiungen;
    // Builds one row per VAT entry: a small-business note, the rate for standard-rated entries, or
    // the rate (0 when missing) with the category name for the rest, then " auf <base>" when there
    // is a base. A missing amount is shown as "0", so no entry is dropped.
    for (const AnsichtSteuer &s : a.steuern) {
        const bool klein = istKleinunternehmer(s.kategorie, s.befreiungsgrund);
        QString label = QStringLiteral("USt ");
        if (klein)
            label += QStringLiteral("– Kleinunternehmer (§ 19 UStG)");
        else if (s.kategorie.isEmpty() || s.kategorie.toUpper() == QLatin1String("S"))
            label += s.satz.isEmpty() ? s.kategorie : satz(s.satz);
        else
            label += satz(s.satz.isEmpty() ? QStringLiteral("0") : s.satz) + QStringLiteral(" – ") +
                     steuerkategorieName(s.kategorie);
        if (!s.basis.isEmpty())
            label += QStringLiteral(" auf ") + betragDe(s.basis);
        summe(label, s.betrag.isEmpty() ? QStringLiteral("0") : s.betrag);
        // The reason as written, else the code in words; the code beside a text that is not
        // the code itself, so an auditor finds the legal source.
        QString grund = s.befreiungsgrund;
        // Without a written reason, the code in words is used. A written reason that does not
        // already contain the code gets the code's text in brackets behind it.
        if (grund.isEmpty())
            grund = befreiungscodeText(s.befreiungsCode);
        else if (!s.befreiungsCode.isEmpty() && !grund.contains(s.befreiungsCode))
            grund += QStringLiteral(" (") + befreiungscodeText(s.befreiungsCode) + u')';
        // Exemption reasons are collected here and later make up the "Umsatzsteuer" text block,
        // each prefixed with its category name or "Kleinunternehmer".
        if (!grund.isEmpty()) {
            const QString name =
                klein ? QStringLiteral("Kleinunternehmer") : steuerkategorieName(s.kategorie);
            befreiungen << (name.isEmpty() ? grund : name + QStringLiteral(": ") + grund);
        }
    }
    summe(QStringLiteral("Umsatzsteuer"), a.ust);
    // Appended directly instead of through summe, so the amount is shown in the tax currency
    // rather than the invoice currency.
    if (!a.ustSteuerwaehrung.isEmpty())
        l.summen.append({QStringLiteral("Umsatzsteuer in %1").arg(a.steuerwaehrung),
                         betrag(a.ustSteuerwaehrung, a.steuerwaehrung)});
    summe(QStringLiteral("Gesamtbetrag"), a.brutto);
    // A prepaid amount is shown as a deduction, in the same way as the allowances.
    summe(QStringLiteral("Bereits gezahlt"), a.vorausbezahlt, false, true);
    summe(QStringLiteral("Rundung"), a.rundung);

    // The last row says which way the money goes: the reader of a received document is its
    // buyer, except for a self-billed invoice, which the buyer made and sent to the seller.
    const Zahlungsrichtung richtung = zahlungsrichtung(a.typCode);
    // A "-0.00" counts as not negative, so a zero payable amount never switches the label to a
    // credit.
    const bool negativ = a.zahlbetrag.trimmed().startsWith(u'-') && !istNull(a.zahlbetrag);
    const QString kaeufer = erstesNichtLeeres(a.kaeufer.name, QStringLiteral("Der Käufer"));
    // The payee is preferred over the seller's name as the receiving side in the "Wer zahlt"
    // sentence.
    const QString verkaeufer =
        erstesNichtLeeres(a.zahlungsempfaenger,
                          erstesNichtLeeres(a.verkaeufer.name, QStringLiteral("den Verkäufer")));
    QString zahlLabel = QStringLiteral("Zu zahlen");
    QString wer;
    // Normal and corrected invoices switch to a credit label only when the amount is negative; a
    // credit note with a positive amount gets a credit label, while a negative one keeps "Zu
    // zahlen". For example, a credit note of "120.00" received from a supplier reads "Gutschrift
    // zu deinen Gunsten". A self-billed invoice also names who pays whom, with the sides swapped
    // when the amount is negative.
    switch (richtung) {
    case Zahlungsrichtung::kaeuferZahlt:
    case Zahlungsrichtung::korrektur:
        if (negativ)
            zahlLabel = eigene ? QStringLiteral("Guthaben deines Kunden")
                               : QStringLiteral("Guthaben zu deinen Gunsten");
        break;
    case Zahlungsrichtung::gutschrift:
        if (!negativ)
            zahlLabel = eigene ? QStringLiteral("Gutschrift zugunsten deines Kunden")
                               : QStringLiteral("Gutschrift zu deinen Gunsten");
        break;
    case Zahlungsrichtung::selbstfakturiert:
        zahlLabel = QStringLiteral("Auszahlung");
        wer = negativ ? QStringLiteral("%1 zahlt an %2").arg(verkaeufer, kaeufer)
                      : QStringLiteral("%1 zahlt an %2").arg(kaeufer, verkaeufer);
        wer += QStringLiteral(" (Gutschrift im Gutschriftverfahren, vom Käufer ausgestellt)");
        break;
    case Zahlungsrichtung::keine:
        zahlLabel = QStringLiteral("Betrag");
        break;
    }
    // The label carries the direction, so the amount stands without a sign.
    const QString zahlWert = negativ && richtung != Zahlungsrichtung::keine
                                 ? ohneVorzeichen(a.zahlbetrag)
                                 : a.zahlbetrag;
    // The payable row is the only bold total.
    summe(zahlLabel, zahlWert, true);

    QStringList hinweise;
    // A note with a subject is prefixed by hinweisBetreff's text for it; a note without one shows
    // its text alone.
    for (const AnsichtHinweis &h : a.hinweise)
        hinweise << (h.betreff.isEmpty()
                         ? h.text
                         : hinweisBetreff(h.betreff) + QStringLiteral(": ") + h.text);
    if (!hinweise.isEmpty())
        l.texte.append({QStringLiteral("Hinweise"), hinweise});
    if (!a.zahlungsbedingungen.isEmpty()) {
        QStringList bedingungen;
        // Each line of the payment terms is handled separately, so Skonto lines are put into words
        // and any other line stays as written.
        for (const QString &z : a.zahlungsbedingungen.split(u'\n'))
            bedingungen << skontoLesbar(z, w);
        l.texte.append({QStringLiteral("Zahlungsbedingungen"), bedingungen});
    }
    if (!befreiungen.isEmpty())
        l.texte.append({QStringLiteral("Umsatzsteuer"), befreiungen});
    QStringList belege;
    for (const AnsichtBeleg &b : a.belege) {
        QStringList teile;
        // Skips repeated parts, so a file name equal to the identifier appears only once.
        for (const QString &t : {b.kennung, b.beschreibung, b.dateiname, b.adresse})
            if (!t.isEmpty() && !teile.contains(t))
                teile << t;
        if (!teile.isEmpty())
            belege << teile.join(QStringLiteral(" · "));
    }
    if (!belege.isEmpty())
        l.texte.append({QStringLiteral("Rechnungsbegründende Unterlagen"), belege});

    // Set only in the self-billed case, so other documents get no "Wer zahlt" row.
    if (!wer.isEmpty())
        l.zahlung.append({QStringLiteral("Wer zahlt"), wer});
    QStringList arten;
    // Deduplicated by the text, not the code, so 30 and 31 both read "Überweisung" once. The free
    // text is added in brackets only when it differs from every name.
    for (const QString &code : a.zahlungsarten)
        if (!code.isEmpty() && !arten.contains(zahlungsart(code)))
            arten << zahlungsart(code);
    if (!arten.isEmpty()) {
        QString t = arten.join(QStringLiteral(", "));
        if (!a.zahlungsartText.isEmpty() && !arten.contains(a.zahlungsartText))
            t += QStringLiteral(" (") + a.zahlungsartText + u')';
        l.zahlung.append({QStringLiteral("Zahlungsart"), t});
    }
    // Each account always gets an IBAN row; BIC and holder rows appear only when set.
    for (const Zahlungskonto &k : a.konten) {
        l.zahlung.append({QStringLiteral("IBAN"), ibanLesbar(k.iban)});
        if (!k.bic.isEmpty())
            l.zahlung.append({QStringLiteral("BIC"), k.bic});
        if (!k.inhaber.isEmpty())
            l.zahlung.append({QStringLiteral("Kontoinhaber"), k.inhaber});
    }
    if (!a.zahlungsempfaenger.isEmpty())
        l.zahlung.append({QStringLiteral("Zahlungsempfänger"), a.zahlungsempfaenger});
    if (!a.zahlungsempfaengerKennung.isEmpty())
        l.zahlung.append(
            {QStringLiteral("Kennung des Zahlungsempfängers"), a.zahlungsempfaengerKennung});
    if (!a.verwendungszweck.isEmpty())
        l.zahlung.append({QStringLiteral("Verwendungszweck"), a.verwendungszweck});
    if (!a.mandat.isEmpty())
        l.zahlung.append({QStringLiteral("Lastschrift-Mandat"),
                          a.mandat + QStringLiteral(" – der Betrag wird eingezogen")});
    if (!a.glaeubigerId.isEmpty())
        l.zahlung.append({QStringLiteral("Gläubiger-ID"), a.glaeubigerId});
    if (!a.lastschriftKonto.isEmpty())
        l.zahlung.append({QStringLiteral("Belastetes Konto"), ibanLesbar(a.lastschriftKonto)});
    // The closing amount row appears only when there is other payment data. The generic "Zu
    // zahlen" is renamed "Betrag", and zahlWert keeps it unsigned, like the totals row.
    if (!l.zahlung.isEmpty() && !a.zahlbetrag.isEmpty())
        l.zahlung.append(
            {zahlLabel == QLatin1String("Zu zahlen") ? QStringLiteral("Betrag") : zahlLabel,
             betrag(zahlWert, w), true});
    // Whether this is set also decides, just below, if a corrected invoice gets the warning about
    // paying only the difference.
    l.girocode = a.girocode();
    // A corrected invoice asks for its full amount; whoever paid the original pays the rest.
    if (l.girocode && richtung == Zahlungsrichtung::korrektur)
        l.zahlung.append({QStringLiteral("Achtung"),
                          a.vorgaenger.isEmpty()
                              ? QStringLiteral("Korrigierte Rechnung – hast du die ursprüngliche "
                                               "Rechnung schon bezahlt, zahle nur den Unterschied.")
                              : QStringLiteral("Korrektur zu Rechnung %1 – hast du diese schon "
                                               "bezahlt, zahle nur den Unterschied.")
                                    .arg(a.vorgaenger)});
    return l;
}

// Returns nothing for input starting with "%PDF-" and for data leseRechnungsansicht cannot read.
// Otherwise the view is built with the source "Gelesen aus <datei> (<syntax>)", with no third
// argument passed to lesefassung, and rendered by baueLesefassungPdf.
std::optional<QByteArray> eingangLesefassung(const QByteArray &original, const QString &datei) {
    if (original.startsWith("%PDF-"))
        return std::nullopt;
    const auto a = leseRechnungsansicht(original);
    if (!a)
        return std::nullopt;
    return baueLesefassungPdf(
        lesefassung(*a, QStringLiteral("Gelesen aus %1 (%2)").arg(datei, a->syntax)));
}

} // namespace kontorello::beleg

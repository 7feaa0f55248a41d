#include "domain/rechnung/belegtexte.h"

#include "domain/basis/format.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace kontorello::domain {

namespace {

// One row of the text table: a key and its text in each page language.
struct Zeile {
    // Compared with the UTF-8 bytes of the requested key, so keys match exactly, case included.
    const char *schluessel;
    // Column i belongs to Belegsprache value i; an empty entry makes belegtext fall back to
    // German.
    std::array<const char *, 7> texte; // in the order of Belegsprache
};

// Every fixed text of the printed page; one row per key.
const Zeile TABELLE[] = {
    {"titel.rechnung",
     {"RECHNUNG", "INVOICE", "FACTURE", "FATTURA", "FACTURA", "FACTUUR", "FAKTURA"}},
    {"titel.anzahlung",
     {"ANZAHLUNGSRECHNUNG", "PREPAYMENT INVOICE", "FACTURE D'ACOMPTE", "FATTURA DI ACCONTO",
      "FACTURA DE ANTICIPO", "VOORSCHOTFACTUUR", "FAKTURA ZALICZKOWA"}},
    {"titel.gutschrift",
     {"GUTSCHRIFT", "CREDIT NOTE", "AVOIR", "NOTA DI CREDITO", "NOTA DE CRÉDITO", "CREDITNOTA",
      "FAKTURA KORYGUJĄCA"}},
    {"titel.storno",
     {"STORNO/KORREKTUR", "CANCELLATION/CORRECTION", "ANNULATION/CORRECTION", "STORNO/CORREZIONE",
      "ANULACIÓN/CORRECCIÓN", "ANNULERING/CORRECTIE", "ANULOWANIE/KOREKTA"}},
    {"titel.angebot",
     {"ANGEBOT", "QUOTATION", "DEVIS", "OFFERTA", "PRESUPUESTO", "OFFERTE", "OFERTA"}},
    {"titel.entwurf", {"ENTWURF", "DRAFT", "BROUILLON", "BOZZA", "BORRADOR", "CONCEPT", "SZKIC"}},
    {"kopf.pos", {"Pos", "No.", "N°", "N.", "N.º", "Nr.", "Lp."}},
    {"kopf.bezeichnung",
     {"Bezeichnung", "Description", "Désignation", "Descrizione", "Descripción", "Omschrijving",
      "Nazwa"}},
    {"kopf.menge", {"Menge", "Qty", "Qté", "Q.tà", "Cant.", "Aantal", "Ilość"}},
    {"kopf.einzel",
     {"Einzel", "Unit price", "P. unit.", "Prezzo un.", "P. unit.", "Stukprijs", "Cena jedn."}},
    {"kopf.ust", {"USt", "VAT", "TVA", "IVA", "IVA", "Btw", "VAT"}},
    {"kopf.netto", {"Netto", "Net", "Net", "Netto", "Neto", "Netto", "Netto"}},
    {"summe.netto",
     {"Netto", "Net amount", "Montant net", "Imponibile", "Base imponible", "Nettobedrag",
      "Wartość netto"}},
    {"summe.ust", {"USt", "VAT", "TVA", "IVA", "IVA", "Btw", "VAT"}},
    {"summe.anzahlungen",
     {"abzgl. Anzahlungen", "less prepayments", "moins acomptes", "meno acconti", "menos anticipos",
      "minus voorschotten", "minus zaliczki"}},
    {"summe.gesamt",
     {"Gesamtbetrag", "Total amount", "Montant total", "Totale", "Importe total", "Totaalbedrag",
      "Kwota do zapłaty"}},
    {"kopf.angebotFuer",
     {"Angebot für", "Quotation for", "Devis pour", "Offerta per", "Presupuesto para",
      "Offerte voor", "Oferta dla"}},
    {"kopf.datum", {"Datum", "Date", "Date", "Data", "Fecha", "Datum", "Data"}},
    {"kopf.kundennummer",
     {"Kundennummer", "Customer no.", "N° client", "N. cliente", "N.º de cliente", "Klantnummer",
      "Nr klienta"}},
    {"kopf.datumOffenKurz",
     {"bei Ausstellung", "on issue", "à l'émission", "all'emissione", "al emitir", "bij uitgifte",
      "przy wystawieniu"}},
    {"kopf.rechnungsnr",
     {"Rechnungsnummer", "Invoice no.", "N° de facture", "N. fattura", "N.º de factura",
      "Factuurnummer", "Nr faktury"}},
    {"kopf.angebotsnr",
     {"Angebotsnummer", "Quotation no.", "N° de devis", "N. preventivo", "N.º de presupuesto",
      "Offertenummer", "Nr oferty"}},
    {"kopf.gutschriftnr",
     {"Gutschriftnummer", "Credit note no.", "N° d'avoir", "N. nota di credito", "N.º de abono",
      "Creditnotanummer", "Nr noty kredytowej"}},
    {"kopf.faellig",
     {"Fällig am", "Due date", "Échéance", "Scadenza", "Vencimiento", "Vervaldatum",
      "Termin płatności"}},
    {"kopf.ustId", {"USt-IdNr.", "VAT ID", "N° TVA", "P. IVA", "NIF-IVA", "Btw-nr.", "NIP"}},
    {"kopf.ustIdKunde",
     {"Ihre USt-IdNr.", "Your VAT ID", "Votre N° TVA", "Vostra P. IVA", "Su NIF-IVA", "Uw btw-nr.",
      "Wasz NIP"}},
    {"kopf.steuernr",
     {"Steuernummer", "Tax number", "N° fiscal", "Codice fiscale", "N.º fiscal", "Belastingnummer",
      "Numer podatkowy"}},
    {"fuss.kontakt",
     {"Kontakt", "Contact", "Contact", "Contatti", "Contacto", "Contact", "Kontakt"}},
    {"fuss.bank",
     {"Bankverbindung", "Bank details", "Coordonnées bancaires", "Coordinate bancarie",
      "Datos bancarios", "Bankgegevens", "Dane bankowe"}},
    {"fuss.steuer", {"Steuer", "Tax", "Fiscalité", "Fisco", "Fiscal", "Fiscaal", "Podatki"}},
    {"kopf.korrekturZu",
     {"Korrektur zu Rechnung", "Correction to invoice", "Correction de la facture",
      "Correzione della fattura", "Corrección de la factura", "Correctie op factuur",
      "Korekta faktury"}},
    {"zahlung.ziel",
     {"Zahlbar innerhalb von {tage} Tagen ab Rechnungsdatum.",
      "Payable within {tage} days of the invoice date.",
      "Payable sous {tage} jours à compter de la date de facture.",
      "Pagamento entro {tage} giorni dalla data della fattura.",
      "Pagadero en un plazo de {tage} días desde la fecha de la factura.",
      "Betaalbaar binnen {tage} dagen na factuurdatum.",
      "Płatne w ciągu {tage} dni od daty faktury."}},
    {"zahlung.qrCode",
     {"Mit der Banking-App scannen", "Scan with your banking app",
      "Scanner avec votre application bancaire", "Scansiona con l'app della tua banca",
      "Escanee con su aplicación bancaria", "Scan met uw bankapp", "Zeskanuj aplikacją bankową"}},
    {"angebot.gueltigBis",
     {"Dieses Angebot gilt bis zum {datum}.", "This quotation is valid until {datum}.",
      "Ce devis est valable jusqu'au {datum}.", "La presente offerta è valida fino al {datum}.",
      "Este presupuesto es válido hasta el {datum}.", "Deze offerte is geldig tot {datum}.",
      "Oferta ważna do {datum}."}},
    {"kopf.empfaenger",
     {"Rechnungsempfänger", "Bill to", "Destinataire de la facture", "Destinatario fattura",
      "Destinatario de la factura", "Factuurontvanger", "Odbiorca faktury"}},
    // The closing notes of an issued invoice and of a quote, whole sentences per language.
    {"fuss.maschinenlesbar",
     {"Enthält eine maschinenlesbare E-Rechnung (ZUGFeRD/Factur-X, EN 16931).",
      "Contains a machine-readable electronic invoice (ZUGFeRD/Factur-X, EN 16931).",
      "Contient une facture électronique lisible par machine (ZUGFeRD/Factur-X, EN 16931).",
      "Contiene una fattura elettronica leggibile da macchina (ZUGFeRD/Factur-X, EN 16931).",
      "Contiene una factura electrónica legible por máquina (ZUGFeRD/Factur-X, EN 16931).",
      "Bevat een machineleesbare elektronische factuur (ZUGFeRD/Factur-X, EN 16931).",
      "Zawiera fakturę elektroniczną do odczytu maszynowego (ZUGFeRD/Factur-X, EN 16931)."}},
    {"fuss.angebot",
     {"Angebot, keine Rechnung - es entsteht keine Zahlungspflicht.",
      "Quotation, not an invoice - no obligation to pay arises.",
      "Devis, et non facture - aucune obligation de paiement n'en découle.",
      "Offerta, non fattura - non sorge alcun obbligo di pagamento.",
      "Presupuesto, no factura - no genera ninguna obligación de pago.",
      "Offerte, geen factuur - er ontstaat geen betalingsverplichting.",
      "Oferta, nie faktura - nie powstaje obowiązek zapłaty."}},
    {"fuss.erechnung",
     {"E-Rechnung (ZUGFeRD/Factur-X, EN 16931).",
      "Electronic invoice (ZUGFeRD/Factur-X, EN 16931).",
      "Facture électronique (ZUGFeRD/Factur-X, EN 16931).",
      "Fattura elettronica (ZUGFeRD/Factur-X, EN 16931).",
      "Factura electrónica (ZUGFeRD/Factur-X, EN 16931).",
      "Elektronische factuur (ZUGFeRD/Factur-X, EN 16931).",
      "Faktura elektroniczna (ZUGFeRD/Factur-X, EN 16931)."}},
};

// Unit words per language as "one|many|fraction"; a missing form takes the one before it.
// Polish uses the usual abbreviations where it can. The first seven are offered in the form;
// the rest are common UN/ECE Recommendation 20 codes met on received invoices.
struct Einheitzeile {
    // Matched exactly, so "c62" is not found and einheitText returns it unchanged.
    const char *code;
    // Each entry holds up to three forms split at '|'; a single word such as "kg" serves every
    // count.
    std::array<const char *, 7> formen;
};
// H87 and EA carry the same words as C62, so received invoices using either code print like
// pieces.
const Einheitzeile EINHEITEN[] = {
    {"C62",
     {"Stück", "piece|pieces", "pièce|pièces", "pezzo|pezzi", "unidad|unidades", "stuk|stuks",
      "szt."}},
    {"HUR",
     {"Stunde|Stunden", "hour|hours", "heure|heures", "ora|ore", "hora|horas", "uur", "godz."}},
    {"DAY",
     {"Tag|Tage", "day|days", "jour|jours", "giorno|giorni", "día|días", "dag|dagen",
      "dzień|dni|dnia"}},
    {"MTK", {"m²", "m²", "m²", "m²", "m²", "m²", "m²"}},
    {"MTR", {"Meter", "metre|metres", "mètre|mètres", "metro|metri", "metro|metros", "meter", "m"}},
    {"KGM", {"kg", "kg", "kg", "kg", "kg", "kg", "kg"}},
    {"LTR", {"Liter", "litre|litres", "litre|litres", "litro|litri", "litro|litros", "liter", "l"}},
    {"LS", {"pauschal", "lump sum", "forfait", "forfait", "global", "forfaitair", "ryczałt"}},
    {"H87",
     {"Stück", "piece|pieces", "pièce|pièces", "pezzo|pezzi", "unidad|unidades", "stuk|stuks",
      "szt."}},
    {"EA",
     {"Stück", "piece|pieces", "pièce|pièces", "pezzo|pezzi", "unidad|unidades", "stuk|stuks",
      "szt."}},
    {"MIN",
     {"Minute|Minuten", "minute|minutes", "minute|minutes", "minuto|minuti", "minuto|minutos",
      "minuut|minuten", "min"}},
    {"WEE",
     {"Woche|Wochen", "week|weeks", "semaine|semaines", "settimana|settimane", "semana|semanas",
      "week|weken", "tydz."}},
    {"MON",
     {"Monat|Monate", "month|months", "mois", "mese|mesi", "mes|meses", "maand|maanden", "mies."}},
    {"ANN",
     {"Jahr|Jahre", "year|years", "an|ans", "anno|anni", "año|años", "jaar|jaren", "rok|lat|roku"}},
    {"SET", {"Satz|Sätze", "set|sets", "lot|lots", "set", "juego|juegos", "set|sets", "kpl."}},
    {"PR", {"Paar", "pair|pairs", "paire|paires", "paio|paia", "par|pares", "paar", "para"}},
    {"TNE", {"t", "t", "t", "t", "t", "t", "t"}},
    {"GRM", {"g", "g", "g", "g", "g", "g", "g"}},
    {"KMT", {"km", "km", "km", "km", "km", "km", "km"}},
    {"CMT", {"cm", "cm", "cm", "cm", "cm", "cm", "cm"}},
    {"MMT", {"mm", "mm", "mm", "mm", "mm", "mm", "mm"}},
    {"MTQ", {"m³", "m³", "m³", "m³", "m³", "m³", "m³"}},
    {"MLT", {"ml", "ml", "ml", "ml", "ml", "ml", "ml"}},
    {"KWH", {"kWh", "kWh", "kWh", "kWh", "kWh", "kWh", "kWh"}},
    {"P1", {"%", "%", "%", "%", "%", "%", "%"}},
};

// Linear scan; nullptr for an unknown key, which belegtext then returns as the text itself.
const Zeile *finde(const QString &schluessel) {
    const QByteArray s = schluessel.toUtf8();
    const auto it = std::find_if(std::begin(TABELLE), std::end(TABELLE),
                                 [&](const Zeile &z) { return s == z.schluessel; });
    return it == std::end(TABELLE) ? nullptr : it;
}

// A value cast from an out-of-range integer reads as German instead of past the arrays.
int gueltig(int wert) {
    // Seven is the number of languages and thus of columns in both tables.
    return wert >= 0 && wert < 7 ? wert : 0;
}

} // namespace

// Compares against each code in list order; no match, including a different case, gives German.
Belegsprache Belegsprache::aus(const QString &code) {
    for (const Belegsprache s : alle())
        if (s.code() == code)
            return s;
    return de;
}

const std::array<Belegsprache, 7> &Belegsprache::alle() {
    // Built once on first call and handed out by reference.
    static const std::array<Belegsprache, 7> liste = {de, en, fr, it, es, nl, pl};
    return liste;
}

QString Belegsprache::code() const {
    static const char *const codes[] = {"de", "en", "fr", "it", "es", "nl", "pl"};
    // gueltig keeps the index inside the seven codes.
    return QString::fromLatin1(codes[gueltig(wert_)]);
}

QString Belegsprache::bezeichnung() const {
    static const char *const namen[] = {"Deutsch", "English",    "Français", "Italiano",
                                        "Español", "Nederlands", "Polski"};
    return QString::fromUtf8(namen[gueltig(wert_)]);
}

QString belegtext(const QString &schluessel, Belegsprache sprache, const Belegwerte &werte) {
    const Zeile *zeile = finde(schluessel);
    // An unknown key is returned as it is, so it shows on the page instead of vanishing.
    if (!zeile)
        return schluessel;
    // The enumerator value is the column; it is checked against the row size, and an out-of-range
    // value yields empty text, which the next step replaces with German.
    const auto spalte = std::size_t(Belegsprache::Wert(sprache));
    QString text =
        spalte < zeile->texte.size() ? QString::fromUtf8(zeile->texte[spalte]) : QString();
    if (text.isEmpty())
        text = QString::fromUtf8(zeile->texte[0]);
    // Pairs are applied in list order and replace every occurrence, so a value that contains the
    // placeholder of a later pair is filled as well.
    for (const auto &[name, wert] : werte)
        text.replace(u'{' + name + u'}', wert);
    return text;
}

QString belegtextZweisprachig(const QString &schluessel, Belegsprache sprache,
                              const Belegwerte &werte) {
    // German is needed in every case: as the whole answer for German and as the second half
    // otherwise.
    const QString deutsch = belegtext(schluessel, Belegsprache::de, werte);
    if (sprache == Belegsprache::de)
        return deutsch;
    const QString text = belegtext(schluessel, sprache, werte);
    // Where a language's text equals the German, as "Netto" for "kopf.netto" in Dutch, it prints
    // once instead of "Netto / Netto".
    return text == deutsch ? text : text + QStringLiteral(" / ") + deutsch;
}

QString mengeText(qint64 tausendstel, Belegsprache sprache) {
    // German style by default: '.' groups thousands and ',' starts the fraction. English swaps the
    // two; French and Polish group with a no-break space and keep the comma.
    QChar gruppe = u'.', komma = u',';
    if (sprache == Belegsprache::en)
        std::swap(gruppe, komma);
    else if (sprache == Belegsprache::fr || sprache == Belegsprache::pl)
        gruppe = QChar(0x00A0); // a space that never breaks a number apart
    // Unsigned magnitude: also exact for the most negative quantity.
    const quint64 betrag = tausendstel < 0 ? 0 - quint64(tausendstel) : quint64(tausendstel);
    // Whole units of the quantity: 12345678 thousandths gives 12345.
    QString ganz = QString::number(betrag / 1000);
    // Inserts from the right every three digits, stopping before position 0 so no separator leads:
    // "1234567" gets one at 4, then at 1, giving "1.234.567".
    for (qsizetype i = ganz.size() - 3; i > 0; i -= 3)
        ganz.insert(i, gruppe);
    QString s = (tausendstel < 0 ? QStringLiteral("-") : QString()) + ganz;
    // The fraction appears only when non-zero; padded to three digits, then trailing zeros cut:
    // 2500 gives "500" then "5", so "2,5"; 2050 gives "050" then "05", so "2,05".
    if (const quint64 rest = betrag % 1000; rest != 0) {
        QString bruch = QString::number(rest).rightJustified(3, u'0');
        while (bruch.endsWith(u'0'))
            bruch.chop(1);
        s += komma + bruch;
    }
    return s;
}

QString einheitText(const QString &code, qint64 tausendstel, Belegsprache sprache) {
    const QByteArray c = code.toUtf8();
    const auto it = std::find_if(std::begin(EINHEITEN), std::end(EINHEITEN),
                                 [&](const Einheitzeile &e) { return c == e.code; });
    if (it == std::end(EINHEITEN))
        return code;
    const QStringList formen =
        QString::fromUtf8(it->formen[std::size_t(gueltig(Belegsprache::Wert(sprache)))])
            .split(u'|');
    // The sign is ignored for the form, so -1 piece still reads in the singular.
    const quint64 betrag = tausendstel < 0 ? 0 - quint64(tausendstel) : quint64(tausendstel);
    // 0 = one, 1 = many, 2 = a fraction (Polish genitive singular).
    int form = betrag == 1000 ? 0 : 1;
    if (sprache == Belegsprache::fr && betrag < 2000)
        form = 0;
    else if (sprache == Belegsprache::pl && betrag % 1000 != 0)
        form = 2;
    // A row with fewer forms uses its last one: "szt." for every Polish count, "uur" for every
    // Dutch one.
    return formen[std::min<qsizetype>(form, formen.size() - 1)];
}

QString mengeMitEinheit(qint64 tausendstel, const QString &code, Belegsprache sprache) {
    // A lump sum of exactly one prints the unit word alone, "pauschal"; any other quantity of "LS"
    // keeps its number.
    if (code == QLatin1String("LS") && tausendstel == 1000)
        return einheitText(code, tausendstel, sprache);
    return mengeText(tausendstel, sprache) + u' ' + einheitText(code, tausendstel, sprache);
}

namespace {
bool englisch(Belegsprache sprache) {
    return sprache == Belegsprache::en;
}
} // namespace

QString geldText(qint64 cent, const QString &waehrung, Belegsprache sprache) {
    const bool euro = waehrung == QLatin1String("EUR");
    // Every language but English keeps eur()'s German grouping with the symbol or code after the
    // number, French and Polish included, unlike mengeText.
    if (!englisch(sprache))
        return eur(cent) + u' ' + (euro ? QStringLiteral("€") : waehrung);
    // The German grouping with the two separators swapped.
    QString zahl = eur(cent);
    // One pass swaps each separator once, so a dot made from a comma is not turned back:
    // "1.399,44" becomes "1,399.44".
    for (QChar &c : zahl) {
        if (c == u'.')
            c = u',';
        else if (c == u',')
            c = u'.';
    }
    // The minus is moved before the currency, giving "-€28.56" or "-USD 28.56" instead of a sign
    // after the symbol.
    const bool negativ = zahl.startsWith(u'-');
    if (negativ)
        zahl.remove(0, 1);
    return (negativ ? QStringLiteral("-") : QString()) +
           (euro ? QStringLiteral("€") : waehrung + u' ') + zahl;
}

QString prozentText(int bp, Belegsprache sprache) {
    // Basis points times ten are thousandths of a percent: 250 gives 2500, written "2,5"; 200
    // gives 2000, written "2".
    QString zahl = mengeText(qint64(bp) * 10, sprache);
    // English puts the sign right after the number; every other language puts a space before it.
    return englisch(sprache) ? zahl + u'%' : zahl + QStringLiteral(" %");
}

QString skontoText(int prozentBp, std::optional<QDate> bis, int tage, qint64 basisCent,
                   const QString &waehrung, Belegsprache sprache) {
    // Any language other than English gets the German sentence and German number style.
    const Belegsprache s = englisch(sprache) ? Belegsprache::en : Belegsprache::de;
    // Rate times amount over 10000, half away from zero, exact in integers.
    const qint64 produkt = basisCent * prozentBp;
    // Rounds half away from zero, mirrored for negative bases. Example: 142800 cents at 200 bp
    // gives 28560000, plus 5000 and divided by 10000 gives 2856, that is 28,56 €.
    const qint64 abzug = produkt >= 0 ? (produkt + 5000) / 10000 : -((-produkt + 5000) / 10000);
    const QString prozent = prozentText(prozentBp, s);
    const QString betrag = geldText(abzug, waehrung, s);
    // Computed from the rounded discount, so discount and remainder always add up to the base:
    // 142800 - 2856 = 139944, read 1.399,44 €.
    const QString rest = geldText(basisCent - abzug, waehrung, s);
    if (s == Belegsprache::en) {
        // A given date takes precedence over the day count and is written with datumDe in both
        // sentences.
        const QString wann = bis ? QStringLiteral("by %1").arg(datumDe(*bis))
                                 : QStringLiteral("within %1 days").arg(tage);
        return QStringLiteral("If paid %1: %2 early-payment discount (%3), amount payable %4.")
            .arg(wann, prozent, betrag, rest);
    }
    const QString wann = bis ? QStringLiteral("bis zum %1").arg(datumDe(*bis))
                             : QStringLiteral("innerhalb von %1 Tagen").arg(tage);
    return QStringLiteral("Bei Zahlung %1 %2 Skonto (%3), zu zahlen %4.")
        .arg(wann, prozent, betrag, rest);
}

} // namespace kontorello::domain

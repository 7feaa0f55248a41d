/*
 * Derives dunning state from the archived invoices. offenePosten takes each invoice's payment
 * state from zahlungsstaende, keeps the open ones with a valid due date, counts whole days overdue
 * and picks the level to offer with angeboteneStufe. It sorts the result most overdue first.
 * summenOffen and summeOffen total the open amounts. mahntext writes the subject and German letter
 * text at a chosen level. It names earlier letters recorded with the invoice, and
 * istGeschaeftskunde decides whether the lump-sum paragraph may appear.
 */
#include "domain/ausgang/mahnung.h"

#include "domain/basis/format.h"

#include <QRegularExpression>
#include <algorithm>

namespace kontorello::domain {

namespace {

// Milliseconds in a day of 24 hours.
constexpr qint64 MS_PRO_TAG = 86'400'000;

// German enumeration of dates: empty gives an empty string, one date stands alone, two give "A und
// B", three give "A, B und C".
QString datumsliste(const QList<QDate> &daten) {
    QStringList teile;
    for (const QDate &d : daten)
        teile << datumDe(d);
    if (teile.size() <= 1)
        return teile.join(QString());
    const QString letztes = teile.takeLast();
    return teile.join(QStringLiteral(", ")) + QStringLiteral(" und ") + letztes;
}

} // namespace

QString titel(Mahnstufe stufe) {
    switch (stufe) {
    case Mahnstufe::keine:
        return QStringLiteral("Hinweis");
    case Mahnstufe::erinnerung:
        return QStringLiteral("Zahlungserinnerung");
    case Mahnstufe::ersteMahnung:
        return QStringLiteral("1. Mahnung");
    case Mahnstufe::zweiteMahnung:
        return QStringLiteral("2. Mahnung");
    }
    // Reached only for a value outside the four enumerators.
    return QString();
}

QString bezeichnung(Mahnstufe stufe) {
    return stufe == Mahnstufe::keine ? QStringLiteral("nicht fällig") : titel(stufe);
}

// The bounds are exclusive. 3 days gives keine, 4 erinnerung, 15 ersteMahnung, 31 zweiteMahnung. A
// negative count gives keine.
Mahnstufe mahnstufeFuer(qint64 tageUeberfaellig) {
    if (tageUeberfaellig > 30)
        return Mahnstufe::zweiteMahnung;
    if (tageUeberfaellig > 14)
        return Mahnstufe::ersteMahnung;
    if (tageUeberfaellig > 3)
        return Mahnstufe::erinnerung;
    return Mahnstufe::keine;
}

Mahnstufe hoechsteGesendete(const QList<GesendeteMahnung> &gesendet) {
    // Recorded levels are clamped to 1..3, so a stored 0 counts as a reminder and 5 as a second
    // dunning. An empty list stays 0, which casts to keine.
    int hoechste = 0;
    for (const GesendeteMahnung &m : gesendet)
        hoechste = std::max(hoechste, std::clamp(m.stufe, 1, 3));
    return static_cast<Mahnstufe>(hoechste);
}

// Example: 40 days overdue asks for zweiteMahnung (3). With only a reminder sent (1) the cap is 2,
// so ersteMahnung is offered. With nothing sent the cap is 1, so erinnerung is offered.
Mahnstufe angeboteneStufe(qint64 tageUeberfaellig, const QList<GesendeteMahnung> &gesendet) {
    const int nachTagen = static_cast<int>(mahnstufeFuer(tageUeberfaellig));
    const int naechste = std::min(static_cast<int>(hoechsteGesendete(gesendet)) + 1, 3);
    return static_cast<Mahnstufe>(std::min(nachTagen, naechste));
}

QList<OffenerPosten> offenePosten(const QList<AbgelegteRechnung> &rechnungen,
                                  const QDateTime &heute) {
    // States are looked up by invoice number.
    const QHash<QString, Zahlungsstand> staende = zahlungsstaende(rechnungen, heute.date());
    QList<OffenerPosten> posten;
    for (const AbgelegteRechnung &r : rechnungen) {
        const Zahlungsstand stand = staende.value(r.nummer);
        if (!stand.istOffen() || !r.datum.isValid() || !stand.faelligAm.isValid())
            continue;
        OffenerPosten p;
        p.rechnung = r;
        p.stand = stand;
        // The due day is taken at local midnight.
        p.faelligAm = QDateTime(stand.faelligAm, QTime(0, 0));
        // C++ division truncates toward zero, as the day count must.
        p.tageUeberfaellig = p.faelligAm.msecsTo(heute) / MS_PRO_TAG;
        p.mahnstufe = angeboteneStufe(p.tageUeberfaellig, r.mahnungen);
        posten.append(std::move(p));
    }
    // The sort is stable, so invoices with equal days keep their archive order.
    std::stable_sort(posten.begin(), posten.end(), [](const auto &a, const auto &b) {
        return a.tageUeberfaellig > b.tageUeberfaellig;
    });
    return posten;
}

QMap<QString, qint64> summenOffen(const QList<OffenerPosten> &posten) {
    QMap<QString, qint64> summen;
    for (const OffenerPosten &p : posten)
        summen[p.stand.waehrung] += p.stand.offen;
    return summen;
}

qint64 summeOffen(const QList<OffenerPosten> &posten) {
    // Gives 0 when no open item is in EUR.
    return summenOffen(posten).value(QStringLiteral("EUR"));
}

bool istGeschaeftskunde(const AbgelegteRechnung &rechnung) {
    // A non-empty string at kaeufer.ustId in the blueprint is enough. A Fehler thrown while
    // reading the blueprint is ignored, and the decision falls to the name.
    if (!rechnung.bauplan.empty()) {
        try {
            const Bauplan &b = rechnung.bauplan.wert();
            const auto k = b.find("kaeufer");
            if (k != b.end() && k->is_object()) {
                const auto id = k->find("ustId");
                if (id != k->end() && id->is_string() && !id->get<std::string>().empty())
                    return true;
            }
        } catch (const Fehler &) {
        }
    }
    // The legal forms a company name carries, as whole words.
    static const QRegularExpression rechtsform(
        QStringLiteral("(^|[\\s,(])(GmbH|gGmbH|mbH|AG|UG|KG|KGaA|OHG|GbR|PartG|PartGmbB|SE|eG|"
                       "e\\.\\s?K\\.?|e\\.\\s?Kfm\\.?|e\\.\\s?Kfr\\.?|e\\.\\s?V\\.?|Ltd\\.?|"
                       "Limited|Inc\\.?|LLC|LLP|S\\.?A\\.?|SARL|S\\.?r\\.?l\\.?|B\\.?V\\.?|"
                       "N\\.?V\\.?|S\\.?p\\.?A\\.?|AB|AS|ApS|Oy|sp\\.\\s?z\\s?o\\.?\\s?o\\.?)"
                       "(?=$|[\\s,.)&])"));
    // The form must stand alone. Start, whitespace, comma or parenthesis must come before it; end,
    // whitespace, comma, dot, parenthesis or & after it. "Kunde AG" and "Müller GmbH & Co. KG"
    // match, "Agentur" does not.
    return rechtsform.match(rechnung.kunde).hasMatch();
}

std::pair<QString, QString> mahntext(const OffenerPosten &posten, const QString &absenderName,
                                     bool pauschale, Mahnstufe gewaehlt, const Uhr &uhr) {
    const AbgelegteRechnung &r = posten.rechnung;
    const Zahlungsstand &stand = posten.stand;
    // A second dunning sets 7 days; every other level sets 10.
    const int fristTage = gewaehlt == Mahnstufe::zweiteMahnung ? 7 : 10;
    // The deadline counts from the clock's moment, not from the day used to compute the open item.
    const QString frist = datumDe(uhr.jetzt().addDays(fristTage).date());
    const QString faellig = datumDe(posten.faelligAm.date());
    const QString tage = QString::number(posten.tageUeberfaellig);
    QString bezug =
        QStringLiteral("Rechnung %1 vom %2 über %3")
            .arg(r.nummer, datumDe(r.datum), betragMitWaehrung(stand.forderung, stand.waehrung));
    // After a part payment, the still open amount is named next to the full claim.
    if (stand.offen != stand.forderung)
        bezug += QStringLiteral(" (offen: %1)").arg(betragMitWaehrung(stand.offen, stand.waehrung));
    const QString betreff = QStringLiteral("%1 – Rechnung %2").arg(titel(gewaehlt), r.nummer);
    // Only letters of a lower level than this one can be "earlier" letters.
    QList<QDate> erinnerungen, fruehere;
    // Letters at or above the chosen level are skipped. All lower ones feed the second dunning's
    // wording; reminders alone feed the first dunning's.
    for (const GesendeteMahnung &m : r.mahnungen) {
        if (m.stufe >= static_cast<int>(gewaehlt))
            continue;
        fruehere << m.am;
        if (m.stufe == static_cast<int>(Mahnstufe::erinnerung))
            erinnerungen << m.am;
    }

    QStringList zeilen{QStringLiteral("Guten Tag,"), QString()};
    switch (gewaehlt) {
    case Mahnstufe::zweiteMahnung:
        // Without earlier letters the wording only states that no payment has come in.
        if (fruehere.isEmpty())
            zeilen << QStringLiteral("die %1 ist seit %2 Tagen überfällig. Ein Zahlungseingang")
                          .arg(bezug, tage)
                   << QStringLiteral("liegt uns bisher nicht vor.");
        else
            zeilen << QStringLiteral("die %1 ist seit %2 Tagen überfällig. Unsere Schreiben")
                          .arg(bezug, tage)
                   << QStringLiteral("vom %1 blieben ohne Zahlungseingang.")
                          .arg(datumsliste(fruehere));
        zeilen << QString()
               << QStringLiteral("Wir setzen Ihnen eine letzte Frist bis zum %1. Nach").arg(frist)
               << QStringLiteral("fruchtlosem Ablauf behalten wir uns weitere Schritte vor.");
        break;
    case Mahnstufe::ersteMahnung:
        zeilen << QStringLiteral("die %1 ist seit dem %2 fällig, also seit").arg(bezug, faellig);
        if (erinnerungen.isEmpty())
            zeilen
                << QStringLiteral("%1 Tagen. Bisher konnten wir keinen Zahlungseingang").arg(tage)
                << QStringLiteral("feststellen.");
        else
            zeilen << QStringLiteral("%1 Tagen. Trotz unserer Erinnerung vom %2 konnten wir")
                          .arg(tage, datumsliste(erinnerungen))
                   << QStringLiteral("bisher keinen Zahlungseingang feststellen.");
        zeilen << QString()
               << QStringLiteral("Wir bitten Sie, den offenen Betrag bis zum %1 zu überweisen.")
                      .arg(frist)
               << QStringLiteral("Sollte es Gründe geben, die einer Zahlung entgegenstehen, "
                                 "sprechen Sie")
               << QStringLiteral("uns bitte an — eine Lösung finden wir meist schneller als "
                                 "gedacht.");
        break;
    case Mahnstufe::erinnerung:
        zeilen
            << QStringLiteral("sicher ist es nur untergegangen: Die %1 war am %2 fällig.")
                   .arg(bezug, faellig)
            << QStringLiteral("Ein Zahlungseingang liegt uns bisher nicht vor.") << QString()
            << QStringLiteral("Bitte gleichen Sie den Betrag bis zum %1 aus. Falls Sie").arg(frist)
            << QStringLiteral("die Zahlung bereits veranlasst haben, betrachten Sie diese "
                              "Nachricht")
            << QStringLiteral("als gegenstandslos.");
        break;
    case Mahnstufe::keine:
        // A notice for an invoice not yet due carries no deadline.
        zeilen << QStringLiteral("zur Erinnerung: Die %1 wird am %2 fällig.").arg(bezug, faellig);
        break;
    }
    // The lump sum of § 288 Abs. 5 BGB is owed only once the debtor is in default, so it
    // belongs in dunning letters, never in a reminder or a note on an invoice not yet due.
    // Consumers do not owe it at all.
    if (pauschale && istGeschaeftskunde(r) &&
        (gewaehlt == Mahnstufe::ersteMahnung || gewaehlt == Mahnstufe::zweiteMahnung))
        zeilen << QString()
               << QStringLiteral("Gemäß § 288 Abs. 5 BGB berechnen wir zusätzlich eine Pauschale "
                                 "von 40,00 EUR. Diese gilt nur im Geschäftsverkehr zwischen "
                                 "Unternehmen.");
    zeilen << QString() << QStringLiteral("Mit freundlichen Grüßen") << absenderName;
    // The empty entries become blank lines once the lines are joined with newlines.
    return {betreff, zeilen.join(QLatin1Char('\n'))};
}

} // namespace kontorello::domain

#include "domain/ausgang/mahnung.h"

#include "domain/basis/format.h"

#include <algorithm>

namespace kontorello::domain {

namespace {

constexpr int STANDARD_ZIEL_TAGE = 14;
constexpr qint64 MS_PRO_TAG = 86'400'000;

int zahlungsziel(const Bauplan &bauplan) {
    if (!bauplan.is_object())
        return STANDARD_ZIEL_TAGE;
    const auto it = bauplan.find("zahlungszielTage");
    if (it == bauplan.end() || !it->is_number_integer())
        return STANDARD_ZIEL_TAGE;
    const qint64 tage = it->get<qint64>();
    // An absurd term would leave the date range; treat it like a missing one.
    if (tage < -100000 || tage > 100000)
        return STANDARD_ZIEL_TAGE;
    return static_cast<int>(tage);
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
    return QString();
}

QString bezeichnung(Mahnstufe stufe) {
    return stufe == Mahnstufe::keine ? QStringLiteral("nicht fällig") : titel(stufe);
}

Mahnstufe mahnstufeFuer(qint64 tageUeberfaellig) {
    if (tageUeberfaellig > 30)
        return Mahnstufe::zweiteMahnung;
    if (tageUeberfaellig > 14)
        return Mahnstufe::ersteMahnung;
    if (tageUeberfaellig > 3)
        return Mahnstufe::erinnerung;
    return Mahnstufe::keine;
}

QList<OffenerPosten> offenePosten(const QList<AbgelegteRechnung> &rechnungen,
                                  const QDateTime &heute) {
    QList<OffenerPosten> posten;
    for (const AbgelegteRechnung &r : rechnungen) {
        if (r.bezahltAm || r.typ == Belegart::korrektur || r.storniertDurch || r.verrechnetIn ||
            r.brutto <= 0 || !r.datum.isValid())
            continue;
        OffenerPosten p;
        p.rechnung = r;
        p.faelligAm = QDateTime(r.datum.addDays(zahlungsziel(r.bauplan)), QTime(0, 0));
        // C++ division truncates toward zero, as the day count must.
        p.tageUeberfaellig = p.faelligAm.msecsTo(heute) / MS_PRO_TAG;
        p.mahnstufe = mahnstufeFuer(p.tageUeberfaellig);
        posten.append(std::move(p));
    }
    std::stable_sort(posten.begin(), posten.end(), [](const auto &a, const auto &b) {
        return a.tageUeberfaellig > b.tageUeberfaellig;
    });
    return posten;
}

qint64 summeOffen(const QList<OffenerPosten> &posten) {
    qint64 summe = 0;
    for (const OffenerPosten &p : posten)
        summe += p.rechnung.brutto;
    return summe;
}

std::pair<QString, QString> mahntext(const OffenerPosten &posten, const QString &absenderName,
                                     bool pauschale, Mahnstufe gewaehlt, const Uhr &uhr) {
    const AbgelegteRechnung &r = posten.rechnung;
    const int fristTage = gewaehlt == Mahnstufe::zweiteMahnung ? 7 : 10;
    const QString frist = datumDe(uhr.jetzt().addDays(fristTage).date());
    const QString faellig = datumDe(posten.faelligAm.date());
    const QString tage = QString::number(posten.tageUeberfaellig);
    const QString bezug = QStringLiteral("Rechnung %1 vom %2 über %3 EUR")
                              .arg(r.nummer, datumDe(r.datum), eur(r.brutto));
    const QString betreff = QStringLiteral("%1 – Rechnung %2").arg(titel(gewaehlt), r.nummer);

    QStringList zeilen{QStringLiteral("Guten Tag,"), QString()};
    switch (gewaehlt) {
    case Mahnstufe::zweiteMahnung:
        zeilen << QStringLiteral("die %1 ist seit %2 Tagen überfällig. Unsere bisherigen")
                      .arg(bezug, tage)
               << QStringLiteral("Schreiben blieben ohne Zahlungseingang.") << QString()
               << QStringLiteral("Wir setzen Ihnen eine letzte Frist bis zum %1. Nach").arg(frist)
               << QStringLiteral("fruchtlosem Ablauf behalten wir uns weitere Schritte vor.");
        break;
    case Mahnstufe::ersteMahnung:
        zeilen << QStringLiteral("die %1 ist seit dem %2 fällig, also seit").arg(bezug, faellig)
               << QStringLiteral("%1 Tagen. Trotz unserer Erinnerung konnten wir bisher").arg(tage)
               << QStringLiteral("keinen Zahlungseingang feststellen.") << QString()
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
        zeilen << QStringLiteral("zur Erinnerung: Die %1 wird am %2 fällig.").arg(bezug, faellig);
        break;
    }
    // The lump sum of § 288 Abs. 5 BGB is owed only once the debtor is in default, so it
    // belongs in dunning letters, never in a reminder or a note on an invoice not yet due.
    if (pauschale && (gewaehlt == Mahnstufe::ersteMahnung || gewaehlt == Mahnstufe::zweiteMahnung))
        zeilen << QString()
               << QStringLiteral("Gemäß § 288 Abs. 5 BGB berechnen wir zusätzlich eine Pauschale "
                                 "von 40,00 EUR. Diese gilt nur im Geschäftsverkehr zwischen "
                                 "Unternehmen.");
    zeilen << QString() << QStringLiteral("Mit freundlichen Grüßen") << absenderName;
    return {betreff, zeilen.join(QLatin1Char('\n'))};
}

} // namespace kontorello::domain

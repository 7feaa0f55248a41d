/*
 * Works out what an issued invoice still owes from its gross amount, the credit notes, corrections
 * and settled down payments in the archive, and the payments recorded on it. sammle collects those
 * deductions per invoice number into an Abzuege entry. stand turns one invoice and its entry into
 * a Zahlungsstand with due date, claim, paid and open amounts and status. zahlungsstand collects
 * only for one invoice, while zahlungsstaende collects for the whole archive in one pass. The
 * remaining functions write status labels and amounts for display.
 */
#include "domain/ausgang/zahlungsstand.h"

#include "domain/basis/format.h"

namespace kontorello::domain {

namespace {

constexpr int STANDARD_ZIEL_TAGE = 14;

// Payment term in days from the record's layout. A negative term within range is kept, and it puts
// the due date before the invoice date.
int zahlungsziel(const AbgelegterBauplan &bauplan) {
    const std::optional<qint64> tage = bauplan.obereZahl("zahlungszielTage");
    // An absurd term would leave the date range; treat it like a missing one.
    if (!tage || *tage < -100000 || *tage > 100000)
        return STANDARD_ZIEL_TAGE;
    return static_cast<int>(*tage);
}

qint64 betrag(qint64 cent) {
    return cent < 0 ? -cent : cent;
}

// What other records of the archive take off an invoice's gross amount.
struct Abzuege {
    qint64 gutschriften = 0; // credit notes and corrections referring to it
    qint64 anzahlungen = 0;  // down payments its final invoice deducted
};

// Deductions are keyed by the number the record points to, not by its own number, so each one
// lands on the invoice it reduces. A down payment adds its gross with its own sign.
void sammle(const AbgelegteRechnung &r, QHash<QString, Abzuege> &abzuege) {
    // A credit note or correction lowers what its invoice owes, whichever sign it was written
    // with; one that was itself cancelled lowers nothing.
    if ((r.typ == Belegart::gutschrift || r.typ == Belegart::korrektur) && r.referenzAuf &&
        !r.storniertDurch)
        abzuege[*r.referenzAuf].gutschriften += betrag(r.brutto);
    if (r.typ == Belegart::anzahlung && r.verrechnetIn)
        abzuege[*r.verrechnetIn].anzahlungen += r.brutto;
}

Zahlungsstand stand(const AbgelegteRechnung &r, const Abzuege &abzug, const QDate &heute) {
    Zahlungsstand z;
    z.waehrung = r.bauplan.empty()
                     ? QStringLiteral("EUR")
                     : r.bauplan.oberesText("waehrung").value_or(QStringLiteral("EUR"));
    if (r.datum.isValid())
        z.faelligAm = r.datum.addDays(zahlungsziel(r.bauplan));
    // Records that owe nothing themselves keep status erledigt and zero amounts, but currency and
    // due date are still filled.
    if (r.typ == Belegart::korrektur || r.typ == Belegart::gutschrift || r.storniertDurch ||
        r.verrechnetIn)
        return z;
    // Example: gross 119000 with a settled down payment of 50000 and a credit of 9000 leaves a
    // claim of 60000 cents. Payments of 40000 then leave 20000 open, which turns ueberfaellig once
    // heute is after faelligAm.
    z.forderung = r.brutto - abzug.anzahlungen - abzug.gutschriften;
    // Fully credited or prepaid: the claim is clamped to 0 and the status stays erledigt.
    if (z.forderung <= 0) {
        z.forderung = 0;
        return z;
    }
    // When payments are listed, only they count and bezahltAm is ignored.
    if (r.zahlungen.isEmpty() && r.bezahltAm) {
        z.bezahlt = z.forderung; // an old mark: paid in full
    } else {
        for (const Zahlungseingang &e : r.zahlungen)
            z.bezahlt += e.betrag;
    }
    z.offen = std::max<qint64>(0, z.forderung - z.bezahlt);
    // A discount closes the rest, whatever was left.
    const bool skonto = std::any_of(r.zahlungen.cbegin(), r.zahlungen.cend(),
                                    [](const Zahlungseingang &e) { return e.skonto; });
    if (skonto)
        z.offen = 0;
    // The overdue check needs both dates valid, so without an invoice date an open amount stays
    // offen.
    if (z.offen == 0)
        z.status = Zahlstatus::bezahlt;
    else if (z.faelligAm.isValid() && heute.isValid() && heute > z.faelligAm)
        z.status = Zahlstatus::ueberfaellig;
    else
        z.status = Zahlstatus::offen;
    return z;
}

} // namespace

Zahlungsstand zahlungsstand(const AbgelegteRechnung &rechnung, const QList<AbgelegteRechnung> &alle,
                            const QDate &heute) {
    QHash<QString, Abzuege> abzuege;
    for (const AbgelegteRechnung &r : alle) {
        // Only records pointing at this invoice are collected, so the hash holds at most the entry
        // for rechnung.nummer. value() gives zero deductions when none refer to it.
        if (r.referenzAuf == rechnung.nummer || r.verrechnetIn == rechnung.nummer)
            sammle(r, abzuege);
    }
    return stand(rechnung, abzuege.value(rechnung.nummer), heute);
}

QHash<QString, Zahlungsstand> zahlungsstaende(const QList<AbgelegteRechnung> &alle,
                                              const QDate &heute) {
    QHash<QString, Abzuege> abzuege;
    for (const AbgelegteRechnung &r : alle)
        sammle(r, abzuege);
    QHash<QString, Zahlungsstand> staende;
    staende.reserve(alle.size());
    // A number that appears twice keeps the state of the later record, because insert replaces the
    // earlier one.
    for (const AbgelegteRechnung &r : alle)
        staende.insert(r.nummer, stand(r, abzuege.value(r.nummer), heute));
    return staende;
}

QString bezeichnung(Zahlstatus status) {
    switch (status) {
    case Zahlstatus::offen:
        return QStringLiteral("offen");
    case Zahlstatus::ueberfaellig:
        return QStringLiteral("überfällig");
    case Zahlstatus::bezahlt:
        return QStringLiteral("bezahlt");
    case Zahlstatus::erledigt:
        // erledigt falls through to the dash, as would any value not listed.
        break;
    }
    return QStringLiteral("—");
}

// Unlike betragText, EUR stays written as the code here, not as €.
QString betragMitWaehrung(qint64 cent, const QString &waehrung) {
    return eur(cent) + u' ' + waehrung;
}

// EUR is added first and skipped by the loop, which walks the QMap in key order. An empty map
// gives an empty string.
QString summenText(const QMap<QString, qint64> &summen) {
    QStringList teile;
    if (summen.contains(QStringLiteral("EUR")))
        teile << betragText(summen.value(QStringLiteral("EUR")), QStringLiteral("EUR"));
    for (auto it = summen.cbegin(); it != summen.cend(); ++it)
        if (it.key() != QLatin1String("EUR"))
            teile << betragText(it.value(), it.key());
    return teile.join(QStringLiteral(" · "));
}

} // namespace kontorello::domain

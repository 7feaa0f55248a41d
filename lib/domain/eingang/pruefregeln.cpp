/*
 * Runs the checks on an invoice already read into the flat GeleseneRechnung record: mandatory §14
 * fields, EN 16931 arithmetic, the buyer reference and tax-situation hints. Each check reads only
 * the record and returns its own list of Befund, so callers can run them in any order and
 * concatenate the lists. ampelAus then folds such a combined list into the three-colour verdict.
 * The helpers in the anonymous namespace are shared by the checks: an overflow-guarded line sum, a
 * lookup in the record's list of unreadable dates, German date labels and rate formatting.
 * ustCentBp is the single place where VAT is computed from a base and a rate.
 */
#include "domain/eingang/pruefregeln.h"
#include "domain/basis/format.h"

#include <QSet>

#include <cmath>
#include <limits>

namespace kontorello::domain {

// Gives the fixed lowercase key for each severity; a value outside the three enumerators yields an
// empty string.
QString sevName(Sev sev) {
    switch (sev) {
    case Sev::ok:
        return QStringLiteral("ok");
    case Sev::hinweis:
        return QStringLiteral("hinweis");
    case Sev::fehler:
        return QStringLiteral("fehler");
    }
    return {};
}

// Gives the fixed lowercase key for each verdict, or an empty string for a value outside the enum.
QString ampelName(Ampel ampel) {
    switch (ampel) {
    case Ampel::gruen:
        return QStringLiteral("gruen");
    case Ampel::amber:
        return QStringLiteral("amber");
    case Ampel::rot:
        return QStringLiteral("rot");
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Checks

namespace {

// PARAGRAF14 is the norm of every mandatory-field finding and of the unreadable-date findings
// except BT-9. EN is the norm of every passing arithmetic finding and of the BT-9 date finding.
const QString PARAGRAF14 = QStringLiteral("§ 14 Abs. 4 UStG");
const QString EN = QStringLiteral("EN 16931");

// Sum of the line amounts; none when it would leave the 64-bit range.
std::optional<qint64> positionssumme(const QList<GelesenePosition> &positionen) {
    constexpr qint64 MAX = std::numeric_limits<qint64>::max();
    constexpr qint64 MIN = std::numeric_limits<qint64>::min();
    qint64 summe = 0;
    for (const GelesenePosition &p : positionen) {
        const qint64 n = p.netto.value_or(0);
        // Absent line amounts count as zero. The test runs before each addition, so the sum never
        // wraps: with summe = MAX − 3 and n = 5, summe > MAX − 5 holds and the whole sum becomes
        // none.
        if ((n > 0 && summe > MAX - n) || (n < 0 && summe < MIN - n))
            return std::nullopt;
        summe += n;
    }
    return summe;
}

// True only when the record lists an unreadable date under exactly this rule id; pflicht14 uses it
// so that such a date is not also reported as missing.
bool ungueltig(const GeleseneRechnung &r, QLatin1String code) {
    for (const UngueltigesDatum &d : r.ungueltigeDaten) {
        if (d.code == code)
            return true;
    }
    return false;
}

// German label for a date rule id, used in the unreadable-date messages; any other id is shown as
// the id itself.
QString datumsangabe(const QString &code) {
    if (code == QLatin1String("BT-2"))
        return QStringLiteral("Ausstellungsdatum");
    if (code == QLatin1String("BT-9"))
        return QStringLiteral("Fälligkeitsdatum");
    if (code == QLatin1String("BT-72"))
        return QStringLiteral("Liefer-/Leistungsdatum");
    if (code == QLatin1String("BT-73"))
        return QStringLiteral("Beginn des Leistungszeitraums");
    if (code == QLatin1String("BT-74"))
        return QStringLiteral("Ende des Leistungszeitraums");
    return code;
}

// Whole rates print without decimals (19.0 → "19"); any other rate prints with one decimal (5.5 →
// "5.5").
QString satzText(double satz) {
    if (satz == std::floor(satz))
        return QString::number(static_cast<qint64>(satz));
    return QString::number(satz, 'f', 1);
}

} // namespace

qint64 ustCentBp(qint64 cents, qint64 satzBp) {
    constexpr qint64 MAX = std::numeric_limits<qint64>::max();
    // Magnitudes are taken as unsigned values so that the most negative qint64 can be negated
    // without overflow. The sign is applied at the end and is negative when exactly one input is
    // negative.
    const quint64 c = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    const quint64 s = satzBp < 0 ? quint64(0) - quint64(satzBp) : quint64(satzBp);
    const bool negativ = (cents < 0) != (satzBp < 0);
    // Only absurd inputs overflow; the tax is then pinned to the largest representable amount.
    if (s != 0 && c > (quint64(MAX) - 5000) / s)
        return negativ ? -MAX : MAX;
    // The guard above keeps c * s + 5000 within the qint64 range, so the cast is exact. Adding
    // 5000 before dividing by 10000 rounds the magnitude half up. For example, 250 cents at 1900
    // bp gives 475000 + 5000 = 480000, and 480000 / 10000 = 48 cents for an exact 47.5; −250 cents
    // gives −48.
    const qint64 steuer = static_cast<qint64>((c * s + 5000) / 10000);
    return negativ ? -steuer : steuer;
}

// Every checked field yields a finding, ok or fehler, so the list also records what was present.
// One fehler per unreadable date is appended after the field checks.
QList<Befund> pflicht14(const GeleseneRechnung &r) {
    QList<Befund> befunde;
    auto pruefe = [&](const char *code, bool vorhanden, const QString &angabe) {
        const QString c = QString::fromLatin1(code);
        if (vorhanden)
            befunde.append({Sev::ok, c, angabe + QStringLiteral(": vorhanden."), PARAGRAF14});
        else
            befunde.append({Sev::fehler, c, QStringLiteral("Pflichtangabe fehlt: %1.").arg(angabe),
                            PARAGRAF14});
    };
    pruefe("BT-1", r.nummer.has_value(), QStringLiteral("Rechnungsnummer"));
    // An unreadable date is reported below as such, not as missing.
    if (!ungueltig(r, QLatin1String("BT-2")))
        pruefe("BT-2", r.datum.has_value(), QStringLiteral("Ausstellungsdatum"));
    pruefe("BT-27", r.verkaeuferName.has_value(),
           QStringLiteral("Name des leistenden Unternehmers"));
    // A missing seller tax id is only a hint when the seller country is known and is not "DE".
    // With no country, or with "DE", the id is required and its absence is a fehler.
    if (!r.verkaeuferSteuerId && r.verkaeuferLand && *r.verkaeuferLand != QLatin1String("DE")) {
        befunde.append(
            {Sev::hinweis, QStringLiteral("BT-31"),
             QStringLiteral("Keine USt-IdNr./Steuernummer des Ausstellers (%1). Bei ausländischen "
                            "Rechnungen nach dortigem Recht möglich — "
                            "Reverse-Charge-/Steuerbarkeitslage prüfen.")
                 .arg(*r.verkaeuferLand),
             PARAGRAF14});
    } else {
        pruefe("BT-31", r.verkaeuferSteuerId.has_value(),
               QStringLiteral("USt-IdNr. oder Steuernummer des Leistenden"));
    }
    pruefe("BT-44", r.kaeuferName.has_value(), QStringLiteral("Name des Leistungsempfängers"));
    // One period date is enough: a delivery date, a period start or a period end.
    const bool leistungszeit = r.lieferdatum || r.leistungVon || r.leistungBis;
    // The period check is skipped only when no period date was read and at least one of BT-72,
    // BT-73 and BT-74 is unreadable. The invoice then gets the unreadable-date fehler instead of a
    // second "missing" finding.
    if (leistungszeit ||
        !(ungueltig(r, QLatin1String("BT-72")) || ungueltig(r, QLatin1String("BT-73")) ||
          ungueltig(r, QLatin1String("BT-74"))))
        pruefe("BT-72", leistungszeit,
               QStringLiteral("Zeitpunkt oder Zeitraum der Lieferung/Leistung"));
    pruefe("BG-23", !r.steuergruppen.isEmpty(), QStringLiteral("Steuersatz und Steuerbetrag"));
    pruefe("BT-112", r.brutto.has_value(), QStringLiteral("Rechnungsbetrag (brutto)"));
    for (const UngueltigesDatum &d : r.ungueltigeDaten) {
        // Long or odd text is shortened; the finding only has to show what was there.
        QString gezeigt = d.text.left(40);
        // Only the first 40 characters are shown; the ellipsis marks that text was cut.
        if (d.text.size() > 40)
            gezeigt += QStringLiteral("…");
        // BT-9 is not among the §14 fields, so its finding cites EN 16931 instead.
        befunde.append({Sev::fehler, d.code,
                        QStringLiteral("%1 ist kein gültiges Kalenderdatum: „%2“.")
                            .arg(datumsangabe(d.code), gezeigt),
                        d.code == QLatin1String("BT-9") ? EN : PARAGRAF14});
    }
    return befunde;
}

// Each rule yields a finding only when all its operands were read, so a missing amount produces no
// arithmetic finding at all. Every comparison is exact, to the cent, with no tolerance.
QList<Befund> rechenpruefung(const GeleseneRechnung &r) {
    QList<Befund> befunde;
    const QString ok = EN;

    // A line sum beyond the 64-bit range is as unusable as a missing operand.
    const auto summeZeilen = positionssumme(r.positionen);
    // Needs a stated line total, at least one line and a sum that stayed in range; lines without
    // an amount add zero.
    if (r.summePositionen && !r.positionen.isEmpty() && summeZeilen) {
        const qint64 summe = *summeZeilen;
        if (summe == *r.summePositionen)
            befunde.append({Sev::ok, QStringLiteral("BR-CO-10"),
                            QStringLiteral("Positionssumme stimmig (%1 €).").arg(eur(summe)), ok});
        else
            befunde.append({Sev::fehler, QStringLiteral("BR-CO-10"),
                            QStringLiteral("Summe der Positionen (%1 €) weicht vom ausgewiesenen "
                                           "Betrag (%2 €) ab.")
                                .arg(eur(summe), eur(r.summePositionen)),
                            QStringLiteral("EN 16931 BR-CO-10")});
    }

    // cent() keeps amounts below 2^53, so the sums and differences below stay in range.
    if (r.netto && r.ust && r.brutto) {
        const qint64 summe = *r.netto + *r.ust;
        if (summe == *r.brutto)
            befunde.append({Sev::ok, QStringLiteral("BR-CO-15"),
                            QStringLiteral("Netto + USt = Brutto stimmig (%1 €).").arg(eur(summe)),
                            ok});
        else
            befunde.append({Sev::fehler, QStringLiteral("BR-CO-15"),
                            QStringLiteral("Netto %1 € + USt %2 € = %3 €, ausgewiesen sind aber "
                                           "%4 €.")
                                .arg(eur(r.netto), eur(r.ust), eur(summe), eur(r.brutto)),
                            QStringLiteral("EN 16931 BR-CO-15")});
    }

    if (r.zahlbetrag && r.brutto) {
        // Without a prepaid amount, a difference between payable and gross is only a hint. With a
        // prepaid amount, payable must equal gross minus prepaid, otherwise it is a fehler: gross
        // 11900 with 2000 prepaid expects 9900.
        if (!r.vorausbezahlt) {
            if (*r.zahlbetrag == *r.brutto)
                befunde.append({Sev::ok, QStringLiteral("BR-CO-16"),
                                QStringLiteral("Zahlbetrag entspricht dem Bruttobetrag."), ok});
            else
                befunde.append({Sev::hinweis, QStringLiteral("BR-CO-16"),
                                QStringLiteral("Zahlbetrag (%1 €) weicht vom Bruttobetrag (%2 €) "
                                               "ab – Anzahlung oder Rundung?")
                                    .arg(eur(r.zahlbetrag), eur(r.brutto)),
                                QStringLiteral("EN 16931 BR-CO-16")});
        } else {
            const qint64 erwartet = *r.brutto - *r.vorausbezahlt;
            if (*r.zahlbetrag == erwartet)
                befunde.append({Sev::ok, QStringLiteral("BR-CO-16"),
                                QStringLiteral("Zahlbetrag = Brutto abzüglich Anzahlungen (%1 €).")
                                    .arg(eur(erwartet)),
                                ok});
            else
                befunde.append({Sev::fehler, QStringLiteral("BR-CO-16"),
                                QStringLiteral("Brutto %1 € \u2212 verrechnete Anzahlungen %2 € = "
                                               "%3 €, ausgewiesen sind aber %4 €.")
                                    .arg(eur(r.brutto), eur(r.vorausbezahlt), eur(erwartet),
                                         eur(r.zahlbetrag)),
                                QStringLiteral("EN 16931 BR-CO-16")});
        }
    }

    // A group that lacks its base, its amount or its rate is skipped and yields no finding.
    for (const Steuergruppe &g : r.steuergruppen) {
        // Rates beyond 100000 % are as unusable as non-finite ones and would overflow the tax.
        if (!g.basis || !g.betrag || !g.satz || !std::isfinite(*g.satz) ||
            std::fabs(*g.satz) > 100000.0)
            continue;
        // The percent rate becomes hundredths of a percent by rounding: 19 → 1900 and 5.5 → 550.
        // The tax computed from the base is then compared exactly with the stated group amount.
        const qint64 satzBp = static_cast<qint64>(std::round(*g.satz * 100.0));
        const qint64 berechnet = ustCentBp(*g.basis, satzBp);
        const QString satz = satzText(*g.satz);
        if (berechnet == *g.betrag)
            befunde.append(
                {Sev::ok, QStringLiteral("BR-CO-17"),
                 QStringLiteral("USt %1 % rechnerisch korrekt (%2 €).").arg(satz, eur(berechnet)),
                 ok});
        else
            befunde.append({Sev::fehler, QStringLiteral("BR-CO-17"),
                            QStringLiteral("USt %1 %: %2 € × %1 % = %3 €, ausgewiesen sind %4 €.")
                                .arg(satz, eur(g.basis), eur(berechnet), eur(g.betrag)),
                            QStringLiteral("EN 16931 BR-CO-17")});
    }
    return befunde;
}

// A missing buyer reference matters only to public buyers, and only an XRechnung must carry it:
// the XRechnung rules report it there (BR-DE-15). Elsewhere its absence is no hint.
QList<Befund> b2gPruefung(const GeleseneRechnung &r) {
    // An empty reference counts as absent, so the result is an empty list rather than a hint.
    if (r.kaeuferReferenz && !r.kaeuferReferenz->isEmpty())
        return {{Sev::ok, QStringLiteral("BT-10"),
                 QStringLiteral("Käufer-/Leitweg-Referenz vorhanden (%1).").arg(*r.kaeuferReferenz),
                 QStringLiteral("XRechnung")}};
    return {};
}

QList<Befund> steuerfallPruefung(const GeleseneRechnung &r) {
    // Categories are collected into a set, so repeated groups count once; groups without a
    // category are ignored.
    QSet<QString> kategorien;
    for (const Steuergruppe &g : r.steuergruppen) {
        if (g.kategorie)
            kategorien.insert(*g.kategorie);
    }
    QList<Befund> befunde;
    if (kategorien.contains(QStringLiteral("AE"))) {
        // A total VAT of zero, or no total VAT at all, leads to the §13b hint. Only a non-zero
        // total is a fehler.
        if (r.ust && *r.ust != 0)
            befunde.append({Sev::fehler, QStringLiteral("RC-14C"),
                            QStringLiteral("Reverse-Charge-Rechnung weist Umsatzsteuer aus – "
                                           "Widerspruch. Aus falsch ausgewiesener Steuer gibt es "
                                           "keinen Vorsteuerabzug; beim Aussteller korrigieren "
                                           "lassen."),
                            QStringLiteral("§ 14c UStG")});
        else
            befunde.append({Sev::hinweis, QStringLiteral("RC-13B"),
                            QStringLiteral("Steuerschuldnerschaft des Leistungsempfängers: Du "
                                           "schuldest die Umsatzsteuer auf diese Leistung und "
                                           "meldest sie an; der Vorsteuerabzug in gleicher Höhe "
                                           "ist möglich, wenn du zum Abzug berechtigt bist."),
                            QStringLiteral("§ 13b UStG")});
        // The missing buyer tax id is only looked at for reverse-charge invoices.
        if (!r.kaeuferSteuerId)
            befunde.append({Sev::hinweis, QStringLiteral("RC-USTID"),
                            QStringLiteral("Deine USt-IdNr. fehlt auf der Rechnung – bei Reverse "
                                           "Charge gehören die USt-IdNrn. beider Seiten auf den "
                                           "Beleg."),
                            QStringLiteral("§ 14a UStG")});
    }
    // When typCode is absent, the comparison is false. 389 and 381 exclude each other, and any
    // other type code adds nothing.
    if (r.typCode == QStringLiteral("389"))
        befunde.append({Sev::hinweis, QStringLiteral("GUTSCHRIFT-389"),
                        QStringLiteral("Selbstfakturierte Gutschrift (Gutschriftsverfahren, § 14 "
                                       "Abs. 2): Dein Kunde hat für dich abgerechnet. Prüfe "
                                       "Beträge und deine Angaben als Leistender — ohne deinen "
                                       "Widerspruch gilt sie als deine Rechnung, und die "
                                       "ausgewiesene Umsatzsteuer schuldest du."),
                        QStringLiteral("§ 14 Abs. 2 UStG")});
    else if (r.typCode == QStringLiteral("381"))
        befunde.append({Sev::hinweis, QStringLiteral("GUTSCHRIFT-381"),
                        QStringLiteral("Gutschrift (Credit Note): Die Beträge mindern Umsatz bzw. "
                                       "Vorsteuer aus der zugehörigen Rechnung — dem Original "
                                       "zuordnen."),
                        QStringLiteral("§ 14 UStG")});
    // This hint is independent of the reverse-charge and credit-note findings and can appear
    // alongside them.
    if (kategorien.contains(QStringLiteral("O")))
        befunde.append({Sev::hinweis, QStringLiteral("O-AUSLAND"),
                        QStringLiteral("Leistung nicht im Inland steuerbar – aus diesem Beleg gibt "
                                       "es keinen deutschen Vorsteuerabzug. Eine etwaige "
                                       "Einfuhrumsatzsteuer läuft separat über den Zoll und ist "
                                       "nicht Teil dieser Prüfung."),
                        QStringLiteral("§ 3a UStG")});
    return befunde;
}

bool nurFuerEmpfaenger(const QString &code) {
    // The tax situations addressed to the recipient; RC-14C (tax shown on a reverse-charge
    // invoice) is a fault of the invoice itself and stays for both sides.
    static const QSet<QString> CODES = {
        QStringLiteral("RC-13B"), QStringLiteral("RC-USTID"), QStringLiteral("GUTSCHRIFT-389"),
        QStringLiteral("GUTSCHRIFT-381"), QStringLiteral("O-AUSLAND")};
    // Exact string match against a set built once on first use; every other code gives false.
    return CODES.contains(code);
}

// Findings marked technisch are ignored. The first remaining fehler returns rot at once; otherwise
// any hinweis gives amber. Only ok findings, or none at all, give gruen. For example, [ok,
// hinweis] gives amber, and an empty list gives gruen.
Ampel ampelAus(const QList<Befund> &befunde) {
    bool hinweis = false;
    for (const Befund &b : befunde) {
        if (b.technisch)
            continue;
        if (b.sev == Sev::fehler)
            return Ampel::rot;
        if (b.sev == Sev::hinweis)
            hinweis = true;
    }
    return hinweis ? Ampel::amber : Ampel::gruen;
}

} // namespace kontorello::domain

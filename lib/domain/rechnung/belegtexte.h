#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

namespace kontorello::domain {

// A language of the printed invoice page; the order is the column order of the text table.
class Belegsprache {
public:
    enum Wert { de, en, fr, it, es, nl, pl };

    constexpr Belegsprache(Wert wert = de) : wert_(wert) {}
    constexpr operator Wert() const { return wert_; }

    // The language with exactly this code ("en"); any other text, "EN" included, gives de.
    static Belegsprache aus(const QString &code);
    static const std::array<Belegsprache, 7> &alle();

    QString code() const;        // stored in the invoice, e.g. "fr"
    QString bezeichnung() const; // shown in the language list, e.g. "Français"

private:
    Wert wert_;
};

// Placeholder name → value, applied in this order: {"tage", "14"} fills "{tage}".
using Belegwerte = QList<QPair<QString, QString>>;

// The fixed text of a key in the language, German when that text is empty; a key that is not
// in the table comes back unchanged.
QString belegtext(const QString &schluessel, Belegsprache sprache, const Belegwerte &werte = {});
// "{text} / {German text}", or the one text when both agree (always for German).
QString belegtextZweisprachig(const QString &schluessel, Belegsprache sprache,
                              const Belegwerte &werte = {});

// A quantity in thousandths as the language writes numbers, without trailing zeros:
// 12345678 gives "12.345,678" in German and "12,345.678" in English.
QString mengeText(qint64 tausendstel, Belegsprache sprache);
// The word for a unit code after a quantity in thousandths ("HUR" and 3000 give "Stunden" in
// German and "hours" in English); an unknown code comes back as it is.
QString einheitText(const QString &code, qint64 tausendstel, Belegsprache sprache);
// Quantity and unit as a line reads them: "12 Stunden", "1 Stunde", "2,5 kg"; a flat fee of
// one ("LS") reads "pauschal" alone.
QString mengeMitEinheit(qint64 tausendstel, const QString &code, Belegsprache sprache);

// An amount of cents with its currency as the language writes money: "1.399,44 €" in German,
// "€1,399.44" in English; other currencies keep their code ("28,56 USD", "USD 28.56").
QString geldText(qint64 cent, const QString &waehrung, Belegsprache sprache);
// A rate in hundredths of a percent as the language writes it: "2 %", "2,5 %"; "2%", "2.5%".
QString prozentText(int bp, Belegsprache sprache);
// The readable Skonto offer with its amount, in German or English (every other language gets
// the German sentence, like the payment terms): "Bei Zahlung bis zum 25.12.2026 2 % Skonto
// (28,56 €), zu zahlen 1.399,44 €." Without a date it names the period in days instead. The
// discount is the rate of `basisCent`, rounded half away from zero.
QString skontoText(int prozentBp, std::optional<QDate> bis, int tage, qint64 basisCent,
                   const QString &waehrung, Belegsprache sprache);

} // namespace kontorello::domain

#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>
#include <array>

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
// The word for a unit code after a quantity in thousandths ("HUR" and 3000 in English give
// "hours"); German keeps its invariable labels ("Stunde"), an unknown code comes back as it is.
QString einheitText(const QString &code, qint64 tausendstel, Belegsprache sprache);

} // namespace kontorello::domain

/*
 * Builds the complaint to the sender of a received invoice and turns it into a mailto link.
 * reklamation() takes the number, date and gross amount from the read invoice and the recipient
 * from the seller's e-mail in the readable view of the XML, then lists the non-technical errors
 * among the findings. Reklamation::mailto() encodes the three parts for the desktop mail program.
 */
#include "pruefen/reklamation.h"

#include "domain/basis/format.h"
#include "domain/eingang/rechnungsansicht.h"

namespace kontorello::ui {

using namespace kontorello::domain;

namespace {
// More findings than this make a letter nobody reads; the rest is counted.
constexpr int HOECHSTENS = 12;
} // namespace

// Only "@" stays unencoded in the address, so the recipient remains readable. StrictMode makes
// fromEncoded give an invalid QUrl rather than a repaired one when the assembled text is
// malformed.
QUrl Reklamation::mailto() const {
    // Every part fully encoded, so that "&", "=", "?" or "#" in an address taken from the
    // invoice or in a finding cannot add a header or cut the text short.
    const QByteArray url = QByteArrayLiteral("mailto:") + QUrl::toPercentEncoding(an, "@") +
                           QByteArrayLiteral("?subject=") + QUrl::toPercentEncoding(betreff) +
                           QByteArrayLiteral("&body=") + QUrl::toPercentEncoding(text);
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

Reklamation reklamation(const Eingangsergebnis &e) {
    Reklamation r;
    const auto &g = e.rechnung;
    const QString nummer = g && g->nummer ? g->nummer->trimmed() : QString();
    QString datum;
    if (g && g->datum) {
        // An ISO date is shown in German form; any other text is used as it stands.
        const QDate d = QDate::fromString(*g->datum, Qt::ISODate);
        datum = d.isValid() ? datumDe(d) : *g->datum;
    }
    // When the XML yields no readable view, `an` stays empty.
    if (const auto a = leseRechnungsansicht(e.xml))
        r.an = a->verkaeufer.email;

    QString bezug = nummer.isEmpty() ? QStringLiteral("Ihre Rechnung")
                                     : QStringLiteral("Ihre Rechnung %1").arg(nummer);
    if (!datum.isEmpty())
        bezug += QStringLiteral(" vom %1").arg(datum);
    r.betreff = bezug + QStringLiteral(" – Bitte um Korrektur");

    QStringList punkte;
    int weitere = 0;
    // Only errors count, and technical hints never go into the letter. With 15 such errors the
    // list holds the first 12 and then "• und 3 weitere Punkte"; with 13 it ends in "• und ein
    // weiterer Punkt".
    for (const Befund &b : e.befunde) {
        if (b.sev != Sev::fehler || b.technisch)
            continue;
        if (punkte.size() == HOECHSTENS) {
            ++weitere;
            continue;
        }
        QString punkt = QStringLiteral("• ") + b.text.trimmed();
        if (!b.code.isEmpty())
            punkt += QStringLiteral(" (Regel %1)").arg(b.code);
        punkte << punkt;
    }
    if (weitere > 0)
        punkte << (weitere == 1 ? QStringLiteral("• und ein weiterer Punkt")
                                : QStringLiteral("• und %1 weitere Punkte").arg(weitere));

    QString betrag;
    // Without a gross amount the thanks line names only the invoice; the currency falls back to
    // EUR.
    if (g && g->brutto)
        betrag = QStringLiteral(" über %1")
                     .arg(betragText(*g->brutto, g->waehrung.value_or(QStringLiteral("EUR"))));
    QStringList t;
    t << QStringLiteral("Sehr geehrte Damen und Herren,") << QString()
      << QStringLiteral("vielen Dank für %1%2.").arg(bezug, betrag) << QString();
    // With no listed error the letter says only that the file cannot be read as an e-invoice.
    if (punkte.isEmpty()) {
        t << QStringLiteral("Bei der Prüfung der E-Rechnung ist uns leider aufgefallen, dass sie "
                            "sich nicht als gültige E-Rechnung lesen lässt.");
    } else {
        // The singular lead-in is used only for exactly one error with nothing cut off.
        t << (punkte.size() == 1 && weitere == 0
                  ? QStringLiteral("Bei der Prüfung der E-Rechnung ist uns leider ein Punkt "
                                   "aufgefallen, der den Vorgaben nicht entspricht:")
                  : QStringLiteral("Bei der Prüfung der E-Rechnung sind uns leider folgende "
                                   "Punkte aufgefallen, die den Vorgaben nicht entsprechen:"))
          << QString() << punkte;
    }
    t << QString()
      << QStringLiteral("Wir bitten Sie, uns eine berichtigte Rechnung zu senden. Vielen Dank "
                        "für Ihre Mühe.")
      << QString() << QStringLiteral("Mit freundlichen Grüßen");
    // The buyer's name signs the letter only when it is not blank.
    if (g && g->kaeuferName && !g->kaeuferName->trimmed().isEmpty())
        t << g->kaeuferName->trimmed();
    r.text = t.join(QLatin1Char('\n'));
    return r;
}

} // namespace kontorello::ui

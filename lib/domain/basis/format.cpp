/*
 * Turns cent amounts and dates into the texts the program shows and exports. eur builds the German
 * digit grouping itself from integer arithmetic, and betragText and waehrungNachBetrag append the
 * currency after it.
 */
#include "domain/basis/format.h"

namespace kontorello::domain {

QString eur(std::optional<qint64> cents) {
    if (!cents)
        return QString(QChar(0x2013));
    const bool negativ = *cents < 0;
    // Magnitude in unsigned arithmetic so that the most negative value has one too.
    const quint64 betrag =
        negativ ? quint64(0) - static_cast<quint64>(*cents) : static_cast<quint64>(*cents);
    // Example: 123456 gives centTeil 56 and euro 1234. The loop prepends 4, 3 and 2, then a point
    // before the fourth digit and the 1, making "1.234".
    const int centTeil = static_cast<int>(betrag % 100);
    quint64 euro = betrag / 100;
    QString ziffern;
    int n = 0;
    // A do-while, so that zero still yields the digit 0, e.g. 5 cents gives "0,05".
    do {
        if (n > 0 && n % 3 == 0)
            ziffern.prepend(QLatin1Char('.'));
        ziffern.prepend(QLatin1Char(static_cast<char>('0' + static_cast<int>(euro % 10))));
        euro /= 10;
        ++n;
    } while (euro > 0);
    return (negativ ? QStringLiteral("-") : QString()) + ziffern + QLatin1Char(',') +
           QStringLiteral("%1").arg(centTeil, 2, 10, QLatin1Char('0'));
}

QString betragText(std::optional<qint64> cents, const QString &waehrung) {
    // The currency suffix is added only when there is an amount, so none gives the bare dash.
    return cents ? eur(cents) + waehrungNachBetrag(waehrung) : eur(cents);
}

QString waehrungNachBetrag(const QString &waehrung) {
    const QString w = waehrung.trimmed();
    if (w.isEmpty())
        return {};
    // EUR in any letter case becomes the euro sign; any other code is kept as written after
    // trimming.
    if (w.compare(QLatin1String("EUR"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(" €");
    return u' ' + w;
}

QString zweiDezimalen(qint64 cent) {
    // -123405 gives "-1234.05". The magnitude is computed unsigned, as in eur.
    const quint64 betrag = cent < 0 ? 0 - quint64(cent) : quint64(cent);
    return (cent < 0 ? QStringLiteral("-") : QString()) + QString::number(betrag / 100) + u'.' +
           QString::number(betrag % 100).rightJustified(2, u'0');
}

QString zweiDezimalenKomma(qint64 cent) {
    return zweiDezimalen(cent).replace(u'.', u',');
}

QString zweistellig(int zahl) {
    return QString::number(zahl).rightJustified(2, u'0');
}

QString datumDe(const QDate &datum) {
    return QStringLiteral("%1.%2.%3")
        .arg(zweistellig(datum.day()), zweistellig(datum.month()))
        .arg(datum.year());
}

} // namespace kontorello::domain

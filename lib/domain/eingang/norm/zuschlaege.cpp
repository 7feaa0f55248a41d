/*
 * Sorts allowances and charges by their indicator text and lists those of one kind on one level,
 * each with a German place name for messages. The numbering counts only the chosen kind within
 * each list, so a charge between two allowances doesn't shift "Nachlass 2". On position level the
 * count starts again for every position.
 */
#include "domain/eingang/norm/zuschlaege.h"

#include "domain/eingang/norm/pruefling.h"

namespace kontorello::domain::norm {

bool istAbzug(const Zuschlag &z) {
    const QString i = rein(z.indikator);
    // After rein, the text must equal one of the two spellings exactly. Any other text is neither
    // allowance nor charge.
    return i == QLatin1String("false") || i == QLatin1String("0");
}

bool istZuschlag(const Zuschlag &z) {
    const QString i = rein(z.indikator);
    return i == QLatin1String("true") || i == QLatin1String("1");
}

QList<std::pair<const Zuschlag *, QString>> zuschlaegeVon(const Modell &m, Ebene ebene,
                                                          bool zuschlag) {
    QList<std::pair<const Zuschlag *, QString>> liste;
    const QString art = zuschlag ? QStringLiteral("Zuschlag") : QStringLiteral("Nachlass");
    // The place names are built only for allowances/charges that exist.
    auto nimm = [&](const QList<Zuschlag> &alle, auto wo) {
        int n = 0;
        for (const Zuschlag &z : alle) {
            if (zuschlag ? istZuschlag(z) : istAbzug(z))
                liste.append({&z, QStringLiteral("%1 %2 %3").arg(art).arg(++n).arg(wo())});
        }
    };
    if (ebene == Ebene::dokument) {
        nimm(m.zuschlaege, [] { return QStringLiteral("auf Rechnungsebene"); });
    } else {
        for (qsizetype i = 0; i < m.positionen.size(); ++i) {
            // Positions without allowances or charges are skipped. i is the index handed to
            // positionName.
            if (!m.positionen[i].zuschlaege.isEmpty())
                nimm(m.positionen[i].zuschlaege,
                     [&] { return QStringLiteral("in ") + positionName(m, i); });
        }
    }
    return liste;
}

} // namespace kontorello::domain::norm

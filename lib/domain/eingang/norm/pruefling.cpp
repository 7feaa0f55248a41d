/*
 * Helpers that the rule families share for wording findings and reading terms.
 */
#include "domain/eingang/norm/pruefling.h"

namespace kontorello::domain::norm {

QString positionName(const Modell &m, qsizetype index) {
    // value() returns a default Position for an index out of range, so the name falls back to the
    // plain form. Index 2 with id "10" reads "Position 3 (Nr. 10)".
    const QString id = rein(m.positionen.value(index).id);
    if (id.isEmpty())
        return QStringLiteral("Position %1").arg(index + 1);
    return QStringLiteral("Position %1 (Nr. %2)").arg(index + 1).arg(id);
}

QString gruppenName(const Steuergruppe &g) {
    QString s = QStringLiteral("Steueraufschlüsselung");
    const QString code = rein(g.kategorie.code);
    if (!code.isEmpty())
        s += QLatin1Char(' ') + code;
    if (const auto satz = dez(g.kategorie.satz)) {
        QString p = deutsch(*satz);
        // A whole-number rate loses its ",00", so it reads as "19 %".
        if (p.endsWith(QLatin1String(",00")))
            p.chop(3);
        s += QLatin1Char(' ') + p + QStringLiteral(" %");
    }
    return s;
}

int nachkommastellen(const Term &t) {
    if (!t)
        return 0;
    const qsizetype punkt = t->indexOf(QLatin1Char('.'));
    // Counts every character after the first point: "12.340" gives 3, while "12" and an absent
    // term give 0.
    return punkt < 0 ? 0 : static_cast<int>(t->size() - punkt - 1);
}

std::optional<QDate> isoDatum(const Term &t) {
    const QDate d = QDate::fromString(rein(t), Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace kontorello::domain::norm

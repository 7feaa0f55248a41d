#include "domain/eingang/rechnungsansicht_einheit.h"

#include "domain/rechnung/belegtexte.h"

namespace kontorello::domain {

namespace {

// Exactly one (also written "1.000" or "-1"): the unit takes its singular form.
bool istEins(QString dezimal) {
    dezimal = dezimal.trimmed();
    if (dezimal.startsWith(u'-') || dezimal.startsWith(u'+'))
        dezimal.remove(0, 1);
    if (dezimal.contains(u'.')) {
        while (dezimal.endsWith(u'0'))
            dezimal.chop(1);
        if (dezimal.endsWith(u'.'))
            dezimal.chop(1);
    }
    return dezimal == QLatin1String("1");
}

} // namespace

QString mengeUndEinheit(const AnsichtPosition &p) {
    const QString code = p.einheit.trimmed();
    // Only the choice between singular and plural depends on the amount.
    const qint64 form = istEins(p.menge) ? 1000 : 2000;
    const QString einheit = code.isEmpty() ? QString() : einheitText(code, form, Belegsprache::de);
    if (code == QLatin1String("LS") && form == 1000)
        return einheit;
    return (zahlDe(p.menge) + u' ' + einheit).trimmed();
}

} // namespace kontorello::domain

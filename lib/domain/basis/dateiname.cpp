/*
 * Checks whether names can serve as file names on Windows, macOS and Linux alike, and returns a
 * German reason for the first rule a name breaks. The single-name check runs its tests in a fixed
 * order, so a name breaking several rules gets the message of the earliest one. The list check
 * runs that on each name and then compares case-folded forms against the names seen before.
 */
#include "domain/basis/dateiname.h"

#include <QHash>

namespace kontorello::domain {

namespace {

bool istReserviert(const QString &name) {
    // Only the part before the first point counts, uppercased: "com1.tar.gz" gives "COM1" and is
    // reserved, while "COM10" has five letters and is not.
    const QString basis = name.section(u'.', 0, 0).toUpper();
    static const QStringList geraete{QStringLiteral("CON"), QStringLiteral("PRN"),
                                     QStringLiteral("AUX"), QStringLiteral("NUL")};
    if (geraete.contains(basis))
        return true;
    // QChar::isDigit also accepts non-ASCII digits, hence the extra check below 0x80.
    return basis.size() == 4 &&
           (basis.startsWith(QLatin1String("COM")) || basis.startsWith(QLatin1String("LPT"))) &&
           basis.at(3).isDigit() && basis.at(3).unicode() < 0x80;
}

} // namespace

std::optional<QString> dateinamenFehler(const QString &name) {
    if (name.isEmpty())
        return QStringLiteral("Ein leerer Name taugt nicht als Dateiname.");
    const auto nein = [&](const QString &warum) {
        return QStringLiteral("„%1“ taugt nicht als Dateiname: %2").arg(name, warum);
    };
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return nein(QStringLiteral("Er steht für einen Ordner."));
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return nein(QStringLiteral("Er enthält ein Steuerzeichen."));
        if (QStringView(u"<>:\"/\\|?*").contains(c))
            return nein(
                QStringLiteral("Das Zeichen %1 ist in Dateinamen nicht überall erlaubt.").arg(c));
    }
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return nein(QStringLiteral("Windows entfernt einen Punkt oder ein Leerzeichen am Ende."));
    if (istReserviert(name))
        return nein(QStringLiteral("Windows reserviert den Namen %1 für ein Gerät.")
                        .arg(name.section(u'.', 0, 0)));
    // Counted in UTF-8 bytes, not characters: 128 times "ä" makes 256 bytes and is refused.
    if (name.toUtf8().size() > 255)
        return nein(QStringLiteral("Er ist länger als 255 Bytes."));
    return std::nullopt;
}

std::optional<QString> dateinamenFehler(const QStringList &namen) {
    QHash<QString, QString> gefaltet; // case-folded name → the name as given
    for (const QString &name : namen) {
        if (auto fehler = dateinamenFehler(name))
            return fehler;
        const QString schluessel = name.toCaseFolded();
        const auto it = gefaltet.constFind(schluessel);
        // The same name given twice is not reported. Only spellings that differ yet fold alike
        // are, e.g. "Rechnung.pdf" after "rechnung.pdf".
        if (it != gefaltet.constEnd() && *it != name)
            return QStringLiteral("„%1“ und „%2“ unterscheiden sich nur in Groß- und "
                                  "Kleinschreibung; unter Windows und macOS wären sie eine Datei.")
                .arg(*it, name);
        gefaltet.insert(schluessel, name);
    }
    return std::nullopt;
}

} // namespace kontorello::domain

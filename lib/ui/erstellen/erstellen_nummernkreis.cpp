// The number-range card: the format the user builds and its adoption by the archive.

#include "erstellen/erstellen_schritte.h"

namespace kontorello::ui {

using namespace kontorello::domain;
using namespace kontorello::ui::erstellen;

// Custom text wins outright. Otherwise a blank trimmed abbreviation or layout 1 gives the plain
// year-number pattern, layout 2 puts the abbreviation between year and number, and any other
// value, such as 0, puts it in front. Example: abbreviation " KB " with layout 0 gives
// "KB-%jahr%-%nr%".
QString ErstellenModell::nkMuster() const {
    if (nkEigenes_)
        return nkMusterText_;
    const QString k = nkKuerzel_.trimmed();
    if (k.isEmpty() || nkAufbau_ == 1)
        return QStringLiteral("%jahr%-%nr%");
    if (nkAufbau_ == 2)
        return QStringLiteral("%jahr%-") + k + QStringLiteral("-%nr%");
    return k + QStringLiteral("-%jahr%-%nr%");
}

// Returns an empty map when there is no store, and only "bereit" when the app archive cannot be
// opened. "fest" shows the next number from the archive's current range. "vorschau" shows either
// the candidate format's error text or the number that format would form after "letzte".
QVariantMap ErstellenModell::nummernkreis() const {
    QVariantMap m;
    if (!speicher_)
        return m;
    auto a = speicher_->appAblage();
    m[QStringLiteral("bereit")] = static_cast<bool>(a);
    if (!a)
        return m;
    const int jahr = heute().year();
    const bool aenderbar = a.speicher->formatAenderbar();
    m[QStringLiteral("aenderbar")] = aenderbar;
    m[QStringLiteral("fest")] =
        QStringLiteral("Läuft seit der ersten Rechnung — nächste Nummer: %1")
            .arg(a.speicher->nummernkreis().vorschau(jahr));
    const Nummernformat kandidat{nkMuster(), nkStellen_, QStringLiteral("AR")};
    const auto fehler = kandidat.fehler();
    // toLongLong yields 0 for empty or non-numeric text, so an empty field previews number 1.
    // Typing "41" previews the number formed from 42.
    const qint64 letzte = nkLetzte_.trimmed().toLongLong();
    m[QStringLiteral("gueltig")] = !fehler.has_value();
    m[QStringLiteral("vorschau")] = fehler ? *fehler : kandidat.bilde(jahr, letzte + 1);
    const QString k = nkKuerzel_.trimmed();
    m[QStringLiteral("kuerzel")] = nkKuerzel_;
    m[QStringLiteral("hatKuerzel")] = !k.isEmpty();
    // Shown only when an abbreviation is typed but built-in layout 1, which ignores it, is chosen;
    // a custom pattern never gets this hint.
    m[QStringLiteral("kuerzelHinweis")] =
        !k.isEmpty() && !nkEigenes_ && nkAufbau_ == 1
            ? QStringLiteral("Der gewählte Aufbau verwendet dein Kürzel nicht. Wähle unten einen "
                             "Aufbau mit „%1“, wenn es auf der Nummer stehen soll.")
                  .arg(k)
            : QString();
    QStringList chips;
    // The three built-in layouts in the order of nkAufbau_ (0, 1, 2), each formed with number 1
    // for the current year, so a chip's position is the layout value it selects.
    for (const QString &muster : {k + QStringLiteral("-%jahr%-%nr%"), QStringLiteral("%jahr%-%nr%"),
                                  QStringLiteral("%jahr%-") + k + QStringLiteral("-%nr%")})
        chips << Nummernformat{muster, nkStellen_, QStringLiteral("AR")}.bilde(jahr, 1);
    m[QStringLiteral("chips")] = chips;
    // -1 leaves every chip unselected while a custom pattern is active.
    m[QStringLiteral("aufbau")] = nkEigenes_ ? -1 : nkAufbau_;
    m[QStringLiteral("eigenes")] = nkEigenes_;
    m[QStringLiteral("musterText")] = nkMusterText_;
    m[QStringLiteral("stellen")] = nkStellen_;
    m[QStringLiteral("letzte")] = nkLetzte_;
    m[QStringLiteral("letzteLabel")] =
        QStringLiteral("Zuletzt vergebene Nummer im Jahr %1 (leer = noch keine)").arg(jahr);
    return m;
}

// Single setter for every card field, keyed by name. An unknown key changes nothing but still
// emits the signal.
void ErstellenModell::nkSetze(const QString &feld, const QVariant &wert) {
    if (feld == QLatin1String("kuerzel"))
        nkKuerzel_ = wert.toString();
    else if (feld == QLatin1String("aufbau")) {
        // Picking a built-in layout leaves custom mode, and values outside 0..2 are pinned to the
        // nearest end.
        nkAufbau_ = std::clamp(wert.toInt(), 0, 2);
        nkEigenes_ = false;
    } else if (feld == QLatin1String("eigenes"))
        nkEigenes_ = wert.toBool();
    else if (feld == QLatin1String("musterText"))
        nkMusterText_ = wert.toString();
    else if (feld == QLatin1String("stellen"))
        nkStellen_ = wert.toInt() > 0 ? wert.toInt() : 4;
    else if (feld == QLatin1String("letzte"))
        nkLetzte_ = wert.toString();
    emit nummernkreisChanged();
}

// Does nothing while another job is busy or without a store; geoeffnet reports why an archive
// could not be opened.
void ErstellenModell::nkUebernehmen() {
    if (beschaeftigt_ || !speicher_)
        return;
    auto ablage = geoeffnet(speicher_->appAblage());
    if (!ablage)
        return;
    const int jahr = heute().year();
    versuche([&] {
        ablage->uebernimmNummernkreis(Nummernformat{nkMuster(), nkStellen_, QStringLiteral("AR")},
                                      jahr, nkLetzte_.trimmed().toLongLong());
        melde(QStringLiteral("Nummernkreis übernommen — die nächste Rechnung wird %1.")
                  .arg(ablage->nummernkreis().vorschau(jahr)));
    });
    // Emitted after the attempt so the card re-reads the archive's range, whether or not the
    // adoption went through.
    emit nummernkreisChanged();
}

} // namespace kontorello::ui

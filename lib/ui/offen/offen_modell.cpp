#include "offen/offen_modell.h"

#include "domain/basis/format.h"
#include "domain/rechnung/verkaeuferprofil.h"
#include "plattform/teilen.h"

namespace kontorello::ui {

using namespace kontorello::domain;

namespace offentexte {

QString zeile(const OffenerPosten &p) {
    const QDate f = p.faelligAm.date();
    QString text = QStringLiteral("%1 € · fällig %2").arg(eur(p.rechnung.brutto), datumDe(f));
    if (p.tageUeberfaellig >= 1)
        text += QStringLiteral(" · %1 Tage über").arg(p.tageUeberfaellig);
    return text;
}

QPair<QString, QString> stufe(Mahnstufe s) {
    switch (s) {
    case Mahnstufe::erinnerung:
        return {bezeichnung(s), QStringLiteral("gruen")};
    case Mahnstufe::ersteMahnung:
        return {bezeichnung(s), QStringLiteral("amber")};
    case Mahnstufe::zweiteMahnung:
        return {bezeichnung(s), QStringLiteral("rot")};
    case Mahnstufe::keine:
        break;
    }
    return {bezeichnung(s), QStringLiteral("grau")};
}

} // namespace offentexte

OffenModell::OffenModell(QObject *parent)
    : SeitenModell(parent), liste_({"kopf", "zeile", "stufe", "stufenFarbe", "mahnbar", "nummer"}) {
}

void OffenModell::auffrischen() {
    if (!app())
        return;
    const auto g = app()->speicher().appAblage();
    ablage_ = g.speicher;
    ladefehler_ = g.fehler;
    offen_ = ablage_ ? offenePosten(ablage_->rechnungen(), uhr().jetzt()) : QList<OffenerPosten>();
    QList<QVariantMap> zeilen;
    zeilen.reserve(offen_.size());
    for (const OffenerPosten &p : offen_) {
        const auto [text, farbe] = offentexte::stufe(p.mahnstufe);
        zeilen.append(QVariantMap{
            {QStringLiteral("kopf"), p.rechnung.nummer + QStringLiteral(" · ") + p.rechnung.kunde},
            {QStringLiteral("zeile"), offentexte::zeile(p)},
            {QStringLiteral("stufe"), text},
            {QStringLiteral("stufenFarbe"), farbe},
            {QStringLiteral("mahnbar"), p.mahnstufe != Mahnstufe::keine},
            {QStringLiteral("nummer"), p.rechnung.nummer}});
    }
    liste_.setzeZeilen(zeilen);
    kopf_ = offen_.isEmpty()
                ? QString()
                : QStringLiteral("%1 offen · %2 €").arg(offen_.size()).arg(eur(summeOffen(offen_)));
    emit listeChanged();
}

std::optional<OffenerPosten> OffenModell::postenInZeile(int zeile) const {
    if (zeile < 0 || zeile >= offen_.size())
        return std::nullopt;
    return offen_.at(zeile);
}

void OffenModell::bezahlt(int zeile) {
    const auto p = postenInZeile(zeile);
    if (!p || !ablage_)
        return;
    versuche([&] { ablage_->markiereBezahlt(p->rechnung.nummer, uhr().heute()); },
             QStringLiteral("%1 ließ sich nicht als bezahlt markieren").arg(p->rechnung.nummer));
    auffrischen();
}

void OffenModell::mahnungVorbereiten(int zeile) {
    const auto p = postenInZeile(zeile);
    if (!p)
        return;
    mahnTitel_ = QStringLiteral("Mahnung zu %1").arg(p->rechnung.nummer);
    mahnZeile_ = QStringLiteral("%1 · %2 € · %3 Tage über der Fälligkeit")
                     .arg(p->rechnung.kunde, eur(p->rechnung.brutto))
                     .arg(p->tageUeberfaellig);
    switch (p->mahnstufe) {
    case Mahnstufe::ersteMahnung:
        mahnVorschlag_ = 1;
        break;
    case Mahnstufe::zweiteMahnung:
        mahnVorschlag_ = 2;
        break;
    default:
        mahnVorschlag_ = 0;
    }
    emit mahnungChanged();
}

void OffenModell::textErzeugen(int zeile, int stufe, bool pauschale) {
    const auto p = postenInZeile(zeile);
    if (!p || !app())
        return;
    static const Mahnstufe stufen[] = {Mahnstufe::erinnerung, Mahnstufe::ersteMahnung,
                                       Mahnstufe::zweiteMahnung};
    const Mahnstufe gewaehlt = stufen[std::clamp(stufe, 0, 2)];
    QString absender = Verkaeuferprofil::laden(app()->ordner().einstellungen()).name.trimmed();
    if (absender.isEmpty())
        absender = QStringLiteral("Ihr Lieferant");
    const auto [betreff, text] = mahntext(*p, absender, pauschale, gewaehlt, uhr());
    qobject_cast<plattform::Teilen *>(app()->teilen())->teileText(text, betreff);
}

} // namespace kontorello::ui

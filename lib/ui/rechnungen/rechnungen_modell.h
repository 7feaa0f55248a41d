#pragma once

#include "rechnungen/seitenmodell.h"
#include "rechnungen/zeilenliste.h"

#include "domain/ausgang/ablage.h"
#include "domain/ausgang/angebote.h"
#include "domain/eingang/eingangsablage.h"
#include "domain/export/ruecksicherung.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kontorello::ui {

// The texts of the invoices page, composed from the records.
namespace rechnungstexte {
// 5.3.2025: day and month without leading zeros.
QString datumKurzOhneNull(const QDate &datum);
// "05.03.2025 · Korrektur/Storno zu R-1 · storniert durch R-2 · verrechnet in R-3"
QString metaZeile(const domain::AbgelegteRechnung &r);
// Corrections, cancellations and cancelled invoices are marked red.
bool metaRot(const domain::AbgelegteRechnung &r);
bool stornierbar(const domain::AbgelegteRechnung &r);
// Status line of a quote and its colour name: "gruen", "rot", "dunkel" or "grau".
QPair<QString, QString> angebotStatus(const domain::Angebot &a, const QDateTime &jetzt);
// "3 Belege aufbewahrt · 1 dürfen weg"
QString eingangBanner(const QList<domain::Eingangsbeleg> &belege, const QDateTime &jetzt);
QString eingangFrist(const domain::Eingangsbeleg &b, const QDateTime &jetzt);
// Lower-case text a search matches against: number, customer and the amount in both forms.
QString suchtext(const domain::AbgelegteRechnung &r);
// The query normalised once per keystroke.
QString suchbegriff(const QString &eingabe);

// Net, VAT and count of one month of a year, from the archive index.
struct Monatssumme {
    qint64 netto = 0;
    qint64 ust = 0;
    int anzahl = 0;
};
// The twelve months of `jahr`, every filed invoice counted (cancellations negative).
QList<Monatssumme> monatssummen(const QList<domain::AbgelegteRechnung> &rechnungen, int jahr);
} // namespace rechnungstexte

// View model of the "Rechnungen" tab: the issued invoices, the quotes and the received
// documents, their actions, the exports and the restore.
class RechnungenModell : public SeitenModell {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int segment READ segment WRITE waehleSegment NOTIFY segmentChanged)
    Q_PROPERTY(QString titel READ titel NOTIFY segmentChanged)
    Q_PROPERTY(QObject *ausgang READ ausgang CONSTANT)
    Q_PROPERTY(QObject *angebote READ angebote CONSTANT)
    Q_PROPERTY(QObject *eingang READ eingang CONSTANT)
    Q_PROPERTY(bool ablageOffen READ ablageOffen NOTIFY listenChanged)
    Q_PROPERTY(bool angeboteOffen READ angeboteOffen NOTIFY listenChanged)
    Q_PROPERTY(bool eingangOffen READ eingangOffen NOTIFY listenChanged)
    Q_PROPERTY(QString ladefehler READ ladefehler NOTIFY listenChanged)
    Q_PROPERTY(int anzahlAbgelegt READ anzahlAbgelegt NOTIFY listenChanged)
    Q_PROPERTY(bool weitergebenAktiv READ weitergebenAktiv NOTIFY listenChanged)
    Q_PROPERTY(QString eingangBanner READ eingangBanner NOTIFY listenChanged)
    Q_PROPERTY(QString suche READ suche WRITE setzeSuche NOTIFY filterChanged)
    Q_PROPERTY(int jahr READ jahr WRITE setzeJahr NOTIFY filterChanged)
    Q_PROPERTY(QVariantList jahre READ jahre NOTIFY listenChanged)
    Q_PROPERTY(QVariantList monate READ monate NOTIFY filterChanged)
    Q_PROPERTY(QString jahresText READ jahresText NOTIFY filterChanged)
    Q_PROPERTY(QString letzteDatei READ letzteDatei NOTIFY letzteDateiChanged)
    // The DATEV dialog's fields, loaded from the settings when it opens.
    Q_PROPERTY(QString datevBerater READ datevBerater NOTIFY datevChanged)
    Q_PROPERTY(QString datevMandant READ datevMandant NOTIFY datevChanged)
    Q_PROPERTY(bool datevSkr04 READ datevSkr04 NOTIFY datevChanged)

public:
    explicit RechnungenModell(QObject *parent = nullptr);

    int segment() const { return segment_; }
    void waehleSegment(int s);
    QString titel() const;
    QObject *ausgang() { return &ausgang_; }
    QObject *angebote() { return &angebote_; }
    QObject *eingang() { return &eingang_; }
    bool ablageOffen() const { return ablage_ != nullptr; }
    bool angeboteOffen() const { return buch_ != nullptr; }
    bool eingangOffen() const { return eingangsablage_ != nullptr; }
    QString ladefehler() const { return ladefehler_; }
    int anzahlAbgelegt() const {
        return ablage_ ? static_cast<int>(ablage_->rechnungen().size()) : 0;
    }
    bool weitergebenAktiv() const { return anzahlAbgelegt() > 0; }
    QString eingangBanner() const { return eingangBanner_; }
    QString suche() const { return suche_; }
    void setzeSuche(const QString &s);
    int jahr() const { return jahr_; }
    void setzeJahr(int j);
    QVariantList jahre() const { return jahre_; }
    QVariantList monate() const { return monate_; }
    QString jahresText() const { return jahresText_; }
    QString letzteDatei() const { return letzteDatei_; }
    QString datevBerater() const { return datevBerater_; }
    QString datevMandant() const { return datevMandant_; }
    bool datevSkr04() const { return datevSkr04_; }

    Q_INVOKABLE void auffrischen() override;

    // Issued invoices; `zeile` is the row of the "Ausgang" list.
    Q_INVOKABLE void stornieren(int zeile);
    Q_INVOKABLE QString speicherTitel(int zeile) const;
    Q_INVOKABLE QUrl speicherVorschlag(int zeile) const;
    Q_INVOKABLE void pdfSichern(int zeile, const QUrl &ziel);
    Q_INVOKABLE void teilen(int zeile);
    // Prepares the send dialog: the PDF in a temporary folder and the facts it shows.
    Q_INVOKABLE QVariantMap versandDaten(int zeile);
    // The mail with `nummer` was handed to the server at `zeitpunkt`.
    Q_INVOKABLE void versendet(const QString &nummer, const QDateTime &zeitpunkt);

    // Quotes; `zeile` is the row of the "Angebote" list.
    Q_INVOKABLE void angebotTeilen(int zeile);
    Q_INVOKABLE void umwandeln(int zeile);
    Q_INVOKABLE void ablehnen(int zeile);
    Q_INVOKABLE void angebotLoeschen(int zeile);

    // Received documents whose retention period is over.
    Q_INVOKABLE void eingangLoeschen(int zeile);

    // Hand-over packages and restore.
    Q_INVOKABLE void datevVorbereiten();
    Q_INVOKABLE void datevExport(const QString &berater, const QString &mandant, bool skr04);
    Q_INVOKABLE void prueferExport(int jahr);
    Q_INVOKABLE void sicherungPruefen(const QUrl &datei);
    Q_INVOKABLE QUrl startOrdner() const;

signals:
    void segmentChanged();
    void listenChanged();
    void filterChanged();
    void letzteDateiChanged();
    void datevChanged();

private:
    void baueAusgang();
    void baueMonate();
    std::optional<domain::AbgelegteRechnung> eintragInZeile(int zeile) const;
    std::optional<domain::Angebot> angebotInZeile(int zeile) const;
    // The seller's logo for the printed pages; an unreadable one is left off and said, after
    // the action's own message (beleg::mitLogoHinweis) or on its own (meldeLogo).
    std::optional<QByteArray> logo() const;
    void meldeLogo(const std::optional<QByteArray> &logo);
    QByteArray zugferdVon(const domain::AbgelegteRechnung &r,
                          const std::optional<QByteArray> &logo) const;
    void setzeLetzteDatei(const QString &pfad);
    void frageEinlesen(const QString &pfad, const domain::Sicherungsbefund &befund);
    void spieleEin(const QString &pfad, bool ersetzen);

    int segment_ = 0;
    std::shared_ptr<domain::Ablage> ablage_;
    std::shared_ptr<domain::Angebotsbuch> buch_;
    std::shared_ptr<domain::Eingangsablage> eingangsablage_;
    QString ladefehler_;
    Zeilenliste ausgang_;
    Zeilenliste angebote_;
    Zeilenliste eingang_;
    // All issued rows, newest first, each with its search text; the list shows a filtered view.
    QList<QVariantMap> alleAusgang_;
    QList<QString> suchtexte_;
    QList<int> jahreJeZeile_;
    QString eingangBanner_;
    QString suche_;
    int jahr_ = 0;
    QVariantList jahre_;
    QVariantList monate_;
    QString jahresText_;
    QString letzteDatei_;
    QString datevBerater_, datevMandant_;
    bool datevSkr04_ = false;
};

} // namespace kontorello::ui

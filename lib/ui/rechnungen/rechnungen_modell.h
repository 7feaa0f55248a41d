#pragma once

#include "rechnungen/seitenmodell.h"
#include "rechnungen/zeilenliste.h"

#include "pruefen/ansicht_modell.h"

#include "domain/ausgang/ablage.h"
#include "domain/ausgang/angebote.h"
#include "domain/ausgang/mahnung.h"
#include "domain/eingang/eingangsablage.h"
#include "domain/export/ruecksicherung.h"

#include <QDateTime>
#include <QList>
#include <QMap>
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
// "3 Belege aufbewahrt · 1 Beleg darf weg"
QString eingangBanner(const QList<domain::Eingangsbeleg> &belege, const QDateTime &jetzt);
// Time left until `bis` (inclusive) in the unit that reads right: "noch 16 Tage",
// "noch 11 Monate", "noch 5 Jahre".
QString restzeit(const QDate &heute, const QDate &bis);
QString eingangFrist(const domain::Eingangsbeleg &b, const QDateTime &jetzt);
// Sender, number and date of a received document, as a question about it names it:
// "Lieferant GmbH · Rechnung R-17 vom 01.03.2010 (EB-0003)".
QString eingangBezeichnung(const domain::Eingangsbeleg &b);
// Whether an issued invoice is paid, open or overdue, and its colour name ("gruen", "grau",
// "rot"); empty for invoices nothing is owed on (cancelled, cancellations, settled down
// payments). `posten` is the invoice's open item when it has one. The one place that decides
// what a row says about payment.
QPair<QString, QString> zahlstatus(const domain::AbgelegteRechnung &r,
                                   const domain::OffenerPosten *posten);
// The status line of the readable view: issued, sent, paid or open, cancelled.
QString ansichtStatus(const domain::AbgelegteRechnung &r, const domain::OffenerPosten *posten);
// Lower-case text a search matches against: number, customer and the amount in both forms.
QString suchtext(const domain::AbgelegteRechnung &r);
// The query normalised once per keystroke.
QString suchbegriff(const QString &eingabe);

// Net, VAT and count of one month of a year, from the archive index.
struct Monatssumme {
    qint64 netto = 0;
    qint64 ust = 0;
    int anzahl = 0;
    int fremdwaehrung = 0; // invoices in another currency, left out of the sums
};
// The twelve months of `jahr`, every filed euro invoice counted (cancellations negative);
// invoices in another currency are only counted apart, their amounts are no euros.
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
    Q_PROPERTY(QObject *ansicht READ ansicht CONSTANT)
    Q_PROPERTY(QVariantList ansichtAktionen READ ansichtAktionen NOTIFY ansichtChanged)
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
    // The financial years the DATEV package can hold, newest first, and the one offered.
    Q_PROPERTY(QVariantList datevJahre READ datevJahre NOTIFY datevChanged)
    Q_PROPERTY(int datevJahrIndex READ datevJahrIndex NOTIFY datevChanged)

public:
    explicit RechnungenModell(QObject *parent = nullptr);

    int segment() const { return segment_; }
    void waehleSegment(int s);
    QString titel() const;
    QObject *ausgang() { return &ausgang_; }
    QObject *angebote() { return &angebote_; }
    QObject *eingang() { return &eingang_; }
    QObject *ansicht() { return &ansicht_; }
    QVariantList ansichtAktionen() const { return ansichtAktionen_; }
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
    QVariantList datevJahre() const { return datevJahre_; }
    int datevJahrIndex() const { return datevJahrIndex_; }

    Q_INVOKABLE void auffrischen() override;

    // Each row action names the row and the record the row showed when it was clicked; when
    // the row shows another record by now, the action is refused with a notice.

    // Issued invoices; `zeile` is the row of the "Ausgang" list, `nummer` its invoice number.
    Q_INVOKABLE void stornieren(int zeile, const QString &nummer);
    Q_INVOKABLE QString speicherTitel(int zeile, const QString &nummer);
    // The proposed file name; the save dialog chooses the folder.
    Q_INVOKABLE QString speicherVorschlag(int zeile, const QString &nummer);
    Q_INVOKABLE void pdfSichern(int zeile, const QString &nummer, const QString &ziel);
    Q_INVOKABLE void teilen(int zeile, const QString &nummer);
    // Prepares the send dialog: the PDF in a temporary folder and the facts it shows.
    Q_INVOKABLE QVariantMap versandDaten(int zeile, const QString &nummer);
    // The mail with `nummer` was handed to the server at `zeitpunkt`.
    Q_INVOKABLE void versendet(const QString &nummer, const QDateTime &zeitpunkt);

    // Fills the readable view with the issued invoice of the row, read back from its filed
    // XML, with its status and actions; false (and a notice) when that fails.
    Q_INVOKABLE bool ansehen(int zeile, const QString &nummer);
    // The row of the "Ausgang" list showing `nummer`; clears search and year filter when they
    // hide it. -1 when the archive has no such invoice.
    Q_INVOKABLE int zeileVon(const QString &nummer);

    // Quotes; `zeile` is the row of the "Angebote" list, `nummer` the quote's number.
    Q_INVOKABLE void angebotTeilen(int zeile, const QString &nummer);
    Q_INVOKABLE void umwandeln(int zeile, const QString &nummer);
    Q_INVOKABLE void ablehnen(int zeile, const QString &nummer);
    Q_INVOKABLE void angebotLoeschen(int zeile, const QString &nummer);

    // Received documents whose retention period is over; `id` is the document's filing id.
    // Asks first, naming the document; only the answer deletes it.
    Q_INVOKABLE void eingangLoeschen(int zeile, const QString &id);
    // Fills the readable view with the received document of the row, read again from the
    // stored file; false (and a notice) when it holds no readable invoice.
    Q_INVOKABLE bool eingangAnsehen(int zeile, const QString &id);

    // Hand-over packages and restore.
    Q_INVOKABLE void datevVorbereiten();
    // The packages are written to the file the user chose (`ziel`, a local path).
    Q_INVOKABLE QString datevVorschlag() const;
    Q_INVOKABLE QString prueferVorschlag(int jahr) const;
    // The package of the financial year `jahr`: its issued invoices booked, the invoices
    // received in it as documents for the adviser.
    Q_INVOKABLE void datevExport(const QString &berater, const QString &mandant, bool skr04,
                                 int jahr, const QString &ziel);
    Q_INVOKABLE void prueferExport(int jahr, const QString &ziel);
    Q_INVOKABLE void sicherungPruefen(const QUrl &datei);
    Q_INVOKABLE QUrl startOrdner() const;

signals:
    void segmentChanged();
    void listenChanged();
    void filterChanged();
    void letzteDateiChanged();
    void datevChanged();
    void ansichtChanged();

private:
    void baueAusgang();
    void baueMonate();
    // True when row `zeile` of `liste` still shows `kennung` under `rolle`; otherwise says so.
    bool zeileZeigt(const Zeilenliste &liste, int zeile, const char *rolle, const QString &kennung);
    std::optional<domain::AbgelegteRechnung> eintragInZeile(int zeile, const QString &nummer);
    std::optional<domain::Angebot> angebotInZeile(int zeile, const QString &nummer);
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
    // What is open over the whole archive, by currency, as of the last refresh.
    QMap<QString, qint64> offenJeWaehrung_;
    QString letzteDatei_;
    AnsichtModell ansicht_;
    QVariantList ansichtAktionen_;
    QString datevBerater_, datevMandant_;
    bool datevSkr04_ = false;
    QVariantList datevJahre_;
    int datevJahrIndex_ = 0;
};

} // namespace kontorello::ui

#pragma once

#include "domain/basis/einstellungen.h"
#include "domain/basis/uhr.h"
#include "domain/eingang/eingang.h"
#include "domain/rechnung/belegdesign.h"
#include "erstellen/erstellen_listen.h"
#include "erstellen/formular.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace kontorello::plattform {
class Teilen;
}

namespace kontorello::ui {

class AppSpeicher;
template <typename T> struct Geoeffnet;

// The creation screen: holds the form, derives every text, hint and enabling rule from it and
// runs the flows (issue, preview, drafts, quotes, design, number range, backup). Questions go
// out through `frage` and come back through `antworte`, so a test can answer them.
class ErstellenModell : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *dienste READ dienste WRITE setzeDienste NOTIFY diensteChanged)
    Q_PROPERTY(QVariantMap f READ felder NOTIFY geaendert)
    Q_PROPERTY(QVariantMap z READ zustand NOTIFY geaendert)
    Q_PROPERTY(QVariantMap frage READ frage NOTIFY frageChanged)
    Q_PROPERTY(QVariantMap designDialog READ designDialog NOTIFY designDialogChanged)
    Q_PROPERTY(QVariantMap nk READ nummernkreis NOTIFY nummernkreisChanged)
    Q_PROPERTY(QObject *positionen READ positionen CONSTANT)
    Q_PROPERTY(QObject *entwuerfe READ entwuerfe CONSTANT)
    Q_PROPERTY(QObject *faellige READ faellige CONSTANT)
    Q_PROPERTY(QObject *anzahlungsListe READ anzahlungsListe CONSTANT)
    Q_PROPERTY(QObject *artikel READ artikel CONSTANT)
    Q_PROPERTY(bool beschaeftigt READ beschaeftigt NOTIFY geaendert)
    // The issued invoice as read back, for the hand-over bar of the result view.
    Q_PROPERTY(QVariant rueckgelesen READ rueckgelesen NOTIFY geaendert)

public:
    explicit ErstellenModell(QObject *parent = nullptr);
    ~ErstellenModell() override;

    // Wiring without QML: the stores, the preferences, the data folder and the share layer.
    void verbinde(AppSpeicher &speicher, domain::Einstellungen &einstellungen,
                  std::function<QString()> datenordner, plattform::Teilen *teilen);
    void setzeUhr(std::shared_ptr<const domain::Uhr> uhr) { uhr_ = std::move(uhr); }
    // Replaces the opening of written files (preview); tests count the calls.
    void setzeOeffner(std::function<bool(const QString &)> oeffner) {
        oeffner_ = std::move(oeffner);
    }
    // True once the XRechnung hints in `z` belong to the form as it is now (none pending).
    bool hinweiseAktuell() const;

    QObject *dienste() const { return dienste_; }
    void setzeDienste(QObject *dienste);

    QVariantMap felder() const;
    QVariantMap zustand() const;
    QVariantMap frage() const { return frage_; }
    QVariantMap designDialog() const { return designDialog_; }
    QVariantMap nummernkreis() const;
    QObject *positionen() { return &positionen_; }
    QObject *entwuerfe() { return &entwuerfe_; }
    QObject *faellige() { return &faellige_; }
    QObject *anzahlungsListe() { return &anzahlungsListe_; }
    QObject *artikel() { return &artikel_; }
    bool beschaeftigt() const { return beschaeftigt_; }
    QVariant rueckgelesen() const;

    const Formular &formular() const { return f_; }
    void setzeFormular(const Formular &f);
    const std::optional<domain::Rechnung> &ausgestellt() const { return ausgestellt_; }
    const std::optional<domain::Eingangsergebnis> &ergebnis() const { return ergebnis_; }
    const domain::Belegdesign &design() const { return design_; }

    // The four loads at start (profile, logo, design, backup state) and the stores' lists.
    Q_INVOKABLE void laden();
    // One form field by its name in `f` ("kName", "art", "skontoProzentBp" …).
    Q_INVOKABLE void setze(const QString &feld, const QVariant &wert);
    Q_INVOKABLE void setzeZeile(int zeile, const QString &feld, const QVariant &wert);
    Q_INVOKABLE void zeileHinzufuegen();
    Q_INVOKABLE void zeileEntfernen(int zeile);
    Q_INVOKABLE void anzahlungWaehlen(const QString &nummer, bool gewaehlt);
    Q_INVOKABLE void kundeWaehlen(int index); // index in z.kundenAuswahl, 0 = new customer
    // Keeps the form's payment term and Skonto as the seller's defaults, or with `fuerKunden`
    // as those of the selected customer.
    Q_INVOKABLE void bedingungenAlsStandard(bool fuerKunden);

    Q_INVOKABLE void ausstellen();
    Q_INVOKABLE void antworte(int knopf); // index into frage.knoepfe, -1 = dismissed
    Q_INVOKABLE void stelleDauerAus(const QString &vorlageId);
    Q_INVOKABLE void vorschau();
    Q_INVOKABLE void neueRechnungBeginnen();
    // "Firmendaten" from the settings: the seller card opens and the screen brings its first
    // empty field into view (through lueckeZeigen), or its first field when all are filled.
    Q_INVOKABLE void firmendatenZeigen();
    // The user switched tabs: a shown result is cleared once another tab is current.
    Q_INVOKABLE void reiterGewechselt(int index);

    // Result view.
    Q_INVOKABLE void sichereZugferd(); // asks for a path through speicherDialog
    Q_INVOKABLE void sichereNach(const QString &pfadOderUrl);
    Q_INVOKABLE void teileZugferd();
    // "Per E-Mail an den Kunden": the send dialog's data (hybrid PDF in a temporary folder,
    // recipient, amounts, dates), empty when there is nothing to send or writing failed.
    Q_INVOKABLE QVariantMap versandDaten();
    // The send dialog handed the mail over: mark the invoice sent and say so.
    Q_INVOKABLE void versendet(const QDateTime &zeitpunkt);

    // Side actions.
    Q_INVOKABLE void entwurfSpeichern();
    Q_INVOKABLE void entwurfLaden(const QString &id);
    Q_INVOKABLE void entwurfLoeschen(const QString &id);
    Q_INVOKABLE void angebotSpeichern();
    Q_INVOKABLE void artikelWaehlen(int zeile); // loads the list for the picker
    Q_INVOKABLE void artikelUebernehmen(int zeile, int artikelIndex);
    Q_INVOKABLE void alsVorlageSpeichern(int zeile);
    Q_INVOKABLE void logoSetzen(const QString &pfadOderUrl);
    Q_INVOKABLE void logoEntfernen();
    Q_INVOKABLE void designWaehlen();
    Q_INVOKABLE void designSetze(const QString &feld, const QVariant &wert);
    Q_INVOKABLE void designVorschau(const QString &fusstext);
    Q_INVOKABLE void designUebernehmen(const QString &fusstext);

    // Number-range card.
    Q_INVOKABLE void nkSetze(const QString &feld, const QVariant &wert);
    Q_INVOKABLE void nkUebernehmen();
    // Backup card.
    // Writes the backup into the chosen folder off the UI thread.
    // Refuses a folder inside the data folder with a notice, before anything is written.
    Q_INVOKABLE void sichereIn(const QString &pfadOderUrl);
    // "Sicherung einlesen": the restore flow connects to ruecksicherungGewuenscht.
    Q_INVOKABLE void sicherungEinlesen();

    // True when the archive holds that number and its XML lies in the data folder.
    Q_INVOKABLE bool istAbgelegt(const QString &nummer);

    // Writes the bytes into the emptied preview folder and opens them (share dialog as
    // fallback). Returns the written path.
    QString oeffneVorschau(const QByteArray &bytes, const QString &dateiname);
    static QString vorschauOrdner();
    // The hybrid PDF of the issued invoice.
    QByteArray zugferdPdf() const;

signals:
    void diensteChanged();
    void geaendert();
    void frageChanged();
    void designDialogChanged();
    void nummernkreisChanged();
    void meldung(const QString &text);
    void speicherDialog(const QString &titel, const QString &dateiname, const QString &ordner);
    // Issuing found gaps: they are marked in `z.luecken`; the screen brings `feld` (the first)
    // into view and focuses it. The settings' "Firmendaten" use it to go to the seller card.
    void lueckeZeigen(const QString &feld);
    // A new invoice begins after one was issued: the screen starts at the top of the form.
    void neuBegonnen();
    void ruecksicherungGewuenscht();

private:
    void melde(const QString &text) { emit meldung(text); }
    // The steps every flow shares: a store opened, or the reason said; a step whose failure
    // becomes the notice (through `vorsatz` with %1 for the reason); a step under the busy flag.
    template <typename T> std::shared_ptr<T> geoeffnet(Geoeffnet<T> g);
    bool versuche(const std::function<void()> &schritt, const QString &vorsatz = {});
    void arbeite(const std::function<void()> &schritt, const QString &vorsatz = {});
    void ergebnisBand(QVariantMap &z) const;
    void sicherungsZustand(QVariantMap &z) const;
    void stelleFrage(const QString &art, const QString &titel, const QString &text,
                     const QStringList &knoepfe, const QStringList &hinweise = {});
    void frageKundeSpeichern();
    // Buyers the user chose to bill without a customer record ("Nur diese Rechnung"), by name
    // folded to compare: they are not asked again.
    bool nurDieseRechnung(const QString &name) const;
    void merkeNurDieseRechnung(const QString &name);
    void ladeNurDieseRechnung();
    void mitKunde(const domain::Kunde &kunde);
    void bestaetige(domain::Rechnung r);
    void stelleAus(domain::Rechnung r);
    // Reads the issued XML back as its issuer sees it on a worker thread; the result view
    // stands meanwhile and its band fills in when the verdict arrives.
    void liesZurueck(QByteArray xml, const QString &dateiname);
    void ladeListen();
    void aenderung();
    void pruefeRegeln();
    QDate heute() const { return uhr_->heute(); }
    QString datenordner() const;
    std::optional<domain::Rechnung> fuerVorschau();
    std::optional<QByteArray> logo() const;
    QString nkMuster() const;
    QString sicherungStart() const;

    QPointer<QObject> dienste_;
    AppSpeicher *speicher_ = nullptr;
    domain::Einstellungen *einstellungen_ = nullptr;
    std::function<QString()> datenordner_;
    plattform::Teilen *teilen_ = nullptr;
    std::function<bool(const QString &)> oeffner_;
    std::shared_ptr<const domain::Uhr> uhr_;

    Formular f_;
    PositionenModell positionen_;
    ErstellenListe entwuerfe_, faellige_, anzahlungsListe_, artikel_;
    QList<domain::Kunde> kunden_;
    std::optional<domain::Zahlungsbedingungen> standardBedingungen_;
    bool firmaOffen_ = true;
    bool hatLogo_ = false;
    bool beschaeftigt_ = false;
    // Set by a refused issue: from then on the form marks its gaps until it is reset.
    bool lueckenZeigen_ = false;
    QStringList nurDieseRechnung_;
    domain::Belegdesign design_;
    domain::Belegdesign designEntwurf_;
    QVariantMap designDialog_;
    std::optional<domain::Eingangsergebnis> ergebnis_;
    std::optional<domain::Rechnung> ausgestellt_;
    // Counts issues and new starts, so a read-back that arrives late for an earlier invoice
    // is dropped.
    int ruecklesung_ = 0;
    QString ruecklesenFehler_;
    // The XRechnung hints: the rules run on the invoice the form would issue, off the screen's
    // thread and only once typing pauses, since one run costs about as much as a frame.
    QList<Regelhinweis> regelhinweise_;
    QTimer regelTakt_;
    QFutureWatcher<QList<Regelhinweis>> regelLauf_;
    bool regelnVeraltet_ = false;

    QVariantMap frage_;
    std::optional<domain::Kunde> verdacht_;
    std::optional<domain::Rechnung> offen_;

    // Number-range card screen values.
    QString nkKuerzel_ = QStringLiteral("RE");
    int nkAufbau_ = 0;
    bool nkEigenes_ = false;
    QString nkMusterText_ = QStringLiteral("RE-%jahr%-%nr%");
    int nkStellen_ = 4;
    QString nkLetzte_;

    // Backup card.
    std::optional<QString> sicherungOrdner_;
    std::optional<QDateTime> sicherungZuletzt_;
    bool sichert_ = false;
};

} // namespace kontorello::ui

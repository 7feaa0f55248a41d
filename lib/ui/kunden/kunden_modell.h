#pragma once

#include "rechnungen/seitenmodell.h"
#include "rechnungen/zeilenliste.h"

#include "domain/stamm/kunden.h"
#include "domain/stamm/kundenimport.h"

#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace kontorello::ui {

// The texts of the customers page and its import preview.
namespace kundentexte {
// "12345 Berlin · AT · ATU12345678": the non-empty parts, the country only when not DE.
QString detail(const domain::Kunde &k);
// Lower-case text the search matches against: number, name, address, ids, e-mail, short code.
QString suchtext(const domain::Kunde &k);
// "Name ← „Firma“" per recognised field, in the order recognised.
QStringList erkannt(const domain::Importbefund &b);
// "• Müller GmbH, 12345 Berlin" for the first five customers.
QStringList ersteZeilen(const domain::Importbefund &b);
// Imported names that the store (or an earlier row) already holds: they will be skipped.
QStringList duplikate(const domain::Importbefund &b, const domain::Kundenstamm &stamm);
} // namespace kundentexte

// View model of the "Kunden" tab: the customer list with its search, editing a customer and
// the import of CSV and vCard files with its preview.
class KundenModell : public SeitenModell {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *kunden READ kunden CONSTANT)
    Q_PROPERTY(bool geladen READ geladen NOTIFY listeChanged)
    Q_PROPERTY(QString ladefehler READ ladefehler NOTIFY listeChanged)
    Q_PROPERTY(int neuladungen READ neuladungen NOTIFY listeChanged)
    Q_PROPERTY(int anzahl READ anzahl NOTIFY listeChanged)
    Q_PROPERTY(QString suche READ suche WRITE setzeSuche NOTIFY sucheChanged)
    Q_PROPERTY(QString vorschauTitel READ vorschauTitel NOTIFY vorschauChanged)
    Q_PROPERTY(QStringList vorschauErkannt READ vorschauErkannt NOTIFY vorschauChanged)
    Q_PROPERTY(QStringList vorschauZeilen READ vorschauZeilen NOTIFY vorschauChanged)
    Q_PROPERTY(QString vorschauWeitere READ vorschauWeitere NOTIFY vorschauChanged)
    Q_PROPERTY(QString vorschauNichtZugeordnet READ vorschauNichtZugeordnet NOTIFY vorschauChanged)
    Q_PROPERTY(QString vorschauProbleme READ vorschauProbleme NOTIFY vorschauChanged)
    Q_PROPERTY(QString vorschauDuplikate READ vorschauDuplikate NOTIFY vorschauChanged)

public:
    explicit KundenModell(QObject *parent = nullptr);

    QObject *kunden() { return &liste_; }
    bool geladen() const { return stamm_ != nullptr; }
    QString ladefehler() const { return ladefehler_; }
    int neuladungen() const { return neuladungen_; }
    // Customers in the store, whatever the search shows.
    int anzahl() const { return stamm_ ? static_cast<int>(stamm_->kunden().size()) : 0; }
    QString suche() const { return suche_; }
    void setzeSuche(const QString &s);
    QString vorschauTitel() const { return vorschauTitel_; }
    QStringList vorschauErkannt() const { return vorschauErkannt_; }
    QStringList vorschauZeilen() const { return vorschauZeilen_; }
    QString vorschauWeitere() const { return vorschauWeitere_; }
    QString vorschauNichtZugeordnet() const { return vorschauNichtZugeordnet_; }
    QString vorschauProbleme() const { return vorschauProbleme_; }
    QString vorschauDuplikate() const { return vorschauDuplikate_; }

    Q_INVOKABLE void auffrischen() override;
    // The fields of the customer in row `zeile` for the edit dialog (keys as in Kunde, plus
    // "titel"); empty, with a notice, when the row no longer shows `nummer`.
    Q_INVOKABLE QVariantMap kundeLaden(int zeile, const QString &nummer);
    // Stores the edited fields of customer `nummer`; returns the German reason when refused,
    // empty when saved.
    Q_INVOKABLE QString kundeSpeichern(const QString &nummer, const QVariantMap &felder);
    // Reads the chosen file; a usable one fills the preview and raises vorschauBereit.
    Q_INVOKABLE void importLesen(const QUrl &datei);
    Q_INVOKABLE void importLesenAus(const QByteArray &bytes);
    // Takes the previewed customers over into the store.
    Q_INVOKABLE void uebernehmen();
    Q_INVOKABLE QUrl startOrdner() const;

signals:
    void listeChanged();
    void sucheChanged();
    void vorschauChanged();
    void vorschauBereit();

private:
    void baueListe();

    std::shared_ptr<domain::Kundenstamm> stamm_;
    QString suche_;
    Zeilenliste liste_;
    QString ladefehler_;
    int neuladungen_ = 0;
    QList<domain::Kunde> gelesen_;
    QString vorschauTitel_, vorschauWeitere_, vorschauNichtZugeordnet_, vorschauProbleme_,
        vorschauDuplikate_;
    QStringList vorschauErkannt_, vorschauZeilen_;
};

} // namespace kontorello::ui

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
// "Name ← „Firma“" per recognised field, in the order recognised.
QStringList erkannt(const domain::Importbefund &b);
// "• Müller GmbH, 12345 Berlin" for the first five customers.
QStringList ersteZeilen(const domain::Importbefund &b);
// Imported names that the store (or an earlier row) already holds: they will be skipped.
QStringList duplikate(const domain::Importbefund &b, const domain::Kundenstamm &stamm);
} // namespace kundentexte

// View model of the "Kunden" tab: the customer list, short codes and the import of CSV and
// vCard files with its preview.
class KundenModell : public SeitenModell {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *kunden READ kunden CONSTANT)
    Q_PROPERTY(bool geladen READ geladen NOTIFY listeChanged)
    Q_PROPERTY(QString ladefehler READ ladefehler NOTIFY listeChanged)
    Q_PROPERTY(int neuladungen READ neuladungen NOTIFY listeChanged)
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
    QString vorschauTitel() const { return vorschauTitel_; }
    QStringList vorschauErkannt() const { return vorschauErkannt_; }
    QStringList vorschauZeilen() const { return vorschauZeilen_; }
    QString vorschauWeitere() const { return vorschauWeitere_; }
    QString vorschauNichtZugeordnet() const { return vorschauNichtZugeordnet_; }
    QString vorschauProbleme() const { return vorschauProbleme_; }
    QString vorschauDuplikate() const { return vorschauDuplikate_; }

    Q_INVOKABLE void auffrischen() override;
    Q_INVOKABLE QString kuerzelTitel(int zeile) const;
    Q_INVOKABLE void kuerzelSetzen(int zeile, const QString &text);
    // Reads the chosen file; a usable one fills the preview and raises vorschauBereit.
    Q_INVOKABLE void importLesen(const QUrl &datei);
    Q_INVOKABLE void importLesenAus(const QByteArray &bytes);
    // Takes the previewed customers over into the store.
    Q_INVOKABLE void uebernehmen();
    Q_INVOKABLE QUrl startOrdner() const;

signals:
    void listeChanged();
    void vorschauChanged();
    void vorschauBereit();

private:
    std::shared_ptr<domain::Kundenstamm> stamm_;
    Zeilenliste liste_;
    QString ladefehler_;
    int neuladungen_ = 0;
    QList<domain::Kunde> gelesen_;
    QString vorschauTitel_, vorschauWeitere_, vorschauNichtZugeordnet_, vorschauProbleme_,
        vorschauDuplikate_;
    QStringList vorschauErkannt_, vorschauZeilen_;
};

} // namespace kontorello::ui

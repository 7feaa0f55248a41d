#pragma once

#include "domain/eingang/eingang.h"
#include "pruefen/ansicht_modell.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace kontorello::ui {

class AppSpeicher;

// The small grey line under a finding: the rule id once, then the norm without repeating it
// ("BR-CO-15" with "EN 16931 BR-CO-15" gives "BR-CO-15 · EN 16931").
QString referenzText(const QString &code, const QString &norm);

// Rows of the batch list: one checked file each, in the order picked.
class StapelListe : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rolle { DateinameRolle = Qt::UserRole + 1, KlartextRolle, FarbeRolle, TitelRolle };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex & = {}) const override { return ergebnisse_.size(); }
    QVariant data(const QModelIndex &index, int rolle) const override;
    QHash<int, QByteArray> roleNames() const override;
    void setze(const QList<domain::Eingangsergebnis> &e);
    const QList<domain::Eingangsergebnis> &ergebnisse() const { return ergebnisse_; }

private:
    QList<domain::Eingangsergebnis> ergebnisse_;
};

// Rows of the result card: the own findings, filtered by the "Auffälliges"/"Alle" toggle, then
// the norm's findings under a group heading, then the collapsible technical hints. `art` is
// "befund", "gruppe" (a heading in `kopf`) or "technisch" (the toggle, its label in `kopf`).
class BefundListe : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rolle { TextRolle = Qt::UserRole + 1, FarbeRolle, ReferenzRolle, ArtRolle, KopfRolle };
    struct Zeile {
        QString art;
        QString kopf;
        domain::Befund befund;
    };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex & = {}) const override { return zeilen_.size(); }
    QVariant data(const QModelIndex &index, int rolle) const override;
    QHash<int, QByteArray> roleNames() const override;
    void setze(const QList<Zeile> &z);
    const QList<Zeile> &zeilen() const { return zeilen_; }

private:
    QList<Zeile> zeilen_;
};

// The validation page: picking files, samples, files handed over by the host or found in the
// mailbox; the batch list, the result card with its findings, and filing into the
// received-invoice archive.
class PruefModell : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool beschaeftigt READ beschaeftigt NOTIFY geaendert)
    Q_PROPERTY(QString fehler READ fehler NOTIFY geaendert)
    Q_PROPERTY(QString ablageText READ ablageText NOTIFY geaendert)
    Q_PROPERTY(bool nurAuffaellige READ nurAuffaellige WRITE setNurAuffaellige NOTIFY geaendert)
    Q_PROPERTY(bool hatAktuell READ hatAktuell NOTIFY geaendert)
    Q_PROPERTY(bool hatStapel READ hatStapel NOTIFY geaendert)
    Q_PROPERTY(QObject *stapel READ stapel CONSTANT)
    Q_PROPERTY(QString stapelKopf READ stapelKopf NOTIFY geaendert)
    Q_PROPERTY(QVariantList zaehler READ zaehler NOTIFY geaendert)
    Q_PROPERTY(QColor bandFarbe READ bandFarbe NOTIFY geaendert)
    Q_PROPERTY(QString bandTitel READ bandTitel NOTIFY geaendert)
    Q_PROPERTY(QString bandUntertitel READ bandUntertitel NOTIFY geaendert)
    Q_PROPERTY(QString quelleZeile READ quelleZeile NOTIFY geaendert)
    Q_PROPERTY(QVariantList zeilen READ zeilen NOTIFY geaendert)
    Q_PROPERTY(QObject *befunde READ befunde CONSTANT)
    Q_PROPERTY(QString normSatz READ normSatz NOTIFY geaendert)
    Q_PROPERTY(bool technischOffen READ technischOffen WRITE setTechnischOffen NOTIFY geaendert)
    Q_PROPERTY(QString auffaelligText READ auffaelligText NOTIFY geaendert)
    Q_PROPERTY(QString alleText READ alleText NOTIFY geaendert)
    Q_PROPERTY(bool zeigeUebergabe READ zeigeUebergabe NOTIFY geaendert)
    Q_PROPERTY(QVariant aktuellesErgebnis READ aktuellesErgebnis NOTIFY geaendert)
    Q_PROPERTY(QString startordner READ startordner CONSTANT)
    Q_PROPERTY(bool kannAnsehen READ kannAnsehen NOTIFY geaendert)
    Q_PROPERTY(QObject *ansicht READ ansicht CONSTANT)
    // Filing a red invoice waits for this question to be answered.
    Q_PROPERTY(bool rotFrageOffen READ rotFrageOffen NOTIFY geaendert)
    Q_PROPERTY(QString reklamationAn READ reklamationAn NOTIFY geaendert)
    Q_PROPERTY(QString reklamationBetreff READ reklamationBetreff NOTIFY geaendert)
    Q_PROPERTY(QString reklamationText READ reklamationText NOTIFY geaendert)

public:
    // `speicher` and `beispielOrdner` come from the engine when QML creates the model.
    explicit PruefModell(AppSpeicher *speicher = nullptr, QObject *parent = nullptr);
    void classBegin() override {}
    void componentComplete() override;

    bool beschaeftigt() const { return beschaeftigt_; }
    QString fehler() const { return fehler_; }
    QString ablageText() const;
    bool nurAuffaellige() const { return nurAuffaellige_; }
    void setNurAuffaellige(bool an);
    bool hatAktuell() const { return aktuell_.has_value(); }
    bool hatStapel() const { return stapel_.rowCount() > 0; }
    QObject *stapel() { return &stapel_; }
    QString stapelKopf() const;
    // Up to three chips {anzahl, farbe}: green, amber, red, each only when counted.
    QVariantList zaehler() const;
    QColor bandFarbe() const;
    QString bandTitel() const;
    QString bandUntertitel() const;
    QString quelleZeile() const;
    // Label/value rows {label, wert, fett} of the read invoice; empty when none was read.
    QVariantList zeilen() const;
    QObject *befunde() { return &befunde_; }
    BefundListe &befundListe() { return befunde_; }
    // Once above the findings when the norm rejects the file; empty otherwise.
    QString normSatz() const;
    bool technischOffen() const { return technischOffen_; }
    void setTechnischOffen(bool offen);
    QString auffaelligText() const;
    QString alleText() const;
    bool zeigeUebergabe() const;
    QVariant aktuellesErgebnis() const;
    QString startordner() const { return startordner_; }
    const std::optional<domain::Eingangsergebnis> &aktuell() const { return aktuell_; }
    // "Rechnung ansehen" is offered for every result that was read as an invoice.
    bool kannAnsehen() const;
    AnsichtModell *ansicht() { return &ansicht_; }

    // The file dialog opens / was cancelled / answered with these files (URLs or paths).
    Q_INVOKABLE void auswahlBeginnt();
    Q_INVOKABLE void auswahlAbgebrochen();
    Q_INVOKABLE void dateienGewaehlt(const QVariantList &dateien);
    // A file handed over by the host (command line or a later start).
    Q_INVOKABLE void ladePfad(const QString &pfad);
    // One of the three samples by its button label.
    Q_INVOKABLE void beispiel(const QString &beschriftung);
    Q_INVOKABLE void zeigeStapelEintrag(int zeile);
    Q_INVOKABLE void zurueckZurListe();
    // Files the current result; a red one first asks "Trotz Fehlern aufbewahren?" (once).
    Q_INVOKABLE void aufbewahren();
    Q_INVOKABLE void aufbewahrenTrotzFehlern();
    Q_INVOKABLE void aufbewahrenAbbrechen();
    bool rotFrageOffen() const { return rotFrage_; }
    // The complaint to the sender of the current result, ready to send or copy.
    QString reklamationAn() const;
    QString reklamationBetreff() const;
    QString reklamationText() const;
    // Hands the (possibly edited) complaint to the desktop's mail program; false when none
    // takes it, so the page offers copying instead.
    Q_INVOKABLE bool reklamationSenden(const QString &betreff, const QString &text);
    Q_INVOKABLE void reklamationKopieren(const QString &text);
    // A find of the mailbox card (a QVariant holding an Eingangsergebnis).
    Q_INVOKABLE void zeigeFund(const QVariant &ergebnis);
    // Fills the readable view from the current result; false when it holds no readable invoice.
    Q_INVOKABLE bool ansehen();
    void zeige(const domain::Eingangsergebnis &e);

    // Where the sample files live; ":/assets/beispiele" inside the program.
    QString beispielOrdner = QStringLiteral(":/assets/beispiele");
    static QString beispielDatei(const QString &beschriftung);

signals:
    void geaendert();
    // A new verdict or batch list stands on the page; the page brings it into view.
    void ergebnisDa();

private:
    void befundeAuffrischen();
    int auffaellige() const;

    AppSpeicher *speicher_;
    QString startordner_;
    std::optional<domain::Eingangsergebnis> aktuell_;
    StapelListe stapel_;
    BefundListe befunde_;
    AnsichtModell ansicht_;
    bool beschaeftigt_ = false;
    std::optional<QString> ablageMeldung_;
    bool rotFrage_ = false;
    void ablegen();
    bool nurAuffaellige_ = true;
    bool technischOffen_ = false;
    QString fehler_;
};

} // namespace kontorello::ui

#pragma once

#include "beleg/lesefassung.h"
#include "domain/eingang/eingang.h"
#include "domain/eingang/rechnungsansicht.h"

#include <QAbstractListModel>
#include <QFutureWatcherBase>
#include <QObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace kontorello::ui {

using beleg::lesefassung;

// The invoice lines of the readable view as a list model, so that a view creates rows only
// for the lines it shows (tens of thousands of lines stay cheap). Roles: nummer, bezeichnung,
// menge, einzelpreis, satz, netto, details (further terms, one a line), ebene (0 for a line,
// 1 … for a sub-line).
class AnsichtPositionen : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Gehört zur Rechnungsansicht")

public:
    using QAbstractListModel::QAbstractListModel;
    void setze(QList<beleg::LesePosition> positionen);
    int rowCount(const QModelIndex &eltern = {}) const override;
    QVariant data(const QModelIndex &index, int rolle) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<beleg::LesePosition> positionen_;
};

// "Rechnung ansehen": the received e-invoice in readable form, its payment code, and the
// readable form saved as PDF.
class AnsichtModell : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Gehört zur Prüfseite")
    Q_PROPERTY(bool geladen READ geladen NOTIFY geaendert)
    Q_PROPERTY(QString titel READ titel NOTIFY geaendert)
    Q_PROPERTY(QString vermerk READ vermerk NOTIFY geaendert)
    Q_PROPERTY(QString quelle READ quelle NOTIFY geaendert)
    Q_PROPERTY(QVariantList parteien READ parteien NOTIFY geaendert)
    Q_PROPERTY(QVariantList angaben READ angaben NOTIFY geaendert)
    Q_PROPERTY(QVariantList positionen READ positionen NOTIFY geaendert)
    Q_PROPERTY(kontorello::ui::AnsichtPositionen *positionenModell READ positionenModell CONSTANT)
    Q_PROPERTY(QVariantList summen READ summen NOTIFY geaendert)
    Q_PROPERTY(QVariantList texte READ texte NOTIFY geaendert)
    Q_PROPERTY(QVariantList zahlung READ zahlung NOTIFY geaendert)
    Q_PROPERTY(QString girocode READ girocode NOTIFY geaendert)
    Q_PROPERTY(QString pdfName READ pdfName NOTIFY geaendert)
    Q_PROPERTY(QString meldung READ meldung NOTIFY geaendert)
    // Own invoices only: where the invoice stands (sent, paid, open, cancelled …).
    Q_PROPERTY(QString status READ status NOTIFY geaendert)
    // Own invoices only: the filed XML checked as its issuer, in the band of the result view
    // after issuing. `pruefung` is "" (no check: a received invoice), "laeuft", "gruen",
    // "amber" or "rot"; amber lists the hints, red the findings with their rule ids.
    Q_PROPERTY(QString pruefung READ pruefung NOTIFY pruefungGeaendert)
    Q_PROPERTY(QString pruefText READ pruefText NOTIFY pruefungGeaendert)
    Q_PROPERTY(QString pruefListeTitel READ pruefListeTitel NOTIFY pruefungGeaendert)
    // Rows {text, referenz, fehler}: amber its hints, red its faults first, then its hints,
    // each with its rule id and norm in `referenz`.
    Q_PROPERTY(QVariantList pruefBefunde READ pruefBefunde NOTIFY pruefungGeaendert)

public:
    using QObject::QObject;

    // Reads the invoice XML of a checked file; false (and nothing shown) when it holds none.
    bool lade(const domain::Eingangsergebnis &e);
    // Reads an invoice this program issued, from its filed XML, with its status line; false
    // (and nothing shown) when the XML is not readable. The issuer's check of the XML runs in
    // the background; a later load or leeren() drops its result unseen.
    bool ladeEigene(const QByteArray &xml, const QString &quelle, const QString &status);
    void leeren();

    bool geladen() const { return fassung_.has_value(); }
    QString titel() const { return fassung_ ? fassung_->titel : QString(); }
    QString vermerk() const { return fassung_ ? fassung_->vermerk : QString(); }
    QString quelle() const { return fassung_ ? fassung_->quelle : QString(); }
    QVariantList parteien() const;
    QVariantList angaben() const;
    QVariantList positionen() const;
    AnsichtPositionen *positionenModell() { return &positionenModell_; }
    QVariantList summen() const;
    QVariantList texte() const;
    QVariantList zahlung() const;
    // The EPC payload as text; empty when the invoice cannot be paid by scanning.
    QString girocode() const;
    QString pdfName() const;
    QString meldung() const { return meldung_; }
    QString status() const { return status_; }
    QString pruefung() const { return pruefung_; }
    QString pruefText() const { return pruefText_; }
    QString pruefListeTitel() const;
    QVariantList pruefBefunde() const { return pruefBefunde_; }
    const std::optional<beleg::Lesefassung> &fassung() const { return fassung_; }

    // Writes the readable form as PDF to a path or file URL (".pdf" added when missing).
    Q_INVOKABLE bool speichereAls(const QString &pfadOderUrl);

signals:
    void geaendert();
    void pruefungGeaendert();

private:
    void neueLadung();
    void pruefeImHintergrund(const QByteArray &xml);
    void zeigePruefung(const std::optional<domain::Eingangsergebnis> &ergebnis);
    void setzePruefung(const QString &zustand, const QString &text, QVariantList befunde = {});

    std::optional<beleg::Lesefassung> fassung_;
    QString meldung_;
    QString status_;
    // Counts the loads: a check that finishes for an earlier one is no longer wanted.
    quint64 ladung_ = 0;
    QPointer<QFutureWatcherBase> laufend_;
    QString pruefung_;
    QString pruefText_;
    QVariantList pruefBefunde_;
    AnsichtPositionen positionenModell_;
};

// A QR code drawn from its payload: black modules on white with the quiet zone, scaled to the
// item's size.
class QrBild : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString nutzlast READ nutzlast WRITE setNutzlast NOTIFY nutzlastChanged)
    Q_PROPERTY(int modulzahl READ modulzahl NOTIFY nutzlastChanged)

public:
    explicit QrBild(QQuickItem *parent = nullptr);
    QString nutzlast() const { return nutzlast_; }
    void setNutzlast(const QString &n);
    // Modules per side without the quiet zone; 0 when there is no code.
    int modulzahl() const;
    void paint(QPainter *painter) override;

signals:
    void nutzlastChanged();

private:
    QString nutzlast_;
};

} // namespace kontorello::ui

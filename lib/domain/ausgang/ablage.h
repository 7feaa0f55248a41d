#pragma once

#include "domain/basis/json_speicher.h"
#include "domain/basis/uhr.h"
#include "domain/rechnung/bauplan.h"
#include "domain/rechnung/belegart.h"
#include "domain/rechnung/generator_ubl.h"
#include "domain/rechnung/modell.h"
#include "domain/rechnung/nummernkreis.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace kontorello::domain {

// The blueprint of a filed invoice. Read from the index it stays the raw JSON text until it is
// first needed: opening an archive of thousands of records builds no JSON tree for them. It
// reads like a Bauplan; copies share the text and the tree once built.
class AbgelegterBauplan {
public:
    AbgelegterBauplan() = default;
    AbgelegterBauplan(Bauplan bauplan); // NOLINT: records are filled from a Bauplan
    // The compact JSON of an object as it stood in the index: `laenge` bytes from `von` in
    // `puffer`, which is shared, not copied.
    static AbgelegterBauplan ausText(std::shared_ptr<const QByteArray> puffer, qsizetype von,
                                     qsizetype laenge);

    // The tree, built at the first call; a damaged text throws SpeicherFehler.
    const Bauplan &wert() const;
    operator const Bauplan &() const { return wert(); } // NOLINT: read like a Bauplan
    // Both answer without building the tree.
    bool empty() const;
    bool is_object() const;
    // A top-level text or integer of the blueprint, read from the raw text without building the
    // tree: lists of thousands of records ask for the currency or the payment term of each.
    // Only for keys that occur nowhere below the top level.
    std::optional<QString> oberesText(std::string_view schluessel) const;
    std::optional<qint64> obereZahl(std::string_view schluessel) const;
    // Compact JSON as written to the index.
    QByteArray text() const;

    friend bool operator==(const AbgelegterBauplan &a, const AbgelegterBauplan &b) {
        return a.wert() == b.wert();
    }
    friend bool operator==(const AbgelegterBauplan &a, const Bauplan &b) { return a.wert() == b; }

private:
    struct Inhalt {
        std::shared_ptr<const QByteArray> puffer;
        QByteArray text; // raw view into `puffer`; empty when built from a Bauplan
        mutable std::once_flag gelesen;
        mutable Bauplan wert;
    };
    std::shared_ptr<const Inhalt> inhalt_; // none: the empty object
};

// Money received for an invoice. A discount taken closes the rest without money changing hands.
struct Zahlungseingang {
    QDate am;
    qint64 betrag = 0;   // cents, in the invoice's currency
    bool skonto = false; // the rest written off as early-payment discount

    friend bool operator==(const Zahlungseingang &, const Zahlungseingang &) = default;
};

// A reminder or dunning letter sent for an invoice.
struct GesendeteMahnung {
    QDate am;
    int stufe = 1; // 1 reminder, 2 first, 3 second dunning letter

    friend bool operator==(const GesendeteMahnung &, const GesendeteMahnung &) = default;
};

// One issued invoice in the archive index: its facts, the later marks and its blueprint.
struct AbgelegteRechnung {
    // The later changes a copy may carry; an absent value keeps the old one.
    struct Aenderung {
        std::optional<QDate> bezahltAm = {};
        std::optional<QDateTime> gesendetAm = {};
        std::optional<QString> storniertDurch = {};
        std::optional<QString> verrechnetIn = {};
        bool verrechnungLoeschen = false; // clears verrechnetIn
        std::optional<QList<Zahlungseingang>> zahlungen = {};
        std::optional<QList<GesendeteMahnung>> mahnungen = {};
        bool bezahltLoeschen = false; // clears bezahltAm
    };

    QString nummer;                        // BT-1
    QDate datum;                           // BT-2
    QString kunde;                         // BT-44, buyer's name
    qint64 netto = 0;                      // BT-109, cents
    qint64 ust = 0;                        // BT-110, cents
    qint64 brutto = 0;                     // BT-112, cents
    Belegart typ = Belegart::rechnung;     // BT-3
    std::optional<QString> referenzAuf;    // BT-25, the invoice corrected or cancelled
    std::optional<QString> storniertDurch; // number of the cancellation of this invoice
    std::optional<QString> kundennummer;   // BT-46, buyer's customer number
    std::optional<QString> verrechnetIn;   // down payment: the final invoice deducting it
    // The day the invoice was settled in full. Without recorded payments an old mark stands
    // for one full payment on that day.
    std::optional<QDate> bezahltAm;
    std::optional<QDateTime> gesendetAm; // last sending by e-mail, local time
    QList<Zahlungseingang> zahlungen;    // in the order recorded
    QList<GesendeteMahnung> mahnungen;   // in the order sent
    QString sha256;                      // lower-case hex digest of the filed XML
    QString datei;                       // file name inside "rechnungen"
    AbgelegterBauplan bauplan;

    // The index object, keys in their fixed order.
    Json alsJson() const;
    // Required keys with wrong or missing values and a malformed "bezahltAm", "zahlungen" or
    // "mahnungen" throw SpeicherFehler; a malformed "gesendetAm" is read as absent.
    static AbgelegteRechnung ausJson(Json json);
    // The lists of payments and letters as they stand in the index; absent or null is empty.
    static QList<Zahlungseingang> zahlungenAus(const Json &liste);
    static QList<GesendeteMahnung> mahnungenAus(const Json &liste);
    AbgelegteRechnung kopie(const Aenderung &aenderung) const;

    friend bool operator==(const AbgelegteRechnung &, const AbgelegteRechnung &) = default;
};

// The archive of issued invoices: every XML filed once under its number in "rechnungen", an
// index of records with blueprints, and the number range of the data folder.
class Ablage {
public:
    // Reads "index.json" (missing = empty archive) and raises the number state to the highest
    // number among the filed XML files, so a lost or stale index never reuses a number. A filed
    // XML the index lacks (left by a crash between the two writes) is read back and taken into
    // the index, in number order, each with a line in hinweise(). A damaged index throws
    // SpeicherFehler. `erzeugeXml` makes the filed document.
    static Ablage oeffnen(const QString &ordner,
                          std::shared_ptr<const Uhr> uhr = std::make_shared<Uhr>(),
                          Rechnung::XmlErzeuger erzeugeXml = erzeugeUbl);
    // Opens for reading only, as exports do beside a program that may be issuing: nothing is
    // created or written. A filed XML the index lacks may be an invoice being issued right now
    // (or one whose issuing fails and is taken back): it is not taken over, only named in
    // hinweise(). Such an archive must not be changed; it has no number range to draw from.
    static Ablage oeffnenZumLesen(const QString &ordner,
                                  std::shared_ptr<const Uhr> uhr = std::make_shared<Uhr>());

    // Issues the draft (number, XML, hash, frozen), writes the XML once and then the index, and
    // returns the XML. All or nothing: when either write fails, the XML is removed again, the
    // number stays free and the caller's invoice is untouched; it is updated once both are on
    // disk.
    QByteArray ausstellenUndAblegen(Rechnung &rechnung);
    // Issues and files the cancellation of a filed invoice, dated today, and releases the down
    // payments that invoice had deducted. Returns the cancellation's XML.
    QByteArray storniereUndAblege(const AbgelegteRechnung &eintrag);
    // Set the paid or sent mark of the first record with that number; an unknown number or an
    // absent value changes and writes nothing.
    void markiereBezahlt(const QString &nummer, const std::optional<QDate> &datum);
    void markiereGesendet(const QString &nummer, const std::optional<QDateTime> &zeitpunkt);
    // Records money received (or the rest taken as discount) for a payable invoice; once
    // nothing is left open the invoice is marked paid on that day. A payment of zero or less,
    // or one for an invoice with nothing open, is refused with UngueltigesArgument.
    void bucheZahlung(const QString &nummer, const Zahlungseingang &zahlung);
    // Takes back the last payment recorded (an old paid mark without payments is cleared);
    // the invoice is open again as far as the payments left do not cover it.
    void nimmZahlungZurueck(const QString &nummer);
    // Records a reminder or dunning letter sent; an unknown number changes nothing.
    void vermerkeMahnung(const QString &nummer, const GesendeteMahnung &mahnung);
    // Takes back the last letter recorded, when there is one.
    void nimmMahnungZurueck(const QString &nummer);

    // Down-payment invoices of the customer that are neither cancelled nor deducted yet.
    QList<AbgelegteRechnung> offeneAnzahlungen(const std::optional<QString> &kundennummer) const;

    // The number format can be chosen only while no invoice has been filed.
    bool formatAenderbar() const { return rechnungen_.isEmpty(); }
    // Takes over a number range from another program: Zustandsfehler once an invoice exists,
    // UngueltigesArgument for an invalid format. Year states never go down.
    void uebernimmNummernkreis(const Nummernformat &format, int jahr, qint64 letzteNummer);

    const QString &ordner() const { return ordner_; }
    const Nummernkreis &nummernkreis() const { return nummernkreis_; }
    const QList<AbgelegteRechnung> &rechnungen() const { return rechnungen_; }
    // What opening repaired, one German sentence per invoice taken over from its file.
    const QStringList &hinweise() const { return hinweise_; }
    std::optional<AbgelegteRechnung> finde(const QString &nummer) const;
    // The filed XML bytes of a record; a file name that leaves "rechnungen" is refused.
    QByteArray gespeicherteXml(const AbgelegteRechnung &eintrag) const;

private:
    Ablage(QString ordner, std::shared_ptr<const Uhr> uhr, Rechnung::XmlErzeuger erzeugeXml)
        : ordner_(std::move(ordner)), uhr_(std::move(uhr)), erzeugeXml_(std::move(erzeugeXml)) {}

    static Ablage oeffneIntern(const QString &ordner, std::shared_ptr<const Uhr> uhr,
                               Rechnung::XmlErzeuger erzeugeXml, bool schreiben);
    QString indexPfad() const;
    QString rechnungsOrdner() const;
    qsizetype stelle(const QString &nummer) const;
    QByteArray stelleAusUndLegeAb(Rechnung &rechnung);
    void haengeAn(AbgelegteRechnung eintrag);
    void ersetze(qsizetype stelle, AbgelegteRechnung eintrag);
    void speichereIndex();
    void uebernimmVerwaiste(const QStringList &dateien);

    // What a change did so far, so that a failed write can take it back.
    struct Rueckbau {
        qsizetype anzahl = 0;
        Nummernkreis kreis;
        QList<std::pair<qsizetype, AbgelegteRechnung>> ersetzt;
        QStringList neueDateien;
    };
    // Runs `aenderung` and writes the index; if either throws, records, number range and newly
    // filed files are as before.
    void alsGanzes(const std::function<void()> &aenderung);

    QString ordner_;
    std::shared_ptr<const Uhr> uhr_;
    Rechnung::XmlErzeuger erzeugeXml_;
    Nummernkreis nummernkreis_;
    QList<AbgelegteRechnung> rechnungen_;
    // JSON of each record, kept beside it: the index is rewritten after every change, and
    // re-serialising thousands of unchanged records each time would dominate issuing. Records
    // read from the index keep their text as it stood there, a view into `indexText_`.
    QList<QByteArray> texte_;
    std::shared_ptr<const QByteArray> indexText_;
    QStringList hinweise_;
    Rueckbau *rueckbau_ = nullptr;
    bool nurLesen_ = false;
};

} // namespace kontorello::domain

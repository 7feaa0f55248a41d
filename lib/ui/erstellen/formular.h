#pragma once

#include "domain/ausgang/ablage.h"
#include "domain/ausgang/dauerrechnung.h"
#include "domain/basis/json_speicher.h"
#include "domain/rechnung/modell.h"
#include "domain/rechnung/verkaeuferprofil.h"
#include "domain/rechnung/zahlungsbedingungen.h"
#include "domain/stamm/kunden.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace kontorello::ui {

// One line-item row of the creation form, as typed.
struct PositionsEingabe {
    QString bezeichnung;
    QString menge = QStringLiteral("1");
    QString preis;
    QString einheit = QStringLiteral("C62");
    int satzBp = 1900;

    friend bool operator==(const PositionsEingabe &, const PositionsEingabe &) = default;
};

// The state of the creation form: everything the user typed or chose, before it becomes an
// invoice. Plain value, so the rules below can be tested without a screen.
struct Formular {
    // Seller fields (the profile).
    QString fName, fStrasse, fPlz, fOrt, fUstId, fSteuernummer, fIban, fEmail, fTelefon;
    bool kleinunternehmer = false;

    domain::Rechnungsart art = domain::Rechnungsart::standard;
    domain::Steuerfall steuerfall = domain::Steuerfall::inland;
    QString sprache = QStringLiteral("de");
    bool zweisprachig = false;
    QString waehrung = QStringLiteral("EUR");
    int zahlungszielTage = 14;
    std::optional<int> skontoProzentBp;
    int skontoTage = 10;
    domain::Leistungsangabe leistungsart = domain::Leistungsangabe::rechnungsdatum;
    std::optional<QDate> leistungAm, leistungVon, leistungBis;
    bool wiederkehrend = false;
    domain::Intervall intervall = domain::Intervall::monatlich;

    std::optional<domain::Kunde> kunde;
    // Buyer fields.
    QString kName, kStrasse, kPlz, kOrt, kLand = QStringLiteral("DE"), kEmail, kUstId, kReferenz;
    QString gsReferenz; // the invoice a credit note corrects

    QList<PositionsEingabe> positionen{PositionsEingabe{}};
    QStringList anzahlungen; // numbers of the selected down-payment invoices
    std::optional<QString> entwurfId;
};

// The seller profile from the seller fields: trimmed, IBAN without blanks.
domain::Verkaeuferprofil profilAusFeldern(const Formular &f);
// The buyer: the selected customer, else the trimmed buyer fields.
domain::Partei kaeuferPartei(const Formular &f);
// The buyer's name as the checks see it.
QString kaeuferName(const Formular &f);
// A row as invoice line, none when description, quantity or price is missing.
std::optional<domain::Position> alsPosition(const PositionsEingabe &zeile, const QString &kat,
                                            bool ohneSteuer);
// The form as invoice record dated `heute`, none while seller, buyer name or lines are missing.
std::optional<domain::Rechnung> entwurf(const Formular &f, const QDate &heute,
                                        const std::optional<domain::Partei> &kaeufer = {},
                                        const QList<domain::Anzahlung> &anzahlungen = {});
// The selected down payments with their amounts, in archive order.
QList<domain::Anzahlung> anzahlungenAus(const Formular &f, const domain::Ablage &ablage);

// Currency the form issues in: the chosen one only where another than EUR is allowed.
QString effektiveWaehrung(const Formular &f);
// True when the currency drop-down is offered.
bool waehrungWaehlbar(const Formular &f);

// The draft payload, and the form rebuilt from one (seller fields and the bilingual flag come
// from `basis`). `kundeGefunden` is the customer the payload's "kdNummer" named, if still there.
domain::Json formularDaten(const Formular &f);
Formular formularAusDaten(const domain::Json &daten, const Formular &basis,
                          const std::optional<domain::Kunde> &kundeGefunden);
// The customer number a payload names, if any.
std::optional<QString> kundennummerAus(const domain::Json &daten);

// One gap that blocks issuing: the field (its name in `f`, or "bezeichnung0", "menge0",
// "preis0" … for a row) and the reason shown under it.
struct Luecke {
    QString feld;
    QString grund;
};
// Every gap that keeps the form from becoming an invoice (or quote), in the order of the form:
// seller data, buyer name (and the buyer's VAT id for reverse charge, the corrected number for
// a credit note), and — while no row is complete — the parts the first begun row lacks.
QList<Luecke> luecken(const Formular &f);

// The first failed check before issuing, as the notice the user sees; none when it may go on.
std::optional<QString> pruefeVorAusstellen(const Formular &f, const QDate &heute);
// The question of the confirmation dialog.
QString bestaetigungsText(const domain::Rechnung &r);
// Title of a saved draft: "Rechnung · Muster GmbH".
QString entwurfsTitel(const Formular &f);
// The reset after an issued invoice: buyer, rows, down payments and draft id cleared.
Formular neueRechnung(const Formular &f);

// The payment terms a new invoice starts from: the selected customer's own, else the seller's
// defaults `standard`, else 14 days without Skonto.
domain::Zahlungsbedingungen
startbedingungen(const Formular &f, const std::optional<domain::Zahlungsbedingungen> &standard);
// The form's payment term and Skonto, and the form with those replaced.
domain::Zahlungsbedingungen bedingungenAus(const Formular &f);
Formular mitBedingungen(Formular f, const domain::Zahlungsbedingungen &b);
// Where the form's terms come from, as the line in the payment card says it.
QString bedingungenHerkunft(const Formular &f,
                            const std::optional<domain::Zahlungsbedingungen> &standard);

// One objection the official rules raise against the invoice the form would issue, told in the
// form's words: the rule id, the form field that mends it (empty when none does), the hint
// naming that field and the rule ids, and the short line shown under the field (may be empty).
struct Regelhinweis {
    QString regel;
    QString feld;
    QString text;
    QString kurz;

    friend bool operator==(const Regelhinweis &, const Regelhinweis &) = default;
};
// The invoice generated as UBL and checked as its issuer sees it (EN 16931 and XRechnung 3.0, no
// hints meant for a recipient); findings one field mends become one hint. A hint, never a block.
QList<Regelhinweis> regelhinweise(const domain::Rechnung &r);
// The same for the form dated `heute`. Gaps that `luecken` marks get a stand-in first, so the
// rules do not name them a second time; the hints speak of everything else.
QList<Regelhinweis> regelhinweise(const Formular &f, const QDate &heute);
// The texts of the hints, in order; empty when the official rules have nothing to object.
QStringList hinweisTexte(const QList<Regelhinweis> &hinweise);
QStringList xrechnungHinweise(const Formular &f, const QDate &heute);
// The short lines per buyer field ("kOrt", "kPlz", "kEmail", "kLand"); fields without one are
// absent, and so are all while a saved customer is selected (the card shows no fields then).
QVariantMap feldHinweise(const Formular &f, const QList<Regelhinweis> &hinweise);

// A typed country as its ISO 3166-1 alpha-2 code: " at " gives "AT", an empty text "DE";
// none for anything else ("Österreich", "AUT", "XX").
std::optional<QString> landcodeAusEingabe(const QString &eingabe);
// Why a typed country is refused, in German; none when it is a code of the list.
std::optional<QString> landFehler(const QString &eingabe);
// "AT · Österreich" for the country list of the buyer card.
QString landEintrag(const QString &code);

// The rate every line gets when the tax case fixes it, with the case's name:
// "0 % · Reverse Charge"; none while the rate is chosen per line.
std::optional<QString> festerSatzText(const Formular &f);

// Path for saving the hybrid PDF: ".pdf" appended unless it already ends so (any case).
QString mitPdfEndung(const QString &pfad);
// "Vorschau_{Art}-Entwurf.pdf" by document type code.
QString vorschauDateiname(const QString &typ);

// Labels of the enumerations as the form offers them.
QString artLabel(domain::Rechnungsart art);
QString artName(domain::Rechnungsart art);
std::optional<domain::Rechnungsart> artAusName(const QString &name);
QString leistungsartName(domain::Leistungsangabe a);
std::optional<domain::Leistungsangabe> leistungsartAusName(const QString &name);

} // namespace kontorello::ui

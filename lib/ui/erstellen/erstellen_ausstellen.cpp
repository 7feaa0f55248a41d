// The issuing flow: checks, the questions on the way, the issue itself and the result band.

#include "erstellen/erstellen_schritte.h"

#include "domain/eingang/ausstellersicht.h"
#include "domain/rechnung/girocode.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace kontorello::ui {

using namespace kontorello::domain;
using namespace kontorello::ui::erstellen;

namespace {

// Settings key for the list of buyer names for whom "Nur diese Rechnung" was chosen.
const QString nurDieseRechnungSchluessel = QStringLiteral("erstellen/nurDieseRechnung");

// "Muster  GmbH " and "muster gmbh" are the same buyer to ask about.
QString vergleichsname(const QString &name) {
    // For example, "Muster  GmbH " simplifies to "Muster GmbH" and folds to "muster gmbh", the
    // same form as "muster gmbh".
    return name.simplified().toCaseFolded();
}

// Fields of the seller card. A gap in any of them opens that card, so the jump to the first gap
// can land inside it.
bool istFirmenfeld(const QString &feld) {
    static const QStringList felder{QStringLiteral("fName"), QStringLiteral("fStrasse"),
                                    QStringLiteral("fPlz"), QStringLiteral("fOrt"),
                                    QStringLiteral("fUstId")};
    return felder.contains(feld);
}

} // namespace

// `frage_` holds the single pending question, and each call replaces any open one. The view reads
// it after `frageChanged`, and `antworte` later dispatches on its "art".
void ErstellenModell::stelleFrage(const QString &art, const QString &titel, const QString &text,
                                  const QStringList &knoepfe, const QStringList &hinweise) {
    frage_ = {{QStringLiteral("art"), art},
              {QStringLiteral("titel"), titel},
              {QStringLiteral("text"), text},
              {QStringLiteral("knoepfe"), knoepfe},
              {QStringLiteral("hinweise"), hinweise}};
    emit frageChanged();
}

// The steps run in this order: gaps, quote, pre-issue check, chosen customer, duplicate suspicion,
// remembered single invoice, then the question about saving the customer. Each path that gets as
// far as a draft ends in `bestaetige`, which holds the invoice until the user confirms.
void ErstellenModell::ausstellen() {
    if (beschaeftigt_ || !speicher_)
        return;
    // What is missing is marked field by field; the screen goes to the first gap.
    if (const QList<Luecke> offen = luecken(f_); !offen.isEmpty()) {
        lueckenZeigen_ = true;
        // `firmaOffen_` is only switched on here, never off, so a card that is already open stays
        // open.
        for (const Luecke &l : offen)
            firmaOffen_ = firmaOffen_ || istFirmenfeld(l.feld);
        aenderung();
        emit lueckeZeigen(offen.first().feld);
        return;
    }
    // A quote leaves by being saved, before the invoice checks and the customer questions.
    if (f_.art == Rechnungsart::angebot) {
        angebotSpeichern();
        return;
    }
    // Any message returned by the check blocks the issue and is shown as it is.
    if (const auto m = pruefeVorAusstellen(f_, heute())) {
        melde(*m);
        return;
    }
    auto stamm = geoeffnet(speicher_->appKundenstamm());
    if (!stamm)
        return;
    // A customer already chosen skips both the duplicate question and the save question.
    if (f_.kunde) {
        mitKunde(*f_.kunde);
        return;
    }
    // The suspicion is kept in `verdacht_` so that `antworte` can take that customer when button 2
    // is pressed.
    verdacht_ = stamm->duplikatVerdacht(f_.kName.trimmed());
    if (verdacht_) {
        stelleFrage(
            QStringLiteral("duplikat"), QStringLiteral("Möglicherweise schon vorhanden"),
            QStringLiteral("Es gibt bereits %1 „%2“ (%3 %4). Denselben Kunden verwenden "
                           "oder wirklich neu anlegen?")
                .arg(verdacht_->kundennummer, verdacht_->name, verdacht_->plz, verdacht_->ort),
            {QStringLiteral("Abbrechen"), QStringLiteral("Neu anlegen"),
             QStringLiteral("%1 verwenden").arg(verdacht_->kundennummer)});
        return;
    }
    // Asked once per buyer: who was billed "Nur diese Rechnung" before goes straight on.
    if (nurDieseRechnung(f_.kName)) {
        // If the form yields no draft here, the call ends without a question.
        if (auto r = entwurf(f_, heute(), kaeuferPartei(f_)))
            bestaetige(*r);
        return;
    }
    frageKundeSpeichern();
}

bool ErstellenModell::nurDieseRechnung(const QString &name) const {
    // Compares in the normalised form, so spacing and case never matter.
    return nurDieseRechnung_.contains(vergleichsname(name));
}

void ErstellenModell::merkeNurDieseRechnung(const QString &name) {
    const QString n = vergleichsname(name);
    // Empty names and names already known are not stored. The set in memory changes first, so the
    // choice holds for this session even without settings.
    if (n.isEmpty() || nurDieseRechnung_.contains(n))
        return;
    nurDieseRechnung_ << n;
    if (!einstellungen_)
        return;
    // The whole list is written each time as {"namen": [...]}, in the order the names were added.
    nlohmann::ordered_json namen = nlohmann::ordered_json::array();
    for (const QString &x : nurDieseRechnung_)
        namen.push_back(x.toStdString());
    versuche([&] { einstellungen_->schreibeJson(nurDieseRechnungSchluessel, {{"namen", namen}}); });
}

void ErstellenModell::ladeNurDieseRechnung() {
    // Clears first, so a missing, malformed or non-array entry leaves the list empty. Non-string
    // elements are skipped and every name is normalised again on loading.
    nurDieseRechnung_.clear();
    const auto j =
        einstellungen_ ? einstellungen_->jsonObjekt(nurDieseRechnungSchluessel) : std::nullopt;
    if (!j || !j->contains("namen") || !(*j)["namen"].is_array())
        return;
    for (const auto &n : (*j)["namen"])
        if (n.is_string())
            nurDieseRechnung_ << vergleichsname(QString::fromStdString(n.get<std::string>()));
}

void ErstellenModell::frageKundeSpeichern() {
    stelleFrage(QStringLiteral("kundeSpeichern"), QStringLiteral("Kunden dauerhaft speichern?"),
                QStringLiteral("„%1“ in den Kundenstamm aufnehmen? Dann bekommt er eine "
                               "fortlaufende Kundennummer und steht künftig zur Auswahl — auch "
                               "für Dauer- und Schlussrechnungen.")
                    .arg(f_.kName.trimmed()),
                {QStringLiteral("Nur diese Rechnung"), QStringLiteral("Speichern")});
}

void ErstellenModell::antworte(int knopf) {
    // The kind is read before `frage_` is cleared, because clearing drops it. Clearing first lets
    // the chosen action set a follow-up question of its own.
    const QString art = frage_.value(QStringLiteral("art")).toString();
    frage_.clear();
    emit frageChanged();
    if (art == QLatin1String("duplikat")) {
        // Button 2 takes the suspected customer and button 1 moves on to the save question. Cancel
        // or any other index just drops the question, and `verdacht_` is reset in every case.
        if (knopf == 2 && verdacht_) {
            const Kunde k = *verdacht_;
            f_.kunde = k;
            aenderung();
            mitKunde(k);
        } else if (knopf == 1) {
            frageKundeSpeichern();
        }
        verdacht_.reset();
        return;
    }
    if (art == QLatin1String("kundeSpeichern")) {
        if (knopf == 0) {
            // Remembering the name lets `ausstellen` skip this question for the same buyer next
            // time.
            merkeNurDieseRechnung(f_.kName);
            if (auto r = entwurf(f_, heute(), kaeuferPartei(f_)))
                bestaetige(*r);
        } else if (knopf == 1) {
            auto stamm = geoeffnet(speicher_->appKundenstamm());
            if (!stamm)
                return;
            versuche([&] {
                const Partei p = kaeuferPartei(f_);
                const Kunde k =
                    stamm->anlegen(p.email, p.land, p.name, p.ort, p.plz, p.strasse, p.ustId);
                // Reloads the customer list so the new customer appears in the pickers at once.
                kunden_ = stamm->kunden();
                f_.kunde = k;
                aenderung();
                mitKunde(k);
            });
        }
        return;
    }
    if (art == QLatin1String("bestaetigung")) {
        // The held invoice is taken out and reset before anything runs, so a second answer can't
        // issue it twice. Only "Ausstellen" issues; "Zurück" drops the invoice and keeps the form.
        auto r = std::move(offen_);
        offen_.reset();
        if (knopf == 1 && r)
            stelleAus(std::move(*r));
    }
}

void ErstellenModell::mitKunde(const Kunde &kunde) {
    QList<Anzahlung> anzahlungen;
    // Down payments are only collected for final invoices, and come from the archive. If the
    // archive can't be opened, the call ends without a confirmation.
    if (f_.art == Rechnungsart::schluss) {
        auto ablage = geoeffnet(speicher_->appAblage());
        if (!ablage)
            return;
        anzahlungen = anzahlungenAus(f_, *ablage);
    }
    // The buyer comes from the customer record, not from the form's buyer fields.
    if (auto r = entwurf(f_, heute(), kunde.alsPartei(), anzahlungen))
        bestaetige(*r);
}

void ErstellenModell::bestaetige(Rechnung r) {
    const QString text = bestaetigungsText(r);
    // The rules run on exactly this invoice, down payments included. They stay hints here too:
    // the invoice may still be issued.
    const QStringList hinweise = hinweisTexte(regelhinweise(r));
    // `offen_` keeps exactly the invoice the hints were computed on until the answer arrives.
    offen_ = std::move(r);
    stelleFrage(QStringLiteral("bestaetigung"), QStringLiteral("Rechnung ausstellen?"), text,
                {QStringLiteral("Zurück"), QStringLiteral("Ausstellen")}, hinweise);
}

void ErstellenModell::stelleAus(Rechnung r) {
    auto ablage = geoeffnet(speicher_->appAblage());
    if (!ablage)
        return;
    arbeite(
        [&] {
            if (einstellungen_)
                profilAusFeldern(f_).speichere(*einstellungen_);
            QByteArray xml;
            Rechnung ausgestellt;
            // A recurring standard invoice first becomes a template, and its due invoice is issued
            // at once. The issued invoice is then taken as the last one in the archive.
            if (f_.wiederkehrend && f_.art == Rechnungsart::standard) {
                auto dauer = speicher_->appDauerrechnungen();
                if (!dauer)
                    throw SpeicherFehler(dauer.fehler);
                const Dauerrechnung vorlage = dauer.speicher->anlegen(
                    f_.intervall, heute(),
                    QStringLiteral("%1 · %2").arg(r.kaeufer.name, bezeichnung(f_.intervall)), r);
                xml = dauer.speicher->stelleFaelligeAus(vorlage.id, *ablage);
                ausgestellt = rechnungAusBauplan(ablage->rechnungen().constLast());
            } else {
                xml = ablage->ausstellenUndAblegen(r);
                ausgestellt = r;
            }
            // Once issued, the draft the form came from is deleted. A failed deletion doesn't stop
            // the issue, and the form's link to it is dropped either way.
            if (f_.entwurfId) {
                if (auto e = speicher_->appEntwuerfe())
                    versuche([&] { e.speicher->loeschen(*f_.entwurfId); });
                f_.entwurfId.reset();
            }
            // Set before the read-back starts, so the result band can show the invoice while the
            // read-back is still running.
            ausgestellt_ = ausgestellt;
            liesZurueck(xml, QStringLiteral("ausgang.xml"));
            // The page leaves the payment code off without a word; the user hears why here.
            if (design_.girocode)
                if (const QString grund = girocodeFehlgrund(ausgestellt); !grund.isEmpty())
                    melde(grund);
        },
        QStringLiteral("Ausstellen hat nicht geklappt: %1"));
    // Lists, view and number range refresh after the work block whatever its outcome.
    ladeListen();
    aenderung();
    emit nummernkreisChanged();
}

void ErstellenModell::stelleDauerAus(const QString &vorlageId) {
    if (beschaeftigt_ || !speicher_)
        return;
    auto dauer = geoeffnet(speicher_->appDauerrechnungen());
    // The archive is only opened when the recurring store opened, so a missing store ends the call
    // just like a missing archive.
    auto ablage = dauer ? geoeffnet(speicher_->appAblage()) : nullptr;
    if (!ablage)
        return;
    arbeite(
        [&] {
            const QByteArray xml = dauer->stelleFaelligeAus(vorlageId, *ablage);
            ausgestellt_ = rechnungAusBauplan(ablage->rechnungen().constLast());
            liesZurueck(xml, QStringLiteral("dauer.xml"));
        },
        QStringLiteral("Ausstellen hat nicht geklappt: %1"));
    ladeListen();
    aenderung();
    emit nummernkreisChanged();
}

void ErstellenModell::liesZurueck(QByteArray xml, const QString &dateiname) {
    ergebnis_.reset();
    ruecklesenFehler_.clear();
    // Generation counter. Each read-back and each new invoice increments `ruecklesung_`, and a
    // result from an older run is dropped. Example: an issue starts run 5, a new invoice bumps the
    // counter to 6, so run 5's result is ignored when it arrives.
    const int lauf = ++ruecklesung_;
    // Lets the queued callback detect that the model was destroyed before the worker finished.
    QPointer<ErstellenModell> selbst(this);
    // The check runs on the global thread pool, off the UI thread, on its own moved copy of the
    // XML.
    QThreadPool::globalInstance()->start([selbst, lauf, xml = std::move(xml), dateiname] {
        std::optional<Eingangsergebnis> gelesen;
        QString fehler;
        try {
            gelesen = pruefeAlsAussteller(xml, dateiname);
        } catch (const std::exception &e) {
            // Exceptions become an error text instead of escaping the worker thread.
            fehler = fehlerText(e);
        }
        // Posted to the application object, so the update runs on the main thread, where the
        // model's state is touched.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [selbst, lauf, gelesen = std::move(gelesen), fehler]() mutable {
                if (!selbst || selbst->ruecklesung_ != lauf)
                    return;
                selbst->ergebnis_ = std::move(gelesen);
                selbst->ruecklesenFehler_ = fehler;
                selbst->aenderung();
            },
            Qt::QueuedConnection);
    });
}

void ErstellenModell::neueRechnungBeginnen() {
    // Bumping the counter makes any read-back still running land in the void.
    ++ruecklesung_;
    ergebnis_.reset();
    ruecklesenFehler_.clear();
    ausgestellt_.reset();
    f_ = neueRechnung(f_);
    // The new form starts with the start conditions derived from the standard conditions.
    f_ = mitBedingungen(f_, startbedingungen(f_, standardBedingungen_));
    lueckenZeigen_ = false;
    positionen_.neuGeladen();
    ladeListen();
    aenderung();
    emit neuBegonnen();
}

void ErstellenModell::firmendatenZeigen() {
    // The result view hides the form; the seller card lives in the next one.
    if (ergebnis_)
        neueRechnungBeginnen();
    firmaOffen_ = true;
    aenderung();
    // The VAT id and the tax number stand for each other: one of both is enough.
    const QString steuer = f_.fUstId + f_.fSteuernummer;
    const std::pair<const QString *, const char *> felder[] = {
        {&f_.fName, "fName"},   {&f_.fStrasse, "fStrasse"}, {&f_.fPlz, "fPlz"},
        {&f_.fOrt, "fOrt"},     {&steuer, "fUstId"},        {&f_.fIban, "fIban"},
        {&f_.fEmail, "fEmail"}, {&f_.fTelefon, "fTelefon"}};
    // The first empty field in this order is the jump target; when every field is filled, the jump
    // goes to "fName".
    for (const auto &[wert, name] : felder)
        if (wert->trimmed().isEmpty()) {
            emit lueckeZeigen(QString::fromLatin1(name));
            return;
        }
    emit lueckeZeigen(QStringLiteral("fName"));
}

void ErstellenModell::reiterGewechselt(int index) {
    // Switching to any tab but 1 after an issue starts a fresh invoice; coming back to tab 1
    // reloads the lists.
    if (index != 1 && ausgestellt_)
        neueRechnungBeginnen();
    else if (index == 1) {
        ladeListen();
        aenderung();
    }
}

// The band over the result view: the issued invoice read back as its issuer sees it. The
// view stands as soon as the invoice is filed; until the read-back arrives the band says so
// and shows number and amount as issued.
void ErstellenModell::ergebnisBand(QVariantMap &z) const {
    // `ergebnisDa` and `hatAusgestellt` always carry the same value.
    z[QStringLiteral("ergebnisDa")] = ausgestellt_.has_value();
    z[QStringLiteral("hatAusgestellt")] = ausgestellt_.has_value();
    // True only while a read-back is pending: an invoice is issued, no result has come in and no
    // error was reported.
    z[QStringLiteral("liestZurueck")] =
        ausgestellt_.has_value() && !ergebnis_ && ruecklesenFehler_.isEmpty();
    if (!ausgestellt_)
        return;
    z[QStringLiteral("titel")] = QStringLiteral("Rechnung ausgestellt");
    // Before the read-back the band is neutral and shows number and amount as issued. The text
    // either says it is waiting or reports the read-back error.
    if (!ergebnis_) {
        const Rechnung &r = *ausgestellt_;
        z[QStringLiteral("ergebnisGruen")] = false;
        z[QStringLiteral("ergebnisAmber")] = false;
        z[QStringLiteral("ergebnisNummer")] = r.nummer.value_or(QString());
        z[QStringLiteral("ergebnisText")] =
            ruecklesenFehler_.isEmpty()
                ? QStringLiteral("Ausgestellt und abgelegt. Die Rechnung wird gegengelesen …")
                : QStringLiteral("Ausgestellt und abgelegt, aber das Gegenlesen hat nicht "
                                 "geklappt: %1")
                      .arg(ruecklesenFehler_);
        z[QStringLiteral("ergebnisBetrag")] = betragText(r.bruttoCent(), r.waehrung);
        return;
    }
    const Ausstellerband band = ausstellerBand(*ergebnis_);
    z[QStringLiteral("ergebnisGruen")] = band.ampel == Ampel::gruen;
    z[QStringLiteral("ergebnisAmber")] = band.ampel == Ampel::amber;
    const auto &gelesen = ergebnis_->rechnung;
    // From here on, number and amount come from the invoice as read back; when no currency was
    // read, EUR is assumed.
    z[QStringLiteral("ergebnisNummer")] = gelesen && gelesen->nummer ? *gelesen->nummer : QString();
    z[QStringLiteral("ergebnisText")] =
        band.hinweise.isEmpty()
            ? band.text
            : band.text + QStringLiteral("\n• ") + band.hinweise.join(QStringLiteral("\n• "));
    z[QStringLiteral("ergebnisBetrag")] =
        betragText(gelesen ? gelesen->brutto : std::nullopt,
                   gelesen && gelesen->waehrung ? *gelesen->waehrung : QStringLiteral("EUR"));
}

} // namespace kontorello::ui

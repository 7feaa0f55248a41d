// The creation screen's form: wiring, loading, the fields and the customer choice.

#include "erstellen/erstellen_schritte.h"

#include "app_dienste.h"
#include "domain/basis/zeichen.h"
#include "domain/export/sicherung.h"
#include "domain/rechnung/verkaeuferprofil.h"
#include "plattform/teilen.h"

#include <QtConcurrent/QtConcurrentRun>

namespace kontorello::ui {

using namespace kontorello::domain;
using namespace kontorello::ui::erstellen;

// positionen_ binds to f_.positionen, which already exists because f_ is declared before it; the
// role keys given to the four lists must match the map keys ladeListen writes.
ErstellenModell::ErstellenModell(QObject *parent)
    : QObject(parent), uhr_(std::make_shared<Uhr>()), positionen_(f_.positionen, this),
      entwuerfe_({QStringLiteral("id"), QStringLiteral("titel"), QStringLiteral("zeile")}, this),
      faellige_({QStringLiteral("id"), QStringLiteral("titel"), QStringLiteral("periode")}, this),
      anzahlungsListe_(
          {QStringLiteral("nummer"), QStringLiteral("text"), QStringLiteral("gewaehlt")}, this),
      artikel_({QStringLiteral("bezeichnung"), QStringLiteral("zeile")}, this) {
    // A single-shot timer restarted by every change, so the rules run only after 150 ms without
    // one.
    regelTakt_.setSingleShot(true);
    regelTakt_.setInterval(150);
    connect(&regelTakt_, &QTimer::timeout, this, &ErstellenModell::pruefeRegeln);
    // A change that arrived during the run starts a fresh run at once; the finished result is
    // still published meanwhile, and hinweiseAktuell stays false until the fresh run ends.
    connect(&regelLauf_, &QFutureWatcher<QList<Regelhinweis>>::finished, this, [this] {
        QList<Regelhinweis> neu = regelLauf_.result();
        if (regelnVeraltet_) {
            regelnVeraltet_ = false;
            pruefeRegeln();
        }
        // Only a different hint list emits geaendert, so an unchanged result does not redraw the
        // screen.
        if (neu != regelhinweise_) {
            regelhinweise_ = std::move(neu);
            emit geaendert();
        }
    });
}

ErstellenModell::~ErstellenModell() = default;

void ErstellenModell::verbinde(AppSpeicher &speicher, Einstellungen &einstellungen,
                               std::function<QString()> datenordner, plattform::Teilen *teilen) {
    speicher_ = &speicher;
    einstellungen_ = &einstellungen;
    datenordner_ = std::move(datenordner);
    teilen_ = teilen;
    // An opener set earlier through setzeOeffner is kept; only without one does the share layer's
    // file opener take over.
    if (!oeffner_ && teilen_)
        oeffner_ = teilen_->oeffner().oeffneDatei;
}

void ErstellenModell::setzeDienste(QObject *dienste) {
    if (dienste_ == dienste)
        return;
    dienste_ = dienste;
    // An object that is not an AppDienste is stored and announced but leaves the stores unwired
    // and nothing loaded.
    if (auto *d = qobject_cast<AppDienste *>(dienste)) {
        verbinde(
            d->speicher(), d->ordner().einstellungen(),
            [d] { return d->ordner().datenverzeichnis(); },
            qobject_cast<plattform::Teilen *>(d->teilen()));
        laden();
    }
    emit diensteChanged();
}

QString ErstellenModell::datenordner() const {
    // A missing callback or one that throws gives an empty folder, which logo() treats as no logo.
    try {
        return datenordner_ ? datenordner_() : QString();
    } catch (const std::exception &) {
        return {};
    }
}

// Every form change notifies the screen at once and restarts the rule timer, postponing any
// pending run.
void ErstellenModell::aenderung() {
    emit geaendert();
    regelTakt_.start();
}

void ErstellenModell::pruefeRegeln() {
    // One run at a time; a change meanwhile runs the rules again once this one is done.
    if (regelLauf_.isRunning()) {
        regelnVeraltet_ = true;
        return;
    }
    regelLauf_.setFuture(
        QtConcurrent::run([f = f_, heute = heute()] { return regelhinweise(f, heute); }));
}

bool ErstellenModell::hinweiseAktuell() const {
    // True only when no timer is pending, no run is going and no rerun is queued.
    return !regelTakt_.isActive() && !regelLauf_.isRunning() && !regelnVeraltet_;
}

// Only std::exception is caught: with vorsatz "Fehler: %1" and reason "x" the notice reads
// "Fehler: x"; with an empty vorsatz just the reason is shown.
bool ErstellenModell::versuche(const std::function<void()> &schritt, const QString &vorsatz) {
    try {
        schritt();
        return true;
    } catch (const std::exception &e) {
        melde(vorsatz.isEmpty() ? fehlerText(e) : vorsatz.arg(fehlerText(e)));
        return false;
    }
}

void ErstellenModell::arbeite(const std::function<void()> &schritt, const QString &vorsatz) {
    // The busy flag is announced through aenderung before the step runs and cleared afterwards
    // whether the step failed or not, since versuche catches the failure.
    beschaeftigt_ = true;
    aenderung();
    versuche(schritt, vorsatz);
    beschaeftigt_ = false;
}

void ErstellenModell::setzeFormular(const Formular &f) {
    f_ = f;
    // A replaced form stops marking gaps and makes the position model reset, because f_.positionen
    // was replaced as a whole.
    lueckenZeigen_ = false;
    positionen_.neuGeladen();
    ladeListen();
    aenderung();
}

void ErstellenModell::laden() {
    // Without settings only the logo flag and the lists are loaded.
    if (einstellungen_) {
        versuche([&] {
            const Verkaeuferprofil p = Verkaeuferprofil::laden(*einstellungen_);
            f_.fName = p.name;
            f_.fStrasse = p.strasse;
            f_.fPlz = p.plz;
            f_.fOrt = p.ort;
            f_.fUstId = p.ustId;
            f_.fSteuernummer = p.steuernummer;
            f_.fIban = p.iban;
            f_.fEmail = p.email;
            f_.fTelefon = p.telefon;
            f_.kleinunternehmer = p.kleinunternehmer;
            // The seller card stays open as long as the saved profile is incomplete.
            firmaOffen_ = !p.vollstaendig();
        });
        design_ = ladeBelegdesign(*einstellungen_);
        // Every new invoice starts from the saved terms, never from the last invoice's.
        standardBedingungen_ = ladeStandardbedingungen(*einstellungen_);
        // A loaded draft keeps its own terms; only a form without a draft id gets the start terms.
        if (!f_.entwurfId)
            f_ = mitBedingungen(f_, startbedingungen(f_, standardBedingungen_));
        Sicherungsstand stand;
        // A failing read leaves stand default-built, so the backup card shows its default folder
        // and last-backup values.
        try {
            stand = sicherungsstand(*einstellungen_);
        } catch (const std::exception &) {
        }
        sicherungOrdner_ = stand.ordner;
        ladeNurDieseRechnung();
        sicherungZuletzt_ = stand.zuletzt;
    }
    hatLogo_ = logo().has_value();
    ladeListen();
    aenderung();
    emit nummernkreisChanged();
}

std::optional<QByteArray> ErstellenModell::logo() const {
    const QString ordner = datenordner();
    if (ordner.isEmpty())
        return std::nullopt;
    return Verkaeuferprofil::ladeLogo(ordner);
}

void ErstellenModell::ladeListen() {
    // Without stores nothing is listed and the four lists keep their previous rows.
    if (!speicher_)
        return;
    // If the customer store cannot be opened, kunden_ keeps its earlier contents.
    if (auto k = speicher_->appKundenstamm())
        kunden_ = k.speicher->kunden();
    // One buffer is reused for every list and cleared after each hand-over.
    QList<QVariantMap> zeilen;
    if (auto e = speicher_->appEntwuerfe())
        for (const Entwurf &x : e.speicher->entwuerfe())
            zeilen << QVariantMap{{QStringLiteral("id"), x.id},
                                  {QStringLiteral("titel"), x.titel},
                                  {QStringLiteral("zeile"),
                                   QStringLiteral("%1 · gespeichert %2").arg(x.id, x.gespeichert)}};
    entwuerfe_.setzeZeilen(zeilen);
    zeilen.clear();
    if (auto d = speicher_->appDauerrechnungen()) {
        // An issue the program left between filing and saving is completed before listing.
        if (auto a = speicher_->appAblage()) {
            // A failed reconciliation only becomes a notice; the due templates are still listed.
            versuche([&] { d.speicher->abgleichen(*a.speicher); });
        }
        for (const Dauerrechnung &v : d.speicher->faellige(heute()))
            zeilen << QVariantMap{
                {QStringLiteral("id"), v.id},
                {QStringLiteral("titel"), v.titel},
                {QStringLiteral("periode"),
                 QStringLiteral("Periode ab %1").arg(datumKurz(v.periodeVon(v.laufIndex)))}};
    }
    faellige_.setzeZeilen(zeilen);
    zeilen.clear();
    // Down payments are listed only for a final invoice with a chosen customer, otherwise the list
    // is emptied; gewaehlt marks numbers already in f_.anzahlungen.
    if (f_.art == Rechnungsart::schluss && f_.kunde) {
        if (auto a = speicher_->appAblage())
            for (const AbgelegteRechnung &r : a.speicher->offeneAnzahlungen(f_.kunde->kundennummer))
                zeilen << QVariantMap{
                    {QStringLiteral("nummer"), r.nummer},
                    {QStringLiteral("text"), QStringLiteral("%1 · %2 € brutto (USt %3 €)")
                                                 .arg(r.nummer, eur(r.brutto), eur(r.ust))},
                    {QStringLiteral("gewaehlt"), f_.anzahlungen.contains(r.nummer)}};
    }
    anzahlungsListe_.setzeZeilen(zeilen);
}

void ErstellenModell::setze(const QString &feld, const QVariant &wert) {
    // Text fields are stripped of control characters; numeric and boolean fields read wert
    // directly.
    const QString t = ohneSteuerzeichen(wert.toString());
    Formular &f = f_;
    // Only the invoice kind sets this, since the down-payment list depends on it.
    bool listen = false;
    if (feld == QLatin1String("fName"))
        f.fName = t;
    else if (feld == QLatin1String("fStrasse"))
        f.fStrasse = t;
    else if (feld == QLatin1String("fPlz"))
        f.fPlz = t;
    else if (feld == QLatin1String("fOrt"))
        f.fOrt = t;
    else if (feld == QLatin1String("fUstId"))
        f.fUstId = t;
    else if (feld == QLatin1String("fSteuernummer"))
        f.fSteuernummer = t;
    else if (feld == QLatin1String("fIban"))
        f.fIban = t;
    else if (feld == QLatin1String("fEmail"))
        f.fEmail = t;
    else if (feld == QLatin1String("fTelefon"))
        f.fTelefon = t;
    else if (feld == QLatin1String("kleinunternehmer"))
        f.kleinunternehmer = wert.toBool() && f.steuerfall == Steuerfall::inland;
    else if (feld == QLatin1String("art")) {
        // An unknown name falls back to the standard invoice; the other name lookups below fall
        // back the same way.
        f.art = artAusName(t).value_or(Rechnungsart::standard);
        listen = true;
    } else if (feld == QLatin1String("steuerfall")) {
        f.steuerfall = steuerfallAusName(t).value_or(Steuerfall::inland);
        // Small-business status holds only with the domestic tax case: leaving it clears the flag,
        // and setting the flag checks the case.
        if (f.steuerfall != Steuerfall::inland)
            f.kleinunternehmer = false;
    } else if (feld == QLatin1String("sprache")) {
        f.sprache = t;
        // Likewise bilingual output exists only for a language other than German.
        if (t == QLatin1String("de"))
            f.zweisprachig = false;
    } else if (feld == QLatin1String("zweisprachig"))
        f.zweisprachig = wert.toBool() && f.sprache != QLatin1String("de");
    else if (feld == QLatin1String("waehrung"))
        f.waehrung = t;
    else if (feld == QLatin1String("zahlungszielTage"))
        f.zahlungszielTage = wert.toInt();
    else if (feld == QLatin1String("skontoProzentBp")) {
        const int bp = wert.toInt();
        // Zero or a negative value removes Skonto: 200 is kept as 200, 0 becomes no Skonto.
        f.skontoProzentBp = bp > 0 ? std::optional<int>(bp) : std::nullopt;
    } else if (feld == QLatin1String("skontoTage"))
        f.skontoTage = wert.toInt();
    else if (feld == QLatin1String("leistungsart"))
        f.leistungsart = leistungsartAusName(t).value_or(Leistungsangabe::rechnungsdatum);
    else if (feld == QLatin1String("leistungAm") || feld == QLatin1String("leistungVon") ||
             feld == QLatin1String("leistungBis")) {
        // Only the first ten characters are parsed, so a value with a time part still gives its
        // date; unparsable text clears the field.
        const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        const std::optional<QDate> wertDatum = d.isValid() ? std::optional(d) : std::nullopt;
        (feld == QLatin1String("leistungAm")    ? f.leistungAm
         : feld == QLatin1String("leistungVon") ? f.leistungVon
                                                : f.leistungBis) = wertDatum;
    } else if (feld == QLatin1String("wiederkehrend"))
        f.wiederkehrend = wert.toBool();
    else if (feld == QLatin1String("intervall"))
        f.intervall = intervallAusName(t).value_or(Intervall::monatlich);
    else if (feld == QLatin1String("kName"))
        f.kName = t;
    else if (feld == QLatin1String("kStrasse"))
        f.kStrasse = t;
    else if (feld == QLatin1String("kPlz"))
        f.kPlz = t;
    else if (feld == QLatin1String("kOrt"))
        f.kOrt = t;
    else if (feld == QLatin1String("kLand")) {
        // Only a code of the list gets in; anything else is refused with the reason and the
        // field shows the code it had.
        const auto code = landcodeAusEingabe(t);
        // The form is unchanged, so geaendert alone redraws the field with its old code and no
        // rule run starts.
        if (!code) {
            melde(*landFehler(t));
            emit geaendert();
            return;
        }
        f.kLand = *code;
    } else if (feld == QLatin1String("kEmail"))
        f.kEmail = t;
    else if (feld == QLatin1String("kUstId"))
        f.kUstId = t;
    else if (feld == QLatin1String("kReferenz"))
        f.kReferenz = t;
    else if (feld == QLatin1String("gsReferenz"))
        f.gsReferenz = t;
    else if (feld == QLatin1String("firmaOffen"))
        firmaOffen_ = wert.toBool();
    else
        return;
    // Reached only for a known field name; an unknown one returned above without any signal.
    if (listen)
        ladeListen();
    aenderung();
}

void ErstellenModell::setzeZeile(int zeile, const QString &feld, const QVariant &wert) {
    // Only a real change to the row notifies the screen and reruns the rules.
    if (positionen_.setze(zeile, feld, wert))
        aenderung();
}

void ErstellenModell::zeileHinzufuegen() {
    positionen_.haengeAn();
    aenderung();
}

void ErstellenModell::zeileEntfernen(int zeile) {
    positionen_.entferne(zeile);
    // Runs even when entferne refused to remove the last row.
    aenderung();
}

void ErstellenModell::anzahlungWaehlen(const QString &nummer, bool gewaehlt) {
    // Removing first means choosing the same number twice never duplicates it; the reload then
    // updates the gewaehlt flags.
    f_.anzahlungen.removeAll(nummer);
    if (gewaehlt)
        f_.anzahlungen << nummer;
    ladeListen();
    aenderung();
}

void ErstellenModell::bedingungenAlsStandard(bool fuerKunden) {
    const Zahlungsbedingungen b = bedingungenAus(f_);
    if (fuerKunden) {
        // Without a chosen customer or stores this returns silently, with no notice and no
        // aenderung.
        if (!f_.kunde || !speicher_)
            return;
        auto stamm = geoeffnet(speicher_->appKundenstamm());
        if (!stamm)
            return;
        versuche([&] {
            stamm->setzeBedingungen(f_.kunde->kundennummer, b);
            // The form's customer and kunden_ change only after the store accepted the terms; a
            // failure leaves both as they were.
            f_.kunde->bedingungen = b;
            kunden_ = stamm->kunden();
            melde(QStringLiteral("Gespeichert: neue Rechnungen an %1 beginnen mit diesen "
                                 "Zahlungsbedingungen.")
                      .arg(f_.kunde->name));
        });
    } else {
        if (!einstellungen_)
            return;
        versuche([&] {
            speichereStandardbedingungen(*einstellungen_, b);
            standardBedingungen_ = b;
            melde(QStringLiteral("Gespeichert: neue Rechnungen beginnen mit diesen "
                                 "Zahlungsbedingungen."));
        });
    }
    aenderung();
}

void ErstellenModell::kundeWaehlen(int index) {
    // Index 0 or one outside the list means no customer; index n picks kunden_[n - 1], so 1 picks
    // the first customer.
    if (index <= 0 || index > kunden_.size())
        f_.kunde.reset();
    else
        f_.kunde = kunden_.at(index - 1);
    // A new customer brings new start terms and drops the chosen down payments, which belonged to
    // the previous one.
    f_ = mitBedingungen(f_, startbedingungen(f_, standardBedingungen_));
    f_.anzahlungen.clear();
    ladeListen();
    aenderung();
}

bool ErstellenModell::istAbgelegt(const QString &nummer) {
    if (!speicher_)
        return false;
    auto a = speicher_->appAblage();
    if (!a)
        return false;
    const auto eintrag = a.speicher->finde(nummer);
    // Both an archive entry and non-empty stored XML are needed.
    return eintrag && !a.speicher->gespeicherteXml(*eintrag).isEmpty();
}

} // namespace kontorello::ui

#include "erstellen/erstellen_modell.h"

#include "app_dienste.h"
#include "app_speicher.h"
#include "beleg/sicht_pdf.h"
#include "domain/basis/format.h"
#include "domain/basis/zeichen.h"
#include "domain/eingang/ausstellersicht.h"
#include "domain/export/sicherung.h"
#include "domain/rechnung/belegtexte.h"
#include "domain/rechnung/belegtexte_laender.h"
#include "domain/rechnung/generator_cii.h"
#include "domain/rechnung/girocode.h"
#include "domain/rechnung/steuernummern.h"
#include "domain/rechnung/verkaeuferprofil.h"
#include "domain/rechnung/zugferd.h"
#include "plattform/teilen.h"
#include "plattform/tempdatei.h"
#include "uebergabe/uebergabe_modell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMetaMethod>
#include <QSaveFile>
#include <QThread>
#include <QUrl>

namespace kontorello::ui {

using namespace kontorello::domain;

namespace {

QString alsPfad(const QString &pfadOderUrl) {
    if (pfadOderUrl.startsWith(QLatin1String("file:")))
        return QUrl(pfadOderUrl).toLocalFile();
    return pfadOderUrl;
}

QVariantMap befund(const std::optional<Nummernbefund> &b) {
    if (!b)
        return {};
    return {{QStringLiteral("text"), b->meldung}, {QStringLiteral("fehler"), b->istFehler}};
}

QString layoutLabel(Beleglayout l) {
    switch (l) {
    case Beleglayout::konservativ:
        return QStringLiteral("Konservativ");
    case Beleglayout::signal:
        return QStringLiteral("Signal");
    case Beleglayout::technisch:
        return QStringLiteral("Technisch");
    }
    return {};
}

QString schriftLabel(Belegschrift s) {
    switch (s) {
    case Belegschrift::serifenlos:
        return QStringLiteral("Serifenlos");
    case Belegschrift::serife:
        return QStringLiteral("Mit Serifen");
    case Belegschrift::schreibmaschine:
        return QStringLiteral("Schreibmaschine");
    }
    return {};
}

// Dates on screen read like those on the page: 05.03.2026.
QString datumKurz(const QDate &d) {
    return datumDe(d);
}

QString fehlerText(const std::exception &e) {
    if (const auto *f = dynamic_cast<const Fehler *>(&e))
        return f->meldung();
    return QString::fromUtf8(e.what());
}

template <typename T> std::shared_ptr<T> oeffne(Geoeffnet<T> g, QString &fehler) {
    if (!g)
        fehler = g.fehler;
    return g.speicher;
}

const QList<quint32> swatchFarben{0xFF16A34A, 0xFF1D4ED8, 0xFF1F2937,
                                  0xFF9F1239, 0xFF166534, 0xFFB45309};
const QStringList swatchNamen{QStringLiteral("Grün"),      QStringLiteral("Blau"),
                              QStringLiteral("Anthrazit"), QStringLiteral("Bordeaux"),
                              QStringLiteral("Waldgrün"),  QStringLiteral("Kupfer")};

} // namespace

ErstellenModell::ErstellenModell(QObject *parent)
    : QObject(parent), uhr_(std::make_shared<Uhr>()), positionen_(f_.positionen, this),
      entwuerfe_({QStringLiteral("id"), QStringLiteral("titel"), QStringLiteral("zeile")}, this),
      faellige_({QStringLiteral("id"), QStringLiteral("titel"), QStringLiteral("periode")}, this),
      anzahlungsListe_(
          {QStringLiteral("nummer"), QStringLiteral("text"), QStringLiteral("gewaehlt")}, this),
      artikel_({QStringLiteral("bezeichnung"), QStringLiteral("zeile")}, this) {}

ErstellenModell::~ErstellenModell() = default;

void ErstellenModell::verbinde(AppSpeicher &speicher, Einstellungen &einstellungen,
                               std::function<QString()> datenordner, plattform::Teilen *teilen) {
    speicher_ = &speicher;
    einstellungen_ = &einstellungen;
    datenordner_ = std::move(datenordner);
    teilen_ = teilen;
    if (!oeffner_ && teilen_)
        oeffner_ = teilen_->oeffner().oeffneDatei;
}

void ErstellenModell::setzeDienste(QObject *dienste) {
    if (dienste_ == dienste)
        return;
    dienste_ = dienste;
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
    try {
        return datenordner_ ? datenordner_() : QString();
    } catch (const std::exception &) {
        return {};
    }
}

void ErstellenModell::aenderung() {
    emit geaendert();
}

void ErstellenModell::setzeFormular(const Formular &f) {
    f_ = f;
    positionen_.neuGeladen();
    ladeListen();
    aenderung();
}

void ErstellenModell::laden() {
    if (einstellungen_) {
        try {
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
            firmaOffen_ = !p.vollstaendig();
        } catch (const std::exception &e) {
            melde(fehlerText(e));
        }
        design_ = ladeBelegdesign(*einstellungen_);
        // Every new invoice starts from the saved terms, never from the last invoice's.
        standardBedingungen_ = ladeStandardbedingungen(*einstellungen_);
        if (!f_.entwurfId)
            f_ = mitBedingungen(f_, startbedingungen(f_, standardBedingungen_));
        Sicherungsstand stand;
        try {
            stand = sicherungsstand(*einstellungen_);
        } catch (const std::exception &) {
        }
        sicherungOrdner_ = stand.ordner;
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
    if (!speicher_)
        return;
    if (auto k = speicher_->appKundenstamm())
        kunden_ = k.speicher->kunden();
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
            try {
                d.speicher->abgleichen(*a.speicher);
            } catch (const std::exception &e) {
                melde(fehlerText(e));
            }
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

QVariantMap ErstellenModell::felder() const {
    QVariantMap m;
    m[QStringLiteral("fName")] = f_.fName;
    m[QStringLiteral("fStrasse")] = f_.fStrasse;
    m[QStringLiteral("fPlz")] = f_.fPlz;
    m[QStringLiteral("fOrt")] = f_.fOrt;
    m[QStringLiteral("fUstId")] = f_.fUstId;
    m[QStringLiteral("fSteuernummer")] = f_.fSteuernummer;
    m[QStringLiteral("fIban")] = f_.fIban;
    m[QStringLiteral("fEmail")] = f_.fEmail;
    m[QStringLiteral("fTelefon")] = f_.fTelefon;
    m[QStringLiteral("kleinunternehmer")] = f_.kleinunternehmer;
    m[QStringLiteral("art")] = artName(f_.art);
    m[QStringLiteral("steuerfall")] = steuerfallName(f_.steuerfall);
    m[QStringLiteral("sprache")] = f_.sprache;
    m[QStringLiteral("zweisprachig")] = f_.zweisprachig;
    m[QStringLiteral("waehrung")] = f_.waehrung;
    m[QStringLiteral("zahlungszielTage")] = f_.zahlungszielTage;
    m[QStringLiteral("skontoProzentBp")] = f_.skontoProzentBp ? *f_.skontoProzentBp : -1;
    m[QStringLiteral("skontoTage")] = f_.skontoTage;
    m[QStringLiteral("leistungsart")] = leistungsartName(f_.leistungsart);
    m[QStringLiteral("leistungAm")] = f_.leistungAm ? datumDe(*f_.leistungAm) : QString();
    m[QStringLiteral("leistungVon")] = f_.leistungVon ? datumDe(*f_.leistungVon) : QString();
    m[QStringLiteral("leistungBis")] = f_.leistungBis ? datumDe(*f_.leistungBis) : QString();
    m[QStringLiteral("wiederkehrend")] = f_.wiederkehrend;
    m[QStringLiteral("intervall")] = intervallName(f_.intervall);
    m[QStringLiteral("kName")] = f_.kName;
    m[QStringLiteral("kStrasse")] = f_.kStrasse;
    m[QStringLiteral("kPlz")] = f_.kPlz;
    m[QStringLiteral("kOrt")] = f_.kOrt;
    m[QStringLiteral("kLand")] = f_.kLand;
    m[QStringLiteral("kEmail")] = f_.kEmail;
    m[QStringLiteral("kUstId")] = f_.kUstId;
    m[QStringLiteral("kReferenz")] = f_.kReferenz;
    m[QStringLiteral("gsReferenz")] = f_.gsReferenz;
    m[QStringLiteral("firmaOffen")] = firmaOffen_;
    return m;
}

QVariantMap ErstellenModell::zustand() const {
    QVariantMap z;
    const auto r = entwurf(f_, heute());
    z[QStringLiteral("hatSumme")] = r.has_value();
    if (r) {
        const QString w = QStringLiteral(" ") + effektiveWaehrung(f_);
        z[QStringLiteral("netto")] = eur(r->nettoCent()) + w;
        QVariantList gruppen;
        for (const UstGruppe &g : r->ustGruppen())
            gruppen << QVariantMap{
                {QStringLiteral("label"),
                 QStringLiteral("USt %1 %").arg(zweiDezimalen(g.satz).replace(u'.', u','))},
                {QStringLiteral("betrag"), eur(g.steuerCent) + w}};
        z[QStringLiteral("ustGruppen")] = gruppen;
        z[QStringLiteral("gesamt")] = eur(r->bruttoCent()) + w;
    }
    z[QStringLiteral("titel")] =
        ergebnis_ ? QStringLiteral("Rechnung ausgestellt") : QStringLiteral("Rechnung erstellen");
    z[QStringLiteral("firmaZusammenfassung")] =
        f_.fName.trimmed().isEmpty() ? QStringLiteral("noch nicht ausgefüllt") : f_.fName.trimmed();
    z[QStringLiteral("ustIdBefund")] = befund(pruefeEigeneUstId(f_.fUstId));
    z[QStringLiteral("steuernummerBefund")] = befund(pruefeSteuernummer(f_.fSteuernummer));
    z[QStringLiteral("kundenUstIdBefund")] = befund(pruefeKundenUstId(f_.kUstId));
    z[QStringLiteral("drittlandWarnung")] =
        f_.steuerfall == Steuerfall::drittland && f_.fSteuernummer.trimmed().isEmpty();
    z[QStringLiteral("waehrungWaehlbar")] = waehrungWaehlbar(f_);
    z[QStringLiteral("endeVorAnfang")] =
        f_.leistungVon && f_.leistungBis && *f_.leistungBis < *f_.leistungVon;
    z[QStringLiteral("anzahlungLeistungHinweis")] =
        f_.art == Rechnungsart::anzahlung && f_.leistungsart != Leistungsangabe::rechnungsdatum;
    z[QStringLiteral("hinweise")] = xrechnungHinweise(f_);
    z[QStringLiteral("feldHinweise")] = feldHinweise(f_);
    z[QStringLiteral("festerSatz")] = festerSatzText(f_).value_or(QString());
    z[QStringLiteral("bedingungenHerkunft")] = bedingungenHerkunft(f_, standardBedingungen_);
    z[QStringLiteral("designText")] =
        QStringLiteral("Aussehen: %1 · %2")
            .arg(layoutLabel(design_.layout), schriftLabel(design_.schrift));
    z[QStringLiteral("hatLogo")] = hatLogo_;
    z[QStringLiteral("logoText")] = hatLogo_
                                        ? QStringLiteral("Logo hinterlegt (erscheint auf dem "
                                                         "ZUGFeRD-PDF)")
                                        : QStringLiteral("Logo für das Rechnungs-PDF (optional)");
    z[QStringLiteral("entwurfKnopf")] = f_.entwurfId ? QStringLiteral("Entwurf aktualisieren")
                                                     : QStringLiteral("Entwurf speichern");
    const bool angebot = f_.art == Rechnungsart::angebot;
    z[QStringLiteral("hauptKnopf")] =
        angebot ? QStringLiteral("Angebot speichern") : QStringLiteral("Rechnung ausstellen");
    z[QStringLiteral("fussText")] =
        angebot ? QStringLiteral("Angebote sind änderbar — verbindlich wird erst die Rechnung")
                : QStringLiteral("Nummer wird beim Ausstellen vergeben · danach nur Storno");
    QStringList kundenAuswahl{QStringLiteral("— Neuer Kunde —")};
    int kundeIndex = 0;
    for (int i = 0; i < kunden_.size(); ++i) {
        kundenAuswahl << QStringLiteral("%1 · %2").arg(kunden_.at(i).kundennummer,
                                                       kunden_.at(i).name);
        if (f_.kunde && f_.kunde->kundennummer == kunden_.at(i).kundennummer)
            kundeIndex = i + 1;
    }
    z[QStringLiteral("kundenAuswahl")] = kundenAuswahl;
    z[QStringLiteral("kundeIndex")] = kundeIndex;
    z[QStringLiteral("hatKunde")] = f_.kunde.has_value();
    if (f_.kunde) {
        QString zeile = QStringLiteral("%1 · %2 %3 (%4)")
                            .arg(f_.kunde->name, f_.kunde->plz, f_.kunde->ort, f_.kunde->land);
        if (f_.kunde->ustId)
            zeile += QStringLiteral(" · ") + *f_.kunde->ustId;
        z[QStringLiteral("kundeZeile")] = zeile;
    }
    QVariantList sprachen;
    int sprachIndex = 0;
    for (const Belegsprache &s : Belegsprache::alle()) {
        if (s.code() == f_.sprache)
            sprachIndex = static_cast<int>(sprachen.size());
        sprachen << QVariantMap{{QStringLiteral("code"), s.code()},
                                {QStringLiteral("label"), s.bezeichnung()}};
    }
    z[QStringLiteral("sprachen")] = sprachen;
    z[QStringLiteral("sprachIndex")] = sprachIndex;
    QVariantList einh;
    for (const Einheit &e : einheiten())
        einh << QVariantMap{{QStringLiteral("code"), e.code},
                            {QStringLiteral("label"), e.klartext}};
    z[QStringLiteral("einheiten")] = einh;
    static const QVariantList laenderListe = [] {
        QVariantList l;
        for (const Land &land : laender())
            l << QVariantMap{{QStringLiteral("code"), land.code},
                             {QStringLiteral("label"), landEintrag(land.code)}};
        return l;
    }();
    z[QStringLiteral("laender")] = laenderListe;
    const int jahr = heute().year();
    z[QStringLiteral("datumMin")] = QDate(jahr - 3, 1, 1).toString(Qt::ISODate);
    z[QStringLiteral("datumMax")] = QDate(jahr + 1, 12, 31).toString(Qt::ISODate);
    z[QStringLiteral("heute")] = heute().toString(Qt::ISODate);
    z[QStringLiteral("leistungAmIso")] = f_.leistungAm ? f_.leistungAm->toString(Qt::ISODate) : "";
    z[QStringLiteral("leistungVonIso")] =
        f_.leistungVon ? f_.leistungVon->toString(Qt::ISODate) : "";
    z[QStringLiteral("leistungBisIso")] =
        f_.leistungBis ? f_.leistungBis->toString(Qt::ISODate) : "";

    // Result view.
    z[QStringLiteral("ergebnisDa")] = ergebnis_.has_value();
    if (ergebnis_) {
        const Ausstellerband band = ausstellerBand(*ergebnis_);
        z[QStringLiteral("ergebnisGruen")] = band.ampel == Ampel::gruen;
        z[QStringLiteral("ergebnisAmber")] = band.ampel == Ampel::amber;
        const auto &gelesen = ergebnis_->rechnung;
        z[QStringLiteral("ergebnisNummer")] =
            gelesen && gelesen->nummer ? *gelesen->nummer : QString();
        z[QStringLiteral("ergebnisText")] =
            band.hinweise.isEmpty()
                ? band.text
                : band.text + QStringLiteral("\n• ") + band.hinweise.join(QStringLiteral("\n• "));
        z[QStringLiteral("ergebnisBetrag")] =
            eur(gelesen ? gelesen->brutto : std::nullopt) + u' ' +
            (gelesen && gelesen->waehrung ? *gelesen->waehrung : QStringLiteral("EUR"));
    }
    z[QStringLiteral("hatAusgestellt")] = ausgestellt_.has_value();

    // Backup card.
    std::optional<qint64> alter;
    if (sicherungZuletzt_)
        alter = sicherungZuletzt_->secsTo(uhr_->jetzt()) / 86400;
    const bool warnung = !alter || *alter > 29;
    z[QStringLiteral("sicherungWarnung")] = warnung;
    z[QStringLiteral("sicherungStatus")] = !alter        ? QStringLiteral("Noch nie gesichert")
                                           : *alter == 0 ? QStringLiteral("Heute gesichert")
                                           : *alter == 1
                                               ? QStringLiteral("Zuletzt vor 1 Tag")
                                               : QStringLiteral("Zuletzt vor %1 Tagen").arg(*alter);
    z[QStringLiteral("sicherungOrdner")] =
        sicherungOrdner_ ? QDir::toNativeSeparators(*sicherungOrdner_)
                         : QStringLiteral("Wähle einen Ordner — iCloud, Dropbox, Google Drive "
                                          "oder eine Festplatte.");
    z[QStringLiteral("sicherungKnopf")] =
        sicherungZuletzt_ ? QStringLiteral("Erneut sichern") : QStringLiteral("Sichern");
    z[QStringLiteral("sicherungStart")] = QUrl::fromLocalFile(sicherungStart()).toString();
    z[QStringLiteral("sichert")] = sichert_;
    z[QStringLiteral("datenordnerUrl")] = QUrl::fromLocalFile(datenordner()).toString();
    return z;
}

void ErstellenModell::setze(const QString &feld, const QVariant &wert) {
    const QString t = ohneSteuerzeichen(wert.toString());
    Formular &f = f_;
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
        f.art = artAusName(t).value_or(Rechnungsart::standard);
        listen = true;
    } else if (feld == QLatin1String("steuerfall")) {
        f.steuerfall = steuerfallAusName(t).value_or(Steuerfall::inland);
        if (f.steuerfall != Steuerfall::inland)
            f.kleinunternehmer = false;
    } else if (feld == QLatin1String("sprache")) {
        f.sprache = t;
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
        f.skontoProzentBp = bp > 0 ? std::optional<int>(bp) : std::nullopt;
    } else if (feld == QLatin1String("skontoTage"))
        f.skontoTage = wert.toInt();
    else if (feld == QLatin1String("leistungsart"))
        f.leistungsart = leistungsartAusName(t).value_or(Leistungsangabe::rechnungsdatum);
    else if (feld == QLatin1String("leistungAm") || feld == QLatin1String("leistungVon") ||
             feld == QLatin1String("leistungBis")) {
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
    if (listen)
        ladeListen();
    aenderung();
}

void ErstellenModell::setzeZeile(int zeile, const QString &feld, const QVariant &wert) {
    if (positionen_.setze(zeile, feld, wert))
        aenderung();
}

void ErstellenModell::zeileHinzufuegen() {
    positionen_.haengeAn();
    aenderung();
}

void ErstellenModell::zeileEntfernen(int zeile) {
    positionen_.entferne(zeile);
    aenderung();
}

void ErstellenModell::anzahlungWaehlen(const QString &nummer, bool gewaehlt) {
    f_.anzahlungen.removeAll(nummer);
    if (gewaehlt)
        f_.anzahlungen << nummer;
    ladeListen();
    aenderung();
}

void ErstellenModell::bedingungenAlsStandard(bool fuerKunden) {
    const Zahlungsbedingungen b = bedingungenAus(f_);
    try {
        if (fuerKunden) {
            if (!f_.kunde || !speicher_)
                return;
            QString fehler;
            auto stamm = oeffne(speicher_->appKundenstamm(), fehler);
            if (!stamm) {
                melde(fehler);
                return;
            }
            stamm->setzeBedingungen(f_.kunde->kundennummer, b);
            f_.kunde->bedingungen = b;
            kunden_ = stamm->kunden();
            melde(QStringLiteral("Gespeichert: neue Rechnungen an %1 beginnen mit diesen "
                                 "Zahlungsbedingungen.")
                      .arg(f_.kunde->name));
        } else {
            if (!einstellungen_)
                return;
            speichereStandardbedingungen(*einstellungen_, b);
            standardBedingungen_ = b;
            melde(QStringLiteral("Gespeichert: neue Rechnungen beginnen mit diesen "
                                 "Zahlungsbedingungen."));
        }
    } catch (const std::exception &e) {
        melde(fehlerText(e));
    }
    aenderung();
}

void ErstellenModell::kundeWaehlen(int index) {
    if (index <= 0 || index > kunden_.size())
        f_.kunde.reset();
    else
        f_.kunde = kunden_.at(index - 1);
    f_ = mitBedingungen(f_, startbedingungen(f_, standardBedingungen_));
    f_.anzahlungen.clear();
    ladeListen();
    aenderung();
}

void ErstellenModell::stelleFrage(const QString &art, const QString &titel, const QString &text,
                                  const QStringList &knoepfe, const QStringList &hinweise) {
    frage_ = {{QStringLiteral("art"), art},
              {QStringLiteral("titel"), titel},
              {QStringLiteral("text"), text},
              {QStringLiteral("knoepfe"), knoepfe},
              {QStringLiteral("hinweise"), hinweise}};
    emit frageChanged();
}

void ErstellenModell::ausstellen() {
    if (beschaeftigt_ || !speicher_)
        return;
    if (f_.art == Rechnungsart::angebot) {
        angebotSpeichern();
        return;
    }
    if (const auto m = pruefeVorAusstellen(f_, heute())) {
        melde(*m);
        return;
    }
    QString fehler;
    auto stamm = oeffne(speicher_->appKundenstamm(), fehler);
    if (!stamm) {
        melde(fehler);
        return;
    }
    if (f_.kunde) {
        mitKunde(*f_.kunde);
        return;
    }
    verdacht_ = stamm->duplikatVerdacht(f_.kName.trimmed());
    if (verdacht_) {
        stelleFrage(
            QStringLiteral("duplikat"), QStringLiteral("Möglicherweise schon vorhanden"),
            QStringLiteral("Es gibt bereits %1 „%2\" (%3 %4). Denselben Kunden verwenden "
                           "oder wirklich neu anlegen?")
                .arg(verdacht_->kundennummer, verdacht_->name, verdacht_->plz, verdacht_->ort),
            {QStringLiteral("Abbrechen"), QStringLiteral("Neu anlegen"),
             QStringLiteral("%1 verwenden").arg(verdacht_->kundennummer)});
        return;
    }
    frageKundeSpeichern();
}

void ErstellenModell::frageKundeSpeichern() {
    stelleFrage(QStringLiteral("kundeSpeichern"), QStringLiteral("Kunden dauerhaft speichern?"),
                QStringLiteral("„%1\" in den Kundenstamm aufnehmen? Dann bekommt er eine "
                               "fortlaufende Kundennummer und steht künftig zur Auswahl — auch "
                               "für Dauer- und Schlussrechnungen.")
                    .arg(f_.kName.trimmed()),
                {QStringLiteral("Nur diese Rechnung"), QStringLiteral("Speichern")});
}

void ErstellenModell::antworte(int knopf) {
    const QString art = frage_.value(QStringLiteral("art")).toString();
    frage_.clear();
    emit frageChanged();
    if (art == QLatin1String("duplikat")) {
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
            if (auto r = entwurf(f_, heute(), kaeuferPartei(f_)))
                bestaetige(*r);
        } else if (knopf == 1) {
            QString fehler;
            auto stamm = oeffne(speicher_->appKundenstamm(), fehler);
            if (!stamm) {
                melde(fehler);
                return;
            }
            try {
                const Partei p = kaeuferPartei(f_);
                const Kunde k =
                    stamm->anlegen(p.email, p.land, p.name, p.ort, p.plz, p.strasse, p.ustId);
                kunden_ = stamm->kunden();
                f_.kunde = k;
                aenderung();
                mitKunde(k);
            } catch (const std::exception &e) {
                melde(fehlerText(e));
            }
        }
        return;
    }
    if (art == QLatin1String("bestaetigung")) {
        auto r = std::move(offen_);
        offen_.reset();
        if (knopf == 1 && r)
            stelleAus(std::move(*r));
    }
}

void ErstellenModell::mitKunde(const Kunde &kunde) {
    QList<Anzahlung> anzahlungen;
    if (f_.art == Rechnungsart::schluss) {
        QString fehler;
        auto ablage = oeffne(speicher_->appAblage(), fehler);
        if (!ablage) {
            melde(fehler);
            return;
        }
        anzahlungen = anzahlungenAus(f_, *ablage);
    }
    if (auto r = entwurf(f_, heute(), kunde.alsPartei(), anzahlungen))
        bestaetige(*r);
}

void ErstellenModell::bestaetige(Rechnung r) {
    const QString text = bestaetigungsText(r);
    offen_ = std::move(r);
    // The XRechnung hints stay hints here too: the invoice may still be issued.
    stelleFrage(QStringLiteral("bestaetigung"), QStringLiteral("Rechnung ausstellen?"), text,
                {QStringLiteral("Zurück"), QStringLiteral("Ausstellen")}, xrechnungHinweise(f_));
}

void ErstellenModell::stelleAus(Rechnung r) {
    QString fehler;
    auto ablage = oeffne(speicher_->appAblage(), fehler);
    if (!ablage) {
        melde(fehler);
        return;
    }
    beschaeftigt_ = true;
    aenderung();
    try {
        if (einstellungen_)
            profilAusFeldern(f_).speichere(*einstellungen_);
        QByteArray xml;
        Rechnung ausgestellt;
        if (f_.wiederkehrend && f_.art == Rechnungsart::standard) {
            auto dauer = oeffne(speicher_->appDauerrechnungen(), fehler);
            if (!dauer)
                throw SpeicherFehler(fehler);
            const Dauerrechnung vorlage = dauer->anlegen(
                f_.intervall, heute(),
                QStringLiteral("%1 · %2").arg(r.kaeufer.name, bezeichnung(f_.intervall)), r);
            xml = dauer->stelleFaelligeAus(vorlage.id, *ablage);
            ausgestellt = rechnungAusBauplan(ablage->rechnungen().constLast());
        } else {
            xml = ablage->ausstellenUndAblegen(r);
            ausgestellt = r;
        }
        if (f_.entwurfId) {
            if (auto e = speicher_->appEntwuerfe()) {
                try {
                    e.speicher->loeschen(*f_.entwurfId);
                } catch (const std::exception &ex) {
                    melde(fehlerText(ex));
                }
            }
            f_.entwurfId.reset();
        }
        ergebnis_ = pruefeAlsAussteller(xml, QStringLiteral("ausgang.xml"));
        ausgestellt_ = ausgestellt;
        // The page leaves the payment code off without a word; the user hears why here.
        if (design_.girocode)
            if (const QString grund = girocodeFehlgrund(ausgestellt); !grund.isEmpty())
                melde(grund);
    } catch (const std::exception &e) {
        melde(QStringLiteral("Ausstellen hat nicht geklappt: %1").arg(fehlerText(e)));
    }
    beschaeftigt_ = false;
    ladeListen();
    aenderung();
    emit nummernkreisChanged();
}

void ErstellenModell::stelleDauerAus(const QString &vorlageId) {
    if (beschaeftigt_ || !speicher_)
        return;
    QString fehler;
    auto dauer = oeffne(speicher_->appDauerrechnungen(), fehler);
    auto ablage = dauer ? oeffne(speicher_->appAblage(), fehler) : nullptr;
    if (!ablage) {
        melde(fehler);
        return;
    }
    beschaeftigt_ = true;
    aenderung();
    try {
        const QByteArray xml = dauer->stelleFaelligeAus(vorlageId, *ablage);
        ausgestellt_ = rechnungAusBauplan(ablage->rechnungen().constLast());
        ergebnis_ = pruefeAlsAussteller(xml, QStringLiteral("dauer.xml"));
    } catch (const std::exception &e) {
        melde(QStringLiteral("Ausstellen hat nicht geklappt: %1").arg(fehlerText(e)));
    }
    beschaeftigt_ = false;
    ladeListen();
    aenderung();
    emit nummernkreisChanged();
}

void ErstellenModell::neueRechnungBeginnen() {
    ergebnis_.reset();
    ausgestellt_.reset();
    f_ = neueRechnung(f_);
    f_ = mitBedingungen(f_, startbedingungen(f_, standardBedingungen_));
    positionen_.neuGeladen();
    ladeListen();
    aenderung();
}

void ErstellenModell::reiterGewechselt(int index) {
    if (index != 1 && ergebnis_)
        neueRechnungBeginnen();
    else if (index == 1) {
        ladeListen();
        aenderung();
    }
}

std::optional<Rechnung> ErstellenModell::fuerVorschau() {
    QList<Anzahlung> anzahlungen;
    if (f_.art == Rechnungsart::schluss && !f_.anzahlungen.isEmpty() && speicher_)
        if (auto a = speicher_->appAblage())
            anzahlungen = anzahlungenAus(f_, *a.speicher);
    return entwurf(f_, heute(), kaeuferPartei(f_), anzahlungen);
}

QString ErstellenModell::vorschauOrdner() {
    QDir ordner(QDir::tempPath() + QStringLiteral("/kontorello_vorschau"));
    if (ordner.exists()) {
        for (const QFileInfo &i :
             ordner.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (i.isDir() && !i.isSymLink())
                QDir(i.absoluteFilePath()).removeRecursively();
            else
                QFile::remove(i.absoluteFilePath());
        }
    } else {
        QDir().mkpath(ordner.path());
    }
    return ordner.path();
}

QString ErstellenModell::oeffneVorschau(const QByteArray &bytes, const QString &dateiname) {
    const QString pfad = vorschauOrdner() + QLatin1Char('/') + dateiname;
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly) || datei.write(bytes) != bytes.size() || !datei.commit())
        throw SpeicherFehler(
            QStringLiteral("Die Vorschau ließ sich nicht schreiben: %1").arg(datei.errorString()));
    if (!(oeffner_ && oeffner_(pfad)) && teilen_)
        teilen_->teileDatei(pfad, QStringLiteral("application/pdf"),
                            QStringLiteral("Vorschau (Entwurf)"));
    return pfad;
}

void ErstellenModell::vorschau() {
    if (beschaeftigt_)
        return;
    if (!entwurf(f_, heute())) {
        melde(QStringLiteral("Bitte Firmendaten (mit USt-IdNr. oder Steuernummer), Kundenname und "
                             "mindestens eine vollständige Position ausfüllen."));
        return;
    }
    beschaeftigt_ = true;
    aenderung();
    try {
        if (const auto r = fuerVorschau()) {
            oeffneVorschau(beleg::baueSichtPdf(*r, logo(), design_),
                           vorschauDateiname(code(r->typ)));
            if (beleg::logoUnlesbar(logo()))
                melde(beleg::logoFehltMeldung());
        }
    } catch (const std::exception &e) {
        melde(fehlerText(e));
    }
    beschaeftigt_ = false;
    aenderung();
}

QByteArray ErstellenModell::zugferdPdf() const {
    if (!ausgestellt_)
        return {};
    return baueZugferd(beleg::baueSichtPdf(*ausgestellt_, logo(), design_),
                       erzeugeCii(*ausgestellt_));
}

void ErstellenModell::sichereZugferd() {
    if (!ausgestellt_ || !ausgestellt_->nummer)
        return;
    const QString nr = *ausgestellt_->nummer;
    emit speicherDialog(QStringLiteral("Rechnung %1 sichern").arg(nr),
                        QStringLiteral("%1.pdf").arg(nr),
                        QUrl::fromLocalFile(datenordner()).toString());
}

void ErstellenModell::sichereNach(const QString &pfadOderUrl) {
    if (!ausgestellt_ || pfadOderUrl.isEmpty())
        return;
    const QString pfad = mitPdfEndung(alsPfad(pfadOderUrl));
    try {
        const QByteArray pdf = zugferdPdf();
        const QFileInfo info(pfad);
        if (!(info.exists() && info.size() == pdf.size())) {
            QSaveFile datei(pfad);
            if (!datei.open(QIODevice::WriteOnly) || datei.write(pdf) != pdf.size() ||
                !datei.commit())
                throw SpeicherFehler(QStringLiteral("%1 ließ sich nicht schreiben: %2")
                                         .arg(QDir::toNativeSeparators(pfad), datei.errorString()));
        }
        // One notice: a second would replace the confirmation at once.
        melde(beleg::mitLogoHinweis(
            QStringLiteral("%1 gesichert: %2")
                .arg(ausgestellt_->nummer.value_or(QString()), QDir::toNativeSeparators(pfad)),
            logo()));
    } catch (const std::exception &e) {
        melde(fehlerText(e));
    }
}

void ErstellenModell::teileZugferd() {
    if (!ausgestellt_ || !ausgestellt_->nummer)
        return;
    const QString nr = *ausgestellt_->nummer;
    try {
        const QString pfad =
            plattform::legeTemporaerAb(QStringLiteral("%1_zugferd.pdf").arg(nr), zugferdPdf());
        if (teilen_)
            teilen_->teileDatei(pfad, QStringLiteral("application/pdf"),
                                QStringLiteral("Rechnung %1 (ZUGFeRD)").arg(nr));
        if (beleg::logoUnlesbar(logo()))
            melde(beleg::logoFehltMeldung());
    } catch (const std::exception &e) {
        melde(fehlerText(e));
    }
}

QVariant ErstellenModell::rueckgelesen() const {
    return ergebnis_ ? QVariant::fromValue(*ergebnis_) : QVariant();
}

QVariantMap ErstellenModell::versandDaten() {
    if (!ausgestellt_ || beschaeftigt_)
        return {};
    const Rechnung &r = *ausgestellt_;
    const QString nr = r.nummer.value_or(QStringLiteral("ENTWURF"));
    try {
        const QString pfad =
            plattform::legeTemporaerAb(QStringLiteral("%1_zugferd.pdf").arg(nr), zugferdPdf());
        if (beleg::logoUnlesbar(logo()))
            melde(beleg::logoFehltMeldung());
        return {{QStringLiteral("nummer"), nr},
                {QStringLiteral("brutto"), r.bruttoCent()},
                {QStringLiteral("datum"), r.datum.toString(Qt::ISODate)},
                {QStringLiteral("email"), r.kaeufer.email.value_or(QString())},
                {QStringLiteral("faelligAm"), r.faelligAm().toString(Qt::ISODate)},
                {QStringLiteral("waehrung"), r.waehrung},
                {QStringLiteral("pdf"), pfad}};
    } catch (const std::exception &e) {
        melde(fehlerText(e));
        return {};
    }
}

void ErstellenModell::versendet(const QDateTime &zeitpunkt) {
    if (!ausgestellt_ || !ausgestellt_->nummer)
        return;
    const QString nr = *ausgestellt_->nummer;
    if (speicher_) {
        if (auto a = speicher_->appAblage()) {
            try {
                a.speicher->markiereGesendet(nr, zeitpunkt);
            } catch (const std::exception &e) {
                melde(QStringLiteral("Der Versand von %1 ließ sich nicht vermerken: %2")
                          .arg(nr, fehlerText(e)));
                return;
            }
        }
    }
    melde(QStringLiteral("%1 um %2 an den Server übergeben.")
              .arg(nr, zeitpunkt.toString(QStringLiteral("HH:mm"))));
}

void ErstellenModell::entwurfSpeichern() {
    if (beschaeftigt_ || !speicher_)
        return;
    bool position = false;
    for (const PositionsEingabe &p : f_.positionen)
        position = position || !p.bezeichnung.trimmed().isEmpty();
    if (kaeuferName(f_).isEmpty() && !position) {
        melde(
            QStringLiteral("Nichts zu speichern — bitte erst Kunde oder eine Position erfassen."));
        return;
    }
    QString fehler;
    auto speicher = oeffne(speicher_->appEntwuerfe(), fehler);
    if (!speicher) {
        melde(fehler);
        return;
    }
    try {
        const QDate d = heute();
        const Entwurf e = speicher->speichere(formularDaten(f_),
                                              QStringLiteral("%1.%2.%3")
                                                  .arg(zweistellig(d.day()), zweistellig(d.month()))
                                                  .arg(d.year()),
                                              f_.entwurfId, entwurfsTitel(f_));
        f_.entwurfId = e.id;
        melde(QStringLiteral("Entwurf %1 gespeichert — ohne Nummer, jederzeit änderbar. Scharf "
                             "wird erst „Rechnung ausstellen\".")
                  .arg(e.id));
    } catch (const std::exception &e) {
        melde(fehlerText(e));
    }
    ladeListen();
    aenderung();
}

void ErstellenModell::entwurfLaden(const QString &id) {
    if (!speicher_)
        return;
    auto e = speicher_->appEntwuerfe();
    if (!e)
        return;
    for (const Entwurf &x : e.speicher->entwuerfe()) {
        if (x.id != id)
            continue;
        const auto nr = kundennummerAus(x.daten);
        std::optional<Kunde> kunde;
        if (nr)
            for (const Kunde &k : kunden_)
                if (k.kundennummer == *nr)
                    kunde = k;
        f_ = formularAusDaten(x.daten, f_, kunde);
        f_.entwurfId = x.id;
        positionen_.neuGeladen();
        ladeListen();
        aenderung();
        if (nr && !kunde)
            melde(QStringLiteral("Kunde %1 ist nicht mehr im Stamm — bitte neu wählen.").arg(*nr));
        return;
    }
}

void ErstellenModell::entwurfLoeschen(const QString &id) {
    if (!speicher_)
        return;
    if (auto e = speicher_->appEntwuerfe()) {
        try {
            e.speicher->loeschen(id);
        } catch (const std::exception &ex) {
            melde(fehlerText(ex));
        }
    }
    if (f_.entwurfId == id)
        f_.entwurfId.reset();
    ladeListen();
    aenderung();
}

void ErstellenModell::angebotSpeichern() {
    if (beschaeftigt_ || !speicher_)
        return;
    const auto r = entwurf(f_, heute(), kaeuferPartei(f_));
    if (!r) {
        melde(QStringLiteral("Bitte Firmendaten, Kundenname und mindestens eine vollständige "
                             "Position ausfüllen."));
        return;
    }
    QString fehler;
    auto buch = oeffne(speicher_->appAngebote(), fehler);
    if (!buch) {
        melde(fehler);
        return;
    }
    beschaeftigt_ = true;
    aenderung();
    try {
        const Angebot a = buch->anlegen(*r, bauplanVon(*r));
        melde(QStringLiteral("Angebot %1 gespeichert — gültig bis %2. Noch keine Rechnung.")
                  .arg(a.nummer, datumKurz(a.gueltigBis)));
    } catch (const std::exception &e) {
        melde(fehlerText(e));
    }
    beschaeftigt_ = false;
    aenderung();
}

void ErstellenModell::artikelWaehlen(int) {
    QList<QVariantMap> zeilen;
    if (speicher_)
        if (auto a = speicher_->appArtikel())
            for (const Artikel &x : a.speicher->artikel()) {
                QString satz = zweiDezimalen(x.satz);
                satz.remove(QStringLiteral(".00"));
                zeilen << QVariantMap{{QStringLiteral("bezeichnung"), x.bezeichnung},
                                      {QStringLiteral("zeile"),
                                       QStringLiteral("%1 € · %2 %").arg(eur(x.preis), satz)}};
            }
    artikel_.setzeZeilen(zeilen);
}

void ErstellenModell::artikelUebernehmen(int zeile, int artikelIndex) {
    if (!speicher_)
        return;
    auto a = speicher_->appArtikel();
    if (!a || artikelIndex < 0 || artikelIndex >= a.speicher->artikel().size())
        return;
    const Artikel &x = a.speicher->artikel().at(artikelIndex);
    positionen_.setze(zeile, QStringLiteral("bezeichnung"), x.bezeichnung);
    positionen_.setze(zeile, QStringLiteral("preis"), zweiDezimalenKomma(x.preis));
    positionen_.setze(zeile, QStringLiteral("einheit"), x.einheit);
    positionen_.setze(zeile, QStringLiteral("satzBp"), x.satz);
    aenderung();
}

void ErstellenModell::alsVorlageSpeichern(int zeile) {
    if (zeile < 0 || zeile >= f_.positionen.size() || !speicher_)
        return;
    const PositionsEingabe z = f_.positionen.at(zeile);
    const auto preis = parseCentDe(z.preis);
    if (z.bezeichnung.trimmed().isEmpty() || !preis) {
        melde(QStringLiteral("Erst Bezeichnung und Preis eintragen, dann als Vorlage speichern."));
        return;
    }
    QString fehler;
    auto stamm = oeffne(speicher_->appArtikel(), fehler);
    if (!stamm) {
        melde(fehler);
        return;
    }
    if (stamm->duplikat(z.bezeichnung.trimmed())) {
        melde(QStringLiteral("Gibt es schon im Stamm."));
        return;
    }
    try {
        stamm->anlegen(z.bezeichnung.trimmed(), z.einheit, *preis, z.satzBp);
        melde(QStringLiteral("Als Vorlage gespeichert."));
    } catch (const std::exception &e) {
        melde(fehlerText(e));
    }
}

void ErstellenModell::logoSetzen(const QString &pfadOderUrl) {
    const QString pfad = alsPfad(pfadOderUrl);
    if (pfad.isEmpty())
        return;
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly) || datei.size() > 16 * 1024 * 1024) {
        melde(QStringLiteral("Das Bild ließ sich nicht lesen."));
        return;
    }
    const QByteArray bytes = datei.readAll();
    // The page can only print what it can decode; anything else would silently vanish there.
    if (QImage::fromData(bytes).isNull()) {
        melde(QStringLiteral("Das ist kein Bild, das auf die Rechnung passt — bitte eine PNG- "
                             "oder JPEG-Datei wählen."));
        return;
    }
    try {
        Verkaeuferprofil::speichereLogo(datenordner(), bytes);
        hatLogo_ = true;
    } catch (const std::exception &e) {
        melde(fehlerText(e));
    }
    aenderung();
}

void ErstellenModell::logoEntfernen() {
    try {
        Verkaeuferprofil::loescheLogo(datenordner());
        hatLogo_ = false;
    } catch (const std::exception &e) {
        melde(fehlerText(e));
    }
    aenderung();
}

void ErstellenModell::designWaehlen() {
    designEntwurf_ = design_;
    designSetze(QString(), {});
}

void ErstellenModell::designSetze(const QString &feld, const QVariant &wert) {
    if (feld == QLatin1String("layout"))
        designEntwurf_.layout = static_cast<Beleglayout>(std::clamp(wert.toInt(), 0, 2));
    else if (feld == QLatin1String("schrift"))
        designEntwurf_.schrift = static_cast<Belegschrift>(std::clamp(wert.toInt(), 0, 2));
    else if (feld == QLatin1String("farbe"))
        designEntwurf_.farbe = swatchFarben.value(wert.toInt(), designEntwurf_.farbe);
    else if (feld == QLatin1String("girocode"))
        designEntwurf_.girocode = wert.toBool();
    else if (feld == QLatin1String("bic"))
        designEntwurf_ = designEntwurf_.kopie({.bic = wert.toString()});
    QVariantList farben;
    for (int i = 0; i < swatchFarben.size(); ++i)
        farben << QVariantMap{
            {QStringLiteral("name"), swatchNamen.at(i)},
            {QStringLiteral("farbe"),
             QStringLiteral("#%1").arg(swatchFarben.at(i) & 0xFFFFFF, 6, 16, QLatin1Char('0'))},
            {QStringLiteral("gewaehlt"), swatchFarben.at(i) == designEntwurf_.farbe}};
    designDialog_ = {{QStringLiteral("layout"), static_cast<int>(designEntwurf_.layout)},
                     {QStringLiteral("schrift"), static_cast<int>(designEntwurf_.schrift)},
                     {QStringLiteral("fusstext"), designEntwurf_.fusstext},
                     {QStringLiteral("girocode"), designEntwurf_.girocode},
                     {QStringLiteral("bic"), designEntwurf_.bic},
                     {QStringLiteral("farben"), farben}};
    emit designDialogChanged();
}

void ErstellenModell::designVorschau(const QString &fusstext) {
    const auto r = fuerVorschau();
    if (!r) {
        melde(QStringLiteral(
            "Für die Vorschau bitte erst Firmendaten, Kunde und eine Position ausfüllen."));
        return;
    }
    try {
        oeffneVorschau(
            beleg::baueSichtPdf(*r, logo(), designEntwurf_.kopie({.fusstext = fusstext})),
            QStringLiteral("Aussehen_Probe.pdf"));
        if (beleg::logoUnlesbar(logo()))
            melde(beleg::logoFehltMeldung());
    } catch (const std::exception &e) {
        melde(fehlerText(e));
    }
}

void ErstellenModell::designUebernehmen(const QString &fusstext) {
    const Belegdesign neu = designEntwurf_.kopie({.fusstext = fusstext.trimmed()});
    try {
        if (einstellungen_)
            speichereBelegdesign(*einstellungen_, neu);
        design_ = neu;
    } catch (const std::exception &e) {
        melde(fehlerText(e));
    }
    aenderung();
}

QString ErstellenModell::nkMuster() const {
    if (nkEigenes_)
        return nkMusterText_;
    const QString k = nkKuerzel_.trimmed();
    if (k.isEmpty() || nkAufbau_ == 1)
        return QStringLiteral("%jahr%-%nr%");
    if (nkAufbau_ == 2)
        return QStringLiteral("%jahr%-") + k + QStringLiteral("-%nr%");
    return k + QStringLiteral("-%jahr%-%nr%");
}

QVariantMap ErstellenModell::nummernkreis() const {
    QVariantMap m;
    if (!speicher_)
        return m;
    auto a = speicher_->appAblage();
    m[QStringLiteral("bereit")] = static_cast<bool>(a);
    if (!a)
        return m;
    const int jahr = heute().year();
    const bool aenderbar = a.speicher->formatAenderbar();
    m[QStringLiteral("aenderbar")] = aenderbar;
    m[QStringLiteral("fest")] =
        QStringLiteral("Läuft seit der ersten Rechnung — nächste Nummer: %1")
            .arg(a.speicher->nummernkreis().vorschau(jahr));
    const Nummernformat kandidat{nkMuster(), nkStellen_, QStringLiteral("AR")};
    const auto fehler = kandidat.fehler();
    const qint64 letzte = nkLetzte_.trimmed().toLongLong();
    m[QStringLiteral("gueltig")] = !fehler.has_value();
    m[QStringLiteral("vorschau")] = fehler ? *fehler : kandidat.bilde(jahr, letzte + 1);
    const QString k = nkKuerzel_.trimmed();
    m[QStringLiteral("kuerzel")] = nkKuerzel_;
    m[QStringLiteral("hatKuerzel")] = !k.isEmpty();
    m[QStringLiteral("kuerzelHinweis")] =
        !k.isEmpty() && !nkEigenes_ && nkAufbau_ == 1
            ? QStringLiteral("Der gewählte Aufbau verwendet dein Kürzel nicht. Wähle unten einen "
                             "Aufbau mit „%1\", wenn es auf der Nummer stehen soll.")
                  .arg(k)
            : QString();
    QStringList chips;
    for (const QString &muster : {k + QStringLiteral("-%jahr%-%nr%"), QStringLiteral("%jahr%-%nr%"),
                                  QStringLiteral("%jahr%-") + k + QStringLiteral("-%nr%")})
        chips << Nummernformat{muster, nkStellen_, QStringLiteral("AR")}.bilde(jahr, 1);
    m[QStringLiteral("chips")] = chips;
    m[QStringLiteral("aufbau")] = nkEigenes_ ? -1 : nkAufbau_;
    m[QStringLiteral("eigenes")] = nkEigenes_;
    m[QStringLiteral("musterText")] = nkMusterText_;
    m[QStringLiteral("stellen")] = nkStellen_;
    m[QStringLiteral("letzte")] = nkLetzte_;
    m[QStringLiteral("letzteLabel")] =
        QStringLiteral("Zuletzt vergebene Nummer im Jahr %1 (leer = noch keine)").arg(jahr);
    return m;
}

void ErstellenModell::nkSetze(const QString &feld, const QVariant &wert) {
    if (feld == QLatin1String("kuerzel"))
        nkKuerzel_ = wert.toString();
    else if (feld == QLatin1String("aufbau")) {
        nkAufbau_ = std::clamp(wert.toInt(), 0, 2);
        nkEigenes_ = false;
    } else if (feld == QLatin1String("eigenes"))
        nkEigenes_ = wert.toBool();
    else if (feld == QLatin1String("musterText"))
        nkMusterText_ = wert.toString();
    else if (feld == QLatin1String("stellen"))
        nkStellen_ = wert.toInt() > 0 ? wert.toInt() : 4;
    else if (feld == QLatin1String("letzte"))
        nkLetzte_ = wert.toString();
    emit nummernkreisChanged();
}

void ErstellenModell::nkUebernehmen() {
    if (beschaeftigt_ || !speicher_)
        return;
    QString fehler;
    auto ablage = oeffne(speicher_->appAblage(), fehler);
    if (!ablage) {
        melde(fehler);
        return;
    }
    const int jahr = heute().year();
    try {
        ablage->uebernimmNummernkreis(Nummernformat{nkMuster(), nkStellen_, QStringLiteral("AR")},
                                      jahr, nkLetzte_.trimmed().toLongLong());
        melde(QStringLiteral("Nummernkreis übernommen — die nächste Rechnung wird %1.")
                  .arg(ablage->nummernkreis().vorschau(jahr)));
    } catch (const std::exception &e) {
        melde(fehlerText(e));
    }
    emit nummernkreisChanged();
}

void ErstellenModell::sichereIn(const QString &pfadOderUrl) {
    const QString ziel = alsPfad(pfadOderUrl);
    if (beschaeftigt_ || ziel.isEmpty() || !einstellungen_)
        return;
    const QString quelle = datenordner();
    // Said before anything is written; the card stays as it was.
    if (const auto nein = sicherungszielFehler(quelle, ziel)) {
        melde(*nein);
        return;
    }
    beschaeftigt_ = true;
    sichert_ = true;
    aenderung();
    const Json einstellungen = einstellungenFuerSicherung(*einstellungen_);
    const QDateTime jetzt = uhr_->jetzt();
    // Packing a large data folder takes a while: off the UI thread, result back on it.
    auto ergebnis = std::make_shared<std::variant<Sicherungsergebnis, QString>>();
    QThread *arbeit = QThread::create([=] {
        try {
            *ergebnis = baueSicherung(quelle, einstellungen, jetzt, ziel);
        } catch (const std::exception &e) {
            *ergebnis = fehlerText(e);
        }
    });
    connect(arbeit, &QThread::finished, this, [this, arbeit, ergebnis, ziel] {
        arbeit->deleteLater();
        beschaeftigt_ = false;
        sichert_ = false;
        if (const auto *s = std::get_if<Sicherungsergebnis>(ergebnis.get())) {
            try {
                merkeSicherung(*einstellungen_, ziel, s->zeitpunkt);
                sicherungZuletzt_ = s->zeitpunkt;
                sicherungOrdner_ = ziel;
                QString text = QStringLiteral("%1 Dateien gesichert (%2 MB) — %3")
                                   .arg(s->dateien)
                                   .arg(megabyteText(s->bytesGesamt), s->dateiname());
                if (!s->verknuepfungen.isEmpty())
                    text += QStringLiteral(". ") + s->hinweis();
                melde(text);
            } catch (const std::exception &e) {
                melde(QStringLiteral("Sicherung fehlgeschlagen: %1").arg(fehlerText(e)));
            }
        } else {
            melde(QStringLiteral("Sicherung fehlgeschlagen: %1").arg(std::get<QString>(*ergebnis)));
        }
        aenderung();
    });
    arbeit->start();
}

QString ErstellenModell::sicherungStart() const {
    // The last good target while it exists and lies outside the data folder, else the home
    // folder: never a folder inside the data folder, where a backup would only copy itself.
    if (sicherungOrdner_ && QFileInfo(*sicherungOrdner_).isDir() &&
        !sicherungszielFehler(datenordner(), *sicherungOrdner_))
        return *sicherungOrdner_;
    return QDir::homePath();
}

bool ErstellenModell::istAbgelegt(const QString &nummer) {
    if (!speicher_)
        return false;
    auto a = speicher_->appAblage();
    if (!a)
        return false;
    const auto eintrag = a.speicher->finde(nummer);
    return eintrag && !a.speicher->gespeicherteXml(*eintrag).isEmpty();
}

void ErstellenModell::sicherungEinlesen() {
    if (isSignalConnected(QMetaMethod::fromSignal(&ErstellenModell::ruecksicherungGewuenscht))) {
        emit ruecksicherungGewuenscht();
        return;
    }
    melde(QStringLiteral("Das Einlesen einer Sicherung ist hier noch nicht angebunden."));
}

} // namespace kontorello::ui

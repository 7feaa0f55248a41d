#include "pruefen/ansicht_modell.h"

#include "beleg/qrcode.h"
#include "domain/basis/format.h"
#include "domain/eingang/rechnungsansicht_einheit.h"
#include "domain/rechnung/modell.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <cmath>

namespace kontorello::ui {

using namespace kontorello::domain;

namespace {

const QString VERMERK =
    QStringLiteral("Lesefassung einer empfangenen E-Rechnung – maßgeblich ist die XML-Datei");

QString art(const QString &typCode) {
    static const QHash<QString, QString> namen{
        {QStringLiteral("380"), QStringLiteral("Rechnung")},
        {QStringLiteral("381"), QStringLiteral("Gutschrift")},
        {QStringLiteral("384"), QStringLiteral("Korrigierte Rechnung")},
        {QStringLiteral("386"), QStringLiteral("Anzahlungsrechnung")},
        {QStringLiteral("389"), QStringLiteral("Gutschrift (Selbstfakturierung)")},
        {QStringLiteral("326"), QStringLiteral("Teilrechnung")},
        {QStringLiteral("875"), QStringLiteral("Teilschlussrechnung")},
        {QStringLiteral("877"), QStringLiteral("Schlussrechnung")}};
    return namen.value(typCode, QStringLiteral("Rechnung"));
}

// An ISO date as day.month.year; anything else as written.
QString datum(const QString &iso) {
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    return d.isValid() ? datumDe(d) : iso;
}

QString betrag(const QString &dezimal, const QString &waehrung) {
    if (dezimal.isEmpty())
        return {};
    return betragDe(dezimal) + waehrungNachBetrag(waehrung);
}

QString satz(const QString &prozent) {
    return prozent.isEmpty() ? QString() : zahlDe(prozent) + QStringLiteral(" %");
}

QString zahlungsart(const QString &code) {
    static const QHash<QString, QString> namen{
        {QStringLiteral("1"), QStringLiteral("nicht festgelegt")},
        {QStringLiteral("10"), QStringLiteral("Bar")},
        {QStringLiteral("20"), QStringLiteral("Scheck")},
        {QStringLiteral("30"), QStringLiteral("Überweisung")},
        {QStringLiteral("31"), QStringLiteral("Überweisung")},
        {QStringLiteral("42"), QStringLiteral("Zahlung auf Bankkonto")},
        {QStringLiteral("48"), QStringLiteral("Kartenzahlung")},
        {QStringLiteral("49"), QStringLiteral("Lastschrift")},
        {QStringLiteral("54"), QStringLiteral("Kreditkarte")},
        {QStringLiteral("57"), QStringLiteral("Dauerauftrag")},
        {QStringLiteral("58"), QStringLiteral("SEPA-Überweisung")},
        {QStringLiteral("59"), QStringLiteral("SEPA-Lastschrift")},
        {QStringLiteral("97"), QStringLiteral("Verrechnung")}};
    return namen.contains(code) ? namen.value(code) : QStringLiteral("Code %1").arg(code);
}

// An IBAN in groups of four, as it is printed on paper.
QString ibanLesbar(QString iban) {
    iban.remove(u' ');
    QString s;
    for (qsizetype i = 0; i < iban.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            s += u' ';
        s += iban.at(i);
    }
    return s;
}

beleg::LeseBlock partei(const QString &titel, const AnsichtPartei &p, bool kaeufer) {
    QStringList z;
    const auto dazu = [&z](const QString &vorsatz, const QString &wert) {
        if (!wert.isEmpty())
            z << vorsatz + wert;
    };
    z << (p.name.isEmpty() ? QStringLiteral("–") : p.name);
    dazu(QString(), p.handelsname);
    dazu(QString(), p.strasse);
    dazu(QString(), p.zusatz);
    dazu(QString(), p.zusatz2);
    dazu(QString(), (p.plz + u' ' + p.ort).trimmed());
    dazu(QString(), p.region);
    dazu(QString(), p.land);
    dazu(QStringLiteral("USt-IdNr. "), p.ustId);
    dazu(QStringLiteral("Steuernummer "), p.steuernummer);
    dazu(QStringLiteral("Register "), p.registernummer);
    dazu(kaeufer ? QStringLiteral("Kundennummer ") : QStringLiteral("Kennung "), p.kennung);
    dazu(QStringLiteral("Kontakt: "), p.kontakt);
    dazu(QStringLiteral("Tel. "), p.telefon);
    dazu(QStringLiteral("E-Mail "), p.email);
    return {titel, z};
}

QVariantList alsListe(const QList<beleg::LeseZeile> &zeilen) {
    QVariantList l;
    for (const beleg::LeseZeile &z : zeilen)
        l << QVariantMap{{QStringLiteral("label"), z.label},
                         {QStringLiteral("wert"), z.wert},
                         {QStringLiteral("fett"), z.fett}};
    return l;
}

QVariantList alsListe(const QList<beleg::LeseBlock> &bloecke) {
    QVariantList l;
    for (const beleg::LeseBlock &b : bloecke)
        l << QVariantMap{{QStringLiteral("titel"), b.titel}, {QStringLiteral("zeilen"), b.zeilen}};
    return l;
}

} // namespace

beleg::Lesefassung lesefassung(const Rechnungsansicht &a, const QString &quelle) {
    beleg::Lesefassung l;
    const QString w = a.waehrung;
    l.titel = (art(a.typCode) + u' ' + a.nummer).trimmed();
    l.vermerk = VERMERK;
    l.quelle = quelle;
    l.parteien = {partei(QStringLiteral("Verkäufer"), a.verkaeufer, false),
                  partei(QStringLiteral("Käufer"), a.kaeufer, true)};

    const auto angabe = [&l](const QString &label, const QString &wert) {
        if (!wert.isEmpty())
            l.angaben.append({label, wert});
    };
    angabe(QStringLiteral("Rechnungsdatum"), datum(a.datum));
    angabe(QStringLiteral("Fällig am"), datum(a.faelligAm));
    angabe(QStringLiteral("Leistungsdatum"), datum(a.lieferdatum));
    if (!a.leistungVon.isEmpty() || !a.leistungBis.isEmpty())
        angabe(QStringLiteral("Leistungszeitraum"),
               datum(a.leistungVon) + QStringLiteral(" – ") + datum(a.leistungBis));
    angabe(QStringLiteral("Käuferreferenz"), a.kaeuferReferenz);
    angabe(QStringLiteral("Bestellnummer"), a.bestellnummer);
    angabe(QStringLiteral("Vertrag"), a.vertrag);
    angabe(QStringLiteral("Projekt"), a.projekt);
    angabe(QStringLiteral("Bezieht sich auf"), a.vorgaenger);
    angabe(QStringLiteral("Währung"), a.waehrung);

    for (const AnsichtPosition &p : a.positionen) {
        QStringList text{p.bezeichnung};
        if (!p.beschreibung.isEmpty() && p.beschreibung != p.bezeichnung)
            text << p.beschreibung;
        if (!p.notiz.isEmpty())
            text << p.notiz;
        QString preis = betragDe(p.einzelpreis);
        if (!p.preisbasis.isEmpty() && zahlDe(p.preisbasis) != QLatin1String("1"))
            preis += QStringLiteral(" je ") + zahlDe(p.preisbasis);
        l.positionen.append({p.nummer, text.join(u'\n'), mengeUndEinheit(p), preis,
                             p.satz.isEmpty() ? p.kategorie : satz(p.satz), betragDe(p.netto)});
    }

    const auto summe = [&l, &w](const QString &label, const QString &wert, bool fett = false,
                                bool minus = false) {
        if (!wert.isEmpty())
            l.summen.append({label,
                             (minus && !wert.startsWith(u'-') ? QStringLiteral("-") : QString()) +
                                 betrag(wert, w),
                             fett});
    };
    summe(QStringLiteral("Summe Positionen"), a.summePositionen);
    for (const AnsichtZuAbschlag &z : a.zuAbschlaege)
        summe((z.zuschlag ? QStringLiteral("Zuschlag") : QStringLiteral("Nachlass")) +
                  (z.grund.isEmpty() ? QString() : QStringLiteral(": ") + z.grund),
              z.betrag, false, !z.zuschlag);
    summe(QStringLiteral("Nettobetrag"), a.netto);
    QStringList befreiungen;
    for (const AnsichtSteuer &s : a.steuern) {
        QString label = QStringLiteral("USt %1").arg(s.satz.isEmpty() ? s.kategorie : satz(s.satz));
        if (!s.basis.isEmpty())
            label += QStringLiteral(" auf ") + betragDe(s.basis);
        summe(label, s.betrag.isEmpty() ? QStringLiteral("0") : s.betrag);
        if (!s.befreiungsgrund.isEmpty())
            befreiungen << s.befreiungsgrund;
    }
    summe(QStringLiteral("Umsatzsteuer"), a.ust);
    summe(QStringLiteral("Gesamtbetrag"), a.brutto);
    summe(QStringLiteral("Bereits gezahlt"), a.vorausbezahlt, false, true);
    summe(QStringLiteral("Rundung"), a.rundung);
    summe(QStringLiteral("Zu zahlen"), a.zahlbetrag, true);

    if (!a.hinweise.isEmpty())
        l.texte.append({QStringLiteral("Hinweise"), a.hinweise});
    if (!a.zahlungsbedingungen.isEmpty())
        l.texte.append({QStringLiteral("Zahlungsbedingungen"), a.zahlungsbedingungen.split(u'\n')});
    if (!befreiungen.isEmpty())
        l.texte.append({QStringLiteral("Steuerbefreiung"), befreiungen});

    QStringList arten;
    for (const QString &code : a.zahlungsarten)
        if (!code.isEmpty() && !arten.contains(zahlungsart(code)))
            arten << zahlungsart(code);
    if (!arten.isEmpty())
        l.zahlung.append({QStringLiteral("Zahlungsart"), arten.join(QStringLiteral(", "))});
    for (const Zahlungskonto &k : a.konten) {
        l.zahlung.append({QStringLiteral("IBAN"), ibanLesbar(k.iban)});
        if (!k.bic.isEmpty())
            l.zahlung.append({QStringLiteral("BIC"), k.bic});
        if (!k.inhaber.isEmpty())
            l.zahlung.append({QStringLiteral("Kontoinhaber"), k.inhaber});
    }
    if (!a.zahlungsempfaenger.isEmpty())
        l.zahlung.append({QStringLiteral("Zahlungsempfänger"), a.zahlungsempfaenger});
    if (!a.verwendungszweck.isEmpty())
        l.zahlung.append({QStringLiteral("Verwendungszweck"), a.verwendungszweck});
    if (!a.mandat.isEmpty())
        l.zahlung.append({QStringLiteral("Lastschrift-Mandat"),
                          a.mandat + QStringLiteral(" – der Betrag wird eingezogen")});
    if (!l.zahlung.isEmpty() && !a.zahlbetrag.isEmpty())
        l.zahlung.append({QStringLiteral("Betrag"), betrag(a.zahlbetrag, w), true});
    l.girocode = a.girocode();
    return l;
}

void AnsichtPositionen::setze(QList<beleg::LesePosition> positionen) {
    beginResetModel();
    positionen_ = std::move(positionen);
    endResetModel();
}

int AnsichtPositionen::rowCount(const QModelIndex &eltern) const {
    return eltern.isValid() ? 0 : int(positionen_.size());
}

QVariant AnsichtPositionen::data(const QModelIndex &index, int rolle) const {
    if (!index.isValid() || index.row() >= positionen_.size())
        return {};
    const beleg::LesePosition &p = positionen_[index.row()];
    switch (rolle) {
    case Qt::UserRole:
        return p.nummer;
    case Qt::UserRole + 1:
        return p.bezeichnung;
    case Qt::UserRole + 2:
        return p.menge;
    case Qt::UserRole + 3:
        return p.einzelpreis;
    case Qt::UserRole + 4:
        return p.satz;
    case Qt::UserRole + 5:
        return p.netto;
    default:
        return {};
    }
}

QHash<int, QByteArray> AnsichtPositionen::roleNames() const {
    return {{Qt::UserRole, "nummer"},    {Qt::UserRole + 1, "bezeichnung"},
            {Qt::UserRole + 2, "menge"}, {Qt::UserRole + 3, "einzelpreis"},
            {Qt::UserRole + 4, "satz"},  {Qt::UserRole + 5, "netto"}};
}

bool AnsichtModell::lade(const Eingangsergebnis &e) {
    meldung_.clear();
    status_.clear();
    fassung_.reset();
    if (const auto a = leseRechnungsansicht(e.xml)) {
        QString quelle = QStringLiteral("Gelesen aus ") + e.dateiname;
        if (e.xmlName)
            quelle += QStringLiteral(" · ") + *e.xmlName;
        quelle += QStringLiteral(" (%1)").arg(a->syntax);
        fassung_ = lesefassung(*a, quelle);
    }
    positionenModell_.setze(fassung_ ? fassung_->positionen : QList<beleg::LesePosition>());
    emit geaendert();
    return fassung_.has_value();
}

bool AnsichtModell::ladeEigene(const QByteArray &xml, const QString &quelle,
                               const QString &status) {
    meldung_.clear();
    fassung_.reset();
    status_ = status;
    if (const auto a = leseRechnungsansicht(xml)) {
        fassung_ = lesefassung(*a, quelle + QStringLiteral(" (%1)").arg(a->syntax));
        fassung_->vermerk = QStringLiteral(
            "Lesefassung deiner ausgestellten E-Rechnung – maßgeblich ist die abgelegte XML-Datei");
    } else {
        status_.clear();
    }
    positionenModell_.setze(fassung_ ? fassung_->positionen : QList<beleg::LesePosition>());
    emit geaendert();
    return fassung_.has_value();
}

void AnsichtModell::leeren() {
    fassung_.reset();
    meldung_.clear();
    status_.clear();
    positionenModell_.setze({});
    emit geaendert();
}

QVariantList AnsichtModell::parteien() const {
    return fassung_ ? alsListe(fassung_->parteien) : QVariantList();
}
QVariantList AnsichtModell::angaben() const {
    return fassung_ ? alsListe(fassung_->angaben) : QVariantList();
}
QVariantList AnsichtModell::summen() const {
    return fassung_ ? alsListe(fassung_->summen) : QVariantList();
}
QVariantList AnsichtModell::texte() const {
    return fassung_ ? alsListe(fassung_->texte) : QVariantList();
}
QVariantList AnsichtModell::zahlung() const {
    return fassung_ ? alsListe(fassung_->zahlung) : QVariantList();
}

QVariantList AnsichtModell::positionen() const {
    QVariantList l;
    if (!fassung_)
        return l;
    for (const beleg::LesePosition &p : fassung_->positionen)
        l << QVariantMap{
            {QStringLiteral("nummer"), p.nummer}, {QStringLiteral("bezeichnung"), p.bezeichnung},
            {QStringLiteral("menge"), p.menge},   {QStringLiteral("einzelpreis"), p.einzelpreis},
            {QStringLiteral("satz"), p.satz},     {QStringLiteral("netto"), p.netto}};
    return l;
}

QString AnsichtModell::girocode() const {
    return fassung_ && fassung_->girocode ? QString::fromUtf8(*fassung_->girocode) : QString();
}

QString AnsichtModell::pdfName() const {
    if (!fassung_)
        return {};
    QString name = fassung_->titel;
    name.replace(QRegularExpression(QStringLiteral("[^\\w.-]+")), QStringLiteral("_"));
    return QStringLiteral("Lesefassung_%1.pdf").arg(name);
}

bool AnsichtModell::speichereAls(const QString &pfadOderUrl) {
    if (!fassung_ || pfadOderUrl.isEmpty())
        return false;
    const QUrl url(pfadOderUrl);
    QString pfad = url.isLocalFile() ? url.toLocalFile() : pfadOderUrl;
    if (!pfad.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        pfad += QStringLiteral(".pdf");
    bool ok = false;
    try {
        const QByteArray pdf = beleg::baueLesefassungPdf(*fassung_);
        QSaveFile datei(pfad);
        ok = datei.open(QIODevice::WriteOnly) && datei.write(pdf) == pdf.size() && datei.commit();
        meldung_ = ok ? QStringLiteral("Lesefassung gesichert: %1").arg(QFileInfo(pfad).fileName())
                      : QStringLiteral("Die Lesefassung ließ sich nicht sichern: %1")
                            .arg(datei.errorString());
    } catch (const std::exception &e) {
        meldung_ = QStringLiteral("Die Lesefassung ließ sich nicht sichern: %1")
                       .arg(QString::fromUtf8(e.what()));
    }
    emit geaendert();
    return ok;
}

QrBild::QrBild(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(false);
}

void QrBild::setNutzlast(const QString &n) {
    if (n == nutzlast_)
        return;
    nutzlast_ = n;
    emit nutzlastChanged();
    update();
}

int QrBild::modulzahl() const {
    const auto qr = beleg::QrCode::aus(nutzlast_.toUtf8());
    return qr ? qr->seite() : 0;
}

void QrBild::paint(QPainter *p) {
    const auto qr = beleg::QrCode::aus(nutzlast_.toUtf8());
    if (!qr)
        return;
    // The quiet zone of four modules belongs to the code; whole pixels keep the edges sharp.
    const int gesamt = qr->seite() + 8;
    const qreal seite = std::min(width(), height());
    const qreal modul = std::max<qreal>(1, std::floor(seite / gesamt));
    const qreal rand = (seite - modul * gesamt) / 2;
    p->fillRect(QRectF(0, 0, seite, seite), Qt::white);
    qr->malen(*p,
              QRectF(rand + 4 * modul, rand + 4 * modul, qr->seite() * modul, qr->seite() * modul));
}

} // namespace kontorello::ui

#pragma once

// Records for the Qt Quick tests of the records pages: filed invoices, quotes, a backup and
// the fixture paths, written through the same stores the pages read.

#include "app_dienste.h"
#include "domain/basis/ablageorte.h"
#include "domain/eingang/eingang.h"
#include "domain/eingang/eingangsablage.h"
#include "domain/export/sicherung.h"
#include "domain/rechnung/bauplan.h"
#include "plattform/datenordner.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

namespace kontorello::test {

class QmlTestdaten : public QObject {
    Q_OBJECT
public:
    explicit QmlTestdaten(ui::AppDienste &dienste) : dienste_(dienste) {}

    // An empty data folder; every page opens its stores anew.
    Q_INVOKABLE void leeren() {
        QDir(dienste_.ordner().datenverzeichnis()).removeRecursively();
        dienste_.verwirfZwischenspeicher();
    }
    // Files a 19 % invoice and returns its number.
    Q_INVOKABLE QString rechnung(const QString &kunde, qint64 nettoCent, const QString &datum) {
        domain::Rechnung r = entwurf(kunde, nettoCent, datum);
        dienste_.speicher().appAblage().speicher->ausstellenUndAblegen(r);
        return *r.nummer;
    }
    // Files a 19 % invoice with every party detail an XRechnung asks for and returns its number.
    Q_INVOKABLE QString vollstaendigeRechnung(const QString &kunde, qint64 nettoCent,
                                              const QString &datum) {
        domain::Rechnung r = entwurf(kunde, nettoCent, datum);
        r.verkaeufer.strasse = QStringLiteral("Lindenstraße 12");
        r.verkaeufer.plz = QStringLiteral("10115");
        r.verkaeufer.ort = QStringLiteral("Berlin");
        r.verkaeufer.email = QStringLiteral("rechnung@muster.example");
        r.verkaeufer.telefon = QStringLiteral("+49 30 1234567");
        r.kaeufer.strasse = QStringLiteral("Hauptstraße 3");
        r.kaeufer.plz = QStringLiteral("80331");
        r.kaeufer.ort = QStringLiteral("München");
        r.kaeufer.email = QStringLiteral("buchhaltung@kunde.example");
        r.kaeuferReferenz = QStringLiteral("Bestellung 4711");
        r.iban = QStringLiteral("DE02120300000000202051");
        dienste_.speicher().appAblage().speicher->ausstellenUndAblegen(r);
        return *r.nummer;
    }
    // The same, but its filed XML afterwards re-encoded in Latin-1: a hint, not a fault.
    Q_INVOKABLE QString rechnungInLatin1(const QString &kunde, qint64 nettoCent,
                                         const QString &datum) {
        const QString nummer = vollstaendigeRechnung(kunde, nettoCent, datum);
        const auto ablage = dienste_.speicher().appAblage().speicher;
        QFile datei(ablage->ordner() + QStringLiteral("/rechnungen/") +
                    ablage->finde(nummer)->datei);
        if (!datei.open(QIODevice::ReadOnly))
            return {};
        QByteArray xml = QString::fromUtf8(datei.readAll()).toLatin1();
        datei.close();
        xml.replace("encoding='UTF-8'", "encoding='ISO-8859-1'");
        if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            datei.write(xml) != xml.size())
            return {};
        return nummer;
    }
    Q_INVOKABLE QString angebot(const QString &kunde, qint64 nettoCent, const QString &datum) {
        const domain::Rechnung r = entwurf(kunde, nettoCent, datum);
        return dienste_.speicher().appAngebote().speicher->anlegen(r, domain::bauplanVon(r)).nummer;
    }
    // Files a received invoice from `absender` (another seller's archive issues it) and returns
    // its filing id.
    Q_INVOKABLE QString eingangsbeleg(const QString &absender, qint64 nettoCent,
                                      const QString &datum) {
        auto fremd = domain::Ablage::oeffnen(temp_.filePath(QStringLiteral("fremd")));
        domain::Rechnung r = entwurf(QStringLiteral("Muster GmbH"), nettoCent, datum);
        r.verkaeufer.name = absender;
        const QByteArray xml = fremd.ausstellenUndAblegen(r);
        const auto e = domain::liesEingang(xml, *r.nummer + QStringLiteral(".xml"));
        // Received on its invoice date, so that an old date makes an old record whose
        // retention has run out; the app reopens the store afterwards.
        auto ablage = domain::Eingangsablage::oeffnen(
            dienste_.ordner().datenverzeichnis() + QLatin1Char('/') + domain::ablageorte::eingang,
            std::make_shared<domain::FesteUhr>(
                QDateTime(QDate::fromString(datum, Qt::ISODate), QTime(12, 0))));
        const QString id = ablage.ablegen(e).beleg->id;
        dienste_.verwirfZwischenspeicher();
        return id;
    }
    Q_INVOKABLE QString kunde(const QString &name, const QString &ort) {
        return dienste_.speicher()
            .appKundenstamm()
            .speicher
            ->anlegen(std::nullopt, QStringLiteral("DE"), name, ort, QStringLiteral("10115"),
                      QStringLiteral("Hauptstr. 1"), std::nullopt)
            .kundennummer;
    }
    // A new empty folder outside the data folder.
    Q_INVOKABLE QString leererOrdner() {
        const QString ordner = temp_.filePath(QStringLiteral("leer%1").arg(++zaehler_));
        QDir().mkpath(ordner);
        return ordner;
    }
    // A backup of another data folder holding `anzahl` invoices.
    Q_INVOKABLE QUrl sicherung(int anzahl) {
        const QString quelle = temp_.filePath(QStringLiteral("quelle%1").arg(++zaehler_));
        auto ablage = domain::Ablage::oeffnen(quelle + QStringLiteral("/ausgang"));
        for (int i = 0; i < anzahl; ++i) {
            domain::Rechnung r =
                entwurf(QStringLiteral("Aus der Sicherung"), 1000, QStringLiteral("2025-02-01"));
            ablage.ausstellenUndAblegen(r);
        }
        const auto s = domain::baueSicherung(quelle, domain::Json::object(),
                                             QDateTime::currentDateTime(), temp_.path());
        return QUrl::fromLocalFile(s.datei);
    }
    // Where the screen tests leave their pictures: KONTORELLO_FOTOS, or none.
    Q_INVOKABLE QString fotoOrdner() const {
        const QString ordner = qEnvironmentVariable("KONTORELLO_FOTOS");
        if (!ordner.isEmpty())
            QDir().mkpath(ordner);
        return ordner;
    }
    Q_INVOKABLE QUrl kundenCsv() const {
        return QUrl::fromLocalFile(
            QStringLiteral(QUICK_TEST_SOURCE_DIR "/../../domain/daten/stores/kunden_utf8_bom.csv"));
    }

private:
    static domain::Rechnung entwurf(const QString &kunde, qint64 netto, const QString &datum) {
        domain::Rechnung r;
        r.verkaeufer.name = QStringLiteral("Muster GmbH");
        r.verkaeufer.ustId = QStringLiteral("DE123456789");
        r.kaeufer.name = kunde;
        r.datum = QDate::fromString(datum, Qt::ISODate);
        domain::Position p;
        p.bez = QStringLiteral("Leistung");
        p.menge = 1000;
        p.preis = netto;
        p.satz = 1900;
        r.setzePositionen({p});
        return r;
    }

    ui::AppDienste &dienste_;
    QTemporaryDir temp_;
    int zaehler_ = 0;
};

} // namespace kontorello::test

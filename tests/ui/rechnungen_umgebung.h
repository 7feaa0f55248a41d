#pragma once

// A throw-away data folder with the app's services and a fixed clock, for the tests of the
// records pages' view models.

#include "app_dienste.h"
#include "app_speicher.h"
#include "domain/basis/einstellungen.h"
#include "domain/rechnung/modell.h"
#include "plattform/datenordner.h"
#include "plattform/oeffnen.h"
#include "plattform/teilen.h"

#include <QTemporaryDir>
#include <memory>

namespace kontorello::test {

struct Umgebung {
    explicit Umgebung(QDateTime jetzt = QDateTime(QDate(2025, 3, 20), QTime(10, 30)))
        : uhr(std::make_shared<domain::FesteUhr>(jetzt)),
          datenordner(einstellungen, temp.path() + QStringLiteral("/dokumente")),
          speicher([this] { return datenordner.datenverzeichnis(); }, uhr),
          teilen(plattform::Dateioeffner{[](const QString &) { return true; },
                                         [](const QString &) { return true; }}),
          dienste(speicher, datenordner, teilen, {}) {
        datenordner.merkeDatenordner(temp.path() + QStringLiteral("/daten"));
    }

    // A 19 % invoice to `kunde` over `preis` cents net, dated `datum`.
    static domain::Rechnung entwurf(qint64 preis, QDate datum,
                                    const QString &kunde = QStringLiteral("Kunde AG")) {
        domain::Rechnung r;
        r.verkaeufer.name = QStringLiteral("Muster GmbH");
        r.verkaeufer.ustId = QStringLiteral("DE123456789");
        r.kaeufer.name = kunde;
        r.kaeufer.kennung = QStringLiteral("KD-0001");
        r.kaeufer.email = QStringLiteral("kunde@example.de");
        r.datum = datum;
        domain::Position p;
        p.bez = QStringLiteral("Leistung");
        p.menge = 1000;
        p.preis = preis;
        p.satz = 1900;
        r.setzePositionen({p});
        return r;
    }

    // Issues and files an invoice through the app-wide archive; returns its number.
    QString stelleAus(qint64 preis, QDate datum,
                      const QString &kunde = QStringLiteral("Kunde AG")) {
        domain::Rechnung r = entwurf(preis, datum, kunde);
        speicher.appAblage().speicher->ausstellenUndAblegen(r);
        return *r.nummer;
    }

    QTemporaryDir temp;
    std::shared_ptr<domain::FesteUhr> uhr;
    domain::SpeicherEinstellungen einstellungen;
    plattform::Datenordner datenordner;
    ui::AppSpeicher speicher;
    plattform::Teilen teilen;
    ui::AppDienste dienste;
};

} // namespace kontorello::test

#pragma once

// A data folder's archive with a given number of filed invoices, written straight into the
// index (issuing them one by one would rewrite the index every time). Shared by the benchmarks
// that open or show a large archive.

#include "domain/ausgang/ablage.h"
#include "domain/basis/json_speicher.h"

#include <QCryptographicHash>
#include <QFile>

namespace kontorello::bench {

// Invoice number `i` of the sample year: 300 customers, one 19 % line, an IBAN.
inline domain::Rechnung beispielrechnung(int i) {
    using namespace kontorello::domain;
    Rechnung r;
    r.verkaeufer = {QStringLiteral("Muster & Söhne GmbH"),
                    QStringLiteral("Hauptstraße 1"),
                    QStringLiteral("10115"),
                    QStringLiteral("Berlin"),
                    QStringLiteral("DE"),
                    QStringLiteral("DE123456789"),
                    QStringLiteral("30/123/45678"),
                    QStringLiteral("rechnung@muster.de"),
                    QStringLiteral("+49 30 123456"),
                    std::nullopt,
                    std::nullopt};
    r.kaeufer.name = QStringLiteral("Kunde %1 AG").arg(i % 300);
    r.kaeufer.strasse = QStringLiteral("Weg 2");
    r.kaeufer.plz = QStringLiteral("20095");
    r.kaeufer.ort = QStringLiteral("Hamburg");
    r.kaeufer.kennung = json_speicher::kennung(QStringLiteral("KD-"), i % 300 + 1);
    Position beratung;
    beratung.bez = QStringLiteral("Beratung Projekt %1").arg(i);
    beratung.menge = 2500;
    beratung.einheit = QStringLiteral("HUR");
    beratung.preis = 12000;
    beratung.satz = 1900;
    r.setzePositionen({beratung});
    r.datum = QDate(2025, 1, 1).addDays(i % 300);
    r.iban = QStringLiteral("DE02120300000000202051");
    return r;
}

// Writes the archive folder `ordner` (index and one small XML per record) with `anzahl`
// invoices of 2025, every second one paid.
inline void schreibeArchiv(const QString &ordner, int anzahl) {
    using namespace kontorello::domain;
    namespace js = kontorello::domain::json_speicher;
    js::legeOrdnerAn(ordner + QStringLiteral("/rechnungen"));
    const Nummernformat format{QStringLiteral("RE-%jahr%-%nr%"), 5, QStringLiteral("AR")};
    Json rechnungen = Json::array();
    for (int i = 1; i <= anzahl; ++i) {
        const Rechnung r = beispielrechnung(i);
        AbgelegteRechnung e;
        e.nummer = format.bilde(2025, i);
        e.datum = r.datum;
        e.kunde = r.kaeufer.name;
        e.netto = r.nettoCent();
        e.ust = r.ustCent();
        e.brutto = e.netto + e.ust;
        e.typ = Belegart::rechnung;
        e.kundennummer = r.kaeufer.kennung;
        if (i % 2 == 0)
            e.bezahltAm = r.datum.addDays(10);
        e.datei = e.nummer + QStringLiteral(".xml");
        const QByteArray xml = "<Invoice>" + e.nummer.toUtf8() + "</Invoice>";
        e.sha256 =
            QString::fromLatin1(QCryptographicHash::hash(xml, QCryptographicHash::Sha256).toHex());
        e.bauplan = bauplanVon(r);
        QFile datei(ordner + QStringLiteral("/rechnungen/") + e.datei);
        if (!datei.open(QIODevice::WriteOnly) || datei.write(xml) != xml.size())
            qFatal("cannot write %s", qPrintable(datei.fileName()));
        rechnungen.push_back(e.alsJson());
    }
    Json index = Json::object();
    index["nummernformat"] = format.alsJson();
    index["nummernstand"] = Json::object({{"2025", anzahl}});
    index["rechnungen"] = std::move(rechnungen);
    js::schreibeJson(ordner + QStringLiteral("/index.json"), index, Schreibart::ErsetzenUeberTemp);
}

} // namespace kontorello::bench

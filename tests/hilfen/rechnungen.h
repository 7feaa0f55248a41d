#pragma once

#include "domain/rechnung/modell.h"

// The seller, buyer and line shapes the generator and page tests build their invoices from, so
// the XML and the printed page are checked against the same parties.
namespace kontorello::testhilfen {

using domain::Partei;
using domain::Position;

inline Partei verkaeufer() {
    Partei p;
    p.name = "Grünwald Webdesign";
    p.strasse = "Lindenstraße 12";
    p.plz = "10115";
    p.ort = "Berlin";
    p.ustId = "DE123456789";
    p.steuernummer = "30/123/45678";
    p.email = "rechnung@gruenwald-web.de";
    p.telefon = "+49 30 1234567";
    return p;
}

inline Partei kaeufer() {
    Partei p;
    p.name = "Bäckerei Schmidt GmbH";
    p.strasse = "Hauptstraße 3";
    p.plz = "80331";
    p.ort = "München";
    p.email = "buchhaltung@baeckerei-schmidt.de";
    p.kennung = "KD-0007";
    return p;
}

inline Position pos(const QString &bez, qint64 menge, qint64 preis, int satz,
                    const QString &kat = "S", const QString &einheit = "C62") {
    Position p;
    p.bez = bez;
    p.menge = menge;
    p.preis = preis;
    p.satz = satz;
    p.kat = kat;
    p.einheit = einheit;
    return p;
}

} // namespace kontorello::testhilfen

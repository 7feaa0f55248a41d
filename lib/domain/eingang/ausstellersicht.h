#pragma once

#include "domain/eingang/eingang.h"

#include <QString>
#include <QStringList>

namespace kontorello::domain {

// The result band after issuing or for a filed own invoice: the verdict of the issuer's view,
// one sentence, and the hints when there are only hints.
struct Ausstellerband {
    Ampel ampel = Ampel::rot;
    QString text;
    QStringList hinweise; // amber only: the texts of the hints, in their order
};

// Checks an own invoice as its issuer (liesEingangAls with Sicht::aussteller).
Eingangsergebnis pruefeAlsAussteller(const QByteArray &xml, const QString &dateiname);

Ausstellerband ausstellerBand(const Eingangsergebnis &ergebnis);

} // namespace kontorello::domain

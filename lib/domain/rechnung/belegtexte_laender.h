#pragma once

#include "domain/rechnung/belegtexte.h"

#include <QList>
#include <QString>
#include <optional>

namespace kontorello::domain {

// A country as invoices name it: the ISO 3166-1 alpha-2 code (BT-40 / BT-55) with its German
// and English name.
struct Land {
    QString code;
    QString deutsch;
    QString englisch;
};

// Every code the e-invoice country list allows (ISO 3166-1 alpha-2, plus "XI" for Northern
// Ireland and "1A" for Kosovo), ordered by the German name.
const QList<Land> &laender();
// The country of exactly this code ("AT"); none for anything else ("at", "AUT", "Österreich").
std::optional<Land> landAusCode(const QString &code);
// The country's name in the document language: English for "en", German for every other
// language; the code itself when it is unknown.
QString landName(const QString &code, Belegsprache sprache);

} // namespace kontorello::domain

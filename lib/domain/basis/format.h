#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace kontorello::domain {

// Amounts, numbers and dates as the program writes them for people (German forms) and for
// machines (point as decimal separator). Every page, mail, check message, export and the CLI
// uses these, so one amount never reads two ways.

// German amount of cents with thousands grouping: 123456 -> "1.234,56", none -> "–".
QString eur(std::optional<qint64> cents);
// An amount as the screens show it: "1.511,30 €" in euros, "1.511,30 USD" in any other
// currency, the bare number when the currency is unknown (empty), none -> "–".
QString betragText(std::optional<qint64> cents, const QString &waehrung = QStringLiteral("EUR"));
// What follows a number written for the screen in that currency: " €", " USD", or nothing.
QString waehrungNachBetrag(const QString &waehrung);
// Machine form of an amount: -1234.05, 0.00.
QString zweiDezimalen(qint64 cent);
// Two decimals with a comma and no grouping, as bookkeeping files want it: 123456 -> "1234,56".
QString zweiDezimalenKomma(qint64 cent);
// Two-digit zero padding for day and month: 5 gives "05".
QString zweistellig(int zahl);
// A date as day.month.year with two-digit day and month: 05.03.2025.
QString datumDe(const QDate &datum);

} // namespace kontorello::domain

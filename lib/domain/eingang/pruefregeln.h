#pragma once

#include "domain/eingang/syntaxleser.h"

#include <QList>
#include <QString>

namespace kontorello::domain {

// Severity of a finding.
enum class Sev { ok, hinweis, fehler };

// The three-colour verdict over all findings of a document.
enum class Ampel { gruen, amber, rot };

QString sevName(Sev sev);
QString ampelName(Ampel ampel);

// One finding of a check: what was looked at, the message for the user and its legal reference.
struct Befund {
    Sev sev = Sev::ok;
    QString code; // rule id, e.g. "BT-1", "BR-CO-15", "RC-13B", "FORMAT"
    QString text; // German message
    QString norm; // legal or standard reference, may be empty
    // An official warning of the norm ("should not be used"): kept in the result, shown
    // collapsed, never part of the verdict.
    bool technisch = false;

    bool operator==(const Befund &) const = default;
};

// The checks; each is a pure function of the read invoice.
QList<Befund> pflicht14(const GeleseneRechnung &r);
QList<Befund> rechenpruefung(const GeleseneRechnung &r);
QList<Befund> b2gPruefung(const GeleseneRechnung &r);
QList<Befund> steuerfallPruefung(const GeleseneRechnung &r);
Ampel ampelAus(const QList<Befund> &befunde);

// Whether a finding speaks only to the one who received the invoice (what they owe, deduct or
// must assign), so that the issuer checking an own invoice does not get it.
bool nurFuerEmpfaenger(const QString &code);

// VAT on an amount, rounded half away from zero; satzBp in hundredths of a percent.
qint64 ustCentBp(qint64 cents, qint64 satzBp);

} // namespace kontorello::domain

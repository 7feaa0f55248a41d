#pragma once

#include "domain/rechnung/belegdesign.h"
#include "domain/rechnung/modell.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

namespace kontorello::beleg {

// The view of a quote: the page then shows quote titles, texts and the validity date.
struct Angebotssicht {
    QString nummer;
    QDate gueltigBis;
};

// The printed invoice as PDF bytes: an A4 page (more when the lines do not fit) in the given
// design. An invoice without number and without quote view is a draft preview. With embedded
// fonts and the colour profile the PDF carries an sRGB output intent and is ready to become a
// hybrid PDF/A-3. An undecodable logo is left out. Needs a QGuiApplication. `offenCent`, when
// given, is what is still owed on a filed invoice (after payments and credits): the payment
// code asks for that amount, and none is printed when nothing is open.
QByteArray baueSichtPdf(const domain::Rechnung &rechnung, const std::optional<QByteArray> &logo,
                        const domain::Belegdesign &design = {},
                        const std::optional<Angebotssicht> &alsAngebot = std::nullopt,
                        std::optional<qint64> offenCent = std::nullopt);

// True when logo bytes are given that the page cannot draw (no image it can decode, or one
// too large to decode): baueSichtPdf then leaves the logo out, and callers say so with
// logoFehltMeldung().
bool logoUnlesbar(const std::optional<QByteArray> &logo);
// "Das Logo ließ sich nicht lesen und fehlt auf dem PDF."
QString logoFehltMeldung();
// The text, followed by " — " and logoFehltMeldung() when the logo is unreadable.
QString mitLogoHinweis(const QString &text, const std::optional<QByteArray> &logo);

// Printed forms: 1900 → "19 %", 550 → "5.50 %"; a unit code as a word ("C62" → "Stück").
QString satzText(int satzBp);
QString einheitText(const QString &code);

} // namespace kontorello::beleg

#pragma once

#include "beleg/lesefassung_pdf.h"
#include "domain/eingang/rechnungsansicht.h"

#include <QByteArray>
#include <optional>

namespace kontorello::beleg {

// The texts of the readable view of an e-invoice, composed from what was read. The reader is
// its buyer; with `eigene` it is an invoice we issued, read by its seller.
Lesefassung lesefassung(const domain::Rechnungsansicht &a, const QString &quelle,
                        bool eigene = false);

// The readable copy of a received XML invoice as PDF, for the DATEV package; none for a PDF
// original (readable as it is) or a file without a readable invoice. Needs a QGuiApplication.
std::optional<QByteArray> eingangLesefassung(const QByteArray &original, const QString &datei);

} // namespace kontorello::beleg

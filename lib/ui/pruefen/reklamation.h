#pragma once

#include "domain/eingang/eingang.h"

#include <QString>
#include <QUrl>

namespace kontorello::ui {

// A polite request to the sender of a faulty received invoice: recipient (the seller's e-mail
// when the invoice names one), subject and text listing the findings in plain German,
// addressing the sender with "Sie".
struct Reklamation {
    QString an;
    QString betreff;
    QString text;

    // "mailto:" with recipient, subject and text, each encoded, for the desktop's mail program.
    QUrl mailto() const;
};

Reklamation reklamation(const domain::Eingangsergebnis &e);

} // namespace kontorello::ui

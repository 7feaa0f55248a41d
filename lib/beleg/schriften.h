#pragma once

#include "domain/rechnung/belegdesign.h"

#include <QByteArray>
#include <QFont>
#include <QString>
#include <optional>

namespace kontorello::beleg {

// One font of a page: its file or standard-font name and the font to paint with.
struct Belegfont {
    QString name; // "LiberationSans-Bold", or "Helvetica-Bold" for the fall-back set
    QFont font;
};

// The four fonts of a printed page and whether they are embedded TrueType fonts (only then
// may the page claim PDF/A).
struct Schriftsatz {
    Belegfont normal;
    Belegfont fett;
    Belegfont mono;
    Belegfont monoFett;
    bool eingebettet = false;
};

// Where the bundled assets live at run time (Qt resources compiled into the library).
QString standardSchriftordner();
QString standardFarbprofil();

// The font set of a typeface from "<ordner>/<name>.ttf". Each file is read at most once per
// run; when any of the four cannot be loaded the standard PDF fonts come back instead, with
// `eingebettet` false. Needs a QGuiApplication.
Schriftsatz ladeSchriften(domain::Belegschrift schrift,
                          const QString &ordner = standardSchriftordner());

// The sRGB ICC profile bytes; none when the file is missing, unreadable or empty.
std::optional<QByteArray> ladeFarbprofil(const QString &pfad = standardFarbprofil());

// The seller's logo from the data folder; none when there is none.
std::optional<QByteArray> logoFuerBeleg(const QString &datenordner);

} // namespace kontorello::beleg

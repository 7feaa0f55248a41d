#include "beleg/textsatz.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace kontorello::beleg {

namespace {

// Characters laid out at once. A line's break is found by looking ahead to the end of its word
// at most this far, which bounds the work per line for words of any length.
constexpr qsizetype FENSTER = 1000;

// Line feeds become line separators and carriage returns and tabs blanks, as drawText does.
QString vorbereitet(const QString &text) {
    const auto anders = [](QChar c) { return c == u'\n' || c == u'\r' || c == u'\t'; };
    if (std::none_of(text.cbegin(), text.cend(), anders))
        return text; // shared, not copied: most cells are one plain line
    QString t = text;
    for (QChar &c : t) {
        if (c == u'\n')
            c = QChar::LineSeparator;
        else if (c == u'\r' || c == u'\t')
            c = u' ';
    }
    return t;
}

} // namespace

Textsatz::Textsatz(const QFont &font, qreal breite, const QString &text, QPaintDevice *geraet)
    : font_(font), kastenBreite_(breite) {
    const QFont f = geraet ? QFont(font, geraet) : font;
    const QFontMetricsF fm(f);
    zeilenhoehe_ = fm.height();
    if (text.isEmpty()) {
        hoehe_ = fm.height();
        return;
    }
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QString t = vorbereitet(text);
    const qreal leading = fm.leading();
    const qreal zeilenbreite = std::max<qreal>(0, breite);
    qreal y = -leading;
    qsizetype start = 0;
    while (start < t.size()) {
        qsizetype laenge = std::min(FENSTER, t.size() - start);
        if (start + laenge < t.size() && t[start + laenge - 1].isHighSurrogate())
            --laenge; // a window never splits a character
        const bool letztes = start + laenge >= t.size();
        auto layout = std::make_unique<QTextLayout>(t.mid(start, laenge), f);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        while (true) {
            QTextLine zeile = layout->createLine();
            if (!zeile.isValid())
                break;
            zeile.setLineWidth(zeilenbreite);
        }
        layout->endLayout();
        // The last two lines of a window may have been broken by the window's end; they are
        // laid out again at the start of the next window.
        const int alle = layout->lineCount();
        int behalten = letztes ? alle : std::max(1, alle - 2);
        if (behalten < alle && layout->lineAt(behalten).textStart() <= 0)
            behalten = alle;
        const int index = int(layouts_.size());
        for (int i = 0; i < behalten; ++i) {
            QTextLine zeile = layout->lineAt(i);
            y = std::ceil(y + leading);
            const qreal h = zeile.ascent() + zeile.descent();
            zeile.setPosition(QPointF(0, 0));
            zeilen_.push_back({index, i, y, h});
            y += h;
            breite_ = std::max(breite_, zeile.naturalTextWidth());
        }
        start += behalten < alle ? layout->lineAt(behalten).textStart() : laenge;
        layouts_.push_back(std::move(layout));
    }
    hoehe_ = zeilen_.empty() ? fm.height() : y;
}

Textsatz::Textsatz(Textsatz &&) noexcept = default;
Textsatz &Textsatz::operator=(Textsatz &&) noexcept = default;
Textsatz::~Textsatz() = default;

std::vector<qreal> Textsatz::schnitte() const {
    std::vector<qreal> s;
    s.reserve(zeilen_.size());
    for (const Zeile &z : zeilen_)
        s.push_back(z.y + z.hoehe);
    if (s.empty())
        s.push_back(hoehe_);
    return s;
}

void Textsatz::malen(QPainter &p, QPointF ursprung, Qt::Alignment ausrichtung, qreal von,
                     qreal bis) const {
    for (const Zeile &z : zeilen_) {
        if (z.y < von)
            continue;
        if (z.y >= bis)
            break;
        const QTextLine zeile = layouts_[z.layout]->lineAt(z.nummer);
        qreal x = 0;
        if (ausrichtung & Qt::AlignRight)
            x = kastenBreite_ - zeile.horizontalAdvance();
        else if (ausrichtung & Qt::AlignHCenter)
            x = (kastenBreite_ - zeile.horizontalAdvance()) / 2;
        zeile.draw(&p, QPointF(ursprung.x() + x, ursprung.y() + z.y));
    }
}

} // namespace kontorello::beleg

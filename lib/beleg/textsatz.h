#pragma once

#include <QFont>
#include <QPointF>
#include <QString>

#include <limits>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QTextLayout;

namespace kontorello::beleg {

// Text wrapped into a width once, then measured and painted from that one layout, line by
// line. Wraps at word boundaries and breaks a word only where it alone is wider than the box.
// Lines sit where QPainter::drawText(QRectF, …, QTextOption) would put them, so ordinary text
// looks the same; long text is laid out in windows of bounded length, so the work grows with
// the text's length, not with its square, even for one unbroken word of a megabyte.
class Textsatz {
public:
    Textsatz(const QFont &font, qreal breite, const QString &text, QPaintDevice *geraet);
    Textsatz(Textsatz &&) noexcept;
    Textsatz &operator=(Textsatz &&) noexcept;
    ~Textsatz();

    // Height of all lines; at least one line, also for empty text.
    qreal hoehe() const { return hoehe_; }
    // Height of one line of the font on the device, whatever the text.
    qreal zeilenhoehe() const { return zeilenhoehe_; }
    // Width of the widest line.
    qreal breite() const { return breite_; }
    int zeilenzahl() const { return int(zeilen_.size()); }
    // Offsets from the top where the text may be cut between two lines, ascending; the last is
    // the bottom of the last line.
    std::vector<qreal> schnitte() const;

    static constexpr qreal ENDE = std::numeric_limits<qreal>::max();

    const QFont &font() const { return font_; }

    // Paints the lines whose top lies in [von, bis) into a box of the set width whose top left
    // corner is `ursprung`, each line aligned left, right or centred. Painting a text in parts
    // across pages passes the same (virtual) box each time with the part's range.
    void malen(QPainter &p, QPointF ursprung, Qt::Alignment ausrichtung, qreal von = 0,
               qreal bis = ENDE) const;

private:
    struct Zeile {
        int layout;
        int nummer;
        qreal y;
        qreal hoehe;
    };
    std::vector<std::unique_ptr<QTextLayout>> layouts_;
    std::vector<Zeile> zeilen_;
    QFont font_;
    qreal kastenBreite_ = 0;
    qreal breite_ = 0;
    qreal hoehe_ = 0;
    qreal zeilenhoehe_ = 0;
};

} // namespace kontorello::beleg

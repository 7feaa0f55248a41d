#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <optional>
#include <vector>

class QPainter;

namespace kontorello::beleg {

// The modules of a QR code (error correction level M, byte mode), row by row.
class QrCode {
public:
    // None when the bytes do not fit a QR code or are empty.
    static std::optional<QrCode> aus(const QByteArray &bytes);

    int seite() const { return seite_; } // modules per side, without the quiet zone
    bool dunkel(int x, int y) const { return module_[std::size_t(y) * seite_ + x]; }

    // Dark modules as filled rectangles (one per horizontal run) into the square `ziel`; the
    // caller keeps four modules of white around it. Stays vector on a PDF page.
    void malen(QPainter &p, const QRectF &ziel) const;
    // A black-on-white image with the quiet zone, `pixelProModul` pixels per module.
    QImage bild(int pixelProModul) const;

private:
    int seite_ = 0;
    std::vector<bool> module_;
};

} // namespace kontorello::beleg

/*
 * Encodes bytes into a QR module grid with libqrencode and paints that grid either as vector
 * shapes or as a raster image. `aus` copies each module into a flat row-major vector of side ×
 * side flags, read back through `dunkel`. `malen` scales the square target by the side length and
 * fills each horizontal dark run. `bild` pads a white quiet zone around the grid and calls
 * `malen`.
 */
#include "beleg/qrcode.h"

#include <QPainter>
#include <memory>
#include <qrencode.h>

namespace kontorello::beleg {

std::optional<QrCode> QrCode::aus(const QByteArray &bytes) {
    if (bytes.isEmpty())
        return std::nullopt;
    // Byte mode keeps the UTF-8 payload exactly as given; EPC codes ask for level M.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.data()),
                          0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!code || code->width <= 0)
        return std::nullopt;
    QrCode qr;
    qr.seite_ = code->width;
    qr.module_.resize(std::size_t(code->width) * code->width);
    // libqrencode sets bit 0 of each module byte for a dark module; the other bits hold extra
    // information, so only bit 0 is kept.
    for (std::size_t i = 0; i < qr.module_.size(); ++i)
        qr.module_[i] = (code->data[i] & 1) != 0;
    return qr;
}

void QrCode::malen(QPainter &p, const QRectF &ziel) const {
    // For example, an 80-point target and a 25-module code give 3.2 points per module.
    const qreal modul = ziel.width() / seite_;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Runs of dark modules become one rectangle each, so the page holds few, sharp shapes.
    for (int y = 0; y < seite_; ++y) {
        int x = 0;
        while (x < seite_) {
            if (!dunkel(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < seite_ && dunkel(x, y))
                ++x;
            p.drawRect(
                QRectF(ziel.x() + start * modul, ziel.y() + y * modul, (x - start) * modul, modul));
        }
    }
    p.restore();
}

QImage QrCode::bild(int pixelProModul) const {
    constexpr int RUHEZONE = 4;
    // For example, 25 modules at 4 pixels each give (25 + 8) × 4 = 132 pixels per side.
    const int n = (seite_ + 2 * RUHEZONE) * pixelProModul;
    QImage bild(n, n, QImage::Format_RGB32);
    bild.fill(Qt::white);
    QPainter p(&bild);
    malen(p, QRectF(RUHEZONE * pixelProModul, RUHEZONE * pixelProModul, seite_ * pixelProModul,
                    seite_ * pixelProModul));
    return bild;
}

} // namespace kontorello::beleg

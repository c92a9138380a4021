/*
 * Keeps a window's picture in memory, where the view draws it and others read it back. One painter
 * on the back buffer serves both the buffer's own context and the single client context that may
 * be lent out, so the client context has to save and restore the painter's state. A rebuild ends
 * the contexts and the painter before it replaces the image, which makes pointers handed out
 * earlier invalid. The background tile has a painter of its own, is drawn on first request and is
 * then kept.
 */
#include "render/image_view_window.h"

#include <QFont>
#include <cstdint>

namespace tarnwick {

// Contexts go before the painters they use, and the painters end while their images still exist.
ImageViewWindow::~ImageViewWindow() {
    EndBackBuffer();
    tileDC_.reset();
    if (tilePainter_) tilePainter_->end();
}

void ImageViewWindow::EndBackBuffer() {
    // First, because releasing restores the painter's state and so needs the painter alive. With
    // nothing built, each step here does nothing.
    if (clientDC_) ReleaseClientDC(clientDC_.get());
    backDC_.reset();
    if (backPainter_) backPainter_->end();
    backPainter_.reset();
}

DeviceContext* ImageViewWindow::RebuildBackBuffer(Size pixels) {
    EndBackBuffer();
    // Cleared before the size test, so after a refused size BackBuffer() is null and does not show
    // an old picture.
    back_ = QImage();
    // One side is widened before the multiplication, so the product cannot overflow 32 bits. 8192
    // x 8192 is exactly the limit and passes.
    if (pixels.cx <= 0 || pixels.cy <= 0 || int64_t{pixels.cx} * pixels.cy > kMaxBackBufferPixels)
        return nullptr;
    back_ = QImage(pixels.cx, pixels.cy, QImage::Format_RGB32);
    if (back_.isNull()) return nullptr;
    back_.fill(Qt::white);
    backPainter_ = std::make_unique<QPainter>(&back_);
    backDC_ = std::make_unique<QPainterDC>(*backPainter_, ppi_, ppi_, QPainterDC::Printing::No);
    return backDC_.get();
}

DeviceContext* ImageViewWindow::AcquireClientDC() {
    if (!backPainter_ || clientDC_) return nullptr;
    // The painter is shared with the back buffer's own context: save and restore keep its
    // pen, brush, font and transform as that context left them.
    backPainter_->save();
    // A buffer of the whole page is shifted by the scroll position; one of the client area is not.
    const Point scroll = BackBufferIsClient() ? Point{} : ScrollPosition();
    // With a scroll position of (100, 40), painter coordinate (5, 5) lands on buffer pixel (105,
    // 45).
    backPainter_->translate(scroll.x, scroll.y);
    clientDC_ = std::make_unique<QPainterDC>(*backPainter_, ppi_, ppi_, QPainterDC::Printing::No);
    return clientDC_.get();
}

void ImageViewWindow::ReleaseClientDC(DeviceContext* dc) {
    // A null or foreign pointer is ignored, so the restore below runs exactly once for each save.
    if (!dc || dc != clientDC_.get()) return;
    clientDC_.reset();
    backPainter_->restore();
}

const DeviceContext* ImageViewWindow::BackgroundTile(Size* tileSize) {
    // The context keeps the resolution of the first call; a later change of ppi_ does not remake
    // it.
    if (!tileDC_) {
        tile_ = MakeLogoTile();
        tilePainter_ = std::make_unique<QPainter>(&tile_);
        tileDC_ = std::make_unique<QPainterDC>(*tilePainter_, ppi_, ppi_, QPainterDC::Printing::No);
    }
    if (tileSize) *tileSize = {tile_.width(), tile_.height()};
    return tileDC_.get();
}

QImage MakeLogoTile() {
    constexpr int kWidth = 281, kHeight = 152;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    QPainter p(&image);

    // A small fixed maze: 12 x 4 cells whose walls come from a fixed bit pattern.
    constexpr int kCell = 18, kCols = 12, kRows = 4;
    // The maze is 216 x 72 pixels, which gives left = (281 - 216) / 2 = 32 and leaves the area
    // below y = 92 for the text.
    const int left = (kWidth - kCell * kCols) / 2, top = 14;
    p.fillRect(left, top, kCell * kCols, kCell * kRows, QColor(255, 255, 255));
    p.setPen(QPen(QColor(0, 0, 128), 2));
    uint32_t bits = 0x2545F491u;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            // Unsigned arithmetic wraps by definition, so the pattern is the same on every run.
            // Bit 16 is used because the low bits of such a generator repeat quickly. Each cell
            // gets one wall, right or bottom.
            bits = bits * 214013u + 2531011u;
            const int x = left + c * kCell, y = top + r * kCell;
            if ((bits >> 16) & 1)
                p.drawLine(x + kCell, y, x + kCell, y + kCell);
            else
                p.drawLine(x, y + kCell, x + kCell, y + kCell);
        }
    }
    p.setPen(QPen(QColor(0, 0, 0), 3));
    // Drawn after the walls, so the frame covers those that fall on the right and bottom edges.
    p.drawRect(left, top, kCell * kCols, kCell * kRows);
    p.fillRect(left + 2, top + 2, kCell - 3, kCell - 3, QColor(0, 255, 0));
    p.fillRect(left + kCell * (kCols - 1) + 2, top + kCell * (kRows - 1) + 2, kCell - 3, kCell - 3,
               QColor(255, 0, 0));

    QFont font;
    font.setFamilies({QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(34);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 128));
    p.drawText(QRect(0, top + kCell * kRows + 6, kWidth, kHeight - (top + kCell * kRows + 6)),
               Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Tarnwick"));
    p.end();
    return image;
}

}  // namespace tarnwick

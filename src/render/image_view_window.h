// ImageViewWindow: a ViewWindow whose back buffer is a QImage, painted through a QPainterDC.
//
// It stands for the window where there is none (tests, benchmarks, tools), and the desktop
// window builds on it: the window adds scrolling, invalidation and the wait cursor and paints
// BackBuffer() in its paint event. Cells drawn without a context (the model's animation) go
// into the back buffer, so the next paint shows them.
//
// It is also the client area of the edit tools: a client context maps to client pixels (the
// view prepares it with the scroll offset) and paints into the back buffer shifted by the
// scroll position, so a cell a tool draws lands where the next paint of the buffer shows it.
#pragma once

#include <QImage>
#include <QPainter>
#include <memory>

#include "render/qpainter_dc.h"
#include "view/edit_tools.h"
#include "view/maze_view.h"

namespace tarnwick {

class ImageViewWindow : public ViewWindow, public ToolWindow {
  public:
    // ppi is the screen resolution the view measures with (96 unless the screen says
    // otherwise).
    explicit ImageViewWindow(int32_t ppi = 96)
        : measuringPpi_(ppi > 0 ? ppi : 96), ppi_(measuringPpi_) {}
    ~ImageViewWindow() override;
    ImageViewWindow(const ImageViewWindow&) = delete;
    ImageViewWindow& operator=(const ImageViewWindow&) = delete;

    // Largest back buffer made, in pixels; a larger request gets none (nullptr).
    static constexpr int64_t kMaxBackBufferPixels = int64_t{1} << 26;

    int32_t ScreenPixelsPerInch() const override { return ppi_; }
    int32_t MeasuringPixelsPerInch() const override { return measuringPpi_; }
    DeviceContext* RebuildBackBuffer(Size pixels) override;
    DeviceContext* BorrowScratchDC() override { return backDC_.get(); }
    const DeviceContext* BackgroundTile(Size* tileSize) override;

    // nullptr before the first back buffer, or while a client context is out. The back
    // buffer must not be rebuilt before the context is released.
    DeviceContext* AcquireClientDC() override;
    void ReleaseClientDC(DeviceContext* dc) override;

    // The back buffer as last drawn; a null image before the first rebuild.
    const QImage& BackBuffer() const { return back_; }

  protected:
    // The zoomed resolution; the measuring one stays the screen's. Rebuild the back buffer
    // after changing it (MazeView::OnUpdate).
    void SetPixelsPerInch(int32_t ppi) { ppi_ = ppi > 0 ? ppi : measuringPpi_; }

  private:
    void EndBackBuffer();

    int32_t measuringPpi_;
    int32_t ppi_;
    QImage back_;
    std::unique_ptr<QPainter> backPainter_;
    std::unique_ptr<QPainterDC> backDC_;
    std::unique_ptr<QPainterDC> clientDC_;
    QImage tile_;
    std::unique_ptr<QPainter> tilePainter_;
    std::unique_ptr<QPainterDC> tileDC_;
};

// The background logo: 281 x 152 pixels, drawn here rather than loaded.
QImage MakeLogoTile();

}  // namespace tarnwick

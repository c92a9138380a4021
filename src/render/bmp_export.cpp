/*
 * Draws a maze into a bitmap in memory and saves it as a BMP file. The view is measured first,
 * because the logical extent, and with the screen-size choice the bitmap's size too, come from
 * that measurement; the extent is then mapped onto the pixels and the view draws itself as a page.
 * Both exports end in the same path: render, copy the pixels into a BitmapCopy, write the file.
 * Failures travel as a Status, and a null image tells the caller to look at it.
 */
#include "render/bmp_export.h"

#include <QPainter>
#include <algorithm>

#include "imaging/bitmap_copy.h"
#include "render/qpainter_dc.h"

namespace tarnwick {

namespace {

void Fail(Status* status, Status failed) {
    if (status) *status = std::move(failed);
}

int32_t ValidPpi(int32_t ppi) {
    return ppi > 0 ? ppi : kReferenceScreenPpi;
}

}  // namespace

BitmapSetup ReadBitmapSetup(SettingsStore& store) {
    BitmapSetup setup;
    setup.useScreenSize = store.ReadInt(kBitmapSetupSection, "SCREENSIZE", setup.useScreenSize);
    setup.width = store.ReadInt(kBitmapSetupSection, "x", setup.width);
    setup.height = store.ReadInt(kBitmapSetupSection, "y", setup.height);
    return setup;
}

void WriteBitmapSetup(SettingsStore& store, const BitmapSetup& setup) {
    store.WriteInt(kBitmapSetupSection, "SCREENSIZE", setup.useScreenSize);
    store.WriteInt(kBitmapSetupSection, "x", setup.width);
    store.WriteInt(kBitmapSetupSection, "y", setup.height);
}

Size BmpPictureExtent(const MazeView& view) {
    // Added in 64 bits and capped, so neither the sum nor the negation can overflow. With
    // vertexMax (6000, 8000) and captionHeight 250 the extent is (6000, -8400).
    const int64_t height = int64_t{view.vertexMax.y} + view.captionHeight + kBmpBottomRoom;
    return {view.vertexMax.x, static_cast<int32_t>(-std::min<int64_t>(height, INT32_MAX))};
}

// Save to BMP's measurement: the maze at whole screen pixels, on a window context prepared
// for a page (thousandths of an inch, origin at the page's corner). Returns the
// extent's size in screen pixels.
static Size MeasureForBitmap(MazeView& view, int32_t ppi) {
    MeasuringDC screen(ppi);
    // Must come before BmpPictureExtent, which reads the result of this measurement.
    view.ComputeExtents(ExtentSteps::WholePixels);
    view.OnPrepareDC(screen, DrawTarget::Page);
    const Size device = screen.LogicalToDevice(BmpPictureExtent(view));
    return {device.cx, -device.cy};
}

Size BmpPixelSize(MazeView& view, const BitmapSetup& setup, int32_t screenPpi) {
    // Measured even when the setup's own size is returned: RenderBmpImage takes the extent from
    // the view right after this call.
    const Size screen = MeasureForBitmap(view, ValidPpi(screenPpi));
    return setup.useScreenSize ? screen : Size{setup.width, setup.height};
}

QImage RenderBmpImage(MazeView& view, const BitmapSetup& setup, int32_t screenPpi, Status* status) {
    const int32_t ppi = ValidPpi(screenPpi);
    const Size pixels = BmpPixelSize(view, setup, ppi);
    const Size extent = BmpPictureExtent(view);
    const int64_t w = pixels.cx, h = pixels.cy;
    if (w < 1 || h < 1) {
        Fail(status, Status::InvalidArgument("a bitmap of " + std::to_string(w) + "x" +
                                             std::to_string(h) + " pixels has no area"));
        return {};
    }
    // Both factors are 64-bit, so the product of two 32-bit sizes cannot overflow. The bound is
    // 2^26 = 67108864 pixels: 8192x8192 just fits, 8193x8192 does not.
    if (w * h > kMaxBmpPixels) {
        Fail(status, Status::InvalidArgument("a bitmap of " + std::to_string(w) + "x" +
                                             std::to_string(h) + " pixels is too large (at most " +
                                             std::to_string(kMaxBmpPixels) + " pixels)"));
        return {};
    }
    QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
    if (image.isNull()) {
        Fail(status, Status::OutOfMemory("out of memory for a bitmap of " + std::to_string(w) +
                                         "x" + std::to_string(h) + " pixels"));
        return {};
    }
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is returned.
        QPainter painter(&image);
        QPainterDC dc(painter, ppi, ppi, QPainterDC::Printing::No);
        // Anisotropic lets each axis have its own scale. An extent of (6000, -8400) on 1024x768
        // pixels gives about 0.171 along x and 0.091 along y, and the smaller one goes to
        // BeginPicturePen. The opposite signs of the heights turn the page's upward y into the
        // bitmap's downward rows.
        dc.SetMapMode(MapMode::Anisotropic);
        // A maze with no extent (no lattice) leaves the bitmap white.
        if (dc.SetWindowExt(extent) && dc.SetViewportExt(pixels)) {
            dc.SetWindowOrg({0, 0});
            dc.SetViewportOrg({0, 0});
            view.printOffset = {0, 0};
            // The pen is converted along x; the steps shrink along both axes.
            BeginPicturePen(view, std::min(double(pixels.cx) / std::abs(double(extent.cx)),
                                           double(pixels.cy) / std::abs(double(extent.cy))),
                            1);
            view.OnDraw(dc, DrawTarget::Page);
            EndPicturePen(view);
        }
    }
    if (status) *status = Status::OK();
    return image;
}

Status ExportBmp(MazeView& view, const std::string& path, const BitmapSetup& setup,
                 int32_t screenPpi) {
    Status rendered;
    const QImage image = RenderBmpImage(view, setup, screenPpi, &rendered);
    if (image.isNull()) return rendered;
    SourceBitmap source;
    source.width = image.width();
    source.height = image.height();
    source.bitsPerPixel = 32;
    // Only borrowed: image has to stay alive until CopyFromBitmap has read the pixels.
    // Format_RGB32 keeps one 32-bit word a pixel, which the cast relies on.
    source.pixels = reinterpret_cast<const std::uint32_t*>(image.constBits());
    source.bytesPerLine = image.bytesPerLine();
    BitmapCopy dib;
    if (!dib.CopyFromBitmap(source))
        return Status::InvalidArgument("cannot copy a bitmap of " + std::to_string(source.width) +
                                       "x" + std::to_string(source.height) + " pixels");
    if (Status written = dib.WriteBmpFile(path); !written.ok()) return written;
    return Status::OK();
}

Status ExportBmp(const MazeDocument& doc, const std::string& path, const BitmapSetup& setup,
                 PicturePen* pen) {
    MazeView view(doc);
    view.OnInitialUpdate();
    if (pen) view.keepWallPen = pen->keep;
    Status status = ExportBmp(view, path, setup, kReferenceScreenPpi);
    // Set whatever the status, so a caller gets the view's pen after a failed export too.
    if (pen) pen->chosen = view.picturePen;
    return status;
}

}  // namespace tarnwick

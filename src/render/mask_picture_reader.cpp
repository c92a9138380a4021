/*
 * Loads a picture file into a MaskPicture, whose pixels are a colour or nothing. The file goes to
 * the first of three readers that claims it: the bitmap reader by its first two bytes, the SVG
 * renderer by suffix or content, and otherwise Qt's image reader. The last two both end in a
 * QImage held by the same class. The result is handed over only after a reader has succeeded, so a
 * failure leaves the caller's pointer alone.
 */
#include "render/mask_picture_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace tarnwick {

namespace {

// A picture read by Qt, held as unpremultiplied ARGB.
class ImageMaskPicture final : public MaskPicture {
  public:
    // Converted once here because PixelAt reads the rows as 32-bit QRgb values. Unpremultiplied
    // matters for half-transparent pixels: red 255 at alpha 128 would otherwise read as about 128.
    explicit ImageMaskPicture(QImage image)
        : image_(std::move(image).convertToFormat(QImage::Format_ARGB32)) {}
    ImageSize Size() const override { return {image_.width(), image_.height()}; }
    std::optional<Rgb> PixelAt(int x, int y) const override {
        // Outside the picture is kInvalidColor, a value distinct from the empty result of a
        // see-through pixel.
        if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return kInvalidColor;
        const QRgb pixel = reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x];
        // Less than half opaque: see-through, the cell stays as it is.
        if (qAlpha(pixel) < 128) return std::nullopt;
        return MakeRgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
    }

  private:
    QImage image_;
};

class OwnedBitmapPicture final : public MaskPicture {
  public:
    ImageSize Size() const override { return bitmap.GetSize(); }
    std::optional<Rgb> PixelAt(int x, int y) const override { return bitmap.GetPixel(x, y); }
    LoadedBitmap bitmap;
};

// Goes by content, so a bitmap named .png still takes the bitmap reader. A file that cannot be
// opened gives false and is left for the later readers to report.
bool StartsWithBm(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return file.read(2) == "BM";
}

bool IsSvg(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The suffix has to decide for svgz, since its compressed bytes do not show the tag searched
    // for below.
    if (suffix == QLatin1String("svg") || suffix == QLatin1String("svgz")) return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Under another suffix, an SVG is recognised only when its tag starts and ends within these
    // 512 bytes.
    const QByteArray head = file.read(512);
    return head.contains("<svg");
}

std::string Failed(const std::string& path, const std::string& reason) {
    return "cannot load the mask " + path + ": " + reason;
}

}  // namespace

std::string MaskPicturePatterns() {
    return "*.bmp *.png *.jpg *.jpeg *.gif *.webp *.tif *.tiff *.svg *.svgz";
}

Status ReadMaskPicture(const std::string& path, ImageSize svgSize, MaskFit fit,
                       std::unique_ptr<MaskPicture>* picture) {
    const QString file = QString::fromStdString(path);
    // A folder also passes the existence test below, so it needs this message of its own.
    if (QFileInfo(file).isDir()) return Status::Corruption(Failed(path, "it is a folder"));
    if (!QFileInfo::exists(file)) return Status::NotFound(Failed(path, "no such file"));

    if (StartsWithBm(file)) {
        auto bitmap = std::make_unique<OwnedBitmapPicture>();
        if (const Status loaded = bitmap->bitmap.LoadFromFile(path); !loaded.ok())
            return Status::Corruption(MaskLoadError(path, loaded));
        *picture = std::move(bitmap);
        return Status::OK();
    }

    if (IsSvg(file)) {
        QSvgRenderer renderer(file);
        if (!renderer.isValid()) return Status::Corruption(Failed(path, "not a readable SVG picture"));
        // At least one pixel a side, as an image without area would be null and could not be
        // painted.
        QSize size(std::max(1, svgSize.width), std::max(1, svgSize.height));
        const QSize own = renderer.defaultSize();
        // A 200 x 100 drawing in a 60 x 60 box becomes 60 x 30. A 1000 x 1 drawing would come to
        // 60 x 0, which expandedTo lifts to 60 x 1. An SVG without a size of its own fills the
        // box.
        if (fit == MaskFit::KeepProportions && own.width() > 0 && own.height() > 0)
            size = own.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // What the SVG leaves unpainted stays at alpha 0, so PixelAt returns nothing there.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // The proportions are already settled in size, so the drawing is stretched to fill the
        // image exactly.
        renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
        renderer.render(&painter);
        // The painter has to end before the image is moved away from under it.
        painter.end();
        *picture = std::make_unique<ImageMaskPicture>(std::move(image));
        return Status::OK();
    }

    QImageReader reader(file);
    // Applies the orientation stored in a photo, which can swap width and height.
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        const std::string reason = reader.error() == QImageReader::UnsupportedFormatError
                                       ? "not a picture of a known format"
                                       : reader.errorString().toStdString();
        return Status::Corruption(Failed(path, reason));
    }
    *picture = std::make_unique<ImageMaskPicture>(std::move(image));
    return Status::OK();
}

}  // namespace tarnwick

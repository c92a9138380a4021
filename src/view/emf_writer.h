// A device context that records into an Enhanced Metafile, written by us in the published
// record format: header, map mode and origins, pens, brushes and fonts with their selection
// and deletion, polygons, polylines, text, end of file.
//
// Logical coordinates go into the records as they are; the metafile's own map mode does the
// mapping on playback. State records (map mode, origins, extents, objects, text attributes)
// are written lazily, just before the first drawing record that depends on them, so a
// metafile in which nothing is drawn holds only its header and the end-of-file record.
//
// Conversions on this context (LogicalToDevice and friends, the header's bounds) use a
// reference device of 96 pixels per inch.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "view/device_context.h"

namespace tarnwick {

// "application\0picture\0\0", the usual form of a metafile description.
std::u16string EmfDescription(std::u16string_view application, std::u16string_view picture);

class EmfWriter final : public DeviceContext {
  public:
    static constexpr int32_t kReferencePpi = 96;
    static constexpr Size kReferencePixels{1920, 1440};
    static constexpr Size kReferenceMillimetres{508, 381};  // 96 pixels per inch exactly

    // frame: the picture's frame rectangle in hundredths of a millimetre, written as given.
    // description: stored as given, its zeros included; empty writes none.
    EmfWriter(const Rect& frame, std::u16string description);

    void Polygon(std::span<const Point> points) override;
    void Polyline(std::span<const Point> points) override;
    // Recorded as the region's polygon filled with brush and drawn with the null pen, in the
    // alternate fill mode.
    void FillRegion(const PolygonRegion& region, const Brush& brush) override;
    // Recorded with the text alignment doing the placement (centre, left or right at the top
    // edge), so the reader places it with its own font metrics.
    void DrawText(std::string_view text, const Rect& rect, unsigned flags) override;
    // Recorded as a WHITENESS block transfer.
    void FillWhite(Point origin, Size size) override;
    // A metafile holds no pixels to copy from; returns false.
    bool CopyFrom(const DeviceContext& source, Point destOrigin, Size size,
                  Point sourceOrigin) override;

    // The complete metafile: header, the records so far, end of file, with the header's byte
    // count, record count, handle count and bounds filled in. Drawing may go on afterwards.
    std::vector<uint8_t> Bytes() const;

    // Writes Bytes() to a new temporary file beside path and renames it over path. On failure
    // ("cannot write PATH: <reason>") path is untouched and the temporary file removed.
    Status SaveToFile(const std::filesystem::path& path) const;

  private:
    class RecordBuilder;

    void SyncMapping();
    void SyncPen(const Pen& pen);
    void SyncBrush(const Brush& brush);
    void SyncFont(const Font& font);
    void SyncBackground();
    void SyncFillMode();
    uint32_t AllocateHandle();
    void ReleaseHandle(uint32_t handle);
    void AddBounds(Rect deviceRect);
    Rect DeviceBounds(std::span<const Point> points, int32_t margin) const;
    void WritePoly(uint32_t type32, uint32_t type16, std::span<const Point> points);

    Rect frame_;
    std::u16string description_;
    std::vector<uint8_t> records_;        // everything after the header
    uint32_t recordCount_ = 0;            // records in records_
    std::vector<bool> handleUsed_{true};  // slot 0 is the metafile itself
    uint32_t handleHighWater_ = 1;
    std::optional<Rect> bounds_;

    // What the metafile has selected or set so far; nullopt when it has not been written.
    Pen emfPen_;
    uint32_t penHandle_ = 0;  // 0: a stock object
    Brush emfBrush_;
    uint32_t brushHandle_ = 0;
    std::optional<Font> emfFont_;
    uint32_t fontHandle_ = 0;
    MapMode emfMapMode_ = MapMode::Text;
    Point emfWindowOrg_;
    Point emfViewportOrg_;
    std::optional<Size> emfWindowExt_;
    std::optional<Size> emfViewportExt_;
    std::optional<Color> emfTextColor_;
    std::optional<Color> emfBackgroundColor_;
    std::optional<BackgroundMode> emfBackgroundMode_;
    std::optional<uint32_t> emfTextAlign_;
    bool fillModeWritten_ = false;
};

}  // namespace tarnwick

#include "view/mask.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tarnwick {

namespace {

// index x step held inside 32 bits, as the view measures: a damaged file can carry any step.
int32_t Origin(int index, int64_t step) {
    return static_cast<int32_t>(std::clamp<int64_t>(index * step, INT32_MIN, INT32_MAX));
}

}  // namespace

std::optional<int> MaskStateFor(Rgb pixel) {
    const int brightness = RedOf(pixel) + GreenOf(pixel) + BlueOf(pixel);
    if (brightness < kMaskDarkBelow) return CellState::Blackened;
    if (brightness > kMaskBrightAbove) return CellState::Erased;
    return std::nullopt;
}

int MaskPixelFor(int extent, double centre, double low, double high) {
    const double span = high - low;
    // Multiply before dividing: W * d / span lands exactly on k + 0.5 where W * (d / span)
    // can fall just short of it and sample the pixel before.
    const double scaled = span > 0 ? extent * (centre - low) / span : extent * 0.5;
    return static_cast<int>(std::trunc(scaled - 0.5));
}

Status ApplyMask(MazeView& view, const LoadedBitmap& picture) {
    MazeDocument& doc = view.Document();
    if (doc.IsCircular()) return Status::InvalidArgument(kMaskCircularRefusal);
    const ImageSize size = picture.GetSize();
    if (!picture.HasHandle() || size.width < 1 || size.height < 1)
        return Status::InvalidArgument("the mask picture is empty");
    // A style outside the table (a damaged file) has no lattices but keeps its file's counts,
    // which need not be small: walking them would find no cell anyway.
    if (doc.latticeCount <= 0) return Status::InvalidArgument("the document has no cells to mask");

    view.ComputeExtents(ExtentSteps::AsHeld);
    // Unprepared, so the steps are used as they are.
    const int gx = doc.CellStepX();
    const int gy = Origin(-1, doc.CellStepY());
    // A count of 0 leaves no cell, however large the other count: do not walk it.
    const int columns = doc.rows > 0 ? doc.columns : 0;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < doc.rows; ++r) {
            for (int k = 0; k < doc.latticeCount; ++k) {
                const CellLattice& lattice = *doc.lattices[k];
                const int n = lattice.sideCount;
                if (n <= 0 || !lattice.InBounds(c, r)) continue;
                double sumX = 0, sumY = 0;
                for (int v = 0; v < n; ++v) {
                    const auto p = lattice.VertexAt(v, gx, gy, Origin(c, gx), Origin(r, gy));
                    sumX += p.x;
                    sumY += p.y;
                }
                const int px = MaskPixelFor(size.width, sumX / n, view.centreMinX, view.centreMaxX);
                const int py =
                    MaskPixelFor(size.height, sumY / n, view.centreMinY, view.centreMaxY);
                if (const auto state = MaskStateFor(picture.GetPixel(px, py)))
                    doc.SetCellState(c, r, k, *state);
            }
        }
    }
    if (doc.views) doc.views->UpdateAllViews();
    return Status::OK();
}

Status ApplyMaskFile(MazeView& view, const std::string& path) {
    if (view.Document().IsCircular()) return Status::InvalidArgument(kMaskCircularRefusal);
    LoadedBitmap picture;
    if (const Status loaded = picture.LoadFromFile(path); !loaded.ok())
        return Status::Corruption(MaskLoadError(path, loaded));
    return ApplyMask(view, picture);
}

std::string MaskLoadError(const std::string& path, const Status& loaded) {
    return "cannot load the mask " + path + ": " +
           (loaded.message().empty() ? "not a readable BMP picture" : loaded.message());
}

}  // namespace tarnwick

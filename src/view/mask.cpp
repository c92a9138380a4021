#include "view/mask.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace tarnwick {

namespace {

// index x step held inside 32 bits, as the view measures: a damaged file can carry any step.
int32_t Origin(int index, int64_t step) {
    return static_cast<int32_t>(std::clamp<int64_t>(index * step, INT32_MIN, INT32_MAX));
}

}  // namespace

std::optional<int> MaskStateFor(Rgb pixel) {
    return MaskStateFor(pixel, MaskOptions{});
}

std::optional<int> MaskStateFor(Rgb pixel, const MaskOptions& options) {
    const int brightness = RedOf(pixel) + GreenOf(pixel) + BlueOf(pixel);
    const int dark = options.invert ? CellState::Erased : CellState::Blackened;
    const int bright = options.invert ? CellState::Blackened : CellState::Erased;
    if (brightness < options.darkBelow) return dark;
    if (brightness > options.brightAbove) return bright;
    return std::nullopt;
}

Status MaskOptions::Check() const {
    if (darkBelow < 0 || darkBelow > 765 || brightAbove < 0 || brightAbove > 765)
        return Status::InvalidArgument("the mask's brightness bounds must lie within 0 to 765");
    if (darkBelow > brightAbove + 1)
        return Status::InvalidArgument(
            "the mask's dark bound must not lie above its bright bound: a brightness would be "
            "both dark and bright");
    return Status::OK();
}

int MaskPixelFor(int extent, double centre, double low, double high) {
    const double span = high - low;
    // Multiply before dividing: W * d / span lands exactly on k + 0.5 where W * (d / span)
    // can fall just short of it and sample the pixel before.
    const double scaled = span > 0 ? extent * (centre - low) / span : extent * 0.5;
    return static_cast<int>(std::trunc(scaled - 0.5));
}

namespace {

// Where the picture lies over the maze, in the measure of the cell centres (y growing the way
// the picture's rows do): the span [low, low + span] of each axis carries the whole picture.
struct MaskArea {
    double lowX = 0, spanX = 0, lowY = 0, spanY = 0;
    // The polygons' spans run from centre to centre, so their ends sample the middle of the
    // edge pixels; a ring's square is the picture's own edge.
    bool centreSpan = true;
    bool bounded = false;  // cells beyond the picture are left alone
};

// Shrinks the area on one axis so that the picture keeps its proportions, centred.
MaskArea Fitted(MaskArea area, ImageSize size, MaskFit fit) {
    if (fit != MaskFit::KeepProportions || !(area.spanX > 0) || !(area.spanY > 0)) return area;
    const double scale = std::min(area.spanX / size.width, area.spanY / size.height);
    const double width = scale * size.width, height = scale * size.height;
    area.lowX += (area.spanX - width) / 2;
    area.lowY += (area.spanY - height) / 2;
    area.spanX = width;
    area.spanY = height;
    area.bounded = true;
    return area;
}

// The pixel under (x, y), or nullopt when a bounded area does not reach it.
std::optional<std::pair<int, int>> PixelUnder(const MaskArea& area, ImageSize size, double x,
                                              double y) {
    if (area.centreSpan && !area.bounded)
        return std::pair{MaskPixelFor(size.width, x, area.lowX, area.lowX + area.spanX),
                         MaskPixelFor(size.height, y, area.lowY, area.lowY + area.spanY)};
    const double u = area.spanX > 0 ? size.width * (x - area.lowX) / area.spanX : size.width * 0.5;
    const double v =
        area.spanY > 0 ? size.height * (y - area.lowY) / area.spanY : size.height * 0.5;
    // A hair of slack: the cells on the picture's edge sit on it exactly.
    constexpr double kSlack = 1e-9;
    if (area.bounded &&
        (u < -kSlack || v < -kSlack || u > size.width + kSlack || v > size.height + kSlack))
        return std::nullopt;
    const double shift = area.centreSpan ? 0.5 : 0;
    return std::pair{std::clamp(static_cast<int>(std::floor(u - shift)), 0, size.width - 1),
                     std::clamp(static_cast<int>(std::floor(v - shift)), 0, size.height - 1)};
}

void Decide(const MaskWrite& write, const MaskPicture& picture, const MaskOptions& options,
            const MaskArea& area, ImageSize size, double x, double y, int c, int r, int k) {
    const auto at = PixelUnder(area, size, x, y);
    if (!at) return;
    const std::optional<Rgb> pixel = picture.PixelAt(at->first, at->second);
    if (!pixel) return;
    if (const auto state = MaskStateFor(*pixel, options)) write({c, r, k}, *state);
}

void MaskRings(MazeView& view, const MaskPicture& picture, const MaskOptions& options,
               ImageSize size, const MaskWrite& write) {
    const MazeDocument& doc = view.Document();
    if (!(view.ringThickness > 0)) view.LayoutRings();
    if (!doc.ringTable || !(view.ringThickness > 0)) return;
    const auto& table = *doc.ringTable;
    const CellLattice& lattice = *doc.lattices[0];
    const int rings = std::min<int>(doc.rows, static_cast<int>(table.size()));
    // The square around the outer ring; the picture's rows go down, the page's y up.
    const double outer = view.innerRadius + rings * view.ringThickness;
    const MaskArea area = Fitted({view.ringCentre.x - outer, 2 * outer,
                                  -(view.ringCentre.y + outer), 2 * outer, false, false},
                                 size, options.fit);
    for (int r = 0; r < rings; ++r) {
        if (table[r] <= 0) continue;
        const double da = 360.0 / table[r];
        const double radius = view.innerRadius + (r + 0.5) * view.ringThickness;
        for (int c = 0; c < table[r]; ++c) {
            if (!lattice.InBounds(c, r)) continue;
            const Point p = view.RingPoint((c + 0.5) * da, radius);
            Decide(write, picture, options, area, size, p.x, -static_cast<double>(p.y), c, r, 0);
        }
    }
}

}  // namespace

Status ApplyMask(MazeView& view, const LoadedBitmap& picture, const MaskWrite& write) {
    if (view.Document().IsCircular()) return Status::InvalidArgument(kMaskCircularRefusal);
    if (!picture.HasHandle()) return Status::InvalidArgument("the mask picture is empty");
    return ApplyMask(view, BitmapMaskPicture(picture), MaskOptions{}, write);
}

Status ApplyMask(MazeView& view, const MaskPicture& picture, const MaskOptions& options,
                 const MaskWrite& write) {
    const MazeDocument& doc = view.Document();
    if (const Status checked = options.Check(); !checked.ok()) return checked;
    const ImageSize size = picture.Size();
    if (size.width < 1 || size.height < 1)
        return Status::InvalidArgument("the mask picture is empty");
    // A style outside the table (a damaged file) has no lattices but keeps its file's counts,
    // which need not be small: walking them would find no cell anyway.
    if (doc.latticeCount <= 0) return Status::InvalidArgument("the document has no cells to mask");

    if (doc.lattices[0]->IsRing()) {
        MaskRings(view, picture, options, size, write);
    } else {
        view.ComputeExtents(ExtentSteps::AsHeld);
        const MaskArea area =
            Fitted({view.centreMinX, view.centreMaxX - view.centreMinX, view.centreMinY,
                    view.centreMaxY - view.centreMinY, true, false},
                   size, options.fit);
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
                    Decide(write, picture, options, area, size, sumX / n, sumY / n, c, r, k);
                }
            }
        }
    }
    return Status::OK();
}

ImageSize MaskRenderSize(const MazeDocument& doc) {
    auto side = [](int64_t cells) { return static_cast<int>(std::clamp<int64_t>(2 * cells, 16, 4096)); };
    if (doc.IsCircular()) {
        int64_t widest = doc.rows;
        if (doc.ringTable)
            for (const int32_t cells : *doc.ringTable) widest = std::max<int64_t>(widest, cells);
        // Around the outer ring's circumference, its cells lie about a third of the width apart.
        return {side(widest / 3), side(widest / 3)};
    }
    return {side(doc.columns), side(doc.rows)};
}

Status ApplyMaskFile(MazeView& view, const std::string& path, const MaskWrite& write) {
    if (view.Document().IsCircular()) return Status::InvalidArgument(kMaskCircularRefusal);
    LoadedBitmap picture;
    if (const Status loaded = picture.LoadFromFile(path); !loaded.ok())
        return Status::Corruption(MaskLoadError(path, loaded));
    return ApplyMask(view, picture, write);
}

std::string MaskLoadError(const std::string& path, const Status& loaded) {
    return "cannot load the mask " + path + ": " +
           (loaded.message().empty() ? "not a readable BMP picture" : loaded.message());
}

}  // namespace tarnwick

/*
 * Picks a wall pen thin enough for a maze's cells and lends it to the view for one picture.
 * BeginPicturePen measures the narrowest cell, hands that to the arithmetic in ChooseLegiblePen
 * and leaves a changed width in the view's wallPenWidth, which EndPicturePen clears. The two calls
 * belong in a pair around the drawing, because the override stays in the view until then.
 */
#include "view/legible_pen.h"

#include <algorithm>
#include <cmath>

#include "view/maze_view.h"

namespace tarnwick {

LegiblePen ChooseLegiblePen(PenRequest request, double smallestStep, double pixelsPerUnit,
                            int32_t minimumWidth) {
    const double step = std::abs(smallestStep);
    // Written as negated comparisons so that a NaN also ends here.
    if (!(step > 0) || !(pixelsPerUnit > 0)) return {request.width, PenVerdict::Legible};
    // A hair of slack so that a pen of exactly a third is not thinned by rounding.
    const double limitPixels = step * pixelsPerUnit * kLegibleWallShare * (1 + 1e-9);
    const auto pixelsOf = [&](int32_t width) {
        return std::max(1.0, static_cast<double>(width) * pixelsPerUnit);
    };
    if (pixelsOf(request.width) <= limitPixels) return {request.width, PenVerdict::Legible};
    if (request.given) return {request.width, PenVerdict::KeptWide};
    // No width can pass below this limit, since pixelsOf never returns less than 1.
    if (limitPixels < 1) return {0, PenVerdict::Illegible};
    // With a step of 100 at 0.1 pixels a unit the limit is 3.33 pixels: a pen of 50 covers 5, so
    // it becomes 33, which covers 3.3.
    const double fits = std::floor(step * kLegibleWallShare * (1 + 1e-9));
    const int32_t width =
        fits >= std::max(1, minimumWidth) && pixelsOf(int32_t(fits)) <= limitPixels
            ? static_cast<int32_t>(std::min(fits, static_cast<double>(request.width)))
            : 0;
    return {width, PenVerdict::Thinned};
}

double SmallestCellStep(const MazeView& view) {
    const MazeDocument& doc = view.Document();
    if (doc.latticeCount == 0) return 0;
    if (doc.lattices[0]->IsRing()) return view.ringThickness;
    // Across the narrowest cell: four times its area over its perimeter, the diameter of the
    // circle inside a square, a regular polygon or a triangle. Steps alone would overstate
    // the cells of styles whose lattices interleave.
    double narrowest = 0;
    for (int k = 0; k < doc.latticeCount; ++k) {
        const CellLattice& l = *doc.lattices[k];
        const int n = l.sideCount;
        if (l.IsRing() || n < 3 || static_cast<int>(l.shape.size()) < n) continue;
        double area = 0, perimeter = 0;
        for (int v = 0; v < n; ++v) {
            const auto a = l.VertexOffset(v, view.stepX, view.stepY);
            const auto b = l.VertexOffset((v + 1) % n, view.stepX, view.stepY);
            // Sums to twice the signed area; the sign depends on the winding and the steps' signs,
            // hence the abs below.
            area += a.x * b.y - b.x * a.y;
            perimeter += std::hypot(b.x - a.x, b.y - a.y);
        }
        if (!(perimeter > 0)) continue;
        // A square of side 100 gives 2 * 20000 / 400 = 100.
        const double across = 2 * std::abs(area) / perimeter;
        if (across > 0 && (narrowest == 0 || across < narrowest)) narrowest = across;
    }
    if (narrowest > 0) return narrowest;
    return std::min(std::abs(static_cast<double>(view.stepX)),
                    std::abs(static_cast<double>(view.stepY)));
}

double MeasureSmallestCellStep(MazeView& view) {
    const MazeDocument& doc = view.Document();
    if (doc.latticeCount == 0) return 0;
    if (doc.lattices[0]->IsRing()) view.LayoutRings();
    // These steps stay in the view afterwards; EndPicturePen does not restore them.
    view.stepX = doc.CellStepX();
    view.stepY = doc.CellStepY();
    return SmallestCellStep(view);
}

LegiblePen BeginPicturePen(MazeView& view, double pixelsPerUnit, int32_t minimumWidth) {
    const MazeDocument& doc = view.Document();
    // Cleared before the early return, so an empty document cannot keep an earlier picture's
    // width.
    view.wallPenWidth.reset();
    if (doc.latticeCount == 0) return {doc.penWidth, PenVerdict::Legible};
    const LegiblePen pen = ChooseLegiblePen({doc.penWidth, view.keepWallPen},
                                            MeasureSmallestCellStep(view), pixelsPerUnit,
                                            minimumWidth);
    view.picturePen = pen;
    if (pen.width != doc.penWidth) view.wallPenWidth = pen.width;
    return pen;
}

void EndPicturePen(MazeView& view) {
    // picturePen is left alone, so the choice can still be read after drawing.
    view.wallPenWidth.reset();
}

}  // namespace tarnwick

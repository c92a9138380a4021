#include "view/legible_pen.h"

#include <algorithm>
#include <cmath>

#include "view/maze_view.h"

namespace tarnwick {

LegiblePen ChooseLegiblePen(PenRequest request, double smallestStep, double pixelsPerUnit,
                            int32_t minimumWidth) {
    const double step = std::abs(smallestStep);
    if (!(step > 0) || !(pixelsPerUnit > 0)) return {request.width, PenVerdict::Legible};
    // A hair of slack so that a pen of exactly a third is not thinned by rounding.
    const double limitPixels = step * pixelsPerUnit * kLegibleWallShare * (1 + 1e-9);
    const auto pixelsOf = [&](int32_t width) {
        return std::max(1.0, static_cast<double>(width) * pixelsPerUnit);
    };
    if (pixelsOf(request.width) <= limitPixels) return {request.width, PenVerdict::Legible};
    if (request.given) return {request.width, PenVerdict::KeptWide};
    if (limitPixels < 1) return {0, PenVerdict::Illegible};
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
    return std::min(std::abs(static_cast<double>(view.stepX)),
                    std::abs(static_cast<double>(view.stepY)));
}

}  // namespace tarnwick

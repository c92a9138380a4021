#include "view/maze_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "view/legible_pen.h"
#include "view/ring_layout.h"

namespace tarnwick {

namespace {

constexpr Color kFrontierColor{0, 0, 48};
constexpr Color kErasedVisibleColor{208, 208, 64};
constexpr Color kUnreachedColor{160, 160, 160};
constexpr Color kStartColor{0, 255, 0};
constexpr Color kHiddenStartColor{192, 255, 192};
constexpr Color kStopColor{255, 0, 0};
constexpr Color kHiddenStopColor{255, 192, 192};
constexpr Pen kHiddenMarkPen{PenStyle::Dot, 0, {192, 192, 192}};

// The constants of the ring drawing, exactly as the geometry was first laid out with them.
constexpr double kPi = 3.1415926535898;

int32_t ScreenPpi(const ViewWindow* window) {
    const int32_t ppi = window ? window->ScreenPixelsPerInch() : 96;
    return ppi > 0 ? ppi : 96;
}

int32_t MeasuringPpi(const ViewWindow* window) {
    const int32_t ppi = window ? window->MeasuringPixelsPerInch() : 96;
    return ppi > 0 ? ppi : 96;
}

// Drops the signs that an upward y axis or a signed step puts on a size, before it goes to the
// window as a scroll size.
Size Positive(Size s) {
    return {std::abs(s.cx), std::abs(s.cy)};
}

// The cells of a drawing as one run of primitives on their context.
class PrimitiveRun {
  public:
    explicit PrimitiveRun(DeviceContext& dc) : dc_(&dc) { dc.BeginRun(); }
    ~PrimitiveRun() { End(); }
    PrimitiveRun(const PrimitiveRun&) = delete;
    PrimitiveRun& operator=(const PrimitiveRun&) = delete;
    // Clears dc_ after ending the run, so the destructor does not end it a second time. OnDraw
    // calls this early; the destructor covers the other ways out.
    void End() {
        if (dc_) dc_->EndRun();
        dc_ = nullptr;
    }

  private:
    DeviceContext* dc_;
};

// index x step, held inside 32 bits for absurd pages.
int32_t Origin(int index, int32_t step) {
    // Widens before multiplying, so the product cannot overflow 32 bits before Clamp32 sees it.
    return Clamp32(int64_t{index} * step);
}

}  // namespace

MazeView::MazeView(const MazeDocument& doc, ViewWindow* window)
    : outlinePoints(16), doc_(doc), window_(window) {
    arcPoints_.reserve(12);
    drawnRedraws_ = doc.RedrawCount();
}

void MazeView::ReadSteps() {
    stepX = doc_.CellStepX();
    stepY = doc_.CellStepY();
}

void MazeView::OnPrepareDC(DeviceContext& dc, DrawTarget target) {
    if (!dc.IsPrinting() && (&dc != backDC_ || ClientBuffer()) && target == DrawTarget::Screen) {
        const Point scroll = window_ ? window_->ScrollPosition() : Point{};
        dc.SetMapMode(MapMode::HiEnglish);
        dc.SetViewportOrg({-scroll.x, -scroll.y});
    }
    dc.SetMapMode(MapMode::HiEnglish);
    ReadSteps();
}

// The context must already be prepared: its mapping turns the client pixels into the page units
// that the document's size and the cell steps are held in. One page of scrolling is the visible
// area, one line is one cell.
void MazeView::SetScrollSizesForPage(DeviceContext& screen) {
    if (!window_) return;
    const Size page = Positive(screen.DeviceToLogical(window_->ClientPixels()));
    window_->SetScrollSizes({doc_.pageWidth, doc_.pageHeight}, page, Positive({stepX, stepY}));
}

void MazeView::OnUpdate() {
    if (doc_.latticeCount == 0) {
        if (window_) window_->SetScrollSizes({}, {}, {});
        return;
    }
    ReadSteps();
    ComputeExtents(ExtentSteps::WholePixels);
    MeasuringDC screen(ScreenPpi(window_));
    OnPrepareDC(screen);
    SetScrollSizesForPage(screen);

    Size widened = screen.LogicalToDevice(Size{doc_.pageWidth, Clamp32(-int64_t{doc_.pageHeight})});
    widened.cx = Clamp32(int64_t{widened.cx} + 1);
    pageExtent = screen.DeviceToLogical(widened);
    const Size page = Positive(screen.LogicalToDevice(Size{doc_.pageWidth, doc_.pageHeight}));
    backBitmapPixels = {Clamp32(int64_t{page.cx} + 1), Clamp32(int64_t{page.cy} + 1)};
    if (ClientBuffer()) {
        const Size client = window_->ClientPixels();
        backBitmapPixels = {std::max(1, client.cx), std::max(1, client.cy)};
    }

    backDC_ = window_ ? window_->RebuildBackBuffer(backBitmapPixels) : nullptr;
    backBufferBlank_ = true;
    if (window_) window_->InvalidateAll();
}

void MazeView::OnInitialUpdate() {
    OnUpdate();
    captionHeight = doc_.captionReserve;

    MeasuringDC screen(ScreenPpi(window_));
    ReadSteps();
    ComputeExtents(ExtentSteps::WholePixels);
    screen.SetMapMode(MapMode::HiEnglish);
    const Size pixels = screen.LogicalToDevice(Size{stepX, -stepY});
    const Size unit = screen.DeviceToLogical(Size{1, 1});
    lineStep = {pixels.cx * unit.cx, -std::abs(pixels.cy * unit.cy)};

    if (window_) {
        window_->SetScrollSizes({}, {}, {});
        // The range is the page's at once, so its foot is reachable before any resize.
        const Size total = doc_.latticeCount > 0 ? Size{doc_.pageWidth, doc_.pageHeight} : Size{};
        const Size page = Positive(screen.DeviceToLogical(window_->ClientPixels()));
        window_->SetScrollSizes(total, page, Positive(lineStep));
    }
}

void MazeView::OnSize() {
    if (doc_.Run().firstViewResize) {
        doc_.Run().firstViewResize = false;
        if (window_) window_->SetScrollSizes({}, {}, {});
    }
    if (doc_.latticeCount == 0) return;
    ComputeExtents(ExtentSteps::WholePixels);
    MeasuringDC screen(ScreenPpi(window_));
    OnPrepareDC(screen);
    SetScrollSizesForPage(screen);
    // A buffer of the client area follows the client's size.
    if (ClientBuffer()) {
        const Size client = window_->ClientPixels();
        if (!(Size{std::max(1, client.cx), std::max(1, client.cy)} == backBitmapPixels)) OnUpdate();
    }
}

void MazeView::ComputeExtents(ExtentSteps steps) {
    const bool prepare = steps == ExtentSteps::WholePixels;
    if (doc_.latticeCount == 0) return;
    if (doc_.IsCircular()) {
        vertexMax = {doc_.pageWidth, doc_.pageHeight};
        vertexMin = {0, 0};
        extentsKnown_ = false;
        return;
    }
    MeasuringDC dc(MeasuringPpi(window_));
    // Sizes only: the scroll offset would change nothing.
    if (prepare) OnPrepareDC(dc, DrawTarget::Page);
    ReadSteps();
    Size g = dc.LogicalToDevice(Size{stepX, -stepY});
    if (prepare) g = dc.DeviceToLogical(g);

    ExtentsKey key{g, doc_.columns, doc_.rows, doc_.latticeCount, {}, {}};
    for (int k = 0; k < doc_.latticeCount && k < kMaxLattices; ++k) {
        key.shapes[k] = doc_.lattices[k]->shape.data();
        key.sides[k] = doc_.lattices[k]->sideCount;
    }
    if (extentsKnown_ && key == extentsKey_) return;
    extentsKey_ = key;
    extentsKnown_ = true;

    bool first = true;
    // A count of 0 leaves no cell, however large the other count (a narrow page, a damaged
    // file): do not walk it. Nor beyond the cells the lattices hold: the Maze Setup sheet
    // hands its counts to the document before the layout cuts them to the page, and views
    // update in between.
    const int rows = std::min(doc_.rows, doc_.lattices[0]->rows);
    const int columns = rows > 0 ? std::min(doc_.columns, doc_.lattices[0]->columns) : 0;
    // A vertex moves with its cell's origin alone, and the origin only one way along a row or
    // a column: every extreme lies in the first or last column or row, so only the border is
    // walked (in the same order, so the same first vertex starts the extremes).
    for (int c = 0; c < columns; ++c) {
        const bool inside = c > 0 && c + 1 < columns;
        for (int r = 0; r < rows; r = inside && r == 0 ? std::max(1, rows - 1) : r + 1) {
            for (int k = 0; k < doc_.latticeCount; ++k) {
                const CellLattice& lattice = *doc_.lattices[k];
                const int n = lattice.sideCount;
                if (n <= 0) continue;
                double sumX = 0, sumY = 0;
                for (int v = 0; v < n; ++v) {
                    const auto p =
                        lattice.VertexAt(v, g.cx, g.cy, Origin(c, g.cx), Origin(r, g.cy));
                    if (first) {
                        vertexMax = vertexMin = {p.x, p.y};
                        first = false;
                    }
                    vertexMax.x = std::max(vertexMax.x, p.x);
                    vertexMax.y = std::max(vertexMax.y, p.y);
                    vertexMin.x = std::min(vertexMin.x, p.x);
                    vertexMin.y = std::min(vertexMin.y, p.y);
                    sumX += p.x;
                    sumY += p.y;
                }
                const double cx = sumX / n, cy = sumY / n;
                if (c == 0 && r == 0 && k == 0) {
                    centreMaxX = centreMinX = cx;
                    centreMaxY = centreMinY = cy;
                }
                if (cx > centreMaxX) centreMaxX = cx;
                if (cy > centreMaxY) centreMaxY = cy;
                if (cx < centreMinX) centreMinX = cx;
                if (cy < centreMinY) centreMinY = cy;
            }
        }
    }
}

void MazeView::LayoutRings() {
    if (doc_.latticeCount == 0 || !doc_.lattices[0]->IsRing()) return;
    // The reference page, not the screen's: the ring table must not depend on the screen.
    const RingGeometry g =
        MeasureRings(doc_, RingPageExtent(doc_.pageWidth, doc_.pageHeight), captionHeight);
    firstRingCells = g.firstRingCells;
    ringThickness = g.ringThickness;
    firstRingAngle = g.firstRingAngle;
    innerRadius = g.innerRadius;
    outerRadius = g.outerRadius;
    ringCentre = g.ringCentre;
}

// The first test that matches wins, so the order is the priority: a blackened START cell is black,
// and a START cell not yet reached is grey when templateMode is 0. An erased cell that is not to
// be shown passes on to the mark colours or white.
Color MazeView::FillColor(const MazeCell& cell) const {
    const int state = cell.state;
    if (state & CellState::Blackened) return kBlack;
    if (state & CellState::Frontier) return kFrontierColor;
    if ((state & CellState::Erased) && doc_.erasedVisible) return kErasedVisibleColor;
    if (doc_.templateMode == 0 && cell.passages == 0 && !(state & CellState::Erased))
        return kUnreachedColor;
    const bool hidden = state & CellState::Hidden;
    if (state & CellState::Start) return hidden ? kHiddenStartColor : kStartColor;
    if (state & CellState::Stop) return hidden ? kHiddenStopColor : kStopColor;
    return kWhite;
}

// An erased cell that shows nothing of its own in a full drawing, which starts on a white page.
// Its white fill would only cover the walls its neighbours drew before it (left of it and
// above), so the window would show openings into it that the maze does not have.
bool MazeView::ShowsAsBlankPage(const MazeCell& cell) const {
    return (cell.state & CellState::Erased) && cell.passages == 0 && FillColor(cell) == kWhite;
}

Font MazeView::CaptionFont() const {
    Font font;
    font.family = "Courier";
    font.height = captionHeight / 4;
    font.weight = 400;
    font.genericFamily = FontFamily::Modern;
    return font;
}

// On paper too: the print origin already carries the margins, so the caption keeps to the
// strip at the foot of the page instead of moving by them a second time.
Rect MazeView::CaptionRect() const {
    // y falls down the page, from 0 at the top to -pageHeight at the foot. With a caption height
    // of 500 and a page height of 11000, the strip runs from -10500 to -11000. Its right edge is
    // the vertexMax.x of the latest measuring.
    return {0, Clamp32(int64_t{captionHeight} - doc_.pageHeight), vertexMax.x,
            Clamp32(-int64_t{doc_.pageHeight})};
}

void MazeView::OnDraw(DeviceContext& dc, DrawTarget drawTarget) {
    if (window_) window_->BeginWaitCursor();
    if (dc.IsPrinting()) drawTarget = DrawTarget::Page;
    const bool onScreen = drawTarget == DrawTarget::Screen;

    DeviceContext* target = onScreen ? backDC_ : &dc;
    const bool client = onScreen && ClientBuffer();
    const Point scroll = client ? window_->ScrollPosition() : Point{};
    // A new back buffer is blank: it is drawn even when the document asked for nothing. One
    // of the client area is drawn again when the window scrolled.
    const bool wanted =
        RedrawPending() || !onScreen || backBufferBlank_ || (client && !(scroll == drawnScroll_));
    if (doc_.latticeCount > 0 && target && wanted) {
        const CellLattice& first = *doc_.lattices[0];
        if (first.IsRing()) LayoutRings();
        outlinePoints.assign(16, Point{});
        ReadSteps();
        wallPen = Pen{PenStyle::Solid, WallPenWidth(), kBlack};
        CellWindow shown;
        if (onScreen) {
            ComputeExtents(ExtentSteps::WholePixels);
            OnPrepareDC(*target);
            if (client) {
                target->FillWhite(target->DeviceToLogical(Point{0, 0}), ClientExtent(*target));
                shown = VisibleCells(*target);
            }
            target->FillWhite({0, 0}, pageExtent);
            // At every zoom, the actual size included, the walls stay thin enough to read at
            // the size the window shows the cells: a wide printing pen on small cells would
            // fill them in. Paper and pictures keep the page's own pen.
            const double perUnit = ScreenPpi(window_) / 1000.0;
            wallPen.width =
                ChooseLegiblePen({WallPenWidth(), false}, SmallestCellStep(*this), perUnit).width;
            screenWallPen_ = wallPen;
        }

        const bool ringLimits = doc_.ringTable.has_value() && first.IsRing();
        // No cell without a column, however many rows the document says it has.
        const int rows = ringLimits || doc_.columns > 0 ? doc_.rows : 0;
        // A drawing for paper or a file tells the document's views its rows, so a long
        // export can show its progress.
        DocumentViews* progress = onScreen ? nullptr : doc_.views;
        std::array<const Corners*, kMaxLattices> corners{};
        for (int k = 0; k < doc_.latticeCount; ++k)
            if (!doc_.lattices[k]->IsRing()) corners[k] = CornersOf(k, *doc_.lattices[k]);
        PrimitiveRun run(*target);
        const int lastRow = std::min(rows, shown.r1);
        // On the screen the walls of plain cells are mapped here, from each column's and
        // row's corners mapped once, and drawn in batches.
        std::array<bool, kMaxLattices> deviceWalls{};
        if (onScreen && !target->IsPrinting() && target->TakesDevicePoints()) {
            for (int k = 0; k < doc_.latticeCount; ++k) {
                const int c0 = std::max(0, shown.c0);
                const int c1 = std::min({doc_.columns, shown.c1, doc_.lattices[k]->columns});
                if (corners[k] && c1 > c0)
                    deviceWalls[k] = MapCornerColumns(*target, k, *corners[k], c0, c1);
            }
        }
        for (int r = std::max(0, shown.r0); r < lastRow; ++r) {
            if (progress) progress->DrawingRows(r, rows);
            int limit = doc_.columns;
            int firstColumn = 0;
            if (ringLimits) {
                const auto& table = *doc_.ringTable;
                limit = static_cast<size_t>(r) < table.size() ? table[r] : 0;
            } else {
                limit = std::min(limit, shown.c1);
                firstColumn = std::max(0, shown.c0);
            }
            for (int c = firstColumn; c < limit; ++c) {
                for (int k = 0; k < doc_.latticeCount; ++k) {
                    const CellLattice& l = *doc_.lattices[k];
                    if (l.IsRing()) {
                        ringFull_ = true;
                        DrawRingCell(target, c, r, k, CellDrawMode::Full, drawTarget);
                        ringFull_ = false;
                        continue;
                    }
                    // DrawPolygonCell's checks, with the steps and corners of the whole drawing.
                    if (!l.InBounds(c, r)) continue;
                    const MazeCell cell = l.CellAt(c, r);
                    const bool gone = cell.state & (CellState::Erased | CellState::Hidden);
                    if (gone && !onScreen) continue;
                    if (ShowsAsBlankPage(cell)) continue;
                    if (deviceWalls[k] && cell.passages != 0 && cell.state == 0) {
                        // What PaintCell draws of such a cell: its closed walls, nothing else.
                        AddDeviceWalls(*target, k, *corners[k], cell, c, r);
                        continue;
                    }
                    FlushDeviceWalls(*target);
                    if (corners[k])
                        PaintPolygonCell(*target, l, corners[k], cell, c, r, CellDrawMode::Full);
                    else
                        DrawPolygonCell(target, c, r, k, CellDrawMode::Full, drawTarget);
                }
            }
        }
        FlushDeviceWalls(*target);

        run.End();
        const Font previous = target->SelectFont(CaptionFont());
        target->DrawText(captionText, CaptionRect(), TextFlag::Center | TextFlag::NoClip);
        target->SelectFont(previous);
        // Only a redrawn back buffer answers the document's request: after an export the
        // window still has to catch up.
        if (onScreen) {
            drawnRedraws_ = doc_.RedrawCount();
            backBufferBlank_ = false;
            drawnScroll_ = scroll;
        }
    }
    if (doc_.latticeCount > 0 && onScreen && backDC_) {
        OnPrepareDC(dc);
        OnPrepareDC(*backDC_);
        if (client) {
            // Both are prepared with the scroll offset: the client area is copied as it is.
            const Point corner = backDC_->DeviceToLogical(Point{0, 0});
            dc.CopyFrom(*backDC_, corner, ClientExtent(*backDC_), corner);
        } else {
            dc.CopyFrom(*backDC_, {0, 0}, pageExtent, {0, 0});
        }
    }
    if (window_) window_->EndWaitCursor();
}

Size MazeView::ClientExtent(const DeviceContext& prepared) const {
    const Size size = prepared.DeviceToLogical(backBitmapPixels);
    // Down the page, as pageExtent goes.
    return {std::abs(size.cx), -std::abs(size.cy)};
}

MazeView::CellWindow MazeView::VisibleCells(DeviceContext& prepared) const {
    CellWindow all;
    if (!ClientBuffer()) return all;
    const Size pixels = backBitmapPixels;
    const Point a = prepared.DeviceToLogical(Point{0, 0});
    const Point b = prepared.DeviceToLogical(Point{pixels.cx, pixels.cy});
    const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    // Down the page, as positive distances from its top.
    const double top = -static_cast<double>(std::max(a.y, b.y)), bottom = -static_cast<double>(std::min(a.y, b.y));
    if (doc_.latticeCount > 0 && doc_.lattices[0]->IsRing()) {
        if (!(ringThickness > 0)) return all;
        // The rings that reach into the view: the nearest and farthest points of the view
        // from the centre bound them.
        const double cx = ringCentre.x, cy = -static_cast<double>(ringCentre.y);
        const double nx = std::clamp(cx, left, right) - cx, ny = std::clamp(cy, top, bottom) - cy;
        const double fx = std::max(std::abs(left - cx), std::abs(right - cx));
        const double fy = std::max(std::abs(top - cy), std::abs(bottom - cy));
        const double nearest = std::sqrt(nx * nx + ny * ny), farthest = std::sqrt(fx * fx + fy * fy);
        all.r0 = static_cast<int>(std::clamp((nearest - innerRadius) / ringThickness - 1, 0.0, 1e9));
        all.r1 = static_cast<int>(std::clamp((farthest - innerRadius) / ringThickness + 2, 0.0, 1e9));
        return all;
    }
    const double sx = std::abs(static_cast<double>(stepX)), sy = std::abs(static_cast<double>(stepY));
    if (!(sx > 0) || !(sy > 0)) return all;
    // A cell's corners lie within a few steps of its origin in every style, its walls a pen
    // beyond.
    const double margin = 3 * std::max(sx, sy) + std::abs(static_cast<double>(WallPenWidth()));
    auto first = [](double at, double step) {
        return static_cast<int>(std::clamp(std::floor(at / step), -1.0, 2e9));
    };
    all.c0 = first(left - margin, sx);
    all.c1 = first(right + margin, sx) + 1;
    all.r0 = first(top - margin, sy);
    all.r1 = first(bottom + margin, sy) + 1;
    return all;
}

void MazeView::OnPrint(DeviceContext& dc, PrintMargins margins) {
    printOffset =
        margins == PrintMargins::Document ? Point{doc_.leftMargin, doc_.topMargin} : Point{0, 0};
    const Point org = dc.WindowOrg();
    dc.SetWindowOrg(
        {Clamp32(int64_t{org.x} - printOffset.x), Clamp32(int64_t{org.y} + printOffset.y)});
    OnPrepareDC(dc, DrawTarget::Page);
    OnDraw(dc, DrawTarget::Page);
    printOffset = {0, 0};
}

// A null context is allowed: the drawing method then borrows one from the window. A lattice that
// is neither polygon nor ring draws nothing.
void MazeView::DrawCell(DeviceContext* dc, int column, int row, int lattice, CellDrawMode mode,
                        DrawTarget target) {
    const CellLattice* l = doc_.Lattice(lattice);
    if (!l) return;
    if (l->shapeKind == static_cast<int32_t>(ShapeKind::Polygon))
        DrawPolygonCell(dc, column, row, lattice, mode, target);
    else if (l->IsRing())
        DrawRingCell(dc, column, row, lattice, mode, target);
}

// Overwrites dc when it was null, so a caller must note beforehand whether it was, and hand back
// just what it borrowed. A context passed in is used as it is, without being prepared here.
bool MazeView::BorrowScratch(DeviceContext*& dc) {
    if (dc) return true;
    dc = window_ ? window_->BorrowScratchDC() : nullptr;
    if (!dc) return false;
    OnPrepareDC(*dc);
    return true;
}

void MazeView::ReleaseScratch(DeviceContext* dc) {
    if (window_) window_->ReleaseScratchDC(dc);
}

template <typename Outline, typename Walls>
void MazeView::PaintCell(DeviceContext& dc, const MazeCell& cell, CellDrawMode mode,
                         Outline&& outline, Walls&& drawWalls, bool deviceOutline) {
    const Pen previousPen = dc.SelectPen(wallPen);
    // Kept from cell to cell, where the colour seldom changes: a fresh brush a cell is built a
    // byte at a time and read back whole at once, which stalls.
    const Color fill = FillColor(cell);
    if (!(cellBrush_.color == fill)) cellBrush_ = {BrushStyle::Solid, fill};
    const Brush& brush = cellBrush_;
    const Brush previousBrush = dc.SelectBrush(brush);

    const bool erased = cell.state & CellState::Erased;
    if (!erased && cell.passages == 0) {
        if (deviceOutline)
            dc.DevicePolygon(outline(true));
        else
            dc.Polygon(outline(false));
    } else if (doc_.erasedVisible && mode != CellDrawMode::Full) {
        dc.SelectPen(Pen{PenStyle::Solid, wallPen.width, kWhite});
        dc.Polygon(outline(false));
        dc.SelectPen(wallPen);
    } else if (cell.state != 0) {
        dc.FillRegion(PolygonRegion(outline(false)), brush);
    }

    const bool hiddenMark =
        (cell.state & CellState::Marks) && (cell.state & CellState::Hidden) && !dc.IsPrinting();
    if (hiddenMark) dc.SelectPen(kHiddenMarkPen);
    if (cell.passages != 0 || hiddenMark) drawWalls(dc);

    dc.SelectBrush(previousBrush);
    dc.SelectPen(previousPen);
}

// Keeps each lattice's vertex offsets from the cell origin until its shape, side count or steps
// change, so a cell costs additions only. Entries 0 to n are read, so the shape table must hold
// more than n; otherwise the answer is null.
const MazeView::Corners* MazeView::CornersOf(int k, const CellLattice& l) {
    const int n = l.sideCount;
    if (n < 2 || n > kMaxSides || static_cast<size_t>(n) >= l.shape.size()) return nullptr;
    Corners& c = corners_[k];
    if (c.shape != l.shape.data() || c.sides != n || c.stepX != stepX || c.stepY != stepY) {
        c.shape = l.shape.data();
        c.sides = n;
        c.stepX = stepX;
        c.stepY = stepY;
        constexpr double kExact = 4503599627370496.0;  // 2^52
        c.exact = true;
        for (int v = 0; v <= n; ++v) {
            const CellLattice::Offset d = l.VertexOffset(v, stepX, stepY);
            // One offset too large, or not a number, clears exact for the rest of the loop, and
            // the later entries become 0 instead of an overflowing conversion. The key is stored
            // all the same, so the refusal is remembered as well.
            c.exact = c.exact && std::abs(d.x) < kExact && std::abs(d.y) < kExact;
            c.dx[v] = c.exact ? static_cast<int64_t>(d.x) : 0;
            c.dy[v] = c.exact ? static_cast<int64_t>(d.y) : 0;
        }
    }
    return c.exact ? &c : nullptr;
}

void MazeView::DrawPolygonCell(DeviceContext* dc, int column, int row, int lattice,
                               CellDrawMode mode, DrawTarget target) {
    const CellLattice* l = doc_.Lattice(lattice);
    if (!l || !l->InBounds(column, row)) return;
    const MazeCell cell = l->CellAt(column, row);
    const bool gone = cell.state & (CellState::Erased | CellState::Hidden);
    if (gone && target == DrawTarget::Page) return;
    if ((cell.state & CellState::Erased) && mode == CellDrawMode::Neighbour) return;
    const int n = l->sideCount;
    if (n < 2 || static_cast<size_t>(n) >= l->shape.size()) return;
    const bool borrowed = dc == nullptr;
    if (!BorrowScratch(dc)) return;

    ReadSteps();
    UseScreenWallPen(*dc, target);
    PaintPolygonCell(*dc, *l, CornersOf(lattice, *l), cell, column, row, mode);
    if (borrowed) ReleaseScratch(dc);
}

void MazeView::PaintPolygonCell(DeviceContext& dc, const CellLattice& l, const Corners* corners,
                                const MazeCell& cell, int column, int row, CellDrawMode mode) {
    const int n = l.sideCount;
    if (outlinePoints.size() < static_cast<size_t>(n) + 1) outlinePoints.resize(n + 1);
    const int originX = Origin(column, stepX), originY = Origin(row, stepY);
    Point* points = outlinePoints.data();
    if (corners) {
        for (int v = 0; v <= n; ++v) {
            points[v] = {Clamp32(int64_t{originX} + corners->dx[v]),
                         Clamp32(int64_t{originY} + corners->dy[v])};
        }
    } else {
        // More sides than a passage word holds, or offsets beyond any style's: no table.
        for (int v = 0; v <= n; ++v) {
            const auto p = l.VertexAt(v, stepX, stepY, originX, originY);
            points[v] = {p.x, p.y};
        }
    }
    const std::span<const Point> outline(points, static_cast<size_t>(n));
    PaintCell(
        dc, cell, mode, [outline](bool) { return outline; },
        [&](DeviceContext& target) {
            for (int s = 1; s <= n; ++s) {
                if (cell.IsOpen(s)) continue;
                const std::array<Point, 2> wall{points[s - 1], points[s]};
                target.Polygon(wall);
            }
        });
}

bool MazeView::MapCornerColumns(const DeviceContext& dc, int k, const Corners& corners, int c0,
                                int c1) {
    DeviceCorners& d = deviceCorners_[k];
    const int n = corners.sides;
    // A damaged file's absurd column count is drawn cell by cell, as before, not tabled.
    if (int64_t{c1 - c0} * (n + 1) > kMaxDeviceCorners) return false;
    const DeviceContext::AxisMapping mapX = dc.LogicalToDeviceX();
    d.firstColumn = c0;
    d.row = -1;
    d.x.resize(static_cast<size_t>(c1 - c0) * (n + 1));
    int32_t* x = d.x.data();
    for (int c = c0; c < c1; ++c) {
        const int64_t originX = Origin(c, stepX);
        for (int v = 0; v <= n; ++v) *x++ = mapX(Clamp32(originX + corners.dx[v]));
    }
    d.y.resize(n + 1);
    return true;
}

void MazeView::AddDeviceWalls(DeviceContext& dc, int k, const Corners& corners,
                              const MazeCell& cell, int column, int row) {
    DeviceCorners& d = deviceCorners_[k];
    const int n = corners.sides;
    if (d.row != row) {
        const DeviceContext::AxisMapping mapY = dc.LogicalToDeviceY();
        const int64_t originY = Origin(row, stepY);
        for (int v = 0; v <= n; ++v) d.y[v] = mapY(Clamp32(originY + corners.dy[v]));
        d.row = row;
    }
    const int32_t* x = &d.x[static_cast<size_t>(column - d.firstColumn) * (n + 1)];
    const int32_t* y = d.y.data();
    // Room for a batch and one more cell's walls is made once.
    if (deviceWalls_.size() < kWallBatch + 2 * (kMaxSides + 1))
        deviceWalls_.resize(kWallBatch + 2 * (kMaxSides + 1));
    Point* out = deviceWalls_.data() + deviceWallCount_;
    for (int s = 1; s <= n; ++s) {
        if (cell.IsOpen(s)) continue;
        *out++ = {x[s - 1], y[s - 1]};
        *out++ = {x[s], y[s]};
    }
    deviceWallCount_ = static_cast<size_t>(out - deviceWalls_.data());
    if (deviceWallCount_ >= kWallBatch) FlushDeviceWalls(dc);
}

void MazeView::FlushDeviceWalls(DeviceContext& dc) {
    if (deviceWallCount_ == 0) return;
    const Pen previous = dc.SelectPen(wallPen);
    dc.DeviceSegments(std::span<const Point>(deviceWalls_.data(), deviceWallCount_));
    dc.SelectPen(previous);
    deviceWallCount_ = 0;
}

void MazeView::DrawRingCell(DeviceContext* dc, int column, int row, int lattice, CellDrawMode mode,
                            DrawTarget target) {
    const CellLattice* l = doc_.Lattice(lattice);
    if (!l || !doc_.ringTable) return;
    // A cell drawn before any full drawing (the animation right after a load) still needs

    // the geometry.
    if (!(ringThickness > 0)) LayoutRings();
    const auto& table = *doc_.ringTable;
    if (row < 0 || row >= doc_.rows || static_cast<size_t>(row) >= table.size()) return;
    if (column < 0 || column >= table[row] || !l->InBounds(column, row)) return;

    const double da = 360.0 / table[row];
    const double a0 = column * da;
    const double r = row * ringThickness + innerRadius;
    const double R = r + ringThickness;

    const MazeCell cell = l->CellAt(column, row);
    const bool gone = cell.state & (CellState::Erased | CellState::Hidden);
    if (gone && target == DrawTarget::Page) return;
    if ((cell.state & CellState::Erased) && mode == CellDrawMode::Neighbour) return;
    if (ringFull_ && ShowsAsBlankPage(cell)) return;
    const bool borrowed = dc == nullptr;
    if (!BorrowScratch(dc)) return;
    UseScreenWallPen(*dc, target);

    // On the screen the walls are mapped here and handed over in device pixels.
    const bool device = target == DrawTarget::Screen && !dc->IsPrinting() && dc->TakesDevicePoints();
    if (device) MapRingsOn(*dc);
    deviceRing_ = device ? dc : nullptr;

    const bool fiveSides = row + 1 < doc_.rows && static_cast<size_t>(row) + 1 < table.size() &&
                           table[row + 1] > table[row];
    const int sides = fiveSides ? 5 : 4;
    // A full drawing meets every column of a ring count; a single cell takes what is known.
    const SineCosine* known = RingSines(table[row], column, ringFull_);
    const SineCosine* from = known, *to = known ? known + 1 : nullptr;
    // The 26-point outline is needed only for a fill or an outline, not for walls alone.
    auto outline = [&](bool inDevice) {
        if (inDevice && known) {
            // The pieces below, straight into device pixels.
            outlinePoints.resize(26);
            Point* o = outlinePoints.data();
            auto at = [&](const SineCosine& sc, double radius) {
                return DeviceRingPoint(RingPoint(sc, radius));
            };
            for (int i = 10; i >= 0; --i) *o++ = at(known[2 + i], r);
            *o++ = at(known[0], r);
            *o++ = at(known[0], R);
            for (int i = 0; i <= 10; ++i) *o++ = at(known[2 + i], R);
            *o++ = at(known[1], R);
            *o++ = at(known[1], r);
            return std::span<const Point>(outlinePoints);
        }
        deviceRing_ = inDevice ? dc : nullptr;
        outlinePoints.clear();
        RingArc(*dc, r, a0, a0 + da, RingPiece::Backward, known);
        RingRadial(*dc, a0, r, R, RingPiece::Forward, from);
        RingArc(*dc, R, a0, a0 + da, RingPiece::Forward, known);
        RingRadial(*dc, a0 + da, r, R, RingPiece::Backward, to);
        deviceRing_ = device ? dc : nullptr;
        return std::span<const Point>(outlinePoints);
    };
    PaintCell(*dc, cell, mode, outline, [&](DeviceContext& on) {
        for (int s = 1; s <= sides; ++s) {
            if (cell.IsOpen(s)) continue;
            switch (s) {
                case 1:
                    RingRadial(on, a0, r, R, RingPiece::Draw, from);
                    break;
                case 2:
                    RingArc(on, r, a0, a0 + da, RingPiece::Draw, known);
                    break;
                case 3:
                    RingRadial(on, a0 + da, r, R, RingPiece::Draw, to);
                    break;
                case 4:
                    if (fiveSides)
                        RingArc(on, R, a0 + da / 2, a0 + da, RingPiece::Draw);
                    else
                        RingArc(on, R, a0, a0 + da, RingPiece::Draw, known);
                    break;
                case 5:
                    RingArc(on, R, a0, a0 + da / 2, RingPiece::Draw);
                    break;
            }
        }
    }, device);
    deviceRing_ = nullptr;
    if (borrowed) ReleaseScratch(dc);
}

namespace {

// Sines and cosines of the ring angles met lately, by the angle's exact value: the outline's
// two arcs share their angles, and so do all rings of one cell count, so most come from here,
// bit for bit what the functions return. Kept by where the angle lies on the circle, two to
// a place: a ring's angles come in order, so the look-ups walk the memo in order too.
struct SineMemo {
    static constexpr size_t kPlaces = size_t{1} << 15;
    struct Entry {
        // An unused entry must not match, and a NaN compares unequal even to itself, so no
        // separate flag is needed.
        double angle = std::numeric_limits<double>::quiet_NaN();  // equal to no angle
        double sin = 0, cos = 0;
    };
    // That is 65536 entries of three doubles, about 1.5 MB for each thread that draws rings.
    std::vector<Entry> entries = std::vector<Entry>(2 * kPlaces);
};

double Theta(double angle) {
    return angle / 360 * 2 * kPi;
}

void SinCos(double angle, double& s, double& c) {
    const double theta = Theta(angle);
    if (!(angle >= 0 && angle < 360)) {
        s = std::sin(theta);
        c = std::cos(theta);
        return;
    }
    thread_local std::unique_ptr<SineMemo> memo;
    if (!memo) memo = std::make_unique<SineMemo>();
    const size_t at = static_cast<size_t>(angle * (SineMemo::kPlaces / 360.0));
    SineMemo::Entry* place = &memo->entries[2 * at];
    // The angles to come lie a little further round.
    __builtin_prefetch(&memo->entries[2 * std::min(at + 48, SineMemo::kPlaces - 1)]);
    if (!(place[0].angle == angle)) {
        // The one found second moves first; the first found stays.
        if (!(place[1].angle == angle)) place[1] = {angle, std::sin(theta), std::cos(theta)};
        std::swap(place[0], place[1]);
    }
    s = place[0].sin;
    c = place[0].cos;
}

}  // namespace

Point MazeView::RingPoint(double angle, double radius) const {
    SineCosine sc;
    SinCos(angle, sc.sin, sc.cos);
    return RingPoint(sc, radius);
}


// The angles are the very expressions DrawRingCell and RingArc compute, so the points are
// the same to the bit.
const MazeView::SineCosine* MazeView::RingSines(int32_t cells, int column, bool build) {
    if (cells <= 0 || column < 0 || column >= cells) return nullptr;
    if (cells != ringSinesCells_) {
        if (!build) return nullptr;
        ringSinesCells_ = 0;
        ringSines_.resize(static_cast<size_t>(cells) * kRingAngles);
        const double da = 360.0 / cells;
        auto put = [](SineCosine& to, double angle) {
            const double theta = Theta(angle);
            to = {std::sin(theta), std::cos(theta)};
        };
        for (int c = 0; c < cells; ++c) {
            SineCosine* row = &ringSines_[static_cast<size_t>(c) * kRingAngles];
            const double fromAngle = c * da, toAngle = fromAngle + da;
            put(row[0], fromAngle);
            put(row[1], toAngle);
            for (int i = 0; i <= 10; ++i)
                put(row[2 + i], toAngle * i / 10 + fromAngle * (10 - i) / 10);
        }
        ringSinesCells_ = cells;
    }
    return &ringSines_[static_cast<size_t>(column) * kRingAngles];
}

void MazeView::MapRingsOn(const DeviceContext& dc) {
    // By the mapping's values: a context made again (a zoom) may take the old one's place.
    const DeviceContext::AxisMapping x = dc.LogicalToDeviceX(), y = dc.LogicalToDeviceY();
    // Every ring point lies within the outer radius of the centre (a point is truncated
    // toward the centre), so a table over that square maps them all.
    const int64_t reach = int64_t{std::abs(outerRadius)} + 2;
    const int64_t loX = int64_t{ringCentre.x} - reach, loY = int64_t{ringCentre.y} - reach;
    const bool tabled = 2 * reach + 1 <= kMaxRingTable;
    if (startDots_.known && x == startDots_.toX && y == startDots_.toY &&
        startDots_.tabled == tabled && (!tabled || (loX == startDots_.loX && loY == startDots_.loY)))
        return;
    startDots_.known = true;
    startDots_.toX = x;
    startDots_.toY = y;
    startDots_.fromX = dc.DeviceToLogicalX();
    startDots_.fromY = dc.DeviceToLogicalY();
    startDots_.keyX.fill(kNoDot);
    startDots_.keyY.fill(kNoDot);
    startDots_.tabled = tabled;
    startDots_.tableX.clear();
    startDots_.tableY.clear();
    if (tabled) {
        startDots_.loX = loX;
        startDots_.loY = loY;
        for (int64_t v = loX; v <= loX + 2 * reach; ++v) startDots_.tableX.push_back(x(Clamp32(v)));
        for (int64_t v = loY; v <= loY + 2 * reach; ++v) startDots_.tableY.push_back(y(Clamp32(v)));
    }
}


Point MazeView::OutlinePoint(const DeviceContext& dc, Point logical) const {
    return deviceRing_ == &dc ? DeviceRingPoint(logical) : logical;
}

// DrawStartDot's two points in device pixels: each axis of them depends on that axis of the
// start's pixel alone, so they are kept by it.
std::array<Point, 2> MazeView::DeviceStartDot(Point pd) {
    StartDots& d = startDots_;
    const size_t ix = static_cast<uint32_t>(pd.x) & (StartDots::kSize - 1);
    if (d.keyX[ix] != pd.x) {
        const int32_t px = d.fromX(pd.x);
        int32_t qx = d.fromX(Clamp32(int64_t{pd.x} + 1));
        qx = static_cast<int32_t>(qx / 4 + int64_t{px} * 3 / 4);
        d.keyX[ix] = pd.x;
        d.x0[ix] = d.toX(px);
        d.x1[ix] = d.toX(qx);
    }
    const size_t iy = static_cast<uint32_t>(pd.y) & (StartDots::kSize - 1);
    if (d.keyY[iy] != pd.y) {
        d.keyY[iy] = pd.y;
        d.y[iy] = d.toY(d.fromY(pd.y));
    }
    return {Point{d.x0[ix], d.y[iy]}, Point{d.x1[ix], d.y[iy]}};
}

// Draws a line a quarter of a pixel long from the start, after snapping it to the pixel grid. If
// one pixel spans x 400 to 410, the end is 410 / 4 + 400 * 3 / 4 = 402, so the mark stays inside
// the first pixel.
void MazeView::DrawStartDot(DeviceContext& dc, Point start) {
    Point pd = dc.LogicalToDevice(start);
    Point qd = pd;
    qd.x = Clamp32(int64_t{qd.x} + 1);
    const Point p = dc.DeviceToLogical(pd);
    Point q = dc.DeviceToLogical(qd);
    // Three quarters of a coordinate near the edge of 32 bits overflows unless taken wide.
    q.x = static_cast<int32_t>(q.x / 4 + int64_t{p.x} * 3 / 4);
    const std::array<Point, 2> dot{p, q};
    dc.Polygon(dot);
}

void MazeView::RingArc(DeviceContext& dc, double radius, double fromAngle, double toAngle,
                       RingPiece piece, const SineCosine* known) {
    auto at = [&](int i) {
        if (known) return RingPoint(known[2 + i], radius);
        return RingPoint(toAngle * i / 10 + fromAngle * (10 - i) / 10, radius);
    };
    switch (piece) {
        case RingPiece::Draw: {
            const Point start = known ? RingPoint(known[0], radius) : RingPoint(fromAngle, radius);
            if (deviceRing_ == &dc) {
                const Point pd = DeviceRingPoint(start);
                dc.DevicePolygon(DeviceStartDot(pd));
                std::array<Point, 12> arc;
                arc[0] = pd;
                for (int i = 0; i < 10; ++i) arc[1 + i] = DeviceRingPoint(at(i));
                arc[11] = DeviceRingPoint(known ? RingPoint(known[1], radius)
                                                : RingPoint(toAngle, radius));
                dc.DevicePolyline(arc);
                break;
            }
            DrawStartDot(dc, start);
            arcPoints_.clear();
            arcPoints_.push_back(start);
            for (int i = 0; i < 10; ++i) arcPoints_.push_back(at(i));
            arcPoints_.push_back(known ? RingPoint(known[1], radius) : RingPoint(toAngle, radius));
            dc.Polyline(arcPoints_);
            break;
        }
        case RingPiece::Forward:
            for (int i = 0; i <= 10; ++i) outlinePoints.push_back(OutlinePoint(dc, at(i)));
            break;
        case RingPiece::Backward:
            for (int i = 10; i >= 0; --i) outlinePoints.push_back(OutlinePoint(dc, at(i)));
            break;
        case RingPiece::ThreeForward:
        case RingPiece::ThreeBackward: {
            const std::array<Point, 3> three{RingPoint(fromAngle, radius),
                                             RingPoint((fromAngle + toAngle) / 2, radius),
                                             RingPoint(toAngle, radius)};
            if (piece == RingPiece::ThreeForward)
                outlinePoints.insert(outlinePoints.end(), three.begin(), three.end());
            else
                outlinePoints.insert(outlinePoints.end(), three.rbegin(), three.rend());
            break;
        }
    }
}

void MazeView::RingRadial(DeviceContext& dc, double angle, double fromRadius, double toRadius,
                          RingPiece piece, const SineCosine* known) {
    SineCosine sc;
    if (known)
        sc = *known;
    else
        SinCos(angle, sc.sin, sc.cos);
    const Point from = RingPoint(sc, fromRadius);
    const Point to = RingPoint(sc, toRadius);
    switch (piece) {
        case RingPiece::Draw: {
            if (deviceRing_ == &dc) {
                const std::array<Point, 2> line{DeviceRingPoint(from), DeviceRingPoint(to)};
                dc.DevicePolygon(DeviceStartDot(line[0]));
                dc.DevicePolyline(line);
                break;
            }
            DrawStartDot(dc, from);
            const std::array<Point, 2> line{from, to};
            dc.Polyline(line);
            break;
        }
        case RingPiece::Forward:
            outlinePoints.push_back(OutlinePoint(dc, from));
            outlinePoints.push_back(OutlinePoint(dc, to));
            break;
        case RingPiece::Backward:
            outlinePoints.push_back(OutlinePoint(dc, to));
            outlinePoints.push_back(OutlinePoint(dc, from));
            break;
        case RingPiece::ThreeForward:
        case RingPiece::ThreeBackward:
            break;
    }
}

bool MazeView::OnEraseBackground(DeviceContext& dc, const Rect& clientDevice) {
    // With lattices, OnDraw copies a whole page over the window, so no tile is laid. True is
    // returned only after tiling.
    if (doc_.latticeCount > 0 || !window_) return false;
    Size tileSize;
    const DeviceContext* tile = window_->BackgroundTile(&tileSize);
    if (!tile || tileSize.cx <= 0 || tileSize.cy <= 0) return false;
    // Tile sizes and positions are in pixels, so the mapping must be one unit to a pixel.
    dc.SetMapMode(MapMode::Text);
    for (const Point& at : TilePositions(clientDevice, tileSize))
        dc.CopyFrom(*tile, at, tileSize, {0, 0});
    return true;
}

std::vector<Point> MazeView::TilePositions(const Rect& clientDevice, Size tileSize) {
    std::vector<Point> positions;
    // A size of 0 or less would keep the loops below from advancing.
    if (tileSize.cx <= 0 || tileSize.cy <= 0) return positions;
    // Lays the tiles like bricks, every other row half a tile to the left, and runs past the right
    // edge to make up for the shift. For a 64 by 32 tile and a right edge of 100, x takes 0, 64
    // and 128; the row at y 0 starts at -32 and the row at y 32 at 0.
    for (int64_t x = 0; x < 1.5 * clientDevice.right; x += tileSize.cx) {
        for (int64_t y = clientDevice.top; y < clientDevice.bottom; y += tileSize.cy) {
            const bool shifted = (y / tileSize.cy) % 2 == 0;
            positions.push_back(
                {static_cast<int32_t>(shifted ? x - tileSize.cx / 2 : x), static_cast<int32_t>(y)});
        }
    }
    return positions;
}

}  // namespace tarnwick

// MazeView: the maze view without its window. It measures the maze, keeps the page's
// geometry on the screen (page extent, back-buffer size, ring geometry of the CIRCULAR style)
// and draws the page and single cells through any DeviceContext.
//
// Two drawing paths share every routine, chosen by the draw's target:
//   DrawTarget::Screen  the window: cells go into the back buffer (only when the document asks
//                       for a redraw, or the buffer is new), and the buffer is copied onto the
//                       given context.
//   DrawTarget::Page    paper and exports: cells go straight onto the given context, nothing is
//                       filled behind them, and erased and hidden cells are left out.
//
// The view knows the window only through ViewWindow, whose defaults stand for no window at
// all (a 96 dpi screen, no back buffer), so exports and tarnwick-cli use the view unchanged.
// The view never owns the document, the window or any context it is handed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/document_views.h"
#include "model/maze_document.h"
#include "view/device_context.h"
#include "view/edit_tool.h"
#include "view/legible_pen.h"

namespace tarnwick {

enum class CellDrawMode { Full = 0, Changed = 1, Neighbour = 2 };

// Where a drawing goes: the window through its back buffer, or a page (paper and exports).
// A printing context is always drawn as a page.
enum class DrawTarget { Screen, Page };

// How ComputeExtents takes the steps: rounded to whole screen pixels, as the window shows
// them, or as the document holds them.
enum class ExtentSteps { AsHeld, WholePixels };

// A piece of a ring outline: drawn (with the start dot), or appended to outlinePoints going
// forward or backward; an arc appends 11 points, or 3 (start, middle, end) for the Three kinds.
enum class RingPiece { Draw, Forward, Backward, ThreeForward, ThreeBackward };

// Where a printed page starts: at the document's margins, or at the context's origin.
enum class PrintMargins { Document, None };

// The caption printed at the foot of every page.
inline constexpr const char* kCaptionText = "WWW.TARNWICK.EXAMPLE";

// What the view asks of the window that shows it. Every member has a default for a view
// without a window.
class ViewWindow {
  public:
    virtual ~ViewWindow() = default;

    // The screen's resolution as the window shows the page (zoom included): the back buffer,
    // the scroll sizes and the hit testing use it.
    virtual int32_t ScreenPixelsPerInch() const { return 96; }
    // The resolution the maze is measured at, which zoom does not change, so paper, Copy and
    // every export draw the same page whatever the window shows.
    virtual int32_t MeasuringPixelsPerInch() const { return ScreenPixelsPerInch(); }
    // The back buffer holds only the client area at the scroll position (a zoomed page would
    // not fit in memory), so only the cells in view are drawn, again after each scroll.
    virtual bool BackBufferIsClient() const { return false; }
    // Scroll position and client size, device pixels.
    virtual Point ScrollPosition() const { return {}; }
    virtual Size ClientPixels() const { return {}; }
    // Scroll sizes in thousandths of an inch.
    virtual void SetScrollSizes(Size total, Size page, Size line) {
        (void)total, (void)page, (void)line;
    }

    // Throws the back buffer away and makes a blank one of pixels. Returns a context that draws
    // on it, owned by the window and valid until the next call; nullptr when none was made.
    virtual DeviceContext* RebuildBackBuffer(Size pixels) {
        (void)pixels;
        return nullptr;
    }
    // The context for a cell drawn without one (the model's animation); nullptr: not drawn.
    // Each borrow is followed by one release.
    virtual DeviceContext* BorrowScratchDC() { return nullptr; }
    virtual void ReleaseScratchDC(DeviceContext* dc) { (void)dc; }
    virtual void InvalidateAll() {}
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}

    // The background logo tile holding pixels of the same back end as the erase context, made
    // on first use and kept by the window; nullptr when there is none.
    virtual const DeviceContext* BackgroundTile(Size* tileSize) {
        (void)tileSize;
        return nullptr;
    }
};

class MazeView {
  public:
    // window may be null: no window, a 96 dpi screen. Both must outlive the view.
    explicit MazeView(const MazeDocument& doc, ViewWindow* window = nullptr);
    MazeView(const MazeView&) = delete;
    MazeView& operator=(const MazeView&) = delete;

    // The view only reads its document: its changes come through commands.
    const MazeDocument& Document() const { return doc_; }
    // The document changed in a way that needs every cell drawn again since the back buffer
    // was last drawn.
    bool RedrawPending() const { return doc_.RedrawCount() != drawnRedraws_; }
    // The next drawing on the screen draws every cell again, whatever the document asks.
    void InvalidateBackBuffer() { backBufferBlank_ = true; }

    // Window events.
    void OnInitialUpdate();
    // Scroll sizes, a fresh back buffer of backBitmapPixels and the window invalidated.
    void OnUpdate();
    // The resize handler, after the window's own handling.
    void OnSize();
    // Tiles the empty window with the logo; false when the default erase should run instead
    // (the document has lattices) or there is no tile. clientDevice is in device pixels.
    bool OnEraseBackground(DeviceContext& dc, const Rect& clientDevice);

    // Map mode for drawing: the window (not the back buffer, not paper) also gets the scroll
    // offset when drawn as the screen. Reads the steps again.
    void OnPrepareDC(DeviceContext& dc, DrawTarget target = DrawTarget::Screen);

    // Draws the page: through the back buffer onto dc for the screen, straight onto dc for a
    // page (and always for a printing context).
    void OnDraw(DeviceContext& dc, DrawTarget target = DrawTarget::Screen);
    // Printing and PDF: the page at the document's margins (or at none, for a page placed by
    // its caller), drawn as a page.
    void OnPrint(DeviceContext& dc, PrintMargins margins = PrintMargins::Document);

    // One cell. dc null: drawn on the window's scratch context, prepared here, if it has one.
    // On a page, erased and hidden cells are left out.
    void DrawCell(DeviceContext* dc, int column, int row, int lattice, CellDrawMode mode,
                  DrawTarget target = DrawTarget::Screen);
    void DrawPolygonCell(DeviceContext* dc, int column, int row, int lattice, CellDrawMode mode,
                         DrawTarget target = DrawTarget::Screen);
    void DrawRingCell(DeviceContext* dc, int column, int row, int lattice, CellDrawMode mode,
                      DrawTarget target = DrawTarget::Screen);

    // Ring outline pieces around ringCentre; angles in degrees (0 up, clockwise), radii
    // logical. A radial's Three kinds append nothing.
    // A sine and cosine of an angle, as RingPoint takes them.
    struct SineCosine {
        double sin = 0, cos = 0;
    };
    // With `known`, the sines and cosines of the angles the piece meets, in the order of a
    // cell's row in ringSines_ (for an arc: from, to, then its 11 points; for a radial: the
    // angle), are taken from there.
    void RingArc(DeviceContext& dc, double radius, double fromAngle, double toAngle,
                 RingPiece piece, const SineCosine* known = nullptr);
    void RingRadial(DeviceContext& dc, double angle, double fromRadius, double toRadius,
                    RingPiece piece, const SineCosine* known = nullptr);
    Point RingPoint(double angle, double radius) const;
    Point RingPoint(SineCosine sc, double radius) const;

    // Measures vertices and centres of every cell (rows going toward +y), with the steps as
    // chosen. CIRCULAR: the page.
    void ComputeExtents(ExtentSteps steps);
    // Ring geometry from the page at the 96 dpi reference, for the ring table that laying out
    // or loading built (drawing never builds one). Only for a document whose lattice 0 is a
    // ring lattice.
    void LayoutRings();

    // Fill colour of a cell, by the first rule that applies.
    Color FillColor(const MazeCell& cell) const;
    bool ShowsAsBlankPage(const MazeCell& cell) const;

    // The caption's font and rectangle for the current page.
    Font CaptionFont() const;
    Rect CaptionRect() const;

    // Where the background tiles go, device pixels: rows alternate by half a tile.
    static std::vector<Point> TilePositions(const Rect& clientDevice, Size tileSize);

    // Members other parts read and write; logical units are thousandths of an inch.
    int32_t firstRingCells = 0;
    double ringThickness = 0;
    double firstRingAngle = 0;
    double innerRadius = 0;
    int32_t outerRadius = 0;
    Point ringCentre;
    std::vector<Point> outlinePoints;
    int32_t captionHeight = 100;
    // The vendor's web address in capitals; the desktop program takes it from its server setting.
    std::string captionText = kCaptionText;
    Size lineStep;
    Point vertexMax;
    Point vertexMin;
    double centreMaxX = 0, centreMaxY = 0;
    double centreMinX = 0, centreMinY = 0;
    int32_t stepY = 0;
    int32_t stepX = 0;
    Pen wallPen{PenStyle::Solid, 0, kBlack};
    // The walls' width when it is not the document's penWidth (a legible pen for small cells,
    // see legible_pen.h); the document's own setting stays as it is.
    std::optional<int32_t> wallPenWidth;
    int32_t WallPenWidth() const { return wallPenWidth.value_or(doc_.penWidth); }
    // Pictures keep the document's pen even when it is too wide for the cells (the user chose
    // it); picturePen is what the last picture drew with.
    bool keepWallPen = false;
    LegiblePen picturePen;
    Point printOffset;
    Size backBitmapPixels;
    Size pageExtent;
    // The button that started the edit tools' drag.
    DragState dragState = DragState::None;
    // How far Reset Cell, Blacken and Whiten reach (edit_tools.h); the window writes it.
    ToolArea toolArea;
    // A rectangle drag: the cell it started at and the cell the pointer is over now.
    std::optional<CellRef> rectangleStart, rectangleEnd;

    // The back buffer's context (the window's), or nullptr before the first OnUpdate.
    DeviceContext* BackDC() const { return backDC_; }

  private:
    void ReadSteps();
    // A cell drawn for the window takes the walls of the window's last full drawing, not those
    // a print or a picture drawn since left in wallPen.
    void UseScreenWallPen(const DeviceContext& dc, DrawTarget target) {
        if (target == DrawTarget::Screen && !dc.IsPrinting() && screenWallPen_)
            wallPen = *screenWallPen_;
    }
    std::optional<Pen> screenWallPen_;
    bool ClientBuffer() const { return window_ && window_->BackBufferIsClient(); }
    // The cells a client back buffer shows: columns [c0, c1), rows [r0, r1) of the polygon
    // lattices, rings [r0, r1) of a ring lattice. Everything when the buffer is the page.
    struct CellWindow {
        int c0 = 0, c1 = INT32_MAX, r0 = 0, r1 = INT32_MAX;
    };
    CellWindow VisibleCells(DeviceContext& prepared) const;
    // The client back buffer's size on a prepared context, logical units.
    Size ClientExtent(const DeviceContext& prepared) const;
    void SetScrollSizesForPage(DeviceContext& screen);
    bool BorrowScratch(DeviceContext*& dc);
    void ReleaseScratch(DeviceContext* dc);
    // Fill, outline and walls of either cell kind. outline(inDevice) gives the cell's closed
    // outline (without the repeated first point), in device pixels when asked; it is called
    // only when the cell is filled, in device pixels only with deviceOutline.
    template <typename Outline, typename Walls>
    void PaintCell(DeviceContext& dc, const MazeCell& cell, CellDrawMode mode, Outline&& outline,
                   Walls&& drawWalls, bool deviceOutline = false);

    // A polygon lattice's vertex offsets (CellLattice::VertexOffset) at the steps they were taken
    // for: the same for every cell, so a drawing takes them once rather than once a cell. Whole
    // numbers below 2^52, as every style's are, add to an origin in integers exactly as
    // CellLattice::Place adds them in doubles.
    struct Corners {
        const ShapeVertex* shape = nullptr;
        int sides = -1;
        int32_t stepX = 0, stepY = 0;
        bool exact = false;  // every offset below 2^52
        std::array<int64_t, kMaxSides + 1> dx{}, dy{};
    };
    // The corners of lattice k at the current steps; nullptr when its sides or offsets do not
    // fit.
    const Corners* CornersOf(int k, const CellLattice& l);
    // A cell of a polygon lattice that is drawn (in bounds, not left out, its sides within
    // the shape) with the steps read: its corners from the table, or from the lattice when
    // there is none.
    void PaintPolygonCell(DeviceContext& dc, const CellLattice& l, const Corners* corners,
                          const MazeCell& cell, int column, int row, CellDrawMode mode);
    // The device corners of a full screen drawing's polygon cells, per lattice: x for every
    // column from firstColumn (sides + 1 a column), y for the row being drawn.
    struct DeviceCorners {
        int firstColumn = 0;
        int row = -1;
        std::vector<int32_t> x, y;
    };
    // False (nothing tabled) for more columns than a table holds.
    bool MapCornerColumns(const DeviceContext& dc, int k, const Corners& corners, int c0, int c1);
    // Appends the closed walls of a cell of lattice k to the batch, in device pixels; the
    // batch is drawn when full.
    void AddDeviceWalls(DeviceContext& dc, int k, const Corners& corners, const MazeCell& cell,
                        int column, int row);
    // Draws the batch with the wall pen, as PaintCell would have drawn each wall.
    void FlushDeviceWalls(DeviceContext& dc);
    static constexpr size_t kWallBatch = 8192;
    static constexpr int64_t kMaxDeviceCorners = int64_t{1} << 22;
    std::array<DeviceCorners, kMaxLattices> deviceCorners_;
    std::vector<Point> deviceWalls_;  // the batch: its first deviceWallCount_ points
    size_t deviceWallCount_ = 0;

    void DrawStartDot(DeviceContext& dc, Point p);

    // A ring cell's walls on a context that takes device points are mapped here: the
    // mapping of that context, and DrawStartDot's points by the start's device pixel.
    static constexpr int64_t kNoDot = INT64_MIN;
    struct StartDots {
        static constexpr size_t kSize = 4096;
        bool known = false;
        DeviceContext::AxisMapping toX, toY, fromX, fromY;
        std::array<int64_t, kSize> keyX, keyY;
        std::array<int32_t, kSize> x0, x1, y;
        // The device pixel of every logical coordinate the rings reach, from loX and loY.
        bool tabled = false;
        int64_t loX = 0, loY = 0;
        std::vector<int32_t> tableX, tableY;
    };
    static constexpr int64_t kMaxRingTable = int64_t{1} << 20;
    void MapRingsOn(const DeviceContext& dc);
    Point DeviceRingPoint(Point logical) const;
    // A point of a ring outline as outlinePoints takes it: in device pixels while mapped here.
    Point OutlinePoint(const DeviceContext& dc, Point logical) const;
    std::array<Point, 2> DeviceStartDot(Point devicePoint);
    StartDots startDots_;
    DeviceContext* deviceRing_ = nullptr;  // the context DrawRingCell maps for, if any

    const MazeDocument& doc_;
    ViewWindow* window_;
    DeviceContext* backDC_ = nullptr;
    bool backBufferBlank_ = false;
    // The document's RedrawCount when the back buffer was last drawn.
    uint64_t drawnRedraws_ = 0;
    Point drawnScroll_;  // the scroll position a client back buffer was drawn for
    std::vector<Point> arcPoints_;  // the 11 points of one drawn arc
    // What the last measuring walked: the extents depend on nothing else, so the same key gives
    // the same extents and the walk over every cell is skipped.
    struct ExtentsKey {
        Size step;
        int32_t columns = 0, rows = 0, latticeCount = 0;
        std::array<const void*, kMaxLattices> shapes{};
        std::array<int32_t, kMaxLattices> sides{};
        friend bool operator==(const ExtentsKey&, const ExtentsKey&) = default;
    };
    ExtentsKey extentsKey_;
    bool extentsKnown_ = false;
    std::array<Corners, kMaxLattices> corners_;
    Brush cellBrush_;  // the fill of the cell PaintCell draws
    // The angles of every cell of one ring count, computed once for all rings of that count
    // by a full drawing: per column its start, its end and the 11 points of its arcs.
    static constexpr int kRingAngles = 13;
    int32_t ringSinesCells_ = 0;
    bool ringFull_ = false;  // DrawRingCell is called by the full drawing
    std::vector<SineCosine> ringSines_;
    const SineCosine* RingSines(int32_t cells, int column, bool build);
};

// Truncated toward zero as before, by the conversion itself: std::trunc is a call's worth of
// bit work on the baseline instruction set.
inline Point MazeView::RingPoint(SineCosine sc, double radius) const {
    return {ringCentre.x + static_cast<int32_t>(static_cast<int64_t>(sc.sin * radius)),
            ringCentre.y + static_cast<int32_t>(static_cast<int64_t>(sc.cos * radius))};
}

inline Point MazeView::DeviceRingPoint(Point logical) const {
    const StartDots& d = startDots_;
    const uint64_t ix = static_cast<uint64_t>(int64_t{logical.x} - d.loX);
    const uint64_t iy = static_cast<uint64_t>(int64_t{logical.y} - d.loY);
    return {ix < d.tableX.size() ? d.tableX[ix] : d.toX(logical.x),
            iy < d.tableY.size() ? d.tableY[iy] : d.toY(logical.y)};
}

// The document's view hooks carried out by a view: updates go to OnUpdate, the model's
// animation draws through DrawCell without a context, the wait cursor goes to the window.
class ViewDocumentViews : public DocumentViews {
  public:
    explicit ViewDocumentViews(MazeView& view, ViewWindow* window = nullptr)
        : view_(view), window_(window) {}
    void UpdateAllViews() override { view_.OnUpdate(); }
    void DrawChangedCell(int column, int row, int lattice) override {
        view_.DrawCell(nullptr, column, row, lattice, CellDrawMode::Changed);
    }
    void BeginWaitCursor() override {
        if (window_) window_->BeginWaitCursor();
    }
    void EndWaitCursor() override {
        if (window_) window_->EndWaitCursor();
    }

  private:
    MazeView& view_;
    ViewWindow* window_;
};

}  // namespace tarnwick

/*
 * Shows the maze in a scrolling viewport and turns painting, zooming, mouse and key input into
 * calls on the view and the session. Edits go to the session, whose signals come back here and
 * make the view redraw one cell, a list of cells or everything. Cell geometry runs from
 * thousandths of an inch through device pixels at the current zoom to viewport pixels, less the
 * scroll position. Single-cell changes and replayed animations are drawn into the back buffer, and
 * painting then only copies it; other paints go through the view's own drawing.
 */
#include "shell/maze_widget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <optional>

#include "render/qpainter_dc.h"
#include "shell/command_ids.h"
#include "shell/document_session.h"
#include "shell/panel_pane.h"
#include "shell/tool_input.h"
#include "view/edit_tools.h"

namespace tarnwick {

namespace {

// Falls back to 96 when there is no screen or it reports no usable density, since later code
// divides by a resolution derived from this.
int32_t ScreenPpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int ppi = screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchX())) : 96;
    return ppi > 0 ? ppi : 96;
}

}  // namespace

MazeWidget::MazeWidget(DocumentSession& session, QWidget* parent)
    : QAbstractScrollArea(parent),
      ImageViewWindow(ScreenPpi()),
      session_(session),
      view_(session.Document(), this) {
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // Qt no longer clears the viewport before a paint, so paintEvent has to cover every pixel of
    // the exposed area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events are wanted with no button held down as well.
    viewport()->setMouseTracking(true);
    input_ = MakeToolInput(*this, session_);
    // While an animation replays, the picture is the one before it plus the cells replayed
    // so far; the document's own updates wait for the replay's end.
    connect(&session_, &DocumentSession::changed, this, [this] {
        if (!session_.Replaying()) view_.OnUpdate();
    });
    session_.Replay().SetDrawer(
        [this](std::span<const AnimationReplay::Cell> cells) { DrawReplayed(cells); });
    connect(&session_.Replay(), &AnimationReplay::started, this, [this](bool freshPage) {
        if (freshPage) StartFreshPage();
    });
    connect(&session_, &DocumentSession::documentChanged, this, &MazeWidget::OnDocumentChanged);
    connect(&session_, &DocumentSession::initialUpdate, this, &MazeWidget::OnInitialUpdate);
    // A single changed cell is drawn and shown at once, without waiting for the event loop.
    connect(&session_, &DocumentSession::cellChanged, this,
            [this](int c, int r, int k) { DrawCellNow(c, r, k, CellDrawMode::Changed); });
}

MazeWidget::~MazeWidget() {
    // The replay's drawer holds a pointer to this widget and would call into a destroyed object if
    // left in place. The session therefore has to outlive the widget.
    session_.Replay().SetDrawer(nullptr);
}

// A growth replays on a white page that keeps what the growth never touches: the blackened
// and erased cells and the marks stay in sight while the maze grows around them.
void MazeWidget::StartFreshPage() {
    // The view is brought up to date first; the kept cells are then drawn on top of that page.
    view_.OnUpdate();
    const MazeDocument& doc = session_.Document();
    for (int k = 0; k < doc.latticeCount; ++k) {
        const CellLattice* l = doc.Lattice(k);
        if (!l) continue;
        for (int r = 0; r < l->rows; ++r)
            for (int c = 0; c < l->columns; ++c) {
                const int16_t state = l->CellAt(c, r).state;
                if (state & (CellState::Untouchable | CellState::Marks))
                    view_.DrawCell(nullptr, c, r, k, CellDrawMode::Changed);
            }
    }
    viewport()->update();
}

void MazeWidget::DrawReplayed(std::span<const AnimationReplay::Cell> cells) {
    // Without a back buffer there is no picture to add the cells to.
    if (BackBuffer().isNull()) return;
    QRect dirty;
    for (const AnimationReplay::Cell& c : cells) {
        view_.DrawCell(nullptr, c.column, c.row, c.lattice, CellDrawMode::Changed);
        // The rectangles are joined, so that a whole batch of cells costs one viewport update.
        dirty |= CellRect(c.column, c.row, c.lattice);
    }
    dirty &= viewport()->rect();
    if (!dirty.isEmpty()) viewport()->update(dirty);
}

// The signal goes out for the first initial update only, however many follow. The flag is set
// before the emit, so a handler that causes another update does not set it off again.
void MazeWidget::OnInitialUpdate() {
    view_.OnInitialUpdate();
    if (!initialized_) {
        initialized_ = true;
        emit firstInitialUpdate();
    }
}

Point MazeWidget::ScrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

Size MazeWidget::ClientPixels() const {
    return {viewport()->width(), viewport()->height()};
}

// Converts thousandths of an inch to screen pixels and drops the sign: 8500 at 96 pixels per inch
// gives 816. The product is formed in 64 bits because a large size times a high zoom can pass the
// 32-bit range.
int MazeWidget::ToPixels(int32_t logical) const {
    return static_cast<int>(
        RoundedDivide(std::abs(int64_t{logical}) * ScreenPixelsPerInch(), 1000));
}

// The sizes are kept in logical units, so that UpdateBars can work the ranges out again for any
// client size or zoom.
void MazeWidget::SetScrollSizes(Size total, Size page, Size line) {
    total_ = total;
    page_ = page;
    line_ = line;
    UpdateBars();
}

void MazeWidget::UpdateBars() {
    const QSize client = viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // The range is what does not fit: a height of 11000 at 96 pixels per inch is 1056 pixels, so a
    // viewport 600 high scrolls from 0 to 456. A page that fits gets a range of 0, never a
    // negative one.
    h->setRange(0, std::max(0, ToPixels(total_.cx) - client.width()));
    v->setRange(0, std::max(0, ToPixels(total_.cy) - client.height()));
    h->setPageStep(std::max(1, ToPixels(page_.cx)));
    v->setPageStep(std::max(1, ToPixels(page_.cy)));
    h->setSingleStep(std::max(1, ToPixels(line_.cx)));
    v->setSingleStep(std::max(1, ToPixels(line_.cy)));
}

void MazeWidget::InvalidateAll() {
    viewport()->update();
}

// Plain repaints only copy the back buffer: no wait cursor for them.
void MazeWidget::BeginWaitCursor() {
    if (!painting_) session_.BeginWaitCursor();
}

void MazeWidget::EndWaitCursor() {
    if (!painting_) session_.EndWaitCursor();
}

// The cell's bounding rectangle in viewport pixels, with room for the pen. A missing lattice, a
// cell out of bounds or a ring without cells gives an empty rectangle, which callers test for. The
// result holds only for the current zoom and scroll position.
QRect MazeWidget::CellRect(int column, int row, int lattice) {
    const MazeDocument& doc = session_.Document();
    const CellLattice* l = doc.Lattice(lattice);
    if (!l || column < 0 || row < 0 || column >= l->columns || row >= l->rows) return {};
    MeasuringDC dc(ScreenPixelsPerInch());
    dc.SetMapMode(MapMode::HiEnglish);
    std::vector<Point> points;
    if (l->IsRing()) {
        const int cells = doc.ringTable && static_cast<size_t>(row) < doc.ringTable->size()
                              ? (*doc.ringTable)[row]
                              : 0;
        if (cells <= 0) return {};
        // A ring of 12 cells gives each 30 degrees, so column 2 runs from 60 to 90. Nine angles,
        // 3.75 degrees apart, are sampled on both edges, because an arc can bulge past the box of
        // its four corners.
        const double span = 360.0 / cells;
        const double inner = view_.innerRadius + row * view_.ringThickness;
        const double outer = inner + view_.ringThickness;
        for (int i = 0; i <= 8; ++i) {
            const double a = span * column + span * i / 8;
            points.push_back(view_.RingPoint(a, inner));
            points.push_back(view_.RingPoint(a, outer));
        }
    } else {
        const int sx = doc.CellStepX(), sy = doc.CellStepY();
        const int64_t ox = int64_t{column} * sx, oy = int64_t{row} * sy;
        // The offsets are passed on as int, so anything beyond that range is turned away before
        // the casts.
        if (std::abs(ox) > INT32_MAX || std::abs(oy) > INT32_MAX) return {};
        for (int v = 0; v < l->sideCount; ++v) {
            const auto p = l->VertexAt(v, sx, sy, static_cast<int>(ox), static_cast<int>(oy));
            points.push_back({p.x, p.y});
        }
    }
    if (points.empty()) return {};
    // Smallest and largest are taken after the mapping to device pixels, since HiEnglish counts y
    // upwards and the screen downwards.
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (const Point& p : points) {
        const Point d = dc.LogicalToDevice(p);
        left = std::min(left, d.x);
        right = std::max(right, d.x);
        top = std::min(top, d.y);
        bottom = std::max(bottom, d.y);
    }
    // Walls are stroked around their line, so the box grows on each side by the pen width and two
    // pixels more.
    const int pen = ToPixels(doc.penWidth) + 2;
    const Point scroll = ScrollPosition();
    return QRect(QPoint(left - pen - scroll.x, top - pen - scroll.y),
                 QPoint(right + pen - scroll.x, bottom + pen - scroll.y));
}

void MazeWidget::DrawCellNow(int column, int row, int lattice, CellDrawMode mode) {
    view_.DrawCell(nullptr, column, row, lattice, mode);
    const QRect rect = CellRect(column, row, lattice).intersected(viewport()->rect());
    if (rect.isEmpty() || !viewport()->isVisible()) return;
    // repaint() paints before it returns, so the flag is set for exactly this one paint and tells
    // paintEvent to copy the back buffer rather than draw the maze again.
    cellRepaint_ = true;
    viewport()->repaint(rect);
    cellRepaint_ = false;
}

void MazeWidget::ReleaseClientDC(DeviceContext* dc) {
    ImageViewWindow::ReleaseClientDC(dc);
    if (!viewport()->isVisible()) return;
    // What was drawn through the released context is brought to the screen at once, by the same
    // copying paint as in DrawCellNow but for the whole viewport.
    cellRepaint_ = true;
    viewport()->repaint();
    cellRepaint_ = false;
}

bool MazeWidget::WriteCell(const CellRef& cell, int value) {
    return session_.EditCell(cell, value);
}

void MazeWidget::AddMarkFlags(int32_t flags) {
    session_.AddMarkFlags(flags);
}

void MazeWidget::EndEdit() {
    session_.EndCellEdit();
}

void MazeWidget::GrowFrom(const CellRef& cell) {
    const MazeDocument& doc = session_.Document();
    // The growth still marks the maze made, as Make Maze does; the page then turns grey,
    // which without a word looks as if the template were lost.
    QString why;
    // The cell is examined before the growth, which may change its state and passages; the message
    // is sent afterwards. The growth runs whether or not there is something to explain.
    if (const CellLattice* lattice = doc.Lattice(cell.lattice);
        lattice && lattice->InBounds(cell.column, cell.row)) {
        const MazeCell& c = lattice->CellAt(cell.column, cell.row);
        if (c.state & (CellState::Blackened | CellState::Erased))
            why =
                tr("Grow From Selector: nothing grows from a blackened cell; click a white "
                   "cell (Undo brings the template back)");
        else if (c.passages != 0)
            why =
                tr("Grow From Selector: this cell is already in the maze; click an untouched "
                   "region");
    }
    (void)session_.GrowFrom(cell);
    if (!why.isEmpty()) emit growRefused(why);
}

// An empty change is ignored, a change of more than cells updates the whole view, and a pure cell
// change redraws just the listed cells.
void MazeWidget::OnDocumentChanged(const DocumentChange& change) {
    if (change.Empty()) return;
    if (!change.OnlyCells()) {
        view_.OnUpdate();
        return;
    }
    if (change.cells.empty()) return;
    DeviceContext* dc = AcquireClientDC();
    if (!dc) return;
    view_.OnPrepareDC(*dc);
    RedrawCells(view_, *dc, change.cells);
    // Releasing the context also repaints the viewport, so no separate update is needed here.
    ReleaseClientDC(dc);
}

void MazeWidget::OnCmdMsg(int commandId) {
    using namespace CommandId;
    // Other commands are ignored, and without a panel these three are dropped as well.
    if (commandId != ShowMaskGallery && commandId != ShowTemplateGallery &&
        commandId != CheckUpdates)
        return;
    if (panel_) panel_->OnPanelCommand(commandId);
}

void MazeWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const MazeDocument& doc = session_.Document();
    const Point scroll = ScrollPosition();
    // The quick path: the back buffer already holds the picture, so the exposed part is only
    // copied. The cell cursor is not drawn here; it appears with the next full paint.
    if ((cellRepaint_ || session_.Replaying()) && !BackBuffer().isNull()) {
        // A buffer of the client area shares the viewport's coordinates, while one of the whole
        // page is offset by the scroll position. Scrolled to (100, 50), the viewport point (10,
        // 10) is copied from (110, 60).
        const QPoint shift = BackBufferIsClient() ? QPoint() : QPoint(scroll.x, scroll.y);
        painter.drawImage(event->rect().topLeft(), BackBuffer(), event->rect().translated(shift));
        return;
    }
    QPainterDC dc(painter, ScreenPixelsPerInch(), ScreenPixelsPerInch(), QPainterDC::Printing::No);
    if (doc.latticeCount == 0) {
        const Rect client{0, 0, viewport()->width(), viewport()->height()};
        if (!view_.OnEraseBackground(dc, client))
            painter.fillRect(event->rect(), palette().color(QPalette::Base));
        return;
    }
    painter.fillRect(event->rect(), Qt::white);
    // Must be read before OnDraw. With a redraw pending the flag stays false, and the wait cursor
    // may show during the longer work.
    painting_ = !view_.RedrawPending();
    view_.OnDraw(dc);
    painting_ = false;
    if (cursorShown_ && hasFocus() && ClampCellCursor(view_, cursor_)) {
        // Two tones, so that it shows on white cells and on black ones; a cell larger than the
        // view is outlined along the view's edges.
        const QRect cell =
            CursorRect().adjusted(1, 1, -1, -1).intersected(viewport()->rect().adjusted(2, 2, -2, -2));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 4));
        painter.drawRect(cell);
        painter.setPen(QPen(QColor(0, 120, 215), 2, Qt::DashLine));
        painter.drawRect(cell);
    }
}

void MazeWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateBars();
    view_.OnSize();
}

// A scroll bar that comes or goes resizes the viewport without resizing the widget; the ranges
// follow the new client size.
bool MazeWidget::viewportEvent(QEvent* event) {
    // The ranges are brought up to date before the base class handles the resize.
    if (event->type() == QEvent::Resize) UpdateBars();
    return QAbstractScrollArea::viewportEvent(event);
}

void MazeWidget::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // The cell cursor is drawn only while the widget has the focus, so a repaint is needed to take
    // it away.
    viewport()->repaint();
}

void MazeWidget::scrollContentsBy(int, int) {
    // No pixels are moved; the viewport is painted again from the new scroll position.
    viewport()->update();
}

void MazeWidget::mousePressEvent(QMouseEvent* event) {
    input_->MousePress(*event);
}

void MazeWidget::mouseReleaseEvent(QMouseEvent* event) {
    input_->MouseRelease(*event);
}

void MazeWidget::mouseMoveEvent(QMouseEvent* event) {
    input_->MouseMove(*event);
}

void MazeWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    input_->MouseDoubleClick(*event);
}

}  // namespace tarnwick

namespace tarnwick {

namespace {

// The zoom steps, in parts of the actual size: halves and thirds down to 1/32, up to 64 times.
constexpr double kZoomSteps[] = {1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3, 1.0 / 2,
                                 2.0 / 3,  1,        1.5,     2,       3,       4,       6,
                                 8,        12,       16,      24,      32,      48,      64};

}  // namespace

// Zoomed, the back buffer holds the client area and is drawn from the cells in view; so it is at
// the actual size for a page too large for a buffer of its own (a poster of some seven feet
// square), which would otherwise show nothing at all.
bool MazeWidget::BackBufferIsClient() const {
    // Any zoom other than the actual size uses a client buffer, whatever the page size.
    if (ScreenPixelsPerInch() != MeasuringPixelsPerInch()) return true;
    const MazeDocument& doc = session_.Document();
    const int64_t width = int64_t{ToPixels(doc.pageWidth)} + 1;
    const int64_t height = int64_t{ToPixels(doc.pageHeight)} + 1;
    // Counted in 64 bits: a page 84 inches square at 96 pixels per inch needs 8065 x 8065, some 65
    // million pixels.
    return width * height > kMaxBackBufferPixels;
}

int MazeWidget::ZoomPercent() const {
    // Rounded to a whole percent: 64 pixels per inch against an actual 96 shows as 67.
    return static_cast<int>(std::lround(100.0 * ZoomPpi() / ActualPpi()));
}

QPoint MazeWidget::ViewportCentre() const {
    return viewport()->rect().center();
}

// Changes the zoom while the page point under the anchor stays under it. The value is first
// limited to the allowed range, and an unchanged zoom returns early, without touching the scroll
// bars or sending the signal.
void MazeWidget::SetZoomPpi(int32_t ppi, QPoint anchor) {
    ppi = std::clamp(ppi, kMinZoomPpi, kMaxZoomPpi);
    const int32_t old = ZoomPpi();
    if (ppi == old) return;
    // The page point under the anchor, in thousandths of an inch.
    const Point scroll = ScrollPosition();
    // At 96 pixels per inch, scroll 100 and anchor 92 make 192 pixels, or 2000 thousandths. At 192
    // pixels per inch that point lies at 384, so the bar goes to 384 - 92 = 292.
    const double x = (scroll.x + anchor.x()) * 1000.0 / old;
    const double y = (scroll.y + anchor.y()) * 1000.0 / old;
    SetPixelsPerInch(ppi);
    view_.OnUpdate();
    // A scroll bar limits a value to its range, so the positions are set only after the view has
    // been updated at the new scale.
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(x * ppi / 1000.0)) - anchor.x());
    verticalScrollBar()->setValue(static_cast<int>(std::lround(y * ppi / 1000.0)) - anchor.y());
    viewport()->update();
    emit zoomChanged(ZoomPercent());
}

// Goes to the first step above the present zoom, also from a zoom between steps: with an actual
// 96, a zoom of 80 goes to 96 and from there to 144. The small margin keeps a floating-point
// difference from choosing the current step again. Above the last step nothing happens.
void MazeWidget::ZoomIn(QPoint anchor) {
    const double now = double(ZoomPpi()) / ActualPpi();
    for (const double step : kZoomSteps)
        if (step > now * 1.001)
            return SetZoomPpi(static_cast<int32_t>(std::lround(step * ActualPpi())), anchor);
}

void MazeWidget::ZoomOut(QPoint anchor) {
    const double now = double(ZoomPpi()) / ActualPpi();
    // Walked from the largest step down, so the first one below the present zoom is the nearest.
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < now * 0.999)
            return SetZoomPpi(static_cast<int32_t>(std::lround(*it * ActualPpi())), anchor);
}

void MazeWidget::ZoomActualSize() {
    SetZoomPpi(ActualPpi(), ViewportCentre());
}

void MazeWidget::ZoomFitPage() {
    const MazeDocument& doc = session_.Document();
    const double width = std::max(1, doc.pageWidth + 1), height = std::max(1, doc.pageHeight + 1);
    const QSize client = viewport()->size();
    // The tighter direction decides. A page of 8500 x 11000 in a viewport of 800 x 600 allows 94.1
    // across and 54.5 down; rounding down to 54 keeps the whole page in view.
    const double ppi = std::min(client.width() * 1000.0 / width, client.height() * 1000.0 / height);
    SetZoomPpi(static_cast<int32_t>(std::floor(ppi)), {0, 0});
    // Set here as well, because SetZoomPpi returns without scrolling when the zoom is already the
    // fitting one.
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

// Ctrl and the wheel zoom about the pointer; the wheel alone scrolls.
void MazeWidget::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) return QAbstractScrollArea::wheelEvent(event);
    const int delta = event->angleDelta().y();
    const QPoint at = event->position().toPoint();
    if (delta > 0) ZoomIn(at);
    if (delta < 0) ZoomOut(at);
    // Accepted even when neither direction applied, so that a Ctrl wheel event is not passed on to
    // a parent.
    event->accept();
}

}  // namespace tarnwick

namespace tarnwick {

void MazeWidget::ShowRectangle(bool square) {
    const auto& start = view_.rectangleStart;
    const auto& end = view_.rectangleEnd;
    // Without both corners there is no rectangle to show; the band may not even have been made
    // yet.
    if (!start || !end) {
        if (rubberBand_) rubberBand_->hide();
        return;
    }
    // The band covers the cells the rectangle will write: its corner cells' rectangles.
    QRect band;
    const MazeDocument& doc = session_.Document();
    // The list holds the cells the tool would write, so a square shows as a square. If it is
    // empty, the start and end cells themselves are used.
    const std::vector<CellRef> cells = RectangleCells(doc, *start, *end, square);
    for (const CellRef& c :
         {cells.empty() ? *start : cells.front(), cells.empty() ? *end : cells.back()})
        band |= CellRect(c.column, c.row, c.lattice);
    // Made on first use as a child of the viewport, which owns it and whose coordinates CellRect
    // returns.
    if (!rubberBand_) rubberBand_ = new QRubberBand(QRubberBand::Rectangle, viewport());
    rubberBand_->setGeometry(band.intersected(viewport()->rect()));
    rubberBand_->show();
}

void MazeWidget::keyPressEvent(QKeyEvent* event) {
    // Without a maze, during a running operation or with Ctrl or Alt held, the key goes to the
    // base class and the cursor stays as it is.
    if (session_.Document().latticeCount == 0 || session_.IsBusy() ||
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return QAbstractScrollArea::keyPressEvent(event);
    std::optional<CursorMove> move;
    switch (event->key()) {
        case Qt::Key_Left:
            move = CursorMove::Left;
            break;
        case Qt::Key_Right:
            move = CursorMove::Right;
            break;
        case Qt::Key_Up:
            move = CursorMove::Up;
            break;
        case Qt::Key_Down:
            move = CursorMove::Down;
            break;
        case Qt::Key_Space:
            // If the cursor is not shown yet, Space leaves the switch without a move and the code
            // below shows the cursor, so no cell changes unseen.
            if (!cursorShown_ || !ClampCellCursor(view_, cursor_)) break;
            // The edit is opened under the tool's name before ActivateCell writes anything.
            session_.BeginCellEdit(tool == EditTool::Whiten    ? "Whiten"
                                   : tool == EditTool::Blacken ? "Blacken"
                                   : tool == EditTool::Start   ? "Start"
                                   : tool == EditTool::Stop    ? "Stop"
                                                               : "Reset Cell");
            ActivateCell(view_, *this, cursor_.cell, tool);
            // The repaint of a changed cell copies the back buffer without the cursor outline;
            // this full update draws it again.
            viewport()->update();
            return;
        default:
            return QAbstractScrollArea::keyPressEvent(event);
    }
    // The first arrow only shows the cursor where it is.
    if (cursorShown_ && move)
        (void)MoveCellCursor(view_, cursor_, *move);
    else
        (void)ClampCellCursor(view_, cursor_);
    cursorShown_ = true;
    ScrollCursorIntoView();
    viewport()->update();
}

// The cell's rectangle, widened about its centre to a least size, so that the cursor can still be
// seen when cells shrink to a few pixels.
QRect MazeWidget::CursorRect() {
    QRect rect = CellRect(cursor_.cell.column, cursor_.cell.row, cursor_.cell.lattice);
    if (rect.isEmpty()) return rect;
    const QPoint centre = rect.center();
    if (rect.width() < kMinCursorPixels) {
        // setLeft keeps the right edge and so alters the width, which is why the width is set
        // after it.
        rect.setLeft(centre.x() - kMinCursorPixels / 2);
        rect.setWidth(kMinCursorPixels);
    }
    if (rect.height() < kMinCursorPixels) {
        rect.setTop(centre.y() - kMinCursorPixels / 2);
        rect.setHeight(kMinCursorPixels);
    }
    return rect;
}

// The cursor's cell comes into view with a margin; a cell larger than the view shows its
// middle.
void MazeWidget::ScrollCursorIntoView() {
    const QRect cell = CursorRect();
    if (cell.isEmpty()) return;
    const QRect client = viewport()->rect();
    const auto bring = [](QScrollBar* bar, int low, int high, int size) {
        // An eighth of the view, but at most 40 pixels: 20 in a view of 160, 40 in one of 800.
        const int margin = std::min(size / 8, 40);
        // The cell's edges are viewport positions, so each case adds a distance to the bar's
        // present value. In a view of 800, a cell from 780 to 820 moves the bar by 820 - 800 + 40
        // = 60, which puts its far edge at 760. A cell already within the margins moves nothing.
        if (high - low > size - 2 * margin)
            bar->setValue(bar->value() + (low + high) / 2 - size / 2);
        else if (low < margin)
            bar->setValue(bar->value() + low - margin);
        else if (high > size - margin)
            bar->setValue(bar->value() + high - size + margin);
    };
    bring(horizontalScrollBar(), cell.left(), cell.right(), client.width());
    bring(verticalScrollBar(), cell.top(), cell.bottom(), client.height());
}

}  // namespace tarnwick

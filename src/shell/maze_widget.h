// MazeWidget: the maze view on screen, the upper pane of the main window. A scrolling widget
// whose back buffer (one page at screen resolution) the MazeView draws into; paints copy the
// back buffer unless the document asks for a redraw.
//
// It only translates Qt events: document changes reach it from the DocumentSession, mouse
// events go to the ToolInput, and the current tool is written by MainWindow::SelectTool.
#pragma once

#include <QAbstractScrollArea>
#include <QRubberBand>
#include <memory>
#include <span>

#include "edit/document_change.h"
#include "render/image_view_window.h"
#include "shell/animation_replay.h"
#include "view/cell_cursor.h"
#include "view/edit_tool.h"
#include "view/maze_view.h"

namespace tarnwick {

class DocumentSession;
class PanelPane;
class ToolInput;

class MazeWidget final : public QAbstractScrollArea, public ImageViewWindow {
    Q_OBJECT

  public:
    explicit MazeWidget(DocumentSession& session, QWidget* parent = nullptr);
    ~MazeWidget() override;

    MazeView& View() { return view_; }
    DocumentSession& Session() { return session_; }

    // The current edit tool; only MainWindow::SelectTool writes it.
    EditTool tool = EditTool::None;

    // Draws one cell into the back buffer and brings its rectangle to the screen before
    // returning (the animation's pause follows at once).
    void DrawCellNow(int column, int row, int lattice, CellDrawMode mode);
    // The cell's rectangle in viewport pixels, grown by the wall pen; empty when it has none.
    QRect CellRect(int column, int row, int lattice);

    // The three panel commands go to the panel first; the answer is ignored.
    void OnCmdMsg(int commandId);
    void SetPanel(PanelPane* panel) { panel_ = panel; }

    // The scroll sizes last set, in thousandths of an inch.
    Size TotalSize() const { return total_; }
    Size PageSize() const { return page_; }
    Size LineSize() const { return line_; }

    // ViewWindow
    Point ScrollPosition() const override;
    Size ClientPixels() const override;
    void SetScrollSizes(Size total, Size page, Size line) override;
    void InvalidateAll() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

    // ToolWindow: what a tool drew shows as soon as its context is given back; the tools'
    // edits and Grow From Selector are the session's commands.
    void ReleaseClientDC(DeviceContext* dc) override;
    bool WriteCell(const CellRef& cell, int value) override;
    void AddMarkFlags(int32_t flags) override;
    void EndEdit() override;
    void GrowFrom(const CellRef& cell) override;

    // Zoom: the window's pixels per inch, from a few (a fraction of a pixel per cell) to
    // thousands. Printing, Copy and the exports never see it.
    int32_t ZoomPpi() const { return ScreenPixelsPerInch(); }
    int32_t ActualPpi() const { return MeasuringPixelsPerInch(); }
    // The zoom in per cent of the actual size.
    int ZoomPercent() const;
    // Sets the zoom keeping the page point under anchor (viewport pixels) where it is.
    void SetZoomPpi(int32_t ppi, QPoint anchor);
    void ZoomIn(QPoint anchor);
    void ZoomOut(QPoint anchor);
    void ZoomActualSize();
    // The whole page in the viewport.
    void ZoomFitPage();
    // The viewport's middle, the anchor of the menu's and the keys' zoom.
    QPoint ViewportCentre() const;
    bool BackBufferIsClient() const override;

    // The rubber band of a rectangle drag, from its first cell to the one under the pointer
    // (a square with Shift); hidden when no rectangle drag runs.
    void ShowRectangle(bool square = false);
    // The keyboard's cell cursor: arrows move it over every cell of every lattice, Space
    // applies the tool there.
    const CellRef& CursorCell() const { return cursor_.cell; }
    // Where the cursor shows, in viewport pixels: the cell's rectangle, never smaller than
    // kMinCursorPixels a side, so that it shows at any zoom.
    QRect CursorRect();
    static constexpr int kMinCursorPixels = 12;
    bool CursorShown() const { return cursorShown_; }

    static constexpr int32_t kMinZoomPpi = 3;
    static constexpr int32_t kMaxZoomPpi = 96 * 64;

  signals:
    // The first initial update of the run: the splash screen may go.
    void firstInitialUpdate();
    void zoomChanged(int percent);
    // Grow From Selector on a cell no maze can start from: why nothing grew.
    void growRefused(const QString& why);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void OnInitialUpdate();
    // The replay's cells, drawn into the back buffer in their final state, then painted.
    void DrawReplayed(std::span<const AnimationReplay::Cell> cells);
    void StartFreshPage();
    // Repaints what a command, undo or redo changed: its cells alone when it names them.
    void OnDocumentChanged(const DocumentChange& change);
    void UpdateBars();
    void ScrollCursorIntoView();
    int ToPixels(int32_t logical) const;

    DocumentSession& session_;
    MazeView view_;
    std::unique_ptr<ToolInput> input_;
    PanelPane* panel_ = nullptr;
    Size total_, page_, line_;
    bool initialized_ = false;
    bool cellRepaint_ = false;  // a repaint that only copies the back buffer
    bool painting_ = false;
    QRubberBand* rubberBand_ = nullptr;
    CellCursor cursor_;
    bool cursorShown_ = false;
};

}  // namespace tarnwick

#include "view/edit_tools.h"

#include "view/edit_tool.h"
#include "view/hit_test.h"
#include "view/maze_view.h"

namespace tarnwick {

namespace {

constexpr int kHiddenStart = CellState::Start | CellState::Hidden;
constexpr int kHiddenStop = CellState::Stop | CellState::Hidden;

// Gives the client context back on every path.
class ClientDC {
  public:
    explicit ClientDC(ToolWindow& window) : window_(window), dc_(window.AcquireClientDC()) {}
    ~ClientDC() { Release(); }
    ClientDC(const ClientDC&) = delete;
    ClientDC& operator=(const ClientDC&) = delete;
    DeviceContext* get() const { return dc_; }
    void Release() {
        if (dc_) window_.ReleaseClientDC(dc_);
        dc_ = nullptr;
    }

  private:
    ToolWindow& window_;
    DeviceContext* dc_;
};

}  // namespace

std::optional<int> LeftClickValue(EditTool tool) {
    switch (tool) {
        case EditTool::ResetCell:
            return 0;
        case EditTool::Blacken:
            return CellState::Blackened;
        case EditTool::Whiten:
            return CellState::Erased;
        case EditTool::Start:
            return CellState::Start;
        case EditTool::Stop:
            return CellState::Stop;
        case EditTool::GrowFromSelector:
        case EditTool::None:
            break;
    }
    return std::nullopt;
}

std::optional<int> RightClickValue(EditTool tool) {
    if (tool == EditTool::Start) return kHiddenStart;
    if (tool == EditTool::Stop) return kHiddenStop;
    return 0;
}

std::optional<int> DragValue(EditTool tool, DragState drag) {
    if (drag == DragState::Right) return 0;
    if (drag != DragState::Left) return std::nullopt;
    switch (tool) {
        case EditTool::ResetCell:
        case EditTool::Blacken:
        case EditTool::Whiten:
            return LeftClickValue(tool);
        default:
            return std::nullopt;
    }
}

void EditCell(MazeView& view, ToolWindow& window, DeviceContext& dc, const CellRef& cell,
              int value) {
    if (!window.WriteCell(view.Document(), cell, value)) return;
    view.DrawCell(&dc, cell.column, cell.row, cell.lattice, CellDrawMode::Changed);
    if (value == CellState::Erased) RedrawNeighbours(view, dc, cell.column, cell.row, cell.lattice);
}

void RedrawCells(MazeView& view, DeviceContext& dc, const std::vector<CellRef>& cells) {
    for (const CellRef& c : cells) view.DrawCell(&dc, c.column, c.row, c.lattice, CellDrawMode::Changed);
    // A whitened cell's fill covered its neighbours' walls, and an undone one left a gap.
    for (const CellRef& c : cells) RedrawNeighbours(view, dc, c.column, c.row, c.lattice);
}

bool OnLeftButtonDown(MazeView& view, ToolWindow& window, Point point, EditTool tool) {
    MazeDocument& doc = view.Document();
    ClientDC dc(window);
    if (!dc.get()) return false;
    view.OnPrepareDC(*dc.get());
    const CellHit hit = HitTestCell(view, *dc.get(), point);
    if (!hit.hit) return false;

    view.dragState = DragState::Left;
    if (tool == EditTool::Start) window.AddMarkFlags(doc, MarkFlag::StartUsed);
    if (tool == EditTool::Stop) window.AddMarkFlags(doc, MarkFlag::StopUsed);
    if (tool == EditTool::GrowFromSelector) {
        dc.Release();
        window.GrowFrom(doc, hit.cell);
        return false;
    }
    const std::optional<int> value = LeftClickValue(tool);
    if (!value) return false;
    EditCell(view, window, *dc.get(), hit.cell, *value);
    return true;
}

bool OnRightButtonDown(MazeView& view, ToolWindow& window, Point point, EditTool tool) {
    MazeDocument& doc = view.Document();
    const int value = RightClickValue(tool).value_or(0);
    if (tool == EditTool::Start) window.AddMarkFlags(doc, MarkFlag::StartUsed);
    if (tool == EditTool::Stop) window.AddMarkFlags(doc, MarkFlag::StopUsed);

    ClientDC dc(window);
    view.dragState = DragState::Right;
    if (!dc.get()) return false;
    view.OnPrepareDC(*dc.get());
    const CellHit hit = HitTestCell(view, *dc.get(), point);
    if (!hit.hit) return false;
    EditCell(view, window, *dc.get(), hit.cell, value);
    return true;
}

bool OnMouseMove(MazeView& view, ToolWindow& window, Point point, EditTool tool) {
    if (view.dragState == DragState::None) return false;
    ClientDC dc(window);
    const std::optional<int> value = DragValue(tool, view.dragState);
    if (dc.get()) {
        view.OnPrepareDC(*dc.get());
        if (value) {
            const CellHit hit = HitTestCell(view, *dc.get(), point);
            if (hit.hit) EditCell(view, window, *dc.get(), hit.cell, *value);
        }
    }
    return true;
}

void OnButtonUp(MazeView& view, ToolWindow& window) {
    view.dragState = DragState::None;
    window.EndEdit();
}

}  // namespace tarnwick

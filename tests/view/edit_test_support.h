// A view on a recording window with a scroll position, and a client area whose context
// records what the mouse handling draws on the window.
#pragma once

#include <cmath>
#include <memory>

#include "edit/tool_edits.h"
#include "view/edit_tools.h"
#include "view/hit_test.h"
#include "view_test_support.h"

namespace tarnwick::test {

class ScrolledWindow : public RecordingWindow {
  public:
    Point ScrollPosition() const override { return scroll; }
    Point scroll;
};

// Hands out one recording context; counts acquires and releases so a test sees each
// handler give its context back, and whether one is held at a given moment.
class RecordingClient : public ToolWindow {
  public:
    DeviceContext* AcquireClientDC() override {
        if (!available) return nullptr;
        ++acquired;
        return &dc;
    }
    void ReleaseClientDC(DeviceContext* released) override {
        EXPECT_EQ(released, &dc);
        ++this->released;
    }
    int Held() const { return acquired - released; }

    RecordingDC dc;
    bool available = true;
    int acquired = 0, released = 0;
};

struct EditView {
    explicit EditView(std::unique_ptr<ViewDoc> d)
        : doc(std::move(d)), view(*doc->doc, &window), edits(*doc->doc) {
        client.SetToolEdits(&edits);
        view.OnInitialUpdate();
        view.OnUpdate();
    }
    explicit EditView(int style = CellStyle::Box, int columns = 10, int rows = 10)
        : EditView(std::make_unique<ViewDoc>(style, columns, rows)) {}

    MazeDocument& Doc() { return *doc->doc; }
    MazeCell& Cell(int column, int row, int lattice = 0) { return doc->Cell(column, row, lattice); }

    // A context prepared as the handlers prepare theirs.
    std::unique_ptr<RecordingDC> Prepared() {
        auto dc = std::make_unique<RecordingDC>();
        view.OnPrepareDC(*dc);
        return dc;
    }
    // The client pixel of a logical point under the current scroll position.
    Point ClientPoint(Point logical) { return Prepared()->LogicalToDevice(logical); }

    // A client pixel well inside a cell: the centre of a polygon cell's device outline, or
    // the middle of a ring cell.
    Point Centre(const CellRef& cell) {
        auto dc = Prepared();
        const CellLattice& l = *Doc().lattices[cell.lattice];
        if (l.IsRing()) {
            view.LayoutRings();
            const double da = 360.0 / (*Doc().ringTable)[cell.row];
            const double r = cell.row * view.ringThickness + view.innerRadius;
            return dc->LogicalToDevice(
                view.RingPoint((cell.column + 0.5) * da, r + view.ringThickness / 2));
        }
        HitOutline(view, cell.column, cell.row, cell.lattice, *dc);
        double x = 0, y = 0;
        for (int v = 0; v < l.sideCount; ++v) {
            x += view.outlinePoints[v].x;
            y += view.outlinePoints[v].y;
        }
        return {static_cast<int32_t>(std::floor(x / l.sideCount)),
                static_cast<int32_t>(std::floor(y / l.sideCount))};
    }

    CellHit Hit(Point client, std::vector<CellRef>* examined = nullptr) {
        auto dc = Prepared();
        return HitTestCell(view, *dc, client, examined);
    }

    std::unique_ptr<ViewDoc> doc;
    ScrolledWindow window;
    MazeView view;
    RecordingClient client;
    DocumentToolEdits edits;
    EditTool tool = EditTool::None;  // the window's tool
};

}  // namespace tarnwick::test

// The image window as the edit tools' client area: a cell a tool draws in a scrolled window
// lands in the back buffer where the page shows it, and the back buffer's own context draws
// unshifted again afterwards.
#include <gtest/gtest.h>

#include <QImage>

#include "edit/tool_edits.h"
#include "render/image_view_window.h"
#include "view/edit_tools.h"
#include "view/view_test_support.h"

namespace tarnwick::test {
namespace {

class ScrolledImageWindow : public ImageViewWindow {
  public:
    Point ScrollPosition() const override { return scroll; }
    Point scroll;
};

TEST(ToolWindow, ToolDrawsIntoTheBackBufferAtThePagePosition) {
    ViewDoc d;  // steps of 500 thousandths: 48 pixels at 96 dpi
    ScrolledImageWindow window;
    DocumentToolEdits edits(*d.doc);
    window.SetToolEdits(&edits);
    MazeView view(*d.doc, &window);
    EXPECT_EQ(window.AcquireClientDC(), nullptr);  // no back buffer yet
    view.OnInitialUpdate();
    view.OnUpdate();
    ASSERT_FALSE(window.BackBuffer().isNull());

    // Cell (3, 2) spans pixels 144..192 by 96..144 of the page; scrolled by (100, 50) its
    // middle (168, 120) shows at the client pixel (68, 70).
    window.scroll = {100, 50};
    const EditTool tool = EditTool::Blacken;
    EXPECT_TRUE(OnLeftButtonDown(view, window, {68, 70}, tool));
    OnButtonUp(view, window);
    EXPECT_EQ(d.Cell(3, 2).state, CellState::Blackened);
    const QImage& back = window.BackBuffer();
    EXPECT_EQ(back.pixelColor(168, 120), QColor(Qt::black));
    EXPECT_EQ(back.pixelColor(68, 70), QColor(Qt::white));

    // One client context at a time; released, the buffer's own context draws unshifted.
    DeviceContext* dc = window.AcquireClientDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(window.AcquireClientDC(), nullptr);
    window.ReleaseClientDC(dc);
    d.Cell(0, 0).state = CellState::Blackened;
    view.DrawCell(nullptr, 0, 0, 0, CellDrawMode::Changed);
    EXPECT_EQ(back.pixelColor(24, 24), QColor(Qt::black));
    EXPECT_EQ(back.pixelColor(124, 74), QColor(Qt::white));
}

}  // namespace
}  // namespace tarnwick::test

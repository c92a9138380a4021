#include "model/document_views.h"

#include <gtest/gtest.h>

#include "model_test_support.h"

namespace tarnwick::test {
namespace {

// A growth seen by two views: both draw every changed cell and update, only the first pauses
// and runs the sheet, and removing a view stops its calls.
TEST(DocumentViewList, EveryViewDrawsTheApplicationHooksRunOnce) {
    MemorySettingsStore store;
    RecordingViews window, panel;
    window.sheetResult = true;
    DocumentViewList views;
    views.Add(window);
    views.Add(panel);
    views.Add(window);  // added once only
    ProcessRunState().firstDocument = false;
    MazeDocument doc(store, &views, [] { return 7; });
    doc.animate = 1;
    doc.style = CellStyle::Box;
    doc.columns = 4;
    doc.rows = 3;
    ASSERT_TRUE(doc.LayoutLattices().ok());
    doc.CreateMaze();

    EXPECT_GT(window.Count("draw"), 0);
    EXPECT_EQ(panel.Count("draw"), window.Count("draw"));
    EXPECT_EQ(panel.Count("update"), window.Count("update"));
    EXPECT_EQ(panel.Count("wait"), 1);
    EXPECT_EQ(panel.Count("endwait"), 1);
    EXPECT_GT(window.Count("pause"), 0);
    EXPECT_EQ(panel.Count("pause"), 0);

    EXPECT_TRUE(doc.RunSetupSheet(2));
    EXPECT_EQ(window.Count("sheet"), 1);
    EXPECT_EQ(panel.Count("sheet"), 0);

    views.Remove(window);
    window.calls.clear();
    panel.calls.clear();
    EXPECT_FALSE(doc.RunSetupSheet(0)) << "the panel has no sheet";
    doc.ClearMaze();
    EXPECT_TRUE(window.calls.empty());
    EXPECT_GT(panel.Count("update"), 0);
    EXPECT_EQ(panel.Count("sheet"), 1);

    views.Remove(panel);
    EXPECT_TRUE(views.Empty());
    EXPECT_FALSE(doc.RunSetupSheet(0));
}

}  // namespace
}  // namespace tarnwick::test

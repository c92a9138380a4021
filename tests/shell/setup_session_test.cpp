// The real sheet in the desktop program: File New and the three setup commands open it on
// their pages, and its OK reaches the settings file and the panel.
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "shell/command_ids.h"
#include "shell/panel_pane.h"
#include "shell/setup_sheet.h"
#include "shell_test_support.h"

namespace tarnwick::test {
namespace {

// Stands in for the real panel and counts the calls that restart its timer. Widget() gives null,
// so the tests see the panel only through the counter, which starts at zero with each new fixture.
class CountingPanel : public PanelPane {
  public:
    QWidget* Widget() override { return nullptr; }
    void RestartReloadTimer() override { ++restarts; }
    int restarts = 0;
};

class SetupSessionTest : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        session->SetSetupSheetRunner(DefaultSetupSheetRunner());
        session->SetPanel(&panel);
    }
    void TearDown() override {
        // The session holds a pointer to a member of this fixture, so it is taken back before the
        // base class tears down.
        session->SetPanel(nullptr);
        ShellFixture::TearDown();
    }
    // Acts on the sheet once it is open, then presses Enter on it.
    void OnSheet(std::function<void(SetupSheet&)> act) {
        OnNextModal([this, act](QWidget* w) {
            auto* sheet = qobject_cast<SetupSheet*>(w);
            // A failed ASSERT here leaves only this lambda, not the test that armed it.
            ASSERT_TRUE(sheet);
            // Noted before act runs, so the list holds the page the sheet opened on even if act
            // changes tabs.
            pages.push_back(sheet->Tabs()->currentIndex());
            act(*sheet);
            // An action may have closed the sheet itself; Enter goes only to one still open.
            if (sheet->isVisible()) QTest::keyClick(sheet, Qt::Key_Return);
        });
    }
    void NewLaidOutDocumentWithSheet() {
        // Adds a 0 to pages and one panel restart, which the caller's totals must include.
        OnSheet([](SetupSheet&) {});
        (void)session->NewDocument();
        ASSERT_GT(session->Document().latticeCount, 0);
    }
    CountingPanel panel;
    std::vector<int> pages;
};

TEST_F(SetupSessionTest, EnterOnTheSheetOfFileNewLaysOutAndWritesTheSizeSection) {
    OnSheet([](SetupSheet& sheet) {
        QTest::mouseClick(sheet.Style()->StyleButton(CellStyle::Hex), Qt::LeftButton, {},
                          QPoint(6, sheet.Style()->StyleButton(CellStyle::Hex)->height() / 2));
    });
    window->Dispatch(CommandId::FileNew);
    EXPECT_EQ(pages, std::vector<int>{0});
    const MazeDocument& doc = session->Document();
    EXPECT_EQ(doc.style, CellStyle::Hex);
    EXPECT_EQ(doc.latticeCount, 4);
    // The fallback of -1 tells a key that was never written from a stored 0, as in DeleteEnds
    // below.
    EXPECT_EQ(store->ReadInt("size", "type", -1), CellStyle::Hex);
    EXPECT_EQ(store->ReadInt("size", "cellx", -1), 10);
    EXPECT_EQ(store->ReadInt("size", "CircularCells", -1), 10);
    EXPECT_EQ(store->ReadInt("size", "DeleteEnds", -1), 0);
    EXPECT_EQ(panel.restarts, 1);
}

TEST_F(SetupSessionTest, CommandsOpenTheirPagesAndThePanelFlagFollowsTheSheet) {
    NewLaidOutDocumentWithSheet();
    for (int id : {CommandId::MazeSetup, CommandId::PageSetup, CommandId::PrintingPenWidth}) {
        OnSheet([](SetupSheet& sheet) {
            // Only the last of the three commands opens page 3, so the box is ticked once.
            if (sheet.Tabs()->currentIndex() == 3)
                sheet.Advanced()->showPanelCheck->setChecked(true);
        });
        window->Dispatch(id);
    }
    // The leading 0 comes from the new document, the other three from the commands in loop order.
    EXPECT_EQ(pages, (std::vector<int>{0, 0, 2, 3}));
    EXPECT_TRUE(session->PanelVisible());
    EXPECT_EQ(store->ReadInt("Ads", "VISIBLE", 0), 1);
    // One restart for the new document and one for each of the three commands.
    EXPECT_EQ(panel.restarts, 4);
}

}  // namespace
}  // namespace tarnwick::test

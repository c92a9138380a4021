#include <gtest/gtest.h>

#include <QAction>

#include "shell/command_ids.h"
#include "shell/enabling.h"
#include "shell/maze_widget.h"
#include "shell_test_support.h"

namespace tarnwick::test {
namespace {

namespace C = CommandId;

// The commands whose enabling follows the document, in one order for the expectations.
constexpr int kRuled[] = {C::ResetCell,
                          C::Blacken,
                          C::Stop,
                          C::Start,
                          C::Whiten,
                          C::GrowFromSelector,
                          C::MakeMaze,
                          C::SolveMaze,
                          C::ClearMaze,
                          C::ApplyMask,
                          C::ShowMaskGallery,
                          C::ShowTemplateGallery,
                          C::CheckUpdates,
                          C::Copy,
                          C::MazeSetup};

struct Case {
    const char* name;
    // The rows fill this in the order number of lattices, maze made, circular style.
    EnablingState state;
    // One letter per command of kRuled: 'e' enabled, '-' disabled.
    const char* expected;
};

TEST(EnablingRules, FollowLatticesMazeMadeAndStyle) {
    const Case cases[] = {
        {"no lattices", {0, false, false}, "-----------ee-e"},
        {"template", {3, false, false}, "eeeeeee--eeeeee"},
        {"maze made", {3, true, false}, "-----eeee--eeee"},
        {"circular template", {1, false, true}, "eeeeeee--e-eeee"},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < std::size(kRuled); ++i) {
            const bool want = c.expected[i] != '-';
            EXPECT_EQ(CommandEnabled(kRuled[i], c.state), want)
                << c.name << ": command " << kRuled[i];
        }
    }
}

TEST(EnablingRules, UnhandledCommandsAreDisabled) {
    const EnablingState laidOut{2, false, false};
    for (int id : {C::Undo, C::Cut, C::Paste}) EXPECT_FALSE(CommandEnabled(id, laidOut)) << id;
    // The document's state is the same in both calls, so only the third argument decides whether
    // saving is enabled.
    EXPECT_FALSE(CommandEnabled(C::FileSave, laidOut, false));
    EXPECT_TRUE(CommandEnabled(C::FileSave, laidOut, true));
}

TEST(EnablingRules, UndoAndRedoFollowTheHistory) {
    EnablingState s{2, true, false};
    s.canUndo = true;
    EXPECT_TRUE(CommandEnabled(C::Undo, s));
    EXPECT_FALSE(CommandEnabled(C::Redo, s));
    s.canRedo = true;
    s.latticeCount = 0;  // undo reaches a document without lattices too
    EXPECT_TRUE(CommandEnabled(C::Redo, s));
}

using MainWindowEnabling = ShellFixture;

std::string Enabled(MainWindow& w) {
    std::string s;
    for (int id : kRuled) s += w.Action(id)->isEnabled() ? 'e' : '-';
    return s;
}

// The real actions after each step of a maze's life.
TEST_F(MainWindowEnabling, ActionsFollowMakeSolveAndClear) {
    session->Document().Run().firstDocument = true;
    (void)session->NewDocument();  // the first reset of a run lays out nothing
    EXPECT_EQ(Enabled(*window), "-----------ee-e");

    NewLaidOutDocument();
    EXPECT_EQ(Enabled(*window), "eeeeeee--eeeeee");

    window->Dispatch(C::MakeMaze);
    EXPECT_EQ(session->Document().mazeMade, 1);
    EXPECT_EQ(Enabled(*window), "-----eeee--eeee");

    window->Dispatch(C::SolveMaze);
    EXPECT_EQ(Enabled(*window), "-----eeee--eeee");

    window->Dispatch(C::ClearMaze);
    EXPECT_EQ(Enabled(*window), "eeeeeee--eeeeee");
    for (int id : {C::Redo, C::Cut, C::Paste}) EXPECT_FALSE(window->Action(id)->isEnabled());

    // Undo and Redo follow the history, with the step's name in the menu and the tooltip.
    QAction* undo = window->Action(C::Undo);
    QAction* redo = window->Action(C::Redo);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "&Undo Clear Maze\tCtrl+Z");
    EXPECT_EQ(undo->toolTip(), "Undo Clear Maze");
    window->Dispatch(C::Undo);
    EXPECT_EQ(Enabled(*window), "-----eeee--eeee") << "solved again";
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_EQ(redo->text(), "&Redo Clear Maze\tCtrl+Shift+Z");
    EXPECT_EQ(undo->toolTip(), "Undo Solve Maze");
    for (int i = 0; i < 2; ++i) window->Dispatch(C::Undo);
    EXPECT_EQ(Enabled(*window), "eeeeeee--eeeeee");
    EXPECT_FALSE(undo->isEnabled()) << "a new document starts the history";
    EXPECT_EQ(undo->text(), "&Undo\tCtrl+Z");
    EXPECT_FALSE(session->IsModified());
    window->Dispatch(C::Redo);
    EXPECT_EQ(redo->toolTip(), "Redo Solve Maze");
    EXPECT_TRUE(session->IsModified());
}

// Masks from files reach the rings; the gallery's do not.
TEST_F(MainWindowEnabling, CircularStyleKeepsTheMaskGalleryDisabled) {
    store->WriteInt("size", "type", 40);
    NewLaidOutDocument();
    EXPECT_TRUE(window->Action(C::ApplyMask)->isEnabled());
    EXPECT_FALSE(window->Action(C::ShowMaskGallery)->isEnabled());
    EXPECT_TRUE(window->Action(C::Blacken)->isEnabled());
}

// A disabled command does nothing, also when it is dispatched directly.
TEST_F(MainWindowEnabling, DisabledCommandIsNotCarriedOut) {
    NewLaidOutDocument();
    // No maze has been made yet, so solving is disabled here and mazeMade must stay 0.
    window->Dispatch(C::SolveMaze);
    EXPECT_EQ(session->Document().mazeMade, 0);
}

}  // namespace
}  // namespace tarnwick::test

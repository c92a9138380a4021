// The session as the one door: one typed change per command, Undo and Redo with the modified
// flag following the saved state, commands refused while busy, loads without side effects.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <algorithm>
#include <functional>

#include "edit/document_commands.h"
#include "model/document_file.h"
#include "session_access.h"
#include "shell/command_ids.h"
#include "shell/document_session.h"
#include "shell/enabling.h"
#include "shell/main_window.h"
#include "shell/setup_run.h"
#include "shell/setup_sheet.h"
#include "shell_test_support.h"

namespace tarnwick::test {
namespace {

using DocumentSessionTest = ShellFixture;

std::vector<uint8_t> Bytes(MazeDocument& doc) {
    return SaveDocumentToBytes(doc);
}

std::vector<uint8_t> ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    return {b.begin(), b.end()};
}

// Each command, undo and redo emits one documentChanged and no whole-document update; a
// tool's drag is one step however many cells it writes.
TEST_F(DocumentSessionTest, OneChangePerCommandAndADragIsOneStep) {
    NewLaidOutDocument();
    MazeDocument& doc = MutableDocument(*session);
    QSignalSpy typed(session.get(), &DocumentSession::documentChanged);
    QSignalSpy whole(session.get(), &DocumentSession::changed);
    const std::vector<uint8_t> empty = Bytes(doc);

    session->BeginCellEdit("Blacken");
    for (int c = 0; c < 5; ++c) ASSERT_TRUE(session->EditCell({c, 1, 0}, CellState::Blackened));
    session->EndCellEdit();
    EXPECT_EQ(session->UndoText(), "Undo Blacken");
    EXPECT_TRUE(session->IsModified());
    const std::vector<uint8_t> blackened = Bytes(doc);

    session->MakeMaze();
    EXPECT_EQ(typed.count(), 1);
    EXPECT_TRUE(typed.takeFirst().at(0).value<DocumentChange>().allCells);
    const std::vector<uint8_t> grown = Bytes(doc);

    ASSERT_TRUE(session->Undo());
    EXPECT_EQ(Bytes(doc), blackened);
    ASSERT_TRUE(session->Undo());
    EXPECT_EQ(Bytes(doc), empty) << "the whole drag in one step";
    EXPECT_FALSE(session->IsModified()) << "back at the new document";
    const DocumentChange undone = typed.last().at(0).value<DocumentChange>();
    EXPECT_TRUE(undone.OnlyCells());
    EXPECT_EQ(undone.cells.size(), 5u);
    EXPECT_FALSE(session->Undo());

    ASSERT_TRUE(session->Redo());
    ASSERT_TRUE(session->Redo());
    EXPECT_EQ(Bytes(doc), grown) << "redo puts the grown maze back without growing again";
    EXPECT_TRUE(session->IsModified());
    EXPECT_EQ(typed.count(), 4);
    EXPECT_EQ(whole.count(), 0);
}

// Saving moves the clean state: undoing past it is a change, coming back to it is not.
TEST_F(DocumentSessionTest, TheSavedStateIsWhereModifiedEnds) {
    NewLaidOutDocument();
    session->MakeMaze();
    ASSERT_TRUE(session->SaveTo(Path("grown.qlt")).ok());
    EXPECT_FALSE(session->IsModified());
    session->SolveMaze();
    EXPECT_TRUE(session->IsModified());
    ASSERT_TRUE(session->Undo());
    EXPECT_FALSE(session->IsModified());
    ASSERT_TRUE(session->Undo());
    EXPECT_TRUE(session->IsModified()) << "before the saved maze";
    ASSERT_TRUE(session->Redo());
    EXPECT_FALSE(session->IsModified());
}

// While another operation holds the document (here the Maze Setup sheet's loop) commands,
// Undo and Redo are refused and change nothing.
TEST_F(DocumentSessionTest, CommandsUndoAndRedoAreRefusedWhileBusy) {
    NewLaidOutDocument();
    session->MakeMaze();
    MazeDocument& doc = MutableDocument(*session);
    // As the sheet opened on it (with the fitted cell size as its scale).
    std::vector<uint8_t> opened;
    bool refused = false;
    session->SetSetupSheetRunner([&](DocumentSession& s, const SetupSheetRequest&) {
        opened = Bytes(doc);
        refused = !s.Undo() && !s.Redo() && !s.Apply(ClearMazeCommand()).ok() &&
                  !s.EditCell({0, 0, 0}, CellState::Blackened);
        return false;
    });
    session->RunSetupSheet(0);
    EXPECT_TRUE(refused);
    EXPECT_EQ(Bytes(doc), opened);
    EXPECT_EQ(session->UndoText(), "Undo Make Maze") << "a cancelled sheet is no step";
}

// Only looking at the sheet is no step and leaves a saved document unmodified: Cancel, and Cancel
// to the loss question, though the sheet shows a drawn Fit To Page document's cell size as its
// scale and the document keeps it. Ring values typed before Cancel still reach a CIRCULAR maze.
TEST_F(DocumentSessionTest, LeavingTheSheetWithoutChangesIsNoStep) {
    struct Case {
        const char* what;
        int32_t style;
        bool pressOk;
        bool answerOk;
        std::function<void(SetupValues&)> edit;
        bool isStep;
    };
    const Case cases[] = {
        {"Cancel", CellStyle::Box, false, true, [](SetupValues&) {}, false},
        {"Cancel to the loss question", CellStyle::Box, true, false,
         [](SetupValues& v) { v.cellsWide += 2; }, false},
        {"OK with the values shown", CellStyle::Box, true, true, [](SetupValues&) {}, false},
        {"Cancel after new ring values", CellStyle::Circular, false, true,
         [](SetupValues& v) { v.innerCells += 3; }, true},
    };
    // The real sheet's operation, File New answered with OK, then the case's look at it.
    struct Host : SetupSheetHost {
        const Case* looking = nullptr;
        int questions = 0;
        bool RunSheet(SetupValues& v, int) override {
            if (!looking) return true;
            looking->edit(v);
            return looking->pressOk;
        }
        bool ConfirmLoss() override {
            ++questions;
            return !looking || looking->answerOk;
        }
        int32_t PanelVisible() override { return 0; }
        void SetPanelVisible(int32_t) override {}
        void RestartPanelReloadTimer() override {}
    } host;
    session->SetSetupSheetRunner(
        [&host](DocumentSession&, const SetupSheetRequest& request) { return request.run(host); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->WriteInt("size", "type", c.style);
        store->WriteInt("size", "Fittopage", 1);
        host.looking = nullptr;
        NewLaidOutDocument();
        MazeDocument& doc = MutableDocument(*session);
        ASSERT_TRUE(session->SaveTo(Path("looked.qlt")).ok());
        // Drawing computes the fitted cell size, which differs from the stored scale.
        (void)doc.CellStepX();
        (void)doc.CellStepY();
        const int32_t fitted = std::min(doc.CellWidth(), doc.CellHeight());
        if (c.style != CellStyle::Circular) {
            ASSERT_NE(fitted, doc.scale);
        }

        host.looking = &c;
        host.questions = 0;
        session->RunSetupSheet(1);
        EXPECT_EQ(host.questions, c.pressOk && !c.answerOk ? 1 : 0);
        EXPECT_EQ(session->IsModified(), c.isStep);
        EXPECT_EQ(session->CanUndo(), c.isStep);
        if (c.isStep) {
            EXPECT_EQ(session->UndoText(), "Undo Maze Setup");
        }
        if (c.style != CellStyle::Circular) {
            EXPECT_EQ(doc.scale, fitted) << "the shown scale stays";
        }
    }
}

// A damaged Open changes nothing and emits nothing; a good one emits the one initial update,
// starts a new history and lays the rings of a CIRCULAR maze out with the load.
TEST_F(DocumentSessionTest, OpenHasNoSideEffectsOnFailureAndOneChangeOnSuccess) {
    store->WriteInt("size", "type", CellStyle::Circular);
    NewLaidOutDocument();
    MazeDocument& doc = MutableDocument(*session);
    ASSERT_TRUE(doc.ringTable.has_value()) << "a new CIRCULAR document has its rings";
    session->MakeMaze();
    const QString good = Path("rings.qlt");
    ASSERT_TRUE(session->SaveTo(good).ok());
    session->ClearMaze();
    const std::vector<uint8_t> cleared = Bytes(doc);

    QFile damaged(Path("damaged.qlt"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("this is no maze");
    damaged.close();
    QSignalSpy typed(session.get(), &DocumentSession::documentChanged);
    QSignalSpy whole(session.get(), &DocumentSession::changed);
    QSignalSpy initial(session.get(), &DocumentSession::initialUpdate);
    QSignalSpy focus(session.get(), &DocumentSession::activateFirstView);
    EXPECT_FALSE(session->Open(Path("damaged.qlt")).ok());
    EXPECT_EQ(typed.count() + whole.count() + initial.count() + focus.count(), 0);
    EXPECT_EQ(Bytes(doc), cleared);
    EXPECT_EQ(session->UndoText(), "Undo Clear Maze") << "the history stays";
    EXPECT_TRUE(session->IsModified());

    ASSERT_TRUE(session->Open(good).ok());
    EXPECT_EQ(initial.count(), 1);
    EXPECT_EQ(typed.count() + whole.count() + focus.count(), 0);
    EXPECT_FALSE(session->CanUndo());
    EXPECT_FALSE(session->IsModified());
    EXPECT_TRUE(doc.ringTable.has_value()) << "the rings come with the load, not the drawing";
    EXPECT_EQ(Bytes(doc), ReadBytes(good));
}

// A saved grown maze opens as made, as it was saved: Solve Maze and Clear Maze are offered and
// the editing tools wait for Clear; a template opens as a template. The file is unchanged.
TEST_F(DocumentSessionTest, AGrownMazeOpensAsMade) {
    NewLaidOutDocument();
    const MazeDocument& doc = session->Document();
    const QString templateFile = Path("template.qlt");
    ASSERT_TRUE(session->SaveTo(templateFile).ok());
    session->MakeMaze();
    const QString grownFile = Path("grown.qlt");
    ASSERT_TRUE(session->SaveTo(grownFile).ok());

    struct Case {
        const char* name;
        QString file;
        bool made;
    };
    for (const Case& c : {Case{"grown", grownFile, true}, Case{"template", templateFile, false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(session->Open(c.file).ok());
        const EnablingState state = EnablingStateOf(doc);
        EXPECT_EQ(doc.mazeMade != 0, c.made);
        EXPECT_EQ(CommandEnabled(CommandId::SolveMaze, state), c.made);
        EXPECT_EQ(CommandEnabled(CommandId::ClearMaze, state), c.made);
        EXPECT_EQ(CommandEnabled(CommandId::Blacken, state), !c.made);
        EXPECT_FALSE(session->IsModified());
        EXPECT_FALSE(session->CanUndo());
        EXPECT_EQ(Bytes(MutableDocument(*session)), ReadBytes(c.file));
    }
    ASSERT_TRUE(session->Open(grownFile).ok());
    session->SolveMaze();
    EXPECT_EQ(session->UndoText(), "Undo Solve Maze");
}

}  // namespace
}  // namespace tarnwick::test

// The session as the one door: one typed change per command, Undo and Redo with the modified
// flag following the saved state, commands refused while busy, loads without side effects.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

#include "edit/document_commands.h"
#include "model/document_file.h"
#include "session_access.h"
#include "shell/document_session.h"
#include "shell/main_window.h"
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
    const std::vector<uint8_t> grown = Bytes(doc);
    bool refused = false;
    session->SetSetupSheetRunner([&](DocumentSession& s, const SetupSheetRequest&) {
        refused = !s.Undo() && !s.Redo() && !s.Apply(ClearMazeCommand()).ok() &&
                  !s.EditCell({0, 0, 0}, CellState::Blackened);
        return false;
    });
    session->RunSetupSheet(0);
    EXPECT_TRUE(refused);
    EXPECT_EQ(Bytes(doc), grown);
    EXPECT_EQ(session->UndoText(), "Undo Make Maze") << "a cancelled sheet is no step";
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

}  // namespace
}  // namespace tarnwick::test

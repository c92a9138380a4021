/*
 * Drives a main window through its commands and checks both what the user sees, such as title,
 * splitter, tool buttons and status bar, and what the session holds afterwards. Tests that edit,
 * grow or open a maze lay out a document first, because the one present at start-up has no
 * lattices. Questions are answered in two ways: a test replaces the window's callbacks with
 * lambdas, or it installs the default dialogs and arms OnNextModal before the call that blocks. A
 * callback replaced by a test must be set after InstallDefaultDialogs, or it would be overwritten.
 */
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "session_access.h"
#include "shell/command_ids.h"
#include "shell/file_dialogs.h"
#include "shell/maze_widget.h"
#include "shell/panel_pane.h"
#include "shell_test_support.h"

namespace tarnwick::test {
namespace {

namespace C = CommandId;

using MainWindowTest = ShellFixture;

TEST_F(MainWindowTest, NewWindowIsUntitled) {
    EXPECT_EQ(ShownTitle(*window), "Untitled - Tarnwick");
}

// The title's mark follows every way the flag changes: a cell edit, a save, File New.
TEST_F(MainWindowTest, TitleMarksAModifiedDocument) {
    NewLaidOutDocument();
    EXPECT_EQ(ShownTitle(*window), "Untitled - Tarnwick");
    session->EditCell({0, 0, 0}, 1);
    EXPECT_EQ(ShownTitle(*window), "Untitled* - Tarnwick");
    ASSERT_TRUE(session->SaveTo(Path("marked.qlt")).ok());
    EXPECT_EQ(ShownTitle(*window), "marked.qlt - Tarnwick");
    // Writing 0 counts as a change again, because the file was saved with 1 in this cell.
    session->EditCell({0, 0, 0}, 0);
    EXPECT_EQ(ShownTitle(*window), "marked.qlt* - Tarnwick");
    (void)session->NewDocument();
    EXPECT_EQ(ShownTitle(*window), "Untitled - Tarnwick");
}

// The panel asks for more than the whole height, then for a small row, then for less than
// its minimum.
TEST_F(MainWindowTest, SetPanelHeightSequence) {
    window->show();
    // The splitter's sizes mean something only once the window is really laid out on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QSplitter& splitter = window->Splitter();
    const QList<int> before = splitter.sizes();
    const int sum = before[0] + before[1];
    // The two bounds keep the requests below meaningful: 10000 must exceed the whole height, and
    // 100 must fit inside it.
    ASSERT_GT(sum, 100);
    ASSERT_LT(sum, 10000);

    // The first argument is the wanted height, the second the minimum. 10000 is cut down to the
    // sum of both rows, which shuts the maze row and makes the panel, pane 1, the active one.
    window->SetPanelHeight(10000, 1);
    EXPECT_EQ(splitter.sizes()[0], 0);
    EXPECT_EQ(window->panelHeight, sum);
    EXPECT_EQ(window->panelMinHeight, 1);
    EXPECT_EQ(window->ActivePane(), 1);

    // The maze row's height of 0 counts as -2.
    const int panelRow = splitter.sizes()[1];
    // A height that leaves room for the maze opens its row again and hands the activity back to
    // pane 0.
    window->SetPanelHeight(100, 100);
    EXPECT_EQ(window->panelHeight, 100);
    EXPECT_EQ(window->ActivePane(), 0);
    EXPECT_EQ(splitter.sizes()[1], 100);
    // With a panel row of 500, for example, the maze row should get 500 - 2 - 100 = 398, and
    // anything from 396 to 400 passes.
    EXPECT_NEAR(splitter.sizes()[0], panelRow - 2 - 100, 2);

    // The minimum wins over a smaller height: 50 is raised to 80, and both fields end up at 80.
    window->SetPanelHeight(50, 80);
    EXPECT_EQ(window->panelHeight, 80);
    EXPECT_EQ(window->panelMinHeight, 80);
    EXPECT_EQ(splitter.sizes()[1], 80);
}

TEST_F(MainWindowTest, SelectToolPressesOneButton) {
    NewLaidOutDocument();
    window->show();
    QToolBar& bar = window->EditToolBar();
    // Clicks the real button that the toolbar made for the action, so the whole path from mouse to
    // tool is tested. A failed ASSERT leaves only this lambda, not the test.
    auto click = [&](int id) {
        auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(window->Action(id)));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    };
    // Collects every tool whose action is checked. Comparing the result with a list of one
    // therefore also proves that the tool chosen before was released.
    auto pressed = [&] {
        std::vector<int> ids;
        for (int id : {C::ResetCell, C::Blacken, C::Whiten, C::Start, C::Stop, C::GrowFromSelector})
            if (window->Action(id)->isChecked()) ids.push_back(id);
        return ids;
    };
    click(C::Blacken);
    EXPECT_EQ(pressed(), std::vector<int>{C::Blacken});
    EXPECT_EQ(window->Maze().tool, EditTool::Blacken);
    click(C::Start);
    EXPECT_EQ(pressed(), std::vector<int>{C::Start});
    // A second click on the pressed button must not release it, as a plain checkable button would,
    // since some tool is always in use.
    click(C::Start);
    EXPECT_EQ(pressed(), std::vector<int>{C::Start});
    EXPECT_EQ(window->Maze().tool, EditTool::Start);

    // Make Maze disables START: its look goes, the tool stays; enabled again it stays unpressed.
    window->Dispatch(C::MakeMaze);
    EXPECT_TRUE(pressed().empty());
    EXPECT_EQ(window->Maze().tool, EditTool::Start);
    // Clearing the maze makes START available again, but nothing presses it on the user's behalf.
    window->Dispatch(C::ClearMaze);
    EXPECT_TRUE(pressed().empty());
    click(C::GrowFromSelector);
    EXPECT_EQ(pressed(), std::vector<int>{C::GrowFromSelector});
}

TEST_F(MainWindowTest, EditToolbarToggleKeepsTheTool) {
    NewLaidOutDocument();
    window->show();
    window->SelectTool(EditTool::Whiten);
    QAction* toggle = window->Action(C::EditToolbar);
    EXPECT_TRUE(toggle->isChecked());
    toggle->trigger();
    EXPECT_FALSE(window->EditToolBar().isVisible());
    EXPECT_FALSE(toggle->isChecked());
    // The tool is held by the maze widget, so hiding the bar does not touch it.
    EXPECT_EQ(window->Maze().tool, EditTool::Whiten);
    toggle->trigger();
    EXPECT_TRUE(window->EditToolBar().isVisible());
    EXPECT_TRUE(toggle->isChecked());
}

TEST_F(MainWindowTest, MinimumSizeWhilePanelVisible) {
    session->SetPanelVisible(true);
    // The minimum applies only while the panel takes up room. A size of 0 by 0 is Qt's way of
    // saying there is no minimum, so hiding the panel lifts the limit entirely.
    EXPECT_EQ(window->minimumSize(), QSize(600, 190));
    session->SetPanelVisible(false);
    EXPECT_EQ(window->minimumSize(), QSize(0, 0));
}

// The question before New on a modified document: Yes saves, No discards, Cancel keeps all.
TEST_F(MainWindowTest, SaveQuestionBeforeNew) {
    // For each answer: whether the file must exist afterwards, and whether New must have replaced
    // the document.
    struct Step {
        QMessageBox::StandardButton answer;
        bool saved;
        bool replaced;
    };
    const Step steps[] = {{QMessageBox::Cancel, false, false},
                          {QMessageBox::No, false, true},
                          {QMessageBox::Yes, true, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.answer);
        NewLaidOutDocument();
        const QString path = Path("question.qlt");
        // Removes what an earlier step may have left behind.
        QFile::remove(path);
        // Gives the document a path, so that Yes can save without asking for a name, and clears
        // the modified flag.
        ASSERT_TRUE(session->SaveTo(path).ok());
        // The file is deleted again while the session keeps its path. If it exists after New, only
        // the answer Yes can have written it.
        QFile::remove(path);
        window->Dispatch(C::MakeMaze);
        ASSERT_TRUE(session->IsModified()) << "a grown maze is a change";
        // Remembered to show that Cancel kept this very maze and did not put another in its place.
        const int seed = session->Document().seed;
        QStringList asked;
        // Takes the place of the message box: it records the question's text and returns the
        // step's answer at once. One entry in the list means that the user was asked exactly once.
        window->askSaveChanges = [&](const QString& text) {
            asked << text;
            return static_cast<int>(step.answer);
        };
        window->Dispatch(C::FileNew);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].startsWith("Save changes to ")) << asked[0].toStdString();
        EXPECT_EQ(QFile::exists(path), step.saved);
        // A new document has no grown maze, so mazeMade is 0 exactly when New went ahead. After
        // Cancel it is still set, and both sides of the comparison are false.
        EXPECT_EQ(session->Document().mazeMade == 0, step.replaced);
        // Cancel leaves the change pending, while No and Yes both end with a fresh, unmodified
        // document.
        EXPECT_EQ(session->IsModified(), !step.replaced);
        if (!step.replaced) {
            EXPECT_EQ(session->Document().seed, seed);
        }
    }
}

TEST_F(MainWindowTest, UnmodifiedDocumentIsNotQuestioned) {
    NewLaidOutDocument();
    int asked = 0;
    // The comma expression counts the call and then answers Cancel.
    window->askSaveChanges = [&](const QString&) { return ++asked, int(QMessageBox::Cancel); };
    window->Dispatch(C::FileNew);
    EXPECT_EQ(asked, 0);
}

TEST_F(MainWindowTest, CloseAsksAndCancelKeepsTheWindow) {
    NewLaidOutDocument();
    window->show();
    // A single edit is enough to make closing ask.
    session->EditCell({0, 0, 0}, CellState::Blackened);
    window->askSaveChanges = [](const QString&) { return int(QMessageBox::Cancel); };
    // close() returns false when the window refuses the close event, which is how Cancel reaches
    // the caller.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    window->askSaveChanges = [](const QString&) { return int(QMessageBox::No); };
    EXPECT_TRUE(window->close());
}

// A damaged file: the core's message in a message box, and the open maze stays.
TEST_F(MainWindowTest, OpenDamagedFileKeepsTheMaze) {
    NewLaidOutDocument();
    window->Dispatch(C::MakeMaze);
    const QString good = Path("good.qlt");
    // The session now has a path and a title of its own, and the failed Open must leave both
    // alone.
    ASSERT_TRUE(session->SaveTo(good).ok());
    const QString bad = Path("bad.qlt");
    {
        // The inner block ends the life of both files, which flushes and closes the copy before
        // the window opens it.
        QFile in(good), out(bad);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Keeping only the first 40 bytes cuts the document off early.
        out.write(in.readAll().left(40));
    }
    // The message is looked for in a real message box, so the default dialogs are needed. They go
    // in before chooseOpenFile is replaced below, or the replacement would be lost.
    window->InstallDefaultDialogs();
    const auto cells = Cells(session->Document());
    QString shown;
    // Armed before the command, because the message box blocks it. Any modal is closed, but the
    // text is taken only from a message box; with another kind, shown stays empty and the check
    // fails.
    OnNextModal([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) shown = box->text();
        modal->close();
    });
    window->chooseOpenFile = [&] { return bad; };
    window->Dispatch(C::FileOpen);
    EXPECT_EQ(shown, "Unexpected file format.");
    // Nothing read from the damaged file may reach the session: cells, mazeMade, path and title
    // are all still those of the good one.
    EXPECT_EQ(Cells(session->Document()), cells);
    EXPECT_EQ(session->Document().mazeMade, 1);
    EXPECT_EQ(session->Path(), QFileInfo(good).absoluteFilePath());
    EXPECT_EQ(ShownTitle(*window), "good.qlt - Tarnwick");
}

// Right after start-up there are no lattices: Save and Save As say why and write nothing,
// as the file could not be opened again.
TEST_F(MainWindowTest, SaveOfADocumentWithoutLatticesIsRefused) {
    // The refusal depends on this starting state, so it is asserted and not assumed.
    ASSERT_EQ(session->Document().latticeCount, 0);
    const QString path = Path("empty.qlt");
    QStringList errors;
    int asked = 0;
    window->showError = [&](const QString& text) { errors << text; };
    // Counts how often a name is asked for, and always gives the same path.
    window->chooseSaveFile = [&](const QString&) {
        ++asked;
        return path;
    };
    for (int id : {C::FileSave, C::FileSaveAs}) window->Dispatch(id);
    // The refusal comes before the question for a name, so the user does not pick a file in vain.
    EXPECT_EQ(asked, 0);
    // One message for each of the two commands. The size is asserted because errors[0] is read
    // next.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].contains("Lay out a maze first")) << errors[0].toStdString();
    EXPECT_FALSE(QFile::exists(path));

    NewLaidOutDocument();  // once laid out it saves
    window->Dispatch(C::FileSaveAs);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QFile::exists(path));
}

// Make Maze and Solve Maze that can do nothing say why in the status bar.
TEST_F(MainWindowTest, IdleMakeAndSolveSayWhy) {
    // A row names the cells to blacken, the last command to run and the text its message must
    // contain. A null reason stands for success, where the status bar reads Ready.
    struct Case {
        const char* name;
        std::function<bool(int column, int row)> blackened;
        int command;
        const char* reason;
    } cases[] = {
        {"all blackened", [](int, int) { return true; }, C::MakeMaze,
         "every cell is blackened"},
        // A wall of blackened cells parts START (top left) from STOP (bottom right): the growth
        // fills one side only.
        {"parted", [](int column, int) { return column == 3; }, C::SolveMaze,
         "no path joins START and STOP"},
        {"open", [](int, int) { return false; }, C::SolveMaze, nullptr},
    };
    // With 7 columns, the wall in column 3 leaves columns 0 to 2 on START's side and 4 to 6 on
    // STOP's. The sizes are stored before the loop, so that each new document is laid out with
    // them.
    store->WriteInt("size", "cellx", 7);
    store->WriteInt("size", "celly", 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewLaidOutDocument();
        // Taken after the layout, so that rows and columns are those of the document being edited.
        MazeDocument& doc = MutableDocument(*session);
        for (int r = 0; r < doc.rows; ++r)
            for (int col = 0; col < doc.columns; ++col)
                if (c.blackened(col, r)) session->EditCell({col, r, 0}, CellState::Blackened);
        // Without this, a message from the previous case or from the layout could be mistaken for
        // the command's.
        window->statusBar()->clearMessage();
        window->Dispatch(C::MakeMaze);
        // Solving needs a grown maze, so these cases run Make Maze first and judge only the
        // message that Solve leaves.
        if (c.command == C::SolveMaze) window->Dispatch(C::SolveMaze);
        const QString shown = window->statusBar()->currentMessage();
        if (c.reason)
            EXPECT_TRUE(shown.contains(c.reason)) << shown.toStdString();
        else
            EXPECT_EQ(shown, "Ready");
    }
}

// Every file dialog, the document's and the pictures', starts in the folder used last and
// offers all files besides its own kind.
TEST_F(MainWindowTest, FileDialogsStartInTheLastFolderWithAllFiles) {
    NewLaidOutDocument();
    // The folder must exist before anything can be saved into it.
    QDir(dir.path()).mkdir("last");
    const QString saved = Path("last/kept.qlt");
    window->chooseSaveFile = [&](const QString&) { return saved; };
    // Saving through the command makes the new folder the one used last, which the dialogs below
    // should start in.
    window->Dispatch(C::FileSaveAs);
    ASSERT_TRUE(QFile::exists(saved));
    // From here on the real dialogs are wanted, so the lambda used for saving is replaced.
    window->InstallDefaultDialogs();
    struct Seen {
        QString folder;
        QStringList filters;
    };
    // Arms a handler for the next dialog, so it is called before each chooser, which blocks until
    // its dialog closes. The handler copies what the dialog offers into the given Seen and then
    // cancels, which is why the choosers return an empty name.
    auto look = [](Seen* seen) {
        OnNextModal([seen](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(files, nullptr);
            seen->folder = files->directory().absolutePath();
            seen->filters = files->nameFilters();
            files->reject();
        });
    };
    Seen open, save, picture;
    look(&open);
    EXPECT_EQ(window->chooseOpenFile(), "");
    look(&save);
    EXPECT_EQ(window->chooseSaveFile("Untitled.qlt"), "");
    look(&picture);
    // The picture commands' shared helper is called directly, with the BMP filter as its example.
    EXPECT_EQ(AskSaveFileName(window.get(), kBmpFilter, "bmp"), "");
    for (const Seen* seen : {&open, &save, &picture}) {
        EXPECT_EQ(seen->folder, QFileInfo(saved).absolutePath());
        EXPECT_TRUE(seen->filters.contains("All files (*)")) << seen->filters.join(";").toStdString();
    }
}

TEST_F(MainWindowTest, OpenShowsTheMazeAndRemembersIt) {
    NewLaidOutDocument();
    window->Dispatch(C::MakeMaze);
    const QString path = Path("grown.qlt");
    ASSERT_TRUE(session->SaveTo(path).ok());
    // Copied before the maze is cleared, to compare with what Open brings back.
    const auto cells = Cells(session->Document());
    window->Dispatch(C::ClearMaze);
    // The spies are attached after the clearing, so they count only the signals sent by Open.
    QSignalSpy initial(session.get(), &DocumentSession::initialUpdate);
    QSignalSpy changes(session.get(), &DocumentSession::documentChanged);
    QSignalSpy wholeChanges(session.get(), &DocumentSession::changed);
    // The cleared maze is a change of its own: dropped, not saved.
    int asked = 0;
    // No lets Open go on without saving. Had the cleared maze been written to its path, the file
    // about to be read would have lost its grown cells.
    window->askSaveChanges = [&](const QString&) { return ++asked, int(QMessageBox::No); };
    window->chooseOpenFile = [&] { return path; };
    window->Dispatch(C::FileOpen);
    EXPECT_EQ(asked, 1);
    // Listeners hear of the opened document once, through initialUpdate. Either of the other
    // signals as well would make them do the work twice.
    EXPECT_EQ(initial.count(), 1) << "a good Open is one change";
    EXPECT_EQ(changes.count() + wholeChanges.count(), 0);
    EXPECT_FALSE(session->IsModified());
    EXPECT_FALSE(session->CanUndo()) << "an opened file starts a new history";
    EXPECT_EQ(Cells(session->Document()), cells);
    EXPECT_EQ(ShownTitle(*window), "grown.qlt - Tarnwick");
    // Asserted because first() must not be called on an empty list.
    ASSERT_FALSE(recent.Entries().isEmpty());
    EXPECT_EQ(recent.Entries().first(), QFileInfo(path).absoluteFilePath());
}

TEST_F(MainWindowTest, SetupCommandsOpenTheirPages) {
    NewLaidOutDocument();
    // Only the pages asked for by the three commands below are to be counted.
    sheetPages.clear();
    for (int id : {C::MazeSetup, C::PageSetup, C::PrintingPenWidth}) window->Dispatch(id);
    // The numbers are page positions in the setup sheet, in the order of the commands; none of the
    // three leads to page 1.
    EXPECT_EQ(sheetPages, (std::vector<int>{0, 2, 3}));
}

}  // namespace
}  // namespace tarnwick::test

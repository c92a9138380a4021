/*
 * Applies edit commands to documents built in memory and judges them largely by the bytes the
 * document saves to, so a snapshot taken before a step is the yardstick for its undo. A test fills
 * a fixture's document, builds a command, calls Apply, and where undo order matters hands the
 * command to a History, which then drives Undo and Redo on that same document. Apply comes before
 * Push, because the history takes over a command whose effect is already in the document. The
 * History tests at the end push a stub with a chosen size instead, so positions and byte totals
 * can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "edit/document_commands.h"
#include "edit/history.h"
#include "model/document_file.h"
#include "model/model_test_support.h"
#include "view/export_test_support.h"

namespace tarnwick::test {
namespace {

using Bytes = std::vector<uint8_t>;

// A template of the style at the counts, with the rings laid out as a CIRCULAR document
// gets them, a few cells blackened and erased, and a fixed seed.
void MakeTemplate(MazeDocument& doc, int style) {
    doc.style = style;
    doc.columns = style == CellStyle::Circular ? 1 : 9;
    doc.rows = style == CellStyle::Circular ? 1 : 7;
    doc.fitToPage = 1;
    // ASSERT needs a function returning void and leaves only this function when it fails, not the
    // calling test. The cell edits further down rely on the lattices and the latticeCount this
    // call sets up.
    ASSERT_TRUE(doc.LayoutLattices().ok());
    if (style == CellStyle::Circular) {
        // Both ring fields are set after the layout has produced lattices[0] and before
        // PrepareRingTable runs, so the table is prepared with them in place.
        doc.lattices[0]->ringCells = 8;
        doc.lattices[0]->innerRadiusFraction = 0.2;
        PrepareRingTable(doc);
        ASSERT_TRUE(doc.ringTable.has_value());
    }
    doc.SetCellState(2, 3, 0, CellState::Blackened);
    doc.SetCellState(4, 1, doc.latticeCount - 1, CellState::Erased);
    doc.seed = 4242;
}

// A mask that blackens a block, erases the right edge and keeps the rest in one piece.
std::shared_ptr<const LoadedBitmap> StripeMask() {
    // Pixels are pushed row by row, top row first in the loop. Pixel (3, 2) is black since 3 / 2
    // is 1 and 2 < 4, (3, 5) falls through to grey, and (6, 0) is white whatever its row.
    exporttest::Picture p{8, 8, {}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            p.pixels.push_back(x >= 6 ? 0xFFFFFF : x / 2 == 1 && y < 4 ? 0x000000 : 0x808080);
    auto picture = std::make_shared<LoadedBitmap>();
    // EXPECT rather than ASSERT, because this function returns a value and a failing ASSERT would
    // expand to a bare return.
    EXPECT_TRUE(picture->LoadFromMemory(exporttest::BmpBytes(p)).ok());
    return picture;
}

// Collects the cells into one command and closes it, so a whole drag is undone in one step. The
// caller still has to call Apply.
std::unique_ptr<Command> Drag(MazeDocument& doc, const std::string& name,
                              const std::vector<std::pair<CellRef, int>>& cells) {
    auto edit = std::make_unique<CellEditCommand>(name);
    for (const auto& [cell, value] : cells) edit->Add(doc, cell, value);
    edit->Close();
    return edit;
}

// The command is made by a function, not stored ready, because building an edit reads the
// document: make has to run after the earlier steps have been applied. The text in what only
// labels failures.
struct Step {
    const char* what;
    std::function<std::unique_ptr<Command>(MazeDocument&)> make;
};

// Every kind of command, in an order where each finds something to change.
std::vector<Step> Steps() {
    return {
        {"blacken drag",
         [](MazeDocument& d) {
             // Cell (0, 1) is listed twice, as when a drag crosses its own path, so undo has to
             // bring back the state from before the first visit. The last entry goes to the last
             // lattice, which is lattice 0 when there is just one.
             return Drag(d, "Blacken",
                         {{{0, 1, 0}, CellState::Blackened},
                          {{1, 1, 0}, CellState::Blackened},
                          {{0, 1, 0}, CellState::Blackened},
                          {{3, 2, d.latticeCount - 1}, CellState::Blackened}});
         }},
        {"start mark",
         [](MazeDocument& d) {
             auto edit = std::make_unique<CellEditCommand>("Start");
             // The mark flags and both cells go into the same command, so a single undo takes back
             // the marks together with the cells.
             edit->AddMarkFlags(d, MarkFlag::StartUsed | MarkFlag::StopUsed);
             edit->Add(d, {5, 4, 0}, CellState::Start);
             edit->Add(d, {1, 1, d.latticeCount - 1}, CellState::Stop);
             return std::unique_ptr<Command>(std::move(edit));
         }},
        {"mask", [](MazeDocument&) { return ApplyMaskCommand(StripeMask()); }},
        {"make", [](MazeDocument&) { return MakeMazeCommand(); }},
        {"solve", [](MazeDocument&) { return SolveMazeCommand(); }},
        {"clear", [](MazeDocument&) { return ClearMazeCommand(); }},
        {"grow from", [](MazeDocument&) { return GrowFromCommand({6, 5, 0}); }},
        {"layout",
         [](MazeDocument&) {
             return LayoutCommand("Maze Setup", [](MazeDocument& d) {
                 d.columns = 12;
                 d.rows = 11;
                 (void)d.ResetDocument(true);
                 // Set after ResetDocument, on the lattice that is there once the reset is done.
                 // The value 6 differs from the template's 8.
                 if (d.IsCircular()) d.lattices[0]->ringCells = 6;
                 return Status::OK();
             });
         }},
    };
}

// After every command and every undo the document saves to exactly the bytes it had at that
// point before; redo puts each result back without growing again.
TEST(Commands, EveryKindUndoesAndRedoesToTheSameBytes) {
    for (int style : {CellStyle::Box, CellStyle::TrapezoidBox, CellStyle::Circular}) {
        SCOPED_TRACE("style " + std::to_string(style));
        DocFixture f;
        MazeDocument& doc = *f.doc;
        MakeTemplate(doc, style);
        History history;
        // saved[i] is the document after i accepted commands, and names runs in step with it, with
        // "template" filling slot 0. If all eight steps are accepted, saved has nine entries and
        // undoing the eighth must give saved[7].
        std::vector<Bytes> saved{SaveDocumentToBytes(doc)};
        std::vector<const char*> names{"template"};
        for (const Step& step : Steps()) {
            std::unique_ptr<Command> c = step.make(doc);
            const Status status = c->Apply(doc);
            // A refused command is neither pushed nor recorded in saved and names, which keeps the
            // three in step for the undo and redo loops.
            if (!status.ok()) {
                // Only the mask refuses, on CIRCULAR, and then nothing changed.
                EXPECT_EQ(style, CellStyle::Circular) << step.what;
                EXPECT_EQ(SaveDocumentToBytes(doc), saved.back()) << step.what;
                continue;
            }
            history.Push(std::move(c));
            saved.push_back(SaveDocumentToBytes(doc));
            names.push_back(step.what);
            // Without this check a step that did nothing would pass its undo and redo comparisons
            // trivially.
            EXPECT_NE(saved.back(), saved[saved.size() - 2]) << step.what << " changed nothing";
        }
        for (size_t i = saved.size() - 1; i > 0; --i) {
            // ASSERT here, since after a missing undo the later comparisons would be one step off
            // and tell nothing.
            ASSERT_NE(history.Undo(doc), nullptr);
            EXPECT_EQ(SaveDocumentToBytes(doc), saved[i - 1]) << "undo of " << names[i];
        }
        EXPECT_FALSE(history.CanUndo());
        for (size_t i = 1; i < saved.size(); ++i) {
            ASSERT_NE(history.Redo(doc), nullptr);
            EXPECT_EQ(SaveDocumentToBytes(doc), saved[i]) << "redo of " << names[i];
        }
        EXPECT_FALSE(history.CanRedo());
    }
}

// Undo puts the generator back too: Make Maze after an undone one grows the same maze.
TEST(Commands, MakeMazeAfterUndoGrowsTheSameMaze) {
    for (int style : {CellStyle::Box, CellStyle::TrapezoidBox, CellStyle::Circular}) {
        DocFixture f;
        MazeDocument& doc = *f.doc;
        MakeTemplate(doc, style);
        History history;
        auto make = MakeMazeCommand();
        ASSERT_TRUE(make->Apply(doc).ok());
        const Bytes grown = SaveDocumentToBytes(doc);
        // Read before the undo, which puts the generator back to its state from before the growth.
        const uint32_t generator = doc.random.State();
        history.Push(std::move(make));
        history.Undo(doc);
        // A new command, not a redo: redo puts the recorded result back, while a second Apply has
        // to draw from the restored generator.
        auto again = MakeMazeCommand();
        ASSERT_TRUE(again->Apply(doc).ok());
        EXPECT_EQ(SaveDocumentToBytes(doc), grown) << style;
        EXPECT_EQ(doc.random.State(), generator) << style;
    }
}

// Each document has its own generator: a document grown inside another's growth (here, from
// the first one's drawing callback) leaves the first one's sequence alone.
TEST(Commands, TwoDocumentsGrownInterleavedGiveTheirOwnMazes) {
    struct Interleaver : DocumentViews {
        std::function<void()> onDraw;
        void DrawChangedCell(int, int, int) override {
            // The callback is swapped out before it is called, so it runs once, at the first cell
            // drawn, and later draws find it empty.
            if (onDraw) std::exchange(onDraw, nullptr)();
        }
    };
    auto grownAlone = [](int style, int32_t seed) {
        DocFixture f;
        MakeTemplate(*f.doc, style);
        // Replaces the fixed seed from MakeTemplate, so it has to follow that call.
        f.doc->seed = seed;
        f.doc->CreateMaze();
        return SaveDocumentToBytes(*f.doc);
    };
    for (int style : {CellStyle::Box, CellStyle::TrapezoidBox, CellStyle::Circular}) {
        const Bytes a = grownAlone(style, 11), b = grownAlone(style, 97);
        ASSERT_NE(a, b);

        Interleaver views;
        DocFixture first;
        MakeTemplate(*first.doc, style);
        first.doc->seed = 11;
        first.doc->animate = 1;
        first.doc->SetViews(&views);
        Bytes second;
        // Runs in the middle of the first document's CreateMaze. If no cell were ever drawn,
        // second would stay empty and the comparison with b would fail.
        views.onDraw = [&] {
            DocFixture other(555);
            MakeTemplate(*other.doc, style);
            other.doc->seed = 97;
            other.doc->CreateMaze();
            second = SaveDocumentToBytes(*other.doc);
        };
        first.doc->CreateMaze();
        first.doc->SetViews(nullptr);
        EXPECT_EQ(second, b) << style;
        EXPECT_EQ(SaveDocumentToBytes(*first.doc), a) << style;
    }
}

// A template saved after Make Maze and Clear Maze, opened again, grows a whole maze from the
// chosen cell, as a fresh template does, watched or not; so does one whose file carries stale
// frontier bits (the chosen cell among them), which no list holds after a load.
TEST(Commands, GrowFromACellOfAClearedSavedTemplateGrowsTheWholeMaze) {
    DocFixture made;
    Layout(*made.doc, CellStyle::Box, 100, 100);
    made.doc->seed = 3;
    for (int r = 30; r <= 45; ++r)
        for (int c = 30; c <= 60; ++c) made.doc->SetCellState(c, r, 0, CellState::Blackened);
    // The commands are temporaries that die after this statement: their effect stays in the
    // document, only the means to undo it is gone.
    ASSERT_TRUE(MakeMazeCommand()->Apply(*made.doc).ok());
    ASSERT_TRUE(ClearMazeCommand()->Apply(*made.doc).ok());
    const Bytes cleared = SaveDocumentToBytes(*made.doc);
    // Sets the bit straight on the cells, so the saved file claims a frontier that no list backs.
    // This comes after cleared was saved, which must stay without the added bits.
    for (MazeCell& cell : made.doc->lattices[0]->cells)
        if (!(cell.state & CellState::Blackened)) cell.state |= CellState::Frontier;
    const Bytes stale = SaveDocumentToBytes(*made.doc);
    for (const auto& [file, animate] : {std::pair{&cleared, 0}, {&cleared, 1}, {&stale, 0}, {&stale, 1}}) {
        SCOPED_TRACE(std::string(file == &stale ? "stale frontier bits, " : "") +
                     (animate ? "animated" : "unwatched"));
        RecordingViews views;
        DocFixture f;
        MazeDocument& doc = *f.doc;
        ASSERT_TRUE(LoadDocumentFromBytes(doc, *file).ok());
        doc.animate = animate;
        doc.SetViews(&views);
        // Row 50 lies below the blackened block, which ends at row 45, so the start cell is free.
        ASSERT_TRUE(GrowFromCommand({50, 50, 0})->Apply(doc).ok());
        doc.SetViews(nullptr);
        const TreeReport rep = CheckTree(doc);
        // The block spans columns 30 to 60 and rows 30 to 45, 31 * 16 = 496 cells, leaving 9504
        // for the maze. All of them connected by 9503 passages means a tree: no cell left out and
        // no loop.
        EXPECT_EQ(rep.mazeCells, 100 * 100 - 31 * 16);
        EXPECT_EQ(rep.connected, rep.mazeCells);
        EXPECT_EQ(rep.passages, rep.mazeCells - 1);
        EXPECT_FALSE(rep.frontierLeft);
    }
}

// The callback changes a setting and a cell before it reports failure, so the command has to roll
// back work already done; a callback failing at once would prove nothing.
TEST(Commands, AFailedCommandChangesNothingAndNamesNoCells) {
    DocFixture f;
    MazeDocument& doc = *f.doc;
    MakeTemplate(doc, CellStyle::Box);
    const Bytes before = SaveDocumentToBytes(doc);
    auto failing = LayoutCommand("Maze Setup", [](MazeDocument& d) {
        d.columns = 3;
        d.SetCellState(0, 0, 0, CellState::Erased);
        return Status::InvalidArgument("no");
    });
    EXPECT_FALSE(failing->Apply(doc).ok());
    EXPECT_EQ(SaveDocumentToBytes(doc), before);

    auto outside = std::make_unique<CellEditCommand>("Blacken");
    // The template has nine columns, so column 99 does not exist. Add answers false and records
    // nothing, which leaves the command empty.
    EXPECT_FALSE(outside->Add(doc, {99, 0, 0}, CellState::Blackened));
    EXPECT_FALSE(outside->Add(doc, {0, 0, 7}, CellState::Blackened));
    EXPECT_TRUE(outside->Empty());
}

// What a change names: the few cells of an edit, all cells of a growth, the whole layout.
TEST(Commands, ChangesNameWhatTheyTouched) {
    DocFixture f;
    MazeDocument& doc = *f.doc;
    MakeTemplate(doc, CellStyle::Box);
    auto drag = Drag(doc, "Blacken", {{{1, 1, 0}, 2}, {{2, 1, 0}, 2}});
    ASSERT_TRUE(drag->Apply(doc).ok());
    EXPECT_TRUE(drag->Change().OnlyCells());
    EXPECT_EQ(drag->Change().cells.size(), 2u);
    drag->Undo(doc);
    // The undo touched the same two cells, so the change has to go on naming them.
    EXPECT_EQ(drag->Change().cells.size(), 2u);

    auto make = MakeMazeCommand();
    ASSERT_TRUE(make->Apply(doc).ok());
    EXPECT_TRUE(make->Change().allCells);
    EXPECT_TRUE(make->Change().marks) << "the growth's start moved";
    EXPECT_FALSE(make->Change().layout);

    auto layout = LayoutCommand("Maze Setup", [](MazeDocument& d) {
        d.columns = 4;
        return d.LayoutLattices();
    });
    ASSERT_TRUE(layout->Apply(doc).ok());
    EXPECT_TRUE(layout->Change().layout);
    EXPECT_TRUE(layout->Change().settings);
}

// A Make Maze holds no more than one word per cell, a change of a third of the cells about a
// word per changed cell, an edit two words per cell.
TEST(Commands, BytesHeldFollowTheChangedCells) {
    DocFixture f;
    MazeDocument& doc = *f.doc;
    Layout(doc, CellStyle::Box, 200, 200);
    const size_t cellBytes = 200 * 200 * sizeof(MazeCell);
    auto make = MakeMazeCommand();
    ASSERT_TRUE(make->Apply(doc).ok());
    // Holding both a before and an after copy would take twice cellBytes and break this bound. The
    // 4096 bytes leave room for what is held besides cells.
    EXPECT_LE(make->BytesHeld(), cellBytes + 4096);
    EXPECT_GE(make->BytesHeld(), cellBytes);

    // A third of the cells: a bit per cell and a word per changed one, put back exactly.
    const Bytes grown = SaveDocumentToBytes(doc);
    RecordedCommand third("Blacken", [](MazeDocument& d) {
        // Rows 0, 3, up to 198 are 67 rows, so 13400 cells change, slightly over a third of 40000;
        // the 4096 in the bound absorbs the excess.
        for (int r = 0; r < d.rows; r += 3)
            for (int c = 0; c < d.columns; ++c) d.SetCellState(c, r, 0, CellState::Blackened);
        return Status::OK();
    });
    ASSERT_TRUE(third.Apply(doc).ok());
    const Bytes blackened = SaveDocumentToBytes(doc);
    // With four-byte cells, cellBytes / 32 is 5000 bytes, one bit for each of the 40000 cells. Two
    // words per changed cell would come to 107200 bytes, well over the limit of about 62400.
    EXPECT_LE(third.BytesHeld(), cellBytes / 3 + cellBytes / 32 + 4096);
    third.Undo(doc);
    EXPECT_EQ(SaveDocumentToBytes(doc), grown);
    third.Redo(doc);
    EXPECT_EQ(SaveDocumentToBytes(doc), blackened);

    auto edit = std::make_unique<CellEditCommand>("Blacken");
    // Row 7 is not one of the rows blackened above, as 7 is no multiple of 3.
    for (int c = 0; c < 100; ++c) edit->Add(doc, {c, 7, 0}, CellState::Blackened);
    edit->Close();
    ASSERT_TRUE(edit->Apply(doc).ok());
    // Called before measuring, so the bound applies to what the command keeps once its change has
    // been dropped.
    edit->ForgetChange();
    EXPECT_LE(edit->BytesHeld(), 100 * 8 + 256);
}

// A command that leaves the document alone and reports whatever size and undoability it was given,
// so the history's bookkeeping can be tested by itself.
struct Named : Command {
    explicit Named(std::string n, size_t bytes = 100, bool undo = true)
        : name(std::move(n)), bytes(bytes), undo(undo) {}
    std::string Name() const override { return name; }
    Status Apply(MazeDocument&) override { return Status::OK(); }
    void Undo(MazeDocument&) override { ++undone; }
    void Redo(MazeDocument&) override { ++redone; }
    const DocumentChange& Change() const override { return change; }
    void ForgetChange() override {}
    size_t BytesHeld() const override { return bytes; }
    bool CanUndo() const override { return undo; }
    std::string name;
    size_t bytes;
    bool undo;
    int undone = 0, redone = 0;
    DocumentChange change;
};

TEST(History, UndoRedoNamesAndTheCleanIndex) {
    DocFixture f;
    History h;
    EXPECT_TRUE(h.IsClean());
    EXPECT_EQ(h.UndoName(), "");
    h.Push(std::make_unique<Named>("Blacken"));
    h.Push(std::make_unique<Named>("Make Maze"));
    EXPECT_FALSE(h.IsClean());
    EXPECT_EQ(h.UndoName(), "Make Maze");
    h.MarkClean();  // saved here
    h.Undo(*f.doc);
    EXPECT_FALSE(h.IsClean());
    EXPECT_EQ(h.RedoName(), "Make Maze");
    EXPECT_EQ(h.UndoName(), "Blacken");
    h.Redo(*f.doc);
    EXPECT_TRUE(h.IsClean()) << "back at the saved state";

    h.Undo(*f.doc);
    // The clean mark was at position 2, and this push brings the history to position 2 again with
    // different content, so comparing positions alone would wrongly report it clean.
    h.Push(std::make_unique<Named>("Whiten"));
    EXPECT_FALSE(h.CanRedo()) << "a new command drops the redo list";
    EXPECT_EQ(h.Count(), 2u);
    // Three undos for two commands: the extra one must do no harm.
    for (int i = 0; i < 3; ++i) h.Undo(*f.doc);
    EXPECT_FALSE(h.IsClean()) << "the saved state was dropped with the redo list";

    // A command that cannot be undone empties the history and is not kept itself, hence the count
    // of 0.
    h.Push(std::make_unique<Named>("Open", 0, false));
    EXPECT_EQ(h.Count(), 0u);
    EXPECT_TRUE(h.IsClean()) << "what was just opened is clean";
}

TEST(History, OldestCommandsGoPastTheByteBound) {
    DocFixture f;
    History h(1000);
    // The fourth push makes 1200 bytes, so "0" goes and 900 remain; the fifth drops "1" the same
    // way, leaving "2", "3" and "4".
    for (int i = 0; i < 5; ++i) h.Push(std::make_unique<Named>(std::to_string(i), 300));
    EXPECT_EQ(h.Count(), 3u);
    EXPECT_LE(h.BytesHeld(), 1000u);
    EXPECT_EQ(h.UndoName(), "4");
    h.Push(std::make_unique<Named>("huge", 5000));
    EXPECT_EQ(h.Count(), 1u) << "the newest stays, however large";
    EXPECT_EQ(h.UndoName(), "huge");

    History clean(1000);
    clean.Push(std::make_unique<Named>("a", 400));
    clean.MarkClean();
    clean.Push(std::make_unique<Named>("b", 400));
    // This makes 1200 bytes, so "a" is dropped and the clean position moves from 1 to 0. Undoing
    // "c" and "b" then arrives at the state that was marked clean.
    clean.Push(std::make_unique<Named>("c", 400));
    clean.Undo(*f.doc);
    clean.Undo(*f.doc);
    EXPECT_TRUE(clean.IsClean()) << "the clean index moves with the dropped commands";
}

}  // namespace
}  // namespace tarnwick::test

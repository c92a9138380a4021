// The Maze Setup operation's steps with a scripted sheet: when it asks, what it keeps, what it
// writes and in which order, and what a new document takes from it.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "edit/document_commands.h"
#include "model/document_file.h"
#include "model/maze_document.h"
#include "model/maze_random.h"
#include "shell/setup_run.h"
#include "model/run_state.h"
#include "model/settings_store.h"

namespace tarnwick {
namespace {

// Cells compared as their four bytes.
std::vector<std::pair<int16_t, uint16_t>> Words(const CellLattice& l) {
    std::vector<std::pair<int16_t, uint16_t>> words;
    for (const MazeCell& c : l.cells) words.emplace_back(c.state, c.passages);
    return words;
}

// Remembers every write in order, as "section/name=value".
class RecordingStore : public MemorySettingsStore {
  public:
    void WriteInt(const std::string& section, const std::string& name, int value) override {
        writes.push_back(section + "/" + name + "=" + std::to_string(value));
        // Passed on to the memory store too, so a test can read a value back with ReadInt as well
        // as check the order of writes.
        MemorySettingsStore::WriteInt(section, name, value);
    }
    std::vector<std::string> writes;
};

// The sheet as a script: edit changes the values the sheet opened with.
class ScriptedHost : public SetupSheetHost {
  public:
    bool RunSheet(SetupValues& values, int startPage) override {
        // Copied before edit runs, so opened holds what the sheet showed and not what the script
        // made of it.
        opened = values;
        pages.push_back(startPage);
        // Tests set edit to nullptr for a sheet left untouched; calling an empty std::function
        // would throw.
        if (edit) edit(values);
        // The edits stay in values even when this returns false, so the Cancel tests show which of
        // them the caller ignores.
        return pressOk;
    }
    bool ConfirmLoss() override {
        ++questions;
        return answerOk;
    }
    int32_t PanelVisible() override { return panel; }
    void SetPanelVisible(int32_t visible) override { panel = visible; }
    void RestartPanelReloadTimer() override { ++timerRestarts; }

    std::function<void(SetupValues&)> edit;
    bool pressOk = true;
    bool answerOk = true;
    SetupValues opened;
    std::vector<int> pages;
    int questions = 0;
    int32_t panel = 0;
    int timerRestarts = 0;
};

// Views that count updates and send the reset's sheet to the scripted host.
class SheetViews : public DocumentViews {
  public:
    explicit SheetViews(ScriptedHost& host) : host_(host) {}
    void UpdateAllViews() override { ++updates; }
    bool RunSetupSheet(MazeDocument& doc, int page) override {
        // The namespace is needed: inside this class a plain RunSetupSheet finds the member, which
        // hides the free function of the same name.
        tarnwick::RunSetupSheet(doc, page, host_);
        return true;
    }
    int updates = 0;

  private:
    // Held by reference, so the host must outlive the views; the fixture declares it before them.
    ScriptedHost& host_;
};

struct SetupRunTest : testing::Test {
    SetupRunTest() : views(host) {
        doc = std::make_unique<MazeDocument>(store, &views, [] { return 1234; });
        // Left true, the first OnNewDocument would open no sheet and lay nothing out, as
        // FirstNewDocumentOfTheRunOpensNoSheet shows.
        run.firstDocument = false;
        doc->SetRunState(run);
        doc->animate = 0;
    }
    // A grown maze that a reset would throw away.
    void MakeMaze() {
        (void)doc->LayoutLattices();
        doc->CreateMaze();
        ASSERT_EQ(doc->mazeMade, 1);
        // Dropped so that the later checks of writes count just what the sheet itself causes.
        store.writes.clear();
    }
    void Run(int page = 0) { RunSetupSheet(*doc, page, host); }

    // The document is given the store, the views and the run state, so it is declared last and
    // destroyed first.
    RecordingStore store;
    ScriptedHost host;
    SheetViews views;
    RunState run;
    std::unique_ptr<MazeDocument> doc;
};

TEST_F(SetupRunTest, OkAfterStartUpLaysOutWithoutAskingAndWritesInOrder) {
    host.edit = [](SetupValues& v) { v.seed = 99; };
    Run();
    // No maze has been made yet, so there is nothing to lose and no question, although the lattice
    // is laid out anew.
    EXPECT_EQ(host.questions, 0);
    EXPECT_EQ(doc->latticeCount, 1);
    EXPECT_EQ(doc->lattices[0]->columns, 10);
    EXPECT_EQ(doc->random.State(), 99u);
    EXPECT_EQ(host.timerRestarts, 1);
    const std::vector<std::string> expected = {
        "Ads/VISIBLE=0",
        "PROB/CENTER=0",
        "PROB/N=1",
        "PROB/NE=1",
        "PROB/E=1",
        "PROB/SE=1",
        "PROB/S=1",
        "PROB/SW=1",
        "PROB/W=1",
        "PROB/NW=1",
        "PROB/RELATIVE=0",
        "size/animate=0",
        "size/penwidth=10",
        "size/ErasedVisible=0",
        "size/Fittopage=1",
        "size/cellx=10",
        "size/celly=10",
        "size/x=7999",
        "size/y=10499",
        "size/scale=400",
        "size/type=0",
        "size/CircularCells=10",
        "size/CircularPercentRad=4",
        "size/DeleteEnds=0",
    };
    // The whole list is compared, so a missing, an extra or a reordered write fails.
    EXPECT_EQ(store.writes, expected);
    EXPECT_GT(doc->RedrawCount(), 0u);
}

TEST_F(SetupRunTest, SettingsThatKeepTheLayoutAskNothingAndKeepTheMaze) {
    MakeMaze();
    const auto cells = Words(*doc->lattices[0]);
    host.panel = 0;
    // None of these values changes the style, the cell counts or the ring, so the grown lattice
    // can stay although the page, the scale and the pen differ.
    host.edit = [](SetupValues& v) {
        v.scale = 250;
        v.fitToPage = 0;
        v.pageWidth = 8.5f;
        v.pageHeight = 11;
        v.leftMargin = 0.7f;
        v.topMargin = 0.25f;
        v.penWidth = 0;
        v.seed = 4294967295u;
        v.erasedVisible = 1;
        v.showPanel = 1;
        v.animate = 1;
    };
    Run();
    EXPECT_EQ(host.questions, 0);
    EXPECT_EQ(doc->mazeMade, 1);
    EXPECT_EQ(Words(*doc->lattices[0]), cells);
    // The sheet's page and margin values become whole thousandths, which can land one below the
    // round number: 8.5 gives 8499, 11 gives 10999 and 0.7 gives 699, while 0.25 gives exactly
    // 250.
    EXPECT_EQ(doc->pageWidth, 8499);
    EXPECT_EQ(doc->pageHeight, 10999);
    EXPECT_EQ(doc->leftMargin, 699);
    EXPECT_EQ(doc->topMargin, 250);
    // The sheet's seed is unsigned and the document's is signed: 4294967295 has all 32 bits set,
    // which reads back as -1.
    EXPECT_EQ(doc->seed, -1);
    EXPECT_EQ(doc->scale, 250);
    EXPECT_EQ(host.panel, 1);
    EXPECT_EQ(doc->panelVisible, 1);
    EXPECT_EQ(store.ReadInt("size", "x", 0), 8499);
    EXPECT_EQ(store.ReadInt("size", "scale", 0), 250);
    EXPECT_EQ(store.ReadInt("size", "Fittopage", 1), 0);
    EXPECT_EQ(store.ReadInt("Ads", "VISIBLE", 0), 1);
    // An OK writes the full set, 24 values as in the ordered list above, and not just the ones
    // that changed.
    EXPECT_EQ(store.writes.size(), 24u);
}

TEST_F(SetupRunTest, NewCountsAskAndCancelKeepsTheMazeAndWritesNothing) {
    MakeMaze();
    const auto cells = Words(*doc->lattices[0]);
    const int updates = views.updates;
    host.edit = [](SetupValues& v) {
        v.cellsWide = 12;
        // Changed along with the count to show that a refused question drops the whole sheet: the
        // pen width stays 10 as well.
        v.penWidth = 0;
    };
    host.answerOk = false;
    Run();
    EXPECT_EQ(host.questions, 1);
    EXPECT_EQ(doc->mazeMade, 1);
    EXPECT_EQ(doc->columns, 10);
    EXPECT_EQ(doc->penWidth, 10);
    EXPECT_EQ(Words(*doc->lattices[0]), cells);
    EXPECT_TRUE(store.writes.empty());
    EXPECT_EQ(host.timerRestarts, 0);
    // The views are updated once even after a refusal, while the reload timer is left alone.
    EXPECT_EQ(views.updates, updates + 1);
    EXPECT_GT(doc->RedrawCount(), 0u);

    host.answerOk = true;
    Run();
    // The counter runs on from the first sheet, so 2 means that this second run asked once more.
    EXPECT_EQ(host.questions, 2);
    EXPECT_EQ(doc->mazeMade, 0);
    EXPECT_EQ(doc->lattices[0]->columns, 12);
    EXPECT_EQ(store.ReadInt("size", "cellx", 0), 12);
}

TEST_F(SetupRunTest, CancelKeepsOnlyTheScaleReplacementAndTheRingValues) {
    MakeMaze();
    doc->CellStepX();
    doc->CellStepY();
    host.pressOk = false;
    host.edit = [](SetupValues& v) {
        v.cellsWide = 3;
        v.innerCells = 7;
        v.innerPercent = 12.5f;
    };
    Run(2);
    // The page asked for is handed to the host unchanged.
    EXPECT_EQ(host.pages, std::vector<int>{2});
    // The sheet opens with 795 and not with the 400 that a default layout stores; the document
    // keeps 795 although the sheet is cancelled.
    EXPECT_EQ(host.opened.scale, 795);
    EXPECT_EQ(doc->scale, 795);
    EXPECT_EQ(doc->columns, 10);
    EXPECT_EQ(doc->mazeMade, 1);
    // The ring values reach the lattice in spite of Cancel, 7 cells and 12.5 / 100 = 0.125, while
    // the 3 columns asked for are dropped and 10 remain.
    EXPECT_EQ(doc->lattices[0]->ringCells, 7);
    EXPECT_EQ(doc->lattices[0]->innerRadiusFraction, double(12.5f / 100.0f));
    EXPECT_TRUE(store.writes.empty());
}

TEST_F(SetupRunTest, ZeroCountsAreStoredWhileTheDocumentGetsTheCountsThatFit) {
    host.edit = [](SetupValues& v) {
        // A count of 0 asks for as many cells as the page holds at the given scale.
        v.cellsWide = 0;
        v.cellsLong = 0;
        v.fitToPage = 0;
        v.scale = 400;
    };
    Run();
    // Read with -1 as the fallback, so a stored 0 can be told from a key that is absent.
    EXPECT_EQ(store.ReadInt("size", "cellx", -1), 0);
    EXPECT_EQ(store.ReadInt("size", "celly", -1), 0);
    // Whole cells only: 7999 / 400 is 19.99 and gives 19 columns, and 10249 / 400 is 25.6 and
    // gives 25 rows.
    EXPECT_EQ(doc->columns, 19);  // 7999 / 400
    EXPECT_EQ(doc->rows, 25);     // (10499 - 250) / 400
    ScriptedHost again;
    RunSetupSheet(*doc, 0, again);
    // The sheet opens from the document's counts and not from the zeros in the store.
    EXPECT_EQ(again.opened.cellsWide, 19);
    EXPECT_EQ(again.opened.cellsLong, 25);

    // Counts other than 0 are laid out first, so the counts that fit are what is stored.
    host.edit = [](SetupValues& v) {
        // At the scale of 400 still in force, 100 by 100 does not fit, so 19 and 25 are laid out
        // and stored.
        v.cellsWide = 100;
        v.cellsLong = 100;
    };
    Run();
    EXPECT_EQ(store.ReadInt("size", "cellx", -1), 19);
    EXPECT_EQ(store.ReadInt("size", "celly", -1), 25);
}

// A percent below 1 is stored as 0, which the sheet would show and then refuse; the stored
// ring values open the sheet within the bounds it checks.
TEST_F(SetupRunTest, StoredRingValuesOpenTheSheetWithinItsBounds) {
    host.edit = [](SetupValues& v) {
        v.style = CellStyle::Circular;
        v.innerPercent = 0.5f;
    };
    Run();
    // 0.5 is cut to a whole percent on its way to the store, which leaves 0.
    EXPECT_EQ(store.ReadInt("size", "CircularPercentRad", -1), 0);
    // Put into the store directly, so that both ring values lie below what the sheet accepts when
    // the reset below reads them.
    store.WriteInt("size", "CircularCells", 0);
    store.WriteInt("size", "type", CellStyle::Box);  // not CIRCULAR: the stored values show
    (void)doc->ResetDocument(true);
    host.edit = nullptr;
    Run();
    // Both stored zeros are raised to 1 as the sheet opens.
    EXPECT_EQ(host.opened.innerPercent, 1.0f);
    EXPECT_EQ(host.opened.innerCells, 1);
}

TEST_F(SetupRunTest, RingPercentIsStoredTruncatedAndGivenToTheFirstLattice) {
    host.edit = [](SetupValues& v) {
        v.style = CellStyle::Circular;
        v.innerCells = 8;
        v.innerPercent = 45.75f;
    };
    Run();
    // The store keeps whole percents, so 45.75 becomes 45 there, while the lattice below gets the
    // full fraction.
    EXPECT_EQ(store.ReadInt("size", "CircularPercentRad", 0), 45);
    EXPECT_EQ(store.ReadInt("size", "CircularCells", 0), 8);
    ASSERT_EQ(doc->latticeCount, 1);
    EXPECT_EQ(doc->lattices[0]->ringCells, 8);
    // Divided as float and then widened, as the exact comparison needs: a division in double gives
    // slightly different last digits. The next check allows for that with its tolerance.
    EXPECT_EQ(doc->lattices[0]->innerRadiusFraction, double(45.75f / 100.0f));
    EXPECT_NEAR(doc->lattices[0]->innerRadiusFraction, 0.4575, 1e-7);

    // Other ring values on a laid out CIRCULAR document ask before they throw it away.
    doc->mazeMade = 1;
    host.answerOk = false;
    // Just one ring value differs from the laid out document, 9 cells instead of 8, and that alone
    // must raise the question.
    host.edit = [](SetupValues& v) { v.innerCells = 9; };
    Run();
    EXPECT_EQ(host.questions, 1);
    EXPECT_EQ(doc->mazeMade, 1);
}

// A new document runs the sheet inside its reset and lays itself out again afterwards.
TEST_F(SetupRunTest, NewCircularDocumentTakesTheSheetsRingValues) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        // Set before OnNewDocument, whose reset takes the style from the store, so the sheet
        // already opens as CIRCULAR.
        store.WriteInt("size", "type", CellStyle::Circular);
        host.pressOk = ok;
        host.edit = [](SetupValues& v) {
            v.innerCells = 12;
            v.innerPercent = 30;
        };
        (void)doc->OnNewDocument();
        EXPECT_EQ(host.opened.style, CellStyle::Circular);
        EXPECT_EQ(host.opened.scale, 400) << "no -1 scale after the reset";
        ASSERT_EQ(doc->latticeCount, 1);
        // The ring values hold for OK and for Cancel alike: the layout that follows the sheet uses
        // them in both passes.
        EXPECT_EQ(doc->lattices[0]->ringCells, 12);
        EXPECT_EQ(doc->lattices[0]->innerRadiusFraction, double(30.0f / 100.0f));
        // The values handed over by the sheet are used up by that layout; left in place, they
        // could reach a later document.
        EXPECT_FALSE(doc->sheetRingValues);
    }
    // Loading and the sheet's own reset do not run the sheet and take nothing from it.
    doc->sheetRingValues = MazeDocument::RingValues{3, 50};
    (void)doc->ResetDocument(true);
    // The 3 cells left waiting above are not taken up by this reset.
    EXPECT_EQ(doc->lattices[0]->ringCells, 15);
}

TEST_F(SetupRunTest, FirstNewDocumentOfTheRunOpensNoSheet) {
    // Changed after the constructor passed run to SetRunState, so the test relies on the document
    // seeing the fixture's own object; run must therefore live as long as doc.
    run.firstDocument = true;
    (void)doc->OnNewDocument();
    EXPECT_TRUE(host.pages.empty());
    EXPECT_EQ(doc->latticeCount, 0);
    (void)doc->OnNewDocument();
    // One entry after two calls: the first opened no sheet and laid out no lattice, the second did
    // both.
    EXPECT_EQ(host.pages, std::vector<int>{0});
    EXPECT_EQ(doc->latticeCount, 1);
}

TEST_F(SetupRunTest, OkWithoutChangesStillWritesAndReseeds) {
    MakeMaze();
    host.edit = nullptr;
    Run();
    EXPECT_EQ(host.questions, 0);
    EXPECT_EQ(store.writes.size(), 24u);
    // The generator is set back to the document's seed even when nothing was edited, while the
    // maze already grown stays.
    EXPECT_EQ(doc->random.State(), static_cast<uint32_t>(doc->seed));
    EXPECT_EQ(doc->mazeMade, 1);
}

// The command line's make takes its options as a confirmed sheet with the same choices: the
// same document, grown from the same seed, saves to the same bytes.
TEST_F(SetupRunTest, CommandLineMakesWhatTheSheetLaysOut) {
    // The options and choose must state the same choices; a value given in just one of them would
    // make the saved bytes differ.
    struct Case {
        const char* name;
        QStringList options;
        std::function<void(SetupValues&)> choose;
    };
    const Case cases[] = {
        {"hex counts",
         {"--style", "hex", "--cells", "25x30", "--seed", "9"},
         [](SetupValues& v) {
             v.style = CellStyle::Hex;
             v.cellsWide = 25;
             v.cellsLong = 30;
             v.seed = 9;
         }},
        {"triangular scale and page",
         {"--style", "triangular", "--no-fit", "--scale", "300", "--pen", "30", "--page",
          "4999x3999", "--seed", "5"},
         [](SetupValues& v) {
             v.style = CellStyle::Triangular;
             v.fitToPage = 0;
             v.scale = 300;
             v.penWidth = 30;
             // The sheet takes 5 by 4, which it turns into 4999 by 3999; the command line's --page
             // is given in those converted numbers directly.
             v.pageWidth = 5.0f;
             v.pageHeight = 4.0f;
             v.seed = 5;
         }},
        {"octagon-box filling the page",
         {"--style", "octagon-box", "--no-fit", "--cells", "0x0", "--scale", "500", "--seed", "2"},
         [](SetupValues& v) {
             v.style = CellStyle::OctagonBox;
             v.fitToPage = 0;
             v.cellsWide = 0;
             v.cellsLong = 0;
             v.scale = 500;
             v.seed = 2;
         }},
        {"circular rings",
         {"--style", "circular", "--ring-cells", "12", "--ring-percent", "20", "--seed", "3"},
         [](SetupValues& v) {
             v.style = CellStyle::Circular;
             v.innerCells = 12;
             v.innerPercent = 20;
             v.seed = 3;
         }},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, since an OK writes its settings and the next case would
        // otherwise start from them.
        RecordingStore fresh;
        // The fixed 1234 does not decide the result, as each case sets a seed of its own in the
        // sheet.
        MazeDocument sheetDoc(fresh, &views, [] { return 1234; });
        sheetDoc.SetRunState(run);
        host.edit = c.choose;
        RunSetupSheet(sheetDoc, 0, host);
        PrepareRingTable(sheetDoc);
        ASSERT_TRUE(MakeMazeCommand()->Apply(sheetDoc).ok());
        // Taken after the maze is grown, so the comparison covers the settings, the layout and the
        // random steps together.
        const std::vector<uint8_t> fromSheet = SaveDocumentToBytes(sheetDoc);

        const QString out = folder.filePath(QStringLiteral("cli.qlt"));
        QProcess cli;
        cli.start(QStringLiteral(TARNWICK_CLI),
                  QStringList{"make"} + c.options + QStringList{"-o", out});
        ASSERT_TRUE(cli.waitForFinished(60000));
        // The cases share one output path, so a failed run must stop the test here, before the
        // file of an earlier case is read as this one's.
        ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Copied into unsigned bytes, the type that SaveDocumentToBytes returns, so that the two
        // vectors can be compared.
        const std::vector<uint8_t> fromCli(bytes.begin(), bytes.end());
        EXPECT_EQ(fromSheet, fromCli);
    }
}

}  // namespace
}  // namespace tarnwick

// tarnwick-cli's manners and the options that came with them: usage errors that say what to
// change, help and version, standard output for every format, marks and cells from the
// command line, shading of stored mazes, warnings that leave the file right.
#include <algorithm>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "cli_test_support.h"
#include "model/document_file.h"
#include "model/maze_document.h"
#include "model/settings_store.h"

namespace tarnwick {
namespace {

using namespace clitest;

class OptionsCliTest : public CliFixture {
  protected:
    // The cell states and mark flags of a saved document.
    struct Loaded {
        // Declared before doc, so it is destroyed after the document that was built on it. Being
        // on the heap, it also keeps its address when a Loaded is returned or moved.
        std::unique_ptr<MemorySettingsStore> store = std::make_unique<MemorySettingsStore>();
        std::unique_ptr<MazeDocument> doc;
    };
    // Reads a file of the test folder back through the model rather than the program. The check is
    // an EXPECT because ASSERT needs a function that returns void; after a failed load the test
    // goes on with the document as it then is.
    Loaded Load(const std::string& name) {
        Loaded l;
        l.doc = std::make_unique<MazeDocument>(*l.store);
        EXPECT_TRUE(LoadDocument(*l.doc, Path(name)).ok()) << name;
        return l;
    }
    // Counts the pixels of exactly 160,160,160, the grey looked for as shading. Softened edges of
    // black text can hit the same value by chance, so callers compare with a threshold and not
    // with zero.
    static int Grey(const QImage& image) {
        int grey = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                grey += image.pixelColor(x, y) == QColor(160, 160, 160);
        return grey;
    }
};

TEST_F(OptionsCliTest, UsageErrorsSayWhatToChange) {
    // The render cases below need a real document, so that what fails is the option and not the
    // input.
    ASSERT_EQ(Cli({"make", "--seed", "1", "-o", "in.qlt"}).status, 0);
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // The dpi bounds depend on the page. At 893 dpi the default page of 8 x 10.5 inches is about
    // 7144x9377, or 67.0 million pixels; at 81 dpi a page of 100 x 100 inches is 8100x8100, or
    // 65.6 million. One dpi more takes either past 67.1 million. A change of the default page
    // therefore changes the 893.
    const Case cases[] = {
        {{"make", "--page", "1x1", "-o", "out.qlt"}, "choose a larger --page"},
        {{"make", "--page", "1x1", "-o", "out.png"}, "choose a larger --page"},
        {{"make", "--style", "circular", "--ring-cells", "1000", "-o", "out.qlt"},
         "fewer --ring-cells"},
        {{"make", "--style", "circular", "--ring-cells", "1", "--ring-percent", "99.9", "-o",
          "out.qlt"},
         "smaller --ring-percent"},
        {{"make", "--dpi", "300", "-o", "out.svg"}, "--dpi applies only to .png"},
        {{"make", "--dpi", "300", "-o", "out.qlt"}, "--dpi applies only to .png"},
        {{"make", "--dpi", "300", "-o", "out.emf"}, "--dpi applies only to .png"},
        {{"make", "--dpi", "300", "-o", "out.bmp"}, "--dpi applies only to .png"},
        {{"render", "in.qlt", "--dpi", "300", "-o", "out.svg"}, "--dpi applies only to .png"},
        {{"make", "--dpi", "2400", "-o", "out.png"}, "at most 893 dpi"},
        {{"make", "--page", "99999x99999", "--dpi", "100", "-o", "out.png"}, "at most 81 dpi"},
        {{"make", "--seed", "1", "--seed", "2", "-o", "out.qlt"}, "--seed is given twice"},
        {{"make", "--solve", "--solve", "-o", "out.qlt"}, "--solve is given twice"},
        {{"render", "in.qlt", "-o", "out.png", "-o", "out.svg"}, "-o is given twice"},
        {{"make", "-o", "-"}, "needs --format"},
        {{"make", "-o", "-", "--format", "gif"}, "unknown --format"},
        {{"make", "--format", "png", "-o", "out.qlt"}, "--format applies only to -o -"},
        {{"make", "--cells", "5x5", "--start-mark", "5,0", "-o", "out.qlt"},
         "--start-mark 5,0 is not a cell"},
        {{"make", "--cells", "5x5", "--stop-mark", "0,0,1", "-o", "out.qlt"}, "is not a cell"},
        {{"make", "--start-mark", "1,1", "--hidden-start-mark", "2,2", "-o", "out.qlt"},
         "exclude each other"},
        {{"make", "--start-mark", "1,1,0,0", "-o", "out.qlt"}, "wrong form"},
        {{"make", "--cells", "5x5", "--blacken", "0,0,9,9", "-o", "out.qlt"}, "is not a cell"},
        {{"make", "--erase", "1", "-o", "out.qlt"}, "wrong form"},
        {{"make", "--start-mark", "1,1", "--hidden-stop-mark", "1,1", "-o", "out.qlt"},
         "START and STOP cannot share the cell 1,1"},
        {{"make", "--solve=yes", "-o", "out.qlt"}, "--solve takes no value"},
        {{"make", "--bmp-size", "65535x65535", "-o", "out.bmp"}, "--bmp-size"},
        {{"make", "--page", "250000x9999", "-o", "out.pdf"}, "PDF page"},
        {{"make", "--count", "3", "-o", "out.png"}, "needs one %d"},
        {{"make", "--count", "3", "-o", "out-%d-%d.png"}, "needs one %d"},
        {{"make", "--count", "3", "-o", "out-%s.png"}, "only %d"},
        {{"make", "--count", "3", "-o", "-", "--format", "png"}, "--count writes files"},
        {{"make", "--count", "0", "-o", "m%d.png"}, "--count must be between 1"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const CliRun r = Cli(c.args);
        // The first argument has to be the command, because the expected last line of the message
        // points to that command's own --help.
        EXPECT_TRUE(IsUsageError(r, c.args[0]));
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Looked at after each run, since the cases share a folder: the first trace that reports a
        // file names the case that wrote it.
        for (const char* out : {"out.qlt", "out.png", "out.svg", "out.emf", "out.bmp"})
            EXPECT_FALSE(fs::exists(Path(out))) << out;
    }
}

TEST_F(OptionsCliTest, HelpVersionAndStyleNamesInAnyCase) {
    const CliRun version = Cli({"--version"});
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 can match at the very start alone, so this means "begins with". The
    // version itself is left open.
    EXPECT_EQ(version.out.rfind("tarnwick-cli ", 0), 0u) << version.out;

    for (const char* command : {"make", "solve", "clear", "info", "render"}) {
        for (const char* flag : {"-h", "--help"}) {
            SCOPED_TRACE(std::string(command) + " " + flag);
            const CliRun help = Cli({command, flag});
            EXPECT_EQ(help.status, 0);
            // Help that was asked for goes to stdout and begins with the usage line of that
            // command, with status 0, unlike the hint after a usage error, which goes to stderr.
            EXPECT_EQ(help.out.rfind(std::string("Usage: tarnwick-cli ") + command, 0), 0u)
                << help.out;
            EXPECT_TRUE(help.err.empty());
        }
    }
    const CliRun makeHelp = Cli({"make", "--help"});
    for (const char* option :
         {"--start-mark", "--hidden-stop-mark", "--blacken", "--erase", "--dpi", "--format"})
        EXPECT_NE(makeHelp.out.find(option), std::string::npos) << option;

    // With the same seed the same style gives the same bytes, so equal files show that the
    // spelling chose the same style.
    ASSERT_EQ(Cli({"make", "--style", "octagon-box", "--seed", "4", "-o", "lower.qlt"}).status, 0);
    for (const char* name : {"Octagon-Box", "OCTAGON-BOX"}) {
        // This must stop the test on failure: other.qlt is reused, and the file of the round
        // before would otherwise be compared again.
        ASSERT_EQ(Cli({"make", "--style", name, "--seed", "4", "-o", "other.qlt"}).status, 0);
        EXPECT_EQ(ReadBytes(Path("other.qlt")), ReadBytes(Path("lower.qlt"))) << name;
    }
}

// The GNU forms of a command line: --opt=value, -- before a file that starts with a dash, the
// repeatable edits, help by command, and the seed make picked shown so it can be given again.
TEST_F(OptionsCliTest, CommandLinesInEveryUsualForm) {
    ASSERT_EQ(Cli({"make", "--cells", "7x7", "--seed", "9", "-o", "spaced.qlt"}).status, 0);
    ASSERT_EQ(Cli({"make", "--cells=7x7", "--seed=9", "-o", "equals.qlt"}).status, 0);
    EXPECT_EQ(ReadBytes(Path("equals.qlt")), ReadBytes(Path("spaced.qlt")));
    // The program runs inside the test folder and gets the bare name, so its argument really
    // starts with a dash. With Path() it would start with a slash and prove nothing.
    fs::copy_file(Path("spaced.qlt"), Path("-dash.qlt"));
    const CliRun dashed = Cli({"info", "--", "-dash.qlt"});
    EXPECT_EQ(dashed.status, 0) << dashed.err;
    EXPECT_NE(dashed.out.find("\"seed\": 9,"), std::string::npos);

    // The repeated edits add up instead of replacing one another. Blackened are 0,0 and the square
    // from 2,2 to 3,3, so 1 + 4 = 5 cells; erased are 6,6 and 5,5, so 2. Both the = form and the
    // spaced form are mixed in one line.
    const CliRun edits = Cli({"make", "--cells", "7x7", "--seed", "9", "--blacken", "0,0",
                              "--blacken", "2,2,3,3", "--erase=6,6", "--erase", "5,5", "-o",
                              "edits.qlt"});
    ASSERT_EQ(edits.status, 0) << edits.err;
    const CliRun counted = Cli({"info", "edits.qlt"});
    EXPECT_NE(counted.out.find("\"blackened\": 5,"), std::string::npos) << counted.out;
    EXPECT_NE(counted.out.find("\"erased\": 2,"), std::string::npos) << counted.out;

    for (const char* command : {"make", "solve", "clear", "render", "info", "book"}) {
        SCOPED_TRACE(command);
        const CliRun viaHelp = Cli({"help", command});
        EXPECT_EQ(viaHelp.status, 0);
        EXPECT_EQ(viaHelp.out, Cli({command, "--help"}).out);
    }
    std::string help;  // the words of the help, wrapping aside
    // Each run of white space becomes one space and leading space is dropped, so "a\n   b" turns
    // into "a b" and a phrase is found wherever the help wraps it. Looping over .out of the
    // returned value is sound, because the reference the loop binds keeps the whole CliRun alive.
    for (const char c : Cli({"make", "--help"}).out)
        if (!std::isspace(static_cast<unsigned char>(c)) || (!help.empty() && help.back() != ' '))
            help += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
    for (const char* shown : {"--count N", "(default: 10x10)", "(default: 7999x10499",
                              "(default: 150,", "(default: 1024x768)", "(default: box)",
                              "--blacken CELLS", "may be given many times"})
        EXPECT_NE(help.find(shown), std::string::npos) << shown;
    // There is no such command to point to, so the hint must name the program's general --help.
    EXPECT_TRUE(IsUsageError(Cli({"help", "frobnicate"}), ""));

    // Without --seed the seed is shown on stderr (stdout stays the picture's) and makes the
    // same maze again.
    const CliRun picked = Cli({"make", "--cells", "7x7", "-o", "picked.qlt"});
    ASSERT_EQ(picked.status, 0);
    // This has to hold before the seed is cut out below, as substr throws if the text is shorter
    // than the prefix.
    ASSERT_EQ(picked.err.rfind("tarnwick-cli: seed ", 0), 0u) << picked.err;
    // The prefix "tarnwick-cli: seed " has 19 characters and the line ends in a newline, which
    // makes the 20. For "tarnwick-cli: seed 42\n", 22 characters long, this takes 2 from position
    // 19: "42". A second line on stderr would end up in the seed and spoil the next make.
    const std::string seed = picked.err.substr(19, picked.err.size() - 20);
    ASSERT_EQ(Cli({"make", "--cells", "7x7", "--seed", seed, "-o", "again.qlt"}).status, 0);
    EXPECT_EQ(ReadBytes(Path("again.qlt")), ReadBytes(Path("picked.qlt")));
}

// Output that cannot be written is a failure, not a silent success.
TEST_F(OptionsCliTest, StandardOutputThatCannotBeWrittenFails) {
    // On Linux each write to /dev/full fails with "No space left on device", which stands in for a
    // full disk.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ASSERT_EQ(Cli({"make", "--seed", "1", "-o", "m.qlt"}).status, 0);
    // Short texts such as the version can sit in a buffer until the program ends, so the failure
    // may not show before the last flush. The longer outputs may meet it earlier.
    for (const std::string& args : {std::string("--help"), std::string("--version"),
                                    std::string("make --help"), std::string("info m.qlt"),
                                    std::string("make --seed 1 -o - --format svg")}) {
        SCOPED_TRACE(args);
        // Cli() sends stdout to a file of its own, so the command is built here. The arguments go
        // in unquoted for the shell to split, and TARNWICK_CLI has to be a string literal to be
        // joined to its neighbours.
        const std::string command = "cd '" + dir_.string() + "' && '" TARNWICK_CLI "' " + args +
                                    " >/dev/full 2>'" + dir_.string() + "/err'";
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WEXITSTATUS(raw), 1);
        EXPECT_NE(Slurp(dir_ / "err").find("tarnwick-cli: standard output: No space left on device"),
                  std::string::npos)
            << Slurp(dir_ / "err");
    }
}

// A page that no picture can show is refused by every command that draws, naming the file
// and its page; the .qlt, which holds any page, is still written.
TEST_F(OptionsCliTest, PagesNoPictureCanShowAreRefusedNamingTheInput) {
    { std::ofstream(Path("zeros.qlt"), std::ios::binary) << std::string(200, '\0'); }
    // The wide document is built in this process with the model's own code, so the commands below
    // meet the page as stored data and not as an option of theirs.
    MemorySettingsStore store;
    MazeDocument wide(store);
    (void)wide.ResetDocument(true);
    (void)wide.LayoutLattices();
    // Set after the layout, so the cells stay those of the default page and just the stored width
    // changes. It is 300 inches, beyond the 200 that the PDF message allows a side.
    wide.pageWidth = 300000;
    const Bytes wideBytes = SaveDocumentToBytes(wide);
    { std::ofstream(Path("wide.qlt"), std::ios::binary).write(
          reinterpret_cast<const char*>(wideBytes.data()), wideBytes.size()); }
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The 200 zero bytes do load as a document, one whose page is 0x0. The refusal is about the
    // page and not about the file format, as the plain copy to x.qlt at the end confirms.
    const std::string zeros = "tarnwick-cli: zeros.qlt: the page 0x0 has no area\n";
    std::vector<Case> cases;
    // Three commands with five formats make 15 cases with one and the same message; the two for
    // the wide page follow.
    for (const char* command : {"render", "solve", "clear"})
        for (const char* out : {"x.png", "x.svg", "x.pdf", "x.bmp", "x.emf"})
            cases.push_back({{command, "zeros.qlt", "-o", out}, zeros});
    cases.push_back({{"render", "wide.qlt", "-o", "x.pdf"},
                     "tarnwick-cli: wide.qlt: the page 300000x10499 is larger than a PDF page "
                     "can be (200 inches a side)\n"});
    // At the default 150 dpi the page would be 45000x1575, about 70.9 million pixels. At 145 it is
    // 43500 by about 1523, or 66.3 million, and at 146 it passes 67.1 million.
    cases.push_back({{"render", "wide.qlt", "-o", "x.png"},
                     "tarnwick-cli: wide.qlt: the page 300000x10499 is too large for a PNG "
                     "picture at 150 dpi (at most 145 dpi)\n"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[3]);
        const CliRun r = Cli(c.args);
        // Status 1 and not 2: the command line is in order and the fault lies in the input, so no
        // hint to --help is expected either.
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(fs::exists(Path(c.args[3])));
    }
    // At 100 dpi the same page is 30000x1050 pixels, which fits. These two runs have to come after
    // the loop, because it checks that x.png does not exist.
    EXPECT_EQ(Cli({"render", "wide.qlt", "--dpi", "100", "-o", "x.png"}).status, 0);
    EXPECT_EQ(Cli({"render", "zeros.qlt", "-o", "x.qlt"}).status, 0);
}

// -o - writes the same bytes the file would get, for every format.
TEST_F(OptionsCliTest, StandardOutputTakesEveryFormat) {
    for (const char* format : {"qlt", "png", "svg", "pdf", "bmp", "emf"}) {
        SCOPED_TRACE(format);
        const std::string file = std::string("m.") + format;
        ASSERT_EQ(Cli({"make", "--cells", "6x5", "--seed", "3", "--solve", "-o", file}).status, 0);
        const CliRun piped = Cli(
            {"make", "--cells", "6x5", "--seed", "3", "--solve", "-o", "-", "--format", format});
        EXPECT_EQ(piped.status, 0) << piped.err;
        // Equal bytes from two runs also mean that no format may store something that changes
        // between them, such as the time of writing.
        EXPECT_EQ(piped.out, Slurp(Path(file)));
    }
    ASSERT_EQ(Cli({"make", "--seed", "3", "-o", "in.qlt"}).status, 0);
    // The format name is taken with a leading dot and in capitals too.
    const CliRun solved = Cli({"solve", "in.qlt", "-o", "-", "--format", ".QLT"});
    EXPECT_EQ(solved.status, 0) << solved.err;
    EXPECT_FALSE(solved.out.empty());
}

// The marks and cells as the START, STOP, Blacken and Whiten tools set them: the whole state
// word, the used flags, before growth.
TEST_F(OptionsCliTest, MarksAndCellsAsTheToolsSetThem) {
    struct Case {
        std::vector<std::string> options;
        // The cell to look at and the state word it must have, leaving out the Frontier bit.
        int column, row, state;
    };
    // The form with three numbers, 0,1,0, names the same cell as 0,1. The rectangle 4,4,1,2 is
    // given from its far corner and spans columns 1 to 4 and rows 2 to 4, so 3,3 lies inside it;
    // 0,4,4,4 is part of the last row, with 4,4 as its end.
    const Case cases[] = {
        {{"--start-mark", "2,3"}, 2, 3, CellState::Start},
        {{"--hidden-start-mark", "2,3"}, 2, 3, CellState::Start | CellState::Hidden},
        {{"--stop-mark", "0,1"}, 0, 1, CellState::Stop},
        {{"--hidden-stop-mark", "0,1,0"}, 0, 1, CellState::Stop | CellState::Hidden},
        {{"--blacken", "1,1"}, 1, 1, CellState::Blackened},
        {{"--blacken", "4,4,1,2"}, 3, 3, CellState::Blackened},
        {{"--erase", "0,4,4,4"}, 4, 4, CellState::Erased},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[0] + " " + c.options[1]);
        std::vector<std::string> args = {"make", "--cells", "6x5", "--seed", "8"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"-o", "m.qlt"});
        const CliRun r = Cli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        Loaded l = Load("m.qlt");
        const CellLattice& cells = *l.doc->lattices[0];
        // Frontier is masked out and the other bits are compared as a whole, so a flag too many
        // fails as surely as one that is absent.
        EXPECT_EQ(cells.CellAt(c.column, c.row).state & ~CellState::Frontier, c.state);
        // A hidden mark carries the Start or Stop bit as well, so it counts as used just like a
        // visible one.
        const bool start = c.state & CellState::Start, stop = c.state & CellState::Stop;
        EXPECT_EQ((l.doc->markFlags & MarkFlag::StartUsed) != 0, start);
        EXPECT_EQ((l.doc->markFlags & MarkFlag::StopUsed) != 0, stop);
        // A placed mark replaces the default one.
        if (start) {
            // Without the option START is in the first cell and STOP in the last, which in a maze
            // of 6 columns and 5 rows is 5,4.
            EXPECT_FALSE(cells.CellAt(0, 0).state & CellState::Start);
        }
        if (stop) {
            EXPECT_FALSE(cells.CellAt(5, 4).state & CellState::Stop);
        }
        if (c.state & (CellState::Blackened | CellState::Erased)) {
            // A blackened or erased cell is no part of the maze, so the growth may not have opened
            // a way into it.
            EXPECT_EQ(cells.CellAt(c.column, c.row).passages, 0);
        }
    }
    // A rectangle takes its corners in either order and every cell between.
    ASSERT_EQ(Cli({"make", "--cells", "6x5", "--seed", "8", "--blacken", "4,4,1,2", "-o", "r.qlt"})
                  .status,
              0);
    Loaded r = Load("r.qlt");
    int blackened = 0;
    for (const MazeCell& cell : r.doc->lattices[0]->cells)
        blackened += (cell.state & CellState::Blackened) != 0;
    // Columns 1 to 4 and rows 2 to 4 give 4 * 3 = 12 cells. Counting over the whole lattice also
    // catches a cell blackened outside the rectangle.
    EXPECT_EQ(blackened, 4 * 3);
}

TEST_F(OptionsCliTest, WarningsLeaveTheFileRight) {
    // A wall of blackened cells parts START from STOP: the solve says so.
    const CliRun parted = Cli({"make", "--cells", "5x5", "--seed", "3", "--blacken", "0,2,4,2",
                               "--solve", "-o", "parted.qlt"});
    // A maze without a path is still a valid result, so the run succeeds and the news is a warning
    // on stderr.
    EXPECT_EQ(parted.status, 0);
    EXPECT_NE(parted.err.find("no path joins START and STOP"), std::string::npos) << parted.err;
    // The same maze size and seed without the black row: the warning must come from the missing
    // path and not from --solve itself.
    const CliRun joined = Cli({"make", "--cells", "5x5", "--seed", "3", "--solve", "-o", "j.qlt"});
    EXPECT_EQ(joined.status, 0);
    EXPECT_EQ(joined.err.find("no path"), std::string::npos) << joined.err;

    // A black mask over the START mark.
    QImage black(4, 4, QImage::Format_RGB32);
    black.fill(Qt::black);
    // The mask has as many pixels as the maze has cells. It is black at 1,1, where START is put,
    // and not at the far corner 3,3.
    black.setPixelColor(3, 3, Qt::gray);
    ASSERT_TRUE(black.save(QString::fromStdString(Path("mask.bmp")), "BMP"));
    const CliRun covered = Cli({"make", "--cells", "4x4", "--seed", "3", "--start-mark", "1,1",
                                "--mask", "mask.bmp", "-o", "c.qlt"});
    EXPECT_EQ(covered.status, 0);
    EXPECT_NE(covered.err.find("the mask covers the START mark at 1,1"), std::string::npos)
        << covered.err;
    EXPECT_TRUE(fs::exists(Path("c.qlt")));

    // Cells smaller than a pixel: 200 cells across a one-inch page at 150 dpi.
    const CliRun small = Cli({"make", "--cells", "200x200", "--page", "999x999", "--seed", "1",
                              "--dpi", "150", "-o", "s.png"});
    // The 150 pixels across for 200 cells leave 0.75 of a pixel each. A resolution given by the
    // user is kept, so the warning has to name the options that would help, in a single line.
    EXPECT_EQ(small.status, 0);
    EXPECT_NE(small.err.find("--dpi"), std::string::npos) << small.err;
    EXPECT_NE(small.err.find("--page"), std::string::npos) << small.err;
    EXPECT_EQ(std::count(small.err.begin(), small.err.end(), '\n'), 1) << small.err;
    EXPECT_TRUE(fs::exists(Path("s.png")));
    // Without --dpi the resolution rises until the cells are legible, and one line says so.
    const CliRun raised =
        Cli({"make", "--cells", "200x200", "--page", "999x999", "--seed", "1", "-o", "r.png"});
    EXPECT_EQ(raised.status, 0);
    EXPECT_NE(raised.err.find("dpi"), std::string::npos) << raised.err;
    EXPECT_EQ(std::count(raised.err.begin(), raised.err.end(), '\n'), 1) << raised.err;
    // At 1200 dpi a cell has 1200 / 200 = 6 pixels, and a pen of 1 leaves it open, so nothing is
    // left to warn of. The seed is given, so stderr can be quite empty.
    const CliRun fine = Cli({"make", "--cells", "200x200", "--page", "999x999", "--seed", "1",
                             "--dpi", "1200", "--pen", "1", "-o", "f.png"});
    EXPECT_EQ(fine.status, 0);
    EXPECT_TRUE(fine.err.empty()) << fine.err;
}

// A solved maze that went through a file keeps its shading: solve marks the maze as made,
// render does with --made; the .qlt that solve writes is the plain solve of the stored maze.
TEST_F(OptionsCliTest, StoredMazesKeepTheirShading) {
    ASSERT_EQ(Cli({"make", "--cells", "8x8", "--seed", "5", "-o", "m.qlt"}).status, 0);
    ASSERT_EQ(Cli({"solve", "m.qlt", "-o", "s.png"}).status, 0);
    // The solve and the drawing happen in one run here, and the shaded path covers far more than
    // the stray grey of the caption.
    EXPECT_GT(Grey(QImage(QString::fromStdString(Path("s.png")))), 1000);

    // The expected bytes come from the model directly: load the same file, solve, save. If the
    // marking that solve does for its pictures changed the file it writes, the two would differ.
    ASSERT_EQ(Cli({"solve", "m.qlt", "-o", "s.qlt"}).status, 0);
    MemorySettingsStore store;
    MazeDocument doc(store);
    ASSERT_TRUE(LoadDocument(doc, Path("m.qlt")).ok());
    doc.SolveMaze();
    EXPECT_EQ(ReadBytes(Path("s.qlt")), SaveDocumentToBytes(doc));

    // The file already holds the solution, yet without --made it is drawn unshaded. The next
    // render differs in that option alone, so the shading can be put down to it.
    ASSERT_EQ(Cli({"render", "s.qlt", "-o", "plain.png"}).status, 0);
    EXPECT_LT(Grey(QImage(QString::fromStdString(Path("plain.png")))), 100);  // the caption's edges
    ASSERT_EQ(Cli({"render", "s.qlt", "--made", "-o", "made.png"}).status, 0);
    EXPECT_GT(Grey(QImage(QString::fromStdString(Path("made.png")))), 1000);
}

// A file that is not a document is refused with the document's message, whatever the command.
TEST_F(OptionsCliTest, APictureIsNotADocument) {
    // A well-formed bitmap, so the file can be opened and read and fails for its contents alone.
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(QString::fromStdString(Path("p.bmp")), "BMP"));
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"solve", "p.bmp", "-o", "out.qlt"},
                                               {"render", "p.bmp", "-o", "out.png"},
                                               {"info", "p.bmp"}}) {
        SCOPED_TRACE(args[0]);
        const CliRun r = Cli(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("Unexpected file format."), std::string::npos) << r.err;
        // For info the result itself goes to stdout, so nothing of it may appear before the file
        // has been recognised.
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_FALSE(fs::exists(Path("out.qlt")));
    EXPECT_FALSE(fs::exists(Path("out.png")));
}

// On a terminal the growth counts to 100 % and stops there; render shows its drawing too.
TEST_F(OptionsCliTest, ProgressOnATerminalEndsAtOneHundred) {
    // script runs a command on a pseudo-terminal. Cli() can't stand in for it, because it sends
    // both outputs to files and the program would see no terminal.
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
    const std::string log = Path("terminal.log");
    // What the terminal shows of a make with these options.
    auto onTerminal = [&](const std::string& options) {
        // With -e script returns the program's own status, so the check below is about make and
        // not about script. The command stands in double quotes inside the shell line, so the
        // options may hold none themselves.
        const std::string run = "cd '" + dir_.string() + "' && XDG_CONFIG_HOME='" + dir_.string() +
                                "/config' HOME='" + dir_.string() +
                                "' script -qec \"'" TARNWICK_CLI "' make " + options + "\" '" +
                                log + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(run.c_str()), 0);
        // script starts its log afresh on each call, so the text is that of the latest run, with
        // stdout and stderr together as a terminal shows them.
        return Slurp(log);
    };
    const std::string shown = onTerminal("--cells 600x600 --seed 2 --solve -o m.png");
    EXPECT_NE(shown.find("making the maze: 100 %, done"), std::string::npos) << shown;
    EXPECT_NE(shown.find("writing the output: 100 %, done"), std::string::npos) << shown;
    EXPECT_NE(shown.find("solving the maze: 100 %, done"), std::string::npos) << shown;
    // Checks each percentage shown, not just the last. For "57 %" at is the space, from walks back
    // over the two digits and stoi reads 57. A " %" with no digit right before it would make stoi
    // throw, so other texts on the terminal must avoid that.
    for (size_t at = 0; (at = shown.find(" %", at)) != std::string::npos; ++at) {
        size_t from = at;
        while (from > 0 && std::isdigit(static_cast<unsigned char>(shown[from - 1]))) --from;
        EXPECT_LE(std::stoi(shown.substr(from, at - from)), 100);
    }

    // A message in the middle of the progress starts on a line of its own: here the seed
    // before the growth and the parted marks after the solve.
    const std::string lines = onTerminal("--cells 600x600 --blacken 0,300,599,300 --solve -o p.png");
    EXPECT_NE(lines.find("tarnwick-cli: seed "), std::string::npos) << lines;
    EXPECT_NE(lines.find("tarnwick-cli: warning: no path joins START and STOP"), std::string::npos)
        << lines;
    // A message must come first or right after a newline; one that follows a half-drawn progress
    // line fails. A terminal turns a newline into "\r\n", which still ends in '\n'. On failure up
    // to 40 characters before the message are shown.
    for (size_t at = 0; (at = lines.find("tarnwick-cli: ", at)) != std::string::npos; ++at)
        EXPECT_TRUE(at == 0 || lines[at - 1] == '\n') << lines.substr(at > 40 ? at - 40 : 0, 80);
}

// One rule for every output format: an existing read-only file is refused and kept; a link
// is written through to its target and stays a link.
TEST_F(OptionsCliTest, EveryFormatFollowsOneWriterRule) {
    fs::create_directories(dir_ / "t");
    for (const char* format : {"qlt", "png", "svg", "pdf", "bmp", "emf"}) {
        SCOPED_TRACE(format);
        const std::string ro = std::string("ro.") + format;
        { std::ofstream(Path(ro)) << "old"; }
        // The file is left without any write permission. This needs an ordinary user: for root the
        // system would let the file be opened for writing all the same.
        fs::permissions(Path(ro), fs::perms::owner_read | fs::perms::group_read);
        const CliRun refused = Cli({"make", "--cells", "3x3", "--seed", "1", "-o", ro});
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "tarnwick-cli: " + ro + ": Permission denied\n");
        // The old contents must survive, so the output may not be emptied or removed before the
        // refusal.
        EXPECT_EQ(Slurp(Path(ro)), "old");

        const std::string link = std::string("link.") + format;
        const std::string target = std::string("t/target.") + format;
        { std::ofstream(Path(target)) << "old"; }
        // The target is relative and is resolved from the folder that holds the link, so t/ has to
        // be beside it.
        fs::create_symlink(target, dir_ / link);
        ASSERT_EQ(Cli({"make", "--cells", "3x3", "--seed", "1", "-o", link}).status, 0);
        ASSERT_EQ(
            Cli({"make", "--cells", "3x3", "--seed", "1", "-o", "plain." + std::string(format)})
                .status,
            0);
        // A writer that puts a new file in place by renaming it over the name would replace the
        // link, and this check would fail.
        EXPECT_TRUE(fs::is_symlink(dir_ / link));
        EXPECT_EQ(Slurp(Path(target)), Slurp(Path("plain." + std::string(format))));
    }
}

// One voice: "tarnwick-cli: FILE: message", the program's own messages, no doubled phrases.
TEST_F(OptionsCliTest, ErrorsSpeakWithOneVoice) {
    fs::create_directories(dir_ / "folder");
    // A folder with a picture's suffix, so the name passes as an output and the failure comes from
    // opening it.
    fs::create_directories(dir_ / "dir.png");
    ::mkfifo(Path("fifo").c_str(), 0600);
    { std::ofstream(Path("junk.qlt")) << "not a maze at all, just some text"; }
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Opening a fifo for reading normally waits for a writer, and there is none here, so the
    // program has to look at the kind of file first or the test would hang. The --mask case gives
    // no seed, so its exact text also requires the mask to fail before a seed is shown. In
    // junk.qlt/out.qlt a plain file stands where a folder should be.
    const Case cases[] = {
        {{"info", "absent.qlt"}, "tarnwick-cli: absent.qlt: No such file or directory\n"},
        {{"solve", "junk.qlt", "-o", "out.qlt"},
         "tarnwick-cli: junk.qlt: Unexpected file format.\n"},
        {{"render", "folder", "-o", "out.png"}, "tarnwick-cli: folder: Is a directory\n"},
        {{"render", "fifo", "-o", "out.png"}, "tarnwick-cli: fifo: not a regular file\n"},
        {{"make", "--mask", "folder", "-o", "out.qlt"}, "tarnwick-cli: folder: Is a directory\n"},
        {{"make", "--seed", "1", "-o", "dir.png"}, "tarnwick-cli: dir.png: Is a directory\n"},
        {{"make", "--seed", "1", "-o", "no/such/dir/out.png"},
         "tarnwick-cli: no/such/dir/out.png: No such file or directory\n"},
        {{"make", "--seed", "1", "-o", "no/such/dir/out.qlt"},
         "tarnwick-cli: no/such/dir/out.qlt: No such file or directory\n"},
        {{"make", "--seed", "1", "-o", "junk.qlt/out.qlt"},
         "tarnwick-cli: junk.qlt/out.qlt: Not a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.status, 1);
        // The whole of stderr is compared, so an extra line, from a library for example, fails
        // too.
        EXPECT_EQ(r.err, c.err);
    }
}

}  // namespace
}  // namespace tarnwick

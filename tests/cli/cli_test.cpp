// tarnwick-cli as users run it: the built program in a temporary directory.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_test_support.h"
#include "edit/ring_table.h"
#include "model/document_file.h"
#include "model/maze_document.h"
#include "model/maze_random.h"
#include "view/ring_layout.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

using namespace clitest;

class CliTest : public CliFixture {
  protected:
    // The document make should produce, built with the model directly: fresh settings as a
    // confirmed Maze Setup leaves them, rings as the first drawing lays them out, then grown.
    Bytes ModelMaze(int style, int columns, int rows, int32_t seed, bool solve,
                    const std::function<void(MazeDocument&)>& beforeGrowth = {}) {
        // The settings go into the store before the document is built on it and reset, so that the
        // reset finds this style and size.
        MemorySettingsStore store;
        store.WriteInt("size", "type", style);
        store.WriteInt("size", "cellx", columns);
        store.WriteInt("size", "celly", rows);
        MazeDocument doc(store);
        (void)doc.ResetDocument(true);
        doc.seed = seed;
        (void)doc.LayoutLattices();
        // These stand for make's own ring defaults, since the circular case compared below passes
        // no ring options. They can be set only once LayoutLattices has made lattice 0.
        doc.lattices[0]->ringCells = 10;
        doc.lattices[0]->innerRadiusFraction = 4.0f / 100.0f;
        // The ring table depends on the cell count and fraction set above and has to exist before
        // the maze is grown, so the layout sits between the two.
        if (doc.IsCircular())
            LayoutRings(doc, RingPageExtent(doc.pageWidth, doc.pageHeight), doc.captionReserve);
        // Runs last before growth because it picks the cell and lattice that growth starts from.
        if (beforeGrowth) beforeGrowth(doc);
        doc.CreateMaze();
        if (solve) doc.SolveMaze();
        return SaveDocumentToBytes(doc);
    }

    fs::path dir_;
    bool wasFirst_ = true;
};

TEST_F(CliTest, MakeHexAndDescribeIt) {
    // Hexagons use four lattices of 20 x 30 cells, which gives the total of 2400. The maze reaches
    // all of them, so open is 2400 too.
    const CliRun make =
        Cli({"make", "--style", "hex", "--cells", "20x30", "--seed", "7", "-o", "m.qlt"});
    ASSERT_EQ(make.status, 0) << make.err;
    const CliRun info = Cli({"info", "m.qlt"});
    ASSERT_EQ(info.status, 0) << info.err;
    const std::string& j = info.out;
    // The commas after most values end the number, so that 20 does not match 200, for instance.
    for (const char* expected :
         {"\"style\": 1,", "\"columns\": 20,", "\"rows\": 30,", "\"lattices\": 4,", "\"seed\": 7,",
          "\"markFlags\": 0,", "\"pageWidth\": 7999,", "\"pageHeight\": 10499,", "\"scale\": 400,",
          "\"ringTable\": null", "\"growColumn\": ", "\"growRow\": ", "\"total\": 2400,",
          "\"open\": 2400,", "\"blackened\": 0,", "\"erased\": 0,", "\"start\": 1,", "\"stop\": 1"})
        EXPECT_NE(j.find(expected), std::string::npos) << expected << " in " << j;
    EXPECT_EQ(j.front(), '{');
    // The output must close its object and end with a newline.
    EXPECT_EQ(j.substr(j.size() - 2), "}\n");
}

// make writes what the desktop program saves for the same document, byte for byte.
TEST_F(CliTest, MakeMatchesTheModel) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int style, columns, rows;
        int32_t seed;
        bool solve;
        std::function<void(MazeDocument&)> beforeGrowth;
    };
    // The cases also cover options left out: the box cases give no style, and the circular one no
    // cell counts, for which 10 x 10 is expected. Styles are given both by name and by number.
    const std::vector<Case> cases = {
        {"box", {"--cells", "12x9", "--seed", "99"}, CellStyle::Box, 12, 9, 99, false, {}},
        {"box solved",
         {"--cells", "12x9", "--seed", "99", "--solve"},
         CellStyle::Box,
         12,
         9,
         99,
         true,
         {}},
        {"triangular from a start",
         {"--style", "3", "--cells", "8x6", "--seed", "5", "--start", "2,3,1"},
         CellStyle::Triangular,
         8,
         6,
         5,
         false,
         [](MazeDocument& d) {
             // Mirrors "--start 2,3,1": column, row, then lattice, counted from 0.
             d.growColumn = 2;
             d.growRow = 3;
             d.currentLattice = 1;
         }},
        {"circular solved",
         {"--style", "circular", "--seed", "31", "--solve"},
         CellStyle::Circular,
         10,
         10,
         31,
         true,
         {}},
        {"seed above 2^31",
         {"--style", "quad-triangle", "--cells", "5x5", "--seed", "4000000000"},
         CellStyle::QuadTriangle,
         5,
         5,
         static_cast<int32_t>(4000000000u),
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"make"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-o", "made.qlt"});
        const CliRun r = Cli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // A difference in any stored field fails here, so a default changed in the program but not
        // in ModelMaze shows up as well.
        EXPECT_EQ(ReadBytes(Path("made.qlt")),
                  ModelMaze(c.style, c.columns, c.rows, c.seed, c.solve, c.beforeGrowth));
    }
}

TEST_F(CliTest, BoxTwoByOneIsOneHundredFiftyBytes) {
    // The upper-case extension is accepted as a maze file too. The size is exact, so a field added
    // to or dropped from the format is noticed even for the smallest of mazes.
    ASSERT_EQ(Cli({"make", "--cells", "2x1", "--seed", "1", "-o", "b.QLT"}).status, 0);
    EXPECT_EQ(fs::file_size(Path("b.QLT")), 150u);
}

TEST_F(CliTest, RingPercentGoesThroughSinglePrecision) {
    ASSERT_EQ(Cli({"make", "--style", "circular", "--ring-cells", "12", "--ring-percent", "4",
                   "--seed", "2", "-o", "c.qlt"})
                  .status,
              0);
    const CliRun info = Cli({"info", "c.qlt"});
    ASSERT_EQ(info.status, 0) << info.err;
    // 4 / 100 in single precision is slightly below 0.04, and info prints the stored value with
    // enough digits to show it. A fraction kept in double precision would print differently.
    EXPECT_NE(info.out.find("\"innerRadiusFraction\": 0.039999999105930328"), std::string::npos)
        << info.out;
    EXPECT_NE(info.out.find("\"ringCells\": 12"), std::string::npos);
    // The table's first entry is the innermost ring, which has the requested 12 cells.
    EXPECT_NE(info.out.find("\"ringTable\": [12, "), std::string::npos);
}

// A stored maze solved by solve is the maze make --solve writes; clear takes every passage
// away and keeps the marks.
TEST_F(CliTest, SolveAndClearAStoredMaze) {
    for (const char* style : {"box", "octagon-box", "circular"}) {
        SCOPED_TRACE(style);
        const std::vector<std::string> make = {"make", "--style", style, "--cells",
                                               "9x7",  "--seed",  "17"};
        // Works on a copy of the base arguments, so the grown and the solved file differ only in
        // what is added here.
        auto with = [&](std::vector<std::string> extra) {
            std::vector<std::string> a = make;
            a.insert(a.end(), extra.begin(), extra.end());
            return a;
        };
        ASSERT_EQ(Cli(with({"-o", "grown.qlt"})).status, 0);
        ASSERT_EQ(Cli(with({"--solve", "-o", "solved.qlt"})).status, 0);
        const CliRun solve = Cli({"solve", "grown.qlt", "-o", "solved-later.qlt"});
        ASSERT_EQ(solve.status, 0) << solve.err;
        // Holds only if the solution depends on nothing but the stored maze: solve runs in a new
        // process that was not given the seed or the style.
        EXPECT_EQ(ReadBytes(Path("solved-later.qlt")), ReadBytes(Path("solved.qlt")));

        ASSERT_EQ(Cli({"clear", "solved.qlt", "-o", "cleared.qlt"}).status, 0);
        const CliRun info = Cli({"info", "cleared.qlt"});
        EXPECT_NE(info.out.find("\"open\": 0,"), std::string::npos) << info.out;
        // The input was the solved file, so one start and one stop mark were there to lose.
        EXPECT_NE(info.out.find("\"start\": 1,"), std::string::npos) << info.out;
        EXPECT_NE(info.out.find("\"stop\": 1"), std::string::npos) << info.out;
    }
}

TEST_F(CliTest, DamagedOrMissingInputExitsOne) {
    ASSERT_EQ(Cli({"make", "--cells", "4x4", "--seed", "3", "-o", "good.qlt"}).status, 0);
    const Bytes good = ReadBytes(Path("good.qlt"));
    // Twenty bytes end inside the document record, so reading has to stop in the middle of it.
    std::ofstream(Path("short.qlt"), std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()), 20);
    // The document record alone, claiming 100000 x 100000 cells.
    Bytes huge(good.begin(), good.begin() + 85);
    // Writes 100000 as four bytes, lowest first, at both offsets: A0 86 01 00. The claim of 10^10
    // cells has to be refused as a bad format, not met with a huge allocation.
    for (size_t at : {41, 53})
        for (int i = 0; i < 4; ++i) huge[at + i] = static_cast<uint8_t>(100000u >> (8 * i));
    std::ofstream(Path("huge.qlt"), std::ios::binary)
        .write(reinterpret_cast<const char*>(huge.data()), std::streamsize(huge.size()));

    for (const char* input : {"short.qlt", "huge.qlt"}) {
        for (const char* command : {"info", "solve", "clear"}) {
            SCOPED_TRACE(std::string(command) + " " + input);
            std::vector<std::string> args = {command, input};
            // info prints its result and takes no -o; giving it one would be a usage error with
            // status 2 and hide the failure under test.
            if (std::string(command) != "info") args.insert(args.end(), {"-o", "out.qlt"});
            const CliRun r = Cli(args);
            EXPECT_EQ(r.status, 1);
            // The whole error text is compared, so a second message or a usage text would fail
            // here.
            EXPECT_EQ(r.err, "tarnwick-cli: " + std::string(input) + ": Unexpected file format.\n");
            EXPECT_TRUE(r.out.empty());
            EXPECT_FALSE(fs::exists(Path("out.qlt")));
        }
    }
    const CliRun missing = Cli({"info", "absent.qlt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("absent.qlt"), std::string::npos);

    // Output that cannot be created also gives status 1, and the message has to name the file.
    const CliRun unwritable = Cli({"make", "--seed", "1", "-o", "no/such/dir/m.qlt"});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("m.qlt"), std::string::npos) << unwritable.err;
}

TEST_F(CliTest, UsageErrorsExitTwo) {
    // A valid input file must exist, so that the solve, clear and info cases fail because of their
    // arguments and not for want of a file.
    ASSERT_EQ(Cli({"make", "--seed", "1", "-o", "in.qlt"}).status, 0);
    // Several cases sit just past a limit: start column 10 of 10 columns, counted from 0; lattice
    // 1 in the default box style; 100001 columns. With 100000x100000 it is the product that is too
    // large. "12abc" and "nan" check that a number is read to its end and must be finite.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"make"},
        {"make", "--seed", "1", "-o", "out.gif"},
        {"make", "--seed", "1", "-o", "noextension"},
        {"make", "--colour", "red", "-o", "out.qlt"},
        {"make", "--style", "pentagon", "-o", "out.qlt"},
        {"make", "--style", "6", "-o", "out.qlt"},
        {"make", "--cells", "5", "-o", "out.qlt"},
        {"make", "--cells", "-1x3", "-o", "out.qlt"},
        {"make", "--cells", "100001x3", "-o", "out.qlt"},
        {"make", "--cells", "0x0", "--fit", "-o", "out.qlt"},
        {"make", "--cells", "100000x100000", "-o", "out.qlt"},
        {"make", "--scale", "0", "--no-fit", "-o", "out.qlt"},
        {"make", "--page", "8500", "-o", "out.qlt"},
        {"make", "--fit", "--no-fit", "-o", "out.qlt"},
        {"make", "--seed", "-1", "-o", "out.qlt"},
        {"make", "--seed", "12abc", "-o", "out.qlt"},
        {"make", "--ring-cells", "0", "-o", "out.qlt"},
        {"make", "--ring-percent", "100", "-o", "out.qlt"},
        {"make", "--ring-percent", "nan", "-o", "out.qlt"},
        {"make", "--start", "10,0", "--cells", "10x10", "-o", "out.qlt"},
        {"make", "--start", "0,0,1", "-o", "out.qlt"},
        {"make", "--start", "1", "-o", "out.qlt"},
        {"make", "--pen", "-3", "-o", "out.qlt"},
        {"make", "-o"},
        {"make", "extra.qlt", "-o", "out.qlt"},
        {"solve", "-o", "out.qlt"},
        {"solve", "in.qlt"},
        {"clear", "in.qlt", "in.qlt", "-o", "out.qlt"},
        {"clear", "in.qlt", "-o", "out.bmpx"},
        {"info"},
        {"info", "in.qlt", "in.qlt"},
        {"info", "in.qlt", "-o", "out.qlt"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        SCOPED_TRACE(shown);
        const CliRun r = Cli(args);
        // With no command or an unknown one there is no command to name, so the general usage is
        // expected.
        EXPECT_TRUE(IsUsageError(r, args.empty() || args[0] == "frobnicate" ? "" : args[0]));
        // Arguments have to be checked before the output is opened, or a refused command would
        // leave a file behind.
        EXPECT_FALSE(fs::exists(Path("out.qlt")));
    }
}

}  // namespace
}  // namespace tarnwick

// Books and series: many mazes from one command, each reproducible from its seed.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_test_support.h"

namespace tarnwick {
namespace {

using namespace clitest;

class BookCliTest : public CliFixture {
  protected:
    // Counts matches that do not overlap. The search text must not be empty, since the position
    // would then stop advancing.
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
        return n;
    }
};

TEST_F(BookCliTest, ABookHasAPageAMazeAndItsSolutionsAtTheEnd) {
    struct Case {
        std::vector<std::string> extra;
        size_t pages;
        const char* mediaBox;
    };
    // Solutions go four to a page: 5 mazes need 2 more pages, 8 also need 2, and 1 needs 1. Page
    // boxes are in points, 72 to the inch, so letter is 8.5 x 72 = 612 wide and A4 is 8.268 x 72 =
    // 595.296.
    const Case cases[] = {
        {{"--count", "5"}, 5, "/MediaBox [0 0 612 792]"},
        {{"--count", "5", "--solutions"}, 5 + 2, "/MediaBox [0 0 612 792]"},
        {{"--count", "8", "--solutions", "--paper", "a4"},
         8 + 2,
         "/MediaBox [0 0 595.296 841.896]"},
        {{"--count", "1", "--solutions", "--style", "circular"}, 1 + 1, "/MediaBox [0 0 612 792]"},
    };
    for (const Case& c : cases) {
        // Without compression the page text stays readable in the file, so titles can be searched
        // for directly.
        std::vector<std::string> args = {"book",       "--cells", "12x16", "--seed", "40",
                                         "--compress", "none",    "-o",    "b.pdf"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        SCOPED_TRACE(args.back());
        const CliRun r = Cli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string pdf = Slurp(Path("b.pdf"));
        EXPECT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
        // The space after Page keeps the page tree's "/Type /Pages" out of the count.
        EXPECT_EQ(Count(pdf, "/Type /Page "), c.pages);
        EXPECT_EQ(Count(pdf, c.mediaBox), c.pages);
        EXPECT_NE(pdf.find("/Count " + std::to_string(c.pages) + " >>"), std::string::npos);
        // Parentheses delimit strings in PDF, so those inside a title appear with a backslash.
        EXPECT_NE(pdf.find("(Maze 1 \\(seed 40\\))"), std::string::npos);
        // Tells the cases with --solutions from the one without: the plain book has exactly 5
        // pages, the larger ones have 7 and 10, and the 2-page book is recognised by its count of
        // 1.
        const bool solved = c.pages > 5 || c.extra[1] == "1";
        EXPECT_EQ(pdf.find("(Solution 1 \\(seed 40\\))") != std::string::npos, solved);
        // The outside reader is optional; where it is not installed this check is passed over and
        // the byte searches above stand alone.
        if (std::system("command -v pdfinfo >/dev/null 2>&1") == 0) {
            const std::string check = "pdfinfo '" + Path("b.pdf") + "' 2>&1 | grep -q '^Pages: *" +
                                      std::to_string(c.pages) + "$'";
            EXPECT_EQ(std::system(check.c_str()), 0) << "an independent reader agrees";
        }
    }
    // Compressed (the default), an independent reader finds every page and its title.
    ASSERT_EQ(Cli({"book", "--count", "6", "--solutions", "--seed", "40", "-o", "z.pdf"}).status,
              0);
    const std::string z = Slurp(Path("z.pdf"));
    // One compressed stream for each page: 6 mazes, then 6 solutions on 2 pages.
    EXPECT_EQ(Count(z, "/Filter /FlateDecode"), 6u + 2u);
    if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
        const std::string text = "pdftotext '" + Path("z.pdf") + "' '" + Path("z.txt") + "'";
        ASSERT_EQ(std::system(text.c_str()), 0);
        const std::string words = Slurp(Path("z.txt"));
        // The chosen titles cover both ends of the numbering: maze 6 has seed 40 + 6 - 1 = 45, and
        // solution 5 is the first on the second solutions page.
        for (const char* title :
             {"Maze 1 (seed 40)", "Maze 6 (seed 45)", "Solutions", "Solution 5 (seed 44)"})
            EXPECT_NE(words.find(title), std::string::npos) << title << " in " << words;
    }

    // Maze K takes the seed BASE + K - 1, and the same options make the same bytes.
    ASSERT_EQ(Cli({"book", "--count", "3", "--seed", "4294967295", "--compress", "none", "-o",
                   "wrap.pdf"})
                  .status,
              0);
    // The base is 2^32 - 1, the largest 32-bit seed, so maze 2 wraps round to seed 0 and maze 3
    // gets 1.
    const std::string wrap = Slurp(Path("wrap.pdf"));
    EXPECT_NE(wrap.find("(Maze 2 \\(seed 0\\))"), std::string::npos);
    EXPECT_NE(wrap.find("(Maze 3 \\(seed 1\\))"), std::string::npos);
    ASSERT_EQ(Cli({"book", "--count", "3", "--seed", "4294967295", "--compress", "none", "-o",
                   "again.pdf"})
                  .status,
              0);
    // Equal bytes also mean that nothing from the run itself, such as the time or the output name,
    // gets into the file.
    EXPECT_EQ(Slurp(Path("again.pdf")), wrap);
    ASSERT_EQ(Cli({"book", "--count", "3", "--seed", "5", "-o", "other.pdf"}).status, 0);
    EXPECT_NE(Slurp(Path("other.pdf")), wrap);
}

TEST_F(BookCliTest, BadBooksAreRefusedBeforeAnyPage) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // Status 2 marks a command line that is wrong in itself; status 1 marks a valid command that
    // fails on the file system, here a missing folder.
    const Case cases[] = {
        {{"book", "-o", "b.png"}, 2, "a book is a .pdf file"},
        {{"book", "--paper", "legal", "-o", "b.pdf"}, 2, "--paper takes letter or a4"},
        {{"book", "--count", "0", "-o", "b.pdf"}, 2, "--count must be between 1 and 10000"},
        {{"book", "--cells", "0x5", "-o", "b.pdf"}, 2, "--cells needs counts above 0"},
        {{"book", "--style", "pentagon", "-o", "b.pdf"}, 2, "unknown style"},
        {{"book", "--count", "2"}, 2, "needs -o"},
        {{"book", "-o", "no/such/b.pdf"},
         1,
         "tarnwick-cli: no/such/b.pdf: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        if (c.status == 2) {
            EXPECT_TRUE(IsUsageError(r, "book"));
        }
        EXPECT_FALSE(fs::exists(Path("b.pdf")));
    }
}

// make --count N writes a series whose maze K is the maze of seed BASE + K - 1.
TEST_F(BookCliTest, ASeriesNumbersItsFilesAndItsSeeds) {
    // %03d becomes the maze number padded to three digits and %% a single percent sign, so the
    // first file is "maze-001 of 100%.qlt".
    const CliRun r = Cli({"make", "--count", "3", "--cells", "6x6", "--seed", "20", "--solve", "-o",
                          "maze-%03d of 100%%.qlt"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        // The matching single maze has seed 19 + k, so k = 1 gives the base seed 20. Comparing
        // bytes shows that a series adds nothing to its files.
        ASSERT_EQ(Cli({"make", "--cells", "6x6", "--seed", std::to_string(19 + k), "--solve", "-o",
                       "one.qlt"})
                      .status,
                  0);
        EXPECT_EQ(ReadBytes(Path("maze-00" + std::to_string(k) + " of 100%.qlt")),
                  ReadBytes(Path("one.qlt")));
    }
    EXPECT_FALSE(fs::exists(Path("maze-004 of 100%.qlt")));
    // A number without padding works as well, and so does a picture format.
    ASSERT_EQ(Cli({"make", "--count", "2", "--seed", "1", "-o", "p%d.png"}).status, 0);
    EXPECT_TRUE(fs::exists(Path("p1.png")) && fs::exists(Path("p2.png")));
}

}  // namespace
}  // namespace tarnwick

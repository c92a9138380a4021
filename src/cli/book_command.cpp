// book: a PDF of mazes for printing, one to a page, each titled with its number and seed, and
// their solutions smaller, four to a page, at the end. Maze K grows from the seed BASE + K - 1
// exactly as make grows it, so a book is made again from its options.
#include <algorithm>
#include <ctime>
#include <string>

#include "base/file_io.h"
#include "cli/cli.h"
#include "cli/pictures.h"
#include "cli/commands.h"
#include "cli/maze_plan.h"
#include "cli/output_formats.h"
#include "cli/picture_options.h"
#include "render/pdf_book.h"
#include "view/maze_view.h"

namespace tarnwick::cli {
namespace {

// Also keeps the page count small enough for the int casts made when progress is reported: 10000
// mazes with solutions make 12500 pages.
constexpr int64_t kMaxBookMazes = 10000;

// Thousandths of an inch.
struct Paper {
    const char* name;
    int32_t width, height;
};
// The first entry is the default paper. Names are compared exactly, so "A4" is refused; the help
// and the error text list the names by hand and have to follow this table.
constexpr Paper kPapers[] = {{"letter", 8500, 11000}, {"a4", 8268, 11693}};

constexpr int32_t kMargin = 500;
// This and kMazeTop are measured from the page's top edge, not from the margin; kMargin bounds the
// left, right and bottom.
constexpr int32_t kTitleBaseline = 800;  // from the top
constexpr int32_t kMazeTop = 1000;
constexpr double kTitlePoints = 16;
constexpr int kSolutionColumns = 2, kSolutionRows = 2;
constexpr int32_t kSolutionLabel = 250;  // above each solution
constexpr int32_t kSolutionGap = 200;
constexpr double kLabelPoints = 10;

std::string Title(const char* what, int64_t k, uint32_t seed) {
    return std::string(what) + " " + std::to_string(k) + " (seed " + std::to_string(seed) + ")";
}

}  // namespace

const std::vector<OptionSpec>& BookOptions() {
    static const std::vector<OptionSpec> options = {
        {"--count", true, "N", "the number of mazes, 1 to 10000 (default: 10)"},
        {"--style", true, "S",
         "the cell style, as for make: box, hex, octagon-box, triangular, trapezoid-box, "
         "quad-triangle or circular, or its number (default: box)"},
        {"--cells", true, "CxR", "columns and rows of cells of every maze (default: 10x10)"},
        {"--seed", true, "BASE",
         "maze K grows from the seed BASE + K - 1 (default: the time, shown on standard "
         "error)"},
        {"--solutions", false, "",
         "add the solutions at the end, four to a page (default: the mazes alone)"},
        {"--paper", true, "letter|a4", "the paper size (default: letter)"},
        {"-o", true, "BOOK.pdf", "the PDF file to write; - writes it to standard output"},
        kPenOptionSpecs[1],
    };
    return options;
}

// Settles every option first, grows one maze as a trial, and only then writes the book. Failures
// leave as exceptions, so the one value returned is kSuccess.
int RunBook(const Arguments& args) {
    NeedPictures();
    const ParsedArguments a = ParseArguments(args, BookOptions());
    if (!a.positional.empty()) throw UsageError("book takes no file argument: " + a.positional[0]);
    const std::optional<std::string> out = a.Value("-o");
    if (!out) throw UsageError("book needs -o BOOK.pdf");
    // The format is looked up by name because "-" has no extension to tell it from.
    OutputTarget target{FindFormatByName("pdf"), *out};
    if (*out != kStandardOutputName) {
        const OutputFormat* format = FindOutputFormat(*out);
        if (!format || std::string(format->extension) != ".pdf")
            throw UsageError("-o " + *out + ": a book is a .pdf file");
        RequireWritable(*out);
    }
    OutputOptions options;
    ReadCompressOption(a, target, options);
    const int64_t count =
        a.Has("--count") ? ParseInteger("--count", *a.Value("--count"), 1, kMaxBookMazes) : 10;
    const Paper* paper = &kPapers[0];
    if (auto v = a.Value("--paper")) {
        // Cleared so that a name matching no entry is still null after the loop and is refused.
        paper = nullptr;
        for (const Paper& p : kPapers)
            if (*v == p.name) paper = &p;
        if (!paper) throw UsageError("--paper takes letter or a4, not \"" + *v + "\"");
    }
    const bool seedGiven = a.Has("--seed");
    // Seeds are unsigned 32-bit and wrap: with BASE 4294967295, maze 2 grows from seed 0. The
    // clock's value is cut to its low 32 bits.
    const uint32_t base =
        static_cast<uint32_t>(seedGiven ? ParseInteger("--seed", *a.Value("--seed"), 0, UINT32_MAX)
                                        : static_cast<int64_t>(std::time(nullptr)));

    MakePlan plan;
    ReadMazeSettings(a, plan);
    // Each maze fills the page below its title.
    plan.setup.pageWidth = paper->width - 2 * kMargin - 1;
    // Set after the settings are read, so the book's page size wins, and before they are checked,
    // so the check sees it. On letter paper this gives 7499 by 9499; the solution scale below adds
    // the 1 back to each.
    plan.setup.pageHeight = paper->height - kMazeTop - kMargin - 1;
    CheckMazeSettings(plan);
    const bool solutions = a.Has("--solutions");

    // The first maze is built before the file is opened: the options' faults are found first.
    auto seedOf = [base](int64_t k) { return static_cast<uint32_t>(base + uint32_t(k - 1)); };
    {
        // The trial maze is thrown away with its session at the end of this block; maze 1 is grown
        // again when its page is drawn.
        Session first(false);
        // BuildMaze takes a signed seed: 4294967295 goes in as -1, while the titles show the
        // unsigned number.
        BuildMaze(first, plan, static_cast<int32_t>(seedOf(1)), nullptr, false);
    }
    // Without this line a book made from the clock could not be made again.
    if (!seedGiven) PrintMessage("seed " + std::to_string(base));

    // This session serves only for its progress line; the mazes live in silent sessions of their
    // own.
    Session progress;
    // The solution pages are rounded up: 10 mazes need (10 + 3) / 4 = 3 more, 13 in all.
    const int64_t pages = count + (solutions ? (count + kSolutionColumns * kSolutionRows - 1) /
                                                   (kSolutionColumns * kSolutionRows)
                                             : 0);
    int64_t pagesDone = 0;
    progress.Stage("writing the book");
    EnsureGuiApplication();
    const Status written = WritePdfBook(*out, options.compression, [&](PdfBook& book) {
        // Each call grows its maze afresh in a new session, so nothing carries over between mazes
        // and the solutions need no maze kept from the first pass; the same seed brings the same
        // maze back.
        auto draw = [&](int64_t k, bool solved, int32_t x, int32_t y, double scale) {
            Session session(false);
            // A copy, so that solve is never changed in the plan all the mazes share.
            MakePlan one = plan;
            one.solve = solved;
            BuildMaze(session, one, static_cast<int32_t>(seedOf(k)), nullptr, false);
            // Has to come before the drawing, which reads the mark to shade a solution's cells off
            // the path.
            MarkAsMade(*session.doc);
            MazeView view(*session.doc);
            view.OnInitialUpdate();
            book.Maze(view, x, y, scale);
        };
        for (int64_t k = 1; k <= count; ++k) {
            book.BeginPage(paper->width, paper->height);
            book.Text(Title("Maze", k, seedOf(k)), kMargin, kTitleBaseline, kTitlePoints);
            draw(k, false, kMargin, kMazeTop, 1.0);
            book.EndPage();
            progress.Count(static_cast<int>(++pagesDone), static_cast<int>(pages));
        }
        if (!solutions) return;
        // A grid of cells below the title, each a label and the maze page scaled into it.
        const int32_t cellWidth = (paper->width - 2 * kMargin) / kSolutionColumns;
        // On letter paper a cell is 3750 by 4750.
        const int32_t cellHeight = (paper->height - kMazeTop - kMargin) / kSolutionRows;
        const double pageWidth = plan.setup.pageWidth + 1.0;
        const double pageHeight = plan.setup.pageHeight + 1.0;
        // One factor for both directions keeps the maze's proportions, and the smaller one fits
        // both. On letter paper the width allows 3550 / 7500 = 0.473 and the height 4300 / 9500 =
        // 0.453, so the height decides.
        const double scale = std::min((cellWidth - kSolutionGap) / pageWidth,
                                      (cellHeight - kSolutionLabel - kSolutionGap) / pageHeight);
        for (int64_t k = 1; k <= count; ++k) {
            // Slots run left to right, then down: maze 6 has slot 1, the top right of the second
            // solution page.
            const int64_t slot = (k - 1) % (kSolutionColumns * kSolutionRows);
            if (slot == 0) {
                book.BeginPage(paper->width, paper->height);
                book.Text("Solutions", kMargin, kTitleBaseline, kTitlePoints);
            }
            const int32_t x = kMargin + static_cast<int32_t>(slot % kSolutionColumns) * cellWidth;
            const int32_t y = kMazeTop + static_cast<int32_t>(slot / kSolutionColumns) * cellHeight;
            // The label's baseline lies 70 above the top of its maze, within the band kept for it.
            book.Text(Title("Solution", k, seedOf(k)), x, y + kSolutionLabel - 70, kLabelPoints);
            draw(k, true, x, y + kSolutionLabel, scale);
            // The second condition closes a page that is not full: with 10 mazes the last page
            // ends after slot 1. When both hold, the page is still ended once.
            if (slot == kSolutionColumns * kSolutionRows - 1 || k == count) {
                book.EndPage();
                progress.Count(static_cast<int>(++pagesDone), static_cast<int>(pages));
            }
        }
    });
    if (!written.ok()) throw InputError(*out, written.message());
    progress.Done();
    return kSuccess;
}

}  // namespace tarnwick::cli

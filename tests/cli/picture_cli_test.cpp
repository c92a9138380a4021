// tarnwick-cli's pictures: masks for make, .bmp and .emf output for make and render.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "edit/document_commands.h"
#include "imaging/loaded_bitmap.h"
#include "model/document_file.h"
#include "model/maze_document.h"
#include "model/settings_store.h"
#include "render/bmp_export.h"
#include "view/mask.h"
#include "view/maze_view.h"

namespace tarnwick {
namespace {

using namespace clitest;

// Assembles four bytes lowest first, the byte order of both BMP and EMF, so 20 45 4D 46 reads as
// 0x464D4520. The at() calls throw on a file that is too short, which fails the test rather than
// reading past the end.
uint32_t U32(const Bytes& b, size_t at) {
    return uint32_t{b.at(at)} | uint32_t{b.at(at + 1)} << 8 | uint32_t{b.at(at + 2)} << 16 |
           uint32_t{b.at(at + 3)} << 24;
}

// The tests hand the program bare file names and look for the results through Path, so they rely
// on commands running in the fixture's folder. Pictures must be saved there before a command names
// them.
class PictureCliTest : public CliFixture {
  protected:
    // Three pixels: black, mid grey, white. Over 30 columns the stretch gives columns 0 to 14
    // the black pixel, 15 to 24 the grey one, 25 to 29 the white one.
    std::string ThreeBandPicture() {
        // One pixel row is enough: stretched over the maze it gives every row the same three
        // bands, so the checks depend on the column alone.
        QImage image(3, 1, QImage::Format_RGB32);
        image.setPixel(0, 0, qRgb(0, 0, 0));
        image.setPixel(1, 0, qRgb(128, 128, 128));
        image.setPixel(2, 0, qRgb(255, 255, 255));
        const std::string path = Path("picture.bmp");
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method
        // returns the path.
        EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        return path;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
        // Directory iteration has no defined order, so two listings can only be compared once
        // sorted.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Carries no -o; each test appends its own through With. The fixed seed makes runs repeatable, and
// 30x20 means 30 columns by 20 rows, the size that the bands and the loops below count on.
const std::vector<std::string> kMake = {"make",   "--style",     "box",    "--cells", "30x20",
                                        "--mask", "picture.bmp", "--seed", "3"};

// Takes args by value, so appending leaves the shared kMake as it was.
std::vector<std::string> With(std::vector<std::string> args, std::vector<std::string> more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The mask goes on after the layout and before Make Maze, exactly as Apply BMP Mask lays
// it on: the document equals one made with the model and the view directly.
TEST_F(PictureCliTest, MakeAppliesTheMaskBeforeGrowing) {
    const std::string picture = ThreeBandPicture();
    ASSERT_EQ(Cli(With(kMake, {"-o", "m.qlt"})).status, 0);

    MemorySettingsStore store;
    store.WriteInt("size", "type", CellStyle::Box);
    store.WriteInt("size", "cellx", 30);
    store.WriteInt("size", "celly", 20);
    MazeDocument doc(store);
    (void)doc.ResetDocument(true);
    doc.seed = 3;
    (void)doc.LayoutLattices();
    doc.lattices[0]->ringCells = 10;
    doc.lattices[0]->innerRadiusFraction = 4.0f / 100.0f;
    LoadedBitmap mask;
    ASSERT_TRUE(mask.LoadFromFile(picture).ok());
    MazeView view(doc);
    ASSERT_TRUE(ApplyMask(view, mask, MaskWriteTo(doc)).ok());
    doc.CreateMaze();
    EXPECT_EQ(ReadBytes(Path("m.qlt")), SaveDocumentToBytes(doc));

    // And the bands are where the stretch puts them.
    const CellLattice& cells = *doc.lattices[0];
    for (int r = 0; r < 20; ++r) {
        for (int c = 0; c < 30; ++c) {
            const MazeCell& cell = cells.CellAt(c, r);
            if (c <= 14) {
                EXPECT_TRUE(cell.state & CellState::Blackened) << c << "," << r;
            }
            if (c >= 25) {
                EXPECT_TRUE(cell.state & CellState::Erased) << c << "," << r;
            }
            EXPECT_EQ(cell.passages != 0, c >= 15 && c <= 24) << c << "," << r;
        }
    }
}

TEST_F(PictureCliTest, MakeWritesBmpAndEmf) {
    ThreeBandPicture();
    const CliRun emf = Cli(With(kMake, {"-o", "m.emf"}));
    ASSERT_EQ(emf.status, 0) << emf.err;
    const Bytes e = ReadBytes(Path("m.emf"));
    // Stops the test before the fixed offsets below, and keeps e.size() - 20 from wrapping round
    // on a tiny file.
    ASSERT_GT(e.size(), 108u);
    EXPECT_EQ(U32(e, 0), 1u);            // header
    EXPECT_EQ(U32(e, 40), 0x464D4520u);  // " EMF"
    EXPECT_EQ(U32(e, 48), e.size());
    // The closing record, when it has no palette, is five 32-bit fields long, so its type sits 20
    // bytes before the end.
    EXPECT_EQ(U32(e, e.size() - 20), 14u);  // end of file

    const CliRun bmp = Cli(With(kMake, {"-o", "m.bmp"}));
    ASSERT_EQ(bmp.status, 0) << bmp.err;
    const Bytes b = ReadBytes(Path("m.bmp"));
    // 14 bytes of file header, 40 of info header, then four bytes a pixel with no row padding:
    // 3145782 in all. With no size option the picture is 1024 by 768.
    ASSERT_EQ(b.size(), 54u + 1024u * 768u * 4u);
    EXPECT_EQ(U32(b, 10), 54u);
    // The bit depth is only 16 bits wide; the upper half of this read belongs to the next field
    // and is masked off.
    EXPECT_EQ(U32(b, 28) & 0xFFFF, 32u);
    QImage image(QString::fromStdString(Path("m.bmp")));
    ASSERT_EQ(image.size(), QSize(1024, 768));
    // The blackened band on the left, the erased band on the right left white.
    EXPECT_EQ(image.pixel(200, 300) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.pixel(1000, 300) & 0xFFFFFF, 0xFFFFFFu);

    // Kept to the end because GTEST_SKIP leaves the test: the checks above still run on a machine
    // without the converter.
    if (std::system("command -v emf2svg-conv >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "emf2svg-conv not on PATH (install emf2svg)";
    const std::string command =
        "emf2svg-conv -i '" + Path("m.emf") + "' -o '" + Path("m.svg") + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // The exit status means something only if the process ended normally, so WIFEXITED is tested
    // first.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const Bytes svg = ReadBytes(Path("m.svg"));
    EXPECT_NE(std::string(svg.begin(), svg.end()).find("<path"), std::string::npos);
}

TEST_F(PictureCliTest, RenderSizesTheBitmap) {
    ThreeBandPicture();
    ASSERT_EQ(Cli(With(kMake, {"-o", "m.qlt"})).status, 0);
    ASSERT_EQ(Cli({"render", "m.qlt", "-o", "sized.bmp", "--bmp-size", "200x100"}).status, 0);
    EXPECT_EQ(QImage(QString::fromStdString(Path("sized.bmp"))).size(), QSize(200, 100));

    // --screen-size: the maze's size on a 96 dpi screen.
    ASSERT_EQ(Cli({"render", "m.qlt", "-o", "screen.bmp", "--screen-size"}).status, 0);
    MemorySettingsStore store;
    MazeDocument doc(store);
    ASSERT_TRUE(LoadDocument(doc, Path("m.qlt")).ok());
    MazeView view(doc);
    view.OnInitialUpdate();
    const Size expected = BmpPixelSize(view, {1, 0, 0});
    EXPECT_EQ(QImage(QString::fromStdString(Path("screen.bmp"))).size(),
              QSize(expected.cx, expected.cy));
    // If the computed size happened to equal the default, the match above would not show that
    // --screen-size had any effect. The extra parentheses keep the macro from splitting at the
    // comma inside the braces.
    EXPECT_NE(expected, (Size{1024, 768}));

    ASSERT_EQ(Cli({"render", "m.qlt", "-o", "r.emf"}).status, 0);
    EXPECT_EQ(U32(ReadBytes(Path("r.emf")), 0), 1u);
}

// A mask that does not load, or mask options that do not check, stop make before anything is
// written; so do bitmap options that do not fit the output.
TEST_F(PictureCliTest, BadMasksAndOptionsWriteNothing) {
    QImage big(64, 64, QImage::Format_RGB32);
    big.fill(Qt::black);
    ASSERT_TRUE(big.save(QString::fromStdString(Path("whole.bmp")), "BMP"));
    Bytes truncated = ReadBytes(Path("whole.bmp"));
    truncated.resize(truncated.size() / 2);
    std::ofstream(Path("picture.bmp"), std::ios::binary)
        .write(reinterpret_cast<const char*>(truncated.data()),
               static_cast<std::streamsize>(truncated.size()));
    const std::vector<std::string> before = Names();

    for (const char* out : {"m.bmp", "m.emf", "m.qlt"}) {
        const CliRun r = Cli(With(kMake, {"-o", out}));
        EXPECT_EQ(r.status, 1) << out;
        EXPECT_NE(r.err.find("picture.bmp"), std::string::npos) << r.err;
    }
    const CliRun missing = Cli({"make", "--mask", "nowhere.bmp", "-o", "m.emf"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("nowhere.bmp"), std::string::npos) << missing.err;

    const std::vector<std::vector<std::string>> usage = {
        {"make", "--mask-invert", "-o", "m.qlt"},
        {"make", "--mask", "whole.bmp", "--mask-dark", "800", "-o", "m.qlt"},
        {"make", "--mask", "whole.bmp", "--mask-dark", "400", "--mask-bright", "300", "-o",
         "m.qlt"},
        {"make", "--mask", "whole.bmp", "--mask-fit", "squash", "-o", "m.qlt"},
        {"make", "--bmp-size", "200x100", "-o", "m.emf"},
        {"make", "--screen-size", "-o", "m.png"},
        {"make", "--bmp-size", "200x100", "--screen-size", "-o", "m.bmp"},
        {"make", "--bmp-size", "0x100", "-o", "m.bmp"},
        {"make", "--bmp-size", "200", "-o", "m.bmp"},
        {"make", "--bmp-size", "70000x10", "-o", "m.bmp"},
    };
    for (const auto& args : usage) EXPECT_EQ(Cli(args).status, 2) << args[1] << " " << args[2];
    EXPECT_EQ(Names(), before);

    const CliRun unwritable = Cli({"make", "-o", Path("missing/m.bmp")});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("missing/m.bmp"), std::string::npos) << unwritable.err;
    EXPECT_EQ(Names(), before);
}

}  // namespace
}  // namespace tarnwick

namespace tarnwick {
namespace {

// The cell states of a document made by the CLI.
std::vector<int> StatesOf(const std::string& path) {
    MemorySettingsStore store;
    MazeDocument doc(store);
    EXPECT_TRUE(LoadDocument(doc, path).ok()) << path;
    std::vector<int> states;
    for (int k = 0; k < doc.latticeCount; ++k)
        for (const MazeCell& c : doc.lattices[k]->cells) states.push_back(c.state);
    return states;
}

// One picture in every format, written by Qt's writers and by ImageMagick: each masks the
// template exactly as its BMP does. Bands wide enough that JPEG's blur decides no cell.
TEST_F(PictureCliTest, EveryPictureFormatMasksAsItsBmpDoes) {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            if (x < 24) image.setPixel(x, y, qRgb(0, 0, 0));
            else if (x < 40) image.setPixel(x, y, qRgb(128, 128, 128));
    ASSERT_TRUE(image.save(QString::fromStdString(Path("p.bmp")), "BMP"));
    std::vector<std::string> pictures = {"p.bmp"};
    for (const char* format : {"png", "jpg", "webp", "tiff"}) {
        const std::string name = std::string("qt.") + format;
        ASSERT_TRUE(image.save(QString::fromStdString(Path(name)), nullptr, 100)) << format;
        pictures.push_back(name);
    }
    // The band edges of the SVG fall on cell edges: 24/60 and 40/60 of the width.
    std::ofstream(Path("p.svg"))
        << "<svg xmlns='http://www.w3.org/2000/svg' width='60' height='40'>"
           "<rect width='60' height='40' fill='white'/><rect width='24' height='40'/>"
           "<rect x='24' width='16' height='40' fill='rgb(128,128,128)'/></svg>";
    pictures.push_back("p.svg");
    if (std::system("command -v convert >/dev/null 2>&1") == 0) {
        for (const char* format : {"gif", "png", "tiff"}) {
            const std::string name = std::string("im.") + format;
            const std::string command =
                "convert '" + Path("p.bmp") + "' '" + Path(name) + "' >/dev/null 2>&1";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            pictures.push_back(name);
        }
    }
    const std::vector<std::string> make = {"make", "--cells", "30x20", "--seed", "3", "--mask"};
    std::vector<int> reference;
    for (const std::string& picture : pictures) {
        SCOPED_TRACE(picture);
        const CliRun r = Cli(With(With(make, {picture}), {"-o", picture + ".qlt"}));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<int> states = StatesOf(Path(picture + ".qlt"));
        if (reference.empty()) {
            reference = states;
            EXPECT_GT(std::count(states.begin(), states.end(), CellState::Blackened), 100);
        } else {
            EXPECT_EQ(states, reference);
        }
    }
}

// The options change the cells as the window's dialog does; a transparent PNG leaves the
// cells under it, and a CIRCULAR maze takes a mask.
TEST_F(PictureCliTest, MaskOptionsTransparencyAndRings) {
    QImage black(4, 4, QImage::Format_ARGB32);
    black.fill(qRgba(0, 0, 0, 255));
    for (int y = 0; y < 4; ++y) black.setPixel(0, y, qRgba(0, 0, 0, 0));
    ASSERT_TRUE(black.save(QString::fromStdString(Path("b.png"))));
    const std::vector<std::string> make = {"make", "--cells", "8x8", "--seed", "1",
                                           "--mask", "b.png"};
    ASSERT_EQ(Cli(With(make, {"--start", "7,7", "-o", "plain.qlt"})).status, 0);
    ASSERT_EQ(Cli(With(make, {"--start", "7,7", "--mask-invert", "-o", "inv.qlt"})).status, 0);
    MemorySettingsStore store;
    MazeDocument plain(store), inverted(store);
    ASSERT_TRUE(LoadDocument(plain, Path("plain.qlt")).ok());
    ASSERT_TRUE(LoadDocument(inverted, Path("inv.qlt")).ok());
    for (int r = 0; r < 8; ++r) {
        // The transparent column keeps its cells open to the growth; the rest is decided.
        EXPECT_EQ(plain.lattices[0]->CellAt(0, r).state & CellState::Blackened, 0) << r;
        EXPECT_EQ(plain.lattices[0]->CellAt(4, r).state, CellState::Blackened) << r;
        EXPECT_EQ(inverted.lattices[0]->CellAt(4, r).state & CellState::Erased, CellState::Erased);
    }
    const CliRun rings = Cli({"make", "--style", "circular", "--mask", "b.png", "--mask-fit",
                              "keep", "--seed", "1", "-o", "c.qlt"});
    ASSERT_EQ(rings.status, 0) << rings.err;
    const std::vector<int> states = StatesOf(Path("c.qlt"));
    EXPECT_GT(std::count(states.begin(), states.end(), CellState::Blackened), 10);
}

}  // namespace
}  // namespace tarnwick

#include "render/bmp_export.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "view/export_test_support.h"

namespace tarnwick {
namespace {

using exporttest::LaidOutDoc;
using exporttest::ReadAll;
using exporttest::ScratchDir;
using exporttest::U32At;
namespace fs = std::filesystem;

// A 10 x 10 Box template of 500-unit cells (48 screen pixels, so the measurement keeps
// them): the picture's extent is (5000, -(5000 + 250 + 150)).
struct BoxTemplate : LaidOutDoc {
    BoxTemplate() : LaidOutDoc(CellStyle::Box, 10, 10, 500) { view.OnInitialUpdate(); }
    MazeView view{*doc};
};

TEST(BmpExport, BitmapSetupValuesLiveInTheBmpsizeSection) {
    MemorySettingsStore store;
    EXPECT_EQ(ReadBitmapSetup(store), (BitmapSetup{0, 1024, 768}));
    const std::vector<std::pair<std::string, std::string>> order{
        {"BMPsize", "SCREENSIZE"}, {"BMPsize", "x"}, {"BMPsize", "y"}};
    EXPECT_EQ(store.reads, order);

    WriteBitmapSetup(store, {1, 640, 480});
    EXPECT_EQ(store.ReadInt("BMPsize", "SCREENSIZE", -1), 1);
    EXPECT_EQ(store.ReadInt("BMPsize", "x", -1), 640);
    EXPECT_EQ(store.ReadInt("BMPsize", "y", -1), 480);
    EXPECT_EQ(ReadBitmapSetup(store), (BitmapSetup{1, 640, 480}));
}

TEST(BmpExport, ExtentAndPixelSizeFollowTheMeasuredMaze) {
    BoxTemplate t;
    EXPECT_EQ(BmpPixelSize(t.view, {0, 1024, 768}), (Size{1024, 768}));
    EXPECT_EQ(BmpPictureExtent(t.view), (Size{5000, -5400}));
    // The maze's size on the screen: 5000 x 5400 thousandths at 96 and at 120 dpi.
    EXPECT_EQ(BmpPixelSize(t.view, {1, 1024, 768}), (Size{480, 518}));
    EXPECT_EQ(BmpPixelSize(t.view, {1, 1024, 768}, 120), (Size{600, 648}));
}

// The file: a 54-byte header, no colour table, 32-bit bottom-up rows, read back by Qt.
TEST(BmpExport, WritesA32BitFileWithPixelsAtOffset54) {
    BoxTemplate t;
    t.doc->SetCellState(0, 0, 0, CellState::Blackened);
    t.doc->SetCellState(9, 9, 0, CellState::Blackened);
    ScratchDir dir("bmp_export_layout_test");
    const std::string path = (dir / "maze.bmp").string();
    Status status;
    ASSERT_TRUE((status = ExportBmp(t.view, path, {0, 1024, 768}, 96)).ok()) << status.message();

    const std::vector<uint8_t> b = ReadAll(path);
    ASSERT_EQ(b.size(), 54u + 1024u * 4 * 768);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32At(b, 2), b.size());
    EXPECT_EQ(U32At(b, 10), 54u);                // pixels right after the headers
    EXPECT_EQ(U32At(b, 14), 40u);                // info header
    EXPECT_EQ(U32At(b, 18), 1024u);              // width
    EXPECT_EQ(U32At(b, 22), 768u);               // height, positive: bottom-up
    EXPECT_EQ(U32At(b, 26), 1u | 32u << 16);     // planes, bits per pixel
    EXPECT_EQ(U32At(b, 30), 0u);                 // uncompressed
    EXPECT_EQ(U32At(b, 34), 1024u * 4 * 768);    // image size
    EXPECT_EQ(U32At(b, 38) | U32At(b, 42), 0u);  // no resolution
    EXPECT_EQ(U32At(b, 46) | U32At(b, 50), 0u);  // no colour table

    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1024, 768));
    // Each axis stretched on its own: cell (0, 0) centred at (250, -250) lands at pixel
    // (51, 35), cell (9, 9) at (973, 675).
    EXPECT_EQ(QColor(image.pixel(51, 35)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(973, 675)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(500, 350)), QColor(Qt::white));  // a white template cell
    // Below the cells down to the picture's edge, the caption strip and 150 more: white.
    for (int x = 0; x < 1024; x += 7) EXPECT_EQ(QColor(image.pixel(x, 760)), QColor(Qt::white));
}

// Erased and hidden cells are left out: no hidden-START fill, no dotted grey walls.
TEST(BmpExport, HiddenAndErasedCellsAreAbsent) {
    BoxTemplate t;
    t.doc->SetCellState(2, 2, 0, CellState::Start | CellState::Hidden);
    t.doc->SetCellState(5, 5, 0, CellState::Erased);
    t.doc->SetCellState(7, 7, 0, CellState::Stop);
    const QImage image = RenderBmpImage(t.view, {1, 0, 0});
    ASSERT_EQ(image.size(), QSize(480, 518));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    int stopPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y) & 0xFFFFFF;
            ASSERT_NE(p, 0xC0FFC0u) << x << "," << y;  // hidden START fill
            ASSERT_NE(p, 0xC0C0C0u) << x << "," << y;  // hidden-mark pen
            stopPixels += p == 0xFF0000u;
        }
    }
    EXPECT_GT(stopPixels, 40 * 40);
    // Inside the hidden and the erased cell (48 pixels square, at 96 and 240) only white.
    for (int y = 100; y < 140; ++y) {
        for (int x = 100; x < 140; ++x) {
            EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu);
            EXPECT_EQ(image.pixel(x + 144, y + 144) & 0xFFFFFF, 0xFFFFFFu);
        }
    }
}

// Sizes that make no bitmap, or a huge one, fail with a message and write nothing; so does a
// path that cannot be created, and whatever is there stays as it was.
TEST(BmpExport, FailuresWriteNothing) {
    BoxTemplate t;
    ScratchDir dir("bmp_export_failure_test");
    const std::string path = (dir / "maze.bmp").string();
    const BitmapSetup bad[] = {{0, 0, 768}, {0, 1024, -5}, {0, 100000, 100000}, {0, 1, INT32_MAX}};
    for (const BitmapSetup& setup : bad) {
        SCOPED_TRACE(std::to_string(setup.width) + "x" + std::to_string(setup.height));
        Status status;
        EXPECT_FALSE((status = ExportBmp(t.view, path, setup, 96)).ok());
        EXPECT_FALSE(status.message().empty());
        EXPECT_TRUE(dir.Names().empty());
    }

    Status status;
    EXPECT_FALSE(
        (status = ExportBmp(t.view, (dir / "missing" / "maze.bmp").string(), {0, 64, 64}, 96))
            .ok());
    EXPECT_FALSE(status.message().empty());
    EXPECT_TRUE(dir.Names().empty());

    // A folder in the way cannot be replaced by the file.
    fs::create_directory(dir / "taken.bmp");
    EXPECT_FALSE((status = ExportBmp(t.view, (dir / "taken.bmp").string(), {0, 64, 64}, 96)).ok());
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"taken.bmp"});
    EXPECT_TRUE(fs::is_directory(dir / "taken.bmp"));
}

// A document without lattices has nothing to draw: a white bitmap of the set size.
TEST(BmpExport, EmptyDocumentGivesAWhiteBitmap) {
    MemorySettingsStore store;
    MazeDocument doc(store, nullptr, [] { return 1000; });
    ASSERT_EQ(doc.latticeCount, 0);
    MazeView view(doc);
    const QImage image = RenderBmpImage(view, {0, 40, 30});
    ASSERT_EQ(image.size(), QSize(40, 30));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
}  // namespace tarnwick

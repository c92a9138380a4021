// Writing pictures through BitmapCopy at every depth, checked byte for byte against the BMP layout
// and read back by Qt's independent reader and by our own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "imaging/bitmap_copy.h"
#include "imaging/bmp_builder.h"
#include "imaging/loaded_bitmap.h"

namespace tarnwick {
namespace {

using test::Bytes;

// Reads little-endian. The top byte is made unsigned before the shift, because as a promoted int a
// value of 128 or more would be shifted into the sign bit.
std::uint32_t U32(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}
std::uint32_t U16(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}

struct Swatch {
    Rgb in;
    Rgb out;  // what a reader sees after the write at this depth
};

// tableSize is the number of colour table entries expected in the file, 0 for the depths that
// store colours directly.
struct DepthCase {
    int bits;
    int tableSize;
    std::vector<Swatch> swatches;
};
void PrintTo(const DepthCase& c, std::ostream* os) {
    *os << c.bits << " bits";
}

// No channel is a multiple of 8, so the loss at 5 bits shows: 12, 34 and 201 lose their low three
// bits and become 8, 32 and 200.
constexpr Rgb kOdd = MakeRgb(12, 34, 201);

std::vector<DepthCase> DepthCases() {
    const std::vector<Swatch> exact = {{0x000000, 0x000000}, {0xFFFFFF, 0xFFFFFF},
                                       {0xFF0000, 0xFF0000}, {0x00FF00, 0x00FF00},
                                       {0x0000FF, 0x0000FF}, {kOdd, kOdd}};
    // 5 bits a channel: Qt widens by shifting (248); our reader repeats the bits (255).
    const std::vector<Swatch> five = {{0x000000, 0x000000},
                                      {0xFFFFFF, 0xF8F8F8},
                                      {0xFF0000, 0xF80000},
                                      {kOdd, MakeRgb(8, 32, 200)}};
    // With a colour table, an input that equals an entry must survive unchanged, and one between
    // entries must come back as the entry listed: at 8 bits grey 40 becomes 37, and at 1 bit grey
    // 100 turns black and grey 200 white.
    return {
        {32, 0, exact},
        {24, 0, exact},
        {16, 0, five},
        {8,
         256,
         {{0x000000, 0x000000},
          {0xFFFFFF, 0xFFFFFF},
          {MakeRgb(192, 220, 192), MakeRgb(192, 220, 192)},
          {MakeRgb(135, 44, 255), MakeRgb(135, 44, 255)},
          {MakeRgb(40, 40, 40), MakeRgb(37, 37, 37)}}},
        {4,
         16,
         {{0x000000, 0x000000},
          {0xFFFFFF, 0xFFFFFF},
          {MakeRgb(128, 0, 128), MakeRgb(128, 0, 128)},
          {MakeRgb(250, 5, 5), 0xFF0000},
          {MakeRgb(120, 120, 120), MakeRgb(128, 128, 128)}}},
        {1,
         2,
         {{0x000000, 0x000000},
          {0xFFFFFF, 0xFFFFFF},
          {MakeRgb(100, 100, 100), 0},
          {MakeRgb(200, 200, 200), 0xFFFFFF}}},
    };
}

// Converts Qt's result for 16 bits into ours by copying the top three bits of each channel into
// the empty low ones: 248 becomes 248 | 7 = 255, 200 becomes 206 and 32 becomes 33. At other
// depths both readers must agree.
Rgb OurReading(int bits, Rgb qtSees) {
    if (bits != 16) return qtSees;
    auto widen = [](int v) { return v | (v >> 5); };
    return MakeRgb(widen(RedOf(qtSees)), widen(GreenOf(qtSees)), widen(BlueOf(qtSees)));
}

class BitmapCopyDepthTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(BitmapCopyDepthTest, WritesTheLayoutAndReadsBackAtEverySize) {
    const DepthCase& c = GetParam();
    const int n = static_cast<int>(c.swatches.size());
    // The widths exercise the padding of rows to 4 bytes. At 1 bit, 33 pixels need 5 bytes and
    // take 8; at 24 bits, 5 pixels need 15 bytes and take 16.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{5, 3}, std::pair{33, 2}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h));
        // Each row starts three swatches after the one above. No case has a swatch count that
        // divides 3, so neighbouring rows differ and swapped rows would show in the 33x2 picture.
        auto swatch = [&](int x, int y) { return c.swatches[(x + 3 * y) % n]; };
        // The top byte is filled as in an opaque 32-bit picture; the expected colours don't
        // contain it.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels[y * w + x] = 0xFF000000 | swatch(x, y).in;

        BitmapCopy image;
        // A row distance of 0 goes with rows that follow each other without a gap, as they do in
        // pixels.
        ASSERT_TRUE(image.CopyFromBitmap({w, h, c.bits, pixels.data(), 0}));
        const std::int64_t rowBytes = RowBytes(w, c.bits);
        const BitmapInfoHeader& header = image.GetInfoHeader();
        EXPECT_EQ(header, (BitmapInfoHeader{40, w, h, 1, static_cast<std::uint16_t>(c.bits), 0,
                                            static_cast<std::uint32_t>(rowBytes * h), 0, 0, 0, 0}));
        EXPECT_EQ(image.GetColorTableSize(), c.tableSize);
        // The palette has 256 entries even at the depths that write no table into the file.
        EXPECT_EQ(image.GetPalette().GetEntryCount(), c.tableSize ? c.tableSize : 256);

        const Bytes file = image.BmpFileBytes();
        // The file header takes 14 bytes, the info header 40 and each table entry 4, so the pixels
        // start at 62 for 1 bit, 118 for 4 bits and 1078 for 8 bits.
        const std::uint32_t offset = 54 + 4 * c.tableSize;
        ASSERT_EQ(file.size(), offset + rowBytes * h);
        EXPECT_EQ(U16(file, 0), 0x4D42u);
        EXPECT_EQ(U32(file, 2), file.size());
        EXPECT_EQ(U32(file, 6), 0u);
        EXPECT_EQ(U32(file, 10), offset);
        EXPECT_EQ(U32(file, 14), 40u);
        EXPECT_EQ(U32(file, 34), rowBytes * h);
        // These are the two resolutions, the number of colours used and the number of important
        // ones. A used count of 0 means a full table for the depth.
        for (std::size_t at : {38, 42, 46, 50}) EXPECT_EQ(U32(file, at), 0u) << at;
        Palette standard;
        MakeStandardPalette(standard, c.tableSize);
        for (int i = 0; i < c.tableSize; ++i) {
            const PaletteEntry& e = standard.Entries()[i];
            // An entry is stored as blue, green, red and zero, which read as a little-endian word
            // gives 0x00RRGGBB, the same form as Rgb.
            EXPECT_EQ(U32(file, 54 + 4 * i), MakeRgb(e.red, e.green, e.blue)) << "table " << i;
        }

#ifdef TARNWICK_TEST_QT_READER
        const QImage qt = test::QtDecode(file);
        ASSERT_FALSE(qt.isNull());
        ASSERT_EQ(qt.size(), QSize(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(test::QtPixel(qt, x, y), swatch(x, y).out) << x << "," << y;
#endif
        LoadedBitmap ours;
        ASSERT_TRUE(ours.LoadFromMemory(file).ok());
        ASSERT_EQ(ours.GetSize(), (ImageSize{w, h}));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(ours.GetPixel(x, y), OurReading(c.bits, swatch(x, y).out))
                    << x << "," << y;
    }
}

// The depth becomes the test name suffix, such as 24bits. Names must be unique within a suite, so
// a second case with the same depth would need another suffix.
INSTANTIATE_TEST_SUITE_P(Depths, BitmapCopyDepthTest, ::testing::ValuesIn(DepthCases()),
                         [](const auto& info) { return std::to_string(info.param.bits) + "bits"; });

// Only the signature, the file size and the pixel offset are set. The info header is all zeros,
// even its own size field at 14.
Bytes EmptyFile() {
    Bytes b(54, 0);
    b[0] = 'B', b[1] = 'M', b[2] = 54, b[10] = 54;
    return b;
}

TEST(BitmapCopy, EmptyAndFailedCopiesWriteThe54ByteFile) {
    BitmapCopy image;
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.BmpFileBytes(), EmptyFile());

    const std::uint32_t pixel = 0x123456;
    // In order: no pixels, zero width, negative width, zero height, an unsupported depth, rows 2
    // bytes apart although one pixel takes 4, and a size whose byte count exceeds a signed 64-bit
    // integer.
    const std::vector<SourceBitmap> bad = {
        {1, 1, 32, nullptr, 0},
        {0, 1, 32, &pixel, 0},
        {-1, 1, 32, &pixel, 0},
        {1, 0, 32, &pixel, 0},
        {1, 1, 7, &pixel, 0},
        {1, 1, 32, &pixel, 2},
        {0x7FFFFFFF, 0x7FFFFFFF, 32, &pixel, 0},
    };
    for (const SourceBitmap& source : bad) {
        // A good copy comes first each time, so the checks prove that a failed copy discards the
        // earlier picture rather than finding the image empty already.
        ASSERT_TRUE(image.CopyFromBitmap({1, 1, 32, &pixel, 0}));
        EXPECT_FALSE(image.CopyFromBitmap(source)) << source.width << "x" << source.height;
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_EQ(image.GetColorTableSize(), 0);
        EXPECT_FALSE(image.GetPalette().HasHandle());
        EXPECT_EQ(image.BmpFileBytes(), EmptyFile());
    }
}

TEST(BitmapCopy, ThirtyTwoBitsPutPixelsAt54BottomUpAndIgnoreTheTopByte) {
    const std::vector<std::uint32_t> pixels = {0xFF123456, 0x00ABCDEF};  // top row, bottom row
    BitmapCopy image;
    ASSERT_TRUE(image.CopyFromBitmap({1, 2, 32, pixels.data(), 0}));
    const Bytes file = image.BmpFileBytes();
    ASSERT_EQ(file.size(), 62u);
    EXPECT_EQ(U32(file, 10), 54u);
    EXPECT_EQ(U32(file, 54), 0x00ABCDEFu);  // the bottom row comes first
    EXPECT_EQ(U32(file, 58), 0x00123456u);
}

#ifdef TARNWICK_TEST_QT_READER
TEST(BitmapCopy, NegativeHeightAndWideRowsCopyTheSamePicture) {
    // Rows 16 bytes apart for 3 pixels; the fourth word of each row is junk.
    const std::vector<std::uint32_t> padded = {0xFF0000, 0x00FF00, 0x0000FF, 0xDEADBEEF,
                                               0xFFFFFF, 0x000000, kOdd,     0xDEADBEEF};
    BitmapCopy image;
    // The 16 bytes step over the junk word. The negative height doesn't flip the picture: the
    // first source row is still the top one, and the header stores the height as 2.
    ASSERT_TRUE(image.CopyFromBitmap({3, -2, 32, padded.data(), 16}));
    EXPECT_EQ(image.GetInfoHeader().height, 2);
    const QImage qt = test::QtDecode(image.BmpFileBytes());
    ASSERT_EQ(qt.size(), QSize(3, 2));
    const Rgb expected[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF}, {0xFFFFFF, 0x000000, kOdd}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(test::QtPixel(qt, x, y), expected[y][x]);
}

TEST(BitmapCopy, CopiesAQImageBufferAsItIs) {
    QImage source(7, 3, QImage::Format_RGB32);
    source.fill(QColor(10, 20, 30));
    // The single odd pixel is in the last column of the last row, so a wrong row distance or a
    // flipped picture would move it.
    source.setPixel(6, 2, qRgb(200, 100, 0));
    BitmapCopy image;
    ASSERT_TRUE(image.CopyFromBitmap({source.width(), source.height(), 32,
                                      reinterpret_cast<const std::uint32_t*>(source.constBits()),
                                      source.bytesPerLine()}));
    const QImage back = test::QtDecode(image.BmpFileBytes());
    ASSERT_EQ(back.size(), source.size());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(back.pixel(x, y) | 0xFF000000, source.pixel(x, y));
}
#endif

class BitmapCopyFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "tarnwick-write-XXXXXX";
        // mkdtemp replaces the XXXXXX in the string itself, so pattern holds the real folder name
        // only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            names.push_back(e.path().filename());
        // The directory iterator gives no fixed order, so the names are sorted to compare with a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }
    static Bytes Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    std::string dir_;
};

TEST_F(BitmapCopyFileTest, WritesAndReplacesFilesLeavingNothingElse) {
    BitmapCopy empty;
    const std::string path = dir_ + "/out.bmp";
    ASSERT_TRUE(empty.WriteBmpFile(path).ok());
    EXPECT_EQ(Read(path), EmptyFile());

    const std::uint32_t pixel = 0x808080;
    BitmapCopy one;
    ASSERT_TRUE(one.CopyFromBitmap({1, 1, 32, &pixel, 0}));
    ASSERT_TRUE(one.WriteBmpFile(path).ok());
    EXPECT_EQ(Read(path), one.BmpFileBytes());
    // A temporary file left behind by either write would appear here.
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.bmp"});
}

TEST_F(BitmapCopyFileTest, UnwritablePathsFailAndTouchNothing) {
    { std::ofstream(dir_ + "/plain") << "keep"; }
    std::filesystem::create_directory(dir_ + "/folder");
    { std::ofstream(dir_ + "/folder/inside") << "keep"; }
    BitmapCopy image;
    // The targets fail for different reasons: the parent folder is missing, the parent is a plain
    // file, the target is itself a folder with content, and the path is empty.
    for (const std::string& path :
         {dir_ + "/missing/out.bmp", dir_ + "/plain/out.bmp", dir_ + "/folder", std::string()}) {
        EXPECT_FALSE(image.WriteBmpFile(path).ok()) << path;
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", "plain"}));
    EXPECT_EQ(Read(dir_ + "/plain"), (Bytes{'k', 'e', 'e', 'p'}));
    // Entries lists only the top level, so the file inside the folder needs its own check.
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/folder/inside"));
}

}  // namespace
}  // namespace tarnwick

// Damaged and hostile BMP files: every one must fail to load, leave the LoadedBitmap empty, and
// make no allocation beyond what the file itself could justify.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "imaging/allocation_tracker.h"
#include "imaging/bmp_builder.h"
#include "imaging/bmp_reader.h"
#include "imaging/loaded_bitmap.h"

namespace tarnwick {
namespace {

using test::BmpFields;
using test::BuildBmp;
using test::Bytes;
using test::PackRows;
using test::Set16;
using test::Set32;

// Header field positions in the file.
constexpr std::size_t kOffBits = 10, kHeaderSize = 14, kWidth = 18, kHeight = 22, kBitCount = 28,
                      kCompression = 30, kClrUsed = 46;

// Small valid BMP files are built in memory, then cut short, patched in the header or given broken
// RLE streams, and each damaged result is handed to a LoadedBitmap. A refused load must return a
// failed Status with a message, stay under an allocation limit and leave nothing behind, which
// this shared check confirms through the size, handle, palette, bits and pixel getters. The RLE
// streams that may legally stop early are tested as successes. The last group goes through real
// files in a temporary directory, where pipes, directories and oversized files matter too.
void ExpectEmpty(const LoadedBitmap& dib) {
    EXPECT_FALSE(dib.HasHandle());
    EXPECT_EQ(dib.GetSize(), (ImageSize{0, 0}));
    EXPECT_FALSE(dib.GetPalette().HasHandle());
    EXPECT_EQ(dib.GetBitmap().bits, nullptr);
    EXPECT_EQ(dib.GetPixel(0, 0), kInvalidColor);
}

// Five pixels at 8 bits pad to 8 bytes a row, so four rows take 32 bytes. Several patches in
// HostileFiles depend on this size and on the four-entry colour table.
Bytes Indexed8() {
    BmpFields s;
    s.width = 5, s.height = 4, s.bits = 8, s.clrUsed = 4;
    s.table = {0x000000, 0xFF0000, 0x00FF00, 0xFFFFFF};
    s.pixels = PackRows(8, 5, {{0, 1, 2, 3, 0}, {1, 1, 1, 1, 1}, {2, 2, 0, 0, 3}, {3, 0, 0, 0, 1}});
    return BuildBmp(s);
}
Bytes Rgb24() {
    BmpFields s;
    s.width = 3, s.height = 3, s.bits = 24;
    s.pixels = PackRows(24, 3, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    return BuildBmp(s);
}
Bytes Bitfields16() {
    BmpFields s;
    s.width = 3, s.height = 2, s.bits = 16, s.compression = kBiBitfields;
    s.masks = {0xF800, 0x07E0, 0x001F};
    s.pixels = PackRows(16, 3, {{1, 2, 3}, {4, 5, 6}});
    return BuildBmp(s);
}
Bytes Core24() {
    BmpFields s;
    s.headerSize = 12, s.width = 2, s.height = 2, s.bits = 24;
    s.pixels = PackRows(24, 2, {{1, 2}, {3, 4}});
    return BuildBmp(s);
}
// No colour count is set, so the two table entries are what a 1-bit picture has by default. Ten
// pixels need two bytes, padded to four.
Bytes V4Mono() {
    BmpFields s;
    s.headerSize = 108, s.width = 10, s.height = 2, s.bits = 1, s.table = {0, 0xFFFFFF};
    s.pixels = PackRows(1, 10, {{0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, {1, 1, 1, 1, 1, 0, 0, 0, 0, 0}});
    return BuildBmp(s);
}
// The stream goes in exactly as given, so callers can pass broken ones. Data runs from the bottom
// row up, and only four colours are in the table.
Bytes Rle(int bits, std::int32_t width, std::int32_t height, Bytes data) {
    BmpFields s;
    s.width = width, s.height = height, s.bits = bits, s.clrUsed = 4;
    s.compression = bits == 8 ? kBiRle8 : kBiRle4;
    s.table = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    s.pixels = std::move(data);
    return BuildBmp(s);
}
// The bottom row is a run of 3, a literal of 3 with its pad byte, and end of line. The last row is
// filled by the run 6, 3 and has no end of line before the closing 0, 1. That matters to the
// truncation test: as RleTail shows, a stream whose last row has been ended loads without the
// closing code.
Bytes Rle8Good() {
    return Rle(8, 6, 3, {3, 1, 0, 3, 2, 3, 1, 0, 0, 0, 2, 2, 0, 2, 2, 0, 2, 3, 0, 0, 6, 3, 0, 1});
}
// In 4-bit runs the two nibbles alternate: 5, 0x12 gives 1 2 1 2 1. The literal of 3 adds 3 4 5
// from 0x34 0x50, which fills the width of 8. Here too the last row goes straight to end of
// bitmap.
Bytes Rle4Good() {
    return Rle(4, 8, 2,
               {5, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 7, 0x12, 0x34, 0x56, 0x70, 1, 0x30, 0, 1});
}

struct NamedFile {
    std::string name;
    Bytes file;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NamedFile. Without it a failure would print the raw bytes of the struct.
void PrintTo(const NamedFile& f, std::ostream* os) {
    *os << f.name;
}

// GoogleTest accepts only letters, digits and underscores here and insists on unique names. Two
// names differing only in which punctuation they use would collide; "100000 x -100000" stays
// distinct because its minus sign becomes a second underscore. The cast keeps negative char values
// out of isalnum, where they are undefined.
std::string TestName(const ::testing::TestParamInfo<NamedFile>& info) {
    std::string n;
    for (char ch : info.param.name) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
}

std::vector<NamedFile> GoodFiles() {
    return {{"8 bit", Indexed8()},
            {"24 bit", Rgb24()},
            {"16 bit masks", Bitfields16()},
            {"core 24 bit", Core24()},
            {"108-byte header 1 bit", V4Mono()},
            {"RLE8", Rle8Good()},
            {"RLE4", Rle4Good()}};
}

class TruncatedBmpTest : public ::testing::TestWithParam<NamedFile> {};

// Tries every length from 0 to one byte short of the whole file, so cuts fall inside each header
// field, table entry and pixel row. Cuts that lose only row padding must fail as well.
TEST_P(TruncatedBmpTest, EveryTruncationFailsCleanly) {
    const Bytes& full = GetParam().file;
    LoadedBitmap dib;
    ASSERT_TRUE(dib.LoadFromMemory(full).ok()) << "the untouched fixture must load";
    for (std::size_t n = 0; n < full.size(); ++n) {
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        Status status;
        test::LargestAllocation largest;
        // The status is assigned inside the macro so that the next check can read the message of
        // this same load.
        EXPECT_FALSE((status = dib.LoadFromMemory(cut)).ok()) << "cut to " << n << " bytes";
        EXPECT_FALSE(status.message().empty());
        EXPECT_LE(largest.Bytes(), 4096u) << "cut to " << n << " bytes";
        ExpectEmpty(dib);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TruncatedBmpTest, ::testing::ValuesIn(GoodFiles()), TestName);

// The file is taken by value, so a patch changes a private copy and a shared fixture such as i8
// stays intact for the following entries.
NamedFile Patched(std::string name, Bytes file, std::function<void(Bytes&)> patch) {
    patch(file);
    return {std::move(name), std::move(file)};
}

// Each entry breaks one rule, mostly by overwriting one header field of a good file. The RLE
// entries are traced by position: with width 4, the run 5, 1 leaves the row, and the skip 0, 2, 0,
// 3 climbs three rows in a picture of two. The 100000 x 100000 stream holding only 0, 1 is legal
// in form but asks for 10,000,000,000 pixels, far beyond the 1000 x 1000 one that RleBudget
// accepts.
std::vector<NamedFile> HostileFiles() {
    // The inner lambda captures by value because it runs after this call has returned; references
    // to at and v would dangle.
    auto at32 = [](std::size_t at, std::uint32_t v) { return [=](Bytes& b) { Set32(b, at, v); }; };
    auto at16 = [](std::size_t at, std::uint32_t v) { return [=](Bytes& b) { Set16(b, at, v); }; };
    // A negative height is stored as its two's complement and means top-down rows. These are the
    // 32-bit fields of the 40-byte and longer headers; the 12-byte core header packs 16-bit fields
    // there, so this must not be applied to Core24.
    auto size = [](std::int32_t w, std::int32_t h) {
        return [=](Bytes& b) {
            Set32(b, kWidth, static_cast<std::uint32_t>(w));
            Set32(b, kHeight, static_cast<std::uint32_t>(h));
        };
    };
    const Bytes i8 = Indexed8(), rgb = Rgb24(), rle8 = Rle8Good();
    // An offset of len points just past the last byte. An offset of len - 10 leaves 10 bytes where
    // the four rows need 32.
    const auto len = static_cast<std::uint32_t>(i8.size());
    // Values are written low byte first, so 0x424D lands as "MB". Header size 64 is not wrong in
    // itself, as bmp_variants_test loads one; here such a header would end at 78, past byte 70
    // where a 40-byte header and four colours put the pixels. The deep table of 0x40000000 entries
    // at 4 bytes each comes to exactly 2 to the 32nd, which wraps to 0 in 32-bit arithmetic and
    // would make the table seem to fit.
    std::vector<NamedFile> v = {
        {"empty file", {}},
        {"one byte", {'B'}},
        {"magic only", {'B', 'M'}},
        Patched("magic MB", i8, at16(0, 0x424D)),
        Patched("magic BA", i8, at16(0, 0x4142)),
        Patched("header size 0", i8, at32(kHeaderSize, 0)),
        Patched("header size 11", i8, at32(kHeaderSize, 11)),
        Patched("header size 64", i8, at32(kHeaderSize, 64)),
        Patched("header size past the end", i8, at32(kHeaderSize, 124)),
        Patched("header size huge", i8, at32(kHeaderSize, 0xFFFFFFFF)),
        Patched("width 0", i8, size(0, 4)),
        Patched("width negative", i8, size(-5, 4)),
        Patched("width most negative", i8, size(INT_MIN, 4)),
        Patched("height 0", i8, size(5, 0)),
        Patched("height most negative", i8, size(5, INT_MIN)),
        Patched("24 bit 100000 x 100000", rgb, size(100000, 100000)),
        Patched("24 bit 100000 x -100000", rgb, size(100000, -100000)),
        Patched("8 bit largest size", i8, size(INT_MAX, INT_MAX)),
        Patched("8 bit largest top-down size", i8, size(INT_MAX, -INT_MAX)),
        Patched("1 bit 100000 x 100000", V4Mono(), size(100000, 100000)),
        Patched("RLE8 100000 x 100000", rle8, size(100000, 100000)),
        Patched("RLE8 largest size", rle8, size(INT_MAX, INT_MAX)),
        Patched("RLE8 top-down", rle8, size(6, -3)),
        Patched("0 bits", i8, at16(kBitCount, 0)),
        Patched("2 bits", i8, at16(kBitCount, 2)),
        Patched("7 bits", i8, at16(kBitCount, 7)),
        Patched("64 bits", i8, at16(kBitCount, 64)),
        Patched("core header 32 bits", Core24(), at16(24, 32)),
        Patched("compression JPEG", rgb, at32(kCompression, 4)),
        Patched("compression PNG", rgb, at32(kCompression, 5)),
        Patched("compression 99", rgb, at32(kCompression, 99)),
        Patched("RLE4 on 8 bits", i8, at32(kCompression, kBiRle4)),
        Patched("RLE8 on 4 bits", Rle4Good(), at32(kCompression, kBiRle8)),
        Patched("bit fields on 24 bits", rgb, at32(kCompression, kBiBitfields)),
        Patched("bit fields on 8 bits", i8, at32(kCompression, kBiBitfields)),
        Patched("pixel offset at the end", i8, at32(kOffBits, len)),
        Patched("pixel offset past the end", i8, at32(kOffBits, len + 1)),
        Patched("pixel offset huge", i8, at32(kOffBits, 0xFFFFFFFF)),
        Patched("pixel offset inside the file header", i8, at32(kOffBits, 5)),
        Patched("pixel offset inside the info header", i8, at32(kOffBits, 20)),
        Patched("pixel offset leaves too few rows", i8, at32(kOffBits, len - 10)),
        Patched("colour table larger than the file", i8, at32(kClrUsed, 200)),
        Patched("colour count huge", i8, at32(kClrUsed, 0xFFFFFFFF)),
        Patched("deep colour table past the end, no offset", rgb,
                [](Bytes& b) { Set32(b, kClrUsed, 0x40000000), Set32(b, kOffBits, 0); }),
        // RLE streams that leave the row or the picture, or stop short.
        {"RLE8 run past the row", Rle(8, 4, 2, {5, 1, 0, 1})},
        {"RLE8 literal past the row", Rle(8, 4, 2, {0, 5, 1, 2, 3, 1, 2, 0, 0, 1})},
        {"RLE8 run above the picture", Rle(8, 2, 1, {2, 1, 0, 0, 2, 1, 0, 1})},
        {"RLE8 literal above the picture", Rle(8, 3, 1, {3, 1, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1})},
        {"RLE8 skip past the right edge", Rle(8, 4, 2, {0, 2, 5, 0, 0, 1})},
        {"RLE8 skip past the top", Rle(8, 4, 2, {0, 2, 0, 3, 0, 1})},
        {"RLE8 literal past the data", Rle(8, 20, 1, {0, 10, 1, 2})},
        {"RLE8 skip cut short", Rle(8, 4, 2, {0, 2, 1})},
        {"RLE8 stops before the picture is done", Rle(8, 2, 2, {2, 1, 0, 0})},
        {"RLE8 no data", Rle(8, 2, 2, {})},
        // Width 3 at 4 bits pads rows to 8 pixels: runs into the padding are clipped, past it
        // they are damage.
        {"RLE4 run past the row", Rle(4, 3, 1, {9, 0x11, 0, 1})},
        {"RLE4 literal past the row", Rle(4, 3, 1, {0, 9, 0x12, 0x34, 0x56, 0x78, 0x90, 0, 0, 1})},
        {"RLE4 literal past the data", Rle(4, 40, 1, {0, 20, 0x12, 0x34})},
        {"RLE8 end of bitmap only, 100000 x 100000", Rle(8, 100000, 100000, {0, 1})},
        {"RLE4 end of lines only, 60000 x 60000", Rle(4, 60000, 60000, Bytes(64, 0))},
    };
    return v;
}

class HostileBmpTest : public ::testing::TestWithParam<NamedFile> {};

TEST_P(HostileBmpTest, FailsCleanlyWithoutHugeAllocation) {
    LoadedBitmap dib;
    // Starting from a loaded picture makes the final ExpectEmpty meaningful: the failed load has
    // to clear what was there, not just leave an empty object alone.
    ASSERT_TRUE(dib.LoadFromMemory(Indexed8()).ok());
    Status status;
    test::LargestAllocation largest;
    EXPECT_FALSE((status = dib.LoadFromMemory(GetParam().file)).ok());
    EXPECT_FALSE(status.message().empty());
    // The limit is fixed, whatever size the header claims. A 24-bit 100000 x 100000 picture would
    // need 30,000,000,000 bytes if its dimensions were believed before being compared with the
    // data.
    EXPECT_LE(largest.Bytes(), 64u * 1024);
    ExpectEmpty(dib);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileBmpTest, ::testing::ValuesIn(HostileFiles()), TestName);

TEST(RleBudget, ShortcutsWithinTheAllowanceLoadAndStayBounded) {
    // End of bitmap at once: a legal picture of background, allowed up to kRleFreePixels.
    LoadedBitmap dib;
    test::LargestAllocation largest;
    ASSERT_TRUE(dib.LoadFromMemory(Rle(8, 1000, 1000, {0, 1})).ok());
    // At 8 bits a pixel is one byte, so this picture takes 1,000,000 bytes; the extra 64 KiB
    // leaves room for the small allocations around it.
    EXPECT_LE(largest.Bytes(), static_cast<std::size_t>(kRleFreePixels) + 64 * 1024);
    EXPECT_EQ(dib.GetSize(), (ImageSize{1000, 1000}));
    EXPECT_EQ(dib.GetPixel(999, 999), 0u);
}

TEST(RleTail, AStreamEndingAfterTheLastRowLoadsWithoutEndOfBitmap) {
    // Red fills the bottom row and green the top, each followed by end of line, then 0, 1. The
    // cuts below leave the whole code, a lone 0, and nothing after the last end of line.
    const Bytes full = Rle(8, 2, 2, {2, 1, 0, 0, 2, 2, 0, 0, 0, 1});
    LoadedBitmap dib;
    for (std::size_t cut : {full.size(), full.size() - 1, full.size() - 2}) {
        ASSERT_TRUE(dib.LoadFromMemory(Bytes(full.begin(), full.begin() + cut)).ok()) << cut;
        EXPECT_EQ(dib.GetPixel(0, 0), 0x00FF00u);
        EXPECT_EQ(dib.GetPixel(1, 1), 0xFF0000u);
    }
}

class BmpFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "tarnwick-imaging-XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer, and dir_ can be set only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = dir_ + "/" + name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the path is returned to a caller that will open it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string dir_;
};

TEST_F(BmpFileTest, LoadsAFileAndAFailedLoadEmptiesTheDib) {
    LoadedBitmap dib;
    Status status;
    ASSERT_TRUE((status = dib.LoadFromFile(Write("good.bmp", Indexed8()))).ok())
        << status.message();
    EXPECT_EQ(dib.GetSize(), (ImageSize{5, 4}));
    EXPECT_EQ(dib.GetPixel(1, 0), 0xFF0000u);

    Bytes bad = Indexed8();
    // The byte lost is padding of the top row, which is stored last. The row is still incomplete,
    // so the load must fail and drop the good picture.
    bad.resize(bad.size() - 1);
    EXPECT_FALSE((status = dib.LoadFromFile(Write("bad.bmp", bad))).ok());
    ExpectEmpty(dib);
}

// Opening a pipe for reading normally waits for a writer, and none ever comes here, so a plain
// blocking open would hang the test. A directory can be opened read-only but not read as a file.
TEST_F(BmpFileTest, MissingFilesDirectoriesAndPipesFailWithoutBlocking) {
    const std::string fifo = dir_ + "/pipe.bmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {dir_ + "/missing.bmp", dir_, fifo, std::string()}) {
        LoadedBitmap dib;
        Status status;
        EXPECT_FALSE((status = dib.LoadFromFile(path)).ok()) << path;
        EXPECT_FALSE(status.message().empty());
        ExpectEmpty(dib);
    }
}

TEST_F(BmpFileTest, AFileLargerThanTheLimitIsRefusedBeforeReading) {
    const std::string path = Write("huge.bmp", Indexed8());
    // Growing the file this way keeps the valid header and pixels at the front and adds zeros
    // behind them, so its length is the only thing changed.
    ASSERT_EQ(::truncate(path.c_str(), kMaxBmpFileBytes + 1), 0);  // sparse: costs no disk
    LoadedBitmap dib;
    test::LargestAllocation largest;
    EXPECT_FALSE(dib.LoadFromFile(path).ok());
    EXPECT_LE(largest.Bytes(), 64u * 1024);
    ExpectEmpty(dib);
}

}  // namespace
}  // namespace tarnwick

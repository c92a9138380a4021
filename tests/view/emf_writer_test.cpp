/*
 * Drives EmfWriter directly and checks the bytes it produces against the layout of the enhanced
 * metafile format. Most tests follow one pattern: set state, draw, take Bytes, split them with
 * Records, then compare the sequence of record types and read single fields at offsets from a
 * record's start. Because state reaches the output only when something is drawn, the expected
 * sequences depend on the order of the calls. Further tests follow object handles through their
 * lifetime, save to disk with and without obstacles, and let an outside converter read the result.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "find_on_path.h"
#include "view/emf_writer.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

// Metafile fields are little-endian. Each byte is widened to uint32_t before the shift, because a
// byte of 0x80 or more shifted by 24 would not fit a signed int. The at() calls throw on a short
// buffer instead of reading past it.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b.at(at)} | uint32_t{b.at(at + 1)} << 8 | uint32_t{b.at(at + 2)} << 16 |
           uint32_t{b.at(at + 3)} << 24;
}
int32_t I32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(U32(b, at));
}
int16_t I16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int16_t>(b.at(at) | b.at(at + 1) << 8);
}

struct Record {
    uint32_t type;
    size_t offset;
    // The size includes the 8 bytes of type and size, so offset + size is where the next record
    // starts.
    uint32_t size;
};

// Walks the records by their size fields; fails the test on a size that does not fit.
std::vector<Record> Records(const std::vector<uint8_t>& b) {
    std::vector<Record> out;
    size_t at = 0;
    while (at + 8 <= b.size()) {
        const uint32_t size = U32(b, at + 4);
        // Record sizes are multiples of four, and one below 8 could not even cover its own type
        // and size fields.
        if (size < 8 || size % 4 != 0 || at + size > b.size()) {
            ADD_FAILURE() << "bad record size " << size << " at " << at;
            break;
        }
        out.push_back({U32(b, at), at, size});
        at += size;
    }
    // This also fails after the break above, since the walk then stops short of the end.
    EXPECT_EQ(at, b.size()) << "trailing bytes";
    return out;
}

std::vector<uint32_t> Types(const std::vector<Record>& records) {
    std::vector<uint32_t> t;
    for (const Record& r : records) t.push_back(r.type);
    return t;
}

// The frame of an 8500 by 11000 thousandths page: 2.64 hundredths of a millimetre a unit.
Rect PageFrame(int32_t width, int32_t height) {
    // The cast drops the fraction, so 8500 by 11000 gives exactly 22440 by 29040, while a width of
    // 7999 would give 21117.
    return {0, 0, static_cast<int32_t>(width * 2.64), static_cast<int32_t>(height * 2.64)};
}

// A square of 500 units. The y values are negative because y points up in the HiEnglish mode,
// which puts the page below the origin.
const std::array<Point, 4> kCell{{{1000, -1500}, {1500, -1500}, {1500, -2000}, {1000, -2000}}};

TEST(EmfWriter, EmptyMetafileIsHeaderAndEndOfFile) {
    EmfWriter emf(PageFrame(8500, 11000), EmfDescription(u"Tarnwick", u"MAZE"));
    emf.SetMapMode(MapMode::HiEnglish);  // state alone writes nothing
    const std::vector<uint8_t> b = emf.Bytes();

    EXPECT_EQ(U32(b, 0), 1u);  // EMR_HEADER
    const uint32_t headerSize = U32(b, 4);
    // The 15 characters take 30 bytes, and the next multiple of four is 32.
    EXPECT_EQ(headerSize, 108u + 32u);  // 15 UTF-16 characters, padded to 32 bytes
    EXPECT_EQ(I32(b, 8), 0);            // bounds of nothing: (0, 0, -1, -1)
    EXPECT_EQ(I32(b, 16), -1);
    EXPECT_EQ(I32(b, 20), -1);
    EXPECT_EQ((std::array{I32(b, 24), I32(b, 28), I32(b, 32), I32(b, 36)}),
              (std::array{0, 0, 22440, 29040}));
    EXPECT_EQ(std::memcmp(b.data() + 40, " EMF", 4), 0);
    EXPECT_EQ(U32(b, 44), 0x10000u);
    // Bytes 48 and 52 hold the totals for the whole metafile, its length in bytes and its number
    // of records, with the header and the end record counted.
    EXPECT_EQ(U32(b, 48), b.size());
    EXPECT_EQ(U32(b, 52), 2u);
    EXPECT_EQ(b.at(56) | b.at(57) << 8, 1);  // handle table holds only the reserved slot
    EXPECT_EQ(U32(b, 60), 15u);
    EXPECT_EQ(U32(b, 64), 108u);
    // The reference device is 1920 by 1440 pixels on 508 by 381 millimetres. 508 millimetres are
    // 20 inches, so it has 96 pixels to the inch, and the device bounds in the drawing tests rest
    // on that. The micrometre fields below must state the same size.
    EXPECT_EQ((std::array{I32(b, 72), I32(b, 76), I32(b, 80), I32(b, 84)}),
              (std::array{1920, 1440, 508, 381}));
    EXPECT_EQ((std::array{I32(b, 100), I32(b, 104)}), (std::array{508000, 381000}));
    const std::u16string expected(u"Tarnwick\0MAZE\0\0", 15);
    ASSERT_EQ(expected.size(), 15u);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(static_cast<char16_t>(I16(b, 108 + 2 * i)), expected[i]) << i;
    }

    const std::vector<Record> records = Records(b);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].type, 14u);  // EMR_EOF
    EXPECT_EQ(records[1].size, 20u);
    // The end record repeats its own size in its last four bytes, so that the file can also be
    // read from the back.
    EXPECT_EQ(U32(b, records[1].offset + 16), 20u);
}

TEST(EmfWriter, DrawingWritesStateLazilyAndLogicalCoordinatesAsTheyAre) {
    EmfWriter emf(PageFrame(8500, 11000), EmfDescription(u"Tarnwick", u"MAZE"));
    emf.SetMapMode(MapMode::HiEnglish);
    emf.SelectPen({PenStyle::Solid, 10, kBlack});
    emf.SelectBrush({BrushStyle::Solid, {0, 255, 0}});
    emf.Polygon(kCell);
    const std::array<Point, 2> wall{{{1500, -1500}, {1500, -2000}}};
    emf.Polyline(wall);
    const std::vector<uint8_t> b = emf.Bytes();
    const std::vector<Record> r = Records(b);

    // In order: header, map mode, create and select pen, create and select brush, polygon fill
    // mode, 16-bit polygon, 16-bit polyline, end. The polyline adds no state records, as nothing
    // changed since the polygon.
    EXPECT_EQ(Types(r), (std::vector<uint32_t>{1, 17, 38, 37, 39, 37, 19, 86, 87, 14}));
    EXPECT_EQ(U32(b, r[1].offset + 8), 5u);  // MM_HIENGLISH
    // CREATEPEN: handle, PS_SOLID, width 10, colour black.
    EXPECT_EQ(U32(b, r[2].offset + 12), 0u);
    EXPECT_EQ(I32(b, r[2].offset + 16), 10);
    EXPECT_EQ(U32(b, r[2].offset + 24), 0u);
    EXPECT_EQ(U32(b, r[3].offset + 8), U32(b, r[2].offset + 8));  // selects what it created
    // CREATEBRUSHINDIRECT: BS_SOLID, COLORREF 0x0000ff00.
    EXPECT_EQ(U32(b, r[4].offset + 12), 0u);
    EXPECT_EQ(U32(b, r[4].offset + 16), 0x0000FF00u);
    EXPECT_EQ(U32(b, r[6].offset + 8), 1u);  // ALTERNATE

    const Record& polygon = r[7];
    // 28 bytes precede the points, and each 16-bit point takes four, so this record has 44 bytes.
    EXPECT_EQ(polygon.size, 28u + 4 * 4);
    // At 96 pixels to 1000 units, x from 1000 to 1500 becomes 96 to 144. The y values of -1500 and
    // -2000 become 144 and 192, because device y points down.
    EXPECT_EQ((std::array{I32(b, polygon.offset + 8), I32(b, polygon.offset + 12),
                          I32(b, polygon.offset + 16), I32(b, polygon.offset + 20)}),
              (std::array{96, 144, 144, 192}));  // device bounds at 96 dpi
    EXPECT_EQ(U32(b, polygon.offset + 24), 4u);
    for (size_t i = 0; i < kCell.size(); ++i) {
        EXPECT_EQ(I16(b, polygon.offset + 28 + 4 * i), kCell[i].x);
        EXPECT_EQ(I16(b, polygon.offset + 30 + 4 * i), kCell[i].y);
    }
    EXPECT_EQ(U32(b, r[8].offset + 24), 2u);

    EXPECT_EQ(U32(b, 48), b.size());
    EXPECT_EQ(U32(b, 52), r.size());
    EXPECT_EQ(b.at(56), 3);  // reserved slot, pen, brush
    // The header's bounds enclose all the drawing. The wall lies on the right edge of the cell, so
    // it does not widen them.
    EXPECT_EQ((std::array{I32(b, 8), I32(b, 12), I32(b, 16), I32(b, 20)}),
              (std::array{96, 144, 144, 192}));
}

TEST(EmfWriter, MapModesOriginsAndExtentsAreRecorded) {
    EmfWriter emf({0, 0, 100, 100}, {});
    emf.SetMapMode(MapMode::HiEnglish);
    emf.SetWindowOrg({0, 100});
    emf.Polyline(std::array<Point, 2>{{{0, 0}, {10, 0}}});
    // The mode is changed before the extents because GDI honours extents only in the isotropic and
    // anisotropic modes.
    emf.SetMapMode(MapMode::Anisotropic);
    ASSERT_TRUE(emf.SetWindowExt({8500, -11400}));
    ASSERT_TRUE(emf.SetViewportExt({1024, 768}));
    emf.SetWindowOrg({0, 0});
    emf.SetViewportOrg({3, 4});
    // A 16-bit coordinate ends at 32767, so this line needs the 32-bit polyline, record type 4,
    // where the earlier one was written as type 87.
    emf.Polyline(std::array<Point, 2>{{{0, 0}, {70000, 0}}});  // too wide for 16 bits
    const std::vector<uint8_t> b = emf.Bytes();
    const std::vector<Record> r = Records(b);
    // No pen or brush was selected, so no object records appear. The second window origin is
    // written again because it differs from the first.
    EXPECT_EQ(Types(r), (std::vector<uint32_t>{1, 17, 10, 87, 17, 9, 11, 10, 12, 4, 14}));
    EXPECT_EQ(U32(b, 64), 0u);  // no description
    EXPECT_EQ(U32(b, 60), 0u);
    EXPECT_EQ(I32(b, r[2].offset + 12), 100);
    EXPECT_EQ(U32(b, r[4].offset + 8), 8u);  // MM_ANISOTROPIC
    EXPECT_EQ((std::array{I32(b, r[5].offset + 8), I32(b, r[5].offset + 12)}),
              (std::array{8500, -11400}));
    EXPECT_EQ((std::array{I32(b, r[6].offset + 8), I32(b, r[6].offset + 12)}),
              (std::array{1024, 768}));
    EXPECT_EQ((std::array{I32(b, r[8].offset + 8), I32(b, r[8].offset + 12)}), (std::array{3, 4}));
    // A 32-bit point takes 8 bytes, so the second point's x is 8 bytes beyond the first point at
    // byte 28.
    EXPECT_EQ(I32(b, r[9].offset + 28 + 8), 70000);
    EXPECT_EQ(r[9].size, 28u + 2 * 8);
}

// Every object a record uses is created before and not yet deleted; nothing selected is
// deleted; stock objects are only selected.
TEST(EmfWriter, ObjectsAreCreatedSelectedAndDeletedInOrder) {
    EmfWriter emf({0, 0, 100, 100}, {});
    emf.SetMapMode(MapMode::HiEnglish);
    const Pen wall{PenStyle::Solid, 10, kBlack};
    const Pen hidden{PenStyle::Dot, 0, {192, 192, 192}};
    for (int i = 0; i < 6; ++i) {
        // The red value runs from 0 to 200 in steps of 40, so each round needs a new brush, as the
        // growing font height needs a new font. The pens only alternate between two, which tests a
        // return to an earlier object.
        const Brush fill{BrushStyle::Solid, {static_cast<uint8_t>(40 * i), 0, 0}};
        emf.FillRegion(PolygonRegion(kCell), fill);
        emf.SelectPen(i % 2 ? hidden : wall);
        emf.SelectBrush(fill);
        emf.Polygon(kCell);
        emf.SelectFont({"Courier", 62 + i, 400, false, FontFamily::Modern});
        emf.DrawText("X", {0, 0, 100, -100}, TextFlag::Center);
    }
    const std::vector<uint8_t> b = emf.Bytes();
    std::set<uint32_t> live;
    std::map<int, uint32_t> selected;  // 0 pen, 1 brush, 2 font
    std::map<uint32_t, int> kindOf;
    uint32_t maxHandle = 0;
    for (const Record& r : Records(b)) {
        // The header and the end record have no handle at byte 8. For other types the value is
        // used only in the cases below that deal with objects.
        const uint32_t h = r.type == 1 || r.type == 14 ? 0 : U32(b, r.offset + 8);
        switch (r.type) {
            case 38:
            case 39:
            case 82:
                // A handle number may come back after its object was deleted, but not while that
                // object still exists.
                EXPECT_FALSE(live.count(h)) << "handle " << h << " reused while live";
                EXPECT_GT(h, 0u);
                live.insert(h);
                kindOf[h] = r.type == 38 ? 0 : r.type == 39 ? 1 : 2;
                maxHandle = std::max(maxHandle, h);
                break;
            case 37:
                // The top bit marks a stock object, which has no creation record. Numbers 6 to 8
                // are the stock pens, and the others are taken here as brushes.
                if (h & 0x80000000u) {
                    const uint32_t stock = h & 0x7FFFFFFF;
                    selected[stock >= 6 && stock <= 8 ? 0 : 1] = h;
                } else {
                    EXPECT_TRUE(live.count(h)) << "selects dead handle " << h;
                    selected[kindOf[h]] = h;
                }
                break;
            case 40:
                EXPECT_TRUE(live.count(h)) << "deletes dead handle " << h;
                for (auto& [kind, s] : selected) EXPECT_NE(s, h) << "deletes a selected object";
                live.erase(h);
                break;
            // Types 86 and 3 are the 16-bit and 32-bit polygon. Both outline and fill, so a pen
            // and a brush must have been selected by then.
            case 86:
            case 3:
                EXPECT_TRUE(selected.count(0) && selected.count(1));
                break;
            default:
                break;
        }
    }
    // Slot 0 is reserved, so the table needs one entry more than the highest handle. With handles
    // 1 to 3 in use, the count is 4.
    EXPECT_EQ(b.at(56) | b.at(57) << 8, static_cast<int>(maxHandle + 1));
    EXPECT_LE(live.size(), 3u);  // only what is selected at the end
}

TEST(EmfWriter, TextRecordCarriesTheStringAlignmentAndFont) {
    EmfWriter emf({0, 0, 100, 100}, {});
    emf.SetMapMode(MapMode::HiEnglish);
    emf.SelectFont({"Courier", 62, 400, false, FontFamily::Modern});
    emf.DrawText("Zürich", {0, -10750, 8000, -11000}, TextFlag::Center | TextFlag::NoClip);
    const std::vector<uint8_t> b = emf.Bytes();
    const std::vector<Record> r = Records(b);
    // In order after the map mode: create and select font, text colour, background mode,
    // background colour, text alignment, then the text itself. The indexes used below depend on
    // this sequence.
    EXPECT_EQ(Types(r), (std::vector<uint32_t>{1, 17, 82, 37, 24, 18, 25, 22, 84, 14}));
    const Record& font = r[2];
    EXPECT_EQ(font.size, 332u);
    // The font description starts at byte 12, after type, size and handle. Height is its first
    // field, weight lies 16 bytes in, pitch and family 27, and the face name 28, which gives byte
    // 40.
    EXPECT_EQ(I32(b, font.offset + 12), 62);       // height
    EXPECT_EQ(I32(b, font.offset + 28), 400);      // weight
    EXPECT_EQ(b.at(font.offset + 12 + 27), 0x30);  // modern family, default pitch
    const std::u16string face = u"Courier";
    // The loop runs one step past the name to check the zero that ends it.
    for (size_t i = 0; i <= face.size(); ++i) {
        EXPECT_EQ(static_cast<char16_t>(I16(b, font.offset + 40 + 2 * i)),
                  i < face.size() ? face[i] : 0);
    }
    EXPECT_EQ(U32(b, r[5].offset + 8), 2u);  // OPAQUE, the default background
    EXPECT_EQ(U32(b, r[7].offset + 8), 6u);  // TA_CENTER | TA_TOP

    const Record& text = r[8];
    EXPECT_EQ(U32(b, text.offset + 24), 1u);      // GM_COMPATIBLE
    EXPECT_EQ(I32(b, text.offset + 36), 4000);    // reference x: the rectangle's centre
    EXPECT_EQ(I32(b, text.offset + 40), -10750);  // its top
    const uint32_t chars = U32(b, text.offset + 44);
    // Both this offset and the one for the spacing array count from the start of the record, not
    // of the file.
    const uint32_t offString = U32(b, text.offset + 48);
    EXPECT_EQ(U32(b, text.offset + 52), 0u);  // not clipped
    EXPECT_EQ(I32(b, text.offset + 64), 8000);
    const uint32_t offDx = U32(b, text.offset + 72);
    // The umlaut is two bytes in UTF-8 but a single UTF-16 unit, so a count of 6 shows that the
    // text was converted and not copied byte by byte.
    ASSERT_EQ(chars, 6u);
    const std::u16string expected = u"Zürich";
    for (size_t i = 0; i < chars; ++i) {
        EXPECT_EQ(static_cast<char16_t>(I16(b, text.offset + offString + 2 * i)), expected[i]);
    }
    // The array of character advances holds four bytes for each character. It must be aligned,
    // start after the string and end within the record.
    EXPECT_EQ(offDx % 4, 0u);
    EXPECT_GE(offDx, offString + 2 * chars);
    EXPECT_LE(offDx + 4 * chars, text.size);
    EXPECT_GT(I32(b, text.offset + offDx), 0);
}

TEST(EmfWriter, SaveToFileWritesTheBytesAndReplacesAtomically) {
    const fs::path dir =
        fs::temp_directory_path() / ("emf_writer_test_" + std::to_string(getpid()));
    // Clears what an earlier run with the same process number may have left, since the entries are
    // counted below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    EmfWriter emf(PageFrame(8500, 11000), EmfDescription(u"Tarnwick", u"MAZE"));
    emf.SetMapMode(MapMode::HiEnglish);
    emf.Polygon(kCell);

    const fs::path target = dir / "maze.emf";
    { std::ofstream(target) << "old"; }
    Status status;
    ASSERT_TRUE((status = emf.SaveToFile(target)).ok()) << status.message();
    std::ifstream in(target, std::ios::binary);
    const std::vector<uint8_t> onDisk((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(onDisk, emf.Bytes());
    // A single entry means that the old file was replaced and no temporary file remains beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);

    // A directory in the way: reported, and nothing left behind or changed.
    const fs::path blocked = dir / "blocked.emf";
    fs::create_directory(blocked);
    // The inner folder makes the obstacle non-empty, so finding it afterwards shows that nothing
    // was cleared out of the way.
    fs::create_directory(blocked / "inner");
    EXPECT_FALSE((status = emf.SaveToFile(blocked)).ok());
    EXPECT_NE(status.message().find("blocked.emf"), std::string::npos) << status.message();
    EXPECT_TRUE(fs::is_directory(blocked / "inner"));
    // The two entries are maze.emf from the first save and the blocking folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 2);

    // A folder that does not exist.
    status = Status();
    EXPECT_FALSE((status = emf.SaveToFile(dir / "missing" / "maze.emf")).ok());
    EXPECT_FALSE(status.message().empty());
    fs::remove_all(dir);
}

using test::FindOnPath;

// An independent reader must open what we write and find our shapes and text in it.
TEST(EmfWriter, IndependentReaderConvertsItToSvg) {
    const std::string converter = FindOnPath("emf2svg-conv");
    if (converter.empty()) GTEST_SKIP() << "emf2svg-conv not on PATH (install emf2svg)";

    const fs::path dir =
        fs::temp_directory_path() / ("emf_reader_test_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    EmfWriter emf(PageFrame(8500, 11000), EmfDescription(u"Tarnwick", u"MAZE"));
    emf.SetMapMode(MapMode::HiEnglish);
    // The pen that was selected before is kept and put back after the wall is drawn, which also
    // exercises the return value of SelectPen.
    const Pen previous = emf.SelectPen({PenStyle::Solid, 10, kBlack});
    emf.SelectBrush({BrushStyle::Solid, {255, 0, 0}});
    // Five corners, against four for the cell and two for the wall, let the point counts below
    // tell the three shapes apart.
    const std::array<Point, 5> pentagon{
        {{3000, -1000}, {3500, -1400}, {3300, -2000}, {2700, -2000}, {2500, -1400}}};
    emf.Polygon(pentagon);
    emf.FillRegion(PolygonRegion(kCell), {BrushStyle::Solid, {0, 255, 0}});
    emf.Polyline(std::array<Point, 2>{{{1500, -1500}, {1500, -2000}}});
    emf.SelectPen(previous);
    emf.SelectFont({"Courier", 62, 400, false, FontFamily::Modern});
    emf.DrawText("TARNWICK CAPTION", {0, -10750, 8000, -11000},
                 TextFlag::Center | TextFlag::NoClip);
    const fs::path in = dir / "maze.emf";
    const fs::path out = dir / "maze.svg";
    ASSERT_TRUE(emf.SaveToFile(in).ok());

    const std::string command =
        "'" + converter + "' -i '" + in.string() + "' -o '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    // The exit code can be read only if the process ended normally, so WIFEXITED has to be checked
    // first.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::ifstream svgFile(out);
    const std::string svg((std::istreambuf_iterator<char>(svgFile)), {});
    ASSERT_FALSE(svg.empty());
    EXPECT_NE(svg.find("TARNWICK CAPTION"), std::string::npos) << svg;
    EXPECT_NE(svg.find("Courier"), std::string::npos) << svg;
    // The pentagon, the filled cell and the wall come out as paths with their point counts,
    // in our colours, in this order.
    std::vector<std::pair<size_t, std::string>> paths;  // points, whole element
    for (size_t at = svg.find("<path"); at != std::string::npos; at = svg.find("<path", at + 1)) {
        const std::string element = svg.substr(at, svg.find('>', at) - at);
        const size_t d = element.find("d=\"");
        const std::string data = element.substr(d + 3, element.find('"', d + 3) - d - 3);
        // Points are written as "x,y", so counting commas counts points.
        paths.emplace_back(std::count(data.begin(), data.end(), ','), element);
    }
    ASSERT_EQ(paths.size(), 3u) << svg;
    EXPECT_EQ(paths[0].first, 5u);
    EXPECT_NE(paths[0].second.find("fill=\"#FF0000\""), std::string::npos) << paths[0].second;
    EXPECT_EQ(paths[1].first, 4u);
    EXPECT_NE(paths[1].second.find("fill=\"#00FF00\""), std::string::npos) << paths[1].second;
    EXPECT_EQ(paths[2].first, 2u);
    // An open line has no interior, so the wall must come out unfilled although a red brush is
    // selected.
    EXPECT_NE(paths[2].second.find("fill=\"none\""), std::string::npos) << paths[2].second;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tarnwick

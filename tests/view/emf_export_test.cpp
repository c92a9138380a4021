/*
 * Exports small maze documents as enhanced metafiles and checks the result by header field, by
 * record and through an outside converter. The tests share one path: a document is prepared,
 * ExportEmf writes it into a scratch folder, ReadAll brings the bytes back, and Records, Frame and
 * Description pick out what the expectations need. What must stay out of the picture is tested as
 * well as what must appear, so the dotted line and colours of hidden content are searched for and
 * have to be absent. The failure cases check that a refused path leaves the folder as it was.
 */
#include "view/emf_export.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>

#include "export_test_support.h"
#include "find_on_path.h"

namespace tarnwick {
namespace {

using exporttest::LaidOutDoc;
using exporttest::ReadAll;
using exporttest::ScratchDir;
using exporttest::U32At;
namespace fs = std::filesystem;

constexpr uint32_t kEmrHeader = 1, kEmrEof = 14, kEmrSetMapMode = 17, kEmrCreatePen = 38,
                   kEmrCreateBrushIndirect = 39;
// Map mode 5 counts in thousandths of an inch with y pointing up.
constexpr uint32_t kMmHiEnglish = 5, kPsDot = 2;

struct Record {
    uint32_t type;
    size_t offset;
};

std::vector<Record> Records(const std::vector<uint8_t>& b) {
    std::vector<Record> out;
    // A record opens with its type and its size in bytes, four bytes each, so at least 8 bytes
    // must remain before one can be read.
    for (size_t at = 0; at + 8 <= b.size();) {
        const uint32_t size = U32At(b, at + 4);
        // A size of 0 would keep the walk on the same record for ever, and a size past the end
        // means the record is cut off. The records found before that point are still returned.
        if (size < 8 || at + size > b.size()) {
            ADD_FAILURE() << "bad record size " << size << " at " << at;
            break;
        }
        out.push_back({U32At(b, at), at});
        at += size;
    }
    return out;
}

std::array<int32_t, 4> Frame(const std::vector<uint8_t>& b) {
    return {static_cast<int32_t>(U32At(b, 24)), static_cast<int32_t>(U32At(b, 28)),
            static_cast<int32_t>(U32At(b, 32)), static_cast<int32_t>(U32At(b, 36))};
}

std::u16string Description(const std::vector<uint8_t>& b) {
    // The count is in UTF-16 characters but the offset is in bytes from the start of the file,
    // hence the 2 * i below.
    const uint32_t count = U32At(b, 60), offset = U32At(b, 64);
    std::u16string text;
    for (uint32_t i = 0; i < count; ++i)
        text += static_cast<char16_t>(b.at(offset + 2 * i) | b.at(offset + 2 * i + 1) << 8);
    return text;
}

// A 3 x 2 Box template: a hidden START, an erased cell, a blackened cell and a STOP.
struct MarkedTemplate : LaidOutDoc {
    // The view member is built after the base class but before this body runs, so it already
    // exists while the page size and states are set. OnInitialUpdate comes last so that it runs on
    // the finished document.
    MarkedTemplate() : LaidOutDoc(CellStyle::Box, 3, 2, 500) {
        doc->pageWidth = 8500;
        doc->pageHeight = 11000;
        doc->SetCellState(0, 0, 0, CellState::Start | CellState::Hidden);
        doc->SetCellState(1, 0, 0, CellState::Erased);
        doc->SetCellState(2, 0, 0, CellState::Blackened);
        doc->SetCellState(2, 1, 0, CellState::Stop);
        view.OnInitialUpdate();
    }
    MazeView view{*doc};
};

TEST(EmfExport, FrameIsThePageAt264HundredthsOfAMillimetre) {
    struct Case {
        int32_t width, height;
        std::optional<Rect> frame;
    };
    // Each side is multiplied by 2.64 and the fraction dropped: 7999 gives 21117.36 and so 21117,
    // and 1 gives 2. INT32_MAX / 2 would give about 2.8 thousand million, more than an int32_t
    // holds, so no frame is expected.
    const Case cases[] = {
        {8500, 11000, Rect{0, 0, 22440, 29040}},
        {7999, 10499, Rect{0, 0, 21117, 27717}},
        {1, 1, Rect{0, 0, 2, 2}},
        {INT32_MAX / 2, 11000, std::nullopt},
    };
    for (const Case& c : cases) {
        LaidOutDoc d;
        d.doc->pageWidth = c.width;
        d.doc->pageHeight = c.height;
        EXPECT_EQ(EmfFrameRect(*d.doc), c.frame) << c.width << "x" << c.height;
    }
}

TEST(EmfExport, FileHasFrameDescriptionMapModeAndTheDrawnCells) {
    MarkedTemplate t;
    ScratchDir dir("emf_export_file_test");
    const fs::path path = dir / "maze.emf";
    Status status;
    ASSERT_TRUE((status = ExportEmf(t.view, path.string())).ok()) << status.message();
    const std::vector<uint8_t> b = ReadAll(path);
    ASSERT_GT(b.size(), 108u);
    EXPECT_EQ(U32At(b, 0), kEmrHeader);
    EXPECT_EQ(Frame(b), (std::array{0, 0, 22440, 29040}));
    // The length is 8 + 1 + 4 + 2 = 15, and it is passed explicitly because the string would
    // otherwise end at its first zero.
    EXPECT_EQ(Description(b), std::u16string(u"Tarnwick\0MAZE\0\0", 15));

    const std::vector<Record> records = Records(b);
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records.back().type, kEmrEof);
    const auto mapMode = std::find_if(records.begin(), records.end(),
                                      [](const Record& r) { return r.type == kEmrSetMapMode; });
    ASSERT_NE(mapMode, records.end());
    EXPECT_EQ(U32At(b, mapMode->offset + 8), kMmHiEnglish);

    // Nothing of the hidden START: no dotted pen, no brush of its colour (0x00BBGGRR).
    for (const Record& r : records) {
        // A pen record holds its handle at byte 8 and its style at byte 12. A brush record has its
        // colour at byte 16, after handle and style.
        if (r.type == kEmrCreatePen) {
            EXPECT_NE(U32At(b, r.offset + 12), kPsDot);
        }
        if (r.type == kEmrCreateBrushIndirect) {
            EXPECT_NE(U32At(b, r.offset + 16) & 0xFFFFFF, 0xC0FFC0u);
        }
    }

    // Copy records the same bytes in memory when the measurement has not changed.
    std::vector<uint8_t> copied;
    ASSERT_TRUE((status = RecordPageMetafile(t.view, copied)).ok()) << status.message();
    EXPECT_EQ(copied, b);
}

TEST(EmfExport, DocumentWithoutLatticesGivesHeaderAndEndOfFileOnly) {
    MemorySettingsStore store;
    MazeDocument doc(store, nullptr, [] { return 1000; });
    ASSERT_EQ(doc.latticeCount, 0);
    ScratchDir dir("emf_export_empty_test");
    const fs::path path = dir / "empty.emf";
    Status status;
    ASSERT_TRUE((status = ExportEmf(doc, path.string())).ok()) << status.message();
    const std::vector<uint8_t> b = ReadAll(path);
    const std::vector<Record> records = Records(b);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].type, kEmrHeader);
    EXPECT_EQ(records[1].type, kEmrEof);
    // Byte 48 of the header holds the length of the whole metafile, which must agree with the file
    // on disk.
    EXPECT_EQ(U32At(b, 48), b.size());
    EXPECT_EQ(Frame(b), (std::array{0, 0, static_cast<int32_t>(doc.pageWidth * 2.64),
                                    static_cast<int32_t>(doc.pageHeight * 2.64)}));
}

TEST(EmfExport, UncreatablePathFailsAndTouchesNothing) {
    MarkedTemplate t;
    ScratchDir dir("emf_export_failure_test");
    Status status;
    EXPECT_FALSE((status = ExportEmf(t.view, (dir / "missing" / "maze.emf").string())).ok());
    EXPECT_FALSE(status.message().empty());
    // An empty listing shows that neither the missing folder nor a partial file was created.
    EXPECT_TRUE(dir.Names().empty());

    fs::create_directory(dir / "taken.emf");
    status = Status();
    EXPECT_FALSE((status = ExportEmf(t.view, (dir / "taken.emf").string())).ok());
    EXPECT_FALSE(status.message().empty());
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"taken.emf"});
    EXPECT_TRUE(fs::is_directory(dir / "taken.emf"));
}

using test::FindOnPath;

// An independent reader converts the metafile and finds the cells that should be there, the
// caption, and nothing of the hidden START or the erased cell.
TEST(EmfExport, IndependentReaderShowsTheMaze) {
    const std::string converter = FindOnPath("emf2svg-conv");
    if (converter.empty()) GTEST_SKIP() << "emf2svg-conv not on PATH (install emf2svg)";
    MarkedTemplate t;
    ScratchDir dir("emf_export_reader_test");
    const fs::path in = dir / "maze.emf", out = dir / "maze.svg";
    Status status;
    ASSERT_TRUE((status = ExportEmf(t.view, in.string())).ok()) << status.message();
    const std::string command =
        "'" + converter + "' -i '" + in.string() + "' -o '" + out.string() + "' 2>&1";
    const int exitStatus = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0) << command;
    const std::vector<uint8_t> bytes = ReadAll(out);
    const std::string svg(bytes.begin(), bytes.end());

    // The four closed cells left, (2, 0) black, (0, 1) and (1, 1) white, (2, 1) STOP red,
    // each a four-cornered filled path.
    std::vector<std::string> fills;
    for (size_t at = svg.find("<path"); at != std::string::npos; at = svg.find("<path", at + 1)) {
        const std::string element = svg.substr(at, svg.find('>', at) - at);
        const size_t d = element.find("d=\"");
        ASSERT_NE(d, std::string::npos) << element;
        const std::string data = element.substr(d + 3, element.find('"', d + 3) - d - 3);
        // The converter writes a point as "x,y", so the number of commas in the path data is the
        // number of points.
        EXPECT_EQ(std::count(data.begin(), data.end(), ','), 4) << element;
        const size_t fill = element.find("fill=\"");
        fills.push_back(element.substr(fill + 6, 7));
    }
    // Sorting makes the comparison independent of the order in which the cells are drawn.
    std::sort(fills.begin(), fills.end());
    EXPECT_EQ(fills, (std::vector<std::string>{"#000000", "#FF0000", "#FFFFFF", "#FFFFFF"})) << svg;
    EXPECT_EQ(svg.find("C0FFC0"), std::string::npos);
    EXPECT_EQ(svg.find("C0C0C0"), std::string::npos);
    EXPECT_EQ(svg.find("dasharray"), std::string::npos);
    EXPECT_NE(svg.find(kCaptionText), std::string::npos);
    EXPECT_NE(svg.find("Courier"), std::string::npos);
}

}  // namespace
}  // namespace tarnwick

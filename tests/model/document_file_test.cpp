// The .qlt format: byte layout, round trips of every style, and damaged files that must fail
// cleanly without touching the open document.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/archive.h"
#include "model/document_file.h"
#include "model/maze_document.h"
#include "model_test_support.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

int32_t Int32At(const Bytes& b, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{b.at(at + i)} << (8 * i);
    return static_cast<int32_t>(v);
}

void PutInt32(Bytes& b, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(uint32_t(value) >> (8 * i));
}

double Float64At(const Bytes& b, size_t at) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t{b.at(at + i)} << (8 * i);
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

// Everything a load could change, taken without saving (a save resets the margins).
struct Snapshot {
    int32_t style, columns, rows, pageWidth, pageHeight, scale, seed, growColumn, growRow;
    int32_t markFlags, leftMargin, topMargin, latticeCount, templateMode, mazeMade;
    std::string note;
    std::optional<std::vector<int32_t>> ringTable;
    std::vector<std::vector<uint32_t>> cells;
    std::vector<std::vector<double>> latticeValues;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const MazeDocument& d) {
    Snapshot s{d.style,
               d.columns,
               d.rows,
               d.pageWidth,
               d.pageHeight,
               d.scale,
               d.seed,
               d.growColumn,
               d.growRow,
               d.markFlags,
               d.leftMargin,
               d.topMargin,
               d.latticeCount,
               d.templateMode,
               d.mazeMade,
               d.note,
               d.ringTable,
               {},
               {}};
    for (int k = 0; k < d.latticeCount; ++k) {
        const CellLattice& l = *d.lattices[k];
        std::vector<uint32_t> cells;
        for (const MazeCell& c : l.cells)
            cells.push_back(uint16_t(c.state) | uint32_t(c.passages) << 16);
        s.cells.push_back(cells);
        s.latticeValues.push_back({double(l.columns), double(l.rows), double(l.sideCount),
                                   double(l.shapeKind), double(l.ringCells), l.innerRadiusFraction,
                                   double(l.defaultState)});
    }
    return s;
}

class DocumentFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wasFirst_ = ProcessRunState().firstDocument;
        ProcessRunState().firstDocument = false;
    }
    void TearDown() override { ProcessRunState().firstDocument = wasFirst_; }

    // A laid-out document of the style with the given counts, from a store of its own.
    std::unique_ptr<MazeDocument> MakeDoc(int style, int columns, int rows) {
        auto store = std::make_unique<MemorySettingsStore>();
        store->WriteInt("size", "type", style);
        store->WriteInt("size", "cellx", columns);
        store->WriteInt("size", "celly", rows);
        auto doc = std::make_unique<MazeDocument>(*store, nullptr, [] { return 12345; });
        stores_.push_back(std::move(store));
        (void)doc->ResetDocument(true);
        return doc;
    }

    // Rings as the first drawing lays them out, without the view: a ring of 8 cells doubling
    // once, enough to exercise sides 4 and 5 and the erased tail.
    static void LayOutSmallRings(MazeDocument& doc) {
        doc.ringTable = std::vector<int32_t>{8, 8, 16, 16};
        doc.rows = 4;
        doc.columns = 16;
        doc.lattices[0]->Resize(16, 4);
        for (int r = 0; r < 2; ++r)
            for (int c = 8; c < 16; ++c) doc.lattices[0]->CellAt(c, r).state = CellState::Erased;
    }

    std::vector<std::unique_ptr<MemorySettingsStore>> stores_;
    bool wasFirst_ = true;
};

TEST_F(DocumentFileTest, BoxTwoByOneIsOneHundredFiftyBytes) {
    auto doc = MakeDoc(CellStyle::Box, 2, 1);
    doc->seed = 0x01020304;
    doc->lattices[0]->CellAt(1, 0) = {CellState::Stop, 0x0008};
    const Bytes b = SaveDocumentToBytes(*doc);
    ASSERT_EQ(b.size(), 150u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    EXPECT_EQ(Int32At(b, 8), 0);   // style
    EXPECT_EQ(b[12], 0x00);        // empty note
    EXPECT_EQ(Int32At(b, 17), 1);  // latticeCount
    EXPECT_EQ(Int32At(b, 21), 400);
    EXPECT_EQ(Int32At(b, 25), -1);   // growColumn
    EXPECT_EQ(Int32At(b, 37), 100);  // topMargin
    EXPECT_EQ(Int32At(b, 41), 2);    // columns
    EXPECT_EQ(Int32At(b, 45), 7999);
    EXPECT_EQ(Int32At(b, 53), 1);  // rows
    EXPECT_EQ(Int32At(b, 57), 10499);
    EXPECT_EQ(Int32At(b, 65), 0x01020304);
    EXPECT_EQ(Int32At(b, 69), 0);  // no ring table
    const size_t lattice = 85;
    EXPECT_EQ(Float64At(b, lattice), 1.0);
    EXPECT_EQ(b[lattice + 12], 0x00);             // empty label
    EXPECT_EQ(Int32At(b, lattice + 13), 4);       // sideCount
    EXPECT_EQ(Int32At(b, lattice + 17), 1);       // shapeKind
    EXPECT_EQ(Int32At(b, lattice + 21), 2);       // columns
    EXPECT_EQ(Int32At(b, lattice + 25), 1);       // rows
    EXPECT_EQ(Int32At(b, lattice + 29), 2);       // marker
    EXPECT_EQ(Float64At(b, lattice + 33), 0.05);  // innerRadiusFraction
    EXPECT_EQ(Int32At(b, lattice + 41), 15);      // ringCells
    EXPECT_EQ(Int32At(b, lattice + 45) | Int32At(b, lattice + 49) | Int32At(b, lattice + 53), 0);
    // Cell (1, 0): state 0x20, passages 0x0008, each little-endian.
    EXPECT_EQ(Bytes(b.begin() + 146, b.end()), (Bytes{0x20, 0x00, 0x08, 0x00}));
}

TEST_F(DocumentFileTest, SaveAndLoadResetTheMargins) {
    auto doc = MakeDoc(CellStyle::Box, 3, 3);
    doc->leftMargin = 500;
    doc->topMargin = 700;
    const Bytes b = SaveDocumentToBytes(*doc);
    EXPECT_EQ(Int32At(b, 29), 500);  // the file holds the margins as they were
    EXPECT_EQ(doc->leftMargin, 0);
    EXPECT_EQ(doc->topMargin, 100);

    auto other = MakeDoc(CellStyle::Box, 3, 3);
    ASSERT_TRUE(LoadDocumentFromBytes(*other, b).ok());
    EXPECT_EQ(other->leftMargin, 0);
    EXPECT_EQ(other->topMargin, 100);
}

// A grown, partly marked maze of each style survives save and load cell for cell, and
// saving the loaded document gives the same bytes again.
TEST_F(DocumentFileTest, RoundTripEveryStyle) {
    for (const StyleInfo& info : AllStyles()) {
        SCOPED_TRACE(info.name);
        auto doc = MakeDoc(info.style, 6, 5);
        if (doc->IsCircular()) LayOutSmallRings(*doc);
        doc->seed = 4242;
        doc->markFlags = MarkFlag::StartUsed;
        doc->lattices[0]->CellAt(1, 1).state = CellState::Start;
        doc->lattices[0]->CellAt(0, 1).state = CellState::Blackened;
        doc->CreateMaze();
        doc->SolveMaze();
        const Snapshot before = Take(*doc);
        const Bytes saved = SaveDocumentToBytes(*doc);

        // A store whose settings differ: the file's style, counts, page and seed win.
        auto loaded = MakeDoc(CellStyle::Hex, 2, 2);
        ASSERT_TRUE(LoadDocumentFromBytes(*loaded, saved).ok());
        Snapshot after = Take(*loaded);
        EXPECT_EQ(after.templateMode, 1);
        EXPECT_EQ(after.mazeMade, 0);
        EXPECT_FALSE(after.ringTable.has_value());  // rebuilt by the first drawing
        after.templateMode = before.templateMode;
        after.mazeMade = before.mazeMade;
        after.ringTable = before.ringTable;
        EXPECT_EQ(after, before);

        if (loaded->IsCircular()) LayOutSmallRings(*loaded);
        EXPECT_EQ(SaveDocumentToBytes(*loaded), saved);
    }
}

// With Fit To Page off a load lays the file's counts out at its scale. A template that was laid
// out to fit its page can hold more cells than its page holds at that scale, or none at all
// (a scale of 0, or one wider than the page): it opens fitted, as it was made, with every cell,
// and saves to its own bytes. A template that fits at its scale keeps Fit To Page off.
TEST_F(DocumentFileTest, WithFitOffATemplateMadeToFitItsPageKeepsItsCells) {
    struct Case {
        const char* name;
        int style, columns, rows, scale;
        bool fitted;  // made with Fit To Page on
        bool opensFitted;
    };
    const Case cases[] = {
        {"more cells than the page holds at the scale", CellStyle::Box, 30, 40, 400, true, true},
        {"octagons, more rows than the page holds", CellStyle::OctagonBox, 10, 40, 400, true, true},
        {"a scale wider than the page", CellStyle::Hex, 6, 5, 20000, true, true},
        {"a scale of 0", CellStyle::QuadTriangle, 6, 5, 0, true, true},
        {"made with fit off", CellStyle::Box, 12, 15, 400, false, false},
        {"made to fit, and fitting at the scale", CellStyle::Triangular, 6, 5, 400, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = MakeDoc(c.style, c.columns, c.rows);
        doc->fitToPage = c.fitted ? 1 : 0;
        doc->scale = c.scale > 0 ? c.scale : 400;
        ASSERT_TRUE(doc->LayoutLattices().ok());
        ASSERT_EQ(doc->columns, c.columns);
        ASSERT_EQ(doc->rows, c.rows);
        doc->scale = c.scale;
        doc->lattices[0]->CellAt(c.columns - 1, c.rows - 1).state = CellState::Blackened;
        const Bytes saved = SaveDocumentToBytes(*doc);

        auto loaded = MakeDoc(CellStyle::Box, 2, 2);
        loaded->settings.WriteInt("size", "Fittopage", 0);
        ASSERT_TRUE(LoadDocumentFromBytes(*loaded, saved).ok());
        EXPECT_EQ(loaded->fitToPage, c.opensFitted ? 1 : 0);
        EXPECT_EQ(loaded->columns, c.columns);
        EXPECT_EQ(loaded->rows, c.rows);
        EXPECT_GT(loaded->CellStepX(), 0);
        EXPECT_LT(loaded->CellStepY(), 0);
        EXPECT_EQ(loaded->lattices[0]->CellAt(c.columns - 1, c.rows - 1).state,
                  CellState::Blackened);
        EXPECT_EQ(SaveDocumentToBytes(*loaded), saved);
        // The setting itself is the user's and stays as it was.
        EXPECT_EQ(loaded->settings.ReadInt("size", "Fittopage", 1), 0);
    }
}

// A page fitting cannot use (its height of the wrong sign) keeps Fit To Page off: the layout
// cuts the counts as it always has, and what it saves loads back to the same bytes.
TEST_F(DocumentFileTest, WithFitOffAPageFittingCannotUseLoadsBackToItself) {
    auto doc = MakeDoc(CellStyle::Triangular, 2, 3);
    doc->fitToPage = 0;
    ASSERT_TRUE(doc->LayoutLattices().ok());
    Bytes bytes = SaveDocumentToBytes(*doc);
    // The page height: after the version, the style, an empty note and 11 numbers.
    const size_t pageHeightAt = 8 + 4 + 1 + 11 * 4;
    const int32_t wrongSign = -999;
    std::memcpy(bytes.data() + pageHeightAt, &wrongSign, 4);

    auto loaded = MakeDoc(CellStyle::Box, 2, 2);
    loaded->settings.WriteInt("size", "Fittopage", 0);
    ASSERT_TRUE(LoadDocumentFromBytes(*loaded, bytes).ok());
    EXPECT_EQ(loaded->fitToPage, 0);
    const Bytes saved = SaveDocumentToBytes(*loaded);
    auto again = MakeDoc(CellStyle::Box, 2, 2);
    again->settings.WriteInt("size", "Fittopage", 0);
    ASSERT_TRUE(LoadDocumentFromBytes(*again, saved).ok());
    EXPECT_EQ(SaveDocumentToBytes(*again), saved);
}

TEST_F(DocumentFileTest, CircularSavesItsRingTable) {
    auto doc = MakeDoc(CellStyle::Circular, 10, 10);
    LayOutSmallRings(*doc);
    const Bytes b = SaveDocumentToBytes(*doc);
    ASSERT_EQ(Int32At(b, 69), 4);
    EXPECT_EQ(Int32At(b, 73), 8);
    EXPECT_EQ(Int32At(b, 85), 16);
    EXPECT_EQ(b.size(), 85u + 16 + 57 + 16 * 4 * 4);
    const size_t lattice = 85 + 16;
    EXPECT_EQ(Int32At(b, lattice + 13), 5);  // sideCount
    EXPECT_EQ(Int32At(b, lattice + 17), 2);  // ring shape kind
}

TEST_F(DocumentFileTest, RingTableOfAnotherStyleIsDropped) {
    auto doc = MakeDoc(CellStyle::Box, 4, 4);
    doc->ringTable = std::vector<int32_t>{8, 8, 16};
    const Bytes b = SaveDocumentToBytes(*doc);
    EXPECT_EQ(Int32At(b, 69), 3);
    auto loaded = MakeDoc(CellStyle::Box, 4, 4);
    ASSERT_TRUE(LoadDocumentFromBytes(*loaded, b).ok());
    EXPECT_FALSE(loaded->ringTable.has_value());
    EXPECT_EQ(Int32At(SaveDocumentToBytes(*loaded), 69), 0);
}

TEST_F(DocumentFileTest, NoteOfThreeHundredCharacters) {
    auto doc = MakeDoc(CellStyle::Box, 2, 1);
    doc->note = std::string(300, 'n');
    doc->note[299] = 'z';
    doc->markFlags = MarkFlag::StopUsed;
    const Bytes b = SaveDocumentToBytes(*doc);
    ASSERT_EQ(b.size(), 150u + 302);
    EXPECT_EQ(b[12], 0xFF);
    EXPECT_EQ(b[13], 0x2C);
    EXPECT_EQ(b[14], 0x01);
    EXPECT_EQ(std::string(b.begin() + 15, b.begin() + 315), doc->note);
    EXPECT_EQ(Int32At(b, 315), MarkFlag::StopUsed);

    auto loaded = MakeDoc(CellStyle::Box, 2, 1);
    ASSERT_TRUE(LoadDocumentFromBytes(*loaded, b).ok());
    EXPECT_EQ(loaded->note, doc->note);
    EXPECT_EQ(loaded->markFlags, MarkFlag::StopUsed);
    EXPECT_EQ(SaveDocumentToBytes(*loaded), b);
}

TEST(ArchiveTest, TextLengthForms) {
    struct Case {
        size_t length;
        Bytes prefix;
    };
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Archive out;
        const std::string text(c.length, 'q');
        out.WriteText(text);
        const Bytes& b = out.Bytes();
        ASSERT_EQ(b.size(), c.prefix.size() + c.length);
        EXPECT_EQ(Bytes(b.begin(), b.begin() + c.prefix.size()), c.prefix);
        Archive in(b);
        EXPECT_EQ(in.ReadText(), text);
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(ArchiveTest, LittleEndianNumbers) {
    Archive out;
    out.WriteInt16(-2);
    out.WriteUInt16(0xBEEF);
    out.WriteInt32(-123456789);
    out.WriteFloat64(0.03999999910593033);
    EXPECT_EQ(Bytes(out.Bytes().begin(), out.Bytes().begin() + 8),
              (Bytes{0xFE, 0xFF, 0xEF, 0xBE, 0xEB, 0x32, 0xA4, 0xF8}));
    Archive in(out.Bytes());
    EXPECT_EQ(in.ReadInt16(), -2);
    EXPECT_EQ(in.ReadUInt16(), 0xBEEF);
    EXPECT_EQ(in.ReadInt32(), -123456789);
    EXPECT_EQ(in.ReadFloat64(), 0.03999999910593033);
    EXPECT_THROW(in.ReadInt16(), ArchiveError);
}

TEST(ArchiveTest, ShortDataAndImpossibleTextLengths) {
    const Bytes cases[] = {
        {0x05, 'a', 'b'},                            // one-byte length past the end
        {0xFF, 0x2C},                                // cut inside the uint16 length
        {0xFF, 0x2C, 0x01, 'x'},                     // uint16 length past the end
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // 4 GB claimed by the long form
        {0xFF, 0xFE, 0xFF, 0x00},                    // the wide-text mark
    };
    for (const Bytes& b : cases) {
        Archive in(b);
        try {
            in.ReadText();
            ADD_FAILURE() << "read a text from " << b.size() << " bytes";
        } catch (const ArchiveError& e) {
            EXPECT_STREQ(e.what(), "Unexpected file format.");
        }
    }
}

TEST_F(DocumentFileTest, MarkerOneLeavesTheConstructedRingValues) {
    auto doc = MakeDoc(CellStyle::Circular, 3, 2);
    doc->lattices[0]->ringCells = 10;
    doc->lattices[0]->innerRadiusFraction = 0.25;
    for (size_t i = 0; i < doc->lattices[0]->cells.size(); ++i)
        // Even states: a load drops the frontier bit, which no list holds afterwards.
        doc->lattices[0]->cells[i] = {int16_t(2 * i), uint16_t(0x100 + i)};
    Bytes b = SaveDocumentToBytes(*doc);
    const size_t lattice = 85;
    PutInt32(b, lattice + 29, 1);
    // Without the ring values the reserved ints follow the marker directly.
    b.erase(b.begin() + lattice + 33, b.begin() + lattice + 45);

    auto loaded = MakeDoc(CellStyle::Box, 3, 2);
    ASSERT_TRUE(LoadDocumentFromBytes(*loaded, b).ok());
    const CellLattice& l = *loaded->lattices[0];
    EXPECT_EQ(l.ringCells, 15);
    EXPECT_EQ(l.innerRadiusFraction, 0.05);
    ASSERT_EQ(l.cells.size(), 6u);
    for (size_t i = 0; i < l.cells.size(); ++i) {
        EXPECT_EQ(l.cells[i].state, int16_t(2 * i));
        EXPECT_EQ(l.cells[i].passages, 0x100 + i);
    }
}

TEST_F(DocumentFileTest, ShapeKindZeroBecomesPolygon) {
    auto doc = MakeDoc(CellStyle::Box, 2, 2);
    Bytes b = SaveDocumentToBytes(*doc);
    PutInt32(b, 85 + 17, 0);
    auto loaded = MakeDoc(CellStyle::Box, 2, 2);
    ASSERT_TRUE(LoadDocumentFromBytes(*loaded, b).ok());
    EXPECT_EQ(loaded->lattices[0]->shapeKind, 1);
}

// Every cut of a small file, and files with counts they cannot hold, fail with the format
// message and leave the open document exactly as it was.
TEST_F(DocumentFileTest, DamagedFilesFailCleanly) {
    auto source = MakeDoc(CellStyle::Box, 2, 1);
    source->CreateMaze();
    const Bytes good = SaveDocumentToBytes(*source);

    struct Case {
        std::string name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    for (size_t n = 0; n < good.size(); ++n)
        cases.push_back({"cut at " + std::to_string(n), Bytes(good.begin(), good.begin() + n)});
    auto patched = [&](const std::string& name, size_t at, int32_t value, size_t keep = 0) {
        Bytes b = good;
        PutInt32(b, at, value);
        if (keep) b.resize(keep);
        cases.push_back({name, b});
    };
    patched("negative columns", 41, -1);
    patched("negative rows", 53, -5);
    patched("100000 x 100000 cells in the record", 41, 100000);
    PutInt32(cases.back().bytes, 53, 100000);
    patched("10000 x 10000 cells, record only", 41, 10000, 85);
    PutInt32(cases.back().bytes, 53, 10000);
    patched("negative ring count", 69, -1);
    patched("ring count past the end", 69, 1 << 28);
    patched("lattice columns past the end", 85 + 21, 3);
    patched("lattice cells 65536 x 65536", 85 + 21, 65536);
    PutInt32(cases.back().bytes, 85 + 25, 65536);
    patched("negative lattice rows", 85 + 25, -1);
    patched("side count past the shape", 85 + 13, 99);
    patched("negative side count", 85 + 13, -4);
    {
        Bytes b = good;
        b[12] = 200;  // a note longer than the file
        cases.push_back({"note past the end", b});
        b = good;
        b[85 + 12] = 0xFF;  // a label with the 16-bit length form and a huge length
        b.insert(b.begin() + 85 + 13, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
        cases.push_back({"label of 2 GB", b});
    }

    auto open = MakeDoc(CellStyle::Hex, 3, 3);
    open->CreateMaze();
    open->leftMargin = 321;
    open->note = "kept";
    const Snapshot before = Take(*open);
    // The views see nothing of a failed load (no update, no focus moved) and one update of a
    // good one, after the new document is whole.
    test::RecordingViews views;
    open->SetViews(&views);
    const uint32_t generator = open->random.State();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Status status = LoadDocumentFromBytes(*open, c.bytes);
        EXPECT_EQ(status.message(), "Unexpected file format.");
        EXPECT_EQ(Take(*open), before);
        EXPECT_TRUE(views.calls.empty());
        EXPECT_EQ(open->random.State(), generator);
    }
    EXPECT_TRUE(LoadDocumentFromBytes(*open, good).ok());
    ASSERT_EQ(views.calls.size(), 1u);
    EXPECT_EQ(views.calls[0].what, "update");
    open->SetViews(nullptr);
}

// No document holds a style outside the seven; a BMP picture read as a document has style
// 3538944 ("BM" and its size). Each is refused, the open document unchanged.
TEST_F(DocumentFileTest, UnknownStyleIsNotADocument) {
    auto doc = MakeDoc(CellStyle::Box, 2, 1);
    const Bytes good = SaveDocumentToBytes(*doc);
    for (int32_t style : {7, -1, 6, 41, 3538944}) {
        SCOPED_TRACE(style);
        Bytes b = good;
        PutInt32(b, 8, style);
        auto loaded = MakeDoc(CellStyle::Hex, 3, 2);
        const Snapshot before = Take(*loaded);
        EXPECT_EQ(LoadDocumentFromBytes(*loaded, b).message(), "Unexpected file format.");
        EXPECT_EQ(Take(*loaded), before);
    }
}

// Without Fit To Page a file's zero counts ask the load's layout for as many cells as fit;
// a tiny scale on a large page must be refused before the lattices are made, not after
// gigabytes of cells that the file's own records would replace.
TEST_F(DocumentFileTest, LayoutOfAHugePageIsRefusedBeforeAllocating) {
    auto source = MakeDoc(CellStyle::TrapezoidBox, 2, 1);
    Bytes b = SaveDocumentToBytes(*source);
    PutInt32(b, 21, 1);      // scale
    PutInt32(b, 41, 0);      // columns
    PutInt32(b, 45, 11000);  // pageWidth
    PutInt32(b, 53, 0);      // rows
    PutInt32(b, 57, 11000);  // pageHeight: 11000 x 10750 cells a lattice, five lattices
    auto open = MakeDoc(CellStyle::Box, 3, 3);
    stores_.back()->WriteInt("size", "Fittopage", 0);
    const Snapshot before = Take(*open);
    const Status status = LoadDocumentFromBytes(*open, b);
    EXPECT_EQ(status.message(), "Out of memory.");
    EXPECT_EQ(Take(*open), before);
}

// Counts the lattice records do not hold were taken when trailing bytes (or the page, for a
// layout that raises a count of 0) made up for them, and the document then saved a file that
// never loaded again. Minimised from fuzzer findings; such files are refused at load.
TEST_F(DocumentFileTest, CountsTheLatticeRecordsDoNotHoldAreRefused) {
    auto source = MakeDoc(CellStyle::Box, 2, 2);
    const Bytes good = SaveDocumentToBytes(*source);
    struct Case {
        const char* name;
        int fitToPage;
        Bytes bytes;
    };
    std::vector<Case> cases;
    {
        Bytes b = good;
        PutInt32(b, 41, 10);  // 10 columns over lattice records of 2 x 2
        b.resize(b.size() + 64, 0);
        cases.push_back({"trailing bytes", 1, b});
        b = good;
        PutInt32(b, 21, 100);  // scale: 79 x 102 cells fit the page
        PutInt32(b, 41, 0);
        PutInt32(b, 53, 0);
        cases.push_back({"zero counts raised by the layout", 0, b});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto open = MakeDoc(CellStyle::Hex, 3, 3);
        stores_.back()->WriteInt("size", "Fittopage", c.fitToPage);
        const Snapshot before = Take(*open);
        EXPECT_EQ(LoadDocumentFromBytes(*open, c.bytes).message(), "Unexpected file format.");
        EXPECT_EQ(Take(*open), before);

        // The good file loads under the same settings, and what it saves loads again.
        ASSERT_TRUE(LoadDocumentFromBytes(*open, good).ok());
        auto again = MakeDoc(CellStyle::Hex, 3, 3);
        EXPECT_TRUE(LoadDocumentFromBytes(*again, SaveDocumentToBytes(*open)).ok());
    }
}

class DocumentFileOnDiskTest : public DocumentFileTest {
  protected:
    void SetUp() override {
        DocumentFileTest::SetUp();
        char pattern[] = "/tmp/tarnwick-qlt-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(dir_, fs::perms::owner_all, ignored);
        fs::remove_all(dir_, ignored);
        DocumentFileTest::TearDown();
    }
    static Bytes ReadAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    size_t EntriesInDir() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }
    fs::path dir_;
};

// A large lattice's cells go to the file from where they lie, between records that are
// copied; the file must hold the same bytes in the same order either way.
TEST_F(DocumentFileOnDiskTest, SaveAndLoadAFile) {
    for (const auto [columns, rows] : {std::pair{4, 3}, std::pair{150, 120}}) {
        auto doc = MakeDoc(CellStyle::OctagonBox, columns, rows);
        doc->CreateMaze();
        const std::string path = (dir_ / "maze.qlt").string();
        ASSERT_TRUE(SaveDocument(*doc, path).ok());
        EXPECT_EQ(ReadAll(path), SaveDocumentToBytes(*doc)) << columns;
        EXPECT_EQ(EntriesInDir(), 1u);  // no temporary left behind

        auto loaded = MakeDoc(CellStyle::Box, 1, 1);
        ASSERT_TRUE(LoadDocument(*loaded, path).ok());
        EXPECT_EQ(Take(*loaded).cells, Take(*doc).cells) << columns;
    }
}

TEST_F(DocumentFileOnDiskTest, MissingAndDamagedFilesReportAndKeepTheDocument) {
    auto doc = MakeDoc(CellStyle::Box, 3, 3);
    const Snapshot before = Take(*doc);
    const std::string missing = (dir_ / "none.qlt").string();
    EXPECT_EQ(LoadDocument(*doc, missing).message(), missing + " was not found.");
    const std::string damaged = (dir_ / "short.qlt").string();
    std::ofstream(damaged, std::ios::binary) << "twenty bytes of junk";
    EXPECT_EQ(LoadDocument(*doc, damaged).message(), "Unexpected file format.");
    EXPECT_EQ(LoadDocument(*doc, dir_.string()).ok(), false);
    EXPECT_EQ(Take(*doc), before);
}

// A write that fails half-way (here: the file size limit, which holds even for root) keeps
// the previous file and leaves no temporary behind.
TEST_F(DocumentFileOnDiskTest, FailedWriteKeepsThePreviousFile) {
    const std::string path = (dir_ / "maze.qlt").string();
    auto small = MakeDoc(CellStyle::Box, 2, 1);
    ASSERT_TRUE(SaveDocument(*small, path).ok());
    const Bytes previous = ReadAll(path);

    auto big = MakeDoc(CellStyle::Box, 40, 40);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const Status status = SaveDocument(*big, path);
        ::_exit(!status.ok() && status.message().find("writing") != std::string::npos ? 0 : 1);
    }
    int wstatus = 0;
    ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), 0) << "the save did not report its failure";
    EXPECT_EQ(ReadAll(path), previous);
    EXPECT_EQ(EntriesInDir(), 1u);
}

TEST_F(DocumentFileOnDiskTest, UnwritableDirectoryKeepsThePreviousFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any directory";
    const std::string path = (dir_ / "maze.qlt").string();
    auto doc = MakeDoc(CellStyle::Box, 2, 1);
    ASSERT_TRUE(SaveDocument(*doc, path).ok());
    const Bytes previous = ReadAll(path);
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    auto other = MakeDoc(CellStyle::Hex, 3, 3);
    EXPECT_EQ(SaveDocument(*other, path).message(), "Access to " + path + " was denied.");
    EXPECT_EQ(ReadAll(path), previous);
}

TEST_F(DocumentFileOnDiskTest, SaveIntoMissingDirectoryFails) {
    auto doc = MakeDoc(CellStyle::Box, 2, 1);
    const std::string path = (dir_ / "no" / "maze.qlt").string();
    EXPECT_FALSE(SaveDocument(*doc, path).ok());
    EXPECT_FALSE(fs::exists(path));
}

// A load from disk reads only the bytes the records' heads claim: it agrees with the load of
// the same bytes in memory for whole, cut and padded files alike, and a huge file costs what
// its heads say, not its size.
TEST_F(DocumentFileOnDiskTest, ALoadReadsOnlyWhatTheRecordsTake) {
    std::vector<Bytes> files;
    for (int style : {CellStyle::Box, CellStyle::Hex, CellStyle::OctagonBox, CellStyle::Triangular,
                      CellStyle::TrapezoidBox, CellStyle::QuadTriangle}) {
        auto doc = MakeDoc(style, 3, 2);
        doc->CreateMaze();
        files.push_back(SaveDocumentToBytes(*doc));
    }
    auto circular = MakeDoc(CellStyle::Circular, 16, 4);
    LayOutSmallRings(*circular);
    circular->note = std::string(300, 'n');  // the 0xFF text form
    files.push_back(SaveDocumentToBytes(*circular));
    Bytes markerOne = files[0];
    PutInt32(markerOne, 85 + 29, 1);  // no ring values: the record is 12 bytes shorter
    markerOne.erase(markerOne.begin() + 85 + 33, markerOne.begin() + 85 + 45);
    files.push_back(markerOne);
    files.push_back(Bytes(200, 0));  // zeros: an empty Box document

    const std::string path = (dir_ / "f.qlt").string();
    auto loadBoth = [&](const Bytes& bytes, const char* what, size_t index) {
        SCOPED_TRACE(std::string(what) + " " + std::to_string(index) + ", " +
                     std::to_string(bytes.size()) + " bytes");
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        auto fromDisk = MakeDoc(CellStyle::Box, 1, 1);
        auto fromMemory = MakeDoc(CellStyle::Box, 1, 1);
        const Status disk = LoadDocument(*fromDisk, path);
        const Status memory = LoadDocumentFromBytes(*fromMemory, bytes);
        EXPECT_EQ(disk.ok(), memory.ok()) << disk.message() << " / " << memory.message();
        if (disk.ok() && memory.ok()) {
            EXPECT_EQ(Take(*fromDisk), Take(*fromMemory));
        }
    };
    for (size_t i = 0; i < files.size(); ++i) {
        loadBoth(files[i], "whole", i);
        Bytes padded = files[i];
        padded.resize(padded.size() + 5000, 0xA5);
        loadBoth(padded, "padded", i);
        for (size_t cut = 0; cut < files[i].size(); cut += 1 + files[i].size() / 40)
            loadBoth(Bytes(files[i].begin(), files[i].begin() + cut), "cut", i);
    }

    // Sparse 3 GB files: a small document with a long tail, and junk.
    auto peakKilobytes = [] {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    const long before = peakKilobytes();
    const Bytes small = files[0];
    struct Case {
        Bytes head;
        bool loads;
    };
    Bytes junk(64, 0x5A);
    for (const Case& c : {Case{small, true}, Case{junk, false}}) {
        {
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(c.head.data()),
                       std::streamsize(c.head.size()));
        }
        ASSERT_EQ(::truncate(path.c_str(), int64_t{3} << 30), 0);
        auto doc = MakeDoc(CellStyle::Box, 1, 1);
        const Status loaded = LoadDocument(*doc, path);
        EXPECT_EQ(loaded.ok(), c.loads) << loaded.message();
        if (!c.loads) {
            EXPECT_EQ(loaded.message(), "Unexpected file format.");
        }
    }
    EXPECT_LT(peakKilobytes() - before, 256 * 1024) << "kilobytes of peak memory";
    fs::remove(path);
}

}  // namespace
}  // namespace tarnwick

// libFuzzer harness: hostile .qlt bytes through loading, then every command a user can run on
// what loaded (make, solve, clear, save and reload, screen and paper drawing, the metafile,
// a mask). A failed load must leave the open document byte for byte as it was, and a saved
// document must load back to the same bytes.
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "edit/document_commands.h"
#include "edit/ring_table.h"
#include "fuzz_check.h"
#include "fuzz_gui.h"
#include "imaging/loaded_bitmap.h"
#include "model/document_file.h"
#include "model/maze_document.h"
#include "model/settings_store.h"
#include "render/qpainter_dc.h"
#include "view/emf_export.h"
#include "view/mask.h"
#include "view/maze_view.h"
#include "view/recording_dc.h"
#include "view/ring_layout.h"

using namespace tarnwick;

namespace {

// A window whose back buffer records, so hostile page sizes cost no pixels.
class FuzzWindow : public ViewWindow {
  public:
    Size ClientPixels() const override { return {400, 300}; }
    DeviceContext* RebuildBackBuffer(Size) override {
        back = std::make_unique<RecordingDC>();
        return back.get();
    }
    DeviceContext* BorrowScratchDC() override { return back.get(); }
    std::unique_ptr<RecordingDC> back;
};

// A 3 x 2 picture: black, white and grey pixels, so a mask blackens, erases and keeps.
const std::vector<uint8_t>& MaskBmp() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                                  3,   0,   0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0,  0, 0, 0,
                                  0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0};
        const uint8_t rows[2][12] = {{0, 0, 0, 255, 255, 255, 128, 128, 128, 0, 0, 0},
                                     {128, 128, 128, 0, 0, 0, 255, 255, 255, 0, 0, 0}};
        for (const auto& row : rows) b.insert(b.end(), row, row + 12);
        return b;
    }();
    return bytes;
}

void DrawEverything(MazeView& view, MazeDocument& doc) {
    // As Open does: the rings are laid out with the load.
    if (doc.IsCircular() && doc.latticeCount > 0) {
        LayoutRings(doc, RingPageExtent(doc.pageWidth, doc.pageHeight), doc.captionReserve);
        view.LayoutRings();
    }
    view.OnUpdate();
    RecordingDC screen;
    view.OnPrepareDC(screen);
    view.OnDraw(screen);

    // Paper: a small picture at a low resolution; most of a large page falls off it.
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QPainterDC dc(painter, 8, 8, QPainterDC::Printing::No);
        view.ComputeExtents(ExtentSteps::WholePixels);
        view.printOffset = {0, 0};
        view.OnPrepareDC(dc, DrawTarget::Page);
        view.OnDraw(dc, DrawTarget::Page);
    }
    view.ComputeExtents(ExtentSteps::WholePixels);
    std::vector<uint8_t> emf;
    // A page too large to frame is refused; the drawing above has run either way.
    (void)RecordPageMetafile(view, emf);
}

void PrepareRings(MazeDocument& doc) {
    if (doc.IsCircular() && doc.latticeCount > 0)
        LayoutRings(doc, RingPageExtent(doc.pageWidth, doc.pageHeight), doc.captionReserve);
}

constexpr int64_t kMaxCheckedCells = int64_t{1} << 13;

int64_t CellCount(MazeDocument& doc) {
    int64_t cells = 0;
    for (int k = 0; k < doc.latticeCount; ++k)
        if (const CellLattice* l = doc.Lattice(k)) cells += int64_t{l->columns} * l->rows;
    return cells;
}

// A load drops the ring table and the first drawing builds it again, so both sides get their
// rings laid out before they are compared.
void SaveAndReload(MazeDocument& doc, MemorySettingsStore& store) {
    PrepareRings(doc);
    const std::vector<uint8_t> saved = SaveDocumentToBytes(doc);
    MazeDocument again(store, nullptr, [] { return 1000; });
    const Status status = LoadDocumentFromBytes(again, saved);
    FuzzCheck(status.ok());
    PrepareRings(again);
    const std::vector<uint8_t> resaved = SaveDocumentToBytes(again);
    if (resaved != saved) {
        for (size_t i = 0; i < std::min(saved.size(), resaved.size()); ++i)
            if (saved[i] != resaved[i]) {
                std::fprintf(stderr, "saved %zu bytes, reloaded %zu; first difference at %zu\n",
                             saved.size(), resaved.size(), i);
                break;
            }
        if (const char* dump = std::getenv("QLT_FUZZ_DUMP")) {
            // Both sides of the first mismatch, for a look with a hex viewer.
            for (const auto& [suffix, bytes] : {std::pair{".saved", &saved}, {".resaved", &resaved}}) {
                if (FILE* f = std::fopen((std::string(dump) + suffix).c_str(), "wb")) {
                    std::fwrite(bytes->data(), 1, bytes->size(), f);
                    std::fclose(f);
                }
            }
        }
    }
    FuzzCheck(resaved == saved);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    (void)argc, (void)argv;
    StartOffscreenGui("qlt_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemorySettingsStore store;
    // Fit To Page comes from the settings, not the file: odd sizes load with it off, so the
    // layout may raise a count of 0 to what the page holds.
    store.WriteInt("size", "Fittopage", size % 2 == 0);
    FuzzWindow window;
    MazeDocument doc(store, nullptr, [] { return 1000; });
    MazeView view(doc, &window);
    ViewDocumentViews views(view, &window);
    doc.SetViews(&views);
    view.OnInitialUpdate();

    const std::vector<uint8_t> before = SaveDocumentToBytes(doc);
    const Status status = LoadDocumentFromBytes(doc, {data, size});
    if (!status.ok()) {
        FuzzCheck(status.message() == "Unexpected file format." ||
              status.message() == "Out of memory.");
        FuzzCheck(SaveDocumentToBytes(doc) == before);
        return 0;
    }

    // A small file may lay out a ring lattice of millions of cells. The twelve drawings
    // below take about 200 us a cell together under the sanitizers, so past this bound the
    // time-out would fire on valid documents (a file of max_len bytes holds fewer polygon
    // cells than this). Such documents have been loaded; the benchmarks time large ones.
    PrepareRings(doc);
    if (CellCount(doc) > kMaxCheckedCells) return 0;

    SaveAndReload(doc, store);
    DrawEverything(view, doc);
    if (!doc.IsCircular()) {
        LoadedBitmap picture;
        FuzzCheck(picture.LoadFromMemory(MaskBmp()).ok());
        (void)ApplyMask(view, picture, MaskWriteTo(doc));
    }
    doc.CreateMaze();
    DrawEverything(view, doc);
    doc.SolveMaze();
    DrawEverything(view, doc);
    SaveAndReload(doc, store);
    doc.ClearMaze();
    DrawEverything(view, doc);
    SaveAndReload(doc, store);
    return 0;
}

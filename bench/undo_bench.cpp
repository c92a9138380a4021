// Undo and Redo of the commands that change most of a large document: Make Maze, a mask and a
// 500-cell drag, on a 1000 x 1000 Box and on about a million CIRCULAR cells. Each iteration
// undoes and redoes once; held_bytes is what the command keeps for it and cell_bytes the
// bytes of the cells it changed (four a cell). The target is under 50 ms a step and held bytes
// near the changed cells' bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "edit/document_commands.h"
#include "model/maze_document.h"
#include "model/settings_store.h"
#include "view/mask_picture.h"

namespace {

using namespace tarnwick;

struct Document {
    MemorySettingsStore store;
    RunState run{.firstDocument = false};
    std::unique_ptr<MazeDocument> doc;
};

// A 1000 x 1000 Box, or rings doubling from 8 cells to about a million cells.
std::unique_ptr<Document> MakeDocument(int style) {
    auto d = std::make_unique<Document>();
    d->doc = std::make_unique<MazeDocument>(d->store, nullptr, [] { return 1; });
    MazeDocument& doc = *d->doc;
    doc.SetRunState(d->run);
    doc.animate = 0;
    doc.style = style;
    doc.fitToPage = 1;
    doc.pageWidth = doc.pageHeight = 1 << 24;
    doc.columns = doc.rows = style == CellStyle::Circular ? 1 : 1000;
    (void)doc.LayoutLattices();
    if (style == CellStyle::Circular) {
        std::vector<int32_t> rings;
        int64_t total = 0;
        for (int count = 8; total < 1000000; count *= 2)
            for (int i = 0; i < std::max(2, count / 5) && total < 1000000; ++i) {
                rings.push_back(count);
                total += count;
            }
        const int outer = rings.back();
        doc.ringTable = rings;
        doc.columns = outer;
        doc.rows = static_cast<int>(rings.size());
        doc.lattices[0]->Resize(outer, doc.rows);
        for (int r = 0; r < doc.rows; ++r)
            for (int c = rings[r]; c < outer; ++c) doc.SetCellState(c, r, 0, CellState::Erased);
    }
    return d;
}

// Bytes of the cells that differ between two states of the document.
int64_t ChangedCellBytes(const CellArray& a, const MazeDocument& doc) {
    int64_t changed = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const MazeCell& b = doc.lattices[0]->cells[i];
        changed += a[i].state != b.state || a[i].passages != b.passages;
    }
    return changed * int64_t(sizeof(MazeCell));
}

enum class Kind { Make, Mask, Drag };

std::unique_ptr<Command> Made(Kind kind, MazeDocument& doc) {
    switch (kind) {
        case Kind::Make:
            return MakeMazeCommand();
        case Kind::Mask: {
            // Dark on the left half, bright on the right: every cell changes.
            struct Halves final : MaskPicture {
                ImageSize Size() const override { return {2, 2}; }
                std::optional<Rgb> PixelAt(int x, int) const override {
                    return x == 0 ? 0x000000u : 0xFFFFFFu;
                }
            };
            return ApplyMaskCommand(std::make_shared<Halves>(), MaskOptions{});
        }
        case Kind::Drag: {
            auto edit = std::make_unique<CellEditCommand>("Blacken");
            const CellLattice& l = *doc.lattices[0];
            for (int i = 0; i < 500; ++i)
                edit->Add(doc, {(i * 37) % std::min(l.columns, 900), l.rows - 1 - i % 7, 0},
                          CellState::Blackened);
            edit->Close();
            return edit;
        }
    }
    return nullptr;
}

void BM_UndoRedo(benchmark::State& state, Kind kind, int style) {
    auto d = MakeDocument(style);
    MazeDocument& doc = *d->doc;
    const CellArray before = doc.lattices[0]->cells;
    std::unique_ptr<Command> c = Made(kind, doc);
    if (!c->Apply(doc).ok()) {
        state.SkipWithError("the command was refused");
        return;
    }
    c->ForgetChange();
    const int64_t cellBytes = ChangedCellBytes(before, doc);
    for (auto _ : state) {
        c->Undo(doc);
        c->Redo(doc);
        c->ForgetChange();
    }
    state.counters["held_bytes"] = static_cast<double>(c->BytesHeld());
    state.counters["cell_bytes"] = static_cast<double>(cellBytes);
}

}  // namespace

BENCHMARK_CAPTURE(BM_UndoRedo, MakeBox, Kind::Make, CellStyle::Box)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UndoRedo, MaskBox, Kind::Mask, CellStyle::Box)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UndoRedo, DragBox, Kind::Drag, CellStyle::Box)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UndoRedo, MakeCircular, Kind::Make, CellStyle::Circular)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UndoRedo, MaskCircular, Kind::Mask, CellStyle::Circular)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UndoRedo, DragCircular, Kind::Drag, CellStyle::Circular)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

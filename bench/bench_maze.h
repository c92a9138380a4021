// The maze the benches measure: a document on its own settings and run state, laid out with a
// view attached and its rings laid out, as laying out a document leaves it.
#pragma once

#include <cstdint>
#include <memory>

#include "edit/ring_table.h"
#include "model/maze_document.h"
#include "model/settings_store.h"
#include "view/maze_view.h"
#include "view/ring_layout.h"

namespace tarnwick {

struct BenchMaze {
    MemorySettingsStore store;
    RunState run{.firstDocument = false};
    std::unique_ptr<MazeDocument> doc;
    std::unique_ptr<MazeView> view;
    int64_t cells = 0;
};

// A page of `page` thousandths square when page > 0, else the default page; animation off.
inline void LayOutBenchMaze(BenchMaze& m, int style, int columns, int rows, int ringCells,
                            double fraction, int page = 0) {
    m.doc = std::make_unique<MazeDocument>(m.store, nullptr, [] { return 1234; });
    MazeDocument& doc = *m.doc;
    doc.SetRunState(m.run);
    doc.animate = 0;
    doc.style = style;
    doc.columns = columns;
    doc.rows = rows;
    if (page > 0) doc.pageWidth = doc.pageHeight = page;
    (void)doc.LayoutLattices();
    if (style == CellStyle::Circular) {
        doc.lattices[0]->ringCells = ringCells;
        doc.lattices[0]->innerRadiusFraction = fraction;
    }
    m.view = std::make_unique<MazeView>(doc);
    m.view->OnInitialUpdate();
    // The ring table before growth, as laying out a document builds it.
    LayoutRings(doc, RingPageExtent(doc.pageWidth, doc.pageHeight), doc.captionReserve);
    m.view->LayoutRings();
}

// Cells of the layout: the ring table's sectors, or every lattice's cells.
inline int64_t BenchMazeCells(const MazeDocument& doc) {
    int64_t cells = 0;
    if (doc.ringTable) {
        for (int n : *doc.ringTable) cells += n;
    } else {
        for (int k = 0; k < doc.latticeCount; ++k) cells += int64_t(doc.lattices[k]->cells.size());
    }
    return cells;
}

}  // namespace tarnwick

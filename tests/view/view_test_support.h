// Documents laid out for the view tests, and a window whose back buffer records.
#pragma once

#include <memory>
#include <vector>

#include "edit/document_commands.h"
#include "edit/ring_table.h"
#include "model/maze_document.h"
#include "model/settings_store.h"
#include "view/mask.h"
#include "view/maze_view.h"
#include "view/recording_dc.h"
#include "view/ring_layout.h"

namespace tarnwick::test {

// A document on an in-memory store, laid out at a fixed step (Fit To Page off).
struct ViewDoc {
    explicit ViewDoc(int style = CellStyle::Box, int columns = 10, int rows = 10, int scale = 500) {
        ProcessRunState().firstDocument = false;
        doc = std::make_unique<MazeDocument>(store, nullptr, [] { return 1000; });
        doc->animate = 0;
        doc->style = style;
        doc->columns = columns;
        doc->rows = rows;
        doc->fitToPage = 0;
        doc->scale = scale;
        (void)doc->LayoutLattices();
    }
    // A CIRCULAR document on a page, with the ring values of lattice 0 and its rings laid
    // out, as laying out a document does.
    static std::unique_ptr<ViewDoc> Circular(int ringCells, double fraction, int pageWidth,
                                             int pageHeight) {
        auto d = std::make_unique<ViewDoc>(CellStyle::Box);
        MazeDocument& doc = *d->doc;
        doc.style = CellStyle::Circular;
        doc.fitToPage = 1;
        doc.pageWidth = pageWidth;
        doc.pageHeight = pageHeight;
        (void)doc.LayoutLattices();
        doc.lattices[0]->ringCells = ringCells;
        doc.lattices[0]->innerRadiusFraction = fraction;
        LayoutRings(doc, RingPageExtent(doc.pageWidth, doc.pageHeight), doc.captionReserve);
        return d;
    }
    MazeCell& Cell(int column, int row, int lattice = 0) {
        return doc->lattices[lattice]->CellAt(column, row);
    }
    MemorySettingsStore store;
    std::unique_ptr<MazeDocument> doc;
};

// A window whose back buffer and scratch context are recording contexts, and which keeps
// the scroll sizes it was given.
class RecordingWindow : public ViewWindow {
  public:
    explicit RecordingWindow(int32_t ppi = 96) : ppi_(ppi) {}
    int32_t ScreenPixelsPerInch() const override { return ppi_; }
    Size ClientPixels() const override { return {400, 300}; }
    void SetScrollSizes(Size t, Size p, Size l) override {
        total = t, page = p, line = l;
        ++scrollSizeCalls;
    }
    DeviceContext* RebuildBackBuffer(Size pixels) override {
        bufferPixels = pixels;
        back = std::make_unique<RecordingDC>(ppi_, ppi_);
        return back.get();
    }
    DeviceContext* BorrowScratchDC() override {
        ++borrowed;
        return back.get();
    }
    void ReleaseScratchDC(DeviceContext*) override { ++released; }

    std::unique_ptr<RecordingDC> back;
    Size bufferPixels, total, page, line;
    int scrollSizeCalls = 0, borrowed = 0, released = 0;

  private:
    int32_t ppi_;
};

inline std::vector<RecordedOp> OfKind(const RecordingDC& dc, RecordedKind kind) {
    std::vector<RecordedOp> out;
    for (const RecordedOp& op : dc.Ops())
        if (op.kind == kind) out.push_back(op);
    return out;
}

// A mask's decisions written into the view's document, which the test owns (the view itself
// only reads it).
inline MaskWrite WritesOf(const MazeView& view) {
    return MaskWriteTo(const_cast<MazeDocument&>(view.Document()));
}

}  // namespace tarnwick::test

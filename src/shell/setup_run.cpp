#include "shell/setup_run.h"

#include "model/maze_document.h"
#include "model/maze_random.h"

namespace tarnwick {
namespace {

const char* const kWeightNames[10] = {"CENTER", "N",  "NE", "E",  "SE",
                                      "S",      "SW", "W",  "NW", "RELATIVE"};

void Redraw(MazeDocument& doc) {
    doc.redrawNeeded = 1;
    if (doc.views) doc.views->UpdateAllViews();
}

void WriteSizeSettings(MazeDocument& doc, const SetupValues& v) {
    SettingsStore& s = doc.settings;
    s.WriteInt("size", "animate", doc.animate);
    s.WriteInt("size", "penwidth", doc.penWidth);
    s.WriteInt("size", "ErasedVisible", doc.erasedVisible);
    s.WriteInt("size", "Fittopage", doc.fitToPage);
    s.WriteInt("size", "cellx", doc.columns);
    s.WriteInt("size", "celly", doc.rows);
    s.WriteInt("size", "x", doc.pageWidth);
    s.WriteInt("size", "y", doc.pageHeight);
    s.WriteInt("size", "scale", doc.scale);
    s.WriteInt("size", "type", doc.style);
    s.WriteInt("size", "CircularCells", v.innerCells);
    s.WriteInt("size", "CircularPercentRad", static_cast<int>(v.innerPercent));
    s.WriteInt("size", "DeleteEnds", doc.deleteEnds);
}

}  // namespace

bool RunSetupSheet(MazeDocument& doc, int startPage, SetupSheetHost& host) {
    SetupValues v =
        FillSetupValues(doc, host.PanelVisible(), doc.settings.ReadInt("size", "CircularCells", 10),
                        doc.settings.ReadInt("size", "CircularPercentRad", 4));
    const bool ok = host.RunSheet(v, startPage);
    if (ok) {
        bool changed = false;
        if (NeedsNewLayout(doc, v)) {
            if (doc.latticeCount > 0 && !host.ConfirmLoss()) {
                Redraw(doc);
                return true;
            }
            changed = true;
            (void)doc.ResetDocument(true);
        }
        CopySetupValues(v, doc);
        host.SetPanelVisible(v.showPanel);
        doc.panelVisible = v.showPanel;
        doc.settings.WriteInt("Ads", "VISIBLE", v.showPanel);
        host.RestartPanelReloadTimer();
        doc.random.Seed(static_cast<uint32_t>(doc.seed));
        for (int i = 0; i < 10; ++i)
            doc.settings.WriteInt("PROB", kWeightNames[i], doc.growthWeights[i]);
        // Counts of 0 ask for as many cells as fit: the zeros are stored, the document gets
        // the counts the layout finds. Other counts are stored as the layout reduced them.
        if (doc.columns != 0 || doc.rows != 0) {
            if (changed) (void)doc.LayoutLattices();
            WriteSizeSettings(doc, v);
        } else {
            WriteSizeSettings(doc, v);
            if (changed) (void)doc.LayoutLattices();
        }
    }
    if (CellLattice* first = doc.Lattice(0)) {
        first->ringCells = v.innerCells;
        first->innerRadiusFraction = v.innerPercent / 100.0f;
    }
    // A new document lays itself out again after the sheet; it takes these values too.
    doc.sheetRingValues = MazeDocument::RingValues{v.innerCells, v.innerPercent};
    Redraw(doc);
    return ok;
}

}  // namespace tarnwick

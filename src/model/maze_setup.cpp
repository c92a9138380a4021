/*
 * Turns a document into a setup choice, and a confirmed choice back into the document and its
 * settings store. CurrentSetup fills the choice, CheckLayout names the first thing the layout
 * cannot take, and ApplySetup resets, copies, lays out and writes. ApplySetup does not run
 * CheckLayout, so a caller that wants a refusal asks for it first. The check and the cell
 * prediction both rest on FitCellLength and FitCellsOnPage.
 */
#include "model/maze_setup.h"

#include <algorithm>

#include "model/settings_store.h"

namespace tarnwick {
namespace {

// The most cells (0 to the counts' bound) that keep a fit-to-page cell at least one thousandth
// long, or -1 when not even 0 cells do.
int32_t MostCellsThatFit(double length, int32_t extraHundredths) {
    if (FitCellLength(length, 0, extraHundredths) < 1) return -1;
    // Binary search with low as a count that fits, since 0 was tested above. A length of 7999 with
    // 5 extra hundredths ends at 7998: 7999 / 7998.05 is still at least 1, 7999 / 7999.05 is not.
    int32_t low = 0, high = static_cast<int32_t>(RowOf(Setting::CellX).max);
    while (low < high) {
        // Rounding up keeps the search moving: with low 4 and high 5, rounding down would give 4
        // again and low = mid would loop forever.
        const int32_t mid = low + (high - low + 1) / 2;
        if (FitCellLength(length, mid, extraHundredths) >= 1)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

// The counts the layout keeps with Fit To Page off: as many as fit when 0 or too many.
int64_t CountAfterLayout(int64_t wanted, int64_t most) {
    most = std::max<int64_t>(most, 0);
    // With most at 19, a wish of 0 or 30 gives 19 and a wish of 12 stays 12.
    return wanted == 0 || wanted > most ? most : wanted;
}

void TakeChoice(const SetupChoice& c, MazeDocument& doc) {
    doc.fitToPage = c.fitToPage;
    doc.seed = static_cast<int32_t>(c.seed);
    doc.animate = c.animate;
    doc.penWidth = c.penWidth;
    doc.erasedVisible = c.erasedVisible;
    doc.scale = c.scale;
    doc.rows = c.rows;
    doc.columns = c.columns;
    doc.pageHeight = c.pageHeight;
    doc.pageWidth = c.pageWidth;
    doc.leftMargin = c.leftMargin;
    doc.topMargin = c.topMargin;
    doc.style = c.style;
}

// The size settings in the order the sheet has always written them.
void WriteSizeSettings(const MazeDocument& doc, const SetupChoice& c) {
    // The counts come from the document, not the choice, so a write after the layout stores what
    // the layout left there. The ring values come from the choice because TakeChoice does not
    // carry them over.
    SettingsStore& s = doc.settings;
    WriteSetting(s, Setting::Animate, doc.animate);
    WriteSetting(s, Setting::PenWidth, doc.penWidth);
    WriteSetting(s, Setting::ErasedVisible, doc.erasedVisible);
    WriteSetting(s, Setting::FitToPage, doc.fitToPage);
    WriteSetting(s, Setting::CellX, doc.columns);
    WriteSetting(s, Setting::CellY, doc.rows);
    WriteSetting(s, Setting::PageX, doc.pageWidth);
    WriteSetting(s, Setting::PageY, doc.pageHeight);
    WriteSetting(s, Setting::Scale, doc.scale);
    WriteSetting(s, Setting::Type, doc.style);
    WriteSetting(s, Setting::CircularCells, c.ringCells);
    WriteSetting(s, Setting::CircularPercentRad, static_cast<int32_t>(c.ringPercent));
    WriteSetting(s, Setting::DeleteEnds, doc.deleteEnds);
}

}  // namespace

SetupChoice CurrentSetup(const MazeDocument& doc, int32_t panelVisible, int32_t storedRingCells,
                         int32_t storedRingPercent) {
    SetupChoice c;
    c.rows = doc.rows;
    c.columns = doc.columns;
    const CellLattice* first = doc.Lattice(0);
    if (first && doc.style == CellStyle::Circular) {
        c.ringCells = first->ringCells;
        // NeedsNewLayout compares with this same expression, cast to float alike, so untouched
        // ring values match exactly and ask for no new layout.
        c.ringPercent = static_cast<float>(first->innerRadiusFraction * 100);
    } else {
        c.ringCells = storedRingCells;
        c.ringPercent = static_cast<float>(storedRingPercent);
    }
    c.fitToPage = doc.fitToPage;
    // The cell sizes are unknown from a reset to the next layout and 0 when the counts outgrow
    // the page: such a size would become a scale that no layout can use, so the scale is then
    // kept.
    c.scale = doc.scale;
    if (doc.fitToPage && doc.cellWidth != -1 && doc.cellHeight != -1) {
        const int32_t smaller = std::min(doc.CellWidth(), doc.CellHeight());
        if (smaller > 0) c.scale = smaller;
    }
    c.pageHeight = doc.pageHeight;
    c.pageWidth = doc.pageWidth;
    c.leftMargin = doc.leftMargin;
    c.topMargin = doc.topMargin;
    c.seed = static_cast<uint32_t>(doc.seed);
    c.erasedVisible = doc.erasedVisible;
    c.penWidth = doc.penWidth;
    c.showPanel = panelVisible;
    c.animate = doc.animate;
    c.style = doc.style;
    return c;
}

// Page size, margins, scale and Fit To Page are not compared: a change in those alone is taken
// without a new layout.
bool NeedsNewLayout(const MazeDocument& doc, const SetupChoice& c) {
    const CellLattice* first = doc.Lattice(0);
    bool ringsChanged = false;
    if (c.style == CellStyle::Circular && first)
        ringsChanged = c.ringCells != first->ringCells ||
                       c.ringPercent != static_cast<float>(first->innerRadiusFraction * 100);
    return c.style != doc.style || !first || c.columns != doc.columns || c.rows != doc.rows ||
           ringsChanged;
}

int64_t CellsAfterLayout(const SetupChoice& c, int32_t captionReserve) {
    const StyleInfo* info = FindStyle(c.style);
    if (!info || info->kind != ShapeKind::Polygon) return 0;
    int64_t columns = std::max(c.columns, 0), rows = std::max(c.rows, 0);
    if (c.fitToPage) {
        if (FitCellLength(c.pageWidth, columns, info->extraColumns) <= 0 ||
            FitCellLength(double(c.pageHeight) - captionReserve, rows, info->extraRows) <= 0)
            return 0;
    } else {
        if (c.scale <= 0) return 0;
        // The cell height goes in negative, so the row quotient (reserve - height) / -scale comes
        // out positive: a Box page 10499 high with no reserve and scale 400 gives 26 rows.
        const CellsOnPage fit = FitCellsOnPage(info->formula, c.scale, -int64_t{c.scale},
                                               c.pageWidth, c.pageHeight, captionReserve);
        columns = CountAfterLayout(columns, fit.columns);
        rows = CountAfterLayout(rows, fit.rows);
    }
    // The product needs 64 bits: 100000 columns, 100000 rows and 5 lattices make 50000000000
    // cells.
    return columns * rows * info->latticeCount;
}

std::optional<LayoutRefusal> CheckLayout(const SetupChoice& c, int32_t captionReserve) {
    const StyleInfo* info = FindStyle(c.style);
    if (!info || info->kind != ShapeKind::Polygon) return std::nullopt;
    if (c.fitToPage) {
        const int32_t mostWide = MostCellsThatFit(c.pageWidth, info->extraColumns);
        if (mostWide < 0)
            return LayoutRefusal{SetupField::PageWidth, SetupProblem::LargerPageWidth};
        if (c.columns > mostWide)
            return LayoutRefusal{SetupField::CellsWide, SetupProblem::FewerCells, mostWide};
        const int32_t mostLong =
            MostCellsThatFit(double(c.pageHeight) - captionReserve, info->extraRows);
        if (mostLong < 0)
            return LayoutRefusal{SetupField::PageHeight, SetupProblem::LargerPageHeight};
        if (c.rows > mostLong)
            return LayoutRefusal{SetupField::CellsLong, SetupProblem::FewerCells, mostLong};
    } else if (c.scale <= 0) {
        return LayoutRefusal{SetupField::Scale, SetupProblem::ScaleAboveZero};
    }
    // Both axes can fit while their product is too large, so the total is checked after them.
    if (CellsAfterLayout(c, captionReserve) > CellLattice::kMaxCells)
        return LayoutRefusal{SetupField::CellsWide, SetupProblem::TooManyCells};
    return std::nullopt;
}

SetupResult ApplySetup(MazeDocument& doc, const SetupChoice& c,
                       const std::function<bool()>& confirmLoss) {
    SetupResult result;
    if (NeedsNewLayout(doc, c)) {
        // Asked before anything is touched, so a declined question returns with taken still false.
        // An empty confirmLoss counts as consent.
        if (doc.latticeCount > 0 && confirmLoss && !confirmLoss()) return result;
        result.laidOut = true;
        // The reset's own layout, from the stored settings, is replaced below.
        (void)doc.ResetDocument(true);
    }
    result.taken = true;
    // Has to follow the reset, whose values from the store would otherwise replace the choices.
    TakeChoice(c, doc);
    doc.panelVisible = c.showPanel;
    WriteSetting(doc.settings, Setting::PanelVisible, c.showPanel);
    doc.random.Seed(static_cast<uint32_t>(doc.seed));
    for (size_t i = 0; i < kGrowthWeightSettings.size(); ++i)
        WriteSetting(doc.settings, kGrowthWeightSettings[i], doc.growthWeights[i]);
    // Counts of 0 ask for as many cells as fit: the zeros are stored, the document gets the
    // counts the layout finds. Other counts are stored as the layout reduced them.
    if (doc.columns != 0 || doc.rows != 0) {
        // Only two zeros skip this branch. With 12 columns and 0 rows the layout still runs before
        // the write, so the store gets the counts the document holds afterwards.
        if (result.laidOut) result.layout = doc.LayoutLattices();
        WriteSizeSettings(doc, c);
    } else {
        WriteSizeSettings(doc, c);
        if (result.laidOut) result.layout = doc.LayoutLattices();
    }
    return result;
}

// The percent stays a float here, so 4.7 reaches the lattice as 4.7 although WriteSizeSettings
// stores it as 4.
void GiveRingValues(MazeDocument& doc, int32_t cells, float percent) {
    doc.sheetRingValues = MazeDocument::RingValues{cells, percent};
    doc.GiveFirstLatticeRings(*doc.sheetRingValues);
}

}  // namespace tarnwick

/*
 * Keeps one maze document: it reads the settings, lays out the lattices of cells and changes
 * single cells. A reset empties the frontier and the lattices, reseeds the random source and reads
 * the settings again; except for the first document of a run it then lays out new lattices, after
 * the setup sheet unless that is skipped. Claiming a cell and opening a side change the cell's
 * frontier bit and the frontier list together. A neighbour is found by taking the link for a side
 * from the style's table and then turning it into a position, which on a ring lattice depends on
 * the ring table.
 */
#include "model/maze_document.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>


namespace tarnwick {
namespace {

// A setting of section "size" and the document's member that holds it.
struct SizeField {
    Setting key;
    int32_t MazeSettings::*member;
};

// What construction reads (then the growth weights), and what every reset reads again, in
// their orders.
constexpr SizeField kReadAtConstruction[] = {
    {Setting::CellX, &MazeSettings::columns},
    {Setting::CellY, &MazeSettings::rows},
    {Setting::PageX, &MazeSettings::pageWidth},
    {Setting::PageY, &MazeSettings::pageHeight},
    {Setting::Scale, &MazeSettings::scale},
    {Setting::PenWidth, &MazeSettings::penWidth},
    {Setting::Type, &MazeSettings::style},
    {Setting::DeleteEnds, &MazeSettings::deleteEnds},
    {Setting::ErasedVisible, &MazeSettings::erasedVisible},
    {Setting::FitToPage, &MazeSettings::fitToPage},
    {Setting::Animate, &MazeSettings::animate},
};
// ErasedVisible is not read here, so a reset leaves it as the document has it.
constexpr SizeField kReadAtReset[] = {
    {Setting::Animate, &MazeSettings::animate},
    {Setting::CellX, &MazeSettings::columns},
    {Setting::CellY, &MazeSettings::rows},
    {Setting::PageX, &MazeSettings::pageWidth},
    {Setting::PageY, &MazeSettings::pageHeight},
    {Setting::Scale, &MazeSettings::scale},
    {Setting::PenWidth, &MazeSettings::penWidth},
    {Setting::Type, &MazeSettings::style},
    {Setting::DeleteEnds, &MazeSettings::deleteEnds},
    {Setting::FitToPage, &MazeSettings::fitToPage},
};

// A step that does not fit 32 bits (absurd scale or multipliers) is no usable length.
int32_t ClampStep(int64_t step) {
    // Zero is what LayoutLattices refuses as a step: a scale of 2,000,000,000 with a multiplier of
    // 2 gives 4,000,000,000, beyond 32 bits, and a polygon layout then gets no cells.
    if (step < std::numeric_limits<int32_t>::min() || step > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(step);
}

}  // namespace

RunState& ProcessRunState() {
    static RunState state;
    return state;
}

MazeDocument::MazeDocument(SettingsStore& store, DocumentViews* v, Clock clock,
                           std::string startupDirectory)
    : settings(store), views(v), clock_(std::move(clock)) {
    // The fallback has to be in place before the seed is taken, since an empty clock cannot be
    // called.
    if (!clock_) clock_ = [] { return static_cast<int32_t>(std::time(nullptr)); };
    seed = clock_();
    random.Seed(static_cast<uint32_t>(seed));
    installPath = ReadTextSetting(settings, Setting::InstallPath, startupDirectory);
    ReadSettingsAtConstruction();
}

MazeDocument::~MazeDocument() = default;

void MazeDocument::ReadSettingsAtConstruction() {
    for (const SizeField& f : kReadAtConstruction) this->*f.member = ReadSetting(settings, f.key);
    for (size_t i = 0; i < growthWeights.size(); ++i)
        growthWeights[i] = ReadSetting(settings, kGrowthWeightSettings[i]);
}

void MazeDocument::ReadSettingsAtReset() {
    for (const SizeField& f : kReadAtReset) this->*f.member = ReadSetting(settings, f.key);
}

void MazeDocument::UpdateAllViews() {
    if (views) views->UpdateAllViews();
}

void MazeDocument::DrawIfAnimating(int column, int row, int lattice) {
    if (animate && views) views->DrawChangedCell(column, row, lattice);
}

Status MazeDocument::OnNewDocument() {
    return ResetDocument(false);
}

bool MazeDocument::RunSetupSheet(int page) {
    return views && views->RunSetupSheet(*this, page);
}

void MazeDocument::DeleteLattices() {
    // Callers clear the frontier first: a packed list points straight into the cells freed here.
    for (int k = 0; k < latticeCount && k < kMaxLattices; ++k) lattices[k].reset();
    latticeCount = 0;
}

Status MazeDocument::ResetDocument(bool skipSetup) {
    if (views) views->ActivateFirstView();
    // Clear does not touch the cells, it only forgets them, so it must come before they are freed;
    // a list still packed would later write its cells' words back into freed storage.
    frontier.Clear();
    DeleteLattices();
    ringTable.reset();
    // The default clock counts whole seconds, so two resets within one second get the same seed.
    seed = clock_();
    random.Seed(static_cast<uint32_t>(seed));
    ResetMargins();
    stepMultiplierX = 1;
    stepMultiplierY = 1;
    growColumn = -1;
    growRow = -1;
    entrySide = -1;
    templateMode = 1;
    mazeMade = false;
    markFlags = 0;
    cellWidth = -1;
    cellHeight = -1;
    RequestRedraw();
    panelVisible = ReadSetting(settings, Setting::PanelVisible);
    // Stored settings replace the document's own before the setup sheet is given the document, so
    // what the sheet changes is what the layout uses.
    ReadSettingsAtReset();
    Status laid;
    // The first document of a run gets neither sheet nor layout and stays without lattices;
    // clearing the flag lets the next reset go on to the layout.
    if (run_->firstDocument) {
        run_->firstDocument = false;
    } else if (skipSetup) {
        laid = LayoutLattices();
    } else {
        // Emptied before the sheet so that values left from an earlier one cannot be applied, and
        // applied only after the layout, which makes new lattices with default ring values.
        sheetRingValues.reset();
        RunSetupSheet(0);
        laid = LayoutLattices();
        if (sheetRingValues) GiveFirstLatticeRings(*sheetRingValues);
        sheetRingValues.reset();
    }
    UpdateAllViews();
    return laid;
}

void MazeDocument::GiveFirstLatticeRings(const RingValues& rings) {
    // There is no first lattice when the layout was refused or the style is unknown; the values
    // are then dropped.
    if (CellLattice* first = Lattice(0)) {
        first->ringCells = rings.cells;
        first->innerRadiusFraction = rings.percent / 100.0f;
    }
}

// When fitting to the page the counts are given and the length follows from them; otherwise the
// length is the scale and LayoutLattices limits the counts.
int32_t MazeDocument::CellWidth() const {
    return fitToPage ? FitCellLength(pageWidth, columns, extraColumns) : scale;
}

int32_t MazeDocument::CellHeight() const {
    return fitToPage ? FitCellLength(double(pageHeight) - captionReserve, rows, extraRows)
                     : scale;
}

int MazeDocument::CellStepX() const {
    return ClampStep(int64_t{stepMultiplierX} * CellWidth());
}

int MazeDocument::CellStepY() const {
    // The row step is negative: a height of 20 with a multiplier of 1 gives -20. LayoutLattices
    // relies on this sign to tell a usable step.
    return ClampStep(-(int64_t{stepMultiplierY} * CellHeight()));
}

Status MazeDocument::LayoutLattices(int64_t cellLimit) {
    frontier.Clear();
    const StyleInfo* info = Style();
    // The steps are those of this style, the ones every drawing of the layout will use.
    if (info) {
        // CellWidth and CellHeight read these extras when fitting to the page, so they are set
        // before any length is taken.
        extraColumns = info->extraColumns;
        extraRows = info->extraRows;
    }
    cellWidth = CellWidth();
    cellHeight = CellHeight();
    const int w = CellStepX();
    const int h = CellStepY();
    currentLattice = 0;
    DeleteLattices();
    if (!info) {
        latticeCount = 0;
        UpdateAllViews();
        return Status::OK();
    }
    if (info->kind == ShapeKind::Polygon) {
        // A step of zero or the wrong sign (scale 0, counts that cancel the extras)
        // leaves no room for a cell: the layout then has lattices without cells.
        const bool usable = w > 0 && h < 0;
        if (!usable) {
            columns = 0;
            rows = 0;
        } else if (!fitToPage) {
            const CellsOnPage fit =
                FitCellsOnPage(info->formula, w, h, pageWidth, pageHeight, captionReserve);
            const int64_t maxColumns = fit.columns, maxRows = fit.rows;
            // Zero asks for as many as fit, and a larger count is cut down: with room for 20, both
            // 0 and 30 become 20, while 12 stays. The result is written back to the document's own
            // count.
            if (columns == 0 || columns > maxColumns) columns = static_cast<int32_t>(maxColumns);
            if (rows == 0 || rows > maxRows) rows = static_cast<int32_t>(maxRows);
        }
        // The style's lattices together stay within one lattice's limit, so a layout
        // never holds more than a few hundred megabytes of cells.
        if (int64_t{std::max(columns, 0)} * std::max(rows, 0) * info->latticeCount >
            std::min(cellLimit, CellLattice::kMaxCells))
            return Status::OutOfMemory();
        // Build every lattice before storing any, so a refused cell array leaves the
        // document without lattices rather than with a half layout.
        std::array<std::unique_ptr<CellLattice>, kMaxStyleLattices> made;
        // The limit was checked on the sum: two lattices of 10,000 by 10,000 would each fit
        // kMaxCells, but their 200,000,000 cells together are refused.
        for (int k = 0; k < info->latticeCount; ++k) {
            made[k] = std::make_unique<CellLattice>(info->shapes[k]);
            made[k]->links = info->links;
            made[k]->SetShapeKind(ShapeKind::Polygon);
            if (!made[k]->Resize(columns, rows)) return Status::OutOfMemory();
        }
        for (int k = 0; k < info->latticeCount; ++k) lattices[k] = std::move(made[k]);
        latticeCount = info->latticeCount;
    } else {
        auto lattice = std::make_unique<CellLattice>(info->shapes[0]);
        // Until a new table is set, NeighbourAcross finds no neighbour in a ring lattice.
        ringTable.reset();
        lattice->links = info->links;
        // Replaces the count taken from the shape: a ring cell has a fifth side when the next ring
        // out holds more cells.
        lattice->sideCount = 5;
        lattice->SetShapeKind(ShapeKind::Ring);
        if (!lattice->Resize(columns, rows)) return Status::OutOfMemory();
        lattices[0] = std::move(lattice);
        latticeCount = 1;
    }
    UpdateAllViews();
    return Status::OK();
}

int MazeDocument::SetCellState(int column, int row, int lattice, int value) {
    CellLattice* l = Lattice(lattice);
    if (!l || !l->InBounds(column, row)) return 0;
    l->CellAt(column, row).state = static_cast<int16_t>(value);
    // The list itself is not changed here. A listed cell set to 0 could be claimed again while
    // still listed, and only an untrusted list makes AddFast look for the older entry.
    frontier.Distrust();
    RequestRedraw();
    return 1;
}

// Changes the list only; the cell's frontier bit is the caller's to set, as ClaimFrontier does.
int MazeDocument::AddFrontier(int column, int row, int lattice) {
    frontier.Add({column, row, lattice}, InUse());
    return 1;
}

int MazeDocument::RemoveFrontier(int column, int row, int lattice) {
    return frontier.Remove({column, row, lattice}, InUse()) ? 1 : 0;
}

SideLink MazeDocument::FindLink(int column, int row, int lattice, int side) const {
    const SideLink none{-1, 0, 0, 0, 0, 0, 0};
    const CellLattice* l = Lattice(lattice);
    if (!l || !l->links) return none;
    // Parity matters only on side 2 of a ring with more cells than the ring before it, where two
    // cells share one inner neighbour: column 6 looks up parity 1, column 7 parity 0.
    int parity = 0;
    if (IsCircular() && side == 2 && row > 0 && ringTable && size_t(row) < ringTable->size() &&
        (*ringTable)[row] > (*ringTable)[row - 1])
        parity = 1 - (column % 2);
    const SideLink* link = l->links->Find(lattice, side, parity);
    return link ? *link : none;
}

Neighbour MazeDocument::NeighbourAcross(int side, int column, int row, int lattice, int dColumn,
                                        int dRow, int toLattice) const {
    (void)toLattice;
    const CellLattice* l = Lattice(lattice);
    if (!l) return {};
    // Only the offset is added here, so the result may lie outside the lattice; CellAcross checks
    // it.
    if (!l->IsRing()) return {true, column + dColumn, row + dRow};

    // Ring lattice: rows are rings, a ring's cells wrap around.
    if (!ringTable) return {};
    const std::vector<int32_t>& rt = *ringTable;
    const int ringCount = static_cast<int>(rt.size());
    if (row < 0 || row >= ringCount) return {};
    int maxSide = 4;
    if (row + 1 < ringCount && rt[row + 1] > rt[row]) maxSide = 5;
    const int toRow = row + dRow;
    // A step off the first or last ring leaves no valid side, so the test below turns every side
    // away before rt[toRow] is read.
    if (toRow >= ringCount || toRow < 0) maxSide = 0;
    if (side > maxSide) return {};
    if (rt[row] <= 0 || rt[toRow] <= 0) return {};
    int newColumn = column;
    // Columns scale with the ring sizes. From 15 cells out to 30, column 7 reaches 15 by side 4
    // and 14 by side 5; back inward by side 2, columns 14 and 15 both give 7. The link's dColumn
    // is added afterwards.
    const double ratio = double(rt[toRow]) / double(rt[row]);
    if (ratio > 1 && side > 3)
        newColumn = static_cast<int>(std::trunc(column * ratio)) + 5 - side;
    else if (ratio < 1 && side == 2)
        newColumn = static_cast<int>(std::trunc(column * ratio));
    newColumn += dColumn;
    // Wraps by a single step, not by a remainder: in a ring of 15, column -1 becomes 14 and 15
    // becomes 0.
    if (newColumn < 0)
        newColumn = rt[toRow] - 1;
    else if (newColumn >= rt[toRow])
        newColumn = 0;
    return {true, newColumn, toRow};
}

MazeDocument::Across MazeDocument::CellAcross(int column, int row, int lattice, int side) const {
    const SideLink link = FindLink(column, row, lattice, side);
    if (link.fromLattice < 0) return {};
    const Neighbour n =
        NeighbourAcross(side, column, row, lattice, link.dColumn, link.dRow, link.toLattice);
    if (!n.exists) return {};
    const CellLattice* to = Lattice(link.toLattice);
    if (!to || !to->InBounds(n.column, n.row)) return {};
    return {true, {n.column, n.row, link.toLattice}, link.toSide};
}

// Opens this cell's side only; the matching side of the cell across needs its own call. True means
// the cell left the frontier by it, not merely that the side was opened.
bool MazeDocument::OpenSide(int side, int column, int row, int lattice) {
    CellLattice* l = Lattice(lattice);
    if (!l || !l->InBounds(column, row)) return false;
    if (l->CellAt(column, row).OpenSide(side)) {
        // The cell has just dropped its frontier bit, so its entry must go too: Pack refuses a
        // list whose length differs from the number of cells carrying the bit.
        RemoveFrontier(column, row, lattice);
        return true;
    }
    return false;
}

// The result is always false: closing a cell's last side does not put it back on the frontier.
bool MazeDocument::CloseSide(int side, int column, int row, int lattice) {
    CellLattice* l = Lattice(lattice);
    if (l && l->InBounds(column, row)) l->CellAt(column, row).CloseSide(side);
    return false;
}

int MazeDocument::CountOpenSides(int column, int row, int lattice, int& lastSide) const {
    const CellLattice* l = Lattice(lattice);
    // lastSide is left as it was here, and also when the cell has no open side, so callers should
    // read it only after a count above 0.
    if (!l || !l->InBounds(column, row)) return 0;
    return l->CellAt(column, row).CountOpenSides(lastSide);
}

bool MazeDocument::ClaimFrontier(int column, int row, int lattice) {
    CellLattice* l = Lattice(lattice);
    if (!l || !l->InBounds(column, row)) return false;
    // The bit set by Claim makes a second claim of the same cell fail, which keeps it from being
    // listed twice.
    if (!l->CellAt(column, row).Claim()) return false;
    AddFrontier(column, row, lattice);
    return true;
}

// Needs an unpacked frontier: packed cells hold their list positions in the passage word, which
// would be taken for passages.
bool MazeDocument::HasPassages() const {
    for (int k = 0; k < latticeCount; ++k)
        if (const CellLattice* l = Lattice(k))
            for (const MazeCell& cell : l->cells)
                if (cell.passages != 0) return true;
    return false;
}

// True only when this call made the change; a maze already made, or one without a passage, is left
// alone.
bool MazeDocument::TakeGrownMazeAsMade() {
    if (mazeMade || !HasPassages()) return false;
    templateMode = 0;
    mazeMade = 1;
    RequestRedraw();
    return true;
}

}  // namespace tarnwick

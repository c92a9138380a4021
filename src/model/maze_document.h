// MazeDocument: the maze document. It owns the lattices of the current style (which
// own their cells), the frontier list of a running growth and the ring table of the
// CIRCULAR style, together with the settings read from the settings store.
//
// The document is plain C++: views, the clock and the settings reach it through the
// small interfaces it holds. Its members are public to read; they are written only by the
// model's own operations and by the commands (src/edit). The desktop program's session hands
// everything else a const document, whose lattices and cells are const too, so a write from
// the shell, a view or the online code does not compile.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/status.h"
#include "model/document_views.h"
#include "model/frontier_list.h"
#include "model/lattice.h"
#include "model/maze_cell.h"
#include "model/maze_random.h"
#include "model/run_state.h"
#include "model/settings_schema.h"
#include "model/settings_store.h"
#include "model/style_tables.h"

namespace tarnwick {

// The settings members of the document with the defaults of a fresh installation (those of
// the settings table).
struct MazeSettings {
    int32_t columns = DefaultOf(Setting::CellX);
    int32_t rows = DefaultOf(Setting::CellY);
    int32_t pageWidth = DefaultOf(Setting::PageX);
    int32_t pageHeight = DefaultOf(Setting::PageY);
    int32_t scale = DefaultOf(Setting::Scale);
    int32_t penWidth = DefaultOf(Setting::PenWidth);
    int32_t style = DefaultOf(Setting::Type);
    int32_t deleteEnds = DefaultOf(Setting::DeleteEnds);
    int32_t erasedVisible = DefaultOf(Setting::ErasedVisible);
    int32_t fitToPage = DefaultOf(Setting::FitToPage);
    int32_t animate = DefaultOf(Setting::Animate);
    // CENTER, N, NE, E, SE, S, SW, W, NW, RELATIVE
    std::array<int32_t, 10> growthWeights = [] {
        std::array<int32_t, 10> w{};
        for (size_t i = 0; i < w.size(); ++i) w[i] = DefaultOf(kGrowthWeightSettings[i]);
        return w;
    }();
    std::string installPath;

    friend bool operator==(const MazeSettings&, const MazeSettings&) = default;
};

namespace MarkFlag {
constexpr int32_t StartUsed = 0x10;
constexpr int32_t StopUsed = 0x20;
}  // namespace MarkFlag

// The result of looking for the cell across a side.
struct Neighbour {
    bool exists = false;
    int32_t column = 0;
    int32_t row = 0;
};

// Where a new document's page margins start, and what every save and load leaves them at.
inline constexpr int32_t kDefaultLeftMargin = 0;
inline constexpr int32_t kDefaultTopMargin = 100;

// The document's values apart from its settings, its cells and its hooks: plain values that
// a command copies to put the document back as it was.
struct MazeFields {
    int32_t extraColumns = 0;
    int32_t extraRows = 0;
    int32_t currentLattice = 0;
    std::optional<std::vector<int32_t>> ringTable;  // CIRCULAR: cells in each ring

    int32_t growColumn = -1;
    int32_t growRow = -1;
    int32_t entrySide = -1;
    int32_t markFlags = 0;
    bool mazeMade = false;
    int32_t templateMode = 1;
    int32_t seed = 0;
    // The growth's generator, seeded from seed by every Make Maze that starts a growth.
    MazeRandom random;

    int32_t leftMargin = kDefaultLeftMargin;
    int32_t topMargin = kDefaultTopMargin;
    int32_t stepMultiplierX = 1;
    int32_t stepMultiplierY = 1;
    int32_t captionReserve = 250;
    // The cell size of the last layout; -1 from a reset until the next layout.
    int32_t cellWidth = -1;
    int32_t cellHeight = -1;
    std::string note;

    // Mirror of "Ads" "VISIBLE", read at every reset, for the application's panel.
    int32_t panelVisible = 0;

    friend bool operator==(const MazeFields&, const MazeFields&) = default;
};

// The document's state apart from its settings and its hooks: everything a load takes over.
// Add a member here (or to MazeFields), not in MazeDocument, so that taking over a loaded
// document moves it too.
struct MazeState : MazeFields {
    // Lattices: index 0 to latticeCount - 1 in use.
    std::array<LatticeSlot, kMaxLattices> lattices;
    int32_t latticeCount = 0;
    FrontierList frontier;
};

class Archive;

class MazeDocument : public MazeSettings, public MazeState {
  public:
    using Clock = std::function<int32_t()>;

    // Reads the settings in their fixed order. views may be null (no drawing, no
    // pauses); clock defaults to the system time in seconds.
    explicit MazeDocument(SettingsStore& settings, DocumentViews* views = nullptr, Clock clock = {},
                          std::string startupDirectory = {});
    ~MazeDocument();
    MazeDocument(const MazeDocument&) = delete;
    MazeDocument& operator=(const MazeDocument&) = delete;

    void SetViews(DocumentViews* v) { views = v; }
    // The run this document belongs to; ProcessRunState() until set. Must outlive the document.
    void SetRunState(RunState& state) { run_ = &state; }
    RunState& Run() const { return *run_; }

    // New document: the reset with the Maze Setup sheet. The status is the layout's: out of
    // memory leaves the document without lattices.
    Status OnNewDocument();
    Status ResetDocument(bool skipSetup);
    bool RunSetupSheet(int page);

    // Cell steps in thousandths of an inch: x positive, y negative (rows run down the
    // page toward negative y). A divisor that is not positive gives a step of 0.
    int CellStepX() const;
    int CellStepY() const;
    // The cell's size before the step multipliers: the page shared among the counts with Fit
    // To Page, the scale without. 0 when the counts outgrow the page.
    int32_t CellWidth() const;
    int32_t CellHeight() const;

    // OutOfMemory, and no lattices, when the style's lattices together would hold more than
    // cellLimit cells (never more than CellLattice::kMaxCells); refused before any is made.
    Status LayoutLattices(int64_t cellLimit = CellLattice::kMaxCells);

    int SetCellState(int column, int row, int lattice, int value);
    int AddFrontier(int column, int row, int lattice);
    int RemoveFrontier(int column, int row, int lattice);
    // A copy of the link record for a side; fromLattice -1 when there is none.
    SideLink FindLink(int column, int row, int lattice, int side) const;
    Neighbour NeighbourAcross(int side, int column, int row, int lattice, int dColumn, int dRow,
                              int toLattice) const;

    // The lattice-level operations of growth and solving on cell (column, row) of a lattice.
    bool OpenSide(int side, int column, int row, int lattice);
    bool CloseSide(int side, int column, int row, int lattice);
    int CountOpenSides(int column, int row, int lattice, int& lastSide) const;
    bool ClaimFrontier(int column, int row, int lattice);

    // The .qlt form: writes or reads by the archive's direction. Archive errors are
    // exceptions (ArchiveError), caught where a command opens or saves a file.
    void Serialize(Archive& ar);

    // Loading reads a file into a fresh document and hands it over only when the whole
    // file was read, so a damaged file leaves the open document as it was.
    // MakeFresh: a new document with this one's settings store, clock and a copy of its run
    // state, and no views, so that reading into it shows nothing and moves no focus.
    // TakeOver: moves in other's settings, state and run state; the store, views and clock stay
    // this document's own. Updates the views once.
    std::unique_ptr<MazeDocument> MakeFresh() const;
    void TakeOver(MazeDocument&& other);

    // Maze commands.
    void CreateMaze();
    void SolveMaze();
    void ClearMaze();
    // A load is in the template state even when its cells hold a grown maze. The window takes
    // such a document as made, as it was when it was saved: Solve, Clear and the solution
    // page work, the editing tools wait for Clear Maze. True when it did.
    bool TakeGrownMazeAsMade();
    // Some cell of some lattice has an open side: the cells hold a maze, grown or solved.
    bool HasPassages() const;

    // Growth: whether a cell can start a growth.
    bool CanStartAt(int column, int row, int lattice) const;

    const StyleInfo* Style() const { return FindStyle(style); }
    bool IsCircular() const { return style == CellStyle::Circular; }
    const CellLattice* Lattice(int k) const {
        return k >= 0 && k < latticeCount ? lattices[k].get() : nullptr;
    }
    CellLattice* Lattice(int k) { return k >= 0 && k < latticeCount ? lattices[k].get() : nullptr; }

    // Counts the changes that call for a whole new drawing (a reset, a layout, a load, a
    // growth, a solve, a clear, an undo): a window whose back buffer was drawn at another count
    // draws it again. The count is the document's own; a load or an undo does not move it back.
    uint64_t RedrawCount() const { return redrawCount_; }
    void RequestRedraw() { ++redrawCount_; }
    // The cell across a side when it exists inside its lattice.
    struct Across {
        bool inside = false;
        CellRef cell;
        int toSide = 0;
    };
    Across CellAcross(int column, int row, int lattice, int side) const;

    // The lattices in use, as the frontier list places its cells.
    FrontierList::Lattices InUse() { return {lattices.data(), static_cast<size_t>(latticeCount)}; }

    // The margins every save and load leaves the document with.
    void ResetMargins() {
        leftMargin = kDefaultLeftMargin;
        topMargin = kDefaultTopMargin;
    }

    // The ring values the Maze Setup sheet ended with. A new-document reset that ran the sheet
    // gives them to the first lattice of its own layout, so a new CIRCULAR document has the
    // rings the sheet showed rather than the lattice's constructed 15 cells and 5 %.
    struct RingValues {
        int32_t cells = DefaultOf(Setting::CircularCells);
        float percent = static_cast<float>(DefaultOf(Setting::CircularPercentRad));
    };
    std::optional<RingValues> sheetRingValues;
    // The first lattice, if any, takes the ring values: the percent divided in single
    // precision, as the sheet has always held it.
    void GiveFirstLatticeRings(const RingValues& rings);

    SettingsStore& settings;
    DocumentViews* views = nullptr;

  private:
    void GrowMaze();
    void DeleteLattices();
    void DrawIfAnimating(int column, int row, int lattice);
    void UpdateAllViews();
    void ReadSettingsAtConstruction();
    void ReadSettingsAtReset();

    Clock clock_;
    uint64_t redrawCount_ = 0;
    RunState* run_ = &ProcessRunState();
    // A fresh document's copy of its origin's run state, handed back by TakeOver.
    RunState ownRun_;
};

}  // namespace tarnwick

// A Maze Setup in the document's own units: the choices of the Maze Setup sheet, what a
// document opens the sheet with, the check of the choices against the layout, and taking them
// into the document and the settings store as a confirmed sheet does. The desktop program's
// sheet and tarnwick-cli's make both go through it, so the two make the same document and
// write the same settings for the same choices.
//
// Lengths are thousandths of an inch; the page lengths are the settings' x and y (the size
// less one thousandth).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "base/status.h"
#include "model/maze_document.h"
#include "model/settings_schema.h"

namespace tarnwick {

// What a fresh installation chooses, but for the seed.
struct SetupChoice {
    int32_t style = DefaultOf(Setting::Type);
    int32_t columns = DefaultOf(Setting::CellX);
    int32_t rows = DefaultOf(Setting::CellY);
    int32_t scale = DefaultOf(Setting::Scale);
    int32_t fitToPage = DefaultOf(Setting::FitToPage);
    int32_t pageWidth = DefaultOf(Setting::PageX);
    int32_t pageHeight = DefaultOf(Setting::PageY);
    int32_t leftMargin = kDefaultLeftMargin;
    int32_t topMargin = kDefaultTopMargin;
    int32_t penWidth = DefaultOf(Setting::PenWidth);
    int32_t erasedVisible = DefaultOf(Setting::ErasedVisible);
    int32_t showPanel = DefaultOf(Setting::PanelVisible);
    int32_t animate = DefaultOf(Setting::Animate);
    uint32_t seed = 0;
    // The first lattice's ring values (CIRCULAR).
    int32_t ringCells = DefaultOf(Setting::CircularCells);
    float ringPercent = static_cast<float>(DefaultOf(Setting::CircularPercentRad));

    bool operator==(const SetupChoice&) const = default;
};

// The choices a document opens the sheet with. panelVisible is the application's flag;
// storedRingCells and storedRingPercent are the settings' CircularCells and CircularPercentRad,
// used unless the document is a laid out CIRCULAR one. With Fit To Page the scale is the smaller
// cell size when the document was laid out since its reset and that size is usable (above 0);
// the sheet's operation gives the document that scale (SetupStep::KeepScale).
SetupChoice CurrentSetup(const MazeDocument& doc, int32_t panelVisible, int32_t storedRingCells,
                         int32_t storedRingPercent);

// True when taking choice must reset the document and lay it out again: another style, other
// counts, a document without lattices, or other ring values of a laid out CIRCULAR document.
bool NeedsNewLayout(const MazeDocument& doc, const SetupChoice& choice);

// The cells the layout of choice would make over all lattices, by the layout's own page-fit
// rule (counts of 0 or too many fill the page when Fit To Page is off); 0 for CIRCULAR, whose
// cells follow from its rings.
int64_t CellsAfterLayout(const SetupChoice& choice, int32_t captionReserve);

// What the layout cannot take, for a style other than CIRCULAR: with Fit To Page every cell
// must stay at least one thousandth long (most: the most cells that do); without it the scale
// must be above 0; the laid out maze must stay within the lattice's cell limit.
enum class SetupField { CellsWide, CellsLong, Scale, PageWidth, PageHeight };
enum class SetupProblem {
    LargerPageWidth,
    LargerPageHeight,
    FewerCells,
    ScaleAboveZero,
    TooManyCells
};
struct LayoutRefusal {
    SetupField field;
    SetupProblem problem;
    int32_t most = 0;  // FewerCells: the most cells that fit
};
std::optional<LayoutRefusal> CheckLayout(const SetupChoice& choice, int32_t captionReserve);

struct SetupResult {
    bool taken = false;  // false: the loss question was declined and nothing changed
    bool laidOut = false;
    Status layout;  // the new layout's, when there was one
};

// Takes choice as a confirmed sheet does. When it needs a new layout of a document that has
// lattices, confirmLoss is asked first; declined, nothing changes. Otherwise: the reset without
// the sheet when the layout changes, the choices into the document, the panel flag, the seed
// into the generator, the growth weights and the size settings written (counts of 0 stored as
// 0, other counts as the layout reduced them), and the layout. The ring values are not given to
// the first lattice here (GiveRingValues), as a cancelled sheet gives them too.
SetupResult ApplySetup(MazeDocument& doc, const SetupChoice& choice,
                       const std::function<bool()>& confirmLoss);

// The sheet's ring values to the first lattice, if any, and to a new document's own layout
// after the sheet (sheetRingValues).
void GiveRingValues(MazeDocument& doc, int32_t cells, float percent);

// The document as the desktop program's Maze Setup operation sees it: it reads the document and
// changes it only through these steps of the model.
class SetupStep {
  public:
    SetupStep(MazeDocument& doc) : doc_(doc) {}  // NOLINT: a step of that document

    const MazeDocument& Document() const { return doc_; }
    SettingsStore& Settings() const { return doc_.settings; }
    // The sheet opened with this scale: the document keeps it, whatever the sheet's end.
    void KeepScale(int32_t scale) { doc_.scale = scale; }
    SetupResult Apply(const SetupChoice& choice, const std::function<bool()>& confirmLoss) {
        return ApplySetup(doc_, choice, confirmLoss);
    }
    void GiveRingValues(int32_t cells, float percent) {
        tarnwick::GiveRingValues(doc_, cells, percent);
    }
    // Every view draws the whole document again.
    void Redraw() {
        doc_.RequestRedraw();
        if (doc_.views) doc_.views->UpdateAllViews();
    }

  private:
    MazeDocument& doc_;
};

}  // namespace tarnwick

// The values of the Maze Setup sheet and everything done with them that needs no widget: the
// conversions between the pages' members and the document's settings, the checks of the
// typed fields with their messages, the check of the whole sheet against the layout, and the
// test that decides whether OK throws the current maze away.
//
// Lengths of the document are thousandths of an inch; the Page page holds inches in single
// precision, as the sheet has always done, so its truncations are part of the contract.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "model/maze_setup.h"

namespace tarnwick {

class MazeDocument;

// The members of the four pages. The document fills them before the sheet opens and reads
// them after it closes.
struct SetupValues {
    // Style page.
    int32_t style = DefaultOf(Setting::Type);
    // Dimensions page.
    int32_t cellsWide = DefaultOf(Setting::CellX);
    int32_t cellsLong = DefaultOf(Setting::CellY);
    int32_t scale = DefaultOf(Setting::Scale);
    int32_t fitToPage = DefaultOf(Setting::FitToPage);
    int32_t innerCells = DefaultOf(Setting::CircularCells);
    float innerPercent = static_cast<float>(DefaultOf(Setting::CircularPercentRad));
    // Page page, inches.
    float pageWidth = static_cast<float>(DefaultOf(Setting::PageX) + 1) / 1000;
    float pageHeight = static_cast<float>(DefaultOf(Setting::PageY) + 1) / 1000;
    float leftMargin = static_cast<float>(kDefaultLeftMargin) / 1000;
    float topMargin = static_cast<float>(kDefaultTopMargin) / 1000;
    // Advanced page.
    int32_t penWidth = DefaultOf(Setting::PenWidth);
    int32_t erasedVisible = DefaultOf(Setting::ErasedVisible);
    int32_t showPanel = DefaultOf(Setting::PanelVisible);
    int32_t animate = DefaultOf(Setting::Animate);
    uint32_t seed = 0;

    bool operator==(const SetupValues&) const = default;
};

// The Page page's conversions. Inches are formed as (x + 1) / 1000 and x / 1000; the way back
// multiplies the single-precision value in double precision and truncates toward zero, so a
// width of 8.5 gives 8499, a width of 0.7 gives 698 and a left margin of 0.7 gives 699.
// Results beyond 32 bits are held at the nearest 32-bit value.
float PageInches(int32_t pageLength);
float MarginInches(int32_t margin);
int32_t PageLengthFromInches(float inches);
int32_t MarginFromInches(float inches);

// A float as the sheet shows it: at most 6 significant digits (8 shows as 8, 10.5 as 10.5).
QString FormatNumber(float value);

// The messages of the field checks, with the bounds in place.
namespace SetupMessage {
inline constexpr const char* kInteger = "Please enter an integer.";
inline constexpr const char* kNumber = "Please enter a number.";
inline constexpr const char* kPositiveInteger = "Please enter a positive integer.";
inline constexpr const char* kScaleAboveZero = "Please enter an integer greater than 0.";
inline constexpr const char* kLargerPageWidth = "Please enter a larger page width.";
inline constexpr const char* kLargerPageHeight = "Please enter a larger page height.";
QString IntegerBetween(int64_t low, int64_t high);
QString NumberBetween(float low, float high);
QString TooManyCells();
}  // namespace SetupMessage

// Bounds of the checked fields, those of the settings table.
inline constexpr int32_t kMaxCellCount = static_cast<int32_t>(RowOf(Setting::CellX).max);
inline constexpr int32_t kMinInnerCells = static_cast<int32_t>(RowOf(Setting::CircularCells).min);
inline constexpr int32_t kMaxInnerCells = static_cast<int32_t>(RowOf(Setting::CircularCells).max);
inline constexpr float kMinInnerPercent = kMinRingPercent;
inline constexpr float kMaxInnerPercent = kMaxRingPercent;
static_assert(RowOf(Setting::CellX).max == RowOf(Setting::CellY).max);

// One field's text taken into its member: the value, or the message to show.
template <typename T>
struct Parsed {
    std::optional<T> value;
    QString message;
    bool ok() const { return value.has_value(); }
};

// Leading and trailing blanks are allowed; nothing else around the number is. A number that
// does not fit the member's type is no number of that type.
Parsed<int32_t> ParseInteger(const QString& text);
Parsed<int32_t> ParseIntegerBetween(const QString& text, int32_t low, int32_t high);
Parsed<float> ParseNumber(const QString& text);
Parsed<float> ParseNumberBetween(const QString& text, float low, float high);
Parsed<uint32_t> ParseUnsigned(const QString& text);
// SCALE in use (Fit To Page off, a style other than CIRCULAR): an integer above 0.
Parsed<int32_t> ParseScale(const QString& text);

// A check of the whole sheet: the field to send the user back to, with its message.
struct SetupRefusal {
    SetupField field;
    QString message;
};
// The sheet's page that holds a field.
int PageOfField(SetupField field);

// The model's whole-sheet check (CheckLayout of maze_setup.h) on the sheet's values, with the
// sheet's messages. captionReserve is the document's strip below the maze.
std::optional<SetupRefusal> CheckLayout(const SetupValues& values, int32_t captionReserve);

// The sheet's members and the model's choices, through the Page page's conversions.
SetupChoice ChoiceOf(const SetupValues& values);
SetupValues ValuesOf(const SetupChoice& choice);

// The values the sheet opens with: the model's CurrentSetup, in the pages' units.
SetupValues FillSetupValues(const MazeDocument& doc, int32_t panelVisible, int32_t storedRingCells,
                            int32_t storedRingPercent);

// The model's change test on the sheet's values.
bool NeedsNewLayout(const MazeDocument& doc, const SetupValues& values);

}  // namespace tarnwick

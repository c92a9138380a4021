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

namespace tarnwick {

class MazeDocument;

// The members of the four pages. The document fills them before the sheet opens and reads
// them after it closes.
struct SetupValues {
    // Style page.
    int32_t style = 0;
    // Dimensions page.
    int32_t cellsWide = 10;
    int32_t cellsLong = 10;
    int32_t scale = 400;
    int32_t fitToPage = 1;
    int32_t innerCells = 10;
    float innerPercent = 4.0f;
    // Page page, inches.
    float pageWidth = 8.0f;
    float pageHeight = 10.5f;
    float leftMargin = 0.0f;
    float topMargin = 0.1f;
    // Advanced page.
    int32_t penWidth = 10;
    int32_t erasedVisible = 0;
    int32_t showPanel = 0;
    int32_t animate = 1;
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

// Bounds of the checked fields.
inline constexpr int32_t kMaxCellCount = 100000;
inline constexpr int32_t kMinInnerCells = 1;
inline constexpr int32_t kMaxInnerCells = 10000;
inline constexpr float kMinInnerPercent = 0.1f;
inline constexpr float kMaxInnerPercent = 99.9f;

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

// The fields a check of the whole sheet can send the user back to.
enum class SetupField { CellsWide, CellsLong, Scale, PageWidth, PageHeight };
struct SetupRefusal {
    SetupField field;
    QString message;
};
// The sheet's page that holds a field.
int PageOfField(SetupField field);

// Checks what the single fields cannot, for a style other than CIRCULAR: with Fit To Page
// every cell must stay at least one thousandth of an inch wide and long on the sheet's page
// (a cell size of 0 has no layout or drawing); without it the scale must be above 0 (also
// when the Dimensions page was never opened); and the laid out maze must stay within the
// lattice's cell limit. captionReserve is the document's strip below the maze. Returns the
// first refusal, or nothing when the values may be laid out.
std::optional<SetupRefusal> CheckLayout(const SetupValues& values, int32_t captionReserve);

// The values the sheet opens with (steps 2 to 7 of the sheet's run). panelVisible is the
// application's flag; storedRingCells and storedRingPercent are the settings' CircularCells
// and CircularPercentRad, used unless the document is a laid out CIRCULAR one. Changes the
// document's scale when Fit To Page is set and the last computed cell sizes are usable.
SetupValues FillSetupValues(MazeDocument& doc, int32_t panelVisible, int32_t storedRingCells,
                            int32_t storedRingPercent);

// The change test: true when OK must reset the document and lay it out again (another
// style, other counts, a document without lattices, or other ring values of a laid out
// CIRCULAR document).
bool NeedsNewLayout(const MazeDocument& doc, const SetupValues& values);

// Copies the sheet's values into the document's settings (without the panel flag and the
// ring values, which are not document settings).
void CopySetupValues(const SetupValues& values, MazeDocument& doc);

}  // namespace tarnwick

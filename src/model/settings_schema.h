// The values the program keeps in its settings store, as one table: for each its section and
// name, its default, the values a user may give it, and what reading a stored value outside
// them gives. The document's construction and new-document reset read through it, the Maze
// Setup sheet checks and writes through it, and tarnwick-cli checks its options against it, so
// a name, a default or a bound is written down once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace tarnwick {

class SettingsStore;

enum class Setting : uint8_t {
    CellX,
    CellY,
    PageX,
    PageY,
    Scale,
    PenWidth,
    Type,
    DeleteEnds,
    ErasedVisible,
    FitToPage,
    Animate,
    CircularCells,
    CircularPercentRad,
    ProbCenter,
    ProbN,
    ProbNE,
    ProbE,
    ProbSE,
    ProbS,
    ProbSW,
    ProbW,
    ProbNW,
    ProbRelative,
    InstallPath,
    PanelVisible,
    UndoMegabytes,
};

// What a read does with a stored integer outside [min, max].
enum class OutOfRange : uint8_t {
    Keep,     // used as stored; what reads it copes with any value
    Clamp,    // the nearer bound
    Default,  // the default
    Flag,     // a switch: any value but 0 is 1
};

enum class SettingType : uint8_t { Integer, Text };

struct SettingRow {
    Setting key;
    const char* section;
    const char* name;
    SettingType type;
    int32_t fallback;  // the default of an integer; a text's default is the caller's
    int64_t min;
    int64_t max;
    OutOfRange outOfRange;
    // Type: only the style numbers are values (FindStyle), whatever min and max say.
    bool styleNumber = false;
};

namespace setting_bounds {
inline constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
inline constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();
// Page lengths and the scale: half the 32-bit range, so sums of two never overflow.
inline constexpr int64_t kLengthMax = kIntMax / 2;
}  // namespace setting_bounds

// In the order of Setting.
inline constexpr std::array<SettingRow, 26> kSettingTable = [] {
    using namespace setting_bounds;
    using enum OutOfRange;
    constexpr SettingType I = SettingType::Integer;
    return std::array<SettingRow, 26>{{
        {Setting::CellX, "size", "cellx", I, 10, 0, 100000, Clamp},
        {Setting::CellY, "size", "celly", I, 10, 0, 100000, Clamp},
        {Setting::PageX, "size", "x", I, 7999, 1, kLengthMax, Keep},
        {Setting::PageY, "size", "y", I, 10499, 1, kLengthMax, Keep},
        {Setting::Scale, "size", "scale", I, 400, 1, kLengthMax, Keep},
        {Setting::PenWidth, "size", "penwidth", I, 10, 0, kIntMax, Clamp},
        {Setting::Type, "size", "type", I, 0, 0, 40, Default, true},
        {Setting::DeleteEnds, "size", "DeleteEnds", I, 0, kIntMin, kIntMax, Keep},
        {Setting::ErasedVisible, "size", "ErasedVisible", I, 0, 0, 1, Flag},
        {Setting::FitToPage, "size", "Fittopage", I, 1, 0, 1, Flag},
        {Setting::Animate, "size", "animate", I, 1, 0, 1, Flag},
        {Setting::CircularCells, "size", "CircularCells", I, 10, 1, 10000, Clamp},
        // The % Inner Radius Size truncated: 0.1 to 99.9 stores 0 to 99, but 0 is no percent
        // the sheet takes back.
        {Setting::CircularPercentRad, "size", "CircularPercentRad", I, 4, 1, 99, Clamp},
        {Setting::ProbCenter, "PROB", "CENTER", I, 0, kIntMin, kIntMax, Keep},
        {Setting::ProbN, "PROB", "N", I, 1, kIntMin, kIntMax, Keep},
        {Setting::ProbNE, "PROB", "NE", I, 1, kIntMin, kIntMax, Keep},
        {Setting::ProbE, "PROB", "E", I, 1, kIntMin, kIntMax, Keep},
        {Setting::ProbSE, "PROB", "SE", I, 1, kIntMin, kIntMax, Keep},
        {Setting::ProbS, "PROB", "S", I, 1, kIntMin, kIntMax, Keep},
        {Setting::ProbSW, "PROB", "SW", I, 1, kIntMin, kIntMax, Keep},
        {Setting::ProbW, "PROB", "W", I, 1, kIntMin, kIntMax, Keep},
        {Setting::ProbNW, "PROB", "NW", I, 1, kIntMin, kIntMax, Keep},
        {Setting::ProbRelative, "PROB", "RELATIVE", I, 0, kIntMin, kIntMax, Keep},
        {Setting::InstallPath, "install", "path", SettingType::Text, 0, 0, 0, Keep},
        {Setting::PanelVisible, "Ads", "VISIBLE", I, 0, 0, 1, Flag},
        // The desktop program's bound of the undo history.
        {Setting::UndoMegabytes, "size", "UndoMegabytes", I, 256, 1, 1 << 16, Clamp},
    }};
}();

constexpr const SettingRow& RowOf(Setting key) {
    return kSettingTable[static_cast<size_t>(key)];
}
constexpr int32_t DefaultOf(Setting key) {
    return RowOf(key).fallback;
}

// The growth weights in the order of the document's growthWeights.
inline constexpr std::array<Setting, 10> kGrowthWeightSettings = {
    Setting::ProbCenter, Setting::ProbN,  Setting::ProbNE, Setting::ProbE,  Setting::ProbSE,
    Setting::ProbS,      Setting::ProbSW, Setting::ProbW,  Setting::ProbNW, Setting::ProbRelative};

// The % Inner Radius Size the sheet and the command line take (single precision, as the
// sheet holds it); CircularPercentRad stores its truncation.
inline constexpr float kMinRingPercent = 0.1f;
inline constexpr float kMaxRingPercent = 99.9f;

// Whether value is one a user may give the setting.
bool IsAllowed(Setting key, int64_t value);
// A stored value as the table says a read takes it.
int32_t Normalised(Setting key, int64_t stored);

// Reads an integer setting (its default when absent), normalised.
int32_t ReadSetting(SettingsStore& store, Setting key);
// Reads a text setting, fallback when absent.
std::string ReadTextSetting(SettingsStore& store, Setting key, const std::string& fallback);
void WriteSetting(SettingsStore& store, Setting key, int32_t value);

}  // namespace tarnwick

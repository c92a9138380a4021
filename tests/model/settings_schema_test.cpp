// The settings table: every value goes into the store and back under its own name, and a read
// takes a stored value outside the allowed ones as the table says.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/maze_document.h"
#include "model/settings_schema.h"
#include "model/settings_store.h"

namespace tarnwick {
namespace {

// Takes the settings table row by row through an in-memory store, then checks its defaults and its
// treatment of values that are not allowed. A value is written under the section and name of its
// row, looked at raw in the store, and read back by key. Each row or case gets a new store, so
// nothing written for one setting can answer for another.
TEST(SettingsSchema, EveryValueRoundTripsUnderItsOwnName) {
    std::set<std::pair<std::string, std::string>> names;
    for (const SettingRow& row : kSettingTable) {
        SCOPED_TRACE(std::string(row.section) + "/" + row.name);
        // The insert fails when the section and name pair is already there; two such settings
        // would overwrite each other in the store.
        EXPECT_TRUE(names.emplace(row.section, row.name).second) << "named twice";
        MemorySettingsStore store;
        if (row.type == SettingType::Text) {
            EXPECT_EQ(ReadTextSetting(store, row.key, "/opt/"), "/opt/");
            store.WriteText(row.section, row.name, "/srv/");
            EXPECT_EQ(ReadTextSetting(store, row.key, "/opt/"), "/srv/");
            // The numeric checks below do not apply to text, which has its fallback passed in by
            // the caller.
            continue;
        }
        EXPECT_EQ(ReadSetting(store, row.key), row.fallback) << "absent: the default";
        EXPECT_TRUE(IsAllowed(row.key, row.fallback));
        std::vector<int64_t> values = {row.min, row.max};
        // Style numbers are not one unbroken range: 0 to 5 and 40 are tried here, while 6 and 41
        // read as 0 in the out-of-range test.
        if (row.styleNumber) values = {0, 1, 2, 3, 4, 5, 40};
        for (int64_t v : values) {
            WriteSetting(store, row.key, static_cast<int32_t>(v));
            // Reads past ReadSetting, so a value altered on writing cannot be hidden by the
            // correction on reading. The -77 shows up if nothing was stored under that name.
            EXPECT_EQ(store.ReadInt(row.section, row.name, -77), v) << "written as given";
            EXPECT_EQ(ReadSetting(store, row.key), v) << "read back";
        }
    }
}

// The document's fresh settings are the table's defaults.
TEST(SettingsSchema, FreshDocumentSettingsAreTheDefaults) {
    const MazeSettings s;
    EXPECT_EQ(s.columns, DefaultOf(Setting::CellX));
    EXPECT_EQ(s.rows, DefaultOf(Setting::CellY));
    EXPECT_EQ(s.pageWidth, DefaultOf(Setting::PageX));
    EXPECT_EQ(s.pageHeight, DefaultOf(Setting::PageY));
    EXPECT_EQ(s.scale, DefaultOf(Setting::Scale));
    EXPECT_EQ(s.penWidth, DefaultOf(Setting::PenWidth));
    EXPECT_EQ(s.style, DefaultOf(Setting::Type));
    EXPECT_EQ(s.fitToPage, DefaultOf(Setting::FitToPage));
    EXPECT_EQ(s.animate, DefaultOf(Setting::Animate));
    // Weights are matched by index, so both arrays must keep the same order.
    for (size_t i = 0; i < s.growthWeights.size(); ++i)
        EXPECT_EQ(s.growthWeights[i], DefaultOf(kGrowthWeightSettings[i])) << i;
    EXPECT_EQ(DefaultOf(Setting::CircularCells), 10);
    EXPECT_EQ(DefaultOf(Setting::CircularPercentRad), 4);
    EXPECT_EQ(DefaultOf(Setting::PanelVisible), 0);
}

TEST(SettingsSchema, OutOfRangeReadsFollowTheirRule) {
    struct Case {
        Setting key;
        int64_t stored;
        int32_t read;
    };
    // Three rules show here. Counts go to the nearer limit, as 100001 becomes 100000; visibility
    // flags turn other values into 1, so -3 is not clamped to 0; an unknown style becomes 0. Scale
    // and ProbN keep even negative values.
    const Case cases[] = {
        {Setting::CellY, -1, 0},
        {Setting::CellX, 100001, 100000},
        {Setting::CircularCells, 0, 1},
        {Setting::CircularCells, 10001, 10000},
        {Setting::CircularPercentRad, 0, 1},  // a stored 0.5 % would show as a refused 0
        {Setting::CircularPercentRad, 120, 99},
        {Setting::PanelVisible, 2, 1},
        {Setting::ErasedVisible, -3, 1},
        {Setting::Type, 6, 0},
        {Setting::Type, 41, 0},
        {Setting::PenWidth, INT32_MIN, 0},
        {Setting::PageY, 0, 0},
        {Setting::Scale, -400, -400},
        {Setting::ProbN, INT32_MIN, INT32_MIN},
    };
    for (const Case& c : cases) {
        const SettingRow& row = RowOf(c.key);
        SCOPED_TRACE(std::string(row.name) + "=" + std::to_string(c.stored));
        // Checked directly and again through the store, which tells a wrong rule from a read that
        // fails to apply it.
        EXPECT_EQ(Normalised(c.key, c.stored), c.read);
        MemorySettingsStore store;
        store.WriteInt(row.section, row.name, static_cast<int>(c.stored));
        EXPECT_EQ(ReadSetting(store, c.key), c.read);
    }
}

}  // namespace
}  // namespace tarnwick

/*
 * Applies the setting table to stored values. ReadSetting fetches a value with the row's default
 * and passes it through Normalised, while WriteSetting stores what it is given unchecked, so the
 * table's limits take effect on reading.
 */
#include "model/settings_schema.h"

#include <algorithm>

#include "model/settings_store.h"
#include "model/style_tables.h"

namespace tarnwick {

// RowOf indexes the table by the key's number, so a row out of place would give another setting's
// name and bounds.
static_assert(
    [] {
        for (size_t i = 0; i < kSettingTable.size(); ++i)
            if (static_cast<size_t>(kSettingTable[i].key) != i) return false;
        return true;
    }(),
    "kSettingTable is in the order of Setting");

bool IsAllowed(Setting key, int64_t value) {
    const SettingRow& s = RowOf(key);
    if (s.styleNumber) return FindStyle(static_cast<int>(value)) != nullptr;
    return value >= s.min && value <= s.max;
}

int32_t Normalised(Setting key, int64_t stored) {
    const SettingRow& s = RowOf(key);
    if (IsAllowed(key, stored)) return static_cast<int32_t>(stored);
    switch (s.outOfRange) {
        case OutOfRange::Keep:
            break;
        case OutOfRange::Clamp:
            return static_cast<int32_t>(std::clamp(stored, s.min, s.max));
        case OutOfRange::Default:
            return s.fallback;
        case OutOfRange::Flag:
            return stored != 0 ? 1 : 0;
    }
    // Keep still has to fit the return type: a stored 3000000000 comes back as 2147483647.
    return static_cast<int32_t>(
        std::clamp(stored, setting_bounds::kIntMin, setting_bounds::kIntMax));
}

int32_t ReadSetting(SettingsStore& store, Setting key) {
    const SettingRow& s = RowOf(key);
    return Normalised(key, store.ReadInt(s.section, s.name, s.fallback));
}

std::string ReadTextSetting(SettingsStore& store, Setting key, const std::string& fallback) {
    const SettingRow& s = RowOf(key);
    return store.ReadText(s.section, s.name, fallback);
}

void WriteSetting(SettingsStore& store, Setting key, int32_t value) {
    const SettingRow& s = RowOf(key);
    store.WriteInt(s.section, s.name, value);
}

}  // namespace tarnwick

/*
 * Holds every value as text in one map keyed by section and name, so integers and texts share
 * entries and a later write replaces an earlier one.
 */
#include "model/settings_store.h"

#include <cstdlib>

namespace tarnwick {

int MemorySettingsStore::ReadInt(const std::string& section, const std::string& name,
                                 int fallback) {
    // Logged before the lookup, so reads that end in the fallback are listed too.
    reads.emplace_back(section, name);
    auto it = values_.find({section, name});
    if (it == values_.end()) return fallback;
    // Stored text without a leading number gives 0, not the fallback; "12px" gives 12.
    return static_cast<int>(std::strtol(it->second.c_str(), nullptr, 10));
}

std::string MemorySettingsStore::ReadText(const std::string& section, const std::string& name,
                                          const std::string& fallback) {
    reads.emplace_back(section, name);
    auto it = values_.find({section, name});
    // A stored empty text is returned as it is.
    return it == values_.end() ? fallback : it->second;
}

void MemorySettingsStore::WriteInt(const std::string& section, const std::string& name,
                                   int value) {
    values_[{section, name}] = std::to_string(value);
}

void MemorySettingsStore::WriteText(const std::string& section, const std::string& name,
                                    const std::string& value) {
    values_[{section, name}] = value;
}

}  // namespace tarnwick

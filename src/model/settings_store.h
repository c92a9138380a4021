// The settings store: integers and texts by section and value name, read with a
// default. The desktop program keeps them in an INI file; tests use MemorySettingsStore.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual int ReadInt(const std::string& section, const std::string& name, int fallback) = 0;
    virtual std::string ReadText(const std::string& section, const std::string& name,
                                 const std::string& fallback) = 0;
    virtual void WriteInt(const std::string& section, const std::string& name, int value) = 0;
    virtual void WriteText(const std::string& section, const std::string& name,
                           const std::string& value) = 0;
};

// Keeps values in memory and remembers the order of reads, so tests can check it.
class MemorySettingsStore : public SettingsStore {
public:
    int ReadInt(const std::string& section, const std::string& name, int fallback) override;
    std::string ReadText(const std::string& section, const std::string& name,
                         const std::string& fallback) override;
    void WriteInt(const std::string& section, const std::string& name, int value) override;
    void WriteText(const std::string& section, const std::string& name,
                   const std::string& value) override;

    std::vector<std::pair<std::string, std::string>> reads;  // (section, name) in read order

private:
    std::map<std::pair<std::string, std::string>, std::string> values_;
};

}  // namespace tarnwick

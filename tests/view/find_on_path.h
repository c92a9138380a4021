// Finds an outside tool (an independent reader) the way the shell would.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace tarnwick::test {

// The first executable `name` on PATH, or an empty text when there is none.
inline std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string d;
    while (std::getline(dirs, d, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(d.empty() ? "." : d) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

}  // namespace tarnwick::test

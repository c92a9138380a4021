// Whole-file reading and all-or-nothing file writing, on POSIX. Shared by the document
// files, the BMP files and the metafiles.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/status.h"

namespace tarnwick {

// Reads a regular file of at most maxBytes into `data`. Devices, pipes and directories are
// refused without blocking. On failure the status says why in a short technical line
// ("cannot open PATH: ..."), and *errorNumber (when given) holds the errno value (EISDIR for
// anything but a regular file, EFBIG when too large), for callers that word it themselves.
Status ReadWholeFile(const std::string& path, std::int64_t maxBytes,
                     std::vector<std::uint8_t>& data, int* errorNumber = nullptr);

// Writes `data` to a new file beside `path` and renames it over `path`, so `path` either keeps
// its old contents or gets all of the new ones; a replaced file keeps its permissions. When
// the folder cannot take the file or a write fails, no file is left behind and the status
// reads "cannot write PATH: <reason>", with the errno value in *errorNumber when given.
Status WriteWholeFile(const std::string& path, std::span<const std::uint8_t> data,
                      int* errorNumber = nullptr);

}  // namespace tarnwick

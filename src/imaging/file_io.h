// Whole-file reading and all-or-nothing file writing, on POSIX. Shared by the document
// files, the BMP files and the metafiles.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarnwick {

// Reads a regular file of at most maxBytes into `data`. Devices, pipes and directories are
// refused without blocking. False with `error` set on failure, and the failure's errno
// value in *errorNumber when given (EISDIR for anything but a regular file, EFBIG when
// too large).
bool ReadWholeFile(const std::string& path, std::int64_t maxBytes, std::vector<std::uint8_t>& data,
                   std::string& error, int* errorNumber = nullptr);

// Writes `data` to a new file beside `path` and renames it over `path`, so `path` either keeps
// its old contents or gets all of the new ones; a replaced file keeps its permissions. False
// (and no file left behind) when the folder cannot take the file or a write fails, with the
// failure's errno value in *errorNumber when given.
bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> data,
                    int* errorNumber = nullptr);

}  // namespace tarnwick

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

// A file written all or nothing, in pieces: the bytes go to a new file beside the target and
// replace it only at Commit, so the target either keeps its old contents or gets all of the
// new ones. One rule for every format that is written:
// - an existing file that is read-only is refused: "Access to PATH was denied." (EACCES);
// - a symbolic link is written through: its final target is replaced, atomically beside it,
//   and the link stays; a replaced file keeps its permissions;
// - anything else that fails leaves no file behind and reads "cannot write PATH: <reason>".
// Destroying an uncommitted file discards what was written. Not copyable.
class AtomicFile {
  public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    // errorNumber (when given) gets the errno value of a failure, here and in Commit.
    Status Open(const std::string& path, int* errorNumber = nullptr);
    // False once any write has failed; Commit then reports it.
    bool Write(const void* data, std::size_t bytes);
    Status Commit(int* errorNumber = nullptr);

  private:
    Status Fail(int number, int* errorNumber);
    void Discard();

    std::string path_;    // as the caller named it, for messages
    std::string target_;  // the file replaced: path_ with its links followed
    std::string temp_;
    int fd_ = -1;
    int writeError_ = 0;
};

// The whole of `data` through an AtomicFile, with its rules and messages.
Status WriteWholeFile(const std::string& path, std::span<const std::uint8_t> data,
                      int* errorNumber = nullptr);

}  // namespace tarnwick

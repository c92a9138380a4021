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

// A file opened for reading in pieces: regular files only, refused without blocking like
// ReadWholeFile, so a reader can look at a header before deciding how much to read.
class ReadOnlyFile {
  public:
    ReadOnlyFile() = default;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile();

    // The failures and messages of ReadWholeFile (no size limit here).
    Status Open(const std::string& path, int* errorNumber = nullptr);
    std::int64_t Size() const { return size_; }
    // Up to bytes from offset into data (fewer at the end of the file); false on a read error.
    bool ReadAt(std::int64_t offset, std::size_t bytes, std::vector<std::uint8_t>& data,
                int* errorNumber = nullptr) const;

  private:
    int fd_ = -1;
    std::int64_t size_ = 0;
};

// The name under which AtomicFile writes to standard output, once a program has asked for it
// with TakeDashAsStandardOutput (tarnwick-cli's "-o -"); otherwise "-" is a file like any other.
inline constexpr const char* kStandardOutputName = "-";
void TakeDashAsStandardOutput(bool on);

// Temporary files that a signal would leave behind: from this call on, SIGINT, SIGTERM,
// SIGHUP and SIGPIPE remove every AtomicFile's uncommitted file, then end the process as
// the signal would have. For programs that handle none of these signals themselves.
void RemoveTemporaryFilesOnSignals();

// A file written all or nothing, in pieces: the bytes go to a new file beside the target and
// replace it only at Commit, so the target either keeps its old contents or gets all of the
// new ones. One rule for every format that is written:
// - an existing file that is read-only is refused: "Access to PATH was denied." (EACCES);
// - a symbolic link is written through: its final target is replaced, atomically beside it,
//   and the link stays; a replaced file keeps its permissions and, where the writer may
//   change them, its owner and group (a hard link to it is not kept: the name gets a new file);
// - a target that is not a regular file (a device, a FIFO, a socket, standard output) is
//   never replaced: it is opened and written in place as a stream, and a failure may leave
//   part of the bytes written;
// - anything else that fails leaves no file behind and reads "cannot write PATH: <reason>".
// Destroying an uncommitted file discards what was written. Not copyable.
class AtomicFile {
  public:
    // The checks of Open without creating anything: a folder, a read-only file, a folder to
    // write in that is missing or not writable fail as Open would. For refusing an output
    // before the work that makes it.
    static Status Check(const std::string& path, int* errorNumber = nullptr);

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
    void Forget();

    std::string path_;    // as the caller named it, for messages
    std::string target_;  // the file replaced: path_ with its links followed
    std::string temp_;
    int fd_ = -1;
    int writeError_ = 0;
    bool streaming_ = false;  // written in place: nothing to rename or remove
    int slot_ = -1;           // the temporary file's place in the signal handler's list
};

// The whole of `data` through an AtomicFile, with its rules and messages.
Status WriteWholeFile(const std::string& path, std::span<const std::uint8_t> data,
                      int* errorNumber = nullptr);

}  // namespace tarnwick

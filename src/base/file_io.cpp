/*
 * Reads a regular file into memory and replaces a file all or nothing, on plain POSIX descriptors.
 * A write runs Open, any number of Write calls, then Commit: Open follows links to the target and
 * creates a temporary beside it, Write appends to that, and Commit syncs it and renames it over
 * the target. The descriptor and the temporary's name carry the state between the calls, and every
 * failure of Open or Commit passes through Fail, which removes the temporary. A failed Write is
 * remembered and makes Commit refuse.
 */
#include "base/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace tarnwick {
namespace {

// write() may take fewer bytes than asked, so this repeats from where it stopped. On false, errno
// holds the reason.
bool WriteAll(int fd, std::span<const std::uint8_t> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

Status ReadWholeFile(const std::string& path, std::int64_t maxBytes,
                     std::vector<std::uint8_t>& data, int* errorNumber) {
    auto fail = [&](int number, const std::string& text) {
        if (errorNumber) *errorNumber = number;
        return number == ENOENT || number == ENOTDIR ? Status::NotFound(text)
                                                     : Status::IOError(text);
    };
    data.clear();
    // O_NONBLOCK so that naming a FIFO cannot hang the program in open().
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Copied at once, because building the message may change errno.
        const int number = errno;
        return fail(number, "cannot open " + path + ": " + std::strerror(number));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(EISDIR, path + " is not a regular file");
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        return fail(EFBIG, path + " is too large");
    }
    // The size is fixed here, so bytes appended to the file later are not read.
    data.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int number = errno;
            ::close(fd);
            data.clear();
            return fail(number, "cannot read " + path + ": " + std::strerror(number));
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A file that shrank while being read is taken as it was read.
    data.resize(done);
    return Status::OK();
}

namespace {

// The file a write to path replaces: path itself, or the end of its chain of links (a
// dangling link names the file to create). Relative link texts are taken from the link's
// folder.
std::string FollowLinks(const std::string& path) {
    std::string at = path;
    // The limit ends a cycle such as a -> b -> a, which would otherwise loop forever.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::string text(4096, '\0');
        const ssize_t n = ::readlink(at.c_str(), text.data(), text.size());
        if (n <= 0) return at;
        text.resize(static_cast<std::size_t>(n));
        if (text[0] != '/') {
            // With at "/a/b/link" and text "../c" the next path is "/a/b/../c"; without a slash in
            // at, text stays relative to the working folder.
            const std::size_t slash = at.find_last_of('/');
            if (slash != std::string::npos) text = at.substr(0, slash + 1) + text;
        }
        at = text;
    }
    return at;
}

// A file the user may not write: no write permission for its owner when that is us (root
// included, which the kernel would let through), otherwise what access() says.
bool ReadOnly(const std::string& path, const struct stat& st) {
    if (::geteuid() == st.st_uid) return (st.st_mode & S_IWUSR) == 0;
    return ::access(path.c_str(), W_OK) != 0 && errno == EACCES;
}

}  // namespace

AtomicFile::~AtomicFile() {
    Discard();
}

// Can be called repeatedly: after a successful Commit both members are already cleared and nothing
// is closed or removed.
void AtomicFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

Status AtomicFile::Fail(int number, int* errorNumber) {
    Discard();
    if (errorNumber) *errorNumber = number;
    // EACCES can also come from a folder that refuses new files, so the target is looked at again
    // before the read-only wording is chosen.
    if (number == EACCES && !target_.empty()) {
        struct stat st {};
        if (::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ReadOnly(target_, st))
            return Status::IOError("Access to " + path_ + " was denied.");
    }
    return Status::IOError("cannot write " + path_ + ": " + std::strerror(number));
}

Status AtomicFile::Open(const std::string& path, int* errorNumber) {
    Discard();
    path_ = path;
    target_.clear();
    writeError_ = 0;
    if (path.empty()) return Fail(ENOENT, errorNumber);
    target_ = FollowLinks(path);
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return Fail(EISDIR, errorNumber);
        if (S_ISREG(st.st_mode) && ReadOnly(target_, st)) return Fail(EACCES, errorNumber);
    }
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        // For target "maze.qlt" in process 812 the names run "maze.qlt.tmp812-0",
        // "maze.qlt.tmp812-1" and so on; O_EXCL makes a name already taken fail with EEXIST, and
        // the next is tried. Staying in the target's folder lets rename() replace it in one step.
        temp_ = target_ + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // 0666 so the umask decides a new file's permissions, as for any created file.
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) {
            const int number = errno;
            temp_.clear();
            return Fail(number, errorNumber);
        }
    }
    if (fd_ < 0) {
        // The last name tried belongs to another file, which Discard would delete if temp_ still
        // held it.
        temp_.clear();
        return Fail(EEXIST, errorNumber);
    }
    if (S_ISREG(st.st_mode)) ::fchmod(fd_, st.st_mode & 07777);
    return Status::OK();
}

bool AtomicFile::Write(const void* data, std::size_t bytes) {
    if (fd_ < 0 || writeError_ != 0) return false;
    if (!WriteAll(fd_, {static_cast<const std::uint8_t*>(data), bytes})) {
        // Zero means no error to Commit, so a failure must never be stored as 0.
        writeError_ = errno ? errno : EIO;
        return false;
    }
    return true;
}

Status AtomicFile::Commit(int* errorNumber) {
    if (fd_ < 0) return Fail(EBADF, errorNumber);
    if (writeError_ != 0) return Fail(writeError_, errorNumber);
    // Synced before the rename, so that a crash cannot leave the target's name on contents that
    // never reached the disk.
    if (::fsync(fd_) != 0) return Fail(errno, errorNumber);
    const int fd = fd_;
    // Given up before close(), so that a failure there does not make Discard close the same number
    // twice.
    fd_ = -1;
    if (::close(fd) != 0) return Fail(errno, errorNumber);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) return Fail(errno, errorNumber);
    temp_.clear();
    return Status::OK();
}

Status WriteWholeFile(const std::string& path, std::span<const std::uint8_t> data,
                      int* errorNumber) {
    AtomicFile file;
    if (Status opened = file.Open(path, errorNumber); !opened.ok()) return opened;
    // The result can be ignored, since Commit returns the remembered error.
    file.Write(data.data(), data.size());
    return file.Commit(errorNumber);
}

}  // namespace tarnwick

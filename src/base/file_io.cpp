#include "base/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>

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
    data.clear();
    ReadOnlyFile file;
    if (Status opened = file.Open(path, errorNumber); !opened.ok()) return opened;
    if (file.Size() > maxBytes) {
        if (errorNumber) *errorNumber = EFBIG;
        return Status::IOError(path + " is too large");
    }
    int number = 0;
    // A file that shrank while being read is taken as it was read.
    if (!file.ReadAt(0, static_cast<std::size_t>(file.Size()), data, &number)) {
        if (errorNumber) *errorNumber = number;
        return Status::IOError("cannot read " + path + ": " + std::strerror(number));
    }
    return Status::OK();
}

ReadOnlyFile::~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
}

Status ReadOnlyFile::Open(const std::string& path, int* errorNumber) {
    auto fail = [&](int number, const std::string& text) {
        if (errorNumber) *errorNumber = number;
        return number == ENOENT || number == ENOTDIR ? Status::NotFound(text)
                                                     : Status::IOError(text);
    };
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        const int number = errno;
        return fail(number, "cannot open " + path + ": " + std::strerror(number));
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return fail(EISDIR, path + " is not a regular file");
    }
    size_ = st.st_size;
    return Status::OK();
}

bool ReadOnlyFile::ReadAt(std::int64_t offset, std::size_t bytes, std::vector<std::uint8_t>& data,
                          int* errorNumber) const {
    data.resize(bytes);
    std::size_t done = 0;
    while (fd_ >= 0 && done < bytes) {
        const ssize_t n = ::pread(fd_, data.data() + done, bytes - done,
                                  static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (errorNumber) *errorNumber = errno;
            data.clear();
            return false;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    data.resize(done);
    return fd_ >= 0;
}

namespace {

// The uncommitted temporary files, for the signal handler: fixed slots of plain bytes, so
// that the handler reads them without locks or allocation.
constexpr int kTemporarySlots = 32;
struct TemporarySlot {
    std::atomic<bool> claimed{false};
    std::atomic<bool> ready{false};
    char path[PATH_MAX];
};
TemporarySlot temporaries[kTemporarySlots];
std::atomic<bool> dashIsStandardOutput{false};

int RememberTemporary(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kTemporarySlots; ++i) {
        bool expected = false;
        if (!temporaries[i].claimed.compare_exchange_strong(expected, true)) continue;
        std::memcpy(temporaries[i].path, path.c_str(), path.size() + 1);
        temporaries[i].ready.store(true);
        return i;
    }
    return -1;
}

void ForgetTemporary(int slot) {
    if (slot < 0) return;
    temporaries[slot].ready.store(false);
    temporaries[slot].claimed.store(false);
}

extern "C" void RemoveTemporariesAndDie(int number) {
    const int saved = errno;
    for (TemporarySlot& t : temporaries)
        if (t.ready.load()) ::unlink(t.path);
    errno = saved;
    // The handler was reset to the default on entry; the signal, blocked until we return,
    // then ends the process as it would have.
    ::raise(number);
}

}  // namespace

void TakeDashAsStandardOutput(bool on) {
    dashIsStandardOutput.store(on);
}

void RemoveTemporaryFilesOnSignals() {
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndDie;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        sigaddset(&action.sa_mask, number);
    }
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        struct sigaction old {};
        // A signal the shell told us to ignore (nohup, a background job) stays ignored.
        if (::sigaction(number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(number, &action, nullptr);
    }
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

void AtomicFile::Discard() {
    if (fd_ >= 0 && fd_ != STDOUT_FILENO) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    Forget();
}

void AtomicFile::Forget() {
    ForgetTemporary(slot_);
    slot_ = -1;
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

namespace {

bool IsStandardOutput(const std::string& path) {
    return dashIsStandardOutput.load() && path == kStandardOutputName;
}

// The folder a new file beside target goes into.
std::string FolderOf(const std::string& target) {
    const std::size_t slash = target.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : target.substr(0, slash);
}

}  // namespace

Status AtomicFile::Check(const std::string& path, int* errorNumber) {
    AtomicFile probe;
    probe.path_ = path;
    if (path.empty()) return probe.Fail(ENOENT, errorNumber);
    if (IsStandardOutput(path)) return Status::OK();
    probe.target_ = FollowLinks(path);
    struct stat st {};
    if (::stat(probe.target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return probe.Fail(EISDIR, errorNumber);
        if (S_ISREG(st.st_mode) && ReadOnly(probe.target_, st))
            return probe.Fail(EACCES, errorNumber);
        if (!S_ISREG(st.st_mode)) return Status::OK();  // written in place
    }
    const std::string folder = FolderOf(probe.target_);
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) != 0) return probe.Fail(errno, errorNumber);
    if (!S_ISDIR(dir.st_mode)) return probe.Fail(ENOTDIR, errorNumber);
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return probe.Fail(errno, errorNumber);
    return Status::OK();
}

Status AtomicFile::Open(const std::string& path, int* errorNumber) {
    Discard();
    path_ = path;
    target_.clear();
    writeError_ = 0;
    streaming_ = false;
    if (path.empty()) return Fail(ENOENT, errorNumber);
    if (IsStandardOutput(path)) {
        path_ = "standard output";
        fd_ = STDOUT_FILENO;
        streaming_ = true;
        return Status::OK();
    }
    target_ = FollowLinks(path);
    struct stat st {};
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode)) return Fail(EISDIR, errorNumber);
        if (S_ISREG(st.st_mode) && ReadOnly(target_, st)) return Fail(EACCES, errorNumber);
        if (!S_ISREG(st.st_mode)) {
            // A device, FIFO or socket is the destination itself, not a file to replace.
            fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd_ < 0) return Fail(errno, errorNumber);
            streaming_ = true;
            return Status::OK();
        }
    }
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = target_ + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // Listed before it exists, so that no signal can come between its making and its listing.
        slot_ = RememberTemporary(temp_);
        // 0666 so the umask decides a new file's permissions, as for any created file.
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            const int number = errno;
            Forget();
            if (number != EEXIST) {
                temp_.clear();
                return Fail(number, errorNumber);
            }
        }
    }
    if (fd_ < 0) {
        temp_.clear();
        return Fail(EEXIST, errorNumber);
    }
    if (exists) {
        // Owner and group where we may give them (root, or a group we belong to); the mode
        // after, as a change of owner can clear its set-id bits.
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
            ::fchown(fd_, st.st_uid, st.st_gid) != 0)
            (void)::fchown(fd_, static_cast<uid_t>(-1), st.st_gid);
        ::fchmod(fd_, st.st_mode & 07777);
    }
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
    if (streaming_) {
        const int fd = fd_;
        fd_ = -1;
        if (fd != STDOUT_FILENO && ::close(fd) != 0) return Fail(errno, errorNumber);
        return Status::OK();
    }
    if (::fsync(fd_) != 0) return Fail(errno, errorNumber);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return Fail(errno, errorNumber);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) return Fail(errno, errorNumber);
    temp_.clear();
    Forget();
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

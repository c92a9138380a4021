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

Status WriteWholeFile(const std::string& path, std::span<const std::uint8_t> data,
                      int* errorNumber) {
    auto fail = [&](int number) {
        if (errorNumber) *errorNumber = number;
        return Status::IOError("cannot write " + path + ": " + std::strerror(number));
    };
    if (path.empty()) return fail(ENOENT);
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // 0666 so the umask decides a new file's permissions, as for any created file.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return fail(errno);
    }
    if (fd < 0) return fail(EEXIST);

    struct stat target {};
    if (::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode))
        ::fchmod(fd, target.st_mode & 07777);

    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    int number = ok ? 0 : (errno ? errno : EIO);
    if (::close(fd) != 0 && ok) {
        ok = false;
        number = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        number = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return fail(number);
    }
    return Status::OK();
}

}  // namespace tarnwick

/*
 * Reads and writes whole files through POSIX descriptors. ReadWholeFile checks the opened file's
 * type and size before it sizes the buffer, then loops over read. WriteWholeFile fills a temporary
 * file through WriteAll and renames it over the target only after write, fsync and close have
 * succeeded; a failure after the temporary was created removes it.
 */
#include "imaging/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace tarnwick {
namespace {

// write may take only part of the data, so the loop resumes at `done`. An interrupted call is
// retried; a result of 0 counts as failure, as the loop could otherwise spin. Empty data succeeds
// without a write.
bool WriteAll(int fd, std::span<const std::uint8_t> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::int64_t maxBytes, std::vector<std::uint8_t>& data,
                   std::string& error) {
    data.clear();
    // O_NONBLOCK so that naming a FIFO cannot hang the program in open().
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // fstat asks about the open descriptor, so the file checked is the one read even if the path
    // is renamed meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = path + " is not a regular file";
        return false;
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        error = path + " is too large";
        return false;
    }
    data.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A file that shrank while being read is taken as it was read.
    data.resize(done);
    return true;
}

bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> data) {
    if (path.empty()) return false;
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // Process id and counter keep names apart between processes and threads, as in
        // a.bmp.tmp42-0. O_EXCL refuses a leftover file of that name, and the next attempt takes
        // the next number.
        temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // 0666 so the umask decides the final permissions, as for any newly created file.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    // close stands first so that it runs even when writing failed; with `ok` in front, && would
    // skip it and leak the descriptor.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace tarnwick

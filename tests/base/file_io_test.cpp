/*
 * Exercises whole-file reading and atomic writing against a real file system, checking both the
 * returned status and what is left on disk. The tests share a fixture that gives them a fresh
 * scratch directory, and counting its entries reveals leftover temporary files. Most write through
 * WriteWholeFile; AtomicFile is driven directly where the steps between Open, Write and Commit
 * matter. Some cases depend on the user: one is skipped for root, others need root to make devices
 * or change owners. Two tests touch process-wide state, namely signal handling and standard
 * output, and confine the change to a child process or undo it before returning.
 */
#include "base/file_io.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include <fcntl.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

// The directory name joins the process id and the test name, so test programs running at the same
// time do not share files.
class FileIo : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tarnwick_file_io_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a crashed earlier run may have left a directory of the same
        // name; its files would upset the entry counts.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // One test takes away the folder's write permission. Without giving it back, remove_all
        // could not unlink the files inside.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Counts direct children, so a subfolder is one entry whatever it holds.
    size_t Entries() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }

    fs::path dir_;
};

TEST_F(FileIo, WritesThenReadsTheSameBytes) {
    // Zero bytes in front and at the end would be lost if the data were handled as a C string, and
    // 255 checks the top of the byte range.
    const std::vector<uint8_t> bytes{0, 1, 2, 255, 0};
    ASSERT_TRUE(WriteWholeFile(Path("a.bin"), bytes).ok());
    std::vector<uint8_t> back;
    const Status read = ReadWholeFile(Path("a.bin"), 100, back);
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(Entries(), 1u) << "no temporary file is left beside the target";
}

// The limit passed below is 10 bytes and "big" holds 11, the smallest size that must be refused.
// The pipe has no writer, so a plain blocking open for reading would hang the test.
TEST_F(FileIo, ReadFailuresSayWhyWithTheirErrno) {
    ::mkfifo(Path("pipe").c_str(), 0600);
    { std::ofstream(Path("big")) << std::string(11, 'x'); }
    struct Case {
        std::string path;
        int errorNumber;
        Status::Code code;
    };
    const Case cases[] = {
        {Path("missing"), ENOENT, Status::Code::NotFound},
        {dir_.string(), EISDIR, Status::Code::IOError},
        {Path("pipe"), EISDIR, Status::Code::IOError},  // refused without blocking
        {Path("big"), EFBIG, Status::Code::IOError},
    };
    for (const Case& c : cases) {
        // Starts non-empty so that the last check proves a failed read clears the caller's buffer.
        std::vector<uint8_t> data{1};
        int number = 0;
        const Status read = ReadWholeFile(c.path, 10, data, &number);
        EXPECT_FALSE(read.ok()) << c.path;
        EXPECT_EQ(read.code(), c.code) << c.path;
        EXPECT_EQ(number, c.errorNumber) << c.path;
        EXPECT_NE(read.message().find(c.path), std::string::npos) << read.message();
        EXPECT_TRUE(data.empty());
    }
}

// The mode is set with chmod because the mode of a newly created file depends on the umask. A
// replacement that kept its own creation mode would not show 0640.
TEST_F(FileIo, ReplacingKeepsThePermissions) {
    const std::string target = Path("kept.bin");
    ASSERT_TRUE(WriteWholeFile(target, std::vector<uint8_t>{1, 2, 3}).ok());
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(WriteWholeFile(target, std::vector<uint8_t>{4}).ok());
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FileIo, AFailedWriteKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const std::string target = Path("kept.bin");
    ASSERT_TRUE(WriteWholeFile(target, std::vector<uint8_t>{4}).ok());
    // The folder can be listed and entered but takes no new entry, while kept.bin itself stays
    // writable. The write must therefore fail on the folder and not fall back to overwriting the
    // old file in place.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    int number = 0;
    const Status written = WriteWholeFile(target, std::vector<uint8_t>{9, 9}, &number);
    EXPECT_TRUE(written.IsIOError());
    EXPECT_EQ(number, EACCES);
    // rfind from position 0 matches at the start alone, so this is a prefix test; the system's
    // reason after the colon is left open.
    EXPECT_EQ(written.message().rfind("cannot write " + target + ": ", 0), 0u) << written.message();
    std::vector<uint8_t> back;
    ASSERT_TRUE(ReadWholeFile(target, 100, back).ok());
    EXPECT_EQ(back, std::vector<uint8_t>{4});
}

TEST_F(FileIo, WritingIntoAMissingFolderOrAnEmptyPathFails) {
    int number = 0;
    // Missing parent folders are reported, not created.
    EXPECT_FALSE(WriteWholeFile(Path("no/such/dir/x"), std::vector<uint8_t>{1}, &number).ok());
    EXPECT_EQ(number, ENOENT);
    EXPECT_FALSE(WriteWholeFile("", std::vector<uint8_t>{1}).ok());
}

// The one rule of every written file: read-only files refused (root included), links
// written through to their target with the link kept, nothing left behind by a failure.
TEST_F(FileIo, AtomicFileRefusesReadOnlyFilesAndWritesThroughLinks) {
    // Reads through a plain stream, so these checks do not rest on ReadWholeFile.
    auto contents = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    { std::ofstream(Path("ro")) << "old"; }
    ::chmod(Path("ro").c_str(), 0444);
    int number = 0;
    const Status refused = WriteWholeFile(Path("ro"), std::vector<uint8_t>{1}, &number);
    EXPECT_EQ(refused.message(), "Access to " + Path("ro") + " was denied.");
    EXPECT_EQ(number, EACCES);
    EXPECT_EQ(contents(Path("ro")), "old");

    fs::create_directories(dir_ / "sub");
    { std::ofstream(Path("sub/target")) << "old"; }
    ::chmod(Path("sub/target").c_str(), 0600);
    fs::create_symlink("sub/target", dir_ / "link");    // relative to the link's folder
    fs::create_symlink(dir_ / "link", dir_ / "chain");  // a link to a link
    // The target does not exist yet; writing through the link has to create sub/new and leave the
    // link standing.
    fs::create_symlink("sub/new", dir_ / "dangling");
    struct Case {
        const char* written;
        const char* target;
    };
    for (const Case& c :
         {Case{"link", "sub/target"}, Case{"chain", "sub/target"}, Case{"dangling", "sub/new"}}) {
        SCOPED_TRACE(c.written);
        AtomicFile file;
        ASSERT_TRUE(file.Open(Path(c.written)).ok());
        EXPECT_TRUE(file.Write("new", 3));
        ASSERT_TRUE(file.Commit().ok());
        EXPECT_TRUE(fs::is_symlink(dir_ / c.written));
        EXPECT_EQ(contents(Path(c.target)), "new");
    }
    // The link and chain writes both ended at this file, and its 0600 mode must have survived
    // them.
    struct stat st {};
    ASSERT_EQ(::stat(Path("sub/target").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A read-only target behind a link is refused under the name that was given.
    ::chmod(Path("sub/target").c_str(), 0400);
    EXPECT_EQ(WriteWholeFile(Path("link"), std::vector<uint8_t>{1}).message(),
              "Access to " + Path("link") + " was denied.");
    EXPECT_FALSE(WriteWholeFile(Path("sub"), std::vector<uint8_t>{1}).ok());  // a folder

    // Nothing committed, nothing written; no temporary file stays.
    {
        // The block ends without Commit, so leaving it has to discard what was written.
        AtomicFile file;
        ASSERT_TRUE(file.Open(Path("never")).ok());
        file.Write("x", 1);
    }
    EXPECT_FALSE(fs::exists(Path("never")));
    // The two entries are target and new, the latter made through the dangling link; the writes
    // through links left nothing else beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "sub"), {}), 2);
}

// A target that is not a regular file is the destination itself: written in place, never
// replaced by a new file, whether named directly or through a link.
TEST_F(FileIo, DevicesAndFifosAreWrittenInPlace) {
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    fs::create_symlink(dir_ / "fifo", dir_ / "fifo-link");
    for (const char* name : {"fifo", "fifo-link"}) {
        SCOPED_TRACE(name);
        std::string got;
        // Opening a FIFO waits until the other end is open too, so reader and writer need separate
        // threads. The reader opens the FIFO by its own name even when the writer goes through the
        // link.
        std::thread reader([&] {
            std::ifstream in(Path("fifo"), std::ios::binary);
            got.assign(std::istreambuf_iterator<char>(in), {});
        });
        const Status written = WriteWholeFile(Path(name), std::vector<uint8_t>{'a', 'b', 'c'});
        // The join comes before got is read, and before an ASSERT can return early: destroying a
        // thread that is still joinable ends the process.
        reader.join();
        EXPECT_TRUE(written.ok()) << written.message();
        EXPECT_EQ(got, "abc");
        struct stat st {};
        // lstat does not follow links, so it reports what now stands at that name. A write that
        // renamed a new file over the FIFO would show a regular file here.
        ASSERT_EQ(::lstat(Path("fifo").c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }

    // A socket cannot be opened as a file: refused, and still a socket.
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Path("sock");
    // Strictly less leaves room for the terminating zero, which the copy below includes.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_FALSE(WriteWholeFile(socketPath, std::vector<uint8_t>{1}).ok());
    EXPECT_TRUE(fs::is_socket(socketPath));
    ::close(s);

    // A character device behind a link, as root can make one: /dev/null's numbers.
    if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    ASSERT_EQ(::mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    fs::create_symlink(dir_ / "null", dir_ / "x.png");
    EXPECT_TRUE(AtomicFile::Check(Path("x.png")).ok());
    // The data must vanish into the device. The checks after it confirm that the node still has
    // its type and device numbers and that the link was not replaced.
    EXPECT_TRUE(WriteWholeFile(Path("x.png"), std::vector<uint8_t>(100000, 7)).ok());
    struct stat st {};
    ASSERT_EQ(::lstat(Path("null").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, makedev(1, 3));
    EXPECT_TRUE(fs::is_symlink(dir_ / "x.png"));
}

// Replacing a file gives the new one the old owner and group where the writer may (root).
TEST_F(FileIo, ReplacingKeepsTheOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
    const std::string target = Path("owned.bin");
    ASSERT_TRUE(WriteWholeFile(target, std::vector<uint8_t>{1}).ok());
    // The ids need no matching accounts. A file newly created by root would belong to root, so
    // finding these numbers after the second write shows they were carried over.
    ASSERT_EQ(::chown(target.c_str(), 4321, 8765), 0);
    ::chmod(target.c_str(), 0664);
    ASSERT_TRUE(WriteWholeFile(target, std::vector<uint8_t>{2, 3}).ok());
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
}

// Check refuses what Open would, before any work, and creates nothing.
TEST_F(FileIo, CheckRefusesWhatOpenWouldWithoutMakingAFile) {
    fs::create_directories(dir_ / "sub");
    { std::ofstream(Path("ro")) << "old"; }
    ::chmod(Path("ro").c_str(), 0444);
    { std::ofstream(Path("plain")) << "x"; }
    struct Case {
        std::string path;
        int errorNumber;  // 0: accepted
    };
    // The accepted paths do not exist yet, but their folders do. "plain/new.png" uses a regular
    // file as a folder, which differs from a missing one: ENOTDIR, not ENOENT.
    const Case cases[] = {
        {Path("new.png"), 0},
        {Path("sub/new.png"), 0},
        {Path("no/such/new.png"), ENOENT},
        {Path("plain/new.png"), ENOTDIR},
        {Path("sub"), EISDIR},
        {Path("ro"), EACCES},
        {"", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int number = 0;
        const Status checked = AtomicFile::Check(c.path, &number);
        EXPECT_EQ(checked.ok(), c.errorNumber == 0) << checked.message();
        EXPECT_EQ(number, c.errorNumber);
    }
    // The three entries are sub, ro and plain, so the two accepted checks made no file.
    EXPECT_EQ(Entries(), 3u);
}

// A signal in the middle of a write removes the temporary file, then ends the process as the
// signal would; the old file stays.
TEST_F(FileIo, ASignalDuringAWriteLeavesNoTemporaryFile) {
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(number);
        const std::string target = Path("kept.bin");
        ASSERT_TRUE(WriteWholeFile(target, std::vector<uint8_t>{4}).ok());
        // The signal has to end a process, so a child takes it. The handlers are installed there
        // too, which leaves the test program's own signal handling alone.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RemoveTemporaryFilesOnSignals();
            AtomicFile file;
            // _exit skips destructors and the test framework's exit work. Codes 3 and 4 mean that
            // Open failed or that the signal did not kill; both fail the WIFSIGNALED check, which
            // prints the status.
            if (!file.Open(target).ok()) ::_exit(3);
            file.Write("partial", 7);
            ::raise(number);
            ::_exit(4);  // not reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), number);
        EXPECT_EQ(Entries(), 1u) << "only the old file";
        std::vector<uint8_t> back;
        ASSERT_TRUE(ReadWholeFile(target, 100, back).ok());
        EXPECT_EQ(back, std::vector<uint8_t>{4});
    }
}

// "-" is a file name like any other until a program asks for it to mean standard output.
TEST_F(FileIo, DashIsStandardOutputOnlyWhenAskedFor) {
    const fs::path before = fs::current_path();
    // "-" is a relative name, so the working directory has to be the scratch folder for the file
    // to land there. It is put back before the folder is deleted.
    fs::current_path(dir_);
    ASSERT_TRUE(WriteWholeFile("-", std::vector<uint8_t>{'d'}).ok());
    EXPECT_TRUE(fs::exists(dir_ / "-"));
    fs::remove(dir_ / "-");

    // Standard output pointed at a file of our own for the rest of this test.
    const int saved = ::dup(STDOUT_FILENO);
    const int out = ::open(Path("captured").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(out, 0);
    ::dup2(out, STDOUT_FILENO);
    TakeDashAsStandardOutput(true);
    // The status is kept and checked later because the test framework reports failures on standard
    // output; a message printed now would end up in the captured file.
    const Status written = WriteWholeFile("-", std::vector<uint8_t>{'o', 'k'});
    TakeDashAsStandardOutput(false);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(out);
    fs::current_path(before);
    EXPECT_TRUE(written.ok()) << written.message();
    EXPECT_FALSE(fs::exists(dir_ / "-"));
    std::vector<uint8_t> back;
    ASSERT_TRUE(ReadWholeFile(Path("captured"), 100, back).ok());
    EXPECT_EQ(back, (std::vector<uint8_t>{'o', 'k'}));
}

}  // namespace
}  // namespace tarnwick

/*
 * Checks reading and writing of whole files against the real file system: the bytes, the errno
 * handed back, the message text, the permissions and what is left in the folder. The fixture gives
 * each test an empty folder and deletes it afterwards, so a test can count directory entries to
 * find stray temporary files. WriteWholeFile and ReadWholeFile are used as a pair, and the last
 * test also drives AtomicFile directly through Open, Write and Commit. Failure cases look at the
 * old contents as well as the returned Status.
 */
#include "base/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

// The folder name joins the process id and the test name, so tests running in parallel processes
// do not share files.
class FileIo : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tarnwick_file_io_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run that had the same process id would spoil the entry
        // counts, so it goes first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // AFailedWriteKeepsTheOldFile takes away write permission on the folder. It must come back
        // before remove_all, which cannot delete entries from a folder it may not write to.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Counts direct children only; a subfolder counts as one whatever it holds.
    size_t Entries() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }

    fs::path dir_;
};

TEST_F(FileIo, WritesThenReadsTheSameBytes) {
    // Zero bytes at the start and the end show that the length is kept and nothing stops at a
    // terminator.
    const std::vector<uint8_t> bytes{0, 1, 2, 255, 0};
    ASSERT_TRUE(WriteWholeFile(Path("a.bin"), bytes).ok());
    std::vector<uint8_t> back;
    const Status read = ReadWholeFile(Path("a.bin"), 100, back);
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(Entries(), 1u) << "no temporary file is left beside the target";
}

TEST_F(FileIo, ReadFailuresSayWhyWithTheirErrno) {
    ::mkfifo(Path("pipe").c_str(), 0600);
    { std::ofstream(Path("big")) << std::string(11, 'x'); }
    struct Case {
        std::string path;
        int errorNumber;
        Status::Code code;
    };
    // The loop reads with a limit of 10, so the 11 bytes of "big" are one too many. A plain open
    // of a FIFO for reading would wait for a writer, so a regression on "pipe" can show up as a
    // hanging test.
    const Case cases[] = {
        {Path("missing"), ENOENT, Status::Code::NotFound},
        {dir_.string(), EISDIR, Status::Code::IOError},
        {Path("pipe"), EISDIR, Status::Code::IOError},  // refused without blocking
        {Path("big"), EFBIG, Status::Code::IOError},
    };
    for (const Case& c : cases) {
        // Starts with one byte in it, so the empty check at the end proves that a failed read
        // clears the caller's buffer.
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

TEST_F(FileIo, ReplacingKeepsThePermissions) {
    const std::string target = Path("kept.bin");
    ASSERT_TRUE(WriteWholeFile(target, std::vector<uint8_t>{1, 2, 3}).ok());
    ::chmod(target.c_str(), 0640);
    // The second write must carry the mode 0640 over. With the usual umask of 022 a newly created
    // file would get 0644 instead.
    ASSERT_TRUE(WriteWholeFile(target, std::vector<uint8_t>{4}).ok());
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FileIo, AFailedWriteKeepsTheOldFile) {
    // Permission bits do not stop root, so the write below would succeed and the test would prove
    // nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const std::string target = Path("kept.bin");
    ASSERT_TRUE(WriteWholeFile(target, std::vector<uint8_t>{4}).ok());
    // Read and execute still let the old file be opened by name, but no entry can be created or
    // renamed in the folder.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    int number = 0;
    const Status written = WriteWholeFile(target, std::vector<uint8_t>{9, 9}, &number);
    EXPECT_TRUE(written.IsIOError());
    EXPECT_EQ(number, EACCES);
    // rfind with position 0 is a prefix test; the system's own wording after the colon is left
    // open.
    EXPECT_EQ(written.message().rfind("cannot write " + target + ": ", 0), 0u) << written.message();
    std::vector<uint8_t> back;
    ASSERT_TRUE(ReadWholeFile(target, 100, back).ok());
    EXPECT_EQ(back, std::vector<uint8_t>{4});
}

TEST_F(FileIo, WritingIntoAMissingFolderOrAnEmptyPathFails) {
    int number = 0;
    EXPECT_FALSE(WriteWholeFile(Path("no/such/dir/x"), std::vector<uint8_t>{1}, &number).ok());
    // Parent folders are not created on the way; the missing one is reported as ENOENT.
    EXPECT_EQ(number, ENOENT);
    EXPECT_FALSE(WriteWholeFile("", std::vector<uint8_t>{1}).ok());
}

// The one rule of every written file: read-only files refused (root included), links
// written through to their target with the link kept, nothing left behind by a failure.
TEST_F(FileIo, AtomicFileRefusesReadOnlyFilesAndWritesThroughLinks) {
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
    // The target does not exist yet, but its folder does, so writing through this link has to
    // create sub/new and leave the link in place.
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
    struct stat st {};
    ASSERT_EQ(::stat(Path("sub/target").c_str(), &st), 0);
    // The mode set before the loop has outlived the writes through "link" and "chain".
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A read-only target behind a link is refused under the name that was given.
    ::chmod(Path("sub/target").c_str(), 0400);
    EXPECT_EQ(WriteWholeFile(Path("link"), std::vector<uint8_t>{1}).message(),
              "Access to " + Path("link") + " was denied.");
    EXPECT_FALSE(WriteWholeFile(Path("sub"), std::vector<uint8_t>{1}).ok());  // a folder

    // Nothing committed, nothing written; no temporary file stays.
    {
        AtomicFile file;
        // The file goes out of scope without Commit, so its destructor has to drop what was
        // written.
        ASSERT_TRUE(file.Open(Path("never")).ok());
        file.Write("x", 1);
    }
    EXPECT_FALSE(fs::exists(Path("never")));
    // Just "target" and "new" may be there; a temporary file left by a write through a link would
    // be a third entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "sub"), {}), 2);
}

}  // namespace
}  // namespace tarnwick

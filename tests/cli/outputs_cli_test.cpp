// Where tarnwick-cli writes, and what it leaves: devices and FIFOs written in place, nothing
// left behind by a signal or a closed pipe, outputs and pages refused before the work.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli_test_support.h"
#include "model/document_file.h"
#include "model/maze_document.h"

namespace tarnwick {
namespace {

using namespace clitest;

class OutputsCliTest : public CliFixture {
  protected:
    // Files in the test folder whose name holds text.
    std::vector<std::string> FilesWith(const std::string& text) const {
        std::vector<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            if (e.path().filename().string().find(text) != std::string::npos)
                found.push_back(e.path().filename().string());
        return found;
    }
    // Starts the program in the test folder without waiting for it.
    pid_t Start(const std::vector<std::string>& args) {
        const pid_t child = ::fork();
        if (child != 0) return child;
        if (::chdir(dir_.c_str()) != 0) ::_exit(127);
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        ::setenv("TMPDIR", dir_.c_str(), 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(TARNWICK_CLI)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(TARNWICK_CLI, argv.data());
        ::_exit(127);
    }
    int Shell(const std::string& command) {
        const std::string line = "cd '" + dir_.string() + "' && export XDG_CONFIG_HOME='" +
                                 dir_.string() + "/config' TMPDIR='" + dir_.string() + "' && " +
                                 command;
        return std::system(line.c_str());
    }
};

// A signal in the middle of a real write: the temporary file goes, the old file stays, and the
// program ends by that signal.
TEST_F(OutputsCliTest, SignalsDuringAWriteLeaveNothingBehind) {
    struct Case {
        std::vector<std::string> args;
        const char* out;
        int signal;
    };
    const Case cases[] = {
        {{"make", "--cells", "2000x2000", "--seed", "1", "-o", "big.svg"}, "big.svg", SIGINT},
        {{"make", "--cells", "2000x2000", "--seed", "1", "-o", "big.pdf"}, "big.pdf", SIGTERM},
        {{"make", "--cells", "300x300", "--seed", "1", "--dpi", "890", "-o", "big.png"},
         "big.png",
         SIGHUP},
        {{"make", "--cells", "2000x2000", "--seed", "1", "-o", "big.svg"}, "big.svg", SIGPIPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.out) + " " + strsignal(c.signal));
        { std::ofstream(Path(c.out)) << "old"; }
        const pid_t child = Start(c.args);
        ASSERT_GT(child, 0);
        bool writing = false;
        int status = 0;
        bool ended = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!writing && !ended && std::chrono::steady_clock::now() < deadline) {
            writing = !FilesWith(".tmp").empty();
            ended = ::waitpid(child, &status, WNOHANG) == child;
            if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(writing) << "the write was never seen under way";
        ::kill(child, c.signal);
        if (!ended) {
            ASSERT_EQ(::waitpid(child, &status, 0), child);
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        EXPECT_TRUE(FilesWith(".tmp").empty());
        EXPECT_EQ(Slurp(Path(c.out)), "old");
    }
}

// -o - streams: a reader that stops after ten bytes leaves no file anywhere, $TMPDIR included.
TEST_F(OutputsCliTest, AClosedPipeLeavesNoFile) {
    for (const char* format : {"svg", "pdf", "png", "qlt"}) {
        SCOPED_TRACE(format);
        ASSERT_EQ(Shell("'" TARNWICK_CLI "' make --cells 1000x1000 --seed 1 -o - --format " +
                        std::string(format) + " 2>/dev/null | head -c 10 > head.out"),
                  0);
        EXPECT_EQ(fs::file_size(Path("head.out")), 10u);
        fs::remove(Path("head.out"));
        for (const auto& e : fs::directory_iterator(dir_))  // Qt's own runtime folder aside
            EXPECT_EQ(e.path().filename().string().rfind("runtime-", 0), 0u) << e.path();
    }
}

// A device or a FIFO, named or behind a link, is written in place and stays what it was.
TEST_F(OutputsCliTest, DevicesAndFifosAreWrittenInPlace) {
    ASSERT_EQ(Cli({"make", "--cells", "9x9", "--seed", "4", "-o", "plain.svg"}).status, 0);
    ASSERT_EQ(::mkfifo(Path("fifo.svg").c_str(), 0600), 0);
    fs::create_symlink("fifo.svg", dir_ / "link.svg");
    for (const char* name : {"fifo.svg", "link.svg"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(
            Shell("(cat fifo.svg > got.svg &) && '" TARNWICK_CLI "' make --cells 9x9 --seed 4 -o " +
                  std::string(name) + " && sleep 0.2"),
            0);
        // The reader has its end of file when the writer closes; wait for it to be done.
        for (int i = 0; i < 100 && Slurp(Path("got.svg")).size() < fs::file_size(Path("plain.svg"));
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(Slurp(Path("got.svg")), Slurp(Path("plain.svg")));
        EXPECT_TRUE(fs::is_fifo(Path("fifo.svg")));
        EXPECT_TRUE(FilesWith(".tmp").empty());
    }

    if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    ASSERT_EQ(::mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    fs::create_symlink(dir_ / "null", dir_ / "x.png");
    const CliRun r = Cli({"make", "--cells", "9x9", "--seed", "4", "-o", "x.png"});
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(::lstat(Path("null").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_TRUE(fs::is_symlink(dir_ / "x.png"));
    EXPECT_TRUE(FilesWith(".tmp").empty());
}

}  // namespace
}  // namespace tarnwick

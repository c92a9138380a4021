// Runs the built tarnwick-cli as users run it: inside a temporary folder of its own, with a
// settings folder of its own, capturing its exit status and output.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/maze_document.h"

namespace tarnwick::clitest {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// A usage error: exit 2 (command "" for none), one line that says what is wrong, then the way to the command's help.
inline ::testing::AssertionResult IsUsageError(const CliRun& r, const std::string& command) {
    const std::string tryLine =
        "Try 'tarnwick-cli " + (command.empty() ? "" : command + " ") + "--help'.\n";
    const size_t firstEnd = r.err.find('\n');
    if (r.status != 2) return ::testing::AssertionFailure() << "exit " << r.status << ": " << r.err;
    if (r.err.rfind("tarnwick-cli: ", 0) != 0 || firstEnd == std::string::npos ||
        r.err.substr(firstEnd + 1) != tryLine)
        return ::testing::AssertionFailure() << "not one line and \"" << tryLine << "\": " << r.err;
    return ::testing::AssertionSuccess();
}

class CliFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tarnwick-cli-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        wasFirst_ = ProcessRunState().firstDocument;
        ProcessRunState().firstDocument = false;
    }
    void TearDown() override {
        ProcessRunState().firstDocument = wasFirst_;
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static Bytes ReadBytes(const fs::path& p) {
        const std::string s = Slurp(p);
        return Bytes(s.begin(), s.end());
    }

    // Runs the program (tarnwick-cli unless another is named) with arguments (quoted for the
    // shell) inside the test folder.
    CliRun Cli(const std::vector<std::string>& args, const fs::path& program = TARNWICK_CLI) {
        std::string command = "cd '" + dir_.string() + "' && XDG_CONFIG_HOME='" + dir_.string() +
                              "/config' HOME='" + dir_.string() + "' '" + program.string() + "'";
        for (const std::string& a : args) command += " '" + a + "'";
        command += " >'" + dir_.string() + "/.stdout' 2>'" + dir_.string() + "/.stderr'";
        const int raw = std::system(command.c_str());
        CliRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(dir_ / ".stdout"),
                 Slurp(dir_ / ".stderr")};
        fs::remove(dir_ / ".stdout");
        fs::remove(dir_ / ".stderr");
        return r;
    }

    fs::path dir_;
    bool wasFirst_ = true;
};

}  // namespace tarnwick::clitest

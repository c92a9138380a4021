// tarnwick-cli draws no pictures itself: a run that draws is handed to tarnwick-cli-pictures.
// Without that program, such a run fails at once with a message naming it and writes nothing,
// while documents are still made.
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"

namespace tarnwick::clitest {
namespace {

class HandOverCliTest : public CliFixture {
  protected:
    // Runs a copy of tarnwick-cli that has no tarnwick-cli-pictures beside it or installed.
    CliRun Alone(const std::vector<std::string>& args) {
        const fs::path lone = dir_ / "lone" / "bin";
        if (!fs::exists(lone / "tarnwick-cli")) {
            fs::create_directories(lone);
            fs::copy_file(TARNWICK_CLI, lone / "tarnwick-cli");
        }
        return Cli(args, lone / "tarnwick-cli");
    }
};

TEST_F(HandOverCliTest, ADrawingRunWithoutThePictureProgramFailsBeforeAnyWork) {
    ASSERT_EQ(Cli({"make", "--seed", "4", "-o", "in.qlt"}).status, 0);
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* written;  // must not exist afterwards
    } cases[] = {
        {"a picture", {"make", "--seed", "4", "-o", "m.png"}, "m.png"},
        {"a picture by --format", {"make", "--seed", "4", "-o", "-", "--format", "svg"}, ""},
        {"a bitmap of a saved document", {"render", "in.qlt", "-o", "r.bmp"}, "r.bmp"},
        {"a mask", {"make", "--seed", "4", "--mask", "in.qlt", "-o", "k.qlt"}, "k.qlt"},
        {"a book", {"book", "--count", "2", "-o", "b.pdf"}, "b.pdf"},
    };
    for (const auto& c : cases) {
        const CliRun r = Alone(c.args);
        EXPECT_EQ(r.status, 1) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find("tarnwick-cli-pictures: No such file or directory"), std::string::npos)
            << c.what << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.what;
        if (*c.written) EXPECT_FALSE(fs::exists(dir_ / c.written)) << c.what;
    }
    // Documents need no drawing: the same bytes as the full program's.
    const CliRun made = Alone({"make", "--seed", "4", "-o", "alone.qlt"});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(ReadBytes(dir_ / "alone.qlt"), ReadBytes(dir_ / "in.qlt"));
    EXPECT_EQ(Alone({"info", "in.qlt"}).out, Cli({"info", "in.qlt"}).out);
}

}  // namespace
}  // namespace tarnwick::clitest

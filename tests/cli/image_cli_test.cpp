// tarnwick-cli's PNG, SVG and PDF pictures, from make and from render.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace tarnwick {
namespace {

using namespace clitest;

class ImageCliTest : public CliFixture {
  protected:
    // A file that is missing or can't be decoded gives a null image of size 0x0, so the size
    // checks in the tests report it instead of crashing.
    QImage Image(const std::string& name) const {
        return QImage(QString::fromStdString(Path(name)));
    }
};

TEST_F(ImageCliTest, MakeWritesEachPictureFormat) {
    const std::vector<std::string> make = {"make", "--cells", "8x8", "--seed", "5", "--solve"};
    // M.PNG checks that the format follows the suffix in either case. The seed is given because
    // make prints a seed it picked itself on stderr, which must stay empty here.
    for (const char* out : {"m.png", "m.svg", "m.pdf", "M.PNG"}) {
        SCOPED_TRACE(out);
        auto args = make;
        args.insert(args.end(), {"-o", out});
        const CliRun run = Cli(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");  // nothing from Qt on stderr
    }
    const QImage png = Image("m.png");
    // The default page is stored as 7999x10499 thousandths of an inch, which comes out as the full
    // 8 x 10.5 inches: 8 * 150 = 1200 and 10.5 * 150 = 1575.
    EXPECT_EQ(png.size(), QSize(1200, 1575));  // 8 x 10.5 inches at 150 dpi
    EXPECT_EQ(png.pixelColor(1190, 10), QColor(Qt::white));
    EXPECT_EQ(Image("M.PNG").size(), png.size());
    EXPECT_NE(Slurp(Path("m.svg")).find("<svg"), std::string::npos);
    EXPECT_EQ(Slurp(Path("m.pdf")).rfind("%PDF-", 0), 0u);
}

TEST_F(ImageCliTest, RenderDrawsASavedDocumentAtTheResolution) {
    ASSERT_EQ(
        Cli({"make", "--style", "circular", "--page", "3999x4499", "--seed", "2", "-o", "c.qlt"})
            .status,
        0);
    const CliRun run = Cli({"render", "c.qlt", "-o", "c.png", "--dpi", "40"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage image = Image("c.png");
    // The page of 3999x4499 is 4 x 4.5 inches, so at 40 dpi it gives 4 * 40 = 160 by 4.5 * 40 =
    // 180 pixels.
    EXPECT_EQ(image.size(), QSize(160, 180));
    int black = 0;
    // Pure black is counted, so pixels softened to grey at the edge of a line add nothing.
    for (int x = 0; x < image.width(); ++x) black += image.pixelColor(x, 80) == QColor(Qt::black);
    EXPECT_GT(black, 5);  // rings cross the middle row
    EXPECT_EQ(Cli({"render", "c.qlt", "-o", "c.svg"}).status, 0);
    EXPECT_EQ(Cli({"render", "c.qlt", "-o", "c.pdf"}).status, 0);
}

TEST_F(ImageCliTest, BadResolutionsAndOutputsFailWithoutAPicture) {
    ASSERT_EQ(Cli({"make", "--seed", "1", "-o", "m.qlt"}).status, 0);
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // Status 2 is for a command line that can't be right, status 1 for a sound one that fails on a
    // file.
    const Case cases[] = {
        {{"render", "m.qlt", "-o", "x.png", "--dpi", "0"}, 2, "--dpi"},
        {{"render", "m.qlt", "-o", "x.png", "--dpi", "abc"}, 2, "--dpi"},
        {{"render", "m.qlt", "-o", "x.png", "--dpi", "2400"}, 2, "more than this page takes: at most"},
        {{"render", "m.qlt", "-o", "no/such/dir/x.png"}, 1,
         "tarnwick-cli: no/such/dir/x.png: No such file or directory\n"},
        {{"render", "m.qlt", "-o", "no/such/dir/x.pdf"}, 1,
         "tarnwick-cli: no/such/dir/x.pdf: No such file or directory\n"},
        {{"render", "missing.qlt", "-o", "x.png"}, 1, ""},
        {{"render", "-o", "x.png"}, 2, "input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[c.args.size() - 1]);
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    // The cases share one folder and none may leave x.png, so one look after the loop is enough.
    EXPECT_FALSE(fs::exists(Path("x.png")));
}

}  // namespace
}  // namespace tarnwick

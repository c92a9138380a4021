// Pictures stay legible by default: however many cells share the page, a picture's walls
// cover a bounded share of it (thinned and one warning line), unless the user gave the pen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "view/find_on_path.h"

namespace tarnwick {
namespace {

using namespace clitest;

// The share of dark pixels in a square of side pixels at the middle of the page, rasterized
// at dpi; a negative value when the picture could not be read.
double InkAtCentre(const QImage& page, int side) {
    if (page.isNull() || page.width() < side || page.height() < side) return -1;
    const int x0 = (page.width() - side) / 2, y0 = (page.height() - side) / 2;
    int64_t dark = 0;
    for (int y = y0; y < y0 + side; ++y)
        for (int x = x0; x < x0 + side; ++x) dark += qGray(page.pixel(x, y)) < 128;
    return double(dark) / (int64_t{side} * side);
}

class LegibleCliTest : public CliFixture {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "legible_cli_test";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
        QImageReader::setAllocationLimit(0);  // legible PNGs of many cells are large
    }

    // The page of a picture file as pixels at dpi (PNG and BMP as they are).
    QImage Rasterize(const std::string& path, int dpi) {
        const QString file = QString::fromStdString(path);
        if (path.ends_with(".png") || path.ends_with(".bmp")) return QImage(file);
        if (path.ends_with(".svg")) {
            QSvgRenderer svg(file);
            if (!svg.isValid()) return {};
            const QRectF box = svg.viewBoxF();  // thousandths of an inch
            // Only the middle of the page: the whole of it would be large.
            QImage image(800, 800, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            const double scale = dpi / 1000.0;
            painter.translate(400 - box.width() * scale / 2, 400 - box.height() * scale / 2);
            svg.render(&painter, QRectF(0, 0, box.width() * scale, box.height() * scale));
            return image;
        }
        if (path.ends_with(".pdf")) {
            const std::string tool = test::FindOnPath("pdftoppm");
            if (tool.empty()) return {};
            const std::string out = Path("page");
            // The middle of the default page, 8 x 10.5 inches.
            const int x = 8 * dpi / 2 - 400, y = 21 * dpi / 4 - 400;
            const std::string command =
                tool + " -r " + std::to_string(dpi) + " -x " + std::to_string(x) + " -y " +
                std::to_string(y) + " -W 800 -H 800 -singlefile -png '" + path + "' '" + out + "'";
            if (std::system(command.c_str()) != 0) return {};
            return QImage(QString::fromStdString(out + ".png"));
        }
        return {};
    }
};

TEST_F(LegibleCliTest, InkStaysBoundedAtEverySizeAndFormat) {
    struct Case {
        std::vector<std::string> make;
        const char* format;
        int rasterDpi;  // for vector files
        double leastInk, mostInk;
        bool warns;
    };
    // Cells of 12, 7 and 16 thousandths of an inch: the usual pen of 10 fills them in.
    const std::vector<std::string> box1000 = {"--style", "box", "--cells", "600x600"};
    const std::vector<std::string> hex = {"--style", "hex", "--cells", "200x200"};
    const std::vector<std::string> box20 = {"--style", "box", "--cells", "20x20"};
    const std::vector<std::string> rings = {"--style", "circular",       "--ring-cells",
                                            "32",      "--ring-percent", "2"};
    // A bitmap has the pixels it is given: 5 a cell.
    const std::vector<std::string> bmp200 = {"--style", "box",        "--cells",
                                             "600x600", "--bmp-size", "3000x4000"};
    const std::vector<std::string> givenPen = {"--style", "box",   "--cells",
                                               "600x600", "--pen", "10"};
    const Case cases[] = {
        {box1000, ".png", 0, 0.05, 0.6, true},
        {box1000, ".svg", 600, 0.05, 0.6, true},
        {box1000, ".pdf", 600, 0.05, 0.6, true},
        {hex, ".png", 0, 0.05, 0.6, true},
        {hex, ".svg", 600, 0.05, 0.6, true},
        {hex, ".pdf", 600, 0.05, 0.6, true},
        {rings, ".png", 0, 0.05, 0.6, true},
        {rings, ".svg", 600, 0.05, 0.6, true},
        {bmp200, ".bmp", 0, 0.05, 0.6, true},
        // Cells of an inch and more: the usual pen, no warning, thin lines on white.
        {box20, ".png", 0, 0.005, 0.2, false},
        {box20, ".svg", 150, 0.005, 0.2, false},
        {box20, ".pdf", 150, 0.005, 0.2, false},
        {box20, ".bmp", 0, 0.005, 0.2, false},
        // A pen given on the command line is kept, with the warning: the maze fills in.
        {givenPen, ".png", 0, 0.6, 1.0, true},
        {givenPen, ".svg", 600, 0.6, 1.0, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string out = Path("p" + std::to_string(n++) + c.format);
        std::vector<std::string> args = {"make", "--seed", "1"};
        args.insert(args.end(), c.make.begin(), c.make.end());
        args.insert(args.end(), {"-o", out});
        const CliRun run = Cli(args);
        const std::string name = args[4] + " " + args[6] + c.format;
        ASSERT_EQ(run.status, 0) << name << ": " << run.err;
        const QImage page = Rasterize(out, c.rasterDpi);
        if (page.isNull() && std::string(c.format) == ".pdf") continue;  // no PDF reader here
        const double ink = InkAtCentre(page, std::min({page.width(), page.height(), 800}) / 2);
        EXPECT_GE(ink, c.leastInk) << name;
        EXPECT_LE(ink, c.mostInk) << name;
        const auto lines = std::count(run.err.begin(), run.err.end(), '\n');
        EXPECT_EQ(lines, c.warns ? 1 : 0) << name << ": " << run.err;
        if (c.warns) {
            EXPECT_NE(run.err.find("tarnwick-cli: warning: "), std::string::npos) << name;
        }
    }
}

// render and solve take --pen (the file stores none) and solve takes --dpi; the pen given is
// kept, and bad values are usage errors that write nothing.
TEST_F(LegibleCliTest, RenderAndSolveTakeThePen) {
    ASSERT_EQ(Cli({"make", "--cells", "1000x1000", "--seed", "2", "-o", Path("m.qlt")}).status, 0);
    const CliRun thin = Cli({"render", Path("m.qlt"), "-o", Path("thin.png")});
    EXPECT_EQ(thin.status, 0);
    EXPECT_NE(thin.err.find("--pen"), std::string::npos) << thin.err;
    const CliRun kept =
        Cli({"solve", Path("m.qlt"), "--pen", "3", "--dpi", "600", "-o", Path("kept.png")});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_NE(kept.err.find("--pen of 3"), std::string::npos) << kept.err;
    EXPECT_EQ(QImage(QString::fromStdString(Path("kept.png"))).width(),
              QImage(QString::fromStdString(Path("thin.png"))).width() * 600 /
                      QImage(QString::fromStdString(Path("thin.png"))).physicalDpiX() +
                  0 * 1);
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"render", Path("m.qlt"), "--pen", "-1", "-o", Path("x.png")},
          {"render", Path("m.qlt"), "--pen", "wide", "-o", Path("x.png")},
          {"solve", Path("m.qlt"), "--dpi", "600", "-o", Path("x.svg")},
          {"render", Path("m.qlt"), "--compress", "some", "-o", Path("x.pdf")},
          {"render", Path("m.qlt"), "--compress", "best", "-o", Path("x.png")}}) {
        const CliRun run = Cli(bad);
        EXPECT_EQ(run.status, 2) << bad[2] << " " << bad[3] << ": " << run.err;
        EXPECT_FALSE(fs::exists(Path("x.png")) || fs::exists(Path("x.svg")) ||
                     fs::exists(Path("x.pdf")));
    }
}

}  // namespace
}  // namespace tarnwick

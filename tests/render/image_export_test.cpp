// PNG, SVG and PDF pictures: size, placement, what they leave out, and their failures.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include "render/image_export.h"
#include "shell/picture_test_support.h"
#include "view/view_test_support.h"

namespace tarnwick::test {
namespace {

struct ExportFixture {
    ExportFixture() { EXPECT_TRUE(dir.isValid()); }
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
    QTemporaryDir dir;
};

TEST(PngExport, WholePageAtTheResolutionOnWhite) {
    ExportFixture f;
    ViewDoc d;  // page 7999 x 10499: 8 x 10.5 inches
    Status status;
    ASSERT_TRUE((status = ExportPng(*d.doc, f.Path("a.png"), kDefaultPngDpi)).ok())
        << status.message();
    QImage image(QString::fromStdString(f.Path("a.png")));
    EXPECT_EQ(image.size(), QSize(1200, 1575));
    EXPECT_EQ(image.dotsPerMeterX(), 5906);
    EXPECT_EQ(image.pixelColor(1100, 100), QColor(Qt::white));  // right of the cells
    EXPECT_EQ(image.pixelColor(0, 300), QColor(Qt::black));     // the left wall
    EXPECT_EQ(image.pixelColor(37, 37), QColor(Qt::white));     // inside cell (0, 0)

    ASSERT_TRUE((status = ExportPng(*d.doc, f.Path("b.png"), 30)).ok()) << status.message();
    EXPECT_EQ(QImage(QString::fromStdString(f.Path("b.png"))).size(), QSize(240, 315));
}

TEST(PngExport, FailuresSayWhyAndWriteNothing) {
    ExportFixture f;
    ViewDoc d;
    Status status;
    EXPECT_FALSE((status = ExportPng(*d.doc, f.Path("x.png"), 0)).ok());
    EXPECT_NE(status.message().find("resolution"), std::string::npos);
    EXPECT_FALSE((status = ExportPng(*d.doc, f.Path("x.png"), 2400)).ok());  // 19200 x 25200 pixels
    EXPECT_NE(status.message().find("too large"), std::string::npos);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(f.Path("x.png"))));

    EXPECT_FALSE((status = ExportPng(*d.doc, f.Path("missing/dir/x.png"), 150)).ok());
    EXPECT_NE(status.message().find("cannot write"), std::string::npos);

    d.doc->pageHeight = -5;
    EXPECT_FALSE((status = ExportPng(*d.doc, f.Path("x.png"), 150)).ok());
    EXPECT_FALSE((status = ExportSvg(*d.doc, f.Path("x.svg"))).ok());
    EXPECT_FALSE((status = ExportPdf(*d.doc, f.Path("x.pdf"))).ok());
    EXPECT_NE(status.message().find("no area"), std::string::npos);
    EXPECT_TRUE(QDir(f.dir.path()).entryList(QDir::Files).isEmpty());
}

// The same page with cell (2, 3) marked with state: a visible START shows in every export,
// a hidden one in none, and an erased cell in none.
TEST(Exports, HiddenAndErasedCellsAreLeftOut) {
    ExportFixture f;
    struct Case {
        const char* name;
        int state;
        bool shown;
    };
    const Case cases[] = {{"start", 0x10, true}, {"hidden", 0x50, false}, {"erased", 0x04, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewDoc d;
        d.doc->erasedVisible = 1;  // a screen setting: no effect on paper
        d.Cell(2, 3).state = static_cast<int16_t>(c.state);
        Status status;
        const std::string base = f.Path(c.name);
        ASSERT_TRUE((status = ExportPng(*d.doc, base + ".png", 150)).ok()) << status.message();
        ASSERT_TRUE((status = ExportSvg(*d.doc, base + ".svg")).ok()) << status.message();
        ASSERT_TRUE((status = ExportPdf(*d.doc, base + ".pdf")).ok()) << status.message();

        // Cell (2, 3) spans 1000..1500 across and 1500..2000 down: 150..225 and 225..300.
        const QImage png(QString::fromStdString(base + ".png"));
        EXPECT_EQ(png.pixelColor(187, 262), c.shown ? QColor(0, 255, 0) : QColor(Qt::white));
        // Its neighbours still draw the walls around it.
        EXPECT_EQ(png.pixelColor(150, 262), QColor(Qt::black));

        const QByteArray svg = ReadAll(QString::fromStdString(base + ".svg"));
        EXPECT_EQ(svg.contains("#00ff00"), c.shown);
        EXPECT_FALSE(svg.contains("#c0ffc0"));
        EXPECT_FALSE(svg.contains("#c0c0c0"));  // no dotted hidden-mark walls
        EXPECT_FALSE(svg.contains("#d0d040"));  // no visible-erased yellow

        const QByteArray pdf = PdfContent(ReadAll(QString::fromStdString(base + ".pdf")));
        EXPECT_TRUE(pdf.contains(" re") || pdf.contains(" l") || pdf.contains(" m"));
        QSet<QString> fills;
        const QRegularExpression fill(QStringLiteral("([0-9. ]+) rg"));
        for (const auto& m : fill.globalMatch(QString::fromLatin1(pdf))) fills << m.captured(1);
        QSet<QString> expected{QStringLiteral("1 1 1"), QStringLiteral("0 0 0")};
        if (c.shown) expected << QStringLiteral("0 1 0");
        EXPECT_EQ(fills, expected) << QStringList(fills.values()).join('|').toStdString();
    }
}

TEST(SvgExport, VectorAtThePageSize) {
    ExportFixture f;
    ViewDoc d;
    Status status;
    ASSERT_TRUE((status = ExportSvg(*d.doc, f.Path("a.svg"))).ok()) << status.message();
    const QByteArray svg = ReadAll(QString::fromStdString(f.Path("a.svg")));
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 8000 10500\"")) << svg.left(600).toStdString();
    EXPECT_TRUE(svg.contains("203.2mm"));  // 8 inches
    EXPECT_TRUE(svg.contains(kCaptionText));
    EXPECT_FALSE(svg.contains("<image"));
}

TEST(PdfExport, OnePageOfThePageSizeAtTheMargins) {
    ExportFixture f;
    ViewDoc d;
    Status status;
    ASSERT_TRUE((status = ExportPdf(*d.doc, f.Path("a.pdf"))).ok()) << status.message();
    const QByteArray pdf = ReadAll(QString::fromStdString(f.Path("a.pdf")));
    // 8 x 10.5 inches in points.
    const QRegularExpression mediaBox(
        QStringLiteral("/MediaBox \\[0 0 576(\\.0*)? 756(\\.0*)?\\]"));
    EXPECT_TRUE(mediaBox.match(QString::fromLatin1(pdf)).hasMatch());
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), 1);
    EXPECT_TRUE(PdfContent(pdf).contains(kCaptionText) || pdf.contains("/Font"));

    // The printout's placement: the page's corner moved right by Left and down by Top.
    for (Point margins : {Point{0, 100}, Point{250, 300}}) {
        d.doc->leftMargin = margins.x;
        d.doc->topMargin = margins.y;
        MazeView view(*d.doc);
        view.OnInitialUpdate();
        RecordingDC paper(1200, 1200, true);
        view.OnPrint(paper);
        EXPECT_EQ(view.printOffset, (Point{}));
        ASSERT_FALSE(paper.Ops().empty());
        const RecordedOp& first = paper.Ops()[0];
        EXPECT_EQ(first.windowOrg, (Point{-margins.x, margins.y}));
        EXPECT_EQ(paper.LogicalToDevice(Point{0, 0}),
                  (Point{margins.x * 6 / 5, margins.y * 6 / 5}));
        // The caption stays at the foot of the page, under the maze, as on the screen.
        const auto text = OfKind(paper, RecordedKind::Text);
        ASSERT_EQ(text.size(), 1u);
        EXPECT_EQ(text[0].rect, (Rect{0, 250 - 10499, view.vertexMax.x, -10499}));
    }
}

TEST(Exports, CircularMazeGetsItsRingsOnce) {
    ExportFixture f;
    auto d = ViewDoc::Circular(10, 0.04f, 7999, 10499);
    Status status;
    ASSERT_TRUE((status = ExportPng(*d->doc, f.Path("c.png"), 40)).ok()) << status.message();
    ASSERT_TRUE(d->doc->ringTable.has_value());
    const auto table = *d->doc->ringTable;
    ASSERT_TRUE((status = ExportSvg(*d->doc, f.Path("c.svg"))).ok()) << status.message();
    EXPECT_EQ(*d->doc->ringTable, table);
    const QImage png(QString::fromStdString(f.Path("c.png")));
    EXPECT_EQ(png.size(), QSize(320, 420));
    // The disc fills the top-left square: its corner stays empty, the hole in the middle too,
    // and walls cross the row through the centre.
    EXPECT_EQ(png.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(png.pixelColor(160, 160), QColor(Qt::white));
    int walls = 0;
    for (int x = 0; x < 320; ++x) walls += png.pixelColor(x, 160) == QColor(Qt::black);
    EXPECT_GT(walls, 20);
}

}  // namespace
}  // namespace tarnwick::test

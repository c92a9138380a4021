// Copy: the page on the clipboard as EMF bytes under both names, as SVG and as PNG, all of
// the same page without its hidden cells.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "shell/clipboard_export.h"
#include "view/emf_export.h"
#include "view/view_test_support.h"

namespace tarnwick::test {
namespace {

uint32_t Le32(const QByteArray& b, int at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
    return v;
}

TEST(Copy, PutsEmfSvgAndPngOnTheClipboard) {
    ViewDoc d;
    d.Cell(2, 3).state = 0x10;  // START: green in every form
    d.Cell(5, 5).state = 0x60;  // hidden STOP: in none
    MazeView view(*d.doc);
    view.OnInitialUpdate();
    view.ComputeExtents(ExtentSteps::WholePixels);

    const Status copied = CopyPageToClipboard(view);
    ASSERT_TRUE(copied.ok()) << copied.ToString();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    for (const char* type : {"image/x-emf", "image/emf", "image/svg+xml", "image/png"})
        EXPECT_TRUE(mime->hasFormat(QString::fromLatin1(type))) << type;
    EXPECT_TRUE(mime->hasImage());

    // The metafile is Copy's own recording, byte for byte, under both names.
    std::vector<uint8_t> expected;
    ASSERT_TRUE(RecordPageMetafile(view, expected).ok());
    const QByteArray emf = mime->data(QStringLiteral("image/x-emf"));
    EXPECT_EQ(emf, QByteArray(reinterpret_cast<const char*>(expected.data()),
                              static_cast<qsizetype>(expected.size())));
    EXPECT_EQ(mime->data(QStringLiteral("image/emf")), emf);
    ASSERT_GE(emf.size(), 88);
    EXPECT_EQ(Le32(emf, 0), 1u);                 // EMR_HEADER
    EXPECT_EQ(Le32(emf, 40), 0x464D4520u);       // " EMF"
    EXPECT_EQ(Le32(emf, emf.size() - 20), 14u);  // EMR_EOF last

    const QByteArray svg = mime->data(QStringLiteral("image/svg+xml"));
    EXPECT_TRUE(svg.contains("<svg"));
    EXPECT_TRUE(svg.contains("#00ff00"));
    EXPECT_FALSE(svg.contains("#ffc0c0"));
    EXPECT_TRUE(svg.contains(kCaptionText));

    const QImage png = QImage::fromData(mime->data(QStringLiteral("image/png")), "PNG");
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(1200, 1575));  // the 8 x 10.5 inch page at 150 dpi
    // Cell (2, 3) spans 1000..1500 across and 1500..2000 down; cell (5, 5) 2500..3000.
    EXPECT_EQ(png.pixelColor(187, 262), QColor(0, 255, 0));
    EXPECT_EQ(png.pixelColor(412, 412), QColor(Qt::white));
    EXPECT_EQ(qvariant_cast<QImage>(mime->imageData()).size(), png.size());
}

TEST(Copy, APageThatCannotBeDrawnLeavesTheClipboardAlone) {
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    ViewDoc d;
    d.doc->pageWidth = 2000000000;  // no 32-bit metafile frame holds it
    MazeView view(*d.doc);
    view.OnInitialUpdate();
    const Status copied = CopyPageToClipboard(view);
    EXPECT_FALSE(copied.ok());
    EXPECT_FALSE(copied.message().empty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

}  // namespace
}  // namespace tarnwick::test

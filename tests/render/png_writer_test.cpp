// The PNG writer: what Qt reads back is the image, pixel for pixel, with its resolution,
// whether the picture fits a palette or not.
#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include "render/png_writer.h"

namespace tarnwick {
namespace {

TEST(PngWriter, ReadsBackPixelForPixel) {
    struct Case {
        const char* name;
        int colours;  // distinct colours drawn
    };
    for (const Case c : {Case{"one colour", 1}, Case{"a palette", 256}, Case{"true colour", 300}}) {
        SCOPED_TRACE(c.name);
        QImage image(37, 23, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int k = (y * image.width() + x) % c.colours;
                image.setPixel(x, y, qRgb(k % 256, (k * 7) % 256, k / 256 * 100));
            }
        image.setDotsPerMeterX(5906);
        image.setDotsPerMeterY(11811);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(WritePng(image, buffer));
        QImage back;
        ASSERT_TRUE(back.loadFromData(buffer.data(), "PNG"));
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image);
        EXPECT_EQ(back.dotsPerMeterX(), 5906);
        EXPECT_EQ(back.dotsPerMeterY(), 11811);
    }
}

}  // namespace
}  // namespace tarnwick

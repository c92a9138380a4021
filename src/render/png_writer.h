// A PNG writer of our own for the page pictures: pictures of a maze hold a handful of colours,
// so they are written as an 8-bit palette when they have at most 256 (true colour otherwise),
// with no row filter and the fastest deflate level. The pixels read back are exactly the
// image's; only the encoding is cheaper than Qt's default.
#pragma once

#include <QIODevice>
#include <QImage>

namespace tarnwick {

// Writes image (any format; taken as opaque RGB) to device with its resolution from
// dotsPerMeterX/Y. False when a write fails or zlib refuses.
bool WritePng(const QImage& image, QIODevice& device);

}  // namespace tarnwick

// The example pictures of the Style page: a small maze of each style, grown from a fixed seed
// and drawn by the same view code as the window and the exports, 100 x 100 pixels.
#pragma once

#include <QImage>

namespace tarnwick {

inline constexpr int kStylePictureSize = 100;

// The picture of a style (a CellStyle value); a value outside the table gets the Box picture.
// Made once per style and kept. Leaves the growth's random generator as it found it.
QImage StylePicture(int style);

}  // namespace tarnwick

// Reading a mask picture from a file of any format Qt reads: BMP through our own reader (so a
// BMP gives exactly the cells it always gave), PNG, JPEG, GIF, WebP, TIFF and the rest through
// Qt's image readers, SVG drawn at a size chosen for the maze.
#pragma once

#include <memory>
#include <string>

#include "base/status.h"
#include "view/mask.h"

namespace tarnwick {

// The picture types a mask is read from, for file dialogs: "*.bmp *.png ...".
std::string MaskPicturePatterns();

// Loads path into *picture. svgSize: the box an SVG is drawn into (MaskRenderSize); with
// MaskFit::KeepProportions the drawing keeps the SVG's own proportions inside it. On failure
// *picture is untouched and the status says "cannot load the mask PATH: <reason>".
Status ReadMaskPicture(const std::string& path, ImageSize svgSize, MaskFit fit,
                       std::unique_ptr<MaskPicture>* picture);

}  // namespace tarnwick

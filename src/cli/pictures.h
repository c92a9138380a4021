// Pictures (.png, .svg, .pdf, .bmp, masks, books) are drawn through Qt. tarnwick-cli itself
// links no Qt, so a run that makes, solves, clears or describes a document loads none of its
// libraries; a run that draws is handed over, before any work, to tarnwick-cli-pictures: the
// same commands linked with the drawing, installed beside it.
#pragma once

namespace tarnwick::cli {

// main's arguments, for a hand-over to run again as they are.
void KeepArgumentsForPictures(int argc, char** argv);

// Called as soon as a run is known to draw: tarnwick-cli runs tarnwick-cli-pictures with the
// same arguments in its place, and throws InputError only when that program cannot be run;
// in tarnwick-cli-pictures it returns at once.
void NeedPictures();

}  // namespace tarnwick::cli

// tarnwick-cli-pictures draws pictures itself (pictures.h).
#include "cli/pictures.h"

namespace tarnwick::cli {

void KeepArgumentsForPictures(int, char**) {}
void NeedPictures() {}

}  // namespace tarnwick::cli

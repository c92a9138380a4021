// Where the program's own installed files are (the html folder of the panel among them),
// found from the executable's location so that the program works from the build tree, after
// installation, and from whatever folder it is started.
#pragma once

#include <string>

namespace tarnwick {

// The folder holding html/index.lst, ending with "/": share/tarnwick beside the bin folder
// of the program (installed) or of the build tree. When neither holds the list, the
// installed location all the same, so that the panel reports the broken installation.
std::string DefaultInstallPath();

}  // namespace tarnwick

// Where the program's data files are: the resources folder of the source tree when run from
// the build tree, share/tarnwick under the install prefix once installed. TARNWICK_RESOURCES
// overrides both.
#pragma once

#include <QString>

namespace tarnwick {

// The folder holding html/ and the other data files; empty when none is found.
QString ResourceDirectory();

}  // namespace tarnwick

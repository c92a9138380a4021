// Where the program's data files are: the resources folder of the source tree when run from
// the build tree, share/tarnwick under the install prefix once installed, never the source
// tree for an installed program. TARNWICK_RESOURCES comes first.
#pragma once

#include <QString>

namespace tarnwick {

// The folder holding html/ and the other data files; empty when none is found.
QString ResourceDirectory();

// One line for stderr when ResourceDirectory finds nothing: what is missing and where it was
// looked for.
QString MissingResourcesMessage();

}  // namespace tarnwick

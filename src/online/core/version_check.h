// The silent update check: the vendor's server answers the latest version tag.
#pragma once

#include <string_view>

namespace tarnwick {

// fetched is the text of the fetch, with its terminating zero byte. True only when the
// answer is a tag of ours, our letters followed by a number (blanks and line breaks around
// it allowed), whose number is greater than ours: QX262 is newer than QX261, QX260 and QX26
// are not, and an empty answer or an error page is no newer version.
bool IsNewerVersion(std::string_view fetched);

}  // namespace tarnwick

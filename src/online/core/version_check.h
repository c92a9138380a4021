// The silent update check: the vendor's server answers the latest version tag.
#pragma once

#include <string_view>

namespace tarnwick {

// fetched is the text of the fetch, with its terminating zero byte. True when the answer
// names another version: it differs from the leading part of our tag of its own length.
// An empty answer, or any leading part of our tag, is no newer version; our tag followed by
// a line break is a different answer.
bool IsNewerVersion(std::string_view fetched);

}  // namespace tarnwick

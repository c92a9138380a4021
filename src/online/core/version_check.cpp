/*
 * Compares tags as text without ordering them: "QX26" counts as ours, "QX270" as newer.
 */
#include "online/core/version_check.h"

#include "online/core/links.h"

namespace tarnwick {

bool IsNewerVersion(std::string_view fetched) {
    if (!fetched.empty()) fetched.remove_suffix(1);
    std::string_view ours(kVersionTag);
    return fetched != ours.substr(0, fetched.size());
}

}  // namespace tarnwick

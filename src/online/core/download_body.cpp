/*
 * Pops the old trailing zero before appending, so successive reads join without a gap; an empty
 * read changes nothing.
 */
#include "online/core/download_body.h"

namespace tarnwick {

void AppendReadBytes(std::string& text, std::string_view bytes) {
    if (bytes.empty()) return;
    if (!text.empty()) text.pop_back();
    text.append(bytes);
    text.push_back('\0');
}

std::string_view BodyOfText(std::string_view text) {
    if (!text.empty()) text.remove_suffix(1);
    return text;
}

}  // namespace tarnwick

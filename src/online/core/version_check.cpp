/*
 * Compares the fetched version tag with kVersionTag by number. IsNewerVersion trims the answer,
 * takes the expected letters from our own tag and lets TagNumber check both tags against them.
 */
#include "online/core/version_check.h"

#include <cctype>
#include <cstdint>

#include "online/core/links.h"

namespace tarnwick {
namespace {

bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number after the tag's letters; -1 when text is not such a tag.
int64_t TagNumber(std::string_view text, std::string_view letters) {
    if (text.substr(0, letters.size()) != letters) return -1;
    text.remove_prefix(letters.size());
    // Nine digits at most keep n far inside 64 bits and refuse longer bodies.
    if (text.empty() || text.size() > 9) return -1;
    int64_t n = 0;
    for (char c : text) {
        if (!IsDigit(c)) return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

bool IsNewerVersion(std::string_view fetched) {
    // The zero byte goes first: it is not white space and would stop the trim at the end.
    if (!fetched.empty()) fetched.remove_suffix(1);
    while (!fetched.empty() && IsBlank(fetched.front())) fetched.remove_prefix(1);
    while (!fetched.empty() && IsBlank(fetched.back())) fetched.remove_suffix(1);
    std::string_view ours(kVersionTag);
    size_t digits = ours.size();
    while (digits > 0 && IsDigit(ours[digits - 1])) --digits;
    std::string_view letters = ours.substr(0, digits);
    int64_t theirs = TagNumber(fetched, letters);
    // Numbers are compared, not text: with our tag at QX99, QX100 is newer.
    return theirs >= 0 && theirs > TagNumber(ours, letters);
}

}  // namespace tarnwick

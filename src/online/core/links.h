// Addresses of the online services: the gallery's private link form, the canonical form of
// a download address, and the addresses on the vendor's server.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwick {

// The program's version tag, sent with every request to the vendor's server: "QX" and the
// version's digits (2.6.1). Every other spelling of the version is made from it here, and the
// build takes its project version from this line.
inline constexpr char kVersionTag[] = "QX261";

namespace version_text {
// A text of N characters with its terminator, made at compile time.
template <size_t N>
struct Fixed {
    char text[N + 1]{};
};
template <size_t A, size_t B>
constexpr Fixed<A + B - 2> Joined(const char (&a)[A], const char (&b)[B]) {
    Fixed<A + B - 2> r;
    for (size_t i = 0; i + 1 < A; ++i) r.text[i] = a[i];
    for (size_t i = 0; i + 1 < B; ++i) r.text[A - 1 + i] = b[i];
    return r;
}
inline constexpr size_t kTagLength = sizeof(kVersionTag) - 1;
// The tag without its last digit: the release line's tag.
constexpr Fixed<kTagLength - 1> LineTag() {
    Fixed<kTagLength - 1> r;
    for (size_t i = 0; i + 1 < kTagLength; ++i) r.text[i] = kVersionTag[i];
    return r;
}
// The version as people read it: the first digit, a point, the others ("2.61").
constexpr Fixed<kTagLength - 1> Number() {
    Fixed<kTagLength - 1> r;
    r.text[0] = kVersionTag[2];
    r.text[1] = '.';
    for (size_t i = 3; i < kTagLength; ++i) r.text[i - 1] = kVersionTag[i];
    return r;
}
inline constexpr Fixed kAgentName = Joined("TARNWICK-", kVersionTag);
inline constexpr Fixed kLineTag = LineTag();
inline constexpr Fixed kNumber = Number();
}  // namespace version_text

// The agent string of every request: "TARNWICK-" and the tag.
inline constexpr const char* kAgentName = version_text::kAgentName.text;
// The user manual is shared by every release of a line: its link carries the line's tag.
inline constexpr const char* kManualVersionTag = version_text::kLineTag.text;

// A link of the gallery's private form, such as twtemplate://host/path or twmask://host/path.
struct TwLink {
    bool isTw = false;            // the address starts with "tw" in any case: always cancelled
    std::string kind;             // the upper-cased text between "tw" and the first ":"
    std::string downloadAddress;  // "HTTP" followed by the address from its first ":" on
    bool IsImport() const { return kind == "MASK" || kind == "TEMPLATE"; }
};

// A link with no ":" at position 3 or later has an empty kind: it is cancelled and nothing
// else happens.
TwLink ParseTwLink(std::string_view address);

// Encodes spaces (and only spaces) as %20. Empty when the result would not fit the 699
// character buffer of the download (698 characters and the terminator).
std::string CanonicalizeUrl(std::string_view url);

// True for an absolute http or https address (scheme in any case) with a host, and without
// bytes that do not belong in an address (controls, spaces, anything outside ASCII).
bool IsFetchableAddress(std::string_view url);

// The host of an absolute address, lower-cased, without port or brackets; empty when none.
std::string UrlHost(std::string_view url);

// base (the Online/Server setting) with a "/" added when missing, followed by path.
std::string ServerUrl(std::string_view base, std::string_view path);

}  // namespace tarnwick

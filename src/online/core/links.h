// Addresses of the online services: the gallery's private link form, the canonical form of
// a download address, and the addresses on the vendor's server.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// The program's version tag, sent with every request to the vendor's server.
inline constexpr const char* kVersionTag = "QX261";
// The agent string of every request.
inline constexpr const char* kAgentName = "TARNWICK-QX261";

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

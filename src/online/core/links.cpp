/*
 * Splits, checks and builds addresses as plain text, without I/O and without state kept between
 * calls. Authority isolates the part after "://", UrlHost cuts the host out of it, and
 * IsFetchableAddress accepts an address only if UrlHost finds one. Schemes and hosts are
 * lower-cased, while paths keep their case.
 */
#include "online/core/links.h"

#include <cctype>

namespace tarnwick {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The authority of an absolute hierarchical address: what follows "scheme://" up to the
// path, query or fragment. npos start when there is none.
std::string_view Authority(std::string_view url) {
    // The first colon decides, so "host:80/x" has no authority: its colon is not followed by "//".
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || url.substr(colon, 3) != "://") return {};
    std::string_view rest = url.substr(colon + 3);
    return rest.substr(0, rest.find_first_of("/?#"));
}

}  // namespace

TwLink ParseTwLink(std::string_view address) {
    TwLink link;
    if (address.size() < 2 || Lower(address.substr(0, 2)) != "tw") return link;
    link.isTw = true;
    size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon < 3) return link;
    link.kind = Upper(address.substr(2, colon - 2));
    link.downloadAddress = "HTTP" + std::string(address.substr(colon));
    return link;
}

std::string CanonicalizeUrl(std::string_view url) {
    std::string out;
    for (char c : url) {
        if (c == ' ')
            out += "%20";
        else
            out += c;
        // Tested after each character, with a space counting as three, so overlong input stops
        // early.
        if (out.size() > 698) return {};
    }
    return out;
}

bool IsFetchableAddress(std::string_view url) {
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) return false;
    }
    size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme = Lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https") return false;
    return !UrlHost(url).empty();
}

std::string UrlHost(std::string_view url) {
    std::string_view authority = Authority(url);
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    // An IPv6 literal holds colons itself, so it must be taken before the port is cut off:
    // "[::1]:80" gives "::1".
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) return {};
        return Lower(authority.substr(1, close - 1));
    }
    return Lower(authority.substr(0, authority.find(':')));
}

std::string ServerUrl(std::string_view base, std::string_view path) {
    std::string url(base);
    if (url.empty() || url.back() != '/') url += '/';
    return url + std::string(path);
}

}  // namespace tarnwick

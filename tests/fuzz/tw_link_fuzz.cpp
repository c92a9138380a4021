// libFuzzer harness: a link from a gallery page through the "tw" link parser, the address
// canonicalization of the download and the address checks, and the Online/Server setting
// through the server addresses.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "online/core/links.h"

using namespace tarnwick;

namespace {

// Only s is lowered, so prefix must already be lower case: "TW:x" matches "tw", but nothing can
// match "TW". The cast keeps bytes from 0x80 up from reaching tolower as negative values, which is
// undefined.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view address(reinterpret_cast<const char*>(data), size);
    const TwLink link = ParseTwLink(address);
    FuzzCheck(link.isTw == StartsWithNoCase(address, "tw"));
    if (!link.isTw) FuzzCheck(!link.IsImport());
    for (char c : link.kind) FuzzCheck(!(c >= 'a' && c <= 'z'));

    for (const std::string& url : {std::string(address), link.downloadAddress}) {
        const std::string canonical = CanonicalizeUrl(url);
        FuzzCheck(canonical.size() <= 698);
        FuzzCheck(canonical.find(' ') == std::string::npos);
        // With the 698 limit above, this means a url of 699 bytes or more must come out empty, not
        // cut short.
        if (!canonical.empty()) FuzzCheck(canonical.size() >= url.size());
        if (IsFetchableAddress(canonical)) {
            FuzzCheck(!UrlHost(canonical).empty());
            FuzzCheck(StartsWithNoCase(canonical, "http"));
        }
        const std::string host = UrlHost(url);
        for (char c : host) FuzzCheck(!(c >= 'A' && c <= 'Z'));
    }
    const std::string page = ServerUrl(address, "redir.asp?LOC=info");
    FuzzCheck(page.size() >= size);
    // The path is 18 characters long, so this compares the tail of page, whatever address came
    // before it. On a shorter page the position would wrap and compare would throw, which also
    // stops the run.
    FuzzCheck(page.compare(page.size() - 18, 18, "redir.asp?LOC=info") == 0);
    return 0;
}

// libFuzzer harness: index.lst text as an edited or damaged installation holds it, through the
// line reader and the offline rotation. The first line of the input is the "Ads" "LastAd"
// setting the rotation starts from; the rest is the file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "online/core/index_list.h"

using namespace tarnwick;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string lastAd(input.substr(0, newline == std::string_view::npos ? 0 : newline));
    const std::string_view content =
        newline == std::string_view::npos ? input : input.substr(newline + 1);

    std::vector<IndexEntry> list;
    ParseIndexList(content, "/usr/share/tarnwick/html/", list);
    for (const IndexEntry& e : list) {
        FuzzCheck(e.code == e.fields[5]);
        for (char c : e.type) FuzzCheck(!(c >= 'a' && c <= 'z'));
    }
    const int next = NextRotationIndex(list, lastAd);
    FuzzCheck(list.empty() ? next == -1 : next >= 0 && next < static_cast<int>(list.size()));

    // The list is appended to, as a second file would be; the rotation walks it round.
    const size_t first = list.size();
    ParseIndexList(content, "", list);
    FuzzCheck(list.size() == 2 * first);
    std::string code = lastAd;
    for (size_t i = 0; i < list.size() + 1 && !list.empty(); ++i) {
        const int k = NextRotationIndex(list, code);
        FuzzCheck(k >= 0 && k < static_cast<int>(list.size()));
        code = list[static_cast<size_t>(k)].code;
    }
    return 0;
}

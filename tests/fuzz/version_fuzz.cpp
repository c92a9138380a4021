// libFuzzer harness: the vendor server's answer to the version question, as the fetch holds
// it (with its terminating zero byte). Every leading part of our own tag is no newer version.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "online/core/download_body.h"
#include "online/core/links.h"
#include "online/core/version_check.h"

using namespace tarnwick;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string fetched;
    if (size > 0) AppendReadBytes(fetched, {reinterpret_cast<const char*>(data), size});
    const bool newer = IsNewerVersion(fetched);
    const std::string_view tag = kVersionTag;
    const std::string_view body = BodyOfText(fetched);
    if (body.size() <= tag.size() && tag.substr(0, body.size()) == body &&
        body.find('\0') == std::string_view::npos)
        FuzzCheck(!newer);
    // The raw bytes without the terminator must not be read past either.
    (void)IsNewerVersion({reinterpret_cast<const char*>(data), size});
    return 0;
}

// How a fetched body is held: after every read the text ends with one zero byte that the
// next read overwrites, so a body of b bytes (b > 0) is held as b + 1 bytes and an empty
// body as an empty text. The download to a file drops that last byte again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwick {

// The largest body a fetch accepts: templates and masks are far smaller, and a bound keeps
// a hostile server from filling memory. A larger body fails the fetch.
inline constexpr size_t kMaxDownloadBytes = 64u << 20;

// Without a byte for this long a transfer is given up.
inline constexpr int kDownloadStallTimeoutMs = 30000;

// The download's answer when it wrote no file.
inline constexpr const char* kFailedDownload = "TEMP";

// The largest piece asked for in one read.
inline constexpr size_t kReadChunkBytes = 4095;

// Appends one read's bytes (n > 0) to text, with the terminating zero byte after them.
void AppendReadBytes(std::string& text, std::string_view bytes);

// The body bytes of a held text: all but the terminating byte; empty stays empty.
std::string_view BodyOfText(std::string_view text);

}  // namespace tarnwick

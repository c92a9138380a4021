// How a fetched body is held: after every read the text ends with one zero byte that the
// next read overwrites, so a body of b bytes (b > 0) is held as b + 1 bytes and an empty
// body as an empty text. The download to a file drops that last byte again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "base/status.h"

namespace tarnwick {

// The largest body a fetch accepts: templates and masks are far smaller, and a bound keeps
// a hostile server from filling memory. A larger body fails the fetch.
inline constexpr size_t kMaxDownloadBytes = 64u << 20;

// Without a byte for this long a transfer is given up.
inline constexpr int kDownloadStallTimeoutMs = 30000;

// A download's answer: ok with the file written, which the caller deletes, or the user's
// reason why no file was written. cancelled: the user ended it (Cancel, or the
// no-connection question), so there is no failure to report.
struct DownloadResult {
    Status status;
    std::string path;
    bool cancelled = false;

    static DownloadResult Written(std::string path) {
        return {Status::OK(), std::move(path), false};
    }
    static DownloadResult Failed(Status why, bool cancelled = false) {
        return {std::move(why), {}, cancelled};
    }
};

// The largest piece asked for in one read.
inline constexpr size_t kReadChunkBytes = 4095;

// Appends one read's bytes (n > 0) to text, with the terminating zero byte after them.
void AppendReadBytes(std::string& text, std::string_view bytes);

// The body bytes of a held text: all but the terminating byte; empty stays empty.
std::string_view BodyOfText(std::string_view text);

}  // namespace tarnwick

/*
 * Turns session notifications and byte counts into status line texts. StatusText picks a text by
 * code and passes those with variable parts to FormatStatus, as ReadProgressText does; the fixed
 * buffer there bounds their length. An empty string and nullopt are different results, so callers
 * must test for a value before using the text.
 */
#include "online/core/session_status.h"

#include <cstdarg>
#include <cstdio>

namespace tarnwick {

std::string FormatStatus(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    // A result above 511 only means that the text was cut; the buffer is still terminated, so just
    // a negative result is an error.
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return n < 0 ? std::string() : std::string(buffer);
}

std::optional<std::string> StatusText(int code, std::span<const uint8_t> information) {
    using namespace SessionStatus;
    // Copies the bytes first, so data without a terminator is fine, and drops everything from the
    // first zero on.
    auto asText = [&] {
        std::string text(information.begin(), information.end());
        size_t zero = text.find('\0');
        return zero == std::string::npos ? text : text.substr(0, zero);
    };
    switch (code) {
        case ResolvingName:
            return FormatStatus("Resolving name for %s", asText().c_str());
        case NameResolved:
            return FormatStatus("Resolved name for %s", asText().c_str());
        case ConnectingToServer:
            return std::string("Connecting to socket address ");
        case ConnectedToServer:
            return std::string("Connected to socket address");
        case SendingRequest:
            return std::string("Sending request...");
        case RequestSent:
            return std::string("Request sent");
        case ReceivingResponse:
            return std::nullopt;
        case ResponseReceived:
            return std::string("Response received");
        case ClosingConnection:
            return std::string("Closing the connection to the server");
        case ConnectionClosed:
            return std::string("Connection to the server closed");
        case HandleCreated:
            // Gives a blank text, unlike the nullopt cases, which give none.
            return std::string();
        case HandleClosing:
            return std::nullopt;
        case RequestComplete:
            if (information.size() == 8) {
                // Shifting bytes makes the result independent of the machine's byte order and
                // alignment: 05 00 00 00 prints as 00000005.
                auto word = [&](size_t at) {
                    return uint32_t(information[at]) | uint32_t(information[at + 1]) << 8 |
                           uint32_t(information[at + 2]) << 16 |
                           uint32_t(information[at + 3]) << 24;
                };
                return FormatStatus("Request complete, dwResult = %8.8X, dwError = %8.8X", word(0),
                                    word(4));
            }
            return std::string("Request complete");
        default:
            return FormatStatus("Unknown status: %d", code);
    }
}

std::string ReadProgressText(int64_t total, int64_t wholeSeconds) {
    // Also keeps zero out of the division. 204800 bytes in 4 seconds give 50.0 Kb/s.
    if (wholeSeconds > 0)
        return FormatStatus(
            "Read %lld bytes (%0.1f Kb/s)", static_cast<long long>(total),
            static_cast<double>(total) / 1024.0 / static_cast<double>(wholeSeconds));
    return FormatStatus("Read %lld bytes", static_cast<long long>(total));
}

}  // namespace tarnwick

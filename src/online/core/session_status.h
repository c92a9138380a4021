// The texts a download session shows for its progress notifications.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tarnwick {

// The notification codes of a session, in the order a request passes them.
namespace SessionStatus {
constexpr int ResolvingName = 10;
constexpr int NameResolved = 11;
constexpr int ConnectingToServer = 20;
constexpr int ConnectedToServer = 21;
constexpr int SendingRequest = 30;
constexpr int RequestSent = 31;
constexpr int ReceivingResponse = 40;
constexpr int ResponseReceived = 41;
constexpr int ClosingConnection = 50;
constexpr int ConnectionClosed = 51;
constexpr int HandleCreated = 60;
constexpr int HandleClosing = 70;
constexpr int RequestComplete = 100;
}  // namespace SessionStatus

// The text for one notification; nothing for the two that show none. information is the
// notification's data: a host name for 10 and 11, two 32-bit words (little-endian) for 100.
std::optional<std::string> StatusText(int code, std::span<const uint8_t> information);

// "Read %d bytes (%0.1f Kb/s)" once a whole second has passed, else "Read %d bytes".
std::string ReadProgressText(int64_t total, int64_t wholeSeconds);

// printf-style formatting limited to 511 characters, as the status line holds.
std::string FormatStatus(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tarnwick

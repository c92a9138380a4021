/*
 * Sends one ICMP echo request and waits for the matching reply. PingHost finds a usable socket
 * kind, resolves the host, builds the packet, then reads messages until one is about its own
 * request or the deadline passes. The packet helpers keep no state, while the pinger remembers the
 * socket kind, the last sequence number and the last error.
 */
#include "online/core/icmp_ping.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

namespace tarnwick {
namespace {

constexpr uint8_t kEchoReply = 0;
constexpr uint8_t kEchoRequest = 8;
// Shares lastError_ with the ICMP types 3, 11 and 12, and differs from all of them.
constexpr int kUnexpectedNetworkError = 59;

// Reads a big-endian word without a bounds check, so callers must make sure that at + 1 is inside
// the span.
uint16_t Read16(std::span<const uint8_t> b, size_t at) {
    return uint16_t(b[at] << 8 | b[at + 1]);
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Closes the socket on every way out of PingHost. Do not copy one: both copies would close the
// same descriptor.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) close(fd);
    }
};

}  // namespace

// Adds the bytes as big-endian words, folds the carries back into the low 16 bits and inverts the
// result. For 08 00 00 00 00 01 00 01 the sum is 0x0802 and the checksum 0xF7FD.
uint16_t InternetChecksum(std::span<const uint8_t> bytes) {
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) sum += Read16(bytes, i);
    // An odd last byte counts as the high half of a word whose low half is zero.
    if (i < bytes.size()) sum += uint32_t(bytes[i]) << 8;
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

std::vector<uint8_t> BuildEchoRequest(uint16_t identifier, uint16_t sequence, int size) {
    // Size 32 gives 40 bytes, while 256 masks to 0 and gives the bare header.
    std::vector<uint8_t> packet(8 + (size & 0xff), kEchoFill);
    packet[0] = kEchoRequest;
    packet[1] = 0;
    packet[2] = packet[3] = 0;
    packet[4] = uint8_t(identifier >> 8);
    packet[5] = uint8_t(identifier);
    packet[6] = uint8_t(sequence >> 8);
    packet[7] = uint8_t(sequence);
    // The checksum field must still be zero here, because the sum covers it too.
    uint16_t sum = InternetChecksum(packet);
    packet[2] = uint8_t(sum >> 8);
    packet[3] = uint8_t(sum);
    return packet;
}

std::span<const uint8_t> StripIpv4Header(std::span<const uint8_t> packet) {
    if (packet.empty()) return {};
    // The low four bits count 4-byte words: a first byte of 0x45 means 5 * 4 = 20 header bytes.
    size_t headerLength = size_t(packet[0] & 0x0f) * 4;
    if ((packet[0] >> 4) != 4 || headerLength < 20 || packet.size() < headerLength) return {};
    return packet.subspan(headerLength);
}

EchoCheck CheckEchoReply(std::span<const uint8_t> message, uint16_t identifier, uint16_t sequence,
                         int size, bool checkIdentifier) {
    if (message.size() < 8) return EchoCheck::NotOurs;
    uint8_t type = message[0];
    auto ours = [&](std::span<const uint8_t> echo) {
        return echo.size() >= 8 && (!checkIdentifier || Read16(echo, 4) == identifier) &&
               Read16(echo, 6) == sequence;
    };
    if (type == kEchoReply) {
        if (!ours(message)) return EchoCheck::NotOurs;
        auto data = message.subspan(8);
        // Uses the same mask as BuildEchoRequest, so both agree on the length for sizes above 255.
        if (data.size() != size_t(size & 0xff)) return EchoCheck::BadData;
        bool allE = std::all_of(data.begin(), data.end(), [](uint8_t b) { return b == kEchoFill; });
        return allE ? EchoCheck::Valid : EchoCheck::BadData;
    }
    if (type == 3 || type == 11 || type == 12) {
        // An error quotes the IP header and the first 8 bytes of the request it is about.
        auto quoted = StripIpv4Header(message.subspan(8));
        if (quoted.size() >= 8 && quoted[0] == kEchoRequest && ours(quoted))
            return EchoCheck::Error;
    }
    return EchoCheck::NotOurs;
}

bool IsReservedHostName(const std::string& host) {
    std::string name;
    for (char c : host) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!name.empty() && name.back() == '.') name.pop_back();
    for (const char* tld : {"example", "invalid", "test"})
        if (name == tld || EndsWith(name, std::string(".") + tld)) return true;
    for (const char* domain : {"example.com", "example.net", "example.org"})
        if (name == domain || EndsWith(name, std::string(".") + domain)) return true;
    return false;
}

bool ResolveIpv4(const std::string& host, int timeoutMs, uint32_t* networkOrderAddress) {
    in_addr numeric{};
    if (inet_pton(AF_INET, host.c_str(), &numeric) == 1) {
        *networkOrderAddress = numeric.s_addr;
        return true;
    }
    if (host.empty() || IsReservedHostName(host)) return false;
    // localhost is loopback by definition; asking a resolver could send the question out.
    std::string lower;
    for (char c : host) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "localhost" || lower == "localhost." || lower.ends_with(".localhost")) {
        *networkOrderAddress = htonl(INADDR_LOOPBACK);
        return true;
    }
    // The lookup runs on a thread of its own so that a slow resolver cannot hold the caller
    // past the time-out; a late answer is dropped with the shared state.
    auto result = std::make_shared<std::promise<uint32_t>>();
    std::future<uint32_t> answer = result->get_future();
    // The thread captures by value because it may outlive this call. The future comes from a
    // promise, so its destructor does not wait for the thread as one from std::async would.
    std::thread([host, result] {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        if (getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0 && found) {
            result->set_value(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
            freeaddrinfo(found);
        } else {
            if (found) freeaddrinfo(found);
            result->set_value(0);
        }
    }).detach();
    if (answer.wait_for(std::chrono::milliseconds(std::max(0, timeoutMs))) !=
        std::future_status::ready)
        return false;
    uint32_t address = answer.get();
    if (address == 0) return false;
    *networkOrderAddress = address;
    return true;
}

int IcmpPinger::OpenSocket() const {
    return socket(AF_INET, (raw_ ? SOCK_RAW : SOCK_DGRAM) | SOCK_CLOEXEC, IPPROTO_ICMP);
}

// Opens a socket of each kind in turn, datagram first, and closes it at once; only the kind that
// worked is kept, in raw_, which OpenSocket reads later.
bool IcmpPinger::LoadIcmpHelper() {
    if (tried_) return available_;
    tried_ = true;
    if (allowed_ == Sockets::None) return false;
    for (bool raw : {false, true}) {
        raw_ = raw;
        int fd = OpenSocket();
        if (fd >= 0) {
            close(fd);
            available_ = true;
            return true;
        }
    }
    return false;
}

bool IcmpPinger::PingHost(const std::string& host, PingReply* reply, int ttl, int timeoutMs,
                          int size) {
    lastError_ = 0;
    if (!LoadIcmpHelper()) return false;
    // The clock starts before the lookup, so both phases share one time-out: of 1000 ms, a 300 ms
    // lookup leaves 700 ms for the reply.
    auto start = std::chrono::steady_clock::now();
    uint32_t address = 0;
    if (!ResolveIpv4(host, timeoutMs, &address)) return false;
    Fd sock{OpenSocket()};
    if (sock.fd < 0) return false;
    setsockopt(sock.fd, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);

    uint16_t identifier = static_cast<uint16_t>(getpid());
    // A new number for each ping lets a late reply to the previous one be recognised and skipped.
    uint16_t sequence = ++sequence_;
    std::vector<uint8_t> request = BuildEchoRequest(identifier, sequence, size);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = address;
    auto sent = std::chrono::steady_clock::now();
    if (sendto(sock.fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&target),
               sizeof target) != static_cast<ssize_t>(request.size()))
        return false;

    auto deadline = start + std::chrono::milliseconds(std::max(0, timeoutMs));
    std::vector<uint8_t> buffer(28 + 8 + std::max(size & 0xff, 8) + 512);
    for (;;) {
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        int wait =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
        pollfd p{sock.fd, POLLIN, 0};
        // Waiting at least 1 ms avoids spinning when less than that remains. A time-out or an
        // interrupted poll returns to the top, where the deadline decides.
        if (poll(&p, 1, std::max(1, wait)) <= 0) continue;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        ssize_t n = recvfrom(sock.fd, buffer.data(), buffer.size(), 0,
                             reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n <= 0) continue;
        std::span<const uint8_t> packet(buffer.data(), size_t(n));
        if (raw_) packet = StripIpv4Header(packet);
        switch (CheckEchoReply(packet, identifier, sequence, size, raw_)) {
            case EchoCheck::NotOurs:
                // Continues the outer loop, so unrelated traffic does not end the wait or extend
                // the deadline. The break under Valid leaves only the switch.
                continue;
            case EchoCheck::Error:
                lastError_ = packet[0];
                return false;
            case EchoCheck::BadData:
                lastError_ = kUnexpectedNetworkError;
                return false;
            case EchoCheck::Valid:
                break;
        }
        if (reply) {
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
            reply->address = text;
            reply->roundTripMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - sent)
                                         .count());
        }
        return true;
    }
}

}  // namespace tarnwick

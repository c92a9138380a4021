// ICMP echo ("ping") over an unprivileged ICMP datagram socket, or a raw socket where the
// system allows one and refuses the datagram kind. No Qt: plain POSIX sockets.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarnwick {

struct PingReply {
    std::string address;  // the replying address, dotted
    int roundTripMs = 0;
};

// The letter every byte of the request's data carries.
inline constexpr uint8_t kEchoFill = 'E';

// An echo request (type 8): header, then size bytes (the low 8 bits of size) of "E".
std::vector<uint8_t> BuildEchoRequest(uint16_t identifier, uint16_t sequence, int size);

// The Internet checksum of bytes (RFC 1071).
uint16_t InternetChecksum(std::span<const uint8_t> bytes);

enum class EchoCheck {
    Valid,    // our reply, with the request's data
    NotOurs,  // another ICMP message (our own request on a raw socket, someone else's echo)
    Error,    // an error message about our request (unreachable, time exceeded), or status
    BadData,  // our reply, but its data size or content differs
};

// Checks one received ICMP message (the IP header already removed). identifier is checked
// only when checkIdentifier is set: a datagram socket's kernel picks the identifier itself.
EchoCheck CheckEchoReply(std::span<const uint8_t> message, uint16_t identifier, uint16_t sequence,
                         int size, bool checkIdentifier);

// The ICMP message inside a raw socket's packet (after the IPv4 header); empty when the
// packet is too short for its header.
std::span<const uint8_t> StripIpv4Header(std::span<const uint8_t> packet);

// Host names under the reserved example, invalid and test names of RFC 2606/6761 name no
// machine; they are never looked up, so the default settings send nothing anywhere.
bool IsReservedHostName(const std::string& host);

// Resolves a dotted IPv4 address, or a host name to its first IPv4 address, within the
// time-out. False when the name does not resolve in time.
bool ResolveIpv4(const std::string& host, int timeoutMs, uint32_t* networkOrderAddress);

class IcmpPinger {
  public:
    enum class Sockets { DatagramThenRaw, None };
    explicit IcmpPinger(Sockets allowed = Sockets::DatagramThenRaw) : allowed_(allowed) {}
    IcmpPinger(const IcmpPinger&) = delete;
    IcmpPinger& operator=(const IcmpPinger&) = delete;

    // True when an ICMP socket can be opened. The first call finds out which kind; a
    // failed first attempt is not repeated.
    bool LoadIcmpHelper();

    // One echo request with the given time to live, waiting at most timeoutMs for the
    // reply. True only for our reply with the request's data; reply gets its address and
    // round-trip time then. On failure lastError() tells why (a status, or 59 for data).
    bool PingHost(const std::string& host, PingReply* reply, int ttl, int timeoutMs, int size);

    int lastError() const { return lastError_; }

  private:
    int OpenSocket() const;

    Sockets allowed_;
    bool tried_ = false;
    bool available_ = false;
    bool raw_ = false;
    uint16_t sequence_ = 0;
    int lastError_ = 0;
};

}  // namespace tarnwick

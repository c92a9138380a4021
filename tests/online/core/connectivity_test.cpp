// The connectivity check's memory of a failed ping, the echo packets and their checks, the
// routing table and the names that are never looked up.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "online/core/connection_check.h"
#include "online/core/icmp_ping.h"

namespace tarnwick {
namespace {

// Stands in for the network: asked keeps the hosts in the order they were tried, silent ones
// included, and answering names those that reply.
struct Pings {
    std::vector<std::string> asked;
    std::vector<std::string> answering;
    // The closure holds this, so the Pings object must outlive the check and stay in place. It
    // reads answering at call time, which lets a test bring a host to life after the check is
    // built.
    ConnectionCheck::Ping Fn() {
        return [this](const std::string& host) {
            asked.push_back(host);
            for (const auto& a : answering)
                if (a == host) return true;
            return false;
        };
    }
};

// Without a system connection the result stays NotYetPinged, so this outcome is not taken for a
// failed ping, while the counter still goes from 0 to 1.
TEST(ConnectionCheck, NoSystemConnectionMeansNoPingButTheCounterMoves) {
    Pings pings;
    ConnectionCheck check(
        {"127.0.0.1"}, [] { return false; }, pings.Fn());
    EXPECT_FALSE(check.CheckConnection());
    EXPECT_TRUE(pings.asked.empty());
    EXPECT_EQ(check.lastPingResult, PingResult::NotYetPinged);
    EXPECT_EQ(check.pingCounter, 1);
    EXPECT_FALSE(check.connected);
}

TEST(ConnectionCheck, TheFirstAnsweringHostEndsThePings) {
    Pings pings;
    pings.answering = {"127.0.0.2", "127.0.0.3"};
    ConnectionCheck check(
        {"127.0.0.9", "127.0.0.2", "127.0.0.3"}, [] { return true; }, pings.Fn());
    EXPECT_TRUE(check.CheckConnection());
    EXPECT_EQ(pings.asked, (std::vector<std::string>{"127.0.0.9", "127.0.0.2"}));
    EXPECT_EQ(check.lastPingResult, PingResult::Answered);
    EXPECT_TRUE(check.connected);
}

// The counter runs through 0 to 10. The call at 0 pings and fails, the calls at 1 to 10 repeat
// that answer without pinging, and the twelfth call finds the counter at 0 and pings again.
TEST(ConnectionCheck, AFailedPingIsBelievedUntilTheCounterComesRound) {
    Pings pings;
    ConnectionCheck check(
        {"127.0.0.9", "127.0.0.8"}, [] { return true; }, pings.Fn());
    EXPECT_FALSE(check.CheckConnection());  // counter 0: pings, all silent
    EXPECT_EQ(pings.asked.size(), 2u);
    EXPECT_EQ(check.lastPingResult, PingResult::Failed);
    // From here a ping would succeed, so each false below proves that the remembered failure was
    // used.
    pings.answering = {"127.0.0.9"};
    for (int call = 1; call <= 10; ++call) {
        SCOPED_TRACE(call);
        EXPECT_EQ(check.pingCounter, call);
        EXPECT_FALSE(check.CheckConnection());
        EXPECT_EQ(pings.asked.size(), 2u);
    }
    EXPECT_EQ(check.pingCounter, 0);
    EXPECT_TRUE(check.CheckConnection());  // pings again, and the host answers now
    // One more ping and not two: the first host answers, so the second is not asked.
    EXPECT_EQ(pings.asked.size(), 3u);
    EXPECT_EQ(check.pingCounter, 1);
}

TEST(ConnectionCheck, WithoutIcmpEveryConfirmedCheckSaysNo) {
    IcmpPinger pinger(IcmpPinger::Sockets::None);
    int pingsTried = 0;
    ConnectionCheck check(
        {"127.0.0.1"}, [] { return true; },
        [&](const std::string& host) {
            ++pingsTried;
            return pinger.PingHost(host, nullptr, 30, 500, 32);
        });
    for (int call = 0; call < 25; ++call) EXPECT_FALSE(check.CheckConnection());
    // One host means one ping a round, and a round is 11 calls: 1, 1 + 11 = 12 and 12 + 11 = 23.
    EXPECT_EQ(pingsTried, 3);  // calls with the counter at 0: the 1st, 12th and 23rd
    EXPECT_FALSE(pinger.LoadIcmpHelper());
}

// Where ICMP is not permitted or nobody answers, a TCP connect to the server's port decides;
// a failure is remembered as a failed ping is.
TEST(ConnectionCheck, WithoutIcmpTheServersPortDecides) {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at 0, so the system picks a free one, and getsockname below reads back
    // which. This keeps the test clear of ports already in use.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Nothing calls accept: the system completes connections waiting in the backlog, which is
    // enough for a connect to succeed.
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const int open = ntohs(address.sin_port);

    IcmpPinger pinger(IcmpPinger::Sockets::None);
    int port = open;
    int connects = 0;
    ConnectionCheck check(
        {"127.0.0.1"}, [] { return true; },
        [&](const std::string& host) { return pinger.PingHost(host, nullptr, 30, 500, 32); },
        [&] {
            ++connects;
            return TcpConnects("127.0.0.1", port, 1000);
        });
    EXPECT_TRUE(check.CheckConnection());
    EXPECT_EQ(check.lastPingResult, PingResult::Answered);
    close(listener);  // the server goes away: refused at once
    for (int call = 0; call < 10; ++call) EXPECT_FALSE(check.CheckConnection());
    // One connect succeeded before the close. The first of the ten calls connects again and is
    // refused, so a success is not relied on as a failure is; the other nine use the memory.
    EXPECT_EQ(connects, 2);  // the memory of the failure spares the other calls
    EXPECT_FALSE(TcpConnects("127.0.0.1", 0, 1000));
    EXPECT_FALSE(TcpConnects("www.tarnwick.example", 80, 1000));
}

// Probe is called without a ConnectionCheck object, so no counter or memory takes part. The
// fallback runs only after every host was silent.
TEST(ConnectionCheck, TheProbeAsksThePingsThenTheFallback) {
    Pings pings;
    pings.answering = {"b"};
    int fallbacks = 0;
    auto fallback = [&] {
        ++fallbacks;
        return true;
    };
    EXPECT_TRUE(ConnectionCheck::Probe({"a", "b", "c"}, pings.Fn(), fallback));
    EXPECT_EQ(pings.asked, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(fallbacks, 0);
    EXPECT_TRUE(ConnectionCheck::Probe({"x"}, pings.Fn(), fallback));
    EXPECT_EQ(fallbacks, 1);
    // An empty fallback must be tested for before the call, since calling an empty std::function
    // throws.
    EXPECT_FALSE(ConnectionCheck::Probe({"x"}, pings.Fn(), {}));
}

TEST(ConnectionCheck, HostListAndLoopback) {
    // Spaces around a name are trimmed and empty items dropped, so stray commas do not produce a
    // host with no name.
    EXPECT_EQ(SplitHostList(" 127.0.0.1, ,localhost ,"),
              (std::vector<std::string>{"127.0.0.1", "localhost"}));
    EXPECT_TRUE(SplitHostList("").empty());
    EXPECT_TRUE(IsLoopbackHost("127.1.2.3"));
    EXPECT_TRUE(IsLoopbackHost("localhost"));
    EXPECT_FALSE(IsLoopbackHost("128.0.0.1"));
    EXPECT_FALSE(IsLoopbackHost("www.tarnwick.example"));
    EXPECT_TRUE(SystemReportsConnection({"127.0.0.1", "localhost"}));
}

// A row counts when destination and mask are zero, the interface is not lo and the lowest flag
// bit, route up, is set. Flags 0003 has that bit and 0002 does not.
TEST(ConnectionCheck, DefaultRouteFromTheRoutingTable) {
    const std::string header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    EXPECT_TRUE(
        HasDefaultRoute(header + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"));
    EXPECT_FALSE(
        HasDefaultRoute(header + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"));
    EXPECT_FALSE(
        HasDefaultRoute(header + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"));
    EXPECT_FALSE(
        HasDefaultRoute(header + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"));
    EXPECT_FALSE(HasDefaultRoute(""));
    EXPECT_FALSE(HasDefaultRoute(header + "garbage\n"));
}

// The 8-byte ICMP header and 32 data bytes make 40. Type 8 is an echo request.
TEST(IcmpEcho, TheRequestCarriesThirtyTwoEsAndAValidChecksum) {
    std::vector<uint8_t> request = BuildEchoRequest(0x1234, 7, 32);
    ASSERT_EQ(request.size(), 40u);
    EXPECT_EQ(request[0], 8);
    // Summing a message that already contains its correct checksum gives 0, so this checks the
    // stored value without knowing it.
    EXPECT_EQ(InternetChecksum(request), 0);
    for (size_t i = 8; i < request.size(); ++i) EXPECT_EQ(request[i], 'E');
    EXPECT_EQ(BuildEchoRequest(1, 1, 0x120).size(), 8u + 0x20);  // the low 8 bits of the size
}

TEST(IcmpEcho, OnlyOurReplyWithTheSameDataCounts) {
    // Builds an echo reply, type 0, with id and sequence in network byte order. The checksum stays
    // 0 and Valid is still expected, so the verdict does not rest on that field.
    auto reply = [](uint16_t id, uint16_t seq, std::vector<uint8_t> data) {
        std::vector<uint8_t> m = {
            0, 0, 0, 0, uint8_t(id >> 8), uint8_t(id), uint8_t(seq >> 8), uint8_t(seq)};
        m.insert(m.end(), data.begin(), data.end());
        return m;
    };
    std::vector<uint8_t> es(32, 'E');
    EXPECT_EQ(CheckEchoReply(reply(5, 9, es), 5, 9, 32, true), EchoCheck::Valid);
    // With the last argument false the id is not compared. That suits Linux ICMP datagram sockets,
    // where the kernel writes its own id into the request.
    EXPECT_EQ(CheckEchoReply(reply(6, 9, es), 5, 9, 32, false), EchoCheck::Valid);
    EXPECT_EQ(CheckEchoReply(reply(6, 9, es), 5, 9, 32, true), EchoCheck::NotOurs);
    EXPECT_EQ(CheckEchoReply(reply(5, 8, es), 5, 9, 32, true), EchoCheck::NotOurs);
    std::vector<uint8_t> altered = es;
    altered[17] = 'F';
    EXPECT_EQ(CheckEchoReply(reply(5, 9, altered), 5, 9, 32, true), EchoCheck::BadData);
    // Id and sequence match but a byte is missing, so the reply is ours with bad data and not
    // someone else's.
    EXPECT_EQ(CheckEchoReply(reply(5, 9, std::vector<uint8_t>(31, 'E')), 5, 9, 32, true),
              EchoCheck::BadData);
    std::vector<uint8_t> ownRequest = BuildEchoRequest(5, 9, 32);
    // A raw socket pinging loopback also receives the request itself; its type 8 keeps it from
    // passing as the reply.
    EXPECT_EQ(CheckEchoReply(ownRequest, 5, 9, 32, true), EchoCheck::NotOurs);
    EXPECT_EQ(CheckEchoReply(std::vector<uint8_t>{0, 0, 0}, 5, 9, 32, true), EchoCheck::NotOurs);

    // Time exceeded, quoting the IP header and the start of our request.
    std::vector<uint8_t> error = {11, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> ip(20, 0);
    // Version 4 and a length of 5 words, 5 * 4 = 20 bytes, which tells the check where the quoted
    // request begins.
    ip[0] = 0x45;
    error.insert(error.end(), ip.begin(), ip.end());
    // The first 8 bytes hold the id and sequence, all that is needed to match the error to its
    // request. Sequence 10 therefore finds no match below.
    error.insert(error.end(), ownRequest.begin(), ownRequest.begin() + 8);
    EXPECT_EQ(CheckEchoReply(error, 5, 9, 32, true), EchoCheck::Error);
    EXPECT_EQ(CheckEchoReply(error, 5, 10, 32, true), EchoCheck::NotOurs);
}

TEST(IcmpEcho, StripsTheIpHeaderOfARawPacket) {
    std::vector<uint8_t> packet(24, 0);
    // The low half byte is the length in 4-byte words: 6 * 4 = 24. A 24-byte packet leaves nothing
    // and a 25th byte is the first of the payload. A packet shorter than its header, or of version
    // 6, gives an empty result.
    packet[0] = 0x46;  // 24-byte header
    EXPECT_EQ(StripIpv4Header(packet).size(), 0u);
    packet.push_back(0);
    EXPECT_EQ(StripIpv4Header(packet).size(), 1u);
    EXPECT_TRUE(StripIpv4Header(std::vector<uint8_t>{0x45, 0}).empty());
    EXPECT_TRUE(StripIpv4Header(std::vector<uint8_t>(30, 0x65)).empty());
}

// The match ignores case and a closing dot and goes by whole labels, so a name that merely begins
// like a reserved one is not caught.
TEST(NameResolution, ReservedNamesAreNeverLookedUp) {
    for (const char* name : {"www.tarnwick.example", "WWW.TARNWICK.EXAMPLE.", "example",
                             "a.invalid", "b.test", "www.example.com"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(IsReservedHostName(name));
        uint32_t address = 0;
        EXPECT_FALSE(ResolveIpv4(name, 500, &address));
    }
    EXPECT_FALSE(IsReservedHostName("examples.org"));
    uint32_t address = 0;
    // A dotted address needs no lookup, so it succeeds even with 0 as the second argument. The
    // result is in network byte order.
    ASSERT_TRUE(ResolveIpv4("127.0.0.5", 0, &address));
    EXPECT_EQ(address, htonl(0x7f000005));
}

}  // namespace
}  // namespace tarnwick

// Fetching bodies and downloading them to temporary files, against a local server.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>

#include "local_http_server.h"
#include "online/core/links.h"
#include "online/online_services.h"
#include "online/web_fetcher.h"

namespace tarnwick {
namespace {

using test::LocalHttpServer;

// Replaces the real ping with a constant yes, so these tests need no ICMP rights. Being asked to
// connect fails the test, so a test that expects the question has to install its own
// showNoConnection.
std::unique_ptr<OnlineServices> LoopbackServices(const LocalHttpServer& server) {
    OnlineSettings settings;
    settings.server = server.Base();
    settings.pingHosts = "127.0.0.1";
    auto services = std::make_unique<OnlineServices>(settings);
    services->SetPing([](const std::string&) { return true; });
    services->showNoConnection = [](const std::string&) { FAIL() << "asked to connect"; };
    return services;
}

// The patterns are the first three letters of the prefixes used below. The system's temporary
// directory is shared, so matching files left by another program or an aborted run would also be
// listed.
QStringList TemporaryDownloads() {
    return QDir(QDir::tempPath()).entryList({"MAS*", "TEM*", "XYZ*"}, QDir::Files);
}

// EXPECT is used because ASSERT cannot return from a function that yields a value. A file that
// won't open is recorded as a failure and read as empty.
std::string ReadAll(const std::string& path) {
    QFile f(QString::fromStdString(path));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
    return f.readAll().toStdString();
}

TEST(WebFetcher, TheBodyIsHeldWithItsTerminatingZeroByte) {
    LocalHttpServer server;
    server.Route("/five", "QX262");
    server.Route("/empty", "");
    // However many reads this body takes, the result may hold a single zero byte, at its end.
    server.Route("/big", QByteArray(20000, 'b'));
    WebFetcher fetcher;
    std::string text;
    ASSERT_TRUE(fetcher.FetchUrl(server.Base() + "five", text, kAgentName, nullptr));
    EXPECT_EQ(text, std::string("QX262\0", 6));
    // The string still holds the previous body, so the empty result also shows that a fetch
    // replaces the text instead of appending to it.
    ASSERT_TRUE(fetcher.FetchUrl(server.Base() + "empty", text, kAgentName, nullptr));
    EXPECT_EQ(text, "");
    ASSERT_TRUE(fetcher.FetchUrl(server.Base() + "big", text, kAgentName, nullptr));
    EXPECT_EQ(text, std::string(20000, 'b') + '\0');
    EXPECT_EQ(fetcher.session()->lastStatus(), "");
}

TEST(WebFetcher, AnErrorPageIsABodyLikeAnyOther) {
    LocalHttpServer server;
    WebFetcher fetcher;
    std::string text;
    // Nothing is routed at this path. The HTTP error status does not make FetchUrl fail, so a
    // caller that needs to recognize an error page must look at the body.
    ASSERT_TRUE(fetcher.FetchUrl(server.Base() + "missing", text, kAgentName, nullptr));
    EXPECT_EQ(text, std::string("<html><body>not here</body></html>") + '\0');
}

TEST(WebFetcher, EveryRequestCarriesTheFirstAgentNameAndNoHeaderOfOurs) {
    LocalHttpServer server;
    server.Route("/a", "x");
    WebFetcher fetcher;
    std::string text;
    ASSERT_TRUE(fetcher.FetchUrl(server.Base() + "a", text, kAgentName, nullptr));
    // The second name has no effect: a fetcher keeps the agent name of its first request for later
    // ones.
    ASSERT_TRUE(fetcher.FetchUrl(server.Base() + "a", text, "SOMEONE-ELSE", nullptr));
    ASSERT_EQ(server.requests.size(), 2u);
    for (const auto& r : server.requests) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.headers.value("user-agent"), "TARNWICK-QX261");
        EXPECT_FALSE(r.headers.contains("cookie"));
        EXPECT_FALSE(r.headers.contains("referer"));
    }
}

TEST(WebFetcher, FailuresGiveFalseAndTheErrorAsStatus) {
    // Destroying the server at the end of the inner block leaves a port that was just in use and
    // now has no listener, so the connection is refused.
    quint16 closedPort;
    {
        LocalHttpServer gone;
        closedPort = gone.Port();
    }
    WebFetcher fetcher;
    // The old content proves that a failed fetch empties the string rather than leaving stale text
    // behind.
    std::string text = "old";
    EXPECT_FALSE(fetcher.FetchUrl("http://127.0.0.1:" + std::to_string(closedPort) + "/x", text,
                                  kAgentName, nullptr));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(fetcher.session()->lastStatus().empty());
    EXPECT_FALSE(fetcher.FetchUrl("file:///etc/hostname", text, kAgentName, nullptr));
    EXPECT_FALSE(fetcher.FetchUrl("HTTP:x", text, kAgentName, nullptr));

    LocalHttpServer server;
    server.Route("/big", QByteArray(5000, 'b'));
    // The limit is inclusive and counts body bytes only: 5000 bytes fail at 4999 and pass at 5000,
    // although the held text is one byte longer. An oversized body is dropped whole, not
    // truncated.
    fetcher.maxBytes = 4999;
    EXPECT_FALSE(fetcher.FetchUrl(server.Base() + "big", text, kAgentName, nullptr));
    EXPECT_EQ(text, "");
    fetcher.maxBytes = 5000;
    EXPECT_TRUE(fetcher.FetchUrl(server.Base() + "big", text, kAgentName, nullptr));
}

TEST(DownloadToFile, WritesTheBodyBytesToANewPrivateFile) {
    LocalHttpServer server;
    server.Route("/five.qlt", "QX262");
    server.Route("/empty.bmp", "");
    // The route is in encoded form while the address requested below has a plain space, so the row
    // passes only if DownloadToFile encodes it.
    server.Route("/with%20space.qlt", "spaced");
    auto services = LoopbackServices(server);
    struct Case {
        std::string url, prefix, body, start;
    };
    for (const Case& c : std::vector<Case>{
             {server.Base() + "five.qlt", "TEMPLATE", "QX262", "TEM"},
             {server.Base() + "empty.bmp", "MASK", "", "MAS"},
             {server.Base() + "with space.qlt", "TEMPLATE", "spaced", "TEM"},
             {server.Base() + "nothing", "MASK", "<html><body>not here</body></html>", "MAS"}}) {
        SCOPED_TRACE(c.url);
        std::string path = services->DownloadToFile(c.url, c.prefix);
        // On failure the path is only a marker word, so the checks below would examine a file that
        // does not exist.
        ASSERT_NE(path, kFailedDownload);
        QFileInfo info(QString::fromStdString(path));
        EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        EXPECT_TRUE(info.fileName().startsWith(QString::fromStdString(c.start)));
        EXPECT_TRUE(info.fileName().endsWith(".TMP"));
        // The file gets the body without the terminating zero that FetchUrl holds: 5 bytes for
        // "QX262", not 6.
        EXPECT_EQ(ReadAll(path), c.body);
        EXPECT_EQ(services->downloadLength, static_cast<int>(c.body.size()));
        EXPECT_EQ(services->downloadData, c.body);
        // The mask drops the file type bits. What remains must be read and write for the owner
        // alone, because the directory is shared with other users.
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // Each file is removed once checked, or the final test for an empty list would find it.
        QFile::remove(info.filePath());
    }
    EXPECT_TRUE(TemporaryDownloads().isEmpty());
}

TEST(DownloadToFile, AFailedFetchWritesNoFileAndAnswersTEMP) {
    LocalHttpServer server;
    server.Route("/big", QByteArray(100, 'b'));
    auto services = LoopbackServices(server);
    services->maxDownloadBytes = 99;
    EXPECT_EQ(services->DownloadToFile(server.Base() + "big", "XYZ"), kFailedDownload);
    // The length -1 sets a failure apart from an empty body, which succeeds with length 0.
    EXPECT_EQ(services->downloadLength, -1);
    EXPECT_EQ(services->DownloadToFile("HTTP:x", "TEMPLATE"), kFailedDownload);
    EXPECT_EQ(services->DownloadToFile("HTTP://127.0.0.1:1/x", "TEMPLATE"), kFailedDownload);
    // The address has 9 + 700 = 709 characters, more than the 698 that CanonicalizeUrl accepts.
    EXPECT_EQ(services->DownloadToFile("http://h/" + std::string(700, 'a'), "TEMPLATE"),
              kFailedDownload);
    EXPECT_TRUE(TemporaryDownloads().isEmpty());
}

TEST(DownloadToFile, OfflineItAsksUntilTheConnectionIsBack) {
    LocalHttpServer server;
    server.Route("/x", "body");
    auto services = LoopbackServices(server);
    int answers = 0;
    // The ping stub says yes throughout, so this answer alone decides. The checks see 0, then 1,
    // then 2 messages, and the third lets the download go ahead.
    services->SetSystemAnswer([&] { return answers >= 2; });
    std::vector<std::string> messages;
    services->showNoConnection = [&](const std::string& m) {
        messages.push_back(m);
        ++answers;
    };
    std::string path = services->DownloadToFile(server.Base() + "x", "MASK");
    // Exactly two messages: the question is repeated while offline and stops as soon as the
    // connection is back.
    EXPECT_EQ(messages, std::vector<std::string>(2, kNoConnectionMessage));
    EXPECT_EQ(ReadAll(path), "body");
    QFile::remove(QString::fromStdString(path));
}

TEST(OnlineSettings, DefaultsAndTheServersHostAsPingTarget) {
    OnlineSettings defaults;
    EXPECT_EQ(defaults.server, "http://www.tarnwick.example/");
    EXPECT_EQ(defaults.PingTargets(), std::vector<std::string>{"www.tarnwick.example"});
    OnlineSettings loopback;
    loopback.server = "http://127.0.0.1:8261/";
    EXPECT_EQ(loopback.PingTargets(), std::vector<std::string>{"127.0.0.1"});
    // An explicit list is split at the commas, loses its spaces and replaces the server's host
    // instead of adding to it.
    loopback.pingHosts = "127.0.0.2, 127.0.0.3";
    EXPECT_EQ(loopback.PingTargets(), (std::vector<std::string>{"127.0.0.2", "127.0.0.3"}));
}

TEST(OnlineServices, TheDefaultSettingsAreOfflineWithoutAPacketSent) {
    OnlineServices services;  // www.tarnwick.example: reserved, never looked up
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(services.CheckConnection());
    EXPECT_FALSE(services.connected);
}

TEST(PingHost, LoopbackAnswersWhereAnIcmpSocketCanBeOpened) {
    IcmpPinger pinger;
    // Whether an ICMP socket may be opened depends on the user's rights and the system's settings,
    // so a refusal skips the test.
    if (!pinger.LoadIcmpHelper()) GTEST_SKIP() << "no ICMP socket for this user";
    PingReply reply;
    ASSERT_TRUE(pinger.PingHost("127.0.0.1", &reply, 30, 500, 32));
    EXPECT_EQ(reply.address, "127.0.0.1");
    EXPECT_GE(reply.roundTripMs, 0);
    // Names are resolved as well as numeric addresses, and the reply may be null when only the yes
    // or no matters.
    EXPECT_TRUE(pinger.PingHost("localhost", nullptr, 30, 500, 32));

    OnlineSettings settings;
    // Only the host is pinged, so nothing needs to listen on this port. No ping stub is set, which
    // sends the check through the real pinger.
    settings.server = "http://127.0.0.1:1/";
    OnlineServices services(settings);
    EXPECT_TRUE(services.CheckConnection());
    EXPECT_EQ(services.connection().lastPingResult, PingResult::Answered);
}

TEST(PingHost, WithIcmpUnavailableEveryConfirmedCheckSaysNo) {
    OnlineSettings settings;
    settings.server = "http://127.0.0.1:1/";
    OnlineServices services(settings);
    // Switches the sockets off by choice, so the outcome is the same for users who could open one.
    services.UseIcmp(IcmpPinger::Sockets::None);
    // Checking repeatedly shows that the answer does not turn to yes after a number of failures.
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(services.CheckConnection());
    EXPECT_EQ(services.connection().lastPingResult, PingResult::Failed);
}

}  // namespace
}  // namespace tarnwick

// Fetching bodies and downloading them to temporary files, against a local server.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "local_http_server.h"
#include "online/core/links.h"
#include "online/online_services.h"
#include "online/web_fetcher.h"
#include "wait_for.h"

namespace tarnwick {
namespace {

using test::CheckAndWait;
using test::DownloadAndWait;
using test::FetchAndWait;
using test::LocalHttpServer;

// Builds services whose ping succeeds without a packet, so these tests do not depend on the right
// to send ICMP. Just the address is taken from the server, which the caller has to keep alive
// while requests are made.
std::unique_ptr<OnlineServices> LoopbackServices(const LocalHttpServer& server) {
    OnlineSettings settings;
    settings.server = server.Base();
    settings.pingHosts = "127.0.0.1";
    auto services = std::make_unique<OnlineServices>(settings);
    services->SetPing([](const std::string&) { return true; });
    // Being asked at all fails the test, and false counts as Cancel, so the download ends instead
    // of asking again. Tests that expect the question put their own function here.
    services->showNoConnection = [](const std::string&) {
        ADD_FAILURE() << "asked to connect";
        return false;
    };
    return services;
}

// Matches on the first three letters of the prefixes passed to the download. It looks in the
// shared temporary directory, so a matching file left there by something else is found as well.
QStringList TemporaryDownloads() {
    return QDir(QDir::tempPath()).entryList({"MAS*", "TEM*", "XYZ*"}, QDir::Files);
}

// Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
// that returns a string. A file that does not open fails the test and reads as empty.
std::string ReadAll(const std::string& path) {
    QFile f(QString::fromStdString(path));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
    return f.readAll().toStdString();
}

// One fetcher and one string serve all three fetches, so each body has to replace the one before.
// The large body ends with a single zero byte, however many reads it arrived in.
TEST(WebFetcher, TheBodyIsHeldWithItsTerminatingZeroByte) {
    LocalHttpServer server;
    server.Route("/five", "QX262");
    server.Route("/empty", "");
    server.Route("/big", QByteArray(20000, 'b'));
    WebFetcher fetcher;
    std::string text;
    ASSERT_TRUE(FetchAndWait(fetcher, server.Base() + "five", text, kAgentName));
    EXPECT_EQ(text, std::string("QX262\0", 6));
    ASSERT_TRUE(FetchAndWait(fetcher, server.Base() + "empty", text, kAgentName));
    EXPECT_EQ(text, "");
    ASSERT_TRUE(FetchAndWait(fetcher, server.Base() + "big", text, kAgentName));
    EXPECT_EQ(text, std::string(20000, 'b') + '\0');
    EXPECT_EQ(fetcher.session()->lastStatus(), "");
}

// The path has no route, and the server's page for that still makes the fetch succeed. True
// therefore means that a body arrived, not that the page exists, so callers such as the version
// check must judge the content themselves.
TEST(WebFetcher, AnErrorPageIsABodyLikeAnyOther) {
    LocalHttpServer server;
    WebFetcher fetcher;
    std::string text;
    ASSERT_TRUE(FetchAndWait(fetcher, server.Base() + "missing", text, kAgentName));
    EXPECT_EQ(text, std::string("<html><body>not here</body></html>") + '\0');
}

// The agent name of the first fetch stays with the fetcher: the second call passes another name,
// yet both requests carry the first.
TEST(WebFetcher, EveryRequestCarriesTheFirstAgentNameAndNoHeaderOfOurs) {
    LocalHttpServer server;
    server.Route("/a", "x");
    WebFetcher fetcher;
    std::string text;
    ASSERT_TRUE(FetchAndWait(fetcher, server.Base() + "a", text, kAgentName));
    ASSERT_TRUE(FetchAndWait(fetcher, server.Base() + "a", text, "SOMEONE-ELSE"));
    // Both requests must have reached the server, or the loop below would prove nothing about the
    // second name.
    ASSERT_EQ(server.requests.size(), 2u);
    for (const auto& r : server.requests) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.headers.value("user-agent"), "TARNWICK-QX261");
        EXPECT_FALSE(r.headers.contains("cookie"));
        EXPECT_FALSE(r.headers.contains("referer"));
    }
}

TEST(WebFetcher, FailuresGiveFalseAndTheErrorAsStatus) {
    quint16 closedPort;
    {
        // The server lives just long enough to be given a port. Once it is gone nothing listens
        // there, and the connection is refused.
        LocalHttpServer gone;
        closedPort = gone.Port();
    }
    WebFetcher fetcher;
    // The old text makes it visible that a failed fetch clears the string and does not leave the
    // previous body in it.
    std::string text = "old";
    EXPECT_FALSE(FetchAndWait(fetcher, "http://127.0.0.1:" + std::to_string(closedPort) + "/x",
                              text, kAgentName));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(fetcher.session()->lastStatus().empty());
    // The first address is not HTTP and the second has no host, so neither names anything to
    // fetch.
    EXPECT_FALSE(FetchAndWait(fetcher, "file:///etc/hostname", text, kAgentName));
    EXPECT_FALSE(FetchAndWait(fetcher, "HTTP:x", text, kAgentName));

    LocalHttpServer server;
    server.Route("/big", QByteArray(5000, 'b'));
    // The bound is inclusive and counts body bytes: 5000 bytes fail at 4999, leaving no partial
    // text, and pass at 5000 although the held text has a zero byte more. The same fetcher works
    // again after the failure.
    fetcher.maxBytes = 4999;
    EXPECT_FALSE(FetchAndWait(fetcher, server.Base() + "big", text, kAgentName));
    EXPECT_EQ(text, "");
    fetcher.maxBytes = 5000;
    EXPECT_TRUE(FetchAndWait(fetcher, server.Base() + "big", text, kAgentName));
}

TEST(DownloadToFile, WritesTheBodyBytesToANewPrivateFile) {
    LocalHttpServer server;
    server.Route("/five.qlt", "QX262");
    server.Route("/empty.bmp", "");
    // The route is written in the encoded form because that is how the path arrives, while the
    // case below gives the address with a plain space.
    server.Route("/with%20space.qlt", "spaced");
    auto services = LoopbackServices(server);
    struct Case {
        std::string url, prefix, body, start;
    };
    // The file name starts with the first three letters of the prefix. The last address has no
    // route, so the server's error page is saved like any other body.
    for (const Case& c : std::vector<Case>{
             {server.Base() + "five.qlt", "TEMPLATE", "QX262", "TEM"},
             {server.Base() + "empty.bmp", "MASK", "", "MAS"},
             {server.Base() + "with space.qlt", "TEMPLATE", "spaced", "TEM"},
             {server.Base() + "nothing", "MASK", "<html><body>not here</body></html>", "MAS"}}) {
        SCOPED_TRACE(c.url);
        const DownloadResult result = DownloadAndWait(*services, c.url, c.prefix);
        ASSERT_TRUE(result.status.ok()) << result.status.message();
        const std::string& path = result.path;
        QFileInfo info(QString::fromStdString(path));
        EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        EXPECT_TRUE(info.fileName().startsWith(QString::fromStdString(c.start)));
        EXPECT_TRUE(info.fileName().endsWith(".TMP"));
        // The file and downloadData hold the body without the terminating zero that a fetched text
        // carries. "QX262" therefore counts 5, and an empty body gives an empty file and length 0,
        // which is still a success.
        EXPECT_EQ(ReadAll(path), c.body);
        EXPECT_EQ(services->downloadLength, static_cast<int>(c.body.size()));
        EXPECT_EQ(services->downloadData, c.body);
        // The mask keeps just the permission bits; 0600 lets the owner read and write and nobody
        // else.
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // Each file is removed here so that the check after the loop finds whatever else a
        // download may have left behind.
        QFile::remove(info.filePath());
    }
    EXPECT_TRUE(TemporaryDownloads().isEmpty());
}

TEST(DownloadToFile, AFailedFetchWritesNoFileAndSaysWhy) {
    LocalHttpServer server;
    server.Route("/big", QByteArray(100, 'b'));
    auto services = LoopbackServices(server);
    // One byte less than the body of "/big", so that download fails on its size alone.
    services->maxDownloadBytes = 99;
    // In turn: a body over the bound, an address without a host, a port where no server is
    // expected, and an address of 9 + 700 = 709 characters, beyond the 698 that CanonicalizeUrl
    // accepts.
    for (const std::string& url :
         {server.Base() + "big", std::string("HTTP:x"), std::string("HTTP://127.0.0.1:1/x"),
          "http://h/" + std::string(700, 'a')}) {
        SCOPED_TRACE(url);
        const DownloadResult result = DownloadAndWait(*services, url, "TEMPLATE");
        EXPECT_FALSE(result.status.ok());
        EXPECT_FALSE(result.status.message().empty());
        EXPECT_TRUE(result.path.empty());
        // A failure is not a Cancel: callers can tell the two apart by this flag, as both have a
        // status that is not ok.
        EXPECT_FALSE(result.cancelled);
        // The length -1 marks a failed download, since 0 is the length of an empty body.
        EXPECT_EQ(services->downloadLength, -1);
    }
    EXPECT_TRUE(TemporaryDownloads().isEmpty());
}

TEST(DownloadToFile, OfflineItAsksUntilTheConnectionIsBack) {
    LocalHttpServer server;
    server.Route("/x", "body");
    auto services = LoopbackServices(server);
    int answers = 0;
    // The ping still succeeds here, so it is the system's answer that makes the download ask. It
    // says no at 0 and 1 answers and yes at 2, which gives exactly two questions before the body
    // is fetched.
    services->SetSystemAnswer([&] { return answers >= 2; });
    std::vector<std::string> messages;
    services->showNoConnection = [&](const std::string& m) {
        messages.push_back(m);
        ++answers;
        return true;
    };
    std::string path = DownloadAndWait(*services, server.Base() + "x", "MASK").path;
    EXPECT_EQ(messages, std::vector<std::string>(2, kNoConnectionMessage));
    EXPECT_EQ(ReadAll(path), "body");
    QFile::remove(QString::fromStdString(path));
}

// Without a ping list the target is the host of the server address, stripped of scheme, port and
// slash. A list replaces that host instead of adding to it, and is split at commas with the spaces
// dropped.
TEST(OnlineSettings, DefaultsAndTheServersHostAsPingTarget) {
    OnlineSettings defaults;
    EXPECT_EQ(defaults.server, "http://www.tarnwick.example/");
    EXPECT_EQ(defaults.PingTargets(), std::vector<std::string>{"www.tarnwick.example"});
    OnlineSettings loopback;
    loopback.server = "http://127.0.0.1:8261/";
    EXPECT_EQ(loopback.PingTargets(), std::vector<std::string>{"127.0.0.1"});
    loopback.pingHosts = "127.0.0.2, 127.0.0.3";
    EXPECT_EQ(loopback.PingTargets(), (std::vector<std::string>{"127.0.0.2", "127.0.0.3"}));
}

TEST(OnlineServices, TheDefaultSettingsAreOfflineWithoutAPacketSent) {
    OnlineServices services;  // www.tarnwick.example: reserved, never looked up
    // The services object lives through all the checks, so the repeats show that an earlier no
    // does not turn into a yes.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(CheckAndWait(services));
    EXPECT_FALSE(services.connected);
}

TEST(PingHost, LoopbackAnswersWhereAnIcmpSocketCanBeOpened) {
    IcmpPinger pinger;
    // Whether an ICMP socket can be opened depends on the rights of the user running the test, so
    // its absence skips the test and does not fail it.
    if (!pinger.LoadIcmpHelper()) GTEST_SKIP() << "no ICMP socket for this user";
    PingReply reply;
    ASSERT_TRUE(pinger.PingHost("127.0.0.1", &reply, 30, 500, 32));
    EXPECT_EQ(reply.address, "127.0.0.1");
    EXPECT_GE(reply.roundTripMs, 0);
    // The reply is optional: a caller that needs just yes or no passes null. Names are accepted as
    // well as numeric addresses.
    EXPECT_TRUE(pinger.PingHost("localhost", nullptr, 30, 500, 32));

    OnlineSettings settings;
    // No server is expected on port 1, so the yes below has to come from the ping, which
    // lastPingResult confirms.
    settings.server = "http://127.0.0.1:1/";
    OnlineServices services(settings);
    EXPECT_TRUE(CheckAndWait(services));
    EXPECT_EQ(services.connection().lastPingResult, PingResult::Answered);
}

// With ICMP unavailable and no server on the port, nothing confirms the connection.
TEST(PingHost, WithIcmpUnavailableAndNoServerEveryCheckSaysNo) {
    OnlineSettings settings;
    settings.server = "http://127.0.0.1:1/";
    OnlineServices services(settings);
    // Takes ICMP away even from a user who has the right to it, so the outcome is the same for
    // root and for others.
    services.UseIcmp(IcmpPinger::Sockets::None);
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(CheckAndWait(services));
    EXPECT_EQ(services.connection().lastPingResult, PingResult::Failed);
}

// Where ICMP is not permitted (a test seam here, as for most ordinary users) a loopback
// server still counts as online through a TCP connect to its port, and a download goes on.
TEST(Connectivity, WithoutIcmpTheServersPortConfirmsTheConnection) {
    LocalHttpServer server;
    server.Route("/x", "body");
    OnlineSettings settings;
    // The ping list names a host without a port, so the port for the TCP connect has to come from
    // this address.
    settings.server = server.Base();
    settings.pingHosts = "127.0.0.1";
    OnlineServices services(settings);
    services.UseIcmp(IcmpPinger::Sockets::None);
    services.showNoConnection = [](const std::string&) {
        ADD_FAILURE() << "asked to connect";
        return false;
    };
    EXPECT_TRUE(CheckAndWait(services));
    DownloadResult result = DownloadAndWait(services, server.Base() + "x", "MASK");
    ASSERT_TRUE(result.status.ok()) << result.status.message();
    EXPECT_EQ(ReadAll(result.path), "body");
    QFile::remove(QString::fromStdString(result.path));
}

// The no-connection question offers Cancel, and Cancel ends the download.
TEST(Connectivity, TheNoConnectionQuestionCanBeCancelled) {
    LocalHttpServer server;
    auto services = LoopbackServices(server);
    // The system never reports a connection, so nothing but the answer to the question can end the
    // download.
    services->SetSystemAnswer([] { return false; });
    int asked = 0;
    services->showNoConnection = [&](const std::string& m) {
        EXPECT_EQ(m, kNoConnectionMessage);
        return ++asked < 3;  // OK twice, then Cancel
    };
    DownloadResult result = DownloadAndWait(*services, server.Base() + "x", "TEMPLATE");
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(result.status.ok());
    EXPECT_TRUE(result.cancelled);
    // The connection is checked before anything is fetched, so a cancelled download sends no
    // request.
    EXPECT_TRUE(server.requests.empty());
    EXPECT_FALSE(services->Downloading());
}

// The check as a user who may not open ICMP sockets, where the machine lets this test become
// one: the test's own program, run as nobody, checks a loopback server started here.
TEST(Connectivity, AnOrdinaryUserSeesALoopbackServerOnline) {
    // This test runs in two roles. The variable is set just for the child, where it both selects
    // this branch and carries the server's address. The child reports in printed lines, which the
    // parent reads from its output.
    if (qEnvironmentVariableIsSet("TARNWICK_CHECK_AS_USER")) {
        OnlineSettings settings;
        settings.server = qEnvironmentVariable("TARNWICK_CHECK_AS_USER").toStdString();
        settings.pingHosts = "127.0.0.1";
        OnlineServices services(settings);
        IcmpPinger pinger;
        // The parent does not compare this line; it tells whoever reads a failure whether the
        // child had ICMP at all.
        std::printf("icmp %d\n", pinger.LoadIcmpHelper() ? 1 : 0);
        std::printf("online %d\n", CheckAndWait(services) ? 1 : 0);
        DownloadResult result = DownloadAndWait(services, settings.server + "x", "MASK");
        std::printf("download %s\n", result.status.ok() ? ReadAll(result.path).c_str()
                                                        : result.status.message().c_str());
        if (result.status.ok()) QFile::remove(QString::fromStdString(result.path));
        return;
    }
    if (geteuid() != 0) GTEST_SKIP() << "only root can run this as another user";
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (setpriv.isEmpty()) GTEST_SKIP() << "no setpriv";
    LocalHttpServer server;
    server.Route("/x", "body");
    QTemporaryDir home;
    home.setAutoRemove(true);
    // QTemporaryDir makes a directory that just its owner may enter. The child runs as another
    // user and has its home, temporary and configuration directories here, so others need full
    // access.
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARNWICK_CHECK_AS_USER", QString::fromStdString(server.Base()));
    env.insert("HOME", home.path());
    env.insert("TMPDIR", home.path());
    env.insert("XDG_CONFIG_HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", home.path());
    child.setProcessEnvironment(env);
    // Changes both the user and the group, and drops root's supplementary groups, which would
    // otherwise stay with the child. The filter keeps the child to this one test.
    child.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups",
                          QCoreApplication::applicationFilePath(),
                          "--gtest_filter=Connectivity.AnOrdinaryUserSeesALoopbackServerOnline"});
    ASSERT_TRUE(child.waitForStarted(10000));
    // The server answers from this event loop while the child runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    // With no such line the child never got as far as the check, for instance because nobody may
    // not read the program's directory, and the test is skipped. An "online 0" is a real answer
    // and fails below.
    if (!out.contains("online "))
        GTEST_SKIP() << "the program could not run as nobody: "
                     << child.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains("online 1")) << out.toStdString();
    // After "download" the child prints either the file's content or the error, so this matches
    // just when the served body arrived.
    EXPECT_TRUE(out.contains("download body")) << out.toStdString();
}

// An over-size download that is refused gives its memory back.
TEST(DownloadToFile, AnAbortedOversizeDownloadGivesItsMemoryBack) {
    QTcpServer flood;
    ASSERT_TRUE(flood.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&flood, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = flood.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
            s->readAll();
            // The header gives no length and the body ends with the connection, so the client
            // cannot refuse by an announced size. It has to count the bytes as they come.
            s->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            // Sends pieces of 64 KiB until 1 MiB is waiting, and goes on when bytesWritten reports
            // progress. Server and client share one process, so an unlimited queue here would
            // spoil the memory measurement. The state check ends the loop once the client has hung
            // up.
            auto pump = [s] {
                while (s->state() == QAbstractSocket::ConnectedState &&
                       s->bytesToWrite() < (1 << 20))
                    s->write(QByteArray(1 << 16, 'w'));
            };
            QObject::connect(s, &QTcpSocket::bytesWritten, s, pump);
            pump();
        });
    });
    OnlineSettings settings;
    settings.server = "http://127.0.0.1:" + std::to_string(flood.serverPort()) + "/";
    settings.pingHosts = "127.0.0.1";
    OnlineServices services(settings);
    services.SetPing([](const std::string&) { return true; });
    // 12 MiB is well above the 4 MiB of growth allowed at the end, so a body that stayed in memory
    // could not pass unnoticed.
    services.maxDownloadBytes = 12u << 20;
    // Large blocks are usually mapped outside the heap and are counted in hblkhd, not in uordblks,
    // so both are needed to see a body of this size.
    auto inUse = [] {
        struct mallinfo2 m = mallinfo2();
        return static_cast<long long>(m.uordblks + m.hblkhd);
    };
    services.CheckConnection([](bool) {});  // the first check's own buffers
    QTest::qWait(50);
    const long long before = inUse();
    DownloadResult result = DownloadAndWait(services, settings.server + "b", "MASK");
    EXPECT_FALSE(result.status.ok());
    // The message shows that the bound ended the download, and not a lost connection or a timeout.
    EXPECT_EQ(result.status.message(), "The download is larger than the program accepts");
    QTest::qWait(50);  // the replies go with the event loop
    // The body was held as it came, up to the bound; none of it may stay.
    EXPECT_LT(inUse() - before, 4ll << 20);
    // Clearing a string usually keeps its buffer. Comparing the capacity with that of a new string
    // demands that the memory itself was given up.
    EXPECT_EQ(services.downloadData.capacity(), std::string().capacity());
}

}  // namespace
}  // namespace tarnwick

// Downloads from a local server made to misbehave: it never answers, answers slowly, sends a
// body larger than the bound, closes in the middle of the body, redirects to another host or
// to a local file. Each ends within the fetch's stall time-out with a failed download
// (or the body, where the answer is only slow or a redirect is not followed), leaves no
// temporary file, and an import that follows changes no document.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "model/document_file.h"
#include "model/maze_document.h"
#include "model/settings_store.h"
#include "online/core/links.h"
#include "online/core/panel_logic.h"
#include "online/online_services.h"
#include "wait_for.h"

namespace tarnwick {
namespace {

using test::DownloadAndWait;

// A server on a loopback address that reads one request head and then does what behave says
// with the socket, in the test's own thread.
class MisbehavingServer : public QObject {
  public:
    using Behaviour = std::function<void(QTcpSocket*)>;
    explicit MisbehavingServer(Behaviour behave,
                               const QHostAddress& address = QHostAddress::LocalHost)
        : behave_(std::move(behave)) {
        listening = server_.listen(address, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    QByteArray& pending = heads_[s];
                    pending += s->readAll();
                    for (int end; (end = pending.indexOf("\r\n\r\n")) >= 0;) {
                        pending.remove(0, end + 4);
                        ++requests;
                        behave_(s);
                    }
                });
            }
        });
    }
    std::string Url(const std::string& path) const {
        return "http://" + server_.serverAddress().toString().toStdString() + ":" +
               std::to_string(server_.serverPort()) + "/" + path;
    }

    bool listening = false;
    int requests = 0;

  private:
    QTcpServer server_;
    Behaviour behave_;
    QHash<QTcpSocket*, QByteArray> heads_;
};

QByteArray Head(const QByteArray& extra) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n" + extra + "\r\n";
}

// Far shorter than the program's stall time-out, so that a server that falls silent fails the
// download in seconds.
constexpr int kShortStallTimeoutMs = 2000;

std::unique_ptr<OnlineServices> Services(const std::string& server,
                                         int stallTimeoutMs = kShortStallTimeoutMs,
                                         int timeLimitMs = kDownloadTimeLimitMs) {
    OnlineSettings settings;
    settings.server = server;
    settings.pingHosts = "127.0.0.1";
    auto services = std::make_unique<OnlineServices>(settings);
    services->downloadStallTimeoutMs = stallTimeoutMs;
    services->downloadTimeLimitMs = timeLimitMs;
    services->SetPing([](const std::string&) { return true; });
    services->showNoConnection = [](const std::string&) {
        ADD_FAILURE() << "asked to connect";
        return false;
    };
    return services;
}

QStringList TemporaryFiles() {
    return QDir(QDir::tempPath()).entryList({"MAS*", "TEM*"}, QDir::Files);
}

// The panel's import through the real download, with a document that the import would
// replace: a failed download must leave it byte for byte as it was.
class ImportActions : public PanelActions {
  public:
    ImportActions(OnlineServices& services, MazeDocument& doc) : services_(services), doc_(doc) {}
    void StartTimer(int, int) override {}
    void StopTimer(int) override {}
    void SetPanelHeight(int, int) override {}
    int PanelMinHeight() override { return 0; }
    bool PanelVisible() override { return true; }
    void Navigate(const std::string&) override {}
    void SetWindowText(const std::string&) override {}
    int PageHeightLimit() override { return 600; }
    void ShowOfflinePage(const OfflinePage&) override {}
    void CheckConnection(std::function<void(bool)> done) override { done(true); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    bool AskYesNo(const std::string&) override { return true; }
    void FatalError(const std::string& m) override { ADD_FAILURE() << m; }
    std::string ReadLastAd() override { return "NoLastCode"; }
    void WriteLastAd(const std::string&) override {}
    void FetchLatestVersion(const std::string&,
                            std::function<void(bool, const std::string&)> done) override {
        done(false, {});
    }
    void DownloadToFile(const std::string& url, const std::string& prefix,
                        std::function<void(const DownloadResult&)> done) override {
        services_.DownloadToFile(url, prefix, std::move(done));
    }
    bool ImportMask(const std::string&) override {
        ++imports;
        return false;
    }
    bool ImportTemplate(const std::string& path) override {
        ++imports;
        return LoadDocument(doc_, path).ok();
    }
    void RemoveFile(const std::string& path) override {
        QFile::remove(QString::fromStdString(path));
    }

    std::vector<std::string> messages;
    int imports = 0;

  private:
    OnlineServices& services_;
    MazeDocument& doc_;
};

struct Misbehaviour {
    const char* name;
    MisbehavingServer::Behaviour behave;
    bool bodyArrives;  // the download succeeds with this body
    QByteArray body;
    int stallTimeoutMs = kShortStallTimeoutMs;
    bool endsBeforeTheStall = false;  // refused at the head, well before the time-out
    int timeLimitMs = kDownloadTimeLimitMs;
};

void PrintTo(const Misbehaviour& m, std::ostream* os) {
    *os << m.name;
}

// Sends bytes one at a time, one every 100 ms, then closes.
void Trickle(QTcpSocket* s, QByteArray bytes) {
    auto timer = new QTimer(s);
    auto left = std::make_shared<QByteArray>(std::move(bytes));
    QObject::connect(timer, &QTimer::timeout, s, [s, timer, left] {
        if (left->isEmpty()) {
            timer->stop();
            s->disconnectFromHost();
            return;
        }
        s->write(left->left(1));
        left->remove(0, 1);
    });
    timer->start(100);
}

std::vector<Misbehaviour> Cases() {
    return {
        {"NeverAnswers", [](QTcpSocket*) {}, false, {}},
        {"HeadButNoBody",
         [](QTcpSocket* s) { s->write(Head("Content-Length: 10\r\n")); },
         false,
         {}},
        // With the program's own stall time-out: the platform counts no progress while a
        // head arrives, and this head alone takes longer than the short one.
        {"Slowly", [](QTcpSocket* s) { Trickle(s, Head("Content-Length: 6\r\n") + "QX262!"); },
         true, "QX262!", kDownloadStallTimeoutMs},
        // A byte every 100 ms never lets the stall time-out run out; the overall limit ends it.
        {"TricklesForever",
         [](QTcpSocket* s) {
             Trickle(s, Head("Content-Length: 100000\r\n") + QByteArray(100000, 't'));
         },
         false,
         {},
         kDownloadStallTimeoutMs,
         true,
         3000},
        {"ClosesMidBody",
         [](QTcpSocket* s) {
             s->write(Head("Content-Length: 1000\r\n") + QByteArray(300, 'x'));
             s->flush();
             s->disconnectFromHost();
         },
         false,
         {}},
        {"LargerThanTheBoundAnnounced",
         [](QTcpSocket* s) {
             s->write(Head("Content-Length: " + QByteArray::number(qint64(kMaxDownloadBytes) + 1) +
                           "\r\n") +
                      QByteArray(1000, 'z'));
         },
         false,
         {},
         kDownloadStallTimeoutMs,
         true},
        {"LargerThanTheBoundUnannounced",
         [](QTcpSocket* s) {
             s->write(Head("Connection: close\r\n"));
             auto sent = std::make_shared<qint64>(0);
             auto pump = [s, sent] {
                 while (s->bytesToWrite() < (1 << 20) && *sent <= qint64(kMaxDownloadBytes)) {
                     s->write(QByteArray(1 << 16, 'w'));
                     *sent += 1 << 16;
                 }
                 if (*sent > qint64(kMaxDownloadBytes) && s->bytesToWrite() == 0)
                     s->disconnectFromHost();
             };
             QObject::connect(s, &QTcpSocket::bytesWritten, s, pump);
             pump();
         },
         false,
         {}},
        // Not followed: the redirect's own (empty) body is what arrives, never the file.
        {"RedirectsToAFile",
         [](QTcpSocket* s) {
             s->write(
                 "HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname\r\n"
                 "Content-Length: 0\r\n\r\n");
         },
         true, ""},
        {"RedirectsInALoop",
         [](QTcpSocket* s) {
             s->write("HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n");
         },
         false,
         {}},
    };
}

class MisbehavingServerTest : public ::testing::TestWithParam<Misbehaviour> {};

TEST_P(MisbehavingServerTest, DownloadEndsInTimeAndLeavesNothing) {
    MisbehavingServer server(GetParam().behave);
    ASSERT_TRUE(server.listening);
    auto services = Services(server.Url(""), GetParam().stallTimeoutMs, GetParam().timeLimitMs);
    ASSERT_TRUE(TemporaryFiles().isEmpty());

    QElapsedTimer clock;
    clock.start();
    const DownloadResult result =
        DownloadAndWait(*services, server.Url("gallery/x.qlt"), "TEMPLATE");
    const std::string& path = result.path;
    // The stall time-out, and room for a loaded machine.
    EXPECT_LT(clock.elapsed(), GetParam().stallTimeoutMs + 15000);
    if (GetParam().endsBeforeTheStall) {
        EXPECT_LT(clock.elapsed(), GetParam().stallTimeoutMs);
    }
    EXPECT_GE(server.requests, 1);
    if (GetParam().bodyArrives) {
        ASSERT_TRUE(result.status.ok()) << result.status.message();
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), GetParam().body);
        QFile::remove(QString::fromStdString(path));
    } else {
        EXPECT_FALSE(result.status.ok());
        EXPECT_FALSE(result.status.message().empty());
        EXPECT_TRUE(path.empty());
        EXPECT_EQ(services->downloadLength, -1);
    }
    EXPECT_TRUE(TemporaryFiles().isEmpty()) << TemporaryFiles().join(' ').toStdString();
}

TEST_P(MisbehavingServerTest, ImportChangesNoDocument) {
    MisbehavingServer server(GetParam().behave);
    ASSERT_TRUE(server.listening);
    auto services = Services(server.Url(""), GetParam().stallTimeoutMs, GetParam().timeLimitMs);
    MemorySettingsStore store;
    store.WriteInt("size", "animate", 0);
    MazeDocument doc(store, nullptr, [] { return 1000; });
    doc.style = CellStyle::Hex;
    doc.columns = 5;
    doc.rows = 4;
    ASSERT_TRUE(doc.LayoutLattices().ok());
    doc.CreateMaze();
    const std::vector<uint8_t> before = SaveDocumentToBytes(doc);

    ImportActions actions(*services, doc);
    PanelLogic panel(actions, server.Url(""), QDir::tempPath().toStdString() + "/html/");
    const std::string link = "twtemplate" + server.Url("gallery/x.qlt").substr(4);
    ASSERT_TRUE(panel.OnBeforeNavigate(link));
    panel.RunImport(link);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.Importing(); }, test::kAnswerWaitMs));
    // A body that arrives is no template and loads as none.
    EXPECT_EQ(actions.imports, GetParam().bodyArrives ? 1 : 0);
    EXPECT_EQ(SaveDocumentToBytes(doc), before);
    EXPECT_TRUE(TemporaryFiles().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Servers, MisbehavingServerTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Misbehaviour>& info) {
                             return std::string(info.param.name);
                         });

// A redirect to another host (another loopback address) is followed, as the platform's
// session follows redirects, and the other host's body is the download.
TEST(MisbehavingServer, RedirectToAnotherHostIsFollowed) {
    MisbehavingServer other(
        [](QTcpSocket* s) { s->write(Head("Content-Length: 5\r\n") + "other"); },
        QHostAddress("127.0.0.2"));
    if (!other.listening) GTEST_SKIP() << "127.0.0.2 cannot be bound here";
    const std::string target = other.Url("m.bmp");
    MisbehavingServer server([target](QTcpSocket* s) {
        s->write("HTTP/1.1 302 Found\r\nLocation: " + QByteArray::fromStdString(target) +
                 "\r\nContent-Length: 0\r\n\r\n");
    });
    auto services = Services(server.Url(""));
    const DownloadResult result = DownloadAndWait(*services, server.Url("m.bmp"), "MASK");
    ASSERT_TRUE(result.status.ok()) << result.status.message();
    const std::string& path = result.path;
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "other");
    EXPECT_EQ(other.requests, 1);
    QFile::remove(QString::fromStdString(path));
    EXPECT_TRUE(TemporaryFiles().isEmpty());
}

}  // namespace
}  // namespace tarnwick

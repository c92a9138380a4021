// tools/vendor-server on a free loopback port: its answers, and its gallery files load as a
// template and as a mask through the downloads the panel uses.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <string>

#include "imaging/loaded_bitmap.h"
#include "model/document_file.h"
#include "model/maze_document.h"
#include "online/core/links.h"
#include "online/core/page_title.h"
#include "online/online_services.h"
#include "online/web_fetcher.h"
#include "wait_for.h"

namespace tarnwick {
namespace {

// Runs the vendor server as a child process of its own for each test. SetUp learns the address
// from the server's first output line and keeps it in base, which Fetch and the gallery test build
// on; TearDown ends the process. A failed ASSERT in SetUp skips the test body, but TearDown still
// runs.
class VendorServer : public ::testing::Test {
  protected:
    void SetUp() override {
        // Standard error goes straight to the test's output, so that standard output carries the
        // address line to be read below.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start("python3", {QString(TARNWICK_SOURCE_DIR) + "/tools/vendor-server", "--port",
                                  "0", "--cli", TARNWICK_CLI, "--latest", "QX262"});
        ASSERT_TRUE(process.waitForStarted(10000));
        // Data may arrive in pieces, so the loop goes on until a whole line is buffered; readLine
        // could otherwise return a cut address.
        while (!process.canReadLine())
            ASSERT_TRUE(process.waitForReadyRead(60000)) << "the server did not start";
        QString line = QString::fromUtf8(process.readLine()).trimmed();
        ASSERT_TRUE(line.startsWith("listening on http://127.0.0.1:")) << line.toStdString();
        base = line.mid(13).toStdString();
    }
    void TearDown() override {
        process.terminate();
        if (!process.waitForFinished(10000)) process.kill();
        // Collects the process after a kill; it returns at once when the first wait already saw it
        // end.
        process.waitForFinished(10000);
    }
    // Returns the body without its last character, whatever that is: "QX262" and a line end give
    // "QX262", and a body of one character gives an empty string. text must not be const, or the
    // overload that fills it is not chosen.
    std::string Fetch(const std::string& pathAndQuery) {
        std::string text;
        EXPECT_TRUE(test::FetchAndWait(fetcher, ServerUrl(base, pathAndQuery), text));
        return std::string(text.empty() ? text : text.substr(0, text.size() - 1));
    }
    // Gives the links in page order, repeats included, each with its scheme: href="twmask:a"
    // yields "twmask:a".
    std::vector<std::string> Links(const std::string& page, const QString& scheme) {
        std::vector<std::string> links;
        QRegularExpression href("href=\"(" + scheme + ":[^\"]+)\"");
        for (auto m = href.globalMatch(QString::fromStdString(page)); m.hasNext();)
            links.push_back(m.next().captured(1).toStdString());
        return links;
    }

    QProcess process;
    std::string base;
    WebFetcher fetcher;
};

TEST_F(VendorServer, AnswersTheQueriesOfTheProgram) {
    EXPECT_EQ(Fetch("redir.asp?LOC=latestversion&VER=QX261"), "QX262");
    std::string news = Fetch("redir.asp?LOC=info");
    size_t open = news.find("<title>");
    ASSERT_NE(open, std::string::npos);
    PageParameters p;
    // 7 is the length of "<title>": in "<title>AB</title>" the closing tag is at 9, and 9 - 0 - 7
    // = 2 characters are taken.
    ASSERT_TRUE(ApplyPageTitle(news.substr(open + 7, news.find("</title>") - open - 7), p));
    EXPECT_EQ(p.titleHeight, 120);
    EXPECT_EQ(p.expandHeight, 400);
    EXPECT_EQ(p.messageText, "Tarnwick news");
    for (const char* page :
         {"redir.asp?LOC=CHECKUPDATE&VER=QX261", "redir.asp?LOC=latestdownload&VER=QX261",
          "redir.asp?LOC=manual&VER=QX26", "?VER=QX261", "maze.ram?VER=QX261"})
        EXPECT_FALSE(Fetch(page).empty()) << page;
    EXPECT_NE(Fetch("files/..%2Fetc").find("Not found"), std::string::npos);
}

TEST_F(VendorServer, GalleryFilesLoadAsTemplatesAndMasks) {
    OnlineSettings settings;
    settings.server = base;
    OnlineServices services(settings);
    services.SetSystemAnswer([] { return true; });
    services.SetPing([](const std::string&) { return true; });

    std::vector<std::string> templates =
        Links(Fetch("redir.asp?LOC=templates&VER=QX261"), "twtemplate");
    // Without a least count, an empty gallery page would pass, as the loop would check nothing.
    ASSERT_GE(templates.size(), 5u);
    for (const std::string& link : templates) {
        SCOPED_TRACE(link);
        TwLink parsed = ParseTwLink(link);
        ASSERT_EQ(parsed.kind, "TEMPLATE");
        const DownloadResult result =
            test::DownloadAndWait(services, parsed.downloadAddress, parsed.kind);
        ASSERT_TRUE(result.status.ok()) << result.status.message();
        const std::string& path = result.path;
        // A new store and document for each link, so that nothing loaded from the one before can
        // satisfy the checks.
        MemorySettingsStore store;
        MazeDocument doc(store);
        EXPECT_TRUE(LoadDocument(doc, path).ok());
        EXPECT_GT(doc.latticeCount, 0);
        QFile::remove(QString::fromStdString(path));
    }
    std::vector<std::string> masks = Links(Fetch("redir.asp?LOC=MASKS&VER=QX261"), "twmask");
    ASSERT_GE(masks.size(), 4u);
    for (const std::string& link : masks) {
        SCOPED_TRACE(link);
        TwLink parsed = ParseTwLink(link);
        ASSERT_EQ(parsed.kind, "MASK");
        const DownloadResult result =
            test::DownloadAndWait(services, parsed.downloadAddress, parsed.kind);
        ASSERT_TRUE(result.status.ok()) << result.status.message();
        const std::string& path = result.path;
        LoadedBitmap mask;
        EXPECT_TRUE(mask.LoadFromFile(path).ok());
        QFile::remove(QString::fromStdString(path));
    }
}

}  // namespace
}  // namespace tarnwick

// The information panel with its real web engine, headless, against a local server: the news
// page and its title, the local pages offline, the galleries and their imports, the update
// check and the agent header on every request.
#include "online/info_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <memory>
#include <optional>

#include "local_http_server.h"
#include "online/online_services.h"
#include "panel_clicks.h"

namespace tarnwick {
namespace {

using test::LocalHttpServer;

class RecordingHost : public InfoPanelHost {
  public:
    void SetPanelHeight(int h, int m) override {
        heights.push_back({h, m});
        if (keepMinimum) minimum = m;
        // As the main window does it: the pane's minimum first, then its row.
        if (resizeInSteps) {
            resizeInSteps->resize(resizeInSteps->width(), std::max(m, 1));
            resizeInSteps->resize(resizeInSteps->width(), std::min(h, 700));
        }
    }
    QWidget* resizeInSteps = nullptr;
    // The window keeps the minimum of its last sizing; 0 unless asked.
    bool keepMinimum = false;
    int minimum = 0;
    int PanelMinHeight() override { return minimum; }
    bool PanelVisible() override { return visible; }
    int PageHeightLimit() override { return heightLimit; }
    bool ImportTemplate(const std::string& path) override { return Import("template", path); }
    bool ImportMask(const std::string& path) override { return Import("mask", path); }
    void ShowStatusText(const std::string& text, int) override { statusTexts.push_back(text); }

    bool Import(const std::string& kind, const std::string& path) {
        QFile f(QString::fromStdString(path));
        imports.push_back(kind + " " +
                          (f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<none>"));
        importedPaths.push_back(path);
        return true;
    }
    int heightLimit = 460;
    std::vector<std::string> statusTexts;
    std::vector<std::pair<int, int>> heights;
    std::vector<std::string> imports, importedPaths;
    bool visible = true;
};

// The title is the channel through which a page sets the panel's sizes and times. Title and body
// go in unescaped, so tests can pass markup.
QByteArray Page(const QByteArray& title, const QByteArray& body = "<p>hello</p>") {
    return "<!DOCTYPE html><html><head><title>" + title + "</title></head><body>" + body +
           "</body></html>";
}

class InfoPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(html.isValid());
        // Ten local pages with title heights 80 to 89, so the height the host receives tells which
        // page is showing.
        for (int i = 0; i < 10; ++i) {
            QFile page(html.filePath(QString("p%1.html").arg(i)));
            ASSERT_TRUE(page.open(QIODevice::WriteOnly));
            page.write(Page("@1#1#" + QByteArray::number(80 + i) + "#200#30#5#[local]"));
            // Each index line ties a code, CODE0 to CODE9, to its page file. The code is what the
            // store later holds under LastAd.
            index += "PAGE|1|1|||CODE" + QByteArray::number(i) + "|t|||||FILE|p" +
                     QByteArray::number(i) + ".html||\n";
        }
        QFile list(html.filePath("index.lst"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(index);
        // Closing writes out the buffered text before the panel reads the list. The page files
        // above are closed by their destructors.
        list.close();
        // By default the server answers with the running version, so no update is offered unless a
        // test routes this target again.
        server.Route("/redir.asp?LOC=latestversion&VER=QX261", "QX261");
        // Reload after 30 minutes, height 120, expanded height 300, expand after 20 seconds,
        // shrink after 5. The image makes the web engine send a request of its own.
        server.Route("/redir.asp?LOC=info",
                     Page("@1#30#120#300#20#5#[News]", "<img src='/dot.png'><p>news</p>"));
        // The bytes need not decode as an image, since only the request is examined.
        server.Route("/dot.png", {200, "not really a png", "image/png"});
    }

    // stallMs: how long a page or download may send nothing; short only where a test waits
    // for it, as a busy machine can hold a page that long.
    void Make(bool online, std::string serverBase = {}, int stallMs = 20000) {
        OnlineSettings settings;
        settings.server = serverBase.empty() ? server.Base() : serverBase;
        settings.pingHosts = "127.0.0.1";
        settings.stallTimeoutMs = stallMs;
        services = std::make_unique<OnlineServices>(settings);
        services->SetSystemAnswer([online] { return online; });
        services->SetPing([](const std::string&) { return true; });
        panel =
            std::make_unique<InfoPanel>(host, *services, store, (html.path() + "/").toStdString());
        panel->resize(600, 300);
        panel->askYesNo = [this](const std::string& q) {
            questions.push_back(q);
            return answer;
        };
        panel->showMessage = [this](const std::string& m) { messages.push_back(m); };
        panel->fatalError = [this](const std::string& m) { fatal.push_back(m); };
        panel->openExternal = [this](const QUrl& url) { opened.push_back(url.toString()); };
        completed = std::make_unique<QSignalSpy>(panel.get(), &InfoPanel::pageCompleted);
    }

    // Runs the timer now and waits for the page it loads.
    bool FireAndComplete(int timer) {
        int before = completed->count();
        panel->FireTimer(timer);
        return WaitForPages(before + 1);
    }
    bool WaitForPages(int count) {
        while (completed->count() < count)
            if (!completed->wait(20000)) return false;
        return true;
    }
    bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 20000); }
    void Click(const QString& id) {
        ASSERT_TRUE(test::ClickElement(panel.get(), id)) << id.toStdString();
    }
    QString Html() {
        QString html;
        bool done = false;
        panel->page()->toHtml([&](const QString& h) {
            html = h;
            done = true;
        });
        QTest::qWaitFor([&] { return done; }, 10000);
        return html;
    }

    QTemporaryDir html;
    QByteArray index;
    LocalHttpServer server;
    MemorySettingsStore store;
    RecordingHost host;
    std::unique_ptr<OnlineServices> services;
    std::unique_ptr<InfoPanel> panel;
    std::unique_ptr<QSignalSpy> completed;
    std::vector<std::string> questions, messages, fatal;
    std::vector<QString> opened;
    bool answer = true;
};

TEST_F(InfoPanelTest, OfflineItShowsTheLocalPagesInTurn) {
    Make(false);
    panel->OnInitialUpdate();
    ASSERT_TRUE(WaitForPages(1));
    EXPECT_EQ(store.ReadText("Ads", "LastAd", ""), "CODE0");
    EXPECT_EQ(host.heights.back(), std::make_pair(80, 80));
    EXPECT_EQ(panel->TimerInterval(PanelTimer::Reload), 60000);
    ASSERT_TRUE(FireAndComplete(PanelTimer::Reload));
    EXPECT_EQ(store.ReadText("Ads", "LastAd", ""), "CODE1");
    EXPECT_EQ(host.heights.back(), std::make_pair(81, 81));
    EXPECT_EQ(panel->windowTitle(), "@1#1#81#200#30#5#[local]");
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(InfoPanelTest, OnlineTheNewsPageSizesThePanelAndEveryRequestCarriesTheAgent) {
    Make(true);
    panel->OnInitialUpdate();
    ASSERT_TRUE(WaitForPages(1));
    ASSERT_EQ(server.CountOf("/redir.asp?LOC=latestversion&VER=QX261"), 1);
    EXPECT_EQ(host.heights.back(), std::make_pair(120, 120));
    EXPECT_EQ(panel->TimerInterval(PanelTimer::Reload), 1800000);
    EXPECT_EQ(panel->TimerInterval(PanelTimer::Expand), 20000);
    panel->FireTimer(PanelTimer::Expand);
    EXPECT_EQ(host.heights.back(), std::make_pair(300, 300));
    EXPECT_EQ(panel->TimerInterval(PanelTimer::Shrink), 5000);
    panel->FireTimer(PanelTimer::Shrink);
    EXPECT_EQ(host.heights.back(), std::make_pair(270, 0));
    EXPECT_EQ(panel->TimerInterval(PanelTimer::Shrink), 50);

    ASSERT_TRUE(WaitFor([&] { return server.CountOf("/dot.png") > 0; }));
    ASSERT_TRUE(FireAndComplete(PanelTimer::Reload));
    ASSERT_GE(server.CountOf("/redir.asp?LOC=info"), 2);
    for (const auto& r : server.requests) {
        SCOPED_TRACE(r.target.toStdString());
        EXPECT_EQ(r.headers.value("user-agent"), "TARNWICK-QX261");
    }
}

// The cycle a running program repeats: the news page expands, shrinks away by tenths in
// the window's own sizing, and the next load of the same page, with the same title,
// expands it to the full height again.
TEST_F(InfoPanelTest, TheNewsPageShrinksAwayAndExpandsAgainAfterEveryLoad) {
    Make(true);
    // Qt holds back resize events for a hidden widget, and this test depends on them.
    panel->show();
    host.resizeInSteps = panel.get();
    host.keepMinimum = true;
    panel->OnInitialUpdate();
    ASSERT_TRUE(WaitForPages(1));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Shrinking resizes the panel many times, and none of those sizes may be taken for a
        // height chosen by the user. Otherwise the second round would no longer start from 300.
        EXPECT_EQ(panel->logic().params.expandHeight, 300);
        EXPECT_EQ(panel->TimerInterval(PanelTimer::Expand), 20000);
        panel->FireTimer(PanelTimer::Expand);
        ASSERT_EQ(host.heights.back(), std::make_pair(300, 300));
        // Drops the requests made so far, so the list below starts with the first shrink step.
        host.heights.clear();
        panel->FireTimer(PanelTimer::Shrink);
        ASSERT_TRUE(WaitFor([&] { return panel->height() == 0; }))
            << "the shrink stopped at " << panel->height();
        std::vector<int> steps;
        for (auto [height, minimum] : host.heights) steps.push_back(height);
        ASSERT_GE(steps.size(), 4u);
        // Each step keeps nine tenths of the height, rounded down: 270, 243, then 218 from 218.7
        // and 196 from 196.2.
        EXPECT_EQ(std::vector<int>(steps.begin(), steps.begin() + 4),
                  (std::vector<int>{270, 243, 218, 196}));
        // The steps must reach 0 and stop the timer there, or it would keep firing on a closed
        // panel.
        EXPECT_EQ(steps.back(), 0);
        EXPECT_FALSE(panel->TimerActive(PanelTimer::Shrink));
        ASSERT_TRUE(FireAndComplete(PanelTimer::Reload));
        EXPECT_EQ(host.heights.back(), std::make_pair(120, 120));
    }
}

TEST_F(InfoPanelTest, ANewerVersionIsOfferedOnceAndTheUpdateCommandAlwaysWorks) {
    server.Route("/redir.asp?LOC=latestversion&VER=QX261", "QX262");
    server.Route("/redir.asp?LOC=latestdownload&VER=QX261", Page("New version"));
    server.Route("/redir.asp?LOC=CHECKUPDATE&VER=QX261", Page("Updates"));
    Make(true);
    panel->OnInitialUpdate();
    ASSERT_TRUE(WaitForPages(1));
    EXPECT_EQ(server.CountOf("/redir.asp?LOC=latestdownload&VER=QX261"), 1);
    EXPECT_EQ(host.heights.back(), std::make_pair(10000, 1));
    EXPECT_EQ(panel->TimerInterval(PanelTimer::Reload), 1200000);
    panel->OnInitialUpdate();  // a new document
    ASSERT_TRUE(
        WaitFor([&] { return server.CountOf("/redir.asp?LOC=latestversion&VER=QX261") == 2; }));
    QTest::qWait(100);
    EXPECT_FALSE(panel->logic().updateOfferPending);
    panel->CheckForProgramUpdates();
    ASSERT_TRUE(WaitForPages(2));
    EXPECT_EQ(server.CountOf("/redir.asp?LOC=CHECKUPDATE&VER=QX261"), 1);
    EXPECT_EQ(server.CountOf("/redir.asp?LOC=latestdownload&VER=QX261"), 1);
}

TEST_F(InfoPanelTest, GalleryLinksImportAfterTheQuestionAndAreNeverFollowed) {
    QByteArray base = QByteArray::fromStdString(server.Base()).mid(7);  // "127.0.0.1:PORT/"
    server.Route("/redir.asp?LOC=templates&VER=QX261",
                 Page("Templates", "<a id='t' href='twtemplate://" + base +
                                       "t.qlt'>t</a>"
                                       "<a id='odd' href='tw:nothing'>odd</a>"));
    server.Route("/redir.asp?LOC=MASKS&VER=QX261",
                 Page("Masks", "<a id='m' href='TWMASK://" + base + "m.bmp'>m</a>"));
    server.Route("/t.qlt", "template bytes");
    server.Route("/m.bmp", "mask bytes");
    Make(true);
    panel->show();
    panel->ShowTemplateGallery();
    ASSERT_TRUE(WaitForPages(1));
    EXPECT_EQ(host.heights.back(), std::make_pair(10000, 1));

    answer = false;
    Click("odd");
    Click("t");
    ASSERT_TRUE(WaitFor([&] { return questions.size() == 1; }));
    EXPECT_EQ(questions[0], "Use TEMPLATE as current maze?");  // the odd link asked nothing
    EXPECT_EQ(server.CountOf("/t.qlt"), 0);

    answer = true;
    Click("t");
    ASSERT_TRUE(WaitFor([&] { return !host.imports.empty(); }));
    EXPECT_EQ(host.imports[0], "template template bytes");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(host.importedPaths[0])));
    EXPECT_EQ(server.requests.back().headers.value("user-agent"), "TARNWICK-QX261");

    // The import reloads the news page at once.
    ASSERT_TRUE(WaitFor([&] { return server.CountOf("/redir.asp?LOC=info") == 1; }));
    ASSERT_TRUE(WaitForPages(2));
    panel->ShowMaskGallery();
    ASSERT_TRUE(WaitForPages(3));
    ASSERT_TRUE(panel->url().toString().contains("LOC=MASKS"));
    Click("m");
    ASSERT_TRUE(WaitFor([&] { return host.imports.size() == 2; }));
    EXPECT_EQ(questions.back(), "Apply MASK to current maze?");
    EXPECT_EQ(host.imports[1], "mask mask bytes");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(host.importedPaths[1])));
    EXPECT_EQ(questions.size(), 3u);
    EXPECT_TRUE(panel->url().toString().startsWith(QString::fromStdString(server.Base())));
}

TEST_F(InfoPanelTest, AGalleryStaysUntilTheUserResizesThePanel) {
    server.Route("/redir.asp?LOC=MASKS&VER=QX261", Page("Masks"));
    Make(true);
    panel->show();
    host.resizeInSteps = panel.get();
    panel->ShowMaskGallery();
    ASSERT_TRUE(WaitForPages(1));
    // The gallery asks for 10000 and the host grants 700, reached through an intermediate height
    // of 1.
    ASSERT_TRUE(WaitFor([&] { return panel->height() == 700; }));
    // Lets resize events still waiting be handled first, so a late one can't end the gallery after
    // the check.
    QCoreApplication::processEvents();
    // The two steps of the window's one sizing are one size change: the gallery stays.
    EXPECT_EQ(panel->logic().galleryMode, 1);
    EXPECT_EQ(panel->logic().params.reloadPeriod, -2);
    // With the host no longer resizing, the panel keeps the 250 set next, whatever height it asks
    // for.
    host.resizeInSteps = nullptr;
    panel->resize(600, 250);  // the user drags the divider
    ASSERT_TRUE(WaitFor([&] { return panel->logic().galleryMode == 0; }));
    // The height the user chose becomes the new expanded height, unlike the sizes that came from
    // the host's own sizing.
    EXPECT_EQ(panel->logic().params.expandHeight, 250);
    // Timer 1 runs for 1 ms, so it may have fired already: the news page it reloads shows.
    EXPECT_TRUE(WaitForPages(2));
}

TEST_F(InfoPanelTest, ABrokenInstallationIsFatal) {
    // Removed before Make, so the panel cannot have read the list at any earlier point.
    QFile::remove(html.filePath("index.lst"));
    Make(false);
    panel->OnInitialUpdate();
    // Checked without waiting: the failure is reported before OnInitialUpdate returns, and just
    // once.
    EXPECT_EQ(fatal, std::vector<std::string>{kIndexCannotReadMessage});
}

TEST_F(InfoPanelTest, TheDefaultServerIsNeverAsked) {
    OnlineSettings defaults;
    services = std::make_unique<OnlineServices>(defaults);
    services->SetSystemAnswer([] { return true; });
    panel = std::make_unique<InfoPanel>(host, *services, store, (html.path() + "/").toStdString());
    completed = std::make_unique<QSignalSpy>(panel.get(), &InfoPanel::pageCompleted);
    panel->fatalError = [this](const std::string& m) { fatal.push_back(m); };
    panel->OnInitialUpdate();  // the reserved name does not answer: offline
    EXPECT_FALSE(services->connected);
    ASSERT_TRUE(WaitForPages(1));
    EXPECT_EQ(store.ReadText("Ads", "LastAd", ""), "CODE0");
    panel->CheckForProgramUpdates();  // offline: our own page, with no lookup at all
    ASSERT_TRUE(WaitForPages(2));
    EXPECT_TRUE(Html().contains("The program update page is not available"));
    EXPECT_TRUE(fatal.empty());
}

// A hostile gallery: scripts that click the import link every 100 ms, a hidden frame that
// navigates to it, dialogs, new windows. Nothing asks a question or shows a dialog until the
// user clicks the link, and then the question comes once.
TEST_F(InfoPanelTest, OnlyTheUsersClickOnALinkStartsAnImport) {
    QByteArray base = QByteArray::fromStdString(server.Base()).mid(7);
    const QByteArray link = "twtemplate://" + base + "t.qlt";
    server.Route("/frame.html", Page("frame", "<script>location.href='" + link + "';</script>"));
    server.Route(
        "/redir.asp?LOC=templates&VER=QX261",
        Page("Templates", "<a id='t' href='" + link +
                              "'>t</a>"
                              "<iframe style='display:none' src='/frame.html'></iframe>"
                              "<script>setInterval(function(){document.getElementById('t').click();"
                              "location.href='" +
                              link +
                              "';alert('licence expired');"
                              "confirm('renew?');prompt('key');window.open('" +
                              link +
                              "');"
                              "window.open('http://127.0.0.2:9/ad');},100);</script>"));
    server.Route("/t.qlt", "template bytes");
    Make(true);
    panel->show();
    panel->ShowTemplateGallery();
    ASSERT_TRUE(WaitForPages(1));
    QTest::qWait(1500);
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(server.CountOf("/t.qlt"), 0);
    EXPECT_GE(server.CountOf("/frame.html"), 1);

    answer = false;
    Click("t");
    ASSERT_TRUE(WaitFor([&] { return !questions.empty(); }));
    QTest::qWait(1500);  // the page's own clicks go on and ask nothing more
    EXPECT_EQ(questions.size(), 1u);
}

// Links that leave the vendor's server, mail links and links for a new window go to the
// user's browser, and only when the user clicked them; the panel stays on its page.
TEST_F(InfoPanelTest, OutsideLinksOpenInTheUsersBrowser) {
    const QByteArray own = QByteArray::fromStdString(server.Base());
    server.Route("/redir.asp?LOC=templates&VER=QX261",
                 Page("Templates",
                      "<p><a id='other' href='http://127.0.0.2:9/elsewhere'>other host</a></p>"
                      "<p><a id='port' href='http://127.0.0.1:1/other-port'>other port</a></p>"
                      "<p><a id='mail' href='mailto:maker@tarnwick.example'>mail</a></p>"
                      "<p><a id='blank' target='_blank' href='" +
                          own +
                          "x.html'>new window</a></p>"
                          "<p><a id='own' href='" +
                          own + "own.html'>own</a></p>"));
    server.Route("/own.html", Page("own", "own page"));
    Make(true);
    panel->show();
    panel->ShowTemplateGallery();
    ASSERT_TRUE(WaitForPages(1));
    for (const char* id : {"other", "port", "mail", "blank"}) Click(id);
    ASSERT_TRUE(WaitFor([&] { return opened.size() == 4; }))
        << QStringList(opened.begin(), opened.end()).join(" ").toStdString();
    EXPECT_EQ(opened, (std::vector<QString>{
                          "http://127.0.0.2:9/elsewhere", "http://127.0.0.1:1/other-port",
                          "mailto:maker@tarnwick.example", QString::fromUtf8(own) + "x.html"}));
    EXPECT_TRUE(panel->url().toString().contains("LOC=templates"));
    EXPECT_EQ(server.CountOf("/x.html"), 0);
    Click("own");  // a page of the server itself opens in the panel
    ASSERT_TRUE(WaitForPages(2));
    EXPECT_TRUE(panel->url().toString().endsWith("/own.html"));
    EXPECT_EQ(opened.size(), 4u);
}

// The three online commands without their page: offline, with the server down while the
// ping answers, and with a server that accepts and says nothing. Each time our own page says
// what is missing and the panel stands at news height, so the maze stays in view.
TEST_F(InfoPanelTest, WithoutTheServerTheCommandsShowOurOwnPage) {
    quint16 closedPort;
    {
        LocalHttpServer gone;
        closedPort = gone.Port();
    }
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    struct Case {
        const char* name;
        bool online;
        std::string server;
        std::function<void(InfoPanel&)> command;
        QString says;
    };
    const std::string down = "http://127.0.0.1:" + std::to_string(closedPort) + "/";
    const std::string quiet = "http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/";
    for (const Case& c : std::vector<Case>{
             {"offline", false, server.Base(), [](InfoPanel& p) { p.ShowTemplateGallery(); },
              "cannot reach its server"},
             {"offline update", false, server.Base(),
              [](InfoPanel& p) { p.CheckForProgramUpdates(); }, "program update page"},
             {"server down", true, down, [](InfoPanel& p) { p.ShowMaskGallery(); },
              "did not send the Mask Gallery"},
             {"silent server", true, quiet, [](InfoPanel& p) { p.ShowTemplateGallery(); },
              "did not send the Template Gallery"}}) {
        SCOPED_TRACE(c.name);
        host.heights.clear();
        Make(c.online, c.server, 2000);
        panel->show();
        int before = completed->count();
        c.command(*panel);
        ASSERT_TRUE(WaitForPages(before + 1));
        ASSERT_TRUE(WaitFor([&] { return Html().contains("is not available"); }));
        EXPECT_TRUE(Html().contains(c.says)) << Html().toStdString();
        EXPECT_EQ(panel->logic().galleryMode, 0);
        ASSERT_FALSE(host.heights.empty());
        EXPECT_EQ(host.heights.back(), std::make_pair(kOfflinePageHeight, kOfflinePageHeight));
        EXPECT_EQ(panel->WaitCount(), 0);
        // The panel's own pages come back in five minutes.
        EXPECT_EQ(panel->TimerInterval(PanelTimer::Reload), 300000);
    }
}

// A page's message shows as plain text in our message box: markup in it stays text.
TEST_F(InfoPanelTest, APagesMessageIsPlainText) {
    server.Route("/redir.asp?LOC=info",
                 Page("@2#30#120#300#20#5#[<b>Licence expired</b> <a href='x'>renew</a>]"));
    Make(true);
    // A panel with the program's own message box.
    panel = std::make_unique<InfoPanel>(host, *services, store, (html.path() + "/").toStdString());
    std::optional<Qt::TextFormat> format;
    QString text;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            format = box->textFormat();
            text = box->text();
            box->accept();
        }
    });
    poll.start(50);
    panel->OnInitialUpdate();
    ASSERT_TRUE(WaitFor([&] { return format.has_value(); }));
    EXPECT_EQ(*format, Qt::PlainText);
    EXPECT_EQ(text, "<b>Licence expired</b> <a href='x'>renew</a>");
}

// A download the user waits for: the window goes on, a busy cursor and a status text show,
// and Escape ends it; the status bar then says so.
TEST_F(InfoPanelTest, EscapeCancelsAWaitAndTheWindowGoesOn) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const QByteArray at = "127.0.0.1:" + QByteArray::number(silent.serverPort()) + "/";
    server.Route("/redir.asp?LOC=templates&VER=QX261",
                 Page("Templates", "<a id='t' href='twtemplate://" + at + "t.qlt'>t</a>"));
    Make(true);
    services->downloadStallTimeoutMs = 60000;
    panel->show();
    panel->ShowTemplateGallery();
    ASSERT_TRUE(WaitForPages(1));
    Click("t");
    ASSERT_TRUE(WaitFor([&] { return panel->WaitCount() == 1; }));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    EXPECT_EQ(host.statusTexts.back(), "Downloading the template from the gallery...");
    // The event loop runs: a timer of the window fires while the download waits.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(20);
    QTest::qWait(500);
    EXPECT_GE(ticks, 10);
    QTest::keyClick(panel->focusProxy() ? panel->focusProxy() : panel.get(), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return panel->WaitCount() == 0; }));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(host.statusTexts.back(), "The template download was cancelled.");
    EXPECT_TRUE(host.imports.empty());
    EXPECT_FALSE(panel->logic().Importing());
    EXPECT_EQ(panel->logic().galleryMode, 1);  // the gallery stays for another try
}

}  // namespace
}  // namespace tarnwick

// The panel's behaviour against a recording stand-in for the browser and the program: the
// timers, the sizes it asks for, the pages it loads, the imports and the local page list.
#include "online/core/panel_logic.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "online/core/index_list.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

// Builds one line of 15 fields, counted from 0: the code is field 5, the type 11, the location 12
// and the note 14. Without a location the page is named after the code, so P0 gives P0.html.
std::string IndexLine(const std::string& code, const std::string& type = "FILE",
                      const std::string& where = "") {
    return "PAGE|1|1|||" + code + "|title|||||" + type + "|" +
           (where.empty() ? code + ".html" : where) + "||note";
}

// Owns a folder that exists as long as the object. The process id keeps test programs running side
// by side apart, and the counter does the same for folders within one program.
class TempFolder {
  public:
    TempFolder() {
        path_ = fs::temp_directory_path() /
                ("tarnwick-panel-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    // Ends in a slash because the users of this string append file names to it directly.
    std::string folder() const { return path_.string() + "/"; }
    // Opening the stream empties an existing file, so a second call replaces the list and does not
    // add to it.
    void WriteIndex(const std::vector<std::string>& lines) const {
        std::ofstream out(path_ / "index.lst", std::ios::binary);
        for (const auto& l : lines) out << l << "\n";
    }

  private:
    static inline int counter_ = 0;
    fs::path path_;
};

// Ten is the smallest list that loads; nine entries give TooFew.
std::vector<std::string> TenEntries() {
    std::vector<std::string> lines;
    for (int i = 0; i < 10; ++i) lines.push_back(IndexLine("P" + std::to_string(i)));
    return lines;
}

// Records what the panel asks for and answers from public members that a test sets beforehand.
// Timers do not run: the map holds the period of each one started, a restart replaces it, and the
// tests fire them by calling OnTimer.
class RecordingActions : public PanelActions {
  public:
    void StartTimer(int id, int ms) override {
        timers[id] = ms;
        log.push_back("start " + std::to_string(id) + " " + std::to_string(ms));
    }
    // Stops are not written to log, so the tests that compare the whole log see starts, imports
    // and removals only.
    void StopTimer(int id) override { timers.erase(id); }
    void SetPanelHeight(int h, int m) override { heights.push_back({h, m}); }
    int PanelMinHeight() override { return minHeight; }
    bool PanelVisible() override { return visible; }
    void Navigate(const std::string& url) override { pages.push_back(url); }
    void SetWindowText(const std::string& t) override { windowText = t; }
    int PageHeightLimit() override { return heightLimit; }
    void ShowOfflinePage(const OfflinePage& page) override {
        // The reason is added only when the server failed, which lets one string tell an offline
        // panel from a refused page.
        pages.push_back("offline:" + page.what + (page.serverFailed ? ":" + page.reason : ""));
        EXPECT_EQ(page.server, "http://127.0.0.1:9/");
    }
    // Answered at once, or held until Answer() when deferChecks is set.
    void CheckConnection(std::function<void(bool)> done) override {
        ++checks;
        if (deferChecks)
            heldChecks.push_back(std::move(done));
        else
            done(online);
    }
    void Answer() {
        // The list is taken out before any answer is given, because an answer may start another
        // check, which would add to heldChecks during the loop. That newer check then waits for
        // the next Answer().
        auto held = std::move(heldChecks);
        heldChecks.clear();
        for (auto& done : held) done(online);
    }
    void ShowMessage(const std::string& t) override { messages.push_back(t); }
    bool AskYesNo(const std::string& q) override {
        questions.push_back(q);
        return answer;
    }
    void FatalError(const std::string& m) override { fatal.push_back(m); }
    std::string ReadLastAd() override { return lastAd; }
    void WriteLastAd(const std::string& c) override { lastAd = c; }
    void FetchLatestVersion(const std::string& url,
                            std::function<void(bool, const std::string&)> done) override {
        versionUrls.push_back(url);
        // A non-empty body gets a closing NUL character, so the panel has to find the version tag
        // with that byte behind it.
        done(versionFetched, versionBody.empty() ? versionBody : versionBody + '\0');
    }
    void DownloadToFile(const std::string& url, const std::string& prefix,
                        std::function<void(const DownloadResult&)> done) override {
        downloads.push_back(url + " " + prefix);
        // The result is delivered before DownloadToFile returns, so an import is finished by the
        // time RunImport comes back to the test.
        done(downloadResult);
    }
    bool ImportMask(const std::string& p) override {
        log.push_back("mask " + p);
        return importAccepted;
    }
    bool ImportTemplate(const std::string& p) override {
        log.push_back("template " + p);
        return importAccepted;
    }
    // Nothing is deleted, so the paths in a download result need not exist.
    void RemoveFile(const std::string& p) override { log.push_back("remove " + p); }

    bool HasTimer(int id) const { return timers.count(id) > 0; }

    std::map<int, int> timers;
    std::vector<std::string> log, pages, messages, questions, fatal, versionUrls, downloads;
    std::vector<std::pair<int, int>> heights;
    // The defaults are neutral: no index entry has the code NoLastCode, so the rotation starts at
    // the first page, and QX261 is the running version, so no update is offered.
    std::string windowText, lastAd = "NoLastCode", versionBody = "QX261";
    DownloadResult downloadResult = DownloadResult::Written("/tmp/TEMabc.TMP");
    int minHeight = 0, checks = 0, heightLimit = 1 << 30;
    bool visible = true, online = false, answer = true, versionFetched = true,
         importAccepted = true, deferChecks = false;
    std::vector<std::function<void(bool)>> heldChecks;
};

class PanelLogicTest : public ::testing::Test {
  protected:
    void SetUp() override { html.WriteIndex(TenEntries()); }
    // The panel is built at the first call, so a test can change the actions or the index file
    // before the panel sees them.
    PanelLogic& Panel() {
        if (!panel)
            panel = std::make_unique<PanelLogic>(actions, "http://127.0.0.1:9/", html.folder());
        return *panel;
    }
    TempFolder html;
    RecordingActions actions;
    // Declared last and so destroyed first, while the actions it refers to still exist.
    std::unique_ptr<PanelLogic> panel;
};

// Starting up only sets a 1 ms reload timer; each timer event then loads a page and stores its
// code. The next page is the one after the stored code: P0 leads to P1, the last entry P9 wraps to
// P0, and an unknown code gives P0.
TEST_F(PanelLogicTest, OfflineStartRotatesThroughTheLocalPages) {
    Panel().OnInitialUpdate();
    EXPECT_EQ(actions.timers.at(PanelTimer::Reload), 1);
    EXPECT_TRUE(actions.versionUrls.empty());
    Panel().OnTimer(PanelTimer::Reload);
    ASSERT_EQ(actions.pages.size(), 1u);
    EXPECT_EQ(actions.pages[0], html.folder() + "P0.html");
    EXPECT_EQ(actions.lastAd, "P0");
    Panel().OnTimer(PanelTimer::Reload);
    EXPECT_EQ(actions.pages.back(), html.folder() + "P1.html");
    actions.lastAd = "P9";
    Panel().OnTimer(PanelTimer::Reload);
    EXPECT_EQ(actions.pages.back(), html.folder() + "P0.html");
    actions.lastAd = "nothing of ours";
    Panel().OnTimer(PanelTimer::Reload);
    EXPECT_EQ(actions.pages.back(), html.folder() + "P0.html");
}

// The second load appends the same ten entries, so P3 stands at 3 and 13. The last match counts:
// 13 + 1 = 14, which is P4 again.
TEST_F(PanelLogicTest, ASecondLoadDoublesTheListAndTheRotationFollowsTheLastMatch) {
    Panel().OnInitialUpdate();
    Panel().OnInitialUpdate();
    EXPECT_EQ(Panel().indexList.size(), 20u);
    actions.lastAd = "P3";
    Panel().OnTimer(PanelTimer::Reload);
    EXPECT_EQ(actions.pages.back(), html.folder() + "P4.html");
    EXPECT_EQ(NextRotationIndex(Panel().indexList, "P3"), 14);
}

TEST_F(PanelLogicTest, OnlineReloadLoadsTheNewsPage) {
    actions.online = true;
    Panel().OnInitialUpdate();
    ASSERT_EQ(actions.versionUrls.size(), 1u);
    EXPECT_EQ(actions.versionUrls[0], "http://127.0.0.1:9/redir.asp?LOC=latestversion&VER=QX261");
    EXPECT_EQ(actions.timers.at(PanelTimer::Reload), 1);
    // Planted by hand to show that loading the news page stops an expansion left over from the
    // page before.
    actions.timers[PanelTimer::Expand] = 5;
    Panel().OnTimer(PanelTimer::Reload);
    EXPECT_EQ(actions.pages.back(), "http://127.0.0.1:9/redir.asp?LOC=info");
    EXPECT_FALSE(actions.HasTimer(PanelTimer::Expand));
}

TEST_F(PanelLogicTest, TheNewerVersionPageIsOfferedOncePerRun) {
    struct Case {
        std::string answer;
        bool fetched;
        bool offered;
    };
    // Tags compare by their number; anything that is not a tag of ours is no newer version.
    for (const Case& c : std::vector<Case>{{"QX261", true, false},
                                           {"QX26", true, false},
                                           {"QX260", true, false},
                                           {"", true, false},
                                           {"QX262", false, false},
                                           {"QX262", true, true},
                                           {"QX1000", true, true},
                                           {" QX262\r\n", true, true},
                                           {"QX261\n", true, false},
                                           {"QY262", true, false},
                                           {"QX26x", true, false},
                                           {"<html><body>not here</body></html>", true, false}}) {
        SCOPED_TRACE(c.answer);
        RecordingActions a;
        a.online = true;
        a.versionBody = c.answer;
        a.versionFetched = c.fetched;
        // Given without the closing slash, yet the addresses below have exactly one, so the panel
        // adds it where it is absent.
        PanelLogic logic(a, "http://127.0.0.1:9", html.folder());
        logic.OnInitialUpdate();
        // An offered page is treated as a gallery and leaves no timer running, since a reload
        // would replace it before the user could read it.
        if (c.offered) {
            ASSERT_EQ(a.pages.size(), 1u);
            EXPECT_EQ(a.pages[0], "http://127.0.0.1:9/redir.asp?LOC=latestdownload&VER=QX261");
            EXPECT_EQ(logic.galleryMode, 1);
            EXPECT_TRUE(a.timers.empty());
            // A later new document: no page again, and the timers stay as they are.
            a.timers[PanelTimer::Reload] = 777;
            logic.OnInitialUpdate();
            EXPECT_EQ(a.pages.size(), 1u);
            EXPECT_EQ(a.timers.at(PanelTimer::Reload), 777);
        } else {
            EXPECT_TRUE(a.pages.empty());
            EXPECT_EQ(a.timers.at(PanelTimer::Reload), 1);
        }
    }
}

// All three timers must stop, or a reload, expansion or shrink still pending would act on the page
// the user asked for.
TEST_F(PanelLogicTest, CheckForUpdatesShowsTheCheckPageAndStopsTheTimers) {
    actions.online = true;
    actions.timers = {{1, 5}, {2, 5}, {3, 5}};
    Panel().ShowUpdatePage(0);
    EXPECT_EQ(actions.pages.back(), "http://127.0.0.1:9/redir.asp?LOC=CHECKUPDATE&VER=QX261");
    EXPECT_TRUE(actions.timers.empty());
    Panel().ShowGallery(kTemplateGalleryQuery);
    EXPECT_EQ(actions.pages.back(), "http://127.0.0.1:9/redir.asp?LOC=templates&VER=QX261");
    Panel().ShowGallery(kMaskGalleryQuery);
    EXPECT_EQ(actions.pages.back(), "http://127.0.0.1:9/redir.asp?LOC=MASKS&VER=QX261");
}

TEST_F(PanelLogicTest, NewsCompletionExpandsThenShrinksByTenthsToZero) {
    // The numbers in the title are, in order: page mode 1, reload after 30 minutes, height 120,
    // expanded height 300, expand after 20 seconds, shrink after 5 seconds.
    Panel().OnTitleChange("@1#30#120#300#20#5#[News]");
    EXPECT_EQ(actions.windowText, "@1#30#120#300#20#5#[News]");
    Panel().OnDocumentComplete();
    // 30 * 60 * 1000 = 1800000 ms.
    EXPECT_EQ(actions.timers.at(PanelTimer::Reload), 1800000);
    EXPECT_EQ(actions.timers.at(PanelTimer::Expand), 20000);
    EXPECT_EQ(actions.heights.back(), std::make_pair(120, 120));
    Panel().OnTimer(PanelTimer::Expand);
    EXPECT_EQ(actions.heights.back(), std::make_pair(300, 300));
    EXPECT_EQ(actions.timers.at(PanelTimer::Shrink), 5000);
    std::vector<int> steps;
    while (actions.HasTimer(PanelTimer::Shrink)) {
        Panel().OnTimer(PanelTimer::Shrink);
        steps.push_back(actions.heights.back().first);
        // The minimum is given as 0 so that the panel can close completely; a minimum equal to the
        // height would stop it.
        EXPECT_EQ(actions.heights.back().second, 0);
        if (actions.HasTimer(PanelTimer::Shrink)) {
            // Only the first step waits the title's 5 seconds; the following ones come every 50
            // ms.
            EXPECT_EQ(actions.timers.at(PanelTimer::Shrink), 50);
        }
        // Ends the test if the height stops falling, where the loop would otherwise run forever.
        ASSERT_LT(steps.size(), 100u);
    }
    // Each height is nine tenths of the one before, rounded down: 300, 270, 243, then 218.7
    // becomes 218. The rounding also ends the series, as 1 * 9 / 10 is 0.
    std::vector<int> expected{270, 243, 218, 196, 176, 158, 142, 127, 114, 102, 91, 81, 72,
                              64,  57,  51,  45,  40,  36,  32,  28,  25,  22,  19, 17, 15,
                              13,  11,  9,   8,   7,   6,   5,   4,   3,   2,   1,  0};
    EXPECT_EQ(steps, expected);
    // Every timer event checks the connection.
    EXPECT_EQ(actions.checks, 1 + static_cast<int>(steps.size()));
}

// A page's heights are held to the limit the window gives, so the maze stays in view; the
// shrink's tenths do not overflow from the largest height a title can give.
TEST_F(PanelLogicTest, PageHeightsAreHeldToTheWindowsLimit) {
    struct Case {
        const char* title;
        int limit;
        std::pair<int, int> atCompletion, expanded, firstShrink;
    };
    // With a limit of 600 the height 5000 becomes 600 and the first shrink gives 540. Negative
    // heights become 0. From 2147483647 the first step is 1932735282, although nine times the
    // height does not fit in 32 bits.
    for (const Case& c :
         std::vector<Case>{{"@1#30#120#300#20#5", 600, {120, 120}, {300, 300}, {270, 0}},
                           {"@1#30#5000#5000#20#5", 600, {600, 600}, {600, 600}, {540, 0}},
                           {"@1#30#-40#-7#20#5", 600, {0, 0}, {0, 0}, {0, 0}},
                           {"@1#30#120#2147483647#20#5",
                            INT_MAX,
                            {120, 120},
                            {INT_MAX, INT_MAX},
                            {1932735282, 0}}}) {
        SCOPED_TRACE(c.title);
        RecordingActions a;
        a.heightLimit = c.limit;
        PanelLogic logic(a, "http://127.0.0.1:9/", html.folder());
        logic.OnTitleChange(c.title);
        logic.OnDocumentComplete();
        EXPECT_EQ(a.heights.back(), c.atCompletion);
        logic.OnTimer(PanelTimer::Expand);
        EXPECT_EQ(a.heights.back(), c.expanded);
        logic.OnTimer(PanelTimer::Shrink);
        EXPECT_EQ(a.heights.back(), c.firstShrink);
        // Bounds the loop, so a height that never reaches 0 fails the check below and does not
        // hang the test.
        int steps = 0;
        while (a.HasTimer(PanelTimer::Shrink) && steps++ < 1000) logic.OnTimer(PanelTimer::Shrink);
        EXPECT_EQ(a.heights.back().first, 0);
    }
}

TEST_F(PanelLogicTest, PageModeTwoShowsTheMessageOnCompletion) {
    Panel().OnTitleChange("@2#1#100#100#1#1#[Hello there]");
    Panel().OnDocumentComplete();
    ASSERT_EQ(actions.messages.size(), 1u);
    EXPECT_EQ(actions.messages[0], "Hello there");
    // A title without the leading code leaves the parameters as they are, so the earlier message
    // text is still there.
    Panel().OnTitleChange("A plain title");
    EXPECT_EQ(Panel().params.messageText, "Hello there");
}

// Completing a gallery sets reloadPeriod to -1. The gallery's own resize turns that into -2 and is
// otherwise ignored; the next resize is taken as the user's and ends the gallery. Without this
// step the gallery would close itself as soon as it opened.
TEST_F(PanelLogicTest, AGalleryTakesTheWindowAndTheSecondResizeEndsIt) {
    actions.online = true;
    Panel().ShowGallery(kMaskGalleryQuery);
    Panel().OnDocumentComplete();
    EXPECT_EQ(Panel().params.reloadPeriod, -1);
    // The height is far more than a window has and the minimum only 1, so the gallery gets all the
    // room there is.
    EXPECT_EQ(actions.heights.back(), std::make_pair(10000, 1));
    // 20 minutes, 20 * 60 * 1000 ms, for both timers, which gives the user time to browse.
    EXPECT_EQ(actions.timers.at(PanelTimer::Reload), 1200000);
    EXPECT_EQ(actions.timers.at(PanelTimer::Expand), 1200000);
    Panel().OnSize(700);  // the size change the gallery itself asked for
    EXPECT_EQ(Panel().params.reloadPeriod, -2);
    EXPECT_EQ(Panel().galleryMode, 1);
    EXPECT_EQ(actions.timers.at(PanelTimer::Reload), 1200000);
    Panel().OnSize(200);  // the user drags the divider
    EXPECT_EQ(Panel().galleryMode, 0);
    EXPECT_EQ(actions.timers.at(PanelTimer::Reload), 1);
    // The height the user chose becomes the expanded height, so later expansions respect it.
    EXPECT_EQ(Panel().params.expandHeight, 200);
    // The news page's title did not set the period: every size change reloads again.
    actions.timers.clear();
    Panel().OnSize(150);
    EXPECT_EQ(actions.timers.at(PanelTimer::Reload), 1);
}

// The Reload timer loads the news page without clearing galleryMode. The mode is still 1 when that
// page completes, so it gets the gallery's height; a resize by the user or an accepted import
// clears it.
TEST_F(PanelLogicTest, ReloadTimerAloneKeepsGalleryModeSoTheNewsCompletesAsAGallery) {
    actions.online = true;
    Panel().ShowGallery(kTemplateGalleryQuery);
    Panel().OnDocumentComplete();
    Panel().OnTimer(PanelTimer::Reload);
    EXPECT_EQ(actions.pages.back(), "http://127.0.0.1:9/redir.asp?LOC=info");
    EXPECT_EQ(Panel().galleryMode, 1);
    // Emptied so that the last height can only come from the completion that follows.
    actions.heights.clear();
    Panel().OnDocumentComplete();
    EXPECT_EQ(actions.heights.back(), std::make_pair(10000, 1));
}

// A visible panel made 10 high with a minimum of 40 is set back to 40. Otherwise the new size is
// accepted: it is stored as the expanded height and stops a running shrink, which would work
// against the user's hand.
TEST_F(PanelLogicTest, SizeBelowTheMinimumIsPutBackAndAManualSizeStopsTheShrink) {
    actions.minHeight = 40;
    Panel().OnSize(10);
    EXPECT_EQ(actions.heights.back(), std::make_pair(40, 40));
    actions.visible = false;  // no minimum while hidden
    actions.timers[PanelTimer::Shrink] = 50;
    Panel().OnSize(10);
    EXPECT_FALSE(actions.HasTimer(PanelTimer::Shrink));
    EXPECT_EQ(Panel().params.expandHeight, 10);
    actions.visible = true;
    actions.minHeight = 0;
    actions.timers[PanelTimer::Shrink] = 50;
    Panel().OnSize(90);
    EXPECT_FALSE(actions.HasTimer(PanelTimer::Shrink));
    EXPECT_EQ(Panel().params.expandHeight, 90);
}

// Hiding is noticed at the next timer event: the panel goes to height 1, the remaining timers stop
// and no page is loaded. Completing a page while hidden must not start them again.
TEST_F(PanelLogicTest, AHiddenPanelStandsAtOnePixelWithNoTimers) {
    actions.visible = false;
    actions.timers = {{2, 5}, {3, 5}};
    Panel().OnTimer(PanelTimer::Reload);
    EXPECT_EQ(actions.heights.back(), std::make_pair(1, 0));
    EXPECT_TRUE(actions.timers.empty());
    EXPECT_TRUE(actions.pages.empty());
    Panel().OnDocumentComplete();
    EXPECT_TRUE(actions.timers.empty());
}

// True means the browser must not follow the link. The prefix tw alone decides that, so even links
// with no import behind them stay out of the browser.
TEST_F(PanelLogicTest, TwLinksAreAlwaysCancelledAndOnlyYesImports) {
    EXPECT_TRUE(Panel().OnBeforeNavigate("twmask://h/m.bmp"));
    EXPECT_TRUE(Panel().OnBeforeNavigate("tw:x"));
    EXPECT_TRUE(Panel().OnBeforeNavigate("twx"));
    EXPECT_FALSE(Panel().OnBeforeNavigate("http://h/page.html"));

    actions.answer = false;
    // The question comes before the download, so a No leaves no file to clean up.
    Panel().RunImport("twmask://h/m.bmp");
    EXPECT_EQ(actions.questions, std::vector<std::string>{"Apply MASK to current maze?"});
    EXPECT_TRUE(actions.downloads.empty());
    EXPECT_TRUE(actions.log.empty());

    actions.answer = true;
    actions.downloadResult = DownloadResult::Written("/tmp/MASk1.TMP");
    Panel().RunImport("TWMASK://h/m.bmp");
    // The link's scheme is replaced by HTTP and the rest is kept. MASK is the prefix for the
    // temporary file.
    EXPECT_EQ(actions.downloads.back(), "HTTP://h/m.bmp MASK");
    // The order matters: the file must be there during the import, is removed after it, and only
    // then does the 1 ms reload bring the news page back.
    EXPECT_EQ(actions.log, (std::vector<std::string>{"mask /tmp/MASk1.TMP", "remove /tmp/MASk1.TMP",
                                                     "start 1 1"}));

    actions.log.clear();
    actions.downloadResult = DownloadResult::Written("/tmp/TEMk2.TMP");
    Panel().RunImport("twtemplate://h/t.qlt");
    EXPECT_EQ(actions.questions.back(), "Use TEMPLATE as current maze?");
    EXPECT_EQ(actions.log, (std::vector<std::string>{"template /tmp/TEMk2.TMP",
                                                     "remove /tmp/TEMk2.TMP", "start 1 1"}));

    actions.log.clear();
    actions.questions.clear();
    // These are cancelled as links but match neither import, so no question is asked and nothing
    // is downloaded.
    for (const char* nothing : {"tw:x", "twx", "twother://h/x"}) Panel().RunImport(nothing);
    EXPECT_TRUE(actions.questions.empty());
    EXPECT_TRUE(actions.log.empty());
}

// The gallery stays where it was, so the user may try again; the status bar says why.
TEST_F(PanelLogicTest, AFailedDownloadLoadsAppliesAndDeletesNothing) {
    // A failure that still names a path must not be taken for a file.
    const DownloadResult failures[] = {
        DownloadResult::Failed(Status::IOError("Connection refused")),
        DownloadResult::Failed(Status::IOError("Cancelled"), true),
        DownloadResult{Status::IOError("The temporary file could not be written"),
                       "/tmp/TEMgone.TMP", false},
    };
    for (const DownloadResult& failure : failures) {
        SCOPED_TRACE(failure.status.message());
        actions.downloads.clear();
        actions.downloadResult = failure;
        // Both kinds of import are tried with each failure. The second one reaching the download
        // shows that the first left no import pending.
        Panel().RunImport("twtemplate://h/t.qlt");
        Panel().RunImport("twmask://h/m.bmp");
        EXPECT_EQ(actions.downloads.size(), 2u);
        // An empty log means no import, no removal and no reload timer, even for the failure that
        // carries a path.
        EXPECT_TRUE(actions.log.empty());
        EXPECT_FALSE(Panel().Importing());
    }
}

// After an import the maze is what the user wants to see: the panel goes back to the news
// page at its own height. An import the user turned down at the save question leaves the
// gallery, and its file goes all the same.
TEST_F(PanelLogicTest, AnImportReturnsThePanelToItsNewsHeight) {
    actions.online = true;
    actions.heightLimit = 500;
    // Read before the gallery opens, so the parameters already hold the news height of 120 that
    // the import returns to.
    Panel().OnTitleChange("@1#30#120#300#20#5#[News]");
    Panel().ShowGallery(kTemplateGalleryQuery);
    Panel().OnDocumentComplete();
    // The window's limit of 500 is not applied to a gallery, which still asks for 10000.
    ASSERT_EQ(actions.heights.back(), std::make_pair(10000, 1));

    actions.log.clear();
    actions.importAccepted = false;
    Panel().RunImport("twtemplate://h/t.qlt");
    // The file is removed although the import was declined, and no reload is started, so the
    // gallery stays up.
    EXPECT_EQ(actions.log,
              (std::vector<std::string>{"template /tmp/TEMabc.TMP", "remove /tmp/TEMabc.TMP"}));
    EXPECT_EQ(Panel().galleryMode, 1);
    EXPECT_EQ(actions.heights.back(), std::make_pair(10000, 1));

    actions.importAccepted = true;
    actions.log.clear();
    Panel().RunImport("twtemplate://h/t.qlt");
    EXPECT_EQ(Panel().galleryMode, 0);
    // The height changes at once, before the news page has been loaded again.
    EXPECT_EQ(actions.heights.back(), std::make_pair(120, 120));
    EXPECT_EQ(actions.timers.at(PanelTimer::Reload), 1);
    Panel().OnTimer(PanelTimer::Reload);
    Panel().OnDocumentComplete();  // the news page, not a gallery
    EXPECT_EQ(actions.heights.back(), std::make_pair(120, 120));
}

// Offline, or with a server that does not give the page, the three online commands show our
// own page, at a height that leaves the maze in view, and the panel's pages come back later.
TEST_F(PanelLogicTest, OnlineCommandsWithoutTheServerShowOurOwnPage) {
    actions.timers = {{1, 5}, {2, 5}, {3, 5}};
    Panel().ShowGallery(kTemplateGalleryQuery);
    Panel().ShowGallery(kMaskGalleryQuery);
    Panel().ShowUpdatePage(0);
    EXPECT_EQ(actions.pages,
              (std::vector<std::string>{"offline:Template Gallery", "offline:Mask Gallery",
                                        "offline:program update page"}));
    EXPECT_EQ(Panel().galleryMode, 0);
    EXPECT_TRUE(actions.timers.empty());
    // The title is cut out of the generated page itself, so the test also shows that the panel can
    // read the title this page carries. The 7 is the length of the opening title tag.
    const std::string page = OfflinePageHtml({});
    const size_t open = page.find("<title>") + 7;
    Panel().OnTitleChange(page.substr(open, page.find("</title>") - open));
    Panel().OnDocumentComplete();
    EXPECT_EQ(actions.heights.back(), std::make_pair(kOfflinePageHeight, kOfflinePageHeight));
    // 300000 ms is 5 minutes, after which the panel tries its usual pages again.
    EXPECT_EQ(actions.timers.at(PanelTimer::Reload), 300000);
    // The user asked for it: it shows in a hidden panel too, until the next reload hides it.
    actions.visible = false;
    actions.heights.clear();
    Panel().ShowGallery(kTemplateGalleryQuery);
    Panel().OnDocumentComplete();
    EXPECT_EQ(actions.heights.back(), std::make_pair(kOfflinePageHeight, kOfflinePageHeight));
    Panel().OnTimer(PanelTimer::Reload);
    EXPECT_EQ(actions.heights.back(), std::make_pair(1, 0));
    actions.visible = true;

    // Online, but the server refuses: the gallery gives way to our page with the reason.
    actions.online = true;
    Panel().ShowGallery(kMaskGalleryQuery);
    EXPECT_EQ(Panel().galleryMode, 1);
    Panel().OnPageFailed("Connection refused");
    EXPECT_EQ(actions.pages.back(), "offline:Mask Gallery:Connection refused");
    EXPECT_EQ(Panel().galleryMode, 0);
    // A news page that fails gives way to the local pages.
    Panel().OnInitialUpdate();
    Panel().OnTimer(PanelTimer::Reload);
    EXPECT_EQ(actions.pages.back(), "http://127.0.0.1:9/redir.asp?LOC=info");
    Panel().OnPageFailed("Connection refused");
    EXPECT_EQ(actions.pages.back(), html.folder() + "P0.html");
}

// The connection check answers later; an answer that a newer navigation overtook is dropped,
// so a slow check cannot put the news page over a gallery the user opened meanwhile.
TEST_F(PanelLogicTest, AnAnswerOvertakenByANewerNavigationIsDropped) {
    actions.online = true;
    actions.deferChecks = true;
    Panel().OnInitialUpdate();
    Panel().ShowGallery(kTemplateGalleryQuery);
    EXPECT_TRUE(actions.pages.empty());
    // Answers the startup check first and the gallery's second. The startup answer is out of date
    // by then, so it fetches no version and sets no reload timer.
    actions.Answer();
    EXPECT_TRUE(actions.versionUrls.empty());
    EXPECT_EQ(actions.pages,
              std::vector<std::string>{"http://127.0.0.1:9/redir.asp?LOC=templates&VER=QX261"});
    EXPECT_FALSE(actions.HasTimer(PanelTimer::Reload));
    Panel().OnTimer(PanelTimer::Reload);
    Panel().ShowGallery(kMaskGalleryQuery);
    actions.Answer();
    EXPECT_EQ(actions.pages.back(), "http://127.0.0.1:9/redir.asp?LOC=MASKS&VER=QX261");
    // One page for each gallery: the reload whose check was overtaken loaded nothing.
    EXPECT_EQ(actions.pages.size(), 2u);
}

// Comment lines, lines with too few fields and empty lines are skipped, which leaves nine entries
// and TooFew. The nine stay in the list all the same, so the second load reaches 18 and passes.
TEST(IndexList, CommentsAndShortLinesDoNotCount) {
    TempFolder html;
    std::vector<std::string> lines = {"# comment", "PAGE|only|three", ""};
    for (int i = 0; i < 9; ++i) lines.push_back(IndexLine("P" + std::to_string(i)));
    lines.push_back("#" + IndexLine("commented"));
    html.WriteIndex(lines);
    std::vector<IndexEntry> list;
    EXPECT_EQ(LoadIndexFile(html.folder(), list), IndexLoadResult::TooFew);
    EXPECT_EQ(list.size(), 9u);
    // At a later load the entries already there count too.
    EXPECT_EQ(LoadIndexFile(html.folder(), list), IndexLoadResult::Ok);
    EXPECT_EQ(list.size(), 18u);
}

// The type decides the location, whatever its case: file puts the folder in front, http and ftp
// their scheme, and an unknown type leaves the text alone. With type and location both empty the
// result is the folder itself.
TEST(IndexList, FieldsAndLocationsByType) {
    std::vector<IndexEntry> list;
    ParseIndexList(
        "AD|42|x|||CODE1|t|||||file|a.html||rest|with|bars\r\n"
        "AD||x|||CODE2|t|||||Http|host/p.html||\n"
        "AD|7|x|||CODE3|t|||||FTP|host/f||\n"
        "AD|7|x|||CODE4|t|||||GOPHER|somewhere||\n"
        "AD|7|x|||CODE5|t||||||||",
        "/opt/t/html/", list);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].number, 42);
    EXPECT_EQ(list[0].code, "CODE1");
    EXPECT_EQ(list[0].location, "/opt/t/html/a.html");
    // Field 14 is the last one and takes the rest of the line, bars included; the line ending is
    // not part of it.
    EXPECT_EQ(list[0].fields[14], "rest|with|bars");
    // An empty number field reads as 0 and does not cause the line to be dropped.
    EXPECT_EQ(list[1].number, 0);
    EXPECT_EQ(list[1].location, "http://host/p.html");
    EXPECT_EQ(list[2].location, "ftp://host/f");
    EXPECT_EQ(list[3].location, "somewhere");
    EXPECT_EQ(list[4].location, "/opt/t/html/");
}

TEST_F(PanelLogicTest, ABrokenInstallationEndsTheProgramWithItsMessage) {
    RecordingActions a;
    PanelLogic missing(a, "http://127.0.0.1:9/", html.folder() + "nowhere/");
    missing.OnInitialUpdate();
    EXPECT_EQ(a.fatal, std::vector<std::string>{kIndexCannotReadMessage});
    // Replaces the ten entries from SetUp with one, so the file can be read but is too short.
    html.WriteIndex({IndexLine("ONLY")});
    RecordingActions b;
    PanelLogic tooFew(b, "http://127.0.0.1:9/", html.folder());
    tooFew.OnInitialUpdate();
    EXPECT_EQ(b.fatal, std::vector<std::string>{kIndexTooFewMessage});
    // FatalError returns here, so the panel must itself stop short of starting its timers.
    EXPECT_TRUE(b.timers.empty());
}

TEST(ShippedPages, TheListHasTenPagesThatExistAndTellTheirSize) {
    std::string folder = std::string(TARNWICK_SOURCE_DIR) + "/resources/html/";
    std::vector<IndexEntry> list;
    ASSERT_EQ(LoadIndexFile(folder, list), IndexLoadResult::Ok);
    EXPECT_GE(list.size(), 10u);
    for (const IndexEntry& e : list) {
        SCOPED_TRACE(e.code);
        std::ifstream page(e.location);
        ASSERT_TRUE(page) << e.location;
        std::string text((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
        size_t open = text.find("<title>");
        ASSERT_NE(open, std::string::npos);
        // Fresh for each page, so a height cannot carry over from the page before and hide a title
        // that lacks one.
        PageParameters p;
        EXPECT_TRUE(ApplyPageTitle(text.substr(open + 7, text.find("</title>") - open - 7), p));
        // A page with height 0 would load but leave the panel closed.
        EXPECT_GT(p.titleHeight, 0);
    }
}

}  // namespace
}  // namespace tarnwick

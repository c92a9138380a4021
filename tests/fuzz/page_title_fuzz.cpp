// libFuzzer harness: a page title from the web server through the title protocol, then
// through the panel's behaviour that acts on it (document complete, resizes, the three
// timers), with a stand-in for the window and the browser. Titles that do not start with "@"
// change nothing; what a title sets stays usable.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "online/core/page_title.h"
#include "online/core/panel_logic.h"

using namespace tarnwick;

namespace {

class FuzzActions : public PanelActions {
  public:
    void StartTimer(int id, int) override { FuzzCheck(id >= 1 && id <= 3); }
    void StopTimer(int id) override { FuzzCheck(id >= 1 && id <= 3); }
    void SetPanelHeight(int, int) override { ++heights; }
    int PanelMinHeight() override { return 20; }
    bool PanelVisible() override { return visible; }
    int PageHeightLimit() override { return 400; }
    void Navigate(const std::string& url) override { FuzzCheck(!url.empty()); }
    void ShowOfflinePage(const OfflinePage&) override {}
    void SetWindowText(const std::string&) override {}
    void CheckConnection(std::function<void(bool)> done) override { done(false); }
    void ShowMessage(const std::string&) override {}
    bool AskYesNo(const std::string&) override { return false; }
    void FatalError(const std::string&) override {}
    std::string ReadLastAd() override { return "NoLastCode"; }
    void WriteLastAd(const std::string&) override {}
    void FetchLatestVersion(const std::string&,
                            std::function<void(bool, const std::string&)> done) override {
        done(false, {});
    }
    void DownloadToFile(const std::string&, const std::string&,
                        std::function<void(const DownloadResult&)> done) override {
        done(DownloadResult::Failed(Status::IOError("offline")));
    }
    bool ImportMask(const std::string&) override { return false; }
    bool ImportTemplate(const std::string&) override { return false; }
    void RemoveFile(const std::string&) override {}

    bool visible = true;
    int heights = 0;
};

bool SameParameters(const PageParameters& a, const PageParameters& b) {
    return a.pageMode == b.pageMode && a.reloadPeriod == b.reloadPeriod &&
           a.titleHeight == b.titleHeight && a.expandHeight == b.expandHeight &&
           a.expandDelay == b.expandDelay && a.shrinkDelay == b.shrinkDelay &&
           a.messageText == b.messageText;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view title(reinterpret_cast<const char*>(data), size);
    PageParameters params;
    const PageParameters before = params;
    const bool applied = ApplyPageTitle(title, params);
    if (title.empty() || title[0] != '@') {
        FuzzCheck(!applied);
        FuzzCheck(SameParameters(params, before));
    }
    const std::string text = BracketText(title);
    FuzzCheck(text.size() <= title.size());
    FuzzCheck(text.find(']') == std::string::npos);
    // A second title on top of the first, as a reloading page gives.
    (void)ApplyPageTitle(title, params);

    FuzzActions actions;
    actions.visible = size % 2 == 0;
    PanelLogic panel(actions, "http://127.0.0.1:9/", "/nonexistent/html/");
    panel.OnTitleChange(std::string(title));
    panel.OnDocumentComplete();
    panel.OnSize(size % 3 == 0 ? 0 : 500);
    panel.OnTimer(PanelTimer::Expand);
    panel.OnTimer(PanelTimer::Shrink);
    panel.OnSize(5);
    panel.OnTimer(PanelTimer::Reload);
    panel.OnTitleChange(std::string(title));
    panel.OnDocumentComplete();
    return 0;
}

/*
 * Runs the panel as a state machine: events enter through the On methods and effects leave through
 * PanelActions. A reload navigates, the completed page starts the reload and expand timers, and an
 * expansion leads to a chain of shrink steps. galleryMode and the negative values of reloadPeriod
 * carry the gallery state between calls. OnInitialUpdate has to run first, since it fills the list
 * that the offline rotation reads.
 */
#include "online/core/panel_logic.h"

#include <cstdint>

#include "online/core/links.h"
#include "online/core/version_check.h"

namespace tarnwick {
namespace {

constexpr int kGalleryPeriod = 1200000;  // 20 minutes
constexpr int kShrinkStep = 50;

}  // namespace

PanelLogic::PanelLogic(PanelActions& actions, std::string serverBase, std::string htmlFolder)
    : actions_(actions), serverBase_(std::move(serverBase)), htmlFolder_(std::move(htmlFolder)) {}

std::string PanelLogic::ServerPage(const std::string& pathAndQuery) const {
    return ServerUrl(serverBase_, pathAndQuery);
}

void PanelLogic::StopAllTimers() {
    actions_.StopTimer(PanelTimer::Reload);
    actions_.StopTimer(PanelTimer::Expand);
    actions_.StopTimer(PanelTimer::Shrink);
}

void PanelLogic::OnInitialUpdate() {
    galleryMode = 0;
    IndexLoadResult loaded = LoadIndexFile(htmlFolder_, indexList);
    // The return matters when FatalError comes back, as a recording implementation does: no
    // connection check or timer may follow.
    if (loaded == IndexLoadResult::CannotRead) {
        actions_.FatalError(kIndexCannotReadMessage);
        return;
    }
    if (loaded == IndexLoadResult::TooFew) {
        actions_.FatalError(kIndexTooFewMessage);
        return;
    }
    connected = actions_.CheckConnection();
    if (connected)
        RunVersionCheck();
    else
        actions_.StartTimer(PanelTimer::Reload, 1);
}

void PanelLogic::RunVersionCheck() {
    std::string text;
    bool fetched = actions_.FetchLatestVersion(
        ServerPage(std::string("redir.asp?LOC=latestversion&VER=") + kVersionTag), text);
    if (!fetched || !IsNewerVersion(text)) {
        actions_.StartTimer(PanelTimer::Reload, 1);
        return;
    }
    if (updateOfferPending) {
        // Cleared before the navigation, so a repeated check does not offer the update again.
        updateOfferPending = false;
        ShowUpdatePage(1);
    }
}

void PanelLogic::ShowUpdatePage(int which) {
    galleryMode = 1;
    const char* query =
        which == 1 ? "redir.asp?LOC=latestdownload&VER=" : "redir.asp?LOC=CHECKUPDATE&VER=";
    actions_.Navigate(ServerPage(std::string(query) + kVersionTag));
    // A pending reload would replace the gallery page; OnDocumentComplete starts the timers again
    // with the gallery period.
    StopAllTimers();
}

void PanelLogic::ShowGallery(const std::string& query) {
    galleryMode = 1;
    actions_.Navigate(ServerPage("redir.asp?" + query + kVersionTag));
    StopAllTimers();
}

void PanelLogic::OnTimer(int id) {
    // Stopped before the event is handled, so that a case below can start the same timer again.
    actions_.StopTimer(id);
    connected = actions_.CheckConnection();
    switch (id) {
        case PanelTimer::Reload:
            // A hidden panel ends the cycle: with all three timers stopped, nothing reloads until
            // another event starts one.
            if (!actions_.PanelVisible()) {
                actions_.SetPanelHeight(1, 0);
                StopAllTimers();
            } else if (connected) {
                actions_.Navigate(ServerPage("redir.asp?LOC=info"));
                actions_.StopTimer(PanelTimer::Expand);
                actions_.StopTimer(PanelTimer::Shrink);
            } else {
                // The position is remembered as a code, not an index, so it survives added or
                // removed lines; a code no longer listed restarts at entry 0.
                int next = NextRotationIndex(indexList, actions_.ReadLastAd());
                if (next >= 0) {
                    actions_.Navigate(indexList[next].location);
                    actions_.WriteLastAd(indexList[next].code);
                }
                actions_.StopTimer(PanelTimer::Expand);
                actions_.StopTimer(PanelTimer::Shrink);
            }
            break;
        case PanelTimer::Expand:
            actions_.SetPanelHeight(params.expandHeight, params.expandHeight);
            actions_.StartTimer(PanelTimer::Shrink, params.shrinkDelay);
            break;
        // Truncation takes at least one pixel off a positive height, 400 to 360 to 324 and finally
        // 1 to 0, so the steps end unless a resize sets a new height.
        case PanelTimer::Shrink:
            // In 64 bits: a page title may set any height up to the limit of int.
            params.expandHeight = static_cast<int>(int64_t{params.expandHeight} * 9 / 10);
            // The minimum of 0 lets OnSize accept the smaller height and store it in expandHeight,
            // from which the next step continues.
            actions_.SetPanelHeight(params.expandHeight, 0);
            if (params.expandHeight > 0) actions_.StartTimer(PanelTimer::Shrink, kShrinkStep);
            break;
        default:
            break;
    }
}

void PanelLogic::OnTitleChange(const std::string& title) {
    if (title.empty() || title[0] != '@') return;
    actions_.SetWindowText(title);
    ApplyPageTitle(title, params);
}

void PanelLogic::OnSize(int height) {
    // The gallery ends in two steps: the first size change after its page completes turns -1 into
    // -2, and the next one asks for a reload. Testing -2 before -1 keeps one call from doing both.
    if (params.reloadPeriod == -2) {
        galleryMode = 0;
        actions_.StartTimer(PanelTimer::Reload, 1);
    }
    if (params.reloadPeriod == -1) params.reloadPeriod = -2;
    int minimum = actions_.PanelVisible() ? actions_.PanelMinHeight() : 0;
    if (height < minimum) {
        actions_.SetPanelHeight(minimum, minimum);
    } else if (minimum == 0) {
        actions_.StopTimer(PanelTimer::Shrink);
        params.expandHeight = height;
    }
}

void PanelLogic::OnDocumentComplete() {
    // The message comes before the timers start, so the time the user takes to close it does not
    // count towards the reload or expansion.
    if (params.pageMode == 2) actions_.ShowMessage(params.messageText);
    if (galleryMode == 1) {
        // Must precede SetPanelHeight below, whose own size change is the one that OnSize uses up
        // in going from -1 to -2.
        params.reloadPeriod = -1;
        actions_.StartTimer(PanelTimer::Reload, kGalleryPeriod);
        actions_.StartTimer(PanelTimer::Expand, kGalleryPeriod);
        actions_.SetPanelHeight(10000, 1);
    } else if (actions_.PanelVisible()) {
        // With "@1#30#120#400#20#5#" the panel takes 120 pixels now, grows to 400 after 20
        // seconds, begins to shrink 5 seconds later, and reloads after 30 minutes.
        actions_.StartTimer(PanelTimer::Reload, params.reloadPeriod);
        actions_.StartTimer(PanelTimer::Expand, params.expandDelay);
        actions_.SetPanelHeight(params.titleHeight, params.titleHeight);
    }
}

bool PanelLogic::OnBeforeNavigate(const std::string& address) {
    return ParseTwLink(address).isTw;
}

void PanelLogic::RunImport(const std::string& address) {
    TwLink link = ParseTwLink(address);
    // Other "tw" kinds are cancelled by OnBeforeNavigate too, but end here without a question.
    if (!link.IsImport() || importing_) return;
    // The question's modal loop and the download's wait deliver events; a second link
    // followed meanwhile is cancelled and dropped rather than run inside this one.
    importing_ = true;
    bool mask = link.kind == "MASK";
    std::string question = mask ? "Apply " + link.kind + " to current maze?"
                                : "Use " + link.kind + " as current maze?";
    if (actions_.AskYesNo(question)) {
        std::string path = actions_.DownloadToFile(link.downloadAddress, link.kind);
        // A failed download leaves no file of ours, so there is nothing to import or remove.
        if (path != kFailedDownload) {
            if (mask)
                actions_.ImportMask(path);
            else
                actions_.ImportTemplate(path);
            actions_.RemoveFile(path);
        }
        // Follows each accepted question, even after a failed download; a "no" leaves the page and
        // its timers alone.
        actions_.StartTimer(PanelTimer::Reload, 1);
    }
    importing_ = false;
}

}  // namespace tarnwick

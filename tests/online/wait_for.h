// The online services answer from the event loop; a test waits for the answer with the
// loop running, as the program's window would go on meanwhile.
#pragma once

#include <QTest>
#include <optional>
#include <string>

#include "online/core/links.h"
#include "online/online_services.h"
#include "online/web_fetcher.h"

namespace tarnwick::test {

// Long enough for any of the suite's time-outs on a loaded machine.
inline constexpr int kAnswerWaitMs = 120000;

inline FetchResult FetchAndWait(WebFetcher& fetcher, const std::string& url,
                                const std::string& agent = kAgentName) {
    std::optional<FetchResult> result;
    fetcher.Fetch(url, agent, nullptr, [&](FetchResult r) { result = std::move(r); });
    QTest::qWaitFor([&] { return result.has_value(); }, kAnswerWaitMs);
    return result.value_or(FetchResult{false, {}, "no answer", false});
}

// Fetches into text (emptied on failure); true when the body was read.
inline bool FetchAndWait(WebFetcher& fetcher, const std::string& url, std::string& text,
                         const std::string& agent = kAgentName) {
    FetchResult result = FetchAndWait(fetcher, url, agent);
    text = result.text;
    return result.ok;
}

inline DownloadResult DownloadAndWait(OnlineServices& services, const std::string& url,
                                      const std::string& prefix) {
    std::optional<DownloadResult> result;
    services.DownloadToFile(url, prefix, [&](DownloadResult r) { result = std::move(r); });
    QTest::qWaitFor([&] { return result.has_value(); }, kAnswerWaitMs);
    return result.value_or(DownloadResult::Failed(Status::IOError("no answer")));
}

inline bool CheckAndWait(OnlineServices& services) {
    std::optional<bool> answer;
    services.CheckConnection([&](bool online) { answer = online; });
    QTest::qWaitFor([&] { return answer.has_value(); }, kAnswerWaitMs);
    return answer.value_or(false);
}

}  // namespace tarnwick::test

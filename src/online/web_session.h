// WebSession: one HTTP session over Qt Network with a fixed agent name. It turns the
// request's progress into the status texts of the download session and shows them in a
// status window when one is set.
#pragma once

#include <QNetworkAccessManager>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <span>
#include <string>

namespace tarnwick {

class WebSession {
  public:
    WebSession(std::string agent, QWidget* statusWindow);
    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;
    ~WebSession();

    void Close();
    void ShowStatus(const std::string& text);
    // A progress notification, turned into its text (some show none).
    void OnStatusCallback(int code, std::span<const uint8_t> information = {});

    const std::string& agent() const { return agent_; }
    QNetworkAccessManager& network() { return *network_; }
    void setStatusWindow(QWidget* window) { statusWindow_ = window; }
    // The last text shown, for whoever wants it without a window.
    const std::string& lastStatus() const { return lastStatus_; }

  private:
    std::string agent_;
    QPointer<QWidget> statusWindow_;
    std::unique_ptr<QNetworkAccessManager> network_;
    std::string lastStatus_;
};

}  // namespace tarnwick

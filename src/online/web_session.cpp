/*
 * Holds the network manager behind a fetch and keeps the latest status text, copied to a window's
 * title when there is one.
 */
#include "online/web_session.h"

#include <QNetworkProxyFactory>

#include "online/core/session_status.h"

namespace tarnwick {

WebSession::WebSession(std::string agent, QWidget* statusWindow)
    : agent_(std::move(agent)),
      statusWindow_(statusWindow),
      network_(std::make_unique<QNetworkAccessManager>()) {
    // The system's own proxy settings, as a preconfigured session uses them.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    // Redirects are followed, except from https to http.
    network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

WebSession::~WebSession() {
    Close();
}

void WebSession::Close() {
    // Drops the cached connections but keeps the manager, so the destructor can repeat this after
    // an explicit Close.
    if (network_) network_->clearConnectionCache();
}

void WebSession::ShowStatus(const std::string& text) {
    lastStatus_ = text.substr(0, 511);
    if (statusWindow_) {
        statusWindow_->setWindowTitle(QString::fromStdString(lastStatus_));
        statusWindow_->repaint();
    }
}

void WebSession::OnStatusCallback(int code, std::span<const uint8_t> information) {
    if (auto text = StatusText(code, information)) ShowStatus(*text);
}

}  // namespace tarnwick

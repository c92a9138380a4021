/*
 * Fetches a web address into a string while the caller waits. FetchUrl opens a session if there is
 * none, starts the request and runs a local event loop, whose handlers report progress and collect
 * the body until the reply finishes. The handlers share the text, the running total and the
 * tooLarge flag, which they set when they abort an oversized body. Afterwards AnsweredByServer
 * separates a server's error page from a broken transfer.
 */
#include "online/web_fetcher.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "online/core/download_body.h"
#include "online/core/session_status.h"

namespace tarnwick {
namespace {

// A reply that carries an HTTP status was answered by the server: its body counts, even
// for a status such as 404.
bool AnsweredByServer(QNetworkReply& reply) {
    if (reply.error() == QNetworkReply::NoError) return true;
    bool hasStatus = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    int code = reply.error();
    // The status alone is not enough: a connection lost in the middle of a body has one too, but
    // its error code lies below this range. A 404 reply lies inside it and is accepted.
    bool httpLevel =
        code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownServerError;
    return hasStatus && httpLevel;
}

}  // namespace

bool WebFetcher::OpenSession(const std::string& agent, QWidget* statusWindow) {
    // An open session is closed first, so calling this directly is the way to change the agent
    // name.
    CloseSession();
    session_ = std::make_unique<WebSession>(agent, statusWindow);
    return session_ != nullptr;
}

void WebFetcher::CloseSession() {
    if (!session_) return;
    session_->Close();
    session_.reset();
}

bool WebFetcher::FetchUrl(const std::string& url, std::string& text, const std::string& agent,
                          QWidget* statusWindow) {
    text.clear();
    if (!session_ && !OpenSession(agent, statusWindow)) return false;
    // A null window leaves the one set earlier in use.
    if (statusWindow) session_->setStatusWindow(statusWindow);

    QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != "http" && scheme != "https") || address.host().isEmpty()) {
        session_->ShowStatus("The URL does not use a recognized protocol");
        return false;
    }
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(session_->agent()));
    // The time-out starts again whenever bytes move, so a slow but steady transfer is not cut off.
    request.setTransferTimeout(stallTimeoutMs);

    session_->OnStatusCallback(SessionStatus::HandleCreated);
    session_->OnStatusCallback(SessionStatus::SendingRequest);
    QNetworkReply* reply = session_->network().get(request);
    QElapsedTimer clock;
    clock.start();
    bool tooLarge = false;
    int64_t total = 0;

    QEventLoop loop;
    auto readAvailable = [&] {
        while (!tooLarge && reply->bytesAvailable() > 0) {
            QByteArray piece = reply->read(kReadChunkBytes);
            if (piece.isEmpty()) break;
            total += piece.size();
            // Checked before the piece is appended, so text does not take in the excess. With a
            // bound of 100 bytes and 90 already read, a piece of 20 makes 110 and aborts the
            // reply.
            if (static_cast<size_t>(total) > maxBytes) {
                tooLarge = true;
                reply->abort();
                break;
            }
            AppendReadBytes(text, std::string_view(piece.constData(), size_t(piece.size())));
            // Whole seconds are passed on: 2500 ms count as 2.
            session_->ShowStatus(ReadProgressText(total, clock.elapsed() / 1000));
        }
    };
    // The loop is the context object of these connections, so the lambdas, which hold references
    // to local variables, cannot be called once it is gone.
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, &loop,
                     [&] { session_->OnStatusCallback(SessionStatus::ConnectingToServer); });
    QObject::connect(reply, &QNetworkReply::requestSent, &loop,
                     [&] { session_->OnStatusCallback(SessionStatus::RequestSent); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        session_->OnStatusCallback(SessionStatus::ResponseReceived);
        // A body announced over the bound is refused at its head, not after the server
        // has sent it or stalled.
        bool known = false;
        const qlonglong announced =
            reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // A reply without a length header leaves known false; its size is then checked only as the
        // pieces are read.
        if (known && announced > 0 && static_cast<unsigned long long>(announced) > maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, readAvailable);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished would not emit finished again, and the loop would wait
    // forever.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Takes whatever is still buffered after the last readyRead.
    readAvailable();

    bool ok = !tooLarge && AnsweredByServer(*reply);
    if (!ok) {
        text.clear();
        session_->ShowStatus(tooLarge
                                 ? std::string("The download is larger than the program accepts")
                                 : reply->errorString().left(255).toStdString());
    } else {
        session_->ShowStatus("");
    }
    delete reply;
    return ok;
}

}  // namespace tarnwick

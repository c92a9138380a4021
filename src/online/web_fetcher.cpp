/*
 * Downloads the body of an http or https address into a string without blocking, bounded in size,
 * in silence and in total time. Fetch ends the transfer under way, sends the request and connects
 * handlers that run from the event loop; the state of that one download lives in a Transfer. A
 * stop decided here first sets Transfer::end and then aborts the reply, whose finished handler
 * picks the error text from it. Finish takes the transfer apart before it hands the result to the
 * callback.
 */
#include "online/web_fetcher.h"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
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
    // A 404 arrives as ContentNotFoundError, which lies inside this range. A connection lost in
    // mid-body also has a status, but its code is below the range, so the partial text is not
    // taken for an answer.
    bool httpLevel =
        code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownServerError;
    return hasStatus && httpLevel;
}

std::string Seconds(int ms) {
    // Rounds up, so a limit under a second does not read as 0 s: 1500 ms gives 2499 / 1000 = 2 s,
    // and 60000 ms stays 60 s.
    return std::to_string((ms + 999) / 1000) + " s";
}

}  // namespace

struct WebFetcher::Transfer {
    QNetworkReply* reply = nullptr;
    QTimer limit;
    QElapsedTimer clock;
    std::string text;
    int64_t total = 0;
    Done done;
    // None means that nothing here stopped the reply: it ended by itself, by a network error or by
    // the stall time-out.
    enum class End { None, TooLarge, TimeLimit, Cancelled } end = End::None;
};

WebFetcher::WebFetcher() = default;

WebFetcher::~WebFetcher() {
    if (transfer_) {
        // Dropping the callback first keeps Cancel from calling into an owner that is being
        // destroyed. The session closes last because the finished handler still shows a status
        // through it.
        transfer_->done = nullptr;
        Cancel();
    }
    CloseSession();
}

bool WebFetcher::OpenSession(const std::string& agent, QWidget* statusWindow) {
    CloseSession();
    session_ = std::make_unique<WebSession>(agent, statusWindow);
    return session_ != nullptr;
}

void WebFetcher::CloseSession() {
    if (!session_) return;
    session_->Close();
    session_.reset();
}

void WebFetcher::Cancel() {
    if (!transfer_) return;
    // Set before abort, which emits finished at once; the handler reads it there.
    transfer_->end = Transfer::End::Cancelled;
    transfer_->reply->abort();
    // The reply reports its end from abort(); should it not, the fetch ends here.
    if (transfer_) Finish(FetchResult{false, {}, "Cancelled", true});
}

void WebFetcher::Fetch(const std::string& url, const std::string& agent, QWidget* statusWindow,
                       Done done) {
    Cancel();
    if (!session_ && !OpenSession(agent, statusWindow)) {
        done(FetchResult{false, {}, "no session", false});
        return;
    }
    if (statusWindow) session_->setStatusWindow(statusWindow);

    QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != "http" && scheme != "https") || address.host().isEmpty()) {
        const std::string error = "The URL does not use a recognized protocol";
        session_->ShowStatus(error);
        done(FetchResult{false, {}, error, false});
        return;
    }
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(session_->agent()));
    // This time-out starts again whenever bytes move, so a steady trickle does not trip it;
    // t.limit bounds the whole.
    request.setTransferTimeout(stallTimeoutMs);

    session_->OnStatusCallback(SessionStatus::HandleCreated);
    session_->OnStatusCallback(SessionStatus::SendingRequest);
    transfer_ = std::make_unique<Transfer>();
    Transfer& t = *transfer_;
    t.done = std::move(done);
    t.reply = session_->network().get(request);
    // What the server sends waits in the reply only until it is read here.
    t.reply->setReadBufferSize(qint64(kReadChunkBytes) * 64);
    t.clock.start();
    t.limit.setSingleShot(true);
    QObject::connect(&t.limit, &QTimer::timeout, t.reply, [this] {
        transfer_->end = Transfer::End::TimeLimit;
        transfer_->reply->abort();
    });
    t.limit.start(std::max(1, timeLimitMs));

    QNetworkReply* reply = t.reply;
    auto readAvailable = [this, reply] {
        Transfer& t = *transfer_;
        while (t.end == Transfer::End::None && reply->bytesAvailable() > 0) {
            QByteArray piece = reply->read(kReadChunkBytes);
            if (piece.isEmpty()) break;
            t.total += piece.size();
            // Checked before the append, so the piece that crosses the bound is not stored;
            // exactly maxBytes still passes. The abort can run finished and free the transfer,
            // hence t is not touched after it.
            if (static_cast<size_t>(t.total) > maxBytes) {
                t.end = Transfer::End::TooLarge;
                reply->abort();
                break;
            }
            AppendReadBytes(t.text, std::string_view(piece.constData(), size_t(piece.size())));
            session_->ShowStatus(ReadProgressText(t.total, t.clock.elapsed() / 1000));
        }
    };
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, reply,
                     [this] { session_->OnStatusCallback(SessionStatus::ConnectingToServer); });
    QObject::connect(reply, &QNetworkReply::requestSent, reply,
                     [this] { session_->OnStatusCallback(SessionStatus::RequestSent); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this, reply] {
        session_->OnStatusCallback(SessionStatus::ResponseReceived);
        // A body announced over the bound is refused at its head, not after the server
        // has sent it or stalled.
        bool known = false;
        const qlonglong announced =
            reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // Content-Length may be absent; the count in readAvailable then does the job alone.
        if (known && announced > 0 && static_cast<unsigned long long>(announced) > maxBytes &&
            transfer_->end == Transfer::End::None) {
            transfer_->end = Transfer::End::TooLarge;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, readAvailable);
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, readAvailable] {
        // Bytes that came with the end may still lie in the reply. Reading them can set TooLarge,
        // so the outcome is judged only afterwards.
        readAvailable();
        Transfer& t = *transfer_;
        FetchResult result;
        result.ok = t.end == Transfer::End::None && AnsweredByServer(*reply);
        switch (t.end) {
            case Transfer::End::TooLarge:
                result.error = "The download is larger than the program accepts";
                break;
            case Transfer::End::TimeLimit:
                result.error = "The server took longer than " + Seconds(timeLimitMs);
                break;
            case Transfer::End::Cancelled:
                result.error = "Cancelled";
                result.cancelled = true;
                break;
            case Transfer::End::None:
                // The stall time-out aborts the reply without touching end, so it shows up here as
                // OperationCanceledError.
                if (!result.ok)
                    result.error = reply->error() == QNetworkReply::OperationCanceledError
                                       ? "The server sent nothing for " + Seconds(stallTimeoutMs)
                                       : reply->errorString().left(255).toStdString();
                break;
        }
        if (result.ok) result.text = std::move(t.text);
        session_->ShowStatus(result.error);
        Finish(std::move(result));
    });
}

void WebFetcher::Finish(FetchResult result) {
    // The transfer goes before its callback, which may start the next one; the buffers of a
    // failed one are given back with it.
    std::unique_ptr<Transfer> t = std::move(transfer_);
    t->limit.stop();
    // Finish can run inside one of the reply's own signals, so the reply is cut off from the
    // handlers and deleted later, not here.
    t->reply->disconnect();
    t->reply->deleteLater();
    Done done = std::move(t->done);
    t.reset();
    if (done) done(std::move(result));
}

}  // namespace tarnwick

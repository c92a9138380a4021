// A small HTTP/1.1 server on 127.0.0.1 and a free port, in the test's own thread: it answers
// while the code under test waits in its event loop, and records every request it gets.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <string>
#include <vector>

namespace tarnwick::test {

// Parses request heads as they arrive on Qt's signals, so nothing is answered unless the test's
// thread runs an event loop. Serve gathers bytes per socket in pending_, appends each complete
// head to requests and answers from routes_. Routes are read at that moment, so one replaced
// between two requests changes the second answer.
class LocalHttpServer : public QObject {
  public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/html; charset=utf-8";
    };
    struct Request {
        QByteArray method, target;
        QMap<QByteArray, QByteArray> headers;  // names in lower case
    };

    LocalHttpServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { Serve(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    // "http://127.0.0.1:PORT/"
    std::string Base() const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/";
    }
    quint16 Port() const { return server_.serverPort(); }

    // The reply for a path with its query ("/redir.asp?LOC=info"); others get a 404 page.
    void Route(const QByteArray& target, Reply reply) { routes_[target] = std::move(reply); }
    void Route(const QByteArray& target, const QByteArray& body, int status = 200) {
        routes_[target] = Reply{status, body};
    }

    std::vector<Request> requests;
    int CountOf(const QByteArray& target) const {
        int n = 0;
        // The match is exact, query included: "/a?x=1" does not count for "/a".
        for (const Request& r : requests) n += r.target == target;
        return n;
    }

  private:
    void Serve(QTcpSocket* socket) {
        QByteArray& buffer = pending_[socket];
        buffer += socket->readAll();
        for (;;) {
            int end = buffer.indexOf("\r\n\r\n");
            // A head may arrive in pieces; the part read so far stays in pending_ until the next
            // readyRead. The loop also answers several heads that came in one read, in order.
            if (end < 0) return;
            QByteArray head = buffer.left(end);
            buffer.remove(0, end + 4);
            QList<QByteArray> lines = head.split('\n');
            Request request;
            QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            for (int i = 1; i < lines.size(); ++i) {
                int colon = lines[i].indexOf(':');
                // The first colon splits the line, so "Host: a:80" gives host and a:80. Lines
                // without a name are skipped, and a repeated name keeps its last value.
                if (colon > 0)
                    request.headers[lines[i].left(colon).trimmed().toLower()] =
                        lines[i].mid(colon + 1).trimmed();
            }
            // Recorded before the route is looked up, so requests answered with 404 count too.
            requests.push_back(request);
            Reply reply =
                routes_.value(request.target, Reply{404, "<html><body>not here</body></html>"});
            // The socket stays open after the reply, so the client needs Content-Length to know
            // where the body ends.
            QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) +
                             " X\r\nContent-Type: " + reply.contentType +
                             "\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                             "\r\nCache-Control: no-store\r\n\r\n" + reply.body;
            socket->write(out);
        }
    }

    QTcpServer server_;
    QMap<QByteArray, Reply> routes_;
    QMap<QTcpSocket*, QByteArray> pending_;
};

}  // namespace tarnwick::test

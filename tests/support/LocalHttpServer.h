#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace vqtest {

// One request as the server received it.
struct HttpRequestSeen {
    QByteArray method;
    QString target;  // path and query, as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;  // first one with that name, any case; "" when none
};

// What the server answers. `hang` accepts the request and never answers (for time-outs).
struct HttpAnswer {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "text/plain; charset=utf-8";
    bool hang = false;
};

// A small HTTP/1.1 server on 127.0.0.1 (a free port) for tests of code that makes requests. It
// runs on the test's thread, so it answers while the code under test runs an event loop. Answers
// come from the queue in order, then from the handler; without either it answers 404.
class LocalHttpServer : public QObject {
public:
    LocalHttpServer();
    ~LocalHttpServer() override;

    quint16 port() const;
    QString baseUrl() const;  // "http://127.0.0.1:PORT", no trailing "/"

    void Queue(HttpAnswer answer);
    void SetHandler(std::function<HttpAnswer(const HttpRequestSeen&)> handler);

    const std::vector<HttpRequestSeen>& requests() const { return requests_; }

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const HttpAnswer& answer);

    QTcpServer* server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    std::deque<HttpAnswer> queue_;
    std::function<HttpAnswer(const HttpRequestSeen&)> handler_;
    std::vector<HttpRequestSeen> requests_;
};

}  // namespace vqtest

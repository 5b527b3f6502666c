/*
 * Serves canned HTTP answers to code under test and keeps the requests it received. Each
 * connection's bytes gather in buffers_ until readFrom finds a whole request, which is recorded,
 * paired with a reply and passed to answer. Everything is driven by socket signals, so nothing
 * moves unless the thread's event loop runs.
 */
#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace vqtest {

namespace {

QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 428: return "Precondition Required";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

}  // namespace

QByteArray HttpRequestSeen::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

LocalHttpServer::LocalHttpServer() : server_(new QTcpServer(this)) {
    server_->listen(QHostAddress::LocalHost, 0);
    connect(server_, &QTcpServer::newConnection, this, &LocalHttpServer::accept);
}

LocalHttpServer::~LocalHttpServer() = default;

quint16 LocalHttpServer::port() const {
    return server_->serverPort();
}

QString LocalHttpServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void LocalHttpServer::Queue(HttpAnswer answer) {
    queue_.push_back(std::move(answer));
}

void LocalHttpServer::SetHandler(std::function<HttpAnswer(const HttpRequestSeen&)> handler) {
    handler_ = std::move(handler);
}

void LocalHttpServer::accept() {
    // One signal may stand for several waiting connections, so the loop takes them all.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The buffer is keyed by the socket's address and must go with it, or a later socket
            // at that address could inherit old bytes. Deletion is deferred because the socket is
            // still emitting this signal.
            buffers_.remove(socket);
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::readFrom(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return;

    HttpRequestSeen request;
    // Splitting at the line feed leaves a carriage return on the lines, which trimmed() removes.
    // value() gives an empty item where a malformed request line has too few parts.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = QString::fromUtf8(first.value(1));
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0) continue;
        const QByteArray name = lines[i].left(colon).trimmed();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) length = value.toLongLong();
    }
    // With headerEnd 50 and length 10 the request needs 64 bytes. Until they are there, nothing is
    // recorded, and the next readyRead parses the headers again from the start.
    if (buffer.size() < headerEnd + 4 + length) return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.remove(0, headerEnd + 4 + length);
    // Recorded before the reply is chosen, so a handler already finds this request in requests().
    requests_.push_back(request);

    HttpAnswer reply;
    if (!queue_.empty()) {
        reply = queue_.front();
        queue_.pop_front();
    } else if (handler_) {
        reply = handler_(request);
    } else {
        reply.status = 404;
        reply.body = "not found";
    }
    answer(socket, reply);
}

void LocalHttpServer::answer(QTcpSocket* socket, const HttpAnswer& reply) {
    // The socket stays open with nothing written, so the client waits until it gives up.
    if (reply.hang) return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += reply.body;
    socket->write(out);
    // Closes only after the pending bytes are written, so the reply is not cut short.
    socket->disconnectFromHost();
}

}  // namespace vqtest

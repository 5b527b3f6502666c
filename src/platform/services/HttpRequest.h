#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace vb {

// A synchronous HTTP request with the shape of the Windows request object the suite uses: Open,
// SetTimeouts, SetRequestHeader, Send, then Status and ResponseText. Send runs a local event loop
// until the answer, a failure or a time-out; the user interface keeps painting meanwhile.
//
// Time-outs, in milliseconds (0 or less: no limit): `resolve` until the connection starts,
// `connect` and `send` together until the request is out, `receive` for each wait for data of the
// answer. Failures raise the request object's errors:
//   kHttpErrorTimeout       the operation timed out
//   kHttpErrorNameNotResolved  the server name could not be resolved
//   kHttpErrorCannotConnect the connection could not be made or was lost
//   kHttpErrorSecure        a secure-connection failure
//   kHttpErrorInvalidUrl    not an http or https address
// Any answer with a status (4xx and 5xx included) is not a failure: read Status.
class HttpRequest {
public:
    HttpRequest();
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    void Open(const QString& method, const QString& url);
    void SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs);
    void SetRequestHeader(const QString& name, const QString& value);
    void Send(const QByteArray& body = {});

    int Status() const { return status_; }
    QString StatusText() const { return statusText_; }
    QByteArray ResponseBody() const { return body_; }
    // The body decoded by the charset the answer declares (UTF-8 when it declares none).
    QString ResponseText() const;

private:
    QString method_;
    QString url_;
    QList<QPair<QByteArray, QByteArray>> headers_;
    int resolveMs_ = 0;
    int connectMs_ = 60000;
    int sendMs_ = 30000;
    int receiveMs_ = 30000;
    int status_ = 0;
    QString statusText_;
    QByteArray contentType_;
    QByteArray body_;
};

constexpr long kHttpErrorTimeout = -2147012894;         // 0x80072EE2
constexpr long kHttpErrorNameNotResolved = -2147012889;  // 0x80072EE7
constexpr long kHttpErrorCannotConnect = -2147012867;    // 0x80072EFD
constexpr long kHttpErrorSecure = -2147012721;          // 0x80072F8F
constexpr long kHttpErrorInvalidUrl = -2147012891;      // 0x80072EE5

}  // namespace vb

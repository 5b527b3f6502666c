/*
 * Sends one HTTP request and blocks its caller until there is an answer or an error. Open sets the
 * address and clears the headers and the previous answer, so headers must be added after it and
 * before Send. Send waits in a local event loop under a timer, then either stores status, headers
 * of interest and body or throws a VbError with a kHttpError number. ResponseText decodes the
 * stored body on demand.
 */
#include "HttpRequest.h"

#include "Cp1252.h"
#include "VbError.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

namespace vb {

namespace {

const QString kSource = QStringLiteral("WinHttp.WinHttpRequest");

[[noreturn]] void fail(long number, const QString& description) {
    throw VbError(number, description, kSource);
}

[[noreturn]] void failTimeout() {
    fail(kHttpErrorTimeout, QStringLiteral("Se agotó el tiempo de espera de la operación"));
}

// The cases need no break because fail and failTimeout do not return. An error without a case of
// its own counts as a connection failure.
[[noreturn]] void failFor(QNetworkReply::NetworkError error, const QString& detail) {
    switch (error) {
        case QNetworkReply::HostNotFoundError:
            fail(kHttpErrorNameNotResolved, QStringLiteral("No se pudo resolver el nombre o la dirección del servidor"));
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:
            failTimeout();
        case QNetworkReply::SslHandshakeFailedError:
        case QNetworkReply::UnknownProxyError:
            fail(kHttpErrorSecure, QStringLiteral("Error de seguridad: ") + detail);
        default:
            fail(kHttpErrorCannotConnect,
                 QStringLiteral("No se puede establecer una conexión con el servidor (") + detail + QLatin1Char(')'));
    }
}

}  // namespace

HttpRequest::HttpRequest() = default;
HttpRequest::~HttpRequest() = default;

// The time-outs are kept from one request to the next; they belong to the object, not to the
// address.
void HttpRequest::Open(const QString& method, const QString& url) {
    method_ = method.trimmed().toUpper();
    url_ = url.trimmed();
    headers_.clear();
    status_ = 0;
    statusText_.clear();
    contentType_.clear();
    body_.clear();
}

void HttpRequest::SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) {
    resolveMs_ = resolveMs;
    connectMs_ = connectMs;
    sendMs_ = sendMs;
    receiveMs_ = receiveMs;
}

void HttpRequest::SetRequestHeader(const QString& name, const QString& value) {
    headers_.append({name.toUtf8(), value.toUtf8()});
}

void HttpRequest::Send(const QByteArray& body) {
    const QUrl url(url_, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Checked before any network work starts. An address without a scheme, such as "example.com",
    // is refused here, and so is a Send without a prior Open, since the method is still empty.
    if (method_.isEmpty() || !url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        fail(kHttpErrorInvalidUrl, QStringLiteral("La dirección URL no es válida"));

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // setRawHeader replaces an earlier value, so when a name was added twice the last one is sent.
    for (const auto& [name, value] : headers_) request.setRawHeader(name, value);
    QNetworkReply* reply = manager.sendCustomRequest(request, method_.toUtf8(), body);

    // One timer, re-armed with the budget of the phase the request is in.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    auto arm = [&timer](int ms) {
        if (ms > 0)
            timer.start(ms);
        else
            timer.stop();
    };
    // abort makes the reply emit finished, which ends the loop below. The flag tells this abort
    // apart from other cancellations.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // With the default limits this phase gets 60000 + 30000 = 90000 ms. If either part is
    // unlimited, the sum is too, and 0 stops the timer.
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, &loop,
                     [&] { arm(connectMs_ > 0 && sendMs_ > 0 ? connectMs_ + sendMs_ : 0); });
    QObject::connect(reply, &QNetworkReply::requestSent, &loop, [&] { arm(receiveMs_); });
    // Each piece of data restarts the wait, so a long download may take more than receiveMs_ in
    // total as long as data keeps coming.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&] { arm(receiveMs_); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    arm(resolveMs_);
    // A reply that has already finished will not emit the signal again, and the loop would then
    // wait without end.
    if (!reply->isFinished()) loop.exec();
    timer.stop();

    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Tested before the status: a time-out in the middle of the body can leave a valid status code
    // with incomplete data.
    if (timedOut) failTimeout();
    // The status code decides, not error(), because Qt also reports an error for answers such as
    // 404. When Send throws, the answer fields keep their earlier values.
    if (!code.isValid()) failFor(reply->error(), reply->errorString());
    status_ = code.toInt();
    statusText_ = QString::fromUtf8(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    contentType_ = reply->rawHeader("Content-Type");
    body_ = reply->readAll();
}

// Parameter names match in any letter case and quotes are removed, so charset="Windows-1252" goes
// to FromCp1252. If several charsets are given the last one counts, and one the decoder does not
// know falls back to UTF-8.
QString HttpRequest::ResponseText() const {
    QByteArray charset;
    for (const QByteArray& part : contentType_.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.toLower().startsWith("charset=")) charset = p.mid(8).trimmed().replace('"', "");
    }
    const QByteArray name = charset.toLower();
    if (name == "windows-1252" || name == "cp1252") return FromCp1252(body_);
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) return decoder.decode(body_);
    }
    return QString::fromUtf8(body_);
}

}  // namespace vb

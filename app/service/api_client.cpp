// app/service API client on QNetworkAccessManager.
#include "app/service/api_client.h"

#include "app/core/task.h"
#include "app/service/account_exception.h"
#include "app/service/envelope.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace zrv::app {

namespace {

constexpr qint64 CHUNK_BYTES = 65536;

AccountException networkError(const QString& message)
{
    return AccountException(account_error::NETWORK, message, 0);
}

// Reply errors that only restate an HTTP status the service answered with;
// the answer itself is the result then.
bool isStatusError(QNetworkReply::NetworkError error)
{
    // These are Qt's error codes, not HTTP statuses: a 404 arrives as ContentNotFoundError, 203,
    // and a 503 as ServiceUnavailableError, 403. A 400 arrives as ProtocolInvalidOperationError,
    // 302, which lies outside both ranges and so is named on its own.
    const int code = int(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499)
        || error == QNetworkReply::ProtocolInvalidOperationError;
}

// One request in flight: its reply, the timer of the wait it is in, and the
// promise the caller holds. Deletes itself when the reply has finished.
class Exchange : public QObject {
public:
    // Expects a reply that was issued just now, since the open wait starts here. Qt reports
    // progress through the event loop, so connecting after the request was issued misses no
    // signal.
    Exchange(QNetworkReply* reply, const ApiWaits& waits, Milliseconds responseWait, Milliseconds readWait)
        : m_reply(reply)
        , m_responseWait(responseWait)
        , m_readWait(readWait)
    {
        // The reply stays the manager's child, so a client destroyed with
        // requests in flight tears them down in the manager's order.
        m_promise.start();
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Set before the abort, because aborting makes the reply emit finished, and finish
            // reads this flag. Without it the cancelled reply would be reported as unreachable
            // instead of timed out.
            m_timedOut = true;
            m_reply->abort();
        });
        // Any sign that the request is on its way ends the open wait.
        connect(m_reply, &QNetworkReply::encrypted, this, [this] { enter(Phase::response); });
        connect(m_reply, &QNetworkReply::requestSent, this, [this] { enter(Phase::response); });
        connect(m_reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
            if (sent > 0)
                enter(Phase::response);
        });
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { enter(Phase::body); });
        connect(m_reply, &QNetworkReply::readyRead, this, [this] { enter(Phase::body); });
        connect(m_reply, &QNetworkReply::finished, this, [this] { finish(); });
        m_timer.start(waits.open);
    }

    QFuture<ApiResponse> future() { return m_promise.future(); }

private:
    enum class Phase { open, response, body };

    void enter(Phase phase)
    {
        // Phases only move forward, though one may be skipped, and a repeated signal does not
        // restart the timer. A long body arriving in pieces therefore gets one read wait in total,
        // and the waits add up to a limit: 10 + 20 + 20 = 50 s by default without a raw body.
        if (phase <= m_phase || m_reply->isFinished())
            return;
        m_phase = phase;
        m_timer.start(phase == Phase::response ? m_responseWait : m_readWait);
    }

    void finish()
    {
        m_timer.stop();
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QNetworkReply::NetworkError error = m_reply->error();
        // Tested first: a stall in the middle of the body leaves a valid status such as 200 on the
        // aborted reply, yet the caller must get the timeout.
        if (m_timedOut) {
            fail(networkError(account_error::NETWORK_TIMEOUT));
        } else if (status.isValid() && (error == QNetworkReply::NoError || isStatusError(error))) {
            // A connection error after the headers leaves a status but fails the test above, so
            // the part of the body received by then is not passed on as an answer.
            m_promise.addResult(ApiResponse { status.toInt(), m_reply->readAll() });
        } else if (error == QNetworkReply::SslHandshakeFailedError) {
            fail(networkError(account_error::NETWORK_TLS));
        } else {
            // Socket failures, and HTTP protocol failures such as a broken
            // status line.
            fail(networkError(account_error::NETWORK_UNREACHABLE));
        }
        m_promise.finish();
        // Both deletions wait for the event loop because this runs inside a signal of the reply;
        // deleting either object at once would destroy it while still in use.
        m_reply->deleteLater();
        deleteLater();
    }

    void fail(const AccountException& error) { m_promise.setException(std::make_exception_ptr(error)); }

    QNetworkReply* m_reply;
    Milliseconds m_responseWait;
    Milliseconds m_readWait;
    QTimer m_timer;
    Phase m_phase = Phase::open;
    bool m_timedOut = false;
    QPromise<ApiResponse> m_promise;
};

} // namespace

Milliseconds requestTimeoutFor(const std::optional<RawBody>& rawBody, const ApiWaits& waits)
{
    if (!rawBody)
        return waits.response;
    // The integer division counts whole chunks only: 65535 bytes add nothing, while 200000 bytes
    // hold 3 chunks and give 20 + 3 = 23 s by default.
    return waits.response + waits.perChunk * (rawBody->bytes.size() / CHUNK_BYTES);
}

ApiClient::ApiClient(QString baseUrl, QString userAgent, IdentityLoader identity, QObject* parent)
    : QObject(parent)
    , m_baseUrl(std::move(baseUrl))
    , m_userAgent(std::move(userAgent))
    , m_identity(std::move(identity))
{
}

QFuture<std::optional<QString>> ApiClient::ensureDeviceHeaders()
{
    // The MAC value doubles as the mark of a completed load. It is assigned last below, so a throw
    // in any step leaves it empty and the next request tries again.
    if (m_deviceMacHeader)
        return readyTask(m_deviceMacHeader);
    // The lambda takes the future rather than its value, so a failed load enters it too and
    // result() rethrows the failure into the catch.
    return startTask<DeviceIdentity>(m_identity).then(continuationContext(), boundTo(this, [this](QFuture<DeviceIdentity> done) {
        try {
            const DeviceIdentity identity = done.result();
            m_deviceNameHeader = deviceNameForHeader(identity.name);
            m_deviceMacHeader = deviceMacFromId(identity.deviceId);
        } catch (...) {
            // Without an identity the request goes out without the device
            // headers; the next request asks again.
        }
        return m_deviceMacHeader;
    }));
}

QFuture<ApiResponse> ApiClient::sendRequest(ApiRequest request)
{
    if (request.jsonBody && request.rawBody)
        return failedTask<ApiResponse>(std::make_exception_ptr(std::invalid_argument("a request has one body at most")));
    return ensureDeviceHeaders()
        .then(continuationContext(), boundTo(this, [this, request = std::move(request)](const std::optional<QString>&) { return startExchange(request); }))
        .unwrap();
}

QNetworkRequest ApiClient::baseRequest(const QUrl& url) const
{
    QNetworkRequest request(url);
    // With the manual policy a 302 finishes without an error and keeps its status, so finish hands
    // it over like any other answer.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (!m_extraCas.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(m_extraCas);
        request.setSslConfiguration(tls);
    }
    request.setRawHeader("user-agent", m_userAgent.toUtf8());
    return request;
}

QFuture<ApiResponse> ApiClient::fetchAddress(const QUrl& address, const QString& accept)
{
    // The scheme test matters because the network manager also serves local schemes such as file;
    // a relative address fails it too, having no scheme.
    if (!address.isValid() || address.host().isEmpty()
        || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
        return failedTask<ApiResponse>(std::make_exception_ptr(std::invalid_argument("not a web address")));
    QNetworkRequest request = baseRequest(address);
    request.setRawHeader("accept", accept.toUtf8());
    auto* exchange = new Exchange(m_network.get(request), m_waits, m_waits.response, m_waits.read);
    exchange->setParent(this);
    return exchange->future();
}

QFuture<ApiResponse> ApiClient::startExchange(const ApiRequest& call)
{
    // Base and path are joined as text, so the path needs its leading slash and must already be
    // percent-encoded: StrictMode rejects malformed input instead of repairing it.
    const QUrl url(m_baseUrl + call.path, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return failedTask<ApiResponse>(std::make_exception_ptr(std::invalid_argument("not a service address")));

    QNetworkRequest request = baseRequest(url);
    request.setRawHeader("accept", call.accept.toUtf8());
    if (m_deviceMacHeader)
        request.setRawHeader("X-Device-Mac", m_deviceMacHeader->toLatin1());
    if (m_deviceNameHeader)
        request.setRawHeader("X-Device-Name", m_deviceNameHeader->toLatin1());
    if (call.token)
        request.setRawHeader("authorization", "Bearer " + call.token->toUtf8());

    // Empty means no body at all. A raw body of zero bytes still counts as one and goes out
    // through sendCustomRequest with its content type.
    std::optional<QByteArray> body;
    if (call.rawBody) {
        request.setRawHeader("content-type", call.rawBody->contentType.toUtf8());
        body = call.rawBody->bytes;
    } else if (call.jsonBody) {
        request.setRawHeader("content-type", "application/json; charset=utf-8");
        // By default dump throws on invalid UTF-8; the replace handler writes U+FFFD instead, so a
        // damaged string does not stop the request.
        body = QByteArray::fromStdString(call.jsonBody->dump(-1, ' ', false, Json::error_handler_t::replace));
    }

    const QByteArray verb = call.method.toLatin1();
    QNetworkReply* reply = nullptr;
    if (!body && verb == "GET")
        reply = m_network.get(request);
    else if (!body && verb == "DELETE")
        reply = m_network.deleteResource(request);
    else if (body)
        reply = m_network.sendCustomRequest(request, verb, *body);
    else
        reply = m_network.sendCustomRequest(request, verb);

    auto* exchange = new Exchange(reply, m_waits, requestTimeoutFor(call.rawBody, m_waits),
        call.readTimeout.value_or(m_waits.read));
    // Ties the exchange to the client. If it is destroyed before the reply finishes, its
    // unfinished promise cancels the caller's future.
    exchange->setParent(this);
    return exchange->future();
}

QFuture<Json> ApiClient::sendJson(
    const QString& method, const QString& path, std::optional<Json> body, std::optional<QString> token)
{
    ApiRequest request;
    request.method = method;
    request.path = path;
    request.accept = QStringLiteral("application/json");
    request.token = std::move(token);
    request.jsonBody = std::move(body);
    // A transport failure skips this lambda and reaches the caller unchanged, and an exception
    // from the unwrapping fails the returned future. The lambda captures nothing, so it needs no
    // guard against a destroyed client.
    return sendRequest(std::move(request)).then([](const ApiResponse& response) {
        return unwrapEnvelopeBytes(response.status, response.body);
    });
}

} // namespace zrv::app

// app/service API client: the one HTTP client through which the app talks to
// the service's REST API.
//
// Every failure reaches the caller as an AccountException: transport failures
// with code "NETWORK" and a Vietnamese text per cause, answers that are not a
// success through unwrapEnvelope. Qt thread only; any number of requests may
// be in flight. The client never logs a request's token or body.
#pragma once

#include "app/core/json_file_store.h"
#include "app/core/task.h"
#include "app/service/device_identity.h"
#include "app/service/multipart_body.h"

#include <QFuture>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslCertificate>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace zrv::app {

using Milliseconds = std::chrono::milliseconds;

// The three waits of one request, each on a timer of our own (a stalled
// exchange gives "Máy chủ không phản hồi. Thử lại sau."):
// - open: until the connection (and its TLS handshake) is up and the request
//   goes out; the client's 10 s connection time-out, inside the 20 s the
//   opening may take;
// - response: until the answer's headers arrive, the body upload included;
//   response plus perChunk for each whole 65536 bytes of a raw body;
// - read: until the whole answer body is read; the caller's, else read.
// Tests shrink them.
struct ApiWaits {
    Milliseconds open { 10000 };
    Milliseconds response { 20000 };
    Milliseconds perChunk { 1000 };
    Milliseconds read { 20000 };
};

// The response wait of a request: 20 s plus one second for each whole 65536
// bytes of a raw body (none for JSON bodies and bodiless requests).
Milliseconds requestTimeoutFor(const std::optional<RawBody>& rawBody, const ApiWaits& waits = {});

struct ApiRequest {
    QString method; // "GET", "POST", "PATCH", "DELETE"
    QString path;   // appended to the base address: "/v1/..." with any query
    QString accept;
    std::optional<QString> token;
    // At most one of the two bodies.
    std::optional<Json> jsonBody;
    std::optional<RawBody> rawBody;
    std::optional<Milliseconds> readTimeout;
};

struct ApiResponse {
    int status = 0;
    QByteArray body;
};

class ApiClient : public QObject {
    Q_OBJECT
public:
    using IdentityLoader = std::function<QFuture<DeviceIdentity>()>;

    // baseUrl: the endpoint (apiEndpoint()); identity: the process's device
    // identity (loadDeviceIdentity), asked until it succeeds once.
    ApiClient(QString baseUrl, QString userAgent, IdentityLoader identity, QObject* parent = nullptr);

    const QString& baseUrl() const { return m_baseUrl; }
    const QString& userAgent() const { return m_userAgent; }
    const std::optional<QString>& deviceMacHeader() const { return m_deviceMacHeader; }
    const std::optional<QString>& deviceNameHeader() const { return m_deviceNameHeader; }

    // One exchange: the status and the whole body for any HTTP status.
    // Redirects are answers too, never followed.
    QFuture<ApiResponse> sendRequest(ApiRequest request);

    // A GET of an address outside the API (a picture at the service's web
    // origin, say): the user agent and accept only, never a token or the
    // device headers, with the same waits and without following redirects.
    QFuture<ApiResponse> fetchAddress(const QUrl& address, const QString& accept);

    // A JSON request (accept "application/json") whose answer is unwrapped
    // from the service's envelope: the envelope's data, null when absent.
    QFuture<Json> sendJson(const QString& method, const QString& path, std::optional<Json> body = std::nullopt,
        std::optional<QString> token = std::nullopt);

    // The process's device identity, through the loader the client was
    // given (the account service's deviceIdentity asks here too).
    QFuture<DeviceIdentity> loadIdentity() { return startTask<DeviceIdentity>(m_identity); }

    // Fills the two device header values once; the "X-Device-Mac" value, or
    // none while the identity cannot be had (the request then goes without).
    QFuture<std::optional<QString>> ensureDeviceHeaders();

    // Test seams: shorter waits; certificates trusted beside the system's.
    void setWaits(const ApiWaits& waits) { m_waits = waits; }
    void setExtraCaCertificates(const QList<QSslCertificate>& certificates) { m_extraCas = certificates; }

private:
    QFuture<ApiResponse> startExchange(const ApiRequest& request);
    // The attributes, trust and user agent every request of the client has.
    QNetworkRequest baseRequest(const QUrl& url) const;

    QString m_baseUrl;
    QString m_userAgent;
    IdentityLoader m_identity;
    std::optional<QString> m_deviceMacHeader;
    std::optional<QString> m_deviceNameHeader;
    ApiWaits m_waits;
    QList<QSslCertificate> m_extraCas;
    QNetworkAccessManager m_network;
};

} // namespace zrv::app

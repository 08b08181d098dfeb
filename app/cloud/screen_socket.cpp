// app/cloud screen socket.
#include "app/cloud/screen_socket.h"

#include "app/service/account_service.h"
#include "app/service/api_client.h"
#include "app/service/uri_component.h"

#include <QNetworkRequest>
#include <QPromise>
#include <QWebSocket>

namespace zrv::app {

namespace {

// One RFB rectangle is capped at 64 MiB; a message carries at most one such
// payload and its header, so anything far larger is not a screen.
constexpr quint64 MAX_MESSAGE_BYTES = 65 * 1024 * 1024;

bool isTlsError(QAbstractSocket::SocketError error)
{
    return error == QAbstractSocket::SslHandshakeFailedError || error == QAbstractSocket::SslInternalError
        || error == QAbstractSocket::SslInvalidUserDataError;
}

AccountException networkError(const QString& message)
{
    return AccountException(account_error::NETWORK, message, 0);
}

// The opening of one socket: settles its promise once, from whichever comes
// first of the handshake, a failure, the end of the link or the time-out.
class Opening : public QObject {
public:
    Opening(std::unique_ptr<QWebSocket> socket, ScreenSocketWaits waits)
        : m_socket(std::move(socket))
        , m_waits(waits)
    {
        m_promise.start();
        QWebSocket* ws = m_socket.get();
        // The handshake request goes out only once TCP is up, so a write
        // tells a refused handshake from a refused connection (Qt reports
        // both as ConnectionRefusedError).
        connect(ws, &QWebSocket::bytesWritten, this, [this] { m_tcpConnected = true; });
        connect(ws, &QWebSocket::connected, this, [this] { succeed(); });
        connect(ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this](QAbstractSocket::SocketError error) { fail(error); });
        connect(ws, &QWebSocket::disconnected, this, [this] { fail(QAbstractSocket::RemoteHostClosedError); });
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            settle(std::make_exception_ptr(networkError(account_error::NETWORK_TIMEOUT)));
        });
    }

    QFuture<ScreenSocketPtr> start(const QNetworkRequest& request)
    {
        QFuture<ScreenSocketPtr> future = m_promise.future();
        m_timer.start(m_waits.open);
        m_socket->open(request);
        return future;
    }

private:
    void succeed()
    {
        if (m_settled)
            return;
        m_settled = true;
        m_timer.stop();
        disconnect(m_socket.get(), nullptr, this, nullptr);
        m_promise.addResult(std::make_shared<ScreenSocket>(std::move(m_socket), m_waits.ping));
        m_promise.finish();
        deleteLater();
    }

    void fail(QAbstractSocket::SocketError error)
    {
        if (m_settled)
            return;
        const QString text = m_socket->errorString();
        if (isTlsError(error))
            settle(std::make_exception_ptr(ScreenSocketTlsError(text.toStdString())));
        else if (m_tcpConnected)
            settle(std::make_exception_ptr(networkError(SCREEN_OPEN_FAILED_PREFIX + text)));
        else
            settle(std::make_exception_ptr(networkError(account_error::NETWORK_UNREACHABLE)));
    }

    void settle(std::exception_ptr failure)
    {
        if (m_settled)
            return;
        m_settled = true;
        m_timer.stop();
        disconnect(m_socket.get(), nullptr, this, nullptr);
        m_socket->abort();
        m_promise.setException(failure);
        m_promise.finish();
        deleteLater();
    }

    std::unique_ptr<QWebSocket> m_socket;
    ScreenSocketWaits m_waits;
    QPromise<ScreenSocketPtr> m_promise;
    QTimer m_timer;
    bool m_tcpConnected = false;
    bool m_settled = false;
};

} // namespace

QUrl screenSocketUrl(const QString& apiEndpoint, const QString& tabId, bool view)
{
    QString base = apiEndpoint;
    if (base.startsWith(QLatin1String("http")))
        base.replace(0, 4, QStringLiteral("ws"));
    const QString address = base + QStringLiteral("/ws/emulators/") + encodeUriComponent(tabId)
        + QStringLiteral("/screen?mode=") + (view ? QStringLiteral("view") : QStringLiteral("control"));
    return QUrl(address, QUrl::StrictMode);
}

ScreenSocket::ScreenSocket(std::unique_ptr<QWebSocket> socket, std::chrono::milliseconds pingInterval)
    : m_socket(std::move(socket))
{
    QWebSocket* ws = m_socket.get();
    connect(ws, &QWebSocket::binaryMessageReceived, this, &ScreenSocket::onMessage);
    connect(ws, &QWebSocket::pong, this, [this] { m_awaitingPong = false; });
    // The server's end of the link (a close frame, then TCP going down) is
    // the end of the stream, not a lost link.
    connect(ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this](QAbstractSocket::SocketError error) {
        if (m_ended || m_closedByUs || error == QAbstractSocket::RemoteHostClosedError)
            return;
        if (m_reading)
            emit errorOccurred(m_socket->errorString());
        else if (!m_heldError)
            m_heldError = m_socket->errorString();
    });
    connect(ws, &QWebSocket::disconnected, this, &ScreenSocket::onDisconnected);
    connect(&m_pingTimer, &QTimer::timeout, this, &ScreenSocket::onPingDue);
    m_pingTimer.start(pingInterval);
    if (ws->state() != QAbstractSocket::ConnectedState)
        QTimer::singleShot(0, this, &ScreenSocket::onDisconnected);
}

ScreenSocket::~ScreenSocket()
{
    if (m_socket) {
        disconnect(m_socket.get(), nullptr, this, nullptr);
        m_socket->abort();
        // The owner may let go of this socket from inside one of the
        // WebSocket's own signals (its end reaches the RFB client's
        // listeners at once); Qt still uses the WebSocket after that
        // signal returns, so it goes on the next turn of the event loop.
        m_socket.release()->deleteLater();
    }
}

void ScreenSocket::startReading()
{
    if (m_reading)
        return;
    m_reading = true;
    const QList<QByteArray> held = std::exchange(m_held, {});
    for (const QByteArray& bytes : held)
        emit messageReceived(bytes);
    if (m_heldError)
        emit errorOccurred(*m_heldError);
    if (m_heldEnd)
        emit ended();
}

void ScreenSocket::onMessage(const QByteArray& bytes)
{
    if (m_reading)
        emit messageReceived(bytes);
    else
        m_held.append(bytes);
}

bool ScreenSocket::isOpen() const
{
    return !m_ended && m_socket->state() == QAbstractSocket::ConnectedState;
}

void ScreenSocket::send(const QByteArray& bytes)
{
    if (isOpen() && !m_closedByUs)
        m_socket->sendBinaryMessage(bytes);
}

QFuture<void> ScreenSocket::close()
{
    m_closedByUs = true;
    m_pingTimer.stop();
    if (m_ended)
        return readyTask();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    connect(m_socket.get(), &QWebSocket::disconnected, this, [promise] {
        if (!promise->future().isFinished())
            promise->finish();
    });
    m_socket->close();
    return future;
}

void ScreenSocket::onPingDue()
{
    // A pong missing since the last ping: the link is gone even though TCP
    // has not noticed.
    if (m_awaitingPong) {
        m_pingTimer.stop();
        m_linkLost = true;
        if (m_reading)
            emit errorOccurred(QStringLiteral("no pong"));
        else
            m_heldError = QStringLiteral("no pong");
        m_socket->abort();
        return;
    }
    m_awaitingPong = true;
    m_socket->ping();
}

void ScreenSocket::onDisconnected()
{
    if (m_ended)
        return;
    m_ended = true;
    m_pingTimer.stop();
    // A close of our own or a link given up for a missing pong carries no
    // code of the server's.
    if (!m_closedByUs && !m_linkLost) {
        m_closeCode = int(m_socket->closeCode());
        if (!m_socket->closeReason().isEmpty())
            m_closeReason = m_socket->closeReason();
    }
    if (m_reading)
        emit ended();
    else
        m_heldEnd = true;
}

QFuture<ScreenSocketPtr> openScreenSocket(
    ApiClient& api, const QString& accessToken, const QString& tabId, bool view, ScreenSocketWaits waits)
{
    QNetworkRequest request(screenSocketUrl(api.baseUrl(), tabId, view));
    request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    request.setRawHeader("User-Agent", api.userAgent().toUtf8());
    auto socket = std::make_unique<QWebSocket>(QString(), QWebSocketProtocol::VersionLatest);
    socket->setMaxAllowedIncomingMessageSize(MAX_MESSAGE_BYTES);
    socket->setMaxAllowedIncomingFrameSize(MAX_MESSAGE_BYTES);
    auto* opening = new Opening(std::move(socket), waits);
    return opening->start(request);
}

QFuture<ScreenSocketPtr> openTabScreen(AccountService& account, const QString& tabId, bool view)
{
    return openTabScreen(account, tabId, view, ScreenSocketWaits {});
}

QFuture<ScreenSocketPtr> openTabScreen(AccountService& account, const QString& tabId, bool view, ScreenSocketWaits waits)
{
    return account.callAuthorized<ScreenSocketPtr>([&account, tabId, view, waits](const QString& token) {
        return openScreenSocket(account.apiClient(), token, tabId, view, waits);
    });
}

} // namespace zrv::app

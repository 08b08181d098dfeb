// app/cloud screen socket: the authorised WebSocket that carries one cloud
// tab's screen as an RFB byte stream, and the small adapter the RFB client
// reads and writes it through.
//
// Qt WebSockets has neither an opening time-out nor a keep-alive of its own:
// the socket adds both (15 s to open, then abort; a ping every 25 s, and no
// pong by the next ping ends the link). Opening failures become
// AccountException "NETWORK" with status 0; a TLS failure reaches the caller
// as ScreenSocketTlsError. Qt thread only; one reader per socket.
#pragma once

#include "app/service/account_exception.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

class QWebSocket;

namespace zrv::app {

class AccountService;
class ApiClient;

inline const QString SCREEN_OPEN_FAILED_PREFIX = QStringLiteral("Không mở được màn hình tab: ");

// A TLS failure while opening, with Qt's text; passed on unchanged (not an
// AccountException).
struct ScreenSocketTlsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The two waits of a screen socket. Tests shrink them.
struct ScreenSocketWaits {
    std::chrono::milliseconds open { 15000 };
    std::chrono::milliseconds ping { 25000 };
};

// The API endpoint in its WebSocket form ("http" at the start becomes "ws"),
// then "/ws/emulators/", the id as one URI component, "/screen?mode=" and
// "view" or "control".
QUrl screenSocketUrl(const QString& apiEndpoint, const QString& tabId, bool view);

// Owns one open WebSocket. Binary messages come out of messageReceived in
// arrival order (empty ones included, text ones dropped); the end of the
// link is errorOccurred (a lost link) and then ended, once. Until the one
// reader calls startReading, all of it is held, so nothing that arrives
// between the opening and the reader's connect is lost.
class ScreenSocket : public QObject {
    Q_OBJECT
public:
    ScreenSocket(std::unique_ptr<QWebSocket> socket, std::chrono::milliseconds pingInterval);
    ~ScreenSocket() override;

    // Connect to the signals first; what was held comes out at once.
    void startReading();
    // One binary message while the link is open; dropped otherwise.
    void send(const QByteArray& bytes);
    // Closes without a close code; finishes once the link is down.
    QFuture<void> close();

    bool isOpen() const;
    bool hasEnded() const { return m_ended; }
    // What the server's close frame said; none when the link ended
    // without one (a lost link, our own close).
    std::optional<int> closeCode() const { return m_closeCode; }
    std::optional<QString> closeReason() const { return m_closeReason; }

signals:
    void messageReceived(const QByteArray& bytes);
    void errorOccurred(const QString& text);
    void ended();

private:
    void onMessage(const QByteArray& bytes);
    void onDisconnected();
    void onPingDue();

    std::unique_ptr<QWebSocket> m_socket;
    QTimer m_pingTimer;
    bool m_awaitingPong = false;
    bool m_closedByUs = false;
    bool m_linkLost = false;
    bool m_ended = false;
    bool m_reading = false;
    QList<QByteArray> m_held;
    std::optional<QString> m_heldError;
    bool m_heldEnd = false;
    std::optional<int> m_closeCode;
    std::optional<QString> m_closeReason;
};

using ScreenSocketPtr = std::shared_ptr<ScreenSocket>;

// Opens the socket with exactly two headers: "Authorization" "Bearer " +
// token and the REST client's "User-Agent".
QFuture<ScreenSocketPtr> openScreenSocket(
    ApiClient& api, const QString& accessToken, const QString& tabId, bool view, ScreenSocketWaits waits = {});

// openScreenSocket through callAuthorized (read-only or signed out: its
// failure, no connection). Control mode unless view.
QFuture<ScreenSocketPtr> openTabScreen(AccountService& account, const QString& tabId, bool view = false);
QFuture<ScreenSocketPtr> openTabScreen(AccountService& account, const QString& tabId, bool view, ScreenSocketWaits waits);

} // namespace zrv::app

// tests/fake_service screen endpoint: the WebSocket
// /api/ws/emulators/<id>/screen?mode=view|control of a tab's remote screen.
//
// The opening request is recorded like any other. A valid bearer and mode
// upgrade it; then the tab's entry in the scenario's "screens" decides:
//   {"steps": [{"afterClient": n, "send": base64, "perByte": bool,
//               "close": {"code": n, "reason": text}}, ...]}
//     ("sendText": text and "sendEmpty": true send a text message and an
//     empty binary one first)
//     scripted RFB bytes: each step waits until the client has sent n
//     messages, sends its bytes (whole, or one message per byte), and may
//     close with a code, or drop the link without a close frame
//     ("abort": true);
//   {"proxy": port}: every byte relayed to and from a real RFB server on
//     127.0.0.1:port;
//   {"status": n}: the opening is answered with that HTTP status instead;
//   {"hold": true}: the opening is never answered;
//   "delayMs": n beside steps or proxy: the upgrade waits n ms.
// A bearer that is missing or expired answers 401, a mode other than view
// or control is a violation. Every binary message a client sends is logged
// with the number of its connection ("screenLog").
#pragma once

#include "tests/fake_service/routes.h"

#include <QObject>
#include <QTcpSocket>
#include <QWebSocketServer>

#include <vector>

namespace zrv::fake {

class ScreenEndpoint : public QObject {
    Q_OBJECT
public:
    ScreenEndpoint(FakeState& state, std::vector<QString>& violations);

    // Whether the request is a screen WebSocket opening.
    static bool isScreenOpening(const HttpRequest& request);
    // Takes over the socket: answers, holds or upgrades it. The opening's
    // bytes must still be unread on the socket.
    void open(QTcpSocket* socket, const HttpRequest& request);

    // [{"connection": n, "data": base64}] in arrival order.
    Json log() const;
    // How many openings were upgraded so far.
    int connections() const { return m_connections; }
    // How many of them are open now.
    int openConnections() const { return m_open; }
    void clear() { m_log.clear(); }

private:
    struct Session;
    void onUpgraded();
    void runSteps(const std::shared_ptr<Session>& session);

    FakeState& m_state;
    std::vector<QString>& m_violations;
    QWebSocketServer m_server;
    std::vector<std::pair<int, QByteArray>> m_log;
    int m_connections = 0;
    int m_open = 0;
};

} // namespace zrv::fake

// tests/fake_service screen endpoint.
#include "tests/fake_service/screen_endpoint.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>

#include <cstdio>

namespace zrv::fake {

namespace {

// Plays the server side of a screen WebSocket as the scenario's "screens" entry for the tab
// describes. open judges the HTTP opening and refuses it, leaves it hanging, or passes the socket
// to the WebSocket server at once or after a delay. After the upgrade onUpgraded sets up a
// session, which either relays binary messages to a local TCP port or plays scripted steps.
// runSteps resumes that script on each binary message from the client, and those messages are
// logged with their connection number for log() to return.
const QRegularExpression SCREEN_PATH(QStringLiteral("^/ws/emulators/([^/]+)/screen$"));

QString tabIdOf(const QByteArray& path)
{
    const auto match = SCREEN_PATH.match(QString::fromLatin1(path));
    // Decoded only after the match, so an encoded slash can be part of the id. An empty result
    // means the path is not a screen path.
    return match.hasMatch() ? QUrl::fromPercentEncoding(match.captured(1).toLatin1()) : QString();
}

void answerStatus(QTcpSocket* socket, int status)
{
    socket->write("HTTP/1.1 " + QByteArray::number(status) + " Refused\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // Closes only after the pending bytes are written, so the status still reaches the client.
    socket->disconnectFromHost();
}

} // namespace

// Held by shared pointer in the socket's signal handlers, which keeps it alive as long as they are
// connected. A null upstream means the session is scripted.
struct ScreenEndpoint::Session {
    int number = 0;
    QWebSocket* socket = nullptr;
    Json steps = Json::array();
    std::size_t nextStep = 0;
    int clientMessages = 0;
    QTcpSocket* upstream = nullptr;
};

ScreenEndpoint::ScreenEndpoint(FakeState& state, std::vector<QString>& violations)
    : m_state(state)
    , m_violations(violations)
    , m_server(QStringLiteral("fake-screen"), QWebSocketServer::NonSecureMode)
{
    connect(&m_server, &QWebSocketServer::newConnection, this, &ScreenEndpoint::onUpgraded);
    connect(&m_server, &QWebSocketServer::serverError, this, [this](QWebSocketProtocol::CloseCode code) {
        std::fprintf(stderr, "fake screen: upgrade failed (%d): %s\n", int(code), qPrintable(m_server.errorString()));
    });
}

bool ScreenEndpoint::isScreenOpening(const HttpRequest& request)
{
    return request.method == "GET" && SCREEN_PATH.match(QString::fromLatin1(request.path)).hasMatch();
}

void ScreenEndpoint::open(QTcpSocket* socket, const HttpRequest& request)
{
    const QString mode = QUrlQuery(QString::fromLatin1(request.query.value_or(""))).queryItemValue(QStringLiteral("mode"));
    // A wrong mode is a client mistake and is recorded as a violation; the missing token below
    // only gets its 401. Mode is judged first, so it is reported even without a token.
    if (mode != QLatin1String("view") && mode != QLatin1String("control")) {
        m_violations.push_back(QStringLiteral("screen socket: mode ") + mode);
        answerStatus(socket, 400);
        return;
    }
    if (!bearerAccount(request, m_state)) {
        answerStatus(socket, 401);
        return;
    }
    // A tab the scenario does not list gives an empty object: the opening is accepted at once and
    // no steps are played.
    const Json screen = m_state.scenario.value("screens", Json::object()).value(tabIdOf(request.path).toStdString(), Json::object());
    if (screen.contains("status")) {
        answerStatus(socket, screen.value("status", 403));
        return;
    }
    if (screen.value("hold", false))
        return; // the socket stays open and unanswered until the client goes
    // The upgrade reads the opening itself, from the bytes still unread.
    if (const int delay = screen.value("delayMs", 0); delay > 0) {
        // Becomes null if the socket is destroyed during the delay, so the timer never touches a
        // dead one.
        QPointer<QTcpSocket> later(socket);
        QTimer::singleShot(delay, this, [this, later] {
            if (later)
                m_server.handleConnection(later);
        });
        return;
    }
    m_server.handleConnection(socket);
}

void ScreenEndpoint::onUpgraded()
{
    while (QWebSocket* socket = m_server.nextPendingConnection()) {
        auto session = std::make_shared<Session>();
        session->number = ++m_connections;
        session->socket = socket;
        // Kept encoded so that tabIdOf decodes exactly once. The upgrade sees the full address, so
        // "/api/ws/..." loses its first four characters to become the "/ws/..." that the pattern
        // expects.
        QByteArray path = socket->requestUrl().path(QUrl::FullyEncoded).toLatin1();
        if (path.startsWith("/api/"))
            path = path.mid(4);
        const QString tab = tabIdOf(path);
        const Json screen = m_state.scenario.value("screens", Json::object()).value(tab.toStdString(), Json::object());
        ++m_open;
        connect(socket, &QWebSocket::disconnected, this, [this] { --m_open; });
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, session](const QByteArray& bytes) {
            m_log.emplace_back(session->number, bytes);
            ++session->clientMessages;
            if (session->upstream)
                session->upstream->write(bytes);
            else
                runSteps(session);
        });
        if (screen.contains("proxy")) {
            // A child of the WebSocket, so it is destroyed along with it.
            session->upstream = new QTcpSocket(socket);
            connect(session->upstream, &QTcpSocket::readyRead, socket, [session] {
                // Message borders follow the chunks as they arrive from TCP, not any framing in
                // the data.
                session->socket->sendBinaryMessage(session->upstream->readAll());
            });
            connect(session->upstream, &QTcpSocket::disconnected, socket, [session] { session->socket->close(); });
            connect(session->upstream, &QTcpSocket::errorOccurred, socket, [session] { session->socket->close(); });
            session->upstream->connectToHost(QStringLiteral("127.0.0.1"), quint16(screen.value("proxy", 0)));
        } else {
            session->steps = screen.value("steps", Json::array());
            // Plays the steps that wait for nothing before the client has spoken.
            runSteps(session);
        }
    }
}

void ScreenEndpoint::runSteps(const std::shared_ptr<Session>& session)
{
    while (session->nextStep < session->steps.size()) {
        const Json& step = session->steps[session->nextStep];
        // Counts all binary messages of the session, not those since the last step: with values 0,
        // 1 and 3 the steps play on connecting, after the first message and after the third.
        if (session->clientMessages < step.value("afterClient", 0))
            return;
        // Advanced before anything is sent, so no step plays twice, even one that leaves through a
        // return below. Within a step the order is text, empty message, bytes, then abort or
        // close.
        ++session->nextStep;
        const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(step.value("send", "")));
        if (step.contains("sendText"))
            session->socket->sendTextMessage(QString::fromStdString(step.value("sendText", "")));
        // Needs its own switch, because an empty "send" sends nothing.
        if (step.value("sendEmpty", false))
            session->socket->sendBinaryMessage(QByteArray());
        if (step.value("perByte", false)) {
            // One message per byte, so "AAEC" goes out as three messages, to exercise a client
            // that must join pieces.
            for (char byte : bytes)
                session->socket->sendBinaryMessage(QByteArray(1, byte));
        } else if (!bytes.isEmpty()) {
            session->socket->sendBinaryMessage(bytes);
        }
        // The link dropped without a close frame (a proxy killed, a
        // cloud machine gone).
        if (step.value("abort", false)) {
            session->socket->abort();
            return;
        }
        if (step.contains("close")) {
            const Json close = step["close"];
            // Defaults to 1000, the normal closure, with no reason text. Later steps are not
            // played in this pass.
            session->socket->close(QWebSocketProtocol::CloseCode(close.value("code", 1000)),
                QString::fromStdString(close.value("reason", "")));
            return;
        }
    }
}

Json ScreenEndpoint::log() const
{
    Json out = Json::array();
    // Base64 because JSON strings must be valid UTF-8, which raw message bytes need not be.
    for (const auto& [connection, data] : m_log)
        out.push_back(Json { { "connection", connection }, { "data", data.toBase64().toStdString() } });
    return out;
}

} // namespace zrv::fake

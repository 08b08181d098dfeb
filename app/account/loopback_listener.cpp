// app/account loopback listener.
#include "app/account/loopback_listener.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace zrv::app {

namespace {

// How many fresh port pairs listen() tries before it gives up and returns false.
constexpr int PORT_PAIR_TRIES = 8;
// The bytes of an unfinished request wait in this dynamic property of their own socket, so they go
// away with it.
const char* const BUFFER_PROPERTY = "zrvHead";

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 302: return "Found";
    case 404: return "Not Found";
    case 400: return "Bad Request";
    default: return "OK";
    }
}

// The request line and whether the connection may stay open; none for a
// head that does not read as HTTP.
struct Head {
    LoopbackRequest request;
    bool keepAlive = false;
    // Bytes to skip after the blank line; stays 0 without a Content-Length header or when its
    // value is not a number.
    qint64 bodyLength = 0;
};

std::optional<Head> parseHead(const QByteArray& head)
{
    const QList<QByteArray> lines = head.split('\n');
    // "GET /callback?grant=x HTTP/1.1" splits into three parts; trimming first drops the carriage
    // return that splitting at the newline leaves behind.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return std::nullopt;
    Head parsed;
    parsed.request.method = requestLine[0];
    const QUrl target = QUrl::fromEncoded(requestLine[1], QUrl::StrictMode);
    if (!target.isValid() || !requestLine[1].startsWith('/'))
        return std::nullopt;
    parsed.request.path = target.path();
    parsed.request.query = QUrlQuery(target);
    // The version sets the default that a Connection header may then change: 1.1 starts as staying
    // open, 1.0 as closing.
    parsed.keepAlive = requestLine[2] == "HTTP/1.1";
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // A line without a colon, or with nothing before it, is skipped and does not fail the
        // whole head.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed().toLower();
        if (name == "connection")
            parsed.keepAlive = value == "keep-alive" || (parsed.keepAlive && value != "close");
        else if (name == "content-length")
            parsed.bodyLength = value.toLongLong();
        else if (name == "transfer-encoding")
            parsed.keepAlive = false; // a chunked body is not read: the connection ends after the answer
    }
    return parsed;
}

} // namespace

LoopbackListener::LoopbackListener(Handler handler, QObject* parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
}

LoopbackListener::~LoopbackListener()
{
    close();
}

bool LoopbackListener::listen()
{
    close();
    for (int attempt = 0; attempt < PORT_PAIR_TRIES; ++attempt) {
        auto* v4 = new QTcpServer(this);
        if (!v4->listen(QHostAddress::LocalHost, 0)) {
            delete v4;
            return false;
        }
        auto* v6 = new QTcpServer(this);
        const bool paired = v6->listen(QHostAddress::LocalHostIPv6, v4->serverPort());
        // Any failure other than a taken port counts as having no IPv6 loopback, since a new port
        // number would not help there.
        const bool noIpv6 = !paired && v6->serverError() != QAbstractSocket::AddressInUseError;
        if (paired || noIpv6) {
            m_port = v4->serverPort();
            m_servers.append(v4);
            if (paired)
                m_servers.append(v6);
            else
                delete v6;
            for (QTcpServer* server : m_servers)
                connect(server, &QTcpServer::newConnection, this, [this, server] { accept(server); });
            return true;
        }
        // ::1 has that port taken by someone else: try a new pair.
        delete v6;
        delete v4;
    }
    return false;
}

void LoopbackListener::close()
{
    // Unparented and deleted later: close may run from inside one of their
    // own signals (a request's follow-up), where deleting them now would
    // pull the object out from under its emitter.
    for (QTcpServer* server : std::exchange(m_servers, {})) {
        server->close();
        // Disconnected before the sockets are aborted below, and the lists are already emptied, so
        // nothing re-enters the listener with a half-closed state.
        server->disconnect(this);
        server->setParent(nullptr);
        server->deleteLater();
    }
    for (const QPointer<QTcpSocket>& socket : std::exchange(m_sockets, {})) {
        if (socket) {
            socket->disconnect(this);
            socket->abort();
            socket->setParent(nullptr);
            socket->deleteLater();
        }
    }
    m_port = 0;
}

void LoopbackListener::accept(QTcpServer* server)
{
    const QPointer<LoopbackListener> self(this);
    // Answering a request can run a follow-up that closes or deletes the listener, so both are
    // checked again before each further connection; self comes first because m_servers is gone
    // with the listener.
    while (self && m_servers.contains(server)) {
        QTcpSocket* socket = server->nextPendingConnection();
        if (!socket)
            break;
        // The server owns its pending sockets; taking over the socket ties its life to the
        // listener instead.
        socket->setParent(this);
        // Sockets deleted after their disconnect leave null pointers here, which are cleared as
        // new ones arrive.
        m_sockets.removeAll(nullptr);
        m_sockets.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequests(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Data may have arrived before readyRead was connected, and no signal would come for it.
        readRequests(socket);
    }
}

void LoopbackListener::readRequests(QTcpSocket* socket)
{
    // An answer's follow-up may close or even delete the listener.
    const QPointer<LoopbackListener> self(this);
    const QPointer<QTcpSocket> guard(socket);
    QByteArray buffer = socket->property(BUFFER_PROPERTY).toByteArray() + socket->readAll();
    while (socket->state() == QAbstractSocket::ConnectedState) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (buffer.size() > MAX_HEAD_BYTES) {
                socket->abort();
                return;
            }
            break;
        }
        // A long head can also arrive complete in one read, which the check above does not see:
        // 8192 bytes before the blank line pass, 8193 do not.
        if (end > MAX_HEAD_BYTES) {
            socket->abort();
            return;
        }
        const std::optional<Head> head = parseHead(buffer.left(end));
        if (!head) {
            answer(socket, LoopbackAnswer { 400, std::nullopt, nullptr }, false);
            return;
        }
        // With the blank line at offset 100 and a Content-Length of 20, 100 + 4 + 20 = 124 bytes
        // are used up; a negative length counts as 0.
        const qint64 consumed = end + 4 + std::max<qint64>(0, head->bodyLength);
        if (buffer.size() < consumed)
            break; // the body of this request has not all come yet
        // Removed before the handler runs, so what remains is the start of the next request on
        // this connection.
        buffer.remove(0, consumed);
        answer(socket, m_handler(head->request), head->keepAlive);
        if (!self || !guard || !head->keepAlive)
            return;
    }
    // Keeps the unfinished head, or a head still waiting for its body, for the next readyRead,
    // which parses it from the start again.
    socket->setProperty(BUFFER_PROPERTY, buffer);
}

void LoopbackListener::answer(QTcpSocket* socket, const LoopbackAnswer& answer, bool keepAlive)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
    if (answer.location)
        out += "Location: " + *answer.location + "\r\n";
    // Tells the browser that no body follows, so on a kept-alive connection it does not wait for
    // one.
    out += "Content-Length: 0\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    socket->write(out);
    socket->flush();
    // Qt closes the socket after the pending bytes are written, so the answer is not cut off.
    if (!keepAlive)
        socket->disconnectFromHost();
    // Last on purpose: the follow-up may delete the listener, so no member is touched after it.
    if (answer.afterAnswer)
        answer.afterAnswer();
}

} // namespace zrv::app

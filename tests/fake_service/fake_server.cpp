// tests/fake_service server.
#include "tests/fake_service/fake_server.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>

namespace zrv::fake {

namespace {

// Plays an HTTP/1.1 service on loopback, so that tests can script its answers and look at what
// clients sent. Accepted sockets of the three answering listeners each get a Connection, which
// cuts the byte stream into requests and passes each whole one to serve(); that records it, routes
// it against m_state and lets a scripted fault alter, delay or break off the answer. WebSocket
// openings leave this path unread and go to m_screens. Control arrives through command(), which
// reads or changes the same records, faults and state that the sockets use. Handlers are connected
// in the constructor, and listen() must succeed before portsLine() gives usable ports.
constexpr qsizetype MAX_HEADER_BYTES = 64 * 1024;
// 67,108,864 bytes. Compared with the declared Content-Length once the head is complete, so an
// oversized request is cut off without waiting for its body.
constexpr qsizetype MAX_BODY_BYTES = 64 * 1024 * 1024;

// Codes outside the table still give a well-formed status line, since a fault may script any
// number: 418 becomes "HTTP/1.1 418 Status".
const char* reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 422: return "Unprocessable Entity";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Content-Length is taken from answer.body as it stands, so a replacement body has to be in place
// before this is called. The closing blank line is included; the caller appends the body directly.
QByteArray headBytes(const HttpAnswer& answer)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
    head += "Content-Type: " + answer.contentType + "\r\n";
    if (answer.location)
        head += "Location: " + *answer.location + "\r\n";
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    head += "Connection: keep-alive\r\n\r\n";
    return head;
}

// Expects PEM data in folder/name.pem and an RSA key in folder/name.key. A file that does not open
// leaves its setting at the default, and nothing is reported here.
QSslConfiguration tlsConfiguration(const QString& folder, const QString& name)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    QFile certificate(folder + QLatin1Char('/') + name + QStringLiteral(".pem"));
    QFile key(folder + QLatin1Char('/') + name + QStringLiteral(".key"));
    if (certificate.open(QIODevice::ReadOnly))
        tls.setLocalCertificate(QSslCertificate(certificate.readAll()));
    if (key.open(QIODevice::ReadOnly))
        tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
    // HTTP/1.1 only: the fake speaks no HTTP/2.
    tls.setAllowedNextProtocols({ QByteArrayLiteral("http/1.1") });
    return tls;
}

// The request line and headers of one request (without the blank line);
// length gets its Content-Length.
HttpRequest parseHead(const QByteArray& head, const QString& listener, qsizetype& length)
{
    // Splitting at '\n' leaves a '\r' at the end of the lines, which is trimmed or chopped below.
    // For "GET /api/v1/app/games?a=1 HTTP/1.1" the method is "GET", the path "/v1/app/games" and
    // the query "a=1".
    const QList<QByteArray> lines = head.split('\n');
    HttpRequest request;
    request.listener = listener;
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    request.method = start.value(0);
    const QByteArray target = start.value(1);
    const qsizetype question = target.indexOf('?');
    request.path = question < 0 ? target : target.left(question);
    // The service's REST paths live under the endpoint's "/api".
    if (request.path.startsWith("/api/"))
        request.path = request.path.mid(4);
    else
        request.atOrigin = true;
    // The query stays unset without a '?', but is set and empty for a target such as "/x?";
    // requestToJson() keeps the two apart as null and "".
    if (question >= 0)
        request.query = target.mid(question + 1);
    // Stays 0 when there is no Content-Length or its value is not a number, so the request then
    // counts as having no body.
    length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        // Skips lines without a colon and lines with an empty name.
        if (colon <= 0)
            continue;
        // Name spelling, order and repeated headers are kept as sent, so tests can check them
        // exactly. With several Content-Length headers the last one decides the length.
        request.headers.append({ line.left(colon), line.mid(colon + 1).trimmed() });
        if (line.left(colon).compare("content-length", Qt::CaseInsensitive) == 0)
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    return request;
}

// Reads requests off one socket: the head up to the blank line, then
// Content-Length bytes; several requests may follow on one connection.
class Connection : public QObject {
public:
    // The socket is the parent, so the connection object dies with it and needs no owner of its
    // own.
    Connection(FakeServer& server, QTcpSocket* socket, QString listener)
        : QObject(socket)
        , m_server(server)
        , m_socket(socket)
        , m_listener(std::move(listener))
    {
        connect(socket, &QTcpSocket::readyRead, this, &Connection::pull);
        // Deletion is deferred to the event loop, so a disconnect raised while serve() is still
        // running does not destroy this object under takeRequest().
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes may have arrived before readyRead was connected, and no further signal would
        // announce them.
        pull();
    }

private:
    void pull()
    {
        // A screen WebSocket's opening is left unread for the upgrade.
        if (m_buffer.isEmpty() && m_socket->peek(12) == "GET /api/ws/") {
            // Removes only the connections that lead to this object; the socket's own deleteLater
            // on disconnect stays. The handover has to happen before readAll(), because the
            // upgrade needs the opening still in the socket. The empty-buffer test limits this to
            // the start of a request, so the same bytes inside a body that is still arriving are
            // not mistaken for an opening.
            disconnect(m_socket, nullptr, this, nullptr);
            deleteLater();
            m_server.takeScreenOpening(m_socket, m_listener);
            return;
        }
        m_buffer += m_socket->readAll();
        // One read can hold several requests, or only part of one; whatever is incomplete stays in
        // m_buffer for the next readyRead.
        while (takeRequest()) {
        }
    }

    // Takes at most one request from the front of m_buffer. True means that another may follow;
    // false means that more bytes are needed or the socket is no longer connected.
    bool takeRequest()
    {
        const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            if (m_buffer.size() > MAX_HEADER_BYTES)
                m_socket->abort();
            return false;
        }
        qsizetype length = 0;
        HttpRequest request = parseHead(m_buffer.left(headEnd), m_listener, length);
        if (length < 0 || length > MAX_BODY_BYTES) {
            m_socket->abort();
            return false;
        }
        // The 4 is the blank line's "\r\n\r\n". With headEnd 100 and length 20, 124 bytes are
        // needed: the body starts at 104, and all 124 are removed afterwards. Until then nothing
        // is consumed, and the head is parsed again on the next read.
        if (m_buffer.size() < headEnd + 4 + length)
            return false;
        request.body = m_buffer.mid(headEnd + 4, length);
        // Removed before serve(), so the buffer already starts at the next request.
        m_buffer.remove(0, headEnd + 4 + length);
        m_server.serve(m_socket, std::move(request));
        // A fault may have closed the socket; requests left in the buffer are then not served.
        return m_socket->state() == QAbstractSocket::ConnectedState;
    }

    FakeServer& m_server;
    QTcpSocket* m_socket;
    QString m_listener;
    QByteArray m_buffer;
};

QString base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// The body goes out as base64 because JSON strings must be UTF-8 and a body can hold any bytes.
// Headers become [name, value] pairs in an array, as an object would lose their order and repeats.
Json requestToJson(const HttpRequest& request)
{
    Json headers = Json::array();
    for (const auto& [name, value] : request.headers)
        headers.push_back(Json::array({ name.toStdString(), value.toStdString() }));
    Json out = Json::object();
    out["listener"] = request.listener.toStdString();
    out["method"] = request.method.toStdString();
    out["path"] = request.path.toStdString();
    out["query"] = request.query ? Json(request.query->toStdString()) : Json();
    out["headers"] = std::move(headers);
    out["body"] = base64(request.body).toStdString();
    return out;
}

} // namespace

// Gives nothing for a non-object or an unknown kind. An empty object is valid: kind "answer" with
// no overrides, which leaves the handler's answer as it is.
std::optional<Fault> faultFromJson(const Json& json)
{
    static const std::map<std::string, Fault::Kind> KINDS = {
        { "answer", Fault::Kind::answer },
        { "delayed", Fault::Kind::delayed },
        { "stallBeforeHeaders", Fault::Kind::stallBeforeHeaders },
        { "stallMidBody", Fault::Kind::stallMidBody },
        { "dropBeforeHeaders", Fault::Kind::dropBeforeHeaders },
        { "dropMidBody", Fault::Kind::dropMidBody },
        { "garbageStatusLine", Fault::Kind::garbageStatusLine },
    };
    if (!json.is_object())
        return std::nullopt;
    const auto kind = KINDS.find(json.value("kind", "answer"));
    if (kind == KINDS.end())
        return std::nullopt;
    Fault fault;
    fault.kind = kind->second;
    // Status, body and location are set only when their key is present, since serve() reads an
    // unset one as "keep the handler's value".
    if (json.contains("status"))
        fault.status = json.value("status", 200);
    if (json.contains("body"))
        fault.body = QByteArray::fromStdString(json.value("body", ""));
    // Read after "body", so it wins when both are given. It allows bodies that are not text.
    if (json.contains("bodyBase64"))
        fault.body = QByteArray::fromBase64(QByteArray::fromStdString(json.value("bodyBase64", "")));
    fault.contentType = QByteArray::fromStdString(json.value("contentType", "application/json"));
    if (json.contains("location"))
        fault.location = QByteArray::fromStdString(json.value("location", ""));
    fault.delayMs = json.value("delayMs", 0);
    fault.times = json.value("times", -1);
    return fault;
}

FakeServer::FakeServer(Json scenario, const QString& certificateFolder)
    : m_certificateFolder(certificateFolder)
    , m_screens(m_state, m_violations)
{
    // m_state and m_violations are declared before m_screens in the class, so both already exist
    // when m_screens is built from them.
    m_state.scenario = std::move(scenario);
    m_https.setSslConfiguration(tlsConfiguration(certificateFolder, QStringLiteral("server")));
    m_selfSigned.setSslConfiguration(tlsConfiguration(certificateFolder, QStringLiteral("self")));
    accept(&m_http, QStringLiteral("http"));
    accept(&m_https, QStringLiteral("https"));
    accept(&m_selfSigned, QStringLiteral("selfsigned"));
    connect(&m_silent, &QTcpServer::pendingConnectionAvailable, this, [this] {
        // Reads and discards the bytes, so a client can finish sending and is left waiting for an
        // answer.
        while (QTcpSocket* socket = m_silent.nextPendingConnection())
            connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    });
}

void FakeServer::accept(QTcpServer* server, const QString& listener)
{
    // Several sockets can be queued behind one signal, so the queue is emptied each time.
    connect(server, &QTcpServer::pendingConnectionAvailable, this, [this, server, listener] {
        while (QTcpSocket* socket = server->nextPendingConnection())
            new Connection(*this, socket, listener);
    });
}

bool FakeServer::listen()
{
    // Port 0 lets the system choose a free port, so several test runs can go on at once. The casts
    // give the list one element type.
    for (QTcpServer* server : { &m_http, static_cast<QTcpServer*>(&m_https), static_cast<QTcpServer*>(&m_selfSigned), &m_silent }) {
        if (!server->listen(QHostAddress::LocalHost, 0))
            return false;
    }
    return true;
}

QString FakeServer::portsLine() const
{
    return QStringLiteral("ports http=%1 https=%2 selfsigned=%3 silent=%4")
        .arg(m_http.serverPort())
        .arg(m_https.serverPort())
        .arg(m_selfSigned.serverPort())
        .arg(m_silent.serverPort());
}

// Finds the fault under "METHOD path", with the path as parseHead() left it, e.g. "GET
// /v1/app/games". Each hit uses up one of a positive times: with times 2 the first call leaves 1,
// the second erases the entry, and the third finds nothing.
std::optional<Fault> FakeServer::takeFault(const HttpRequest& request)
{
    const auto found = m_faults.find(request.method + ' ' + request.path);
    if (found == m_faults.end())
        return std::nullopt;
    // Copied first, because the erase below destroys the entry.
    Fault fault = found->second;
    if (found->second.times > 0 && --found->second.times == 0)
        m_faults.erase(found);
    return fault;
}

void FakeServer::takeScreenOpening(QTcpSocket* socket, const QString& listener)
{
    const QByteArray head = socket->peek(MAX_HEADER_BYTES);
    const qsizetype headEnd = head.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        // The rest of the opening is still on its way: wait, unread.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, listener] {
            if (socket->peek(MAX_HEADER_BYTES).contains("\r\n\r\n")) {
                // Disconnected before the second call, so that later data on the upgraded socket
                // does not start this handler again.
                disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
                takeScreenOpening(socket, listener);
            }
        });
        // Nothing is recorded on this early return, so the opening is logged once, when the whole
        // head is there.
        return;
    }
    qsizetype length = 0;
    HttpRequest request = parseHead(head.left(headEnd), listener, length);
    m_requests.push_back(request);
    if (!ScreenEndpoint::isScreenOpening(request)) {
        m_violations.push_back(QStringLiteral("unknown WebSocket path ") + QString::fromLatin1(request.path));
        // The client gets no HTTP answer here, just a closed connection; the reason is kept in the
        // violations.
        socket->disconnectFromHost();
        return;
    }
    m_screens.open(socket, request);
}

void FakeServer::serve(QTcpSocket* socket, HttpRequest request)
{
    // Recorded before routing and faults, so requests that are never answered show up too.
    m_requests.push_back(request);
    // The handler runs before a fault is looked up, so whatever it does to m_state also happens
    // when the answer is then dropped or delayed.
    Routed routed = routeRequest(request, m_state);
    if (routed.violation) {
        // A violation takes precedence: the routed answer is sent below, and a fault scripted for
        // this path is not used up.
        m_violations.push_back(*routed.violation);
    } else if (const auto fault = takeFault(request)) {
        HttpAnswer& answer = routed.answer;
        if (fault->status)
            answer.status = *fault->status;
        // The fault's content type counts only together with a replaced body.
        if (fault->body) {
            answer.body = *fault->body;
            answer.contentType = fault->contentType;
        }
        if (fault->location)
            answer.location = fault->location;
        // Built after the overrides, so Content-Length matches the final body.
        const QByteArray head = headBytes(answer);
        switch (fault->kind) {
        case Fault::Kind::answer:
            break;
        case Fault::Kind::delayed:
            // With the socket as context, the timer does not fire once the socket is gone. The
            // bytes are captured by value because routed ends with this call.
            QTimer::singleShot(fault->delayMs, socket, [socket, bytes = head + answer.body] { socket->write(bytes); });
            return;
        case Fault::Kind::stallBeforeHeaders:
            // Nothing is written and the connection stays open, so the client's own timeout has to
            // end the wait.
            return;
        case Fault::Kind::dropBeforeHeaders:
            socket->disconnectFromHost();
            return;
        case Fault::Kind::garbageStatusLine:
            socket->write("HTTX/9 banana\r\n\r\n");
            socket->disconnectFromHost();
            return;
        case Fault::Kind::stallMidBody:
        case Fault::Kind::dropMidBody:
            // The head announces the full size but half the body follows: for 10 bytes,
            // Content-Length says 10 and 5 are sent. The client therefore knows that the answer is
            // incomplete.
            socket->write(head + answer.body.left(answer.body.size() / 2));
            socket->flush();
            if (fault->kind == Fault::Kind::dropMidBody)
                socket->disconnectFromHost();
            return;
        }
    }
    // Reached by plain answers, violations and faults of kind "answer"; the other kinds have
    // returned above.
    const HttpAnswer& answer = routed.answer;
    socket->write(headBytes(answer) + answer.body);
}

// Picks the action by "cmd" and gives one JSON object back. Replies hold copies of the records, so
// reading them does not empty them.
Json FakeServer::command(const Json& command)
{
    const std::string name = command.value("cmd", "");
    Json reply = Json::object();
    if (name == "requests") {
        Json list = Json::array();
        for (const HttpRequest& request : m_requests)
            list.push_back(requestToJson(request));
        reply["requests"] = std::move(list);
    } else if (name == "violations") {
        Json list = Json::array();
        for (const QString& violation : m_violations)
            list.push_back(violation.toStdString());
        reply["violations"] = std::move(list);
    } else if (name == "fault") {
        const auto fault = faultFromJson(command.value("fault", Json::object()));
        if (!fault) {
            reply["error"] = "bad fault";
        } else {
            // The key has to be built just as takeFault() builds it. A second fault for the same
            // method and path replaces the first, with its remaining count.
            m_faults[QByteArray::fromStdString(command.value("method", "") + " " + command.value("path", ""))] = *fault;
            reply["ok"] = true;
        }
    } else if (name == "mail") {
        reply["mail"] = m_state.mail;
    } else if (name == "issue") {
        // Tokens for an account without a sign-in request.
        reply = m_state.issueTokens(command.value("account", ""));
    } else if (name == "expire") {
        m_state.expireAccessTokens();
        reply["ok"] = true;
    } else if (name == "scenario") {
        // One top-level key of the scenario replaced mid-test (the service's
        // data changing between two calls).
        m_state.scenario[command.value("key", "")] = command.value("value", Json());
        reply["ok"] = true;
    } else if (name == "screenLog") {
        reply["messages"] = m_screens.log();
        reply["connections"] = m_screens.connections();
        reply["open"] = m_screens.openConnections();
    } else if (name == "clear") {
        // Clears the screen endpoint, recorded requests, violations and faults; this branch does
        // not reset m_state, so a changed scenario stays in force.
        m_screens.clear();
        m_requests.clear();
        m_violations.clear();
        m_faults.clear();
        reply["ok"] = true;
    } else {
        reply["error"] = "unknown command";
    }
    return reply;
}

} // namespace zrv::fake

// tests/fake_service server: the listeners, HTTP/1.1 keep-alive connections,
// the recording of every request and the scripted faults.
#pragma once

#include "tests/fake_service/routes.h"
#include "tests/fake_service/screen_endpoint.h"

#include <QObject>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <memory>
#include <vector>

namespace zrv::fake {

// What a path answers instead of its handler, for the next `times` requests
// (every request when times is negative).
struct Fault {
    enum class Kind { answer, delayed, stallBeforeHeaders, stallMidBody, dropBeforeHeaders, dropMidBody, garbageStatusLine };
    Kind kind = Kind::answer;
    int delayMs = 0; // kind delayed: the whole answer, this much later
    std::optional<int> status;        // with kind answer, or the headers of a mid-body fault
    std::optional<QByteArray> body;   // replaces the handler's body
    QByteArray contentType = "application/json";
    std::optional<QByteArray> location; // a Location header (redirects)
    int times = -1;
};

// Reads {"kind", "status", "body" | "bodyBase64", "contentType", "location",
// "delayMs", "times"}.
std::optional<Fault> faultFromJson(const Json& json);

class FakeServer : public QObject {
    Q_OBJECT
public:
    FakeServer(Json scenario, const QString& certificateFolder);

    // Listens on 127.0.0.1 with system-chosen ports; false when one fails.
    bool listen();
    // "ports http=N https=N selfsigned=N silent=N": https is signed by the
    // test CA, selfsigned by no one, and silent accepts and never answers.
    QString portsLine() const;

    // One command line from the test, one answer line back (both JSON).
    Json command(const Json& command);

    // A WebSocket opening ("GET /api/ws/..."), peeked and left unread for
    // the screen endpoint's upgrade.
    void takeScreenOpening(QTcpSocket* socket, const QString& listener);
    // Called by a connection for each whole request.
    void serve(QTcpSocket* socket, HttpRequest request);

private:
    void accept(QTcpServer* server, const QString& listener);
    std::optional<Fault> takeFault(const HttpRequest& request);

    FakeState m_state;
    QString m_certificateFolder;
    QTcpServer m_http;
    QSslServer m_https;
    QSslServer m_selfSigned;
    QTcpServer m_silent;
    std::vector<HttpRequest> m_requests;
    std::vector<QString> m_violations;
    std::map<QByteArray, Fault> m_faults; // "METHOD path"
    ScreenEndpoint m_screens;
};

} // namespace zrv::fake

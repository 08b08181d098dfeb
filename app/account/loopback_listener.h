// app/account loopback listener: the small HTTP server of the browser
// sign-in. The service's web page sends the browser to
// http://<loopback host>:<port>/callback?grant=..., and the page may name
// the host as 127.0.0.1, [::1] or "localhost" (which resolves to either), so
// the listener takes the same port on both loopback addresses.
//
// It reads request heads only (a head split over several packets, several
// requests on one kept-alive connection), closes a connection whose head
// grows over 8 KiB, and answers each request with what the handler says.
// Qt thread only.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace zrv::app {

struct LoopbackRequest {
    QByteArray method;
    QString path;    // without the query
    QUrlQuery query; // decoded
};

struct LoopbackAnswer {
    int status = 404;
    std::optional<QByteArray> location;
    // Runs once the answer is written (the browser never waits for it).
    std::function<void()> afterAnswer;
};

class LoopbackListener : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<LoopbackAnswer(const LoopbackRequest&)>;

    static constexpr int MAX_HEAD_BYTES = 8192;

    explicit LoopbackListener(Handler handler, QObject* parent = nullptr);
    ~LoopbackListener() override;

    // 127.0.0.1 on a port the system picks, then ::1 on the same port (a
    // new pair when ::1 refuses it; IPv4 alone on a machine without IPv6
    // loopback). False when no port could be had.
    bool listen();
    quint16 port() const { return m_port; }
    bool isListening() const { return !m_servers.isEmpty(); }
    // Stops listening and drops every open connection. Safe to repeat.
    void close();

private:
    void accept(QTcpServer* server);
    void readRequests(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const LoopbackAnswer& answer, bool keepAlive);

    Handler m_handler;
    QList<QTcpServer*> m_servers;
    QList<QPointer<QTcpSocket>> m_sockets;
    quint16 m_port = 0;
};

} // namespace zrv::app

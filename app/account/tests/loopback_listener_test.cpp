// Tests of the browser sign-in's loopback listener with real sockets: both
// loopback addresses on one port, heads split over packets, kept-alive
// connections, an oversized head, and a follow-up that closes the listener.
#include "app/account/loopback_listener.h"
#include "app/core/tests/test_support.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace zrv::app::testing {
namespace {

// Sends raw bytes in pieces and reads what comes back until the peer
// closes or the time is up.
QByteArray exchange(const QHostAddress& host, quint16 port, const QList<QByteArray>& pieces, int waitMs = 1500)
{
    // The client socket lives in the test's thread, so all waiting after the connect goes through
    // QTest, which runs the event loop that the listener needs too.
    QTcpSocket socket;
    socket.connectToHost(host, port);
    if (!socket.waitForConnected(3000))
        return "(no connection)";
    for (const QByteArray& piece : pieces) {
        socket.write(piece);
        // Flushing and then pausing 30 ms pushes each piece out by itself and lets the listener
        // read it before the next. Without this the pieces could arrive joined, and a split head
        // would go untested.
        socket.flush();
        QTest::qWait(30);
    }
    QByteArray received;
    (void)QTest::qWaitFor([&] {
        received += socket.readAll();
        return socket.state() != QAbstractSocket::ConnectedState;
    }, waitMs);
    // A connection the listener keeps open ends the wait at waitMs, and what has arrived by then
    // is still returned.
    return received + socket.readAll();
}

// Fixture with a live listener whose handler notes each request and redirects the callback path.
// Other paths get a default answer.
class Listener : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_listener.listen()); }

    // Declared before the listener because the handler appends to it: members are destroyed in
    // reverse order, so the list outlives the listener that writes to it.
    std::vector<LoopbackRequest> m_requests;
    LoopbackListener m_listener { [this](const LoopbackRequest& request) {
        m_requests.push_back(request);
        // Decides by path alone, so a POST to /callback is redirected here as well. Judging the
        // method is left to the handler, not to the listener.
        if (request.path == QLatin1String("/callback"))
            return LoopbackAnswer { 302, QByteArray("https://quorlane.site:8443/app-login?done=1"), nullptr };
        return LoopbackAnswer {};
    } };
};

// A browser may resolve localhost to the IPv4 or the IPv6 address, so one port number has to
// answer on both.
TEST_F(Listener, AnswersOnBothLoopbackAddressesOfOnePort)
{
    const QHostAddress hosts[] = { QHostAddress::LocalHost, QHostAddress::LocalHostIPv6 };
    for (const QHostAddress& host : hosts) {
        const QByteArray answer = exchange(host, m_listener.port(),
            { "GET /callback?grant=g%201 HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n" });
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 302 Found\r\n")) << answer.toStdString();
        EXPECT_TRUE(answer.contains("\r\nLocation: https://quorlane.site:8443/app-login?done=1\r\n"));
    }
    ASSERT_EQ(m_requests.size(), 2u);
    // The query is stored still encoded, and "g%201" becomes "g 1" when it is read fully decoded.
    EXPECT_EQ(m_requests[0].query.queryItemValue(QStringLiteral("grant"), QUrl::FullyDecoded), QStringLiteral("g 1"));
}

// Five pieces hold three requests on one connection. The first head breaks inside its path and
// inside a header name, and the fourth piece ends that head and also carries the whole POST. The
// POST's three body bytes must be skipped, or the next request would begin with "abcGET".
TEST_F(Listener, ReadsSplitHeadsAndKeptAliveConnections)
{
    const QByteArray answer = exchange(QHostAddress::LocalHost, m_listener.port(),
        { "GET /fav", "icon.ico HTTP/1.1\r\nHo", "st: x\r\n", "\r\nPOST /callback?grant=a HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc",
            "GET / HTTP/1.1\r\nConnection: close\r\n\r\n" });
    // Counts status lines: each of the three requests gets its own reply before the last one asks
    // to close.
    EXPECT_EQ(answer.count("HTTP/1.1 "), 3) << answer.toStdString();
    ASSERT_EQ(m_requests.size(), 3u);
    EXPECT_EQ(m_requests[0].path, QStringLiteral("/favicon.ico"));
    EXPECT_EQ(m_requests[1].method, QByteArray("POST"));
    EXPECT_EQ(m_requests[2].path, QStringLiteral("/"));
}

TEST_F(Listener, ClosesAConnectionWhoseHeadGrowsTooLong)
{
    // A request line without an end, ten bytes and more over the limit, so the head can never be
    // complete.
    const QByteArray longHead = "GET /callback?grant=" + QByteArray(LoopbackListener::MAX_HEAD_BYTES + 10, 'a');
    const QByteArray answer = exchange(QHostAddress::LocalHost, m_listener.port(), { longHead });
    EXPECT_TRUE(answer.isEmpty()) << answer.left(80).toStdString();
    // The handler is not called for a head that was cut off, even though its start looks like a
    // valid callback.
    EXPECT_TRUE(m_requests.empty());
}

// The listener's owner destroys it from within the listener's own answer, as a sign-in does that
// needs one callback.
TEST(LoopbackListenerLife, AFollowUpMayCloseTheListenerAndThePortRefusesAfterwards)
{
    // Declared empty first and filled on the next line, so the handler can capture the pointer it
    // will later reset.
    std::unique_ptr<LoopbackListener> listener;
    listener = std::make_unique<LoopbackListener>([&](const LoopbackRequest&) {
        // The third member is the follow-up. It destroys the listener, and with it the handler
        // that made this answer.
        return LoopbackAnswer { 302, QByteArray("https://x/app-login?done=1"), [&] { listener.reset(); } };
    });
    ASSERT_TRUE(listener->listen());
    const quint16 port = listener->port();
    const QByteArray answer = exchange(QHostAddress::LocalHost, port, { "GET /callback?grant=a HTTP/1.1\r\n\r\n" });
    // The full reply still arrives, so the follow-up must not cut off the answer it belongs to.
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 302")) << answer.toStdString();
    EXPECT_FALSE(listener);

    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(late.waitForConnected(1000)) << "a closed listener leaves no port open";
}

} // namespace
} // namespace zrv::app::testing

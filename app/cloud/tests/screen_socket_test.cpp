// Tests of the screen socket: its address, the opening's headers as the
// fake records them, every opening failure with its text, and what the
// adapter passes on (binary only, empty kept, close code and reason).
#include "app/cloud/screen_socket.h"
#include "app/cloud/tests/rfb_script.h"
#include "app/service/tests/account_fixture.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace zrv::app::testing {
namespace {

using namespace std::chrono_literals;

// Checks the screen socket from its address to its end: the URL built from the endpoint, the token
// and headers sent when opening, the failures a caller can meet, and the messages and close code
// passed on afterwards. Most tests open through a signed-in account and then read the fake's
// record of the request. Those that need a special endpoint call openScreenSocket directly with an
// ApiClient of their own. Reading starts only with startReading, so listeners are connected
// between opening and that call.
TEST(ScreenSocketUrl, FollowsTheEndpointsSchemeAndEncodesTheId)
{
    struct Row {
        const char* endpoint;
        const char* id;
        bool view;
        const char* url;
    };
    // https becomes wss and http becomes ws, with host, port and base path kept. Left unencoded,
    // the id "../x?y" would climb out of its path segment and begin the query early.
    constexpr Row ROWS[] = {
        { "https://svc.example/api", "a b", true, "wss://svc.example/api/ws/emulators/a%20b/screen?mode=view" },
        { "http://127.0.0.1:8080/api", "t1", false, "ws://127.0.0.1:8080/api/ws/emulators/t1/screen?mode=control" },
        // the id stays inside its segment
        { "https://svc.example/api", "../x?y", false, "wss://svc.example/api/ws/emulators/..%2Fx%3Fy/screen?mode=control" },
    };
    for (const Row& row : ROWS)
        EXPECT_EQ(screenSocketUrl(QString::fromLatin1(row.endpoint), QString::fromLatin1(row.id), row.view).toString(QUrl::FullyEncoded),
            QString::fromLatin1(row.url))
            << row.id;
}

class ScreenSocketTest : public AccountServiceTest {
protected:
    // Replaces the whole "screens" entry, keyed by tab id, so it must be called before the tab is
    // opened.
    void setScreens(const Json& screens) { m_fake.setScenarioKey(QStringLiteral("screens"), screens); }

    // The fake records its other requests in the same list, such as token refreshes; only paths
    // under /ws/ are screen openings.
    QList<RecordedRequest> openings()
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : m_fake.requests()) {
            if (request.path.startsWith(QLatin1String("/ws/")))
                found.append(request);
        }
        return found;
    }
};

TEST_F(ScreenSocketTest, OpensInControlModeWithExactlyTheTwoHeaders)
{
    auto account = signedInService(seconds(600));
    ScreenSocketPtr socket = awaitValue(openTabScreen(*account, QStringLiteral("a b")));
    ASSERT_TRUE(socket);
    EXPECT_TRUE(socket->isOpen());

    const QList<RecordedRequest> sent = openings();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].path, QStringLiteral("/ws/emulators/a%20b/screen"));
    EXPECT_EQ(sent[0].query, QStringLiteral("mode=control"));
    // The expected value comes from the account's current tokens, so the test holds whatever token
    // the fake issued.
    EXPECT_EQ(sent[0].header("authorization"), "Bearer " + account->tokens()->accessToken.toUtf8());
    EXPECT_EQ(sent[0].header("user-agent"), account->apiClient().userAgent().toUtf8());
    // Beyond the WebSocket handshake's own headers: exactly our two, so no
    // device headers and no Origin.
    QList<QByteArray> ours;
    for (const QByteArray& name : sent[0].headerNames()) {
        // Header names are case-insensitive, so they are lowered before comparing.
        const QByteArray lower = name.toLower();
        if (lower != "host" && lower != "upgrade" && lower != "connection" && !lower.startsWith("sec-websocket-"))
            ours.append(lower);
    }
    // The list comparison also fixes the order: authorization first, then user-agent. One extra
    // header of any other name makes it fail.
    EXPECT_EQ(ours, (QList<QByteArray> { "authorization", "user-agent" }));

    awaitValue(openTabScreen(*account, QStringLiteral("t"), true));
    // value(1) yields an empty record if the second opening is missing, so the check fails instead
    // of reading past the end.
    EXPECT_EQ(openings().value(1).query, QStringLiteral("mode=view"));
}

TEST_F(ScreenSocketTest, ATokenAboutToExpireIsRefreshedFirst)
{
    // With only 10 seconds left the token counts as about to expire, unlike the 600 seconds used
    // elsewhere. The refresh must come before the opening, and the path list checks that order.
    auto account = signedInService(seconds(10));
    awaitValue(openTabScreen(*account, QStringLiteral("t1")));
    const QStringList paths = pathsOf(m_fake.requests());
    EXPECT_EQ(paths, (QStringList { QStringLiteral("POST /v1/app/auth/refresh"), QStringLiteral("GET /ws/emulators/t1/screen") }));
}

TEST_F(ScreenSocketTest, ReadOnlyOrSignedOutFailsWithoutAConnection)
{
    auto account = signedInService(seconds(600));
    account->setReadOnly(true);
    auto readOnly = awaitFailure(openTabScreen(*account, QStringLiteral("t1")));
    ASSERT_TRUE(readOnly);
    EXPECT_EQ(readOnly->code(), QStringLiteral("APP_WINDOW_READONLY"));

    // Lifted again so that the second failure comes from being signed out and not from the
    // read-only window.
    account->setReadOnly(false);
    awaitDone(account->clearSignedInState());
    auto signedOut = awaitFailure(openTabScreen(*account, QStringLiteral("t1")));
    ASSERT_TRUE(signedOut);
    EXPECT_EQ(signedOut->code(), QStringLiteral("AUTH_UNAUTHENTICATED"));
    // Covers both attempts: neither got as far as the network.
    EXPECT_TRUE(openings().isEmpty());
}

// Opening failures are NETWORK with status 0, each with its own text.
TEST_F(ScreenSocketTest, OpeningFailuresHaveTheirTexts)
{
    auto account = signedInService(seconds(600));
    // The fake answers this opening with HTTP 403, yet the caller sees status 0 and NETWORK, so
    // the HTTP status cannot be read from the error's status.
    setScreens(Json { { "locked", Json { { "status", 403 } } } });
    auto refused = awaitFailure(openTabScreen(*account, QStringLiteral("locked")));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), QStringLiteral("NETWORK"));
    EXPECT_EQ(refused->status(), 0);
    EXPECT_TRUE(refused->message().startsWith(SCREEN_OPEN_FAILED_PREFIX)) << refused->message().toStdString();
    // Something must follow the prefix, so the message says more than that the opening failed.
    EXPECT_GT(refused->message().size(), SCREEN_OPEN_FAILED_PREFIX.size());

    // A server that takes the connection and never answers.
    ApiClient silent(m_fake.silentEndpoint(QStringLiteral("http")), QStringLiteral("ua"), [] { return readyTask(testIdentity()); });
    // The short 300 ms limit makes the timeout arrive quickly instead of holding up the test run.
    auto timedOut = awaitFailure(openScreenSocket(silent, QStringLiteral("tok"), QStringLiteral("t"), false, { 300ms, 25000ms }));
    ASSERT_TRUE(timedOut);
    EXPECT_EQ(timedOut->message(), account_error::NETWORK_TIMEOUT);
    EXPECT_EQ(timedOut->status(), 0);

    // A port nobody listens on.
    QTcpServer probe;
    // Port 0 lets the system choose a free port. Closing the listener then leaves a port number
    // that was just valid but has nobody accepting on it.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    ApiClient closed(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort), QStringLiteral("ua"), [] { return readyTask(testIdentity()); });
    auto unreachable = awaitFailure(openScreenSocket(closed, QStringLiteral("tok"), QStringLiteral("t"), false));
    ASSERT_TRUE(unreachable);
    EXPECT_EQ(unreachable->message(), account_error::NETWORK_UNREACHABLE);
    EXPECT_EQ(unreachable->code(), QStringLiteral("NETWORK"));
}

TEST_F(ScreenSocketTest, ATlsFailureReachesTheCallerUnchanged)
{
    ApiClient untrusted(m_fake.selfSignedEndpoint(), QStringLiteral("ua"), [] { return readyTask(testIdentity()); });
    const QFuture<ScreenSocketPtr> opening = openScreenSocket(untrusted, QStringLiteral("tok"), QStringLiteral("t"), false);
    ASSERT_TRUE(waitFinished(opening));
    bool tls = false;
    try {
        // The type of the exception is what matters here, so the stored failure is rethrown and
        // caught by type. Anything else leaves tls false and fails the check below.
        std::rethrow_exception(failureOf(opening));
    } catch (const ScreenSocketTlsError&) {
        tls = true;
    } catch (...) {
    }
    EXPECT_TRUE(tls);
}

TEST_F(ScreenSocketTest, PassesBinaryMessagesOnAndTellsTheCloseCode)
{
    auto account = signedInService(seconds(600));
    Json steps = Json::array();
    // One step sends a text message, an empty binary one and "AB". Only the last two may come
    // through, the empty one as an empty byte array.
    steps.push_back(Json { { "sendText", "dropped" }, { "sendEmpty", true }, { "send", QByteArray("AB").toBase64().toStdString() } });
    // Held back until the client has sent one message, so the close cannot overtake the data
    // checked first. 4423 lies in the 4000 to 4999 range that WebSocket leaves to applications.
    steps.push_back(closeStep(4423, "locked", 1));
    setScreens(Json { { "t1", Json { { "steps", steps } } } });

    ScreenSocketPtr socket = awaitValue(openTabScreen(*account, QStringLiteral("t1")));
    ASSERT_TRUE(socket);
    QList<QByteArray> received;
    bool ended = false;
    // Both handlers are connected before reading starts, otherwise the first messages could pass
    // unheard.
    QObject::connect(socket.get(), &ScreenSocket::messageReceived, [&](const QByteArray& bytes) { received.append(bytes); });
    QObject::connect(socket.get(), &ScreenSocket::ended, [&] { ended = true; });
    socket->startReading();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 5000));
    // This is the one client message the script waits for before closing.
    socket->send("x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
    EXPECT_EQ(received, (QList<QByteArray> { QByteArray(), QByteArray("AB") }));
    EXPECT_EQ(socket->closeCode(), 4423);
    EXPECT_EQ(socket->closeReason(), QStringLiteral("locked"));
    socket->send("after the end"); // dropped, no failure
    const auto log = m_fake.screenLog();
    // One entry only: the message sent after the end never reached the fake.
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].second, QByteArray("x"));
}

} // namespace
} // namespace zrv::app::testing

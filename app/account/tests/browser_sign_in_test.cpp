// Tests of the browser sign-in screen on the offscreen platform against the
// fake service, the test acting as the browser: it reads the address the
// URL launcher was given and calls the loopback listener itself.
#include "app/account/browser_sign_in.h"
#include "app/account/social_sign_in.h"
#include "app/account/tests/screen_fixture.h"
#include "app/core/views/app_scope.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QUrlQuery>

namespace zrv::app::testing {
namespace {

using namespace views;

// One request as a browser sends it; the status line and the location.
struct BrowserAnswer {
    QByteArray statusLine;
    QByteArray location;
};

// Plays one browser request from connect to close. A port that takes no connection within 2 s
// gives the made-up status line "(refused)", which tests compare to prove that a listener is gone.
// Connecting needs no work from the listener's code, because the system completes the handshake,
// but the reply does, so reading must happen while the event loop runs.
BrowserAnswer browse(quint16 port, const QByteArray& method, const QByteArray& target)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(2000))
        return { "(refused)", {} };
    socket.write(method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    // The wait spins the event loop, so a listener living in this same thread can read the request
    // and reply. A blocking read here would starve it. The wait ends when the peer closes or after
    // 3 s, and its result is dropped because the status line tells the tests enough.
    QByteArray received;
    (void)QTest::qWaitFor([&] {
        received += socket.readAll();
        return socket.state() != QAbstractSocket::ConnectedState;
    }, 3000);
    // Picks up whatever is still buffered when the wait ends, for instance after a timeout.
    received += socket.readAll();
    // With no line end in the reply, indexOf gives -1 and left(-1) gives an empty status line,
    // which matches none of the expected ones.
    BrowserAnswer answer { received.left(received.indexOf("\r\n")), {} };
    for (const QByteArray& line : received.split('\n')) {
        // The prefix is 10 characters long, hence mid(10). Splitting at the line feed leaves a
        // carriage return at the end, which trimmed removes.
        if (line.startsWith("Location: "))
            answer.location = line.mid(10).trimmed();
    }
    return answer;
}

// Fixture that swaps the URL launcher for a recording one, so no real browser starts and the test
// can read the address that would have been opened. Tests then send the callback themselves
// through browse.
class BrowserSignIn : public ScreenTest {
protected:
    BrowserSignIn()
        : ScreenTest(scenario())
    {
    }
    void SetUp() override
    {
        ScreenTest::SetUp();
        setUrlLauncher(&m_launcher);
        m_window.resize(480, 600);
    }
    void TearDown() override
    {
        // The launcher is installed by address and is a member of this fixture, so it is
        // uninstalled before the fixture goes. Otherwise the installed pointer would outlive the
        // object.
        setUrlLauncher(nullptr);
        ScreenTest::TearDown();
    }

    // Null while another page is on top, so tests can poll it while pages come and go and must
    // check it before use.
    BrowserSignInScreen* screen() const { return qobject_cast<BrowserSignInScreen*>(m_navigator->currentWidget()); }

    // Opens the screen and waits until it waits for the browser.
    QFuture<bool> openWaiting()
    {
        QFuture<bool> result = openBrowserSignIn(m_navigator->widget(0), *m_account, QStringLiteral("google"));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this helper
        // returns the future. After a failure here screen() may be null in the calling test.
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen() && screen()->state() == BrowserSignInScreen::State::waiting; }));
        return result;
    }

    RecordingLauncher m_launcher;
};

// Follows one sign-in to its end: the launched address, stray requests, the real callback, the
// exchange, and the closed port.
TEST_F(BrowserSignIn, TheCallbackIsAnsweredThenExchangedAndSignsIn)
{
    QFuture<bool> result = openWaiting();
    // Kept in a variable because the screen is gone by the time the last check needs the port.
    const quint16 port = screen()->listenerPort();
    ASSERT_NE(port, 0);
    ASSERT_EQ(m_launcher.opened.size(), 1);
    // The launched address carries the listener's port in its query, which is how the web side can
    // know where to send the browser back.
    EXPECT_EQ(QUrlQuery(QUrl(m_launcher.opened[0])).queryItemValue(QStringLiteral("port")), QString::number(port));

    // Stray requests change nothing.
    for (const auto& [method, target] : { std::pair<QByteArray, QByteArray> { "POST", "/callback?grant=x" },
             { "GET", "/" }, { "GET", "/callback?grant=" }, { "GET", "/callback" } })
        EXPECT_EQ(browse(port, method, target).statusLine, QByteArray("HTTP/1.1 404 Not Found")) << target.toStdString();
    // The strays above include the right path with the wrong method, with an empty grant and with
    // no grant. None may use up the sign-in, so the screen still waits and the genuine callback
    // below can succeed.
    EXPECT_EQ(screen()->state(), BrowserSignInScreen::State::waiting);
    EXPECT_FALSE(screen()->isExchanging());

    const BrowserAnswer answer = browse(port, "GET", "/callback?grant=g-1");
    EXPECT_EQ(answer.statusLine, QByteArray("HTTP/1.1 302 Found"));
    EXPECT_EQ(answer.location, QByteArray("https://quorlane.site/app-login?done=1"));
    EXPECT_TRUE(awaitValue(result));
    EXPECT_TRUE(m_account->isSignedIn());

    // Gathers the body of each exchange request, so the comparison below proves both the content
    // and that just one was sent. The verifier in it does not come from the callback, which
    // carried the grant alone.
    QByteArrayList exchanges;
    for (const RecordedRequest& request : m_fake.requests()) {
        if (request.path == QLatin1String("/v1/app/auth/desktop/exchange"))
            exchanges.append(request.body);
    }
    EXPECT_EQ(exchanges, QByteArrayList { QByteArray(R"({"grant":"g-1","verifier":"verifier-1"})") });
    // Once signed in, a second callback finds no listener, so a later grant cannot start another
    // exchange.
    EXPECT_EQ(browse(port, "GET", "/callback?grant=g-2").statusLine, QByteArray("(refused)"));
}

// Two ways to end with false: the user closes the screen, or the service refuses the grant.
TEST_F(BrowserSignIn, CancellingClosesThePortAndAFailedExchangeClosesWithFalse)
{
    QFuture<bool> result = openWaiting();
    quint16 port = screen()->listenerPort();
    screen()->closeWith(false);
    EXPECT_FALSE(awaitValue(result));
    // The port was read before closing, so this is the same port the first screen listened on, now
    // shut.
    EXPECT_EQ(browse(port, "GET", "/callback?grant=late").statusLine, QByteArray("(refused)"));

    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/desktop/exchange"),
        Json { { "status", 400 }, { "body", R"({"success":false,"error":{"code":"AUTH_GRANT_INVALID","message":"phiên không hợp lệ."}})" } });
    // A second screen with its own listener, so the port has to be read again.
    result = openWaiting();
    port = screen()->listenerPort();
    // The browser gets its redirect although the exchange is about to fail: the answer to the
    // browser does not carry the outcome, the toast does.
    EXPECT_EQ(browse(port, "GET", "/callback?grant=g").statusLine, QByteArray("HTTP/1.1 302 Found"));
    EXPECT_FALSE(awaitValue(result));
    ASSERT_TRUE(currentToast());
    // The service's lower-case message is shown with each word capitalised.
    EXPECT_EQ(currentToast()->message(), QStringLiteral("Phiên Không Hợp Lệ."));
    EXPECT_FALSE(m_account->isSignedIn());
}

// Two exchanges that do not follow the plain path: one answers with a challenge instead of a
// session, the other is slower than the screen's time limit.
TEST_F(BrowserSignIn, AnExchangeAskingForTwoStepsOrOutlastingTheTimer)
{
    // An exchange answered with the two-step challenge is a failure like any.
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/desktop/exchange"),
        Json { { "body", R"({"success":true,"data":{"status":"TWO_FACTOR_REQUIRED","twoFactorToken":"tf-x"}})" }, { "times", 1 } });
    QFuture<bool> result = openWaiting();
    browse(screen()->listenerPort(), "GET", "/callback?grant=g");
    EXPECT_FALSE(awaitValue(result));
    ASSERT_TRUE(currentToast());
    EXPECT_EQ(currentToast()->message(), QStringLiteral("Nhập Mã 6 Số Từ Ứng Dụng Xác Thực"));
    // Clears the first half's toast, so the last check looks at what the second half showed.
    dismissToast(currentToast());

    // The limit ends while the exchange is out: no timeout toast, and the
    // exchange still signs in.
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/desktop/exchange"),
        Json { { "kind", "delayed" }, { "delayMs", 900 }, { "times", 1 } });
    // At 1 ms a second the fake's 300 s limit lasts 300 ms, while the exchange is held for 900 ms.
    // The limit therefore passes with the exchange still open.
    result = openWaiting();
    screen()->setMillisecondsPerSecond(1);
    screen()->startBrowserLogin(); // restarts the timer at 1 ms a second
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen()->state() == BrowserSignInScreen::State::waiting; }));
    // The port is asked for after the restart rather than kept from before it, since the login was
    // started anew.
    browse(screen()->listenerPort(), "GET", "/callback?grant=g");
    EXPECT_TRUE(awaitValue(result));
    // Another toast may be up after a successful sign-in, so just the time limit's text is ruled
    // out.
    EXPECT_TRUE(currentToast() == nullptr || !currentToast()->message().startsWith(QStringLiteral("Hết Thời Gian")));
}

// Runs the provider list through its cases: Google enabled but without a clientId is left out,
// Apple needs just its enabled flag, and an empty object or a list in place of the object offers
// nothing.
TEST_F(BrowserSignIn, OnlyOfferedProvidersGetButtons)
{
    for (const auto& [options, expected] : { std::pair<const char*, QStringList> {
                                                 R"({"google":{"enabled":true},"apple":{"enabled":true}})", { QStringLiteral("apple") } },
             { R"({"google":{"enabled":true,"clientId":"c"},"apple":{"enabled":false}})", { QStringLiteral("google") } },
             { R"({"google":{"enabled":false},"apple":{}})", {} }, { R"([])", {} } }) {
        // Puts the case's options into a full service answer. The fault is used once and is set
        // before the buttons are built, because nothing else in the loop asks for the providers.
        m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/app/auth/providers"),
            Json { { "body", std::string(R"({"success":true,"data":)") + options + "}" }, { "times", 1 } });
        SocialSignInButtons buttons(*m_account, [] {});
        // A fixed wait, because the cases that offer nothing have no change to wait for.
        QTest::qWait(300);
        EXPECT_EQ(buttons.offeredProviders(), expected) << options;
        EXPECT_EQ(!buttons.isHidden(), !expected.isEmpty()) << "no row, not even \"Hoặc\"";
    }
}

// A browser that fails to open does not end the sign-in: the screen says so and goes on waiting
// until the time limit closes it with false.
TEST_F(BrowserSignIn, TheTimeLimitEndsTheWaitAndABrowserThatWillNotOpenIsSaid)
{
    // Makes the launcher report failure. openWaiting is not used, because the timer's pace has to
    // be set before the service's start answer arrives.
    m_launcher.opens = false;
    QFuture<bool> result = openBrowserSignIn(m_navigator->widget(0), *m_account, QStringLiteral("google"));
    ASSERT_TRUE(screen());
    screen()->setMillisecondsPerSecond(2); // the fake's 300 s last 600 ms
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentToast() != nullptr; }));
    EXPECT_EQ(currentToast()->message(), QStringLiteral("Không Mở Được Trình Duyệt"));
    // The wait of up to 5 s leaves ample room for the 600 ms limit. The toast read afterwards is
    // the time limit's, no longer the launcher's.
    EXPECT_FALSE(awaitValue(result, 5000));
    EXPECT_EQ(currentToast()->message(), QStringLiteral("Hết Thời Gian — Bấm Lại Nút Google"));
}

TEST_F(BrowserSignIn, AFailedStartOffersToTryAgain)
{
    // Fails one start request, so the retry below reaches the fake's normal answer.
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/desktop/start"),
        Json { { "status", 500 }, { "times", 1 } });
    // The future is dropped: this test looks at the screen's states and does not finish the
    // sign-in.
    openBrowserSignIn(m_navigator->widget(0), *m_account, QStringLiteral("apple"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen() && screen()->state() == BrowserSignInScreen::State::failed; }));
    EXPECT_EQ(screen()->listenerPort(), 0) << "a failed start closes the listener";
    // Trying again works on the same screen, which goes from failed back to waiting.
    screen()->startBrowserLogin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen()->state() == BrowserSignInScreen::State::waiting; }));
}

TEST(BrowserSignInRules, LimitsAndTheDoneAddress)
{
    // The limit follows the service's expiry but is held between 60 and 600 seconds: 30 is raised
    // to 60, 900 is cut to 600, and 61 stays as it is.
    for (const auto& [expires, limit] : { std::pair<qint64, int> { 30, 60 }, { 900, 600 }, { 600, 600 }, { 61, 61 } })
        EXPECT_EQ(browserSignInTimeoutSeconds(expires), limit) << expires;
    // Scheme, host and port are kept while path and query are replaced, so ":8443" survives and
    // "/app/x?provider=google" becomes "/app-login?done=1".
    EXPECT_EQ(signInDoneAddress(QStringLiteral("https://quorlane.site:8443/app/x?provider=google")),
        QByteArray("https://quorlane.site:8443/app-login?done=1"));
    EXPECT_EQ(signInDoneAddress(QStringLiteral("https://quorlane.site/app/x")), QByteArray("https://quorlane.site/app-login?done=1"));
    EXPECT_EQ(signInProviderLabel(QStringLiteral("apple")), QStringLiteral("Apple"));
}

} // namespace
} // namespace zrv::app::testing

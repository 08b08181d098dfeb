// The browser sign-in through the desktop's real URL launcher, on X11 (a
// private Xvfb): $BROWSER names a script that follows redirects with curl,
// the fake service plays the web side (its sign-in page, the one-time grant,
// the completion page).
#include "app/account/browser_sign_in.h"
#include "app/account/tests/screen_fixture.h"
#include "app/core/window_channel.h"

#include <QGuiApplication>

namespace zrv::app::testing {
namespace {

using namespace views;

// The launcher's side of the window channel: records the calls made.
class RecordingChannel : public WindowChannel {
public:
    QFuture<QVariant> call(const QString& method, const QVariant&) override
    {
        methods.append(method);
        return readyTask(QVariant());
    }
    void setCallHandler(std::function<void(const QString&, const QVariant&)>) override {}
    QStringList methods;
};

class RealBrowser : public ScreenTest {
protected:
    void SetUp() override
    {
        // Read by Qt's launcher when it first opens an address (no xdg-open
        // here: without one Qt takes $BROWSER).
        qputenv("BROWSER", ZRV_TEST_BROWSER);
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ScreenTest::SetUp();
        installWindowChannel(&m_channel);
    }
    void TearDown() override
    {
        installWindowChannel(nullptr);
        ScreenTest::TearDown();
    }

    RecordingChannel m_channel;
};

TEST_F(RealBrowser, GoogleSignsInThroughTheBrowserOnEveryLoopbackName)
{
    for (const char* host : { "127.0.0.1", "[::1]", "localhost" }) {
        SCOPED_TRACE(host);
        awaitDone(m_account->signOut());
        m_fake.setScenarioKey(QStringLiteral("webSignIn"), Json { { "callbackHost", host } });
        m_fake.clear();
        m_channel.methods.clear();
        const QFuture<bool> signedIn = openBrowserSignIn(m_navigator->currentWidget(), *m_account, QStringLiteral("google"));
        EXPECT_TRUE(awaitValue(signedIn, 30000));
        EXPECT_TRUE(m_account->isSignedIn());
        EXPECT_TRUE(m_channel.methods.contains(QStringLiteral("focusSelf")));
        QStringList paths;
        QByteArray start;
        QByteArray exchange;
        for (const RecordedRequest& request : m_fake.requests()) {
            paths.append(request.method + QLatin1Char(' ') + request.path);
            if (request.path == QLatin1String("/v1/app/auth/desktop/start"))
                start = request.body;
            if (request.path == QLatin1String("/v1/app/auth/desktop/exchange"))
                exchange = request.body;
        }
        EXPECT_TRUE(start.startsWith(R"({"provider":"google","port":)")) << start.constData();
        EXPECT_TRUE(paths.contains(QStringLiteral("GET /web/desktop-sign-in"))) << paths.join(u',').toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            for (const RecordedRequest& request : m_fake.requests()) {
                if (request.path == QLatin1String("/app-login") && request.query == QStringLiteral("done=1"))
                    return true;
            }
            return false;
        })) << "the browser reached the completion page";
        EXPECT_TRUE(exchange.startsWith(R"({"grant":"g-)") && exchange.endsWith(R"(","verifier":"verifier-1"})"))
            << exchange.constData();
    }
}

} // namespace
} // namespace zrv::app::testing

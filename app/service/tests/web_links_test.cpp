// app/service web links and service media against the fake service, with a
// recording URL launcher standing in for the desktop's browser.
#include "app/service/tests/account_fixture.h"
#include "app/service/web_links.h"

using namespace zrv::app;
using namespace zrv::app::testing;

namespace {

// Each test runs openWebLink against the fake service while a recording launcher stands in for the
// real one, so the final step leaves an address to compare instead of opening a page. Tests go
// through openLink, then look at the addresses opened, the copied count and the requests the fake
// recorded.
class WebLinkTest : public AccountServiceTest {
protected:
    void SetUp() override
    {
        AccountServiceTest::SetUp();
        setUrlLauncher(&m_launcher);
    }
    void TearDown() override
    {
        // The launcher registered in SetUp is a member of this fixture, so it is withdrawn before
        // the fixture is destroyed; a later launch would otherwise use a dangling pointer.
        setUrlLauncher(nullptr);
        AccountServiceTest::TearDown();
    }
    // Returns the addresses opened by this one call, because the record is cleared first. m_copied
    // is not reset and adds up over a test.
    QStringList openLink(AccountService* service, const QString& path = QStringLiteral("/app/support"))
    {
        m_launcher.opened.clear();
        // Waiting matters beyond the result: openWebLink clears its process-wide flag at the end
        // of its continuation, and a call made before that is dropped.
        awaitDone(openWebLink(service, path, [this] { ++m_copied; }));
        return m_launcher.opened;
    }

    RecordingLauncher m_launcher;
    int m_copied = 0;
};

TEST_F(WebLinkTest, SignedOutOpensThePlainLinkWithoutARequest)
{
    auto service = makeService();
    awaitDone(service->loadAccountCache());
    EXPECT_EQ(openLink(service.get()), QStringList({ "https://quorlane.site/app/support" }));
    // A null account skips requestWebLink altogether, while a signed-out one gets a ready empty
    // answer from it; both end at the plain address.
    EXPECT_EQ(openLink(nullptr, QStringLiteral("/")), QStringList({ "https://quorlane.site/" }));
    EXPECT_EQ(m_fake.requests().size(), 0);
    EXPECT_EQ(m_copied, 0);
}

TEST_F(WebLinkTest, SignedInOpensTheSignedLink)
{
    auto service = signedInService(seconds(600));
    EXPECT_EQ(openLink(service.get(), QStringLiteral("/app/app-game")),
        QStringList({ QStringLiteral("https://quorlane.site/auth/web-link?token=wl-u1&next=/app/app-game") }));
    const QList<RecordedRequest> requests = m_fake.requests();
    // Fatal on a mismatch, since the checks below index the first request. The count covers the
    // test so far, so signing in must leave no request in the record.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].path, QStringLiteral("/v1/app/web-link"));
    EXPECT_EQ(requests[0].body, QByteArray(R"({"path":"/app/app-game"})"));
    EXPECT_TRUE(requests[0].header("authorization"));

    // Refused: the plain link.
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/web-link"), Json { { "status", 500 }, { "body", "" } });
    // requestWebLink turns the failure into an empty answer, so the caller sees the plain page and
    // no error.
    EXPECT_EQ(openLink(service.get()), QStringList({ "https://quorlane.site/app/support" }));
}

TEST_F(WebLinkTest, SignedAnswerElsewhereIsNotOpened)
{
    auto service = signedInService(seconds(600));
    // Only https on the service's web domain (or under it) is opened as signed.
    for (const char* answer : { "file:///etc/passwd", "https://quorlane.site.evil.example/x", "http://quorlane.site/x",
             "https://user@quorlane.site/x", "javascript:alert(1)" }) {
        SCOPED_TRACE(answer);
        // The answer is well formed, so postWebLink accepts it and only isServiceWebAddress can
        // turn it down. For example, the host quorlane.site.evil.example neither equals the domain
        // nor ends with ".quorlane.site".
        m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/web-link"),
            Json { { "body", Json { { "success", true }, { "data", { { "url", answer } } } }.dump() } });
        EXPECT_EQ(openLink(service.get()), QStringList({ "https://quorlane.site/app/support" }));
    }
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/web-link"),
        Json { { "body", R"({"success":true,"data":{"url":"https://www.quorlane.site/signed"}})" } });
    EXPECT_EQ(openLink(service.get()), QStringList({ "https://www.quorlane.site/signed" }));
}

TEST_F(WebLinkTest, NoBrowserCopiesThePlainLinkAndTellsTheScreen)
{
    auto service = signedInService(seconds(600));
    m_launcher.opens = false;
    // The launcher records the attempt even when it reports failure, hence one address here and
    // one copied() call below.
    EXPECT_EQ(openLink(service.get()).size(), 1);
    EXPECT_EQ(m_copied, 1);
    // The clipboard itself needs a GUI application: a helper shows what lands there.
    const QString copied = runHelper({ QStringLiteral("web-link-clipboard"), m_fake.httpEndpoint() }).trimmed();
    EXPECT_EQ(copied, QStringLiteral("clipboard https://quorlane.site/app/support"));
}

TEST_F(WebLinkTest, TwoQuickCallsOpenOnePage)
{
    auto service = signedInService(seconds(600));
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/web-link"), Json { { "kind", "answer" } });
    m_launcher.opened.clear();
    // The flag is set before this call returns, so the second call finds it set and gets a
    // finished future without asking the service. The empty callback is allowed because it is
    // tested before being run.
    const QFuture<void> first = openWebLink(service.get(), QStringLiteral("/a"), {});
    const QFuture<void> second = openWebLink(service.get(), QStringLiteral("/b"), {});
    awaitDone(first);
    awaitDone(second);
    EXPECT_EQ(m_launcher.opened.size(), 1);
    EXPECT_EQ(m_fake.requests().size(), 1);
    // Once done, the next call runs again.
    EXPECT_EQ(openLink(service.get()).size(), 1);
}

TEST(MediaTest, ResolvingMediaAddresses)
{
    struct Case {
        const char* address;
        const char* endpoint;
        const char* expected;
    };
    const Case cases[] = {
        { "/media/a.png", "https://quorlane.site/api", "https://quorlane.site/media/a.png" },
        { "media/a.png", "https://quorlane.site/api", "https://quorlane.site/media/a.png" }, // the same with or without "/"
        { "media/a.png", "https://quorlane.site/api/", "https://quorlane.site/media/a.png" },
        { "https://cdn.example/a.png", "https://quorlane.site/api", "https://cdn.example/a.png" },
        { "http://cdn.example/a.png", "https://quorlane.site/api", "http://cdn.example/a.png" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(resolveMediaUrl(QString::fromLatin1(c.address), QString::fromLatin1(c.endpoint)), QString::fromLatin1(c.expected));
    }
}

// Calls fetchServiceImage directly on an ApiClient, without an account service, so the token is
// whatever the test passes.
class ServiceImageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_fake.started()); }
    void TearDown() override { EXPECT_EQ(m_fake.violations(), QStringList()); }

    // Static because it runs while m_fake is being initialised, before the fixture is complete.
    static Json mediaScenario()
    {
        Json world = scenario();
        // Base64 because a lone 0x89 byte is not valid UTF-8 and cannot stand in a JSON string.
        world["media"] = Json { { "icon.png", QByteArray("\x89PNG-icon").toBase64().toStdString() } };
        world["mediaNeedsToken"] = true;
        return world;
    }

    // Must stay declared before m_api, whose initialiser asks it for the endpoint; members are
    // built in declaration order.
    FakeService m_fake { mediaScenario() };
    ApiClient m_api { m_fake.httpEndpoint(), userAgentFor(QStringLiteral("Debian")), [] { return readyTask(testIdentity()); } };
};

TEST_F(ServiceImageTest, ImagesUnderTheEndpoint)
{
    const QString token = QString::fromStdString(m_fake.issueTokens(QStringLiteral("u1")).value("accessToken", ""));
    const QString icon = m_fake.httpEndpoint() + QStringLiteral("/v1/app/media/icon.png");
    EXPECT_EQ(awaitValue(fetchServiceImage(m_api, token, icon)), QByteArray("\x89PNG-icon"));
    EXPECT_EQ(awaitValue(fetchServiceImage(m_api, token, QStringLiteral("/api/v1/app/media/icon.png"))), QByteArray("\x89PNG-icon"));
    const RecordedRequest first = m_fake.requests().front();
    // The endpoint's folder "/api/" has five characters and the request path is cut from index
    // four, so "/api/v1/app/media/icon.png" becomes "/v1/app/media/icon.png" with its leading
    // slash kept.
    EXPECT_EQ(first.path, QStringLiteral("/v1/app/media/icon.png"));
    EXPECT_EQ(first.header("accept"), QByteArray("image/png,image/*"));
    EXPECT_EQ(first.header("authorization"), "Bearer " + token.toUtf8());

    // 404 and an empty success are none; 401 is the sign-in error.
    EXPECT_EQ(awaitValue(fetchServiceImage(m_api, token, m_fake.httpEndpoint() + QStringLiteral("/v1/app/media/none.png"))),
        std::nullopt);
    // The empty answer must serve one request only, since the next fetch of the same address
    // expects a 401.
    m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/app/media/icon.png"), Json { { "body", "" }, { "times", 1 } });
    EXPECT_EQ(awaitValue(fetchServiceImage(m_api, token, icon)), std::nullopt);
    const auto error = awaitFailure(fetchServiceImage(m_api, std::nullopt, icon));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), QStringLiteral("AUTH_UNAUTHENTICATED"));
    EXPECT_EQ(error->status(), 401);
}

TEST_F(ServiceImageTest, ImagesOutsideTheEndpointSendNothing)
{
    const QUrl endpoint(m_fake.httpEndpoint());
    const QString host = endpoint.host();
    const int port = endpoint.port();
    // Each entry fails one test of isUnderEndpoint: scheme, host, port, user info or path.
    // "/api/../media/a.png" has its dots removed on resolving, giving "/media/a.png", which does
    // not start with "/api/".
    const QString outside[] = {
        QStringLiteral("http://%1:%2/media/a.png").arg(host).arg(port),       // beside the endpoint, not under it
        QStringLiteral("http://%1:%2/apix/a.png").arg(host).arg(port),        // starts with the text, not the folder
        QStringLiteral("http://%1:%2/api/a.png").arg(host).arg(port + 1),     // another port
        QStringLiteral("https://%1:%2/api/a.png").arg(host).arg(port),        // another scheme
        QStringLiteral("http://%1.evil.example:%2/api/a.png").arg(host).arg(port),
        QStringLiteral("http://x@%1:%2/api/a.png").arg(host).arg(port),
        QStringLiteral("/api/../media/a.png"),
        QStringLiteral("file:///etc/passwd"),
    };
    for (const QString& address : outside) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_EQ(awaitValue(fetchServiceImage(m_api, QStringLiteral("secret-token"), address)), std::nullopt);
    }
    // Counted after the whole loop: a refused address returns a ready empty result before a
    // request is built, so the token passed in is never sent.
    EXPECT_EQ(m_fake.requests().size(), 0);
}

} // namespace

// app/service account service against the fake service: tokens and their
// stored form, authorised calls with one shared refresh, the account cache,
// the session operations, and a read-only process following the main one.
#include "app/service/tests/account_fixture.h"
#include "app/service/tests/file_key_store.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

using namespace zrv::app;
using namespace zrv::app::testing;

namespace {

using std::chrono::seconds;

// ---- tokens without the service

TEST(AuthTokensTest, RefreshIsDueWithinThirtySecondsOfTheExpiry)
{
    const DateTime now = at("2026-05-01T10:00:00Z");
    struct Case {
        const char* name;
        // Distance from now to the expiry; negative means already expired.
        seconds ahead;
        bool refresh;
    };
    const Case cases[] = {
        { "thirty_ahead", seconds(30), false }, // exactly the margin: still good
        { "twenty_nine_ahead", seconds(29), true },
        { "an_hour_ahead", seconds(3600), false },
        { "expired", seconds(-5), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AuthTokens tokens { "a", DateTime::fromUtc(now.instant + c.ahead), "r" };
        // now is passed in, so the edge can be tested exactly: an expiry 30 seconds ahead needs no
        // refresh, 29 seconds ahead does.
        EXPECT_EQ(tokenNeedsRefresh(tokens, now), c.refresh);
    }
}

TEST(AuthTokensTest, StoredFormKeepsMicrosecondsInUtc)
{
    // 17:00 at +07:00 is 10:00 in UTC, which is what the stored text must show. The fraction keeps
    // six digits here, while .5 below is written with three, as .500.
    const AuthTokens tokens { QStringLiteral("at-1"), at("2026-05-01T17:00:00.123456+07:00"), QStringLiteral("rt-1") };
    const QString text = storedTokensText(tokens);
    EXPECT_EQ(text, QStringLiteral(R"({"accessToken":"at-1","accessExpiresAt":"2026-05-01T10:00:00.123456Z","refreshToken":"rt-1"})"));
    EXPECT_EQ(tokensFromStoredText(text), tokens);
    EXPECT_EQ(storedTokensText(AuthTokens { "a", at("2026-05-01T10:00:00.5Z"), "r" }),
        QStringLiteral(R"({"accessToken":"a","accessExpiresAt":"2026-05-01T10:00:00.500Z","refreshToken":"r"})"));

    struct Case {
        const char* name;
        const char* text;
        // Whether the text gives tokens at all. Both tokens must be texts; a missing or unreadable
        // expiry does not refuse them.
        bool reads;
    };
    const Case cases[] = {
        { "not_json", "at-1", false },
        { "not_an_object", R"(["a","r"])", false },
        { "refresh_not_text", R"({"accessToken":"a","refreshToken":7})", false },
        { "no_expiry", R"({"accessToken":"a","refreshToken":"r"})", true },
        { "expiry_unreadable", R"({"accessToken":"a","accessExpiresAt":"soon","refreshToken":"r"})", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = tokensFromStoredText(QString::fromUtf8(c.text));
        // Stops the test on a mismatch, and the expiry check after it runs only for the cases that
        // do read.
        ASSERT_EQ(read.has_value(), c.reads);
        if (read) { // refreshes before the first authorised call
            // The substitute expiry lies far in the past, so tokenNeedsRefresh answers true for
            // any present-day clock.
            EXPECT_EQ(read->accessExpiresAt, at("2000-01-01T00:00:00"));
        }
    }
}

TEST(AuthTokensTest, LoginAnswers)
{
    // A fixed clock makes the expiry exact: without accessTtlSec it is 900 seconds on, 10:15:00,
    // and with 60 it is 10:01:00. The value 60.5 is not rounded but falls back to 900.
    const DateTime now = at("2026-05-01T10:00:00Z");
    const Json user = Json::parse(R"({"id":"u1","username":"lan"})");
    Json data = Json { { "user", user }, { "accessToken", "a" }, { "refreshToken", "r" } };
    EXPECT_EQ(parseLoginResponse(data, now).tokens.accessExpiresAt, DateTime::fromUtc(now.instant + seconds(900)));
    data["accessTtlSec"] = 60;
    EXPECT_EQ(parseLoginResponse(data, now).tokens.accessExpiresAt, DateTime::fromUtc(now.instant + seconds(60)));
    data["accessTtlSec"] = 60.5; // not an integer
    EXPECT_EQ(parseLoginResponse(data, now).tokens.accessExpiresAt, DateTime::fromUtc(now.instant + seconds(900)));
    EXPECT_EQ(parseLoginResponse(data, now).user.username, QStringLiteral("lan"));

    // A two-factor answer leaves the parser as an exception and not as a return value, so reaching
    // the line after the call is itself the failure.
    try {
        parseLoginResponse(Json::parse(R"({"status":"TWO_FACTOR_REQUIRED","twoFactorToken":"tf","username":"lan"})"), now);
        ADD_FAILURE() << "no challenge";
    } catch (const TwoFactorChallenge& challenge) {
        EXPECT_EQ(challenge.code(), QStringLiteral("TWO_FACTOR_REQUIRED"));
        EXPECT_EQ(challenge.message(), QStringLiteral("Nhập Mã 6 Số Từ Ứng Dụng Xác Thực"));
        EXPECT_EQ(challenge.twoFactorToken(), QStringLiteral("tf"));
        EXPECT_EQ(challenge.username(), QStringLiteral("lan"));
    }
    // One fault in each answer: a challenge without its token, a user without a username, an
    // access token that is a number, and an array in place of an object. The caller gets the same
    // code and message for all of them.
    for (const char* bad : { R"({"status":"TWO_FACTOR_REQUIRED"})", R"({"user":{"id":"u1"},"accessToken":"a","refreshToken":"r"})",
             R"({"user":{"id":"u1","username":"lan"},"accessToken":1,"refreshToken":"r"})", "[]" }) {
        SCOPED_TRACE(bad);
        try {
            parseLoginResponse(Json::parse(bad), now);
            ADD_FAILURE() << "read";
        } catch (const AccountException& error) {
            EXPECT_EQ(error.code(), QStringLiteral("BAD_RESPONSE"));
            EXPECT_EQ(error.message(), QStringLiteral("Phản hồi máy chủ không hợp lệ."));
        }
    }
}

TEST_F(AccountServiceTest, CallsWithAnExpiredTokenShareOneRefresh)
{
    // The tokens expired a minute ago, so each call finds a refresh due before it may send its own
    // request.
    auto service = signedInService(seconds(-60));
    const auto me = [&](const QString& token) { return service->fetchMe(token); };
    // Both calls start before either is awaited. Awaiting the first one here would let it finish
    // the refresh alone, and the test would no longer show two calls sharing it.
    const QFuture<AccountUser> first = service->callAuthorized<AccountUser>(me);
    const QFuture<AccountUser> second = service->callAuthorized<AccountUser>(me);
    EXPECT_EQ(awaitValue(first).username, QStringLiteral("lan"));
    EXPECT_EQ(awaitValue(second).username, QStringLiteral("lan"));

    const QList<RecordedRequest> requests = m_fake.requests();
    // Exactly one refresh comes before the two reads; calls that refreshed separately would show
    // two POST lines.
    EXPECT_EQ(pathsOf(requests),
        QStringList({ "POST /v1/app/auth/refresh", "GET /v1/app/me", "GET /v1/app/me" }));
    const QString fresh = service->tokens()->accessToken;
    // Starts at 1 because request 0 is the refresh, which must carry no authorization header. The
    // others must carry the new access token, not the expired one.
    for (qsizetype i = 1; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].header("authorization"), "Bearer " + fresh.toUtf8());
    EXPECT_FALSE(requests[0].header("authorization"));
    // The refreshed tokens must also reach the key store, so that the next start does not load the
    // replaced pair.
    EXPECT_EQ(m_keys.entries.value(TOKENS_KEY), storedTokensText(*service->tokens()));
    // Refreshing alone notifies no one and writes no cache.
    EXPECT_EQ(m_notified, 0);
}

TEST_F(AccountServiceTest, Unauthorised401IsRetriedOnceWithAFreshToken)
{
    // Ten minutes ahead is well outside the 30-second margin, so no refresh happens up front and
    // the first request goes out with the token at hand.
    auto service = signedInService(seconds(600));
    const auto me = [&](const QString& token) { return service->fetchMe(token); };

    // The service expired the token before our clock did: one refresh, one retry.
    m_fake.expireAccessTokens();
    EXPECT_EQ(awaitValue(service->callAuthorized<AccountUser>(me)).id, QStringLiteral("u1"));
    EXPECT_EQ(pathsOf(m_fake.requests()), QStringList({ "GET /v1/app/me", "POST /v1/app/auth/refresh", "GET /v1/app/me" }));

    // Answered 401 every time: the second 401 reaches the caller.
    m_fake.clear();
    // Without "times" the fault answers each matching request, so the retry meets it too. The
    // refresh has no fault and succeeds.
    m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/app/me"),
        Json { { "status", 401 }, { "body", R"({"success":false,"error":{"code":"AUTH_TOKEN_EXPIRED","message":"Hết hạn"}})" } });
    const auto error = awaitFailure(service->callAuthorized<AccountUser>(me));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), QStringLiteral("AUTH_TOKEN_EXPIRED"));
    EXPECT_EQ(error->status(), 401);
    // The list ends after one retry: a second 401 must not start another refresh, or the call
    // could loop.
    EXPECT_EQ(pathsOf(m_fake.requests()), QStringList({ "GET /v1/app/me", "POST /v1/app/auth/refresh", "GET /v1/app/me" }));
    // The refresh token was accepted, so a 401 on the call itself does not end the session.
    EXPECT_TRUE(service->isSignedIn());
}

TEST_F(AccountServiceTest, RefusedRefreshEndsTheSession)
{
    struct Case {
        const char* name;
        // The code the fake service answers the refresh with; expectedCode is the one the caller
        // of callAuthorized gets.
        const char* code;
        const char* expectedCode;
        // Expected value of sessionReplaced(), which tells a sign-in elsewhere from a plain
        // expiry.
        bool replaced;
    };
    const Case cases[] = {
        { "replaced_elsewhere", "AUTH_SESSION_REPLACED", "AUTH_SESSION_REPLACED", true },
        { "refresh_expired", "AUTH_REFRESH_INVALID", "AUTH_SESSION_EXPIRED", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ten seconds is inside the 30-second margin, so the refresh comes first and its refusal
        // is met before any authorised request.
        auto service = signedInService(seconds(10));
        m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/refresh"),
            Json { { "status", 401 }, { "body", std::string(R"({"error":{"code":")") + c.code + R"(","message":"m"}})" } });
        const auto error
            = awaitFailure(service->callAuthorized<AccountUser>([&](const QString& t) { return service->fetchMe(t); }));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code().toStdString(), c.expectedCode);
        EXPECT_EQ(error->status(), 401);
        EXPECT_EQ(service->sessionReplaced(), c.replaced);
        // Tokens, user and the key store entry must all be gone by the time the caller sees the
        // error; only the cache file may follow later.
        EXPECT_FALSE(service->tokens());
        EXPECT_FALSE(service->user());
        EXPECT_FALSE(m_keys.entries.contains(TOKENS_KEY));
        EXPECT_GE(m_notified, 1);
        // The cache is written after the call has failed, so the test polls for it. A missing user
        // key reads as the default object, which is not null, so only a user written as null ends
        // the wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return readCache().value("user", Json::object()).is_null(); }, 5000));
        // fetchMe was never sent: with the refresh refused there is no token to send it with.
        EXPECT_EQ(pathsOf(m_fake.requests()), QStringList({ "POST /v1/app/auth/refresh" }));
        // The fixture is shared by both cases, so the recorded requests must be dropped or the
        // next case would count this one's refresh.
        m_fake.clear();
    }
}

TEST_F(AccountServiceTest, FailingRefreshKeepsTheTokens)
{
    auto service = signedInService(seconds(10));
    const AuthTokens before = *service->tokens();
    // The connection drops before any answer, so nothing says the refresh token is invalid. Unlike
    // the 401 cases above, tokens and session must survive for a later attempt.
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/refresh"), Json { { "kind", "dropBeforeHeaders" } });
    const auto error
        = awaitFailure(service->callAuthorized<AccountUser>([&](const QString& t) { return service->fetchMe(t); }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), QStringLiteral("NETWORK"));
    EXPECT_EQ(service->tokens(), before);
    // The stored pair must be untouched too, or a restart would lose a session that is still good
    // in memory.
    EXPECT_EQ(m_keys.entries.value(TOKENS_KEY), storedTokensText(before));
    EXPECT_TRUE(service->isSignedIn());
}

TEST_F(AccountServiceTest, RefusalsNeedNoRequest)
{
    auto service = signedInService(seconds(600));
    service->setReadOnly(true); // tokens present, still refused
    const auto me = [&](const QString& token) { return service->fetchMe(token); };
    auto error = awaitFailure(service->callAuthorized<AccountUser>(me));
    ASSERT_TRUE(error);
    // The read-only check comes before the look at the tokens. Status 0 goes with an error raised
    // without any HTTP answer.
    EXPECT_EQ(error->code(), QStringLiteral("APP_WINDOW_READONLY"));
    EXPECT_EQ(error->message(), QStringLiteral("Mở Ở Cửa Sổ Chính Của App Để Dùng Tài Khoản."));
    EXPECT_EQ(error->status(), 0);
    // Both complete without an error in read-only mode and send nothing: the wait for exactly one
    // request after the sign-out would otherwise count theirs as well.
    awaitDone(service->syncAccount());
    awaitDone(service->checkSession());

    service->setReadOnly(false);
    awaitDone(service->signOut());
    // The logout may reach the service after signOut() has completed. Waiting for it before
    // clear() keeps it out of the final count of zero.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_fake.requests().size() == 1; }, 5000)); // the logout
    m_fake.clear();
    error = awaitFailure(service->callAuthorized<AccountUser>(me));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), QStringLiteral("AUTH_UNAUTHENTICATED"));
    EXPECT_EQ(error->message(), QStringLiteral("Vui lòng đăng nhập."));
    // The 401 is made locally, as the request count below shows, so callers can treat it like one
    // from the service.
    EXPECT_EQ(error->status(), 401);
    EXPECT_EQ(m_fake.requests().size(), 0);
}

struct CacheCase {
    const char* name;
    const char* file; // nullptr: no account.json
    // Whether the key store holds tokens before loading. Loading must leave that unchanged, even
    // when the file is missing or broken.
    bool tokens;
    bool userAfter;
    // The empty text stands for the default configuration, used when the file or its config part
    // cannot be read.
    const char* noticeAfter;
};

// The parts of the file are read independently: a broken config keeps the user, and a broken user
// keeps the tokens. A stored user counts only together with tokens, while the stored config is
// used either way.
constexpr CacheCase CACHE_CASES[] = {
    // Not signed in until syncAccount fetches the user.
    { "tokens_without_file", nullptr, true, false, "" },
    { "user_without_tokens", R"({"config":{"notice":"Cũ"},"user":{"id":"u1","username":"lan"},"notifiedAt":null})", false,
        false, "Cũ" },
    { "user_with_tokens", R"({"config":{"notice":"Cũ"},"user":{"id":"u1","username":"lan"},"notifiedAt":null})", true,
        true, "Cũ" },
    { "config_unreadable", R"({"config":"broken","user":{"id":"u1","username":"lan"}})", true, true, "" },
    { "user_unreadable", R"({"config":{},"user":{"id":7,"username":"lan"}})", true, false, "" },
    { "file_not_json", "{config", true, false, "" },
};

TEST_F(AccountServiceTest, CacheTable)
{
    for (const CacheCase& c : CACHE_CASES) {
        SCOPED_TRACE(c.name);
        // The cases share one data folder and key store, so both are emptied first; a leftover
        // file or token would turn one case into another.
        QFile::remove(cachePath());
        m_keys.entries.clear();
        if (c.file)
            writeCache(c.file);
        if (c.tokens)
            storeFakeTokens(seconds(600));
        auto service = makeService();
        // Reset after the service is made, so that only notifications from loading are counted.
        m_notified = 0;
        awaitDone(service->loadAccountCache());
        EXPECT_EQ(service->tokens().has_value(), c.tokens);
        EXPECT_EQ(service->user().has_value(), c.userAfter);
        EXPECT_EQ(service->appConfig().notice.toStdString(), c.noticeAfter);
        // Loading notifies exactly once in each case, also when there was nothing to read.
        EXPECT_EQ(m_notified, 1);
    }
    // Loading is purely local: none of the cases may contact the service.
    EXPECT_EQ(m_fake.requests().size(), 0);
}

TEST_F(AccountServiceTest, UnreadableKeyStoreReadsAsSignedOut)
{
    writeCache(R"({"config":{},"user":{"id":"u1","username":"lan"},"notifiedAt":null})");
    // The file holds a readable user, so only the failing key store can be the reason that no user
    // is shown.
    m_keys.failing = true;
    auto service = makeService();
    // Set up before the load, since the message is logged while the key store is being read.
    LogCapture log;
    awaitDone(service->loadAccountCache());
    EXPECT_FALSE(service->user());
    EXPECT_TRUE(log.contains(QStringLiteral("Đọc token lỗi: ") + m_keys.failure));
}

TEST_F(AccountServiceTest, SignedOutSyncFetchesOnlyTheConfiguration)
{
    auto service = makeService();
    awaitDone(service->loadAccountCache());
    awaitDone(service->syncAccount());
    EXPECT_EQ(pathsOf(m_fake.requests()), QStringList({ "GET /v1/app/config" }));
    EXPECT_EQ(service->appConfig().notice, QStringLiteral("Chào Mừng"));
    // The sync time comes from the fixture's clock, so it can be compared exactly.
    EXPECT_EQ(service->lastSync(), m_now);
    // Written in the file's key order with two-space indentation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(cachePath()); }, 5000));
    // Compares every byte, so key order, indentation and unescaped Vietnamese text are all fixed,
    // as is the lack of a final newline. Optional config parts that are absent have no key, while
    // user and notifiedAt are written as null.
    EXPECT_EQ(readAll(cachePath()),
        QByteArray("{\n  \"config\": {\n    \"maintenance\": false,\n    \"maintenanceMessage\": \"\",\n    \"notice\": "
                   "\"Chào Mừng\",\n    \"noticeIcon\": \"gift\",\n    \"supportUrl\": \"\"\n  },\n  \"user\": null,\n"
                   "  \"notifiedAt\": null\n}"));

    // A configuration that does not parse gives the default, not the last one.
    m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/app/config"), Json { { "body", R"({"success":true,"data":"x"})" } });
    awaitDone(service->syncAccount());
    // The notice from the first sync must be gone as well: the answer reports success, but its
    // data is a text and not an object.
    EXPECT_EQ(service->appConfig(), AppConfig());
}

TEST_F(AccountServiceTest, SignInSyncAndSignOut)
{
    auto service = makeService();
    awaitDone(service->loadAccountCache());
    // The login goes straight through the client, and applySignIn then takes the parsed answer.
    // This makes the login request 0, which is why the path check below skips one entry with
    // mid(1).
    const Json data = awaitValue(service->apiClient().sendJson(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/login"),
        Json { { "identifier", "lan" }, { "password", "mật-khẩu" } }));
    m_notified = 0;
    awaitDone(service->applySignIn(parseLoginResponse(data, m_now)));
    EXPECT_TRUE(service->isSignedIn());
    EXPECT_EQ(service->user()->email, QStringLiteral("lan@example.vn"));
    // The count is already known when applySignIn completes, so it waits for the fetches of both
    // user and count.
    EXPECT_EQ(service->unreadNoticeCount(), 3);
    EXPECT_EQ(service->userDisplayName(), QStringLiteral("lan")); // a blank display name gives the user name
    EXPECT_EQ(service->lastSync(), m_now);
    EXPECT_EQ(m_keys.entries.value(TOKENS_KEY), storedTokensText(*service->tokens()));
    EXPECT_GE(m_notified, 1);
    EXPECT_EQ(pathsOf(m_fake.requests()).mid(1), QStringList({ "GET /v1/app/me", "GET /v1/notifications/unread-count" }));
    // The cache file is written after applySignIn has completed, so it has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return readCache()["user"].is_object(); }, 5000));
    EXPECT_EQ(readCache()["user"]["username"], "lan");

    // A full sync: configuration, user, count.
    m_fake.clear();
    awaitDone(service->syncAccount());
    EXPECT_EQ(pathsOf(m_fake.requests()),
        QStringList({ "GET /v1/app/config", "GET /v1/app/me", "GET /v1/notifications/unread-count" }));

    // Sign-out notifies before the service has answered the logout.
    m_fake.clear();
    // The logout never gets an answer, so a signOut() that waited for it would not complete here.
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/logout"), Json { { "kind", "stallBeforeHeaders" } });
    // Copied first, because signing out drops the tokens and the logout body must still carry this
    // one.
    const QString refreshToken = service->tokens()->refreshToken;
    m_notified = 0;
    awaitDone(service->signOut());
    EXPECT_EQ(m_notified, 1);
    EXPECT_FALSE(service->isSignedIn());
    EXPECT_EQ(service->unreadNoticeCount(), 0);
    EXPECT_FALSE(m_keys.entries.contains(TOKENS_KEY));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_fake.requests().size() == 1; }, 5000));
    const RecordedRequest logout = m_fake.requests()[0];
    EXPECT_EQ(logout.path, QStringLiteral("/v1/app/auth/logout"));
    // The refresh token in the body is all that identifies the session; the request carries no
    // access token.
    EXPECT_EQ(logout.body, QByteArray(R"({"refreshToken":")") + refreshToken.toUtf8() + "\"}");
    EXPECT_FALSE(logout.header("authorization"));
}

TEST_F(AccountServiceTest, SessionCheckOutcomes)
{
    auto service = signedInService(seconds(600));
    awaitDone(service->checkSession());
    // A session check reads user and count but not the configuration, which only the full sync
    // fetches.
    EXPECT_EQ(pathsOf(m_fake.requests()), QStringList({ "GET /v1/app/me", "GET /v1/notifications/unread-count" }));
    EXPECT_EQ(service->unreadNoticeCount(), 3);
    EXPECT_FALSE(QFile::exists(cachePath() + QStringLiteral(".tmp")));

    // Another service error is only logged.
    m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/app/me"), Json { { "status", 500 }, { "body", "<html>" }, { "times", 1 } });
    {
        // Each block has its own capture, so a message from one check cannot satisfy the next.
        // With "times" 1 the fault is used up by that check.
        LogCapture log;
        awaitDone(service->checkSession());
        // The body is not JSON, so there is no error code to read and the code is built from the
        // status: HTTP_500.
        EXPECT_TRUE(log.contains(QStringLiteral("Kiểm phiên lỗi: AccountException(HTTP_500, 500): Máy chủ trả lỗi 500.")));
        EXPECT_TRUE(service->isSignedIn());
    }
    // An unreadable count is logged and keeps the last value.
    m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/notifications/unread-count"),
        Json { { "status", 503 }, { "body", "" }, { "times", 1 } });
    {
        LogCapture log;
        awaitDone(service->checkSession());
        EXPECT_TRUE(log.contains(QStringLiteral("Đếm thông báo lỗi: ")));
        // The 3 comes from the first check; a failed count must not reset it to 0.
        EXPECT_EQ(service->unreadNoticeCount(), 3);
    }
    // A 401 the refresh cannot mend drops the session.
    m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/app/me"), Json { { "status", 401 }, { "body", "" } });
    // Both requests now fail with 401 each time: the read triggers a refresh, the refresh is
    // refused, and that refusal ends the session even with an empty body.
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/refresh"), Json { { "status", 401 }, { "body", "" } });
    awaitDone(service->checkSession());
    EXPECT_FALSE(service->isSignedIn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return readCache().value("user", Json::object()).is_null(); }, 5000));
}

TEST_F(AccountServiceTest, ReloadUserIgnoresFailures)
{
    auto service = signedInService(seconds(600));
    // The answer reports success, but its data has no id, so no user can be read from it.
    m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/app/me"), Json { { "body", R"({"success":true,"data":{}})" } });
    const AccountUser before = *service->user();
    awaitDone(service->reloadUser()); // BAD_RESPONSE, swallowed
    EXPECT_EQ(service->user(), before);
    // A failed reload changes nothing, so listeners must not be notified either.
    EXPECT_EQ(m_notified, 0);
    // Drops the fault along with the recorded requests, so the second reload gets the real user.
    m_fake.clear();
    awaitDone(service->reloadUser());
    EXPECT_EQ(service->user()->email, QStringLiteral("lan@example.vn"));
    EXPECT_EQ(m_notified, 1);
}

TEST_F(AccountServiceTest, ListenerThatThrowsIsLogged)
{
    auto service = makeService();
    // The exception must be caught inside notifyListeners(); if it escaped, it would end the test
    // before the log is checked.
    QObject::connect(service.get(), &AccountService::accountChanged, [] { throw std::runtime_error("listener broke"); });
    LogCapture log;
    service->notifyListeners();
    EXPECT_TRUE(log.contains(QStringLiteral("listener broke")));
}

// A read-only process (a game window) follows account.json: its own fake
// service never hears from it, although it holds the tokens.
TEST_F(AccountServiceTest, ReadOnlyProcessFollowsTheMainOne)
{
    // A second fake with the same scenario: any request that arrives here can only come from the
    // follower, not from the main service.
    FakeService followerFake(scenario());
    ASSERT_TRUE(followerFake.started());
    const QString keyFile = m_data.path() + QStringLiteral("/keys.json");
    // The keys are kept in a file because the helper is another process and could not see the
    // fixture's in-memory store.
    FileKeyStore keys(keyFile);
    auto service = makeService(keys);
    awaitDone(service->loadAccountCache());
    const Json data = awaitValue(service->apiClient().sendJson(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/login"),
        Json { { "identifier", "lan" }, { "password", "mật-khẩu" } }));
    awaitDone(service->applySignIn(parseLoginResponse(data, m_now)));
    // The follower starts only once the signed-in user is in the file, so its first report can be
    // "signed-in lan".
    ASSERT_TRUE(QTest::qWaitFor([&] { return readCache()["user"].is_object(); }, 5000));

    HelperProcess follower({ QStringLiteral("account-follow"), m_data.path(), keyFile, followerFake.httpEndpoint() });
    ASSERT_TRUE(follower.waitForLine(QStringLiteral("account signed-in lan")));
    // Gives forbidden requests time to arrive, since a count of zero taken at once would prove
    // little.
    spin(500); // the helper's own attempts at the service run on each change

    QElapsedTimer elapsed;
    // Started before the sign-out, so the measured time covers the file write, the settling of the
    // watch and the follower's report.
    elapsed.start();
    awaitDone(service->signOut());
    ASSERT_TRUE(follower.waitForLine(QStringLiteral("account signed-out")));
    // The follower's watch settles 300 ms after the last change of the file.
    EXPECT_GE(elapsed.elapsed(), 250);
    EXPECT_LT(elapsed.elapsed(), 5000);
    // The follower reports the refusal itself, which shows that it did try an authorised call and
    // that the zero below is not mere idleness.
    EXPECT_TRUE(follower.waitForLine(QStringLiteral("refused APP_WINDOW_READONLY")));
    EXPECT_EQ(followerFake.requests().size(), 0);
    // Taken after the follower has reacted. The 400 ms that follow are longer than the settle
    // time, so a follower writing the cache back would show up as changed bytes.
    const QByteArray mainWrote = readAll(cachePath());
    spin(400);
    EXPECT_EQ(readAll(cachePath()), mainWrote);
}

} // namespace

// app/service tests: the account service against the fake service, its
// scenario, and the helpers the account tests share.
#pragma once

#include "app/core/tests/test_support.h"
#include "app/service/account_service.h"
#include "app/service/api_client.h"
#include "app/service/service_settings.h"
#include "app/service/tests/memory_key_store.h"
#include "app/service/web_links.h"
#include "tests/fake_service/fake_service_client.h"

#include <QFile>
#include <QTemporaryDir>

namespace zrv::app::testing {

using zrv::fake::FakeService;
using zrv::fake::RecordedRequest;

using std::chrono::seconds;

// The result is dereferenced unchecked, so the text has to be one that parseIsoDateTime accepts.
inline DateTime at(const char* text)
{
    return *parseIsoDateTime(QString::fromLatin1(text));
}

// The accounts cover the cases the tests need: u1 has a blank display name and four sessions, of
// which only "a/b?c" and "s-3" are active and not current; u2 has a two-factor code, so its
// password alone ends in a challenge.
inline Json scenario()
{
    return Json::parse(R"({
        "config": {"notice": "Chào Mừng", "noticeIcon": "gift"},
        "accounts": [{"id": "u1", "username": "lan", "displayName": "  ", "email": "lan@example.vn",
                      "password": "mật-khẩu", "unread": 3,
                      "sessions": [{"id": "s-current", "userAgent": "Vantorelle", "current": true, "active": true},
                                   {"id": "a/b?c", "userAgent": "Firefox", "active": true},
                                   {"id": "s-old", "userAgent": "Safari", "active": false},
                                   {"id": "s-3", "userAgent": "Chrome"}]},
                     {"id": "u2", "username": "minh", "email": "minh@example.vn", "password": "pw-minh",
                      "twoFactorCode": "123456"}]
    })");
}

// Fixed values, because the device lock test expects an exact address and name in the request
// body.
inline DeviceIdentity testIdentity()
{
    return DeviceIdentity { QStringLiteral("b7c1a0e4-0000-4000-8000-000000000001"), QStringLiteral("Mac · Lân"),
        QStringLiteral("Mac"), QStringLiteral("macOS Debian") };
}

// The failed expectations are recorded but do not end the test, so a caller checks the returned
// optional before using it.
template<typename T>
std::optional<AccountException> awaitFailure(const QFuture<T>& future)
{
    EXPECT_TRUE(waitFinished(future));
    const auto error = accountFailure(failureOf(future));
    EXPECT_TRUE(error) << "the call did not fail with an AccountException";
    return error;
}

// Gives texts such as "GET /v1/me/sessions", in the order the requests were recorded.
inline QStringList pathsOf(const QList<RecordedRequest>& requests)
{
    QStringList paths;
    for (const RecordedRequest& request : requests)
        paths.append(request.method + QLatin1Char(' ') + request.path);
    return paths;
}

// Stands in for the desktop's browser: records each address it is given and
// answers as told.
class RecordingLauncher : public UrlLauncher {
public:
    // The address is recorded even when opens is false, so a test can see a refused attempt too.
    bool launch(const QUrl& address) override
    {
        opened.append(address.toString());
        return opens;
    }
    QStringList opened;
    bool opens = true;
};

// Joins a fake service, a key store in memory and a temporary folder into what an AccountService
// needs. A test first prepares tokens and cache, then makes the service, as signedInService does.
// The lambdas given to the service use the fixture's members, so no service may outlive the
// fixture.
class AccountServiceTest : public ::testing::Test {
protected:
    AccountServiceTest() = default;
    // A fixture of another area whose fake needs more than the accounts.
    explicit AccountServiceTest(Json fakeScenario)
        : m_fake(std::move(fakeScenario))
    {
    }

    void SetUp() override { ASSERT_TRUE(m_fake.started()); }
    // Protocol violations seen by the fake fail the test even when its own expectations passed.
    void TearDown() override { EXPECT_EQ(m_fake.violations(), QStringList()); }

    QString cachePath() const { return m_data.path() + QStringLiteral("/account.json"); }

    // Taking the key store as a parameter lets a test bring one of its own; the overload without
    // it uses m_keys.
    std::unique_ptr<AccountService> makeService(KeyStore& keys)
    {
        auto api = std::make_unique<ApiClient>(
            m_fake.httpEndpoint(), userAgentFor(QStringLiteral("Debian")), [] { return readyTask(testIdentity()); });
        auto service = std::make_unique<AccountService>(std::move(api), keys, JsonFileStore(cachePath()));
        // The clock reads m_now at each call, so a test moves time by assigning m_now.
        service->setClock([this] { return m_now; });
        QObject::connect(service.get(), &AccountService::accountChanged, [this] { ++m_notified; });
        return service;
    }
    std::unique_ptr<AccountService> makeService() { return makeService(m_keys); }

    // Tokens from the fake for that account put into the key store as a
    // sign-in left them, their expiry `ahead` of the test clock.
    AuthTokens storeFakeTokens(seconds ahead, const char* accountId = "u1")
    {
        // The expiry counts from m_now, not from the real time: a negative `ahead` gives a token
        // that has already expired.
        const Json pair = m_fake.issueTokens(QString::fromLatin1(accountId));
        const AuthTokens tokens { QString::fromStdString(pair.value("accessToken", "")),
            DateTime::fromUtc(m_now.instant + ahead), QString::fromStdString(pair.value("refreshToken", "")) };
        m_keys.entries[TOKENS_KEY] = storedTokensText(tokens);
        return tokens;
    }
    void writeCache(const char* text) { writeAll(cachePath(), QByteArray(text)); }
    Json readCache() const
    {
        QFile file(cachePath());
        // With exceptions off, broken text gives a discarded value instead of throwing; a file
        // that cannot be opened gives null.
        return file.open(QIODevice::ReadOnly) ? Json::parse(file.readAll().toStdString(), nullptr, false) : Json();
    }

    // A service signed in through the fake's own tokens.
    std::unique_ptr<AccountService> signedInService(seconds ahead)
    {
        // Tokens and cache have to be in place before loadAccountCache reads them.
        storeFakeTokens(ahead);
        writeCache(R"({"config":{},"user":{"id":"u1","username":"lan"},"notifiedAt":null})");
        auto service = makeService();
        awaitDone(service->loadAccountCache());
        EXPECT_TRUE(service->isSignedIn());
        // Requests and notifications from the loading are dropped, so a test counts only its own.
        m_fake.clear();
        m_notified = 0;
        return service;
    }

    // The default scenario applies unless the constructor with a scenario replaces it.
    FakeService m_fake { scenario() };
    MemoryKeyStore m_keys;
    QTemporaryDir m_data;
    // Taken once for each fixture, then standing still until a test changes it.
    DateTime m_now = DateTime::now();
    int m_notified = 0;
};

} // namespace zrv::app::testing

// app/service key store on the real Secret Service. With ZRV_SECRET_SERVICE
// set, this runs under with_keyring.sh (gnome-keyring on a private bus, the
// CTest entry zrv_secret_service_tests); in the plain run it checks that,
// without a Secret Service, no token is stored anywhere.
#include "app/core/tests/test_support.h"
#include "app/service/account_service.h"
#include "app/service/api_client.h"
#include "app/service/key_store.h"
#include "app/service/service_settings.h"
#include "tests/fake_service/fake_service_client.h"

#include <QTemporaryDir>

using namespace zrv::app;
using namespace zrv::app::testing;
using zrv::fake::FakeService;

namespace {

bool inKeyringSession()
{
    return qEnvironmentVariable("ZRV_SECRET_SERVICE") == QStringLiteral("gnome-keyring");
}

std::unique_ptr<AccountService> platformService(const FakeService& fake, const QString& data)
{
    auto api = std::make_unique<ApiClient>(fake.httpEndpoint(), userAgentFor(QStringLiteral("Debian")), [] {
        return readyTask(DeviceIdentity { QStringLiteral("id-1"), QStringLiteral("Mac · Lan"), QStringLiteral("Mac"),
            QStringLiteral("macOS Debian") });
    });
    return std::make_unique<AccountService>(
        std::move(api), platformKeyStore(), JsonFileStore(data + QStringLiteral("/account.json")));
}

TEST(SecretServiceTest, TokensStoredByOneProcessAreReadByAnotherAndRemovedBySignOut)
{
    if (!inKeyringSession())
        GTEST_SKIP() << "runs in the keyring session (zrv_secret_service_tests)";
    FakeService fake;
    ASSERT_TRUE(fake.started());
    QTemporaryDir data;
    auto service = platformService(fake, data.path());
    const AuthTokens tokens { QStringLiteral("at-secret"), *parseIsoDateTime(QStringLiteral("2030-01-01T00:00:00.000001Z")),
        QStringLiteral("rt-secret") };
    LogCapture log;
    awaitDone(service->setTokens(tokens));
    EXPECT_EQ(runHelper({ QStringLiteral("keystore"), QStringLiteral("read"), TOKENS_KEY }).trimmed(),
        QStringLiteral("value ") + storedTokensText(tokens));

    // Another process's tokens are this one's after a reload.
    const AuthTokens other { QStringLiteral("at-2"), tokens.accessExpiresAt, QStringLiteral("rt-2") };
    EXPECT_EQ(runHelper({ QStringLiteral("keystore"), QStringLiteral("write"), TOKENS_KEY, storedTokensText(other) }).trimmed(),
        QStringLiteral("written"));
    EXPECT_EQ(awaitValue(service->readStoredTokens()), other);

    awaitDone(service->loadAccountCache());
    awaitDone(service->signOut());
    EXPECT_EQ(runHelper({ QStringLiteral("keystore"), QStringLiteral("read"), TOKENS_KEY }).trimmed(), QStringLiteral("none"));
    EXPECT_FALSE(log.contains(QStringLiteral("Lưu token lỗi")));
    // The keyring keeps its secrets encrypted: no file under HOME holds one.
    EXPECT_EQ(filesHolding(qEnvironmentVariable("HOME"), "at-secret"), QStringList());
}

TEST(SecretServiceTest, WithoutASecretServiceNothingIsStored)
{
    if (inKeyringSession())
        GTEST_SKIP() << "needs a session without a Secret Service";
    // A process of our own with a fresh HOME and a bus that does not exist:
    // the store fails, and no plain-text fallback file appears.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + home.path() + QStringLiteral("/no-bus"));
    const QString answer
        = runHelper({ QStringLiteral("keystore"), QStringLiteral("write"), TOKENS_KEY, QStringLiteral("at-plain-secret") }, environment);
    EXPECT_TRUE(answer.startsWith(QStringLiteral("failed "))) << answer.toStdString();
    EXPECT_EQ(filesHolding(home.path(), "at-plain-secret"), QStringList());

    // In this process the failure is logged and the tokens stay in memory.
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=") + QFile::encodeName(home.path()) + "/no-bus");
    FakeService fake;
    ASSERT_TRUE(fake.started());
    QTemporaryDir data;
    auto service = platformService(fake, data.path());
    LogCapture log;
    awaitDone(service->setTokens(AuthTokens { QStringLiteral("at-3"), DateTime::now(), QStringLiteral("rt-3") }));
    EXPECT_TRUE(log.contains(QStringLiteral("Lưu token lỗi: ")));
    EXPECT_EQ(service->tokens()->accessToken, QStringLiteral("at-3"));
}

} // namespace

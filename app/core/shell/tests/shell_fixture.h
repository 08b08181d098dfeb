// app/core shell tests: a main-process core over a temporary data folder,
// the fake service and a scripted window channel, with the root view in a
// real window on the offscreen platform.
#pragma once

#include "app/core/appcore/app_core.h"
#include "app/core/game_windows.h"
#include "app/core/shell/app_root.h"
#include "app/core/shell/main_shell.h"
#include "app/core/shell/title_bar.h"
#include "app/core/views/ui_zoom.h"
#include "app/core/tests/test_window_channel.h"
#include "app/core/views/app_theme.h"
#include "app/core/window_sizing.h"
#include "app/service/tests/account_fixture.h"

#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>

namespace zrv::app::testing {

// Gives the shell tests a complete core whose service, key store and window channel are replaced
// by test versions and whose files lie in a temporary folder. A test that needs an account calls
// signIn first, because makeCore loads the account cache, and showRoot comes last because the root
// is built over the finished core. callsOf then reads back what the window was asked to do. SetUp
// and TearDown reset the process-wide channel, metrics, menu registry, zoom and theme, so that one
// test does not colour the next.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without the
        // service.
        ASSERT_TRUE(m_fake.started());
        installWindowChannel(&m_channel);
        WindowMetrics::instance().setWindowMaximized(false);
        MenuActionRegistry::instance().clear();
        m_procs = m_data.path() + QStringLiteral("/procs");
        QDir().mkpath(m_procs);
    }
    void TearDown() override
    {
        // First of all, while the channel and the core still exist: the widgets in the window
        // refer to the core, which goes later with the fixture's members.
        delete m_window;
        installWindowChannel(nullptr);
        shell::UiZoomNotifier::instance().setValue(1.0);
        shell::applyUiScale(1.0);
        views::setCurrentTheme(views::AppTheme::light());
    }

    // The core as start-up wires it; games are the library's records.
    AppCore& makeCore(QList<GameRecord> games = {})
    {
        auto api = std::make_unique<ApiClient>(
            m_fake.httpEndpoint(), userAgentFor(QStringLiteral("Debian")), [] { return readyTask(testIdentity()); });
        auto account = std::make_unique<AccountService>(std::move(api), m_keys, JsonFileStore(m_data.path() + "/account.json"));
        awaitDone(account->loadAccountCache());
        QDir().mkpath(m_data.path() + QStringLiteral("/library"));
        auto library = std::make_unique<LibraryStore>(m_data.path() + QStringLiteral("/library"));
        // Put straight into the store in memory; no library file is written for them here.
        library->mutableGames() = games;
        auto settings = std::make_unique<SettingsStore>(JsonFileStore(m_data.path() + QStringLiteral("/prefs.json")));
        awaitDone(settings->loadSettings());
        // No window id means the main process. A game-window process would pass the id of its
        // game, such as "g1".
        auto coordinator = std::make_unique<ProcessCoordinator>(m_procs, std::nullopt);
        m_core = std::make_unique<AppCore>();
        m_core->dataFolder = m_data.path();
        wireCore(*m_core, std::move(account), std::make_shared<FallbackEngineHandle>(), std::move(library),
            std::move(settings), std::move(coordinator));
        return *m_core;
    }

    // Signs in through the fake's own tokens (a cached user, stored tokens).
    void signIn(const char* userJson = R"({"id":"u1","username":"lan","displayName":"lan anh"})")
    {
        // The pair is issued by the fake itself, so the service knows the tokens that the core
        // will send.
        const Json pair = m_fake.issueTokens(QStringLiteral("u1"));
        // The expiry lies an hour ahead, so the access token is still valid during the test.
        const AuthTokens tokens { QString::fromStdString(pair.value("accessToken", "")),
            DateTime::fromUtc(DateTime::now().instant + std::chrono::hours(1)), QString::fromStdString(pair.value("refreshToken", "")) };
        m_keys.entries[TOKENS_KEY] = storedTokensText(tokens);
        // Replaces the whole account file, so a community list written earlier would be lost.
        writeAll(m_data.path() + "/account.json",
            QByteArray(R"({"config":{},"user":)") + userJson + QByteArray(R"(,"notifiedAt":null})"));
    }

    // The root in a window of the size, shown and past its first frame.
    shell::AppRoot& showRoot(QSize size = QSize(900, 700))
    {
        m_window = new QMainWindow;
        m_window->resize(size);
        m_root = new shell::AppRoot(*m_core, m_window);
        m_window->setCentralWidget(m_root);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window));
        spin(50);
        return *m_root;
    }

    // Arguments come in the order of the calls, counted from the last time m_channel.calls was
    // cleared; an unknown method gives an empty list.
    QList<QVariant> callsOf(const QString& method) const
    {
        QList<QVariant> arguments;
        for (const auto& call : m_channel.calls) {
            if (call.first == method)
                arguments.append(call.second);
        }
        return arguments;
    }

    // The 150 unread messages are more than two digits on purpose: the badge test expects them to
    // show as "99+".
    FakeService m_fake { Json::parse(R"({"accounts": [{"id": "u1", "username": "lan", "password": "x", "unread": 150}]})") };
    MemoryKeyStore m_keys;
    QTemporaryDir m_data;
    QString m_procs;
    TestWindowChannel m_channel;
    // Declared after the fake, the keys and the folder. Members are destroyed in reverse order, so
    // the core goes before the things it uses.
    std::unique_ptr<AppCore> m_core;
    QMainWindow* m_window = nullptr;
    // Owned by the window as its central widget, so it must not be deleted separately.
    shell::AppRoot* m_root = nullptr;
};

// The texts of every label in the widget, in child order.
inline QStringList labelTexts(const QWidget* widget)
{
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

// Without playedSecondsAgo the record has no play time at all, which is how a game that was never
// played looks.
inline GameRecord game(const QString& id, const QString& name, std::optional<qint64> playedSecondsAgo = std::nullopt)
{
    GameRecord record;
    record.id = id;
    record.name = name;
    if (playedSecondsAgo)
        record.lastPlayedAt = DateTime::fromUtc(DateTime::now().instant - std::chrono::seconds(*playedSecondsAgo));
    return record;
}

} // namespace zrv::app::testing

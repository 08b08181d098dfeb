// Offscreen pictures of the account screens, light and dark, for looking at
// by eye (not compared): with ZRV_ACCOUNT_GRABS=<folder> set, each case
// writes <folder>/<case>.png; without it the cases are skipped.
//   ZRV_ACCOUNT_GRABS=/tmp/grabs QT_QPA_PLATFORM=offscreen bin/zrv_appaccount_tests --gtest_filter='AccountGrabs.*'
#include "app/account/account_tab.h"
#include "app/account/change_password_screen.h"
#include "app/account/delete_account_screen.h"
#include "app/account/security_section.h"
#include "app/account/sessions_screen.h"
#include "app/account/tests/screen_fixture.h"
#include "app/account/two_factor_screens.h"
#include "app/core/views/app_theme.h"
#include "app/library/library_store.h"
#include "app/play/running_games.h"

#include <QDir>

namespace zrv::app::testing {
namespace {

using namespace views;

// Draws the account screens from made-up data and saves them as pictures; the checks cover little
// more than that a page got ready and its file was saved. The scenario feeds the fake service, a
// page is built on a service object that talks to it, and grab saves the window and pops back to
// the first page, so the cases show a new page for the next picture. The theme is shared by the
// whole process and is put back after a case. Where a screen needs another state, the case changes
// the scenario midway.
Json grabScenario()
{
    // The setup lifetime of 0 seconds makes a two-step code come too late, which the expired
    // picture needs, and the two blockers put the delete screen in its blocked state.
    return Json::parse(R"json({
        "config": {"maintenance": true, "maintenanceMessage": "bảo trì máy chủ tới 22 giờ"},
        "twoFactorSetupTtlSec": 0,
        "accounts": [{"id": "u1", "username": "lan", "email": "lan@example.vn", "password": "x", "unread": 7,
            "blockers": ["Ví Còn Tiền", "Tab Đang Chạy"],
            "sessions": [
                {"id": "s1", "userAgent": "Vantorelle/1.1.9 (macOS; 14.2)", "deviceName": "Mac · Lân", "current": true, "ip": "10.0.0.2",
                 "lastUsedAt": "2026-05-01T11:58:00Z"},
                {"id": "s2", "userAgent": "Mozilla/5.0 (Windows NT 10.0) Chrome/120.0 Safari/537.36 Edg/120.0", "ip": "1.2.3.4",
                 "lastUsedAt": "2026-05-01T09:00:00Z"},
                {"id": "s3", "userAgent": "Mozilla/5.0 (iPad; CPU OS 17_0) Version/17.0 Mobile/15E148 Safari/604.1"},
                {"id": "s4", "userAgent": "Vantorelle/1.1.9 (macOS; 13.1)", "active": false, "revokedReason": "APP_REPLACED",
                 "revokedAt": "2026-04-28T12:00:00Z"}]}]
    })json");
}

class AccountGrabs : public ScreenTest {
protected:
    AccountGrabs()
        : ScreenTest(grabScenario())
    {
    }
    void SetUp() override
    {
        m_folder = qEnvironmentVariable("ZRV_ACCOUNT_GRABS");
        // The skip returns from here before the base class has set up, so TearDown has to leave
        // out the base part as well.
        if (m_folder.isEmpty())
            GTEST_SKIP() << "ZRV_ACCOUNT_GRABS is not set";
        QDir().mkpath(m_folder);
        loadAppFonts();
        ScreenTest::SetUp();
        // A fixed time keeps the session ages the same between runs: s1 was used 2 minutes before
        // it, s2 3 hours before, and s4 was revoked 3 days before.
        m_now = at("2026-05-01T12:00:00Z");
        m_window.resize(520, 900);
    }
    void TearDown() override
    {
        // Googletest calls TearDown after a skip in SetUp too; the empty folder name tells that
        // case apart.
        setCurrentTheme(AppTheme::light());
        if (!m_folder.isEmpty())
            ScreenTest::TearDown();
    }

    // Lets the page settle, gives the window the background of the current theme, as one window
    // serves both themes, and saves it. The auto fill must be on for the palette color to be
    // painted. Pages shown before the call are popped by it.
    void grab(const QString& name)
    {
        spin(400);
        QPalette palette = m_window.palette();
        palette.setColor(QPalette::Window, currentTheme().background);
        m_window.setPalette(palette);
        m_window.setAutoFillBackground(true);
        // An EXPECT, so one failed save does not cost the later pictures.
        EXPECT_TRUE(m_window.grab().save(m_folder + QLatin1Char('/') + name + QStringLiteral(".png")));
        while (m_navigator->pageCount() > 1)
            m_navigator->popToFirst();
        spin(200);
    }

    QString m_folder;
};

TEST_F(AccountGrabs, AccountPageAndSessions)
{
    for (const bool dark : { false, true }) {
        setCurrentTheme(dark ? AppTheme::darkTheme() : AppTheme::light());
        const QString look = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        LibraryStore library(m_data.path());
        RunningGames running;
        // The light pass ends signed in; with its keys and cache left in place the dark pass would
        // not start signed out.
        m_keys.entries.clear();
        QFile::remove(cachePath());
        {
            auto account = makeService();
            awaitDone(account->loadAccountCache());
            show(new AccountTab(*account, library, running, true));
            grab(QStringLiteral("signed-out-with-registration") + look);
            // This replaces the whole configuration, so the maintenance banner leaves this picture
            // along with the registration button.
            m_fake.setScenarioKey(QStringLiteral("config"), Json::parse(R"json({"allowRegistration": false})json"));
            awaitDone(account->syncAccount());
            show(new AccountTab(*account, library, running, true));
            grab(QStringLiteral("signed-out-without-registration") + look);
            // Brings maintenance back for the signed-in picture and for the next pass.
            m_fake.setScenarioKey(QStringLiteral("config"), grabScenario()["config"]);
        }
        auto account = signedInAs(R"json({"id":"u1","username":"lan","displayName":"Lan Anh","email":"lan@example.vn"})json");
        awaitDone(account->syncAccount());
        show(new AccountTab(*account, library, running, false));
        grab(QStringLiteral("signed-in-badge-banner") + look);
        show(new SessionsScreen(*account));
        grab(QStringLiteral("sessions") + look);
    }
}

TEST_F(AccountGrabs, SecurityScreens)
{
    auto account = signedInAs(R"json({"id":"u1","username":"lan","twoFactorEnabled":true,
        "deviceLock":{"mac":"02:00:00:00:00:01","name":"Mac · Hoa"}})json");
    show(new SecuritySection(*account));
    grab(QStringLiteral("security-lock-elsewhere"));
    const QByteArray thisMachine = deviceMacFromId(testIdentity().deviceId).toLatin1();
    // This lock carries the machine's own address, so the section shows it as held here, while the
    // account above is locked to 02:00:00:00:00:01. Having no password turns the password change
    // into setting a first one.
    auto here = signedInAs(QByteArray(R"json({"id":"u1","username":"lan","hasPassword":false,"deviceLock":{"mac":")json" + thisMachine
        + R"json("}})json").constData());
    awaitDone(here->deviceIdentity().then([](const DeviceIdentity&) {}));
    show(new SecuritySection(*here));
    grab(QStringLiteral("security-lock-here-no-password"));
    show(new ChangePasswordScreen(*account));
    grab(QStringLiteral("password-change"));
    show(new ChangePasswordScreen(*here));
    grab(QStringLiteral("password-set"));

    auto* enable = show(new TwoFactorEnableDialog(*account));
    ASSERT_TRUE(QTest::qWaitFor([&] { return enable->setup().has_value(); }));
    grab(QStringLiteral("two-step-enable"));
    // The grab has popped the first dialog, so a second one sends the code; with a lifetime of 0
    // the setup has expired by then.
    enable = show(new TwoFactorEnableDialog(*account));
    ASSERT_TRUE(QTest::qWaitFor([&] { return enable->setup().has_value(); }));
    enable->codeField()->setText(QStringLiteral("123456"));
    enable->enableTwoFactor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return enable->isExpired(); }));
    grab(QStringLiteral("two-step-expired"));

    show(new DeleteAccountScreen(*account));
    grab(QStringLiteral("delete-blocked"));
    // The same user without blockers, so that the precheck leads on to the form.
    m_fake.setScenarioKey(QStringLiteral("accounts"), Json::parse(R"json([{"id": "u1", "username": "lan", "password": "x"}])json"));
    auto* form = show(new DeleteAccountScreen(*account));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->precheck().has_value(); }));
    form->setConfirmed(true);
    grab(QStringLiteral("delete-form"));
}

} // namespace
} // namespace zrv::app::testing

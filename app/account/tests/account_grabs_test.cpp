// Grabs of the account screens on the offscreen platform, compared exactly
// with tests/golden/account/; ZRV_UPDATE_GOLDEN=1 writes them anew (look at
// each before committing it). Only still states are kept as goldens: a
// turning ring would differ from grab to grab.
#include "app/account/forgot_password_screen.h"
#include "app/account/login_screen.h"
#include "app/account/notifications_screen.h"
#include "app/account/profile_screen.h"
#include "app/account/register_screen.h"
#include "app/account/tests/screen_fixture.h"
#include "app/account/unlock_device_screen.h"
#include "app/account/verify_email_screen.h"
#include "app/core/views/refresh_list.h"
#include "app/core/views/tests/golden_image.h"

#include <QApplication>

#include <ctime>

namespace zrv::app::testing {
namespace {

using namespace views;

class Grabs : public ScreenTest {
protected:
    void SetUp() override
    {
        // Card times are local: one zone for every machine.
        qputenv("TZ", "UTC");
        tzset();
        ScreenTest::SetUp();
    }

    // Settles the window at the size and compares it with the golden.
    void compareWindow(QSize size, const char* name)
    {
        m_window.resize(size);
        QTest::qWait(150);
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus(); // no caret in the grab
        QTest::qWait(30);
        compareWithGolden(m_window.grab().toImage(), QStringLiteral("account"), QString::fromLatin1(name));
    }

    void grab(QWidget* page, QSize size, const char* name)
    {
        m_window.resize(size);
        m_navigator->push(page);
        compareWindow(size, name);
        m_navigator->popToFirst();
        QTest::qWait(30);
    }

    void signIn()
    {
        m_account = signedInService(seconds(600));
        awaitDone(m_account->reloadUser());
    }
};

TEST_F(Grabs, LoginWideNarrowTallShort)
{
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/login"),
        Json { { "status", 403 },
            { "body", R"({"success":false,"error":{"code":"AUTH_DEVICE_LOCKED","message":"tài khoản đang chặn thiết bị khác."}})" } });
    // The form's width is the window's less 2 x 20.
    for (const auto& [width, height, name] : { std::tuple { 439, 720, "login-399-tall" }, { 440, 720, "login-400-tall" },
             { 439, 380, "login-399-short" }, { 440, 380, "login-400-short" } }) {
        auto* login = new LoginScreen(*m_account);
        login->identifierField()->setText(QStringLiteral("khoa"));
        login->passwordField()->setText(QStringLiteral("pw"));
        m_window.resize(width, height);
        m_navigator->push(login);
        QTest::qWait(50);
        login->submitLogin();
        ASSERT_TRUE(QTest::qWaitFor([&] { return login->offersDeviceUnlock(); }));
        EXPECT_EQ(login->isWide(), width == 440) << name;
        EXPECT_EQ(login->isTall(), height == 720) << name;
        compareWindow({ width, height }, name);
        m_navigator->popToFirst();
        QTest::qWait(30);
    }
}

TEST_F(Grabs, CodePages)
{
    grab(new TwoFactorChallengePage(*m_account,
             TwoFactorChallenge(QStringLiteral("tf-u4-1"), QStringLiteral("thu"))),
        { 480, 520 }, "two-step");
    auto* forgot = new ForgotPasswordScreen(*m_account);
    forgot->field(QStringLiteral("email"))->setText(QStringLiteral("lan@example.vn"));
    grab(forgot, { 480, 620 }, "forgot-password");
    grab(new UnlockDeviceScreen(*m_account, QStringLiteral(" khoa ")), { 480, 560 }, "unlock-device");
    signIn();
    grab(new VerifyEmailScreen(*m_account), { 480, 560 }, "verify-email");
}

TEST_F(Grabs, ProfileWithButtonAndWithChip)
{
    signIn();
    auto* page = new EditProfileScreen(*m_account);
    grab(page, { 480, 640 }, "profile-verify-button");
    Json accounts = screensScenario()["accounts"];
    accounts[0]["emailVerified"] = true;
    m_fake.setScenarioKey(QStringLiteral("accounts"), accounts);
    awaitDone(m_account->reloadUser());
    grab(new EditProfileScreen(*m_account), { 480, 640 }, "profile-chip");
}

TEST_F(Grabs, InboxWithCardsAndEmpty)
{
    Json accounts = screensScenario()["accounts"];
    accounts[0]["inbox"] = Json::parse(R"([
        {"id": "n1", "title": "quà tặng tháng năm", "message": "nhận ngay 50 xu khi đăng nhập hôm nay", "createdAt": "2026-05-01T08:05:00Z"},
        {"id": "n2", "title": "bảo trì máy chủ", "message": "", "readAt": "2026-04-02T00:00:00Z", "createdAt": "2026-04-01T23:59:00Z"}
    ])");
    m_fake.setScenarioKey(QStringLiteral("accounts"), accounts);
    signIn();
    auto* inbox = new NotificationsScreen(*m_account);
    m_window.resize(480, 520);
    m_navigator->push(inbox);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inbox->items().has_value() && !inbox->scroller()->isRefreshing(); }));
    compareWindow({ 480, 520 }, "inbox-cards");
    m_navigator->popToFirst();
    QTest::qWait(30);
    accounts[0]["inbox"] = Json::array();
    m_fake.setScenarioKey(QStringLiteral("accounts"), accounts);
    auto* empty = new NotificationsScreen(*m_account);
    m_navigator->push(empty);
    ASSERT_TRUE(QTest::qWaitFor([&] { return empty->items().has_value() && !empty->scroller()->isRefreshing(); }));
    compareWindow({ 480, 520 }, "inbox-empty");
}

TEST_F(Grabs, RegisterAt399And400)
{
    // This form keeps 16 at each side.
    for (const auto& [width, name] : { std::pair { 431, "register-399" }, { 432, "register-400" } }) {
        auto* form = new RegisterScreen(*m_account);
        m_window.resize(width, 720);
        m_navigator->push(form);
        QTest::qWait(50);
        EXPECT_EQ(form->isTwoColumns(), width == 432) << name;
        compareWindow({ width, 720 }, name);
        m_navigator->popToFirst();
        QTest::qWait(30);
    }
}

} // namespace
} // namespace zrv::app::testing

// Grabs of the account screens on the offscreen platform, compared exactly
// with tests/golden/account/; ZRV_UPDATE_GOLDEN=1 writes them anew (look at
// each before committing it). Rings are held still and carets do not blink,
// so a busy or focused state looks the same in every run.
#include "app/account/browser_sign_in.h"
#include "app/account/forgot_password_screen.h"
#include "app/account/login_screen.h"
#include "app/account/notifications_screen.h"
#include "app/core/views/password_field.h"
#include "app/account/profile_screen.h"
#include "app/account/register_screen.h"
#include "app/account/tests/screen_fixture.h"
#include "app/account/unlock_device_screen.h"
#include "app/account/verify_email_screen.h"
#include "app/core/views/busy_spinner.h"
#include "app/core/views/refresh_list.h"
#include "app/core/views/tests/golden_image.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <ctime>

namespace zrv::app::testing {
namespace {

using namespace views;

// Puts account screens into chosen states against a fake service and compares the window's picture
// with a stored one. SetUp fixes what would differ between runs, and TearDown gives the
// application-wide settings for rings and caret back. Pages that need no waiting go through
// grab(), which pushes, compares and pops; tests that must first reach a state push the page
// themselves and call compareWindow(). Pages are built on the current m_account, so signIn(),
// which replaces it, has to come before the pages that need a user.
class Grabs : public ScreenTest {
protected:
    void SetUp() override
    {
        // Card times are local: one zone for every machine.
        qputenv("TZ", "UTC");
        // Makes the C library read the changed TZ; setting the variable alone may leave the old
        // zone in use.
        tzset();
        holdRingsStill(true);
        // The flash time belongs to the whole application, so the old value is kept for TearDown.
        m_flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0); // a caret that shows, never blinks
        ScreenTest::SetUp();
        setUrlLauncher(&m_launcher);
    }
    void TearDown() override
    {
        // The launcher was installed by address and is a member of this fixture, so it is taken
        // out before the fixture is destroyed.
        setUrlLauncher(nullptr);
        holdRingsStill(false);
        QApplication::setCursorFlashTime(m_flashTime);
        ScreenTest::TearDown();
    }

    // Whether a focused field keeps its focus, and so its caret, in the picture.
    enum class Caret { none, kept };

    // Settles the window at the size and compares it with the golden.
    void compareWindow(QSize size, const char* name, Caret caret = Caret::none)
    {
        m_window.resize(size);
        // Lets the resize, the layout and any focus the new page takes for itself happen first;
        // clearing the focus earlier could miss the last of these.
        QTest::qWait(150);
        if (QWidget* focused = QApplication::focusWidget(); focused && caret == Caret::none)
            focused->clearFocus();
        // A second, shorter wait for the repaint after the focus is gone.
        QTest::qWait(30);
        compareWithGolden(m_window.grab().toImage(), QStringLiteral("account"), QString::fromLatin1(name));
    }

    void grab(QWidget* page, QSize size, const char* name)
    {
        // Sized before the push, so the page is laid out at its final size from the start; the
        // resize in compareWindow() then changes nothing.
        m_window.resize(size);
        m_navigator->push(page);
        compareWindow(size, name);
        m_navigator->popToFirst();
        QTest::qWait(30);
    }

    void signIn()
    {
        // Replaces the fixture's service, and waits for the user to be loaded so that pages built
        // next can show it.
        m_account = signedInService(seconds(600));
        awaitDone(m_account->reloadUser());
    }

    // The browser sign-in page on top once it reaches the state.
    BrowserSignInScreen* browserSignIn(BrowserSignInScreen::State state)
    {
        // The result is dropped on purpose: these tests follow the page's state, not how the
        // sign-in ends.
        static_cast<void>(openBrowserSignIn(m_navigator->widget(0), *m_account, QStringLiteral("google")));
        auto* page = pageOnTop<BrowserSignInScreen>();
        // The null check comes first, so a page that never appeared fails the test without being
        // dereferenced. EXPECT is used because ASSERT cannot stand in a function that returns a
        // value; callers assert on the returned pointer.
        EXPECT_TRUE(page && QTest::qWaitFor([&] { return page->state() == state; })) << int(state);
        return page;
    }

    RecordingLauncher m_launcher;
    int m_flashTime = 0;
};

TEST_F(Grabs, LoginWideNarrowTallShort)
{
    // Refuses the login with the device-lock code, the answer after which the form offers to
    // unlock the device. Set once, ahead of the loop, for all four logins.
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
        // The offer appears only after the refusal has come back, so the picture has to wait for
        // it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return login->offersDeviceUnlock(); }));
        // 439 less 40 is 399 and must be narrow; 440 less 40 is 400 and must be wide, so the two
        // widths pin the exact limit.
        EXPECT_EQ(login->isWide(), width == 440) << name;
        // The heights 720 and 380 only lie on either side of the tall limit; they do not say where
        // it is.
        EXPECT_EQ(login->isTall(), height == 720) << name;
        compareWindow({ width, height }, name);
        m_navigator->popToFirst();
        QTest::qWait(30);
    }
}

TEST_F(Grabs, CodePages)
{
    // The challenge is built by hand, so the page can be shown without a login that leads to it.
    grab(new TwoFactorChallengePage(*m_account,
             TwoFactorChallenge(QStringLiteral("tf-u4-1"), QStringLiteral("thu"))),
        { 480, 520 }, "two-step");
    auto* forgot = new ForgotPasswordScreen(*m_account);
    forgot->field(QStringLiteral("email"))->setText(QStringLiteral("lan@example.vn"));
    grab(forgot, { 480, 620 }, "forgot-password");
    // The name is passed with spaces around it, so the stored picture also fixes how the page
    // treats them.
    grab(new UnlockDeviceScreen(*m_account, QStringLiteral(" khoa ")), { 480, 560 }, "unlock-device");
    // Signing in comes this late so that the three pages above are grabbed with the fixture's own
    // service.
    signIn();
    grab(new VerifyEmailScreen(*m_account), { 480, 560 }, "verify-email");
}

TEST_F(Grabs, ProfileWithButtonAndWithChip)
{
    signIn();
    auto* page = new EditProfileScreen(*m_account);
    grab(page, { 480, 640 }, "profile-verify-button");
    // A copy of the scenario's accounts: the first one is changed and the whole array is put back
    // under its key.
    Json accounts = screensScenario()["accounts"];
    accounts[0]["emailVerified"] = true;
    m_fake.setScenarioKey(QStringLiteral("accounts"), accounts);
    // The account service works from the user it has loaded, so the changed flag needs a reload
    // before a new page is built.
    awaitDone(m_account->reloadUser());
    grab(new EditProfileScreen(*m_account), { 480, 640 }, "profile-chip");
}

TEST_F(Grabs, InboxWithCardsAndEmpty)
{
    Json accounts = screensScenario()["accounts"];
    // One unread item with a message and one read item with an empty message, so a single picture
    // covers both kinds of card.
    accounts[0]["inbox"] = Json::parse(R"([
        {"id": "n1", "title": "quà tặng tháng năm", "message": "nhận ngay 50 xu khi đăng nhập hôm nay", "createdAt": "2026-05-01T08:05:00Z"},
        {"id": "n2", "title": "bảo trì máy chủ", "message": "", "readAt": "2026-04-02T00:00:00Z", "createdAt": "2026-04-01T23:59:00Z"}
    ])");
    m_fake.setScenarioKey(QStringLiteral("accounts"), accounts);
    signIn();
    auto* inbox = new NotificationsScreen(*m_account);
    m_window.resize(480, 520);
    m_navigator->push(inbox);
    // Waits for the refresh to finish as well as for the items, or the refresh indicator could be
    // in the picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inbox->items().has_value() && !inbox->scroller()->isRefreshing(); }));
    compareWindow({ 480, 520 }, "inbox-cards");
    m_navigator->popToFirst();
    QTest::qWait(30);
    // Only the inbox changes, and the new screen fetches it itself, so no second sign-in is
    // needed.
    accounts[0]["inbox"] = Json::array();
    m_fake.setScenarioKey(QStringLiteral("accounts"), accounts);
    auto* empty = new NotificationsScreen(*m_account);
    m_navigator->push(empty);
    ASSERT_TRUE(QTest::qWaitFor([&] { return empty->items().has_value() && !empty->scroller()->isRefreshing(); }));
    compareWindow({ 480, 520 }, "inbox-empty");
}

// The code step names itself in the top bar; light and dark, at scales 1
// and 2 (the light one at 1 keeps its first name).
TEST_F(Grabs, RegisterCodeStep)
{
    m_fake.setScenarioKey(QStringLiteral("config"), Json { { "requireEmailVerification", true } });
    // Brings the changed config into the account service before a form is built; the form's code
    // step depends on it.
    awaitDone(m_account->syncAccount());
    // applyThemeToApplication() changes the palette of the whole application, so the old one is
    // kept for the end.
    const QPalette before = QApplication::palette();
    for (bool dark : { false, true }) {
        for (double scale : { 1.0, 2.0 }) {
            // Theme and scale are set before the form is built, because widgets take their colours
            // and sizes while being constructed.
            setCurrentTheme(dark ? AppTheme::darkTheme() : AppTheme::light());
            applyThemeToApplication(); // the window behind the page too
            setUiScale(scale);
            // Dark at scale 2 gives "-dark-x2". The suffix is also the trace that tells which of
            // the four runs failed.
            const QString suffix = QStringLiteral("-%1-x%2").arg(dark ? "dark" : "light").arg(scale);
            SCOPED_TRACE(suffix.toStdString());
            auto* form = new RegisterScreen(*m_account);
            form->countdown().setTickMs(3600 * 1000); // the count stays at the service's 45 s
            // Worked out after setUiScale(), so the window grows along with the page.
            const QSize size(ipx(480), ipx(600));
            m_window.resize(size);
            m_navigator->push(form);
            QTest::qWait(50);
            form->field(QStringLiteral("displayName"))->setText(QStringLiteral("Lan"));
            form->field(QStringLiteral("username"))->setText(QStringLiteral("lan2"));
            form->field(QStringLiteral("password"))->setText(QStringLiteral("pass"));
            form->field(QStringLiteral("email"))->setText(QStringLiteral("moi@example.vn"));
            form->submitRegister();
            // Checked without waiting: submitting moves to the code step at once, before a code is
            // requested.
            ASSERT_TRUE(form->isCodeStep());
            QStringList texts;
            // Only visible labels count, since labels of the form step may still exist while
            // hidden.
            for (QLabel* label : form->findChildren<QLabel*>())
                if (label->isVisible())
                    texts.append(label->text());
            // The top bar names the step, not the form.
            EXPECT_TRUE(texts.contains(QStringLiteral("Xác Thực Email")));
            EXPECT_FALSE(texts.contains(QStringLiteral("Đăng Ký")));
            form->sendRegisterCode();
            // A running countdown shows that the request for a code was answered.
            ASSERT_TRUE(QTest::qWaitFor([&] { return form->countdown().secondsLeft() > 0; }));
            // The toast would lie over the page, so it is dismissed and its end awaited before the
            // grab.
            dismissToast(currentToast());
            ASSERT_TRUE(QTest::qWaitFor([] { return currentToast() == nullptr; }));
            // Light at scale 2 becomes "register-code-step-light-x2"; only light at 1 goes without
            // a suffix.
            const QString name = !dark && scale == 1.0 ? QStringLiteral("register-code-step") : QStringLiteral("register-code-step") + suffix;
            compareWindow(size, name.toLatin1().constData());
            m_navigator->popToFirst();
            QTest::qWait(30);
        }
    }
    // Theme, palette and scale are shared by the whole process, so they are put back for the tests
    // that run after this one.
    setCurrentTheme(AppTheme::light());
    QApplication::setPalette(before); // every other grab as it was
    setUiScale(1.0);
}

// Side by side, a field with an error line keeps its input level with its
// neighbour's.
TEST_F(Grabs, SideBySideFieldsKeepTheirInputsOnOneLine)
{
    auto* form = new RegisterScreen(*m_account);
    // Less 16 at each side, 560 leaves 528, well over the 400 from which this form uses two
    // columns.
    m_window.resize(560, 700);
    m_navigator->push(form);
    QTest::qWait(50);
    form->field(QStringLiteral("displayName"))->setText(QStringLiteral("Lan"));
    form->field(QStringLiteral("username"))->setText(QStringLiteral("l")); // too short: an error line
    form->field(QStringLiteral("password"))->setText(QStringLiteral("pass"));
    form->field(QStringLiteral("email"))->setText(QStringLiteral("moi@example.vn"));
    form->submitRegister();
    QTest::qWait(50);
    PasswordField* name = form->field(QStringLiteral("displayName"));
    PasswordField* user = form->field(QStringLiteral("username"));
    // The comparison means something only if exactly one of the two fields has an error line.
    ASSERT_TRUE(user->error().has_value());
    ASSERT_FALSE(name->error().has_value());
    // Maps into the form's coordinates, because positions within each field's own parent cannot be
    // compared.
    const auto inputTop = [form](PasswordField* f) { return f->lineEdit()->mapTo(form, QPoint(0, 0)); };
    // Guards the check below: fields stacked in one column would share their x and differ in y for
    // another reason.
    ASSERT_NE(inputTop(name).x(), inputTop(user).x()); // beside each other
    EXPECT_EQ(inputTop(name).y(), inputTop(user).y());
    EXPECT_EQ(name->lineEdit()->height(), user->lineEdit()->height());
}

TEST_F(Grabs, BrowserSignInStartingWaitingAndFailed)
{
    const char* start = "/v1/app/auth/desktop/start";
    m_window.resize(480, 520);
    // Holds back one answer for 3000 ms, far longer than the 180 ms compareWindow() waits, so the
    // page is still starting when grabbed. Being limited to one time, it leaves the next start
    // undelayed.
    m_fake.setFault(QStringLiteral("POST"), QString::fromLatin1(start),
        Json { { "kind", "delayed" }, { "delayMs", 3000 }, { "times", 1 } });
    ASSERT_TRUE(browserSignIn(BrowserSignInScreen::State::starting));
    compareWindow({ 480, 520 }, "browser-sign-in-starting");
    m_navigator->popToFirst();

    // The delay is used up, so this start is answered normally and the page goes on to wait for
    // the browser.
    ASSERT_TRUE(browserSignIn(BrowserSignInScreen::State::waiting));
    compareWindow({ 480, 520 }, "browser-sign-in-waiting");
    m_navigator->popToFirst();

    // Fails just the next start, which takes the page to its failed state.
    failOnce(start, 503, "UNAVAILABLE", "máy chủ đang bận.");
    ASSERT_TRUE(browserSignIn(BrowserSignInScreen::State::failed));
    compareWindow({ 480, 520 }, "browser-sign-in-failed");
    m_navigator->popToFirst();
    QTest::qWait(30);
}

// Every look of the one text field: the hint, a hidden and a shown
// password, an error of two lines, a trailing control, and the focused
// field with its caret.
TEST_F(Grabs, PasswordFieldStates)
{
    auto* page = new AccountPage(QStringLiteral("Ô Nhập"));
    // Adds a field below the earlier ones, so the order of the calls is the order in the picture.
    auto field = [&](const char* label, AppIcon icon, const char* text, bool password = false, const char* hint = "") {
        PasswordField::Options options;
        options.label = QString::fromUtf8(label);
        options.icon = icon;
        options.hint = QString::fromUtf8(hint);
        options.password = password;
        auto* made = new PasswordField(std::move(options));
        made->setText(QString::fromUtf8(text));
        page->content()->addWidget(made);
        return made;
    };
    field("Email", AppIcon::alternateEmail, "", false, "ban@example.vn");
    field("Mật Khẩu", AppIcon::lock, "mật-khẩu", true);
    PasswordField* shown = field("Mật Khẩu Mới", AppIcon::lock, "mật-khẩu", true);
    // Uses the field's own toggle to reveal the text; the check below makes sure the picture
    // really has a shown password.
    shown->toggle()->trigger();
    ASSERT_FALSE(shown->isTextHidden());
    PasswordField* wrong = field("Tên Đăng Nhập", AppIcon::person, "lan");
    // Long enough to wrap at this window width, which gives the error its second line.
    wrong->setError(QStringLiteral("Tên Đã Có Người Dùng — Chọn Một Tên Khác Dài Hơn Một Chút Để Thấy Dòng Thứ Hai"));
    PasswordField* code = field("Mã OTP", AppIcon::dialpad, "1234", false, "6 Số");
    // The button's action is empty because only its look beside the input matters here.
    code->setTrailingControl(new AppButton(AppIcon::email, QStringLiteral("Gửi Mã"), [] {}, ButtonPalette::green()));
    PasswordField* focused = field("Tên Hiển Thị", AppIcon::badge, "Lan Anh");
    m_window.resize(480, 760);
    m_navigator->push(page);
    m_window.activateWindow();
    // A field has keyboard focus, and paints its caret, only in the active window, so activation
    // is awaited before setFocus().
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    focused->lineEdit()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused->lineEdit()->hasFocus(); }));
    // Without Caret::kept, compareWindow() would clear the focus and lose the caret this picture
    // is meant to show.
    compareWindow({ 480, 760 }, "password-field-states", Caret::kept);
}

TEST_F(Grabs, RegisterAt399And400)
{
    // This form keeps 16 at each side.
    for (const auto& [width, name] : { std::pair { 431, "register-399" }, { 432, "register-400" } }) {
        auto* form = new RegisterScreen(*m_account);
        m_window.resize(width, 720);
        m_navigator->push(form);
        QTest::qWait(50);
        // 431 less 32 is 399 and stays in one column; 432 less 32 is 400 and gets two.
        EXPECT_EQ(form->isTwoColumns(), width == 432) << name;
        compareWindow({ width, 720 }, name);
        m_navigator->popToFirst();
        QTest::qWait(30);
    }
}

} // namespace
} // namespace zrv::app::testing

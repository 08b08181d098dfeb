// Tests of the registration screen on the offscreen platform against the
// fake service: the bodies it sends, the code step, the countdown, the
// local checks and where the service's messages go.
#include "app/account/register_screen.h"
#include "app/account/tests/screen_fixture.h"

#include <QLineEdit>

namespace zrv::app::testing {
namespace {

using namespace views;

class Registration : public ScreenTest {
protected:
    Registration()
        : ScreenTest(scenario())
    {
    }
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The width leaves the form at least 400, which the two-column check in the password test
        // depends on.
        m_window.resize(520, 760);
    }

    // With no value the key is left out of the config altogether, which is a different case from
    // false. The sync brings the setting to the client, and the clearing keeps that request out of
    // the test's log. It may also be called with the page open, since the page goes by the new
    // setting at its next submit.
    void setVerification(std::optional<bool> required)
    {
        Json config = Json { { "notice", "" } };
        if (required)
            config["requireEmailVerification"] = *required;
        m_fake.setScenarioKey(QStringLiteral("config"), config);
        awaitDone(m_account->syncAccount());
        m_fake.clear();
    }

    RegisterScreen* open()
    {
        auto* screen = new RegisterScreen(*m_account);
        m_result = m_navigator->push(screen);
        QTest::qWait(50);
        return screen;
    }

    // Sets all four fields each time, so nothing from an earlier fill is left behind. The text is
    // read as UTF-8.
    void fill(RegisterScreen* screen, const char* name, const char* user, const char* password, const char* email)
    {
        screen->field(QStringLiteral("displayName"))->setText(QString::fromUtf8(name));
        screen->field(QStringLiteral("username"))->setText(QString::fromUtf8(user));
        screen->field(QStringLiteral("password"))->setText(QString::fromUtf8(password));
        screen->field(QStringLiteral("email"))->setText(QString::fromUtf8(email));
    }

    QByteArrayList registrationBodies() { return bodiesTo("/v1/app/auth/register"); }
};

// With verification off an empty e-mail is allowed, and its key is then missing from the body
// instead of being sent empty. The name is trimmed, but the password is not: four blanks count as
// four characters and are sent as they are.
TEST_F(Registration, WithoutVerificationAnEmptyEmailRegistersAtOnce)
{
    setVerification(false);
    RegisterScreen* screen = open();
    fill(screen, "  Lan Anh ", "lan_anh", "    ", "");
    screen->submitRegister();
    EXPECT_TRUE(awaitValue(m_result).toBool());
    EXPECT_EQ(registrationBodies(),
        QByteArrayList { QByteArray(R"({"displayName":"Lan Anh","username":"lan_anh","password":"    "})") });
    EXPECT_TRUE(m_account->isSignedIn());
}

// A service that says nothing about verification is treated as requiring it, so the first submit
// only moves on to the code step.
TEST_F(Registration, AMissingSwitchMeansTheCodeStep)
{
    setVerification(std::nullopt);
    RegisterScreen* screen = open();
    // At 20 ms a tick the 45 last about 900 ms, well inside the 5000 ms allowed for sending to
    // become possible again.
    screen->countdown().setTickMs(20);
    fill(screen, "Lan", "lan2", "pass", " moi@example.vn ");
    screen->submitRegister();
    ASSERT_TRUE(screen->isCodeStep());
    EXPECT_TRUE(registrationBodies().isEmpty()) << "entering the code step sends nothing";
    EXPECT_EQ(screen->sendButtonLabel(), QStringLiteral("Gửi Mã"));

    screen->sendRegisterCode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->countdown().secondsLeft() > 0; }));
    EXPECT_EQ(screen->sendButtonLabel(), QStringLiteral("Gửi Lại Sau 45s"));
    EXPECT_FALSE(screen->canSendCode());
    ASSERT_TRUE(currentToast());
    EXPECT_EQ(currentToast()->message(), QStringLiteral("Đã Gửi Mã Xác Thực — Kiểm Tra Hộp Thư Email"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->canSendCode(); }, 5000));
    EXPECT_EQ(screen->sendButtonLabel(), QStringLiteral("Gửi Lại Mã"));

    // Seven characters as typed but five once trimmed, so the code is refused locally.
    screen->field(QStringLiteral("otp"))->setText(QStringLiteral(" 12345 "));
    screen->submitRegisterCode();
    EXPECT_EQ(screen->field(QStringLiteral("otp"))->error(), QStringLiteral("Nhập Mã OTP 6 Số"));
    // Six characters are enough even with a letter among them: the page checks the length and
    // leaves the rest to the service.
    screen->field(QStringLiteral("otp"))->setText(QStringLiteral("12345a"));
    screen->submitRegisterCode();
    EXPECT_TRUE(awaitValue(m_result).toBool());
    EXPECT_EQ(registrationBodies(), QByteArrayList { QByteArray(
        R"({"displayName":"Lan","username":"lan2","email":"moi@example.vn","password":"pass","otp":"12345a"})") });
}

TEST_F(Registration, AServerMessageOnAFormFieldGoesBackToTheForm)
{
    setVerification(true);
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/register"),
        Json { { "status", 422 },
            { "body", R"({"success":false,"error":{"code":"VALIDATION","message":"dữ liệu sai.","details":{"fields":{"username":"tên đã có người dùng"}}}})" } });
    RegisterScreen* screen = open();
    fill(screen, "Lan", "lan", "pass", "lan@example.vn");
    screen->submitRegister();
    // The page accepts a code although none was requested here, so the refusal below comes from
    // the injected fault.
    screen->field(QStringLiteral("otp"))->setText(QStringLiteral("123456"));
    screen->submitRegisterCode();
    // The named field is on the form and would not be seen from the code step, so the page has to
    // go back for its message to show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isCodeStep(); }));
    EXPECT_EQ(screen->field(QStringLiteral("username"))->error(), QStringLiteral("Tên Đã Có Người Dùng"));
    EXPECT_FALSE(screen->bannerText()) << "a field message shows under its field, not in the banner";
    EXPECT_EQ(screen->field(QStringLiteral("password"))->text(), QStringLiteral("pass")) << "typed values stay";
    EXPECT_EQ(m_navigator->pageCount(), 2);

    // Back in the code step returns to the form and keeps the page.
    screen->submitRegister();
    ASSERT_TRUE(screen->isCodeStep());
    // False means that the page used up the back request itself to leave the code step; the
    // navigator removed nothing, as the count below confirms.
    EXPECT_FALSE(m_navigator->maybePop());
    EXPECT_FALSE(screen->isCodeStep());
    EXPECT_EQ(m_navigator->pageCount(), 2);
}

// Each row breaks one rule and expects the message under that row's field. Lengths count after
// trimming for the name and the user name: " a " is one character and " ab " is two.
TEST_F(Registration, LocalChecksSendNothing)
{
    setVerification(false);
    RegisterScreen* screen = open();
    struct Row {
        const char* name;
        const char* user;
        const char* password;
        const char* email;
        const char* key;
        const char* text;
    };
    const Row rows[] = {
        { " a ", "lan", "pass", "", "displayName", "Nhập Họ Và Tên" },
        { "Lan", " ab ", "pass", "", "username", "Tên Đăng Nhập Từ 3 Ký Tự" },
        { "Lan", "lan", "abc", "", "password", "Mật Khẩu Từ 4 Ký Tự" },
        { "Lan", "lan", "pass", "a@b", "email", "Email Không Hợp Lệ" },
    };
    for (const Row& row : rows) {
        fill(screen, row.name, row.user, row.password, row.email);
        screen->submitRegister();
        EXPECT_EQ(screen->field(QString::fromLatin1(row.key))->error(), QString::fromUtf8(row.text)) << row.key;
    }
    // The same open page now requires the e-mail that the first three rows could leave empty.
    setVerification(true);
    fill(screen, "Lan", "lan", "pass", "");
    screen->submitRegister();
    EXPECT_EQ(screen->field(QStringLiteral("email"))->error(), QStringLiteral("Nhập Email Hợp Lệ Để Nhận Mã Xác Thực"));
    EXPECT_TRUE(registrationBodies().isEmpty());

    // Blanks at the ends are ignored but not those inside; there must be exactly one @ with
    // something before it, and a dot in the domain.
    for (const auto& [email, valid] : { std::pair<const char*, bool> { "a@b.c", true }, { " a@b.c ", true }, { "a@b", false },
             { "a b@c.d", false }, { "a@@b.c", false }, { "@b.c", false } })
        EXPECT_EQ(isValidEmail(QString::fromLatin1(email)), valid) << email;
}

TEST_F(Registration, APasswordFieldHidesItsTextUntilToggled)
{
    RegisterScreen* screen = open();
    fill(screen, "Lan", "lan", "pass", "");
    QTest::qWait(100);
    EXPECT_TRUE(screen->isTwoColumns()) << "the form is at least 400 wide here";
    // Writes a picture of the form for looking at by eye; an ordinary run without the variable
    // creates no file.
    if (qEnvironmentVariableIsSet("ZRV_SHOW_GRABS"))
        m_window.grab().save(QStringLiteral("/tmp/register_form.png"));
    // Every field has the same widget type, so the user name is checked below to have no toggle.
    PasswordField* password = screen->field(QStringLiteral("password"));
    ASSERT_TRUE(password->toggle());
    EXPECT_EQ(password->lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->toggle()->toolTip(), QStringLiteral("Hiện Mật Khẩu"));
    password->toggle()->trigger();
    EXPECT_EQ(password->lineEdit()->echoMode(), QLineEdit::Normal);
    // The tooltip names what the next press will do, so it changes together with the echo mode.
    EXPECT_EQ(password->toggle()->toolTip(), QStringLiteral("Ẩn Mật Khẩu"));
    EXPECT_FALSE(screen->field(QStringLiteral("username"))->toggle()) << "only passwords have the toggle";
}

TEST_F(Registration, ClosingWhileTheServiceDelaysChangesNothing)
{
    setVerification(false);
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/register"), Json { { "kind", "stallBeforeHeaders" } });
    // Shortened waits let the stalled request fail while the test is still watching; they must be
    // set before the page sends.
    m_account->apiClient().setWaits(ApiWaits { std::chrono::milliseconds(2000), std::chrono::milliseconds(400),
        std::chrono::milliseconds(100), std::chrono::milliseconds(400) });
    RegisterScreen* screen = open();
    fill(screen, "Lan", "lan", "pass", "");
    screen->submitRegister();
    // Closes the page while its request is still open, so the failure arrives with no page left to
    // show it.
    m_navigator->popToFirst();
    QTest::qWait(800); // the stalled answer times out after the page is gone
    EXPECT_FALSE(m_account->isSignedIn());
    EXPECT_EQ(m_navigator->pageCount(), 1);
}

} // namespace
} // namespace zrv::app::testing

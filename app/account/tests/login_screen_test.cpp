// Tests of the login screen and the two-step page on the offscreen platform
// against the fake service: what is sent, what each failure shows, and the
// two-step code's rules.
#include "app/account/login_screen.h"
#include "app/account/tests/screen_fixture.h"
#include "app/core/views/toast.h"
#include "tests/fake_service/totp.h"

#include <QDateTime>

namespace zrv::app::testing {
namespace {

using namespace views;

// Fixture with a login screen already shown over the first page. Tests fill it through signIn, and
// the value the screen closes with arrives in m_result.
class Login : public ScreenTest {
protected:
    Login()
        : ScreenTest(scenario())
    {
    }
    void SetUp() override
    {
        ScreenTest::SetUp();
        m_login = show(new LoginScreen(*m_account));
    }

    // Starts the sign-in and returns without waiting for the answer, so each test waits for the
    // effect it expects. The texts are read as UTF-8 because the passwords and messages hold
    // Vietnamese letters.
    void signIn(const char* identifier, const char* password)
    {
        m_login->identifierField()->setText(QString::fromUtf8(identifier));
        m_login->passwordField()->setText(QString::fromUtf8(password));
        m_login->submitLogin();
    }

    // Callers check the result for null before use, as the page may not have come up.
    TwoFactorChallengePage* twoStepPage() { return pageOnTop<TwoFactorChallengePage>(); }

    // Fails the next request to the path with one fixed lower-case message. A test can then tell a
    // screen that shows the service's words from one that shows its own text for the code.
    void failWith(const char* path, int status, const char* code)
    {
        failOnce(path, status, code, "tài khoản bị khóa ở máy khác.");
    }

    LoginScreen* m_login = nullptr;
};

// Goes from inputs stopped on the screen, through one the service refuses, to one that signs in.
TEST_F(Login, TheIdentifierIsTrimmedAndThePasswordSentAsTyped)
{
    signIn("", "");
    EXPECT_EQ(m_login->identifierField()->error(), QStringLiteral("Nhập Tên Đăng Nhập Hoặc Email"));
    EXPECT_EQ(m_login->passwordField()->error(), QStringLiteral("Nhập Mật Khẩu"));
    // Three blanks trim to nothing, so the identifier is still missing. The password "x" counts,
    // and its error from the first try must go.
    signIn("   ", "x");
    EXPECT_EQ(m_login->identifierField()->error(), QStringLiteral("Nhập Tên Đăng Nhập Hoặc Email"));
    EXPECT_FALSE(m_login->passwordField()->error());
    // Inputs refused on the screen must not reach the service.
    EXPECT_TRUE(bodiesTo("/v1/app/auth/login").isEmpty());

    // The identifier goes out as "bob", yet the password of three blanks goes out untouched:
    // blanks may be part of a password, so trimming it could lock its owner out.
    signIn(" bob ", "   ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_login->bannerText().has_value(); }));
    EXPECT_EQ(*m_login->bannerText(), QStringLiteral("Sai Tài Khoản Hoặc Mật Khẩu."));
    EXPECT_EQ(bodiesTo("/v1/app/auth/login"), QByteArrayList { QByteArray(R"({"identifier":"bob","password":"   "})") });

    signIn("  lan  ", "mật-khẩu");
    EXPECT_TRUE(awaitValue(m_result).toBool());
    EXPECT_TRUE(m_account->isSignedIn());
}

// The code is cleaned of blanks first and then checked, so a code typed in groups passes while
// other lengths or characters are stopped before sending.
TEST_F(Login, TheTwoStepCodeIsSixAsciiDigitsWithoutBlanks)
{
    signIn("minh", "pw-minh");
    TwoFactorChallengePage* page = twoStepPage();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->headingText().endsWith(QStringLiteral(" Của Tài Khoản minh")));
    // The fourth entry is six Arabic-Indic digits: digits to Unicode, but not ASCII, so a check
    // built on QChar::isDigit would let them through.
    for (const char* bad : { "12345", "1234567", "12a456", "١٢٣٤٥٦", "" }) {
        page->codeField()->setText(QString::fromUtf8(bad));
        page->submitTwoFactorLogin();
        EXPECT_EQ(page->codeField()->error(), QStringLiteral("Nhập Mã 6 Số")) << bad;
    }
    EXPECT_TRUE(bodiesTo("/v1/app/auth/2fa").isEmpty());

    // Becomes "654321", which passes the screen's check and is refused by the service, so the
    // error now comes as a banner rather than at the field.
    page->codeField()->setText(QStringLiteral("654 321"));
    page->submitTwoFactorLogin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->bannerText().has_value(); }));
    EXPECT_EQ(page->codeField()->text(), QString()) << "a refused code is emptied";

    page->codeField()->setText(QStringLiteral(" 123 456 "));
    page->submitTwoFactorLogin();
    EXPECT_TRUE(awaitValue(m_result).toBool()) << "the login closes after the two-step page";
    // The refused try sent a body too, so the last one is compared. It shows that " 123 456 " went
    // out as "123456".
    EXPECT_EQ(bodiesTo("/v1/app/auth/2fa").last(), QByteArray(R"({"token":"tf-u2","code":"123456"})"));
    // One page left means that both the two-step page and the login beneath it have closed.
    EXPECT_EQ(m_navigator->pageCount(), 1);
}

// When the challenge itself is no longer valid, another code cannot help, so the page gives way to
// the login instead of showing a banner and staying.
TEST_F(Login, AnExpiredChallengeReturnsToAnIdleLogin)
{
    signIn("minh", "pw-minh");
    TwoFactorChallengePage* page = twoStepPage();
    ASSERT_TRUE(page);
    failWith("/v1/app/auth/2fa", 401, "AUTH_2FA_CHALLENGE_INVALID");
    page->codeField()->setText(QStringLiteral("123456"));
    page->submitTwoFactorLogin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_navigator->currentWidget() == m_login; }));
    ASSERT_TRUE(currentToast());
    // The message comes as a toast because the page that would have shown it is gone, and the
    // login's own banner stays empty.
    EXPECT_EQ(currentToast()->message(), QStringLiteral("Tài Khoản Bị Khóa Ở Máy Khác."));
    EXPECT_FALSE(m_login->bannerText());
    // The login waited while the two-step page was open. It must come back idle, or the user could
    // not submit again.
    EXPECT_FALSE(m_login->isBusy());
    EXPECT_FALSE(m_account->isSignedIn());
}

// Two refusals in a row on one screen: the second must replace the first one's text and also take
// away the link that came with it.
TEST_F(Login, ServiceRefusalsShowTheirTextsAndTheDeviceLockLink)
{
    failWith("/v1/app/auth/login", 403, "AUTH_DEVICE_LOCKED");
    signIn("lan", "mật-khẩu");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_login->bannerText().has_value(); }));
    EXPECT_EQ(*m_login->bannerText(), QStringLiteral("Tài Khoản Bị Khóa Ở Máy Khác."));
    EXPECT_TRUE(m_login->offersDeviceUnlock());
    // The link is found by its object name, so this checks the widget itself and not just the
    // screen's flag.
    EXPECT_TRUE(m_login->findChild<QWidget*>(QStringLiteral("lostDeviceLink")));

    failWith("/v1/app/auth/login", 429, "RATE_LIMITED");
    signIn("lan", "mật-khẩu");
    // Waits for the exact text, because a banner is already there from the first refusal. This
    // code has its own wording and the service's message is not shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_login->bannerText() == QStringLiteral("Thử Quá Nhiều Lần — Đợi Một Lát Rồi Thử Lại"); }));
    EXPECT_FALSE(m_login->offersDeviceUnlock());
}

// Registration is on by default, and a change in the service's configuration reaches the open
// screen through an account sync.
TEST_F(Login, RegistrationIsOfferedUnlessSwitchedOff)
{
    EXPECT_TRUE(m_login->offersRegistration());
    m_fake.setScenarioKey(QStringLiteral("config"), Json { { "allowRegistration", false } });
    awaitDone(m_account->syncAccount());
    EXPECT_FALSE(m_login->offersRegistration());
    EXPECT_TRUE(m_login->isWide()) << "a form of 400 and more puts the fields side by side";
}

// The page is removed while its request is still open. The answer's handling must cope with the
// screen being gone.
TEST_F(Login, LeavingWhileTheServiceStallsLeavesNothingOnScreen)
{
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/login"),
        Json { { "kind", "stallBeforeHeaders" }, { "times", 1 } });
    // Shortens the client's waits before the request goes out, so the stalled request does not
    // hold the test for the normal times.
    m_account->apiClient().setWaits(ApiWaits { std::chrono::milliseconds(2000), std::chrono::milliseconds(300),
        std::chrono::milliseconds(100), std::chrono::milliseconds(300) });
    signIn("lan", "mật-khẩu");
    m_navigator->popToFirst();
    // A fixed pause, since the test shows that nothing happens. m_login is not touched after
    // popToFirst, as the page may no longer exist.
    QTest::qWait(600);
    EXPECT_EQ(m_navigator->pageCount(), 1);
}

TEST(TwoStepRules, StripAndMatch)
{
    // Blanks, tabs and line ends go wherever they stand, not just at the two ends.
    EXPECT_EQ(stripWhitespace(QStringLiteral(" 1 2\t3\n456 ")), QStringLiteral("123456"));
    // The code is text, not a number, so a leading zero counts as one of the six digits.
    EXPECT_TRUE(isSixDigitCode(QStringLiteral("012345")));
    EXPECT_FALSE(isSixDigitCode(QStringLiteral("０１２３４５"))) << "full-width digits are not ASCII";
}

} // namespace
} // namespace zrv::app::testing

namespace zrv::app::testing {
namespace {

// The login against the fake's own states: an authenticator's changing
// codes, a challenge good once, the try limit, and a late answer.
class LoginStates : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        m_login = show(new LoginScreen(*m_account));
    }

    // Submits the login and hands back the two-step page, or null if it did not come up.
    TwoFactorChallengePage* challengeFor(const char* identifier, const char* password)
    {
        m_login->identifierField()->setText(QString::fromUtf8(identifier));
        m_login->passwordField()->setText(QString::fromUtf8(password));
        m_login->submitLogin();
        return pageOnTop<TwoFactorChallengePage>();
    }

    // Computes the code for this moment from the secret shared with the fake. It changes as the
    // clock moves on, so tests ask for it right before they use it.
    static QString currentCode() { return zrv::fake::totpCode(TOTP_SECRET, QDateTime::currentSecsSinceEpoch()); }

    LoginScreen* m_login = nullptr;
};

TEST_F(LoginStates, TheAuthenticatorsCodeSignsInOnce)
{
    TwoFactorChallengePage* page = challengeFor("thu", "pw-thu");
    ASSERT_TRUE(page);
    // Taken once and kept, so the code typed and the code expected in the request body are the
    // same even if the clock passes into the next step.
    const QString code = currentCode();
    const QByteArray token = page->challenge().twoFactorToken().toUtf8(); // the page goes once signed in
    // Types the code in two groups, such as "123 456", while the body below must hold it without
    // the blank.
    page->codeField()->setText(code.left(3) + QStringLiteral(" ") + code.mid(3));
    page->submitTwoFactorLogin();
    EXPECT_TRUE(awaitValue(m_result).toBool());
    EXPECT_EQ(bodiesTo("/v1/app/auth/2fa").last(), QByteArray(R"({"token":")") + token + R"(","code":")" + code.toUtf8() + R"("})");
}

// The screen holds a challenge that was spent behind its back, so a correct code is refused and
// the user has to start again.
TEST_F(LoginStates, AChallengeUsedElsewhereEndsAtAnIdleLogin)
{
    TwoFactorChallengePage* page = challengeFor("thu", "pw-thu");
    ASSERT_TRUE(page);
    // The same challenge answered once already (another window, say).
    awaitDone(m_account->signInWithTwoFactor(page->challenge().twoFactorToken(), currentCode()));
    // Answering the challenge directly signed the account in. Signing out makes the page's own try
    // start from the state the last checks compare with.
    awaitDone(m_account->signOut());
    page->codeField()->setText(currentCode());
    page->submitTwoFactorLogin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_navigator->currentWidget() == m_login; }));
    EXPECT_EQ(toastText(), QStringLiteral("Phiên Xác Thực Đã Hết Hạn — Đăng Nhập Lại."));
    EXPECT_FALSE(m_login->bannerText());
    EXPECT_FALSE(m_login->isBusy());
}

// Both answers leave the challenge page open with an empty field, so the next code can be typed at
// once.
TEST_F(LoginStates, AWrongCodeOrASecondChallengeEmptiesTheField)
{
    TwoFactorChallengePage* page = challengeFor("thu", "pw-thu");
    ASSERT_TRUE(page);
    // Picks a code that differs from the right one: "000000", unless that happens to be the
    // current code, in which case "111111".
    const QString wrong = currentCode() == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    page->codeField()->setText(wrong);
    page->submitTwoFactorLogin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->bannerText().has_value(); }));
    EXPECT_EQ(*page->bannerText(), QStringLiteral("Mã Không Đúng."));
    EXPECT_EQ(page->codeField()->text(), QString());

    // A challenge in reply to a code is an unexpected success. The page treats it as a refusal and
    // does not open a second two-step page.
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/2fa"),
        Json { { "body", R"({"success":true,"data":{"status":"TWO_FACTOR_REQUIRED","twoFactorToken":"tf-again"}})" }, { "times", 1 } });
    page->codeField()->setText(currentCode());
    page->submitTwoFactorLogin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->bannerText() == QStringLiteral("Nhập Mã 6 Số Từ Ứng Dụng Xác Thực"); }));
    EXPECT_EQ(page->codeField()->text(), QString());
    EXPECT_EQ(m_navigator->currentWidget(), page);
}

// Three wrong passwords are answered as such, and the fourth try meets the limit.
TEST_F(LoginStates, TooManyTriesAreRateLimited)
{
    for (int i = 0; i < 3; ++i) {
        m_login->identifierField()->setText(QStringLiteral("lan"));
        m_login->passwordField()->setText(QStringLiteral("sai"));
        m_login->submitLogin();
        // Each try must be finished before the next begins, so that the service counts three
        // separate ones.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_login->isBusy(); }));
    }
    EXPECT_EQ(m_login->bannerText(), QStringLiteral("Sai Tài Khoản Hoặc Mật Khẩu."));
    // Submits the same fields again, which still hold the refused identifier and password.
    m_login->submitLogin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_login->isBusy(); }));
    EXPECT_EQ(m_login->bannerText(), QStringLiteral("Thử Quá Nhiều Lần — Đợi Một Lát Rồi Thử Lại"));
}

// Leaving the page does not cancel the sign-in: the account takes the answer even though the
// screen that asked is off the navigator.
TEST_F(LoginStates, ASignInAnsweredAfterLeavingStillLands)
{
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/login"),
        Json { { "kind", "delayed" }, { "delayMs", 300 }, { "times", 1 } });
    m_login->identifierField()->setText(QStringLiteral("lan"));
    m_login->passwordField()->setText(QStringLiteral("mật-khẩu"));
    m_login->submitLogin();
    // Leaves at once, well inside the 300 ms for which the answer is held back.
    m_navigator->popToFirst();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_account->isSignedIn(); }));
    // Gives anything that follows the sign-in time to run before the test checks that no page and
    // no toast appeared.
    QTest::qWait(50);
    EXPECT_EQ(m_navigator->pageCount(), 1);
    EXPECT_EQ(currentToast(), nullptr);
}

// Checks the code generator against a published value, since the tests above rely on it for the
// codes they type.
TEST(Totp, TheRfcVector)
{
    // RFC 6238 appendix B, SHA-1, T = 59: 94287082, of which six digits.
    EXPECT_EQ(zrv::fake::totpCode("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ", 59), QStringLiteral("287082"));
}

} // namespace
} // namespace zrv::app::testing

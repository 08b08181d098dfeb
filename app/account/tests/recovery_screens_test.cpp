// Tests of the forgot-password and device-lock unlock pages on the
// offscreen platform against the fake service: what each sends, where each
// failure shows, the resend countdown, and the unlock reached from a locked
// sign-in through to the sign-in that then works.
#include "app/account/forgot_password_screen.h"
#include "app/account/login_screen.h"
#include "app/account/tests/screen_fixture.h"
#include "app/account/unlock_device_screen.h"

#include <QLineEdit>

namespace zrv::app::testing {
namespace {

using namespace views;

class Recovery : public ScreenTest {
protected:
    // Sets a 2 ms tick before the page is shown, so a count of 45 runs out in about 90 ms. A test
    // that reads the number while it runs has to set a longer tick first. The template hands back
    // the page's own type, which gives the tests its members.
    template<typename Page>
    Page* open(Page* page)
    {
        page->setCountdownTickMs(2);
        return show(page);
    }
};

// Walks one page through local refusals, a code request, a wrong code and the right one, then
// signs in with the new password to prove that the service took it.
TEST_F(Recovery, ForgotPasswordTradesTheMailedCodeForANewPassword)
{
    auto* page = open(new ForgotPasswordScreen(*m_account));
    EXPECT_EQ(page->sendLabel(), QStringLiteral("Gửi Mã"));
    page->field(QStringLiteral("email"))->setText(QStringLiteral("lan.example.vn"));
    page->sendResetCode();
    EXPECT_EQ(page->field(QStringLiteral("email"))->error(), QStringLiteral("Nhập Email Của Tài Khoản"));
    // One call checks the code and the password together, so both errors show at once and not one
    // after the other.
    page->resetPassword();
    EXPECT_EQ(page->field(QStringLiteral("otp"))->error(), QStringLiteral("Nhập Mã OTP 6 Số"));
    EXPECT_EQ(page->field(QStringLiteral("password"))->error(), QStringLiteral("Mật Khẩu Mới Từ 4 Ký Tự"));
    EXPECT_TRUE(bodiesTo("/v1/app/auth/forgot-password").isEmpty());

    // At the fixture's 2 ms the 45 would be counted down in about 90 ms, before the label could be
    // compared.
    page->setCountdownTickMs(1000); // to see the count while it runs
    page->field(QStringLiteral("email"))->setText(QStringLiteral(" lan@example.vn "));
    page->sendResetCode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->resendSecondsLeft() > 0; }));
    EXPECT_EQ(page->sendLabel(), QStringLiteral("Gửi Lại (45)")) << "the service's wait";
    EXPECT_FALSE(page->canSendCode());
    EXPECT_EQ(toastText(), QStringLiteral("Nếu Email Có Tài Khoản, Mã Đã Được Gửi — Kiểm Tra Hộp Thư"));
    // Blanks are cut from the address in the body only; the field keeps what was typed, as checked
    // further down.
    EXPECT_EQ(bodiesTo("/v1/app/auth/forgot-password"), QByteArrayList { R"({"email":"lan@example.vn"})" });

    // A refused code: the service's message in the banner (its field detail
    // too), and every typed value kept.
    page->field(QStringLiteral("otp"))->setText(QStringLiteral("000000"));
    // The blanks belong to the password: " new " counts as five characters and must reach the
    // service unchanged.
    page->field(QStringLiteral("password"))->setText(QStringLiteral(" new "));
    page->resetPassword();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->bannerText().has_value(); }));
    EXPECT_EQ(*page->bannerText(), QStringLiteral("Mã Không Đúng Hoặc Đã Hết Hạn."));
    EXPECT_FALSE(page->field(QStringLiteral("otp"))->error()) << "no server message under a field here";
    EXPECT_EQ(page->field(QStringLiteral("email"))->text(), QStringLiteral(" lan@example.vn "));
    EXPECT_EQ(page->field(QStringLiteral("otp"))->text(), QStringLiteral("000000"));
    EXPECT_EQ(page->field(QStringLiteral("password"))->text(), QStringLiteral(" new "));

    // Only the code is replaced; the address and the password are still the ones from the refused
    // attempt.
    page->field(QStringLiteral("otp"))->setText(m_fake.lastMailedCode(QStringLiteral("lan@example.vn")));
    page->resetPassword();
    EXPECT_FALSE(awaitValue(m_result).isValid()) << "closes with no value";
    EXPECT_EQ(toastText(), QStringLiteral("Đã Đổi Mật Khẩu — Đăng Nhập Bằng Mật Khẩu Mới"));
    const QByteArrayList verify = bodiesTo("/v1/app/auth/verify-otp");
    // Each attempt verifies its code first, and the password is sent only after the code is
    // accepted. The wrong and the right code therefore make two verifications but a single reset.
    ASSERT_EQ(verify.size(), 2);
    EXPECT_EQ(verify[1], QByteArray(R"({"email":"lan@example.vn","otp":")")
            + m_fake.lastMailedCode(QStringLiteral("lan@example.vn")).toUtf8() + R"("})");
    const QByteArrayList reset = bodiesTo("/v1/app/auth/reset-password");
    ASSERT_EQ(reset.size(), 1);
    // Only the end of the body is compared, from the password on. The page has one password field
    // and sends its text a second time as the confirmation.
    EXPECT_TRUE(reset[0].endsWith(R"(","password":" new ","confirmPassword":" new "})")) << reset[0].constData();
    // The new password, untrimmed, is the one that now signs in.
    awaitDone(m_account->signInWithPassword(QStringLiteral("lan"), QStringLiteral(" new ")));
    EXPECT_TRUE(m_account->isSignedIn());
}

TEST_F(Recovery, ForgotPasswordEdges)
{
    auto* page = open(new ForgotPasswordScreen(*m_account));
    // "a@b" passes the local check; a verification answer without a reset
    // token is the client's own failure.
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/verify-otp"),
        Json { { "body", R"({"success":true,"data":{}})" }, { "times", 1 } });
    page->field(QStringLiteral("email"))->setText(QStringLiteral("a@b"));
    // No code was requested on this page, yet one may be entered: the user may still have a mail
    // from earlier. The blanks around it do not count against the six characters.
    page->field(QStringLiteral("otp"))->setText(QStringLiteral(" 123456 "));
    page->field(QStringLiteral("password"))->setText(QStringLiteral("abcd"));
    page->resetPassword();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->bannerText().has_value(); }));
    EXPECT_EQ(*page->bannerText(), QStringLiteral("Phản Hồi Máy Chủ Không Hợp Lệ."));
    // The failure falls between the two requests, so the password must not have been sent.
    EXPECT_TRUE(bodiesTo("/v1/app/auth/reset-password").isEmpty());

    // A refused code request keeps the banner's text for a later local
    // message and starts no countdown.
    failOnce("/v1/app/auth/forgot-password", 429, "RATE_LIMITED", "chậm lại");
    page->sendResetCode();
    // The banner already holds the previous failure, so waiting for just any text would end at
    // once; the wait is for the new one. The page words this failure itself and does not show the
    // service's "chậm lại".
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->bannerText() == QStringLiteral("Thử Quá Nhiều Lần — Đợi Một Lát Rồi Thử Lại"); }));
    // A refused request does not count as a first send, so the label does not turn into "Gửi Lại".
    EXPECT_EQ(page->sendLabel(), QStringLiteral("Gửi Mã"));
    page->field(QStringLiteral("email"))->setText(QString());
    page->sendResetCode();
    EXPECT_EQ(page->field(QStringLiteral("email"))->error(), QStringLiteral("Nhập Email Của Tài Khoản"));
    EXPECT_EQ(page->bannerText(), QStringLiteral("Thử Quá Nhiều Lần — Đợi Một Lát Rồi Thử Lại"));
}

// Follows the whole way: a sign-in refused by the device lock, the link to the unlock page, a
// wrong code, the right one, and back on the same login page a sign-in that works.
TEST_F(Recovery, ALockedSignInIsLiftedByTheMailedCode)
{
    auto* login = new LoginScreen(*m_account);
    // This page's result is kept in its own variable because it stays open under the unlock page
    // and is completed only by the second sign-in at the end.
    auto signedIn = m_navigator->push(login);
    login->identifierField()->setText(QStringLiteral("  khoa "));
    login->passwordField()->setText(QStringLiteral("pw-khoa"));
    login->submitLogin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return login->offersDeviceUnlock(); }));
    EXPECT_EQ(*login->bannerText(), QStringLiteral("Tài Khoản Đang Chặn Thiết Bị Khác."));
    auto* link = login->findChild<LostDeviceLink*>();
    ASSERT_TRUE(link);
    auto* button = link->findChild<AppButton*>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->label(), QStringLiteral("Mất Máy Đó? Mở Bằng Mã Email"));
    QTest::mouseClick(button, Qt::LeftButton);

    auto* unlock = pageOnTop<UnlockDeviceScreen>();
    ASSERT_TRUE(unlock);
    EXPECT_EQ(unlock->field(QStringLiteral("identifier"))->text(), QStringLiteral("khoa")) << "handed over trimmed";
    // At 5 ms a tick the count of 60 lasts about 300 ms: long enough to be seen running, short
    // enough to wait out below.
    unlock->setCountdownTickMs(5);
    unlock->sendUnlockCode();
    EXPECT_EQ(toastText(), QStringLiteral("Đã Gửi Mã Tới k***@example.vn"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return unlock->resendSecondsLeft() > 0; }));
    EXPECT_LE(unlock->resendSecondsLeft(), 60);
    // The range from 50 to 60 allows ten ticks, about 50 ms, to pass before the value is read.
    EXPECT_GE(unlock->resendSecondsLeft(), 50) << "always 60 s, whatever the service";
    // After the count the label is "Gửi Lại", not "Gửi Mã", because a code has been sent once
    // already.
    ASSERT_TRUE(QTest::qWaitFor([&] { return unlock->sendLabel() == QStringLiteral("Gửi Lại"); }));
    EXPECT_TRUE(unlock->canSendCode());

    // A wrong code: the service names the code field.
    unlock->field(QStringLiteral("otp"))->setText(QStringLiteral("abcdef"));
    unlock->unlockDeviceLock();
    ASSERT_TRUE(QTest::qWaitFor([&] { return unlock->field(QStringLiteral("otp"))->error().has_value(); }));
    EXPECT_EQ(unlock->field(QStringLiteral("otp"))->error(), QStringLiteral("Mã Không Đúng"));
    EXPECT_FALSE(unlock->bannerText());
    EXPECT_EQ(bodiesTo("/v1/app/auth/device-lock/unlock").last(), QByteArray(R"({"identifier":"khoa","otp":"abcdef"})"))
        << "six letters pass the local check";

    // The code is looked up by the full address; the page itself only ever showed the masked one.
    unlock->field(QStringLiteral("otp"))->setText(m_fake.lastMailedCode(QStringLiteral("khoa@example.vn")));
    QTest::keyClick(unlock->field(QStringLiteral("otp"))->lineEdit(), Qt::Key_Return);
    // Compares with the very login page pushed at the start: its typed values are needed for the
    // sign-in that follows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_navigator->currentWidget() == login; }));
    EXPECT_EQ(toastText(), QStringLiteral("Đã Mở Chặn Thiết Bị Khác — Đăng Nhập Lại Nhé"));
    EXPECT_FALSE(m_account->isSignedIn()) << "unlocking signs nobody in";
    EXPECT_EQ(login->identifierField()->text(), QStringLiteral("  khoa "));
    EXPECT_EQ(login->passwordField()->text(), QStringLiteral("pw-khoa"));

    // Nothing is typed again, so this succeeds only if the page kept both values and the lock is
    // really gone.
    login->submitLogin();
    EXPECT_TRUE(awaitValue(signedIn).toBool());
    EXPECT_TRUE(m_account->isSignedIn());
}

TEST_F(Recovery, UnlockMessagesAndChecks)
{
    // An identifier of blanks alone counts as empty, even when it was handed over by the caller.
    auto* page = open(new UnlockDeviceScreen(*m_account, QStringLiteral("   ")));
    page->sendUnlockCode();
    EXPECT_EQ(page->field(QStringLiteral("identifier"))->error(), QStringLiteral("Nhập Tên Đăng Nhập Hoặc Email"));
    page->unlockDeviceLock();
    EXPECT_EQ(page->field(QStringLiteral("otp"))->error(), QStringLiteral("Nhập Mã 6 Số"));
    // The whole log is empty, so neither opening the page nor the two local refusals sent
    // anything.
    EXPECT_TRUE(m_fake.requests().isEmpty());

    // No such account: the answer has no masked address.
    page->field(QStringLiteral("identifier"))->setText(QStringLiteral("ai-do"));
    page->sendUnlockCode();
    // The sentence is conditional and so does not tell whether the account exists.
    EXPECT_EQ(toastText(), QStringLiteral("Nếu Tài Khoản Đang Chặn Thiết Bị Khác, Mã Đã Gửi Về Email"));
    EXPECT_EQ(bodiesTo("/v1/app/auth/device-lock/send-otp"), QByteArrayList { R"({"identifier":"ai-do"})" });

    // A failure naming no field of the page goes to the banner; one naming
    // the identifier goes under it.
    page->field(QStringLiteral("otp"))->setText(QStringLiteral("123456"));
    page->unlockDeviceLock();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->bannerText().has_value(); }));
    EXPECT_EQ(*page->bannerText(), QStringLiteral("Không Tìm Thấy Tài Khoản."));
    // The fault is used up by the next unlock; it names the identifier, which is a field of this
    // page.
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/device-lock/unlock"),
        Json { { "status", 400 },
            { "body", R"({"success":false,"error":{"code":"VALIDATION","message":"sai","details":{"fields":{"identifier":"không có tài khoản này"}}}})" },
            { "times", 1 } });
    page->unlockDeviceLock();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->field(QStringLiteral("identifier"))->error().has_value(); }));
    EXPECT_EQ(page->field(QStringLiteral("identifier"))->error(), QStringLiteral("Không Có Tài Khoản Này"));
    // The banner of the previous failure is gone, so a new attempt does not leave an old message
    // beside the field's error.
    EXPECT_FALSE(page->bannerText());
    EXPECT_EQ(page->field(QStringLiteral("otp"))->text(), QStringLiteral("123456"));
}

TEST_F(Recovery, ClosingWhileTheServiceDelaysChangesNothing)
{
    // The answer comes after 300 ms, when the page is already closed; the 600 ms waited below
    // leave it time to arrive.
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/device-lock/send-otp"),
        Json { { "kind", "delayed" }, { "delayMs", 300 }, { "times", 1 } });
    auto* page = open(new UnlockDeviceScreen(*m_account, QStringLiteral("khoa")));
    page->sendUnlockCode();
    m_navigator->popToFirst();
    QTest::qWait(600);
    // A successful send normally shows a toast, so a late answer acting for a closed page would be
    // visible here.
    EXPECT_EQ(currentToast(), nullptr);
    EXPECT_EQ(m_navigator->pageCount(), 1);
}

// Shows the order of precedence: sending wins over a running count, and the count wins over
// whether a code was sent before. The last argument decides only once the first two are out of the
// way.
TEST(SendCodeLabel, Table)
{
    EXPECT_EQ(sendCodeLabel(true, 30, true), QStringLiteral("Đang Gửi…"));
    EXPECT_EQ(sendCodeLabel(false, 30, true), QStringLiteral("Gửi Lại (30)"));
    EXPECT_EQ(sendCodeLabel(false, 0, true), QStringLiteral("Gửi Lại"));
    EXPECT_EQ(sendCodeLabel(false, 0, false), QStringLiteral("Gửi Mã"));
}

} // namespace
} // namespace zrv::app::testing

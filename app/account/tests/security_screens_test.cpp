// Tests of the security page and the screens it opens (password, two-step
// code, device lock, account deletion) against the fake service on the
// offscreen platform. The two-step test reads the key off the screen and
// types the code an authenticator would show for it (RFC 6238).
#include "app/account/change_password_screen.h"
#include "app/account/delete_account_screen.h"
#include "app/account/security_section.h"
#include "app/account/sessions_screen.h"
#include "app/account/tests/screen_fixture.h"
#include "app/account/two_factor_screens.h"
#include "app/account/verify_email_screen.h"
#include "app/core/views/rows.h"
#include "tests/fake_service/totp.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zrv::app::testing {
namespace {

using namespace views;

// Two accounts that the tests bend to their needs. "lan" has a password and a verified address, so
// the lock and deletion paths work at once; "minh" is flagged verified with an empty address,
// which the e-mail test relies on. The support address is padded with blanks on purpose: the last
// test expects it to be opened without them.
Json securityScenario()
{
    return Json::parse(R"json({
        "config": {"supportUrl": " https://x/s "},
        "accounts": [{"id": "u1", "username": "lan", "email": "lan@example.vn", "emailVerified": true, "password": "mật-khẩu"},
                     {"id": "u2", "username": "minh", "email": "", "emailVerified": true}]
    })json");
}

// Runs ScreenTest over the scenario above instead of its default one, and routes opened addresses
// into a recorder so that a test can read them and no browser starts.
class Security : public ScreenTest {
protected:
    Security()
        : ScreenTest(securityScenario())
    {
    }
    void SetUp() override
    {
        // The base must run first: it shows the window, builds the navigator and leaves a
        // signed-out service in m_account, which the tests then replace through signedInAs.
        ScreenTest::SetUp();
        setUrlLauncher(&m_launcher);
    }
    void TearDown() override
    {
        // The launcher registered in SetUp is a member of this fixture, so its pointer is
        // withdrawn before the fixture goes away; otherwise a later test could call into a dead
        // object.
        setUrlLauncher(nullptr);
        ScreenTest::TearDown();
    }

    // Answers the lock's question yes: the switch turns on, and the lock
    // names the MAC this machine's own request carried.
    void expectLockedHere(SecuritySection* security)
    {
        // The caller has to have triggered the question already, by a click on the row or by
        // finishing the e-mail check; dialog() only waits for it to appear. The texts are compared
        // exactly, so a changed title fails here.
        EXPECT_TRUE(shownTexts(dialog()).contains(QStringLiteral("Bật Chặn Thiết Bị Khác?")));
        answer(true);
        EXPECT_EQ(toastText(), QStringLiteral("Đã Bật Chặn Thiết Bị Khác"));
        // A failed ASSERT leaves only this helper, and the calling test goes on with its next
        // line.
        ASSERT_TRUE(QTest::qWaitFor([&] { return security->deviceLockRow()->toggle()->value(); }));
        // Exactly one lock request is expected, so a caller that has locked before must call
        // m_fake.clear() first.
        const QList<RecordedRequest> locks = requestsTo("POST", "/v1/app/security/device-lock");
        ASSERT_EQ(locks.size(), 1);
        // The expected address is taken from the request's own header, which ties header and body
        // together. A missing header reads as "?" and then fails the body comparison below.
        const QByteArray mac = locks[0].header("X-Device-Mac").value_or("?");
        EXPECT_EQ(locks[0].body, QByteArray(R"({"mac":")") + mac + QByteArray(R"(","name":"Mac · Lân"})"));
        EXPECT_TRUE(shownTexts(security).contains(QStringLiteral("Chỉ Vào Được App Ở Máy Này")));
    }

    // Its opened list holds the addresses handed over; the last test sets opens to false to send
    // the support page down its second route.
    RecordingLauncher m_launcher;
};

TEST(SecurityTexts, TheLockSubtitleComparesThisMachineInAnyCase)
{
    const DeviceIdentity here = testIdentity();
    // Derived from the test identity rather than written out, so the rows stay right if that
    // identity changes.
    const QString mac = deviceMacFromId(here.deviceId);
    struct Row {
        const char* name;
        DeviceLockInfo lock;
        std::optional<DeviceIdentity> identity;
        const char* expected;
    };
    // An absent lock and a lock on this machine give the same text, so the subtitle alone does not
    // tell whether the lock is on. Another machine is shown by its name, or by a general phrase
    // when the lock carries none.
    const Row rows[] = {
        { "no_lock", {}, here, "Chỉ Vào Được App Ở Máy Này" },
        { "this_machine_lower_case", { mac.toLower(), QStringLiteral("Mac · Lân") }, here, "Chỉ Vào Được App Ở Máy Này" },
        { "another_named", { QStringLiteral("02:00:00:00:00:01"), QStringLiteral("Mac · Hoa") }, here, "Đang Khóa Vào Mac · Hoa" },
        { "another_unnamed", { QStringLiteral("02:00:00:00:00:01"), std::nullopt }, here, "Đang Khóa Vào Máy Khác" },
        // Until the identity is loaded, even this machine's lock reads as another's.
        { "no_identity_yet", { mac, std::nullopt }, std::nullopt, "Đang Khóa Vào Máy Khác" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(deviceLockSubtitle(row.lock, row.identity), QString::fromUtf8(row.expected)) << row.name;
}

TEST(SecurityTexts, TheKeyShowsInGroupsOfFour)
{
    // The blanks go between groups only: 3 characters get none, 8 get one and no trailing blank,
    // and 10 become 4 + 4 + 2 with a short last group.
    EXPECT_EQ(groupSecretKey(QStringLiteral("ABC")), QStringLiteral("ABC"));
    EXPECT_EQ(groupSecretKey(QStringLiteral("ABCDEFGH")), QStringLiteral("ABCD EFGH"));
    EXPECT_EQ(groupSecretKey(QStringLiteral("ABCDEFGHIJ")), QStringLiteral("ABCD EFGH IJ"));
}

TEST_F(Security, TheTableFollowsTheStoredUser)
{
    // The cached user disagrees with the fake's account on purpose: the cache says no password and
    // two-step on, while the scenario has neither flag. The first checks therefore read the cache
    // and the later ones the reloaded user.
    m_account = signedInAs(R"({"id":"u1","username":"lan","hasPassword":false,"twoFactorEnabled":true})");
    SecuritySection* page = show(new SecuritySection(*m_account));
    QStringList texts = shownTexts(page);
    EXPECT_TRUE(texts.contains(QStringLiteral("Đặt Mật Khẩu")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Tài Khoản Google / Apple Chưa Có Mật Khẩu")));
    EXPECT_TRUE(page->twoFactorRow()->toggle()->value());
    EXPECT_FALSE(page->deviceLockRow()->toggle()->value());

    // The switches move only with the service's user.
    awaitDone(m_account->reloadUser());
    // Gives the page some turns of the event loop to take over the reloaded user before its labels
    // are read again.
    spin(20);
    texts = shownTexts(page);
    EXPECT_TRUE(texts.contains(QStringLiteral("Đổi Mật Khẩu"))) << "no hasPassword counts as having one";
    EXPECT_FALSE(page->twoFactorRow()->toggle()->value()) << "a missing flag is off";
    page->openSessions();
    EXPECT_EQ(qobject_cast<SessionsScreen*>(top()) != nullptr, true);
}

TEST_F(Security, PasswordChecksRunInOrderBeforeAnythingIsSent)
{
    struct Row {
        const char* name;
        const char* user;
        const char* current;
        const char* next;
        const char* confirm;
        const char* field; // the one field with an error, or "" for sent
    };
    // The order is current, next, confirm, and the first failure ends the checks: with an empty
    // current password, "abc" and "x" are not marked although both are wrong. The minimum is four
    // characters, blanks included, so "abc" fails while four blanks pass.
    const Row rows[] = {
        { "current_required_without_has_password", R"({"id":"u1","username":"lan"})", "", "abcd", "abcd", "current" },
        { "only_current_when_both_fail", R"({"id":"u1","username":"lan"})", "", "abc", "x", "current" },
        { "three_characters_fail", R"({"id":"u1","username":"lan"})", "mật-khẩu", "abc", "abc", "next" },
        { "confirm_must_match", R"({"id":"u1","username":"lan"})", "mật-khẩu", "abcd", "abce", "confirm" },
        { "four_blanks_pass", R"({"id":"u1","username":"lan"})", "mật-khẩu", "    ", "    ", "" },
        { "no_password_sets_one", R"({"id":"u1","username":"lan","hasPassword":false})", "ignored", "abcd", "abcd", "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // This destroys the previous row's service, which that row's screen was built on. Each row
        // therefore has to end with its screen closed: by maybePop after a failed check, or by the
        // screen itself after a successful change.
        m_account = signedInAs(row.user);
        // Drops what earlier rows sent, so that the request counts below belong to this row alone.
        m_fake.clear();
        auto* screen = show(new ChangePasswordScreen(*m_account));
        // The only "false" a row's user can contain is hasPassword, so finding the word tells
        // whether the screen sets a first password or changes one.
        const bool setting = std::string(row.user).find("false") != std::string::npos;
        EXPECT_EQ(screen->titleText(), setting ? QStringLiteral("Đặt Mật Khẩu") : QStringLiteral("Đổi Mật Khẩu"));
        EXPECT_EQ(screen->currentField()->isVisibleTo(&m_window), !setting);
        EXPECT_EQ(appButton(screen, QStringLiteral("Quên Mật Khẩu?")) != nullptr, !setting);
        // Also filled when the field is hidden: the last row types "ignored" here, and the body
        // expected below has no currentPassword at all.
        screen->currentField()->setText(QString::fromUtf8(row.current));
        screen->nextField()->setText(QString::fromUtf8(row.next));
        screen->confirmField()->setText(QString::fromUtf8(row.confirm));
        screen->changePassword();
        const std::string field = row.field;
        // Each field is compared with the row's one expected name, so an extra error on another
        // field fails as well as a missing one.
        EXPECT_EQ(screen->currentField()->error().has_value(), field == "current");
        EXPECT_EQ(screen->nextField()->error().has_value(), field == "next");
        EXPECT_EQ(screen->confirmField()->error().has_value(), field == "confirm");
        if (!field.empty()) {
            // Leaves time for a request sent by mistake to reach the fake; without the wait the
            // emptiness check could pass too early.
            spin(30);
            EXPECT_TRUE(requestsTo("POST", "/v1/me/password").isEmpty());
            m_navigator->maybePop();
            continue;
        }
        // The future from push() yields the value the screen closed with, so waiting for it also
        // waits for the service's answer.
        EXPECT_EQ(awaitValue(m_result), QVariant(true));
        const QList<RecordedRequest> sent = requestsTo("POST", "/v1/me/password");
        ASSERT_EQ(sent.size(), 1);
        // The four blanks must arrive untrimmed. Both forms ask for the other sessions to be
        // logged out, though only the toast for a change mentions it.
        const QByteArray body = setting ? QByteArray(R"({"newPassword":"abcd","confirmPassword":"abcd","logoutOtherSessions":true})")
                                        : QByteArray(R"({"currentPassword":"mật-khẩu","newPassword":"    ","confirmPassword":"    ","logoutOtherSessions":true})");
        EXPECT_EQ(sent.first().body, body);
        EXPECT_EQ(currentToast()->message(), setting ? QStringLiteral("Đã Đặt Mật Khẩu — Đăng Nhập Được Bằng Tên Đăng Nhập + Mật Khẩu")
                                                     : QStringLiteral("Đã Đổi Mật Khẩu — Các Máy Khác Đã Được Đăng Xuất"));
    }
}

TEST_F(Security, TwoStepSignInTurnsOnWithTheKeyReadOffTheScreen)
{
    m_account = signedInAs(R"({"id":"u1","username":"lan"})");
    SecuritySection* security = show(new SecuritySection(*m_account));
    click(security->twoFactorRow());
    auto* enable = pageOnTop<TwoFactorEnableDialog>();
    ASSERT_TRUE(enable);
    // The page opens before its setup has arrived, so the key and the image can be read only after
    // this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return enable->setup().has_value(); }));
    spin(20);
    EXPECT_NE(enable->findChild<QWidget*>(QStringLiteral("qrImage")), nullptr);
    EXPECT_TRUE(shownTexts(enable).contains(QStringLiteral("Hoặc Nhập Khóa Thủ Công")));
    EXPECT_TRUE(shownTexts(enable).contains(QStringLiteral("Tài Khoản: lan@example.vn")));
    const QString shownKey = enable->findChild<QLabel*>(QStringLiteral("setupKey"))->text();
    // 16 key characters plus 3 blanks between the groups make 19.
    EXPECT_EQ(shownKey.size(), 19) << "16 characters in four groups";
    click(enable->findChild<QWidget*>(QStringLiteral("copyKey")));
    // The copied key has to be the plain one: the blanks are for reading, and the codes below are
    // computed from this clipboard text.
    const QString key = QGuiApplication::clipboard()->text();
    EXPECT_EQ(key, QString(shownKey).remove(QLatin1Char(' ')));
    EXPECT_EQ(toastText(), QStringLiteral("Đã Chép Khóa"));

    // A wrong code: the service's line under the field, the text kept.
    enable->codeField()->setText(QStringLiteral("000000") == fake::currentTotpCode(key) ? QStringLiteral("111111") : QStringLiteral("000000"));
    enable->enableTwoFactor();
    // Waiting for the error and for the end of the busy state means the next attempt starts with
    // the first request finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return enable->codeField()->error().has_value() && !enable->isBusy(); }));
    EXPECT_EQ(enable->codeField()->error(), QStringLiteral("Mã Không Đúng Hoặc Đã Hết Hạn."));
    // A wrong code belongs to the field, so the page's general banner has to stay empty.
    EXPECT_FALSE(enable->bannerText());
    EXPECT_FALSE(enable->codeField()->text().isEmpty());

    // Codes depend on the current time, so this one is computed just before it is typed.
    const QString code = fake::currentTotpCode(key);
    // Typed as a user may copy it, with blanks around and in the middle: 123456 becomes " 123 456
    // ". The body checked below must carry the six digits alone.
    enable->codeField()->setText(QStringLiteral(" ") + code.left(3) + QStringLiteral(" ") + code.mid(3) + QStringLiteral(" "));
    enable->enableTwoFactor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return top() == security; }));
    // The refused attempt went to the same path, so the accepted one is the last request and not
    // the first.
    EXPECT_EQ(requestsTo("POST", "/v1/app/security/2fa/enable").last().body, QByteArray(R"({"code":")") + code.toLatin1() + "\"}");
    EXPECT_TRUE(security->twoFactorRow()->toggle()->value());
    EXPECT_EQ(toastText(), QStringLiteral("Đã Bật Xác Thực 2 Lớp"));

    // Off: a refused code empties the field; the right one turns it off.
    click(security->twoFactorRow());
    auto* disable = pageOnTop<TwoFactorDisableDialog>();
    ASSERT_TRUE(disable);
    // Six characters long but with a letter in it, so a check of the length alone would let it
    // through. The error is read right after the call, without waiting for an answer.
    disable->codeField()->setText(QStringLiteral("12a456"));
    disable->disableTwoFactor();
    EXPECT_EQ(disable->codeField()->error(), QStringLiteral("Nhập Mã 6 Số"));
    // 000000 could by chance be the code computed above; in that case 111111 is used, so that the
    // attempt is a wrong one.
    disable->codeField()->setText(code == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000"));
    disable->disableTwoFactor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return disable->codeField()->text().isEmpty() && !disable->isBusy(); }));
    // Computed anew, because the time step may have changed since the code used for enabling.
    disable->codeField()->setText(fake::currentTotpCode(key));
    disable->disableTwoFactor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return top() == security; }));
    EXPECT_FALSE(security->twoFactorRow()->toggle()->value());
    EXPECT_EQ(toastText(), QStringLiteral("Đã Tắt Xác Thực 2 Lớp"));
}

TEST_F(Security, TheQrImageShowsOnlyForAPngThatDecodes)
{
    struct Row {
        const char* name;
        Json qr;
        bool shown;
    };
    // One row for a wrong image type, one for the right type with unreadable data, and one for no
    // image. The case where the image does show is covered by the two-step test above.
    const Row rows[] = {
        { "jpeg", "data:image/jpeg;base64,/9j/4AAQSkZJRg==", false },
        { "broken_base64", "data:image/png;base64,@@not base64@@", false },
        { "missing", Json(), false },
    };
    m_account = signedInAs(R"({"id":"u1","username":"lan"})");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set before the page is pushed, since the page fetches its setup on opening and the image
        // comes with it.
        m_fake.setScenarioKey(QStringLiteral("qrDataUrl"), row.qr);
        auto* enable = show(new TwoFactorEnableDialog(*m_account));
        ASSERT_TRUE(QTest::qWaitFor([&] { return enable->setup().has_value(); }));
        spin(20);
        EXPECT_EQ(enable->findChild<QWidget*>(QStringLiteral("qrImage")) != nullptr, row.shown);
        // Without an image the heading above the key changes from "or enter it by hand" to a plain
        // instruction, and the setup stays usable through the key.
        EXPECT_TRUE(shownTexts(enable).contains(QStringLiteral("Nhập Khóa Này Vào Ứng Dụng Xác Thực")));
        m_navigator->maybePop();
    }
}

TEST_F(Security, AnExpiredSetupAsksForANewOneAndLeavingChangesNothing)
{
    // A lifetime of 0 makes the setup expired as soon as it exists, so the test needs no real
    // waiting.
    m_fake.setScenarioKey(QStringLiteral("twoFactorSetupTtlSec"), 0);
    m_account = signedInAs(R"({"id":"u1","username":"lan"})");
    SecuritySection* security = show(new SecuritySection(*m_account));
    click(security->twoFactorRow());
    auto* enable = pageOnTop<TwoFactorEnableDialog>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return enable->setup().has_value(); }));
    // The code is the right one for this secret, so the refusal can come only from the expiry.
    enable->codeField()->setText(fake::currentTotpCode(enable->setup()->secret));
    enable->enableTwoFactor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return enable->isExpired() && !enable->isBusy(); }));
    spin(20);
    auto* enableButton = enable->findChild<GradientButton*>(QStringLiteral("enable"));
    ASSERT_NE(enableButton, nullptr);
    EXPECT_FALSE(enableButton->isClickable());
    // Still one setup request: the page does not fetch a new one by itself, the user has to ask
    // for it.
    EXPECT_EQ(requestsTo("POST", "/v1/app/security/2fa/setup").size(), 1);
    click(appButton(enable, QStringLiteral("Lấy Mã QR Mới")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo("POST", "/v1/app/security/2fa/setup").size() == 2 && !enable->isLoading(); }));
    // The lifetime is still 0 here, so the flag clears because a new setup arrived and not because
    // this one lasts longer.
    EXPECT_FALSE(enable->isExpired());

    // Leaving without enabling: the switch stays off, no toast.
    dismissToast(currentToast());
    // Lets the dismissed toast finish closing, so that it does not get in the way of the click or
    // of the toast check at the end.
    spin(250);
    click(appButton(enable, QStringLiteral("Quay Lại")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return top() == security; }));
    spin(50);
    EXPECT_FALSE(security->twoFactorRow()->toggle()->value());
    // A toast that is on its way out is accepted; one that is newly shown would mean the page
    // reported a change.
    EXPECT_TRUE(!currentToast() || currentToast()->isClosing());
}

TEST_F(Security, TheDeviceLockAsksThenCarriesThisMachine)
{
    // The address is present and verified, so the click leads straight to the lock's question; the
    // next test covers the detour when it is not.
    m_account = signedInAs(R"({"id":"u1","username":"lan","email":"lan@example.vn","emailVerified":true})");
    SecuritySection* security = show(new SecuritySection(*m_account));
    m_fake.clear();
    click(security->deviceLockRow());
    answer(false);
    // A declined question must send nothing, so a stray request gets time to arrive before the
    // list is checked.
    spin(50);
    EXPECT_TRUE(m_fake.requests().isEmpty());

    click(security->deviceLockRow());
    expectLockedHere(security);

    // toastText() returns as soon as a toast is up that is not closing, so the old one has to go
    // first or the next check would read its message.
    dismissToast(currentToast());
    spin(250);
    click(security->deviceLockRow());
    EXPECT_TRUE(shownTexts(dialog()).contains(QStringLiteral("Tắt Chặn Thiết Bị Khác?")));
    answer(true);
    EXPECT_EQ(toastText(), QStringLiteral("Đã Tắt Chặn Thiết Bị Khác"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !security->deviceLockRow()->toggle()->value(); }));
    EXPECT_TRUE(requestsTo("DELETE", "/v1/app/security/device-lock").value(0).body.isEmpty());

    // A refusal: the service's message, capitalised, as an error toast.
    dismissToast(currentToast());
    spin(250);
    // Fails one request only, with a lower-case message, so that the capitalising of each word
    // shows in the toast: "máy khác" becomes "Máy Khác".
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/app/security/device-lock"),
        Json { { "status", 409 }, { "body", R"({"success":false,"error":{"code":"DEVICE_LOCK_BUSY","message":"máy khác đang giữ khóa."}})" },
            { "times", 1 } });
    click(security->deviceLockRow());
    answer(true);
    EXPECT_EQ(toastText(), QStringLiteral("Máy Khác Đang Giữ Khóa."));
    EXPECT_EQ(currentToast()->type(), ToastType::error);
}

TEST_F(Security, AnUnverifiedEmailIsVerifiedByTheMailedCodeBeforeTheLock)
{
    // Verified, but no address: counts as unverified.
    m_account = signedInAs(R"({"id":"u2","username":"minh","email":"","emailVerified":true})", "u2");
    SecuritySection* security = show(new SecuritySection(*m_account));
    m_fake.clear();
    click(security->deviceLockRow());
    EXPECT_TRUE(shownTexts(dialog()).contains(QStringLiteral("Cần Xác Minh Email")));
    answer(false);
    // Time for a wrongly sent request or an unwanted page to appear before both are ruled out.
    spin(100);
    EXPECT_TRUE(m_fake.requests().isEmpty()) << "\"Để Sau\" sends nothing";
    EXPECT_EQ(top(), security);

    click(security->deviceLockRow());
    EXPECT_TRUE(shownTexts(dialog()).contains(QStringLiteral("Cần Xác Minh Email")));
    answer(true);
    auto* verify = pageOnTop<VerifyEmailScreen>();
    ASSERT_TRUE(verify);
    verify->field(QStringLiteral("email"))->setText(QStringLiteral("minh@example.vn"));
    verify->sendEmailCode();
    // The resend countdown starts once the code has been sent, so from here on the fake has a
    // mailed code to hand out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return verify->resendSecondsLeft() > 0; }));
    EXPECT_TRUE(requestsTo("POST", "/v1/app/security/device-lock").isEmpty()) << "no lock before the e-mail is verified";
    dismissToast(currentToast());
    // The fake keeps its codes by address, so this must be the same address that was typed into
    // the form.
    verify->field(QStringLiteral("otp"))->setText(m_fake.lastMailedCode(QStringLiteral("minh@example.vn")));
    verify->verifyEmail();
    ASSERT_TRUE(QTest::qWaitFor([&] { return top() == security; }));
    EXPECT_TRUE(m_account->hasVerifiedEmail());
    EXPECT_EQ(toastText(), QStringLiteral("Đã Xác Minh Email"));
    dismissToast(currentToast());
    spin(250);
    // No further click on the row: finishing the e-mail check leads on to the lock's question by
    // itself, and the helper answers it.
    expectLockedHere(security);
}

TEST_F(Security, DeletionFollowsThePrecheck)
{
    struct Row {
        const char* name;
        Json blockers;
        std::optional<QString> blocked;
    };
    // Only text entries count as blockers. The first list has one among a number and a null, so
    // deletion is blocked by that one; the second has none and deletion stays open, even though
    // the list is not empty.
    const Row rows[] = {
        { "text_entries_only", Json::parse(R"json([1, "Ví Còn Tiền", null])json"), QStringLiteral("Tài Khoản Còn: Ví Còn Tiền.") },
        { "no_text_entries", Json::parse(R"json([1, null])json"), std::nullopt },
    };
    m_account = signedInAs(R"({"id":"u1","username":"lan"})");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh copy for each row, so the blockers of one row do not leak into the next.
        Json accounts = securityScenario()["accounts"];
        accounts[0]["blockers"] = row.blockers;
        m_fake.setScenarioKey(QStringLiteral("accounts"), accounts);
        auto* screen = show(new DeleteAccountScreen(*m_account));
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->precheck().has_value(); }));
        spin(20);
        EXPECT_EQ(screen->blockedText(), row.blocked);
        // The two states exclude each other: a blocked account gets the support button, an open
        // one the box to tick.
        EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("support")) != nullptr, row.blocked.has_value());
        EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("acknowledge")) != nullptr, !row.blocked.has_value());
        m_navigator->maybePop();
    }
}

TEST_F(Security, DeletingNeedsTheTickAndThePasswordAndClosesBothScreens)
{
    m_account = signedInAs(R"({"id":"u1","username":"lan"})");
    SecuritySection* security = show(new SecuritySection(*m_account));
    security->openDeleteAccount();
    auto* screen = pageOnTop<DeleteAccountScreen>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->precheck().has_value(); }));
    // The fake's account has a password, so the precheck asks for it; the next test removes it to
    // get the other answer.
    EXPECT_TRUE(screen->precheck()->needsPassword);
    EXPECT_FALSE(screen->canDelete());
    screen->setConfirmed(true);
    EXPECT_FALSE(screen->canDelete()) << "the password is needed";
    screen->passwordField()->setText(QStringLiteral("  "));
    // The page only asks for something to be typed; whether it is right is left to the service,
    // which refuses the two blanks below.
    EXPECT_TRUE(screen->canDelete()) << "blanks count";
    screen->deleteAccount();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->passwordField()->error().has_value() && !screen->isBusy(); }));
    EXPECT_EQ(screen->passwordField()->error(), QStringLiteral("Mật Khẩu Không Đúng."));
    EXPECT_FALSE(screen->bannerText());
    // A refused password keeps the tick, so the user has only the password to correct.
    EXPECT_TRUE(screen->isConfirmed());

    screen->passwordField()->setText(QStringLiteral("mật-khẩu"));
    screen->deleteAccount();
    // Only the navigator's first page is left: success closes the security page under this screen
    // as well, since its account is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_navigator->pageCount() == 1; }));
    EXPECT_FALSE(m_account->isSignedIn());
    EXPECT_EQ(requestsTo("POST", "/v1/app/me/delete-account").last().body, QByteArray(R"({"password":"mật-khẩu","confirm":true})"));
    EXPECT_EQ(toastText(), QStringLiteral("Đã Xóa Tài Khoản"));
}

TEST_F(Security, ABlockerAtDeleteTimeShowsTheBlockedStateAndSupport)
{
    Json accounts = securityScenario()["accounts"];
    accounts[0].erase("password");
    // Lets the precheck pass and the deletion itself fail, as when something starts running
    // between the two steps.
    accounts[0]["blockersAtDelete"] = Json::array({ "Tab Đang Chạy" });
    m_fake.setScenarioKey(QStringLiteral("accounts"), accounts);
    m_account = signedInAs(R"({"id":"u1","username":"lan"})");
    // signedInAs writes a cache with an empty config, so the support address has to be fetched
    // from the service before the page can open it.
    awaitDone(m_account->syncAccount());
    auto* screen = show(new DeleteAccountScreen(*m_account));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->precheck().has_value(); }));
    EXPECT_FALSE(screen->precheck()->needsPassword);
    EXPECT_FALSE(screen->passwordField()->isVisibleTo(&m_window));
    screen->setConfirmed(true);
    EXPECT_TRUE(screen->canDelete()) << "the tick alone without a password";
    screen->deleteAccount();
    // The refusal turns into the same blocked text that a precheck would give, and not into a
    // banner; the account stays signed in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->blockedText().has_value() && !screen->isBusy(); }));
    EXPECT_EQ(*screen->blockedText(), QStringLiteral("Tài Khoản Còn: Tab Đang Chạy."));
    EXPECT_FALSE(screen->bannerText());
    EXPECT_TRUE(m_account->isSignedIn());

    awaitDone(screen->openSupportPage());
    EXPECT_EQ(m_launcher.opened, QStringList { QStringLiteral("https://x/s") });
    m_launcher.opened.clear();
    // From here on opening an address fails, and the page has to turn to the service for a web
    // link to its support path instead.
    m_launcher.opens = false;
    m_fake.clear();
    awaitDone(screen->openSupportPage());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !requestsTo("POST", "/v1/app/web-link").isEmpty(); }));
    EXPECT_EQ(requestsTo("POST", "/v1/app/web-link").first().body, QByteArray(R"({"path":"/app/support"})"));
}

} // namespace
} // namespace zrv::app::testing

// app/service account operations against the fake service: for each one the
// request as it arrives (method, path, body bytes), its result, and whether
// it wrote account.json and notified the listeners.
#include "app/service/tests/account_fixture.h"

#include <functional>

using namespace zrv::app;
using namespace zrv::app::testing;

namespace {

// What an operation gave, as one comparable text.
using Operation = std::function<QFuture<QString>(AccountService&)>;

// Brings futures of different result types to one text, so that rows with different operations fit
// one table. The continuation takes the future itself, so failures reach the catch blocks and
// become text as well; an exception of another type passes through to the caller. The describing
// function runs only after success, which lets it read the service's state as the operation left
// it.
template<typename T, typename Describe>
QFuture<QString> describe(QFuture<T> future, Describe text)
{
    return future.then([text](QFuture<T> done) -> QString {
        try {
            // A void future has no result(), so the choice must be made at compile time;
            // waitForFinished is there to rethrow a stored failure.
            if constexpr (std::is_void_v<T>) {
                done.waitForFinished();
                return text();
            } else {
                return text(done.result());
            }
        } catch (const TwoFactorChallenge& challenge) {
            // The sign-in of "minh" ends here: its token makes the text "challenge tf-u2".
            return QStringLiteral("challenge ") + challenge.twoFactorToken();
        } catch (const AccountException& error) {
            // Only the code goes into the text, so rows do not depend on the wording of a message.
            return QStringLiteral("failed ") + error.code();
        }
    });
}

// The user is read only when signed in, since there may be none otherwise.
QString signedInText(const AccountService& service)
{
    return service.isSignedIn() ? QStringLiteral("signed-in ") + service.user()->username : QStringLiteral("signed-out");
}

// Keeps the order of the list, so a row checks the order as well as the ids.
QString sessionIds(const std::vector<LoginSession>& sessions)
{
    QStringList ids;
    for (const LoginSession& session : sessions)
        ids.append(session.id);
    return ids.join(QLatin1Char(','));
}

// One row of the table: an operation, the first request it should send, and the effects it should
// leave. The rows fill the fields by position, so a new field or another order here means changing
// the rows too.
struct OperationCase {
    const char* name;
    bool signedIn;            // signed in as "lan" before the operation
    Operation run;
    const char* method;       // of the operation's first request
    const char* path;
    const char* body;         // its exact bytes; nullptr: no body
    // The text that describe gives: the described result, or "challenge ..." or "failed ..." after
    // an exception.
    const char* result;
    // Judged by whether account.json exists after the operation, not by its content.
    bool writesCache;
    // True for one or more accountChanged signals; their number is not compared.
    bool notifies;
};

// The eight bytes that open a PNG file. CR and LF are among them, so the avatar test also shows
// that cleaning the file name leaves the file's bytes alone.
const QByteArray AVATAR_BYTES("\x89PNG\r\n\x1a\n", 8);

// Builds the table afresh at each call. The lambdas keep a reference to the service they are
// given, so it has to live until the returned future has finished. Rows marked as signed in also
// run in the read-only test, which expects an exact number of them.
std::vector<OperationCase> operationCases()
{
    using S = AccountService;
    return {
        // Without a token.
        { "password_sign_in", false,
            [](S& s) { return describe(s.signInWithPassword(QStringLiteral("  lan "), QStringLiteral("mật-khẩu")), [&s] { return signedInText(s); }); },
            "POST", "/v1/app/auth/login", R"({"identifier":"lan","password":"mật-khẩu"})", "signed-in lan", true, true },
        // The code is asked for: nothing is stored.
        { "password_sign_in_two_factor", false,
            [](S& s) { return describe(s.signInWithPassword(QStringLiteral("minh"), QStringLiteral("pw-minh")), [&s] { return signedInText(s); }); },
            "POST", "/v1/app/auth/login", R"({"identifier":"minh","password":"pw-minh"})", "challenge tf-u2", false, false },
        { "two_factor_sign_in", false,
            [](S& s) { return describe(s.signInWithTwoFactor(QStringLiteral("tf-u2"), QStringLiteral(" 123456 ")), [&s] { return signedInText(s); }); },
            "POST", "/v1/app/auth/2fa", R"({"token":"tf-u2","code":"123456"})", "signed-in minh", true, true },
        { "registration_without_email_and_code", false,
            [](S& s) {
                // The blank email and the absent code are left out of the expected body altogether
                // instead of being sent as "" or null. The names lose their outer spaces, while
                // the password keeps its inner one.
                return describe(s.submitRegistration(QStringLiteral(" Lan Mới "), QStringLiteral(" lanmoi "), QStringLiteral("  "),
                                    QStringLiteral("pw 1"), std::nullopt),
                    [&s] { return signedInText(s); });
            },
            "POST", "/v1/app/auth/register", R"({"displayName":"Lan Mới","username":"lanmoi","password":"pw 1"})", "signed-in lanmoi", true, true },
        { "registration_with_email_and_code", false,
            [](S& s) {
                // With both given, the email and the code are trimmed and the code travels as
                // "otp".
                return describe(s.submitRegistration(QStringLiteral("An"), QStringLiteral("an"), QStringLiteral(" an@example.vn "),
                                    QStringLiteral("pw"), QStringLiteral(" 987 ")),
                    [&s] { return signedInText(s); });
            },
            "POST", "/v1/app/auth/register", R"({"displayName":"An","username":"an","email":"an@example.vn","password":"pw","otp":"987"})",
            "signed-in an", true, true },
        { "register_code", false,
            [](S& s) { return describe(s.requestRegisterCode(QStringLiteral(" a@b.vn ")), [](const CodeSentInfo& i) { return QString::number(i.resendAfterSeconds); }); },
            "POST", "/v1/app/auth/register/otp", R"({"email":"a@b.vn"})", "45", false, false },
        { "reset_code", false,
            [](S& s) { return describe(s.requestResetCode(QStringLiteral("a@b.vn")), [](const CodeSentInfo& i) { return QString::number(i.resendAfterSeconds); }); },
            "POST", "/v1/app/auth/forgot-password", R"({"email":"a@b.vn"})", "45", false, false },
        { "verify_reset_code", false,
            [](S& s) { return describe(s.verifyResetCode(QStringLiteral(" a@b.vn "), QStringLiteral(" 111 ")), [](const QString& t) { return t; }); },
            "POST", "/v1/app/auth/verify-otp", R"({"email":"a@b.vn","otp":"111"})", "reset-111", false, false },
        { "reset_password", false,
            [](S& s) { return describe(s.resetPasswordWithToken(QStringLiteral("reset-111"), QStringLiteral(" pw2")), [] { return QStringLiteral("done"); }); },
            "POST", "/v1/app/auth/reset-password", R"({"resetToken":"reset-111","password":" pw2","confirmPassword":" pw2"})", "done", false, false },
        { "device_lock_code", false,
            [](S& s) { return describe(s.sendDeviceLockCode(QStringLiteral(" lan ")), [](const std::optional<QString>& m) { return m.value_or("none"); }); },
            "POST", "/v1/app/auth/device-lock/send-otp", R"({"identifier":"lan"})", "l***@example.vn", false, false },
        { "device_unlock", false,
            [](S& s) { return describe(s.unlockWithCode(QStringLiteral(" lan "), QStringLiteral(" 222 ")), [] { return QStringLiteral("done"); }); },
            "POST", "/v1/app/auth/device-lock/unlock", R"({"identifier":"lan","otp":"222"})", "done", false, false },
        { "sign_in_options", false,
            [](S& s) {
                // The flags print as 1 or 0, so the expected "1 g-client 0" means Google on with
                // its client id and Apple off.
                return describe(s.loadSignInOptions(), [](const SignInOptions& o) {
                    return QStringLiteral("%1 %2 %3").arg(o.googleEnabled).arg(o.googleClientId.value_or("none")).arg(o.appleEnabled);
                });
            },
            "GET", "/v1/app/auth/providers", nullptr, "1 g-client 0", false, false },
        { "desktop_start", false,
            [](S& s) {
                // The port is expected as a JSON number, without quotes.
                return describe(s.startDesktopSignIn(QStringLiteral("google"), 48123), [](const BrowserSignInStart& b) {
                    return b.verifier + QLatin1Char(' ') + QString::number(b.expiresInSeconds);
                });
            },
            "POST", "/v1/app/auth/desktop/start", R"({"provider":"google","port":48123})", "verifier-1 300", false, false },
        { "desktop_exchange", false,
            [](S& s) { return describe(s.exchangeDesktopGrant(QStringLiteral("g-1"), QStringLiteral("verifier-1")), [&s] { return signedInText(s); }); },
            "POST", "/v1/app/auth/desktop/exchange", R"({"grant":"g-1","verifier":"verifier-1"})", "signed-in lan", true, true },

        // Authorised.
        { "delete_check", true,
            [](S& s) { return describe(s.fetchDeleteCheck(), [](const DeleteCheck& c) { return QStringLiteral("%1 %2").arg(c.blockers.size()).arg(c.needsPassword); }); },
            "GET", "/v1/app/me/delete-check", nullptr, "0 1", false, false },
        { "account_deletion", true,
            [](S& s) { return describe(s.submitAccountDeletion(QStringLiteral("mật-khẩu")), [&s] { return signedInText(s); }); },
            "POST", "/v1/app/me/delete-account", R"({"password":"mật-khẩu","confirm":true})", "signed-out", true, true },
        // An account without a password sends no current one.
        { "password_change_without_current", true,
            [](S& s) { return describe(s.submitPasswordChange(QString(), QStringLiteral("new"), QStringLiteral("new")), [&s] { return signedInText(s); }); },
            "POST", "/v1/me/password", R"({"newPassword":"new","confirmPassword":"new","logoutOtherSessions":true})", "signed-in lan", true, true },
        { "password_change", true,
            [](S& s) { return describe(s.submitPasswordChange(QStringLiteral("old"), QStringLiteral("n"), QStringLiteral("n")), [] { return QStringLiteral("done"); }); },
            "POST", "/v1/me/password", R"({"currentPassword":"old","newPassword":"n","confirmPassword":"n","logoutOtherSessions":true})", "done", true, true },
        // The three absent texts go as null, the birth date and address as "".
        { "profile_all_missing", true,
            [](S& s) {
                // The expected "null " is two values around a space: the display name is absent
                // and prints as "null", while the address is present but empty.
                return describe(s.submitProfile(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt),
                    [&s] { return s.user()->displayName.value_or("null") + QLatin1Char(' ') + s.user()->address.value_or("null"); });
            },
            "PATCH", "/v1/me/profile", R"({"displayName":null,"phone":null,"birthDate":"","gender":null,"address":""})", "null ", true, true },
        { "profile", true,
            [](S& s) {
                // Reads the name back from the service, so the row also shows that the stored user
                // took the change.
                return describe(s.submitProfile(QStringLiteral("Lan Anh"), QStringLiteral("0901"), QStringLiteral("2000-01-02"),
                                    QStringLiteral("female"), QStringLiteral("Hà Nội")),
                    [&s] { return s.userDisplayName(); });
            },
            "PATCH", "/v1/me/profile",
            R"({"displayName":"Lan Anh","phone":"0901","birthDate":"2000-01-02","gender":"female","address":"Hà Nội"})", "Lan Anh", true, true },
        { "avatar", true,
            [](S& s) { return describe(s.submitAvatar(AVATAR_BYTES, QStringLiteral("a\"b\r\n.PNG")), [&s](const QString& url) { return url + QLatin1Char(' ') + s.user()->username; }); },
            "POST", "/v1/me/avatar", "(multipart)", "/api/v1/app/media/avatar-u1.png?v=1 lan", true, true },
        { "email_verification", true,
            [](S& s) { return describe(s.submitEmailVerification(QStringLiteral(" 333 "), QStringLiteral(" Lan@Example.VN ")), [&s] { return QString::number(s.hasVerifiedEmail()); }); },
            "POST", "/v1/me/email-verification/verify", R"({"otp":"333","email":"lan@example.vn"})", "1", true, true },
        { "email_code_without_email", true,
            [](S& s) { return describe(s.requestEmailCode(std::nullopt), [](bool verified) { return QString::number(verified); }); },
            "POST", "/v1/me/email-verification/otp", "{}", "0", false, false },
        { "login_sessions", true,
            [](S& s) { return describe(s.fetchLoginSessions(), sessionIds); },
            "GET", "/v1/me/sessions", nullptr, "s-current,a/b?c,s-old,s-3", false, false },
        // Encoded as one path segment: sent as it is, "/" and "?" would
        // change the request.
        { "revoke_session_with_slash_and_question", true,
            [](S& s) { return describe(s.revokeSession(QStringLiteral("a/b?c")), [] { return QStringLiteral("done"); }); },
            "DELETE", "/v1/me/sessions/a%2Fb%3Fc", nullptr, "done", false, false },
        { "revoke_other_sessions", true,
            [](S& s) { return describe(s.revokeOtherSessions(), [](int ended) { return QString::number(ended); }); },
            "GET", "/v1/me/sessions", nullptr, "2", false, false },
        { "two_factor_setup", true,
            [](S& s) {
                // Only the secret's length and the first eight bytes of the image are compared. A
                // missing image would print as 6e6f6e65, the hexadecimal form of "none", and fail
                // the row.
                return describe(s.fetchTwoFactorSetup(), [](const TwoFactorSetup& t) {
                    return QString::number(t.secret.size()) + QLatin1Char(' ') + QString::fromLatin1(t.qrPng.value_or("none").left(8).toHex());
                });
            },
            "POST", "/v1/app/security/2fa/setup", "{}", "16 89504e470d0a1a0a", false, false },
        // A refused code changes nothing (the screens' tests enable and
        // disable with real codes).
        { "two_factor_enable_without_setup", true,
            [](S& s) { return describe(s.submitTwoFactorEnable(QStringLiteral(" 444 ")), [&s] { return QString::number(s.user()->twoFactorEnabled.value_or(false)); }); },
            "POST", "/v1/app/security/2fa/enable", R"({"code":"444"})", "failed AUTH_2FA_SETUP_EXPIRED", false, false },
        { "two_factor_disable_wrong_code", true,
            [](S& s) { return describe(s.submitTwoFactorDisable(QStringLiteral("555")), [&s] { return QString::number(s.user()->twoFactorEnabled.value_or(true)); }); },
            "POST", "/v1/app/security/2fa/disable", R"({"code":"555"})", "failed AUTH_2FA_CODE_INVALID", false, false },
        // The user is fetched again to learn the new lock.
        { "device_lock", true,
            [](S& s) { return describe(s.enableDeviceLock(), [&s] { return s.user()->deviceLock.mac.value_or("none"); }); },
            "POST", "/v1/app/security/device-lock", R"({"mac":"82:FB:26:C5:F2:D7","name":"Mac · Lân"})", "82:FB:26:C5:F2:D7", true, true },
        { "device_lock_off", true,
            [](S& s) { return describe(s.disableDeviceLock(), [&s] { return s.user()->deviceLock.mac.value_or("none"); }); },
            "DELETE", "/v1/app/security/device-lock", nullptr, "none", true, true },
    };
}

// One fresh fake service and account service per row, so rows never see each
// other's changes.
class OperationRun {
public:
    // Signs in through the service itself when the row asks for it, then removes the traces of
    // that sign-in: the cache file, the recorded requests and the notifications. What a test finds
    // afterwards comes from its own operation.
    explicit OperationRun(bool signedIn)
        : m_fake(scenario())
    {
        auto api = std::make_unique<ApiClient>(
            m_fake.httpEndpoint(), userAgentFor(QStringLiteral("Debian")), [] { return readyTask(testIdentity()); });
        service = std::make_unique<AccountService>(std::move(api), m_keys, JsonFileStore(cachePath()));
        if (signedIn) {
            awaitDone(service->signInWithPassword(QStringLiteral("lan"), QStringLiteral("mật-khẩu")));
            // The sign-in's own save must be done before the row starts, or
            // it lands during the row and reads as the row's.
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(cachePath()); }, 5000));
            // The file existing shows that one save arrived; the pause gives any further one time
            // to land before the file is removed.
            waitForSaves();
            // From here on, the existence of the file means that the row itself wrote it.
            QFile::remove(cachePath());
        }
        // Without this, the first recorded request would be the sign-in instead of the row's
        // operation.
        m_fake.clear();
        // Connected after the sign-in, so its signals are not counted.
        QObject::connect(service.get(), &AccountService::accountChanged, [this] { ++notified; });
    }

    QString cachePath() const { return m_data.path() + QStringLiteral("/account.json"); }
    // A save that should not happen gives nothing to wait for, so a fixed pause has to do.
    void waitForSaves() { spin(150); }
    FakeService& fake() { return m_fake; }

    std::unique_ptr<AccountService> service;
    int notified = 0;

private:
    FakeService m_fake;
    MemoryKeyStore m_keys;
    QTemporaryDir m_data;
};

// Runs each row in an OperationRun of its own and checks the result text first, then the cache
// file and the notifications, and last the request that the fake recorded. The request is read
// after the result, when it must already have arrived.
TEST(AccountOperationsTest, EveryOperationAgainstTheFake)
{
    for (const OperationCase& c : operationCases()) {
        // Names the row in failure messages, as the assertions below are the same for all rows.
        SCOPED_TRACE(c.name);
        OperationRun run(c.signedIn);
        // An ASSERT ends the whole test, so the rows after this one do not run either.
        ASSERT_TRUE(run.fake().started());
        // Refused operations also arrive as a value here, because describe has turned the
        // exception into text.
        EXPECT_EQ(awaitValue(c.run(*run.service)).toStdString(), c.result);
        if (c.writesCache) {
            // The save may land after the operation's future has finished, so the file is polled
            // for up to three seconds.
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(run.cachePath()); }, 3000));
        } else {
            // Absence means something only after a late save has had its chance to appear.
            run.waitForSaves();
            EXPECT_FALSE(QFile::exists(run.cachePath()));
        }
        // Compares yes or no, because one operation may notify more than once.
        EXPECT_EQ(run.notified > 0, c.notifies);

        const QList<RecordedRequest> requests = run.fake().requests();
        // front() needs a list that is not empty, so this check has to end the test.
        ASSERT_FALSE(requests.isEmpty());
        // Later requests are not compared here: revoke_other_sessions, for one, goes on with
        // DELETE calls, which the RevokingOtherSessions test covers.
        const RecordedRequest& first = requests.front();
        EXPECT_EQ(first.method.toStdString(), c.method);
        EXPECT_EQ(first.path.toStdString(), c.path);
        // Works in both directions: signed-in rows must carry the header, and the others must not.
        EXPECT_EQ(first.header("authorization").has_value(), c.signedIn);
        // No body at all differs from the "{}" that email_code_without_email expects.
        if (!c.body) {
            EXPECT_TRUE(first.body.isEmpty());
        } else if (std::string(c.body) != "(multipart)") {
            // Compares bytes instead of parsed JSON, so the order of the keys counts, and so does
            // null against a missing key. The avatar row is skipped because its boundary changes
            // with the clock.
            EXPECT_EQ(first.body.toStdString(), c.body);
        }
        // Checked inside the loop, since the next row starts with a new fake.
        EXPECT_EQ(run.fake().violations(), QStringList());
    }
}

// Covers the body that the table skips. The file name holds a quote, a CR and a LF, each of which
// would break the header line if it got through.
TEST(AccountOperationsTest, AvatarGoesAsOneFilePartWithoutControlCharacters)
{
    OperationRun run(true);
    EXPECT_EQ(awaitValue(run.service->submitAvatar(AVATAR_BYTES, QStringLiteral("a\"b\r\n.webp"))), "/api/v1/app/media/avatar-u1.png?v=1");
    const RecordedRequest upload = run.fake().requests().front();
    const QByteArray type = *upload.header("content-type");
    // The boundary is cut out of this text next, so a different start has to end the test.
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary=zrv"));
    // Taken from the header because it is built from the current time; the first "=" is the one
    // after "boundary".
    const QByteArray boundary = type.mid(type.indexOf('=') + 1);
    // The whole body is compared: one part, no text fields before it, the name reduced to ab.webp
    // and the type image/webp.
    EXPECT_EQ(upload.body,
        "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"ab.webp\"\r\nContent-Type: image/webp\r\n\r\n"
            + AVATAR_BYTES + "\r\n--" + boundary + "--\r\n");
    // Only avatarUrl changed.
    EXPECT_EQ(run.service->user()->email, QStringLiteral("lan@example.vn"));
    // The stored user holds the same address that the call returned.
    EXPECT_EQ(run.service->user()->avatarUrl, QStringLiteral("/api/v1/app/media/avatar-u1.png?v=1"));
}

TEST(AccountOperationsTest, RevokingOtherSessions)
{
    {
        // Only the active sessions that are not this one, in list order.
        OperationRun run(true);
        // Of the four sessions, "s-current" is this one and "s-old" is inactive, which leaves
        // "a/b?c" and "s-3". The scenario gives "s-3" no active flag, and it counts as active.
        EXPECT_EQ(awaitValue(run.service->revokeOtherSessions()), 2);
        // The list is fetched first, then one DELETE follows for each session to end, with the id
        // encoded as a single path segment.
        EXPECT_EQ(pathsOf(run.fake().requests()),
            QStringList({ "GET /v1/me/sessions", "DELETE /v1/me/sessions/a%2Fb%3Fc", "DELETE /v1/me/sessions/s-3" }));
        // Nothing left to end.
        run.fake().clear();
        // The two ended sessions are inactive now, so the second call fetches the list, finds none
        // to end and sends no DELETE.
        EXPECT_EQ(awaitValue(run.service->revokeOtherSessions()), 0);
        EXPECT_EQ(pathsOf(run.fake().requests()), QStringList({ "GET /v1/me/sessions" }));
    }
    {
        // A failure on the second stops the loop; the first stays ended.
        OperationRun run(true);
        // The fault sits on the second of the two DELETE calls, so the first has already taken
        // effect when the operation fails.
        run.fake().setFault(QStringLiteral("DELETE"), QStringLiteral("/v1/me/sessions/s-3"), Json { { "status", 500 }, { "body", "" } });
        const auto error = awaitFailure(run.service->revokeOtherSessions());
        ASSERT_TRUE(error);
        // The faulty answer has an empty body and so no error code of its own; the code comes from
        // the status 500.
        EXPECT_EQ(error->code(), QStringLiteral("HTTP_500"));
        // Asks the fake again, to see what the interrupted loop left behind.
        const auto sessions = awaitValue(run.service->fetchLoginSessions());
        // Ended sessions stay in the list as inactive, so there are still four; the check also
        // guards the index below.
        ASSERT_EQ(sessions.size(), 4u);
        // Index 1 is "a/b?c", the session ended before the failure.
        EXPECT_FALSE(sessions[1].active);
    }
}

// Goes through the signed-in rows of the same table with the service set to read-only. One run
// serves them all, because a refused operation leaves no change that could disturb the next.
TEST(AccountOperationsTest, ReadOnlyProcessSendsNothing)
{
    // The sign-in has to come before setReadOnly; its requests are already cleared, so the count
    // at the end starts from zero.
    OperationRun run(true);
    run.service->setReadOnly(true);
    int refused = 0;
    for (const OperationCase& c : operationCases()) {
        // The rows without a sign-in are outside this test; nothing is claimed about them.
        if (!c.signedIn)
            continue;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(awaitValue(c.run(*run.service)), QStringLiteral("failed APP_WINDOW_READONLY"));
        ++refused;
    }
    // Shows that the loop did reach the rows. A signed-in row added to or taken from the table
    // changes this number.
    EXPECT_EQ(refused, 17);
    // The refusal comes before anything is sent, even for operations that would begin with a plain
    // GET.
    EXPECT_EQ(run.fake().requests().size(), 0);
}

} // namespace

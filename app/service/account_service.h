// app/service account service: the signed-in state of one process (tokens,
// user, app configuration, inbox count), its cache file account.json in the
// data folder, and the one road of every authorised service call.
//
// Only the main process changes the account. Game-window processes (and the
// main process in timing mode) run it read-only: authorised calls fail with
// "APP_WINDOW_READONLY" before any request, account.json is never written,
// and each change of the file reloads it and the stored tokens.
//
// Qt thread only. Operations are not serialised against each other (a session
// check may overlap a sync; the later write wins), except the token refresh,
// which every caller that needs it at once shares.
#pragma once

#include "app/core/date_time.h"
#include "app/core/json_file_store.h"
#include "app/core/task.h"
#include "app/service/account_exception.h"
#include "app/service/account_records.h"
#include "app/service/auth_tokens.h"
#include "app/service/device_identity.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zrv::app {

class ApiClient;
class KeyStore;

// One page of the inbox.
struct NotificationPage {
    std::vector<InboxNotification> items;
    qint64 unreadCount = 0;
};

// Shows new inbox items as OS notifications when they are set up: more than
// three as one "Có <n> Thông Báo Mới" (the first title as its body), else one
// each, titles and texts with capitalised words. A failure is logged and
// drops the rest of the batch.
void showNewNotifications(const std::vector<InboxNotification>& items);

// The client's own refusals of an authorised call.
AccountException readOnlyError();        // "APP_WINDOW_READONLY", status 0
AccountException unauthenticatedError(); // "AUTH_UNAUTHENTICATED", status 401
AccountException sessionExpiredError();  // "AUTH_SESSION_EXPIRED", status 401
inline const QString SESSION_REPLACED = QStringLiteral("AUTH_SESSION_REPLACED");

// One per process (created by the core). Emits accountChanged whenever its
// state changes; a listener that throws is logged, never passed on.
class AccountService : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<DateTime()>;
    template<typename T>
    using AuthorizedOperation = std::function<QFuture<T>(const QString& accessToken)>;

    AccountService(std::unique_ptr<ApiClient> apiClient, KeyStore& keyStore, JsonFileStore cacheStore,
        QObject* parent = nullptr);
    ~AccountService() override;

    ApiClient& apiClient() { return *m_apiClient; }
    KeyStore& keyStore() { return m_keyStore; }
    const JsonFileStore& cacheStore() const { return m_cacheStore; }

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Test seam: the clock of expiries, lastSync and the inbox marks.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    DateTime now() const { return m_clock(); }

    // State. The process is signed in when user and tokens are both present.
    const AppConfig& appConfig() const { return m_appConfig; }
    const std::optional<AccountUser>& user() const { return m_user; }
    const std::optional<AuthTokens>& tokens() const { return m_tokens; }
    std::optional<qint64> unreadCount() const { return m_unreadCount; }
    const std::optional<DateTime>& notifiedAt() const { return m_notifiedAt; }
    const std::optional<DateTime>& lastSync() const { return m_lastSync; }
    bool sessionReplaced() const { return m_sessionReplaced; }
    // The shell clears the flag after telling the user (and then notifies).
    void setSessionReplaced(bool replaced) { m_sessionReplaced = replaced; }
    bool isSignedIn() const { return m_user && m_tokens; }

    // Reads for screens: the trimmed display name, else the user name ("" when
    // signed out); a verified, non-empty e-mail; the unread count when signed
    // in, else 0.
    QString userDisplayName() const;
    bool hasVerifiedEmail() const;
    qint64 unreadNoticeCount() const;

    // account.json: "config", "user" and "notifiedAt" (a missing or corrupt
    // file keeps the defaults), then the stored tokens (a key store failure is
    // logged and reads as signed out); a user without tokens is dropped.
    // Notifies. Never fails.
    QFuture<void> loadAccountCache();
    // Writes account.json unless read-only; a failure is logged. Never fails.
    QFuture<void> saveAccountCache();

    // The stored tokens, none when absent or unreadable; key store failures
    // reach the caller.
    QFuture<std::optional<AuthTokens>> readStoredTokens();
    // Sets the tokens and stores them (none deletes the entry); a failure to
    // store is logged and leaves the tokens in memory. Never fails.
    QFuture<void> setTokens(std::optional<AuthTokens> tokens);

    // Runs an authorised operation with a valid access token: refused when
    // read-only or signed out; refreshed first within 30 s of the expiry;
    // retried once with a fresh token after a 401.
    template<typename T>
    QFuture<T> callAuthorized(AuthorizedOperation<T> operation);
    // The one refresh in flight, shared by every caller; none when signed out.
    QFuture<std::optional<AuthTokens>> refreshTokensShared();
    // POST /v1/app/auth/refresh, without an authorization header.
    QFuture<LoginResult> requestTokenRefresh(const QString& refreshToken);
    // Ends the local session after the service refused it: sessionReplaced
    // for "AUTH_SESSION_REPLACED", signed out, cache written, notified.
    // Nothing once no session is held (the same refusal arriving twice).
    QFuture<void> dropSession(const AccountException& error);

    // The full refresh from the service: the configuration, and when signed
    // in the user and the unread count. Nothing when read-only.
    QFuture<void> syncAccount();
    QFuture<AppConfig> fetchAppConfig();
    QFuture<AccountUser> fetchMe(const QString& accessToken);
    // The periodic check: the user and the unread count, when signed in.
    QFuture<void> checkSession();
    // (Re)starts the 60 s session check.
    void startSessionCheck();
    // Main process: asks the notification permission whenever the account
    // is signed in, and turns a tap on an OS notification into
    // inboxRequested while signed in.
    void followSystemNotifications();
    // The main process after start-up, outside the timing mode: sync, then
    // the periodic check and a check whenever the application comes back to
    // the front. Failures are logged.
    void startMainSession();

    // Completes every kind of sign-in.
    QFuture<void> applySignIn(LoginResult result);
    // Fetches the user again; any failure leaves everything as it was.
    QFuture<void> reloadUser();
    // Signs out locally and notifies at once; tells the service afterwards.
    QFuture<void> signOut();
    QFuture<void> requestLogout(const QString& refreshToken);
    // Forgets the user, the tokens (and their entry) and the unread count.
    QFuture<void> clearSignedInState();

    // This machine's identity, loaded the first time.
    QFuture<DeviceIdentity> deviceIdentity();
    // The identity once deviceIdentity has loaded it; none before.
    const std::optional<DeviceIdentity>& cachedDeviceIdentity() const { return m_deviceIdentity; }

    // GET /v1/notifications/unread-count: the data's integer "count", else 0.
    QFuture<qint64> fetchUnreadCount(const QString& accessToken);
    // Updates unreadCount (notifying when it changed). A 401 reaches the
    // caller; any other service error is logged.
    QFuture<void> refreshUnreadCount();

    // ---- Account operations of the account screens (account_operations.cpp).
    // Texts marked trimmed go out without surrounding white space. Every
    // failure is the request's AccountException, the service unchanged.

    // Sign-ins: each ends with applySignIn; a password sign-in that needs the
    // code fails with TwoFactorChallenge and stores nothing.
    QFuture<void> signInWithPassword(const QString& identifier, const QString& password);
    QFuture<void> signInWithTwoFactor(const QString& twoFactorToken, const QString& code);
    // e-mail and otp go only when given and not empty.
    QFuture<void> submitRegistration(const QString& displayName, const QString& username,
        const std::optional<QString>& email, const QString& password, const std::optional<QString>& otp);
    QFuture<CodeSentInfo> requestRegisterCode(const QString& email);
    QFuture<CodeSentInfo> requestResetCode(const QString& email);
    // The reset token, else "BAD_RESPONSE".
    QFuture<QString> verifyResetCode(const QString& email, const QString& otp);
    QFuture<void> resetPasswordWithToken(const QString& resetToken, const QString& password);
    // The masked e-mail the code went to, when the service names one.
    QFuture<std::optional<QString>> sendDeviceLockCode(const QString& identifier);
    QFuture<void> unlockWithCode(const QString& identifier, const QString& otp);
    QFuture<SignInOptions> loadSignInOptions();
    // "INTERNAL_ERROR" when the answer does not read.
    QFuture<BrowserSignInStart> startDesktopSignIn(const QString& provider, int port);
    QFuture<void> exchangeDesktopGrant(const QString& grant, const QString& verifier);

    // Authorised (callAuthorized's rules apply).
    QFuture<DeleteCheck> fetchDeleteCheck();
    // Signed out afterwards.
    QFuture<void> submitAccountDeletion(const std::optional<QString>& password);
    // No currentPassword for an account without one (empty); then reloadUser.
    QFuture<void> submitPasswordChange(
        const QString& currentPassword, const QString& newPassword, const QString& confirmPassword);
    // Missing display name, phone and gender go as null, a missing birth date
    // and address as "". The answer's user becomes the user.
    QFuture<void> submitProfile(const std::optional<QString>& displayName, const std::optional<QString>& phone,
        const std::optional<QString>& birthDate, const std::optional<QString>& gender,
        const std::optional<QString>& address);
    // Uploads the image (type from the file name's ending); the new avatar
    // address, which replaces only the user's avatarUrl.
    QFuture<QString> submitAvatar(const QByteArray& bytes, const QString& fileName);
    QFuture<void> submitEmailVerification(const QString& otp, const std::optional<QString>& email);
    // True when the e-mail was verified already (the user is then reloaded).
    QFuture<bool> requestEmailCode(const std::optional<QString>& email);
    QFuture<std::vector<LoginSession>> fetchLoginSessions();
    QFuture<void> revokeSession(const QString& sessionId);
    // Ends each active session but the current one, one after another; stops
    // at the first failure. The number ended.
    QFuture<int> revokeOtherSessions();
    QFuture<TwoFactorSetup> fetchTwoFactorSetup();
    QFuture<void> submitTwoFactorEnable(const QString& code);
    QFuture<void> submitTwoFactorDisable(const QString& code);
    // The lock names this machine: its pseudo hardware address and name.
    QFuture<void> enableDeviceLock();
    QFuture<void> disableDeviceLock();

    // ---- Web links (web_links.cpp).
    // POST /v1/app/web-link {"path"}: the signed address (the data's "url",
    // which must be text).
    QFuture<QString> postWebLink(const QString& accessToken, const QString& path);
    // The signed address of a web page when signed in; none when signed out
    // or on any failure. Never fails.
    QFuture<std::optional<QString>> requestWebLink(const QString& path);

    // ---- Inbox (account_inbox.cpp).

    // The first page of the inbox: items in the service's order and the
    // unread count of the answer's top-level "meta".
    QFuture<NotificationPage> fetchNotifications(const QString& accessToken, int pageSize = 30);
    // Raises OS notifications (through the hook) for unread items newer than
    // notifiedAt, and moves notifiedAt to the newest item; the first check on
    // this machine only sets the mark. notifiedAt never moves back.
    QFuture<void> notifyNewInboxItems();
    // The inbox screen's page of 30; updates the unread count.
    QFuture<NotificationPage> fetchNotificationsPage();
    QFuture<void> markNotificationReadAndCount(const QString& notificationId);
    QFuture<void> markAllReadAndReset();

    // Set in the main process only: shows the fresh items as OS
    // notifications (showNewNotifications).
    using NewInboxHook = std::function<void(const std::vector<InboxNotification>& fresh)>;
    void setNewInboxHook(NewInboxHook hook) { m_newInboxHook = std::move(hook); }
    bool hasNewInboxHook() const { return static_cast<bool>(m_newInboxHook); }

    // Emits accountChanged; a listener's failure is logged.
    void notifyListeners();

signals:
    void accountChanged();
    // The user tapped an OS notification while signed in: the shell opens
    // the inbox.
    void inboxRequested();

private:
    QFuture<void> signInThrough(const QString& path, Json body);
    QFuture<Json> authorizedJson(const QString& method, const QString& path, std::optional<Json> body = std::nullopt);
    QFuture<void> setTwoFactorFlag(bool enabled);
    QFuture<int> revokeEach(std::vector<QString> sessionIds, int ended);
    // The user (authorised) and then the unread count: what sync and the
    // session check both fetch.
    QFuture<void> refreshUserAndCount();
    QFuture<std::optional<AuthTokens>> refreshTokens();
    QFuture<QString> validAccessToken();
    template<typename T>
    QFuture<T> retryAfterRefresh(AuthorizedOperation<T> operation, std::exception_ptr firstFailure);
    void readCache(const Json& cache);
    Json cacheJson() const;

    std::unique_ptr<ApiClient> m_apiClient;
    KeyStore& m_keyStore;
    JsonFileStore m_cacheStore;
    Clock m_clock = [] { return DateTime::now(); };
    bool m_readOnly = false;
    AppConfig m_appConfig;
    std::optional<AccountUser> m_user;
    std::optional<AuthTokens> m_tokens;
    std::optional<qint64> m_unreadCount;
    std::optional<DateTime> m_notifiedAt;
    std::optional<DateTime> m_lastSync;
    std::optional<DeviceIdentity> m_deviceIdentity;
    bool m_sessionReplaced = false;
    std::optional<SharedTask<std::optional<AuthTokens>>> m_refreshInFlight;
    QTimer m_sessionCheckTimer;
    NewInboxHook m_newInboxHook;
};

// The process's account service as buildCore makes it: one ApiClient for the
// build's endpoint (ZRV_TEST_API in timing mode), the platform key store and
// account.json in the data folder.
std::unique_ptr<AccountService> createAccountService(const QString& dataFolder);

// The 401 failure of a finished future, or null for any other outcome.
std::exception_ptr unauthorizedFailure(const std::exception_ptr& failure);

template<typename T>
QFuture<T> AccountService::callAuthorized(AuthorizedOperation<T> operation)
{
    if (m_readOnly)
        return failedTask<T>(std::make_exception_ptr(readOnlyError()));
    if (!m_tokens)
        return failedTask<T>(std::make_exception_ptr(unauthenticatedError()));
    return validAccessToken()
        .then(continuationContext(), boundTo(this,
            [this, operation](const QString& token) {
                return startTask<T>([&] { return operation(token); })
                    .then(continuationContext(), boundTo(this,
                        [this, operation](QFuture<T> done) -> QFuture<T> {
                            std::exception_ptr failure;
                            try {
                                QFuture<T> copy = done;
                                copy.waitForFinished();
                            } catch (...) {
                                failure = std::current_exception();
                            }
                            if (const std::exception_ptr first = unauthorizedFailure(failure))
                                return retryAfterRefresh<T>(operation, first);
                            return done;
                        }))
                    .unwrap();
            }))
        .unwrap();
}

template<typename T>
QFuture<T> AccountService::retryAfterRefresh(AuthorizedOperation<T> operation, std::exception_ptr firstFailure)
{
    return refreshTokensShared()
        .then(continuationContext(), boundTo(this,
            [operation, firstFailure](const std::optional<AuthTokens>& fresh) -> QFuture<T> {
                if (!fresh)
                    return failedTask<T>(firstFailure);
                return startTask<T>([&] { return operation(fresh->accessToken); });
            }))
        .unwrap();
}

} // namespace zrv::app

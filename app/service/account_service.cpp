// app/service account service.
#include "app/service/account_service.h"

#include "app/core/log.h"
#include "app/service/api_client.h"
#include "app/service/json_members.h"
#include "app/service/key_store.h"
#include "app/service/platform_probe.h"
#include "app/service/service_settings.h"
#include "app/service/system_notifications.h"

#include <QGuiApplication>

#include <chrono>

namespace zrv::app {

namespace {

// One minute. A signed-in check asks for the user and then the unread count, so a shorter interval
// multiplies both requests.
constexpr std::chrono::milliseconds SESSION_CHECK_INTERVAL { 60000 };

QString failureText(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

// Waits for nothing (the future is finished) and logs a failure under the
// description; for background work whose outcome nobody awaits.
void logIfFailed(const QFuture<void>& done, const QString& description)
{
    // waitForFinished() rethrows the failure stored in the future, which is what brings it into
    // these handlers. It is not a const call, hence the copy of the const reference; the copy
    // shares the same state.
    try {
        QFuture<void> copy = done;
        copy.waitForFinished();
    } catch (const std::exception& error) {
        logFailure(description, failureText(error));
    } catch (...) {
        logFailure(description, QStringLiteral("unknown failure"));
    }
}

// Runs a background operation and logs how it failed; nothing escapes into
// the event loop.
void runInBackground(QFuture<void> task, const QString& description)
{
    // The continuation takes the future itself rather than its value. A continuation without an
    // argument would be skipped on failure, and the failure would go unlogged.
    task.then([description](QFuture<void> done) { logIfFailed(done, description); });
}

// A finished future's failure, or null.
std::exception_ptr failureIn(const QFuture<void>& done)
{
    // Rethrows through waitForFinished() as logIfFailed does, but hands the exception on, so the
    // caller can choose between its types.
    try {
        QFuture<void> copy = done;
        copy.waitForFinished();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Rethrows a failure that is not an AccountException; answers the
// AccountException, or none on success.
std::optional<AccountException> accountFailureOrRethrow(const std::exception_ptr& failure)
{
    // Splits outcomes three ways: success gives none, an AccountException comes back as a value
    // whose status can be tested, and anything else keeps propagating. Inside a continuation that
    // rethrow becomes the failure of the returned future, so steps after the call do not run.
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const AccountException& error) {
        return error;
    }
}

} // namespace

// The status is 0, so the 401 tests in this file do not take this refusal for a lost session.
AccountException readOnlyError()
{
    return AccountException(QStringLiteral("APP_WINDOW_READONLY"),
        QStringLiteral("Mở Ở Cửa Sổ Chính Của App Để Dùng Tài Khoản."), 0);
}

AccountException unauthenticatedError()
{
    return AccountException(QStringLiteral("AUTH_UNAUTHENTICATED"), QStringLiteral("Vui lòng đăng nhập."), 401);
}

// Stands in for the service's own 401 when a token refresh is refused, unless the code is
// SESSION_REPLACED, which refreshTokens passes on unchanged.
AccountException sessionExpiredError()
{
    return AccountException(QStringLiteral("AUTH_SESSION_EXPIRED"),
        QStringLiteral("Phiên đăng nhập đã hết hạn, vui lòng đăng nhập lại."), 401);
}

// Gives back the same pointer for an AccountException with status 401 and null for everything
// else. Null therefore means "not a 401", not success: a 503 and a finished request both give
// null.
std::exception_ptr unauthorizedFailure(const std::exception_ptr& failure)
{
    if (!failure)
        return nullptr;
    try {
        std::rethrow_exception(failure);
    } catch (const AccountException& error) {
        return error.status() == 401 ? failure : nullptr;
    } catch (...) {
        return nullptr;
    }
}

// The identity goes in as a function, not as a loaded value. The key store is passed by reference
// and stays owned elsewhere, so it must outlive the service. dataFolder is expected without a
// trailing slash.
std::unique_ptr<AccountService> createAccountService(const QString& dataFolder)
{
    auto api = std::make_unique<ApiClient>(apiEndpoint(), userAgentFor(PlatformProbe().osVersionText()),
        [] { return loadDeviceIdentity(); });
    return std::make_unique<AccountService>(
        std::move(api), platformKeyStore(), JsonFileStore(dataFolder + QStringLiteral("/account.json")));
}

AccountService::AccountService(
    std::unique_ptr<ApiClient> apiClient, KeyStore& keyStore, JsonFileStore cacheStore, QObject* parent)
    : QObject(parent)
    , m_apiClient(std::move(apiClient))
    , m_keyStore(keyStore)
    , m_cacheStore(std::move(cacheStore))
{
    // The timer is only configured here; it runs once startSessionCheck is called, which
    // startMainSession does after the first sync.
    m_sessionCheckTimer.setInterval(SESSION_CHECK_INTERVAL);
    connect(&m_sessionCheckTimer, &QTimer::timeout, this,
        [this] { runInBackground(checkSession(), QStringLiteral("Kiểm phiên")); });
}

// Defined in this file, where api_client.h is included, because destroying a unique_ptr needs the
// complete type.
AccountService::~AccountService() = default;

// Directly connected listeners run before this returns, so callers put the members into their
// final state first. A listener that throws also keeps the ones after it from being called for
// this change.
void AccountService::notifyListeners()
{
    // A listener that throws would otherwise unwind through Qt's event
    // loop, which ends the process.
    try {
        emit accountChanged();
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("Báo thay đổi tài khoản"), failureText(error));
    } catch (...) {
        logFailure(QStringLiteral("Báo thay đổi tài khoản"), QStringLiteral("unknown failure"));
    }
}

// A display name of spaces only counts as missing: "  " trims to "" and the username is shown.
// Without a user the result is an empty string.
QString AccountService::userDisplayName() const
{
    if (!m_user)
        return QString();
    const QString display = m_user->displayName.value_or(QString()).trimmed();
    return display.isEmpty() ? m_user->username : display;
}

// emailVerified has three states; comparing the optional with true makes an unknown value count as
// not verified.
bool AccountService::hasVerifiedEmail() const
{
    return m_user && m_user->emailVerified == true && m_user->email && !m_user->email->isEmpty();
}

qint64 AccountService::unreadNoticeCount() const
{
    return isSignedIn() ? m_unreadCount.value_or(0) : 0;
}

// ---- account.json

void AccountService::readCache(const Json& cache)
{
    // A missing or unreadable config falls back to the defaults and a missing or unreadable user
    // to none, so one damaged part does not cost the other.
    const Json* config = json_members::member(cache, "config");
    m_appConfig = (config ? parseAppConfig(*config) : std::nullopt).value_or(AppConfig());
    const Json* user = json_members::member(cache, "user");
    m_user = user ? accountUserFromJson(*user) : std::nullopt;
    m_notifiedAt = parseIsoDateTime(json_members::textForm(cache, "notifiedAt"));
}

Json AccountService::cacheJson() const
{
    Json cache = Json::object();
    cache["config"] = appConfigToJson(m_appConfig);
    // A missing user is written as JSON null, which accountUserFromJson reads back as none. The
    // tokens are not part of this file; setTokens puts them in the key store.
    cache["user"] = m_user ? accountUserToJson(*m_user) : Json();
    // Local time without a zone designator, as game-window processes and
    // earlier versions read it.
    cache["notifiedAt"] = m_notifiedAt ? Json(formatIsoDateTime(m_notifiedAt->toLocal()).toStdString()) : Json();
    return cache;
}

// Reads the file first and the tokens second, then decides whether the cached user may stay.
// Listeners are told once, when both are in place.
QFuture<void> AccountService::loadAccountCache()
{
    return m_cacheStore.loadJson(ReadMode::tolerant)
        .then(continuationContext(), boundTo(this,
            [this](QFuture<std::optional<Json>> done) {
                std::optional<Json> cache;
                try {
                    cache = done.result();
                } catch (const std::exception& error) {
                    // A file that cannot be read is logged and the chain goes on to the tokens, so
                    // a broken cache alone does not sign the user out.
                    logFailure(QStringLiteral("Đọc cache tài khoản"), failureText(error));
                }
                // A root that is not an object leaves the members as they were.
                if (cache && cache->is_object())
                    readCache(*cache);
                return readStoredTokens();
            }))
        .unwrap()
        .then(continuationContext(), boundTo(this, [this](QFuture<std::optional<AuthTokens>> done) {
            try {
                m_tokens = done.result();
            } catch (const std::exception& error) {
                logFailure(QStringLiteral("Đọc token"), failureText(error));
                m_tokens.reset();
            }
            // A cached user without tokens cannot make authorized calls, so the profile is dropped
            // rather than shown as a signed-in account.
            if (!m_tokens)
                m_user.reset();
            notifyListeners();
        }));
}

QFuture<void> AccountService::saveAccountCache()
{
    // A read-only service leaves the file alone, and its callers still get a finished future to
    // chain on.
    if (m_readOnly)
        return readyTask();
    // cacheJson() runs before the store is called, so the file gets the state of this moment.
    // Change the members first and save afterwards; later changes need another save.
    return m_cacheStore.saveJson(cacheJson()).then([](QFuture<void> done) {
        logIfFailed(done, QStringLiteral("Lưu cache tài khoản"));
    });
}

// ---- tokens

QFuture<std::optional<AuthTokens>> AccountService::readStoredTokens()
{
    return startTask<std::optional<QString>>([this] { return m_keyStore.read(TOKENS_KEY); })
        .then([](const std::optional<QString>& stored) -> std::optional<AuthTokens> {
            return stored ? tokensFromStoredText(*stored) : std::nullopt;
        });
}

// Memory changes at once and the key store follows; none removes the stored entry. A storage
// failure is logged and not passed on, so the new tokens stay in use for this run even if they
// could not be stored.
QFuture<void> AccountService::setTokens(std::optional<AuthTokens> tokens)
{
    m_tokens = tokens;
    return startTask<void>([&] {
        return tokens ? m_keyStore.write(TOKENS_KEY, storedTokensText(*tokens)) : m_keyStore.remove(TOKENS_KEY);
    }).then([](QFuture<void> done) { logIfFailed(done, QStringLiteral("Lưu token")); });
}

// Requires m_tokens to be set, since it is dereferenced unchecked. A token that needs no refresh
// is answered without a request; otherwise the caller waits for the shared refresh.
QFuture<QString> AccountService::validAccessToken()
{
    const QString current = m_tokens->accessToken;
    if (!tokenNeedsRefresh(*m_tokens, now()))
        return readyTask(current);
    return refreshTokensShared().then(continuationContext(), boundTo(this, [current](const std::optional<AuthTokens>& fresh) {
        // The refresh gives none when the tokens were gone by the time it started; the token read
        // at the beginning is then used.
        return fresh ? fresh->accessToken : current;
    }));
}

// Lets simultaneous callers wait for one refresh: the first starts it and the others subscribe to
// the same task, so the refresh token is not sent once per caller.
QFuture<std::optional<AuthTokens>> AccountService::refreshTokensShared()
{
    if (m_refreshInFlight)
        return m_refreshInFlight->subscribe();
    const SharedTask<std::optional<AuthTokens>> shared;
    // Must be set before refreshTokens runs. That method clears the member, at once if there are
    // no tokens; setting it afterwards would leave a settled task here, and later callers would
    // get its old outcome.
    m_refreshInFlight = shared;
    const QFuture<std::optional<AuthTokens>> result = shared.subscribe();
    // Settled with the whole future, so a failure reaches the subscribers as well as a result
    // does.
    refreshTokens().then([shared](QFuture<std::optional<AuthTokens>> done) { shared.settle(done); });
    return result;
}

QFuture<std::optional<AuthTokens>> AccountService::refreshTokens()
{
    if (!m_tokens) {
        // No request follows on this path, so the in-flight mark has to be cleared here.
        m_refreshInFlight.reset();
        return readyTask(std::optional<AuthTokens>());
    }
    return requestTokenRefresh(m_tokens->refreshToken)
        .then(continuationContext(), boundTo(this, [this](QFuture<LoginResult> done) -> std::optional<AuthTokens> {
            // Cleared before the outcome is known to the callers, so a 401
            // after this refresh starts a new one.
            m_refreshInFlight.reset();
            try {
                const LoginResult result = done.result();
                // The refresh answer carries the user too. setTokens is not awaited: it replaces
                // m_tokens before it returns, so the next call already sees the new pair while the
                // store is still writing.
                m_user = result.user;
                setTokens(result.tokens);
                return result.tokens;
            } catch (const AccountException& error) {
                // Only a 401 says the refresh token is refused. With a 503, for example, the
                // session stays and a later call can refresh again.
                if (error.status() != 401)
                    throw; // a network failure keeps the tokens
                dropSession(error);
                // A replaced session keeps its own code so callers can tell it from an expired
                // one; other refusals become the expired error.
                if (error.code() == SESSION_REPLACED)
                    throw;
                throw sessionExpiredError();
            }
        }));
}

QFuture<LoginResult> AccountService::requestTokenRefresh(const QString& refreshToken)
{
    return m_apiClient
        ->sendJson(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/refresh"),
            Json { { "refreshToken", refreshToken.toStdString() } })
        .then(continuationContext(), boundTo(this, [this](const Json& data) { return parseLoginResponse(data, now()); }));
}

QFuture<void> AccountService::dropSession(const AccountException& error)
{
    // Only a session that is still held is dropped: after a refused refresh
    // has dropped it, the caller's own 401 comes here again and must not set
    // the replaced flag (and so the notice) a second time.
    if (!m_tokens)
        return readyTask();
    if (error.code() == SESSION_REPLACED)
        m_sessionReplaced = true;
    // Clearing comes before saving, so the file is written with a null user. The members change at
    // once, and listeners then see the signed-out state without waiting for the storage.
    QFuture<void> cleared = clearSignedInState();
    QFuture<void> saved = saveAccountCache();
    notifyListeners();
    // Finishes when both the key store and the file are done, whichever is slower.
    return cleared.then([saved](QFuture<void>) { return saved; }).unwrap();
}

QFuture<void> AccountService::clearSignedInState()
{
    // The members are reset before this returns; the future covers just the removal from the key
    // store. Neither saves the cache nor notifies, so the caller does both.
    m_user.reset();
    m_unreadCount = 0;
    return setTokens(std::nullopt);
}

// ---- session

QFuture<AppConfig> AccountService::fetchAppConfig()
{
    // An answer that does not parse gives the default configuration, while a failed request stays
    // a failure, so in syncAccount the previous configuration survives it.
    return m_apiClient->sendJson(QStringLiteral("GET"), QStringLiteral("/v1/app/config"))
        .then([](const Json& data) { return parseAppConfig(data).value_or(AppConfig()); });
}

// Takes the token as an argument, so it serves callAuthorized as well as applySignIn, which passes
// the token it has just received. An answer without a readable "user" is a failure, never an empty
// user.
QFuture<AccountUser> AccountService::fetchMe(const QString& accessToken)
{
    return m_apiClient->sendJson(QStringLiteral("GET"), QStringLiteral("/v1/app/me"), std::nullopt, accessToken)
        .then([](const Json& data) {
            const Json* user = json_members::member(data, "user");
            const auto parsed = user ? accountUserFromJson(*user) : std::nullopt;
            if (!parsed)
                throw badResponseError();
            return *parsed;
        });
}

// Sets m_user without notifying; the count step notifies only if the number changed, so callers
// notify for the user themselves. A failed user request skips the count.
QFuture<void> AccountService::refreshUserAndCount()
{
    return callAuthorized<AccountUser>([this](const QString& token) { return fetchMe(token); })
        .then(continuationContext(), boundTo(this,
            [this](const AccountUser& user) {
                m_user = user;
                return refreshUnreadCount();
            }))
        .unwrap();
}

QFuture<void> AccountService::syncAccount()
{
    // The configuration is fetched even when signed out; the user and count need tokens. If the
    // configuration request fails, the user is not refreshed in this round.
    if (m_readOnly)
        return readyTask();
    return fetchAppConfig()
        .then(continuationContext(), boundTo(this,
            [this](const AppConfig& config) {
                m_appConfig = config;
                return m_tokens ? refreshUserAndCount() : readyTask();
            }))
        .unwrap()
        .then(continuationContext(), boundTo(this, [this] { m_lastSync = now(); }))
        .then(continuationContext(), boundTo(this, [this](QFuture<void> done) {
            // A 401 ends the session; other account failures are logged and keep the cached data.
            // Both then save and notify. A failure of another type is rethrown here and goes to
            // the caller.
            if (const auto error = accountFailureOrRethrow(failureIn(done))) {
                if (error->status() == 401)
                    dropSession(*error);
                else
                    logFailure(QStringLiteral("Đồng bộ tài khoản"), error->toText());
            }
            saveAccountCache();
            notifyListeners();
        }));
}

// The light form of syncAccount, without the configuration. Run by the timer and on activation;
// signed out or read-only it returns without a request.
QFuture<void> AccountService::checkSession()
{
    if (!m_tokens || m_readOnly)
        return readyTask();
    return refreshUserAndCount()
        .then(continuationContext(), boundTo(this, [this] { notifyListeners(); }))
        .then(continuationContext(), boundTo(this, [this](QFuture<void> done) {
            const auto error = accountFailureOrRethrow(failureIn(done));
            if (!error)
                return;
            if (error->status() == 401) {
                dropSession(*error);
                saveAccountCache();
                notifyListeners();
            } else {
                logFailure(QStringLiteral("Kiểm phiên"), error->toText());
            }
        }));
}

void AccountService::startSessionCheck()
{
    m_sessionCheckTimer.start();
}

void AccountService::followSystemNotifications()
{
    // The hook and the connections are set up before the first sync, so changes and taps during
    // start-up are not missed.
    setNewInboxHook(showNewNotifications);
    // Asks on account changes too, which covers a user who signs in after the start.
    connect(this, &AccountService::accountChanged, this, [this] {
        if (isSignedIn())
            SystemNotifications::instance().requestNotificationPermission();
    });
    connect(&SystemNotifications::instance(), &SystemNotifications::tapCountChanged, this, [this] {
        if (isSignedIn())
            emit inboxRequested();
    });
}

void AccountService::startMainSession()
{
    // The order matters: listeners first, then the notification system, then the sync, whose
    // unread count can lead to new inbox notices.
    followSystemNotifications();
    QFuture<void> sync = SystemNotifications::instance()
                             .initSystemNotifications()
                             .then(continuationContext(), boundTo(this, [this] { return syncAccount(); }))
                             .unwrap();
    // syncAccount has already absorbed account failures such as a 503, so the periodic check
    // starts after those as well and can recover later.
    runInBackground(sync.then(continuationContext(), boundTo(this,
                        [this] {
                            if (isSignedIn())
                                SystemNotifications::instance().requestNotificationPermission();
                            startSessionCheck();
                        })),
        QStringLiteral("Đồng bộ tài khoản"));
    // The cast gives null in a process without a GUI application, which then relies on the timer
    // alone.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            // Coming back to the foreground checks at once instead of waiting up to a minute for
            // the next tick.
            if (state == Qt::ApplicationActive)
                runInBackground(checkSession(), QStringLiteral("Kiểm phiên"));
        });
    }
}

QFuture<void> AccountService::applySignIn(LoginResult result)
{
    // A new sign-in ends the replaced state that dropSession set for the previous session.
    m_sessionReplaced = false;
    m_user = result.user;
    // Copied out because the continuation runs after this method and its argument are gone.
    const QString accessToken = result.tokens.accessToken;
    // Calls fetchMe directly rather than through callAuthorized, so a 401 for the new token starts
    // no refresh here.
    return setTokens(result.tokens)
        .then(continuationContext(), boundTo(this, [this, accessToken] { return fetchMe(accessToken); }))
        .unwrap()
        .then(continuationContext(), boundTo(this,
            [this](const AccountUser& user) {
                m_user = user;
                return refreshUnreadCount();
            }))
        .unwrap()
        .then(continuationContext(), boundTo(this, [this] { m_lastSync = now(); }))
        .then(continuationContext(), boundTo(this, [this](QFuture<void> done) {
            // Account failures, a 401 included, are logged without dropping the session in this
            // step; the user from the sign-in answer remains until a later check.
            if (const auto error = accountFailureOrRethrow(failureIn(done)))
                logFailure(QStringLiteral("Lấy quyền sau đăng nhập"), error->toText());
            saveAccountCache();
            notifyListeners();
        }));
}

QFuture<void> AccountService::reloadUser()
{
    return callAuthorized<AccountUser>([this](const QString& token) { return fetchMe(token); })
        .then(continuationContext(), boundTo(this,
            [this](const AccountUser& user) {
                m_user = user;
                saveAccountCache();
                notifyListeners();
            }))
        .then([](QFuture<void> done) { (void)failureIn(done); });
}

QFuture<void> AccountService::signOut()
{
    // Copied before the state is cleared, because the logout request still needs the refresh
    // token.
    const std::optional<AuthTokens> previous = m_tokens;
    QFuture<void> cleared = clearSignedInState();
    QFuture<void> saved = saveAccountCache();
    notifyListeners();
    if (previous) {
        // Not awaited and not part of the returned future: signing out locally works without the
        // service, and the result covers just the key store and the file.
        requestLogout(previous->refreshToken).then([](QFuture<void> done) {
            try {
                (void)accountFailureOrRethrow(failureIn(done)); // the service's refusal changes nothing here
            } catch (const std::exception& error) {
                logFailure(QStringLiteral("Đăng xuất"), failureText(error));
            }
        });
    }
    return cleared.then([saved](QFuture<void>) { return saved; }).unwrap();
}

QFuture<void> AccountService::requestLogout(const QString& refreshToken)
{
    // Sends the refresh token in the body and no access token, so an expired access token does not
    // matter here.
    return m_apiClient
        ->sendJson(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/logout"),
            Json { { "refreshToken", refreshToken.toStdString() } })
        .then([](const Json&) {});
}

QFuture<DeviceIdentity> AccountService::deviceIdentity()
{
    // Remembered after the first successful load. A failed load stores nothing, so the next call
    // tries again.
    if (m_deviceIdentity)
        return readyTask(*m_deviceIdentity);
    return m_apiClient->loadIdentity().then(continuationContext(), boundTo(this, [this](const DeviceIdentity& identity) {
        m_deviceIdentity = identity;
        return identity;
    }));
}

// ---- inbox count

QFuture<qint64> AccountService::fetchUnreadCount(const QString& accessToken)
{
    return m_apiClient
        ->sendJson(QStringLiteral("GET"), QStringLiteral("/v1/notifications/unread-count"), std::nullopt, accessToken)
        .then([](const Json& data) { return json_members::integerMember(data, "count").value_or(0); });
}

QFuture<void> AccountService::refreshUnreadCount()
{
    // Taken before the request to detect a change: 2 then 3 notifies, 3 then 3 does not. None then
    // 0 also counts as a change. The inbox check runs in both cases.
    const std::optional<qint64> before = m_unreadCount;
    return callAuthorized<qint64>([this](const QString& token) { return fetchUnreadCount(token); })
        .then(continuationContext(), boundTo(this,
            [this, before](qint64 count) {
                m_unreadCount = count;
                if (m_unreadCount != before)
                    notifyListeners();
                return notifyNewInboxItems();
            }))
        .unwrap()
        .then(continuationContext(), boundTo(this, [](QFuture<void> done) {
            const auto error = accountFailureOrRethrow(failureIn(done));
            if (!error)
                return;
            // A 401 goes on to the caller, which decides about the session. Other account failures
            // end here as a log line, so a failed count does not undo a successful user refresh.
            if (error->status() == 401)
                throw *error;
            logFailure(QStringLiteral("Đếm thông báo"), error->toText());
        }));
}

} // namespace zrv::app

// app/service account operations: the service calls of the account screens,
// each with its exact body and what it changes afterwards.
#include "app/service/account_service.h"

#include "app/service/api_client.h"
#include "app/service/envelope.h"
#include "app/service/json_members.h"
#include "app/service/multipart_body.h"
#include "app/service/uri_component.h"

#include <QUrl>

namespace zrv::app {

namespace {

// Carries out the account screens' requests: builds the JSON or multipart body, sends it, and
// applies the answer to the account state. Calls made without a token go straight to m_apiClient,
// and those that sign the user in share signInThrough(). Calls needing a token go through
// callAuthorized(), mostly by way of authorizedJson(). Continuations that touch the service run in
// continuationContext() and are wrapped with boundTo(this). Where a change alters the user, m_user
// is updated here or reloadUser() is called, and that comes after the service has accepted the
// change.
constexpr Milliseconds AVATAR_ANSWER_WAIT { 60000 };

// Keeps the text exactly as given. Passwords and tokens use this form, because a space at either
// end may belong to them; typed names and codes use trimmed().
Json text(const QString& value)
{
    return Json(value.toStdString());
}

Json trimmed(const QString& value)
{
    return text(value.trimmed());
}

// The member when the value is given and not empty after trimming.
void putIfGiven(Json& body, const char* key, const std::optional<QString>& value)
{
    if (value && !value->trimmed().isEmpty())
        body[key] = trimmed(*value);
}

// None becomes JSON null, so the key is still sent. putIfGiven() leaves the key out instead.
Json optionalText(const std::optional<QString>& value)
{
    return value ? text(*value) : Json();
}

// Judged by the file name's ending alone, in any letter case: "A.PNG" gives image/png, and a name
// with no known ending is sent as JPEG.
QString avatarContentType(const QString& fileName)
{
    const QString lower = fileName.toLower();
    if (lower.endsWith(QStringLiteral(".png")))
        return QStringLiteral("image/png");
    if (lower.endsWith(QStringLiteral(".webp")))
        return QStringLiteral("image/webp");
    return QStringLiteral("image/jpeg");
}

// Used when a desktop sign-in start lacks its parts; status 0 because the HTTP exchange itself did
// not fail.
AccountException internalError()
{
    return AccountException(
        QStringLiteral("INTERNAL_ERROR"), QStringLiteral("Máy Chủ Trả Dữ Liệu Lạ — Thử Lại Sau."), 0);
}

// A path segment from an id of the service's.
QString pathSegment(const QString& id)
{
    return encodeUriComponent(id);
}

} // namespace

QFuture<Json> AccountService::authorizedJson(const QString& method, const QString& path, std::optional<Json> body)
{
    // The lambda holds its own copies of method, path and body, since it can run after this
    // function has returned. The body is copied, not moved, into the request, so a further run
    // would send the same one.
    return callAuthorized<Json>([this, method, path, body](const QString& token) {
        return m_apiClient->sendJson(method, path, body, token);
    });
}

// The common end of each sign-in: the answer is parsed with the time at which it is handled, then
// applySignIn() takes it over. That returns a future of its own, so unwrap() is needed for the
// caller's future to finish when the sign-in has been applied, not merely started.
QFuture<void> AccountService::signInThrough(const QString& path, Json body)
{
    return m_apiClient->sendJson(QStringLiteral("POST"), path, std::move(body))
        .then(continuationContext(), boundTo(this, [this](const Json& data) { return applySignIn(parseLoginResponse(data, now())); }))
        .unwrap();
}

// ---- without a token

QFuture<void> AccountService::signInWithPassword(const QString& identifier, const QString& password)
{
    // The identifier is trimmed, the password is not: " an " with "a b " goes out as "an" and "a b
    // ".
    Json body = Json::object();
    body["identifier"] = trimmed(identifier);
    body["password"] = text(password);
    return signInThrough(QStringLiteral("/v1/app/auth/login"), std::move(body));
}

QFuture<void> AccountService::signInWithTwoFactor(const QString& twoFactorToken, const QString& code)
{
    // The token comes from an earlier answer and is passed on untouched, while the typed code is
    // trimmed.
    Json body = Json::object();
    body["token"] = text(twoFactorToken);
    body["code"] = trimmed(code);
    return signInThrough(QStringLiteral("/v1/app/auth/2fa"), std::move(body));
}

QFuture<void> AccountService::submitRegistration(const QString& displayName, const QString& username,
    const std::optional<QString>& email, const QString& password, const std::optional<QString>& otp)
{
    // Email and code are left out when absent or blank: an email of two spaces adds no key, and a
    // code " 123 " is sent as "123".
    Json body = Json::object();
    body["displayName"] = trimmed(displayName);
    body["username"] = trimmed(username);
    putIfGiven(body, "email", email);
    body["password"] = text(password);
    putIfGiven(body, "otp", otp);
    return signInThrough(QStringLiteral("/v1/app/auth/register"), std::move(body));
}

QFuture<CodeSentInfo> AccountService::requestRegisterCode(const QString& email)
{
    return m_apiClient
        ->sendJson(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/register/otp"), Json { { "email", trimmed(email) } })
        .then([](const Json& data) { return parseCodeSentInfo(data); });
}

QFuture<CodeSentInfo> AccountService::requestResetCode(const QString& email)
{
    return m_apiClient
        ->sendJson(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/forgot-password"), Json { { "email", trimmed(email) } })
        .then([](const Json& data) { return parseCodeSentInfo(data); });
}

QFuture<QString> AccountService::verifyResetCode(const QString& email, const QString& otp)
{
    Json body = Json::object();
    body["email"] = trimmed(email);
    body["otp"] = trimmed(otp);
    // Without a resetToken the next step, resetPasswordWithToken(), could not be made, so its
    // absence counts as a failure. The throw inside the continuation becomes the returned future's
    // failure.
    return m_apiClient->sendJson(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/verify-otp"), std::move(body))
        .then([](const Json& data) {
            const auto token = json_members::textOrNone(data, "resetToken");
            if (!token)
                throw badResponseError();
            return *token;
        });
}

QFuture<void> AccountService::resetPasswordWithToken(const QString& resetToken, const QString& password)
{
    // Both password members carry the same value, so a comparison of two typed entries has to
    // happen before this call. The answer's data is dropped and no account state changes.
    Json body = Json::object();
    body["resetToken"] = text(resetToken);
    body["password"] = text(password);
    body["confirmPassword"] = text(password);
    return m_apiClient->sendJson(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/reset-password"), std::move(body))
        .then([](const Json&) {});
}

QFuture<std::optional<QString>> AccountService::sendDeviceLockCode(const QString& identifier)
{
    // A missing emailMasked gives none rather than a failure: the code request succeeded, there is
    // just no masked address to show.
    return m_apiClient
        ->sendJson(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/device-lock/send-otp"),
            Json { { "identifier", trimmed(identifier) } })
        .then([](const Json& data) { return json_members::textOrNone(data, "emailMasked"); });
}

QFuture<void> AccountService::unlockWithCode(const QString& identifier, const QString& otp)
{
    // Unlocking does not sign in: the answer is ignored and the account state stays as it was, so
    // a sign-in call has to follow.
    Json body = Json::object();
    body["identifier"] = trimmed(identifier);
    body["otp"] = trimmed(otp);
    return m_apiClient
        ->sendJson(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/device-lock/unlock"), std::move(body))
        .then([](const Json&) {});
}

QFuture<SignInOptions> AccountService::loadSignInOptions()
{
    return m_apiClient->sendJson(QStringLiteral("GET"), QStringLiteral("/v1/app/auth/providers?platform=macos"))
        .then([](const Json& data) { return parseSignInOptions(data); });
}

QFuture<BrowserSignInStart> AccountService::startDesktopSignIn(const QString& provider, int port)
{
    // The port goes out as a JSON number, the provider as text. The result carries the verifier,
    // which the caller must keep for exchangeDesktopGrant().
    Json body = Json::object();
    body["provider"] = text(provider);
    body["port"] = port;
    return m_apiClient->sendJson(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/desktop/start"), std::move(body))
        .then([](const Json& data) {
            const auto start = parseBrowserSignInStart(data);
            if (!start)
                throw internalError();
            return *start;
        });
}

QFuture<void> AccountService::exchangeDesktopGrant(const QString& grant, const QString& verifier)
{
    // Both values are sent unchanged, and the answer takes the same way through signInThrough() as
    // a password sign-in.
    Json body = Json::object();
    body["grant"] = text(grant);
    body["verifier"] = text(verifier);
    return signInThrough(QStringLiteral("/v1/app/auth/desktop/exchange"), std::move(body));
}

// ---- authorised

QFuture<DeleteCheck> AccountService::fetchDeleteCheck()
{
    return authorizedJson(QStringLiteral("GET"), QStringLiteral("/v1/app/me/delete-check")).then([](const Json& data) {
        return parseDeleteCheck(data);
    });
}

QFuture<void> AccountService::submitAccountDeletion(const std::optional<QString>& password)
{
    // The password key is present only when one is given, even an empty one; confirm is sent in
    // both cases.
    Json body = Json::object();
    if (password)
        body["password"] = text(*password);
    body["confirm"] = true;
    return authorizedJson(QStringLiteral("POST"), QStringLiteral("/v1/app/me/delete-account"), std::move(body))
        .then(continuationContext(), boundTo(this, [this](const Json&) {
            // Clearing is started before saving, and listeners are told without waiting for
            // either. The returned future waits for the clearing and then takes the outcome of the
            // save; because the continuation takes the future itself, it runs even when clearing
            // failed.
            QFuture<void> cleared = clearSignedInState();
            QFuture<void> saved = saveAccountCache();
            notifyListeners();
            return cleared.then([saved](QFuture<void>) { return saved; }).unwrap();
        }))
        .unwrap();
}

QFuture<void> AccountService::submitPasswordChange(
    const QString& currentPassword, const QString& newPassword, const QString& confirmPassword)
{
    // An empty current password is left out, not sent as an empty string. Sessions other than this
    // one are asked to end with each change.
    Json body = Json::object();
    if (!currentPassword.isEmpty())
        body["currentPassword"] = text(currentPassword);
    body["newPassword"] = text(newPassword);
    body["confirmPassword"] = text(confirmPassword);
    body["logoutOtherSessions"] = true;
    return authorizedJson(QStringLiteral("POST"), QStringLiteral("/v1/me/password"), std::move(body))
        .then(continuationContext(), boundTo(this, [this](const Json&) { return reloadUser(); }))
        .unwrap();
}

QFuture<void> AccountService::submitProfile(const std::optional<QString>& displayName,
    const std::optional<QString>& phone, const std::optional<QString>& birthDate, const std::optional<QString>& gender,
    const std::optional<QString>& address)
{
    // All five keys go out whatever is given, so none does not mean "leave this out". For
    // displayName, phone and gender it becomes null; for birthDate and address it becomes an empty
    // string.
    Json body = Json::object();
    body["displayName"] = optionalText(displayName);
    body["phone"] = optionalText(phone);
    body["birthDate"] = text(birthDate.value_or(QString()));
    body["gender"] = optionalText(gender);
    body["address"] = text(address.value_or(QString()));
    return authorizedJson(QStringLiteral("PATCH"), QStringLiteral("/v1/me/profile"), std::move(body))
        .then(continuationContext(), boundTo(this, [this](const Json& data) {
            // The answer replaces the whole user. It is parsed before m_user is touched, so an
            // answer that does not read fails the call and keeps the old user. The save is started
            // but not waited for.
            const auto user = accountUserFromJson(data);
            if (!user)
                throw badResponseError();
            m_user = user;
            saveAccountCache();
            notifyListeners();
        }));
}

QFuture<QString> AccountService::submitAvatar(const QByteArray& bytes, const QString& fileName)
{
    // The form is built once, outside the lambda, so a repeated run would send the same bytes and
    // boundary.
    const RawBody form = buildMultipartBody({}, MultipartFile { fileName, avatarContentType(fileName), bytes });
    return callAuthorized<ApiResponse>([this, form](const QString& token) {
        ApiRequest request;
        request.method = QStringLiteral("POST");
        request.path = QStringLiteral("/v1/me/avatar");
        request.accept = QStringLiteral("application/json");
        request.token = token;
        request.rawBody = form;
        // An upload gets a minute for its answer.
        request.readTimeout = AVATAR_ANSWER_WAIT;
        return m_apiClient->sendRequest(std::move(request));
    }).then(continuationContext(), boundTo(this, [this](const ApiResponse& response) {
        // sendRequest() gives the raw answer, so the envelope is opened here.
        const auto url = json_members::textOrNone(unwrapEnvelopeBytes(response.status, response.body), "avatarUrl");
        if (!url)
            throw badResponseError();
        // The user may be gone by the time the answer comes. The address is still returned, but
        // there is nothing to update or save.
        if (m_user) {
            m_user->avatarUrl = *url;
            saveAccountCache();
            notifyListeners();
        }
        return *url;
    }));
}

QFuture<void> AccountService::submitEmailVerification(const QString& otp, const std::optional<QString>& email)
{
    Json body = Json::object();
    body["otp"] = trimmed(otp);
    if (email)
        body["email"] = text(email->trimmed().toLower());
    return authorizedJson(QStringLiteral("POST"), QStringLiteral("/v1/me/email-verification/verify"), std::move(body))
        .then(continuationContext(), boundTo(this, [this](const Json&) { return reloadUser(); }))
        .unwrap();
}

// The result tells whether the address was already verified. In that case the user is reloaded
// first, so the state is fresh when true arrives; false comes back at once.
QFuture<bool> AccountService::requestEmailCode(const std::optional<QString>& email)
{
    Json body = Json::object();
    if (email)
        body["email"] = text(email->trimmed().toLower());
    return authorizedJson(QStringLiteral("POST"), QStringLiteral("/v1/me/email-verification/otp"), std::move(body))
        .then(continuationContext(), boundTo(this, [this](const Json& data) {
            const bool alreadyVerified = json_members::exactlyTrue(data, "alreadyVerified");
            if (!alreadyVerified)
                return readyTask(false);
            return reloadUser().then([] { return true; });
        }))
        .unwrap();
}

QFuture<std::vector<LoginSession>> AccountService::fetchLoginSessions()
{
    return authorizedJson(QStringLiteral("GET"), QStringLiteral("/v1/me/sessions")).then([](const Json& data) {
        std::vector<LoginSession> sessions;
        // Data that is not a list gives no sessions rather than a failure, and items that do not
        // parse are skipped.
        if (!data.is_array())
            return sessions;
        for (const Json& item : data) {
            if (auto session = parseLoginSession(item))
                sessions.push_back(std::move(*session));
        }
        return sessions;
    });
}

QFuture<void> AccountService::revokeSession(const QString& sessionId)
{
    return authorizedJson(QStringLiteral("DELETE"), QStringLiteral("/v1/me/sessions/") + pathSegment(sessionId))
        .then([](const Json&) {});
}

QFuture<int> AccountService::revokeOtherSessions()
{
    // The list is fetched anew, so the choice does not rest on what a screen shows. Sessions
    // already ended are skipped, as is the one in use, which keeps this app signed in.
    return fetchLoginSessions()
        .then(continuationContext(), boundTo(this,
            [this](const std::vector<LoginSession>& sessions) {
                std::vector<QString> others;
                for (const LoginSession& session : sessions) {
                    if (session.active && !session.current)
                        others.push_back(session.id);
                }
                return revokeEach(std::move(others), 0);
            }))
        .unwrap();
}

// Ends the sessions one after another; ended is both the count so far and the index of the next
// id. With two ids it runs 0, 1, 2, and at 2 it returns 2. A failed request ends the chain and
// fails the result, though sessions before it stay ended.
QFuture<int> AccountService::revokeEach(std::vector<QString> sessionIds, int ended)
{
    if (std::size_t(ended) >= sessionIds.size())
        return readyTask(ended);
    // A copy, because the vector holding it is moved into the continuation below. That lambda is
    // mutable so it can move the vector on to the next step.
    const QString next = sessionIds[std::size_t(ended)];
    return revokeSession(next)
        .then(continuationContext(), boundTo(this, [this, sessionIds = std::move(sessionIds), ended]() mutable {
            return revokeEach(std::move(sessionIds), ended + 1);
        }))
        .unwrap();
}

QFuture<TwoFactorSetup> AccountService::fetchTwoFactorSetup()
{
    // An empty object is sent, which differs from passing no body at all.
    return authorizedJson(QStringLiteral("POST"), QStringLiteral("/v1/app/security/2fa/setup"), Json::object())
        .then([](const Json& data) {
            const auto setup = parseTwoFactorSetup(data);
            if (!setup)
                throw badResponseError();
            return *setup;
        });
}

QFuture<void> AccountService::setTwoFactorFlag(bool enabled)
{
    // Without a user there is no flag to set, but the save and the notice still happen. Listeners
    // are told before the save has finished; the returned future is the save's.
    if (m_user)
        m_user = m_user->withTwoFactorEnabled(enabled);
    QFuture<void> saved = saveAccountCache();
    notifyListeners();
    return saved;
}

QFuture<void> AccountService::submitTwoFactorEnable(const QString& code)
{
    // The flag follows the service's acceptance, so a refused code leaves it unchanged. It is set
    // locally, with no reload of the user.
    return authorizedJson(QStringLiteral("POST"), QStringLiteral("/v1/app/security/2fa/enable"), Json { { "code", trimmed(code) } })
        .then(continuationContext(), boundTo(this, [this](const Json&) { return setTwoFactorFlag(true); }))
        .unwrap();
}

QFuture<void> AccountService::submitTwoFactorDisable(const QString& code)
{
    return authorizedJson(QStringLiteral("POST"), QStringLiteral("/v1/app/security/2fa/disable"), Json { { "code", trimmed(code) } })
        .then(continuationContext(), boundTo(this, [this](const Json&) { return setTwoFactorFlag(false); }))
        .unwrap();
}

QFuture<void> AccountService::enableDeviceLock()
{
    // Three steps in a row: find the device's identity, register it, reload the user. Each
    // continuation returns a future, so each is unwrapped before the next step can use its result.
    return deviceIdentity()
        .then(continuationContext(), boundTo(this,
            [this](const DeviceIdentity& identity) {
                Json body = Json::object();
                // The service gets an address form derived from the device id, not the id itself.
                body["mac"] = text(deviceMacFromId(identity.deviceId));
                body["name"] = text(identity.name);
                return authorizedJson(QStringLiteral("POST"), QStringLiteral("/v1/app/security/device-lock"), std::move(body));
            }))
        .unwrap()
        .then(continuationContext(), boundTo(this, [this](const Json&) { return reloadUser(); }))
        .unwrap();
}

QFuture<void> AccountService::disableDeviceLock()
{
    // The identity's value is not used in the request, but the request waits for it: if it cannot
    // be had, nothing is sent.
    return deviceIdentity()
        .then(continuationContext(), boundTo(this, [this](const DeviceIdentity&) {
            return authorizedJson(QStringLiteral("DELETE"), QStringLiteral("/v1/app/security/device-lock"));
        }))
        .unwrap()
        .then(continuationContext(), boundTo(this, [this](const Json&) { return reloadUser(); }))
        .unwrap();
}

} // namespace zrv::app

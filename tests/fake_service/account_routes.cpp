// tests/fake_service account routes: the account operations and the inbox,
// over the accounts of the scenario. An account may carry "twoFactorCode"
// (its password sign-in then asks for that code), "totpSecret" (it asks for
// the authenticator's code of that secret; turning two-step sign-in on in the
// security settings sets it, turning it off removes it), "deviceLock", "sessions" (sign-in
// sessions as the service lists them), "inbox" (its notifications; without
// one, "unread" is its unread count), "blockers" (what its deletion precheck
// lists) and "blockersAtDelete" (what comes up between the precheck and the
// deletion, which is then refused). The scenario's "sessionDeleteFailsAt": n
// refuses the n-th session DELETE of the run, and "twoFactorSetupTtlSec"
// (default 600) how long a two-step setup holds.
//
// Recovery, unlock and e-mail codes go to the mail log; once a code was
// mailed to an address, only that code works for it, once. Without a mailed
// code the fake keeps its plain answers (a reset token made of the code, an
// unlock that succeeds), which the service client's own tests rely on.
#include "tests/fake_service/routes.h"
#include "tests/fake_service/totp.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace zrv::fake {

namespace {

using Kind = BodyRule::Kind;

Json& account(RouteCall& call)
{
    return *call.state.accountById(*call.accountId);
}

HttpAnswer ok(RouteCall&)
{
    return envelopeOk(Json::object());
}

// A refusal whose details name the field at fault, as the service's form
// checks answer.
HttpAnswer fieldRefusal(int status, const char* code, const QString& message, const char* field, const char* fieldMessage)
{
    HttpAnswer answer = envelopeError(status, code, message);
    Json body = Json::parse(answer.body.toStdString());
    body["error"]["details"] = Json { { "fields", Json { { field, fieldMessage } } } };
    answer.body = QByteArray::fromStdString(body.dump());
    return answer;
}

// The sign-in's two-step refusal names no field (the page shows it in its
// banner); the security settings' names "code" (shown under the field).
HttpAnswer wrongCode()
{
    return envelopeError(401, "AUTH_TWO_FACTOR_INVALID", QStringLiteral("Mã không đúng."));
}

HttpAnswer wrongSetupCode()
{
    return fieldRefusal(400, "AUTH_2FA_CODE_INVALID", QStringLiteral("mã không đúng."), "code", "mã không đúng hoặc đã hết hạn.");
}

// The authenticator's code of the secret now, or one step before or after
// (a code typed as it turned, or a clock a little off).
bool codeMatches(const std::string& secret, const std::string& code)
{
    const QByteArray key = QByteArray::fromStdString(secret);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const qint64 drift : { 0, -30, 30 }) {
        if (totpCode(key, now + drift).toStdString() == code)
            return true;
    }
    return false;
}

HttpAnswer twoFactorSignIn(RouteCall& call)
{
    const std::string token = call.body.value("token", "");
    const std::string code = call.body.value("code", "");
    const auto open = call.state.challenges.find(token);
    if (open != call.state.challenges.end()) {
        const Json account = *call.state.accountById(open->second);
        if (!codeMatches(account.value("totpSecret", ""), code))
            return wrongCode();
        call.state.challenges.erase(open);
        return envelopeOk(signInData(call.state, account));
    }
    for (const Json& candidate : call.state.scenario.value("accounts", Json::array())) {
        if ("tf-" + candidate.value("id", "") == token && candidate.contains("twoFactorCode"))
            return candidate.value("twoFactorCode", "") == code ? envelopeOk(signInData(call.state, candidate)) : wrongCode();
    }
    return envelopeError(401, "AUTH_2FA_CHALLENGE_INVALID", QStringLiteral("phiên xác thực đã hết hạn — đăng nhập lại."));
}

HttpAnswer codeRefused()
{
    return fieldRefusal(400, "AUTH_OTP_INVALID", QStringLiteral("mã không đúng hoặc đã hết hạn."), "otp", "mã không đúng");
}

std::string maskEmail(const std::string& email)
{
    const size_t at = email.find('@');
    return at == std::string::npos || at == 0 ? email : email.substr(0, 1) + "***" + email.substr(at);
}

HttpAnswer registration(RouteCall& call)
{
    Json created = Json::object();
    created["id"] = "new-" + std::to_string(++call.state.issued);
    created["username"] = call.body.value("username", "");
    created["displayName"] = call.body.value("displayName", "");
    created["email"] = call.body.contains("email") ? call.body["email"] : Json();
    created["password"] = call.body.value("password", "");
    call.state.scenario["accounts"].push_back(created);
    return envelopeOk(signInData(call.state, created));
}

HttpAnswer codeSent(RouteCall&)
{
    return envelopeOk(Json { { "resendAfterSeconds", 45 } });
}

// The same answer whether an account has the address or not.
HttpAnswer resetCodeSent(RouteCall& call)
{
    const std::string email = call.body.value("email", "");
    if (call.state.accountByName(email) && email.find('@') != std::string::npos)
        call.state.mailCode(email, "reset");
    return codeSent(call);
}

HttpAnswer resetToken(RouteCall& call)
{
    const std::string email = call.body.value("email", "");
    const std::string otp = call.body.value("otp", "");
    const std::optional<bool> spent = call.state.spendCode(email, "reset", otp);
    if (!spent)
        return envelopeOk(Json { { "resetToken", "reset-" + otp } });
    if (!*spent)
        return codeRefused();
    const std::string token = "reset-" + std::to_string(++call.state.issued);
    call.state.resetTokens[token] = call.state.accountByName(email)->value("id", "");
    return envelopeOk(Json { { "resetToken", token } });
}

HttpAnswer resetPassword(RouteCall& call)
{
    const auto found = call.state.resetTokens.find(call.body.value("resetToken", ""));
    if (found != call.state.resetTokens.end()) {
        (*call.state.accountById(found->second))["password"] = call.body.value("password", "");
        call.state.resetTokens.erase(found);
    }
    return envelopeOk(Json::object());
}

HttpAnswer maskedEmail(RouteCall& call)
{
    const Json* account = call.state.accountByName(call.body.value("identifier", ""));
    const std::string email = account ? account->value("email", "") : "";
    if (email.empty())
        return envelopeOk(Json::object());
    call.state.mailCode(email, "unlock");
    return envelopeOk(Json { { "emailMasked", maskEmail(email) } });
}

HttpAnswer unlockWithCode(RouteCall& call)
{
    Json* account = call.state.accountByName(call.body.value("identifier", ""));
    if (!account)
        return envelopeError(400, "ACCOUNT_NOT_FOUND", QStringLiteral("không tìm thấy tài khoản."));
    const std::optional<bool> spent = call.state.spendCode(account->value("email", ""), "unlock", call.body.value("otp", ""));
    if (spent && !*spent)
        return codeRefused();
    (*account)["deviceLock"] = Json();
    return envelopeOk(Json::object());
}

HttpAnswer providers(RouteCall&)
{
    return envelopeOk(Json::parse(R"({"google":{"enabled":true,"clientId":"g-client"},"apple":{"enabled":false}})"));
}

// ---- browser sign-in
//
// Without "webSignIn" the start address is the web site's and the test acts
// as the browser. With it, the start address is the fake's own sign-in page,
// which hands out a one-time grant and sends the browser on to the app's
// loopback callback on the scenario's host; the app then sends the browser to
// the fake's "/app-login?done=1".

bool webSignInOn(const RouteCall& call)
{
    return call.state.scenario.contains("webSignIn");
}

HttpAnswer desktopStart(RouteCall& call)
{
    const std::string query = "provider=" + call.body.value("provider", "") + "&port=" + std::to_string(call.body.value("port", 0));
    Json data = Json::object();
    if (webSignInOn(call))
        data["url"] = "http://" + call.request.header("host").value_or("").toStdString() + "/web/desktop-sign-in?" + query;
    else
        data["url"] = "https://quorlane.site/app/desktop-sign-in?" + query;
    data["verifier"] = "verifier-1";
    data["expiresInSeconds"] = 300;
    return envelopeOk(data);
}

HttpAnswer signInPage(RouteCall& call)
{
    const QUrlQuery query(QString::fromLatin1(call.request.query.value_or("")));
    const std::string grant = "g-" + std::to_string(++call.state.issued);
    call.state.grants.insert(grant);
    const std::string host = call.state.scenario["webSignIn"].value("callbackHost", "127.0.0.1");
    HttpAnswer answer;
    answer.status = 302;
    answer.contentType = "text/html";
    answer.location = QByteArray::fromStdString("http://" + host + ":" + query.queryItemValue(QStringLiteral("port")).toStdString()
        + "/callback?grant=" + grant);
    return answer;
}

HttpAnswer signInDonePage(RouteCall&)
{
    HttpAnswer answer;
    answer.contentType = "text/html; charset=utf-8";
    answer.body = "<p>Đã đăng nhập — quay lại app.</p>";
    return answer;
}

HttpAnswer desktopExchange(RouteCall& call)
{
    if (call.body.value("verifier", "") != "verifier-1")
        return envelopeError(400, "AUTH_GRANT_INVALID", QStringLiteral("Phiên không hợp lệ."));
    if (webSignInOn(call) && call.state.grants.erase(call.body.value("grant", "")) == 0)
        return envelopeError(400, "AUTH_GRANT_INVALID", QStringLiteral("Phiên không hợp lệ."));
    return envelopeOk(signInData(call.state, call.state.scenario["accounts"][0]));
}

HttpAnswer deleteCheck(RouteCall& call)
{
    const Json& user = account(call);
    return envelopeOk(Json { { "blockers", user.value("blockers", Json::array()) }, { "needsPassword", user.contains("password") } });
}

HttpAnswer deleteAccount(RouteCall& call)
{
    Json& user = account(call);
    if (user.contains("blockersAtDelete")) {
        user["blockers"] = user["blockersAtDelete"];
        user.erase("blockersAtDelete");
    }
    if (!user.value("blockers", Json::array()).empty())
        return envelopeError(409, "USER_DELETE_BLOCKED", QStringLiteral("tài khoản chưa xóa được."));
    if (user.contains("password") && call.body.value("password", "") != user.value("password", ""))
        return fieldRefusal(400, "INVALID_PASSWORD", QStringLiteral("mật khẩu không đúng."), "password", "mật khẩu không đúng.");
    user["deleted"] = true;
    return envelopeOk(Json::object());
}

HttpAnswer profile(RouteCall& call)
{
    Json& user = account(call);
    for (const auto& [key, value] : call.body.items())
        user[key] = value;
    return envelopeOk(publicUser(user));
}

// A code mailed to the address given, else to the account's own.
std::string addressToVerify(RouteCall& call)
{
    const Json email = call.body.value("email", Json());
    return email.is_string() ? email.get<std::string>() : account(call).value("email", "");
}

HttpAnswer verifyEmail(RouteCall& call)
{
    const std::string address = addressToVerify(call);
    const std::optional<bool> spent = call.state.spendCode(address, "verify", call.body.value("otp", ""));
    if (spent && !*spent)
        return codeRefused();
    account(call)["email"] = address;
    account(call)["emailVerified"] = true;
    return envelopeOk(Json::object());
}

HttpAnswer emailCode(RouteCall& call)
{
    const bool own = !call.body.contains("email");
    if (own && account(call).value("emailVerified", false))
        return envelopeOk(Json { { "alreadyVerified", true } });
    call.state.mailCode(addressToVerify(call), "verify");
    return envelopeOk(Json { { "alreadyVerified", false } });
}

HttpAnswer sessions(RouteCall& call)
{
    return envelopeOk(account(call).value("sessions", Json::array()));
}

HttpAnswer endSession(RouteCall& call)
{
    const int failsAt = call.state.scenario.value("sessionDeleteFailsAt", 0);
    if (++call.state.sessionDeletes == failsAt)
        return envelopeError(500, "INTERNAL", QStringLiteral("máy chủ lỗi."));
    for (Json& session : account(call)["sessions"]) {
        if (session.value("id", "") == call.params["id"]) {
            session["active"] = false;
            return envelopeOk(Json::object());
        }
    }
    return envelopeError(404, "SESSION_NOT_FOUND", QStringLiteral("Không tìm thấy phiên."));
}

// A 25 x 25 grey-scale PNG drawn like a QR code.
const char* const QR_FIXTURE_PNG
    = "iVBORw0KGgoAAAANSUhEUgAAABkAAAAZCAAAAADhgtq/AAAAi0lEQVR42mVSCQ7AIAzq/z/NonLpzDLX0lLEzZyF9eil3Fonxo6Y2eGqxBhOVohyP+SQNYJwE+McaxuWXNLUN5gOz4RMFReSnRTDOVP3Vmp5dETiuBTuKlTHxZjCejKXppcU8tUXoiDG4DFBHfdJaLMa4zIL7JeKobuxkaGpvRH9ObcRPafMtPiH8QNYoCLsjUfIiwAAAABJRU5ErkJggg==";

// A random 16-character base32 key.
std::string freshSecret()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    std::string secret;
    for (int i = 0; i < 16; ++i)
        secret += alphabet[QRandomGenerator::global()->bounded(32)];
    return secret;
}

// The scenario's "qrDataUrl" (null leaves it out) in place of the fixture.
HttpAnswer twoFactorSetup(RouteCall& call)
{
    Json& user = account(call);
    const std::string secret = freshSecret();
    const qint64 ttl = call.state.scenario.value("twoFactorSetupTtlSec", 600);
    user["pendingSecret"] = secret;
    user["pendingExpiresAt"] = QDateTime::currentSecsSinceEpoch() + ttl;
    Json data = Json::object();
    data["secret"] = secret;
    data["account"] = user.value("email", "");
    data["otpauthUrl"] = "otpauth://totp/Vantorelle:" + user.value("username", "") + "?secret=" + secret;
    const Json qr = call.state.scenario.value("qrDataUrl", Json(std::string("data:image/png;base64,") + QR_FIXTURE_PNG));
    if (!qr.is_null())
        data["qrDataUrl"] = qr;
    return envelopeOk(data);
}

HttpAnswer twoFactorEnable(RouteCall& call)
{
    Json& user = account(call);
    if (!user.contains("pendingSecret") || user.value("pendingExpiresAt", qint64(0)) <= QDateTime::currentSecsSinceEpoch())
        return envelopeError(400, "AUTH_2FA_SETUP_EXPIRED", QStringLiteral("mã qr đã hết hạn, lấy mã mới."));
    if (!codeMatches(user.value("pendingSecret", ""), call.body.value("code", "")))
        return wrongSetupCode();
    user["totpSecret"] = user["pendingSecret"];
    user.erase("pendingSecret");
    user.erase("pendingExpiresAt");
    user["twoFactorEnabled"] = true;
    return envelopeOk(Json::object());
}

HttpAnswer twoFactorDisable(RouteCall& call)
{
    Json& user = account(call);
    if (!codeMatches(user.value("totpSecret", ""), call.body.value("code", "")))
        return wrongSetupCode();
    user.erase("totpSecret");
    user["twoFactorEnabled"] = false;
    return envelopeOk(Json::object());
}

HttpAnswer lockDevice(RouteCall& call)
{
    account(call)["deviceLock"] = Json { { "mac", call.body.value("mac", "") }, { "name", call.body.value("name", "") } };
    return envelopeOk(Json::object());
}

HttpAnswer unlockDevice(RouteCall& call)
{
    account(call)["deviceLock"] = Json();
    return envelopeOk(Json::object());
}

// ---- inbox

Json& inbox(RouteCall& call)
{
    Json& user = account(call);
    if (!user.contains("inbox"))
        user["inbox"] = Json::array();
    return user["inbox"];
}

qint64 unreadOf(RouteCall& call)
{
    if (!account(call).contains("inbox"))
        return account(call).value("unread", 0);
    qint64 unread = 0;
    for (const Json& item : inbox(call))
        unread += item.value("readAt", Json()).is_null() ? 1 : 0;
    return unread;
}

HttpAnswer unreadCount(RouteCall& call)
{
    return envelopeOk(Json { { "count", unreadOf(call) } });
}

HttpAnswer inboxPage(RouteCall& call)
{
    const QByteArray query = call.request.query.value_or("");
    const qsizetype at = query.indexOf("pageSize=");
    const int pageSize = at < 0 ? 30 : query.mid(at + 9).toInt();
    Json items = Json::array();
    for (const Json& item : inbox(call)) {
        if (int(items.size()) < pageSize)
            items.push_back(item);
    }
    Json body = Json::object();
    body["success"] = true;
    body["data"] = items;
    body["meta"] = Json { { "unreadCount", unreadOf(call) }, { "total", inbox(call).size() } };
    HttpAnswer answer;
    answer.body = QByteArray::fromStdString(body.dump());
    return answer;
}

HttpAnswer markRead(RouteCall& call)
{
    for (Json& item : inbox(call)) {
        if (item.value("id", "") == call.params["id"]) {
            item["readAt"] = "2026-05-01T00:00:00Z";
            return envelopeOk(Json::object());
        }
    }
    return envelopeError(404, "NOTIFICATION_NOT_FOUND", QStringLiteral("Không tìm thấy thông báo."));
}

HttpAnswer markAllRead(RouteCall& call)
{
    for (Json& item : inbox(call))
        item["readAt"] = "2026-05-01T00:00:00Z";
    return envelopeOk(Json::object());
}

// ---- web links and media

// The scenario's "webLinkUrl" (to answer an address of its choosing), else a
// signed page of the web site.
HttpAnswer webLink(RouteCall& call)
{
    const std::string url = call.state.scenario.value("webLinkUrl",
        "https://quorlane.site/auth/web-link?token=wl-" + *call.accountId + "&next=" + call.body.value("path", ""));
    return envelopeOk(Json { { "url", url } });
}

// Uploaded avatars, else the scenario's "media": {name: base64 bytes};
// "mediaNeedsToken" answers 401 to a request without a valid bearer.
HttpAnswer media(RouteCall& call)
{
    if (call.state.scenario.value("mediaNeedsToken", false) && !call.accountId)
        return envelopeError(401, "AUTH_UNAUTHENTICATED", QStringLiteral("Vui lòng đăng nhập."));
    if (const auto upload = call.state.uploads.find(call.params["name"]); upload != call.state.uploads.end()) {
        HttpAnswer answer;
        answer.body = upload->second;
        answer.contentType = "image/png";
        return answer;
    }
    const Json files = call.state.scenario.value("media", Json::object());
    const auto found = files.find(call.params["name"]);
    if (found == files.end())
        return envelopeError(404, "NOT_FOUND", QStringLiteral("Không có."));
    HttpAnswer answer;
    answer.body = QByteArray::fromBase64(QByteArray::fromStdString(found->get<std::string>()));
    answer.contentType = "image/png";
    return answer;
}

BodyRule json(std::vector<BodyKey> keys)
{
    return BodyRule { Kind::json, std::move(keys) };
}

} // namespace

std::vector<Route> accountRoutes()
{
    // clang-format off
    return {
        { "POST", "/v1/app/auth/2fa", false, json({ { "token", true }, { "code", true } }), twoFactorSignIn },
        { "POST", "/v1/app/auth/register", false,
            json({ { "displayName", true }, { "username", true }, { "email", false }, { "password", true }, { "otp", false } }), registration },
        { "POST", "/v1/app/auth/register/otp", false, json({ { "email", true } }), codeSent },
        { "POST", "/v1/app/auth/forgot-password", false, json({ { "email", true } }), resetCodeSent },
        { "POST", "/v1/app/auth/verify-otp", false, json({ { "email", true }, { "otp", true } }), resetToken },
        { "POST", "/v1/app/auth/reset-password", false,
            json({ { "resetToken", true }, { "password", true }, { "confirmPassword", true } }), resetPassword },
        { "POST", "/v1/app/auth/device-lock/send-otp", false, json({ { "identifier", true } }), maskedEmail },
        { "POST", "/v1/app/auth/device-lock/unlock", false, json({ { "identifier", true }, { "otp", true } }), unlockWithCode },
        { "GET",  "/v1/app/auth/providers", false, {}, providers, "platform=macos" },
        { "POST", "/v1/app/auth/desktop/start", false, json({ { "provider", true }, { "port", true } }), desktopStart },
        { "POST", "/v1/app/auth/desktop/exchange", false, json({ { "grant", true }, { "verifier", true } }), desktopExchange },
        { "GET",  "/web/desktop-sign-in", false, {}, signInPage, nullptr, true },
        { "GET",  "/app-login", false, {}, signInDonePage, "done=1", true },
        { "GET",  "/v1/app/me/delete-check", true, {}, deleteCheck },
        { "POST", "/v1/app/me/delete-account", true, json({ { "password", false }, { "confirm", true } }), deleteAccount },
        { "POST", "/v1/me/password", true,
            json({ { "currentPassword", false }, { "newPassword", true }, { "confirmPassword", true }, { "logoutOtherSessions", true } }), ok },
        { "PATCH", "/v1/me/profile", true,
            json({ { "displayName", true }, { "phone", true }, { "birthDate", true }, { "gender", true }, { "address", true } }), profile },
        { "POST", "/v1/me/email-verification/verify", true, json({ { "otp", true }, { "email", false } }), verifyEmail },
        { "POST", "/v1/me/email-verification/otp", true, json({ { "email", false } }), emailCode },
        { "GET",  "/v1/me/sessions", true, {}, sessions },
        { "DELETE", "/v1/me/sessions/{id}", true, {}, endSession },
        { "POST", "/v1/app/security/2fa/setup", true, json({}), twoFactorSetup },
        { "POST", "/v1/app/security/2fa/enable", true, json({ { "code", true } }), twoFactorEnable },
        { "POST", "/v1/app/security/2fa/disable", true, json({ { "code", true } }), twoFactorDisable },
        { "POST", "/v1/app/security/device-lock", true, json({ { "mac", true }, { "name", true } }), lockDevice },
        { "DELETE", "/v1/app/security/device-lock", true, {}, unlockDevice },
        { "POST", "/v1/app/web-link", true, json({ { "path", true } }), webLink },
        // Optional bearer: checked by the handler.
        { "GET",  "/v1/app/media/{name}", false, {}, media },
    };
    // clang-format on
}

std::vector<Route> inboxRoutes()
{
    // clang-format off
    return {
        { "GET",  "/v1/notifications/unread-count", true, {}, unreadCount },
        { "GET",  "/v1/notifications", true, {}, inboxPage },
        { "POST", "/v1/notifications/read-all", true, {}, markAllRead },
        { "POST", "/v1/notifications/{id}/read", true, {}, markRead },
    };
    // clang-format on
}

} // namespace zrv::fake

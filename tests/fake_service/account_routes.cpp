// tests/fake_service account routes: the account operations and the inbox,
// over the accounts of the scenario. An account may carry "twoFactorCode"
// (its password sign-in then asks for that code), "sessions" (sign-in
// sessions as the service lists them) and "inbox" (its notifications; without
// one, "unread" is its unread count).
#include "tests/fake_service/routes.h"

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

HttpAnswer twoFactorSignIn(RouteCall& call)
{
    for (const Json& candidate : call.state.scenario.value("accounts", Json::array())) {
        if ("tf-" + candidate.value("id", "") == call.body.value("token", "")
            && candidate.value("twoFactorCode", "") == call.body.value("code", ""))
            return envelopeOk(signInData(call.state, candidate));
    }
    return envelopeError(401, "AUTH_TWO_FACTOR_INVALID", QStringLiteral("Mã không đúng."));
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

HttpAnswer resetToken(RouteCall& call)
{
    return envelopeOk(Json { { "resetToken", "reset-" + call.body.value("otp", "") } });
}

HttpAnswer maskedEmail(RouteCall&)
{
    return envelopeOk(Json { { "emailMasked", "l***@example.vn" } });
}

HttpAnswer providers(RouteCall&)
{
    return envelopeOk(Json::parse(R"({"google":{"enabled":true,"clientId":"g-client"},"apple":{"enabled":false}})"));
}

HttpAnswer desktopStart(RouteCall& call)
{
    Json data = Json::object();
    data["url"] = "https://quorlane.site/app/desktop-sign-in?provider=" + call.body.value("provider", "")
        + "&port=" + std::to_string(call.body.value("port", 0));
    data["verifier"] = "verifier-1";
    data["expiresInSeconds"] = 300;
    return envelopeOk(data);
}

HttpAnswer desktopExchange(RouteCall& call)
{
    if (call.body.value("verifier", "") != "verifier-1")
        return envelopeError(400, "AUTH_GRANT_INVALID", QStringLiteral("Phiên không hợp lệ."));
    return envelopeOk(signInData(call.state, call.state.scenario["accounts"][0]));
}

HttpAnswer deleteCheck(RouteCall& call)
{
    return envelopeOk(Json { { "blockers", Json::array() }, { "needsPassword", account(call).contains("password") } });
}

HttpAnswer deleteAccount(RouteCall& call)
{
    account(call)["deleted"] = true;
    return envelopeOk(Json::object());
}

HttpAnswer profile(RouteCall& call)
{
    Json& user = account(call);
    for (const auto& [key, value] : call.body.items())
        user[key] = value;
    return envelopeOk(publicUser(user));
}

HttpAnswer verifyEmail(RouteCall& call)
{
    account(call)["emailVerified"] = true;
    return envelopeOk(Json::object());
}

HttpAnswer emailCode(RouteCall& call)
{
    return envelopeOk(Json { { "alreadyVerified", account(call).value("emailVerified", false) } });
}

HttpAnswer sessions(RouteCall& call)
{
    return envelopeOk(account(call).value("sessions", Json::array()));
}

HttpAnswer endSession(RouteCall& call)
{
    for (Json& session : account(call)["sessions"]) {
        if (session.value("id", "") == call.params["id"]) {
            session["active"] = false;
            return envelopeOk(Json::object());
        }
    }
    return envelopeError(404, "SESSION_NOT_FOUND", QStringLiteral("Không tìm thấy phiên."));
}

HttpAnswer twoFactorSetup(RouteCall& call)
{
    Json data = Json::object();
    data["secret"] = "JBSWY3DPEHPK3PXP";
    data["account"] = account(call).value("email", "");
    data["otpauthUrl"] = "otpauth://totp/Vantorelle?secret=JBSWY3DPEHPK3PXP";
    data["qrDataUrl"] = "data:image/png;base64,iVBORw0KGgo=";
    return envelopeOk(data);
}

HttpAnswer twoFactorSwitch(RouteCall& call, bool enabled)
{
    account(call)["twoFactorEnabled"] = enabled;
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

// The scenario's "media": {name: base64 bytes}; "mediaNeedsToken" answers
// 401 to a request without a valid bearer.
HttpAnswer media(RouteCall& call)
{
    if (call.state.scenario.value("mediaNeedsToken", false) && !call.accountId)
        return envelopeError(401, "AUTH_UNAUTHENTICATED", QStringLiteral("Vui lòng đăng nhập."));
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
        { "POST", "/v1/app/auth/forgot-password", false, json({ { "email", true } }), codeSent },
        { "POST", "/v1/app/auth/verify-otp", false, json({ { "email", true }, { "otp", true } }), resetToken },
        { "POST", "/v1/app/auth/reset-password", false,
            json({ { "resetToken", true }, { "password", true }, { "confirmPassword", true } }), ok },
        { "POST", "/v1/app/auth/device-lock/send-otp", false, json({ { "identifier", true } }), maskedEmail },
        { "POST", "/v1/app/auth/device-lock/unlock", false, json({ { "identifier", true }, { "otp", true } }), ok },
        { "GET",  "/v1/app/auth/providers", false, {}, providers, "platform=macos" },
        { "POST", "/v1/app/auth/desktop/start", false, json({ { "provider", true }, { "port", true } }), desktopStart },
        { "POST", "/v1/app/auth/desktop/exchange", false, json({ { "grant", true }, { "verifier", true } }), desktopExchange },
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
        { "POST", "/v1/app/security/2fa/enable", true, json({ { "code", true } }), [](RouteCall& c) { return twoFactorSwitch(c, true); } },
        { "POST", "/v1/app/security/2fa/disable", true, json({ { "code", true } }), [](RouteCall& c) { return twoFactorSwitch(c, false); } },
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

// tests/fake_service routes: the route table, the handlers and the strict
// checks.
#include "tests/fake_service/routes.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

#include <utility>

namespace zrv::fake {

namespace {


// Answers parsed HTTP requests from an in-memory scenario in place of the real service.
// routeRequest is the way in: it turns aside downloads and origin pictures, then takes the first
// table row whose method and path match and runs the header, body, query and token checks before
// the row's handler. A failed check gives a 400 together with a violation text, while a refusal
// such as a wrong password is an ordinary answer without one. The handlers share one FakeState:
// sign-in and refresh put tokens into it, bearerAccount looks them up on later requests, and
// account changes are written back into its scenario.
qint64 wallClockMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}


HttpAnswer appConfig(RouteCall& call)
{
    const auto found = call.state.scenario.find("config");
    return envelopeOk(found == call.state.scenario.end() ? Json::object() : *found);
}

// A sign-in of an account with "deviceLock" {"mac"} from another machine is
// refused; one with "totpSecret" (base32) opens a two-step challenge that
// is good for one right code.
HttpAnswer login(RouteCall& call)
{
    const std::string identifier = call.body.value("identifier", "");
    const std::string password = call.body.value("password", "");
    const int limit = call.state.scenario.value("loginLimit", 0);
    // Tested before the password, so with a limit of 3 the fourth try is refused even when its
    // password is right. A limit of 0, the default, turns the test off, and a successful sign-in
    // does not reset the count.
    if (limit > 0 && call.state.failedLogins[identifier] >= limit)
        return envelopeError(429, "RATE_LIMITED", QStringLiteral("Thử quá nhiều lần."));
    for (const Json& account : call.state.scenario.value("accounts", Json::array())) {
        const bool named = account.value("username", "") == identifier || account.value("email", "") == identifier;
        if (!named || account.value("password", "") != password)
            continue;
        const Json lock = account.value("deviceLock", Json());
        // A missing X-Device-Mac compares as an empty string, so a locked account refuses it like
        // a foreign machine. An account without "deviceLock" yields null here and skips the test.
        if (lock.is_object()
            && QByteArray::fromStdString(lock.value("mac", "")) != call.request.header("x-device-mac").value_or(""))
            return envelopeError(403, "AUTH_DEVICE_LOCKED", QStringLiteral("tài khoản đang chặn thiết bị khác."));
        if (account.contains("twoFactorCode") || account.contains("totpSecret")) {
            std::string token = "tf-" + account.value("id", "");
            // A "totpSecret" account gets a numbered token and an open challenge: id "u1" with the
            // counter at 4 gives "tf-u1-5". With only "twoFactorCode" the token stays "tf-u1" and
            // no challenge is recorded.
            if (account.contains("totpSecret")) {
                token += "-" + std::to_string(++call.state.issued);
                call.state.challenges[token] = account.value("id", "");
            }
            // No access or refresh token is issued at this point; the answer is still a success
            // envelope, and the client tells the two outcomes apart by "status".
            Json challenge = Json::object();
            challenge["status"] = "TWO_FACTOR_REQUIRED";
            challenge["twoFactorToken"] = token;
            challenge["username"] = account.value("username", "");
            return envelopeOk(challenge);
        }
        return envelopeOk(signInData(call.state, account));
    }
    // An unknown name and a wrong password end here alike. The count goes by the identifier as
    // typed, so tries by username and by email of one account add up separately.
    ++call.state.failedLogins[identifier];
    return envelopeError(401, "AUTH_INVALID_CREDENTIALS", QStringLiteral("Sai tài khoản hoặc mật khẩu."));
}

// A refresh token buys one new pair; the old refresh token is spent.
HttpAnswer refresh(RouteCall& call)
{
    // Decided before the token is looked up, so a refresh refused this way leaves the token
    // unspent.
    if (call.state.scenario.value("refreshReplaced", false))
        return envelopeError(401, "AUTH_SESSION_REPLACED", QStringLiteral("tài khoản đã đăng nhập ở máy khác."));
    const auto found = call.state.refreshTokens.find(call.body.value("refreshToken", ""));
    if (found == call.state.refreshTokens.end() || !call.state.accountById(found->second))
        return envelopeError(401, "AUTH_REFRESH_INVALID", QStringLiteral("Phiên đăng nhập không hợp lệ."));
    // Copied out first, because erasing the entry invalidates the iterator that the id is read
    // through.
    const std::string accountId = found->second;
    call.state.refreshTokens.erase(found);
    return envelopeOk(signInData(call.state, *call.state.accountById(accountId)));
}

HttpAnswer logout(RouteCall& call)
{
    // Erasing an unknown token does nothing, so logging out twice still succeeds. Access tokens
    // already handed out are not touched and run until they expire.
    call.state.refreshTokens.erase(call.body.value("refreshToken", ""));
    return envelopeOk(Json::object());
}

HttpAnswer me(RouteCall& call)
{
    Json data = Json::object();
    // Both dereferences rely on this row being marked authorised: routeRequest turns away a call
    // without an account id, and bearerAccount only returns ids that accountById can find.
    data["user"] = publicUser(*call.state.accountById(*call.accountId));
    return envelopeOk(data);
}

// The upload is kept (the file part's bytes) and served at its address,
// under the service's media path; each upload gets a new version in the
// address, so a cached older picture is never taken for it.
HttpAnswer avatar(RouteCall& call)
{
    const std::string name = "avatar-" + *call.accountId + ".png";
    const QByteArray& body = call.request.body;
    // The first blank line ends the part's headers and the last line break followed by two dashes
    // begins the closing boundary, so the picture may hold either sequence itself. With start 60
    // and end 100 the file is the 36 bytes from offset 64; the 4 skips the blank line's own
    // characters.
    const qsizetype start = body.indexOf("\r\n\r\n");
    const qsizetype end = body.lastIndexOf("\r\n--");
    if (start >= 0 && end > start)
        call.state.uploads[name] = body.mid(start + 4, end - start - 4);
    // Taken by reference so that the version and address written below land in the scenario and
    // later answers about this user show them. The stored name has no version in it, so a new
    // upload replaces the old bytes.
    Json& account = *call.state.accountById(*call.accountId);
    const int version = account.value("avatarVersion", 0) + 1;
    account["avatarVersion"] = version;
    Json data = Json::object();
    const std::string folder = call.state.scenario.value("avatarsAtOrigin", false) ? "/uploads/" : "/api/v1/app/media/";
    data["avatarUrl"] = folder + name + "?v=" + std::to_string(version);
    account["avatarUrl"] = data["avatarUrl"];
    return envelopeOk(data);
}

// The body a call starts with when its rule is not JSON. It has to be an object, since value() on
// a JSON null throws.
const Json EMPTY_OBJECT = Json::object();

// clang-format off
const std::vector<Route> CORE_ROUTES = {
    { "GET",  "/v1/app/config",     false, {}, appConfig },
    { "POST", "/v1/app/auth/login", false, { BodyRule::Kind::json, { { "identifier", true }, { "password", true } } }, login },
    { "POST", "/v1/app/auth/refresh", false, { BodyRule::Kind::json, { { "refreshToken", true } } }, refresh },
    { "POST", "/v1/app/auth/logout", false, { BodyRule::Kind::json, { { "refreshToken", true } } }, logout },
    { "GET",  "/v1/app/me",         true,  {}, me },
    { "POST", "/v1/me/avatar",      true,  { BodyRule::Kind::multipart, {} }, avatar },
};
// clang-format on

std::vector<Route> allRoutes()
{
    // The core rows come first, and routeRequest stops at the first match, so on a clash of method
    // and path they win over the rows added below.
    std::vector<Route> routes = CORE_ROUTES;
    for (auto more : { accountRoutes(), inboxRoutes(), gameRoutes(), cloudRoutes() })
        routes.insert(routes.end(), more.begin(), more.end());
    return routes;
}

// Built once during static initialisation, after CORE_ROUTES because definitions within one source
// file are initialised from top to bottom. The row functions of other files run at that time too,
// and the language does not fix the order against those files' own globals.
const std::vector<Route> ROUTES = allRoutes();

bool pathMatches(const char* pattern, const QByteArray& path, std::map<std::string, std::string>& params)
{
    // The path is split before its segments are decoded, so an encoded slash stays inside one
    // segment: "a%2Fb" matches a single "{name}" and arrives as "a/b". Differing segment counts, a
    // trailing slash included, never match.
    const QList<QByteArray> want = QByteArray(pattern).split('/');
    const QList<QByteArray> have = path.split('/');
    if (want.size() != have.size())
        return false;
    for (qsizetype i = 0; i < want.size(); ++i) {
        // An empty segment does not fill a placeholder; it falls through to the literal comparison
        // and fails there. A mismatch further on can leave params partly filled, so the caller
        // passes a fresh map for each row.
        if (want[i].startsWith('{') && want[i].endsWith('}') && !have[i].isEmpty())
            params[want[i].mid(1, want[i].size() - 2).toStdString()] = QUrl::fromPercentEncoding(have[i]).toStdString();
        else if (want[i] != have[i])
            return false;
    }
    return true;
}

// Like the other checks, returns the complaint as text and none when the request passes. The
// accept header only has to be present; its value is not looked at.
std::optional<QString> checkUserAgent(const HttpRequest& request)
{
    static const QRegularExpression shape(QStringLiteral("^Vantorelle/\\d+\\.\\d+\\.\\d+ \\(macOS; .+\\)$"));
    const auto agent = request.header("user-agent");
    if (!agent || !shape.match(QString::fromUtf8(*agent)).hasMatch())
        return QStringLiteral("bad user-agent: ") + QString::fromUtf8(agent.value_or("(none)"));
    if (!request.header("accept"))
        return QStringLiteral("no accept header");
    return std::nullopt;
}

std::optional<QString> checkDeviceHeaders(const HttpRequest& request, const FakeState& state)
{
    static const QRegularExpression macShape(QStringLiteral("^([0-9A-F]{2}:){5}[0-9A-F]{2}$"));
    static const QRegularExpression nameShape(QStringLiteral("^([A-Za-z0-9._~-]|%[0-9A-F]{2})+$"));
    const auto mac = request.header("x-device-mac");
    const auto name = request.header("x-device-name");
    // "optional" excuses a request only when both headers are absent. Once either is sent the full
    // rules apply, so a name without a MAC is refused below.
    if (!mac && !name && state.scenario.value("deviceHeaders", "required") == "optional")
        return std::nullopt;
    // The low two bits of the first octet must be 10, which marks a locally administered unicast
    // address. "A6" passes (0xA6 & 3 is 2), "A4" gives 0 and "A7" gives 3, and both are refused.
    // The shape is tested first so that at(0) has a byte to read.
    if (!mac || !macShape.match(QString::fromLatin1(*mac)).hasMatch()
        || (QByteArray::fromHex(mac->left(2)).at(0) & 0x03) != 0x02)
        return QStringLiteral("bad X-Device-Mac: ") + QString::fromLatin1(mac.value_or("(none)"));
    if (name) {
        const QByteArray decoded = QByteArray::fromPercentEncoding(*name);
        // Converting to text and back changes bytes that are not valid UTF-8: "%FF" has the right
        // shape but comes back as the replacement character, so it is refused. Escapes must use
        // upper-case hex digits.
        if (!nameShape.match(QString::fromLatin1(*name)).hasMatch() || QString::fromUtf8(decoded).toUtf8() != decoded)
            return QStringLiteral("bad X-Device-Name: ") + QString::fromLatin1(*name);
    }
    return std::nullopt;
}

// The JSON body's keys must be the rule's keys in the rule's order, the
// required ones present.
std::optional<QString> checkJsonKeys(const Json& body, const BodyRule& rule)
{
    // Walks the body and the rule side by side, which works because ordered_json keeps the keys as
    // they were sent. With a required, b optional and c required, {a, c} passes by skipping b,
    // while {c, a} fails at c because a is still due.
    size_t next = 0;
    for (const auto& [key, value] : body.items()) {
        (void)value;
        while (next < rule.keys.size() && rule.keys[next].name != key) {
            if (rule.keys[next].required)
                return QStringLiteral("body key missing or out of order: ") + QString::fromLatin1(rule.keys[next].name);
            ++next;
        }
        // The rule ran out before the key was found: it is either unknown or an optional key sent
        // after its turn.
        if (next == rule.keys.size())
            return QStringLiteral("unexpected body key: ") + QString::fromStdString(key);
        ++next;
    }
    for (; next < rule.keys.size(); ++next) {
        if (rule.keys[next].required)
            return QStringLiteral("body key missing: ") + QString::fromLatin1(rule.keys[next].name);
    }
    return std::nullopt;
}

std::optional<QString> checkMultipart(const HttpRequest& request)
{
    const QByteArray type = request.header("content-type").value_or("");
    static const QByteArray prefix = "multipart/form-data; boundary=";
    if (!type.startsWith(prefix))
        return QStringLiteral("not a multipart body: ") + QString::fromLatin1(type);
    const QByteArray boundary = type.mid(prefix.size());
    // The boundary is whatever follows the prefix, taken literally. The body must open with it at
    // the first byte and end right after the closing one, so no text may stand before or after the
    // parts.
    if (!request.body.startsWith("--" + boundary + "\r\n") || !request.body.endsWith("\r\n--" + boundary + "--\r\n"))
        return QStringLiteral("multipart body not framed by its boundary");
    if (!request.body.contains("Content-Disposition: form-data; name=\"file\"; filename=\""))
        return QStringLiteral("multipart body without a file part");
    return std::nullopt;
}

std::optional<QString> checkBody(const HttpRequest& request, const BodyRule& rule, Json& parsed)
{
    const auto type = request.header("content-type");
    switch (rule.kind) {
    case BodyRule::Kind::none:
        // A content-type header alone is enough to fail, even with an empty body.
        if (!request.body.isEmpty() || type)
            return QStringLiteral("a body where none belongs");
        return std::nullopt;
    case BodyRule::Kind::json:
        // An absent header compares unequal to the text, so it fails too. The match is exact, with
        // charset, spacing and letter case included.
        if (type != QByteArray("application/json; charset=utf-8"))
            return QStringLiteral("JSON body with content-type ") + QString::fromLatin1(type.value_or("(none)"));
        // The last argument turns exceptions off: malformed JSON gives a discarded value, which is
        // not an object and so gets the same complaint as an array or a bare number.
        parsed = Json::parse(request.body.toStdString(), nullptr, false);
        if (!parsed.is_object())
            return QStringLiteral("JSON body that is not an object");
        return checkJsonKeys(parsed, rule);
    case BodyRule::Kind::multipart:
        return checkMultipart(request);
    }
    return std::nullopt;
}

// The raw query a route must carry: as written, with DEVICE_MAC_QUERY naming
// the request's own X-Device-Mac as one encoded query value.
QByteArray expectedQuery(const char* rule, const HttpRequest& request)
{
    // Compared by content. For the placeholder rule, address 02:00:00:00:00:01 gives
    // "mac=02%3A00%3A00%3A00%3A00%3A01", as the colons are encoded.
    if (QByteArray(rule) != DEVICE_MAC_QUERY)
        return rule;
    return "mac=" + QUrl::toPercentEncoding(QString::fromLatin1(request.header("x-device-mac").value_or("")));
}

} // namespace

std::optional<std::string> bearerAccount(const HttpRequest& request, const FakeState& state)
{
    const auto authorization = request.header("authorization");
    if (!authorization || !authorization->startsWith("Bearer "))
        return std::nullopt;
    // Skips the seven characters of "Bearer ", whose case and single space must match exactly.
    const auto found = state.tokens.find(authorization->mid(7).toStdString());
    // A token is already dead in the millisecond it expires. The account must also still be in the
    // scenario, which is what lets handlers dereference accountById for the returned id.
    if (found == state.tokens.end() || found->second.expiresAtMs <= wallClockMs()
        || !state.accountById(found->second.accountId))
        return std::nullopt;
    return found->second.accountId;
}


// Works by exclusion on a copy: a member not named in the list goes out to the client, so new
// internal account fields must be added to it. Erasing an absent member does nothing.
Json publicUser(const Json& account)
{
    Json user = account;
    for (const char* own : { "password", "twoFactorCode", "totpSecret", "avatarVersion", "unread", "sessions", "inbox", "blockers",
             "blockersAtDelete", "pendingSecret", "pendingExpiresAt" })
        user.erase(own);
    return user;
}

Json signInData(FakeState& state, const Json& account)
{
    Json data = Json::object();
    data["user"] = publicUser(account);
    const Json pair = state.issueTokens(account.value("id", ""));
    // The pair is merged in beside "user" instead of nested, and "accessTtlSec" stays absent when
    // issueTokens left it out.
    for (const auto& [key, value] : pair.items())
        data[key] = value;
    return data;
}

std::optional<QByteArray> HttpRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

Json* FakeState::accountById(const std::string& id)
{
    // as_const picks the const overload; without it this function would call itself forever.
    // Casting the const away is allowed because the state is not const in this overload.
    return const_cast<Json*>(std::as_const(*this).accountById(id));
}

Json FakeState::issueTokens(const std::string& accountId)
{
    const Json ttl = scenario.value("accessTtlSec", Json(900));
    // One counter serves tokens, challenges and mail codes, so the first pair of a fresh run is
    // "at-1" and "rt-2". Names never repeat while the counter grows, and older pairs stay usable.
    const std::string access = "at-" + std::to_string(++issued);
    const std::string refresh = "rt-" + std::to_string(++issued);
    // Seconds become milliseconds: a setting of 5 expires 5000 ms from now, and 0 is expired at
    // once. A null or other non-number still gives the token 900 seconds.
    tokens[access] = IssuedToken { accountId, wallClockMs() + (ttl.is_number() ? ttl.get<qint64>() : 900) * 1000 };
    refreshTokens[refresh] = accountId;
    Json pair = Json::object();
    pair["accessToken"] = access;
    pair["refreshToken"] = refresh;
    if (!ttl.is_null())
        pair["accessTtlSec"] = ttl;
    return pair;
}

std::string FakeState::mailCode(const std::string& to, const std::string& purpose)
{
    // Predictable and always six digits, from 100000 to 999999: a counter of 1 gives 107919 and 2
    // gives 115838.
    const std::string code = std::to_string(100000 + (++issued * 7919) % 900000);
    pendingCodes[purpose + " " + to] = code;
    mail.push_back(Json { { "to", to }, { "purpose", purpose }, { "code", code } });
    return code;
}

std::optional<bool> FakeState::spendCode(const std::string& to, const std::string& purpose, const std::string& code)
{
    const auto found = pendingCodes.find(purpose + " " + to);
    if (found == pendingCodes.end())
        return std::nullopt;
    // A wrong code stays pending and can be tried again. The right one is erased, so using it a
    // second time gives none, not false.
    if (found->second != code)
        return false;
    pendingCodes.erase(found);
    return true;
}

Json* FakeState::accountByName(const std::string& identifier)
{
    // Without "accounts" the index operator adds it as null, which loops zero times. The returned
    // pointer reaches into the scenario, so it must not be kept across a change to the account
    // list.
    for (Json& account : scenario["accounts"]) {
        if (account.value("username", "") == identifier || account.value("email", "") == identifier)
            return &account;
    }
    return nullptr;
}

void FakeState::expireAccessTokens()
{
    // Zero lies before any current time, so bearerAccount refuses these tokens from the next
    // request on. Refresh tokens are left alone, which lets a client recover by refreshing.
    for (auto& [token, issuedToken] : tokens)
        issuedToken.expiresAtMs = 0;
}

const Json* FakeState::accountById(const std::string& id) const
{
    // Uses find because indexing a const object with a missing key is undefined behaviour. The
    // array test also covers the null that accountByName may have put there.
    const auto accounts = scenario.find("accounts");
    if (accounts == scenario.end() || !accounts->is_array())
        return nullptr;
    for (const Json& account : *accounts) {
        if (account.value("id", "") == id)
            return &account;
    }
    return nullptr;
}

const std::vector<Route>& routeTable()
{
    return ROUTES;
}

HttpAnswer envelopeOk(const Json& data)
{
    Json body = Json::object();
    body["success"] = true;
    body["data"] = data;
    HttpAnswer answer;
    answer.body = QByteArray::fromStdString(body.dump());
    return answer;
}

HttpAnswer envelopeError(int status, const char* code, const QString& message)
{
    Json body = Json::object();
    body["success"] = false;
    body["error"] = Json { { "code", code }, { "message", message.toStdString() } };
    HttpAnswer answer;
    answer.status = status;
    answer.body = QByteArray::fromStdString(body.dump());
    return answer;
}

namespace {

// An app package as a download host serves it, outside the service's API:
// the scenario's "downloads" maps a file name to its bytes in base64. Only
// the test-CA listener serves them, as the real host is reached over https.
Routed downloadRequest(const HttpRequest& request, const FakeState& state)
{
    // Returned both as the answer and as the violation text, so the client sees a 400 and the
    // caller can record why.
    if (request.listener != QStringLiteral("https")) {
        const QString text = QStringLiteral("downloads are served over https only: ") + request.listener;
        return Routed { envelopeError(400, "FAKE_VIOLATION", text), text };
    }
    HttpAnswer answer;
    answer.contentType = "application/zip";
    const Json downloads = state.scenario.value("downloads", Json::object());
    const auto found = downloads.find(request.path.mid(QByteArrayLiteral("/downloads/").size()).toStdString());
    // A missing file is a plain 404 with no violation text: asking for it breaks none of the
    // client's rules.
    if (request.method != "GET" || found == downloads.end() || !found->is_string()) {
        answer.status = 404;
        answer.contentType = "text/plain";
        answer.body = "not found";
        return Routed { answer, {} };
    }
    answer.body = QByteArray::fromBase64(QByteArray::fromStdString(found->get<std::string>()));
    return Routed { answer, {} };
}

// Pictures at the web origin, outside the API ("/uploads/<name>"): the
// uploaded avatars, else the scenario's "media". Public files: a bearer
// token sent here is a violation, as it would leave the API.
Routed originMediaRequest(const HttpRequest& request, const FakeState& state)
{
    // Comes before the lookup, so a leaked token is reported even when the picture does not exist.
    if (request.header("authorization")) {
        const QString text = QStringLiteral("a token sent outside the API: ") + QString::fromLatin1(request.path);
        return Routed { envelopeError(400, "FAKE_VIOLATION", text), text };
    }
    const std::string name = request.path.mid(QByteArrayLiteral("/uploads/").size()).toStdString();
    HttpAnswer answer;
    answer.contentType = "image/png";
    // An uploaded avatar wins over a scenario file of the same name.
    if (const auto upload = state.uploads.find(name); upload != state.uploads.end()) {
        answer.body = upload->second;
        return Routed { answer, {} };
    }
    const Json files = state.scenario.value("media", Json::object());
    const auto found = files.find(name);
    if (request.method != "GET" || found == files.end() || !found->is_string()) {
        answer.status = 404;
        answer.contentType = "text/plain";
        answer.body = "not found";
        return Routed { answer, {} };
    }
    answer.body = QByteArray::fromBase64(QByteArray::fromStdString(found->get<std::string>()));
    return Routed { answer, {} };
}

} // namespace

Routed routeRequest(const HttpRequest& request, FakeState& state)
{
    const auto violation = [](const QString& text) {
        return Routed { envelopeError(400, "FAKE_VIOLATION", text), text };
    };
    // These two branches stand before the table because their requests are not held to the app's
    // header rules. The same "/uploads/" path under the API is not at the origin and goes on to
    // the rows.
    if (request.path.startsWith("/downloads/"))
        return downloadRequest(request, state);
    if (request.atOrigin && request.path.startsWith("/uploads/"))
        return originMediaRequest(request, state);
    for (const Route& route : ROUTES) {
        std::map<std::string, std::string> params;
        if (request.method != route.method || !pathMatches(route.path, request.path, params))
            continue;
        if (!route.browserPage) {
            if (auto bad = checkUserAgent(request))
                return violation(*bad);
            if (auto bad = checkDeviceHeaders(request, state))
                return violation(*bad);
        }
        // The handler is the first to change the state, so a request that fails a check leaves no
        // trace in it. The call only refers to the request and the state, and checkBody fills in
        // its body.
        RouteCall call { request, state, std::move(params), bearerAccount(request, state), EMPTY_OBJECT };
        if (auto bad = checkBody(request, route.body, call.body))
            return violation(*bad);
        // A row without a query rule accepts any query. With one, a missing query differs from an
        // empty one.
        if (route.query && request.query != expectedQuery(route.query, request))
            return violation(QStringLiteral("query off the rules: ") + QString::fromLatin1(request.query.value_or("(none)")));
        // Tested after the format checks, so a malformed request with an expired token is reported
        // as a violation and not hidden behind a 401.
        if (route.authorised && !call.accountId)
            return Routed { envelopeError(401, "AUTH_UNAUTHENTICATED", QStringLiteral("Vui lòng đăng nhập.")), {} };
        return Routed { route.handle(call), {} };
    }
    // Reached for an unknown path and also for a known path with the wrong method. A bad
    // user-agent is named first.
    if (auto bad = checkUserAgent(request))
        return violation(*bad);
    return violation(QStringLiteral("unknown path: ") + QString::fromLatin1(request.method + ' ' + request.path));
}

} // namespace zrv::fake

// tests/fake_service routes: the service's REST paths as the fake answers
// them, its in-memory state, and the strict checks every request passes.
//
// To answer a new path, add one row to the table in routes.cpp: method, path
// ("{name}" matches one segment), whether it needs a bearer token, the body it
// takes (none, JSON with its keys in order, multipart), and the handler.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zrv::fake {

using Json = nlohmann::ordered_json;

struct HttpRequest {
    QString listener; // "http", "https", "selfsigned"
    QByteArray method;
    QByteArray path; // under the endpoint's "/api": without that prefix
    bool atOrigin = false; // the path lies outside "/api" (the web origin's own)
    std::optional<QByteArray> query; // raw, without "?"; none without "?"
    QList<QPair<QByteArray, QByteArray>> headers; // as sent, in order
    QByteArray body;

    // The first header of that name (case-insensitive).
    std::optional<QByteArray> header(const QByteArray& name) const;
};

struct HttpAnswer {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    std::optional<QByteArray> location;
};

// An access token the fake handed out.
struct IssuedToken {
    std::string accountId;
    qint64 expiresAtMs = 0; // wall clock; a later request is answered 401
};

// The accounts, tokens and settings of one run, from the scenario file
// ("webSignIn": {"callbackHost": "127.0.0.1" | "[::1]" | "localhost"} turns
// on the web side of the browser sign-in, see account_routes.cpp):
// {"config": {...}, "accounts": [{"id", "username", "email", "password",
//  "unread": n, ...}], "accessTtlSec": n (default 900; null sends none),
//  "deviceHeaders": "required" | "optional", "downloads": {file name: base64},
//  "loginLimit": n (failed sign-ins of one identifier before RATE_LIMITED;
//  none without it)}.
//  "avatarsAtOrigin": true (uploaded avatars are named "/uploads/<name>",
//  at the web origin outside the API, as the real service names them),
//  "refreshReplaced": true (every refresh is refused with
//  AUTH_SESSION_REPLACED, as when the account signed in on another
//  machine)}.
struct FakeState {
    Json scenario = Json::object();
    std::map<std::string, IssuedToken> tokens;         // access token -> its account
    std::map<std::string, std::string> refreshTokens;  // refresh token -> account id
    int issued = 0;
    // Every code the fake "e-mailed": {"to", "purpose", "code"}, in order.
    Json mail = Json::array();
    // The code each address may still use, by purpose + " " + address.
    std::map<std::string, std::string> pendingCodes;
    std::map<std::string, std::string> challenges;  // open two-step sign-in -> account id
    std::map<std::string, std::string> resetTokens; // reset token -> account id
    std::map<std::string, int> failedLogins;        // by identifier
    std::map<std::string, QByteArray> uploads;      // media name -> an uploaded file's bytes
    std::set<std::string> grants;                   // browser sign-in grants not yet exchanged

    // Mails a fresh six-digit code to the address for the purpose ("reset",
    // "unlock", "verify"); an earlier one for the same purpose is void.
    std::string mailCode(const std::string& to, const std::string& purpose);
    // Spends the pending code: true when code is it. Without a pending code
    // for the address: none (the caller decides).
    std::optional<bool> spendCode(const std::string& to, const std::string& purpose, const std::string& code);
    Json* accountByName(const std::string& identifier);
    int sessionDeletes = 0; // session DELETEs so far

    const Json* accountById(const std::string& id) const;
    Json* accountById(const std::string& id);
    // A new pair for the account: {"accessToken", "refreshToken"} plus
    // "accessTtlSec" unless the scenario sets it to null.
    Json issueTokens(const std::string& accountId);
    // Every access token handed out so far is expired from now on.
    void expireAccessTokens();
};

struct BodyKey {
    const char* name;
    bool required;
};

struct BodyRule {
    enum class Kind { none, json, multipart };
    Kind kind = Kind::none;
    std::vector<BodyKey> keys; // JSON: allowed keys in their one order
};

struct RouteCall {
    const HttpRequest& request;
    FakeState& state;
    std::map<std::string, std::string> params; // "{name}" segments
    std::optional<std::string> accountId;      // the bearer's account
    Json body;                                  // the JSON body, when the rule is json
};

struct Route {
    const char* method;
    const char* path;
    bool authorised;
    BodyRule body;
    std::function<HttpAnswer(RouteCall&)> handle;
    const char* query = nullptr; // the raw query it must carry, when set
    // A page the browser opens, not the app: no app headers are required.
    bool browserPage = false;
};

const std::vector<Route>& routeTable();
// The account operations' and the inbox's rows (account_routes.cpp).
std::vector<Route> accountRoutes();
std::vector<Route> inboxRoutes();
// The account's games (game_routes.cpp) and the cloud tabs and game versions
// (cloud_routes.cpp).
std::vector<Route> gameRoutes();
std::vector<Route> cloudRoutes();

// A route query naming the request's X-Device-Mac: "mac=" and the address
// encoded as one query value.
inline const char* const DEVICE_MAC_QUERY = "mac=<X-Device-Mac>";

// The user as the service sends it: every member but the password and the
// fake's own bookkeeping.
Json publicUser(const Json& account);
// The data of a sign-in-type answer: the user and a new token pair.
Json signInData(FakeState& state, const Json& account);

// The answer to a request, or a violation text: an unknown path, a header or
// a body off the client's rules. Violations answer 400 FAKE_VIOLATION.
struct Routed {
    HttpAnswer answer;
    std::optional<QString> violation;
};
Routed routeRequest(const HttpRequest& request, FakeState& state);

// The bearer's account; none for a missing, unknown or expired token.
std::optional<std::string> bearerAccount(const HttpRequest& request, const FakeState& state);

HttpAnswer envelopeOk(const Json& data);
HttpAnswer envelopeError(int status, const char* code, const QString& message);

} // namespace zrv::fake

// app/service auth tokens.
#include "app/service/auth_tokens.h"

#include "app/service/json_members.h"

#include <algorithm>
#include <chrono>

namespace zrv::app {

namespace {

// Carries the sign-in token pair between a service answer, its stored JSON text and the check that
// decides on a refresh. parseLoginResponse builds the pair or throws, storedTokensText and
// tokensFromStoredText are the two directions of the stored form, and tokenNeedsRefresh compares
// the expiry with a time the caller passes. No state is kept here, so both uses of now must come
// from the same clock.
const QString TWO_FACTOR_REQUIRED = QStringLiteral("TWO_FACTOR_REQUIRED");
const QString TWO_FACTOR_MESSAGE = QStringLiteral("Nhập Mã 6 Số Từ Ứng Dụng Xác Thực");
constexpr std::chrono::seconds REFRESH_MARGIN { 30 };
// 3,162,240,000 seconds, too many for a 32-bit int, so the first factor is widened before the
// multiplication.
constexpr qint64 MAX_TTL_SECONDS = qint64(100) * 366 * 24 * 3600;

// 2000-01-01 00:00 local time: an expiry long past.
DateTime longExpired()
{
    return parseIsoDateTime(QStringLiteral("2000-01-01T00:00:00"))->toLocal();
}

} // namespace

TwoFactorChallenge::TwoFactorChallenge(QString twoFactorToken, std::optional<QString> username)
    : AccountException(TWO_FACTOR_REQUIRED, TWO_FACTOR_MESSAGE, 0)
    , m_twoFactorToken(std::move(twoFactorToken))
    , m_username(std::move(username))
{
}

QString storedTokensText(const AuthTokens& tokens)
{
    Json stored = Json::object();
    stored["accessToken"] = tokens.accessToken.toStdString();
    stored["accessExpiresAt"] = formatUtcIsoDateTime(tokens.accessExpiresAt).toStdString();
    stored["refreshToken"] = tokens.refreshToken.toStdString();
    return QString::fromStdString(stored.dump());
}

std::optional<AuthTokens> tokensFromStoredText(const QString& text)
{
    // Text that is not JSON gives a discarded value, which is not an object, so both token lookups
    // below find nothing and the result is none.
    const Json stored = parseJsonOrDiscarded(text.toStdString());
    const auto access = json_members::textOrNone(stored, "accessToken");
    const auto refresh = json_members::textOrNone(stored, "refreshToken");
    if (!access || !refresh)
        return std::nullopt;
    const auto expiry = parseIsoDateTime(json_members::textForm(stored, "accessExpiresAt"));
    return AuthTokens { *access, expiry ? expiry->toLocal() : longExpired(), *refresh };
}

LoginResult parseLoginResponse(const Json& data, const DateTime& now)
{
    // Checked before the user and the tokens, because an answer that asks for the code need not
    // carry them. Without a text "twoFactorToken" it is read on as an ordinary answer.
    if (json_members::textForm(data, "status") == TWO_FACTOR_REQUIRED) {
        if (const auto challenge = json_members::textOrNone(data, "twoFactorToken"))
            throw TwoFactorChallenge(*challenge, json_members::textOrNone(data, "username"));
    }
    const Json* userMember = json_members::member(data, "user");
    const auto user = userMember ? accountUserFromJson(*userMember) : std::nullopt;
    const auto access = json_members::textOrNone(data, "accessToken");
    const auto refresh = json_members::textOrNone(data, "refreshToken");
    if (!user || !access || !refresh)
        throw badResponseError();
    // Bounded so that a strange lifetime cannot overflow the clock's type.
    const qint64 lifetime = std::clamp(json_members::integerMember(data, "accessTtlSec").value_or(DEFAULT_ACCESS_TTL_SECONDS),
        -MAX_TTL_SECONDS, MAX_TTL_SECONDS);
    // Counted from the caller's now, not from a time in the answer: at 10:00:00 with no
    // "accessTtlSec" the expiry is 10:15:00. A negative lifetime gives an expiry already past, so
    // the pair needs a refresh at once.
    const DateTime expiry = DateTime::fromUtc(now.instant + std::chrono::seconds(lifetime));
    return LoginResult { *user, AuthTokens { *access, expiry, *refresh } };
}

bool tokenNeedsRefresh(const AuthTokens& tokens, const DateTime& now)
{
    // With an expiry of 12:00:00 this is false at 11:59:30 exactly and true from any later
    // instant.
    return now.instant > tokens.accessExpiresAt.instant - REFRESH_MARGIN;
}

} // namespace zrv::app

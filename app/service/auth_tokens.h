// app/service auth tokens: the sign-in token pair, its stored form in the key
// store, and the reading of every sign-in-type answer of the service.
#pragma once

#include "app/core/date_time.h"
#include "app/core/json_file_store.h"
#include "app/service/account_exception.h"
#include "app/service/account_records.h"

#include <QString>

#include <optional>

namespace zrv::app {

// A short-lived access token (the bearer of authorised calls) and the
// refresh token that buys a new pair.
struct AuthTokens {
    QString accessToken;
    DateTime accessExpiresAt; // by the local clock
    QString refreshToken;
    bool operator==(const AuthTokens&) const = default;
};

// What every sign-in-type answer carries (password, two-step, registration,
// browser exchange and token refresh).
struct LoginResult {
    AccountUser user;
    AuthTokens tokens;
};

// A password sign-in that needs the six-digit code: the token to send with
// it, and the user name the service named.
class TwoFactorChallenge : public AccountException {
public:
    TwoFactorChallenge(QString twoFactorToken, std::optional<QString> username);

    const QString& twoFactorToken() const { return m_twoFactorToken; }
    const std::optional<QString>& username() const { return m_username; }

private:
    QString m_twoFactorToken;
    std::optional<QString> m_username;
};

// The key store entry of the token pair.
inline const QString TOKENS_KEY = QStringLiteral("quorlane.tokens");

// The access token's lifetime when an answer names none.
inline constexpr qint64 DEFAULT_ACCESS_TTL_SECONDS = 900;

// The stored form: compact {"accessToken","accessExpiresAt","refreshToken"},
// the expiry in UTC with milliseconds (and microseconds when not zero) and
// "Z".
QString storedTokensText(const AuthTokens& tokens);

// The stored form read back; none unless it is a JSON object with the two
// tokens as texts. An expiry that is absent or does not parse reads as
// 2000-01-01 00:00 local time, so the first authorised call refreshes.
std::optional<AuthTokens> tokensFromStoredText(const QString& text);

// A sign-in-type answer's data read at `now`. Throws TwoFactorChallenge when
// the answer asks for the code, and "BAD_RESPONSE" without a readable user
// and both tokens as texts. The lifetime is "accessTtlSec" (integer), else
// 900 s.
LoginResult parseLoginResponse(const Json& data, const DateTime& now);

// True once `now` is later than 30 s before the expiry.
bool tokenNeedsRefresh(const AuthTokens& tokens, const DateTime& now);

} // namespace zrv::app

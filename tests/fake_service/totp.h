// tests/fake_service one-time codes: RFC 6238 time-based codes (30 s steps,
// HMAC-SHA1, six digits) of a base32 secret, as an authenticator app shows
// them. The fake checks two-step sign-ins with it; tests type its codes.
#pragma once

#include <QByteArray>
#include <QString>

namespace zrv::fake {

// RFC 4648 base32 without padding; characters outside the alphabet are
// skipped.
QByteArray decodeBase32(const QByteArray& text);

// The code of the step holding unixSeconds.
QString totpCode(const QByteArray& base32Secret, qint64 unixSeconds);

// The code an authenticator shows now for the secret.
QString currentTotpCode(const QString& base32Secret);

} // namespace zrv::fake

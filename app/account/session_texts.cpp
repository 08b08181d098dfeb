// app/account session texts.
#include "app/account/session_texts.h"

#include "app/library/import_texts.h"

#include <QStringList>

#include <array>
#include <utility>

namespace zrv::app {

namespace {

// Builds the texts and the icon of one row in the sessions list from a session's user agent, end
// reason and times. The functions keep no state and take the current time from the caller. The
// app's own agent prefix separates this app from browsers, for the name and the icon alike, and
// both fall back on the system found in the agent. An ended session's line is built in steps: the
// service's label or the reason table gives the text, then the time is added.
const QString APP_PREFIX = QStringLiteral("Vantorelle/");

} // namespace

QString sessionOsText(const QString& userAgent)
{
    // The marks below are all lower case, so lowering the agent once makes each test ignore case.
    const QString agent = userAgent.toLower();
    // Tested before "linux", because Android browsers usually name both: "Linux; Android 14" must
    // give Android.
    if (agent.contains(QLatin1String("android")))
        return QStringLiteral("Android");
    // Tested before "mac", because iPhone browsers say "like Mac OS X" and would otherwise come
    // out as macOS.
    if (agent.contains(QLatin1String("iphone")) || agent.contains(QLatin1String("ipad")) || agent.contains(QLatin1String("(ios")))
        return QStringLiteral("iOS");
    if (agent.contains(QLatin1String("windows")))
        return QStringLiteral("Windows");
    if (agent.contains(QLatin1String("mac")))
        return QStringLiteral("macOS");
    if (agent.contains(QLatin1String("linux")))
        return QStringLiteral("Linux");
    return QStringLiteral("Máy Lạ");
}

QString sessionClientText(const QString& userAgent, const std::optional<QString>& deviceName)
{
    if (userAgent.startsWith(APP_PREFIX)) {
        if (deviceName && !deviceName->isEmpty())
            return *deviceName;
        return QStringLiteral("App Vantorelle · ") + sessionOsText(userAgent);
    }
    // The order matters, since browsers carry each other's marks. An Edge agent reads "Chrome/…
    // Safari/… Edg/…" and a Chrome one "Chrome/… Safari/…", so the narrower mark stands first and
    // Safari last.
    static const std::array<std::pair<const char*, const char*>, 5> BROWSERS { {
        { "Edg/", "Edge" }, { "OPR/", "Opera" }, { "Firefox/", "Firefox" }, { "Chrome/", "Chrome" }, { "Safari/", "Safari" } } };
    QString browser = QStringLiteral("Trình Duyệt");
    for (const auto& [mark, name] : BROWSERS) {
        if (userAgent.contains(QLatin1String(mark))) {
            browser = QString::fromLatin1(name);
            break;
        }
    }
    return browser + QStringLiteral(" · ") + sessionOsText(userAgent);
}

QString sessionEndText(const std::optional<QString>& reasonCode, bool revoked)
{
    // Codes are matched exactly, case included; the texts are UTF-8 and must be read with
    // fromUtf8, not as Latin-1.
    static const std::array<std::pair<const char*, const char*>, 12> REASONS { {
        { "APP_REPLACED", "Bị Thay Bởi Máy Mới Đăng Nhập" },
        { "USER_REVOKED", "Bạn Đã Gỡ Phiên Này" },
        { "LOGOUT", "Đã Đăng Xuất" },
        { "LOGOUT_ALL", "Đăng Xuất Mọi Máy" },
        { "PASSWORD_CHANGED", "Đổi Mật Khẩu" },
        { "PASSWORD_RESET", "Đặt Lại Mật Khẩu" },
        { "PASSWORD_RESET_BY_ADMIN", "Admin Đặt Lại Mật Khẩu" },
        { "ADMIN_REVOKED", "Admin Gỡ" },
        { "USER_LOCKED", "Tài Khoản Bị Khóa" },
        { "DEVICE_LOCK", "Khóa Thiết Bị" },
        { "SOCIAL_RESET", "Đặt Lại Qua Đăng Nhập Mạng Xã Hội" },
        { "REFRESH_REUSE", "Nghi Lộ Phiên, Tự Đăng Xuất Để Bảo Vệ" },
    } };
    if (reasonCode) {
        for (const auto& [code, text] : REASONS) {
            if (*reasonCode == QLatin1String(code))
                return QString::fromUtf8(text);
        }
    }
    // Only a session with neither a code nor a revocation counts as expired. A code the table does
    // not hold falls through to the general text below, even when revoked is false.
    if (!reasonCode && !revoked)
        return QStringLiteral("Hết Hạn Đăng Nhập");
    return QStringLiteral("Đã Đăng Xuất");
}

QString sessionEndLine(const LoginSession& session)
{
    // An empty label counts as none, so the row never ends up without a reason.
    if (session.endLabel && !session.endLabel->isEmpty())
        return *session.endLabel;
    return sessionEndText(session.revokedReason, session.revokedAt.has_value());
}

AppIcon sessionIcon(const QString& userAgent)
{
    // Tested before the system, so this app on an Android phone gets the controller and not the
    // phone.
    if (userAgent.startsWith(APP_PREFIX))
        return AppIcon::games;
    const QString os = sessionOsText(userAgent);
    return os == QLatin1String("Android") || os == QLatin1String("iOS") ? AppIcon::smartphone : AppIcon::computer;
}

QString sessionActiveLine(const LoginSession& session, const DateTime& now)
{
    QStringList parts;
    if (session.ip && !session.ip->isEmpty())
        parts.append(QStringLiteral("IP ") + *session.ip);
    parts.append(QStringLiteral("Hoạt Động ") + (session.lastUsedAt ? timeAgoText(session.lastUsedAt, now) : QStringLiteral("—")));
    return parts.join(QStringLiteral(" · "));
}

QString sessionEndedLine(const LoginSession& session, const DateTime& now)
{
    // The revocation time wins even when a later use is recorded, so the age tells when the
    // session ended if that is known.
    const std::optional<DateTime>& when = session.revokedAt ? session.revokedAt
        : session.endedAt                                   ? session.endedAt
                                                            : session.lastUsedAt;
    if (!when)
        return sessionEndLine(session);
    return sessionEndLine(session) + QStringLiteral(" · ") + timeAgoText(when, now);
}

} // namespace zrv::app

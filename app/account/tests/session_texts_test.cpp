// Tests of the sessions screen's labels and end texts, by table.
#include "app/account/session_texts.h"

#include <gtest/gtest.h>

namespace zrv::app {
namespace {

// Checks the label and the icon together for each agent text, since both are derived from the same
// string.
TEST(SessionTexts, LabelsNameTheAppOrTheBrowserAndTheSystem)
{
    struct Row {
        const char* agent;
        std::optional<QString> device;
        const char* label;
        AppIcon icon;
    };
    // Agents name several products at once, so the order of the tests matters: the Edge row also
    // contains Chrome and Safari, the Android row contains Linux, and the iPad row contains Mac OS
    // X. Names match by case, so "firefox/1" is unknown while "Firefox/121.0" is not. A given
    // device name replaces the whole label.
    const Row rows[] = {
        { "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36 Edg/120.0",
            std::nullopt, "Edge · Windows", AppIcon::computer },
        { "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36",
            std::nullopt, "Chrome · Android", AppIcon::smartphone },
        { "Mozilla/5.0 (iPad; CPU OS 17_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.2 Mobile/15E148 Safari/604.1",
            std::nullopt, "Safari · iOS", AppIcon::smartphone },
        { "curl/8.5", std::nullopt, "Trình Duyệt · Máy Lạ", AppIcon::computer },
        { "Mozilla/5.0 (X11; Linux x86_64; rv:121.0) Gecko/20100101 Firefox/121.0", std::nullopt, "Firefox · Linux",
            AppIcon::computer },
        { "Vantorelle/1.1.9 (macOS; 14.2)", std::nullopt, "App Vantorelle · macOS", AppIcon::games },
        { "Vantorelle/1.1.9 (macOS; 14.2)", QStringLiteral("Mac Của Lan"), "Mac Của Lan", AppIcon::games },
        { "Mozilla/5.0 opr/1 OPR/100.0 Chrome/1", std::nullopt, "Opera · Máy Lạ", AppIcon::computer },
        { "Mozilla/5.0 firefox/1", std::nullopt, "Trình Duyệt · Máy Lạ", AppIcon::computer },
    };
    for (const Row& row : rows) {
        const QString agent = QString::fromLatin1(row.agent);
        EXPECT_EQ(sessionClientText(agent, row.device), QString::fromUtf8(row.label)) << row.agent;
        // The icon takes the agent alone, so the app keeps its own icon even when a device name
        // replaces the label.
        EXPECT_EQ(sessionIcon(agent), row.icon) << row.agent;
    }
}

TEST(SessionTexts, EndTextsByReason)
{
    // The last row is a code the app does not know; it falls back to the plain logged-out text
    // instead of showing the raw code.
    const std::pair<const char*, const char*> reasons[] = {
        { "APP_REPLACED", "Bị Thay Bởi Máy Mới Đăng Nhập" }, { "USER_REVOKED", "Bạn Đã Gỡ Phiên Này" },
        { "LOGOUT", "Đã Đăng Xuất" }, { "LOGOUT_ALL", "Đăng Xuất Mọi Máy" }, { "PASSWORD_CHANGED", "Đổi Mật Khẩu" },
        { "PASSWORD_RESET", "Đặt Lại Mật Khẩu" }, { "PASSWORD_RESET_BY_ADMIN", "Admin Đặt Lại Mật Khẩu" },
        { "ADMIN_REVOKED", "Admin Gỡ" }, { "USER_LOCKED", "Tài Khoản Bị Khóa" }, { "DEVICE_LOCK", "Khóa Thiết Bị" },
        { "SOCIAL_RESET", "Đặt Lại Qua Đăng Nhập Mạng Xã Hội" }, { "REFRESH_REUSE", "Nghi Lộ Phiên, Tự Đăng Xuất Để Bảo Vệ" },
        { "SOMETHING_NEW", "Đã Đăng Xuất" },
    };
    for (const auto& [code, text] : reasons)
        EXPECT_EQ(sessionEndText(QString::fromLatin1(code), false), QString::fromUtf8(text)) << code;
    // Without a reason the second argument decides: false reads as an expired sign-in, true as a
    // logout.
    EXPECT_EQ(sessionEndText(std::nullopt, false), QStringLiteral("Hết Hạn Đăng Nhập"));
    EXPECT_EQ(sessionEndText(std::nullopt, true), QStringLiteral("Đã Đăng Xuất"));

    // Both sources are filled to see which one wins; once the label is reset, the line comes from
    // the reason table above.
    LoginSession ended;
    ended.revokedReason = QStringLiteral("LOGOUT_ALL");
    ended.endLabel = QStringLiteral("Hết Hạn Theo Gói");
    EXPECT_EQ(sessionEndLine(ended), QStringLiteral("Hết Hạn Theo Gói")) << "the service's own text wins";
    ended.endLabel.reset();
    EXPECT_EQ(sessionEndLine(ended), QStringLiteral("Đăng Xuất Mọi Máy"));
}

} // namespace
} // namespace zrv::app

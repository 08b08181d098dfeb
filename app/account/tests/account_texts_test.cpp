// Tests of the account screens' shared texts, by table.
#include "app/account/account_texts.h"
#include "app/service/auth_tokens.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zrv::app {
namespace {

// Checks how a failed call becomes a text for the user, for the whole call and for one form field.
// The helper packs an AccountException the way a caught error arrives, with one fixed message in
// small letters that the texts can be told apart from.
std::exception_ptr serviceError(const char* code, int status, std::map<QString, QString> details = {})
{
    return std::make_exception_ptr(AccountException(QString::fromUtf8(code), QStringLiteral("mật khẩu quá ngắn."), status, std::move(details)));
}

TEST(AccountTexts, FailedCallsReadAsTheUserTexts)
{
    // Status 404 wins over the code, and the code NOT_FOUND wins over status 400. The 422 row
    // falls back to the service's own message, with capitals.
    const std::pair<std::exception_ptr, const char*> rows[] = {
        { std::make_exception_ptr(std::runtime_error("disk")), "Có Lỗi Xảy Ra — Thử Lại Sau" },
        { nullptr, "Có Lỗi Xảy Ra — Thử Lại Sau" },
        { serviceError("NOT_FOUND", 400), "Máy Chủ Chưa Hỗ Trợ App — Thử Lại Sau" },
        { serviceError("RATE_LIMITED", 404), "Máy Chủ Chưa Hỗ Trợ App — Thử Lại Sau" },
        { serviceError("RATE_LIMITED", 429), "Thử Quá Nhiều Lần — Đợi Một Lát Rồi Thử Lại" },
        { serviceError("VALIDATION", 422), "Mật Khẩu Quá Ngắn." },
    };
    for (const auto& [error, text] : rows)
        EXPECT_EQ(apiErrorText(error), QString::fromUtf8(text)) << text;

    // The field's text comes from the details; a field missing there, or an error of another type,
    // gives none.
    const auto withField = serviceError("VALIDATION", 422, { { QStringLiteral("password"), QStringLiteral("tối thiểu 4 ký tự") } });
    EXPECT_EQ(fieldErrorText(withField, QStringLiteral("password")), QStringLiteral("Tối Thiểu 4 Ký Tự"));
    EXPECT_FALSE(fieldErrorText(withField, QStringLiteral("identifier")));
    EXPECT_FALSE(fieldErrorText(std::make_exception_ptr(std::runtime_error("x")), QStringLiteral("password")));
}

} // namespace
} // namespace zrv::app

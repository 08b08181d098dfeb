// app/account account texts: what every account screen shows of a failed
// service call, and what it reads of the signed-in user.
#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace zrv::app {

class AccountService;

// The user text of a failed call: "Có Lỗi Xảy Ra — Thử Lại Sau" for any
// failure that is not the service's; "Máy Chủ Chưa Hỗ Trợ App — Thử Lại Sau"
// for NOT_FOUND or status 404; "Thử Quá Nhiều Lần — Đợi Một Lát Rồi Thử
// Lại" for RATE_LIMITED; else the capitalised message.
QString apiErrorText(const std::exception_ptr& error);
// The capitalised message the service gave for one form field, or none.
std::optional<QString> fieldErrorText(const std::exception_ptr& error, const QString& field);
// False only for a signed-in user whose hasPassword is false.
bool userHasPassword(const AccountService& account);

} // namespace zrv::app

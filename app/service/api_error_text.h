// app/service api error text: the one function that turns a failed service
// call into the user's text, and its form for one form field. Every area's
// screens show failures through it, so "not found" and "rate limited" read
// the same everywhere.
#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace zrv::app {

// The user text of a failed call: "Có Lỗi Xảy Ra — Thử Lại Sau" for any
// failure that is not the service's; "Máy Chủ Chưa Hỗ Trợ App — Thử Lại Sau"
// for NOT_FOUND or status 404; "Thử Quá Nhiều Lần — Đợi Một Lát Rồi Thử
// Lại" for RATE_LIMITED; else the capitalised message.
QString apiErrorText(const std::exception_ptr& error);
// The capitalised message the service gave for one form field, or none.
std::optional<QString> fieldErrorText(const std::exception_ptr& error, const QString& field);

} // namespace zrv::app

// app/service api error text.
#include "app/service/api_error_text.h"

#include "app/core/text_format.h"
#include "app/service/account_exception.h"

namespace zrv::app {

namespace {

// The service's error, or none (a two-step challenge is one too).
std::optional<AccountException> serviceError(const std::exception_ptr& error)
{
    // Rethrowing a null exception pointer is undefined behaviour, so null must leave before the
    // try.
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const AccountException& failure) {
        return failure;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

QString apiErrorText(const std::exception_ptr& error)
{
    const auto failure = serviceError(error);
    if (!failure)
        return QStringLiteral("Có Lỗi Xảy Ra — Thử Lại Sau");
    // Either sign is enough: a 404 with some other code also gets this fixed text, and the
    // service's own message is dropped.
    if (failure->code() == QLatin1String("NOT_FOUND") || failure->status() == 404)
        return QStringLiteral("Máy Chủ Chưa Hỗ Trợ App — Thử Lại Sau");
    if (failure->code() == QLatin1String("RATE_LIMITED"))
        return QStringLiteral("Thử Quá Nhiều Lần — Đợi Một Lát Rồi Thử Lại");
    // Transport failures end here as well: their code is NETWORK and their status 0, so the user
    // reads the message chosen for the cause.
    return capitalizeWords(failure->message());
}

std::optional<QString> fieldErrorText(const std::exception_ptr& error, const QString& field)
{
    const auto failure = serviceError(error);
    if (!failure)
        return std::nullopt;
    const auto found = failure->details().find(field);
    // None tells the caller that the service blamed no such field, even though the request itself
    // failed.
    if (found == failure->details().end())
        return std::nullopt;
    return capitalizeWords(found->second);
}

} // namespace zrv::app

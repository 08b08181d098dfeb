// app/service account exception.
#include "app/service/account_exception.h"

namespace zrv::app {

// Builds the service error record and picks it back out of a failed task. m_what is declared last,
// so toText() here reads members already set, not the moved-from parameters.
AccountException::AccountException(QString code, QString message, int status, std::map<QString, QString> details)
    : m_code(std::move(code))
    , m_message(std::move(message))
    , m_status(status)
    , m_details(std::move(details))
    , m_what(toText().toStdString())
{
}

QString AccountException::toText() const
{
    // The several-argument arg() replaces in one pass, so a "%1" inside the message stays as it
    // is.
    return QStringLiteral("AccountException(%1, %2): %3").arg(m_code, QString::number(m_status), m_message);
}

AccountException httpStatusError(int status)
{
    return AccountException(QStringLiteral("HTTP_%1").arg(status), QStringLiteral("Máy chủ trả lỗi %1.").arg(status),
        status);
}

AccountException badResponseError()
{
    return AccountException(account_error::BAD_RESPONSE, account_error::BAD_RESPONSE_MESSAGE, 0);
}

std::optional<AccountException> accountFailure(const std::exception_ptr& failure)
{
    if (!failure)
        return std::nullopt;
    try {
        // Rethrowing is how the type behind an exception_ptr is found; other types fall through to
        // none.
        std::rethrow_exception(failure);
    } catch (const AccountException& error) {
        return error;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace zrv::app

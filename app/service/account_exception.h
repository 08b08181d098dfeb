// app/service account exception: the one error record of every service call,
// and the client's own codes and texts.
#pragma once

#include <QString>

#include <exception>
#include <map>
#include <optional>
#include <string>

namespace zrv::app {

// A failed service call. message is the Vietnamese text screens show as it
// stands; status is the HTTP status (0 when the failure has none); details
// maps a form's field names to their messages.
class AccountException : public std::exception {
public:
    AccountException(QString code, QString message, int status = 0, std::map<QString, QString> details = {});

    const QString& code() const { return m_code; }
    const QString& message() const { return m_message; }
    int status() const { return m_status; }
    const std::map<QString, QString>& details() const { return m_details; }

    // "AccountException(" + code + ", " + status + "): " + message
    QString toText() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_code;
    QString m_message;
    int m_status;
    std::map<QString, QString> m_details;
    std::string m_what;
};

// The codes and texts the client itself makes.
namespace account_error {

inline const QString NETWORK = QStringLiteral("NETWORK");
inline const QString NETWORK_UNREACHABLE = QStringLiteral("Không kết nối được máy chủ. Kiểm tra mạng rồi thử lại.");
inline const QString NETWORK_TIMEOUT = QStringLiteral("Máy chủ không phản hồi. Thử lại sau.");
inline const QString NETWORK_TLS = QStringLiteral("Lỗi kết nối bảo mật tới máy chủ.");
inline const QString GENERIC_MESSAGE = QStringLiteral("Có lỗi xảy ra.");
inline const QString BAD_RESPONSE = QStringLiteral("BAD_RESPONSE");
inline const QString BAD_RESPONSE_MESSAGE = QStringLiteral("Phản hồi máy chủ không hợp lệ.");

} // namespace account_error

// "HTTP_" + status with "Máy chủ trả lỗi " + status + ".": an answer that
// failed without the service's error object.
AccountException httpStatusError(int status);
// "BAD_RESPONSE": a success whose data lacks what the operation needs.
AccountException badResponseError();

// The AccountException a task failed with, or none for another failure (or
// none at all).
std::optional<AccountException> accountFailure(const std::exception_ptr& failure);

} // namespace zrv::app

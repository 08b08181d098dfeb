// app/account change password screen: changes the account's password, or
// sets one for an account made through Google or Apple that has none. Every
// change asks the service to sign the other machines out. Closes with true
// after the change. Qt thread only.
#pragma once

#include "app/core/views/password_field.h"
#include "app/core/views/account_page.h"

#include <exception>
#include <optional>

namespace zrv::app {

class AccountService;

class ChangePasswordScreen : public views::AccountPage {
    Q_OBJECT
public:
    explicit ChangePasswordScreen(AccountService& account, QWidget* parent = nullptr);

    // "Đổi Mật Khẩu" for an account with a password, else "Đặt Mật Khẩu".
    QString titleText() const;
    // The current-password field shows only for an account with a password.
    PasswordField* currentField() const { return m_current; }
    PasswordField* nextField() const { return m_next; }
    PasswordField* confirmField() const { return m_confirm; }
    std::optional<QString> bannerText() const;

    // The local checks (current, then the new one's 4 characters, then the
    // match), then the request.
    void changePassword();

protected:
    void busyChanged() override { refresh(); }

private:
    void refresh();

    AccountService& m_account;
    PasswordField* m_current;
    PasswordField* m_next;
    PasswordField* m_confirm;
    QWidget* m_forgot;
    QWidget* m_banner;
    QWidget* m_submit;
    std::exception_ptr m_error;
    std::optional<QString> m_fieldKey; // "current", "next", "confirm"
};

} // namespace zrv::app

// app/account forgot password: sets a new password with a six-digit code
// the service e-mails to the account's address, without a signed-in user.
// The code is traded for a reset token, then the password is set with it.
// Every failure shows in the banner, also one the service ties to a field:
// a field shows only its local message. Closes with no value. Qt thread
// only.
#pragma once

#include "app/account/code_form_page.h"

namespace zrv::app {

class AccountService;

class ForgotPasswordScreen : public CodeFormPage {
    Q_OBJECT
public:
    explicit ForgotPasswordScreen(AccountService& account, QWidget* parent = nullptr);

    void sendResetCode();
    void resetPassword();

protected:
    void sendCode() override { sendResetCode(); }
    void submitCode() override { resetPassword(); }

private:
    AccountService& m_account;
};

} // namespace zrv::app

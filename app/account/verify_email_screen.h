// app/account verify e-mail: verifies the account's e-mail, or adds or
// replaces it, with a six-digit code the service mails to the address. The
// account's own address (in any letter case) is named to the service by no
// address at all. Closes with true once verified, also when the service
// says it was already. Qt thread only.
#pragma once

#include "app/account/code_form_page.h"

#include <optional>

namespace zrv::app {

class AccountService;

class VerifyEmailScreen : public CodeFormPage {
    Q_OBJECT
public:
    explicit VerifyEmailScreen(AccountService& account, QWidget* parent = nullptr);

    // The e-mail input trimmed and in lower case.
    QString typedEmail() const;
    // typedEmail when it is another address than the account's, else none.
    std::optional<QString> emailToVerify() const;

    void sendEmailCode();
    void verifyEmail();

protected:
    void sendCode() override { sendEmailCode(); }
    void submitCode() override { verifyEmail(); }

private:
    AccountService& m_account;
    // The address the last code went to (trimmed, lower case).
    std::optional<QString> m_sentTo;
};

} // namespace zrv::app

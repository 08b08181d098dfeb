// app/account login screen: the password sign-in with a user name or
// e-mail, and the two-step page that asks for the authenticator's code when
// the account has one; from here the user also reaches the password reset,
// the device-lock unlock, registration and the Google and Apple sign-in.
// Closes with true once signed in. Credentials are not
// offered to a password manager: the desktop has no autofill group to hand
// them to. Qt thread only.
#pragma once

#include "app/core/views/password_field.h"
#include "app/core/views/account_page.h"
#include "app/service/auth_tokens.h"

#include <QFuture>

#include <exception>
#include <optional>

namespace zrv::app {

class AccountService;
class SocialSignInButtons;

// The text without any white space, anywhere in it.
QString stripWhitespace(const QString& text);
// Exactly six ASCII digits (a Unicode digit of another script is not one).
bool isSixDigitCode(const QString& code);
// An AccountException with the code AUTH_2FA_CHALLENGE_INVALID.
bool isTwoFactorChallengeInvalid(const std::exception_ptr& failure);

class LoginScreen : public views::AccountPage {
    Q_OBJECT
public:
    explicit LoginScreen(AccountService& account, QWidget* parent = nullptr);

    PasswordField* identifierField() const { return m_identifier; }
    PasswordField* passwordField() const { return m_password; }
    std::optional<QString> bannerText() const;
    // The device-lock link is offered (AUTH_DEVICE_LOCKED).
    bool offersDeviceUnlock() const;
    bool offersRegistration() const;
    // Wide: a form width of 400 and more; tall: a window height of 400 and
    // more.
    bool isWide() const { return m_wide; }
    bool isTall() const { return m_tall; }
    SocialSignInButtons* socialButtons() const { return m_social; }

    void submitLogin();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeFields();
    void placeActions(bool busy);

    AccountService& m_account;
    PasswordField* m_identifier;
    PasswordField* m_password;
    std::exception_ptr m_error;
    std::optional<QString> m_identifierError;
    std::optional<QString> m_passwordError;
    QWidget* m_fields;
    QWidget* m_forgot;
    QWidget* m_banner;
    QWidget* m_actions;
    SocialSignInButtons* m_social;
    QWidget* m_register;
    bool m_wide = false;
    bool m_tall = true;
};

class TwoFactorChallengePage : public views::AccountPage {
    Q_OBJECT
public:
    TwoFactorChallengePage(AccountService& account, TwoFactorChallenge challenge, QWidget* parent = nullptr);

    PasswordField* codeField() const { return m_code; }
    const TwoFactorChallenge& challenge() const { return m_challenge; }
    std::optional<QString> bannerText() const;
    QString headingText() const;

    void submitTwoFactorLogin();

private:
    void refresh();

    AccountService& m_account;
    TwoFactorChallenge m_challenge;
    PasswordField* m_code;
    std::exception_ptr m_error;
    std::optional<QString> m_codeError;
    QWidget* m_banner;
    QWidget* m_confirm;
};

// Pushes the two-step page; true only when it closed signed in.
QFuture<bool> askTwoFactorCode(QWidget* context, AccountService& account, const TwoFactorChallenge& challenge);

} // namespace zrv::app

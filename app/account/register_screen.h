// app/account register screen: a new account of the service, then signed
// in with it. The form (display name, user name, password, e-mail) and,
// when the service wants a verified e-mail, a code step. Closes with true
// once registered. Qt thread only.
#pragma once

#include "app/core/views/password_field.h"
#include "app/core/views/account_page.h"

#include <QFuture>
#include <QString>

#include <exception>
#include <map>
#include <optional>

class QGridLayout;
class QLabel;

namespace zrv::app {

class AccountService;
class SocialSignInButtons;

namespace views {
class AppButton;
class GradientButton;
}

// One or more non-blank, non-"@" characters, "@", the same, ".", the same.
bool isValidEmail(const QString& text);

class RegisterScreen : public views::AccountPage {
    Q_OBJECT
public:
    explicit RegisterScreen(AccountService& account, QWidget* parent = nullptr);

    // displayName, username, password, email, otp
    PasswordField* field(const QString& key) const { return m_fields.at(key); }
    bool isCodeStep() const { return m_codeStep; }
    bool isTwoColumns() const { return m_twoColumns; }
    QString sendButtonLabel() const;
    bool canSendCode() const;
    // The banner's text, or none when it is not shown.
    std::optional<QString> bannerText() const;
    ResendCountdown& countdown() { return m_countdown; }

    void submitRegister();
    void submitRegisterCode();
    void sendRegisterCode();
    void leaveCodeStep();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isTallWindow() const;
    bool verificationRequired() const;
    void registerNow();
    void refresh();
    void placeFields();
    void buildForm();
    void buildCodeStep();

    AccountService& m_account;
    bool m_sending = false;
    bool m_busy = false;
    bool m_codeSent = false;
    bool m_codeStep = false;
    bool m_twoColumns = false;
    std::exception_ptr m_error;
    std::map<QString, QString> m_fieldErrors;
    ResendCountdown m_countdown;
    std::map<QString, PasswordField*> m_fields;
    QWidget* m_form = nullptr;
    QGridLayout* m_formGrid = nullptr;
    QWidget* m_codeView = nullptr;
    QWidget* m_formBanner = nullptr;
    QWidget* m_codeBanner = nullptr;
    QWidget* m_sendHolder = nullptr;
    QWidget* m_registerHolder = nullptr;
    SocialSignInButtons* m_social = nullptr;
    QWidget* m_confirmHolder = nullptr;
};

} // namespace zrv::app

// app/account two-factor screens: turning the two-step sign-in code on
// (fresh setup data shown as a QR image and a key to type, then a code from
// the authenticator) and off (a current code). The key is the user's own
// secret: it lives only in the enable page's state, is never logged or
// stored, and reaches the clipboard only when the user asks. Both pages
// close with true only after the service accepted the change. Qt thread
// only.
#pragma once

#include "app/core/views/password_field.h"
#include "app/core/views/account_page.h"
#include "app/service/account_records.h"

#include <QFuture>

#include <exception>
#include <optional>

namespace zrv::app {

class AccountService;

// The key in groups of 4 joined by single spaces (the last may be shorter).
QString groupSecretKey(const QString& key);

class TwoFactorEnableDialog : public views::AccountPage {
    Q_OBJECT
public:
    // Starts the setup request.
    explicit TwoFactorEnableDialog(AccountService& account, QWidget* parent = nullptr);
    ~TwoFactorEnableDialog() override;

    PasswordField* codeField() const { return m_code; }
    const std::optional<TwoFactorSetup>& setup() const { return m_setup; }
    bool isLoading() const { return m_loading; }
    // The rejection was AUTH_2FA_SETUP_EXPIRED: "Lấy Mã QR Mới" shows and
    // "Bật" is off.
    bool isExpired() const;
    std::optional<QString> bannerText() const;

    void startTwoFactorSetup();
    void enableTwoFactor();
    void copySetupKey();

protected:
    void busyChanged() override { rebuild(); }

private:
    void rebuild();
    QWidget* setupCard();

    AccountService& m_account;
    PasswordField* m_code;
    std::optional<TwoFactorSetup> m_setup;
    std::exception_ptr m_loadError;
    std::exception_ptr m_submitError;
    std::optional<QString> m_codeError;
    bool m_loading = true;
    QWidget* m_body;
};

class TwoFactorDisableDialog : public views::AccountPage {
    Q_OBJECT
public:
    explicit TwoFactorDisableDialog(AccountService& account, QWidget* parent = nullptr);

    PasswordField* codeField() const { return m_code; }
    std::optional<QString> bannerText() const;

    void disableTwoFactor();

protected:
    void busyChanged() override { rebuild(); }

private:
    void rebuild();

    AccountService& m_account;
    PasswordField* m_code;
    std::exception_ptr m_error;
    std::optional<QString> m_codeError;
    QWidget* m_banner;
    QWidget* m_confirm;
};

// Opens the enable (wanted true) or the disable page and, when it closes
// with true while context is still shown, toasts the outcome.
QFuture<void> showTwoFactorToggle(QWidget* context, AccountService& account, bool wanted);

} // namespace zrv::app

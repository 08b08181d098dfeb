// app/account delete account screen: deletes the signed-in account for
// good, after the service's precheck says nothing blocks it (else the way to
// support). Closes with true once deleted; the account is signed out then.
// Qt thread only.
#pragma once

#include "app/core/views/password_field.h"
#include "app/core/views/account_page.h"
#include "app/service/account_records.h"

#include <QFuture>
#include <QPointer>

#include <exception>
#include <optional>

namespace zrv::app {

class AccountService;

class DeleteAccountScreen : public views::AccountPage {
    Q_OBJECT
public:
    // Starts the precheck.
    explicit DeleteAccountScreen(AccountService& account, QWidget* parent = nullptr);
    ~DeleteAccountScreen() override;

    PasswordField* passwordField() const { return m_password; }
    const std::optional<DeleteCheck>& precheck() const { return m_precheck; }
    bool isConfirmed() const { return m_confirmed; }
    void setConfirmed(bool confirmed);
    // The delete button takes presses: ticked, and the password given when
    // the service wants one.
    bool canDelete() const;
    std::optional<QString> bannerText() const;
    // "Tài Khoản Còn: " + the blockers + "." while blocked.
    std::optional<QString> blockedText() const;

    QFuture<void> loadDeleteCheck();
    void deleteAccount();
    QFuture<void> openSupportPage();

protected:
    void busyChanged() override { rebuild(); }

private:
    void rebuild();
    QWidget* deletionForm();
    QWidget* blockedState();
    void refreshDeleteButton();

    AccountService& m_account;
    PasswordField* m_password;
    std::optional<DeleteCheck> m_precheck;
    std::exception_ptr m_loadError;
    std::exception_ptr m_submitError;
    bool m_confirmed = false;
    QWidget* m_body;
    QPointer<QWidget> m_deleteButton; // in the form, while it shows
};

} // namespace zrv::app

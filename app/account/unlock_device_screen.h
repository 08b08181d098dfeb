// app/account device-lock unlock: lifts the lock that ties an account to
// one machine, from another one, with a six-digit code the service e-mails
// to the account's verified address. Nothing here signs in: after the
// unlock the user signs in again on the login screen. `LostDeviceLink` is
// the login screen's way here. Qt thread only.
#pragma once

#include "app/account/code_form_page.h"

namespace zrv::app {

class AccountService;

class UnlockDeviceScreen : public CodeFormPage {
    Q_OBJECT
public:
    // identifier: as typed on the login screen (trimmed here).
    UnlockDeviceScreen(AccountService& account, const QString& identifier, QWidget* parent = nullptr);

    void sendUnlockCode();
    void unlockDeviceLock();

protected:
    void sendCode() override { sendUnlockCode(); }
    void submitCode() override { unlockDeviceLock(); }

private:
    AccountService& m_account;
};

// The orange "Mất Máy Đó? Mở Bằng Mã Email" button under the login's banner,
// with 12 of space after it: pushes the unlock page for the identifier.
class LostDeviceLink : public QWidget {
    Q_OBJECT
public:
    LostDeviceLink(AccountService& account, const QString& identifier, QWidget* parent = nullptr);
};

} // namespace zrv::app

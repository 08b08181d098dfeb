// app/account security section: the account's security settings on one
// page: the password, the sign-in sessions, the two-step code, the device
// lock and deleting the account. It keeps no state: every change of the
// account service rebuilds it from the stored user, so its switches show
// only what the service holds. Qt thread only.
#pragma once

#include "app/core/views/account_page.h"
#include "app/service/account_records.h"
#include "app/service/device_identity.h"

#include <optional>

namespace zrv::app {

class AccountService;

namespace views {
class SwitchRow;
}

// "Chỉ Vào Được App Ở Máy Này" without a lock or with a lock of this machine
// (the pseudo-MAC of the cached identity, in any letter case); else "Đang
// Khóa Vào " + the lock's name or "Máy Khác". Without a cached identity the
// lock counts as another machine's.
QString deviceLockSubtitle(const DeviceLockInfo& lock, const std::optional<DeviceIdentity>& identity);

class SecuritySection : public views::AccountPage {
    Q_OBJECT
public:
    explicit SecuritySection(AccountService& account, QWidget* parent = nullptr);

    views::SwitchRow* twoFactorRow() const;
    views::SwitchRow* deviceLockRow() const;

    void openChangePassword();
    void openSessions();
    // Closes this page too once the account is deleted.
    void openDeleteAccount();

private:
    void rebuild();

    AccountService& m_account;
};

} // namespace zrv::app

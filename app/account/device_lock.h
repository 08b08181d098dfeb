// app/account device lock: turning the lock on and off from the security
// page. Turning it on needs a verified e-mail (a lost machine lifts the lock
// with a mailed code), so an unverified account verifies first. The page's
// switch is never set here: it follows the user the service reloads. Qt
// thread only.
#pragma once

#include <QFuture>

class QWidget;

namespace zrv::app {

class AccountService;

// Asks, then locks the account to this machine (wanted true) or lifts the
// lock; reports only through dialogs and toasts. Every step after a wait
// ends quietly once the page (context) is gone.
QFuture<void> toggleDeviceLock(QWidget* context, AccountService& account, bool wanted);

} // namespace zrv::app

// app/account account routes: the pages one account screen opens on
// another's behalf (the inbox, the profile, e-mail verification, password
// recovery). Made here so an opener names the page without building on its
// screen. Each returns a new page the caller pushes. Qt thread only.
#pragma once

#include <QString>

class QWidget;

namespace zrv::app {

class AccountService;

// The inbox (closes with nothing).
QWidget* notificationsRoute(AccountService& account);
// The profile and avatar (closes with nothing).
QWidget* editProfileRoute(AccountService& account);
// E-mail verification; closes with true once the e-mail is verified.
QWidget* verifyEmailRoute(AccountService& account);
// Password recovery by an e-mailed code.
QWidget* forgotPasswordRoute(AccountService& account);

} // namespace zrv::app

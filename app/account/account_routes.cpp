// app/account account routes.
#include "app/account/account_routes.h"

#include "app/account/forgot_password_screen.h"
#include "app/account/notifications_screen.h"
#include "app/account/profile_screen.h"
#include "app/account/verify_email_screen.h"

namespace zrv::app {

// The functions here each build a new screen on the given account service and return it as a plain
// QWidget. No parent is passed, so the caller must take ownership of the page.
QWidget* notificationsRoute(AccountService& account)
{
    return new NotificationsScreen(account);
}

QWidget* editProfileRoute(AccountService& account)
{
    return new EditProfileScreen(account);
}

QWidget* verifyEmailRoute(AccountService& account)
{
    return new VerifyEmailScreen(account);
}

QWidget* forgotPasswordRoute(AccountService& account)
{
    return new ForgotPasswordScreen(account);
}

} // namespace zrv::app

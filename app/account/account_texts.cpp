// app/account account texts.
#include "app/account/account_texts.h"

#include "app/service/account_service.h"

namespace zrv::app {

// Written as a negation, so nobody signed in and an unknown hasPassword both count as having one.
bool userHasPassword(const AccountService& account)
{
    const auto& user = account.user();
    return !(user && user->hasPassword == false);
}

} // namespace zrv::app

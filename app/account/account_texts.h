// app/account account texts: what every account screen reads of the
// signed-in user. The text of a failed call is the service's own
// (apiErrorText), shared with every area.
#pragma once

#include "app/service/api_error_text.h"

namespace zrv::app {

class AccountService;

// False only for a signed-in user whose hasPassword is false.
bool userHasPassword(const AccountService& account);

} // namespace zrv::app

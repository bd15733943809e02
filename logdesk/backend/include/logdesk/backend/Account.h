#pragma once
// The session user's account on the service.
#include "comutil.h"

namespace logdesk::backend {

// Gives the session user a new password; the session keeps the old one until the caller makes the
// change its own. A failed call throws ShownCallError.
void ChangeUserPassword(const _bstr_t& newPassword);

}  // namespace logdesk::backend

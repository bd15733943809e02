/*
 * Sends a new password for the session's user, the request carrying the session credentials and
 * the password as a narrow text.
 */
#include "logdesk/backend/Account.h"

#include "logdesk/backend/Call.h"

namespace logdesk::backend {

void ChangeUserPassword(const _bstr_t& newPassword) {
    _ns1__ChangeUserPassword request;
    SetCredentials(request);
    request.newPassword = Narrow(newPassword);
    _ns1__ChangeUserPasswordResponse response;
    CallOrShow(soap_call___ns1__ChangeUserPassword, request, response, "Error changing the user preferences");
}

}  // namespace logdesk::backend

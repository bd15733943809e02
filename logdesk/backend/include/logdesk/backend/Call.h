#pragma once
// The shape most of the workstation's service queries take: the call on the session endpoint,
// thrown as an error when it fails, and the rows of the data set it answers with.
#include <vector>

#include "logdesk/backend/Values.h"
#include "logdesk/service/ServiceCalls.h"
#include "logdesk/session/ServiceErrors.h"

namespace logdesk::backend {

// Sends `request` through the generated stub `call`; a failure throws with `failure` as its words.
template <class Request, class Response>
void CallOrThrow(int (*call)(struct soap*, const char*, const char*, Request*, Response&), Request& request,
                 Response& response, const char* failure) {
    const int result = call(g_pSoap, Endpoint(), nullptr, &request, response);
    if (result != 0) ThrowServiceCallError(failure, result);
}

// The rows of a data-set result; none when the answer carried no set.
template <class Result>
std::vector<service::DataSetRow> RowsOf(const Result* result) {
    return service::ReadDataSetRows(result ? result->__any : nullptr);
}

}  // namespace logdesk::backend

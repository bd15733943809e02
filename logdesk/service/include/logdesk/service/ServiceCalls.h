#pragma once
// The client binding of the back-end review service under the service's own names.
//
// Every two-way operation Op has soap_call___ns1__Op(context, endpoint, action, &request,
// response); the one-way operations insert_productivity_item4 and insert_productivity_item5
// have soap_send___ns1__Op, after which the caller reads the reply with
// logdesk::service::ReceiveEmptyResponse. Each call first frees what the previous call decoded: copy
// what you need out of a response before the next call on the same context.

// The aliases for names with a lone "_" and the call declarations, derived from the service
// description at build time.
#include "logdesk/service/CallLayer.h"
#include "service_calls.h"

namespace logdesk::service {

// The service namespace; every action is this followed by the operation name.
inline constexpr const char* kServiceNamespace = "http://services.sonitrak.example/Sonitrak_DB_WS/";

}  // namespace logdesk::service

#pragma once
// The request header lines of the service: Host, User-Agent, Content-Type, Content-Length,
// Connection and SOAPAction, nothing else (the runtime built with compression support would
// also announce Accept-Encoding).

#include "stdsoap2.h"

namespace logdesk::service {

void InstallHeaderFilter(struct soap* soap);

}  // namespace logdesk::service

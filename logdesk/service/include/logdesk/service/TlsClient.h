#pragma once
// TLS for https endpoints: the server certificate and its host name are verified against the
// system's trust store, the server name is sent (SNI), and an extra CA file may be trusted
// besides the store for a private authority. Nothing turns verification off.

#include "stdsoap2.h"

namespace logdesk::service {

// Sets the context up as a TLS client (TLS 1.0 to 1.3 as the system's OpenSSL policy allows).
// extraCaFile may be null or empty. Returns SOAP_OK or the runtime's error code (an unreadable
// CA file fails here rather than at the first call).
int ConfigureTlsClient(struct soap* soap, const char* extraCaFile);

}  // namespace logdesk::service

#pragma once
// TLS for https endpoints: TLS 1.2 or later only; the server certificate and its host name are
// verified against the system's trust store, the server name is sent (SNI), and an extra CA
// file may be trusted besides the store for a private authority. Nothing turns verification off.

#include <string>

#include "stdsoap2.h"

namespace logdesk::service {

// Sets the context up as a TLS client. extraCaFile may be null or empty. Returns SOAP_OK or the
// runtime's error code (an unreadable CA file fails here rather than at the first call).
int ConfigureTlsClient(struct soap* soap, const char* extraCaFile);

// The CA file the context trusts besides the system's store; empty when none (or when setting
// TLS up with it failed).
std::string TrustedCaFileOf(struct soap* soap);

// The words of the runtime for a failed TLS set-up on the context; empty when it has none.
std::string TlsSetUpFailureText(struct soap* soap);

// After a failed set-up: every https connection of the context fails at once with code 30
// (TLS set-up failed) and a fault whose reason is "TLS cannot be set up" and whose detail is
// `reason`, so the first call says why; plain http goes on as before.
void RefuseTls(struct soap* soap, const std::string& reason);

}  // namespace logdesk::service

#pragma once
// Certificates for TLS tests: a test authority and a server certificate for "localhost" only.
#include <string>

namespace testsupport {

// Makes, in `folder`, a CA named `authorityName` (ca.pem, ca.key) and a certificate for the name
// "localhost" signed by it (server.pem, its key server.key, and both in server-key.pem). False
// when openssl failed.
bool MakeTestAuthority(const std::string& folder, const std::string& authorityName);

}  // namespace testsupport

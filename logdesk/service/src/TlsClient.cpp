#include "logdesk/service/TlsClient.h"

#include <openssl/ssl.h>

namespace logdesk::service {

int ConfigureTlsClient(struct soap* soap, const char* extraCaFile) {
    if (!soap) return SOAP_EOM;
    const char* caFile = (extraCaFile && *extraCaFile) ? extraCaFile : nullptr;
    // Server authentication on and no SSL 3.0: the runtime then checks the host name against
    // the certificate and sends the server name.
    const unsigned short flags = SOAP_SSL_CLIENT | SOAP_SSL_REQUIRE_SERVER_AUTHENTICATION | SOAP_TLSv1;
    const int result = soap_ssl_client_context(soap, flags, nullptr, nullptr, caFile, nullptr, nullptr);
    if (result != SOAP_OK) return result;
    // A CA file is trusted in addition to the system's store, not instead of it.
    if (soap->ctx && SSL_CTX_set_default_verify_paths(soap->ctx) != 1) return SOAP_SSL_ERROR;
    return SOAP_OK;
}

}  // namespace logdesk::service

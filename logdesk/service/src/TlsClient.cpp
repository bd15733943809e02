#include "logdesk/service/TlsClient.h"

#include <openssl/ssl.h>

#include "ContextState.h"

namespace logdesk::service {
namespace {

int RefusedTlsSetUp(struct soap* soap) {
    // The runtime keeps the texts' addresses: the reason lives with the context.
    const detail::ContextState* state = detail::FindState(soap);
    return soap_set_sender_error(soap, "TLS cannot be set up", state ? state->tlsRefusal.c_str() : "", SOAP_SSL_ERROR);
}

}  // namespace

int ConfigureTlsClient(struct soap* soap, const char* extraCaFile) {
    if (!soap) return SOAP_EOM;
    const char* caFile = (extraCaFile && *extraCaFile) ? extraCaFile : nullptr;
    // Server authentication on, TLS 1.2 and 1.3 only (no SSL 3.0): the runtime then checks the
    // host name against the certificate and sends the server name.
    const unsigned short flags = SOAP_SSL_CLIENT | SOAP_SSL_REQUIRE_SERVER_AUTHENTICATION | SOAP_TLSv1_2 | SOAP_TLSv1_3;
    const int result = soap_ssl_client_context(soap, flags, nullptr, nullptr, caFile, nullptr, nullptr);
    if (result != SOAP_OK) return result;
    if (!soap->ctx) return SOAP_SSL_ERROR;
    // Held at 1.2 whatever the runtime's flags would allow.
    if (SSL_CTX_set_min_proto_version(soap->ctx, TLS1_2_VERSION) != 1) return SOAP_SSL_ERROR;
    // A CA file is trusted in addition to the system's store, not instead of it.
    if (SSL_CTX_set_default_verify_paths(soap->ctx) != 1) return SOAP_SSL_ERROR;
    if (detail::ContextState* state = detail::StateOf(soap)) state->trustedCaFile = caFile ? caFile : "";
    return SOAP_OK;
}

std::string TrustedCaFileOf(struct soap* soap) {
    const detail::ContextState* state = soap ? detail::FindState(soap) : nullptr;
    return state ? state->trustedCaFile : std::string();
}

std::string TlsSetUpFailureText(struct soap* soap) {
    if (!soap || !soap->error) return {};
    std::string text;
    if (const char* reason = soap_fault_string(soap)) text = reason;
    if (const char* detail = soap_fault_detail(soap); detail && *detail) text += text.empty() ? detail : std::string(": ") + detail;
    return text;
}

void RefuseTls(struct soap* soap, const std::string& reason) {
    if (!soap) return;
    if (detail::ContextState* state = detail::StateOf(soap)) state->tlsRefusal = reason;
    if (soap->ctx) {
        SSL_CTX_free(soap->ctx);
        soap->ctx = nullptr;
    }
    // The runtime sets TLS up again through this at the first https connection.
    soap->fsslauth = RefusedTlsSetUp;
    soap->error = SOAP_OK;
}

}  // namespace logdesk::service

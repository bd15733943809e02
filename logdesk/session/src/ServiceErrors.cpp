/*
 * Builds the texts of a failed service call in three forms: a one-line form for throwing, a
 * multi-line form for showing, and a verify-failure form that adds gsoap's fault lines. It also
 * throws the one-line form against the session endpoint.
 */
#include "logdesk/session/ServiceErrors.h"

#include <sstream>

#include "logdesk/service/TlsClient.h"
#include "logdesk/session/ServiceSession.h"

namespace logdesk {

std::string ServiceCallErrorText(const std::string& words, int code, const std::string& endpoint) {
    return words + "; gsoap error " + std::to_string(code) + " Endpoint: " + endpoint;
}

std::string ServiceCallShownText(const std::string& words, int code, const std::string& endpoint) {
    return words + "\r\ngsoap error " + std::to_string(code) + "\r\nEndpoint:\r\n" + endpoint;
}

namespace {

// After a TLS failure's fault lines: what the workstation checks and what an operator can set.
constexpr char kTlsChecks[] =
    "The workstation takes a service's TLS only at version 1.2 or later, with a certificate for the "
    "site's host name that chains to an authority it trusts: the system's, or the one whose "
    "certificate file the TrustedCAFile value under HKEY_CURRENT_USER\\Software\\Orvix\\Sonitrak\\"
    "Zodezoviz\\WebService names.\n";

}  // namespace

std::string VerifyFailedText(struct soap* soap, int code, const std::string& endpoint) {
    std::ostringstream fault;
    // A null context adds no fault lines; the rest of the text is still built.
    if (soap) soap_stream_fault(soap, fault);
    std::string checks;
    // Only a TLS failure adds the TLS checks and the CA file the context currently uses.
    if (code == SOAP_SSL_ERROR) {
        checks = kTlsChecks;
        // The authority file it names now, so a wrong one is seen at once.
        if (const std::string caFile = service::TrustedCaFileOf(soap); !caFile.empty())
            checks += "That value names " + caFile + ".\n";
    }
    return "Verify failed\r\ngsoap error " + std::to_string(code) + "\r\n" + fault.str() + checks + "\r\nEndpoint:\r\n" +
           endpoint;
}

void ThrowServiceCallError(const std::string& words, int code) {
    const char* endpoint = g_bstrEndpoint;
    // Before EstablishSession the endpoint is null, and the text ends with an empty endpoint.
    throw std::runtime_error(ServiceCallErrorText(words, code, endpoint ? endpoint : ""));
}

}  // namespace logdesk

#include "logdesk/service/CallLayer.h"

#include <cstring>
#include <string_view>

#include "soapH.h"
#include "HttpHeaders.h"

namespace logdesk::service {
namespace {

constexpr std::string_view kSoap12Envelope = "http://www.w3.org/2003/05/soap-envelope";
constexpr std::string_view kSoap11Envelope = "http://schemas.xmlsoap.org/soap/envelope/";
// HTTP statuses from here on report a failure.
constexpr int kFirstFailureStatus = 300;

// Splits a stored QName into its namespace part and local part. The runtime rewrites a
// prefix it can resolve to the table's prefix and writes an unknown namespace as "URI":local.
bool InEnvelopeNamespace(std::string_view code, std::string_view& local) {
    if (!code.empty() && code.front() == '"') {
        const size_t close = code.find('"', 1);
        if (close == std::string_view::npos || close + 1 >= code.size() || code[close + 1] != ':')
            return false;
        const std::string_view uri = code.substr(1, close - 1);
        local = code.substr(close + 2);
        return uri == kSoap12Envelope || uri == kSoap11Envelope;
    }
    const size_t colon = code.find(':');
    if (colon == std::string_view::npos) {
        local = code;
        return true;
    }
    const std::string_view prefix = code.substr(0, colon);
    local = code.substr(colon + 1);
    // A prefix the table binds to another namespace is not the envelope's; one the runtime could
    // not resolve at all is taken as the envelope's, as the service meant it.
    return !(prefix == "SOAP-ENC" || prefix == "xsi" || prefix == "xsd" || prefix == "ns1");
}

}  // namespace

void PrepareContext(struct soap* soap) {
    if (!soap) return;
    InstallHeaderFilter(soap);
    soap_set_mode(soap, SOAP_C_UTFSTRING);
    // A peer that resets the connection fails the call instead of ending the program.
    soap->socket_flags = MSG_NOSIGNAL;
}

void BeginCall(struct soap* soap) {
    if (!soap) return;
    PrepareContext(soap);
    // The header a reply carried is answered by one empty header in the next request. Freeing
    // the reply's data takes the header object too, so put an empty one back in its place.
    const bool replyHadHeader = soap->header != nullptr;
    soap_destroy(soap);
    soap_end(soap);
    soap->header = replyHadHeader ? soap_new_SOAP_ENV__Header(soap) : nullptr;
}

int FaultResultForCode(const char* code) {
    if (!code) return SOAP_FAULT;
    std::string_view local;
    if (!InEnvelopeNamespace(code, local)) return SOAP_FAULT;
    // SOAP 1.1 codes may be refined with dots ("Client.Authentication").
    local = local.substr(0, local.find('.'));
    if (local == "Receiver" || local == "Server") return SOAP_SVR_FAULT;
    if (local == "Sender" || local == "Client") return SOAP_CLI_FAULT;
    if (local == "MustUnderstand") return SOAP_MUSTUNDERSTAND;
    if (local == "VersionMismatch") return SOAP_VERSIONMISMATCH;
    return SOAP_FAULT;
}

const char* LastFaultCode(const struct soap* soap) {
    if (!soap || !soap->fault) return nullptr;
    const SOAP_ENV__Fault* fault = soap->fault;
    if (fault->SOAP_ENV__Code && fault->SOAP_ENV__Code->SOAP_ENV__Value)
        return fault->SOAP_ENV__Code->SOAP_ENV__Value;
    return fault->faultcode;
}

int EndCall(struct soap* soap, int result) {
    if (!soap || result != SOAP_FAULT) return result;
    const int mapped = FaultResultForCode(LastFaultCode(soap));
    soap->error = mapped;
    return mapped;
}

int ReceiveEmptyResponse(struct soap* soap) {
    if (!soap) return SOAP_EOF;
    // The runtime's own reader skips the body unread, which would leave the header slot as the
    // request before this reply left it.
    soap->error = SOAP_OK;
    soap->header = nullptr;
    if (soap_begin_recv(soap) == SOAP_OK) {
        const int status = soap->status;
        if (soap_envelope_begin_in(soap) == SOAP_OK) (void)soap_recv_header(soap);
        // What the body holds besides is not the caller's: the connection ends with the call. A
        // failure status the runtime let through (400, 500) is the result, as its reader gives it.
        soap->error = status >= kFirstFailureStatus ? status : SOAP_OK;
    } else if (soap->error == SOAP_NO_DATA || soap->error == 202) {
        soap->error = SOAP_OK;
    }
    return soap_closesock(soap);
}

}  // namespace logdesk::service

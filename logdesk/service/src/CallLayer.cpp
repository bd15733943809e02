#include "logdesk/service/CallLayer.h"

#include <cstring>
#include <string_view>

#include "soapH.h"
#include "HttpHeaders.h"
#include "logdesk/service/CallBounds.h"

namespace logdesk::service {
namespace {

constexpr std::string_view kSoap12Envelope = "http://www.w3.org/2003/05/soap-envelope";
constexpr std::string_view kSoap11Envelope = "http://schemas.xmlsoap.org/soap/envelope/";
// HTTP statuses from here on report a failure.
constexpr int kFirstFailureStatus = 300;

constexpr std::string_view kEnvelopePrefix = "SOAP-ENV:";

// The statuses by which a service accepts a one-way call, with or without a body.
bool IsEmptySuccessStatus(int status) { return status == 200 || status == 201 || status == 202 || status == 204; }

// The local name of a fault code that lies in the SOAP envelope namespace; false for any other
// code. The runtime rewrites a prefix bound to the envelope namespace, whatever the service
// called it, to the table's "SOAP-ENV" and writes a namespace it could not place in the table
// as "URI":local. A code without a prefix, or with one the reply never declared, names no
// namespace at all and so is none of the envelope's codes.
bool EnvelopeLocalName(std::string_view code, std::string_view& local) {
    if (code.starts_with(kEnvelopePrefix)) {
        local = code.substr(kEnvelopePrefix.size());
        return true;
    }
    if (!code.starts_with('"')) return false;
    const size_t close = code.find('"', 1);
    if (close == std::string_view::npos || close + 1 >= code.size() || code[close + 1] != ':') return false;
    const std::string_view uri = code.substr(1, close - 1);
    local = code.substr(close + 2);
    return uri == kSoap12Envelope || uri == kSoap11Envelope;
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
    StartCallClock(soap);
}

int FaultResultForCode(const char* code) {
    if (!code) return SOAP_FAULT;
    std::string_view local;
    // Only the envelope's own codes, exactly: a refined code ("Client.Authentication") is
    // another code, and gives 12 like every code the runtime does not know.
    if (!EnvelopeLocalName(code, local)) return SOAP_FAULT;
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
    } else if (soap->error == SOAP_NO_DATA || IsEmptySuccessStatus(soap->error)) {
        // The runtime reports a success status without a body as that status.
        soap->error = SOAP_OK;
    }
    return soap_closesock(soap);
}

}  // namespace logdesk::service

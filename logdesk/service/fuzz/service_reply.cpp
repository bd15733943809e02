// A reply of the back-end service as the client receives it: the HTTP body (its status taken from
// the first byte) read by the generated deserializers through the call layer, with its faults
// classified, for a call with an int result and one with a data set, and as the reply to a
// one-way request.
#include "fake_transport.h"
#include "fuzz_support.h"
#include "logdesk/service/CallLayer.h"
#include "logdesk/service/DataSetReader.h"
#include "logdesk/service/ServiceCalls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int status = data[0] % 2 == 0 ? 200 : 500;
    const std::string body = fuzzing::Text(data + 1, size - 1);
    static const char kType[] = "application/soap+xml; charset=utf-8";
    wiretest::FakeTransport transport(wiretest::FakeTransport::HttpReply(status, kType, body));
    struct soap* soap = transport.soap();

    char username[] = "u";
    char password[] = "p";
    _ns1__Verify verify;
    verify.username = username;
    verify.password = password;
    _ns1__VerifyResponse verified;
    soap_call___ns1__Verify(soap, "http://localhost/service", nullptr, &verify, verified);
    logdesk::service::LastFaultCode(soap);

    transport.SetReply(wiretest::FakeTransport::HttpReply(status, kType, body));
    _ns1__get_all_markets markets;
    _ns1__get_all_marketsResponse response;
    if (soap_call___ns1__get_all_markets(soap, "http://localhost/service", nullptr, &markets, response) == SOAP_OK &&
        response.get_all_marketsResult && response.get_all_marketsResult->__any) {
        logdesk::service::ReadDataSetRows(response.get_all_marketsResult->__any);
    }
    logdesk::service::LastFaultCode(soap);

    // The same body as the reply to a one-way request, whose header the next request answers.
    transport.SetReply(wiretest::FakeTransport::HttpReply(status, kType, body));
    _ns1__insert_productivity_item4 record;
    if (soap_send___ns1__insert_productivity_item4(soap, "http://localhost/service", nullptr, &record) == SOAP_OK)
        logdesk::service::ReceiveEmptyResponse(soap);
    return 0;
}

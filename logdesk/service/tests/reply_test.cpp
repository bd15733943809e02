// Reading replies: results, data sets, faults of either SOAP version under any prefix, HTTP
// failures, and the freeing of each call's decoded data by the next call.

#include <gtest/gtest.h>

#include <string>

#include "fake_transport.h"
#include "logdesk/service/CallLayer.h"
#include "logdesk/service/DataSetReader.h"
#include "logdesk/service/ServiceCalls.h"
#include "wire_cases.h"

namespace wiretest {
namespace {

// The SOAP 1.2 content type; cases pair it or text/xml with the envelope version they carry.
const std::string kXml = "application/soap+xml; charset=utf-8";

// Wraps a body in a SOAP 1.2 envelope under a prefix the caller chooses, so the runtime has to
// recognise the envelope by its namespace, not by a fixed prefix.
std::string Soap12(const std::string& body, const std::string& prefix = "soap") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><" + prefix + ":Envelope xmlns:" + prefix +
           "=\"http://www.w3.org/2003/05/soap-envelope\"><" + prefix + ":Body>" + body + "</" +
           prefix + ":Body></" + prefix + ":Envelope>";
}

// The SOAP 1.1 counterpart, with its own envelope namespace and a declaration without encoding.
std::string Soap11(const std::string& body, const std::string& prefix = "s") {
    return "<?xml version=\"1.0\"?><" + prefix + ":Envelope xmlns:" + prefix +
           "=\"http://schemas.xmlsoap.org/soap/envelope/\"><" + prefix + ":Body>" + body + "</" +
           prefix + ":Body></" + prefix + ":Envelope>";
}

std::string Fault12(const std::string& prefix, const std::string& code) {
    return Soap12("<" + prefix + ":Fault><" + prefix + ":Code><" + prefix + ":Value>" + prefix + ":" +
                      code + "</" + prefix + ":Value></" + prefix + ":Code><" + prefix + ":Reason><" +
                      prefix + ":Text xml:lang=\"en\">went wrong</" + prefix + ":Text></" + prefix +
                      ":Reason></" + prefix + ":Fault>",
                  prefix);
}

// A SOAP 1.1 fault whose faultcode text is given whole.
std::string Fault11Text(const std::string& prefix, const std::string& faultcode) {
    // Unlike the 1.2 form, faultcode and faultstring are unqualified elements, as SOAP 1.1 writes
    // them; only the code text carries a prefix.
    return Soap11("<" + prefix + ":Fault><faultcode>" + faultcode +
                      "</faultcode><faultstring>went wrong</faultstring></" + prefix + ":Fault>",
                  prefix);
}

// Qualifies the code with the envelope's own prefix, so it resolves to the SOAP 1.1 envelope
// namespace.
std::string Fault11(const std::string& prefix, const std::string& code) {
    return Fault11Text(prefix, prefix + ":" + code);
}

// A default namespace declaration on the response element places it and its unprefixed children in
// the service namespace the stubs decode.
const std::string kVerifyNs = "xmlns=\"http://services.sonitrak.example/Sonitrak_DB_WS/\"";

// Returns the stub's result code; VerifyResult is copied out whatever that code is, so a test
// should only trust it after a zero return.
int CallVerify(FakeTransport& transport, int* result = nullptr) {
    _ns1__Verify request;
    request.username = Text("u");
    request.password = Text("p");
    _ns1__VerifyResponse response;
    const int rc = soap_call___ns1__Verify(transport.soap(), kEndpoint, nullptr, &request, response);
    if (result) *result = response.VerifyResult;
    return rc;
}

// The reply cut off right after the given text, as a peer that closes early leaves it.
std::string Truncated(const std::string& reply, const std::string& after) {
    // Example: cutting after "<VerifyResult>5" keeps the HTTP head and the start of the envelope
    // but drops every closing tag, so the stream ends inside an element.
    return reply.substr(0, reply.find(after) + after.size());
}

struct ReplyCase {
    const char* label;
    std::string reply;
    int expected;
};

TEST(Replies, ResultCodesOfFaultsAndHttpFailures) {
    // Each expected value is the stub's return: a fault maps by its Code value, not by HTTP
    // status, so Receiver gives the same result under 500 and 200; a reply holding no SOAP
    // envelope returns its HTTP status, as does a 200 holding another element; letters after the
    // digits and an empty int element each give their own nonzero code.
    const ReplyCase cases[] = {
        {"1.2 Receiver, prefix soap, HTTP 500", FakeTransport::HttpReply(500, kXml, Fault12("soap", "Receiver")), 2},
        {"1.2 Receiver, prefix env, HTTP 200", FakeTransport::HttpReply(200, kXml, Fault12("env", "Receiver")), 2},
        {"1.2 Sender, prefix x", FakeTransport::HttpReply(500, kXml, Fault12("x", "Sender")), 1},
        {"1.2 MustUnderstand", FakeTransport::HttpReply(500, kXml, Fault12("e", "MustUnderstand")), 8},
        {"1.2 VersionMismatch", FakeTransport::HttpReply(500, kXml, Fault12("e", "VersionMismatch")), 39},
        {"1.2 unknown code", FakeTransport::HttpReply(500, kXml, Fault12("e", "Whatever")), 12},
        {"1.1 Server, prefix s", FakeTransport::HttpReply(500, "text/xml", Fault11("s", "Server")), 2},
        {"1.1 Client, prefix soap", FakeTransport::HttpReply(500, "text/xml", Fault11("soap", "Client")), 1},
        // Codes outside the envelope's own forms are codes the runtime does not know.
        {"1.1 dotted Client code", FakeTransport::HttpReply(500, "text/xml", Fault11("soapenv", "Client.Authentication")), 12},
        {"1.1 code without a prefix", FakeTransport::HttpReply(500, "text/xml", Fault11Text("s", "Server")), 12},
        {"1.1 code with an undeclared prefix", FakeTransport::HttpReply(500, "text/xml", Fault11Text("s", "soap:Client")), 12},
        {"1.2 code with an undeclared prefix", FakeTransport::HttpReply(500, kXml,
             Soap12("<e:Fault><e:Code><e:Value>soap:Receiver</e:Value></e:Code></e:Fault>", "e")), 12},
        {"1.1 Server, HTTP 200", FakeTransport::HttpReply(200, "text/xml", Fault11("q", "Server")), 2},
        {"HTTP 404 with HTML", FakeTransport::HttpReply(404, "text/html", "<html><body>Not Found</body></html>"), 404},
        {"HTTP 500 without SOAP", FakeTransport::HttpReply(500, "text/html", "<html>oops</html>"), 500},
        {"HTTP 503 without body", FakeTransport::HttpReply(503, "", ""), 503},
        {"HTTP 200 with empty body", FakeTransport::HttpReply(200, kXml, ""), 200},
        {"HTTP 200 with another element", FakeTransport::HttpReply(200, kXml, Soap12("<Other " + kVerifyNs + "/>")), 200},
        {"empty Body element", FakeTransport::HttpReply(200, kXml, Soap12("")), 0},
        {"truncated reply", Truncated(FakeTransport::HttpReply(200, kXml, Soap12("<VerifyResponse " + kVerifyNs + "><VerifyResult>5</VerifyResult></VerifyResponse>")), "<VerifyResult>5"), -1},
        {"int with letters", FakeTransport::HttpReply(200, kXml, Soap12("<VerifyResponse " + kVerifyNs + "><VerifyResult>4x</VerifyResult></VerifyResponse>")), 4},
        {"empty int", FakeTransport::HttpReply(200, kXml, Soap12("<VerifyResponse " + kVerifyNs + "><VerifyResult/></VerifyResponse>")), 52},
    };
    // A new transport per case keeps one case's reply and decoded data from reaching the next.
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.label);
        FakeTransport transport(c.reply);
        EXPECT_EQ(CallVerify(transport), c.expected);
    }
}

TEST(Replies, IntResultMissingOrPresent) {
    // With a 200 reply the result is decoded: surrounding spaces are trimmed, an unknown element
    // before the result is skipped, a response without the result leaves it 0, and a SOAP 1.1
    // envelope reads the same.
    const std::pair<std::string, int> cases[] = {
        {Soap12("<VerifyResponse " + kVerifyNs + "><VerifyResult> 42 </VerifyResult></VerifyResponse>"), 42},
        {Soap12("<VerifyResponse " + kVerifyNs + "><Extra><x/></Extra><VerifyResult>-1</VerifyResult></VerifyResponse>"), -1},
        {Soap12("<VerifyResponse " + kVerifyNs + "/>"), 0},
        {Soap11("<VerifyResponse " + kVerifyNs + "><VerifyResult>7</VerifyResult></VerifyResponse>"), 7},
    };
    for (const auto& [body, value] : cases) {
        SCOPED_TRACE(body);
        FakeTransport transport(FakeTransport::HttpReply(200, kXml, body));
        int result = -99;
        EXPECT_EQ(CallVerify(transport, &result), 0);
        EXPECT_EQ(result, value);
    }
}

// After a SOAP 1.1 reply the next request is SOAP 1.2 again.
TEST(Replies, NextRequestIsSoap12AfterASoap11Reply) {
    // The first reply is SOAP 1.1; the check is that the runtime does not keep that version for
    // the next request.
    FakeTransport transport(FakeTransport::HttpReply(200, "text/xml",
        Soap11("<VerifyResponse " + kVerifyNs + "><VerifyResult>7</VerifyResult></VerifyResponse>")));
    ASSERT_EQ(CallVerify(transport), 0);
    transport.ClearSent();
    CallVerify(transport);
    const auto request = transport.LastRequest();
    EXPECT_NE(request.body.find("http://www.w3.org/2003/05/soap-envelope"), std::string::npos);
    // Index 2 is Content-Type in the header order the golden test fixes (Host, User-Agent,
    // Content-Type); its SOAP 1.2 form carries the action parameter.
    EXPECT_EQ(request.headers.at(2).rfind("Content-Type: application/soap+xml; charset=utf-8; action=", 0), 0u);
}

// A reply with a SOAP header is answered by one empty header in the next request only.
TEST(Replies, HeaderOfAReplyIsAnsweredByOneEmptyHeader) {
    const std::string verified = "<VerifyResponse " + kVerifyNs + "><VerifyResult>1</VerifyResult></VerifyResponse>";
    const std::string withHeader =
        "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
        "<soap:Header/><soap:Body>" + verified + "</soap:Body></soap:Envelope>";
    // Only the first reply carries an empty soap:Header; the test checks the request before it,
    // the one after it, and the one after that.
    FakeTransport transport(FakeTransport::HttpReply(200, kXml, withHeader));
    auto headerSent = [&] {
        const std::string body = transport.LastRequest().body;
        return body.find("SOAP-ENV:Header") != std::string::npos;
    };
    ASSERT_EQ(CallVerify(transport), 0);
    EXPECT_FALSE(headerSent()) << "the first request carries no header";

    transport.ClearSent();
    transport.SetReply(FakeTransport::HttpReply(200, kXml, Soap12(verified)));
    ASSERT_EQ(CallVerify(transport), 0);
    const std::string body = transport.LastRequest().body;
    // The request following a reply with a header carries an empty SOAP-ENV:Header written with
    // separate start and end tags.
    EXPECT_NE(body.find("<SOAP-ENV:Header></SOAP-ENV:Header>"), std::string::npos) << body;

    transport.ClearSent();
    // The second reply had no header, so the third request has none: the answer to a header lasts
    // exactly one request.
    ASSERT_EQ(CallVerify(transport), 0);
    EXPECT_FALSE(headerSent()) << "a reply without a header leaves none for the next request";
}

// A one-way call's reply counts as any reply: a header in it is answered by the next request,
// and a reply without one leaves none, whatever the reply before it carried.
TEST(Replies, AOneWayCallsReplyDecidesTheHeaderOfTheNextRequest) {
    const std::string verified = "<VerifyResponse " + kVerifyNs + "><VerifyResult>1</VerifyResult></VerifyResponse>";
    const auto withHeader = [](const std::string& body) {
        return "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
               "<soap:Header><Trace xmlns=\"urn:trace\">7</Trace></soap:Header><soap:Body>" +
               body + "</soap:Body></soap:Envelope>";
    };
    // Each step sets its reply, sends, and checks its own request; headerSent depends only on the
    // reply of the step before, e.g. the third step sends a header because the second step's
    // one-way reply carried one.
    struct Step {
        const char* name;
        bool oneWay;
        std::string reply;
        bool headerSent;  // by this step's request
    } steps[] = {
        {"call, its reply with a header", false, FakeTransport::HttpReply(200, kXml, withHeader(verified)), false},
        {"one-way, its reply with a header", true, FakeTransport::HttpReply(200, kXml, withHeader("")), true},
        {"call after it", false, FakeTransport::HttpReply(200, kXml, withHeader(verified)), true},
        {"one-way, its reply empty", true, FakeTransport::HttpReply(202, "", ""), true},
        {"call after it", false, FakeTransport::HttpReply(200, kXml, Soap12(verified)), false},
        {"one-way, its reply an envelope without a header", true, FakeTransport::HttpReply(200, kXml, Soap12("")), false},
    };
    FakeTransport transport;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        transport.ClearSent();
        transport.SetReply(step.reply);
        // A one-way operation is sent with soap_send and its HTTP reply read afterwards by
        // ReceiveEmptyResponse; both must return 0 here.
        if (step.oneWay) {
            _ns1__insert_productivity_item4 request;
            ASSERT_EQ(soap_send___ns1__insert_productivity_item4(transport.soap(), kEndpoint, nullptr, &request), 0);
            // This read is what lets the one-way reply's header, or its absence, decide the next
            // request.
            EXPECT_EQ(logdesk::service::ReceiveEmptyResponse(transport.soap()), 0);
        } else {
            ASSERT_EQ(CallVerify(transport), 0);
        }
        const std::string body = transport.LastRequest().body;
        EXPECT_EQ(body.find("<SOAP-ENV:Header></SOAP-ENV:Header>") != std::string::npos, step.headerSent) << body;
    }
}

TEST(Replies, DataSetRowsArriveWithNonAsciiText) {
    // The result holds a schema followed by a diffgram; the test expects the schema decoded into
    // xsd__schema and the diffgram text passed on through __any.
    const std::string body = Soap12(
        "<get_airplay_with_titles2Response " + kVerifyNs + "><get_airplay_with_titles2Result>"
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" id=\"NewDataSet\"><xs:element name=\"NewDataSet\"/></xs:schema>"
        "<diffgr:diffgram xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"><NewDataSet xmlns=\"\">"
        "<Table><sonitrak_id>11</sonitrak_id><title>Caf\xC3\xA9 \xE2\x99\xAB \xC5\x81\xC3\xB3" "d\xC5\xBA</title></Table>"
        "<Table><sonitrak_id>12</sonitrak_id><title>&lt;b&gt;</title></Table>"
        "</NewDataSet></diffgr:diffgram>"
        "</get_airplay_with_titles2Result></get_airplay_with_titles2Response>");
    FakeTransport transport(FakeTransport::HttpReply(200, kXml, body));
    _ns1__get_airplay_with_titles2 request;
    _ns1__get_airplay_with_titles2Response response;
    ASSERT_EQ(soap_call___ns1__get_airplay_with_titles2(transport.soap(), kEndpoint, nullptr, &request, response), 0);
    ASSERT_NE(response.get_airplay_with_titles2Result, nullptr);
    ASSERT_NE(response.get_airplay_with_titles2Result->xsd__schema, nullptr);
    const auto rows = logdesk::service::ReadDataSetRows(response.get_airplay_with_titles2Result->__any);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Long("sonitrak_id"), 11);
    EXPECT_EQ(rows[0].Text("title"), "Caf\xC3\xA9 \xE2\x99\xAB \xC5\x81\xC3\xB3" "d\xC5\xBA");
    // The escaped &lt;b&gt; arrives as the literal <b>, so entities are resolved by the time rows
    // are read.
    EXPECT_EQ(rows[1].Text("title"), "<b>");
}

// A response element without its result child leaves the result pointer null, so callers must
// check it before reading rows.
TEST(Replies, MissingDataSetLeavesTheResultNull) {
    FakeTransport transport(FakeTransport::HttpReply(200, kXml,
        Soap12("<get_airplay_with_titles2Response " + kVerifyNs + "/>")));
    _ns1__get_airplay_with_titles2 request;
    _ns1__get_airplay_with_titles2Response response;
    ASSERT_EQ(soap_call___ns1__get_airplay_with_titles2(transport.soap(), kEndpoint, nullptr, &request, response), 0);
    EXPECT_EQ(response.get_airplay_with_titles2Result, nullptr);
}

TEST(Replies, DateTimeResults) {
    // Basic and extended forms read alike; an offset is subtracted to get UTC, e.g. 10:20:30+02:00
    // is 7200 seconds before 10:20:30Z, so 1588328430 - 7200 = 1588321230, and the fraction .75 is
    // dropped.
    const std::pair<const char*, time_t> cases[] = {
        {"2020-05-01T10:20:30Z", 1588328430},
        {"20200501T102030Z", 1588328430},
        {"2020-05-01T10:20:30.75+02:00", 1588321230},
        {"2020-05-01T10:20:30+0200", 1588321230},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        FakeTransport transport(FakeTransport::HttpReply(200, kXml, Soap12(
            "<GetEarliestStartTimeForStationResponse " + kVerifyNs + "><GetEarliestStartTimeForStationResult>" +
            text + "</GetEarliestStartTimeForStationResult></GetEarliestStartTimeForStationResponse>")));
        _ns1__GetEarliestStartTimeForStation request;
        _ns1__GetEarliestStartTimeForStationResponse response;
        ASSERT_EQ(soap_call___ns1__GetEarliestStartTimeForStation(transport.soap(), kEndpoint, nullptr, &request, response), 0);
        EXPECT_EQ(response.GetEarliestStartTimeForStationResult, value);
    }
}

TEST(Replies, Base64ResultAcrossLineBreaks) {
    // The CRLF inside the base64 text is skipped: eight characters in two groups of four decode to
    // 3 + 3 = 6 bytes.
    FakeTransport transport(FakeTransport::HttpReply(200, kXml, Soap12(
        "<NR_Get_Audio_From_FingerprintsResponse " + kVerifyNs + "><NR_Get_Audio_From_FingerprintsResult>"
        "AAEC\r\nA/7/</NR_Get_Audio_From_FingerprintsResult></NR_Get_Audio_From_FingerprintsResponse>")));
    _ns1__NR_Get_Audio_From_Fingerprints request;
    _ns1__NR_Get_Audio_From_FingerprintsResponse response;
    ASSERT_EQ(soap_call___ns1__NR_Get_Audio_From_Fingerprints(transport.soap(), kEndpoint, nullptr, &request, response), 0);
    ASSERT_NE(response.NR_Get_Audio_From_FingerprintsResult, nullptr);
    const auto* bytes = response.NR_Get_Audio_From_FingerprintsResult;
    ASSERT_EQ(bytes->__size, 6);
    const unsigned char expected[] = {0, 1, 2, 3, 0xFE, 0xFF};
    EXPECT_EQ(std::vector<unsigned char>(bytes->__ptr, bytes->__ptr + 6),
              std::vector<unsigned char>(expected, expected + 6));
}

TEST(Replies, OneWayOperationsReadAnEmptyResponse) {
    // For one-way calls any 2xx reply returns 0 whatever its body, HTML included; a 500 returns
    // 500 even when it carries a SOAP fault, and 404 returns 404, unlike two-way calls, where a
    // fault is mapped by its code.
    const std::pair<std::string, int> cases[] = {
        {FakeTransport::HttpReply(202, "", ""), 0},
        {FakeTransport::HttpReply(204, "", ""), 0},
        {"HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n", 0},
        {FakeTransport::HttpReply(201, "", ""), 0},
        {FakeTransport::HttpReply(200, "", ""), 0},
        {FakeTransport::HttpReply(200, kXml, ""), 0},
        {FakeTransport::HttpReply(200, kXml, Soap12("")), 0},
        {FakeTransport::HttpReply(200, "text/html", "<html/>"), 0},
        {FakeTransport::HttpReply(500, "text/html", "<html/>"), 500},
        {FakeTransport::HttpReply(500, kXml, Fault12("env", "Receiver")), 500},
        {FakeTransport::HttpReply(404, "text/html", "<html/>"), 404},
    };
    for (const auto& [reply, expected] : cases) {
        SCOPED_TRACE(reply.substr(0, reply.find('\r')));
        FakeTransport transport(reply);
        _ns1__insert_productivity_item5 request;
        ASSERT_EQ(soap_send___ns1__insert_productivity_item5(transport.soap(), kEndpoint, nullptr, &request), 0);
        EXPECT_EQ(logdesk::service::ReceiveEmptyResponse(transport.soap()), expected);
    }
}

// The fault stays readable for the caller's message until the next call begins.
TEST(Replies, FaultTextStaysUntilTheNextCall) {
    // The fault's code and string stay on the context after the failed call, so the caller can
    // build its message from them; the next successful call clears the code.
    FakeTransport transport(FakeTransport::HttpReply(500, kXml, Fault12("env", "Receiver")));
    ASSERT_EQ(CallVerify(transport), 2);
    ASSERT_NE(logdesk::service::LastFaultCode(transport.soap()), nullptr);
    EXPECT_STREQ(soap_fault_string(transport.soap()), "went wrong");
    transport.SetReply(FakeTransport::HttpReply(200, kXml, Soap12("<VerifyResponse " + kVerifyNs + "/>")));
    ASSERT_EQ(CallVerify(transport), 0);
    EXPECT_EQ(logdesk::service::LastFaultCode(transport.soap()), nullptr);
}

TEST(FaultCodes, OnlyTheEnvelopeNamespacesOwnCodesAreClassified) {
    // Only codes qualified with SOAP-ENV, or with an envelope namespace URI in quotes, are
    // classified; any other prefix, no prefix, a dotted subcode or an empty string gives the same
    // result as the unknown code "SOAP-ENV:Other".
    const std::pair<const char*, int> cases[] = {
        {"SOAP-ENV:Receiver", 2}, {"SOAP-ENV:Server", 2}, {"SOAP-ENV:Sender", 1}, {"SOAP-ENV:Client", 1},
        {"SOAP-ENV:MustUnderstand", 8}, {"SOAP-ENV:VersionMismatch", 39}, {"SOAP-ENV:Other", 12},
        {"\"http://www.w3.org/2003/05/soap-envelope\":Receiver", 2},
        {"\"http://schemas.xmlsoap.org/soap/envelope/\":Client", 1},
        {"\"urn:elsewhere\":Server", 12}, {"ns1:Server", 12}, {"Server", 12}, {"soap:Client", 12},
        {"SOAP-ENV:Client.Auth", 12}, {"\"http://schemas.xmlsoap.org/soap/envelope/\":Server.Busy", 12},
        {"", 12},
    };
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(logdesk::service::FaultResultForCode(code), expected);
    }
    // A null code gives the same result as an unknown one.
    EXPECT_EQ(logdesk::service::FaultResultForCode(nullptr), 12);
}

}  // namespace
}  // namespace wiretest

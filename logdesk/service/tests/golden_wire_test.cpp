// What goes on the wire for each request: HTTP request line and header lines, the envelope
// with its namespace declarations, and the request element's children in the service's order.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <set>
#include <string>
#include <vector>

#include "fake_transport.h"
#include "logdesk/service/ServiceCalls.h"
#include "wire_cases.h"

namespace wiretest {
namespace {

using Children = std::vector<std::pair<std::string, std::string>>;

// Holds what the assertions compare: the envelope attributes in order, the body's child names
// followed by the request element's attributes as "@name", and the request's children as name/text
// pairs with each child's attributes inserted right after it as "@name"/value pairs.
struct ParsedBody {
    std::vector<std::pair<std::string, std::string>> envelopeAttributes;
    std::vector<std::string> bodyChildren;
    std::string requestNamespace;
    Children children;
    std::vector<bool> selfClosing;
};

ParsedBody ParseBody(const std::string& body) {
    ParsedBody parsed;
    // Whitespace is preserved so text values are compared exactly as sent.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // A body that fails to parse, or whose root is not the expected envelope, leaves the lists
    // empty, so the later equality checks fail instead of the test crashing.
    if (document.Parse(body.c_str()) != tinyxml2::XML_SUCCESS) return parsed;
    const tinyxml2::XMLElement* envelope = document.RootElement();
    if (!envelope || std::string(envelope->Name()) != "SOAP-ENV:Envelope") return parsed;
    for (const tinyxml2::XMLAttribute* a = envelope->FirstAttribute(); a; a = a->Next())
        parsed.envelopeAttributes.emplace_back(a->Name(), a->Value());
    const tinyxml2::XMLElement* soapBody = envelope->FirstChildElement();
    if (!soapBody) return parsed;
    for (const tinyxml2::XMLElement* e = soapBody->FirstChildElement(); e; e = e->NextSiblingElement())
        parsed.bodyChildren.push_back(e->Name());
    // Only the first body child is read as the request; any extra sibling already shows in
    // bodyChildren and fails its one-element check.
    const tinyxml2::XMLElement* request = soapBody->FirstChildElement();
    if (!request) return parsed;
    // Request attributes go into bodyChildren rather than a list of their own, so one comparison
    // covers both "only child" and "no attribute".
    for (const tinyxml2::XMLAttribute* a = request->FirstAttribute(); a; a = a->Next())
        parsed.bodyChildren.push_back(std::string("@") + a->Name());
    for (const tinyxml2::XMLElement* e = request->FirstChildElement(); e; e = e->NextSiblingElement()) {
        // GetText gives null for an empty element or one whose first child is not text; both are
        // recorded as empty text.
        parsed.children.emplace_back(e->Name(), e->GetText() ? e->GetText() : "");
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next())
            parsed.children.emplace_back(std::string("@") + a->Name(), a->Value());
    }
    return parsed;
}

// The action is the service namespace with the operation name appended; it appears in both the
// Content-Type action parameter and the SOAPAction header.
std::string Action(const std::string& operation) {
    return std::string(logdesk::service::kServiceNamespace) + operation;
}

TEST(GoldenWire, EveryOperationWritesItsRequestAsTheServiceExpects) {
    const std::vector<WireCase> cases = AllWireCases();
    // The count ties the case table to the full operation list, and the set check at the end makes
    // sure no operation is listed twice.
    ASSERT_EQ(cases.size(), 69u);
    std::set<std::string> names;
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.operation);
        names.insert(c.operation);
        // A fresh transport per case keeps each request alone in Sent(); its default reply is an
        // empty 202.
        FakeTransport transport;
        c.send(transport.soap());
        const FakeTransport::Request request = transport.LastRequest();
        EXPECT_EQ(request.requestLine, "POST /Sonitrak_DB_WS/Service1.asmx HTTP/1.1");
        // Headers are compared as an ordered list, so order, spelling and any extra header all
        // matter; Content-Length is checked against the body actually sent.
        const std::vector<std::string> expectedHeaders = {
            "Host: localhost:8080",
            "User-Agent: gSOAP/2.8",
            "Content-Type: application/soap+xml; charset=utf-8; action=\"" + Action(c.operation) + "\"",
            "Content-Length: " + std::to_string(request.body.size()),
            "Connection: close",
            "SOAPAction: \"" + Action(c.operation) + "\"",
        };
        EXPECT_EQ(request.headers, expectedHeaders);

        // rfind starting at position 0 can only match at the start, so this asserts the body
        // begins with the XML declaration.
        EXPECT_EQ(request.body.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
        const ParsedBody body = ParseBody(request.body);
        const std::vector<std::pair<std::string, std::string>> namespaces = {
            {"xmlns:SOAP-ENV", "http://www.w3.org/2003/05/soap-envelope"},
            {"xmlns:SOAP-ENC", "http://www.w3.org/2003/05/soap-encoding"},
            {"xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance"},
            {"xmlns:xsd", "http://www.w3.org/2001/XMLSchema"},
            {"xmlns:ns1", logdesk::service::kServiceNamespace},
        };
        EXPECT_EQ(body.envelopeAttributes, namespaces);
        // The request element is the body's only child and carries no attribute.
        EXPECT_EQ(body.bodyChildren, std::vector<std::string>{"ns1:" + c.operation});
        Children expected;
        // Expected children get the ns1 prefix, which the envelope binds to the service namespace.
        for (const auto& [name, text] : c.children) expected.emplace_back("ns1:" + name, text);
        EXPECT_EQ(body.children, expected);
    }
    EXPECT_EQ(names.size(), 69u);
}

// The same request sent twice gives the same bytes (the length pass and the send pass agree,
// and nothing of the first call leaks into the second).
TEST(GoldenWire, RequestsAreRepeatable) {
    // One context serves both calls, so state left by the first would show as a byte difference;
    // two connects show that each call opened its own connection.
    FakeTransport transport;
    _ns1__load_admin_id_value request;
    request.username = Text("user");
    request.password = Text("pw");
    request.parameter_name_parm = Text("spot_progid");
    _ns1__load_admin_id_valueResponse response;
    soap_call___ns1__load_admin_id_value(transport.soap(), kEndpoint, nullptr, &request, response);
    const std::string first = transport.Sent();
    transport.ClearSent();
    soap_call___ns1__load_admin_id_value(transport.soap(), kEndpoint, nullptr, &request, response);
    EXPECT_EQ(transport.Sent(), first);
    EXPECT_EQ(transport.Connects(), 2);
}

struct StringCase {
    const char* label;
    const char* value;      // null: member left out
    const char* expected;   // the element as written, or null when absent
};

TEST(GoldenWire, StringMembersAreOmittedEmptyOrEscapedUtf8) {
    const StringCase cases[] = {
        {"null string is left out", nullptr, nullptr},
        {"empty string is an empty element", "", "<ns1:newPassword/>"},
        {"markup is escaped", "a<b>&c", "<ns1:newPassword>a&lt;b&gt;&amp;c</ns1:newPassword>"},
        {"UTF-8 text passes unchanged", "Zo\xC3\xA9 \xC5\x81\xC3\xB3" "d\xC5\xBA",
         "<ns1:newPassword>Zo\xC3\xA9 \xC5\x81\xC3\xB3" "d\xC5\xBA</ns1:newPassword>"},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.label);
        FakeTransport transport;
        _ns1__ChangeUserPassword request;
        request.username = Text("u");
        request.password = Text("p");
        // The generated member is a plain char pointer while the cases hold string literals, hence
        // the const_cast.
        request.newPassword = const_cast<char*>(c.value);
        _ns1__ChangeUserPasswordResponse response;
        soap_call___ns1__ChangeUserPassword(transport.soap(), kEndpoint, nullptr, &request, response);
        const std::string body = transport.LastRequest().body;
        if (c.expected) {
            EXPECT_NE(body.find(c.expected), std::string::npos) << body;
        } else {
            // For a null member no element of that name may appear, and the request element must
            // close right after password.
            EXPECT_EQ(body.find("newPassword"), std::string::npos) << body;
            EXPECT_NE(body.find("<ns1:password>p</ns1:password></ns1:ChangeUserPassword>"), std::string::npos);
        }
    }
}

TEST(GoldenWire, HostLineNamesThePortOnlyWhenItIsNotTheSchemeDefault) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://svc.example/Sonitrak_DB_WS/Service1.asmx", "Host: svc.example"},
        {"http://svc.example:80/Sonitrak_DB_WS/Service1.asmx", "Host: svc.example"},
        {"http://svc.example:8080/Sonitrak_DB_WS/Service1.asmx", "Host: svc.example:8080"},
    };
    for (const auto& [endpoint, host] : cases) {
        SCOPED_TRACE(endpoint);
        FakeTransport transport;
        _ns1__Verify request;
        _ns1__VerifyResponse response;
        soap_call___ns1__Verify(transport.soap(), endpoint, nullptr, &request, response);
        const auto headers = transport.LastRequest().headers;
        ASSERT_FALSE(headers.empty());
        // front() is the Host line, as the golden test fixes Host as the first header.
        EXPECT_EQ(headers.front(), host);
    }
}

// A site that ends in "/" gives "//" in the path, and the path goes out as given.
TEST(GoldenWire, DoubleSlashInTheEndpointPathIsKept) {
    FakeTransport transport;
    _ns1__Verify request;
    _ns1__VerifyResponse response;
    soap_call___ns1__Verify(transport.soap(), "http://svc.example//Sonitrak_DB_WS/Service1.asmx", nullptr, &request, response);
    EXPECT_EQ(transport.LastRequest().requestLine, "POST //Sonitrak_DB_WS/Service1.asmx HTTP/1.1");
}

}  // namespace
}  // namespace wiretest

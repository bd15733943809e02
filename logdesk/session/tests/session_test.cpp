// The service session: context, endpoint and the callers' error texts.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string_view>

#include "fake_transport.h"
#include "logdesk/service/ServiceCalls.h"
#include "logdesk/session/ServiceErrors.h"
#include "logdesk/session/ServiceSession.h"
#include "winreg.h"

namespace {

TEST(ServiceSession, EndpointIsTheSiteFollowedByThePath) {
    // The site is joined to the path just as written, so a site that ends in a slash gives a
    // doubled slash before Sonitrak_DB_WS.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"https://svc.example", "https://svc.example/Sonitrak_DB_WS/Service1.asmx"},
        {u"https://svc.example/", "https://svc.example//Sonitrak_DB_WS/Service1.asmx"},
    };
    for (const auto& [site, endpoint] : cases) {
        // Each EstablishSession call replaces the session globals, so every case is checked
        // against its own site and endpoint.
        logdesk::EstablishSession(_bstr_t(site), _bstr_t(u"user"), _bstr_t(u"pw"));
        EXPECT_STREQ(static_cast<const char*>(g_bstrEndpoint), endpoint);
        EXPECT_EQ(g_bstrServiceSite, _bstr_t(site));
    }
    // Only the password changes; the user name kept is the one given to the last EstablishSession
    // above.
    logdesk::ReplaceSessionPassword(_bstr_t(u"new"));
    EXPECT_EQ(g_bstrPassword, _bstr_t(u"new"));
    EXPECT_EQ(g_bstrUserName, _bstr_t(u"user"));
}

TEST(ServiceSession, TheStartUpContextIsTheCallsAndSpeaksTheServicesForm) {
    logdesk::SoapContextOwner owner = logdesk::CreateServiceContext();
    ASSERT_TRUE(owner);
    // The context that is created is also the global one that callers use, so g_pSoap must point
    // at it until it is detached.
    EXPECT_EQ(g_pSoap, owner.get());
    // Prepared as every call needs it: narrow text as UTF-8, no SIGPIPE from a peer that hangs
    // up, and the service's namespace for the "ns1" prefix.
    EXPECT_NE(owner->mode & SOAP_C_UTFSTRING, 0);
    EXPECT_EQ(owner->socket_flags, MSG_NOSIGNAL);
    const char* serviceNamespace = nullptr;
    // The namespace table ends at an entry whose id is null. The walk stops there and keeps the
    // last "ns1" entry it meets.
    for (const Namespace* entry = owner->namespaces; entry && entry->id; ++entry)
        if (std::string_view(entry->id) == "ns1") serviceNamespace = entry->ns;
    ASSERT_NE(serviceNamespace, nullptr);
    EXPECT_STREQ(serviceNamespace, logdesk::service::kServiceNamespace);
    // Shut-down lets go of it before the context is freed.
    logdesk::DetachServiceContext();
    EXPECT_EQ(g_pSoap, nullptr);
}

TEST(ServiceSession, AnUnreadableCaFileRefusesEveryHttpsCallSayingWhy) {
    ASSERT_EQ(platform::RegistryWriteString(HKEY_CURRENT_USER, logdesk::kWebServiceKey,
                                            logdesk::kTrustedCaFileValue, u"/nonexistent/ca.pem"), 0);
    // The setting is read back as the same string the registry holds; the file is only opened when
    // TLS is set up.
    EXPECT_EQ(logdesk::TrustedCaFileSetting(), "/nonexistent/ca.pem");
    logdesk::SoapContextOwner owner = logdesk::CreateServiceContext();
    ASSERT_TRUE(owner);
    // A listener that takes the connection: only TLS can refuse the call.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string endpoint = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/e";
    _ns1__Verify request;
    _ns1__VerifyResponse response;
    // The kernel completes the TCP connection into the listener's queue without any accept, so the
    // call gets as far as setting up TLS.
    const int code = soap_call___ns1__Verify(owner.get(), endpoint.c_str(), nullptr, &request, response);
    EXPECT_EQ(code, SOAP_SSL_ERROR);
    const std::string text = logdesk::VerifyFailedText(owner.get(), code, endpoint.c_str());
    EXPECT_NE(text.find("\"TLS cannot be set up\""), std::string::npos) << text;
    EXPECT_NE(text.find("/nonexistent/ca.pem"), std::string::npos) << text;
    // What is checked and what to set follow the fault.
    EXPECT_NE(text.find("TLS only at version 1.2 or later, with a certificate for the site's host name that chains"),
              std::string::npos) << text;
    // The text ends with the registry key's path, then a blank line, then the endpoint on its own
    // line.
    EXPECT_TRUE(text.ends_with("Sonitrak\\Zodezoviz\\WebService names.\n\r\nEndpoint:\r\n" + endpoint)) << text;
    ::close(listener);
    logdesk::DetachServiceContext();
}

TEST(ServiceErrors, Texts) {
    // This form keeps everything on one line, joined by "; " and " Endpoint: ". The form below
    // puts each part on its own line, separated by CR LF.
    EXPECT_EQ(logdesk::ServiceCallErrorText("Could not load stations", 404, "http://h/e"),
              "Could not load stations; gsoap error 404 Endpoint: http://h/e");
    EXPECT_EQ(logdesk::ServiceCallShownText("Could not untitle", 2, "http://h/e"),
              "Could not untitle\r\ngsoap error 2\r\nEndpoint:\r\nhttp://h/e");
    logdesk::EstablishSession(_bstr_t(u"http://h"), _bstr_t(u"u"), _bstr_t(u"p"));
    try {
        logdesk::ThrowServiceCallError("Words", 28);
        // This is reached only if no exception was thrown.
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Words; gsoap error 28 Endpoint: http://h/Sonitrak_DB_WS/Service1.asmx");
    }
}

TEST(ServiceErrors, VerifyFailedCarriesTheFaultLines) {
    // The fake transport answers with HTTP 500 and a SOAP 1.2 Sender fault whose reason is "Bad
    // login".
    wiretest::FakeTransport transport(wiretest::FakeTransport::HttpReply(500, "application/soap+xml",
        "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><e:Fault>"
        "<e:Code><e:Value>e:Sender</e:Value></e:Code><e:Reason><e:Text xml:lang=\"en\">Bad login</e:Text></e:Reason>"
        "</e:Fault></e:Body></e:Envelope>"));
    _ns1__Verify request;
    _ns1__VerifyResponse response;
    const int code = soap_call___ns1__Verify(transport.soap(), "http://h/e", nullptr, &request, response);
    // The test expects this Sender fault to come back as code 1.
    ASSERT_EQ(code, 1);
    const std::string text = logdesk::VerifyFailedText(transport.soap(), code, "http://h/e");
    // rfind at position 0 checks the prefix. The fault code's "e:" prefix shows up as SOAP-ENV in
    // the text.
    EXPECT_EQ(text.rfind("Verify failed\r\ngsoap error 1\r\nSOAP 1.2 fault SOAP-ENV:Sender", 0), 0u) << text;
    EXPECT_NE(text.find("\"Bad login\"\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\n\r\nEndpoint:\r\nhttp://h/e")) << text;
}

}  // namespace

#pragma once
// The service session of the workstation: the one SOAP context of the process and the site,
// endpoint, user name and password of the login, read by every caller of the service.

#include <memory>
#include <string>

#include "comutil.h"
#include "logdesk/service/CallBounds.h"
#include "stdsoap2.h"

// The one context through which every service call of the process goes (not owning); null
// before start-up creates it and after shut-down begins.
extern struct soap* g_pSoap;
// Set once after the login (the password again after a password change); null until then.
extern _bstr_t g_bstrServiceSite;
extern _bstr_t g_bstrEndpoint;
extern _bstr_t g_bstrUserName;
extern _bstr_t g_bstrPassword;

namespace logdesk {

// The session's user name and password as a request's credential members.
template <class Request>
void SetCredentials(Request& request) {
    request.username = static_cast<char*>(g_bstrUserName);
    request.password = static_cast<char*>(g_bstrPassword);
}

// The path the endpoint adds to the service site, by plain concatenation.
inline constexpr const char16_t* kServiceEndpointPath = u"/Sonitrak_DB_WS/Service1.asmx";

// Registry location of the workstation's web-service settings (current user).
inline constexpr const char16_t* kWebServiceKey = u"Software\\Orvix\\Sonitrak\\Zodezoviz\\WebService";
// A value under that key naming a CA file trusted besides the system's store, for a service
// whose certificate comes from a private authority.
inline constexpr const char16_t* kTrustedCaFileValue = u"TrustedCAFile";
// DWORD values under that key that change the bounds of every service call (see the README);
// a missing value, or one outside its range, leaves the default.
inline constexpr const char16_t* kConnectTimeoutValue = u"ConnectTimeoutSeconds";
inline constexpr const char16_t* kSendReceiveTimeoutValue = u"SendReceiveTimeoutSeconds";
inline constexpr const char16_t* kCallTimeoutValue = u"CallTimeoutSeconds";
inline constexpr const char16_t* kMaxReplySizeValue = u"MaxReplyMegabytes";

// Runs soap_destroy, soap_end and soap_free in that order.
struct SoapContextDeleter {
    void operator()(struct soap* soap) const noexcept;
};
using SoapContextOwner = std::unique_ptr<struct soap, SoapContextDeleter>;

// Start-up: creates the context with the runtime's defaults and the service's namespace table,
// bounds its calls by the bound settings, makes it a TLS client that verifies the server (with
// the CA file setting, if any), and points g_pSoap at it. A TLS set-up failure is not reported
// here: every https call then fails with code 30 and a fault that says why.
SoapContextOwner CreateServiceContext();

// The CA file setting; empty when unset.
std::string TrustedCaFileSetting();

// The bounds of every service call: the defaults, changed by the values under kWebServiceKey.
// A value that is not a REG_DWORD, or is outside its range, keeps the default and is reported in
// the event log each time the bounds are read (once, at start).
service::CallBounds ServiceCallBoundsSetting();

// After a successful login: site, endpoint (site + path), user name and password.
void EstablishSession(const _bstr_t& site, const _bstr_t& userName, const _bstr_t& password);

// After the service has accepted a new password.
void ReplaceSessionPassword(const _bstr_t& password);

// Shut-down's first step: no caller may reach the context any more.
void DetachServiceContext() noexcept;

}  // namespace logdesk

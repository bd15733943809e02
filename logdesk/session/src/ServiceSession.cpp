#include "logdesk/session/ServiceSession.h"

#include "logdesk/service/CallLayer.h"
#include "logdesk/service/TlsClient.h"
#include "utf.h"
#include "winreg.h"

struct soap* g_pSoap = nullptr;
_bstr_t g_bstrServiceSite;
_bstr_t g_bstrEndpoint;
_bstr_t g_bstrUserName;
_bstr_t g_bstrPassword;

namespace logdesk {

void SoapContextDeleter::operator()(struct soap* soap) const noexcept {
    if (!soap) return;
    soap_destroy(soap);
    soap_end(soap);
    soap_free(soap);
}

std::string TrustedCaFileSetting() {
    const auto value = platform::RegistryReadString(HKEY_CURRENT_USER, kWebServiceKey, kTrustedCaFileValue);
    return value ? platform::Utf16ToUtf8(*value) : std::string();
}

SoapContextOwner CreateServiceContext() {
    SoapContextOwner owner(soap_new());
    if (!owner) return owner;
    service::PrepareContext(owner.get());
    const std::string caFile = TrustedCaFileSetting();
    // Not examined: a context without TLS still serves http, and an https call then fails
    // with the runtime's TLS error.
    service::ConfigureTlsClient(owner.get(), caFile.c_str());
    g_pSoap = owner.get();
    return owner;
}

void EstablishSession(const _bstr_t& site, const _bstr_t& userName, const _bstr_t& password) {
    g_bstrServiceSite = site;
    g_bstrEndpoint = site + _bstr_t(kServiceEndpointPath);
    g_bstrUserName = userName;
    g_bstrPassword = password;
}

void ReplaceSessionPassword(const _bstr_t& password) { g_bstrPassword = password; }

void DetachServiceContext() noexcept { g_pSoap = nullptr; }

}  // namespace logdesk

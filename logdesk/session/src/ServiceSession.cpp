/*
 * Defines the process-wide SOAP context pointer and login credentials, and creates the context at
 * start-up from settings under the current user's web-service key. CreateServiceContext must run
 * before any call and returns the context's owner. EstablishSession fills the credentials after
 * login. DetachServiceContext clears g_pSoap so that the owner can then be released without
 * callers reaching a freed context.
 */
#include "logdesk/session/ServiceSession.h"

#include "logdesk/service/CallLayer.h"
#include "logdesk/service/TlsClient.h"
#include "nfutil/event_log_reporter.h"
#include "utf.h"
#include "wineventlog.h"
#include "winreg.h"

struct soap* g_pSoap = nullptr;
_bstr_t g_bstrServiceSite;
_bstr_t g_bstrEndpoint;
_bstr_t g_bstrUserName;
_bstr_t g_bstrPassword;

namespace logdesk {

// Tolerates null, since CreateServiceContext can return an empty owner.
void SoapContextDeleter::operator()(struct soap* soap) const noexcept {
    if (!soap) return;
    soap_destroy(soap);
    soap_end(soap);
    soap_free(soap);
}

namespace {

// The largest values a bound setting takes: an hour, and a reply of 2 GiB.
constexpr DWORD kLongestSeconds = 3600;
constexpr DWORD kLargestReplyMegabytes = 2048;

// Said in the event log, as the setting is otherwise kept from taking effect without a word.
void ReportIgnoredSetting(const char16_t* name, const std::string& why, long fallback) {
    LogToEventLog(EVENTLOG_WARNING_TYPE, __FILE__, __LINE__,
                  "The setting %s under HKEY_CURRENT_USER\\%s %s, so the workstation keeps its default of %s.",
                  platform::Utf16ToUtf8(name).c_str(), platform::Utf16ToUtf8(kWebServiceKey).c_str(), why.c_str(),
                  std::to_string(fallback).c_str());
}

// A DWORD setting from 1 to `largest`, or `fallback` when it is missing, of another type or
// outside that range; the last two are reported.
template <class T>
T BoundSetting(const char16_t* name, T fallback, DWORD largest) {
    // This first read passes no buffer and accepts any type, only to learn whether the value
    // exists and what type it has. A missing key or value falls back without a report.
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kWebServiceKey, name, RRF_RT_ANY, &type, nullptr, &size) != ERROR_SUCCESS)
        return fallback;
    DWORD value = 0;
    // Reset because the first read stored the value's actual size there.
    size = sizeof value;
    if (type != REG_DWORD ||
        RegGetValueW(HKEY_CURRENT_USER, kWebServiceKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
        ReportIgnoredSetting(name, "is not a REG_DWORD value (set it with /t REG_DWORD)", static_cast<long>(fallback));
        return fallback;
    }
    // Zero counts as out of range. A ConnectTimeoutSeconds of 0 or of 5000 is reported as outside
    // 1 to 3600, and the default is kept.
    if (value >= 1 && value <= largest) return static_cast<T>(value);
    ReportIgnoredSetting(name, "is " + std::to_string(value) + ", outside 1 to " + std::to_string(largest),
                         static_cast<long>(fallback));
    return fallback;
}

}  // namespace

// Each field's CallBounds default serves as its fallback, and T follows that field's type.
service::CallBounds ServiceCallBoundsSetting() {
    service::CallBounds bounds;
    bounds.connectSeconds = BoundSetting(kConnectTimeoutValue, bounds.connectSeconds, kLongestSeconds);
    bounds.sendReceiveSeconds = BoundSetting(kSendReceiveTimeoutValue, bounds.sendReceiveSeconds, kLongestSeconds);
    bounds.callSeconds = BoundSetting(kCallTimeoutValue, bounds.callSeconds, kLongestSeconds);
    bounds.maxReplyMegabytes = BoundSetting(kMaxReplySizeValue, bounds.maxReplyMegabytes, kLargestReplyMegabytes);
    return bounds;
}

std::string TrustedCaFileSetting() {
    const auto value = platform::RegistryReadString(HKEY_CURRENT_USER, kWebServiceKey, kTrustedCaFileValue);
    return value ? platform::Utf16ToUtf8(*value) : std::string();
}

// A failed allocation or a failed BoundCalls returns an empty owner and leaves g_pSoap untouched;
// the deleter frees any context already created.
SoapContextOwner CreateServiceContext() {
    SoapContextOwner owner(soap_new());
    if (!owner) return owner;
    service::PrepareContext(owner.get());
    if (!service::BoundCalls(owner.get(), ServiceCallBoundsSetting())) return nullptr;
    const std::string caFile = TrustedCaFileSetting();
    // A context without TLS still serves http; every https call fails at once, saying why.
    if (service::ConfigureTlsClient(owner.get(), caFile.c_str()) != SOAP_OK) {
        std::string reason = service::TlsSetUpFailureText(owner.get());
        // Example: a set-up failure text X with TrustedCAFile ca.pem becomes "X; the TrustedCAFile
        // setting names ca.pem".
        if (!caFile.empty()) reason += (reason.empty() ? "" : "; ") + std::string("the TrustedCAFile setting names ") + caFile;
        service::RefuseTls(owner.get(), reason);
    }
    // g_pSoap only borrows the context, and it is published last, after every setting has been
    // applied.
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

// Only clears the pointer; the context lives until the owner returned by CreateServiceContext is
// destroyed.
void DetachServiceContext() noexcept { g_pSoap = nullptr; }

}  // namespace logdesk

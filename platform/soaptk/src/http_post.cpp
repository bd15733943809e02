/*
 * Sends one SOAP POST with libcurl and turns the outcome into an HttpReply. It sets the headers,
 * the body, a reply size cap and a timeout, verifies TLS (optionally with an extra CA file named
 * in the current user's registry), and picks the proxy either from the request or from the
 * platform's proxy settings. Curl failures are mapped to HRESULTs and readable messages. A reply
 * is accepted when its status is 2xx or when it looks like a SOAP envelope. HttpSession
 * initialises curl globally once per process, keeps a single easy handle, and resets it before
 * each request.
 */
#include "http_post.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <mutex>
#include <string_view>

#include "platform_net.h"
#include "soaptk.h"
#include "utf.h"
#include "winreg.h"

namespace platform::soaptk {
namespace {

constexpr HRESULT kRefused = static_cast<HRESULT>(0x8007274D);        // WSAECONNREFUSED
constexpr HRESULT kHostUnknown = static_cast<HRESULT>(0x80072AF9);    // WSAHOST_NOT_FOUND
constexpr HRESULT kTimedOut = static_cast<HRESULT>(0x800705B4);       // ERROR_TIMEOUT
constexpr HRESULT kUntrusted = static_cast<HRESULT>(0x800B0109);      // CERT_E_UNTRUSTEDROOT
constexpr HRESULT kTooLarge = static_cast<HRESULT>(0x800700DF);       // ERROR_FILE_TOO_LARGE
constexpr HRESULT kCutShort = static_cast<HRESULT>(0x80070026);       // ERROR_HANDLE_EOF
constexpr HRESULT kHttpStatus = static_cast<HRESULT>(0x80072F78);     // ERROR_HTTP_INVALID_SERVER_RESPONSE

// Filled by Collect during a transfer. tooLarge tells Post that the transfer stopped because of
// the size cap.
struct Received {
    std::string body;
    bool tooLarge = false;
};

// The size is checked before appending, so body never grows past kMaxSoapReplyBytes. Returning 0
// (less than length) makes curl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* received = static_cast<Received*>(user);
    const size_t length = size * count;
    if (received->body.size() + length > kMaxSoapReplyBytes) {
        received->tooLarge = true;
        return 0;  // ends the transfer
    }
    received->body.append(data, length);
    return length;
}

// Adds the system's store to the workstation's CA file, which curl has already loaded. The system's
// store may be missing (a machine without ca-certificates): that adds nothing and is no failure, so
// the CA file alone is then trusted.
CURLcode AddSystemStore(CURL*, void* sslContext, void*) {
    // The return value is ignored, so a missing system store adds nothing and still returns
    // CURLE_OK.
    SSL_CTX_set_default_verify_paths(static_cast<SSL_CTX*>(sslContext));
    return CURLE_OK;
}

// The proxy for the URL's scheme from a WinINet list ("http=h:p https=h:p socks=h:p" or "h:p").
std::string ProxyFromList(const std::string& list, bool https) {
    std::string plain;
    std::string socks;
    std::string forScheme;
    size_t start = 0;
    while (start < list.size()) {
        // Entries are separated by spaces or semicolons.
        size_t end = list.find_first_of(" ;", start);
        if (end == std::string::npos) end = list.size();
        const std::string entry = list.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) continue;
        const size_t equals = entry.find('=');
        if (equals == std::string::npos) {
            // The first plain "h:p" entry wins, while a later scheme entry overwrites an earlier
            // one.
            if (plain.empty()) plain = entry;
            continue;
        }
        const std::string scheme = entry.substr(0, equals);
        const std::string address = entry.substr(equals + 1);
        if (scheme == (https ? "https" : "http")) forScheme = address;
        if (scheme == "socks") socks = "socks4a://" + address;
    }
    if (!forScheme.empty()) return forScheme;
    if (!plain.empty()) return plain;
    return socks;
}

// The bypass list in curl's form: comma-separated host names; "<local>" stands for loopback.
std::string NoProxyFromList(const std::string& list) {
    std::string out;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find_first_of(" ;,", start);
        if (end == std::string::npos) end = list.size();
        std::string entry = list.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) continue;
        if (entry == "<local>") entry = "localhost,127.0.0.1";
        if (!out.empty()) out += ',';
        out += entry;
    }
    return out;
}

// Any curl code not listed here becomes E_FAIL.
HRESULT ErrorOf(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_CONNECT: return kRefused;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return kHostUnknown;
        case CURLE_OPERATION_TIMEDOUT: return kTimedOut;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CONNECT_ERROR: return kUntrusted;
        case CURLE_FILESIZE_EXCEEDED: return kTooLarge;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING: return kCutShort;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return E_INVALIDARG;
        default: return E_FAIL;
    }
}

// The address without its query, for messages.
std::string Shown(const std::string& url) { return url.substr(0, url.find('?')); }

// Only searches the text for both substrings and does not parse it.
bool LooksLikeSoapEnvelope(const std::string& body) {
    return body.find("http://schemas.xmlsoap.org/soap/envelope/") != std::string::npos &&
           body.find("Envelope") != std::string::npos;
}

}  // namespace

// call_once runs the global initialisation once even when sessions are created on several threads.
// If curl_easy_init fails, curl_ stays null and Post reports E_OUTOFMEMORY.
HttpSession::HttpSession() {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    curl_ = curl_easy_init();
}

HttpSession::~HttpSession() {
    if (curl_) curl_easy_cleanup(curl_);
}

HttpReply HttpSession::Post(const HttpRequest& request) {
    HttpReply reply;
    if (!curl_) {
        reply.error = E_OUTOFMEMORY;
        reply.message = u"The HTTP client could not be started.";
        return reply;
    }
    CURL* curl = curl_;
    // The reset clears the options left by the previous request, while the handle keeps its open
    // connections for reuse.
    curl_easy_reset(curl);
    Received received;
    char errorText[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Other schemes fail with CURLE_UNSUPPORTED_PROTOCOL, which ErrorOf turns into E_INVALIDARG.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // curl does not copy the body, so request.body must stay alive until curl_easy_perform
    // returns, which it does for this call.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    struct curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: text/xml; charset=utf-8");
    const std::string action = "SOAPAction: \"" + request.soapAction + "\"";
    headers = curl_slist_append(headers, action.c_str());
    // An empty "Expect:" header stops curl from waiting for 100-continue before it sends the body.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    // This refuses a reply whose announced length is too large. Collect covers replies that
    // announce no length.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxSoapReplyBytes));
    // A timeout of 0 or less sets no limit.
    if (request.timeoutMs > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));

    // TLS: always verify the certificate and the host name; curl sends SNI for host names.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // A value of 2 requires the certificate to match the host name.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string caFile =
        Utf16ToUtf8(RegistryReadString(HKEY_CURRENT_USER, kTrustedCaFileKey, kTrustedCaFileValue).value_or(u""));
    if (!caFile.empty()) {
        // The CA file is curl's bundle (one that cannot be read fails the call), the system's store
        // is added to it: curl's own default bundle, when missing, would fail the call before the
        // CA file were ever consulted.
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, AddSystemStore);
    }

    std::string proxy = request.proxy;
    std::string noProxy;
    std::string proxyUser;
    std::string proxyPassword;
    if (request.currentUserProxy) {
        const ProxySettings settings = CurrentProxySettings();
        proxy.clear();
        // The proxy list is used only when access_type is 3. Otherwise proxy stays empty and the
        // request goes out directly.
        if (settings.access_type == 3) {
            // rfind with position 0 tests whether the URL starts with "https:".
            proxy = ProxyFromList(Utf16ToUtf8(settings.proxy), request.url.rfind("https:", 0) == 0);
            noProxy = NoProxyFromList(Utf16ToUtf8(settings.proxy_bypass));
            proxyUser = Utf16ToUtf8(settings.user_name);
            proxyPassword = Utf16ToUtf8(settings.password);
        }
    }
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());  // "" also ignores the environment
    if (!proxy.empty()) {
        if (!noProxy.empty()) curl_easy_setopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
        if (!proxyUser.empty()) {
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.c_str());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPassword.c_str());
        }
    }

    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    // The status is read even after a failure, and stays 0 when no response arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    const std::string where = Shown(request.url);
    // Checked before the curl code, because Collect's abort shows up as a write error rather than
    // CURLE_FILESIZE_EXCEEDED.
    if (received.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        reply.error = kTooLarge;
        reply.message = Utf8ToUtf16("The reply of " + where + " is larger than " +
                                    std::to_string(kMaxSoapReplyBytes >> 20) + " MB and was refused.");
        return reply;
    }
    if (code != CURLE_OK) {
        reply.error = ErrorOf(code);
        reply.message = Utf8ToUtf16("The service at " + where + " could not be reached: " +
                                    (errorText[0] ? std::string(errorText) : curl_easy_strerror(code)));
        return reply;
    }
    reply.body = std::move(received.body);
    if (reply.status >= 200 && reply.status < 300) return reply;
    // A SOAP fault travels with an error status (500); it is the reader's to find.
    if (LooksLikeSoapEnvelope(reply.body)) return reply;
    // Any other status without an envelope is an error, and the body is cleared so the connector
    // gets no reply stream from it.
    reply.error = kHttpStatus;
    reply.message = Utf8ToUtf16("The service at " + where + " answered HTTP " + std::to_string(reply.status) +
                                " without a SOAP reply.");
    reply.body.clear();
    return reply;
}

}  // namespace platform::soaptk

/*
 * Builds SOAP 1.2 requests with tinyxml2 and posts them with libcurl to the service path under the
 * account's site. Post returns either the reply body with its HTTP status, or a readable error and
 * no body. FetchAirplays hands the body to ParseAirplayReply, and FetchStationName hands it to
 * ParseStationName. Each post uses its own easy handle after a one-time global init, caps the
 * reply size, and turns certificate failures into text that names the trusted-authority setting.
 * The error texts built here name the site and certificate file, never the user name or password.
 */
#include "airplay_client.h"

#include <curl/curl.h>
#include <tinyxml2.h>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "service_time.h"
#include "settings.h"
#include "station_names.h"
#include "utf.h"

namespace dayview {
namespace {

// Appended to account.site to form the request URL, so the site holds only scheme, host and port.
constexpr char kServicePath[] = "/Sonitrak_DB_WS/Service1.asmx";
// Serves both as the ns1 prefix of the request elements and, followed by the operation, as the
// SOAP action in the Content-Type header.
constexpr char kNamespace[] = "http://services.sonitrak.example/Sonitrak_DB_WS/";
// A reply larger than this is not an airplay list of one day.
constexpr std::size_t kMaxReplyBytes = 128u << 20;

// Shared between Post and Collect through CURLOPT_WRITEDATA. tooLarge lets Post tell a size cutoff
// apart from other write failures, since libcurl reports both the same way.
struct Received {
    std::string body;
    bool tooLarge = false;
};

// libcurl write callback: each call brings size * count bytes. Returning fewer aborts the
// transfer, so a reply holding 127 MiB that receives another 2 MiB chunk passes 128 MiB and stops
// with tooLarge set.
size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* received = static_cast<Received*>(user);
    const size_t length = size * count;
    if (received->body.size() + length > kMaxReplyBytes) {
        received->tooLarge = true;
        return 0;  // ends the transfer
    }
    received->body.append(data, length);
    return length;
}

// curl_global_init must not run concurrently with other libcurl calls. call_once runs it a single
// time per process, even when posts come from several threads.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Lets unique_ptr free the easy handle and the header list on every return path of Post.
struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// A SOAP 1.2 request of `operation`: the account's credentials, then `parameters` in order.
std::string RequestBody(const ServiceAccount& account, const std::string& operation,
                        const std::vector<std::pair<const char*, std::string>>& parameters) {
    // The printer writes compact output into its own buffer.
    tinyxml2::XMLPrinter xml(nullptr, true);  // escapes the texts
    // Writes the XML declaration without a byte-order mark.
    xml.PushHeader(false, true);
    xml.OpenElement("SOAP-ENV:Envelope");
    xml.PushAttribute("xmlns:SOAP-ENV", "http://www.w3.org/2003/05/soap-envelope");
    xml.PushAttribute("xmlns:ns1", kNamespace);
    xml.OpenElement("SOAP-ENV:Body");
    // The printer keeps the name it is given until the element closes.
    const std::string request = "ns1:" + operation;
    xml.OpenElement(request.c_str());
    // Writes one child element holding escaped text.
    const auto element = [&xml](const char* name, const std::string& text) {
        xml.OpenElement(name);
        xml.PushText(text.c_str());
        xml.CloseElement();
    };
    // Credentials always come first, then the caller's parameters in the caller's order.
    element("ns1:username", account.userName);
    element("ns1:password", account.password);
    for (const auto& [name, text] : parameters) element(name, text);
    // Closes the operation, then Body, then Envelope.
    xml.CloseElement();
    xml.CloseElement();
    xml.CloseElement();
    // CStrSize counts the terminating null, so one is subtracted to keep it out of the string.
    return std::string(xml.CStr(), static_cast<std::size_t>(xml.CStrSize() - 1));
}

// Why the site's certificate was not accepted, and the day view's own setting that trusts a
// private authority: the login's setting does not reach the control.
std::string TlsFailureText(const ServiceAccount& account, CURLcode code, const std::string& detail) {
    // The setting's location is spelled out from kSettingsKey, converted from UTF-16, so the user
    // can find it.
    const std::string setting = "the text value TrustedCAFile under HKEY_CURRENT_USER\\" +
                                platform::Utf16ToUtf8(kSettingsKey);
    // Prefers libcurl's own error-buffer message and falls back to the generic text for the code.
    const std::string why = detail.empty() ? curl_easy_strerror(code) : detail;
    // The configured certificate file itself could not be read.
    if (code == CURLE_SSL_CACERT_BADFILE)
        return "The day view could not read the authority's certificate file " + account.caFile + ", which " + setting +
               " names (" + why + "). Set it to a readable certificate file (PEM).";
    std::string text = "The day view could not verify the certificate of the service at " + account.site + " (" + why + ")";
    // No extra authority is configured, so the text suggests setting one.
    if (account.caFile.empty())
        return text + ". If the site's certificate comes from a private authority, set " + setting +
               " to that authority's certificate file (PEM).";
    // An extra authority is configured, yet verification still failed.
    return text + ", trusting the system's authorities and the one in " + account.caFile + ", which " + setting +
           " names.";
}

// Either error is non-empty, or body and status hold the reply.
struct Answer {
    std::string body;
    long status = 0;
    std::string error;  // why no answer came; empty when one did
};

Answer Post(const ServiceAccount& account, const std::string& operation, const std::string& body) {
    Answer answer;
    // With no site, the call fails before any network work.
    if (account.site.empty()) {
        answer.error = "No service site is set for the day view.";
        return answer;
    }
    GlobalInit();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        answer.error = "The day view could not start a web request.";
        return answer;
    }
    const std::string url = account.site + kServicePath;
    std::unique_ptr<curl_slist, HeaderListDeleter> headers;
    // SOAP 1.2 carries the action as a parameter of the content type, not in a separate header.
    const std::string contentType =
        std::string("Content-Type: application/soap+xml; charset=utf-8; action=\"") + kNamespace + operation + "\"";
    // The header list must outlive curl_easy_perform, because libcurl uses it without copying.
    headers.reset(curl_slist_append(nullptr, contentType.c_str()));
    Received received;
    // libcurl writes its message here during the transfer, so the buffer lives until after
    // perform.
    char detail[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Only http and https are allowed, whatever scheme the site names.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Stops libcurl from using signals for timeouts, which matters when posts run outside the main
    // thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl does not copy POSTFIELDS. body is the caller's string and stays alive through
    // perform.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, account.connectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, account.replyTimeoutMs);
    // Verifies the peer's certificate chain and that its name matches the host.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without a file, only libcurl's default trust store is used.
    if (!account.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, account.caFile.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &received);
    const CURLcode code = curl_easy_perform(c);
    // Checked first: a write abort also makes perform fail, and without this check it would read
    // as an unreachable service.
    if (received.tooLarge) {
        answer.error = "The service's reply from " + account.site + " is too large.";
    } else if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE) {
        answer.error = TlsFailureText(account, code, detail);
    } else if (code != CURLE_OK) {
        answer.error = "The day view could not reach the service at " + account.site + ": " + curl_easy_strerror(code) + ".";
    } else {
        // Any status is kept together with its body; FetchAirplays decides what a non-200 status
        // means.
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
        answer.body = std::move(received.body);
    }
    return answer;
}

}  // namespace

// Builds the same body that FetchAirplays posts, with both times written by RequestTimeText.
std::string AirplayRequestBody(const ServiceAccount& account, LONG station, DATE from, DATE to) {
    return RequestBody(account, "get_airplay_with_titles2",
                       {{"ns1:station_id", std::to_string(station)},
                        {"ns1:start_no_earlier_than_2_string", RequestTimeText(from)},
                        {"ns1:start_no_later_than_3_string", RequestTimeText(to)}});
}

AirplayReply FetchAirplays(const ServiceAccount& account, LONG station, DATE from, DATE to) {
    // A transport error returns with answered left false. Any reply that arrives is parsed and
    // marked answered.
    const Answer answer = Post(account, "get_airplay_with_titles2", AirplayRequestBody(account, station, from, to));
    if (!answer.error.empty()) {
        AirplayReply failed;
        failed.error = answer.error;
        return failed;
    }
    AirplayReply reply = ParseAirplayReply(answer.body);
    reply.answered = true;
    // Keeps the parser's text when it starts with "The service answered:". Otherwise a failed
    // parse with a non-200 status is reported by its status, so an HTML error page with 503 reads
    // "answered HTTP 503".
    if (!reply.ok && answer.status != 200 && reply.error.rfind("The service answered:", 0) != 0)
        reply.error = "The service at " + account.site + " answered HTTP " + std::to_string(answer.status) + ".";
    return reply;
}

std::optional<std::string> FetchStationName(const ServiceAccount& account, LONG station) {
    // The whole station list comes in one request with no parameters; the parser picks out
    // `station`.
    const Answer answer = Post(account, "get_all_stations_with_markets3",
                               RequestBody(account, "get_all_stations_with_markets3", {}));
    // Any transport failure gives nothing, the same as a station that is missing from the list.
    if (!answer.error.empty()) return std::nullopt;
    return ParseStationName(answer.body, station);
}

}  // namespace dayview

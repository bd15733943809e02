#include "airplay_client.h"

#include <curl/curl.h>
#include <tinyxml2.h>

#include <memory>
#include <mutex>

#include "service_time.h"

namespace dayview {
namespace {

constexpr char kServicePath[] = "/Sonitrak_DB_WS/Service1.asmx";
constexpr char kNamespace[] = "http://services.sonitrak.example/Sonitrak_DB_WS/";
// A reply larger than this is not an airplay list of one day.
constexpr std::size_t kMaxReplyBytes = 128u << 20;

struct Received {
    std::string body;
    bool tooLarge = false;
};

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

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

std::string AirplayRequestBody(const ServiceAccount& account, LONG station, DATE from, DATE to) {
    tinyxml2::XMLPrinter xml(nullptr, true);  // escapes the texts
    xml.PushHeader(false, true);
    xml.OpenElement("SOAP-ENV:Envelope");
    xml.PushAttribute("xmlns:SOAP-ENV", "http://www.w3.org/2003/05/soap-envelope");
    xml.PushAttribute("xmlns:ns1", kNamespace);
    xml.OpenElement("SOAP-ENV:Body");
    xml.OpenElement("ns1:get_airplay_with_titles2");
    const auto element = [&xml](const char* name, const std::string& text) {
        xml.OpenElement(name);
        xml.PushText(text.c_str());
        xml.CloseElement();
    };
    element("ns1:username", account.userName);
    element("ns1:password", account.password);
    element("ns1:station_id", std::to_string(station));
    element("ns1:start_no_earlier_than_2_string", RequestTimeText(from));
    element("ns1:start_no_later_than_3_string", RequestTimeText(to));
    xml.CloseElement();
    xml.CloseElement();
    xml.CloseElement();
    return std::string(xml.CStr(), static_cast<std::size_t>(xml.CStrSize() - 1));
}

AirplayReply FetchAirplays(const ServiceAccount& account, LONG station, DATE from, DATE to) {
    AirplayReply failed;
    if (account.site.empty()) {
        failed.error = "No service site is set for the day view.";
        return failed;
    }
    GlobalInit();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        failed.error = "The day view could not start a web request.";
        return failed;
    }
    const std::string url = account.site + kServicePath;
    const std::string body = AirplayRequestBody(account, station, from, to);
    std::unique_ptr<curl_slist, HeaderListDeleter> headers;
    const std::string contentType = std::string("Content-Type: application/soap+xml; charset=utf-8; action=\"") +
                                    kNamespace + "get_airplay_with_titles2\"";
    headers.reset(curl_slist_append(nullptr, contentType.c_str()));
    Received received;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, account.connectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, account.replyTimeoutMs);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!account.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, account.caFile.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &received);
    const CURLcode code = curl_easy_perform(c);
    if (received.tooLarge) {
        failed.error = "The service's reply from " + account.site + " is too large.";
        return failed;
    }
    if (code != CURLE_OK) {
        failed.error = "The day view could not reach the service at " + account.site + ": " + curl_easy_strerror(code) + ".";
        return failed;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    AirplayReply reply = ParseAirplayReply(received.body);
    if (!reply.ok && status != 200 && reply.error.rfind("The service answered:", 0) != 0)
        reply.error = "The service at " + account.site + " answered HTTP " + std::to_string(status) + ".";
    return reply;
}

}  // namespace dayview

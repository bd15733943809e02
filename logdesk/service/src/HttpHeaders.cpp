#include "HttpHeaders.h"

#include <array>
#include <atomic>
#include <cstring>

namespace logdesk::service {
namespace {

using PostHeader = int (*)(struct soap*, const char*, const char*);

// The runtime's own header writer, taken from the first context we prepare; it is one
// function of the runtime for every context.
std::atomic<PostHeader> g_runtimeWriter{nullptr};

int WriteServiceHeader(struct soap* soap, const char* key, const char* value) {
    static constexpr std::array<const char*, 6> kAllowed = {
        "Host", "User-Agent", "Content-Type", "Content-Length", "Connection", "SOAPAction"};
    // The request line and the closing empty line come without a value.
    if (key && value) {
        bool allowed = false;
        for (const char* name : kAllowed) allowed = allowed || std::strcmp(name, key) == 0;
        if (!allowed) return SOAP_OK;
    }
    const PostHeader writer = g_runtimeWriter.load();
    return writer ? writer(soap, key, value) : SOAP_OK;
}

}  // namespace

void InstallHeaderFilter(struct soap* soap) {
    if (soap->fposthdr == WriteServiceHeader) return;
    PostHeader expected = nullptr;
    g_runtimeWriter.compare_exchange_strong(expected, soap->fposthdr);
    soap->fposthdr = WriteServiceHeader;
}

}  // namespace logdesk::service

// SOCKS 5 and SOCKS 4 replies as a proxy sends them: the socket library connects to a refusing
// port through a proxy on loopback, which answers the SOCKS 5 attempt with the bytes up to the
// split the first byte names and a SOCKS 4 fallback with the rest.
#include <cstdlib>

#include "atlbase.h"
#include "fuzz_support.h"
#include "platform_net.h"
#include "sockets/sockets.h"
#include "socks_peer.h"

namespace {

ISocketFactory* Factory() {
    static ISocketFactory* factory = [] {
        ::setenv("SONITRAK_NO_SYSLOG", "1", 1);
        ISocketFactory* made = nullptr;
        if (CoInitializeEx(nullptr, COINIT_MULTITHREADED) >= 0 && fuzzing::LoadAndRegisterModule("libsockets.so")) {
            CLSID clsid{};
            if (SUCCEEDED(CLSIDFromProgID(kSocketFactoryProgId, &clsid)))
                CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ISocketFactory, reinterpret_cast<void**>(&made));
        }
        return made;
    }();
    return factory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int target = fuzzing::RefusingPort();
    ISocketFactory* factory = Factory();
    if (!factory || size == 0) return 0;
    const size_t split = std::min<size_t>(1 + data[0], size);
    fuzzing::SocksPeer proxy(std::vector<uint8_t>(data + 1, data + split), std::vector<uint8_t>(data + split, data + size));

    platform::ProxySettings settings;
    settings.access_type = 3;
    settings.proxy = u"socks=127.0.0.1:" + platform::Utf8ToUtf16(std::to_string(proxy.port()));
    settings.user_name = u"alice";
    settings.password = u"secret";
    platform::SetProxySettingsForTesting(settings);
    CComBSTR host(u"127.0.0.1");
    CComPtr<IRWSocket> socket;
    factory->CreateClientSocketWithTimeouts(host, target, 2000, 2000, &socket);
    return 0;
}

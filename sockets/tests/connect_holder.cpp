// A client process for the connect limit tests: makes <count> client sockets to <host>:<port> at
// once, one thread each, and prints each result as "result=0x........" when its connect ends.
// Usage: sockets_connect_holder <count> <host> <port>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "atlbase.h"
#include "objbase.h"
#include "sockets/sockets.h"
#include "utf.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sockets_connect_holder <count> <host> <port>\n");
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const std::u16string host = platform::Utf8ToUtf16(argv[2]);
    const LONG port = std::atoi(argv[3]);
    CComPtr<ISocketFactory> factory;
    const HRESULT created = factory.CoCreateInstance(kSocketFactoryProgId);
    if (FAILED(created)) {
        std::printf("factory=0x%08X\n", static_cast<unsigned>(created));
        return 1;
    }
    std::printf("started\n");
    std::fflush(stdout);
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&] {
            CComBSTR address(host.c_str());
            CComPtr<IRWSocket> socket;
            const HRESULT hr = factory->CreateClientSocket(address, port, &socket);
            std::printf("result=0x%08X\n", static_cast<unsigned>(hr));
            std::fflush(stdout);
        });
    }
    for (auto& thread : threads) thread.join();
    return 0;
}

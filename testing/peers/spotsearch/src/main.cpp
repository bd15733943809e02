// sonitrak-spotsearch: the spot-search server for tests and the demo.
//   sonitrak-spotsearch --address 127.x.y.z --db FILE [--port N]
// Serves until SIGINT or SIGTERM; prints "listening ADDRESS:PORT" once ready and one line per
// request ("request <id> <length> <wanted> <site> | <text>").
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "spot_search_peer.h"
#include "utf.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

const char* Option(int argc, char** argv, const char* name, const char* fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const char* address = Option(argc, argv, "--address", nullptr);
    const char* db = Option(argc, argv, "--db", nullptr);
    if (!address || !db) {
        std::fprintf(stderr, "usage: sonitrak-spotsearch --address 127.x.y.z --db FILE [--port N]\n");
        return 2;
    }
    try {
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        const int port = std::stoi(Option(argc, argv, "--port", "4030"));
        spotsearchpeer::SpotSearchPeer peer(address, std::make_shared<spotsearchpeer::SqliteTitles>(db), port);
        peer.OnRequest([](const spotsearchpeer::RecordedRequest& request) {
            std::printf("request %d %d %d %s | %s\n", request.id, request.length, request.wanted,
                        platform::Utf16ToUtf8(request.site).c_str(), platform::Utf16ToUtf8(request.text).c_str());
            std::fflush(stdout);
        });
        std::printf("listening %s:%d\n", address, peer.port());
        std::fflush(stdout);
        while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sonitrak-spotsearch: %s\n", error.what());
        return 1;
    }
}

// sonitrak-backend: the back-end review service for tests and the demo.
//   sonitrak-backend serve --db FILE [--port N] [--https-port N --key PEM] [--spot-search ADDRESS]
//     (--spot-search also serves the spot-search server on ADDRESS:4030 from the same database)
//   sonitrak-backend seed --db FILE --user NAME --password TEXT
//   sonitrak-backend fault --db FILE --operation NAME|* --status N --content-type TYPE --body-file FILE
//     (the next call of that operation is answered with exactly that HTTP reply, once)

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "server.h"
#include "spot_search_peer.h"

namespace {

// The signal handler only sets this flag, and main polls it every 200 ms. volatile sig_atomic_t is
// the type a handler may write.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

// The scan starts at argv[2], so the command word is never taken as an option. The first match
// wins, and a name given as the last word has no value, so the fallback is used.
const char* Option(int argc, char** argv, const char* name, const char* fallback) {
    for (int i = 2; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return fallback;
}

// Wrong usage exits with 2, and runtime errors exit with 1 from the catch below.
int Usage() {
    std::fprintf(stderr, "usage: sonitrak-backend serve --db FILE [--port N] [--https-port N --key PEM] [--spot-search ADDRESS]\n"
                         "       sonitrak-backend seed --db FILE --user NAME --password TEXT\n"
                         "       sonitrak-backend fault --db FILE --operation NAME --status N --content-type TYPE --body-file FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    // Every command needs --db.
    const char* db = Option(argc, argv, "--db", nullptr);
    if (!db) return Usage();
    try {
        if (command == "seed") {
            const char* user = Option(argc, argv, "--user", nullptr);
            const char* password = Option(argc, argv, "--password", nullptr);
            if (!user || !password) return Usage();
            backend::Database database(db);
            backend::SeedDemo(database, user, password);
            return 0;
        }
        if (command == "fault") {
            const char* operation = Option(argc, argv, "--operation", nullptr);
            const char* status = Option(argc, argv, "--status", nullptr);
            const char* bodyFile = Option(argc, argv, "--body-file", nullptr);
            if (!operation || !status || !bodyFile) return Usage();
            // The body file is read in binary so the planned reply keeps its exact bytes.
            std::ifstream in(bodyFile, std::ios::binary);
            if (!in) throw std::runtime_error(std::string("Cannot read ") + bodyFile);
            std::ostringstream body;
            body << in.rdbuf();
            backend::Database database(db);
            // Serve answers the next matching call with this fault. Without --content-type an
            // empty type is stored and no header is sent. A status that is not a number makes
            // std::stoi throw, which ends in exit 1.
            database.Execute("INSERT INTO planned_faults(operation, http_status, content_type, body) VALUES(?, ?, ?, ?)",
                             {backend::Text(operation), backend::Int(std::stoi(status)),
                              backend::Text(Option(argc, argv, "--content-type", "")), backend::Text(body.str())});
            return 0;
        }
        if (command != "serve") return Usage();
        backend::ServerOptions options;
        options.database = db;
        options.httpPort = std::stoi(Option(argc, argv, "--port", "0"));
        // The HTTPS port is read only together with --key.
        if (const char* key = Option(argc, argv, "--key", nullptr)) {
            options.keyFile = key;
            options.httpsPort = std::stoi(Option(argc, argv, "--https-port", "0"));
        }
        // The handlers are installed before the server starts, so a signal at any point ends in an
        // orderly Stop.
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        backend::BackendServer server(options);
        std::unique_ptr<spotsearchpeer::SpotSearchPeer> spotSearch;
        if (const char* address = Option(argc, argv, "--spot-search", nullptr)) {
            // The spot-search peer reads the same database file through its own SqliteTitles.
            spotSearch = std::make_unique<spotsearchpeer::SpotSearchPeer>(
                address, std::make_shared<spotsearchpeer::SqliteTitles>(db));
            std::printf("spot-search %s:%d\n", address, spotSearch->port());
        }
        std::printf("http %d\n", server.HttpPort());
        // The HTTPS port is printed only when it is not negative.
        if (options.httpsPort >= 0) std::printf("https %d\n", server.HttpsPort());
        // Flushing makes the ports readable at once to a test that reads stdout through a pipe.
        std::fflush(stdout);
        while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        server.Stop();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sonitrak-backend: %s\n", error.what());
        return 1;
    }
}

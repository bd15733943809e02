#pragma once
// The back-end SOAP 1.2 service on loopback: one listener for HTTP, optionally one for HTTPS,
// each serving one connection at a time on its own thread.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "database.h"
#include "request_holds.h"

namespace backend {

struct ServerOptions {
    std::string database;   // SQLite file
    int httpPort = 0;       // 0: any free port
    int httpsPort = -1;     // -1: no HTTPS listener; 0: any free port
    std::string keyFile;    // PEM holding the server's key and certificate chain (HTTPS)
};

class BackendServer {
public:
    explicit BackendServer(const ServerOptions& options);
    ~BackendServer();
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    int HttpPort() const { return httpPort_; }
    // The server name the last TLS client announced (SNI); empty when it sent none.
    std::string LastServerName() const;
    int HttpsPort() const { return httpsPort_; }
    Database& Db() { return *db_; }
    // The next request for `operation` waits for its answer, on the server's thread, until
    // `whileHeld` returns: for a test that acts while a caller waits.
    void HoldNext(const std::string& operation, std::function<void()> whileHeld) {
        holds_.HoldNext(operation, std::move(whileHeld));
    }
    void Stop();

    struct Listener;

private:
    void Serve(Listener& listener);

    std::unique_ptr<Database> db_;
    RequestHolds holds_;
    std::unique_ptr<Listener> http_;
    std::unique_ptr<Listener> https_;
    std::atomic<bool> stopping_{false};
    int httpPort_ = 0;
    int httpsPort_ = 0;
};

// Fills a demo database: a few stations and markets, three days of airplays with gaps, songs,
// spots, review queues, the administrative parameters and the accepted version range. The
// demo user's password is the caller's.
void SeedDemo(Database& db, const std::string& user, const std::string& password);

}  // namespace backend

#pragma once
// One request in the back-end: its connection's database, the caller's user and the helpers
// the operations answer with.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "database.h"
#include "request_holds.h"
#include "stdsoap2.h"

class xsd__base64Binary;

namespace backend {

// What an operation throws to answer with a SOAP fault (SOAP-ENV:Sender or SOAP-ENV:Receiver).
struct ServiceFault : std::runtime_error {
    ServiceFault(bool sender, const std::string& reason) : std::runtime_error(reason), sender(sender) {}
    bool sender;
};

// Per-connection state, kept in the context's user pointer.
struct Connection {
    Database* db = nullptr;
    RequestHolds* holds = nullptr;  // none outside a test's own server
    std::string received;  // the raw bytes of the request read so far
};

class Call {
public:
    Call(struct soap* soap, Database& db, std::string operation, int userId)
        : soap(soap), db(db), operation(std::move(operation)), userId(userId) {}

    struct soap* soap;
    Database& db;
    std::string operation;
    int userId;  // the authenticated caller, 0 for Verify

    // Writes a table as the data-set result: an inline schema, then the rows in a diffgram.
    void FillDataSet(const Table& table, char*& schema, char*& any) const;
    xsd__base64Binary* Bytes(const std::vector<unsigned char>& bytes) const;
    // Time texts of requests ("%m/%d/%Y %H:%M:%S", local) to the stored form "YYYY-MM-DD HH:MM:SS".
    static std::string StoredTime(const char* requestTime);
};

// Runs one operation: records the request, answers a planned fault if there is one, checks the
// credentials (except for Verify) and runs the body; exceptions become SOAP faults.
int Serve(struct soap* soap, const char* operation, const char* username, const char* password, bool oneWay,
          const std::function<void(Call&)>& body);

// The raw request bytes arrive here (installed on every accepted connection).
int KeepReceived(struct soap* soap, const char* data, size_t length);

}  // namespace backend

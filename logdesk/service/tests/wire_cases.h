#pragma once
// The table of the golden wire test: every operation with a request of distinct values.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "stdsoap2.h"

namespace wiretest {

inline constexpr const char* kEndpoint = "http://localhost:8080/Sonitrak_DB_WS/Service1.asmx";

// The endpoint the table's calls use: kEndpoint unless a test points them at a live service.
const char* Endpoint();
void SetEndpoint(const char* endpoint);

// A request member's text lives as long as the program (the stubs keep only the pointer).
inline char* Text(const char* literal) { return const_cast<char*>(literal); }

struct WireCase {
    std::string operation;
    bool oneWay;
    std::function<int(struct soap*)> send;  // fills the request and calls the operation
    std::vector<std::pair<std::string, std::string>> children;  // local name, text
};

std::vector<WireCase> AllWireCases();

}  // namespace wiretest

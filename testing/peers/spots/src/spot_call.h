#pragma once
// One call of the spot service: its parameters and what it answers.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "database.h"

namespace spots {

// A fault the operation answers with: soap:Server with an error number and description in the
// detail, or soap:Client with only a fault string.
struct ServiceFault : std::runtime_error {
    ServiceFault(int number, const std::string& description, bool client = false)
        : std::runtime_error(description), number(number), client(client) {}
    int number;
    bool client;
};

struct Call {
    backend::Database& db;
    std::string operation;
    std::map<std::string, std::string> params;  // by element name
    int userId = 0;

    const std::string& Param(const std::string& name) const;
    int IntParam(const std::string& name) const;
};

// What an operation answers: nothing, or a data set (its rows named "Table").
struct Answer {
    bool hasResult = false;
    backend::Table table;
};

// Runs the operation; throws ServiceFault (or any exception, a server fault).
Answer RunOperation(Call& call);

}  // namespace spots

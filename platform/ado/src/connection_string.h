#pragma once
// ADO connection strings to ODBC connection strings.

#include <string>

namespace platform::ado {

// See adodb.h for the forms. userId and password, when not empty, become UID and PWD.
std::string OdbcConnectionString(const std::string& adoString, const std::string& userId, const std::string& password);

}  // namespace platform::ado

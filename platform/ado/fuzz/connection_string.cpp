// An ADO connection string (from a configuration file) turned into the ODBC one.
#include "connection_string.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzzing::Text(data, size);
    platform::ado::OdbcConnectionString(text, "", "");
    platform::ado::OdbcConnectionString(text, "user", "pass;word");
    return 0;
}

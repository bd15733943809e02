// A line of the event-log file (anything a person may have typed into it) read as JSON.
#include "fuzz_support.h"
#include "json_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line = fuzzing::Text(data, size);
    if (const auto value = platform::detail::ParseJson(line)) {
        value->Member("source");
        std::string out;
        platform::detail::AppendJsonString(out, value->text);
    }
    return 0;
}

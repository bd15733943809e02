// A split's answer (as the service sends its data set) into the item and the rows it cut off.
#include "fuzz_support.h"
#include "logdesk/backend/Split.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml = fuzzing::Text(data, size);
    const logdesk::backend::SplitResult split = logdesk::backend::ReadSplitRows(xml.c_str());
    for (const logdesk::AirplayRow& row : split.rows) (void)(row.end - row.start).GetTotalSeconds();
    return 0;
}

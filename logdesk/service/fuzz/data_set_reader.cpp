// A data set as the service sends it (schema and diffgram) into the rows reader.
#include <stdexcept>

#include "fuzz_support.h"
#include "logdesk/service/DataSetReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml = fuzzing::Text(data, size);
    try {
        for (const auto& row : logdesk::service::ReadDataSetRows(xml.c_str())) {
            for (const auto& column : row.columns) row.Long(column.name);
        }
    } catch (const std::runtime_error&) {
        // A text past the data-set cap is refused whole.
    }
    return 0;
}

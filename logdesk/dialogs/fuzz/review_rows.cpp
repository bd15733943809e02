// The review dialogs' data sets (the airplay list's airplays and the meta-title items) read into
// their rows, filtered, compared by every column and turned into the list texts.
#include "fuzz_support.h"
#include "logdesk/dialogs/AirPlayListRows.h"
#include "logdesk/dialogs/MetaTitleRows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml = fuzzing::Text(data, size);
    const auto read = logdesk::service::ReadDataSetRows(xml.c_str());
    std::vector<logdesk::AirPlayListRow> airplays;
    std::vector<logdesk::MetaTitleRow> items;
    for (const auto& row : read) {
        airplays.push_back(logdesk::ReadAirPlayListRow(row, true));
        items.push_back(logdesk::ReadMetaTitleRow(row));
    }
    int last = 0;
    for (const auto& row : airplays) {
        logdesk::IsListedAirPlay(row, true, true, last);
        logdesk::DurationText(row.airplay);
    }
    for (size_t i = 1; i < airplays.size(); ++i)
        for (int c = 0; c < logdesk::kAirPlayColumnCount; ++c) logdesk::CompareAirPlayListRows(airplays[i - 1], airplays[i], c);
    for (size_t i = 0; i < items.size(); ++i)
        for (int c = 0; c < logdesk::kMetaTitleColumnCount; ++c) {
            logdesk::MetaTitleColumnText(items[i], c);
            if (i > 0) logdesk::CompareMetaTitleRows(items[i - 1], items[i], c);
        }
    return 0;
}

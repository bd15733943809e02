// Any bytes as the service's airplay reply: parsed into a day and laid out without reading past
// the reply or making a day of more segments than rows; and as its station list.
#include "airplay_reply.h"
#include "fuzz_support.h"
#include "station_names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto reply = dayview::ParseAirplayReply(fuzzing::Text(data, size));
    dayview::DayModel day;
    day.Set(46000.0, reply.items);
    if (day.Segments().size() > 2 * reply.items.size() + 1) __builtin_trap();
    day.At(46000.5);
    dayview::ParseStationName(fuzzing::Text(data, size), 101);
    return 0;
}

/*
 * Builds the station list from packed channel records of either size: each record whose active
 * byte is non-zero adds its call letters and then its name, each followed by one NUL, in the
 * records' order. Both overloads share one template, so the two record sizes get the same
 * handling.
 */
#include "station_list.h"

#include <cstring>

namespace netlisten {
namespace {

template <std::size_t N>
void AppendField(std::string& list, const char (&field)[N]) {
    // strnlen stops at the field's size, so a field filled with no NUL adds all its bytes. For
    // example, an 8-byte name with no NUL adds 8 bytes and then the NUL.
    list.append(field, strnlen(field, N));
    list.push_back('\0');
}

template <class Record>
void AppendAll(std::string& list, const Record* records, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        Record record;
        std::memcpy(&record, records + i, sizeof record);  // the payload need not be aligned
        // Any non-zero active byte counts as active, not only 1.
        if (!record.active) continue;
        AppendField(list, record.callLetters);
        AppendField(list, record.name);
    }
}

}  // namespace

void AppendActiveStations(std::string& list, const ChannelInfo* records, std::size_t count) {
    AppendAll(list, records, count);
}

void AppendActiveStations(std::string& list, const ChannelInfoPre29* records, std::size_t count) {
    AppendAll(list, records, count);
}

}  // namespace netlisten
